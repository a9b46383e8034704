/*
 * Each operation on commercial records becomes a resource string handed to the inherited request
 * helpers together with a slot number and a table kind. A read fills the table of its slot, and
 * the accessor for that slot returns the rows, so a read and its accessor must agree on both
 * numbers. Company and user references come from the current session, copied when the call is
 * made. Two process-wide holders supply the reversal notice and the local cash store, each with a
 * built-in default. Fetching a generated file is the exception: it sends its own request and fills
 * no table.
 */
#include "uDmRegistroCompleto.h"
#include "uCensoImplementacoes.h"
#include "json_limits.h"

#include <filesystem>
#include <system_error>

#include <QPointer>
#include <nlohmann/json.hpp>

#include "atomic_file.h"
#include "base64.h"
#include "datetime.h"
#include "paths.h"
#include "text.h"
#include "uConfigG.h"
#include "uDMPrincipal.h"
#include "uDmGerarRelatorio.h"
#include "uExibirMensagem.h"
#include "uFuncoesAdicionais.h"
#include "uImplementacaoInstalada.h"
#include "uFuncoesApoio.h"
#include "uRespostaServidor.h"
#include "uRestCliente.h"
#include "uServidorStatus.h"

namespace fs = std::filesystem;

namespace {

// Stands in until another implementation is installed, so the delete path can call the notice
// without testing for null.
class TAvisoEstornoNada : public IAvisoEstornoRoravIdero {
public:
    void Avisar(std::int32_t, const std::string&) override {}
};

// Fails with a reason instead of reporting success, so a caller that depends on the local store
// learns that the movement was not kept.
class TCaixaLocalRecusa : public ICaixaLocalMovimento {
public:
    bool SalvarMovimentoLocal(const TClassRegistroCaixa&, bool, std::int32_t, std::int32_t&, std::string& Erro) override
    {
        Erro = "Caixa local indisponível.";
        return false;
    }
};

// The function-local static is built on first call, so code running during static initialization
// of another source file can already use the holder.
TImplementacaoInstalada<IAvisoEstornoRoravIdero, TAvisoEstornoNada>& avisoInstalado()
{
    static TImplementacaoInstalada<IAvisoEstornoRoravIdero, TAvisoEstornoNada> a;
    return a;
}

TImplementacaoInstalada<ICaixaLocalMovimento, TCaixaLocalRecusa>& caixaInstalado()
{
    static TImplementacaoInstalada<ICaixaLocalMovimento, TCaixaLocalRecusa> c;
    return c;
}

// Returns a copy, so a caller keeps the same references even if the current session is replaced
// during a request. Without a session the copy is a default-constructed configuration, never a
// null to test for.
TConfigG sessaoOuVazia()
{
    TConfigG* c = GetConfig();
    return c ? *c : TConfigG();
}

// A file name the server gives must name a file inside the target folder.
bool NomeSimples(const std::string& nome)
{
    if (nome.empty() || nome == "." || nome == "..") return false;
    // Both separators are refused on every platform, so "sub/nota.xml" and "sub\nota.xml" fail
    // alike.
    if (nome.find('/') != std::string::npos || nome.find('\\') != std::string::npos) return false;
    // Two dots are refused anywhere in the name, so "nota..xml" fails too, while "nota.xml"
    // passes.
    if (nome.find("..") != std::string::npos) return false;
    // A colon would allow a drive prefix such as "C:nota.xml", and an embedded NUL would end the
    // name early wherever it is used as a C string.
    if (nome.find('\0') != std::string::npos || nome.find(':') != std::string::npos) return false;
    return true;
}

// Finds a member ignoring ASCII case, so "nomeArquivo" also matches "NomeArquivo"; the first match
// in iteration order wins. The pointer refers into `o` and is valid only while that value lives
// unchanged. A non-object or an absent name gives nullptr.
const nlohmann::json* membro(const nlohmann::json& o, const char* nome)
{
    if (!o.is_object()) return nullptr;
    for (auto it = o.begin(); it != o.end(); ++it)
        if (qv::toLowerAscii(it.key()) == qv::toLowerAscii(nome)) return &it.value();
    return nullptr;
}

} // namespace

IAvisoEstornoRoravIdero& AvisoEstornoRoravIdero() { return avisoInstalado().Atual(); }
// The holder shares ownership of the implementation, so the caller may drop its own pointer
// afterwards.
void DefinirAvisoEstornoRoravIdero(std::shared_ptr<IAvisoEstornoRoravIdero> aviso) { avisoInstalado().Definir(std::move(aviso)); }

