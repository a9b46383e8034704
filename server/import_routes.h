// The purchase import's routes of the stand-in server ("Adm"):
//
//   GET  NotaFiscalRefProdCli/<filter>   the supplier product-code links; keys empresaref (the
//        supplier, Empresa_Ref) and codprodutonf (the supplier's code, compared exactly, with
//        "$porc_", "$mais_" and "$menos_" turned back into "%", "+" and "-" after the shared
//        substitutes); other keys as any record read.
//   PUT  NotaFiscalRefProdCli   writes a link ("{id:N}").
//
// The insert of a commercial record refuses a second invoice with the same access key for the
// company (record_aggregate.h), so that one supplier document becomes one purchase.
#pragma once

#include <string>

namespace qv::server {

class Server;

void registerImportRoutes(Server& server);

// A supplier code as the link filter carries it, turned back.
std::string decodeSupplierCode(std::string code);

} // namespace qv::server
