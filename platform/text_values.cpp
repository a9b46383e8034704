/*
 * Turns texts into dates, numbers and strings of a fixed shape. The fixed-layout readers work on a
 * trimmed copy, check it with allDigits and then convert the pieces with number, which checks
 * nothing itself. The dates they assemble are judged by tryEncodeDate and isValidTime, with the
 * time added as a fraction of a day and 0 standing for no date. A text that does not fit goes to
 * fail, which throws, except in compactTimestamp, which answers 0. internetMailDate works
 * differently: it sorts tokens by their form, fills the gaps with defaults and shifts the result
 * by the zone.
 */
#include "text_values.h"

#include "text.h"

#include <algorithm>
#include <vector>

namespace qv {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// An empty text is not digits, so the readers refuse an empty field, such as the middle one of
// "15//2024", without a test of their own.
bool allDigits(std::string_view s)
{
    if (s.empty()) return false;
    for (char c : s)
        if (!isDigit(c)) return false;
    return true;
}

// Expects digits only and has no overflow check: callers verify the characters first and pass at
// most nine digits, which fit an int.
int number(std::string_view s)
{
    int v = 0;
    for (char c : s) v = v * 10 + (c - '0');
    return v;
}

[[noreturn]] void fail(std::string_view what, std::string_view text)
{
    throw TextValueError(std::string(what) + ": \"" + std::string(text.substr(0, 60)) + "\"");
}

bool isDateSeparator(char c) { return c == '.' || c == '-' || c == '/'; }

// One part of a pattern's date: 'D', 'M' or 'Y' with its width.
struct PatternPart {
    char kind;
    std::size_t width;
};

// Groups runs of the same letter, in either case: "DD/MM/YYYY" gives D with width 2, M with 2 and
// Y with 4, in that order. Other characters end a run and add no part.
std::vector<PatternPart> dateParts(std::string_view pattern, bool& separated)
{
    std::vector<PatternPart> parts;
    separated = false;
    for (std::size_t i = 0; i < pattern.size();) {
        char c = static_cast<char>(pattern[i] & ~0x20);   // upper case
        if (c == 'D' || c == 'M' || c == 'Y') {
            std::size_t j = i;
            while (j < pattern.size() && static_cast<char>(pattern[j] & ~0x20) == c) ++j;
            parts.push_back({c, j - i});
            i = j;
        } else {
            separated = true;
            ++i;
        }
    }
    return parts;
}

} // namespace

TDateTime dateWithPattern(std::string_view raw, std::string_view pattern)
{
    std::string text = trim(raw);
    if (text.empty() || text == "0") return 0;
    std::size_t patternBlank = pattern.find(' ');
    std::string_view datePattern = pattern.substr(0, patternBlank);
    bool patternHasTime = patternBlank != std::string_view::npos;

    std::size_t blank = text.find(' ');
    std::string datePart = text.substr(0, blank);
    std::string timePart = blank == std::string::npos ? std::string() : trim(std::string_view(text).substr(blank + 1));
    // A time is accepted only when the pattern has a blank. The pattern's time letters are not
    // consulted: the time is read as hours, minutes, seconds.
    if (!timePart.empty() && !patternHasTime) fail("Data fora do formato " + std::string(pattern), raw);

    bool separated = false;
    std::vector<PatternPart> parts = dateParts(datePattern, separated);
    int year = -1, month = -1, day = -1;
    auto store = [&](char kind, std::string_view v) {
        // The limit of four digits also keeps number within an int.
        if (!allDigits(v) || v.size() > 4) fail("Data fora do formato " + std::string(pattern), raw);
        int n = number(v);
        (kind == 'Y' ? year : kind == 'M' ? month : day) = n;
    };
    std::vector<std::string_view> fields;
    bool textSeparated = false;
    for (char c : datePart)
        if (isDateSeparator(c)) textSeparated = true;
    if (textSeparated) {
        std::string_view d(datePart);
        std::size_t start = 0;
        for (std::size_t i = 0; i <= d.size(); ++i)
            if (i == d.size() || isDateSeparator(d[i])) {
                fields.push_back(d.substr(start, i - start));
                start = i + 1;
            }
    } else {
        // By position: the pattern's widths (a six-character text leaves the day out).
        std::size_t pos = 0;
        // For "202403" under "YYYYMMDD" the D part is passed over, which leaves the fields "2024"
        // and "03".
        bool yearMonth = datePart.size() == 6 && parts.size() == 3;
        for (const auto& p : parts) {
            if (yearMonth && p.kind == 'D') continue;
            // The min keeps substr from throwing when the text is shorter than the pattern. Short
            // and long texts are both refused after the loop, where the summed widths must equal
            // the text's length.
            fields.push_back(std::string_view(datePart).substr(std::min(pos, datePart.size()), p.width));
            pos += p.width;
        }
        if (pos != datePart.size()) fail("Data fora do formato " + std::string(pattern), raw);
    }
    std::size_t f = 0;
    // One field fewer than the pattern has parts means the day was left out: "03/2024" under
    // "DD/MM/YYYY" stores month 3 and year 2024.
    bool noDay = fields.size() + 1 == parts.size();
    if (fields.size() != parts.size() && !noDay) fail("Data fora do formato " + std::string(pattern), raw);
    for (const auto& p : parts) {
        if (noDay && p.kind == 'D') continue;
        store(p.kind, fields[f++]);
    }
    if (day < 0) day = 1;
    if (year < 0 || month < 0) fail("Data fora do formato " + std::string(pattern), raw);
    // Returns ahead of the calendar check, so "00/00/0000" gives 0 whatever its month and day
    // hold.
    if (year == 0) return 0;
    auto date = tryEncodeDate(year, month, day);
    if (!date) fail("Data inválida", raw);
    TDateTime result = *date;
    if (!timePart.empty()) {
        int hms[3] = {0, 0, 0};
        std::size_t start = 0, k = 0;
        std::string_view t(timePart);
        for (std::size_t i = 0; i <= t.size(); ++i)
            if (i == t.size() || t[i] == ':') {
                std::string_view v = t.substr(start, i - start);
                // k is tested before hms[k] is written, so a fourth field raises instead of
                // running past the array. "10:30" leaves the seconds at 0.
                if (k > 2 || !allDigits(v) || v.size() > 2) fail("Hora fora do formato " + std::string(pattern), raw);
                hms[k++] = number(v);
                start = i + 1;
            }
        if (!isValidTime(hms[0], hms[1], hms[2])) fail("Hora inválida", raw);
        result += encodeTime(hms[0], hms[1], hms[2]);
    }
    return result;
}