ICaixaLocalMovimento& CaixaLocalMovimento() { return caixaInstalado().Atual(); }
void DefinirCaixaLocalMovimento(std::shared_ptr<ICaixaLocalMovimento> caixa) { caixaInstalado().Definir(std::move(caixa)); }

TDmRegistroCompleto::TDmRegistroCompleto(QObject* parent) : TDmBase("Adm", parent) {}

// Slot and kind here must equal the pair the matching read passes to Buscar01; Buscar uses 1 and
// kTabelaRegistro. Changing one side alone would make the accessor look at another table than the
// one filled.
qv::MemTable& TDmRegistroCompleto::Tabela() { return *RTabela(1, kTabelaRegistro, true); }
qv::MemTable& TDmRegistroCompleto::TabelaItem() { return *RTabela(2, kTabelaItem, true); }
qv::MemTable& TDmRegistroCompleto::TabelaNotaFiscal() { return *RTabela(4, kTabelaNotaFiscal, true); }
// Same table kind as slot 4 but a slot of its own, so a return's invoice can be loaded while the
// record's own invoice stays in TabelaNotaFiscal.
qv::MemTable& TDmRegistroCompleto::TabelaNotaFiscalDevolucao() { return *RTabela(5, kTabelaNotaFiscal, true); }
qv::MemTable& TDmRegistroCompleto::TabelaVerificar() { return *RTabela(7, kTabelaVerificar, true); }
qv::MemTable& TDmRegistroCompleto::TabelaProcesso() { return *RTabela(8, kTabelaProcesso, true); }
qv::MemTable& TDmRegistroCompleto::TabelaCupom() { return *RTabela(9, kTabelaCupom, true); }
qv::MemTable& TDmRegistroCompleto::TabelaCentroCusto() { return *RTabela(10, kTabelaCentroCusto, true); }

// The default filter is left out while the module reads its local mirror tables.
std::string TDmRegistroCompleto::prefixo(const char* nome, const char* filtroPadrao) const
{
    // For Filtro "id=7", Buscar ends up with "Registro/excluido=false&id=7", or with
    // "Registro/id=7" when IsTabelaLocal is set.
    std::string r = std::string(nome) + "/";
    if (!IsTabelaLocal) r += std::string(filtroPadrao) + "&";
    return r;
}

bool TDmRegistroCompleto::Buscar(const std::string& Filtro, TProc FuncaoSucessoBusca, TProc FuncaoErroBusca)
{
    return Buscar01(1, kTabelaRegistro, prefixo("Registro", "excluido=false") + Filtro, std::move(FuncaoSucessoBusca),
                    std::move(FuncaoErroBusca), true, true);
}

bool TDmRegistroCompleto::BuscarItem(const std::string& Filtro, TProc FuncaoSucessoBusca, TProc FuncaoErroBusca)
{
    return Buscar01(2, kTabelaItem, prefixo("RegistroItem", "excluido=false") + Filtro, std::move(FuncaoSucessoBusca),
                    std::move(FuncaoErroBusca), true, true);
}

bool TDmRegistroCompleto::BuscarCupomDesconto(const std::string& Filtro, TProc FuncaoSucessoBusca, TProc FuncaoErroBusca)
{
    return Buscar01(9, kTabelaCupom, prefixo("RegistroCupomDesconto", "excluido=false") + Filtro,
                    std::move(FuncaoSucessoBusca), std::move(FuncaoErroBusca), true, true);
}

bool TDmRegistroCompleto::BuscarRegistroCentroCusto(const std::string& Filtro, TProc FuncaoSucessoBusca,
                                                    TProc FuncaoErroBusca)
{
    return Buscar01(10, kTabelaCentroCusto, prefixo("RegistroCentroCusto", "excluido=false") + Filtro,
                    std::move(FuncaoSucessoBusca), std::move(FuncaoErroBusca), true, true);
}

bool TDmRegistroCompleto::BuscarNotaFiscal(const std::string& Filtro)
{
    // This resource spells the default filter "excluido=N", where the record and item reads use
    // "excluido=false"; the two forms are not interchangeable text.
    return Buscar01(4, kTabelaNotaFiscal, prefixo("RegistroNotaFiscal", "excluido=N") + Filtro, {}, {}, true, true);
}

