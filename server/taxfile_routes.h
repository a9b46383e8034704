// The monthly tax files of the stand-in server: "GerarSpedFiscal/", "GerarSintegra/" and
// "GerarSpedPisCofins/" start a timed job that leaves a small text file, served by
// "AtualizaArquivoParcial/<file name>/..." to the company that asked for it. The stand-in builds
// no tax file: the file's name and first line say it is simulated and not to be delivered, and
// the file echoes the period, the keys received and the company settings the job would read.
#pragma once

#include "server.h"

namespace qv::server {

void registerTaxFileRoutes(Server& server);

} // namespace qv::server
