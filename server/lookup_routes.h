// The postal-code and company-number look-ups of the "Int" service, answered from a small sample
// (server/amostras/consultas.json, compiled in): this machine reaches no public service. A real
// application server answers the same routes from the postal service's and the tax authority's
// public registers.
//
//   GET ConsultaCep/cep=<8 digits>     [{"uf","codigoMunicipio","nomeMunicipio","logradouro","bairro","cep"}]
//   GET ConsultaCnpj/cnpj=<14 chars>   [{the 36 registration fields}]
// An unknown code: "Sem registros!". A missing key: "Erro: ..." (400).
#pragma once

#include "server.h"

namespace qv::server {

void registerLookupRoutes(Server& server);
// The sample file's text.
const char* lookupSamples();

} // namespace qv::server
