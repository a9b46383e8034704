/*
 * Reads and changes bank-slip titles through the server, and produces slips, remittance files and
 * PDFs from them. Most calls build an address from a reference and the session's client number and
 * hand it to the inherited read and write routines; uploads and return postings build their own
 * request. The local PDF takes another path: CarregarBoletoFSC fills the tables of several helper
 * modules, ConfigurarFSC sets up the component from them, and CarregarDadosFSC adds the title. The
 * tables are shared state, so a new search replaces the rows an earlier call left. Failures come
 * back as false, with the reason in a message, in the log or in MotivoFalhaPDF, depending on the
 * operation.
 */
#include "uDmBoleto.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include <QPointer>

#include "atomic_file.h"
#include "base64.h"
#include "datetime.h"
#include "text.h"
#include "uCensoImplementacoes.h"
#include "uConfigG.h"
#include "uDMPrincipal.h"
#include "uJsonRegistro.h"
#include "uDmRegistroCompleto.h"
#include "uExibirMensagem.h"
#include "uFuncoesAdicionais.h"
#include "uFuncoesApoioSistema.h"
#include "uRespostaServidor.h"
#include "uRestCliente.h"
#include "paths.h"
#include "uBaixarArquivo.h"
#include "uDmBanco.h"
#include "uDmEmpresa.h"
#include "uDmEmpresaEndereco.h"
#include "uDmGerarRelatorio.h"
#include "uDmMinhaEmpresa.h"
#include "uFscBoleto.h"
#include "uFscBoletoFCFR.h"

namespace fs = std::filesystem;

namespace {

// Hands out a copy of the session, or a default one when no session exists, so callers need no
// null check.
TConfigG Sessao()
{
    TConfigG* c = GetConfig();
    return c ? *c : TConfigG();
}

std::string Cliente() { return std::to_string(Sessao().RefCliente); }

// A write answer that refuses: the server's error object, or "ERRO" anywhere.
bool RespostaComErro(const std::string& texto)
{
    return texto.rfind("{\"error\":", 0) == 0 || qv::toUpperAscii(texto).find("ERRO") != std::string::npos;
}

} // namespace

// One hook shared by every instance of the module. While it is empty, GerarRemessaBoletoFSC
// behaves as if the user had cancelled the save dialog.
TDmBoleto::TEscolherArquivoRemessa TDmBoleto::EscolherArquivoRemessa;

namespace {
// The start-up check of installed implementations: where the user saves a remittance file.
[[maybe_unused]] const bool kCensoRemessa =
    RegistrarGancho("TDmBoleto::EscolherArquivoRemessa", [] { return static_cast<bool>(TDmBoleto::EscolherArquivoRemessa); });
} // namespace

TDmBoleto::TDmBoleto(QObject* parent) : TDmBase("Rel", parent), FscBoletoReport1(std::make_unique<TFscBoletoFCFR>()) {}

TDmBoleto::~TDmBoleto() = default;

// Like the four accessors after it, creates its helper module on first use and keeps it for this
// module's lifetime. The rows of its last search therefore stay available between calls, which the
// PDF methods depend on.
TDmBanco& TDmBoleto::DmBanco()
{
    if (!fDmBanco) fDmBanco = std::make_unique<TDmBanco>();
    return *fDmBanco;
}

TDmRegistroCompleto& TDmBoleto::DmRegistroCompleto()
{
    if (!fDmRegistroCompleto) fDmRegistroCompleto = std::make_unique<TDmRegistroCompleto>();
    return *fDmRegistroCompleto;
}

TDmMinhaEmpresa& TDmBoleto::DmMinhaEmpresa()
{
    if (!fDmMinhaEmpresa) fDmMinhaEmpresa = std::make_unique<TDmMinhaEmpresa>();
    return *fDmMinhaEmpresa;
}

TDmEmpresa& TDmBoleto::DmEmpresa()
{
    if (!fDmEmpresa) fDmEmpresa = std::make_unique<TDmEmpresa>();
    return *fDmEmpresa;
}

TDmEmpresaEndereco& TDmBoleto::DmEmpresaEndereco()
{
    if (!fDmEmpresaEndereco) fDmEmpresaEndereco = std::make_unique<TDmEmpresaEndereco>();
    return *fDmEmpresaEndereco;
}

// Titles, e-mail messages and return rows live in slots 1, 2 and 3. The reads and writes below
// pass the same slot numbers, so a changed number must be changed in both places.
qv::MemTable& TDmBoleto::Tabela() { return *RTabela(1, kTabelaBoleto, true); }
qv::MemTable& TDmBoleto::TabelaMensagem() { return *RTabela(2, kTabelaMensagem, true); }
qv::MemTable& TDmBoleto::TabelaRetorno() { return *RTabela(3, kTabelaRetorno, true); }

bool TDmBoleto::Buscar(const std::string& filtro, TProc FuncaoSucessoBusca, TProc FuncaoErroBusca)
{
    return Buscar01(1, kTabelaBoleto, "Boleto/" + filtro, std::move(FuncaoSucessoBusca), std::move(FuncaoErroBusca), true, true);
}

// Passes 0 for both slot and table kind, unlike the searches that fill the title or message table.
bool TDmBoleto::BuscarFiltros(const std::string& tabela) { return Buscar01(0, 0, "Filtro/" + tabela, {}, {}, true, true); }

bool TDmBoleto::BuscarMensagemEmail(const std::string& filtro)
{
    return Buscar01(2, kTabelaMensagem, "MensagemEmail/" + filtro, {}, {}, true, true);
}

bool TDmBoleto::Incluir(TClassBoleto& o) { return Incluir01(1, "Boleto", "Boleto", &o, {}, {}); }
bool TDmBoleto::Alterar(TClassBoleto& o) { return Alterar01(1, "Boleto", "Boleto", &o, {}, {}); }
bool TDmBoleto::Excluir(const std::string& id) { return Excluir01(1, "Boleto", "Boleto/" + id, id, true); }
bool TDmBoleto::IncluirMensagemEmail(TClassMensagemEmail& o) { return Incluir01(2, "MensagemEmail", "MensagemEmail", &o, {}, {}); }
bool TDmBoleto::AlterarMensagemEmail(TClassMensagemEmail& o) { return Alterar01(2, "MensagemEmail", "MensagemEmail", &o, {}, {}); }
// This write and the two after it send a title like Alterar does, but to routes of their own. The
// class name stays "Boleto" and the route alone tells the server which change is meant.
bool TDmBoleto::AlterarNossoNumero(TClassBoleto& o) { return Alterar01(1, "Boleto", "BoletoNossoNumero", &o, {}, {}); }
bool TDmBoleto::AlterarNumRemessa(TClassBoleto& o) { return Alterar01(1, "Boleto", "BoletoRemessa", &o, {}, {}); }
bool TDmBoleto::AlterarNumRemessaAsaas(TClassBoleto& o) { return Alterar01(1, "Boleto", "BoletoRemessaAsaas", &o, {}, {}); }

