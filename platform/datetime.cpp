/*
 * Converts between calendar dates, clock times, texts and TDateTime, a count of days from
 * 1899-12-30 whose fraction is the time of day. Decoding goes through split and civilFromDays,
 * encoding through the validity checks and daysFromCivil, and the formatters and parsers are built
 * on those two paths. Before day zero the fraction still counts forward in the day although the
 * number is negative, so day and time are joined and split by sign. Local time and its offset from
 * UTC come from the C library's time zone.
 */
#include "datetime.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <stdexcept>

namespace qv {

namespace {

// Counts years from March, so that the leap day comes last and month lengths follow one formula.
// 1970-01-01 becomes year 1969, day 306 of it, and the sum 719468 less the same constant gives 0.
// The date must already be valid.
long daysFromCivil(int y, int m, int d)
{
    // Howard Hinnant's algorithm, days since 1970-01-01.
    y -= m <= 2;
    // Division truncates toward zero; the shift by 399 makes it round down for negative years,
    // which keeps yoe within 0 to 399.
    const long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + long(doe) - 719468;
}

// The inverse of daysFromCivil: finds the 400-year era (146097 days), the year in it, then the
// month counted from March.
DateParts civilFromDays(long z)
{
    z += 719468;
    const long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = unsigned(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long y = long(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp + (mp < 10 ? 3 : -9);
    // January and February belong to the March-based year before, hence the added one.
    return DateParts{int(y + (m <= 2)), int(m), int(d)};
}

// 1899-12-30 is 25569 days before 1970-01-01.
constexpr long kUnixShift = 25569;

// Splits a value into its day number and milliseconds of the day, rounded to the
// millisecond. As in the stored form, a negative value's integral part is the day and its
// fraction (taken as positive) the time of day.
void split(TDateTime v, long long& days, long long& ms)
{
    // Rounding the whole value before splitting it keeps the time below 24 hours: for a positive
    // value, a moment within half a millisecond of midnight becomes 00:00 of the next day.
    long long total = std::llround(std::fabs(v) * 86400000.0);
    days = total / 86400000LL;
    ms = total % 86400000LL;
    if (v < 0) days = -days;
}

} // namespace

bool isLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int daysInMonth(int y, int m)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Zero days for a month that does not exist, which also keeps the index inside the table.
    if (m < 1 || m > 12) return 0;
    return m == 2 && isLeapYear(y) ? 29 : days[m - 1];
}

bool isValidDate(int y, int m, int d) { return y >= 1 && y <= 9999 && m >= 1 && m <= 12 && d >= 1 && d <= daysInMonth(y, m); }
bool isValidTime(int h, int n, int s, int ms) { return h >= 0 && h < 24 && n >= 0 && n < 60 && s >= 0 && s < 60 && ms >= 0 && ms < 1000; }

std::optional<TDateTime> tryEncodeDate(int y, int m, int d)
{
    if (!isValidDate(y, m, d)) return std::nullopt;
    // Shifts the day count from 1970 to 1899-12-30, so that 1970-01-01 gives 25569.
    return double(daysFromCivil(y, m, d) + kUnixShift);
}

TDateTime encodeDate(int y, int m, int d)
{
    auto v = tryEncodeDate(y, m, d);
    if (!v) throw std::invalid_argument("Invalid date");
    return *v;
}

TDateTime encodeTime(int h, int n, int s, int ms)
{
    if (!isValidTime(h, n, s, ms)) throw std::invalid_argument("Invalid time");
    return (h * 3600000.0 + n * 60000.0 + s * 1000.0 + ms) / 86400000.0;
}

TDateTime encodeDateTime(int y, int m, int d, int h, int n, int s, int ms)
{
    double date = encodeDate(y, m, d);
    double time = encodeTime(h, n, s, ms);
    // Before day zero the time is subtracted, as split expects: 1899-12-29 06:00 is -1 - 0.25 =
    // -1.25, read back as day -1 and 06:00.
    return date >= 0 ? date + time : date - time;
}

DateParts decodeDate(TDateTime v)
{
    long long days, ms;
    split(v, days, ms);
    return civilFromDays(long(days) - kUnixShift);
}

TimeParts decodeTime(TDateTime v)
{
    long long days, ms;
    split(v, days, ms);
    TimeParts t;
    t.hour = int(ms / 3600000);
    t.minute = int(ms / 60000 % 60);
    t.second = int(ms / 1000 % 60);
    t.millisecond = int(ms % 1000);
    return t;
}

// From 1 for Sunday to 7 for Saturday.
int dayOfWeek(TDateTime v)
{
    long long d, ms;
    split(v, d, ms);
    // 1899-12-30 was a Saturday (7).
    long long r = ((d % 7) + 7) % 7; // 0 -> Saturday
    // The remainder was made non-negative above, so days before 1899-12-30 work too. Day 0 gives
    // (0 + 6) % 7 + 1 = 7, and day 1, a Sunday, gives 1.
    return int((r + 6) % 7) + 1;
}

// Goes through the calendar parts instead of rounding the number down, which would move a negative
// value with a time to the day before: -1.25 gives -1 here, not -2.
TDateTime dateOf(TDateTime v)
{
    DateParts p = decodeDate(v);
    return encodeDate(p.year, p.month, p.day);
}

TDateTime timeOf(TDateTime v)
{
    TimeParts t = decodeTime(v);
    return encodeTime(t.hour, t.minute, t.second, t.millisecond);
}

namespace {
// A leap second arrives as 60, which encodeTime refuses, so it is held at 59.
TDateTime fromTm(const std::tm& tm, int ms)
{
    return encodeDateTime(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min,
                          tm.tm_sec > 59 ? 59 : tm.tm_sec, ms);
}
}

TDateTime now()
{
    auto tp = std::chrono::system_clock::now();
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(tp.time_since_epoch()).count();
    // The C library's local time knows whole seconds only; the milliseconds are carried past it
    // and added back in fromTm.
    std::time_t t = std::time_t(ms / 1000);
    std::tm tm{};
    localtime_r(&t, &tm);
    return fromTm(tm, int(ms % 1000));
}

TDateTime nowUtc()
{
    auto tp = std::chrono::system_clock::now();
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(tp.time_since_epoch()).count();
    return double(ms) / 86400000.0 + kUnixShift;
}

TDateTime today() { return std::floor(now()); }

// The offset in days, positive east of Greenwich, in force at the given local moment.
double localUtcOffset(TDateTime local)
{
    DateParts d = decodeDate(local);
    TimeParts t = decodeTime(local);
    std::tm tm{};
    tm.tm_year = d.year - 1900; tm.tm_mon = d.month - 1; tm.tm_mday = d.day;
    // -1 lets mktime decide whether daylight saving applies at that moment.
    tm.tm_hour = t.hour; tm.tm_min = t.minute; tm.tm_sec = t.second; tm.tm_isdst = -1;
    std::time_t tt = mktime(&tm);
    // A moment mktime cannot convert counts as having no offset.
    if (tt == std::time_t(-1)) return 0;
    std::tm gm{};
    gmtime_r(&tt, &gm);
    gm.tm_isdst = tm.tm_isdst;
    // Reads the UTC clock time as if it were local; the gap between the two results is the offset.
    // At three hours behind UTC, local 12:00 is 15:00 UTC, and the difference is -3 h, or -0.125.
    // The daylight flag is copied first so that both conversions use the same rule.
    std::time_t asLocal = mktime(&gm);
    return double(tt - asLocal) / 86400.0;
}

TDateTime incMonth(TDateTime v, int months)
{
    DateParts d = decodeDate(v);
    TimeParts t = decodeTime(v);
    // Months counted from year 0, with January as 0, so that a step over a year's end needs no
    // special case. A result outside years 1 to 9999 makes encodeDateTime throw.
    long total = long(d.year) * 12 + (d.month - 1) + months;
    int y = int(total / 12);
    int m = int(total % 12) + 1;
    // A day the target month lacks becomes its last one: 31 January 2023 plus one month is 28
    // February. Going back a month then gives the 28th, not the 31st.
    int day = std::min(d.day, daysInMonth(y, m));
    return encodeDateTime(y, m, day, t.hour, t.minute, t.second, t.millisecond);
}

TDateTime incDay(TDateTime v, int days) { return v + days; }

namespace {
// v written with at least `width` digits, zeros in front ("%0*d"), appended to out.
void appendPadded(std::string& out, int v, int width)
{
    if (v < 0) {
        char b[16];
        std::snprintf(b, sizeof b, "%0*d", width, v);
        out += b;
        return;
    }
    char b[12];
    int n = 0;
    // Digits come out last first and are copied in reverse below. The loop runs at least once, so
    // zero yields a digit.
    do {
        b[n++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v > 0);
    for (int k = n; k < width; ++k) out += '0';
    while (n > 0) out += b[--n];
}
std::string two(int v)
{
    std::string s;
    appendPadded(s, v, 2);
    return s;
}
}

std::string toIso8601(TDateTime value, bool toUtc)
{
    if (toUtc) {
        TDateTime utc = value - localUtcOffset(value);
        return formatDateTime("yyyy-mm-ddThh:nn:ss.zzz", utc) + "Z";
    }
    double off = localUtcOffset(value);
    // Rounded to whole minutes, since the text has no room for seconds: -0.125 gives -180, written
    // "-03:00". The sign is taken before abs drops it.
    int minutes = int(std::lround(off * 1440));
    std::string sign = minutes < 0 ? "-" : "+";
    minutes = std::abs(minutes);
    return formatDateTime("yyyy-mm-ddThh:nn:ss.zzz", value) + sign + two(minutes / 60) + ":" + two(minutes % 60);
}

std::optional<TDateTime> fromIso8601(const std::string& s, bool returnUtc)
{
    // Reads exactly len digits at pos; false, with out untouched, when the text is too short or
    // holds anything else.
    auto num = [&](size_t pos, size_t len, int& out) {
        if (pos + len > s.size()) return false;
        int v = 0;
        for (size_t i = pos; i < pos + len; ++i) {
            if (s[i] < '0' || s[i] > '9') return false;
            v = v * 10 + (s[i] - '0');
        }
        out = v;
        return true;
    };
    int y, m, d, h = 0, n = 0, sec = 0, ms = 0;
    // The length is tested before the separators are indexed.
    if (!num(0, 4, y) || s.size() < 10 || s[4] != '-' || !num(5, 2, m) || s[7] != '-' || !num(8, 2, d))
        return std::nullopt;
    if (!isValidDate(y, m, d)) return std::nullopt;
    size_t p = 10;
    bool zoned = false;
    double offsetDays = 0;
    if (p < s.size() && (s[p] == 'T' || s[p] == ' ')) {
        ++p;
        // Hours and minutes are required once a time begins; seconds may be missing, and a
        // fraction is accepted only after seconds.
        if (!num(p, 2, h) || p + 2 >= s.size() + 0 || s.size() < p + 5 || s[p + 2] != ':' || !num(p + 3, 2, n))
            return std::nullopt;
        p += 5;
        if (p < s.size() && s[p] == ':') {
            if (!num(p + 1, 2, sec)) return std::nullopt;
            p += 3;
            if (p < s.size() && (s[p] == '.' || s[p] == ',')) {
                ++p;
                int digits = 0, frac = 0;
                while (p < s.size() && s[p] >= '0' && s[p] <= '9') {
                    // Digits past the third are skipped, not rounded, and shorter fractions are
                    // filled up: ".1239" gives 123 and ".5" gives 500.
                    if (digits < 3) { frac = frac * 10 + (s[p] - '0'); ++digits; }
                    ++p;
                }
                if (digits == 0) return std::nullopt;
                while (digits < 3) { frac *= 10; ++digits; }
                ms = frac;
            }
        }
        if (p < s.size()) {
            if (s[p] == 'Z') { zoned = true; ++p; }
            else if (s[p] == '+' || s[p] == '-') {
                int oh, om = 0;
                int sign = s[p] == '-' ? -1 : 1;
                if (!num(p + 1, 2, oh)) return std::nullopt;
                size_t q = p + 3;
                if (q < s.size() && s[q] == ':') ++q;
                // The offset's minutes are optional and so is the colon: "-03", "-0300" and
                // "-03:00" mean the same.
                if (q < s.size()) { if (!num(q, 2, om)) return std::nullopt; q += 2; }
                p = q;
                zoned = true;
                offsetDays = sign * (oh * 60 + om) / 1440.0;
            }
        }
    }
    // Text left over after the parts read above refuses the whole value.
    if (p != s.size()) return std::nullopt;
    if (!isValidTime(h, n, sec, ms)) return std::nullopt;
    TDateTime v = encodeDateTime(y, m, d, h, n, sec, ms);
    if (zoned) {
        // The offset is what local time is ahead of UTC, so it is subtracted: 12:00-03:00 is 15:00
        // UTC.
        TDateTime utc = v - offsetDays;
        if (returnUtc) return utc;
        // UTC to local: the offset depends on the local moment; one correction step suffices
        // except right at a change of offset.
        TDateTime local = utc + localUtcOffset(utc);
        local = utc + localUtcOffset(local);
        return local;
    }
    // Without a zone the value is returned as written, whatever returnUtc says.
    return v;
}

// Replaces the tokens it knows and copies every other character. Months are "mm" and minutes "nn".
// There is no quoting, so literal text in a pattern must not contain a token.
std::string formatDateTime(const std::string& pattern, TDateTime value)
{
    DateParts d = decodeDate(value);
    TimeParts t = decodeTime(value);
    std::string out;
    out.reserve(pattern.size() + 4);
    for (size_t i = 0; i < pattern.size();) {
        auto at = [&](const char* tok) { return pattern.compare(i, std::char_traits<char>::length(tok), tok) == 0; };
        // Tested before "yy", which would otherwise match the first half and write the short year
        // twice.
        if (at("yyyy")) { appendPadded(out, d.year, 4); i += 4; }
        else if (at("yy")) { appendPadded(out, d.year % 100, 2); i += 2; }
        else if (at("mm")) { appendPadded(out, d.month, 2); i += 2; }
        else if (at("dd")) { appendPadded(out, d.day, 2); i += 2; }
        else if (at("hh")) { appendPadded(out, t.hour, 2); i += 2; }
        else if (at("nn")) { appendPadded(out, t.minute, 2); i += 2; }
        else if (at("ss")) { appendPadded(out, t.second, 2); i += 2; }
        else if (at("zzz")) { appendPadded(out, t.millisecond, 3); i += 3; }
        else { out += pattern[i]; ++i; }
    }
    return out;
}

std::string formatDateBR(TDateTime v) { return formatDateTime("dd/mm/yyyy", v); }
std::string formatDateTimeBR(TDateTime v) { return formatDateTime("dd/mm/yyyy hh:nn:ss", v); }

// Reads day/month/year, optionally followed by blanks and a time with hours and minutes at least.
// Blanks around the text are ignored; anything else unexpected gives nullopt.
std::optional<TDateTime> parseDateBR(const std::string& text)
{
    int parts[3] = {0, 0, 0};
    int counts[3] = {0, 0, 0};
    size_t i = 0, n = text.size();
    while (i < n && text[i] == ' ') ++i;
    while (n > i && text[n - 1] == ' ') --n;
    for (int k = 0; k < 3; ++k) {
        // Stops after four digits, so a longer run fails at the separator check or at the end, and
        // parts cannot overflow.
        while (i < n && text[i] >= '0' && text[i] <= '9' && counts[k] < 4) {
            parts[k] = parts[k] * 10 + (text[i] - '0');
            ++counts[k];
            ++i;
        }
        if (counts[k] == 0) return std::nullopt;
        if (k < 2) {
            if (i >= n || text[i] != '/') return std::nullopt;
            ++i;
        }
    }
    // Digit counts, not values, decide here: a year of one or three digits is refused.
    if (counts[0] > 2 || counts[1] > 2 || (counts[2] != 2 && counts[2] != 4)) return std::nullopt;
    int year = parts[2];
    // Two-digit years fall within 1950 to 2049: 49 is 2049 and 50 is 1950.
    if (counts[2] == 2) year += year < 50 ? 2000 : 1900;
    auto date = tryEncodeDate(year, parts[1], parts[0]);
    if (!date) return std::nullopt;
    if (i == n) return date;
    if (text[i] != ' ') return std::nullopt;
    while (i < n && text[i] == ' ') ++i;
    int tp[3] = {0, 0, 0};
    int k = 0;
    for (; k < 3 && i < n; ++k) {
        int c = 0;
        while (i < n && text[i] >= '0' && text[i] <= '9' && c < 2) { tp[k] = tp[k] * 10 + (text[i] - '0'); ++c; ++i; }
        if (c == 0) return std::nullopt;
        if (i < n) {
            // Another part must follow a colon, and nothing may follow the seconds.
            if (text[i] != ':' || k == 2) return std::nullopt;
            ++i;
        }
    }
    // Hours alone are refused; seconds left out stay zero.
    if (k < 2 || i != n) return std::nullopt;
    if (!isValidTime(tp[0], tp[1], tp[2])) return std::nullopt;
    return *date + encodeTime(tp[0], tp[1], tp[2]);
}

} // namespace qv
