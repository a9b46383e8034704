// Transport manifests (MDF-e, model 58) on the stand-in: the whole manifest saved in one
// transaction ("MDFeCompleto"), the reads of its documents, route, drivers, log and XML
// repository (each completed with what the screens show: vehicle descriptions and plates, driver
// names and CPFs), and the simulated authority's operations on the "Rel" service: issue
// ("EnviarMDFeFSC", an MDF-e 3.00 mdfeProc built from the stored rows under the company's
// simulation rule), cancellation ("CancelarMDFeFSC": reason of 15 to 255 characters, within
// 24 hours of the authorisation), closing ("EncerrarMDFeFSC") and the consultation of the ones
// waiting ("ConsultarMDFeFSC"). Nothing is transmitted; documents say "SIMULADO".
//
// Stored data: the manifest row ("MDFe") gets Status, Chave, CNf, Numero, Serie,
// UltimaIntegracao (the authorisation moment) and Justificativa_Cancelamento; the repository
// ("RepositorioXmlMDFe") gets the signed document (Tipo empty), "Retorno_MDFE",
// "Retorno_Cancelamento" and "Retorno_Encerramento"; every answer leaves a "LogMDFe" row.
#pragma once

#include <functional>

#include "datetime.h"
#include "server.h"

namespace qv::server {

// `clock`: local time (empty: the machine's clock).
void registerMDFeRoutes(Server& server, std::function<TDateTime()> clock = {});

} // namespace qv::server
