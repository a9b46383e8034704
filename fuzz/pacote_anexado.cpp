// The payload carried at the end of a file (the installer's zip).
// Promise: any bytes either give the payload or raise PayloadError; a payload given fits in the
// file, before the trailer.
#include "apoio_fuzz.h"

#include <appended_payload.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, std::size_t tamanho)
{
    try {
        const std::string pacote = qv::payloadOf(fuzz::Texto(dados, tamanho));
        fuzz::Exigir(pacote.size() + qv::kPayloadTrailerSize <= tamanho, "pacote maior que o arquivo");
    } catch (const qv::PayloadError&) {
    } catch (const std::exception& e) {
        fuzz::ExcecaoInesperada(e);
    }
    return 0;
}