// Tells whether the installment already has a title in force, which makes the next print a second
// copy. The flag is cleared first, so a failed or empty search leaves it false and no earlier
// answer survives.
bool TDmBoleto::isSegundaVia(std::int32_t RegistroRef)
{
    FSegundaVia = false;
    try {
        if (!Buscar("registroref=" + std::to_string(RegistroRef) + "&order=referencia")) return false;
    } catch (const std::exception&) {
        // the read showed its message; the caller marks the slip as not done
        return false;
    }
    qv::MemTable& t = Tabela();
    if (!t.active() || t.isEmpty()) return false;
    // The search is ordered by reference, so the last row is the newest title. With titles 10
    // (cancelled, -1) and 14 (0), row 14 decides and the answer is true; if 14 were cancelled as
    // well, it would be false.
    t.last();
    FSegundaVia = t.field("referencia").asInteger() >= 1 && t.field("numeroRemessa_Cancelamento").asInteger() == 0;
    return FSegundaVia;
}

// Marks the newest title of the installment as cancelled. It returns false when there is no title
// or the search fails, and otherwise the result of the write.
bool TDmBoleto::CancelarBoleto(std::int32_t RegistroRef)
{
    try {
        if (!Buscar("registroref=" + std::to_string(RegistroRef) + "&order=referencia")) return false;
    } catch (const std::exception&) {
        // the read showed its message; the caller marks the slip as not done
        return false;
    }
    qv::MemTable& t = Tabela();
    if (!t.active() || t.isEmpty()) return false;
    t.last();
    TClassBoleto b;
    b.Referencia = static_cast<std::int32_t>(t.field("referencia").asInteger());
    // The charge remittance number is copied back unchanged, because the object sent carries both
    // remittance numbers and a fresh one would not hold the stored value.
    b.NumeroRemessa_Cobranca = static_cast<std::int32_t>(t.field("numeroRemessa_Cobranca").asInteger());
    // Zero means not cancelled, so -1 is enough for isSegundaVia to stop treating this title as
    // being in force.
    b.NumeroRemessa_Cancelamento = -1;
    return AlterarNumRemessa(b);
}

// Follows the same steps as CancelarBoleto, but writes to the Asaas route and also sends the
// installment and account references.
bool TDmBoleto::CancelarBoletoAsaas(std::int32_t RegistroRef)
{
    try {
        if (!Buscar("registroref=" + std::to_string(RegistroRef) + "&order=referencia")) return false;
    } catch (const std::exception&) {
        // the read showed its message; the caller marks the slip as not done
        return false;
    }
    qv::MemTable& t = Tabela();
    if (!t.active() || t.isEmpty()) return false;
    t.last();
    TClassBoleto b;
    b.Referencia = static_cast<std::int32_t>(t.field("referencia").asInteger());
    b.NumeroRemessa_Cobranca = static_cast<std::int32_t>(t.field("numeroRemessa_Cobranca").asInteger());
    b.NumeroRemessa_Cancelamento = -1;
    b.Registro_Ref = static_cast<std::int32_t>(t.field("registro_Ref").asInteger());
    b.Banco_Ref = static_cast<std::int32_t>(t.field("banco_Ref").asInteger());
    return AlterarNumRemessaAsaas(b);
}

// Common tail of the slip generators. The server reads the values by position, so the order route,
// reference, client, due date and interest must not change; date and number are written in the
// MySQL text form.
bool TDmBoleto::gerar(const std::string& rota, std::int32_t ref, double Juros, TDateTime Vencimento)
{
    return Buscar02(rota + "/" + std::to_string(ref) + "/" + Cliente() + "/" + TFuncoesAdicionais::MySQLInternalDateToStr(Vencimento) +
                        "/" + TFuncoesAdicionais::MySQLInternalFloatToStr(Juros),
                    "Alerta#Erro ao gerar o boleto. <S1>", true, false);
}

bool TDmBoleto::GerarBoletoFSC(std::int32_t ref, bool segundaVia, double Juros, TDateTime Vencimento)
{
    return gerar(segundaVia ? "GerarBoletoFSC2Via" : "GerarBoletoFSC", ref, Juros, Vencimento);
}

// The second-copy flag is accepted to match GerarBoletoFSC but has no name and no effect: first
// and second copies use one route.
bool TDmBoleto::GerarBoletoAsaas(std::int32_t ref, bool, double Juros, TDateTime Vencimento)
{
    return gerar("GerarBoletoAsaas", ref, Juros, Vencimento);
}

bool TDmBoleto::GerarPagamentoCartaoAsaas(const std::string& ref, const std::string& NumeroParcelas)
{
    // Both values arrive as free text, so they are encoded; a slash inside one would otherwise
    // split the address into extra parts.
    return Buscar02("GerarPagamentoCartaoAsaas/" + qv::rest::CodificarComponente(ref) + "/" + Cliente() + "/" +
                        qv::rest::CodificarComponente(NumeroParcelas),
                    "Alerta#Erro ao gerar o link de pagamento. <S1>", true, false);
}

// Writes an amount for the address with a decimal comma and without trailing zeros: 12.34 goes
// through "12.3400" and "12.34" to "12,34".
std::string TDmBoleto::ValorPixAsaas(double Valor)
{
    // NaN and amounts too large for the money type end here as "0" and do not reach the
    // conversion.
    if (!(Valor > -1e14 && Valor < 1e14)) return "0";
    std::string t = Currency::fromDouble(Valor).toString();   // "-12.3400"
    while (!t.empty() && t.back() == '0') t.pop_back();
    // The zeros stop at the point, so 100 goes from "100.0000" to "100." and then to "100"; its
    // own zeros are not touched.
    if (!t.empty() && t.back() == '.') t.pop_back();
    for (char& c : t)
        if (c == '.') c = ',';
    return t == "-0" || t.empty() ? "0" : t;
}

