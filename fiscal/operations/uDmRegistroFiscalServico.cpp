// The NFS-e model names a member "emit", which Qt's headers turn into nothing: it comes first.
#include "FscNFSeX.h"
#include "FscNFSeXDANFSeFR.h"
#include "FscNFSeXDANFSeRL.h"
#include "FscNFSeXNotasFiscais.h"

#include "uDmRegistroFiscalServico.h"

#include <filesystem>
#include <stdexcept>
#include <type_traits>

#include "FscNFSeXProvider.h"
#include "uCarregarXMLNFSe.h"
#include "uCensoImplementacoes.h"
#include "uDMPrincipal.h"
#include "text.h"
#include "uConfigG.h"
#include "uDmConfiguracao.h"
#include "uDmMinhaEmpresa.h"
#include "uDmRegistroCompleto.h"
#include "uDmRegistroFiscal.h"
#include "uDmRepositorioXML.h"
#include "uExibirMensagem.h"
#include "uFuncoesAdicionais.h"
#include "uFuncoesApoioSistema.h"
#include "uRestCliente.h"

namespace fs = std::filesystem;
using qv::rest::CodificarComponente;

namespace {

void logar(const std::string& linha) { TFuncoesApoioSistema::GravarLogServidor(linha, "SV"); }

// Works on ASCII digits only, so "12.345.678/0001-90" becomes "12345678000190". Input without a
// digit gives "", which ConfigurarFSC has to allow for when it converts the city code.
std::string digitos(const std::string& s)
{
    std::string r;
    for (char c : s)
        if (c >= '0' && c <= '9') r += c;
    return r;
}

std::string campo(qv::MemTable& t, const char* nome) { return TDmRegistroFiscal::CampoTexto(t, nome); }

// An error of a named step of the print.
struct ErroEtapa : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The start-up check of installed implementations: without the cities' providers no service
// invoice finds how to talk to its city.
[[maybe_unused]] const bool kCenso0 =
    RegistrarGancho("nfse::RegistrarProvedoresNFSe", [] { return !nfse::TFscNFSeXProviderManager::Linhas().empty(); });

} // namespace

// Each of the three reads is caught on its own, so the module is built even when the company, the
// logo or the settings cannot be had. FisFortesReport comes last because configuracao looks in
// what DmConfiguracao has just read. The flag is not changed afterwards, so one module prints with
// one kind of report for its whole life.
TDmRegistroFiscalServico::TDmRegistroFiscalServico(QObject* parent)
    : TDmBase("Rel", parent),
      FFscNFeP(std::make_unique<nfse::TFscNFSeX>()),
      FscNFeDANFEFR1(std::make_unique<nfse::TFscNFSeXDANFSeFR>()),
      FscNFeDANFERL1(std::make_unique<nfse::TFscNFSeXDANFSeRL>()),
      DMRepositorioXml(std::make_unique<TDmRepositorioXML>()),
      DmMinhaEmpresa(std::make_unique<TDmMinhaEmpresa>()),
      DmConfiguracao(std::make_unique<TDmConfiguracao>()),
      DmRegistro(std::make_unique<TDmRegistroCompleto>())
{
    try {
        DmMinhaEmpresa->Buscar("");
    } catch (...) {
        // the read showed its message; the printout goes without the company's data
        TFuncoesApoioSistema::GravarLogFalha("TDmRegistroFiscalServico (minha empresa)");
    }
    if (DmPrincipal) {
        try {
            DmPrincipal->BuscarArquivoResultado("Logomarca.jpg", "NFCe\\Arquivos", false, 0, "", "");
        } catch (...) {
            // the printout goes without the logo
            TFuncoesApoioSistema::GravarLogFalha("TDmRegistroFiscalServico (logomarca)");
        }
    }
    try {
        DmConfiguracao->Buscar("");
    } catch (...) {
        // the read showed its message; the settings take their defaults
        TFuncoesApoioSistema::GravarLogFalha("TDmRegistroFiscalServico (configuração)");
    }
    // Only an exact "S" picks the built-in form; a setting that is missing, unread or different
    // gives the template report.
    FisFortesReport = configuracao("UtilizarFortesReport") == "S";
}

