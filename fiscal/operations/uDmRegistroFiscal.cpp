/*
 * Drives the fiscal documents from the client: it asks the server to issue, cancel, void, correct
 * and check them, and prints their PDFs. Requests go through rota, or through tabela when the
 * answer's rows are wanted, and many operations that touch a document's status are followed by a
 * warning through avisar. For local printing the component is emptied, the XML is read from the
 * repository, the printer is configured by model, and the resulting path is kept in FArquivoPDF.
 * The two user-interface hooks are process-wide and share one mutex.
 */
#include "uDmRegistroFiscal.h"
#include "uCensoImplementacoes.h"

#include <filesystem>
#include <mutex>

#include "FscDANFCeFortesFr.h"
#include "FscNFe.h"
#include "FscNFeDANFEFR.h"
#include "FscNFeDANFeRLClass.h"
#include "paths.h"
#include "text.h"
#include "uConfigG.h"
#include "uDMPrincipal.h"
#include "uDmCartaCorrecao.h"
#include "uDmConfiguracao.h"
#include "uDmMinhaEmpresa.h"
#include "uDmNFeRegistroSaida.h"
#include "uDmRegistroCompleto.h"
#include "uDmRepositorioXML.h"
#include "uDODoZevuSmtp.h"
#include "uEnvioEmailSmtp.h"
#include "uExibirMensagem.h"
#include "uFuncoesAdicionais.h"
#include "uFuncoesApoio.h"
#include "uFuncoesApoioSistema.h"
#include "uNFCeFiscalClientBackend.h"
#include "uRestCliente.h"

namespace fs = std::filesystem;
using qv::rest::CodificarComponente;

std::string TDmRegistroFiscal::EnderecoFabricante = "www.talvora.com.br";

namespace {

// The mutex and the two hooks are function-local statics, built on first use, so code that runs
// during static initialisation does not meet them unbuilt.
std::mutex& travaGanchos()
{
    static std::mutex m;
    return m;
}
TDmRegistroFiscal::TAbrirArquivo& abridor()
{
    static TDmRegistroFiscal::TAbrirArquivo a;
    return a;
}
TDmRegistroFiscal::TPerguntarTexto& pergunta()
{
    static TDmRegistroFiscal::TPerguntarTexto p;
    return p;
}

// The reference a text names (0 when it is no whole number).
std::int32_t referenciaDe(const std::string& texto)
{
    // " 123 " gives 123, while "", "-5" and "12a" give 0. The ten-digit limit keeps stoll from
    // overflowing; 2147483648 has ten digits and passes it, but exceeds INT32_MAX and gives 0 as
    // well.
    const std::string t = qv::trim(texto);
    if (t.empty() || t.size() > 10) return 0;
    for (char c : t)
        if (c < '0' || c > '9') return 0;
    const long long v = std::stoll(t);
    return v > INT32_MAX ? 0 : static_cast<std::int32_t>(v);
}

// A motive as a route value: a plain line without accents, percent-encoded.
std::string motivoRota(const std::string& motivo) { return CodificarComponente(TFuncoesAdicionais::AjusteLinhaSemAcentos(motivo)); }

} // namespace

void TDmRegistroFiscal::DefinirAbrirArquivo(TAbrirArquivo a)
{
    std::lock_guard g(travaGanchos());
    abridor() = std::move(a);
}

void TDmRegistroFiscal::DefinirPerguntarTexto(TPerguntarTexto p)
{
    std::lock_guard g(travaGanchos());
    pergunta() = std::move(p);
}

namespace {
[[maybe_unused]] const bool kCenso0 = RegistrarGancho("TDmRegistroFiscal::DefinirAbrirArquivo", [] {
    std::lock_guard g(travaGanchos());
    return static_cast<bool>(abridor());
});
[[maybe_unused]] const bool kCenso1 = RegistrarGancho("TDmRegistroFiscal::DefinirPerguntarTexto", [] {
    std::lock_guard g(travaGanchos());
    return static_cast<bool>(pergunta());
});
} // namespace

bool TDmRegistroFiscal::PerguntarTexto(const std::string& titulo, const std::string& texto, std::string& valor)
{
    // The hook is copied under the lock and called after its release: a question may wait long for
    // the user, and a hook that set a hook would otherwise block on the same mutex. With no hook
    // installed the answer is false and valor is untouched.
    TPerguntarTexto perguntar;
    {
        std::lock_guard g(travaGanchos());
        perguntar = pergunta();
    }
    return perguntar && perguntar(titulo, texto, valor);
}

std::string TDmRegistroFiscal::PastaImpressao()
{
    return (qv::paths::userProfileDir() / ".Brenvik" / "NFCe" / "Arquivos").string();
}

std::string TDmRegistroFiscal::PastaPDFNFe()
{
    return (qv::paths::userProfileDir() / ".Brenvik" / "NFe" / "PDF").string();
}

// Accepts only a name that can serve both as a file and as a piece of a route. "nota-12.pdf"
// passes; "a/b", "a..b", "x?y" and a name of 201 bytes do not.
bool TDmRegistroFiscal::NomeArquivoSimples(const std::string& nome)
{
    if (nome.empty() || nome == "." || nome == ".." || nome.size() > 200) return false;
    if (nome.find("..") != std::string::npos) return false;
    for (char ch : nome) {
        // Where char is signed, the bytes of accented letters are negative and would count as
        // control characters without this conversion.
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c < 32 || ch == '/' || ch == '\\' || ch == ':' || ch == '?' || ch == '&' || ch == '=' || ch == '%' ||
            ch == '#' || ch == '"' || ch == '*' || ch == '<' || ch == '>' || ch == '|')
            return false;
    }
    return true;
}