TDateTime positionalIsoDateTime(std::string_view raw)
{
    std::string text = trim(raw);
    if (text.empty()) return 0;
    if (text.size() < 10) fail("Data e hora curta demais", raw);
    // Reads up to len digits at pos. A required part must be complete; an optional one is 0 past
    // the end and may be cut short, so a text ending in "T1" gives hour 1. A non-digit raises in
    // both cases. The characters between the parts are not looked at.
    auto at = [&](std::size_t pos, std::size_t len, bool required) -> int {
        if (pos >= text.size()) {
            if (required) fail("Data e hora inválida", raw);
            return 0;
        }
        std::string_view v = std::string_view(text).substr(pos, len);
        if (!allDigits(v) || v.size() != len) {
            if (required || !allDigits(v)) fail("Data e hora inválida", raw);
        }
        return number(v);
    };
    int y = at(0, 4, true), mo = at(5, 2, true), d = at(8, 2, true);
    int h = at(11, 2, false), mi = at(14, 2, false), s = at(17, 2, false);
    int ms = 0;
    if (text.size() > 20) {
        std::string digits = digitsOnly(std::string_view(text).substr(20, 3));
        if (!digits.empty()) ms = number(digits);
    }
    if (y == 0) return 0;
    auto date = tryEncodeDate(y, mo, d);
    if (!date || !isValidTime(h, mi, s, ms)) fail("Data e hora inválida", raw);
    return *date + encodeTime(h, mi, s, ms);
}

TDateTime compactTimestamp(std::string_view raw)
{
    std::string text = trim(raw);
    if (!allDigits(text)) return 0;
    // A part that starts past the end is 0, so "20240315" is midnight of that day. Digits after
    // the fourteenth are ignored.
    auto part = [&](std::size_t pos, std::size_t len) {
        return pos < text.size() ? number(std::string_view(text).substr(pos, len)) : 0;
    };
    int y = part(0, 4), mo = part(4, 2), d = part(6, 2), h = part(8, 2), mi = part(10, 2), s = part(12, 2);
    auto date = tryEncodeDate(y, mo, d);
    if (!date || !isValidTime(h, mi, s)) return 0;
    return *date + encodeTime(h, mi, s);
}

