// Prepared reports (".fp3" downloaded from the server or written by the local report service).
// Promise: any bytes either read or are refused with PrintError; what is read writes back to
// the same text.
#include "apoio_fuzz.h"

#include <prepared_report.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, std::size_t tamanho)
{
    try {
        qv::print::PreparedReport r;
        try {
            r = qv::print::PreparedReport::fromJson(std::string(fuzz::Texto(dados, tamanho)), "relatorio.fp3");
        } catch (const qv::print::PrintError&) {
            return 0;
        }
        const std::string escrito = r.toJson();
        fuzz::Exigir(qv::print::PreparedReport::fromJson(escrito, "relido.fp3").toJson() == escrito,
                     "o relatório preparado não volta igual");
    } catch (const std::exception& e) {
        fuzz::ExcecaoInesperada(e);
    }
    return 0;
}