TDmRegistroFiscalServico::~TDmRegistroFiscalServico()
{
    // Members are destroyed in reverse order of declaration, so both report objects go before
    // FFscNFeP, which may still hold the plain pointer ConfigurarFSC gave it. Detaching it here,
    // while all of them are alive, keeps the component from ending with a dangling pointer.
    if (FFscNFeP) FFscNFeP->SetDANFSE(nullptr);
}

std::string TDmRegistroFiscalServico::configuracao(const std::string& chave)
{
    try {
        return DmConfiguracao->ObterConfiguracao(chave);
    } catch (...) {
        return {};   // an unread setting counts as not set; the settings' read showed why
    }
}

// ---------------------------------------------------------------------------------------------
// Routes

bool TDmRegistroFiscalServico::EnviarNotaFiscalServicoFSC(const std::string& registro)
{
    // Nothing is caught here, unlike in EnviarNotaFiscalServicoServidor: an exception raised by
    // the read goes on to the caller.
    return Buscar02("EnviarNotaFiscalServicoFSC_NFSeProcesso/" + CodificarComponente(registro) + "/" + TDmRegistroFiscal::RefClienteSessao(), "", false,
                    false);
}

bool TDmRegistroFiscalServico::EnviarNotaFiscalServicoServidor(const std::string& registro)
{
    // Rows and columns of an earlier answer are dropped before asking, so what memTable01 holds
    // afterwards cannot be taken for the answer to another route.
    memTable01.close();
    memTable01.clearFields();
    try {
        return Buscar01(1, 0, "EnviarNotaFiscalServicoServidor/" + CodificarComponente(registro) + "/" + TDmRegistroFiscal::RefClienteSessao(), {}, {},
                        false, false);
    } catch (const ERestConsulta&) {
        return false;   // not sent: the callers check false and say so
    }
}

// The error callback comes first in this signature but last in Buscar01, so the two swap places
// when passed on. With a success callback the outcome arrives through the callbacks; without one
// the result is the return value, and a failed read becomes false.
bool TDmRegistroFiscalServico::EnviarEmailNFSeFSC(const std::string& registro, const std::string& email,
                                                  TProc FuncaoErroBusca, TProc FuncaoSucessoBusca)
{
    // A blank address selects the route that carries none, leaving the recipient to the server; a
    // typed address goes along as a path segment of its own.
    const std::string recurso = qv::trim(email).empty()
                                    ? "EnviarEmailNFSeFSC/" + CodificarComponente(registro) + "/" + TDmRegistroFiscal::RefClienteSessao()
                                    : "EnviarEmailNFSeFSCDigitado/" + CodificarComponente(registro) + "/" +
                                          CodificarComponente(email) + "/" + TDmRegistroFiscal::RefClienteSessao();
    memTable01.close();
    memTable01.clearFields();
    if (FuncaoSucessoBusca)
        return Buscar01(1, 0, recurso, std::move(FuncaoSucessoBusca), std::move(FuncaoErroBusca), false, false);
    try {
        return Buscar01(1, 0, recurso, {}, std::move(FuncaoErroBusca), false, false);
    } catch (const ERestConsulta&) {
        return false;   // not sent: the callers check false and say so
    }
}

namespace {

// Serves both invoice modules, whose mail methods have different names: if constexpr compiles only
// the call that the given type has. The function takes over dm, which must come from new and have
// no other owner, because the callback disposes of it.
template <class Modulo>
void enviarEmailDepois(Modulo* dm, std::int32_t RegistroRef)
{
    // Both callbacks carry a copy of this lambda, and respondeu tells them apart. The table is
    // looked at only after an answer, since it was cleared before asking. Deletion is deferred
    // with deleteLater because the lambda runs inside the module's own read, and a direct delete
    // would destroy the object under code still running.
    auto fim = [dm](bool respondeu) {
        if (!respondeu || !TDmRegistroFiscal::EmailResolvido(dm->memTable01))
            TExibirMensagem::Exibir(TOrigemMensagem::Unidade("uDmRegistroFiscalServico"), "Aviso#<S1>",
                                    {"Email não enviado, consulte o Log para mais detalhes"});
        dm->deleteLater();
    };
    // Asked with both answers given, the read runs on the event loop and returns at once.
    if constexpr (std::is_same_v<Modulo, TDmRegistroFiscalServico>)
        dm->EnviarEmailNFSeFSC(std::to_string(RegistroRef), "", [fim] { fim(false); }, [fim] { fim(true); });
    else
        dm->EnviarEmailNFeFSC(std::to_string(RegistroRef), "", [fim] { fim(false); }, [fim] { fim(true); });
}

} // namespace

