// The start page's dashboard: GET "dashboard/<filter>" sums the company's stored record rows
// (table "registro", one row per installment) for a period:
//
//   datavenci / datavencf  due dates (yyyy-mm-dd) of receivables and payables, and emission
//                          dates (field "Data", member "dataCadastro") of sales, from / up to (either may be left out)
//
// Rows: "C" rows that move money are receivables, "D" rows payables (transfers "TR" and losses
// "PD" carry no money); "C" rows of model "IT" are sales. Open: "executado" is not "Sim".
// Deleted and cancelled rows count nowhere. The answer has one row per key, zero included:
// [{"referencia":n,"descricao":"<key>","valor":<sum>}] with the keys lblTotalContaReceberAberto,
// lblTotalContaPagarAberto, lblTotalContaReceber, lblTotalContaPagar, lblTotVenda,
// lblQuantidadeVendas (distinct records, "parcela_Ref") and lblTotVendasAberto. Sums are of
// "valorTotal", added exactly in hundredths of a cent. A total an amount cannot hold (rows kept
// before the records' sums were held within 900.000.000.000.000,00) is answered with a null
// value, and one more row, whose "descricao" begins "Valor acima do limite aceito, não mostrado: ",
// names those totals.
#pragma once

#include "server.h"

namespace qv::server {

void registerDashboardRoutes(Server& server);

} // namespace qv::server
