/*
 * Checks the readers that turn text into dates, numbers and fixed-width fields, then the size and
 * nesting limits placed in front of the JSON parser. Expected dates are built by dt and compared
 * as TDateTime values. The readers differ in how they treat bad input: some throw TextValueError,
 * others fall back to zero or a fixed date, and the tables pin down which does what.
 */
#include "datetime.h"
#include "json_limits.h"
#include "text_values.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <string>

using namespace qv;

namespace {

TDateTime dt(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0)
{
    return encodeDateTime(y, mo, d, h, mi, s, ms);
}

// Catches TextValueError alone: an exception of another type escapes and fails the test instead of
// counting as a refusal.
bool levanta(auto f)
{
    try {
        f();
    } catch (const TextValueError&) {
        return true;
    }
    return false;
}

} // namespace

TEST(TextValues, DateWithPatternReadsEachLayoutAndRefusesWhatDoesNotFit)
{
    // Separators need not match the pattern, but the order and width of the fields must. Missing
    // trailing parts get defaults, so "202403" becomes 1 March 2024 at 00:00, and an empty or
    // all-zero date gives 0 instead of an error.
    struct Caso {
        const char* texto;
        const char* padrao;
        TDateTime esperado;
    } casos[] = {
        {"05/03/2024 14:07:09", "DD/MM/YYYY hh:nn:ss", dt(2024, 3, 5, 14, 7, 9)},
        {"05.03.2024", "DD/MM/YYYY", dt(2024, 3, 5)},
        {"05-03-2024", "DD/MM/YYYY", dt(2024, 3, 5)},
        {"  2024/03/05 ", "YYYY/MM/DD", dt(2024, 3, 5)},
        {"2024-03-05", "YYYY/MM/DD", dt(2024, 3, 5)},
        {"20240305", "YYYYMMDD", dt(2024, 3, 5)},
        {"202403", "YYYYMMDD", dt(2024, 3, 1)},           // year and month: day 01
        {"2024/03", "YYYY/MM/DD", dt(2024, 3, 1)},
        {"05/03/2024", "DD/MM/YYYY hh:nn:ss", dt(2024, 3, 5)},   // a date alone: 00:00
        {"05/03/2024 14:07", "DD/MM/YYYY hh:nn:ss", dt(2024, 3, 5, 14, 7)},
        {"", "DD/MM/YYYY", 0},
        {"0", "DD/MM/YYYY", 0},
        {"00/00/0000", "DD/MM/YYYY", 0},                  // year 0000
        {"00000000", "YYYYMMDD", 0},
    };
    for (const auto& c : casos) EXPECT_DOUBLE_EQ(dateWithPattern(c.texto, c.padrao), c.esperado) << c.texto << " " << c.padrao;

    // "2024030" has seven digits, neither a full date nor a year and month, so it is refused and
    // not read as a shortened day.
    const char* ruins[][2] = {
        {"31/02/2024", "DD/MM/YYYY"},            // no such day
        {"2024-03-05", "DD/MM/YYYY"},            // year where the day goes
        {"05/03/2024 25:00:00", "DD/MM/YYYY hh:nn:ss"},
        {"05/03/2024 14:07:09", "DD/MM/YYYY"},   // a time the pattern has no room for
        {"5 de março", "DD/MM/YYYY"},
        {"2024030", "YYYYMMDD"},
        {"ab/cd/efgh", "DD/MM/YYYY"},
    };
    for (auto& r : ruins) EXPECT_TRUE(levanta([&] { dateWithPattern(r[0], r[1]); })) << r[0];
}