namespace {

// The answer's JSON text of a GET on "Rel", when it is a usable answer; empty otherwise.
std::string TextoRespostaPix(const std::string& recurso)
{
    if (!DmPrincipal) return {};
    qv::rest::TRestRequisicao req;
    req.Recurso = recurso;
    const qv::rest::TRestResposta r = DmPrincipal->RClient("Rel")->Executar(req);
    if (!r.Sucesso2xx()) return {};
    const std::string texto = r.TextoJson();
    // A blank answer and the server's "no records" texts count as no answer, so the callers have a
    // single empty case to test.
    if (qv::trim(texto).empty() || texto.find("Sem registros!") != std::string::npos ||
        texto.find("Sem registro(s)!") != std::string::npos)
        return {};
    // The word "Erro" rejects only plain text. An answer with a brace is passed on even if the
    // word occurs somewhere in its data.
    if (texto.find("Erro") != std::string::npos && texto.find('{') == std::string::npos) return {};
    return texto;
}

} // namespace

// Asks the server for a PIX charge and returns its data in Retorno, which is emptied first so that
// false always comes with an empty text.
bool TDmBoleto::GerarPagamentoPixAsaas(std::int32_t BancoRef, std::string& Retorno, double Valor)
{
    Retorno.clear();
    try {
        const std::string texto = TextoRespostaPix("GerarPagamentoPixAsaas/" + qv::rest::CodificarComponente(ValorPixAsaas(Valor)) +
                                                   "/" + std::to_string(BancoRef) + "/" + Cliente());
        // The first and last characters, which wrap the answer, are cut off. An answer of exactly
        // two characters therefore leaves nothing and counts as no charge.
        if (texto.size() >= 2) Retorno = texto.substr(1, texto.size() - 2);
    } catch (...) {
        // no charge made: the payment dialog says so and does not open
        Retorno.clear();
    }
    return !Retorno.empty();
}

bool TDmBoleto::RetornoPagamentoPixAsaas(const std::string& IdAsaas, std::int32_t BancoRef)
{
    try {
        const std::string texto = TextoRespostaPix("RetornoPagamentoPixAsaas/" + qv::rest::CodificarComponente(IdAsaas) + "/" +
                                                   std::to_string(BancoRef) + "/" + Cliente());
        // Any answer containing "SUCESSO", in upper or lower case, counts as paid; an empty one
        // counts as not paid.
        return qv::toUpperAscii(texto).find("SUCESSO") != std::string::npos;
    } catch (...) {
        // a poll that fails counts as not paid yet: the waiting dialog asks again at its next tick
        return false;
    }
}

// The callbacks come in as error first, success second, while Buscar01 takes success first. The
// swap in the call is deliberate, and EnviarEmailBoletoAsaas does the same.
bool TDmBoleto::EnviarEmailBoletoFSC(std::int32_t ref, TProc FuncaoErroBusca, TProc FuncaoSucessoBusca)
{
    return Buscar01(0, 0, "EnviarEmailBoletoFSC/" + std::to_string(ref) + "/" + Cliente(), std::move(FuncaoSucessoBusca),
                    std::move(FuncaoErroBusca), true, false);
}

bool TDmBoleto::EnviarEmailBoletoAsaas(std::int32_t ref, TProc FuncaoErroBusca, TProc FuncaoSucessoBusca)
{
    return Buscar01(0, 0, "EnviarEmailBoletoAsaas/" + std::to_string(ref) + "/" + Cliente(), std::move(FuncaoSucessoBusca),
                    std::move(FuncaoErroBusca), true, false);
}

// Joins the chosen titles into one address part, skipping blank lines and ending with the user:
// lines "12", " " and "15 " with user 7 give "12;15;usuario=7;".
std::string TDmBoleto::SelecaoRemessa(const std::vector<std::string>& linhas, std::int32_t usuario)
{
    std::string s;
    for (const std::string& l : linhas)
        if (!qv::trim(l).empty()) s += qv::trim(l) + ";";
    return s + "usuario=" + std::to_string(usuario) + ";";
}

// Saves a remittance of the chosen titles to a file. A false result can mean a cancelled dialog or
// a failure; RemessaCancelada tells them apart and is reset at the start of each run.
bool TDmBoleto::GerarRemessaBoletoFSC(const std::vector<std::string>& titulos)
{
    RemessaCancelada = false;
    try {
        const qv::DateParts hoje = qv::decodeDate(qv::today());
        char nome[16];
        // Gives a name such as 20240307.rem, offered to the save dialog as a suggestion. Its 12
        // characters and the terminator fit the 16-byte buffer.
        std::snprintf(nome, sizeof nome, "%04d%02d%02d.rem", hoje.year, hoje.month, hoje.day);
        // The selection travels in the address: one too long for the server is refused before
        // the user chooses where to save it.
        const std::string recurso = "GerarRemessaBoletoFSC/" + SelecaoRemessa(titulos, Sessao().RefUsuario) + "/" + Cliente();
        // With a main module the whole address is measured as the client would build it; without
        // one, just the resource part.
        const std::size_t tamanho = DmPrincipal ? DmPrincipal->RClient("Rel")->Url(recurso).size() : recurso.size();
        if (tamanho > kTamanhoMaximoEndereco) {
            std::size_t escolhidos = 0;
            // Blank lines are left out of the count, just as SelecaoRemessa leaves them out of the
            // request, so the message names the real number of slips.
            for (const std::string& t : titulos) escolhidos += qv::trim(t).empty() ? 0 : 1;
            TExibirMensagem::Exibir(this,
                                    "Alerta#A seleção de <S1> boletos é grande demais para um arquivo remessa: o pedido ao "
                                    "servidor teria <S2> caracteres (o máximo é <S3>). Selecione menos boletos e gere a "
                                    "remessa em partes.",
                                    {std::to_string(escolhidos), std::to_string(tamanho), std::to_string(kTamanhoMaximoEndereco)});
            return false;
        }
        // A missing hook and a closed dialog both yield an empty path and are treated as a
        // cancellation, without a message.
        const std::string arquivo = EscolherArquivoRemessa ? EscolherArquivoRemessa(nome, std::string()) : std::string();
        if (qv::trim(arquivo).empty()) {
            RemessaCancelada = true;
            return false;
        }
        TDmRegistroCompleto dm;
        return dm.SalvarArquivo(recurso, "Remessa", arquivo, false, false);
    } catch (const std::exception& e) {
        TExibirMensagem::Exibir(this, "Alerta#<S1>", {e.what()});
        return false;
    }
}