TDmRegistroFiscal::TDmRegistroFiscal(QObject* parent)
    : TDmBase("Rel", parent),
      FFscNFeP(std::make_unique<nfe::TFscNFe>()),
      FscNFeDANFEFR1(std::make_unique<nfe::TFscNFeDANFEFR>()),
      FscNFeDANFCEFR1(std::make_unique<nfe::TFscNFeDANFCEFR>()),
      FscNFeDANFERL1(std::make_unique<nfe::TFscNFeDANFeRL>()),
      FscNFeDANFCERL1(std::make_unique<nfe::TFscNFeDANFCeFortes>()),
      FRepositorio(std::make_unique<TDmRepositorioXML>()),
      FDmMinhaEmpresa(std::make_unique<TDmMinhaEmpresa>()),
      FDmConfiguracao(std::make_unique<TDmConfiguracao>())
{
    // This reads the settings, so it belongs in the body, after FDmConfiguracao has been built.
    // The answer picks the family of printers that ConfigurarFSC uses.
    FisFortesReport = configuracao("UtilizarFortesReport") == "S";
}

TDmRegistroFiscal::~TDmRegistroFiscal()
{
    // The component lets go of its printer before either is destroyed.
    if (FFscNFeP) FFscNFeP->AtribuirDANFE(nullptr);
}

std::string TDmRegistroFiscal::configuracao(const std::string& chave)
{
    try {
        if (!FConfiguracaoLida) {
            // The flag is set before the read, so a read that throws is not repeated for each
            // setting asked for afterwards.
            FConfiguracaoLida = true;
            FDmConfiguracao->Buscar("");
        }
        return FDmConfiguracao->ObterConfiguracao(chave);
    } catch (...) {
        return {};   // an unread setting counts as not set: each one here only changes how a printout looks
    }
}

std::string TDmRegistroFiscal::RefClienteSessao()
{
    TConfigG* c = GetConfig();
    // Without a configuration the client goes into the routes as "0".
    return std::to_string(c ? c->RefCliente : 0);
}

// A closed table, an empty one, a missing column and a failed conversion all read as empty text,
// so callers cannot tell these from a blank value. Where the difference matters, test the read's
// own result first.
std::string TDmRegistroFiscal::CampoTexto(qv::MemTable& t, const char* nome)
{
    try {
        if (!t.active() || t.recordCount() == 0 || t.fieldIndex(nome) < 0) return {};
        return t.field(nome).asString();
    } catch (...) {
        return {};   // a column the answer lacks reads as empty, as a row without it
    }
}

bool TDmRegistroFiscal::rota(const std::string& recurso, bool Refazer) { return Buscar02(recurso, "", Refazer, false); }

void TDmRegistroFiscal::esvaziarSlot(qv::MemTable& t)
{
    // Answers of different shapes share the slot: the columns come from each answer.
    t.close();
    t.clearFields();
}

bool TDmRegistroFiscal::tabela(const std::string& recurso, bool IncluirBaseCliente, bool Refazer)
{
    // The slot is emptied before the request, so after a failed call no row of an earlier route is
    // left to be taken for this one's answer.
    esvaziarSlot(memTable01);
    try {
        return Buscar01(1, 0, recurso, {}, {}, Refazer, IncluirBaseCliente);
    } catch (const ERestConsulta&) {
        return false;   // the route answered no rows or failed: the callers check false
    }
}

// modo says how the first number is to be read: "registro" for a record's reference, "numero" for
// a document number, with ultimo closing the range. One number is sent as a range of one, such as
// 15 to 15.
void TDmRegistroFiscal::avisar(std::int32_t referencia, const std::string& modo, const std::string& modelo,
                               std::int32_t ultimo, const std::string& serie)
{
    try {
        AvisoEstornoRoravIdero().AvisarFiscal(referencia, modo, modelo, ultimo, serie);
    } catch (...) {
        // The warning never changes the operation's result.
    }
}

void TDmRegistroFiscal::AbrirArquivo(const std::string& arquivo)
{
    TAbrirArquivo a;
    {
        std::lock_guard g(travaGanchos());
        a = abridor();
    }
    // Without a hook, a path or an existing file nothing is opened and nothing is reported. As in
    // PerguntarTexto, the hook runs outside the lock.
    if (a && !arquivo.empty() && fs::exists(arquivo)) a(arquivo);
}

// ---------------------------------------------------------------------------------------------
// Issue

bool TDmRegistroFiscal::EnviarNotaFiscalFSC(const std::string& registro)
{
    TConfigG* c = GetConfig();
    const std::int32_t refCliente = c ? c->RefCliente : 0;
    const std::int32_t ref = referenciaDe(registro);
    bool emitida = false;
    {
        std::shared_ptr<INFCeFiscalBackend> backend = CriarBackendFiscal(refCliente);
        emitida = EmitirNotaFiscalNormal(backend.get(), ref, refCliente, FUltimaMensagem);
    }
    avisar(ref, "registro");
    return emitida;
}

bool TDmRegistroFiscal::EnviarNotaFiscalFSCOffLine(const std::string& registro, std::int32_t SomarNumero)
{
    TConfigG* c = GetConfig();
    const std::int32_t refCliente = c ? c->RefCliente : 0;
    const std::int32_t ref = referenciaDe(registro);
    bool emitida = false;
    {
        // Same order as the online issue: the backend is let go first, then the warning is sent
        // whatever the result. SomarNumero is passed on unchanged.
        std::shared_ptr<INFCeFiscalBackend> backend = CriarBackendFiscal(refCliente);
        emitida = EmitirNotaFiscalOffline(backend.get(), ref, SomarNumero, refCliente, FUltimaMensagem);
    }
    avisar(ref, "registro");
    return emitida;
}

bool TDmRegistroFiscal::EnviarNotaFiscalFSCProcesso(const std::string& registro, const std::string& RefProcessoServidor)
{
    const bool ok = rota("EnviarNotaFiscalFSCProcesso/" + CodificarComponente(registro) + "/" + RefClienteSessao() + "/" +
                             CodificarComponente(RefProcessoServidor),
                         false);
    // Sent even when the route answered false.
    avisar(referenciaDe(registro), "registro");
    return ok;
}

// ---------------------------------------------------------------------------------------------
// Cancel and void

bool TDmRegistroFiscal::rotaRegistroComMotivo(const char* operacao, const std::string& registro, const std::string& motivo)
{
    // For record 12 and client 5 a cancellation goes as
    // CancelarNotaFiscalFSC/id=12&motivo=<text>&databasecliente=5. The values are percent-encoded,
    // so an & or = typed in the motive cannot start another parameter.
    const bool ok = rota(std::string(operacao) + "/id=" + CodificarComponente(registro) + "&motivo=" + motivoRota(motivo) +
                             "&databasecliente=" + RefClienteSessao(),
                         true);
    if (ok) avisar(referenciaDe(registro), "registro");
    return ok;
}