TEST(TextValues, PositionalIsoDateTimeReadsByPositionOnly)
{
    // The offset at the end is ignored: 14:07:09.123 stays as written and is not shifted by three
    // hours.
    EXPECT_DOUBLE_EQ(positionalIsoDateTime("2024-03-05T14:07:09.123-03:00"), dt(2024, 3, 5, 14, 7, 9, 123));
    EXPECT_DOUBLE_EQ(positionalIsoDateTime("2024-03-05 14:07:09"), dt(2024, 3, 5, 14, 7, 9));
    EXPECT_DOUBLE_EQ(positionalIsoDateTime("2024-03-05"), dt(2024, 3, 5));
    EXPECT_DOUBLE_EQ(positionalIsoDateTime("2024-03-05T14"), dt(2024, 3, 5, 14));
    EXPECT_DOUBLE_EQ(positionalIsoDateTime("2024/03/05"), dt(2024, 3, 5));   // separators are not looked at
    EXPECT_DOUBLE_EQ(positionalIsoDateTime(""), 0);
    EXPECT_DOUBLE_EQ(positionalIsoDateTime("0000-00-00"), 0);
    // A text that stops before the day is refused, though one that stops after the hour is
    // accepted.
    for (const char* r : {"2024-03", "2024-13-01", "abcd-ef-gh", "2024-02-30T10:00:00", "2024-03-05T1x:00"})
        EXPECT_TRUE(levanta([&] { positionalIsoDateTime(r); })) << r;
}

TEST(TextValues, CompactTimestampGivesZeroForNoDate)
{
    EXPECT_DOUBLE_EQ(compactTimestamp(" 20240305140709 "), dt(2024, 3, 5, 14, 7, 9));
    EXPECT_DOUBLE_EQ(compactTimestamp("20240305"), dt(2024, 3, 5));
    EXPECT_DOUBLE_EQ(compactTimestamp("2024030514"), dt(2024, 3, 5, 14));
    // Unlike the readers above, this one does not throw: wrong length, month 13, separators and
    // hour 25 all give 0, so a caller cannot tell a bad stamp from an empty one.
    for (const char* z : {"", "2024", "20241305", "2024-03-05", "20240305250000"}) EXPECT_DOUBLE_EQ(compactTimestamp(z), 0) << z;
}

TEST(TextValues, WholeNumbersAndImpliedDecimals)
{
    EXPECT_EQ(wholeNumber(" 42 "), 42);
    EXPECT_EQ(wholeNumber("-1"), -1);
    EXPECT_EQ(wholeNumber("+7"), 7);
    // The smallest 64-bit value has a magnitude one above the largest positive one, so negating
    // after reading the digits would overflow; the same digits without the sign are refused below.
    EXPECT_EQ(wholeNumber("-9223372036854775808"), INT64_MIN);
    for (const char* r : {"", " ", "12a3", "1.5", "-", "9223372036854775808", "1 2"})
        EXPECT_TRUE(levanta([&] { wholeNumber(r); })) << r;

    EXPECT_DOUBLE_EQ(impliedDecimals("12345", 2), 123.45);
    EXPECT_DOUBLE_EQ(impliedDecimals("5", 2), 0.05);
    // Leading zeros do not count as decimals: 150 divided by 10^4 is 0.015.
    EXPECT_DOUBLE_EQ(impliedDecimals("000150", 4), 0.015);
    EXPECT_DOUBLE_EQ(impliedDecimals("-250", 2), -2.5);
    EXPECT_DOUBLE_EQ(impliedDecimals("7", 0), 7);
    // Empty text is zero here, whereas wholeNumber refuses it.
    EXPECT_DOUBLE_EQ(impliedDecimals("", 2), 0);
    EXPECT_TRUE(levanta([] { impliedDecimals("1,50", 2); }));
}

TEST(TextValues, TextShapers)
{
    EXPECT_EQ(digitsOnly("12.345.678/0001-90"), "12345678000190");
    EXPECT_EQ(digitsOnly("sem"), "");
    // Letters come out in upper case, and both bytes of the ç are dropped, not turned into a C.
    // The flag on the next line keeps / and + but still removes the dash and the blank.
    EXPECT_EQ(lettersAndDigits("ab-12 Cd/+ç"), "AB12CD");
    EXPECT_EQ(lettersAndDigits("ab-12 Cd/+", true), "AB12CD/+");
    // Padding goes on the left, but excess is cut from the right: "1234567" at width 4 keeps 1234,
    // not 4567.
    EXPECT_EQ(fixedWidth("123", 6, '0'), "000123");
    EXPECT_EQ(fixedWidth("1234567", 4, '0'), "1234");
    EXPECT_EQ(fixedWidth("", 3, ' '), "   ");
    EXPECT_EQ(fixedWidth("abc", 3, '0'), "abc");
}

