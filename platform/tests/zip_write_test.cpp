/*
 * Checks the writing side by reading back: a folder tree goes through zipItemsOfFolder and
 * writeZip, then extractZip, and contents and modes are compared with the source. A second group
 * joins a program and a package with appendPayload and takes the package out again, from memory
 * with payloadOf and from disk with extractPayload, which must agree on the kind of every damage.
 * Failed archive writing must leave its output folder empty.
 */
#include "zip_write.h"

#include "atomic_file.h"
#include "paths.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace fs = std::filesystem;
using namespace qv;

namespace {

// Uses lstat, so a symbolic link would give its own mode and not that of its target. A failed call
// is reported but does not stop the test.
unsigned modeOf(const fs::path& p)
{
    struct stat st {};
    EXPECT_EQ(::lstat(p.c_str(), &st), 0) << p;
    return static_cast<unsigned>(st.st_mode) & 0777;
}

} // namespace

TEST(ZipWrite, FolderTreeRoundTripsWithItsModes)
{
    paths::ScopedPlacesOverride places;
    fs::path tree = places.root() / "arvore" / "Quorvel";
    fs::create_directories(tree / "libs" / "vazia");
    writeFileAtomically(tree / "Quorvel", "#!/bin/sh\necho quorvel\n");
    writeFileAtomically(tree / "libs" / "dados.bin", std::string(300000, '\x7f'));
    ::chmod((tree / "Quorvel").c_str(), 0755);
    ::chmod((tree / "libs" / "dados.bin").c_str(), 0640);

    // The prefix, with its slash, becomes the entry of the top folder itself. The order expected
    // below puts a folder before its contents and compares names by byte, so "Quorvel" comes
    // before "libs".
    auto items = zipItemsOfFolder(tree, "Quorvel/");
    std::vector<std::string> names;
    for (const auto& i : items) names.push_back(i.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Quorvel/", "Quorvel/Quorvel", "Quorvel/libs/",
                                               "Quorvel/libs/dados.bin", "Quorvel/libs/vazia/"}));
    // An item made from text in memory: the source path is empty and the mode 0, which must come
    // out as 0644 below. The 0640 of dados.bin differs from that default, so it can only come from
    // the recorded mode.
    items.push_back({"Quorvel/LEIAME.txt", "texto em memória", {}, 0});

    fs::path zip = places.root() / "pacote.zip";
    writeZip(zip, items);
    fs::path dest = places.root() / "destino";
    extractZip(zip, dest);
    EXPECT_EQ(readWholeFile(dest / "Quorvel" / "Quorvel"), "#!/bin/sh\necho quorvel\n");
    EXPECT_EQ(readWholeFile(dest / "Quorvel" / "libs" / "dados.bin"), std::string(300000, '\x7f'));
    EXPECT_EQ(readWholeFile(dest / "Quorvel" / "LEIAME.txt"), "texto em memória");
    EXPECT_TRUE(fs::is_directory(dest / "Quorvel" / "libs" / "vazia"));
    EXPECT_EQ(modeOf(dest / "Quorvel" / "Quorvel"), 0755u);
    EXPECT_EQ(modeOf(dest / "Quorvel" / "libs" / "dados.bin"), 0640u);
    EXPECT_EQ(modeOf(dest / "Quorvel" / "LEIAME.txt"), 0644u);
}

TEST(ZipWrite, RefusesLinksAndLeavesNoPartialArchive)
{
    paths::ScopedPlacesOverride places;
    fs::path tree = places.root() / "arvore";
    fs::create_directories(tree);
    writeFileAtomically(tree / "a.txt", "a");
    fs::create_symlink("/etc/passwd", tree / "senhas");
    // One link is enough to refuse the whole folder; it is neither followed nor skipped.
    EXPECT_THROW(zipItemsOfFolder(tree, "Quorvel/"), ZipError);
    EXPECT_THROW(zipItemsOfFolder(places.root() / "nada", "Quorvel/"), ZipError);

    // A source that cannot be read stops the writing; no archive, no temporary file is left.
    fs::path zip = places.root() / "saida" / "pacote.zip";
    fs::create_directories(zip.parent_path());
    // The first source is readable and the second missing, so the failure comes with the archive
    // already begun. It has a folder of its own so that is_empty can also catch a temporary file.
    EXPECT_THROW(writeZip(zip, {{"Quorvel/a", {}, tree / "a.txt", 0}, {"Quorvel/b", {}, tree / "sumiu", 0}}),
                 ZipError);
    EXPECT_TRUE(fs::is_empty(zip.parent_path()));
}

#include "appended_payload.h"

TEST(AppendedPayload, RoundTripAndEveryDamageNamed)
{
    paths::ScopedPlacesOverride places;
    const fs::path programa = places.root() / "programa", pacote = places.root() / "pacote.zip",
                   saida = places.root() / "instalador";
    // The literal is split because "\x7fE" would be read as one longer hexadecimal escape.
    writeFileAtomically(programa, std::string("\x7f" "ELF", 4) + std::string(1000, 'p'));
    writeFileAtomically(pacote, std::string(5000, 'z'));
    appendPayload(programa, pacote, saida);
    struct stat st {};
    ASSERT_EQ(::stat(saida.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0755u);
    const std::string bytes = readWholeFile(saida);
    EXPECT_EQ(payloadOf(bytes), std::string(5000, 'z'));
    extractPayload(saida, places.root() / "copia.zip");
    EXPECT_EQ(readWholeFile(places.root() / "copia.zip"), std::string(5000, 'z'));

    std::string trocado = bytes;
    // The program takes 4 + 1000 = 1004 bytes, so offset 1500 falls inside the payload appended
    // after it.
    trocado[1500] ^= 1;
    // Missing means that no trailer is recognised at the end: text too short, or the last byte
    // gone. Damaged means that the trailer is there but what precedes it does not match: most of
    // the bytes cut away, or one bit changed.
    struct Caso { const char* nome; std::string bytes; PayloadError::Kind tipo; } casos[] = {
        {"curto", "abc", PayloadError::Kind::Missing},
        {"sem rodapé", bytes.substr(0, bytes.size() - 1), PayloadError::Kind::Missing},
        {"cortado", bytes.substr(0, 100) + bytes.substr(bytes.size() - kPayloadTrailerSize), PayloadError::Kind::Damaged},
        {"um byte", trocado, PayloadError::Kind::Damaged},
    };
    // ADD_FAILURE, unlike FAIL, does not return, so the remaining cases still run.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        try {
            payloadOf(c.bytes);
            ADD_FAILURE() << "no exception";
        } catch (const PayloadError& e) {
            EXPECT_EQ(e.kind(), c.tipo) << e.what();
        }
        writeFileAtomically(saida, c.bytes);
        try {
            extractPayload(saida, places.root() / "x.zip");
            ADD_FAILURE() << "no exception";
        } catch (const PayloadError& e) {
            EXPECT_EQ(e.kind(), c.tipo) << e.what();
        }
    }
    try {
        extractPayload(places.root() / "nada", places.root() / "x.zip");
        ADD_FAILURE() << "no exception";
    } catch (const PayloadError& e) {
        EXPECT_EQ(e.kind(), PayloadError::Kind::Unreadable);
    }
}
