// The stand-in server's reader of the code lists it fills its shared tables from, and the
// conversion of the official CEST table into such a list.
// Promise: any text gives rows of exactly the asked number of fields, each with a first field,
// and never raises; a converted CEST table reads back as rows of a seven-digit code.
#include "apoio_fuzz.h"

#include <cest_official.h>
#include <fiscal_registry_routes.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, std::size_t tamanho)
{
    const std::string_view texto = fuzz::Texto(dados, tamanho);
    for (std::size_t campos : {1u, 3u}) {
        try {
            for (const auto& linha : qv::server::parseSeedList(texto, campos)) {
                fuzz::Exigir(linha.size() == campos, "linha com outro número de campos");
                fuzz::Exigir(!linha[0].empty(), "linha sem primeiro campo");
            }
        } catch (const std::exception& e) {
            fuzz::ExcecaoInesperada(e);
        }
    }
    try {
        const std::string lista = qv::server::cestListFromOfficialTable(texto);
        for (const auto& linha : qv::server::parseSeedList(lista, 3))
            fuzz::Exigir(linha[0].size() == 7 && linha[0].find_first_not_of("0123456789") == std::string::npos,
                         "código CEST convertido que não tem sete algarismos");
        qv::server::ncmPositionsOf(texto);
    } catch (const std::exception& e) {
        fuzz::ExcecaoInesperada(e);
    }
    return 0;
}