void EnviarEmailDaNotaSemEsperar(std::int32_t RegistroRef, bool Servico)
{
    if (Servico) enviarEmailDepois(new TDmRegistroFiscalServico(), RegistroRef);
    else enviarEmailDepois(new TDmRegistroFiscal(), RegistroRef);
}

bool TDmRegistroFiscalServico::CancelarNotaFiscalServicoFSC(const std::string& registro, const std::string& vMotivo)
{
    // The reason is stripped of accents first and encoded last, so that it stays one value between
    // the "&" separators of the route.
    return Buscar02("CancelarNotaFiscalServicoFSC/id=" + CodificarComponente(registro) + "&motivo=" +
                        CodificarComponente(TFuncoesAdicionais::AjusteLinhaSemAcentos(vMotivo)) +
                        "&databasecliente=" + TDmRegistroFiscal::RefClienteSessao(),
                    "", true, true);
}

// ---------------------------------------------------------------------------------------------
// Loading and printing

void TDmRegistroFiscalServico::ConfigurarFSC(const std::string&)
{
    // Runs again for each note that is loaded, and so undoes what the previous print changed, such
    // as the PDF folder.
    const fs::path pasta = TDmRegistroFiscal::PastaImpressao();
    std::error_code ec;
    // The error_code form does not throw: an existing folder is no error, and one that could not
    // be made shows later as a missing PDF.
    fs::create_directories(pasta / "PDF", ec);
    std::string casas = qv::trim(configuracao("CasasDecimaisDanfe"));
    int decimais = 2;
    try {
        // stoi reads the leading number, so "3" gives 3 and "abc" throws and keeps 2. An unset
        // value skips the conversion and keeps 2 without a log line.
        if (!casas.empty()) decimais = std::stoi(casas);
    } catch (...) {
        // a number of decimals that cannot be read keeps 2
        TFuncoesApoioSistema::GravarLogFalha("TDmRegistroFiscalServico.ConfigurarFSC (casas decimais)");
    }
    qv::MemTable& e = DmMinhaEmpresa->Tabela();
    // Both pointers lead to the same report object, seen through two of its base classes: danfse
    // for the invoice fields, relatorio for the general report settings. Setting them together
    // lets the rest of the method ignore which report was chosen.
    nfse::TFscNFSeXDANFSeClass* danfse = nullptr;
    dfe::TFscDFeReport* relatorio = nullptr;
    if (FisFortesReport) {
        danfse = FscNFeDANFERL1.get();
        relatorio = FscNFeDANFERL1.get();
    } else {
        danfse = FscNFeDANFEFR1.get();
        relatorio = FscNFeDANFEFR1.get();
    }
    FFscNFeP->SetDANFSE(danfse);
    FFscNFeP->SSL().DescarregarCertificado();
    FFscNFeP->Configuracoes().WebServices().Visualizar = false;
    danfse->TipoDANFSE = nfse::TTipoDANFSE::tpPadraoNacional;
    const fs::path jpg = pasta / "Logomarca.jpg";
    relatorio->CasasDecimais().AtribuirqCom(decimais);
    // The two reports take their pictures through different fields. The template one puts the JPG
    // in the provider's data and logo_nfse.png in the report's own Logo, the field that the second
    // print attempt clears. A file that is not there leaves its field untouched.
    if (FisFortesReport) {
        if (fs::exists(jpg)) danfse->LogoNFSe = jpg.string();
    } else {
        FscNFeDANFEFR1->FastFile = (pasta / "DANFSeNovo.fr3").string();
        if (fs::exists(jpg)) danfse->Prestador.Logo = jpg.string();
        if (fs::exists(pasta / "logo_nfse.png")) relatorio->Logo = (pasta / "logo_nfse.png").string();
    }
    danfse->Prefeitura = qv::toUpperPt(campo(e, "Cidade"));
    relatorio->AtribuirPathPDF((pasta / "PDF").string());
    relatorio->MostraPreview = false;
    relatorio->MostraStatus = false;
    relatorio->Sistema = "Talvora - " + TDmRegistroFiscal::EnderecoFabricante;
    relatorio->Site = campo(e, "Email");

    nfse::TGeralConfNFSe& g = FFscNFeP->Configuracoes().Geral();
    g.Salvar = false;
    g.ExibirErroSchema = true;
    g.RetirarAcentos = true;
    g.SetFormatoAlerta("TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%.");
    g.FormaEmissao = dfe::TFscTipoEmissao::teNormal;
    g.CNPJPrefeitura.clear();
    g.Emitente.CNPJ = digitos(campo(e, "CnpjCpf"));
    g.Emitente.InscMun = digitos(campo(e, "InscMunicipal"));
    g.Emitente.RazSocial = campo(e, "RazaoSocial");
    // The access data for the city's web service stays empty, as the component is used here only
    // to read stored XML and print it.
    g.Emitente.WSUser.clear();
    g.Emitente.WSSenha.clear();
    g.Emitente.WSFraseSecr.clear();
    g.Emitente.WSChaveAcesso.clear();
    g.Emitente.WSChaveAutoriz.clear();
    auto& d = g.Emitente.DadosEmitente;
    d.NomeFantasia = campo(e, "NomeFantasia");
    d.InscricaoEstadual = digitos(campo(e, "InscEstadual"));
    d.Endereco = campo(e, "Logradouro");
    d.Numero = campo(e, "Numero");
    d.CEP = campo(e, "Cep");
    d.Bairro = campo(e, "Bairro");
    d.Complemento = campo(e, "Complemento");
    d.Municipio = campo(e, "Cidade");
    d.UF = campo(e, "Uf");
    d.CodigoMunicipio = campo(e, "Cod_Munic");
    d.Telefone = campo(e, "Telefone");
    d.Email = campo(e, "Email");
    // Only an exact "S" selects the national layout; any other value, or none, keeps the layout of
    // the city's provider.
    g.LayoutNFSe = configuracao("NFSeAmbienteNacional") == "S" ? nfse::TLayoutNFSe::lnfsPadraoNacionalv1
                                                                : nfse::TLayoutNFSe::lnfsProvedor;
    int codigo = 0;
    try {
        // A code of "3550308" gives 3550308. With no digits, or too many for an int, stoi throws
        // and codigo stays 0.
        codigo = std::stoi(digitos(campo(e, "Cod_Munic")));
    } catch (...) {
        // a city code that cannot be read is sent as 0, which the provider refuses by name
        TFuncoesApoioSistema::GravarLogFalha("TDmRegistroFiscalServico (código do município)");
    }
    g.SetCodigoMunicipio(codigo);
}