bool TDmRegistroCompleto::BuscarNotaFiscalDevolucao(const std::string& Filtro)
{
    return Buscar01(5, kTabelaNotaFiscal, prefixo("RegistroNotaFiscal", "excluido=N") + Filtro, {}, {}, true, true);
}

bool TDmRegistroCompleto::BuscarReferenciaNF(const std::string& Filtro)
{
    // Targets slot 4 as BuscarNotaFiscal does, so finish with the invoice rows in TabelaNotaFiscal
    // before calling this. No default filter is added in either mode.
    return Buscar01(4, kTabelaNotaFiscal, "RegistroNotaFiscalReferencia/" + Filtro, {}, {}, true, true);
}

bool TDmRegistroCompleto::xDecreto47547(const std::string& Filtro)
{
    return Buscar01(6, 0, "RegistroNotaFiscalDecreto47547/" + Filtro, {}, {}, true, true);
}

bool TDmRegistroCompleto::BuscarFiltros(const std::string& Tabela)
{
    return Buscar01(0, 0, "Filtro/" + Tabela, {}, {}, true, true);
}

// Runs a check in slot 7 and returns the first row's answer. A read that returns false or brings
// no rows gives an empty string, while an exception gives the `erro` text through the same return
// value, so callers receive both answers and error texts as plain strings.
std::string TDmRegistroCompleto::resultadoVerificacao(const std::string& recurso, const char* erro)
{
    try {
        if (!Buscar01(7, kTabelaVerificar, recurso, {}, {}, true, true)) return {};
        qv::MemTable& t = TabelaVerificar();
        // The active test comes first because an unopened table has no rows to ask about.
        if (!t.active() || t.isEmpty()) return {};
        t.first();
        return t.field("resultado").asString();
    } catch (const std::exception&) {
        return erro;
    }
}

std::string TDmRegistroCompleto::CreditoUtilizado(const std::string& AID)
{
    std::string r = resultadoVerificacao("CreditoUtilizado/id=" + AID, "Erro ao verificar o Crédito Utilizado");
    // Slashes in the answer become commas, so "12/15" is returned as "12,15". The error text holds
    // no slash and passes through unchanged.
    for (char& c : r)
        if (c == '/') c = ',';
    return r;
}

std::string TDmRegistroCompleto::VerificarEmissaoNF(const std::string& AID)
{
    return resultadoVerificacao("VerificarEmissaoNF/id=" + AID, "Erro ao verificar a Emissão de NF");
}

std::string TDmRegistroCompleto::VerificarEmissaoNFSTRetida(const std::string& AID, const std::string& ATipoConsumidor)
{
    return resultadoVerificacao("VerificarEmissaoNFSTRetida/id=" + AID + "&tipoconsumidor=" + ATipoConsumidor,
                                "Erro ao verificar a ST Retida");
}

bool TDmRegistroCompleto::Incluir(TClassRegistroCompleto& ORegistroCompleto, TProc FuncaoSucessoBusca,
                                  TProc FuncaoErroBusca)
{
    return Incluir01(1, "Registro", "RegistroCompleto", &ORegistroCompleto, std::move(FuncaoSucessoBusca),
                     std::move(FuncaoErroBusca));
}

bool TDmRegistroCompleto::Alterar(TClassRegistroCompleto& ORegistroCompleto)
{
    return Alterar01(1, "Registro", "RegistroCompleto", &ORegistroCompleto, {}, {});
}

// Deletes first and notifies only after success, so a refused delete never asks for a reversal.
// `tipo` reaches the notice as given, "registro" or "nota".
bool TDmRegistroCompleto::excluirComAviso(std::int32_t slot, const char* tabela, const std::string& recurso,
                                          const std::string& AID, const char* tipo)
{
    QPointer<TDmRegistroCompleto> vivo(this);
    if (!Excluir01(slot, tabela, recurso, AID, true)) return false;
    const std::int32_t ref = TFuncoesAdicionais::STR_INT(AID);
    // The notice needs a numeric reference; a key that converts to 0 is skipped and the delete
    // still counts as done.
    if (ref != 0) {
        // The warning never changes the delete's result.
        try {
            AvisoEstornoRoravIdero().Avisar(ref, tipo);
        } catch (const std::exception& e) {
            TFuncoesApoio::GravarLogLocal(std::string("Aviso de estorno: ") + e.what());
        }
    }
    return true;
}

bool TDmRegistroCompleto::Excluir(const std::string& AID)
{
    return excluirComAviso(1, "Registro", "RegistroCompletoProcesso/" + AID, AID, "registro");
}

