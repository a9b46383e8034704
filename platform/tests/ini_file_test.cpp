/*
 * Checks that IniFile finds sections and keys without regard to letter case, and that writing a
 * file back disturbs nothing but the entries changed. Most tests parse a literal, read or edit it,
 * and compare toBytes() with the exact bytes expected, so spacing, comments, line ends and
 * encoding all count. The last test goes through real files with load and save.
 */
#include "ini_file.h"

#include "atomic_file.h"
#include "paths.h"

#include <gtest/gtest.h>

using qv::IniFile;

namespace {

// Mixes the awkward inputs on purpose: spaces around a value, a blank line, a comment inside a
// section, a line with no equals sign, and a second section whose name differs from the first only
// in case.
const char* kSample =
    "; settings\r\n"
    "[Config]\r\n"
    "Servidor = host1 \r\n"
    "Porta=8080\r\n"
    "\r\n"
    "[Venda]\r\n"
    "; comment inside\r\n"
    "Balanca=S\r\n"
    "garbage line\r\n"
    "[config]\r\n"
    "Servidor=second\r\n";

} // namespace

TEST(IniFile, ReadsCaseInsensitivelyAndTrimmed)
{
    IniFile ini = IniFile::parse(kSample);
    EXPECT_EQ(ini.readString("CONFIG", "servidor"), "host1");   // the first section wins
    EXPECT_EQ(ini.readInteger("config", "PORTA", 0), 8080);
    EXPECT_EQ(ini.readString("venda", "BALANCA"), "S");
    EXPECT_EQ(ini.readString("venda", "; comment inside", "none"), "none");
    EXPECT_FALSE(ini.value("Venda", "garbage line"));
    EXPECT_FALSE(ini.value("Nada", "x"));
    EXPECT_EQ(ini.readString("Nada", "x", "def"), "def");
    // Keys come from the first matching section alone, in file order and spelling, whereas
    // sections() below lists both Config and config.
    EXPECT_EQ(ini.keys("CONFIG"), (std::vector<std::string>{"Servidor", "Porta"}));
    EXPECT_TRUE(ini.keys("nada").empty());
    EXPECT_EQ(ini.sections(), (std::vector<std::string>{"Config", "Venda", "config"}));
}

TEST(IniFile, UnchangedFileIsWrittenBackByteForByte)
{
    EXPECT_EQ(IniFile::parse(kSample).toBytes(), kSample);
    std::string lf = "[A]\nx=1\n;c\n";
    EXPECT_EQ(IniFile::parse(lf).toBytes(), lf);
}

TEST(IniFile, WritesKeepOrderCommentsAndLineEnds)
{
    IniFile ini = IniFile::parse(kSample);
    // The whole line is rewritten, so "Servidor = host1 " loses its spaces and becomes
    // "Servidor=novo". The second [config] keeps its own value.
    ini.writeString("CONFIG", "SERVIDOR", "novo");      // keeps the key's own spelling and place
    ini.writeString("venda", "Gaveta", "N");            // after the last key of the section
    ini.writeString("Relatorio Favorito", "Vendas", "S");   // new section at the end
    ini.writeInteger("Config", "Porta", -1);
    EXPECT_EQ(ini.toBytes(),
              "; settings\r\n"
              "[Config]\r\n"
              "Servidor=novo\r\n"
              "Porta=-1\r\n"
              "\r\n"
              "[Venda]\r\n"
              "; comment inside\r\n"
              "Balanca=S\r\n"
              "Gaveta=N\r\n"
              "garbage line\r\n"
              "[config]\r\n"
              "Servidor=second\r\n"
              "[Relatorio Favorito]\r\n"
              "Vendas=S\r\n");
    // New lines take the line end the file already uses, here a bare LF.
    IniFile lf = IniFile::parse("[A]\nx=1\n");
    lf.writeString("B", "y", "2");
    EXPECT_EQ(lf.toBytes(), "[A]\nx=1\n[B]\ny=2\n");
}