// Fills the upload object the caller owns and returns its address. The object has to outlive any
// use of the returned pointer.
TClassAtualizaArquivo* TDmBoleto::RetornaArquivo(const std::string& arquivo, std::int32_t bancoRef, TClassAtualizaArquivo& d)
{
    d.Referencia = bancoRef;
    d.BaseDadosCliente = Sessao().RefCliente;
    std::error_code ec;
    // For a file on disk, the bare name and the Base64 contents are sent. Any other text travels
    // as the name with empty contents, so the argument need not be a path.
    if (fs::is_regular_file(arquivo, ec)) {
        d.NomeArquivo = fs::path(arquivo).filename().string();
        d.Arquivo = qv::base64Encode(qv::readWholeFile(arquivo, kTamanhoMaximoRetorno));
    } else {
        d.NomeArquivo = arquivo;
        d.Arquivo.clear();
    }
    return &d;
}

// Shared upload of the three return routes: packs the file and the payment period, posts them,
// shows the server's reason if it refuses, and loads the rows when asked. A missing main module
// gives false without a message.
bool TDmBoleto::carregarRetorno(const char* rota, const std::string& arquivo, std::int32_t bancoRef, TDateTime PagamentoFinal,
                                TDateTime PagamentoInicial, bool carregarLinhas)
{
    try {
        TClassAtualizaArquivo a;
        RetornaArquivo(arquivo, bancoRef, a);
        // The parameters list the final date before the initial one. Both have the same type, so a
        // swapped call would compile without complaint.
        a.PagamentoInicial = PagamentoInicial;
        a.PagamentoFinal = PagamentoFinal;
        if (!DmPrincipal) return false;
        // The upload gets a client of its own, unlike the other requests here, which use the one
        // returned by RClient.
        auto cliente = DmPrincipal->NovoCliente(Servico);
        qv::rest::TRestRequisicao req;
        req.Metodo = qv::rest::TMetodo::Post;
        req.Recurso = rota;
        req.ComCorpo = true;
        req.Corpo = qv::registro::ParaJson(a, false);
        req.TipoConteudo = "application/json; charset=utf-8";
        UltimoRecurso = rota;
        // The module can be destroyed while the request runs. The guarded pointer then becomes
        // null, and the method leaves before it touches a member or shows a message with this.
        QPointer<TDmBoleto> vivo(this);
        const qv::rest::TRestResposta r = cliente->Executar(req);
        if (!vivo) return false;
        const std::string texto = r.Falhou ? std::string() : r.TextoJson();
        // Here the error word counts only at the start of the text, with or without an opening
        // quote, so a return row that contains "erro" does not reject the whole answer.
        // RespostaComErro is stricter and suits short write answers.
        if (r.Falhou || texto.rfind("{\"error\":", 0) == 0 || qv::toUpperAscii(texto).rfind("\"ERRO", 0) == 0 ||
            qv::toUpperAscii(texto).rfind("ERRO", 0) == 0) {
            // The server's reason (the line and field of a refused file) follows the message.
            std::string motivo = r.Falhou ? r.DetalheFalha() : texto;
            // Takes the JSON quotes off a plain text reason, so that "Erro na linha 3" is shown
            // without them.
            if (motivo.size() >= 2 && motivo.front() == '"' && motivo.back() == '"') motivo = motivo.substr(1, motivo.size() - 2);
            TExibirMensagem::Exibir(this, motivo.empty() ? "Alerta#Erro ao consultar retorno boletos."
                                                         : "Alerta#Erro ao consultar retorno boletos.\r<S1>",
                                    {motivo});
            return false;
        }
        if (carregarLinhas) {
            // TabelaRetorno changes only on this path. After a refusal, or for a route that asks
            // for no rows, it keeps what it held before.
            qv::MemTable& t = TabelaRetorno();
            qv::resposta::CarregarJsonEmTabela(r.Corpo, t);
        }
        return true;
    } catch (const qv::FileTooLargeError& e) {
        // The size error has its own handler ahead of the general one, since its text explains
        // itself and needs no prefix.
        TExibirMensagem::Exibir(this, "Alerta#<S1>", {e.what()});
        return false;
    } catch (const std::exception& e) {
        TExibirMensagem::Exibir(this, "Alerta#Erro ao consultar retorno boletos.\r<S1>", {e.what()});
        return false;
    }
}

bool TDmBoleto::CarregarRetornoBoletoFSC(const std::string& arquivo, std::int32_t bancoRef, TDateTime PagamentoFinal,
                                         TDateTime PagamentoInicial)
{
    return carregarRetorno("CarregarRetornoBoletoFSC/", arquivo, bancoRef, PagamentoFinal, PagamentoInicial, true);
}

bool TDmBoleto::CarregarRetornoPagamentoCartaoAsaas(const std::string& arquivo, std::int32_t bancoRef,
                                                     TDateTime PagamentoFinal, TDateTime PagamentoInicial)
{
    // The last argument is false: the caller learns whether the upload was accepted, and no rows
    // are loaded from the answer.
    return carregarRetorno("CarregarRetornoPagamentoCartaoAsaas/", arquivo, bancoRef, PagamentoFinal, PagamentoInicial, false);
}

bool TDmBoleto::CarregarRetornoBoletoAsaas(const std::string& arquivo, std::int32_t bancoRef, TDateTime PagamentoFinal,
                                           TDateTime PagamentoInicial)
{
    return carregarRetorno("CarregarRetornoBoletoAsaas/", arquivo, bancoRef, PagamentoFinal, PagamentoInicial, true);
}

// Posts one return action and reports whether the server accepted it. It shows no message itself;
// an exception goes to the local log and a refusal just gives false.
bool TDmBoleto::postarRetorno(const char* rota, TClassBoletoRetorno& r)
{
    try {
        const TConfigG s = Sessao();
        // Referencia carries the session's user number here, not a title's. The installment
        // travels in Registro_Ref, which the callers set before this call.
        r.Referencia = s.RefUsuario;
        r.BaseDadosCliente = s.RefCliente;
        if (!DmPrincipal) return false;
        qv::rest::TRestRequisicao req;
        req.Metodo = qv::rest::TMetodo::Post;
        req.Recurso = rota;
        req.ComCorpo = true;
        req.Corpo = qv::registro::ParaJson(r, false);
        req.TipoConteudo = "application/json; charset=utf-8";
        UltimoRecurso = rota;
        const qv::rest::TRestResposta resposta = DmPrincipal->RClient("Adm")->Executar(req);
        // A failed request or a 5xx status is refused outright; with a lower status, the answer's
        // text decides.
        if (resposta.Falhou || resposta.Status >= 500) return false;
        return !RespostaComErro(resposta.TextoJson());
    } catch (const std::exception& e) {
        // the return screen marks the title "Boleto não Executado" and stops the batch there
        TFuncoesApoioSistema::GravarLogLocal(std::string("Boleto: ") + rota + ": " + e.what());
        return false;
    }
}

