#include "base64.h"

namespace qv {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int valueOf(unsigned char c)
{
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

bool isSkipped(char c) { return c == '\r' || c == '\n' || c == ' ' || c == '\t'; }

} // namespace

std::string base64Encode(std::string_view bytes)
{
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        unsigned v = (unsigned(static_cast<unsigned char>(bytes[i])) << 16) |
                     (unsigned(static_cast<unsigned char>(bytes[i + 1])) << 8) |
                     unsigned(static_cast<unsigned char>(bytes[i + 2]));
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    std::size_t rest = bytes.size() - i;
    if (rest > 0) {
        unsigned v = unsigned(static_cast<unsigned char>(bytes[i])) << 16;
        if (rest == 2) v |= unsigned(static_cast<unsigned char>(bytes[i + 1])) << 8;
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::string base64EncodeMime(std::string_view bytes)
{
    std::string plain = base64Encode(bytes);
    std::string out;
    out.reserve(plain.size() + plain.size() / 76 * 2 + 2);
    for (std::size_t i = 0; i < plain.size(); i += 76) {
        out.append(plain, i, 76);
        out += "\r\n";
    }
    return out;
}

std::optional<std::string> tryBase64Decode(std::string_view text)
{
    std::string out;
    out.reserve(text.size() / 4 * 3);
    unsigned acc = 0;
    int bits = 0;
    std::size_t count = 0;   // alphabet characters seen
    int padding = 0;
    for (char ch : text) {
        if (isSkipped(ch)) continue;
        if (ch == '=') {
            ++padding;
            continue;
        }
        if (padding > 0) return std::nullopt;   // data after padding
        int v = valueOf(static_cast<unsigned char>(ch));
        if (v < 0) return std::nullopt;
        acc = (acc << 6) | unsigned(v);
        bits += 6;
        ++count;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((acc >> bits) & 0xFF);
        }
    }
    std::size_t tail = count % 4;
    if (tail == 1) return std::nullopt;
    if (padding > 0) {
        // Padding completes the last group exactly.
        if (tail == 0 || static_cast<std::size_t>(padding) != 4 - tail) return std::nullopt;
    }
    return out;
}

std::string base64Decode(std::string_view text)
{
    auto r = tryBase64Decode(text);
    if (!r) throw std::invalid_argument("invalid Base64 text");
    return *r;
}

} // namespace qv