// Has three outcomes that callers must keep apart: an exception when the read failed, "" when no
// row matched, and otherwise the Xml of the row the table stands on. modelo is written only when
// there are rows, so a search without result leaves the caller's value as it was.
std::string TDmRegistroFiscalServico::BuscarXmlRepositorio(std::int32_t referencia, const std::string& tipo, std::string* modelo)
{
    const std::string marca = "NFS-e impressao [registro=" + std::to_string(referencia) + "; tipo=" + tipo;
    // Record 42 with a kind gives "id=42&tipo=Retorno_NFSE"; without a kind the search covers all
    // of them. The remote search is used directly, so the local tables are not consulted.
    std::string filtro = "id=" + std::to_string(referencia);
    if (!tipo.empty()) filtro += "&tipo=" + tipo;
    // A read that failed is not taken for a record without that text (a cancelled note would
    // print without its mark).
    if (!DMRepositorioXml->BuscarRegistroRemoto(filtro)) {
        logar(marca + "] busca retornou False.");
        throw std::runtime_error("o repositório de XML não pôde ser lido. Tente de novo em instantes.");
    }
    qv::MemTable& t = DMRepositorioXml->Tabela();
    if (!t.active() || t.recordCount() == 0) {
        logar(marca + "] repositorio sem registros.");
        return {};
    }
    const std::string m = qv::trim(campo(t, "Modelo"));
    if (modelo) *modelo = m;
    const std::string xml = campo(t, "Xml");
    logar(marca + "; modelo=" + m + "] XML caracteres=" + std::to_string(xml.size()));
    return xml;
}

