/*
 * Sends MDF-e operations to the server as routes and prints authorised manifests locally. Printing
 * starts in GerarPDFMDFeFSCNovo, which either asks the server for the PDF or has
 * CarregarXMLMDFeFSC read the XML through LerXML, set up the components with ConfigurarFSC and
 * load the manifest. One MDF-e component and one print component serve every local print, so the
 * list must be emptied before a load, and a folder chosen by the caller can be set only after it.
 */
#include "uDmMDFeFiscal.h"

#include "text.h"
#include "uConfigG.h"
#include "uDMPrincipal.h"
#include "uDmConfiguracao.h"
#include "uDmMinhaEmpresa.h"
#include "uExibirMensagem.h"
#include "uFuncoesAdicionais.h"
#include "uFuncoesApoioSistema.h"
#include "uRestCliente.h"

#include <stdexcept>
#include <system_error>

std::string TDmMDFeFiscal::EnderecoProduto = "www.talvora.com.br";

namespace {

const TConfigG& Sessao()
{
    // Static because a reference to it is returned; it stands in while GetConfig gives null.
    static const TConfigG vazia;
    const TConfigG* c = GetConfig();
    return c ? *c : vazia;
}

// The company of the session at the moment of the call.
std::string Empresa() { return std::to_string(Sessao().RefCliente); }

} // namespace

// The components are created before the company check, so they exist even without a company. The
// three reads share one try: if the profile read throws, the logo and the settings are skipped
// too.
TDmMDFeFiscal::TDmMDFeFiscal(QObject* parent) : TDmBase("Rel", parent)
{
    FscMDFeP = std::make_unique<mdfe::TFscMDFe>();
    FscMDFeDAMDFERL1 = std::make_unique<mdfe::TFscMDFeDAMDFeRL>();
    DMMDFe = std::make_unique<TDmMDFe>();
    DmMinhaEmpresa = std::make_unique<TDmMinhaEmpresa>();
    DmConfiguracao = std::make_unique<TDmConfiguracao>();
    if (Sessao().RefCliente > 0) {
        try {
            DmMinhaEmpresa->Buscar("");
            if (DmPrincipal)
                DmPrincipal->BuscarArquivoResultado("Logomarca.jpg", (std::filesystem::path("MDFe") / "Arquivos").string(),
                                                    false, 1, "", "");
            DmConfiguracao->Buscar("");
        } catch (const std::exception&) {
            // The reads showed their own messages; printing still works without them.
        }
    }
}

// FscMDFeP must still be alive while the print component goes; the explicit reset keeps that order
// whatever the order of the member declarations.
TDmMDFeFiscal::~TDmMDFeFiscal()
{
    // The print component unlinks itself from the MDF-e component first.
    FscMDFeDAMDFERL1.reset();
}

std::filesystem::path TDmMDFeFiscal::PastaMDFe() { return TFuncoesApoioSistema::PastaUsuario() / "MDFe" / "Arquivos"; }

// The route is positional: reference 15 for company 3 gives "EnviarMDFeFSC/15/3".
bool TDmMDFeFiscal::EnviarMDFeFSC(const std::string& Referencia)
{
    return Buscar02("EnviarMDFeFSC/" + Referencia + "/" + Empresa(), "", false, true);
}

bool TDmMDFeFiscal::EnviarMDFeFSCProcesso(const std::string& Referencia, const std::string& RefProcesso)
{
    return Buscar02("EnviarMDFeFSC_Processo/" + Referencia + "/" + Empresa() + "/" + RefProcesso, "", false, true);
}

bool TDmMDFeFiscal::ConsultarMDFeFSC() { return Buscar02("ConsultarMDFeFSC/" + Empresa(), "", false, true); }

// Accents are removed before encoding, because afterwards they would already be percent sequences.
// The pairs are split by "&", so an "&" in the reason has to travel as "%26".
bool TDmMDFeFiscal::CancelarMDFeFSC(const std::string& Referencia, const std::string& Motivo)
{
    // A reason is free text: without accents, and encoded so that "&", "=" or "/" stay in it.
    const std::string motivo = qv::rest::CodificarComponente(TFuncoesAdicionais::AjusteLinhaSemAcentos(Motivo));
    return Buscar02("CancelarMDFeFSC/id=" + Referencia + "&motivo=" + motivo + "&databasecliente=" + Empresa(), "", true, true);
}

bool TDmMDFeFiscal::EncerrarMDFeFSC(const std::string& Referencia)
{
    return Buscar02("EncerrarMDFeFSC/id=" + Referencia + "&databasecliente=" + Empresa(), "", true, true);
}

bool TDmMDFeFiscal::AtualizarChave(const std::string& Chave, const std::string& RefRegistro)
{
    return Buscar02("AtualizarChaveMDFe/chmdfe=" + qv::rest::CodificarComponente(Chave) + "&refreg=" + RefRegistro +
                        "&databasecliente=" + Empresa(),
                    "", false, true);
}

