// The monthly tax files of the stand-in server: "GerarSpedFiscal/", "GerarSintegra/" and
// "GerarSpedPisCofins/" start a timed job that leaves a small text file, served by
// "AtualizaArquivoParcial/<file name>/..." to the company that asked for it; the file's name
// says it is simulated and not to be delivered. The SPED Fiscal file is an EFD ICMS/IPI text of
// the company and period (block 0 with the company, its accountant and its customers, one C100
// per NF-e issued in the period, the other blocks without data, block 9's counts); the other
// kinds are a text whose first line says so, echoing the period, the keys received and the
// company settings the job would read.
#pragma once

#include "server.h"

namespace qv::server {

void registerTaxFileRoutes(Server& server);

} // namespace qv::server