bool TDmRegistroFiscal::CancelarNotaFiscalFSC(const std::string& registro, const std::string& motivo)
{
    return rotaRegistroComMotivo("CancelarNotaFiscalFSC", registro, motivo);
}

bool TDmRegistroFiscal::InutilizarNotaFiscalFSC(const std::string& registro, const std::string& motivo)
{
    return rotaRegistroComMotivo("InutilizarNotaFiscalFSC", registro, motivo);
}

bool TDmRegistroFiscal::InutilizarNotaFiscalFSCLista(std::int32_t NumeroInicial, std::int32_t NumeroFinal,
                                                     const std::string& serie, const std::string& modelo,
                                                     const std::string& motivo)
{
    const bool ok = rota("InutilizarNotaFiscalFSCLista/idi=" + std::to_string(NumeroInicial) +
                             "&idf=" + std::to_string(NumeroFinal) + "&serie=" + CodificarComponente(serie) +
                             "&modelo=" + CodificarComponente(modelo) + "&motivo=" + motivoRota(motivo) +
                             "&databasecliente=" + RefClienteSessao(),
                         true);
    // The whole range goes in one warning: voiding 10 to 20 passes 10 as the reference and 20 as
    // the last number, with the model and series that identify them.
    if (ok) avisar(NumeroInicial, "numero", modelo, NumeroFinal, serie);
    return ok;
}

bool TDmRegistroFiscal::InutilizarNotaFiscalFSCSubstituicao(std::int32_t numero, const std::string& serie)
{
    const bool ok = rota("InutilizarNotaFiscalFSCSubstituicao/numero=" + std::to_string(numero) +
                             "&serie=" + CodificarComponente(serie) + "&databasecliente=" + RefClienteSessao(),
                         true);
    if (ok) avisar(numero, "numero", {}, numero, serie);
    return ok;
}

bool TDmRegistroFiscal::InutilizacaoPorRejeicaoOffline(std::int32_t numero, const std::string& serie,
                                                       const std::string& MsgErro)
{
    // Goes through tabela, unlike the other voiding routes, so the answer's rows stay in
    // memTable01 for the caller.
    const bool ok = tabela("InutilizarNotaFiscalFSCRejeicaoOffline/numero=" + std::to_string(numero) +
                               "&serie=" + CodificarComponente(serie) + "&msg=" + CodificarComponente(MsgErro) +
                               "&databasecliente=" + RefClienteSessao(),
                           false, false);
    if (ok) avisar(numero, "numero", {}, numero, serie);
    return ok;
}

bool TDmRegistroFiscal::CancelarNotaFiscalFSCSubstituicao(std::int32_t numero, const std::string& serie)
{
    const bool ok = rota("CancelarNotaFiscalFSCSubstituicao/numero=" + std::to_string(numero) +
                             "&serie=" + CodificarComponente(serie) + "&databasecliente=" + RefClienteSessao(),
                         true);
    if (ok) avisar(numero, "numero", {}, numero, serie);
    return ok;
}

bool TDmRegistroFiscal::ConfirmacaoOffline(std::int32_t numero, const std::string& serie)
{
    const bool ok = rota("ConfirmacaoOfflineFSC/numero=" + std::to_string(numero) + "&serie=" + CodificarComponente(serie) +
                             "&databasecliente=" + RefClienteSessao(),
                         true);
    // Not tied to ok: the warning also follows a confirmation that returned false.
    avisar(numero, "numero", {}, numero, serie);
    return ok;
}

bool TDmRegistroFiscal::CancelarRegistroNFRefReg(const std::string& RefReg)
{
    const bool ok = rota("CancelarRegistroNFRefReg/" + CodificarComponente(RefReg) + "/" + RefClienteSessao(), false);
    if (ok) avisar(referenciaDe(RefReg), "registro");
    return ok;
}

bool TDmRegistroFiscal::AtualizarStatusNF(const std::string& Status, const std::string& RefReg)
{
    const bool ok = rota("AtualizarStatusNF/status=" + CodificarComponente(Status) + "&refreg=" + CodificarComponente(RefReg) +
                             "&databasecliente=" + RefClienteSessao(),
                         false);
    if (ok) {
        const std::string s = qv::trim(Status);
        const std::string m = qv::toUpperPt(s);
        // Only statuses that undo or refuse a document give a warning. " Rejeitada " is trimmed
        // and raised to REJEITADA, which matches by its first six letters; the other three must
        // match whole, and "Autorizada" warns of nothing.
        if (m == "CANCELADA" || m == "INUTILIZADA" || m == "EXCLUIDO" || m.rfind("REJEIT", 0) == 0)
            avisar(referenciaDe(RefReg), "registro");
    }
    return ok;
}

bool TDmRegistroFiscal::LimparReferenciaNFRefReg(const std::string& RefReg)
{
    return rota("LimparReferenciaNFRefReg/" + CodificarComponente(RefReg) + "/" + RefClienteSessao(), false);
}

bool TDmRegistroFiscal::AtualizarChave(const std::string& chave, const std::string& RefReg)
{
    return rota("AtualizarChave/chnfe=" + CodificarComponente(chave) + "&refreg=" + CodificarComponente(RefReg) +
                    "&databasecliente=" + RefClienteSessao(),
                false);
}

bool TDmRegistroFiscal::ConsultarNotaFiscalFSC() { return rota("ConsultarNotaFiscalFSC/" + RefClienteSessao(), false); }

// ---------------------------------------------------------------------------------------------
// Events

bool TDmRegistroFiscal::EnviarCartaCorrecaoFSC(const std::string& carta)
{
    return rota("EnviarCartaCorrecaoFSC/" + CodificarComponente(carta) + "/" + RefClienteSessao(), false);
}

bool TDmRegistroFiscal::EnviarNFeRegistroSaidaFSC(const std::string& evento)
{
    return rota("EnviarNFeRegistroSaidaFSC/" + CodificarComponente(evento) + "/" + RefClienteSessao(), false);
}