TEST(TextValues, InternetMailDateInLocalTime)
{
    // Local time fixed at three hours behind universal time, without daylight saving.
    const char* antes = std::getenv("TZ");
    // The value is copied because a later setenv may invalidate the pointer getenv returned.
    std::string anterior = antes ? antes : "";
    // POSIX counts the offset westwards, so the 3 after the name means local time is universal
    // time minus three hours.
    setenv("TZ", "<-03>3", 1);
    tzset();
    // A date without a zone is taken as universal time, so midnight on 15 March is 21:00 on the
    // 14th here. DST takes off one more hour: 10:20:30 -0300 is 13:20:30 universal, then 12:20:30,
    // which is 09:20:30 local. A day past the month's end becomes its last day, and text with no
    // date gives 1 January 1980 universal time.
    struct Caso {
        const char* texto;
        TDateTime local;
    } casos[] = {
        {"15 Mar 2024", dt(2024, 3, 14, 21)},
        {"Fri, 15 Mar 2024 10:20:30 GMT", dt(2024, 3, 15, 7, 20, 30)},
        {"15 mar 2024 10:20:30 -0300", dt(2024, 3, 15, 10, 20, 30)},
        {"15 Mar 2024 10:20:30 -0300 DST", dt(2024, 3, 15, 9, 20, 30)},
        {"15 Mar 2024 10:20:30 +0100", dt(2024, 3, 15, 6, 20, 30)},
        {"2024-03-15", dt(2024, 1, 2, 21)},
        {"15-Mar-24", dt(2024, 3, 14, 21)},
        {"15 Mar 99 12:00:00 UTC", dt(1999, 3, 15, 9)},
        {"31 Feb 2023 12:00:00 Z", dt(2023, 2, 28, 9)},
        {"29 fev 2024 12:00:00 Z", dt(2024, 2, 29, 9)},
        {"3 DEZ 2024 12:00:00 Z", dt(2024, 12, 3, 9)},
        {"1 Okt 2024 12:00:00 Z", dt(2024, 10, 1, 9)},
        {"1 \xc3\x9ano 2024 12:00:00 Z", dt(2024, 2, 1, 9)},
        {"1 f\xc3\xa9v 2024 12:00:00 Z", dt(2024, 2, 1, 9)},
        {"", dt(1979, 12, 31, 21)},
        {"qualquer coisa", dt(1979, 12, 31, 21)},
    };
    // The tolerance is in days: 1e-7 is about 9 milliseconds, enough for rounding but far below
    // one second.
    for (const auto& c : casos) EXPECT_NEAR(internetMailDate(c.texto), c.local, 1e-7) << c.texto;
    // A recognised date with an impossible or unreadable hour throws, unlike text with no date at
    // all.
    EXPECT_TRUE(levanta([] { internetMailDate("15 Mar 2024 25:00:00"); }));
    EXPECT_TRUE(levanta([] { internetMailDate("15 Mar 2024 1a:00:00"); }));
    // An unset TZ and an empty one mean different zones, so a variable that was absent is removed
    // again, not set to "".
    if (antes) setenv("TZ", anterior.c_str(), 1);
    else unsetenv("TZ");
    tzset();
}

