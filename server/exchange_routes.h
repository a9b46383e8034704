// The spreadsheet exchange routes of the stand-in server ("Adm"):
//
//   GET  ProdutoExportarPlanilha/<c>/<u>   one row per live product under the export column
//        names of the product spreadsheet ("Descricao", "Custo", "CodigoEAN", ...; "Medicamento"
//        "S" or "N", "CodigoSequencial" the product's reference).
//   GET  EmpresaExportarPlanilha/<c>/<u>   one row per live company under the company
//        spreadsheet's export names, its main address filling the address columns and
//        "Aniversario" as dd/mm/yyyy.
//   PUT  ProdutoImportarPlanilha, EmpresaImportarPlanilha   a batch {"listaClassImportaTabela":
//        [rows]} (or the list's {"listHelper": [...]} form): every row is checked first (a
//        product needs a description and a bar code no other product or row has; a company a
//        corporate name or a type); then the rows become records. The answer "{id:<n>}" names
//        the process that did it, already at 100 %: "Conteudo" says how many records were made,
//        or, for a bad row, "ERRO ..." naming it by its place in the batch (nothing of that
//        batch is stored).
//   GET  ProdutoUnidade/<c>   the distinct units of the live products ("unidade"), in key order.
#pragma once

#include "server.h"

namespace qv::server {

void registerExchangeRoutes(Server& server);

} // namespace qv::server