bool TDmRegistroFiscal::EnviarCancelarNFeRegistroSaidaFSC(const std::string& evento)
{
    return rota("EnviarCancNFeRegistroSaidaFSC/" + CodificarComponente(evento) + "/" + RefClienteSessao(), false);
}

// ---------------------------------------------------------------------------------------------
// Readiness checks

std::string TDmRegistroFiscal::verificar(const std::string& recurso, const char* textoErro)
{
    // Gives back the Resultado text of the answer. An empty string covers a read that returned
    // false as well as a blank or absent Resultado; any exception gives textoErro instead. The
    // answer replaces whatever memTable01 held.
    esvaziarSlot(memTable01);
    try {
        if (!Buscar01(1, 0, recurso, {}, {}, true, true)) return {};
        return CampoTexto(memTable01, "Resultado");
    } catch (...) {
        return textoErro;   // the check's answer names the failure to the user
    }
}

std::string TDmRegistroFiscal::VerificarCertificado()
{
    return verificar("VerificarCertificado/", "Erro ao verificar o certificado");
}
std::string TDmRegistroFiscal::VerificarConexaoSEFAZ(const std::string& modelo)
{
    return verificar("VerificarConexaoSEFAZ/modelo=" + CodificarComponente(modelo), "Erro ao verificar a conexão com a SEFAZ");
}
std::string TDmRegistroFiscal::VerificarCadastroSEFAZ(const std::string& modelo)
{
    return verificar("VerificarCadastroSEFAZ/modelo=" + CodificarComponente(modelo), "Erro ao verificar o cadastro na SEFAZ");
}

// ---------------------------------------------------------------------------------------------
// E-mail by the server, manifestation

bool TDmRegistroFiscal::EnviarEmailNFeFSC(const std::string& registro, const std::string& email, TProc FuncaoErroBusca,
                                          TProc FuncaoSucessoBusca)
{
    // A typed address selects a route of its own that carries it as an extra segment; a blank one,
    // spaces included, uses the route with just the record and the client.
    const std::string recurso = qv::trim(email).empty()
                                    ? "EnviarEmailNFeFSC/" + CodificarComponente(registro) + "/" + RefClienteSessao()
                                    : "EnviarEmailNFeFSCDigitado/" + CodificarComponente(registro) + "/" +
                                          CodificarComponente(email) + "/" + RefClienteSessao();
    esvaziarSlot(memTable01);
    // With a success callback the call's exceptions reach the caller; without one, ERestConsulta
    // becomes false. Both callbacks are moved from, so they must not be used after this.
    if (FuncaoSucessoBusca)
        return Buscar01(1, 0, recurso, std::move(FuncaoSucessoBusca), std::move(FuncaoErroBusca), false, false);
    try {
        return Buscar01(1, 0, recurso, {}, std::move(FuncaoErroBusca), false, false);
    } catch (const ERestConsulta&) {
        return false;   // not sent: the callers check false and say so
    }
}

bool TDmRegistroFiscal::EmailSemDestinatario(qv::MemTable& resposta)
{
    // The text is matched whole, accent included, so a change in the server's wording would make
    // this false.
    return resposta.active() && CampoTexto(resposta, "Resultado") == "Destinatário sem e-mail";
}

bool TDmRegistroFiscal::EmailResolvido(qv::MemTable& resposta)
{
    // An invoice whose recipient has no address counts as resolved too: only other answers, or
    // none, leave the e-mail pending.
    return qv::trim(CampoTexto(resposta, "Resultado")) == "Email enviado" || EmailSemDestinatario(resposta);
}

bool TDmRegistroFiscal::EnviarEmailTesteFSC(const std::string& endereco)
{
    return rota("EnviarEmailTesteFSC/" + CodificarComponente(endereco) + "/" + RefClienteSessao(), false);
}

bool TDmRegistroFiscal::BuscarNFeManifestacaoNSU(const std::string& nsu)
{
    // The NSU and key searches share one route, and the parameter's name, ultnsu or chave, tells
    // them apart.
    return rota("BuscarNFeManifestacaoNsuChave/ultnsu=" + CodificarComponente(nsu) + "&databasecliente=" + RefClienteSessao(), false);
}

bool TDmRegistroFiscal::BuscarNFeManifestacaoChave(const std::string& chave)
{
    return rota("BuscarNFeManifestacaoNsuChave/chave=" + CodificarComponente(chave) + "&databasecliente=" + RefClienteSessao(), false);
}

bool TDmRegistroFiscal::EnviarNFeManifestacao(const std::string& chave, const std::string& tipo,
                                              const std::string& justificativa)
{
    return rota("EnviarNFeManifestacao/chave=" + CodificarComponente(chave) + "&tipomanifestacao=" + CodificarComponente(tipo) +
                    "&justificativa=" + CodificarComponente(justificativa) + "&databasecliente=" + RefClienteSessao(),
                false);
}

bool TDmRegistroFiscal::BuscarManifestacaoDestinatario(const std::string& Filtro, TProc FuncaoErroBusca,
                                                       TProc FuncaoSucessoBusca)
{
    const std::string recurso = "ManifestacaoDestinatario/excluido=false&" + Filtro;
    // Slot 2 is used here and slot 3 for the entry XML, so these lists do not disturb each other
    // or an answer held in memTable01.
    esvaziarSlot(memTable02);
    if (FuncaoSucessoBusca) return Buscar01(2, 0, recurso, std::move(FuncaoSucessoBusca), std::move(FuncaoErroBusca), true, true);
    try {
        return Buscar01(2, 0, recurso, {}, std::move(FuncaoErroBusca), true, true);
    } catch (const ERestConsulta&) {
        return false;   // the read failed: the callers check false
    }
}

bool TDmRegistroFiscal::BuscarXMLManifestacaoDestinatario(const std::string& Filtro)
{
    try {
        return Buscar01(3, TDmRepositorioXML::kTabelaRepositorio, "RepositorioXMLEntrada/" + Filtro, {}, {}, true, true);
    } catch (const ERestConsulta&) {
        return false;   // the read failed: the callers check false
    }
}

// ---------------------------------------------------------------------------------------------
// Loading documents

