/*
 * Builds small PNG, JPEG, GIF and BMP headers byte by byte and checks what qv::readImageHeader
 * makes of them. The builders use big-endian writers for PNG and JPEG and little-endian ones for
 * GIF and BMP. One table pairs each byte string with either the expected kind and size or a piece
 * of the expected error text, and a single loop runs it under the same limits, so a new case needs
 * just a new row.
 */
#include <gtest/gtest.h>

#include <zlib.h>

#include <string>

#include "image_header.h"

namespace {

void be32(std::string& s, std::uint32_t v)
{
    // i is signed so that the loop can end at -1. For v = 640 (0x280) it appends 00 00 02 80.
    for (int i = 3; i >= 0; --i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void be16(std::string& s, std::uint32_t v)
{
    s.push_back(static_cast<char>((v >> 8) & 0xFF));
    s.push_back(static_cast<char>(v & 0xFF));
}
void le16(std::string& s, std::uint32_t v)
{
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>((v >> 8) & 0xFF));
}
void le32(std::string& s, std::uint32_t v)
{
    le16(s, v & 0xFFFF);
    le16(s, v >> 16);
}

// The signature and IHDR chunk of a PNG (with its CRC unless `crcErrado`), and a few bytes after.
std::string Png(std::uint32_t w, std::uint32_t h, int bits = 8, int cor = 6, bool crcErrado = false)
{
    std::string s("\x89PNG\r\n\x1a\n", 8);
    // 13 counts the IHDR data alone: 4 + 4 for the size and 5 single bytes. The CRC below runs
    // over 17 because it takes in the 4-letter type as well.
    be32(s, 13);
    std::string chunk = "IHDR";
    be32(chunk, w);
    be32(chunk, h);
    chunk += {static_cast<char>(bits), static_cast<char>(cor), 0, 0, 0};
    s += chunk;
    // XOR with 1 flips the lowest bit, so the stored CRC is certain to differ from the computed
    // one.
    be32(s, static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(chunk.data()), 17)) ^ (crcErrado ? 1u : 0u));
    return s + std::string(12, '\0');
}

// SOI, an APP0 segment, a DQT segment and a baseline frame of `w` × `h` with 3 components.
std::string Jpeg(std::uint32_t w, std::uint32_t h, bool comQuadro = true)
{
    std::string s("\xFF\xD8\xFF\xE0", 4);
    // A JPEG segment length counts its own two bytes: 16 is 2 + 14, the 3 below is 2 + 1, and the
    // frame's 17 is 2 + 1 + 2 + 2 + 1 + 9.
    be16(s, 16);
    s += std::string("JFIF\0\1\1\0\0\1\0\1\0\0", 14);
    s += std::string("\xFF\xFF\xDB", 3);  // a fill byte before the marker
    be16(s, 3);
    s.push_back('\0');
    if (comQuadro) {
        s += std::string("\xFF\xC0", 2);
        be16(s, 17);
        s.push_back(8);
        // The frame stores height before width, the reverse of the parameter order.
        be16(s, h);
        be16(s, w);
        s.push_back(3);
        s += std::string("\1\x22\0\2\x11\1\3\x11\1", 9);
    }
    return s + std::string("\xFF\xDA\0\x08", 4) + std::string(10, '\0') + std::string("\xFF\xD9", 2);
}

std::string Gif(std::uint32_t w, std::uint32_t h)
{
    std::string s = "GIF89a";
    le16(s, w);
    le16(s, h);
    return s + std::string("\x80\0\0", 3) + std::string(10, '\0');
}

std::string Bmp(std::int32_t w, std::int32_t h, int bits = 24, std::uint32_t inicioPixels = 54)
{
    std::string s = "BM";
    // 54 is the 14-byte file header plus the 40-byte info header. The 16 bytes after it are fewer
    // than a 16 × 16 image needs, so the accepted case also shows that full pixel data is not
    // required.
    le32(s, 54 + 16);
    le32(s, 0);
    le32(s, inicioPixels);
    le32(s, 40);
    le32(s, static_cast<std::uint32_t>(w));
    le32(s, static_cast<std::uint32_t>(h));
    le16(s, 1);
    le16(s, static_cast<std::uint32_t>(bits));
    return s + std::string(24 + 16, '\0');
}

// Side limit, then total pixels: 4096 × 2048 = 8388608. A side of exactly 4096 is accepted, while
// 4096 × 4096 breaks the second limit alone.
constexpr qv::ImageLimits kLimites{4096, 4096ull * 2048};

