#include <gtest/gtest.h>

#include <random>
#include <string>

#include "json_text.h"

using Json = nlohmann::json;

namespace {

// The text of the fast writer, or "throws" when it raises, against dump() the same way.
std::string written(const Json& v)
{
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
        EXPECT_EQ(written(Json(s)), "throws 316") << s;
        EXPECT_EQ(written(Json{{"k", {1, s}}}), "throws 316") << s;
    }
}

TEST(JsonText, AgreesWithDumpOnArbitraryBytes)
{
    std::mt19937 gen(55);
    std::uniform_int_distribution<int> byte(0, 255), length(0, 12);
    const unsigned char favoured[] = {0x00, 0x1f, 0x22, 0x5c, 0x7f, 0x80, 0xbf, 0xc2, 0xdf, 0xe0, 0xed, 0xef, 0xf0, 0xf4};
    for (int n = 0; n < 20000; ++n) {
        std::string s;
        for (int i = length(gen); i > 0; --i)
            s += static_cast<char>(byte(gen) < 128 ? favoured[byte(gen) % sizeof favoured] : byte(gen));
        ASSERT_EQ(written(Json{{"k", s}}), dumped(Json{{"k", s}})) << n;
    }
}
