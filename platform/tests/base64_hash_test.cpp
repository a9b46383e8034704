/*
 * Checks Base64, the digests, the keyed hash and the random helpers. Fixed vectors pin the exact
 * output, and encoded texts are decoded again to close the circle. The random helpers have no
 * fixed output, so only their range, alphabet and variety are checked.
 */
#include "base64.h"
#include "hash.h"
#include "random.h"

#include <gtest/gtest.h>

#include <set>

using namespace qv;

TEST(Base64, EncodesTheStandardVectors)
{
    // A group of one byte ends in "==", one of two bytes in "=". In the last vector FF FE 00
    // splits into the six-bit values 63, 63, 56 and 0, which are "//4A"; its length is given so
    // that the zero byte stays.
    struct Case { std::string in; const char* out; } cases[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {std::string("\xFF\xFE\x00", 3), "//4A"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(base64Encode(c.in), c.out) << c.out;
        EXPECT_EQ(base64Decode(c.out), c.in) << c.out;
    }
}

TEST(Base64, MimeBreaksEvery76CharactersAndAfterTheLastLine)
{
    std::string data(120, 'a');   // 160 characters
    std::string mime = base64EncodeMime(data);
    std::string plain = base64Encode(data);
    // The 160 characters split as 76 + 76 + 8, the last piece starting at 152.
    EXPECT_EQ(mime, plain.substr(0, 76) + "\r\n" + plain.substr(76, 76) + "\r\n" + plain.substr(152) + "\r\n");
    // 57 bytes give 57 / 3 * 4 = 76 characters: a full line takes one break, with no empty line
    // after it.
    EXPECT_EQ(base64EncodeMime(std::string(57, 'b')), base64Encode(std::string(57, 'b')) + "\r\n");   // exactly 76
    EXPECT_EQ(base64EncodeMime(""), "");
    EXPECT_EQ(base64Decode(mime), data);
}

TEST(Base64, DecodingToleratesBreaksAndRefusesGarbage)
{
    EXPECT_EQ(base64Decode("Zm9v\r\nYmFy\n"), "foobar");
    EXPECT_EQ(base64Decode(" Zm9v YmE = "), "fooba");
    EXPECT_EQ(base64Decode("Zm9vYg"), "foob");   // padding may be missing
    // Refused in turn are foreign characters, data after padding, padding of the wrong length and
    // a lone fifth character, whose six bits cannot fill a byte. The last two hold "-" and "_",
    // from the URL-safe alphabet.
    for (const char* bad : {"Zm9v!", "Zm=9v", "Zg===", "Zm9vY", "Zg==Zg==", "Zm9v=", "Zm8==", "Zm9-", "Zm9_"})
        EXPECT_FALSE(tryBase64Decode(bad)) << bad;
    EXPECT_THROW(base64Decode("@@@@"), std::invalid_argument);
}

// Long texts are decoded four characters at a time where they can be: breaks, padding and
// refused characters at any place of a long text are taken as in a short one.
TEST(Base64, LongTextsDecodeAsShortOnes)
{
    std::string bytes;
    // Varied bytes (0, 131, 6, ...) make a lost or swapped group show, which a constant filler
    // would hide.
    for (int i = 0; i < 3000; ++i)
        bytes += static_cast<char>((i * 131 + i / 7) & 0xFF);
    // The three long sizes leave 1, 2 and 0 bytes over a multiple of 3, so the long texts end in
    // "==", "=" and no padding.
    for (std::size_t size : {std::size_t(0), std::size_t(1), std::size_t(2), std::size_t(3), std::size_t(2998), std::size_t(2999),
                             std::size_t(3000)}) {
        const std::string data = bytes.substr(0, size);
        const std::string text = base64Encode(data);
        EXPECT_EQ(base64Decode(text), data) << size;
        // Sizes 0 to 3 give at most 4 characters, where position 5 lies outside the text and
        // size() - 3 would wrap around for the empty one.
        if (text.size() < 12)
            continue;
        // Each long text has 4000 characters, so the places are 1, 5, 2000 and 3997: inside a
        // group, on a group boundary and in the last group.
        for (std::size_t at : {std::size_t(1), std::size_t(5), text.size() / 2, text.size() - 3}) {
            std::string broken = text;
            broken.insert(at, "\r\n ");
            EXPECT_EQ(base64Decode(broken), data) << size << " break at " << at;
            std::string bad = text;
            bad[at] = '!';
            EXPECT_FALSE(tryBase64Decode(bad)) << size << " '!' at " << at;
            std::string padded = text;
            padded.insert(at, "=");
            EXPECT_FALSE(tryBase64Decode(padded)) << size << " '=' at " << at;
        }
    }
}

TEST(Hash, KnownDigests)
{
    EXPECT_EQ(md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(md5Hex("The quick brown fox jumps over the lazy dog"), "9e107d9d372bb6826bd81d3542a419d6");
    EXPECT_EQ(sha1Hex("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(toHex("\x01\xAB", true), "01AB");
    EXPECT_EQ(digest(HashAlgorithm::Sha256, "abc").size(), 32u);
}

TEST(Random, TokensUseTheAlphabetAndVary)
{
    std::string t = randomToken(200);
    ASSERT_EQ(t.size(), 200u);
    for (char c : t) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c))) << c;
    EXPECT_NE(randomToken(32), randomToken(32));
    std::set<std::uint64_t> seen;
    for (int i = 0; i < 300; ++i) {
        std::uint64_t v = randomBelow(3);
        ASSERT_LT(v, 3u);
        seen.insert(v);
    }
    // With even draws, the chance that 300 of them miss one of the three values is below 1 in
    // 10^52, so this does not fail by luck.
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_THROW(randomBelow(0), std::invalid_argument);
}

TEST(Hash, HmacSha256KnownVectors)
{
    // RFC 4231, test cases 1 and 2.
    EXPECT_EQ(qv::toHex(qv::hmacSha256(std::string(20, '\x0b'), "Hi There")),
              "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7");
    EXPECT_EQ(qv::toHex(qv::hmacSha256("Jefe", "what do ya want for nothing?")),
              "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
}
