/*
 * Turns bytes into Base64 text and back, with one alphabet string behind both directions. The
 * encoder packs three bytes into 24 bits and cuts them into four 6-bit indexes; the MIME form
 * wraps that encoder's output into lines. The decoder works in whole groups of four where it can
 * and falls back to single characters around blanks, line ends, padding and a short last group.
 * The throwing decoder is a thin layer over the optional one.
 */
#include "base64.h"

#include <array>
#include <utility>

namespace qv {

namespace {

// A character's position is its 6-bit value. The decoder derives its table from this string, so
// the order must not change.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

bool isSkipped(char c) { return c == '\r' || c == '\n' || c == ' ' || c == '\t'; }

} // namespace

std::string base64Encode(std::string_view bytes)
{
    // Written into its final size: a made file's segment is a quarter of a megabyte.
    std::string out((bytes.size() + 2) / 3 * 4, '\0');
    char* o = out.data();
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        // The casts to unsigned char keep bytes from 0x80 up from being sign-extended into their
        // neighbours' bits. "Man" is 0x4D616E, cut into 19, 22, 5 and 46: "TWFu".
        unsigned v = (unsigned(static_cast<unsigned char>(bytes[i])) << 16) |
                     (unsigned(static_cast<unsigned char>(bytes[i + 1])) << 8) |
                     unsigned(static_cast<unsigned char>(bytes[i + 2]));
        *o++ = kAlphabet[(v >> 18) & 63];
        *o++ = kAlphabet[(v >> 12) & 63];
        *o++ = kAlphabet[(v >> 6) & 63];
        *o++ = kAlphabet[v & 63];
    }
    std::size_t rest = bytes.size() - i;
    // One or two bytes are left. The missing ones count as zero bits and '=' fills the group: "M"
    // gives "TQ==", "Ma" gives "TWE=".
    if (rest > 0) {
        unsigned v = unsigned(static_cast<unsigned char>(bytes[i])) << 16;
        if (rest == 2) v |= unsigned(static_cast<unsigned char>(bytes[i + 1])) << 8;
        *o++ = kAlphabet[(v >> 18) & 63];
        *o++ = kAlphabet[(v >> 12) & 63];
        *o++ = rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
        *o++ = '=';
    }
    return out;
}

std::string base64EncodeMime(std::string_view bytes)
{
    std::string plain = base64Encode(bytes);
    std::string out;
    // Two more for each full line's CR LF, and two for a shorter last line.
    out.reserve(plain.size() + plain.size() / 76 * 2 + 2);
    for (std::size_t i = 0; i < plain.size(); i += 76) {
        out.append(plain, i, 76);
        out += "\r\n";
    }
    return out;
}

std::optional<std::string> tryBase64Decode(std::string_view text)
{
    // Each character's value once, from a table: -1 outside the alphabet.
    static const auto values = [] {
        std::array<signed char, 256> t{};
        t.fill(-1);
        for (int i = 0; i < 64; ++i)
            t[static_cast<unsigned char>(kAlphabet[i])] = static_cast<signed char>(i);
        return t;
    }();
    // An upper bound: three bytes per four characters and room for an incomplete group. The unused
    // end is cut off before returning.
    std::string out(text.size() / 4 * 3 + 3, '\0');
    char* o = out.data();
    unsigned acc = 0;
    int bits = 0;
    std::size_t count = 0;   // alphabet characters seen
    int padding = 0;
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n;) {
        // Four characters of the alphabet at a group's start: three bytes at once (a made file
        // is megabytes of them).
        if (bits == 0 && padding == 0 && i + 4 <= n) {
            const int a = values[static_cast<unsigned char>(text[i])], b = values[static_cast<unsigned char>(text[i + 1])],
                      c = values[static_cast<unsigned char>(text[i + 2])], d = values[static_cast<unsigned char>(text[i + 3])];
            // A single -1 makes the OR negative, so one test covers all four. On failure nothing
            // has been consumed, and the steps below judge the characters one at a time.
            if ((a | b | c | d) >= 0) {
                const unsigned v = (unsigned(a) << 18) | (unsigned(b) << 12) | (unsigned(c) << 6) | unsigned(d);
                *o++ = static_cast<char>(v >> 16);
                *o++ = static_cast<char>((v >> 8) & 0xFF);
                *o++ = static_cast<char>(v & 0xFF);
                count += 4;
                i += 4;
                continue;
            }
        }
        const char ch = text[i++];
        if (isSkipped(ch)) continue;
        if (ch == '=') {
            ++padding;
            continue;
        }
        if (padding > 0) return std::nullopt;   // data after padding
        const int v = values[static_cast<unsigned char>(ch)];
        if (v < 0) return std::nullopt;
        // Only the low `bits` bits of acc are still pending; older ones are shifted out or masked
        // off.
        acc = (acc << 6) | unsigned(v);
        bits += 6;
        ++count;
        if (bits >= 8) {
            bits -= 8;
            *o++ = static_cast<char>((acc >> bits) & 0xFF);
        }
    }
    std::size_t tail = count % 4;
    // A lone last character carries six bits, too few for a byte. Two left over give one byte,
    // three give two.
    if (tail == 1) return std::nullopt;
    if (padding > 0) {
        // Padding completes the last group exactly.
        if (tail == 0 || static_cast<std::size_t>(padding) != 4 - tail) return std::nullopt;
    }
    out.resize(static_cast<std::size_t>(o - out.data()));
    return out;
}

std::string base64Decode(std::string_view text)
{
    auto r = tryBase64Decode(text);
    if (!r) throw std::invalid_argument("invalid Base64 text");
    return std::move(*r);
}

} // namespace qv
