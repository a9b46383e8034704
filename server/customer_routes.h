// The company and small-registration routes of the stand-in server ("Adm"):
//
//   GET  Cliente/<filter>, ClienteResumo/<filter>   companies; besides the record filters the keys
//        restricaotipocliente (companies of that type only), cnpj and cpf (the same number in
//        any mask: digits, and the letters of a 14-character company number). Rows carry the
//        read-side fields: salesperson, route and price-table descriptions, the linked company's
//        name and the principal address.
//   GET  Endereco/<filter>   addresses; codEmpresa / codempresa stand for empresa_Ref.
//   PUT/POST ClienteCompleto   a company and its addresses in one transaction (addresses get the
//        company's key; those with a key are updated): "{id:<company>}".
//   PUT/POST TransportadoraCompleto   a carrier and its vehicles the same way.
//   GET  Veiculo/<filter> (codTransp), FreteBairro/<filter> (fretetiporef).
//   GET  ClienteItensVendidos/codempresa=<n>   the items sold to a company (newest first, 100).
//   GET  EmpresaRegistrosReceber|Pagar/<company>/<c>   its receivables or payables (100).
//   GET  ConsultaFrete/cidade=&bairro=&fretetipo=   the district's freight of an active freight
//        type ([{"valorFrete":...}]); a district without an entry answers a negative value (no
//        delivery). ConsultaFreteValido/cidade=&bairro=: "OK" or "Erro: ...".
//   GET  CheckListBairros/<c>   the customers' districts ("city : district") without an entry;
//        CadastrarBairrosAusentes/<c> adds them to the first active own-delivery freight type.
//
// Companies' addresses, vehicles, customer types, routes, cost centres, salespeople, departments
// and freight types are otherwise the generic records of their tables ("Cliente", "Endereco" and
// "Veiculo" name the tables "empresa", "empresa_endereco" and "transportadora_Veiculo").
#pragma once

#include "server.h"

namespace qv::server {

void registerCustomerRoutes(Server& server);

} // namespace qv::server