TEST(JsonLimits, SizeAndNestingAreCheckedBeforeParsing)
{
    EXPECT_EQ(parseJsonLimited(R"({"a":[1,{"b":"[{"}]})")["a"][1]["b"], "[{");   // brackets in strings do not count
    // The deepest point is the inner object: outer object 1, array 2, inner object 3. The brackets
    // after the escaped quote are still text.
    EXPECT_EQ(jsonNestingDepth(R"({"a":[1,{"b":"\"[{"}]})", 10), 3);
    // Escapes: an escaped backslash ends before the quote, which closes the string; an escaped
    // quote does not; an unterminated string hides what follows; long runs between escapes.
    const struct {
        std::string texto;
        int profundidade;
    } escapes[] = {
        {R"(["\\",[[]]])", 3},
        {R"(["\\\"[[",[]])", 2},
        {R"(["[\)", 1},
        {R"(["abc\"[[[)", 1},
        {"[\"" + std::string(5000, 'x') + "\\\\" + std::string(5000, '{') + "\",{\"k\":[\"" + std::string(3000, '\\') + "\"]}]", 3},
        // The parser ends the text at a NUL outside strings: brackets after it are never read.
        {std::string("{}\0", 3) + std::string(65, '['), 1},
        {std::string("[\"\0[[\",[]]", 10), 2},   // inside a string a NUL is a character of it
    };
    for (const auto& c : escapes) EXPECT_EQ(jsonNestingDepth(c.texto, 10), c.profundidade) << c.texto.substr(0, 40);

    std::string fundo = std::string(65, '[') + std::string(65, ']');
    try {
        parseJsonLimited(fundo);
        FAIL() << "deep text accepted";
    } catch (const JsonLimitError& e) {
        EXPECT_STREQ(e.what(), "Texto JSON com mais de 64 níveis de aninhamento.");
    }
    // Exactly 64 levels is still accepted; the 65 above are the first depth refused.
    EXPECT_NO_THROW(parseJsonLimited(std::string(64, '[') + std::string(64, ']')));
    // The parser and the nesting check agree on where the text ends.
    EXPECT_TRUE(parseJsonLimited(std::string("{}\0", 3) + std::string(65, '[')).is_object());
    // Far beyond the limit: refused without walking the whole text into the parser.
    EXPECT_THROW(parseJsonLimited(std::string(1 << 20, '[')), JsonLimitError);

    try {
        // The braces give the limits as bytes, then levels; this text has 18 bytes and one level,
        // so the size is what refuses it.
        parseJsonLimited(R"({"a":"xxxxxxxxxx"})", {10, 64});
        FAIL() << "large text accepted";
    } catch (const JsonLimitError& e) {
        EXPECT_STREQ(e.what(), "Texto JSON maior que o limite de 10 bytes.");
    }
    // Malformed JSON, invalid UTF-8 and empty text raise the same exception type as the limits, so
    // one handler covers them.
    for (const char* ruim : {"{", "{\"a\":\"\xC3\"}", "{\"a\":1}x", ""}) EXPECT_THROW(parseJsonLimited(ruim), JsonLimitError) << ruim;
}

TEST(JsonLimits, OrderedParseKeepsTheTextsOrderAndTheLastValueOfARepeatedName)
{
    const struct {
        const char* texto;
        const char* lido;   // dumped; "" for a text that is not JSON
    } casos[] = {
        {R"({"z":1,"a":{"y":[1,{"k":null}],"b":"x"},"m":true})", R"({"z":1,"a":{"y":[1,{"k":null}],"b":"x"},"m":true})"},
        {R"({"a":1,"b":2,"a":3})", R"({"a":3,"b":2})"},
        {R"([{"a":{"x":1},"a":[2]},{"b":0,"c":1,"b":{"d":4}}])", R"([{"a":[2]},{"b":{"d":4},"c":1}])"},
        {R"({"a":"\u0041","A":1,"\u0061":2})", R"({"a":2,"A":1})"},
        {R"("texto")", R"("texto")"},
        {R"({"a":1,})", ""},
        {R"({"a":1} x)", ""},
        {"", ""},
    };
    for (const auto& c : casos) {
        const nlohmann::ordered_json lido = parseOrderedJsonOrDiscarded(c.texto);
        // A discarded value would dump as a marker text, so it is mapped to the empty string used
        // in the table.
        EXPECT_EQ(lido.is_discarded() ? std::string() : lido.dump(), c.lido) << c.texto;
        // The library's own parse serves as the reference for what counts as JSON, so the ordered
        // parse may be neither stricter nor looser.
        EXPECT_EQ(lido.is_discarded(), nlohmann::ordered_json::parse(c.texto, nullptr, false).is_discarded()) << c.texto;
    }
}
