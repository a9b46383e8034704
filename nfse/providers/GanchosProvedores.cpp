/*
 * Adjusts a provider's settings in place: header text, namespaces, schema names, signing flags and
 * line break. Where a hook has a choice to make, it reads the services-table parameters or the
 * owner's configuration, then writes the result back through the provider. Nothing is kept here
 * between calls, so the outcome depends on the configuration at that moment and on the settings
 * steps that ran before.
 */
#include "GanchosProvedores.h"

#include "FscNFSeX.h"
#include "FscNFSeXProvider.h"
#include "text.h"

#include <charconv>

namespace nfse {

void GanchoEspacoTaxTecnologia(TFscNFSeXProvider& p)
{
    const bool grupoIBSCBS = p.ConfigGeral().Params.TemParametro("GerarGrupoIBSCBS");
    std::string espaco;
    // The parameter is tested first, so when it is present the environment has no influence on the
    // namespace.
    if (grupoIBSCBS)
        espaco = std::string(kNameSpaceABRASFv2);
    else if (p.Owner()->Configuracoes().WebServices().AmbienteCodigo() == 1)
        espaco = p.ConfigWebServices().Producao.XMLNameSpace;
    else
        espaco = p.ConfigWebServices().Homologacao.XMLNameSpace;
    p.ConfigMsgDados().DadosCabecalho = p.GerarCabecalho(espaco);
    p.DefinirNameSpace(espaco);
    p.DefinirSchemas(grupoIBSCBS ? "nfse.xsd" : "nfse_v204.xsd");
}

void GanchoCabecalhoTcheInfo(TFscNFSeXProvider& p)
{
    const TConfiguracoesNFSe& conf = p.Owner()->Configuracoes();
    const std::string cidade =
        conf.WebServices().AmbienteCodigo() == 1 ? std::to_string(conf.Geral().CodigoMunicipio()) : "9999999";
    p.ConfigMsgDados().DadosCabecalho = "<cabecalho versao=\"1.00\" xmlns=\"" + std::string(kNameSpaceABRASFv2) +
                                        "\"><versaoDados>2.04</versaoDados><CodigoIBGE>" + cidade + "</CodigoIBGE><CpfCnpj>" +
                                        conf.Geral().Emitente.WSUser + "</CpfCnpj><Token>" +
                                        conf.Geral().Emitente.WSSenha + "</Token></cabecalho>";
}

void GanchoEspacoNFSeBrasil(TFscNFSeXProvider& p)
{
    const std::string espaco = p.Owner()->Configuracoes().WebServices().AmbienteCodigo() == 1
                                   ? p.ConfigWebServices().Producao.XMLNameSpace
                                   : p.ConfigWebServices().Homologacao.XMLNameSpace;
    // The text closes the first attribute's quote and leaves the xsi value open, because the quote
    // that ends the surrounding attribute closes it. A closing quote added here would break the
    // tag.
    p.DefinirNameSpace(espaco + "\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance");
}

void GanchoCabecalhoSafeWeb(TFscNFSeXProvider& p)
{
    const TConfiguracoesNFSe& conf = p.Owner()->Configuracoes();
    p.ConfigMsgDados().DadosCabecalho =
        "<CabecalhoEnvio versao=\"2\" xmlns=\"" + std::string(kNameSpaceABRASFv2) + "\"><versaoDados>2</versaoDados><TpAmb>" +
        std::to_string(conf.WebServices().AmbienteCodigo()) + "</TpAmb><Cnpj>" + conf.Geral().Emitente.WSUser +
        "</Cnpj><CodigoIbge>" + std::to_string(conf.Geral().CodigoMunicipio()) + "</CodigoIbge></CabecalhoEnvio>";
}

int ObterSubVersaoBetha(TFscNFSeXProvider& p)
{
    const std::string valor = qv::trim(p.ConfigGeral().Params.ValorParametro("SubVersao"));
    const char* inicio = valor.data();
    // std::from_chars accepts a minus sign but no plus sign, so a leading plus is stepped over by
    // hand: "+1" gives 1.
    if (!valor.empty() && valor[0] == '+') ++inicio;
    int n = 0;
    auto [fim, erro] = std::from_chars(inicio, valor.data() + valor.size(), n);
    // The number must reach the end of the text. "1a" stops at the letter and gives 0, as do an
    // empty text and a number too large for int.
    if (erro != std::errc() || fim != valor.data() + valor.size() || inicio == fim) return 0;
    return n;
}

void GanchoSchemasBetha(TFscNFSeXProvider& p)
{
    if (ObterSubVersaoBetha(p) == 1) {
        p.DefinirSchemas("nfse_betha_v01.xsd");
        return;
    }
    // This call comes first because it sets the schemas as a whole. Run after the six assignments
    // below, it would overwrite them.
    p.DefinirSchemas("***");
    auto& s = p.ConfigSchemas();
    s.Recepcionar = "servico_enviar_lote_rps_envio_v01.xsd";
    s.ConsultarSituacao = "servico_consultar_situacao_lote_rps_envio_v01.xsd";
    s.ConsultarLote = "servico_consultar_lote_rps_envio_v01.xsd";
    s.ConsultarNFSeRps = "servico_consultar_nfse_rps_envio_v01.xsd";
    s.ConsultarNFSe = "servico_consultar_nfse_envio_v01.xsd";
    s.CancelarNFSe = "servico_cancelar_nfse_envio_v01.xsd";
}

void GanchoCabecalhoVersaTecnologia(TFscNFSeXProvider& p)
{
    const bool producao = p.Owner()->Configuracoes().WebServices().AmbienteCodigo() == 1;
    p.ConfigMsgDados().DadosCabecalho =
        p.GerarCabecalho(producao ? p.ConfigWebServices().Producao.NameSpace : p.ConfigWebServices().Homologacao.NameSpace);
}

void GanchoEspacoProducao(TFscNFSeXProvider& p) { p.DefinirNameSpace(p.ConfigWebServices().Producao.XMLNameSpace); }

void GanchoEspacoVersaTecnologia204(TFscNFSeXProvider& p)
{
    const bool grupoIBSCBS = p.ConfigGeral().Params.TemParametro("GerarGrupoIBSCBS");
    std::string espaco;
    if (grupoIBSCBS)
        espaco = std::string(kNameSpaceABRASFv2);
    else if (p.Owner()->Configuracoes().WebServices().AmbienteCodigo() == 1)
        espaco = p.ConfigWebServices().Producao.XMLNameSpace;
    else
        espaco = p.ConfigWebServices().Homologacao.XMLNameSpace;
    p.ConfigMsgDados().DadosCabecalho = p.GerarCabecalho(espaco);
    if (grupoIBSCBS) {
        p.DefinirNameSpace(espaco);
        p.DefinirSchemas("nfse.xsd");
    } else {
        // In production this equals espaco. Only in the test environment do header and messages
        // differ, so passing espaco here would change test messages alone.
        p.DefinirNameSpace(p.ConfigWebServices().Producao.XMLNameSpace);
        p.DefinirSchemas("nfse_v204.xsd");
    }
}

void GanchoEspacoWebISS(TFscNFSeXProvider& p)
{
    // Only the view is shortened, not the constant. The cut is a blind four characters, so it
    // relies on the constant ending in ".xsd".
    std::string_view espaco = kNameSpaceABRASFv2;
    espaco.remove_suffix(4);   // ".xsd"
    p.DefinirNameSpace(std::string(espaco));
}

void GanchoAssinarFiorilli(TFscNFSeXProvider& p)
{
    // This hook only switches flags on. When it returns early, they stay as earlier steps left
    // them.
    if (p.ConfigAssinar().Assinaturas != TAssinaturas::taConfigProvedor ||
        p.ConfigGeral().Params.ParamTemValor("Assinar", "NaoAssinar"))
        return;
    auto& a = p.ConfigAssinar();
    a.Rps = a.LoteRps = a.CancelarNFSe = a.RpsGerarNFSe = a.RpsSubstituirNFSe = a.SubstituirNFSe = true;
}

void GanchoXmlnsNacional(TFscNFSeXProvider& p) { p.ConfigMsgDados().XmlRps.xmlns = std::string(kNameSpacePadraoNacional); }

void GanchoQuebraCRLF(TFscNFSeXProvider& p) { p.ConfigGeral().QuebradeLinha = "\r\n"; }

void GanchoEspacoIsaneto(TFscNFSeXProvider& p)
{
    p.DefinirNameSpace(std::string(kNameSpaceABRASFv2) + "\" xmlns:ns2=\"http://www.w3.org/2000/09/xmldsig#");
}

void GanchoAssinarIPM(TFscNFSeXProvider& p)
{
    auto& a = p.ConfigAssinar();
    const auto& params = p.ConfigGeral().Params;
    a.RpsGerarNFSe = params.ParamTemValor("Assinar", "AssRpsGerarNfse");
    a.CancelarNFSe = params.ParamTemValor("Assinar", "AssCancelarNfse");
    // Derived from the two flags just assigned, so it must follow them. With only
    // "AssCancelarNfse" listed, RpsGerarNFSe is false, yet the certificate is still used and
    // required.
    p.ConfigGeral().UseCertificateHTTP = a.RpsGerarNFSe || a.CancelarNFSe;
    p.ConfigGeral().Autenticacao.RequerCertificado = p.ConfigGeral().UseCertificateHTTP;
}

void GanchoAssinarSmarAPD204(TFscNFSeXProvider& p)
{
    // A value that is not a whole number also reads as 0 and therefore turns both flags on, while
    // "2" turns both off.
    const bool semSubVersao = ObterSubVersaoBetha(p) == 0;   // the same parameter, read the same way
    p.ConfigAssinar().Rps = semSubVersao;
    p.ConfigAssinar().IncluirURI = semSubVersao;
}

} // namespace nfse