// Registers the payment of an installment with the amounts taken from the return; the user and
// client are added by postarRetorno.
bool TDmBoleto::ExecutarRetornoBoletoFSC(std::int32_t RegistroRef, TDateTime DataPagamento, Currency Juros, Currency Desconto,
                                         Currency ValorRecebido)
{
    TClassBoletoRetorno r;
    r.Registro_Ref = RegistroRef;
    r.DataPagamento = DataPagamento;
    r.Juros = Juros;
    r.Desconto = Desconto;
    r.ValorRecebido = ValorRecebido;
    return postarRetorno("ExecutarRetornoBoletoFSC/", r);
}

// Undoes a return by installment and bank number. The date and amounts stay at their defaults
// because the route is given only these two values.
bool TDmBoleto::CancelarRetornoBoletoFSC(std::int32_t RegistroRef, const std::string& NossoNumero)
{
    TClassBoletoRetorno r;
    r.Registro_Ref = RegistroRef;
    r.NossoNumero = NossoNumero;
    return postarRetorno("CancelarRetornoBoletoFSC/", r);
}

// Decides what becomes of a charge left in the journal. True means it ended as expired, cancelled
// or refunded, and a new one may follow; false means it is still pending or was paid. Whatever
// cannot be confirmed throws, which keeps the journal for reconciliation instead of risking a
// second charge.
bool ConferirCobrancaAnterior(const std::string& Chave, const nlohmann::json* Objeto, std::int64_t Centavos)
{
    const char* const kNaoConfirmada = "Nao foi possivel confirmar a cobranca anterior. Diario preservado para conciliacao.";
    // The order matters: the null test comes before the pointer is used, and is_object before
    // contains.
    if (Chave.empty() || Centavos < 1 || !Objeto || !Objeto->is_object() || Objeto->contains("erro"))
        throw std::runtime_error(kNaoConfirmada);
    if (LerTextoJSON(Objeto, "referenciaExterna") != Chave) throw std::runtime_error(kNaoConfirmada);
    // The amounts are compared as text. With 1050 cents in the journal, the answer has to read
    // exactly "1050".
    if (LerTextoJSON(Objeto, "valorCentavos") != std::to_string(Centavos)) throw std::runtime_error(kNaoConfirmada);
    if (LerTextoJSON(Objeto, "id").empty()) throw std::runtime_error(kNaoConfirmada);
    const std::string status = LerTextoJSON(Objeto, "status");
    if (status == "EXPIRADA" || status == "CANCELADA" || status == "ESTORNADA") return true;
    if (status == "PENDENTE" || status == "PAGA") return false;
    // A status outside the five known ones is not guessed at; it has its own message, because key
    // and amount did match.
    throw std::runtime_error("Estado da cobranca anterior desconhecido. Diario preservado para conciliacao.");
}

// ---- local PDF of a title --------------------------------------------------------------------

namespace {

// A column's text; empty when the table has no such column.
std::string Texto(qv::MemTable& t, std::string_view coluna)
{
    return t.fieldIndex(coluna) >= 0 ? t.field(coluna).asString() : std::string();
}

// The first column that exists wins, even when its value is empty. The list covers tables that
// name the same field differently and is not a search for a filled value.
std::string TextoDe(qv::MemTable& t, std::initializer_list<std::string_view> colunas)
{
    for (std::string_view c : colunas)
        if (t.fieldIndex(c) >= 0) return t.field(c).asString();
    return {};
}

int Inteiro(qv::MemTable& t, std::string_view coluna) { return TFuncoesAdicionais::STR_INT(Texto(t, coluna)); }

Currency Dinheiro(qv::MemTable& t, std::string_view coluna)
{
    return t.fieldIndex(coluna) >= 0 ? t.field(coluna).asCurrency() : Currency();
}

// Follows the same first-existing-column rule; with none of the columns present the date is 0.
TDateTime Data(qv::MemTable& t, std::initializer_list<std::string_view> colunas)
{
    for (std::string_view c : colunas)
        if (t.fieldIndex(c) >= 0) return t.field(c).asDateTime();
    return 0;
}

// Without the separator this returns the whole text, and so does Depois: "1/A" splits into "1" and
// "A", while a plain "1" gives "1" from both.
std::string Antes(const std::string& s, char c) { return s.substr(0, s.find(c)); }

std::string Depois(const std::string& s, char c)
{
    const auto i = s.find(c);
    return i == std::string::npos ? s : s.substr(i + 1);
}

std::string Digitos(const std::string& s) { return TFuncoesAdicionais::SoNumero_Inteiro(s); }
std::string Zeros(const std::string& s, int n) { return TFuncoesAdicionais::PreZeros(s, n); }

// The per-user template when its file exists; empty (the built-in layout) otherwise.
std::string ModeloSeExistir(const char* nome)
{
    const fs::path p = fs::path(TDmBoleto::PastaModelos()) / nome;
    std::error_code ec;
    return fs::is_regular_file(p, ec) ? p.string() : std::string();
}

} // namespace

std::string TDmBoleto::PastaBoletos() { return (qv::paths::userProfileDir() / ".Brenvik" / "Boleto").string(); }

std::string TDmBoleto::PastaModelos() { return (qv::paths::userProfileDir() / ".Brenvik" / "NFCe" / "Arquivos").string(); }

