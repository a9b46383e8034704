// TDmBase: reads of records (Buscar01), action reads (Buscar02), filter options and the wait
// for a server process.
#include <chrono>
#include <stdexcept>

#include <QEventLoop>
#include <QPointer>
#include <QTimer>

#include <nlohmann/json.hpp>

#include "base64.h"
#include "json_limits.h"
#include "uAvisoEspelho.h"
#include "text.h"
#include "uBaseLocalHook.h"
#include "uDMBase.h"
#include "uDMBaseComum.h"
#include "uDMPrincipal.h"
#include "uDMProcesso.h"
#include "uExibirMensagem.h"
#include "uFuncoesAdicionais.h"
#include "uFuncoesApoio.h"
#include "uRespostaServidor.h"
#include "uServidorStatus.h"

namespace qv::dmbase {

// Sends requests through a REST client, loads the returned rows into in-memory table slots and
// turns failures into messages, exceptions or callbacks. Buscar01 picks the path of a read: a
// first-load job, the local mirror, an asynchronous request when a success callback is given, or
// else a synchronous one. Both direct paths classify the answer and finish the slot in
// AjusteTabelaBuscar. Buscar02 runs actions and, when the answer names a process, polls it in
// AguardarProcesso. A transient network failure is repeated at most once, if the caller allows it.
// Pauses and waits run nested event loops, so the module can be destroyed inside them.
const TConfigG& Sessao()
{
    // Static, so the reference returned when there is no configuration stays valid after the call;
    // callers need no null test.
    static const TConfigG vazia;
    TConfigG* c = GetConfig();
    return c ? *c : vazia;
}

bool Contem(const std::string& texto, const char* parte) { return texto.find(parte) != std::string::npos; }

bool TempoEsgotado(const qv::rest::TRestResposta& r) { return Contem(r.TextoFalha, qv::rest::kCodigoTempoEsgotado); }

// Decides whether a failed request is worth a second try. The timeout code is not one of the two
// looked for here, so it does not by itself cause a repeat.
bool Transitoria(const qv::rest::TRestResposta& r)
{
    return Contem(r.TextoFalha, qv::rest::kCodigoConexaoPerdida) || Contem(r.TextoFalha, qv::rest::kCodigoFalhaTransitoria);
}

// Changes ASCII letters only. The bytes of accented UTF-8 letters fall outside a to z and stay as
// they are: "ação" becomes "AçãO". Search words compared with the result must therefore be plain
// ASCII.
std::string Maiusculas(std::string s)
{
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// Cuts blanks at both ends; a text of blanks alone gives an empty string. For "  ab " the first
// kept index is 2 and the last is 3, so 3 - 2 + 1 = 2 characters are copied.
std::string Aparar(const std::string& s)
{
    auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

// Drops double quotes wherever they stand, inside the text as well as around it.
std::string SemAspas(std::string s)
{
    std::string r;
    for (char c : s)
        if (c != '"') r += c;
    return r;
}

// Picks the text a user sees for a failed answer: a JSON string, then the first text found under
// the four keys in their listed order, then a fixed phrase for an empty or markup body, then the
// body itself. With status 500, {"erro":"Sem estoque"} gives "Sem estoque", while the plain body
// Falha gives "Falha (HTTP 500)".
std::string MotivoDoServidor(const qv::rest::TRestResposta& r)
{
    constexpr std::size_t kLimite = 200;
    auto curto = [](std::string t) {
        t = Aparar(t);
        const std::u32string letras = qv::utf8ToCodePoints(t);
        // The limit counts code points, not bytes, so the cut cannot split an accented letter. A
        // text of 201 letters becomes its first 200 plus "...".
        if (letras.size() > kLimite) t = qv::codePointsToUtf8(letras.substr(0, kLimite)) + "...";
        return t;
    };
    const std::string corpo = Aparar(r.Corpo);
    // Parsing is tried only when the first character can open an object or a string. An object
    // without a text under any of the four keys falls through and is shown shortened, with its
    // status.
    if (!corpo.empty() && (corpo.front() == '{' || corpo.front() == '"')) {
        try {
            const auto j = nlohmann::json::parse(corpo);
            if (j.is_string()) return curto(j.get<std::string>());
            for (const char* chave : {"error", "erro", "message", "mensagem"})
                if (j.is_object() && j.contains(chave) && j[chave].is_string()) return curto(j[chave].get<std::string>());
        } catch (const nlohmann::json::exception&) {
            // not JSON after all: said below as an answer the system does not read
        }
    }
    const std::string http = "HTTP " + std::to_string(r.Status);
    if (corpo.empty()) return "resposta vazia (" + http + ")";
    if (corpo.front() == '<') return "resposta que não é do sistema (" + http + ")";
    return curto(corpo) + " (" + http + ")";
}

void AvisarFalha(const TOrigemMensagem& origem, const qv::rest::TRestResposta& r, const std::string& passo)
{
    // A network failure (no answer, or one broken in the middle) is the server not answering.
    const bool respondeu = r.Status > 0 && !(r.Falhou && r.ClasseFalha == "ERestRede");
    // A status alone does not prove an answer: a reply with status 200 that broke off as ERestRede
    // still gets the "no answer" message. Other failure classes with a status show the server's
    // reason.
    if (respondeu) TExibirMensagem::Exibir(origem, kMsgServidorComErro, {MotivoDoServidor(r), passo});
    else TExibirMensagem::Exibir(origem, kMsgServidorSemResposta, {passo});
}

// Waits without blocking the event loop: timers and network events go on, while clicks and keys
// are held back until the loop ends. The caller's object may be destroyed meanwhile, so code that
// touches members afterwards must check for that, as Buscar02 does.
void Pausa(int ms)
{
    QEventLoop laco;
    QTimer::singleShot(ms, &laco, &QEventLoop::quit);
    laco.exec(QEventLoop::ExcludeUserInputEvents);
}

} // namespace qv::dmbase

using namespace qv::dmbase;
using qv::resposta::TClasseLeitura;
using qv::rest::TMetodo;
using qv::rest::TRestRequisicao;
using qv::rest::TRestResposta;

int TDmBase::IntervaloProcessoMs = 2000;
// In milliseconds: 30 * 60 * 1000 = 1,800,000, half an hour. With 2000 ms between queries that
// allows at most about 900 of them, fewer once the time of the queries themselves is counted.
int TDmBase::TempoMaximoProcessoMs = 30 * 60 * 1000;

namespace {

// Throws before a request is built when the main module does not exist, so the callers use the
// returned client without testing for that case.
qv::rest::TRestCliente* clienteDe(const std::string& servico)
{
    if (!DmPrincipal) throw std::logic_error("O módulo principal de dados não foi criado");
    return DmPrincipal->RClient(servico);
}

// Counts bytes, unlike the cut in MotivoDoServidor, because its results go into technical details
// rather than the short reason shown to users.
std::string inicio(const std::string& s, std::size_t n) { return s.size() <= n ? s : s.substr(0, n); }

std::string detalheHttp(const TRestResposta& r)
{
    return "HTTP " + std::to_string(r.Status) + ". Retorno: " + inicio(Aparar(r.Corpo), 500);
}

} // namespace

// Appends the session keys to a resource. With client 7, version 3 and login 12, "X/a=1" becomes
// "X/a=1&databasecliente=7&versaodb=3&referencialogin=12&" in the synchronous form. A resource
// that already carries "databasecliente=" keeps its own client and gains only the version and
// login. When the client is neither wanted nor present, the text comes back unchanged.
std::string TDmBase::RecursoComChaves(const std::string& resource, bool IncluirBaseCliente, bool FormaAssincrona) const
{
    const TConfigG& s = Sessao();
    const std::string rc = std::to_string(s.RefCliente), v = std::to_string(s.VersaoDB),
                      rl = std::to_string(s.ReferenciaLogin);
    if (Contem(resource, "databasecliente")) IncluirBaseCliente = false;
    if (IncluirBaseCliente && !Contem(resource, "databasecliente="))
        return resource + "&databasecliente=" + rc + "&versaodb=" + v + (FormaAssincrona ? "&" : "") +
               "&referencialogin=" + rl + "&";
    if (Contem(resource, "databasecliente="))
        return resource + "&versaodb=" + v + "&referencialogin=" + rl + "&";
    return resource;
}

// A true result means a synchronous read left its slot ready. An asynchronous request returns
// false as soon as it is started, so false is not a failure there; the outcome comes through the
// callbacks. A synchronous read that fails throws ERestConsulta instead of returning false.
bool TDmBase::Buscar01(std::int32_t DmTabela, std::int32_t DefDBTabela, const std::string& resource,
                       TProc FuncaoSucessoBusca, TProc FuncaoErroBusca, bool Refazer, bool IncluirBaseCliente)
{
    IBaseLocalDados* local = GetBaseLocalDados();
    // From here on a closed base counts as no base, so the later tests need only look at the
    // pointer.
    if (local && !local->Aberta()) local = nullptr;
    // While the module has a first-load worker, a read becomes one of its jobs.
    // A base that cannot be written (the user was told once): the reads go to the server alone.
    const bool semBase = !local && GetBaseLocalDados() && GetBaseLocalDados()->Indisponivel();
    if (sincronizacaoInicial_ && !semBase) {
        if (!local) {
            TExibirMensagem::Exibir(this, "Base de dados local não aberta: carga inicial de <S1> não agendada.",
                                    {NomeTabelaDef(DefDBTabela)});
            return false;
        }
        return local->AgendarSincronizacaoInicial(*this, *sincronizacaoInicial_, DmTabela, DefDBTabela,
                                                  std::move(FuncaoSucessoBusca), IncluirBaseCliente, resource);
    }
    bool offline = false;
    const TConfigG& s = Sessao();
    // The server is checked only for a session with a client and with the local base in use. When
    // it is offline, IsTabelaLocal is switched on, which silences the network messages and lets
    // the synchronous path end without a request.
    if (s.RefCliente > 0 && TFuncoesAdicionais::AppBaseLocal()) {
        try {
            if (!ServidorOnlineCom(s.RefCliente, DmPrincipal ? DmPrincipal->EnderecoServico("Rel") : "", "", false, "")) {
                IsTabelaLocal = true;
                offline = true;
            }
        } catch (...) {
            // a check that cannot run counts the server as online; the read itself then says what fails
            TFuncoesApoioSistema::GravarLogFalha("TDmBase (servidor online)");
        }
    }
    if (Contem(resource, "databasecliente")) IncluirBaseCliente = false;
    // The marker travels inside the resource text itself. It silences the read's failure messages,
    // but exceptions and error callbacks still happen.
    const bool apresenta = !Contem(resource, "NaoApresentaMensagemErro");
    // These are warnings only: the read goes on after them. An offline read is left out because
    // there the local mode was forced by the check above, not chosen by the caller.
    if (IsTabelaLocal && !offline) {
        if (Contem(resource, "PaginacaoPaginaAtual"))
            TExibirMensagem::Exibir(this,
                                    "Paginação ativa com base de dados local. Desative a paginação ou a base local.",
                                    {""});
        if (Contem(resource, "excluido"))
            TExibirMensagem::Exibir(this,
                                    "Base de dados local ativa com \"excluido\" em resource de DMBASE.BUSCA01. Não "
                                    "utilize esta opção em bases locais.",
                                    {""});
    }
    // Refused before any request, since the answer would have no slot to go to. Neither callback
    // runs in this case.
    if (DmTabela > 10 || slot(DmTabela) == nullptr) {
        TExibirMensagem::Exibir(this, "em uDMBase Buscar01 não apresenta DMTabela suficiente");
        return false;
    }

    // The change key of a mirrored table: only the rows changed since its moment are asked for.
    std::string recurso = resource;
    // The server's time is estimated from the local clock plus the session's offset, and is taken
    // before the request is sent.
    TDateTime dataHoraServidor = qv::now() + s.DifDataHoraServidor;
    bool sincronizarTabela = false;
    // Works on the copy in recurso, so the resource as the caller gave it is still there if the
    // mirror path has to be dropped.
    if (IsTabelaLocal && local) {
        try {
            sincronizarTabela = local->AcrescentarChaveAlteracao(*this, DefDBTabela, recurso, dataHoraServidor);
        } catch (const std::exception& e) {
            // Without the table's moment the read cannot say what it has: it fails like a read.
            TFuncoesApoio::GravarLogLocal("Buscar01 " + NomeTabelaDef(DefDBTabela) + ": " + e.what());
            // The failure takes the form the caller expects: without a success callback the read
            // is synchronous and throws; with one, the error callback is told.
            if (!FuncaoSucessoBusca) throw ERestConsulta(std::string("Falha na consulta local. ") + e.what());
            if (FuncaoErroBusca) FuncaoErroBusca();
            return false;
        }
    }
    // Only reads with callbacks enter here. A synchronous read keeps its change key and has its
    // rows mirrored later by sincronizarSlot.
    if (sincronizarTabela && FuncaoSucessoBusca) {
        // Offline the rows can come only from the mirror. The callbacks may be moved here because
        // the method returns at once; the call below gets them unmoved, since they are needed
        // again if it returns false.
        if (offline)
            return local->LerDoEspelho(*this, DmTabela, DefDBTabela, std::move(FuncaoSucessoBusca),
                                       std::move(FuncaoErroBusca));
        // The background mirror read; without a queue of background reads the read goes direct.
        if (local->IniciarLeituraEspelho(*this, DmTabela, DefDBTabela, recurso, FuncaoSucessoBusca, FuncaoErroBusca,
                                         Refazer, IncluirBaseCliente, dataHoraServidor))
            return false;
        // The direct read must go back to the resource without the change key. With the key, the
        // screen would receive just the rows changed since the last moment instead of the whole
        // result.
        sincronizarTabela = false;
        recurso = resource;
    }
    if (FuncaoSucessoBusca) {
        buscarAssincrono(DmTabela, DefDBTabela, recurso, std::move(FuncaoSucessoBusca), std::move(FuncaoErroBusca),
                         Refazer, IncluirBaseCliente, apresenta);
        return false;
    }
    return buscarSincrono(DmTabela, DefDBTabela, recurso, Refazer, IncluirBaseCliente, apresenta, offline,
                          sincronizarTabela, dataHoraServidor);
}

// The rows a synchronous read brought into the slot go into the mirror; the table's moment
// advances only when the page was written whole.
void TDmBase::sincronizarSlot(qv::MemTable& tabela, std::int32_t DmTabela, std::int32_t DefDBTabela,
                              TDateTime dataHoraServidor)
{
    try {
        const TDateTime retorno = Sincronizar(tabela, DmTabela, DefDBTabela, dataHoraServidor, true);
        if (!(retorno > 0)) return;  // the page failed (its message was shown): nothing advances
        const std::string nome = NomeTabelaDef(DefDBTabela);
        // A positive result not later than 1 January 1900 is not used as a moment. The estimated
        // server time is stored in its place.
        GravarVersaoTabela(nome, retorno > qv::encodeDate(1900, 1, 1) ? retorno
                                                                       : qv::now() + Sessao().DifDataHoraServidor);
        // Open local tables of the same definition are refreshed after the new moment is stored,
        // and the notice goes out last, so whoever reacts to it finds both steps done.
        for (auto& entrada : TabelasLocais())
            if (entrada->DefDBTabela == DefDBTabela && entrada->Tabela->active()) entrada->Atualizar();
        TAvisoEspelho::Avisar(DefDBTabela);
    } catch (const std::exception& e) {
        // In strict mode the caller gets the error. Otherwise it ends here, and the read still
        // succeeds with the rows the server sent.
        if (FSyncEstrita) throw;
        TFuncoesApoio::GravarLogLocal("Buscar01 " + NomeTabelaDef(DefDBTabela) + ": " + e.what());
        // A full disk: the screen goes on with what the server sent; the cashier is told once a run.
        if (IBaseLocalDados* local = GetBaseLocalDados())
            if (auto aviso = local->AvisoDiscoCheio(e, kCopiaDosCadastros, TFuncoesApoio::PastaUsuario())) {
                // An empty notice means a full disk that needs no further message, so nothing is
                // shown. With no notice at all, the error was of another kind and gets the general
                // message below.
                if (!aviso->empty()) TExibirMensagem::Exibir(this, "Alerta#<S1>", {*aviso});
                return;
            }
        TExibirMensagem::Exibir(this, "Alerta#Erro sincronização base local : <S1>.", {e.what()});
    }
}

// Makes at most two requests, then either returns true or throws ERestConsulta. Offline it makes
// none. Refazer is the permission for the second try: it is cleared before repeating, and at once
// when a repeat would not help.
bool TDmBase::buscarSincrono(std::int32_t DmTabela, std::int32_t DefDBTabela, const std::string& resource, bool Refazer,
                             bool IncluirBaseCliente, bool apresenta, bool offline, bool sincronizarTabela,
                             TDateTime dataHoraServidor)
{
    qv::rest::TRestCliente* cliente = clienteDe(Servico);
    const std::string recurso = TFuncoesApoio::UTF8EncodeFiltro(RecursoComChaves(resource, IncluirBaseCliente, false));
    qv::MemTable* tabela = RTabela(DmTabela, DefDBTabela, true);
    const TConfigG& s = Sessao();
    bool resultado = false;
    std::string detalhe, erroCarga;
    TRestResposta r;
    UltimoRecurso = recurso;
    if (!offline) {
        while (true) {
            TRestRequisicao req;
            req.Recurso = recurso;
            r = cliente->Executar(req);
            // Cleared on each try, so that the error of a first attempt cannot be reported as that
            // of the second.
            detalhe.clear();
            erroCarga.clear();
            if (!r.Falhou) {
                // Classified on the body itself when it is JSON (its marks read the same as in the
                // rewritten text, without parsing and writing a thousand rows once more); else empty.
                // One parse gives both the class and the rows.
                const qv::resposta::TCorpoLeitura corpo(r.Status >= 500 ? std::string_view() : std::string_view(r.Corpo));
                // A status of 500 or more is a failure whatever the body says; below that the
                // body's class decides.
                const TClasseLeitura classe = r.Status >= 500 ? TClasseLeitura::Falha : corpo.Classe();
                try {
                    // Any class other than rows loads the slot with no data, so rows from an
                    // earlier read do not remain there.
                    if (classe == TClasseLeitura::Linhas) corpo.CarregarEm(*tabela);
                    else qv::resposta::CarregarJsonEmTabela({}, *tabela);
                } catch (const std::exception& e) {
                    erroCarga = e.what();
                }
                if (classe == TClasseLeitura::Linhas || classe == TClasseLeitura::SemLinhas) {
                    // Set even when loading the rows failed. The server did answer, so the request
                    // is not repeated; the load error kept in erroCarga is thrown further down.
                    resultado = true;
                } else if (classe == TClasseLeitura::ErroSemMsg) {
                    Refazer = false;
                } else {
                    detalhe = detalheHttp(r);
                    // Shown on the last try only. While Refazer is still true, the first bad
                    // answer passes in silence and the request is sent again.
                    if (!Refazer && apresenta && !IsTabelaLocal)
                        AvisarFalha(this, r, "Consulta : Retorno Erro!(03)");
                }
            } else {
                detalhe = r.DetalheFalha();
                // Unlike a bad answer, which may be repeated whatever its kind, a network failure
                // is repeated only if it is transient.
                if (!Transitoria(r)) Refazer = false;
                if (Refazer) {
                    Pausa(100);
                } else if (s.RefCliente > 0 && apresenta && !IsTabelaLocal && !offline) {
                    if (TempoEsgotado(r)) TExibirMensagem::Exibir(this, kMsgNaoAtualizados, {"Consulta (SemLinkDireto)"});
                    else AvisarFalha(this, r, "Consulta (SemLinkDireto)(04)");
                }
            }
            if (resultado || !Refazer) break;
            Refazer = false;
        }
    }
    const std::string url = cliente->BaseURL + recurso;
    if (resultado) {
        // Separates two problems: an answer that gave the table no structure throws here, while a
        // load error passes on to the block below, which shows the message and wraps the cause.
        if (!erroCarga.empty() || (!tabela->active() && tabela->fieldCount() == 0)) {
            if (erroCarga.empty())
                throw ERestConsulta("Consulta REST nao retornou estrutura de dados. URL=" + url + ". " + detalheHttp(r));
        }
        try {
            // Rethrown inside the block so that a load failure and a failure in AjusteTabelaBuscar
            // end in the same message and the same ERestConsulta.
            if (!erroCarga.empty()) throw std::runtime_error(erroCarga);
            AjusteTabelaBuscar(tabela);
        } catch (const std::exception& e) {
            // A failed read like the others: said here, since the callers take ERestConsulta for
            // a read whose message was shown.
            if (apresenta) avisarRespostaIlegivel(DefDBTabela, e.what());
            throw ERestConsulta("Erro ao materializar retorno REST. URL=" + url + ". HTTP=" + std::to_string(r.Status) +
                                ". Active=" + (tabela->active() ? "True" : "False") +
                                ". FieldDefs=" + std::to_string(tabela->fieldCount()) +
                                ". Fields=" + std::to_string(tabela->fieldCount()) +
                                ". Retorno=" + inicio(Aparar(r.Corpo), 1000) + ". Erro original=ERestMaterializacao: " +
                                e.what());
        }
        // Comes after AjusteTabelaBuscar, so the mirror is handed blob fields already decoded from
        // base64.
        if (sincronizarTabela) sincronizarSlot(*tabela, DmTabela, DefDBTabela, dataHoraServidor);
        return true;
    }
    // With a local table and the local base in use, a read without a server answer is not an
    // error: the caller gets true and goes on with the slot. This is also how the offline case
    // ends.
    if (IsTabelaLocal && TFuncoesAdicionais::AppBaseLocal()) {
        RTabela(DmTabela, DefDBTabela, false);
        return true;
    }
    // The ErroSemMsg class leaves the detail empty on purpose of the flow above, so the status and
    // the start of the body are used.
    if (detalhe.empty()) detalhe = detalheHttp(r);
    throw ERestConsulta("Falha na consulta REST. URL=" + url + ". " + detalhe);
}

// Kept apart from the exception text: the user gets the table's name and a short reason, while the
// exception carries the URL and the raw answer.
void TDmBase::avisarRespostaIlegivel(std::int32_t DefDBTabela, const std::string& motivo)
{
    TExibirMensagem::Exibir(this, "Alerta#Os dados de <S1> recebidos do servidor não puderam ser lidos (<S2>) e não "
                                  "foram carregados. Tente de novo; se continuar, avise o suporte.",
                            {NomeTabelaDef(DefDBTabela), motivo});
}

// Starts the request and returns before the answer. Each answer ends in the success callback, the
// error callback or one scheduled repeat; a callback that was not given is skipped. Nothing is
// thrown to the caller for a failed request, since the caller has already gone on.
void TDmBase::buscarAssincrono(std::int32_t DmTabela, std::int32_t DefDBTabela, const std::string& resource,
                               TProc sucesso, TProc erro, bool Refazer, bool IncluirBaseCliente, bool apresenta)
{
    qv::rest::TRestCliente* cliente = clienteDe(Servico);
    TRestRequisicao req;
    req.Recurso = RecursoComChaves(resource, IncluirBaseCliente, true);
    UltimoRecurso = req.Recurso;
    RTabela(DmTabela, DefDBTabela, true);
    cliente->ExecutarAssincrono(req, this, [this, DmTabela, DefDBTabela, resource, sucesso, erro, Refazer,
                                            IncluirBaseCliente, apresenta](const TRestResposta& r) {
        // The slot's table is asked for again instead of capturing the pointer, so the callback
        // does not depend on what happened to the slot while waiting.
        qv::MemTable* tabela = RTabela(DmTabela, DefDBTabela, true);
        const TConfigG& s = Sessao();
        if (!r.Falhou) {
            if (!r.Sucesso2xx() && r.Status < 500) {
                AjusteTabelaBuscar(tabela);
                if (sucesso) sucesso();
                return;
            }
            // As the synchronous read: classed on the body itself when it is JSON, one parse for the
            // class and the rows.
            const qv::resposta::TCorpoLeitura corpo(r.Status >= 500 ? std::string_view() : std::string_view(r.Corpo));
            TClasseLeitura classe = corpo.Classe();
            if (classe == TClasseLeitura::Linhas || classe == TClasseLeitura::SemLinhas) {
                try {
                    if (classe == TClasseLeitura::Linhas) corpo.CarregarEm(*tabela);
                    else qv::resposta::CarregarJsonEmTabela({}, *tabela);
                    AjusteTabelaBuscar(tabela);
                } catch (const std::exception&) {
                    // Rows that cannot be loaded turn the answer into a failure, so it goes on to
                    // the message and the error callback. The synchronous read throws in the same
                    // situation.
                    classe = TClasseLeitura::Falha;
                }
                if (classe != TClasseLeitura::Falha) {
                    if (sucesso) sucesso();
                    return;
                }
            }
            // This class gives no message, but the slot is still emptied and left usable before
            // the error callback runs.
            if (classe == TClasseLeitura::ErroSemMsg) {
                qv::resposta::CarregarJsonEmTabela({}, *tabela);
                AjusteTabelaBuscar(tabela);
            } else if (s.RefCliente > 0 && apresenta && !IsTabelaLocal) {
                AvisarFalha(this, r, "Consulta : Retorno Erro!(01)");
            }
            if (erro) erro();
            return;
        }
        bool refazer = Refazer && Transitoria(r);
        if (refazer) {
            // The repeat goes through the whole of Buscar01 with Refazer false, so it cannot
            // repeat again. With the module as the timer's context, the repeat is dropped if the
            // module is destroyed within the 100 ms. No callback runs until the second answer.
            QTimer::singleShot(100, this, [this, DmTabela, DefDBTabela, resource, sucesso, erro, IncluirBaseCliente] {
                Buscar01(DmTabela, DefDBTabela, resource, sucesso, erro, false, IncluirBaseCliente);
            });
            return;
        }
        if (s.RefCliente > 0 && apresenta && !IsTabelaLocal && !TFuncoesAdicionais::AppBaseLocal()) {
            if (TempoEsgotado(r)) TExibirMensagem::Exibir(this, kMsgNaoAtualizados, {"Consulta (LinkDireto)"});
            else AvisarFalha(this, r, "Consulta (LinkDireto)(02)");
        }
        if (erro) erro();
    });
}

// Leaves the slot open and, when no records came, in insertion with a blank row. The result of
// AjusteCamposBlob is not used, so a blob that cannot be decoded does not make the read fail.
void TDmBase::AjusteTabelaBuscar(qv::MemTable* Q)
{
    if (!Q) return;
    if (!Q->active()) Q->open();
    if (Q->recordCount() > 0) AjusteCamposBlob(*Q);
    else Q->insert();
}

// Replaces the base64 text in blob fields by its bytes, in place: "QUJD" becomes the three bytes
// of "ABC". It must run once per load, since a second pass would try to decode the bytes
// themselves. After an error it returns false, and rows already posted stay decoded.
bool TDmBase::AjusteCamposBlob(qv::MemTable& Q)
{
    std::vector<int> binarios;
    for (int i = 0; i < Q.fieldCount(); ++i)
        if (Q.fieldDef(i).type == qv::FieldType::Blob) binarios.push_back(i);
    if (binarios.empty()) return true;
    try {
        Q.first();
        while (!Q.eof()) {
            for (int i : binarios) {
                std::string texto = Q.value(i).asString();
                // Blank values are skipped before the row enters editing, so a row without blob
                // content is neither edited nor posted.
                if (Aparar(texto).empty()) continue;
                Q.edit();
                Q.setValue(i, qv::Value::bytes(qv::base64Decode(texto)));
            }
            if (Q.state() == qv::MemTable::State::Edit) Q.post();
            Q.next();
        }
        Q.first();
        return true;
    } catch (const std::exception&) {
        // Only the row being edited is undone, so the table is not left in the middle of an edit.
        if (Q.state() != qv::MemTable::State::Browse && Q.active()) Q.cancel();
        return false;
    }
}

// Returns true when the server accepted the action and any process it started has finished.
// Failures of the request or the answer are reported by the return value, not by an exception. The
// answer is tested in a fixed order: error, refusal, process, plain result.
bool TDmBase::Buscar02(const std::string& resource, const std::string& MsgErro, bool Refazer, bool IncluirBaseCliente)
{
    // Cleared first, so after a failure the id of an earlier action cannot be taken for this one.
    FRetornoId = 0;
    const std::string msgErro = MsgErro.empty() ? "<S1>" : MsgErro;
    qv::rest::TRestCliente* cliente = clienteDe(Servico);
    TRestRequisicao req;
    req.Recurso = RecursoComChaves(resource, IncluirBaseCliente, false);
    UltimoRecurso = req.Recurso;
    // Watches the module across the request, the pause and the process wait. Once it is gone the
    // method must return without touching a member.
    QPointer<TDmBase> vivo(this);
    while (true) {
        TRestResposta r = cliente->Executar(req);
        if (!vivo) return false;
        if (!r.Falhou && r.TemJson()) {
            const std::string T = r.TextoJson();
            if (r.Status == 500 || qv::resposta::ObjetoErro(T)) {
                TExibirMensagem::Exibir(this, msgErro, {"Buscar"});
                return false;
            }
            if (qv::resposta::RespostaRecusada(T)) {
                TExibirMensagem::Exibir(this, "Alerta#<S1>", {SemAspas(T)});
                return false;
            }
            if (qv::resposta::ContemProcesso(T)) {
                std::string conteudo;
                // The process number comes from the first answer, and so does the id stored after
                // the wait; the text gathered in conteudo is not used here.
                TFimProcesso fim = AguardarProcesso(qv::resposta::NumeroEntreDoisPontosEChave(T), conteudo);
                if (fim == TFimProcesso::Destruido) return false;
                if (fim == TFimProcesso::TempoEsgotado)
                    TExibirMensagem::Exibir(this, kMsgProcessoTempo, {"Buscar"});
                // Besides a timeout, the other unfinished ends, such as an error or a
                // cancellation, return false without a message from here.
                if (fim != TFimProcesso::Concluido) return false;
                FRetornoId = qv::resposta::RetornoId(T);
                return true;
            }
            FRetornoId = qv::resposta::RetornoId(T);
            return true;
        }
        if (!r.Falhou) {
            // An answer without a JSON value fails like the request.
            r.Falhou = true;
            // Any class other than ERestRede makes AvisarFalha treat a reply with a status as an
            // answer from the server, not as a lost connection.
            r.ClasseFalha = "ERestResposta";
            r.TextoFalha = "Resposta sem JSON. HTTP " + std::to_string(r.Status);
        }
        if (Refazer && Transitoria(r)) {
            Refazer = false;
            Pausa(100);
            if (!vivo) return false;
            continue;
        }
        if (Sessao().RefCliente > 0 && !TFuncoesAdicionais::AppBaseLocal())
            AvisarFalha(this, r, "Consulta(05)");
        return false;
    }
}

// The return value only says that the request was started. The rows go to memOpcaoFiltro and the
// outcome to the callbacks; this method shows no message on failure.
bool TDmBase::OpcaoFiltro(const std::string& funcao, const std::string& restricao, TProc FuncaoSucessoBusca,
                          TProc FuncaoErroBusca, bool Refazer)
{
    const TConfigG& s = Sessao();
    TRestRequisicao req;
    // The typed text is a free text: encoded here so that "&", "=" or "/" in it stay in the value.
    req.Recurso = "opcaoFiltro/funcao=" + funcao + "&restricao=" + qv::rest::CodificarComponente(restricao) +
                  "&databasecliente=" + std::to_string(s.RefCliente) + "&versaodb=" + std::to_string(s.VersaoDB);
    UltimoRecurso = req.Recurso;
    clienteDe(Servico)->ExecutarAssincrono(
        req, this, [this, funcao, restricao, FuncaoSucessoBusca, FuncaoErroBusca, Refazer](const TRestResposta& r) {
            if (!r.Falhou) {
                const std::string T = Aparar(r.TextoJson());
                // A 2xx status is not enough: a body that is empty, reports no records or contains
                // "Erro!" goes to the error callback, as does one that cannot be loaded.
                if (r.Sucesso2xx() && !T.empty() && !qv::resposta::ContemSemRegistros(T) && !Contem(T, "Erro!")) {
                    bool ok = true;
                    try {
                        qv::resposta::CarregarJsonEmTabela(T, memOpcaoFiltro);
                    } catch (const std::exception&) {
                        ok = false;
                    }
                    if (ok) {
                        if (FuncaoSucessoBusca) FuncaoSucessoBusca();
                        return;
                    }
                }
                if (FuncaoErroBusca) FuncaoErroBusca();
                return;
            }
            if (Refazer && Transitoria(r)) {
                QTimer::singleShot(100, this, [this, funcao, restricao, FuncaoSucessoBusca, FuncaoErroBusca] {
                    OpcaoFiltro(funcao, restricao, FuncaoSucessoBusca, FuncaoErroBusca, false);
                });
                return;
            }
            if (FuncaoErroBusca) FuncaoErroBusca();
        });
    return true;
}

// Loads the options into memOpcaoFiltro, the same table OpcaoFiltro fills, so the later answer
// replaces the rows of the earlier one. The texts reach the caller through preencher; after a
// failure it is not called, and the true returned here does not tell of it.
bool TDmBase::FuncaoOpcaoFiltro(QObject* cbx, std::function<void(const std::vector<std::string>&)> preencher,
                                const std::string& funcaoopcao, bool Refazer)
{
    const TConfigG& s = Sessao();
    TRestRequisicao req;
    req.Recurso = "funcaoOpcaoFiltro/funcaoopcao=" + funcaoopcao + "&databasecliente=" + std::to_string(s.RefCliente) +
                  "&versaodb=" + std::to_string(s.VersaoDB);
    UltimoRecurso = req.Recurso;
    QPointer<QObject> combo(cbx);
    // Remembers whether a combo was given at all. A null pointer in the callback can then be told
    // apart: without a combo preencher still runs, but for a combo destroyed in the meantime it
    // does not.
    const bool comCombo = cbx != nullptr;
    clienteDe(Servico)->ExecutarAssincrono(
        req, this, [this, combo, comCombo, preencher, funcaoopcao, Refazer](const TRestResposta& r) {
            if (!r.Falhou) {
                const std::string T = Aparar(r.TextoJson());
                if (!r.Sucesso2xx() || T.empty() || qv::resposta::ContemSemRegistros(T) || Contem(T, "Erro!")) return;
                try {
                    qv::resposta::CarregarJsonEmTabela(T, memOpcaoFiltro);
                } catch (const std::exception&) {
                    // an answer that does not fit the table fills no option: the combo keeps the ones it had
                    return;
                }
                std::vector<std::string> opcoes;
                int col = memOpcaoFiltro.fieldIndex("opcao");
                // Gives one entry per row, empty when there is no "opcao" column, so positions in
                // the list match the rows of the table.
                for (memOpcaoFiltro.first(); !memOpcaoFiltro.eof(); memOpcaoFiltro.next())
                    opcoes.push_back(col >= 0 ? memOpcaoFiltro.value(col).asString() : std::string());
                memOpcaoFiltro.first();
                if (preencher && (!comCombo || combo)) preencher(opcoes);
                return;
            }
            if (Refazer && Transitoria(r)) {
                QTimer::singleShot(100, this, [this, combo, preencher, funcaoopcao] {
                    FuncaoOpcaoFiltro(combo.data(), preencher, funcaoopcao, false);
                });
            }
        });
    return true;
}

// Queries the process until it ends, fails, is cancelled or runs out of time. The interval comes
// before each query, so even a process that is already finished takes at least one interval. The
// last text read, or the text of a failed query, is left in conteudo.
TFimProcesso TDmBase::AguardarProcesso(std::int32_t numero, std::string& conteudo)
{
    QPointer<TDmBase> vivo(this);
    // A module of its own does the queries, so they do not load their rows into the slots of this
    // one.
    TDmProcesso processo;
    cancelarEspera_ = false;
    // A steady clock, so a change of the system time during the wait neither shortens nor extends
    // it.
    const auto comeco = std::chrono::steady_clock::now();
    while (true) {
        QEventLoop laco;
        QTimer::singleShot(IntervaloProcessoMs, &laco, &QEventLoop::quit);
        esperaProcesso_ = &laco;
        laco.exec();
        // Must be the first test after the loop: the next line writes to a member, which no longer
        // exists if the module was destroyed while waiting.
        if (!vivo) return TFimProcesso::Destruido;
        // The loop object dies at the end of this turn. Without clearing the pointer, a later
        // CancelarEsperaProcesso would call quit on a destroyed loop.
        esperaProcesso_ = nullptr;
        if (cancelarEspera_) {
            cancelarEspera_ = false;
            return TFimProcesso::Cancelado;
        }
        auto passados = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - comeco);
        // Tested before the query, not during it, so the whole wait can pass the limit by an
        // interval and the time of a query.
        if (passados.count() > TempoMaximoProcessoMs) return TFimProcesso::TempoEsgotado;
        bool achou;
        try {
            achou = processo.Buscar("id=" + std::to_string(numero));
        } catch (const std::exception& e) {
            conteudo = e.what();
            return vivo ? TFimProcesso::FalhaConsulta : TFimProcesso::Destruido;
        }
        if (!vivo) return TFimProcesso::Destruido;
        // A process with no record found is not an error; the next turn asks again until the time
        // limit.
        if (!achou) continue;
        qv::MemTable* linha = processo.RTabela(1, 82, false);
        int cConteudo = linha->fieldIndex("conteudo"), cPercentual = linha->fieldIndex("percentual");
        conteudo = cConteudo >= 0 ? linha->value(cConteudo).asString() : std::string();
        std::int64_t percentual = 0;
        try {
            percentual = cPercentual >= 0 ? linha->value(cPercentual).asInteger() : 0;
        } catch (const std::exception&) {
            // a percentage that cannot be read counts as 0
            TFuncoesApoioSistema::GravarLogFalha("TDmBase (percentual do processo)");
        }
        // An error text wins over the percentage, so 100 with "Erro" in the text still ends as an
        // error. "Erro: estoque em andamento" gives EstoqueEmAndamento; the same phrase without
        // "erro" is not looked at.
        const std::string maius = Maiusculas(conteudo);
        if (Contem(maius, "ERRO"))
            return Contem(maius, "ESTOQUE EM ANDAMENTO") ? TFimProcesso::EstoqueEmAndamento : TFimProcesso::Erro;
        if (percentual < 100) continue;
        // At 100 percent with an empty text the wait goes on, so Concluido always comes with a
        // text.
        if (!conteudo.empty()) return TFimProcesso::Concluido;
    }
}

// Acts only while AguardarProcesso is in its interval between queries; at other times the pointer
// is null and the call does nothing. The flag is set before quit, because the woken loop uses it
// to tell a cancellation from the timer.
void TDmBase::CancelarEsperaProcesso()
{
    if (!esperaProcesso_) return;
    cancelarEspera_ = true;
    esperaProcesso_->quit();
}

// Positions start at 0 and do not count "FILTROAVANCADO", in any ASCII case. With the rows Nome,
// FiltroAvancado and Cidade, position 1 gives the key of Cidade. A position out of range gives an
// empty text.
std::string TDmBase::ChaveFiltroNaPosicao(const std::string& tabela, int posicao)
{
    if (!memFiltro.active() || memFiltro.isEmpty()) {
        try {
            // Without callbacks the read is synchronous, so the table can be examined as soon as
            // the call returns.
            Buscar01(0, 0, "Filtro/tabela=" + tabela + "&", {}, {}, true, true);
        } catch (const std::exception&) {
            // the read showed its message; no key at that position finds no record
            return {};
        }
    }
    if (!memFiltro.active() || memFiltro.fieldIndex("filtroServidor") < 0) return {};
    int i = 0;
    for (memFiltro.first(); !memFiltro.eof(); memFiltro.next()) {
        if (qv::toUpperAscii(memFiltro.field("descricao").asString()) == "FILTROAVANCADO") continue;
        // The counter moves only on rows that were not skipped above, which keeps it in step with
        // the caller's positions.
        if (i++ == posicao) return memFiltro.field("filtroServidor").asString();
    }
    return {};
}
