// The monthly tax files of the stand-in server: "GerarSpedFiscal/", "GerarSintegra/" and
// "GerarSpedPisCofins/" start a timed job that leaves a text file, served by
// "AtualizaArquivoParcial/<file name>/..." to the company that asked for it; the file's name
// says it is simulated and not to be delivered. The files are made from the month's stored
// documents (server/taxfiles/); what they cannot declare is answered as an error row
// ("ERRO <what to do>") that the request screen shows, and no file is made. A kind without a
// maker answers a text whose first line says so, echoing the period, the keys and the settings.
#pragma once

#include "server.h"

namespace qv::server {

void registerTaxFileRoutes(Server& server);

} // namespace qv::server