int64_t wholeNumber(std::string_view raw)
{
    std::string text = trim(raw);
    std::string_view t(text);
    bool negative = false;
    if (!t.empty() && (t[0] == '-' || t[0] == '+')) {
        negative = t[0] == '-';
        t.remove_prefix(1);
    }
    if (!allDigits(t)) fail("Número inteiro inválido", raw);
    // The magnitude is gathered unsigned because the lowest int64_t has one that is 1 above
    // INT64_MAX.
    uint64_t v = 0;
    for (char c : t) {
        // Tests before multiplying that the new value stays within 2^63: with v at
        // 922337203685477580, a digit 8 passes and a 9 is refused.
        if (v > (static_cast<uint64_t>(INT64_MAX) + 1 - (c - '0')) / 10) fail("Número inteiro fora do limite", raw);
        v = v * 10 + static_cast<uint64_t>(c - '0');
    }
    if (!negative && v > static_cast<uint64_t>(INT64_MAX)) fail("Número inteiro fora do limite", raw);
    // Subtracting in unsigned arithmetic is defined for 2^63 as well, where negating an int64_t
    // would overflow.
    return negative ? static_cast<int64_t>(0 - v) : static_cast<int64_t>(v);
}

double impliedDecimals(std::string_view raw, int decimals)
{
    std::string text = trim(raw);
    if (text.empty()) return 0;
    std::string_view t(text);
    bool negative = t[0] == '-';
    if (negative) t.remove_prefix(1);
    // A lone "-" is empty by now and raises here, as does a leading "+".
    if (!allDigits(t) || t.size() > 30) fail("Número inválido", raw);
    std::string digits(t);
    std::size_t n = decimals > 0 ? static_cast<std::size_t>(decimals) : 0;
    // Guarantees at least n digits, so the subtractions below cannot wrap: "5" with 2 decimals
    // becomes "05", split into "" and "05".
    if (digits.size() < n) digits.insert(0, n - digits.size(), '0');
    std::string whole = digits.substr(0, digits.size() - n), frac = digits.substr(digits.size() - n);
    double v = std::stod((whole.empty() ? std::string("0") : whole) + (frac.empty() ? "" : "." + frac));
    return negative ? -v : v;
}

std::string digitsOnly(std::string_view text)
{
    std::string r;
    for (char c : text)
        if (isDigit(c)) r += c;
    return r;
}

std::string lettersAndDigits(std::string_view text, bool keepPlusSlash)
{
    // Bytes outside ASCII match no branch and are dropped, not replaced by a plain letter: "São
    // 12" gives "SO12".
    std::string r;
    for (char c : text) {
        if (isDigit(c) || (c >= 'A' && c <= 'Z')) r += c;
        else if (c >= 'a' && c <= 'z') r += static_cast<char>(c - 'a' + 'A');
        else if (keepPlusSlash && (c == '+' || c == '/')) r += c;
    }
    return r;
}

std::string fixedWidth(std::string_view text, std::size_t width, char fill)
{
    // Taken first so that width minus size cannot wrap below. At width 3 with fill '0', "7" gives
    // "007" and "12345" gives "123".
    if (text.size() >= width) return std::string(text.substr(0, width));
    return std::string(width - text.size(), fill) + std::string(text);
}