// Gathers everything one slip needs and puts it in the component. It returns false without a
// message at the first missing piece, so the caller supplies the text. Each search must succeed
// before the next, because later ones take their keys from the installment row.
bool TDmBoleto::CarregarBoletoFSC(std::int32_t n, TFscBoleto& componente)
{
    if (n < 1) return false;
    const std::string ref = std::to_string(n);
    // The filter keeps titles whose cancellation number is 0, so a cancelled title is not printed.
    if (!Buscar("registroref=" + ref + "&remessacancelamento=0")) return false;
    if (!DmRegistroCompleto().Buscar("id=" + ref)) return false;
    if (Tabela().recordCount() < 1) return false;
    Tabela().first();
    qv::MemTable& registro = DmRegistroCompleto().Tabela();
    if (registro.recordCount() < 1) return false;
    registro.first();
    // The record's other instalments, for the slip's "Parcela n/total"; the title's row stays current.
    const std::string grupo = Texto(registro, "Parcela_Ref");
    // This search reuses the installment table and replaces its row with the whole group, which is
    // why the group number was copied beforehand. Locate then puts the cursor back on installment
    // n; without it, the fields below would come from whichever row the search left current.
    if (Inteiro(registro, "Parcela_Ref") > 0) {
        if (!DmRegistroCompleto().Buscar("parcela_Ref=" + grupo)) return false;
        if (!registro.locate("Referencia", qv::Value::integer(n))) return false;
    }
    if (!DmBanco().Buscar("id=" + Texto(registro, "Banco_Ref"))) return false;
    if (!DmEmpresa().Buscar("id=" + Texto(registro, "Empresa_Ref"))) return false;
    if (!DmEmpresaEndereco().Buscar("codempresa=" + Texto(registro, "Empresa_Ref"))) return false;
    // The account and the payer must exist. The address search has to succeed but may be empty,
    // and the slip is then printed without a payer address.
    if (DmBanco().Tabela().recordCount() < 1 || DmEmpresa().Tabela().recordCount() < 1) return false;
    DmBanco().Tabela().first();
    DmEmpresa().Tabela().first();
    DmEmpresaEndereco().Tabela().first();
    // The own company is read once per module. A failed read leaves the flag false, so the next
    // slip tries again, and the current one goes on with what the table holds.
    if (!fMinhaEmpresaLida) fMinhaEmpresaLida = DmMinhaEmpresa().Buscar("");
    // The configuration must come first: it resets the print template that CarregarDadosFSC may
    // replace for a PIX slip, and sets the bank whose number that method tests.
    ConfigurarFSC(componente);
    CarregarDadosFSC(componente);
    return true;
}

// Sets up printer, bank and beneficiary from the account and own-company rows. It reads the
// current rows, so CarregarBoletoFSC must have loaded and positioned the tables.
void TDmBoleto::ConfigurarFSC(TFscBoleto& c)
{
    qv::MemTable& banco = DmBanco().Tabela();
    const std::string T = PastaModelos();

    // 1. the printer, linked both ways; the per-user template when there is one
    TFscBoletoFCFR& r = *FscBoletoReport1;
    c.setFscBoletoFC(&r);
    // The printer must not derive a name of its own, because GerarPDFBoletoFSCNovo sets the full
    // path just before printing.
    r.CalcularNomeArquivoPDFIndividual = false;
    // Assigned for every slip because the printer outlives the component: a PIX template chosen
    // for the previous slip would otherwise remain in use.
    r.FastReportFile = ModeloSeExistir("Boleto.fr3");
    const fs::path logos = fs::path(T) / "LogoBoleto";
    std::error_code ec;
    fs::create_directories(logos, ec);
    r.setDirLogo(logos.string());
    r.MostrarPreview = false;
    r.MostrarProgresso = false;

    // 2. the bank's logo, kept up to date from the server (a failure is shown and printing goes on)
    const std::string numero = qv::trim(Texto(banco, "Numero"));
    if (DmPrincipal && !numero.empty())
        DmPrincipal->BuscarArquivoResultado("LogoBoleto\\" + numero + ".bmp", "NFCe\\Arquivos", false, 1, "", "");

    // 3. component
    c.LayoutRemessa = Inteiro(banco, "LayoutBoleto") == 1 ? TFscLayoutRemessa::c240 : TFscLayoutRemessa::c400;
    // Starts as false for each slip; the block for bank 756 further down is the one place that can
    // turn it on.
    c.Homologacao = false;
    c.ImprimirMensagemPadrao = true;
    c.LeCedenteRetorno = true;
    c.LerNossoNumeroCompleto = false;
    c.RemoveAcentosArqRemessa = true;

    // 4. bank
    const std::string carteira = Texto(banco, "Carteira");
    c.Banco().setTipoCobranca(TFscBoleto::GetTipoCobranca(TFuncoesAdicionais::STR_INT(numero), carteira));
    c.Banco().CIP.clear();
    c.Banco().setLocalPagamento(Texto(banco, "LocalPagamento"));

    // 5. beneficiary
    TFscCedente& ced = c.Cedente();
    const std::string agencia = Texto(banco, "Agencia"), digitoAg = TextoDe(banco, {"DigitoAG", "DigitoAgencia"});
    const std::string conta = Texto(banco, "Conta"), digitoConta = Texto(banco, "DigitoConta");
    ced.setAgencia(agencia);
    ced.AgenciaDigito = digitoAg;
    ced.setConta(conta);
    ced.ContaDigito = digitoConta;
    ced.DigitoVerificadorAgenciaConta = Texto(banco, "DigitoAgenciaConta");
    ced.Convenio = Texto(banco, "Convenio");
    // The account's wallet may hold two parts around a slash. The second becomes the modality here
    // and the first becomes the title's wallet in CarregarDadosFSC; without a slash both receive
    // the whole text.
    ced.Modalidade = Depois(carteira, '/');
    ced.CodigoCedente = Texto(banco, "CodigoNoBanco");

    // 6. transmission code
    if ((";" + numero + ";").find(";033;") != std::string::npos || numero == "033")
        ced.CodigoTransmissao = Zeros(agencia, 4) + "0" + Zeros(ced.CodigoCedente, 7) + "0" + Zeros(conta, 7);
    else
        ced.CodigoTransmissao = Zeros(agencia + digitoAg, 5) + Zeros(conta + digitoConta, 10);
    // A code stored on the account replaces the one composed above, and a blank one leaves it. For
    // bank 033 that is agency, beneficiary code and account padded to 4, 7 and 7 places with a
    // fixed 0 after each of the first two; for the others, agency and account with their digits,
    // padded to 5 and 10.
    const std::string transmissao = Texto(banco, "CodigoTransmissao");
    if (!qv::trim(transmissao).empty()) ced.CodigoTransmissao = transmissao;

    // 7. PIX key
    const std::string chave = Texto(banco, "ChavePix");
    ced.PIX.Chave = chave;
    // The key's type is deduced from its form. The at sign is tested before the digits are
    // counted, since an e-mail address may contain digits as well; 12.345.678/0001-95 has 14
    // digits and is taken as a CNPJ.
    if (qv::trim(chave).empty()) ced.PIX.TipoChavePIX = TFscPIXTipoChave::tchNenhuma;
    else if (chave.find('@') != std::string::npos) ced.PIX.TipoChavePIX = TFscPIXTipoChave::tchEmail;
    else if (Digitos(chave).size() == 14) ced.PIX.TipoChavePIX = TFscPIXTipoChave::tchCNPJ;
    else if (Digitos(chave).size() == 11) ced.PIX.TipoChavePIX = TFscPIXTipoChave::tchCPF;
    else ced.PIX.TipoChavePIX = TFscPIXTipoChave::tchAleatoria;

    // 8. web-service credentials, kept as stored (never logged or shown)
    ced.CedenteWS.ClientID = Texto(banco, "ClientID");
    ced.CedenteWS.ClientSecret = Texto(banco, "ClientSecret");
    ced.CedenteWS.KeyUser = Texto(banco, "KeyUser");
    ced.CedenteWS.Scope = Texto(banco, "Scope");
    // The indicator is on only for "SIM", ignoring case and outer spaces; a blank or missing
    // column turns it off.
    ced.CedenteWS.IndicadorPix = qv::toUpperAscii(qv::trim(Texto(banco, "IndicadorPix"))) == "SIM";

    // 10. Sicoob
    if (numero == "756") {
        // The text must be exactly "81" to select file layout version 81; any other value, a blank
        // included, selects 810.
        const bool versao81 = Texto(banco, "Subcarteira") == "81";
        c.Banco().setLayoutVersaoArquivo(versao81 ? 81 : 810);
        if (versao81) c.LerNossoNumeroCompleto = false;
        c.Configuracoes.WebService.VersaoDF = "V3";
        const std::string envio = qv::toUpperAscii(qv::trim(Texto(banco, "TipoEnvio")));
        // Only the first letter counts, in either case, so both "H" and "Homologacao" select the
        // test environment.
        if (!envio.empty() && envio[0] == 'H') c.Homologacao = true;
    }

    // 11. the log folder
    c.Configuracoes.Arquivos.PathGravarRegistro = qv::paths::logDir().string();

    // 12. beneficiary from the own company
    qv::MemTable& minha = DmMinhaEmpresa().Tabela();
    if (minha.recordCount() > 0) minha.first();
    const std::string documento = Texto(minha, "CnpjCpf");
    // Fourteen digits make the beneficiary a company; any other length, including an empty
    // document, makes it a person.
    ced.TipoInscricao = Digitos(documento).size() == 14 ? TFscPessoa::pJuridica : TFscPessoa::pFisica;
    ced.TipoDocumento = 1;
    ced.IdentDistribuicao = TFscIdentDistribuicao::tbClienteDistribui;
    ced.ResponEmissao = TFscResponEmissao::tbCliEmite;
    ced.CaracTitulo = TFscCaracTitulo::tcSimplesRapComReg;
    ced.TipoCarteira = TFscTipoCarteira::tctRegistrada;
    DefinirDocumentoBeneficiario(ced, documento);
    ced.Nome = Texto(minha, "RazaoSocial");
    ced.FantasiaCedente = Texto(minha, "NomeFantasia");
    ced.Logradouro = Texto(minha, "Logradouro");
    ced.NumeroRes = Texto(minha, "Numero");
    ced.Complemento = Texto(minha, "Complemento");
    ced.Bairro = Texto(minha, "Bairro");
    ced.Cidade = Texto(minha, "Cidade");
    ced.UF = Texto(minha, "Uf");
    ced.CEP = Texto(minha, "Cep");
    ced.Telefone = Texto(minha, "Telefone");
}