bool TDmMDFeFiscal::AtualizarStatusMDFe(const std::string& Status, const std::string& RefRegistro)
{
    return Buscar02("AtualizarStatusMDFe/status=" + qv::rest::CodificarComponente(Status) + "&refreg=" + RefRegistro +
                        "&databasecliente=" + Empresa(),
                    "", false, true);
}

bool TDmMDFeFiscal::LimparReferenciaMDFeRefReg(const std::string& RefRegistro)
{
    return Buscar02("LimparReferenciaMDFeRefReg/" + RefRegistro + "/" + Empresa(), "", false, true);
}

// Gives the "Resultado" text of the first row, a fixed error text when something throws, and ""
// when the read answers false or brings no row. An empty result therefore means no answer, not a
// valid certificate.
std::string TDmMDFeFiscal::VerificarCertificado()
{
    try {
        if (!Buscar01(1, 130, "VerificarCertificadoMDFe/", {}, {}, true, true)) return {};
        qv::MemTable& t = *RTabela(1, 130, true);
        t.first();
        return t.recordCount() > 0 ? t.field("Resultado").asString() : std::string();
    } catch (const std::exception&) {
        return "Erro ao verificar o certificado";   // the check's answer shown on the screen names the failure
    }
}

// Uses the same slot 1 and table 130 as VerificarCertificado, so the text is taken out right after
// the read. An empty result again means that no answer came.
std::string TDmMDFeFiscal::VerificarConexaoSEFAZ()
{
    try {
        if (!Buscar01(1, 130, "VerificarConexaoSEFAZMDFe/", {}, {}, true, true)) return {};
        qv::MemTable& t = *RTabela(1, 130, true);
        t.first();
        return t.recordCount() > 0 ? t.field("Resultado").asString() : std::string();
    } catch (const std::exception&) {
        return "Erro ao verificar a conexão com a SEFAZ";   // the check's answer shown on the screen names the failure
    }
}

bool TDmMDFeFiscal::GerarPDFMDFeFSC(const std::string& Referencia, bool Abrir, const std::string&)
{
    std::string token;
    try {
        if (Buscar01(2, 0, "GerarPDFMDFeFSC/id=" + Referencia + "&databasecliente=" + Empresa(), {}, {}, true, true)) {
            qv::MemTable& t = memTable02;
            if (t.active() && t.recordCount() > 0 && t.fieldCount() > 0) {
                t.first();
                // Taken by position, first column of the first row, so the column's name does not
                // matter.
                token = t.field(0).asString();
            }
        }
    } catch (const std::exception&) {
        // No token: nothing to download, which the print entry below says.
    }
    // A blank token stops here; otherwise the bare name "DAMDFE_" would be requested.
    if (qv::trim(token).empty()) return false;
    std::string arquivo;
    if (DmPrincipal) arquivo = DmPrincipal->BuscarArquivoResultado("DAMDFE_" + qv::trim(token), "DAMDFE", false, 0, "Rel", "");
    std::error_code ec;
    // The error_code form of exists does not throw on a path it cannot check, and calling an empty
    // AbrirArquivo would throw, hence both tests.
    if (Abrir && !arquivo.empty() && std::filesystem::exists(arquivo, ec) && AbrirArquivo) AbrirArquivo(arquivo);
    return true;
}

// Callers must keep the two empty cases apart: no value means the repository is unknown, "" means
// it was read and holds nothing.
std::optional<std::string> TDmMDFeFiscal::LerXML(const std::string& filtro)
{
    if (!DMMDFe->BuscarRepositorioXML(filtro)) return std::nullopt;
    qv::MemTable& t = DMMDFe->Tabela(6);
    if (!t.active() || t.recordCount() == 0) return std::string();
    t.first();
    return t.field("Xml").asString();   // an empty answer leaves one blank row: ""
}

void TDmMDFeFiscal::ConfigurarFSC(mdfe::TFscMDFe& Componente)
{
    const std::filesystem::path pasta = PastaMDFe();
    std::error_code ec;
    // Creates the missing parent folders as well. A failure is not reported here, so it can show
    // only when the PDF is written.
    std::filesystem::create_directories(pasta / "PDF", ec);
    Componente.SetDAMDFE(FscMDFeDAMDFERL1.get());
    Componente.Configuracoes.WebServices.Visualizar = false;
    mdfe::TFscMDFeDAMDFeRL& d = *FscMDFeDAMDFERL1;
    const std::filesystem::path logo = pasta / "Logomarca.jpg";
    // Without the file, Logo keeps the value it had.
    if (std::filesystem::exists(logo, ec)) d.Logo = logo.string();
    // Puts back the default folder on each load, undoing one chosen for an earlier print. The path
    // is passed with its closing slash.
    d.AtribuirPathPDF((pasta / "PDF").string() + "/");
    d.MostraPreview = false;
    d.MostraStatus = false;
    d.Sistema = "Emitido por Talvora - " + EnderecoProduto;
}

