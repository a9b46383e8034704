/*
 * Switches the provider between the two layouts of the family and takes consultation answers apart
 * into single notes. GanchoVersaoISSSaoPaulo hands the configured version to AlteraVersao, which
 * sets FVersaoDFe and then rebuilds the schema names and the message elements from it.
 * SepararNotas uses none of that state and returns an empty list whenever it leaves the text
 * whole.
 */
#include "ProvedorISSSaoPaulo.h"

#include "FscNFSeX.h"
#include "FscNFSeXLeitor.h"
#include "text.h"
#include "xml_reader.h"

namespace nfse {

void TFscNFSeProviderISSSaoPauloVersao::AlteraVersao(TVersaoNFSe AVersao)
{
    const bool layout2 = AVersao == TVersaoNFSe::ve200;
    // This has to come before the two calls below: both read FVersaoDFe, and would otherwise keep
    // the names and the header of the layout set before.
    FVersaoDFe = std::string(1, layout2 ? '2' : '1');
    if (layout2) ConfigGeral().Particularidades.AtendeReformaTributaria = true;
    ConfigurarSchemas();
    ConfigurarMensagens();
}

bool TFscNFSeProviderISSSaoPauloVersao::SuportaVersao(TVersaoNFSe AVersao)
{
    return AVersao == TVersaoNFSe::ve100 || AVersao == TVersaoNFSe::ve200;
}

void TFscNFSeProviderISSSaoPauloVersao::ConfigurarSchemas()
{
    // With FVersaoDFe at "2", nome("PedidoEnvioRPS_v0") gives "PedidoEnvioRPS_v02.xsd".
    auto nome = [this](const char* raiz) { return std::string(raiz).append(FVersaoDFe).append(".xsd"); };
    auto& s = ConfigSchemas();
    s.Teste = s.Recepcionar = s.RecepcionarSincrono = nome("PedidoEnvioLoteRPS_v0");
    s.GerarNFSe = nome("PedidoEnvioRPS_v0");
    s.ConsultarSituacao = nome("PedidoInformacoesLote_v0");
    s.ConsultarLote = nome("PedidoConsultaLote_v0");
    s.ConsultarNFSeRps = s.ConsultarNFSe = nome("PedidoConsultaNFe_v0");
    s.ConsultarNFSeServicoPrestado = s.ConsultarNFSeServicoTomado = nome("PedidoConsultaNFePeriodo_v0");
    s.CancelarNFSe = nome("PedidoCancelamentoNFe_v0");
}

void TFscNFSeProviderISSSaoPauloVersao::ConfigurarMensagens()
{
    auto& m = ConfigMsgDados();
    m.UsarNumLoteConsLote = true;
    m.GerarNSLoteRps = true;
    m.DadosCabecalho = FVersaoDFe;
    auto elemento = [](TDocElement& e, const char* inf, const char* doc) {
        e.InfElemento = inf;
        e.DocElemento = doc;
    };
    elemento(m.LoteRps, "RPS", "PedidoEnvioLoteRPS");
    elemento(m.LoteRpsSincrono, "RPS", "PedidoEnvioLoteRPS");
    elemento(m.GerarNFSe, "", "PedidoEnvioRPS");
    elemento(m.ConsultarSituacao, "", "PedidoInformacoesLote");
    elemento(m.ConsultarLote, "", "PedidoConsultaLote");
    elemento(m.ConsultarNFSeRps, "", "PedidoConsultaNFe");
    elemento(m.ConsultarNFSe, "", "PedidoConsultaNFe");
    elemento(m.ConsultarNFSeServicoPrestado, "", "PedidoConsultaNFePeriodo");
    elemento(m.ConsultarNFSeServicoTomado, "", "PedidoConsultaNFePeriodo");
    elemento(m.CancelarNFSe, "", "PedidoCancelamentoNFe");
}

void GanchoVersaoISSSaoPaulo(TFscNFSeXProvider& p) { p.AlteraVersao(p.Owner()->Configuracoes().Geral().Versao); }

std::vector<std::string> TFscNFSeProviderISSSaoPauloVersao::SepararNotas(const std::string& aXML)
{
    // Only a consultation answer is taken apart (a note or an RPS is not parsed twice); a document
    // type declaration is left to the reader, which refuses it. Nothing taken apart: the text is
    // read as it is.
    if (aXML.find("RetornoConsulta") == std::string::npos) return {};
    // Searching a copy in upper case finds the declaration in any mix of case, such as
    // "<!DocType"; the text parsed below is still the original one.
    if (qv::toUpperAscii(aXML).find("<!DOCTYPE") != std::string::npos) return {};
    qv::XmlDocument doc;
    try {
        doc = qv::XmlDocument::parse(TNFSeRClass::TextoUtf8(aXML));
    } catch (const qv::XmlError&) {
        return {};   // said above: read as it is, where the reader names what is wrong
    }
    const qv::XmlNode raiz = doc.root();
    // A single note may hold the word "RetornoConsulta" in one of its texts and so pass the first
    // search; its root shows that there is nothing to split.
    if (!raiz || raiz.localName() == "NFe") return {};
    std::vector<std::string> notas;
    // Only direct children of the root count, and each leaves as the text of its own element: an
    // answer with two notes gives two texts.
    for (qv::XmlNode n : raiz.children("NFe")) notas.push_back(n.outerXml());
    if (notas.empty()) return {};
    return notas;
}

} // namespace nfse