bool TDmRegistroFiscal::lerXmlRepositorio(const std::string& filtro, bool porRegistro, std::string& xml, std::string* modelo)
{
    xml.clear();
    // The result tells whether the repository could be read, not whether a text was found: true
    // with an empty xml means that there is none. Callers must test both, since a failed read has
    // to stop a printout that a missing text may allow.
    const bool ok = porRegistro ? FRepositorio->BuscarRegistro(filtro) : FRepositorio->Buscar(filtro);
    qv::MemTable& t = FRepositorio->Tabela();
    // The same row gives model and text, and both are taken even after a failed read, where they
    // are usually empty; modelo may be null when the caller already knows it.
    if (modelo) *modelo = qv::trim(CampoTexto(t, "Modelo"));
    xml = CampoTexto(t, "Xml");
    return ok;
}

void TDmRegistroFiscal::CarregarXMLNotaFiscalFSC(std::int32_t VReferencia)
{
    if (VReferencia <= 0) return;
    const std::string id = "id=" + std::to_string(VReferencia);
    std::string xml, modelo;
    // A read that failed is not taken for a record without that text: the document would be
    // drawn from another text of the record, or a cancelled one without its stamp.
    bool falhou = false;
    // Failures add up: falhou stays true even if a later read works, and is looked at only when no
    // usable text was found.
    auto ler = [&](const std::string& filtro, std::string& destino, std::string* m = nullptr) {
        if (!lerXmlRepositorio(filtro, true, destino, m)) falhou = true;
    };
    // Ends a search without text in one of two ways: it throws if any read failed, or returns with
    // no note loaded, which the caller sees as a count of zero.
    auto semTexto = [&] {
        if (falhou) throw ERepositorioXmlNaoLido("o repositório de XML não pôde ser lido. Tente de novo em instantes.");
    };
    // The authorisation return is what the steps below end up with for an issued document;
    // asked for first, it spares reading every other text of the record.
    ler(id + "&tipo=Retorno_NFE", xml, &modelo);
    // The quick path needs both a model and an authorised text. Otherwise the record's general
    // text is read, then its offline text if that was empty, then the authorisation return.
    if (modelo.empty() || xml.find("<nfeProc") == std::string::npos) {
        ler(id, xml, &modelo);
        if (modelo.empty()) return semTexto();
        ConfigurarFSC(modelo);
        if (xml.empty()) ler(id + "&offline=s", xml);
        if (xml.empty() || xml.find("<nfeProc") == std::string::npos) {
            // ler clears the destination first, so a text without <nfeProc is dropped even though
            // it was found. A record that has only such a text ends with nothing loaded.
            ler(id + "&tipo=Retorno_NFE", xml);
            if (xml.empty()) return semTexto();
        }
    } else {
        ConfigurarFSC(modelo);
    }
    // The printer has been attached by ConfigurarFSC on either path before the note is loaded.
    FFscNFeP->NotasFiscais().LoadFromString(xml, false);
    std::string cancelamento;
    if (!lerXmlRepositorio(id + "&tipo=Retorno_Cancelamento", true, cancelamento)) {
        // The note is already in the list at this point; it is taken out before the throw so that
        // a caller who catches it cannot print it unmarked.
        FFscNFeP->NotasFiscais().Clear();
        throw ERepositorioXmlNaoLido("o retorno de cancelamento não pôde ser lido do repositório de XML, e sem ele uma "
                                     "nota cancelada sairia sem a marca. Tente de novo em instantes.");
    }
    if (!cancelamento.empty()) {
        FFscNFeP->EventoNFe().LerXMLFromString(cancelamento);
        // Reading the event does not by itself touch the loaded note here, so the cancelled status
        // is written into it as well, before the printing step asks nota.Cancelada().
        if (FFscNFeP->NotasFiscais().Count() > 0) FFscNFeP->NotasFiscais().Items(0).NFe().procNFe.cStat = 101;
    }
}

bool TDmRegistroFiscal::CarregarXMLCartaCorrecaoFSC(std::int32_t VReferencia)
{
    // False means that there is no letter to print, from a reference below 1, an absent text or an
    // event that did not load; a failed read raises ERepositorioXmlNaoLido instead. The callers
    // word the two cases differently.
    if (VReferencia < 1) return false;
    if (!FDmCartaCorrecao) FDmCartaCorrecao = std::make_unique<TDmCartaCorrecao>();
    if (!FDmCartaCorrecao->Buscar("id=" + std::to_string(VReferencia)))
        throw ERepositorioXmlNaoLido("a carta de correção não pôde ser lida do servidor. Tente de novo em instantes.");
    qv::MemTable& carta = FDmCartaCorrecao->Tabela();
    const std::string nota = CampoTexto(carta, "NotaFiscal_Ref");
    const std::string sequencia = CampoTexto(carta, "SequenciaEvento");
    std::string xml;
    // The search is by invoice, not by record: invoice 40 with sequence 2 asks for
    // codnotafiscal=40&tipo=Retorno_CCe_2.
    if (!lerXmlRepositorio("codnotafiscal=" + nota + "&tipo=Retorno_CCe_" + sequencia, false, xml))
        throw ERepositorioXmlNaoLido("o XML da carta de correção não pôde ser lido do repositório. Tente de novo em instantes.");
    // An empty model is not "65", so the letter gets the NF-e printer.
    ConfigurarFSC("");
    if (qv::trim(xml).empty()) return false;
    // The letter prints with the document it corrects.
    std::string nfe;
    if (!lerXmlRepositorio("codnotafiscal=" + nota + "&tipo=Retorno_NFE", false, nfe))
        throw ERepositorioXmlNaoLido("o XML da nota corrigida não pôde ser lido do repositório. Tente de novo em instantes.");
    // An invoice already in the list is kept, so callers clear it first. An empty text is no
    // failure: the event is then loaded without the document.
    if (!nfe.empty() && FFscNFeP->NotasFiscais().Count() == 0) FFscNFeP->NotasFiscais().LoadFromString(nfe, false);
    return FFscNFeP->EventoNFe().LerXMLFromString(xml);
}

