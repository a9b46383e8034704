// Record JSON as the server sends it, read into the richest record class (a commercial record
// with its items, instalments and nested lists).
// Promise: anything that does not fit raises ErroConversaoJson; what was read is written back
// and read again to the same text.
#include "apoio_fuzz.h"

#include <classRegistroCompleto.h>
#include <uJsonRegistro.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, std::size_t tamanho)
{
    using namespace qv::registro;
    try {
        TClassRegistroCompleto registro;
        LerRegistroCompletoJson(fuzz::Texto(dados, tamanho), registro);
        const std::string escrito = ParaJson(registro, false);
        TClassRegistroCompleto relido;
        LerRegistroCompletoJson(escrito, relido);
        fuzz::Exigir(ParaJson(relido, false) == escrito, "o registro escrito não volta igual");
    } catch (const ErroConversaoJson&) {
    } catch (const std::exception& e) {
        fuzz::ExcecaoInesperada(e);
    }
    return 0;
}