// Adds one title to the component from the rows CarregarBoletoFSC left current: values from the
// title, identification from the installment, rules from the account, and the payer from the
// customer and its address.
void TDmBoleto::CarregarDadosFSC(TFscBoleto& c)
{
    qv::MemTable& titulo = Tabela();
    qv::MemTable& registro = DmRegistroCompleto().Tabela();
    qv::MemTable& banco = DmBanco().Tabela();
    qv::MemTable& empresa = DmEmpresa().Tabela();
    qv::MemTable& endereco = DmEmpresaEndereco().Tabela();

    TFscTitulo& t = c.CriarTituloNaLista();
    t.setCarteira(Antes(Texto(banco, "Carteira"), '/'));
    t.setNossoNumero(Texto(titulo, "NossoNumero"));
    t.DataProcessamento = Data(titulo, {"DataImpressao"});
    t.setDiasDeProtesto(Inteiro(titulo, "DiasProtesto"));
    t.setValorDocumento(Dinheiro(titulo, "Valor"));
    t.setVencimento(Data(titulo, {"Vencimento"}));

    // The registration date is preferred; Data is used only when the table has no DataCadastro
    // column.
    t.DataDocumento = Data(registro, {"DataCadastro", "Data"});
    const std::string documento = Texto(registro, "Documento");
    // An installment without a document number prints its own reference instead, so the field is
    // not left blank.
    t.NumeroDocumento = qv::trim(documento).empty() ? Texto(registro, "Referencia") : documento;
    t.SeuNumero = Texto(registro, "Referencia");

    // The instalment and the count of the record's instalments read with it.
    t.Parcela = std::max(1, Inteiro(registro, "NumeroParcela"));
    // Counts the rows of the same group that were read with the installment: three rows with
    // Parcela_Ref 40 give 3, and installment 2 prints as 2 of 3.
    int total = 0;
    const int atual = registro.recNo();
    const std::string grupo = Texto(registro, "Parcela_Ref");
    for (registro.first(); !registro.eof(); registro.next())
        if (Texto(registro, "Parcela_Ref") == grupo) ++total;
    // The count moved the shared cursor to the end of the table, so it is put back on the
    // installment being printed.
    registro.moveTo(atual);
    // The total is never below the installment's own number: number 5 with only one row read gives
    // 5 of 5, not 5 of 1.
    t.TotalParcelas = std::max(total, t.Parcela);

    // The species' code before its description ("DM - DUPLICATA MERCANTIL"), or the code as typed.
    const std::string especie = Texto(banco, "EspecieDocumento");
    t.EspecieDoc = qv::trim(Antes(especie, '-'));
    t.EspecieMod = "R$";
    t.Aceite = TFscAceiteTitulo::atNao;

    TFscSacado& s = t.Sacado;
    s.NomeSacado = Texto(empresa, "RazaoSocial");
    // A CNPJ with fewer than 14 digits, an empty one included, makes the payer a person identified
    // by CPF.
    if (Digitos(Texto(empresa, "Cnpj")).size() < 14) {
        s.CNPJCPF = Digitos(Texto(empresa, "Cpf"));
        s.Pessoa = TFscPessoa::pFisica;
    } else {
        s.CNPJCPF = Digitos(Texto(empresa, "Cnpj"));
        s.Pessoa = TFscPessoa::pJuridica;
    }
    // Without an address row these fields keep their defaults, which is the case CarregarBoletoFSC
    // lets through.
    if (endereco.recordCount() > 0) {
        s.Logradouro = Texto(endereco, "Logradouro");
        s.Numero = Texto(endereco, "Numero");
        s.Bairro = Texto(endereco, "Bairro");
        s.Cidade = Texto(endereco, "Cidade");
        s.UF = Texto(endereco, "Estado");
        s.CEP = Digitos(Texto(endereco, "Cep"));
        s.Email = Texto(endereco, "email");
    }
    s.SacadoAvalista.Pessoa = TFscPessoa::pNenhum;

    t.ValorAbatimento = Currency();
    t.LocalPagamento = Texto(banco, "LocalPagamento");
    // The account's interest, fine and discount rules are collected in one structure and applied
    // together, after the title has its value and due date.
    TFscEncargosConta encargos;
    encargos.JurosMes = Dinheiro(banco, "JurosMes");
    encargos.Multa = Dinheiro(banco, "Multa");
    encargos.DescontoMes = Dinheiro(banco, "DescontoMes");
    encargos.DiasJuros = Inteiro(banco, "DiasJuros");
    encargos.DiasDesconto = Inteiro(banco, "DiasDesconto");
    encargos.TipoDesconto = Inteiro(banco, "TipoDesconto");
    t.AplicarEncargosConta(encargos);
    // Dates count in days, so with 5 protest days on the account and a due date of 10 March the
    // result is 35 days later, 14 April. The days come from the account here, while
    // setDiasDeProtesto took the title's.
    t.DataAbatimento = t.Vencimento() + (Inteiro(banco, "DiasProtesto") + 30);
    t.OcorrenciaOriginal.Tipo = TFscTipoOcorrencia::toRemessaRegistrar;
    // Only bank 422 gets instruction codes: the first depends on whether there is a fine, the
    // second on at least one protest day. For other banks both are cleared.
    if (c.Banco().Numero() == 422) {
        t.Instrucao1 = t.PercentualMulta > 0 ? "16" : "00";
        t.Instrucao2 = t.DiasDeProtesto() >= 1 ? "10" : "00";
    } else {
        t.Instrucao1.clear();
        t.Instrucao2.clear();
    }
    t.QtdePagamentoParcial = 1;
    t.TipoPagamento = TTipo_Pagamento::tpNao_Aceita_Valor_Divergente;
    t.PercentualMinPagamento = t.PercentualMaxPagamento = t.ValorMinPagamento = t.ValorMaxPagamento = Currency();
    t.QrCode.emv = Texto(titulo, "Qrcode");
    // A title with a QR code text switches the printer to the PIX template. If the user has no
    // such file the name becomes empty, which selects the built-in layout and not the user's
    // ordinary template.
    if (!qv::trim(t.QrCode.emv).empty()) FscBoletoReport1->FastReportFile = ModeloSeExistir("BoletoPIX.fr3");
    const std::string obs = Texto(banco, "Obs");
    if (!qv::trim(obs).empty()) t.Mensagem.push_back(obs);
    t.Verso = false;
}

