#include "GanchosProvedores.h"

#include "FscNFSeX.h"
#include "FscNFSeXProvider.h"

namespace nfse {

void GanchoEspacoTaxTecnologia(TFscNFSeXProvider& p)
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

} // namespace nfse