// For reference 15 the filters are "codmdfe=15", then "codmdfe=15&tipo=Retorno_MDFE" if needed,
// then "codmdfe=15&tipo=Retorno_Cancelamento". A missing document answers false and a failed read
// throws, so the caller can show different messages.
bool TDmMDFeFiscal::CarregarXMLMDFeFSC(std::int32_t Referencia)
{
    if (Referencia <= 0) return false;
    const std::string base = "codmdfe=" + std::to_string(Referencia);
    // A read that failed is not taken for a manifest without that text.
    auto ler = [this](const std::string& filtro) {
        std::optional<std::string> xml = LerXML(filtro);
        if (!xml) throw std::runtime_error("o repositório de XML do MDF-e não pôde ser lido. Tente de novo em instantes.");
        return *xml;
    };
    std::string xml = ler(base);
    ConfigurarFSC(*FscMDFeP);
    // "<mdfeProc" opens the wrapper that joins the manifest to its authorisation protocol; a text
    // without it is not accepted as the authorised document. The tag is searched without its
    // closing bracket because attributes may follow.
    if (qv::trim(xml).empty() || xml.find("<mdfeProc") == std::string::npos) {
        xml = ler(base + "&tipo=Retorno_MDFE");
        if (qv::trim(xml).empty()) return false;
    }
    // The manifest is appended, while the stamp below and the print use Items(0), so the list has
    // to be empty on entry.
    FscMDFeP->Manifestos.LoadFromString(xml, false);
    if (FscMDFeP->Manifestos.Count() == 0) return false;
    // The cancellation record is read whichever row held the authorised document, so that a
    // cancelled manifest never prints without its stamp: a read of it that fails stops the print.
    const std::optional<std::string> cancelamento = LerXML(base + "&tipo=Retorno_Cancelamento");
    if (!cancelamento) {
        // The manifest is already loaded at this point; clearing the list keeps an unstamped one
        // from being printed later.
        FscMDFeP->Manifestos.Clear();
        throw std::runtime_error("o retorno de cancelamento do MDF-e não pôde ser lido, e sem ele um manifesto cancelado "
                                 "sairia sem a marca. Tente de novo em instantes.");
    }
    FscMDFeP->EventoMDFe.LerXMLFromString(*cancelamento);
    // Any non-blank cancellation text is enough to replace the status read from the XML, in memory
    // only.
    if (!qv::trim(*cancelamento).empty()) FscMDFeP->Manifestos.Items(0).MDFe().procMDFe.cStat = 101;
    return true;
}

bool TDmMDFeFiscal::GerarPDFMDFeFSCNovo(const std::string& Referencia, bool Abrir, const std::string& Pasta)
{
    const std::string doManifesto = "O DAMDFE do manifesto " + qv::trim(Referencia) + " não foi gerado: ";
    if (Sessao().GerarDanfeServidor) {
        if (GerarPDFMDFeFSC(Referencia, Abrir, Pasta)) return true;
        TExibirMensagem::Exibir(this, "Alerta#<S1>", {doManifesto + "o servidor não devolveu o PDF."});
        return false;
    }
    try {
        // Items(0) is what gets printed, so a manifest from an earlier print must not stay in
        // first place.
        FscMDFeP->Manifestos.Clear();
    } catch (...) {
        // the load below replaces the manifests either way
        TFuncoesApoioSistema::GravarLogFalha("TDmMDFeFiscal.GerarPDFMDFeFSCNovo (limpar)");
    }
    try {
        // A reference of zero or less also answers false and gives the same message as a missing
        // XML.
        if (!CarregarXMLMDFeFSC(TFuncoesAdicionais::STR_INT(Referencia))) {
            TExibirMensagem::Exibir(this, "Alerta#<S1>", {doManifesto + "nenhum XML autorizado encontrado."});
            return false;
        }
    } catch (const std::exception& e) {
        TExibirMensagem::Exibir(this, "Alerta#<S1>", {doManifesto + e.what()});
        return false;
    }
    try {
        mdfe::TFscMDFeDAMDFeRL& d = *FscMDFeDAMDFERL1;
        // Must follow the load: ConfigurarFSC runs inside it and would overwrite this folder with
        // the default one.
        if (!qv::trim(Pasta).empty()) d.AtribuirPathPDF(qv::trim(Pasta) + "/");
        std::string arquivo;
        // A first failure is shown and the print is tried once more without the logo, so a logo
        // that cannot be drawn does not block the document. If the second try works, the answer is
        // true although a message appeared; if it throws, the outer catch answers false.
        try {
            FscMDFeP->Manifestos.Items(0).ImprimirPDF();
            arquivo = d.ArquivoPDF();
        } catch (const std::exception& e) {
            TExibirMensagem::Exibir(this, "Alerta#<S1>", {e.what()});
            // Stays empty until a later ConfigurarFSC finds the logo file again.
            d.Logo.clear();
            FscMDFeP->Manifestos.Items(0).ImprimirPDF();
            arquivo = d.ArquivoPDF();
        }
        std::error_code ec;
        if (Abrir && !arquivo.empty() && std::filesystem::exists(arquivo, ec) && AbrirArquivo) AbrirArquivo(arquivo);
        return true;
    } catch (const std::exception& e) {
        TExibirMensagem::Exibir(this, "Alerta#<S1>", {doManifesto + e.what()});
        return false;
    }
}