bool TDmRegistroCompleto::ExcluirNotaFiscal(const std::string& AID)
{
    return excluirComAviso(4, "NotaFiscal", "RegistroNotaFiscal/" + AID, AID, "nota");
}

bool TDmRegistroCompleto::DuplicarRegistro(const std::string& RegistroRef)
{
    const TConfigG s = sessaoOuVazia();
    // Everything the server needs is in the path, hence the null object. Record 40 in company 5
    // gives "DuplicarRegistro/40/5".
    return Alterar01(1, "Registro", "DuplicarRegistro/" + RegistroRef + "/" + std::to_string(s.RefCliente), nullptr, {}, {});
}

bool TDmRegistroCompleto::AlterarFormaPagamento(const std::string& RegistroRef, const std::string& TipoDocumentoRef)
{
    const TConfigG s = sessaoOuVazia();
    // The user comes before the company here: record 40, document type 3, user 9 and company 5
    // give "AlterarFormaPagamento/40/3/9/5". ApagarHomologacao puts the company first, so the
    // order must not be copied between them.
    return Alterar01(1, "Registro",
                     "AlterarFormaPagamento/" + RegistroRef + "/" + TipoDocumentoRef + "/" + std::to_string(s.RefUsuario) +
                         "/" + std::to_string(s.RefCliente),
                     nullptr, {}, {});
}

bool TDmRegistroCompleto::AtualizarDadosNF(const std::string& AID)
{
    const TConfigG s = sessaoOuVazia();
    return Buscar02("AtualizarDadosNF/" + AID + "/" + std::to_string(s.RefCliente),
                    "Alerta#Erro ao atualizar os dados da Nota Fiscal.", true, true);
}

bool TDmRegistroCompleto::ApagarHomologacao()
{
    const TConfigG s = sessaoOuVazia();
    // Shares slot 8 with the three file generation calls below, so read TabelaProcesso before
    // starting another of them.
    return Buscar01(8, kTabelaProcesso,
                    "RegistroDeletarHomologacao/" + std::to_string(s.RefCliente) + "/" + std::to_string(s.RefUsuario), {},
                    {}, true, true);
}

bool TDmRegistroCompleto::GerarSintegra(const std::string& filtro)
{
    return Buscar01(8, kTabelaProcesso, "GerarSintegra/" + filtro, {}, {}, true, true);
}

bool TDmRegistroCompleto::GerarSpedFiscal(const std::string& filtro)
{
    return Buscar01(8, kTabelaProcesso, "GerarSpedFiscal/" + filtro, {}, {}, true, true);
}

bool TDmRegistroCompleto::GerarSpedPisCofins(const std::string& filtro)
{
    return Buscar01(8, kTabelaProcesso, "GerarSpedPisCofins/" + filtro, {}, {}, true, true);
}

bool TDmRegistroCompleto::IncluirRegistroClinica(TClassBase& ObjRegistroClinica, TProc FuncaoSucessoBusca,
                                                 TProc FuncaoErroBusca)
{
    return Incluir01(1, "Registro", "GravarPagamentoPelmar", &ObjRegistroClinica, std::move(FuncaoSucessoBusca),
                     std::move(FuncaoErroBusca));
}

