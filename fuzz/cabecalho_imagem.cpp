// The header of a product picture, read before Qt decodes it (`platform/image_header.cpp`, used
// by `uFrmProduto.cpp`).
// Promise: raises only ImageHeaderError, always with a reason; a header read has a width and a
// height above 0 within the limits, and its kind is the one the file's first bytes announce.
#include "apoio_fuzz.h"

#include <image_header.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, std::size_t tamanho)
{
    const std::string_view bytes = fuzz::Texto(dados, tamanho);
    constexpr qv::ImageLimits limites{4096, 4096ull * 4096};
    try {
        const qv::ImageHeader h = qv::readImageHeader(bytes, limites);
        fuzz::Exigir(h.width > 0 && h.height > 0, "imagem sem largura ou altura aceita");
        fuzz::Exigir(h.width <= limites.maxSide && h.height <= limites.maxSide &&
                         std::uint64_t(h.width) * h.height <= limites.maxPixels,
                     "imagem acima dos limites aceita");
        const char* inicio = h.kind == qv::ImageKind::Png    ? "\x89PNG"
                             : h.kind == qv::ImageKind::Jpeg ? "\xFF\xD8\xFF"
                             : h.kind == qv::ImageKind::Gif  ? "GIF8"
                                                             : "BM";
        fuzz::Exigir(bytes.substr(0, std::string_view(inicio).size()) == inicio, "tipo diferente do que o arquivo anuncia");
    } catch (const qv::ImageHeaderError& e) {
        fuzz::Exigir(*e.what() != '\0', "recusa sem motivo");
    } catch (const std::exception& e) {
        fuzz::ExcecaoInesperada(e);
    }
    return 0;
}
