#include "number_format.h"

#include "decimal.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace qv {

const NumberFormat& formatBR()
{
    static const NumberFormat f;
    return f;
}

namespace {

std::string replaceDot(std::string s, char sep)
{
    for (char& c : s)
        if (c == '.') c = sep;
    return s;
}

// Locale-free replacements for printf's %f and %e (the process locale may use a decimal comma).
template <typename T>
std::string toChars(T value, std::chars_format format, int precision)
{
    char buf[512];
    auto r = std::to_chars(buf, buf + sizeof buf, value, format, precision);
    return std::string(buf, r.ptr);
}

std::string trim(const std::string& s)
{
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
    return s.substr(b, e - b);
}

// 10^d and 5^d for the decimals formatFixed takes (each 10^d is exact as a long double).
constexpr long double kPow10[19] = {1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,  1e8L, 1e9L,
                                    1e10L, 1e11L, 1e12L, 1e13L, 1e14L, 1e15L, 1e16L, 1e17L, 1e18L};
constexpr std::uint64_t kPow5[19] = {1ULL,           5ULL,           25ULL,          125ULL,          625ULL,
                                     3125ULL,        15625ULL,       78125ULL,       390625ULL,       1953125ULL,
                                     9765625ULL,     48828125ULL,    244140625ULL,   1220703125ULL,   6103515625ULL,
                                     30517578125ULL, 152587890625ULL, 762939453125ULL, 3814697265625ULL};

// formatFixed without printf, in integers: the long double is m * 2^e exactly (a 64-bit
// mantissa), so value * 10^d is m * 5^d * 2^(e + d), which rounds to nearest in 128 bits. The
// digits are those printf gives whenever the value is not on a tie; false (the printf path
// decides) on a tie, where the scaled long double lands on one, and for magnitudes beyond
// 128 bits or too small for the shift.
bool fixedByIntegers(long double value, int decimals, char sep, std::string& out)
{
    if constexpr (std::numeric_limits<long double>::digits != 64) return false;
    const long double scaled = value * kPow10[decimals];
    if (std::fabs(scaled - std::trunc(scaled)) == 0.5L) return false;
    int exp = 0;
    const long double f = std::frexp(std::fabs(value), &exp);   // |value| = f * 2^exp, f in [0.5, 1)
    unsigned __int128 q = 0;
    if (f != 0) {
        const auto m = static_cast<std::uint64_t>(std::ldexp(f, 64));
        const unsigned __int128 n = static_cast<unsigned __int128>(m) * kPow5[decimals];   // below 2^106
        const int shift = exp - 64 + decimals;
        if (shift >= 0) {
            if (shift > 21) return false;
            q = n << shift;
        } else {
            if (shift < -120) return false;
            const int right = -shift;
            q = n >> right;
            const unsigned __int128 rest = n - (q << right), half = static_cast<unsigned __int128>(1) << (right - 1);
            if (rest == half) return false;
            if (rest > half) ++q;
        }
    }
    const bool zero = q == 0;
    char digits[48];
    char* end = digits + sizeof digits;
    char* p = end;
    while (q > std::numeric_limits<std::uint64_t>::max()) {
        *--p = static_cast<char>('0' + static_cast<int>(q % 10));
        q /= 10;
    }
    auto low = static_cast<std::uint64_t>(q);
    do {
        *--p = static_cast<char>('0' + static_cast<int>(low % 10));
        low /= 10;
    } while (low != 0);
    while (end - p < decimals + 1) *--p = '0';
    const bool negative = value < 0 && !zero;   // what rounds to zero prints without its sign
    out.clear();
    out.reserve(static_cast<std::size_t>(end - p) + 2);
    if (negative) out += '-';
    out.append(p, end - decimals);
    if (decimals > 0) {
        out += sep;
        out.append(end - decimals, end);
    }
    return true;
}

} // namespace

std::string formatFixed(long double value, int decimals, const NumberFormat& fmt)
{
    if (decimals < 0) decimals = 0;
    if (decimals > 18) decimals = 18;
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
    if (std::string fast; fixedByIntegers(value, decimals, fmt.decimalSeparator, fast)) return fast;
    // printf rounds the exact binary value half to even; only an exact tie can differ from
    // half away from zero, so exact ties are rounded outward here.
    std::string s = toChars(value, std::chars_format::fixed, decimals);
    long double scaled = value * std::pow(10.0L, decimals);
    long double frac = std::fabs(scaled - std::trunc(scaled));
    if (frac == 0.5L) {
        long double r = std::trunc(scaled) + (value < 0 ? -1 : 1);
        s = toChars(r / std::pow(10.0L, decimals), std::chars_format::fixed, decimals);
    }
    if (s == "-0" || s.rfind("-0.", 0) == 0) {
        bool allZero = s.find_first_not_of("-0.") == std::string::npos;
        if (allZero) s.erase(0, 1);
    }
    return replaceDot(s, fmt.decimalSeparator);
}