struct Caso {
    const char* nome;
    std::string bytes;
    const char* motivo;  // nullptr: read with the kind and size below
    qv::ImageKind tipo = qv::ImageKind::Png;
    std::uint32_t largura = 0, altura = 0;
};

TEST(CabecalhoImagem, TipoEDimensoesOuAFaltaQueRecusa)
{
    const std::string png = Png(640, 480), jpeg = Jpeg(800, 600);
    // The cuts depend on the layouts built above. In the PNG, byte 12 starts the chunk type and 20
    // falls after the width. In the JPEG, byte 20 is where the marker after APP0 starts, so an x
    // there breaks the chain. INT32_MIN has no positive counterpart in 32 bits, yet the message
    // must give 2147483648.
    const Caso casos[] = {
        {"PNG", png, nullptr, qv::ImageKind::Png, 640, 480},
        {"PNG de paleta 4 bits", Png(1, 4096, 4, 3), nullptr, qv::ImageKind::Png, 1, 4096},
        {"JPEG", jpeg, nullptr, qv::ImageKind::Jpeg, 800, 600},
        {"GIF", Gif(32, 16), nullptr, qv::ImageKind::Gif, 32, 16},
        {"BMP", Bmp(16, 16), nullptr, qv::ImageKind::Bmp, 16, 16},
        {"BMP de cima para baixo", Bmp(16, -9), nullptr, qv::ImageKind::Bmp, 16, 9},
        {"texto", "isto nao e imagem", "não é uma imagem PNG, JPEG, GIF ou BMP"},
        {"vazio", "", "não é uma imagem"},
        {"PNG cortado", png.substr(0, 20), "PNG está cortada"},
        {"PNG com CRC errado", Png(640, 480, 8, 6, true), "PNG está danificado"},
        {"PNG sem IHDR primeiro", std::string(png).replace(12, 4, "IDAT"), "PNG está danificado"},
        {"PNG RGB de 4 bits", Png(10, 10, 4, 2), "PNG está danificado"},
        {"PNG de largura 0", Png(0, 10), "não tem largura ou altura"},
        {"PNG largo demais", Png(5000, 10), "5000 × 10 pixels e passa do limite de 4096 pixels de lado"},
        {"PNG de pixels demais", Png(4096, 4096), "passa do limite de 8388608 pixels"},
        {"PNG de largura acima de 2^31", Png(0x80000000u, 1), "PNG está danificado"},
        {"JPEG sem quadro antes da imagem", Jpeg(800, 600, false), "não traz as suas dimensões"},
        {"JPEG cortado no segmento", jpeg.substr(0, 12), "JPEG está cortada"},
        {"JPEG cortado após o SOI", jpeg.substr(0, 3), "JPEG está cortada"},
        {"JPEG com lixo entre segmentos", jpeg.substr(0, 20) + "x" + jpeg.substr(20), "JPEG está danificada"},
        {"JPEG de altura 0", Jpeg(800, 0), "não tem largura ou altura"},
        {"JPEG enorme", Jpeg(65535, 65535), "65535 × 65535 pixels"},
        {"GIF cortado", Gif(3, 3).substr(0, 9), "GIF está cortada"},
        {"BMP de 3 bits", Bmp(16, 16, 3), "BMP está danificado"},
        {"BMP de largura negativa", Bmp(-16, 16), "BMP está danificado"},
        {"BMP com altura mínima", Bmp(1, INT32_MIN), "2147483648 pixels"},
        {"BMP com pixels além do fim", Bmp(16, 16, 24, 1u << 30), "BMP está danificado"},
        {"BMP cortado", Bmp(16, 16).substr(0, 40), "BMP está cortada"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        if (!c.motivo) {
            const qv::ImageHeader h = qv::readImageHeader(c.bytes, kLimites);
            EXPECT_EQ(h.kind, c.tipo);
            EXPECT_EQ(h.width, c.largura);
            EXPECT_EQ(h.height, c.altura);
            continue;
        }
        try {
            qv::readImageHeader(c.bytes, kLimites);
            ADD_FAILURE() << "aceita";
        } catch (const qv::ImageHeaderError& e) {
            // A fragment of the message is enough to match. An exception of another type is not
            // caught here and fails the test.
            EXPECT_NE(std::string(e.what()).find(c.motivo), std::string::npos) << e.what();
        }
    }
}

} // namespace