// The leading :: is needed because this method hides the free function of the same name. The
// result is true whenever the call returns, so a failed load can show only as an exception.
bool TDmRegistroFiscalServico::CarregarXMLNFSe(const std::string& xml)
{
    ::CarregarXMLNFSe(*FFscNFeP, xml);
    return true;
}

// etapa is updated before each step, so the handler can name the one that failed. The note list is
// emptied on entry and again on failure, which keeps an earlier or half-loaded note from being
// printed for this record.
bool TDmRegistroFiscalServico::CarregarXMLNotaFiscalFSC(std::int32_t VReferencia)
{
    std::string etapa = "buscar XML autorizado";
    try {
        if (VReferencia < 1) throw std::runtime_error("Referencia do registro invalida.");
        FFscNFeP->NotasFiscais().Clear();
        std::string modelo;
        std::string xml = BuscarXmlRepositorio(VReferencia, "Retorno_NFSE", &modelo);
        // Without an authorised return the search is repeated over every kind of text, and modelo
        // then follows the row found there.
        if (qv::trim(xml).empty()) xml = BuscarXmlRepositorio(VReferencia, "", &modelo);
        if (qv::trim(xml).empty()) throw std::runtime_error("Servidor nao retornou XML da NFS-e para este registro.");
        etapa = "configurar provedor";
        // Comes after the search, which yields the model, and before the XML is read, which needs
        // the component configured for the city.
        ConfigurarFSC(modelo.empty() ? "SE" : modelo);
        etapa = "ler XML no Fsc";
        if (!CarregarXMLNFSe(xml)) throw std::runtime_error("Nao foi carregada uma NFS-e para impressao.");
        etapa = "consultar cancelamento";
        // Any non-blank cancellation text marks the note as cancelled; its content is not
        // examined. The print copies this mark to the report.
        if (!qv::trim(BuscarXmlRepositorio(VReferencia, "Retorno_Cancelamento")).empty())
            FFscNFeP->NotasFiscais().Items(0).NFSe().NfseCancelamento.Sucesso = true;
        return true;
    } catch (const std::exception& e) {
        FFscNFeP->NotasFiscais().Clear();
        throw std::runtime_error("NFS-e registro " + std::to_string(VReferencia) + " [" + etapa + "]: " + e.what());
    }
}

