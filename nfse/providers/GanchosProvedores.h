// Named hooks of the provider table: the few settings steps of a family that branch on a
// services-table parameter or build a text by hand. A "passo <class> gancho <Name>" row calls
// Gancho<Name> at that point of the class's Configurar.
#pragma once

namespace nfse {

class TFscNFSeXProvider;

// TaxTecnologia 2.04: with the city parameter "GerarGrupoIBSCBS" the ABRASF 2 namespace and
// "nfse.xsd"; without it the services table's XML namespace of the environment in use and
// "nfse_v204.xsd". The header is built with that namespace before the namespaces are set.
void GanchoEspacoTaxTecnologia(TFscNFSeXProvider& p);

// TcheInfo 2.04: the header built by hand with the city code (production) or "9999999" (test) and
// the issuer's web-service user and password of the component's settings.
void GanchoCabecalhoTcheInfo(TFscNFSeXProvider& p);

// Betha 1.x: the city parameter "SubVersao" as a whole number, 0 when absent or not one.
int ObterSubVersaoBetha(TFscNFSeXProvider& p);

// NFSeBrasil: DefinirNameSpace with the provider's namespace of the environment in use followed by
// a declaration of the prefix xsi (the text goes between the double quotes of an xmlns attribute).
// The provider's own namespaces serve only the sending side and are left empty here.
void GanchoEspacoNFSeBrasil(TFscNFSeXProvider& p);

// SafeWeb 2.00: the header built by hand with the environment's code, the issuer's web-service
// user and the component's city code.
void GanchoCabecalhoSafeWeb(TFscNFSeXProvider& p);

// Betha 1.x: sub-version 1 uses one schema for everything; any other the six schemas of its
// services, the others "***".
void GanchoSchemasBetha(TFscNFSeXProvider& p);

// VersaTecnologia 2.01/2.02: the header with the services table's namespace of the environment in
// use (its "NameSpace" key, not the XML one).
void GanchoCabecalhoVersaTecnologia(TFscNFSeXProvider& p);

// DefinirNameSpace with the services table's production XML namespace, whatever the environment.
void GanchoEspacoProducao(TFscNFSeXProvider& p);

// VersaTecnologia 2.04: with the city parameter "GerarGrupoIBSCBS" the ABRASF 2 namespace for the
// header and the messages and "nfse.xsd"; without it the header takes the environment's XML
// namespace, the messages the production one, and "nfse_v204.xsd".
void GanchoEspacoVersaTecnologia204(TFscNFSeXProvider& p);

// WebISS 1.x: the ABRASF 2 namespace without its ".xsd" ending.
void GanchoEspacoWebISS(TFscNFSeXProvider& p);

// Fiorilli 2.x: the six signing flags on only when the component leaves signing to the provider and
// the city's parameter "Assinar" does not list "NaoAssinar".
void GanchoAssinarFiorilli(TFscNFSeXProvider& p);

// The RPS element's namespace: the national standard's.
void GanchoXmlnsNacional(TFscNFSeXProvider& p);

// The line break written as carriage return and line feed (a text the table cannot hold).
void GanchoQuebraCRLF(TFscNFSeXProvider& p);

// Isaneto 2.03: the ABRASF 2 namespace followed by a second attribute declaring the prefix ns2 for
// the XML Signature namespace (written inside the double quotes of an xmlns attribute).
void GanchoEspacoIsaneto(TFscNFSeXProvider& p);

// IPM: the signing of the RPS and of the cancellation from the city parameter "Assinar"
// ("AssRpsGerarNfse", "AssCancelarNfse", letter case ignored); with either, the certificate is
// used over HTTP and required.
void GanchoAssinarIPM(TFscNFSeXProvider& p);

// SmarAPD 2.04: the RPS signed and the URI included only when the city parameter "SubVersao" is 0
// or absent.
void GanchoAssinarSmarAPD204(TFscNFSeXProvider& p);

} // namespace nfse
