#include "uTextoComum.h"

#include "text.h"

#include <charconv>
#include <cmath>

namespace comum {

std::u32string paraCaracteres(std::string_view t)
{
    std::u32string out;
    out.reserve(t.size());
    size_t i = 0;
    const size_t n = t.size();
    while (i < n) {
        unsigned char b = static_cast<unsigned char>(t[i]);
        int extra = 0;
        char32_t cp = 0;
        if (b < 0x80) { out += char32_t(b); ++i; continue; }
        if (b >= 0xC2 && b <= 0xDF) { extra = 1; cp = b & 0x1F; }
        else if (b >= 0xE0 && b <= 0xEF) { extra = 2; cp = b & 0x0F; }
        else if (b >= 0xF0 && b <= 0xF4) { extra = 3; cp = b & 0x07; }
        else { out += char32_t(0xDC00 + b); ++i; continue; }
        bool ok = i + size_t(extra) < n;
        if (ok) {
            for (int k = 1; k <= extra; ++k) {
                unsigned char c = static_cast<unsigned char>(t[i + k]);
                if ((c & 0xC0) != 0x80) { ok = false; break; }
                cp = (cp << 6) | (c & 0x3F);
            }
        }
        // Overlong forms, surrogates and values above U+10FFFF are not valid.
        if (ok && ((extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
                   (cp >= 0xD800 && cp <= 0xDFFF)))
            ok = false;
        if (!ok) { out += char32_t(0xDC00 + b); ++i; continue; }
        out += cp;
        i += size_t(extra) + 1;
    }
    return out;
}

std::string deCaracteres(std::u32string_view cs)
{
    std::string out;
    out.reserve(cs.size());
    for (char32_t c : cs) {
        if (c >= 0xDC80 && c <= 0xDCFF) { out += char(c - 0xDC00); continue; }
        if (c < 0x80) out += char(c);
        else if (c < 0x800) { out += char(0xC0 | (c >> 6)); out += char(0x80 | (c & 0x3F)); }
        else if (c < 0x10000) {
            out += char(0xE0 | (c >> 12)); out += char(0x80 | ((c >> 6) & 0x3F)); out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | (c >> 18)); out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F)); out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

size_t contarCaracteres(std::string_view t) { return paraCaracteres(t).size(); }

std::string copiar(std::string_view t, long long inicio, long long quantidade)
{
    std::u32string cs = paraCaracteres(t);
    if (inicio < 1) inicio = 1;
    if (quantidade <= 0 || inicio > (long long)cs.size()) return {};
    size_t from = size_t(inicio - 1);
    size_t len = std::min<size_t>(size_t(quantidade), cs.size() - from);
    return deCaracteres(std::u32string_view(cs).substr(from, len));
}

std::string esquerda(std::string_view t, long long quantidade) { return copiar(t, 1, quantidade); }

std::string trim(std::string_view t)
{
    size_t b = 0, e = t.size();
    while (b < e && static_cast<unsigned char>(t[b]) <= ' ') ++b;
    while (e > b && static_cast<unsigned char>(t[e - 1]) <= ' ') --e;
    return std::string(t.substr(b, e - b));
}

bool ehDigito(char32_t c) { return c >= U'0' && c <= U'9'; }
bool ehLetraAscii(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'); }
char32_t maiusculaAscii(char32_t c) { return c >= U'a' && c <= U'z' ? c - 32 : c; }
char32_t minusculaAscii(char32_t c) { return c >= U'A' && c <= U'Z' ? c + 32 : c; }

std::string substituirTodos(std::string_view t, std::string_view de, std::string_view para)
{
    return qv::replaceAll(t, de, para);
}

std::string removerCaracteres(std::string_view t, std::string_view quais)
{
    std::string out;
    out.reserve(t.size());
    for (char c : t)
        if (quais.find(c) == std::string_view::npos) out += c;
    return out;
}

bool contem(std::string_view t, std::string_view parte) { return t.find(parte) != std::string_view::npos; }

namespace {

// Checks the regional number form and rewrites it with a full stop for the C++ readers.
std::optional<std::string> normalizarNumero(std::string_view texto, const qv::NumberFormat& fmt, bool expoente)
{
    std::string s = trim(texto);
    std::string c;
    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        if (s[i] == '-') c += '-';
        ++i;
    }
    bool digitos = false, sep = false;
    for (; i < s.size(); ++i) {
        char ch = s[i];
        if (ch >= '0' && ch <= '9') { c += ch; digitos = true; }
        else if (ch == fmt.decimalSeparator && !sep) { c += '.'; sep = true; }
        else break;
    }
    if (!digitos) return std::nullopt;
    if (expoente && i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        c += 'e';
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) c += s[i++];
        bool d = false;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') { c += s[i++]; d = true; }
        if (!d) return std::nullopt;
    }
    if (i != s.size()) return std::nullopt;
    return c;
}

template <class T>
std::optional<T> lerNumero(std::string_view texto, const qv::NumberFormat& fmt, bool expoente)
{
    auto c = normalizarNumero(texto, fmt, expoente);
    if (!c) return std::nullopt;
    T v{};
    auto r = std::from_chars(c->data(), c->data() + c->size(), v, std::chars_format::general);
    if (r.ec != std::errc() || r.ptr != c->data() + c->size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::string trocarPonto(std::string s, char sep)
{
    for (char& ch : s)
        if (ch == '.') ch = sep;
    return s;
}

} // namespace

std::optional<std::string> numeroComPonto(std::string_view t, const qv::NumberFormat& fmt, bool e)
{
    return normalizarNumero(t, fmt, e);
}

std::optional<double> lerDouble(std::string_view t, const qv::NumberFormat& fmt, bool e) { return lerNumero<double>(t, fmt, e); }
std::optional<long double> lerLongDouble(std::string_view t, const qv::NumberFormat& fmt, bool e) { return lerNumero<long double>(t, fmt, e); }

std::optional<std::string> fixo(double valor, int decimais, const qv::NumberFormat& fmt)
{
    if (!std::isfinite(valor)) return std::nullopt;
    if (decimais < 0) decimais = 0;
    if (valor == 0) valor = 0; // no "-0"
    char buf[400];
    auto r = std::to_chars(buf, buf + sizeof buf, valor, std::chars_format::fixed, decimais);
    if (r.ec != std::errc()) return std::nullopt;
    std::string s(buf, r.ptr);
    // A negative value that shows as zero loses its sign.
    if (s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);
    return trocarPonto(s, fmt.decimalSeparator);
}

std::string geral(double valor, const qv::NumberFormat& fmt)
{
    // The platform's general form with 15 digits, its exponent written without "+".
    std::string s = qv::formatGeneral(valor, 15, fmt);
    if (auto e = s.find("E+"); e != std::string::npos) s.erase(e + 1, 1);
    return s;
}

} // namespace comum