// Standard exceptions end here as false, with the step in the log. FArquivoPDF is emptied first
// and filled only once the file is known to exist, so a failed print does not leave the path of an
// earlier one.
bool TDmRegistroFiscalServico::GerarPDFNotaFiscalServicoFSCNovo(const std::string& registro, bool Abrir,
                                                                const std::string& ForcarDiretorio)
{
    FArquivoPDF.clear();
    std::string etapa = "carregar XML";
    // Stays 0 when registro holds no number, and CarregarXMLNotaFiscalFSC refuses anything below
    // 1.
    std::int32_t ref = 0;
    try {
        ref = static_cast<std::int32_t>(std::stol(qv::trim(registro)));
    } catch (...) {
        // a reference that cannot be read loads no XML, which is said below
        TFuncoesApoioSistema::GravarLogFalha("TDmRegistroFiscalServico.GerarPDFNotaFiscalServicoFSCNovo");
    }
    try {
        if (!CarregarXMLNotaFiscalFSC(ref)) throw std::runtime_error("XML da NFS-e nao carregado.");
        etapa = "configurar DANFSe";
        nfse::TFscNFSeXDANFSeClass* danfse = FFscNFeP->DANFSE();
        if (!danfse) throw std::runtime_error("Componente de impressao DANFSe nao configurado.");
        nfse::TNFSe& nota = FFscNFeP->NotasFiscais().Items(0).NFSe();
        danfse->Cancelada = nota.NfseCancelamento.Sucesso;
        dfe::TFscDFeReport* relatorio = FisFortesReport ? static_cast<dfe::TFscDFeReport*>(FscNFeDANFERL1.get())
                                                        : static_cast<dfe::TFscDFeReport*>(FscNFeDANFEFR1.get());
        // Has to follow the load, because ConfigurarFSC sets the path back to the default PDF
        // folder.
        if (!qv::trim(ForcarDiretorio).empty()) relatorio->AtribuirPathPDF(qv::trim(ForcarDiretorio));
        std::error_code ec;
        fs::create_directories(relatorio->ObterPathPDF(), ec);
        // Only the template report depends on a file on disk; the built-in form has nothing to
        // check.
        if (!FisFortesReport && !fs::exists(FscNFeDANFEFR1->FastFile))
            throw std::runtime_error("Modelo de impressao nao encontrado: " + FscNFeDANFEFR1->FastFile);
        auto& ws = FFscNFeP->Configuracoes().WebServices();
        // The XML gives the first answer, where only an explicit snNao means the test environment.
        // The stored record then overrides it: "P" or "p" sets production and "H" or "h" sets
        // test, while another value, or no record found, leaves the answer from the XML.
        ws.Ambiente = nota.Producao == nfse::TnfseSimNao::snNao ? dfe::TFscTipoAmbiente::taHomologacao
                                                                : dfe::TFscTipoAmbiente::taProducao;
        etapa = "consultar ambiente";
        if (DmRegistro->BuscarNotaFiscal("registroref=" + std::to_string(ref))) {
            const std::string a = qv::toUpperAscii(qv::trim(campo(DmRegistro->TabelaNotaFiscal(), "Ambiente")));
            if (a == "P") ws.Ambiente = dfe::TFscTipoAmbiente::taProducao;
            else if (a == "H") ws.Ambiente = dfe::TFscTipoAmbiente::taHomologacao;
        }
        etapa = "gerar PDF";
        // A first failure is only logged, and the print is tried once more with the report's Logo
        // emptied, so that an unusable picture does not cost the whole document. A second failure
        // goes to the outer handler under the new step name.
        try {
            FFscNFeP->NotasFiscais().Items(0).ImprimirPDF();
        } catch (const std::exception& e) {
            logar("NFS-e impressao [registro=" + std::to_string(ref) + "] primeira tentativa de PDF: " + e.what());
            etapa = "gerar PDF sem logomarca";
            relatorio->Logo.clear();
            FFscNFeP->NotasFiscais().Items(0).ImprimirPDF();
        }
        const std::string arquivo = relatorio->ArquivoPDF();
        // A print that returns without an exception is not yet taken as success: the report must
        // name a file and that file must exist.
        if (qv::trim(arquivo).empty() || !fs::exists(arquivo))
            throw std::runtime_error("Fsc nao gerou o arquivo PDF esperado: " + arquivo);
        FArquivoPDF = arquivo;
        logar("NFS-e impressao [registro=" + std::to_string(ref) + "] PDF gerado: " + arquivo);
        // FArquivoPDF is already set here, so if opening raises an exception the method returns
        // false while ArquivoPDF() still gives the finished file.
        if (Abrir) {
            etapa = "abrir PDF";
            TDmRegistroFiscal::AbrirArquivo(arquivo);
        }
        return true;
    } catch (const std::exception& e) {
        logar("NFS-e impressao [registro=" + std::to_string(ref) + "; etapa=" + etapa + "] " + e.what());
        if (Abrir) TExibirMensagem::Exibir(this, "Alerta#<S1>", {e.what()});
        return false;
    }
}