// Attaches the printer for the model and sets its templates, folders and options. Run it for each
// document before printing: the forced folder, the dropped logo and the cancelled template that a
// print may leave behind are put back here.
void TDmRegistroFiscal::ConfigurarFSC(const std::string& Modelo)
{
    const fs::path pasta = PastaImpressao();
    std::error_code ec;
    // Folder errors are ignored at this point; one that could not be made shows up when the PDF is
    // written.
    fs::create_directories(pasta / "PDF", ec);
    fs::create_directories(PastaPDFNFe(), ec);
    std::string casas = qv::trim(configuracao("CasasDecimaisDanfe"));
    if (casas.empty()) casas = "2";
    int decimais = 2;
    try {
        // "3" gives 3, a blank setting gives 2, and "abc" makes stoi throw, which also leaves 2.
        // stoi stops at the first character that is no digit, so "3x" gives 3.
        decimais = std::stoi(casas);
    } catch (...) {
        // a number of decimals that cannot be read keeps 2
        TFuncoesApoioSistema::GravarLogFalha("TDmRegistroFiscal.ConfigurarFSC (casas decimais)");
    }
    // Only the exact text "65" means NFC-e; any other model, or none, is set up as an NF-e.
    const bool nfce = Modelo == "65";
    nfe::TFscDFeDANFeReport* danfe = nullptr;
    if (FisFortesReport) {
        if (nfce) danfe = FscNFeDANFCERL1.get();
        else danfe = FscNFeDANFERL1.get();
    } else {
        if (nfce) danfe = FscNFeDANFCEFR1.get();
        else danfe = FscNFeDANFEFR1.get();
    }
    // The component gets a plain pointer to a printer that this object owns, which is why the
    // destructor detaches it before the members go.
    FFscNFeP->AtribuirDANFE(danfe);
    // The client never signs or transmits.
    FFscNFeP->SSL().DescarregarCertificado();
    FFscNFeP->Configuracoes().WebServices().Visualizar = false;
    if (!danfe) return;

    const fs::path jpg = pasta / "Logomarca.jpg";
    // A missing picture becomes an empty path, so the document prints without a logo.
    const std::string logo = fs::exists(jpg) ? jpg.string() : std::string();
    if (FisFortesReport) {
        if (nfce) {
            auto& d = *FscNFeDANFCERL1;
            d.SetTipoDANFE(dfe::TFscTipoImpressao::tiNFCe);
            d.FormularioContinuo = true;
            d.ImprimeLogoLateral = true;
            d.ImprimeQRCodeLateral = false;
            d.EspacoFinal = 200;
            d.ImprimeDescAcrescItem = false;
        } else {
            auto& d = *FscNFeDANFERL1;
            d.SetTipoDANFE(dfe::TFscTipoImpressao::tiRetrato);
            d.FormularioContinuo = false;
        }
        danfe->CasasDecimais().AtribuirqCom(decimais);
        danfe->Logo = logo;   // the forms read the JPEG itself
    } else {
        // NFC-e and NF-e each have their own template files for the document, its events and
        // voided numbers, read from the same folder as the logo. The NFC-e document template is
        // the uncancelled one; GerarPDFNotaFiscalFSCNovo swaps it when needed.
        auto& motor = nfce ? FscNFeDANFCEFR1->dmDanfe() : FscNFeDANFEFR1->dmDanfe();
        motor.FastFile = (pasta / (nfce ? "DANFeNFCe5_00.fr3" : "DANFeRetrato.fr3")).string();
        motor.FastFileEvento = (pasta / (nfce ? "EventosNFCe.fr3" : "EVENTOS.fr3")).string();
        motor.FastFileInutilizacao = (pasta / (nfce ? "INUTILIZACAONFCE.fr3" : "INUTILIZACAO.fr3")).string();
        motor.ThreadSafe = true;
        motor.IncorporarBackgroundPdf = false;
        motor.IncorporarFontesPdf = !nfce;
        motor.OtimizaImpressaoPdf = true;
        if (nfce) {
            auto& d = *FscNFeDANFCEFR1;
            d.SetTipoDANFE(dfe::TFscTipoImpressao::tiNFCe);
            d.FormularioContinuo = true;
            d.ImprimeLogoLateral = true;
            d.ImprimeQRCodeLateral = false;
            d.EspacoFinal = 200;
            d.ImprimeDescAcrescItem = false;
        } else {
            FscNFeDANFEFR1->SetTipoDANFE(dfe::TFscTipoImpressao::tiRetrato);
            FscNFeDANFEFR1->FormularioContinuo = false;
        }
        danfe->CasasDecimais().AtribuirqCom(decimais);
        danfe->Logo = logo;
    }
    // An NF-e's DANFE is kept apart from the NFC-e's: the shop finds it under "NFe".
    danfe->AtribuirPathPDF((nfce ? pasta / "PDF" : fs::path(PastaPDFNFe())).string());
    danfe->ImprimeTributos = nfe::TpcnTributos::trbSeparadamente;
    danfe->MostraPreview = false;
    danfe->MostraStatus = false;
    danfe->Sistema = "Emitido por Talvora - " + EnderecoFabricante;
    try {
        // The company is read once and its row reused by later printouts, as long as the table is
        // not empty.
        if (FDmMinhaEmpresa->Tabela().isEmpty()) FDmMinhaEmpresa->Buscar("");
        danfe->Site = CampoTexto(FDmMinhaEmpresa->Tabela(), "Email");
    } catch (...) {
        // the printout goes without the company's site
        TFuncoesApoioSistema::GravarLogFalha("TDmRegistroFiscal.ConfigurarFSC (site)");
    }
}

// ---------------------------------------------------------------------------------------------
// PDFs

bool TDmRegistroFiscal::GerarPDFNotaFiscalFSC(const std::string& registro, bool Abrir, const std::string&)
{
    std::string token;
    try {
        // The token is the first field of the first row, whatever its column is called. Each size
        // is checked beforehand, as the answer may come back without rows or columns.
        if (tabela("GerarPDFNotaFiscalFSC/id=" + CodificarComponente(registro) + "&databasecliente=" + RefClienteSessao(), false, false) &&
            memTable01.active() && memTable01.recordCount() > 0 && memTable01.fieldCount() > 0) {
            memTable01.first();
            token = qv::trim(memTable01.field(0).asString());
        }
    } catch (...) {
        // without a token no PDF is made: the print entry below says so
        TFuncoesApoioSistema::GravarLogFalha("TDmRegistroFiscal.GerarPDFNotaFiscalFSC");
    }
    if (token.empty()) return false;
    // The token names a file and enters a route: a plain name only.
    if (!NomeArquivoSimples(token)) return false;
    if (DmPrincipal) {
        // The token is turned into a result name: "abc" is fetched as DANFE_abc. The returned path
        // is kept even when the caller did not ask to open the file.
        const std::string arquivo = DmPrincipal->BuscarArquivoResultado("DANFE_" + token, "DANFE", false, 0, "Rel", "");
        FArquivoPDF = arquivo;
        if (Abrir) AbrirArquivo(arquivo);
    }
    return true;
}

