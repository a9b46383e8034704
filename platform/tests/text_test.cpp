#include "encoding.h"
#include "text.h"

#include <gtest/gtest.h>

using namespace qv;

TEST(Text, TrimRemovesBlanksAndControlsOnly)
{
    EXPECT_EQ(trim(" \t\r\n ação \r\n"), "ação");
    EXPECT_EQ(trimLeft("  a b "), "a b ");
    EXPECT_EQ(trimRight("  a b \t"), "  a b");
    EXPECT_EQ(trim(" \t "), "");
    EXPECT_EQ(trim("\xC2\xA0x\xC2\xA0"), "\xC2\xA0x\xC2\xA0");   // no-break space is not a blank
}

TEST(Text, PortugueseCaseCoversAccentedLetters)
{
    struct Case { const char* lower; const char* upper; } cases[] = {
        {"ação", "AÇÃO"}, {"éden à vista", "ÉDEN À VISTA"}, {"pão-de-açúcar", "PÃO-DE-AÇÚCAR"},
        {"coração ôâê", "CORAÇÃO ÔÂÊ"}, {"ñü", "ÑÜ"}, {"ÿ", "Ÿ"}, {"123 ×÷", "123 ×÷"},
    };
    for (auto c : cases) {
        EXPECT_EQ(toUpperPt(c.lower), c.upper) << c.lower;
        EXPECT_EQ(toLowerPt(c.upper), c.lower) << c.upper;
    }
    EXPECT_EQ(toUpperPt("straße"), "STRAßE");
    EXPECT_TRUE(equalsIgnoreCasePt("Configuração", "CONFIGURAÇÃO"));
    EXPECT_FALSE(equalsIgnoreCasePt("acao", "ação"));
    // Bytes that are not UTF-8 pass through untouched.
    EXPECT_EQ(toUpperPt("a\xE7o"), "A\xE7O");
    // The ASCII forms leave every byte of a UTF-8 letter alone.
    EXPECT_EQ(toUpperAscii("descri\xC3\xA7\xC3\xA3o x1"), "DESCRI\xC3\xA7\xC3\xA3O X1");
    EXPECT_EQ(toLowerAscii("A\xC3\x87\xC3\x83O Z9"), "a\xC3\x87\xC3\x83o z9");
}

TEST(Text, RemoveAccentsFoldsToAscii)
{
    EXPECT_EQ(removeAccents("Conceição à Ñandú, Æsir, straße, Œuvre Š"), "Conceicao a Nandu, AEsir, strasse, OEuvre S");
    EXPECT_EQ(removeAccents("ÁÀÂÃÄÉÊÍÓÔÕÖÚÜÇ áàâãäéêíóôõöúüç"), "AAAAAEEIOOOOUUC aaaaaeeioooouuc");
    EXPECT_EQ(removeAccents("R$ 10 × 2 → ok"), "R$ 10 × 2 → ok");
}

TEST(Text, Utf8DecodingRejectsMalformedSequences)
{
    EXPECT_TRUE(isValidUtf8("ação €𝄞"));
    for (const char* bad : {"\xC3", "\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\x80", "a\xFF"})
        EXPECT_FALSE(isValidUtf8(bad)) << bad;
    EXPECT_EQ(utf8ToCodePoints("a\xC3"), (std::u32string{U'a', 0xFFFD}));
    EXPECT_EQ(utf8ToCodePoints("ç€𝄞"), (std::u32string{0xE7, 0x20AC, 0x1D11E}));
    EXPECT_EQ(codePointsToUtf8(U"ç€𝄞"), "ç€𝄞");
    EXPECT_EQ(codePointsToUtf8(std::u32string{0xD800}), "\xEF\xBF\xBD");
}

// ASCII runs are scanned a word at a time: a non-ASCII byte in any position of a word, or
// after it, ends the run exactly there; conversions keep the bytes on both sides.
TEST(Text, AsciiRunEndsAtTheFirstHighByte)
{
    const std::string base = "0123456789abcdefghij";
    for (std::size_t p = 0; p <= base.size(); ++p) {
        std::string t = base;
        t.insert(p, "\xC3\xA7");
        EXPECT_EQ(asciiRunEnd(t), p) << p;
        EXPECT_EQ(asciiRunEnd(t, p + 2), t.size()) << p;
        EXPECT_EQ(utf8ToCp1252(t), base.substr(0, p) + "\xE7" + base.substr(p)) << p;
        EXPECT_EQ(cp1252ToUtf8(utf8ToCp1252(t)), t) << p;
    }
    EXPECT_EQ(asciiRunEnd(base), base.size());
    EXPECT_EQ(asciiRunEnd(base, base.size()), base.size());
    EXPECT_EQ(asciiRunEnd(""), 0u);
}

TEST(Encoding, Cp1252AndLatin1RoundTrip)
{
    EXPECT_EQ(utf8ToCp1252("Ação € “ok” – …"), "A\xE7\xE3o \x80 \x93ok\x94 \x96 \x85");
    EXPECT_EQ(cp1252ToUtf8("A\xE7\xE3o \x80 \x93ok\x94 \x96 \x85"), "Ação € “ok” – …");
    EXPECT_EQ(utf8ToLatin1("Ação"), "A\xE7\xE3o");
    EXPECT_EQ(latin1ToUtf8("\x80\xE7"), "\xC2\x80ç");   // Latin-1 0x80 is the C1 control U+0080

    // Every byte survives byte -> UTF-8 -> byte in both sets, undefined cp1252 bytes included.
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    EXPECT_EQ(utf8ToCp1252(cp1252ToUtf8(all), Unmappable::Throw), all);
    EXPECT_EQ(utf8ToLatin1(latin1ToUtf8(all), Unmappable::Throw), all);
    EXPECT_EQ(cp1252ToUtf8("\x81\x8D"), "\xC2\x81\xC2\x8D");
}

TEST(Encoding, UnmappableCharactersFollowThePolicy)
{
    // One '?' per character, whatever its UTF-8 length; invalid bytes count as unmappable too.
    EXPECT_EQ(utf8ToCp1252("a→b𝄞c"), "a?b?c");
    EXPECT_EQ(utf8ToLatin1("€5"), "?5");
    EXPECT_EQ(utf8ToCp1252("x\xFFy"), "x?y");
    try {
        utf8ToLatin1("ab€", Unmappable::Throw);
        FAIL() << "no exception";
    } catch (const EncodingError& e) {
        EXPECT_NE(std::string(e.what()).find("U+20AC at byte 2"), std::string::npos) << e.what();
    }
    EXPECT_THROW(utf8ToCp1252("\xC3", Unmappable::Throw), EncodingError);
}

TEST(Text, ReplaceAllIgnoringCase)
{
    struct Caso {
        const char *texto, *de, *para, *esperado;
    } casos[] = {
        {"a<BR>b<br>c<Br>", "<br>", "\n", "a\nb\nc\n"},
        {"linha|linha", "|", "\r\n", "linha\r\nlinha"},
        {"ÁbÁ", "b", "-", "Á-Á"},          // bytes of other letters are kept as they are
        {"aaa", "aa", "x", "xa"},          // one pass, left to right
        {"abc", "", "x", "abc"},
        {"ab", "abc", "x", "ab"},
        {"", "a", "x", ""},
        {"xSXs", "s", "", "xX"},
    };
    for (const auto& c : casos) EXPECT_EQ(qv::replaceAllIgnoreCase(c.texto, c.de, c.para), c.esperado) << c.texto;
}