// Draws the slip locally and writes it to the user's slip folder. On false, MotivoFalhaPDF holds
// the reason; it is cleared first so that an old reason does not linger.
bool TDmBoleto::GerarPDFBoletoFSCNovo(const std::string& referencia, bool abrir)
{
    MotivoFalhaPDF.clear();
    try {
        fs::create_directories(PastaBoletos());
        TFscBoleto componente;
        componente.ListadeBoletos.Clear();
        const auto n = qv::parseInt32(qv::trim(referencia));
        // The number is tested before it is used, so text that is no 32-bit integer ends in the
        // same message as a title that was not found.
        if (!n || !CarregarBoletoFSC(*n, componente)) {
            MotivoFalhaPDF = "Boleto ativo, parcela, conta, pagador ou endereço da parcela " + referencia + " não encontrado.";
            return false;
        }
        // The name has to be set before GerarPDF, which prints through this same printer.
        // Reference " 152 " gives Boleto_152.pdf, so printing it again writes to the same path.
        FscBoletoReport1->setNomeArquivo((fs::path(PastaBoletos()) / ("Boleto_" + Digitos(referencia) + ".pdf")).string());
        const std::string gerado = componente.ListadeBoletos[0].GerarPDF();
        std::error_code ec;
        if (abrir && fs::exists(gerado, ec)) TDmGerarRelatorio::AbrirArquivo(gerado);
        return true;
    } catch (const std::exception& e) {
        MotivoFalhaPDF = e.what();
        return false;
    }
}

// Fetches a slip the service has already drawn, so unlike GerarPDFBoletoFSCNovo it needs just the
// title row and its stored PDF address.
bool TDmBoleto::GerarPDFBoletoAsaas(const std::string& referencia, bool abrir)
{
    MotivoFalhaPDF.clear();
    try {
        fs::create_directories(PastaBoletos());
        const auto n = qv::parseInt32(qv::trim(referencia));
        // The tests run from left to right: the number is valid before the search uses it, and the
        // search has succeeded before its rows are counted.
        if (!n || !Buscar("registroref=" + std::to_string(*n) + "&remessacancelamento=0") || Tabela().recordCount() < 1) {
            MotivoFalhaPDF = "Boleto ativo da parcela " + referencia + " não encontrado.";
            return false;
        }
        Tabela().first();
        const std::string endereco = qv::trim(Texto(Tabela(), "Asaas_Pdf"));
        if (endereco.empty()) {
            MotivoFalhaPDF = "O boleto da parcela " + referencia + " não tem o endereço do PDF.";
            return false;
        }
        // The file's name comes from the reference's digits only: nothing else of the text reaches the path.
        const std::string arquivo = (fs::path(PastaBoletos()) / ("Boleto_" + Digitos(referencia) + ".pdf")).string();
        // DownloadArquivo has already filled MotivoFalhaPDF when it returns false, so nothing is
        // added here.
        if (!DownloadArquivo(endereco, arquivo)) return false;
        std::error_code ec;
        if (abrir && fs::exists(arquivo, ec)) TDmGerarRelatorio::AbrirArquivo(arquivo);
        return true;
    } catch (const std::exception& e) {
        MotivoFalhaPDF = e.what();
        return false;
    }
}

// Wraps the download so that its error text ends up in MotivoFalhaPDF, where callers of the PDF
// methods look for the reason.
bool TDmBoleto::DownloadArquivo(const std::string& endereco, const std::string& arquivo)
{
    std::string erro;
    if (qv::rest::BaixarArquivo(endereco, arquivo, erro)) return true;
    MotivoFalhaPDF = "Não foi possível baixar o PDF do boleto: " + erro;
    return false;
}