std::string formatNumber(long double value, int decimals, const NumberFormat& fmt)
{
    std::string s = formatFixed(value, decimals, fmt);
    if (s == "NAN" || s == "INF" || s == "-INF") return s;
    size_t start = s[0] == '-' ? 1 : 0;
    size_t end = s.find(fmt.decimalSeparator);
    if (end == std::string::npos) end = s.size();
    std::string out = s.substr(0, start);
    size_t len = end - start;
    for (size_t i = 0; i < len; ++i) {
        out += s[start + i];
        size_t remaining = len - i - 1;
        if (remaining > 0 && remaining % 3 == 0) out += fmt.thousandSeparator;
    }
    out += s.substr(end);
    return out;
}

std::string formatGeneral(double value, int precision, const NumberFormat& fmt)
{
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
    if (value == 0) return "0";
    std::string sci = toChars(value, std::chars_format::scientific, precision - 1);
    // Exponent of the value rounded to `precision` digits.
    size_t e = sci.find('e');
    int exponent = std::atoi(sci.c_str() + e + 1);
    std::string out;
    if (exponent >= precision || exponent < -5) {
        std::string mant = sci.substr(0, e);
        if (mant.find('.') != std::string::npos) {
            while (!mant.empty() && mant.back() == '0') mant.pop_back();
            if (!mant.empty() && mant.back() == '.') mant.pop_back();
        }
        out = mant + (exponent < 0 ? "E-" : "E+") + std::to_string(std::abs(exponent));
    } else {
        int decimals = precision - 1 - exponent;
        if (decimals < 0) decimals = 0;
        out = toChars(value, std::chars_format::fixed, decimals);
        if (out.find('.') != std::string::npos) {
            while (!out.empty() && out.back() == '0') out.pop_back();
            if (!out.empty() && out.back() == '.') out.pop_back();
        }
        if (out == "-0") out = "0";
    }
    return replaceDot(out, fmt.decimalSeparator);
}

std::optional<long double> parseNumber(const std::string& text, const NumberFormat& fmt)
{
    std::string s = trim(text);
    if (s.empty()) return std::nullopt;
    std::string c;
    size_t i = 0;
    // from_chars takes a leading '-' but no '+'.
    if (s[i] == '+') ++i;
    else if (s[i] == '-') c += s[i++];
    // The usual form, digits with one separator and nothing after them, is read exactly.
    qv::ShortDecimal exact;
    if (readShortDecimal(std::string_view(s).substr(i), fmt.decimalSeparator, exact)) {
        const long double v = shortDecimalToLongDouble(exact);
        return c.empty() ? v : -v;
    }
    bool digits = false, sep = false;
    while (i < s.size()) {
        char ch = s[i];
        if (ch >= '0' && ch <= '9') { c += ch; digits = true; }
        else if (ch == fmt.decimalSeparator && !sep) { c += '.'; sep = true; }
        else break;
        ++i;
    }
    if (!digits) return std::nullopt;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        c += 'e';
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) c += s[i++];
        bool expDigits = false;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') { c += s[i++]; expDigits = true; }
        if (!expDigits) return std::nullopt;
    }
    if (i != s.size()) return std::nullopt;
    long double v = 0;
    auto r = std::from_chars(c.data(), c.data() + c.size(), v);
    if (r.ec != std::errc() || r.ptr != c.data() + c.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<long double> parseTypedNumber(const std::string& text, const NumberFormat& fmt)
{
    const std::string s = trim(text);
    if (s.find(fmt.thousandSeparator) == std::string::npos) return parseNumber(s, fmt);
    const std::size_t sinal = (!s.empty() && (s[0] == '+' || s[0] == '-')) ? 1 : 0;
    const std::size_t decimal = s.find(fmt.decimalSeparator);
    const std::string inteira = s.substr(sinal, decimal == std::string::npos ? std::string::npos : decimal - sinal);
    // First group of one to three digits, then groups of exactly three, each after one separator.
    std::string semGrupos = s.substr(0, sinal);
    std::size_t grupo = 0, grupos = 0;
    for (std::size_t i = 0; i <= inteira.size(); ++i) {
        if (i == inteira.size() || inteira[i] == fmt.thousandSeparator) {
            if (grupo == 0 || grupo > 3 || (grupos > 0 && grupo != 3)) return std::nullopt;
            ++grupos;
            grupo = 0;
        } else if (inteira[i] >= '0' && inteira[i] <= '9') {
            semGrupos += inteira[i];
            ++grupo;
        } else {
            return std::nullopt;
        }
    }
    if (decimal != std::string::npos) semGrupos += s.substr(decimal);
    return parseNumber(semGrupos, fmt);
}

std::optional<long long> parseInt64(const std::string& text)
{
    std::string s = trim(text);
    if (s.empty()) return std::nullopt;
    size_t i = 0;
    if (s[0] == '+' || s[0] == '-') i = 1;
    if (i == s.size()) return std::nullopt;
    for (size_t k = i; k < s.size(); ++k)
        if (s[k] < '0' || s[k] > '9') return std::nullopt;
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(s.c_str(), &end, 10);
    if (errno == ERANGE) return std::nullopt;
    return v;
}

std::optional<int> parseInt32(const std::string& text)
{
    auto v = parseInt64(text);
    if (!v || *v > INT_MAX || *v < INT_MIN) return std::nullopt;
    return int(*v);
}

} // namespace qv