bool TDmRegistroFiscal::GerarPDFNotaFiscalFSCNovo(const std::string& registro, bool Abrir, const std::string& ForcarDiretorio)
{
    TConfigG* c = GetConfig();
    // With GerarDanfeServidor set the server draws the PDF and the local path below is not used,
    // not even as a fallback: a failure is shown and ends here.
    if (c && c->GerarDanfeServidor) {
        if (GerarPDFNotaFiscalFSC(registro, Abrir, ForcarDiretorio)) return true;
        TExibirMensagem::Exibir(this, "Alerta#<S1>",
                                {"O DANFE do registro " + qv::trim(registro) + " não foi gerado: o servidor não devolveu o PDF."});
        return false;
    }
    // Cleared first, so that after a failure the path of the previous document is not taken for
    // this one's.
    FArquivoPDF.clear();
    try {
        // The component is kept between calls, and the load can return without adding a note.
        // Emptying it is what makes the Count() == 0 test below speak of this record and not of
        // the last one printed.
        FFscNFeP->NotasFiscais().Clear();
        FFscNFeP->EventoNFe().Evento().Clear();
    } catch (...) {
        // the load below replaces the invoices either way
        TFuncoesApoioSistema::GravarLogFalha("TDmRegistroFiscal.GerarPDFNotaFiscalFSCNovo (limpar)");
    }
    try {
        CarregarXMLNotaFiscalFSC(referenciaDe(registro));
    } catch (const ERepositorioXmlNaoLido& e) {
        TExibirMensagem::Exibir(this, "Alerta#<S1>", {"O DANFE do registro " + qv::trim(registro) + " não foi gerado: " + e.what()});
        return false;
    } catch (const std::exception& e) {
        TExibirMensagem::Exibir(this, "Alerta#<S1>",
                                {"O XML autorizado do registro " + qv::trim(registro) + " não pôde ser lido: " + e.what()});
        return false;
    }
    if (FFscNFeP->NotasFiscais().Count() == 0 || !FFscNFeP->DANFE()) {
        TExibirMensagem::Exibir(this, "Alerta#<S1>", {"Nenhum XML autorizado encontrado para o registro " + qv::trim(registro) + "."});
        return false;
    }
    nfe::NotaFiscal& nota = FFscNFeP->NotasFiscais().Items(0);
    // Without this setting the departure date in the XML is printed as it stands and no event is
    // read.
    if (configuracao("NaoPreencherDataSaida") == "S") {
        // The departure is authorised apart from the XML: a read of it that fails would print
        // the XML's own date as if none had been authorised.
        const std::string semSaida = "O DANFE do registro " + qv::trim(registro) +
                                     " não foi gerado: a data de saída autorizada não pôde ser lida. Tente de novo em instantes.";
        try {
            if (!FDmNFeRegistroSaida) FDmNFeRegistroSaida = std::make_unique<TDmNFeRegistroSaida>();
            // An empty result and a failed read are different answers: false stops the printout,
            // while true with no rows lets it go on with the XML's data.
            if (!FDmNFeRegistroSaida->Buscar("registroref=" + CodificarComponente(registro) + "&naocancelado=s")) {
                TExibirMensagem::Exibir(this, "Alerta#<S1>", {semSaida});
                return false;
            }
            qv::MemTable& t = FDmNFeRegistroSaida->Tabela();
            for (t.first(); !t.eof(); t.next()) {
                // The first event with status 3 wins and ends the loop: with statuses 1, 3 and 3,
                // the second row is used. If no row has it, the note is left unchanged.
                if (t.field("StatusRegistro").asInteger() != 3) continue;
                const TDateTime saida = t.field("DataSaida").asDateTime();
                // One value fills both fields, the day in one and the time in the other, so they
                // cannot disagree.
                nota.NFe().Ide.dSaiEnt = saida;
                nota.NFe().Ide.hSaiEnt = saida;
                nota.NFe().Transp.veicTransp.placa = qv::toUpperPt(t.field("PlacaVeiculo").asString());
                nota.NFe().Transp.veicTransp.UF = t.field("PlacaVeiculoUF").asString();
                break;
            }
        } catch (const std::exception& e) {
            TExibirMensagem::Exibir(this, "Alerta#<S1>", {semSaida + " (" + e.what() + ")"});
            return false;
        }
    }
    try {
        // The attached printer is reached through its base type; the cast gives access to the
        // report settings, and a printer of another kind ends in the handler below.
        auto* danfe = dynamic_cast<nfe::TFscDFeDANFeReport*>(FFscNFeP->DANFE());
        if (!danfe) throw std::runtime_error("nenhum modelo de DANFE configurado");
        danfe->Cancelada = nota.Cancelada();
        const bool nfce = nota.NFe().Ide.modelo == 65;
        // ConfigurarFSC ran before the cancellation was known and chose the ordinary template, so
        // the NFC-e template is chosen again here. The Fortes forms have no template file and rely
        // on the Cancelada flag.
        if (!FisFortesReport && nfce)
            FscNFeDANFCEFR1->dmDanfe().FastFile =
                (fs::path(PastaImpressao()) / (danfe->Cancelada ? "DANFeNFCe5_00_Canc.fr3" : "DANFeNFCe5_00.fr3")).string();
        // A given folder replaces the one ConfigurarFSC chose, for this document only, since the
        // next load configures the printer again.
        if (!qv::trim(ForcarDiretorio).empty()) danfe->AtribuirPathPDF(qv::trim(ForcarDiretorio));
        FscNFeDANFCEFR1->ViaConsumidor = true;
        try {
            nota.ImprimirPDF();
        } catch (const std::exception& e) {
            TExibirMensagem::Exibir(this, "Alerta#<S1>", {e.what()});
            // A template that failed is not retried; a form is retried once without the logo.
            if (!FisFortesReport) return false;
            // The first error has been shown by now. If the second attempt fails too, its
            // exception goes to the outer handler, which shows the final message and returns
            // false.
            danfe->Logo.clear();
            nota.ImprimirPDF();
        }
        // Read after printing, when the printer knows the name of the file it wrote.
        FArquivoPDF = danfe->ArquivoPDF();
        if (Abrir) AbrirArquivo(FArquivoPDF);
        return true;
    } catch (const std::exception& e) {
        TExibirMensagem::Exibir(this, "Alerta#<S1>",
                                {"O DANFE do registro " + qv::trim(registro) + " não foi gerado: " + e.what()});
        return false;
    }
}

