// Named hooks of the own-layout providers (steps "passo <class> gancho <Name>" of the provider
// table that build a text the table cannot hold).
#pragma once

namespace nfse {

class TFscNFSeXProvider;

// CTAConsult: the batch header "cabecalhoNfseLote" in the provider's namespace with version 1.00
// and the environment ("1" production, "2" test) as configured when the provider is created.
void GanchoCabecalhoCTAConsult(TFscNFSeXProvider& p);

// GeisWeb: the synchronous batch schema of the layout version ("envio_lote_rps_reforma.xsd" for
// 1.01, "envio_lote_rps.xsd" otherwise).
void GanchoSchemaLoteGeisWeb(TFscNFSeXProvider& p);

} // namespace nfse
