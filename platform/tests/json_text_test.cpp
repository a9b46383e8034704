/*
 * Holds qv::jsonText and qv::jsonValue to the behaviour of nlohmann's dump() and parse(), errors
 * included. Small wrappers turn each outcome, result or exception, into a string, so that one
 * EXPECT_EQ covers both. Fixed lists cover the known edge cases, and seeded random values and
 * bytes look for differences beyond them. In most tests the expected side is computed by the
 * library and not written out.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <string>

#include "json_text.h"

using Json = nlohmann::json;

namespace {

// The text of the fast writer, or "throws" when it raises, against dump() the same way.
std::string written(const Json& v)
{
    // No JSON text starts with "throws", so an error cannot be mistaken for output. Exceptions
    // other than type_error pass through and fail the test.
    try {
        return qv::jsonText(v);
    } catch (const Json::type_error& e) {
        return std::string("throws ") + std::to_string(e.id);
    }
}
std::string dumped(const Json& v)
{
    try {
        return v.dump();
    } catch (const Json::type_error& e) {
        return std::string("throws ") + std::to_string(e.id);
    }
}

} // namespace

TEST(JsonText, WritesWhatDumpWritesForEveryKindOfValue)
{
    // The integers are ones a detour through double would spoil: -9007199254740993 is -(2^53 + 1),
    // and 18446744073709551615 is the largest 64-bit unsigned value.
    const Json values[] = {
        Json(),
        Json::object(),
        Json::array(),
        true,
        -0.0,
        1.5,
        1e300,
        0.1 + 0.2,
        std::int64_t{-9007199254740993},
        std::uint64_t{18446744073709551615u},
        "",
        "plain",
        "quote \" backslash \\ slash /",
        std::string("controls \b\f\n\r\t \x01\x1f\x7f end"),
        std::string("nul \0 inside", 13),
        "acentua\xc3\xa7\xc3\xa3o \xe2\x82\xac \xf0\x9f\x98\x80 \xef\xbf\xbf \xf4\x8f\xbf\xbf",
        Json{{"xml", "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><x a=\"1\">S\xc3\xa3o</x></NFe>"},
             {"numero", 12},
             {"valor", 10.25},
             {"lista", {1, "dois", nullptr, Json::object(), {{"z", false}, {"a", "\n"}}}}},
    };
    for (const Json& v : values)
        EXPECT_EQ(written(v), dumped(v)) << dumped(v);
}

TEST(JsonText, RefusesTextsThatAreNotUtf8AsDumpDoes)
{
    // The last entry is two literals because "\xc3a" would be read as one hex escape.
    const std::string bad[] = {
        "\x80",                 // continuation byte alone
        "\xc0\x80",             // overlong
        "\xc1\xbf",             // overlong
        "\xe0\x9f\xbf",         // overlong three bytes
        "\xed\xa0\x80",         // surrogate
        "\xf0\x8f\xbf\xbf",     // overlong four bytes
        "\xf4\x90\x80\x80",     // above U+10FFFF
        "\xf5\x80\x80\x80",
        "\xff",
        "ok \xe2\x82",          // cut at the end
        "\xc3" "a",             // lead byte without its continuation
    };
    for (const std::string& s : bad) {
        // 316 is the library's id for invalid UTF-8. It is written out here, so the test does not
        // lean on dump(); the next check puts the same text inside an array in an object.
        EXPECT_EQ(written(Json(s)), "throws 316") << s;
        EXPECT_EQ(written(Json{{"k", {1, s}}}), "throws 316") << s;
    }
}

TEST(JsonText, AgreesWithDumpOnArbitraryBytes)
{
    // The fixed seed repeats the same sequence on each run, so a failing n can be reproduced.
    std::mt19937 gen(55);
    std::uniform_int_distribution<int> byte(0, 255), length(0, 12);
    // Half of the bytes drawn below come from this list, since uniform bytes would seldom form a
    // valid multi-byte character or land on a boundary.
    const unsigned char favoured[] = {0x00, 0x1f, 0x22, 0x5c, 0x7f, 0x80, 0xbf, 0xc2, 0xdf, 0xe0, 0xed, 0xef, 0xf0, 0xf4};
    for (int n = 0; n < 20000; ++n) {
        std::string s;
        for (int i = length(gen); i > 0; --i)
            s += static_cast<char>(byte(gen) < 128 ? favoured[byte(gen) % sizeof favoured] : byte(gen));
        ASSERT_EQ(written(Json{{"k", s}}), dumped(Json{{"k", s}})) << n;
    }
}

namespace {

// The value as compact text with its types spelled out (1 and 1.0, 0 and -0.0 differ), or the
// parser's error id.
std::string typed(const Json& v)
{
    // Json's own == treats 1 and 1.0 as equal, so comparing values would hide a number read as the
    // wrong type. The tag shows it: 12 held as unsigned gives u12, as signed i12.
    switch (v.type()) {
    case Json::value_t::object: {
        std::string s = "{";
        // The key is dumped as a JSON string so that quotes or control characters in it cannot
        // blur the result.
        for (auto it = v.begin(); it != v.end(); ++it) s += Json(it.key()).dump() + ":" + typed(it.value()) + ",";
        return s + "}";
    }
    case Json::value_t::array: {
        std::string s = "[";
        for (const Json& e : v) s += typed(e) + ",";
        return s + "]";
    }
    case Json::value_t::number_integer: return std::string(1, 'i').append(v.dump());
    case Json::value_t::number_unsigned: return std::string(1, 'u').append(v.dump());
    case Json::value_t::number_float: return std::string(1, 'f').append(v.dump());
    default: return v.dump();
    }
}
std::string readFast(const std::string& text)
{
    try {
        // Reading and describing share the try, and the error id is part of the result: both
        // readers must fail for the same reason, not just fail.
        return typed(qv::jsonValue(text));
    } catch (const Json::exception& e) {
        return "error " + std::to_string(e.id);
    }
}
std::string readByParser(const std::string& text)
{
    try {
        return typed(Json::parse(text));
    } catch (const Json::exception& e) {
        return "error " + std::to_string(e.id);
    }
}

} // namespace

TEST(JsonText, ReadsWhatTheParserReads)
{
    // Several numbers sit on a limit: 18446744073709551616 is one above the unsigned 64-bit range
    // and -9223372036854775809 one below the signed one. The raw strings keep their backslashes,
    // so the escapes reach the reader undecoded.
    const std::string texts[] = {
        R"({"referencia":12,"descricao":"Parafuso \"sextavado\"","venda":0.5,"ativo":true,"obs":null})",
        R"( { "a" : [ 1 , -2 , 3.25 , -0.0 , 0.0 , 1e-05 , 2E+3 , 1.5e300 , -9007199254740993 ] } )",
        R"({"x":1,"x":2,"y":{"x":[]},"z":{}})",   // a repeated name keeps the last value
        R"(["\u00e9\u00E9 \ud83d\ude00 \/ \b\f\n\r\t \u0000 fim"])",
        "{\"s\":\"S\xc3\xa3o Jos\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80\"}",
        "123456789012345678", "1234567890123456789", "18446744073709551616", "-9223372036854775809",
        "1e400", "1e-400", "4.9e-324", "2.2250738585072014e-308", "0.1", "-0", "0", "\"\"", "[]", "{}",
        "true", "false", "null",
        // not JSON, or read only by the parser
        "", " ", "01", "1.", ".5", "+1", "1e", "[1,]", "{\"a\":1,}", "{\"a\" 1}", "[1 2]", "tru", "nul",
        "\"\\x\"", "\"\\ud800\"", "\"\\udc00\"", "\"\\ud800\\u0041\"", "\"a\x01\"", "\"\xc3\"", "\"\xed\xa0\x80\"",
        "\xef\xbb\xbf{\"a\":1}", "[1] x", "{\"a\":1}}", std::string(150, '[') + std::string(150, ']'),
    };
    for (const std::string& t : texts)
        EXPECT_EQ(readFast(t), readByParser(t)) << t;
}

TEST(JsonText, ReadsBackWhatItWritesAndAgreesWithTheParserOnDamagedTexts)
{
    std::mt19937 gen(55);
    std::uniform_int_distribution<int> pick(0, 9), small(0, 6), byte(0, 255);
    std::uniform_real_distribution<double> real(-1e6, 1e6);
    const char* fragments[] = {"a", "\"", "\\", "\n", "\x01", "\xc3\xa9", "\xe2\x82\xac", "\xf0\x9f\x98\x80", "\x7f", " "};
    // A std::function, because the lambda has to call itself by name for nested values.
    std::function<Json(int)> make = [&](int depth) -> Json {
        // Past depth 3 the modulo leaves just cases 0 to 5, which hold no children, so the
        // recursion ends at depth 4 at the latest.
        switch (depth > 3 ? pick(gen) % 6 : pick(gen)) {
        case 0: return nullptr;
        case 1: return pick(gen) < 5;
        // Each draw is widened to signed 64 bits before the subtraction, so a negative result does
        // not wrap; its size stays below 2^44.
        case 2: return static_cast<std::int64_t>(gen()) - static_cast<std::int64_t>(gen()) * 4096;
        case 3: return static_cast<std::uint64_t>(gen()) * 1000003ULL;
        case 4: return pick(gen) < 3 ? std::ldexp(real(gen), small(gen) * 40 - 120) : real(gen);
        // Three times in ten the number is scaled by a power of two from 2^-120 to 2^120 in steps
        // of 40. It stays finite, which matters because dump() writes infinity as null.
        case 5: {
            std::string s;
            // pick gives 0 to 9, one index for each of the ten fragments. Each fragment is a whole
            // character, so the text is valid UTF-8 and dump() accepts it.
            for (int i = small(gen); i > 0; --i) s += fragments[pick(gen)];
            return s;
        }
        case 6: case 7: {
            Json a = Json::array();
            for (int i = small(gen); i > 0; --i) a.push_back(make(depth + 1));
            return a;
        }
        default: {
            Json o = Json::object();
            // Names run from a to j, so a repeat overwrites the earlier member and the object may
            // end up with fewer than were drawn.
            for (int i = small(gen); i > 0; --i) o[std::string(1, static_cast<char>('a' + pick(gen)))] = make(depth + 1);
            return o;
        }
        }
    };
    for (int n = 0; n < 5000; ++n) {
        const Json v = make(0);
        const std::string text = v.dump();
        // Undamaged text is held to the value it was made from, without going through the parser.
        ASSERT_EQ(readFast(text), typed(v)) << text;
        std::string damaged = text;
        // Replaces one to three bytes: small(gen) % 3 is 0 to 2 and the loop includes 0. A new
        // byte may leave the text valid, so the result is compared with the parser's and not with
        // a fixed error.
        for (int i = small(gen) % 3; i >= 0 && !damaged.empty(); --i)
            damaged[static_cast<std::size_t>(gen() % damaged.size())] = static_cast<char>(byte(gen));
        ASSERT_EQ(readFast(damaged), readByParser(damaged)) << damaged;
    }
}