bool TDmRegistroFiscal::GerarPDFCartaCorrecaoFSCNovo(const std::string& carta, bool Abrir)
{
    FArquivoPDF.clear();
    try {
        // Needed here too: the letter's loader skips the invoice when the list already holds one,
        // so a leftover note would be printed with this letter.
        FFscNFeP->NotasFiscais().Clear();
        FFscNFeP->EventoNFe().Evento().Clear();
    } catch (...) {
        // the load below replaces the invoices either way
        TFuncoesApoioSistema::GravarLogFalha("TDmRegistroFiscal.GerarPDFCartaCorrecaoFSCNovo (limpar)");
    }
    try {
        // False and an exception get separate messages: no event XML exists for the letter, or it
        // could not be read this time.
        if (!CarregarXMLCartaCorrecaoFSC(referenciaDe(carta))) {
            TExibirMensagem::Exibir(this, "Alerta#<S1>",
                                    {"A carta de correção " + qv::trim(carta) + " não foi impressa: nenhum XML do evento foi encontrado."});
            return false;
        }
    } catch (const std::exception& e) {
        TExibirMensagem::Exibir(this, "Alerta#<S1>", {"A carta de correção " + qv::trim(carta) + " não foi impressa: " + e.what()});
        return false;
    }
    try {
        // Prints from the event loaded above, with the printer that ConfigurarFSC("") attached.
        FFscNFeP->ImprimirEventoPDF();
        auto* danfe = dynamic_cast<nfe::TFscDFeDANFeReport*>(FFscNFeP->DANFE());
        FArquivoPDF = danfe ? danfe->ArquivoPDF() : std::string();
        if (Abrir) AbrirArquivo(FArquivoPDF);
        return true;
    } catch (const std::exception& e) {
        TExibirMensagem::Exibir(this, e.what());
        return false;
    }
}

// ---------------------------------------------------------------------------------------------
// Files by e-mail

bool TDmRegistroFiscal::GerarEmailAnexo(const std::vector<std::string>& ListaArquivosEmail, const std::string& Tipo)
{
    TPerguntarTexto perguntar;
    {
        // The hook is copied once under the lock, so the same one serves every attempt even if
        // another is installed meanwhile.
        std::lock_guard g(travaGanchos());
        perguntar = pergunta();
    }
    std::string endereco;
    for (int i = 0; i < 10; ++i) {
        // The question starts with the last address typed, so the user corrects it instead of
        // typing it again. Cancelling empties the address, and a blank answer also ends the loop;
        // in both cases no message is built.
        std::string resposta = endereco;
        if (!perguntar || !perguntar("Digite o email", "Digite o email para enviar:", resposta)) {
            endereco.clear();
            break;
        }
        endereco = resposta;
        if (qv::trim(endereco).empty() || TFuncoesApoio::ValidaEmail(endereco)) break;
        if (i < 9) TExibirMensagem::Exibir(this, "Email inválido! Digite novamente.");
    }
    bool enviado = false;
    if (!qv::trim(endereco).empty()) {
        try {
            // Server, login and sender come from the company's row, read only if it is not already
            // loaded.
            if (FDmMinhaEmpresa->Tabela().isEmpty()) FDmMinhaEmpresa->Buscar("");
            qv::MemTable& e = FDmMinhaEmpresa->Tabela();
            TDODoZevuSmtp mail;
            mail.Host = CampoTexto(e, "email_HostSMTP");
            mail.Port = static_cast<int>(e.field("email_PortSMTP").asInteger());
            mail.Username = CampoTexto(e, "email_UserName");
            mail.Password = CampoTexto(e, "email_Password");
            mail.From = CampoTexto(e, "Email");
            mail.FromName = CampoTexto(e, "RazaoSocial");
            mail.SetSSL(false);
            mail.SetTLS(e.field("email_isSSL").asBoolean());
            mail.ReadingConfirmation = false;
            mail.UseThread = false;
            // One typed text may stand for several recipients: each entry that DestinatariosEmail
            // returns is added on its own, without a display name.
            for (const std::string& d : DestinatariosEmail(qv::trim(endereco))) mail.AddAddress(d, "");
            mail.SetSubject("Arquivo(s) anexo(s) - " + Tipo);
            mail.SetBody(Tipo + " anexo enviado");
            mail.SetAltBody(SemTagsHtml(Tipo + " anexo enviado"));
            // The files are attached by path, so they are still there after mail is destroyed,
            // unlike attachments given as bytes. Empty paths are skipped.
            for (const std::string& a : ListaArquivosEmail)
                if (!a.empty()) mail.AddAttachmentFile(a);
            // The inner handler exists to log the sender's reason; a failure while the message is
            // being built goes to the outer one. Either way enviado ends as false.
            try {
                mail.Send();
                enviado = true;
            } catch (const std::exception& ex) {
                TFuncoesApoioSistema::GravarLogServidor(std::string("TDmRegistroFiscal.GerarEmailAnexo>>") + ex.what(), "SV");
            }
        } catch (...) {
            enviado = false;
        }
    }
    // Every outcome ends in one of these two messages, so the reason for a failure is not told to
    // the user here.
    TExibirMensagem::Exibir(this, enviado ? "Email enviado" : "Erro no envio do email");
    return enviado;
}
