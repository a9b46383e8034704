#include "number_format.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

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

} // namespace

std::string formatFixed(long double value, int decimals, const NumberFormat& fmt)
{
    if (decimals < 0) decimals = 0;
    if (decimals > 18) decimals = 18;
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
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
    bool digits = false, sep = false;
    // The digits as a whole number and the count of them after the separator, for the exact case.
    unsigned long long whole = 0;
    int count = 0, decimals = 0;
    while (i < s.size()) {
        char ch = s[i];
        if (ch >= '0' && ch <= '9') {
            c += ch;
            digits = true;
            if (++count <= 19) whole = whole * 10 + static_cast<unsigned>(ch - '0');
            if (sep) ++decimals;
        }
        else if (ch == fmt.decimalSeparator && !sep) { c += '.'; sep = true; }
        else break;
        ++i;
    }
    if (!digits) return std::nullopt;
    if (i == s.size() && count <= 19 && decimals <= 27) {
        // Up to 19 digits are an exact long double, and so is a power of ten up to 10^27: their
        // quotient, rounded once, is the nearest long double to the text, as the conversion below
        // would give.
        long double p = 1;
        for (int k = 0; k < decimals; ++k) p *= 10;
        const long double v = static_cast<long double>(whole) / p;
        return c[0] == '-' ? -v : v;
    }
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