bool TDmRegistroCompleto::IncluirSangriaSuprimento(TClassRegistroCaixa* ORegistroCaixa)
{
    // A null movement is refused before any field is written or any request is sent.
    if (!ORegistroCaixa) return false;
    // The clock is read once so that both dates of a new movement are identical.
    const TDateTime agora = qv::now();
    ORegistroCaixa->DataCadastro = agora;
    ORegistroCaixa->UltimaAlteracao = agora;
    ORegistroCaixa->Status = "Ativo";
    const TConfigG s = sessaoOuVazia();
    const bool local = TFuncoesAdicionais::AppBaseLocal();
    std::string erro;
    // Outside local mode the server is used without asking whether it is online. In local mode the
    // answer decides: online means server first and then a local copy, offline means the local
    // store alone.
    if (!local || ServidorOnline(s.RefCliente, false)) {
        // A failed insert ends the call even in local mode; the movement is not diverted to the
        // local store as pending.
        if (!Incluir01(10, "RegistroCaixa", "RegistroCaixa", ORegistroCaixa, {}, {})) return false;
        if (local) {
            std::int32_t refLocal = 0;
            // The `false` marks the copy as not pending, because the server already holds this
            // movement and sending it again would duplicate it.
            if (CaixaLocalMovimento().SalvarMovimentoLocal(*ORegistroCaixa, false, s.RefCliente, refLocal, erro)) {
                // A reference already present is kept; the local number fills in only when the
                // field is still 0.
                if (ORegistroCaixa->Referencia == 0) ORegistroCaixa->Referencia = refLocal;
            } else {
                // The server has the movement; the local session only lacks its copy.
                TFuncoesApoio::GravarLogLocal("IncluirSangriaSuprimento (cópia local): " + erro);
            }
        }
        return true;
    }
    std::int32_t refLocal = 0;
    // The `true` marks the movement as pending for the server. Nothing else holds it at this
    // point, so a failure here is shown and fails the whole call.
    if (!CaixaLocalMovimento().SalvarMovimentoLocal(*ORegistroCaixa, true, s.RefCliente, refLocal, erro)) {
        TExibirMensagem::Exibir(this, "Alerta#Movimento de caixa não gravado. <S1>", {erro});
        return false;
    }
    ORegistroCaixa->Referencia = refLocal;
    // No server insert ran on this path, so the local number is published here for callers that
    // read RefRetornoIncluir.
    RefRetornoIncluir = refLocal;
    return true;
}

bool TDmRegistroCompleto::SalvarArquivo(const std::string& Resource, const std::string& SubDiretorio,
                                        const std::string& Nome, bool Abrir, bool IncluirBaseCliente)
{
    // Cleared before anything can fail, so a path left from an earlier call is never taken for
    // this one's result.
    UltimoArquivoSalvo.clear();
    // Logs and shows the reason and returns false, so each failing step can end with a single
    // return. It uses `this`, so it must not run once the module is gone.
    auto falha = [this](const std::string& motivo) {
        TFuncoesApoio::GravarLogLocal("SalvarArquivo: " + motivo);
        TExibirMensagem::Exibir(this, "Alerta#Arquivo não gravado. <S1>", {motivo});
        return false;
    };
    try {
        fs::path pasta = qv::paths::userProfileDir() / ".Brenvik";
        if (!qv::trim(SubDiretorio).empty()) pasta /= SubDiretorio;
        fs::create_directories(pasta);

        std::string recurso = Resource;
        // Appended with "&", so Resource must already carry its first parameter; for company 12
        // the suffix is "&databasecliente=12".
        if (IncluirBaseCliente) recurso += "&databasecliente=" + std::to_string(sessaoOuVazia().RefCliente);
        if (!DmPrincipal) return falha("Servidor não configurado.");
        qv::rest::TRestRequisicao req;
        req.Recurso = recurso;
        UltimoRecurso = recurso;
        QPointer<TDmRegistroCompleto> vivo(this);
        qv::rest::TRestResposta r = DmPrincipal->RClient("Rel")->Executar(req);
        // The module can be destroyed while the request is running. After that neither members nor
        // `falha` may be touched, so this test must stay directly after the request.
        if (!vivo) return false;
        if (r.Falhou) return falha(r.DetalheFalha());
        const std::string T = r.TextoJson();
        // A refusal shows the server's own text and, unlike the failures that go through `falha`,
        // is not logged here.
        if (qv::resposta::RespostaRecusada(T) || r.Status >= 400) {
            TExibirMensagem::Exibir(this, "Alerta#<S1>", {T});
            return false;
        }
        nlohmann::json corpo = qv::parseJsonOrDiscarded(r.Corpo);
        // A list answer is reduced to its first element. An empty list stays a list and is caught
        // by the object test below, as is a body that did not parse.
        if (corpo.is_array() && !corpo.empty()) corpo = corpo.front();
        if (!corpo.is_object()) return falha("Resposta do servidor não é um arquivo.");
        const nlohmann::json* arquivo = membro(corpo, "arquivo");
        const std::string conteudo = arquivo && arquivo->is_string() ? arquivo->get<std::string>() : std::string();
        // An answer without content counts as success with nothing written. UltimoArquivoSalvo
        // stays empty, which is how a caller tells this case from a saved file.
        if (qv::trim(conteudo).empty()) return true;
        fs::path destino;
        if (!qv::trim(Nome).empty()) {
            // A given Nome is the whole target path and is not joined to `pasta`; the name test
            // applies to the server's name only.
            destino = Nome;
        } else {
            const nlohmann::json* nome = membro(corpo, "nomeArquivo");
            const std::string n = nome && nome->is_string() ? qv::trim(nome->get<std::string>()) : std::string();
            if (!NomeSimples(n)) return falha("Nome de arquivo inválido: " + n);
            destino = pasta / n;
        }
        // Decoding finishes before the target is touched, so bad content leaves an existing file
        // as it was.
        auto bytes = qv::tryBase64Decode(conteudo);
        if (!bytes) return falha("Conteúdo do arquivo não é Base64.");
        qv::writeFileAtomically(destino, *bytes);
        UltimoArquivoSalvo = destino.string();
        if (Abrir && fs::exists(destino)) TDmGerarRelatorio::AbrirArquivo(destino.string());
        return true;
    } catch (const std::exception& e) {
        // Folder creation and writing report problems by throwing; they end here as the same
        // logged and shown failure.
        return falha(e.what());
    }
}