namespace {

// Month abbreviations, lower case: English, French, German, Czech and Brazilian forms.
int mailMonth(std::string_view token)
{
    // The nullptr that ends a row stops the search loop, so a new name must go before it and in
    // lower case. The whole token has to match: "march" finds nothing.
    static const char* const months[12][8] = {
        {"jan", "janv", "led", nullptr},
        {"feb", "fev", "f\xc3\xa9v", "\xc3\xbano", "uno", nullptr},
        {"mar", "mars", "m\xc3\xa4r", "mae", "b\xc5\x99\x65", "bre", nullptr},
        {"apr", "avr", "abr", "dub", nullptr},
        {"may", "mai", "kv\xc4\x9b", "kve", nullptr},
        {"jun", "juin", "\xc4\x8d\x65r", "cer", nullptr},
        {"jul", "juil", "\xc4\x8dvc", "cvc", nullptr},
        {"aug", "ao\xc3\xbb", "aou", "ago", "srp", nullptr},
        {"sep", "sept", "set", "z\xc3\xa1\xc5\x99", "zar", nullptr},
        {"oct", "okt", "out", "\xc5\x99\xc3\xadj", "rij", nullptr},
        {"nov", "lis", nullptr},
        {"dec", "d\xc3\xa9\x63", "dez", "pro", nullptr},
    };
    std::string lower;
    for (char c : token) lower += (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
    // Upper-case accented letters of the tables (two-byte UTF-8) to lower case.
    for (std::size_t i = 0; i + 1 < lower.size(); ++i) {
        unsigned char a = static_cast<unsigned char>(lower[i]), b = static_cast<unsigned char>(lower[i + 1]);
        // After 0xC3 a capital lies 0x20 below its small letter: 0xC3 0x89 becomes 0xC3 0xA9. 0x97
        // is the multiplication sign and stays. After 0xC4 and 0xC5 the capitals of the table's
        // letters are even and the small letter comes next: 0x8C becomes 0x8D.
        if (a == 0xC3 && b >= 0x80 && b <= 0x9E && b != 0x97) lower[i + 1] = static_cast<char>(b + 0x20);
        else if ((a == 0xC4 || a == 0xC5) && (b & 1) == 0) lower[i + 1] = static_cast<char>(b + 1);
        if (a >= 0xC0) ++i;
    }
    for (int m = 0; m < 12; ++m)
        for (const char* const* n = months[m]; *n; ++n)
            if (lower == *n) return m + 1;
    return 0;
}

// Minutes east of universal time of a zone token; false when the token is no zone.
bool mailZone(std::string_view t, int& minutes)
{
    if (t.size() == 5 && (t[0] == '+' || t[0] == '-') && allDigits(t.substr(1))) {
        // "-0330" gives 3 * 60 + 30 = 210, turned into -210 by the sign.
        minutes = number(t.substr(1, 2)) * 60 + number(t.substr(3, 2));
        if (t[0] == '-') minutes = -minutes;
        return true;
    }
    static const struct {
        const char* name;
        int minutes;
    } names[] = {{"GMT", 0}, {"UT", 0}, {"UTC", 0}, {"Z", 0}, {"EST", -300}, {"EDT", -240}, {"CST", -360},
                 {"CDT", -300}, {"MST", -420}, {"MDT", -360}, {"PST", -480}, {"PDT", -420}};
    std::string upper;
    for (char c : t) upper += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
    for (const auto& n : names)
        if (upper == n.name) {
            minutes = n.minutes;
            return true;
        }
    return false;
}

} // namespace

TDateTime internetMailDate(std::string_view raw)
{
    std::string text(raw);
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] == '-' && (i == 0 || text[i - 1] != ' ')) text[i] = ' ';
    int year = -1, month = 0, day = 0, zone = 0;
    int hour = 0, minute = 0, second = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == ',')) ++i;
        std::size_t j = i;
        while (j < text.size() && text[j] != ' ' && text[j] != '\t' && text[j] != ',') ++j;
        std::string_view token = std::string_view(text).substr(i, j - i);
        i = j;
        if (token.empty()) continue;
        int z = 0;
        if (mailZone(token, z)) {
            zone = z;
        } else if (token == "DST" || token == "dst") {
            // Adds to the zone read so far, so it counts only after the zone's token: "EST DST"
            // gives -300 + 60 = -240, while a later zone overwrites it.
            zone += 60;
        } else if (std::count(token.begin(), token.end(), ':') >= 2) {
            std::vector<std::string_view> parts;
            std::size_t a = 0;
            for (std::size_t k = 0; k <= token.size(); ++k)
                if (k == token.size() || token[k] == ':') {
                    parts.push_back(token.substr(a, k - a));
                    a = k + 1;
                }
            // Two colons guarantee three parts, so these indexes exist; parts beyond the third are
            // ignored.
            for (std::size_t k = 0; k < 3; ++k)
                if (!allDigits(parts[k]) || parts[k].size() > 2) fail("Hora inválida", token);
            hour = number(parts[0]);
            minute = number(parts[1]);
            second = number(parts[2]);
            if (hour > 23 || minute > 59 || second > 59) fail("Hora inválida", token);
        } else if (allDigits(token) && token.size() <= 9) {
            int n = number(token);
            // The first number from 1 to 31 becomes the day, so in "15 Mar 24" the 24 is left for
            // the year.
            if (day == 0 && n < 32 && n > 0) {
                day = n;
            } else if (year < 0 && (month > 0 || n > 12)) {
                // 24 becomes 2024, 99 becomes 1999 and 124 becomes 2024. The first step already
                // lifts its result above 1000, so the second cannot add to it.
                if (n < 32) n += 2000;
                if (n < 1000) n += 1900;
                year = n;
            }
        } else if (month == 0) {
            month = mailMonth(token);
        }
    }
    if (year < 0) year = 1980;
    if (month == 0) month = 1;
    if (day == 0) day = 1;
    if (year > 9999) fail("Data inválida", raw);
    static const int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int last = lengths[month - 1] + (month == 2 && year % 4 == 0 && (year % 100 != 0 || year % 400 == 0) ? 1 : 0);
    if (day > last) day = last;
    // The zone is in minutes east and a day has 1440: 10:00 at -180 becomes 10:00 plus 0.125 day,
    // 13:00 universal time.
    TDateTime utc = encodeDateTime(year, month, day, hour, minute, second) - zone / 1440.0;
    // The offset is looked up twice, for the universal time and then for the local time it leads
    // to; the second one goes into the result.
    TDateTime local = utc + localUtcOffset(utc);
    return utc + localUtcOffset(local);
}

} // namespace qv