TEST(IniFile, EraseAndTypedReads)
{
    IniFile ini = IniFile::parse("[A]\r\nn=12x\r\nb=0\r\nc=7\r\n[B]\r\nk=v\r\n");
    // 12x is not a whole number, so readInteger gives back the default 5 instead of the leading
    // 12.
    EXPECT_EQ(ini.readInteger("A", "n", 5), 5);
    EXPECT_FALSE(ini.readBool("A", "b", true));
    // A nonzero number such as 7 reads as true, and 0 above reads as false even though the default
    // is true.
    EXPECT_TRUE(ini.readBool("A", "c", false));
    EXPECT_TRUE(ini.readBool("A", "n", true));
    EXPECT_TRUE(ini.eraseKey("a", "C"));
    EXPECT_FALSE(ini.eraseKey("a", "C"));
    // Erasing a section takes its header and the keys still in it, n and b, leaving the next
    // section untouched.
    EXPECT_TRUE(ini.eraseSection("a"));
    EXPECT_EQ(ini.toBytes(), "[B]\r\nk=v\r\n");
}

TEST(IniFile, RefusesNamesAndValuesThatWouldChangeTheStructure)
{
    IniFile ini;
    // Written out as is, this value would become three lines and open a new section.
    EXPECT_THROW(ini.writeString("A", "k", "v\r\n[Hack]\r\nx=1"), std::invalid_argument);
    EXPECT_THROW(ini.writeString("A]", "k", "v"), std::invalid_argument);
    EXPECT_THROW(ini.writeString(" ", "k", "v"), std::invalid_argument);
    EXPECT_THROW(ini.writeString("A", "k=1", "v"), std::invalid_argument);
    EXPECT_THROW(ini.writeString("A", ";k", "v"), std::invalid_argument);
    EXPECT_THROW(ini.writeString("A", "", "v"), std::invalid_argument);
    // A refused write must leave nothing behind, not even an empty [A] header.
    EXPECT_EQ(ini.toBytes(), "");
}

TEST(IniFile, KeepsTheFileEncoding)
{
    // Not valid UTF-8: read as Windows-1252, written back in it.
    IniFile ansi = IniFile::parse("[Geral]\r\nNome=Jo\xE3o\r\n");
    EXPECT_EQ(ansi.encoding(), IniFile::Encoding::Windows1252);
    EXPECT_EQ(ansi.readString("GERAL", "nome"), "João");
    // Callers pass UTF-8 whatever the file's encoding; the euro sign is stored as the single byte
    // 80.
    ansi.writeString("Geral", "Cidade", "São Paulo €");
    EXPECT_EQ(ansi.toBytes(), "[Geral]\r\nNome=Jo\xE3o\r\nCidade=S\xE3o Paulo \x80\r\n");

    IniFile bom = IniFile::parse("\xEF\xBB\xBF[Ação]\r\nk=ç\r\n");
    // Case is ignored for accented letters too, so AÇÃO finds Ação.
    EXPECT_EQ(bom.readString("AÇÃO", "K"), "ç");
    EXPECT_EQ(bom.toBytes(), "\xEF\xBB\xBF[Ação]\r\nk=ç\r\n");
}

TEST(IniFile, LoadAndSaveThroughFiles)
{
    qv::paths::ScopedPlacesOverride places;
    auto file = places.root() / "Configuracao.ini";
    // A file that does not exist loads as an empty one with CRLF line ends, not as an error.
    IniFile missing = IniFile::load(file);
    EXPECT_TRUE(missing.sections().empty());
    EXPECT_TRUE(missing.usesCrLf());
    missing.writeString("CONFIG", "Chave", "1");
    missing.save(file);
    EXPECT_EQ(qv::readWholeFile(file), "[CONFIG]\r\nChave=1\r\n");
    EXPECT_EQ(IniFile::load(file).readString("config", "chave"), "1");
    // save does not create a missing folder; it throws.
    EXPECT_THROW(missing.save(places.root() / "no-such-folder" / "x.ini"), std::system_error);
}