// ---- settlement ------------------------------------------------------------------------------

qv::MemTable& TDmRegistroCompleto::TabelaExecucaoPagamento() { return *RTabela(3, kTabelaExecucaoPagamento, true); }
qv::MemTable& TDmRegistroCompleto::TabelaFechamentoConta() { return *RTabela(6, kTabelaExecucaoPagamento, true); }

namespace {

// A proposal read is good only with the installment's row in the table.
bool propostaLida(qv::MemTable& t)
{
    // The order matters: the reference is read only once the table is known to be open and to hold
    // a row.
    return t.active() && !t.isEmpty() && t.field("Referencia").asInteger() > 0;
}

} // namespace

// Both settlement panels read the same resource and differ only in slot, 3 for execution and 6 for
// closing, so each keeps its own proposal.
bool TDmRegistroCompleto::lerProposta(std::int32_t slot, const std::string& Filtro)
{
    try {
        if (!Buscar01(slot, kTabelaExecucaoPagamento, "ExecucaoPagamento/" + Filtro, {}, {}, true, true)) return false;
    } catch (const ERestConsulta&) {
        return false;   // the read has shown its message; the panel is not opened
    }
    if (propostaLida(*RTabela(slot, kTabelaExecucaoPagamento, true))) return true;
    TExibirMensagem::Exibir(this, "Alerta#Parcela não localizada para execução.", {});
    return false;
}

bool TDmRegistroCompleto::ExecutarPagamentoBuscar(const std::string& Filtro) { return lerProposta(3, Filtro); }

bool TDmRegistroCompleto::ExecucaoPagamentoAlterar(TClassExecucaoPagamento& OExecucaoPagamento)
{
    return Alterar01(3, "RegistroExecucaoPagamento", "ExecucaoPagamento", &OExecucaoPagamento, {}, {});
}

bool TDmRegistroCompleto::FechamentoContaBuscar(const std::string& Filtro) { return lerProposta(6, Filtro); }

bool TDmRegistroCompleto::FechamentoContaVerificarParcelas(TClassExecucaoPagamento& OExecucaoPagamento)
{
    // Sends the object without naming a slot, unlike the two calls around it that post to slots 3
    // and 6.
    return AlterarPut("FechamentoContaVerificarParcelas", &OExecucaoPagamento, "Alerta#Erro ao verificar parcelas");
}

bool TDmRegistroCompleto::FechamentoContaAlterar(TClassExecucaoPagamento& OExecucaoPagamento)
{
    return Alterar01(6, "RegistroExecucaoPagamento", "FechamentoConta", &OExecucaoPagamento, {}, {});
}

bool TDmRegistroCompleto::FechamentoContaDeletar(const std::string& aid)
{
    // Calls the delete directly instead of excluirComAviso, so undoing a closing raises no
    // reversal notice.
    return Excluir01(6, "registro", "FechamentoContaProcesso/" + aid, aid, true);
}

bool TDmRegistroCompleto::GravarDataEntrega(TClassRegistro& ORegistro)
{
    return Alterar01(1, "Registro", "GravarDataEntrega", &ORegistro, {}, {});
}

namespace {
// The start-up check of installed implementations asks here.
[[maybe_unused]] const bool kCenso0 = RegistrarGancho("DefinirAvisoEstornoRoravIdero", [] { return avisoInstalado().Instalada(); });
// The constant exists only so that the registration runs during static initialization. The lambda
// asks the holder when it is called, so it reports the implementation installed at that moment.
[[maybe_unused]] const bool kCenso1 = RegistrarGancho("DefinirCaixaLocalMovimento", [] { return caixaInstalado().Instalada(); });
} // namespace
