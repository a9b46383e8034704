// The text-encoding converters (Windows-1252 and Latin-1 files, UTF-8 inside).
// Promise: decoding never fails and gives valid UTF-8 that encodes back to the same bytes;
// encoding any text with Replace never throws, and with Throw raises only EncodingError.
#include "apoio_fuzz.h"

#include <encoding.h>

namespace {

bool Utf8Valido(std::string_view s)
{
    std::size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + n > s.size()) return false;
        for (std::size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += n;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, std::size_t tamanho)
{
    const std::string_view bytes = fuzz::Texto(dados, tamanho);
    try {
        for (qv::Charset cs : {qv::Charset::Windows1252, qv::Charset::Latin1}) {
            const std::string utf8 = qv::toUtf8(bytes, cs);
            fuzz::Exigir(Utf8Valido(utf8), "decodificação deu UTF-8 inválido");
            fuzz::Exigir(qv::fromUtf8(utf8, cs, qv::Unmappable::Throw) == bytes, "os bytes não voltam iguais");
            // Any text, valid UTF-8 or not, encodes with '?' in place of what the set lacks.
            qv::fromUtf8(bytes, cs);
            try {
                qv::fromUtf8(bytes, cs, qv::Unmappable::Throw);
            } catch (const qv::EncodingError&) {
            }
        }
    } catch (const std::exception& e) {
        fuzz::ExcecaoInesperada(e);
    }
    return 0;
}
