/*
 * Identifies a picture by its leading bytes and reads its dimensions without decoding pixels.
 * readImageHeader picks one parser by signature; that parser checks the format's own fields and
 * returns an ImageHeader, after which the zero, side and area checks apply to the four kinds
 * alike. Refusals go through recusar, which throws, so code after a check may rely on it. The byte
 * readers do no bounds checks: a parser must test the size before it reads.
 */
#include "image_header.h"

#include <zlib.h>

#include <string>

namespace qv {

namespace {

constexpr std::string_view kTipos = "o arquivo não é uma imagem PNG, JPEG, GIF ou BMP";

// Goes through unsigned char so that bytes from 0x80 up are not sign-extended into the upper bits.
std::uint32_t u8(std::string_view b, std::size_t i) { return static_cast<unsigned char>(b[i]); }
// Most significant byte first, as PNG and JPEG store numbers: bytes 01 02 give 258. The le16 and
// le32 readers for GIF and BMP would give 513.
std::uint32_t be16(std::string_view b, std::size_t i) { return (u8(b, i) << 8) | u8(b, i + 1); }
std::uint32_t be32(std::string_view b, std::size_t i) { return (be16(b, i) << 16) | be16(b, i + 2); }
std::uint32_t le16(std::string_view b, std::size_t i) { return u8(b, i) | (u8(b, i + 1) << 8); }
std::uint32_t le32(std::string_view b, std::size_t i) { return le16(b, i) | (le16(b, i + 2) << 16); }

[[noreturn]] void recusar(std::string_view motivo) { throw ImageHeaderError(std::string(motivo)); }

ImageHeader png(std::string_view b)
{
    // signature, then the first chunk: length 13, "IHDR", 13 bytes, CRC
    if (b.size() < 8 + 4 + 4 + 13 + 4) recusar("a imagem PNG está cortada");
    if (be32(b, 8) != 13 || b.substr(12, 4) != "IHDR") recusar("o cabeçalho da imagem PNG está danificado");
    const auto* ihdr = reinterpret_cast<const Bytef*>(b.data() + 12);
    // The CRC covers the chunk type and its 13 data bytes, 17 bytes from offset 12, but not the
    // length field. The stored value follows at 12 + 17 = 29.
    if (crc32(crc32(0L, Z_NULL, 0), ihdr, 4 + 13) != be32(b, 29)) recusar("o cabeçalho da imagem PNG está danificado");
    const std::uint32_t largura = be32(b, 16), altura = be32(b, 20);
    // PNG limits dimensions to 31 bits. A zero passes here and is refused in readImageHeader.
    if (largura > 0x7fffffffu || altura > 0x7fffffffu) recusar("o cabeçalho da imagem PNG está danificado");
    const std::uint32_t bits = u8(b, 24), cor = u8(b, 25);
    // The allowed bit depths depend on the colour type: palette images (3) stop at 8 bits, and
    // types 2, 4 and 6 take 8 or 16.
    const bool valido = (cor == 0 && (bits == 1 || bits == 2 || bits == 4 || bits == 8 || bits == 16)) ||
                        (cor == 3 && (bits == 1 || bits == 2 || bits == 4 || bits == 8)) ||
                        ((cor == 2 || cor == 4 || cor == 6) && (bits == 8 || bits == 16));
    if (!valido || u8(b, 26) != 0 || u8(b, 27) != 0 || u8(b, 28) > 1)
        recusar("o cabeçalho da imagem PNG está danificado");
    return {ImageKind::Png, largura, altura};
}

ImageHeader jpeg(std::string_view b)
{
    std::size_t p = 2;  // after SOI
    // Each turn starts with p on the 0xFF of a marker and either skips that segment or ends at a
    // frame header. p grows on each pass, so the walk ends at the latest with the data.
    while (true) {
        if (p >= b.size()) recusar("a imagem JPEG está cortada antes das suas dimensões");
        if (u8(b, p) != 0xFF) recusar("a imagem JPEG está danificada");
        while (p < b.size() && u8(b, p) == 0xFF) ++p;  // fill bytes before a marker
        if (p >= b.size()) recusar("a imagem JPEG está cortada antes das suas dimensões");
        const std::uint32_t marcador = u8(b, p++);
        if (marcador == 0x01 || (marcador >= 0xD0 && marcador <= 0xD7)) continue;  // no length
        // Start of scan, end of image, a second start of image or a stuffed zero here means that
        // no frame header came first.
        if (marcador == 0xD8 || marcador == 0xD9 || marcador == 0xDA || marcador == 0x00)
            recusar("a imagem JPEG não traz as suas dimensões antes da imagem");
        if (p + 2 > b.size()) recusar("a imagem JPEG está cortada antes das suas dimensões");
        const std::size_t tamanho = be16(b, p);
        // The length counts its own two bytes, so less than 2 is impossible. Once this check
        // passes, the whole segment can be read.
        if (tamanho < 2 || p + tamanho > b.size()) recusar("a imagem JPEG está cortada antes das suas dimensões");
        // C0 to CF are frame headers except C4 (Huffman tables), C8 (reserved) and CC (arithmetic
        // conditioning).
        const bool quadro = marcador >= 0xC0 && marcador <= 0xCF && marcador != 0xC4 && marcador != 0xC8 && marcador != 0xCC;
        if (quadro) {
            // length, precision, height, width, components, 3 bytes per component
            if (tamanho < 8) recusar("o cabeçalho da imagem JPEG está danificado");
            const std::uint32_t componentes = u8(b, p + 7);
            // Three components need a length of 8 + 3 * 3 = 17.
            if (componentes < 1 || componentes > 4 || tamanho != 8 + 3 * componentes || u8(b, p + 2) == 0)
                recusar("o cabeçalho da imagem JPEG está danificado");
            // JPEG stores the height before the width, hence the swapped offsets.
            return {ImageKind::Jpeg, be16(b, p + 5), be16(b, p + 3)};
        }
        p += tamanho;
    }
}

ImageHeader gif(std::string_view b)
{
    // 6 signature bytes plus the 7-byte screen descriptor. The size returned is that of the
    // logical screen, not of a single frame.
    if (b.size() < 13) recusar("a imagem GIF está cortada");
    return {ImageKind::Gif, le16(b, 6), le16(b, 8)};
}

ImageHeader bmp(std::string_view b)
{
    // 14 bytes of file header plus 12, the smallest DIB header; the 12-byte branch needs no
    // further size check.
    if (b.size() < 26) recusar("a imagem BMP está cortada");
    const std::uint32_t dib = le32(b, 14), inicioPixels = le32(b, 10);
    std::uint32_t largura = 0, altura = 0, planos = 0, bits = 0;
    // The DIB header's size tells its layout: the 12-byte one has 16-bit unsigned dimensions, the
    // longer ones signed 32-bit dimensions.
    if (dib == 12) {
        largura = le16(b, 18);
        altura = le16(b, 20);
        planos = le16(b, 22);
        bits = le16(b, 24);
    } else if (dib == 40 || dib == 52 || dib == 56 || dib == 64 || dib == 108 || dib == 124) {
        if (b.size() < 14 + std::size_t(dib)) recusar("a imagem BMP está cortada");
        const auto w = static_cast<std::int32_t>(le32(b, 18)), h = static_cast<std::int32_t>(le32(b, 22));
        if (w < 0) recusar("o cabeçalho da imagem BMP está danificado");
        largura = static_cast<std::uint32_t>(w);
        // a negative height is a picture stored from the top row down
        altura = h < 0 ? static_cast<std::uint32_t>(-static_cast<std::int64_t>(h)) : static_cast<std::uint32_t>(h);
        planos = le16(b, 26);
        bits = le16(b, 28);
    } else {
        recusar("o cabeçalho da imagem BMP está danificado");
    }
    const bool bitsValidos = bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
    // Pixel data may not begin inside the headers: with a 40-byte DIB header the offset must be at
    // least 54.
    if (planos != 1 || !bitsValidos || inicioPixels < 14 + dib || inicioPixels > b.size())
        recusar("o cabeçalho da imagem BMP está danificado");
    return {ImageKind::Bmp, largura, altura};
}

} // namespace

ImageHeader readImageHeader(std::string_view bytes, const ImageLimits& limits)
{
    ImageHeader h{};
    // substr clamps to the available length, so short or empty input fails the comparisons and
    // ends in the refusal below.
    if (bytes.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8)) h = png(bytes);
    else if (bytes.size() >= 3 && u8(bytes, 0) == 0xFF && u8(bytes, 1) == 0xD8 && u8(bytes, 2) == 0xFF) h = jpeg(bytes);
    else if (bytes.substr(0, 6) == "GIF87a" || bytes.substr(0, 6) == "GIF89a") h = gif(bytes);
    else if (bytes.substr(0, 2) == "BM") h = bmp(bytes);
    else recusar(kTipos);
    if (h.width == 0 || h.height == 0) recusar("a imagem não tem largura ou altura");
    const std::string medida = std::to_string(h.width) + " × " + std::to_string(h.height) + " pixels";
    if (h.width > limits.maxSide || h.height > limits.maxSide)
        recusar("a imagem tem " + medida + " e passa do limite de " + std::to_string(limits.maxSide) + " pixels de lado");
    // Multiplied in 64 bits: 65536 × 65536 would wrap to 0 in 32 bits and pass the limit.
    if (std::uint64_t(h.width) * h.height > limits.maxPixels)
        recusar("a imagem tem " + medida + " e passa do limite de " + std::to_string(limits.maxPixels) + " pixels");
    return h;
}

} // namespace qv
