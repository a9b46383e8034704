// The sales-platform integrations ("Int"): a catalogue of two platforms with their default
// parameters, the options a parameter may take, the actions against a platform (answered here
// without contacting any platform, each one written to the integration's log), the log read,
// the products offered per integration and the two product jobs. The configured integrations
// ("Integracao") and their parameters ("IntegracaoDados") are the generic records.
#pragma once

#include "server.h"

namespace qv::server {

// GET "IntegracaoBase/"                         the catalogue: referencia, nome, tipo
// GET "IntegracaoDadosBase/integracao_ref=<n>"  an entry's default parameters: variavel, valor, funcao
// GET "IntegracaoOpcao/...&nomefuncao=<f>"      the values of an option function ("Sem registros!" for
//                                               an unknown one)
// GET "IntegracaoLogin/", "IntegracaoStatus/", "IntegracaoValidar/" (nomeintegracao, integracaoref):
//                                               one log row saying what was simulated, also stored
// GET "IntegracaoLog/integracaoref=<n>&"        the integration's last 100 log rows, newest first
// GET "SincronizacaoIntegracao/integracao_Ref=<n>&"  every live product with its link to the integration
// POST "ProdutoRefIntegracaoAjustar"            the links added ("Ativo") or removed ("Excluido"), then
//                                               the named process at 100 % with the count
// GET "IntegracaoSincronizarProduto/...&processoref=<p>"  the named process at 100 % with the count of
//                                               products offered (nothing is sent anywhere)
void registerIntegrationRoutes(Server& server);

} // namespace qv::server
