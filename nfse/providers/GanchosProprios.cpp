/*
 * Fills two settings of a provider in place, the batch header text and the synchronous schema
 * name, each from the configuration as it stands at the moment of the call.
 */
#include "GanchosProprios.h"

#include "FscNFSeX.h"
#include "FscNFSeXProvider.h"

namespace nfse {

void GanchoCabecalhoCTAConsult(TFscNFSeXProvider& p)
{
    // Any environment other than taProducao is written as "2".
    p.ConfigMsgDados().DadosCabecalho = "<cabecalhoNfseLote xmlns=\"" + p.DefaultNameSpaceURI + "\"><versao>1.00</versao><ambiente>" +
                                        (p.ConfigGeral().Ambiente == dfe::TFscTipoAmbiente::taProducao ? "1" : "2") +
                                        "</ambiente></cabecalhoNfseLote>";
}

void GanchoSchemaLoteGeisWeb(TFscNFSeXProvider& p)
{
    const bool reforma = p.Owner()->Configuracoes().Geral().Versao == TVersaoNFSe::ve101;
    p.ConfigSchemas().RecepcionarSincrono = reforma ? "envio_lote_rps_reforma.xsd" : "envio_lote_rps.xsd";
}

} // namespace nfse
