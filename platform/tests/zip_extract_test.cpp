/*
 * Builds small archives on the fly and checks what extractZip and listZipEntries make of them:
 * contents, modes and progress for good input, ZipError for bad. makeZip writes ordinary entries
 * through minizip, while makeLyingZip hands it data already deflated so that the header can state
 * a false size. The tests look at the disk as well as at the exception, often through countFiles,
 * because a refusal must leave no stray files. A ScopedPlacesOverride comes first in each test,
 * since the archive and target paths are built from its root().
 */
#include "zip_extract.h"

#include "atomic_file.h"
#include "paths.h"

#include <gtest/gtest.h>
#include <minizip/zip.h>

#include <sys/stat.h>

namespace fs = std::filesystem;
using namespace qv;

namespace {

// Filled by position in the tests: {name, data} alone gives a compressed entry without a Unix
// mode, and `stored` can only follow a mode, hence the 0 before true in the damaged archive. The
// name goes into the archive as typed, back slashes and ".." included.
struct Item {
    std::string name;
    std::string data;
    unsigned unixMode = 0;   // file type and permission bits; 0 writes a DOS-made entry
    bool stored = false;     // no compression (the data appears as is in the archive)
};

// The ASSERT macros return from this helper only: after a failure here the calling test goes on
// with an incomplete archive, so the first failure reported is the one to read.
void makeZip(const fs::path& file, const std::vector<Item>& items)
{
    zipFile z = zipOpen64(file.c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(z, nullptr);
    for (const Item& it : items) {
        zip_fileinfo info{};
        // ZIP readers find the Unix mode in the upper 16 bits of the external attributes; the
        // lower half, for DOS attributes, stays 0.
        info.external_fa = static_cast<uLong>(it.unixMode) << 16;
        // The high byte names the system that made the entry: 3 is Unix and says that the
        // attributes hold a mode, 0 is DOS. The low byte, 20, is version 2.0 of the format.
        uLong madeBy = it.unixMode ? (3u << 8) | 20 : 20;
        // The general flags are 0, so no name is marked as UTF-8 even when it is; the test on
        // names depends on this. The negative window size asks for raw deflate, the form ZIP
        // entries hold.
        ASSERT_EQ(zipOpenNewFileInZip4_64(z, it.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                          it.stored ? 0 : Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS,
                                          DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, madeBy, 0, 0),
                  ZIP_OK);
        if (!it.data.empty()) {
            ASSERT_EQ(zipWriteInFileInZip(z, it.data.data(), static_cast<unsigned>(it.data.size())), ZIP_OK);
        }
        ASSERT_EQ(zipCloseFileInZip(z), ZIP_OK);
    }
    ASSERT_EQ(zipClose(z, nullptr), ZIP_OK);
}

// Counts folders as well as files, at every depth. A missing folder gives 0, so a check for 0
// holds whether or not the extraction created its target.
std::size_t countFiles(const fs::path& dir)
{
    std::size_t n = 0;
    if (fs::exists(dir))
        for (auto& e : fs::recursive_directory_iterator(dir)) (void)e, ++n;
    return n;
}

} // namespace

TEST(ZipExtract, ExtractsFilesFoldersAndPermissions)
{
    paths::ScopedPlacesOverride places;
    fs::path zip = places.root() / "pacote.zip";
    // Covers folders with and without a mode, a back slash as separator, and a path with "./" and
    // a doubled slash that must land in relatorios/nota.fr3.
    makeZip(zip, {
        {"Quorvel", "#!/bin/sh\n", 0100755},
        {"libs/", "", 040755},
        {"libs\\dados.txt", "conteúdo"},
        {"vazio/", ""},
        {"./relatorios//nota.fr3", std::string(100000, 'x')},
    });
    fs::path dest = places.root() / "destino";
    std::vector<std::pair<std::size_t, std::size_t>> progress;
    auto written = extractZip(zip, dest, [&](std::size_t d, std::size_t t) { progress.emplace_back(d, t); });
    EXPECT_EQ(written.size(), 5u);
    EXPECT_EQ(readWholeFile(dest / "Quorvel"), "#!/bin/sh\n");
    EXPECT_EQ(readWholeFile(dest / "libs" / "dados.txt"), "conteúdo");
    EXPECT_EQ(readWholeFile(dest / "relatorios" / "nota.fr3"), std::string(100000, 'x'));
    EXPECT_TRUE(fs::is_directory(dest / "vazio"));
    struct stat st {};
    ::stat((dest / "Quorvel").c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0755u);
    // One call for each entry, folders included, the last with done equal to total.
    ASSERT_EQ(progress.size(), 5u);
    EXPECT_EQ(progress.back(), std::make_pair(std::size_t(5), std::size_t(5)));

    // Extracting again replaces the files.
    makeZip(zip, {{"libs/dados.txt", "novo"}});
    extractZip(zip, dest);
    EXPECT_EQ(readWholeFile(dest / "libs" / "dados.txt"), "novo");
    // Quorvel, libs, libs/dados.txt, vazio, relatorios and relatorios/nota.fr3. The second archive
    // held a single file, so this also shows that extraction leaves the rest of the folder in
    // place.
    EXPECT_EQ(countFiles(dest), 6u);   // no temporary files left
}

TEST(ZipExtract, RefusesEscapingEntriesBeforeWritingAnything)
{
    paths::ScopedPlacesOverride places;
    fs::path dest = places.root() / "destino";
    // The last two have harmless names and are refused for their type bits: 0120000 is a symbolic
    // link, 010000 a fifo.
    struct Case { const char* what; Item bad; } cases[] = {
        {"parent", {"../fora.txt", "x"}},
        {"nested parent", {"a/../../fora.txt", "x"}},
        {"back-slash parent", {"a\\..\\..\\fora.txt", "x"}},
        {"absolute", {"/tmp/fora.txt", "x"}},
        {"drive", {"C:\\fora.txt", "x"}},
        {"symlink", {"link", "/etc", 0120777}},
        {"fifo", {"fifo", "", 010644}},
    };
    for (const auto& c : cases) {
        fs::path zip = places.root() / "mal.zip";
        fs::remove(zip);
        // The good entry comes first: were entries checked one by one while writing, ok.txt would
        // already be on disk when the bad one was met.
        makeZip(zip, {{"ok.txt", "primeiro"}, c.bad});
        EXPECT_THROW(extractZip(zip, dest), ZipError) << c.what;
        EXPECT_FALSE(fs::exists(dest / "ok.txt")) << c.what;
    }
    EXPECT_FALSE(fs::exists(places.root() / "fora.txt"));

    // A symbolic link already in the target folder does not lead the extraction out of it.
    fs::create_directories(dest);
    fs::create_directories(places.root() / "outro");
    fs::create_directory_symlink(places.root() / "outro", dest / "atalho");
    fs::path zip = places.root() / "link.zip";
    // Nothing in this name points outside, so only a look at what atalho is on disk can refuse it.
    makeZip(zip, {{"atalho/x.txt", "x"}});
    EXPECT_THROW(extractZip(zip, dest), ZipError);
    EXPECT_EQ(countFiles(places.root() / "outro"), 0u);
}

TEST(ZipExtract, MissingOrDamagedArchivesRaise)
{
    paths::ScopedPlacesOverride places;
    fs::path dest = places.root() / "destino";
    EXPECT_THROW(extractZip(places.root() / "nada.zip", dest), ZipError);
    writeFileAtomically(places.root() / "texto.zip", "isto não é um zip");
    EXPECT_THROW(extractZip(places.root() / "texto.zip", dest), ZipError);

    // Flip one byte of a stored entry's data: its checksum fails and no file is left behind.
    fs::path zip = places.root() / "danificado.zip";
    makeZip(zip, {{"bom.txt", "tudo certo"}, {"ruim.txt", "PAYLOAD-PAYLOAD", 0, true}});
    std::string bytes = readWholeFile(zip);
    auto at = bytes.find("PAYLOAD-PAYLOAD");
    ASSERT_NE(at, std::string::npos);
    // The length stays the same, so offsets and sizes in the archive still agree and only the
    // checksum differs.
    bytes[at] = 'X';
    writeFileAtomically(zip, bytes);
    try {
        extractZip(zip, dest);
        FAIL() << "no exception";
    } catch (const ZipError& e) {
        EXPECT_NE(std::string(e.what()).find("ruim.txt"), std::string::npos) << e.what();
    }
    // Files extracted before the failure are kept. A bad checksum shows only once the data is
    // read, so it cannot be refused up front as a bad name is.
    EXPECT_EQ(readWholeFile(dest / "bom.txt"), "tudo certo");
    EXPECT_FALSE(fs::exists(dest / "ruim.txt"));
    EXPECT_EQ(countFiles(dest), 1u);
}

TEST(ZipExtract, NamesNotInUtf8AreReadAsWindows1252)
{
    paths::ScopedPlacesOverride places;
    fs::path zip = places.root() / "nomes.zip";
    // 0xF3 is ó in Windows-1252; in UTF-8 it would need a continuation byte after it, and "r" is
    // none. The second name is valid UTF-8 and must come through unconverted.
    makeZip(zip, {{"relat\xF3rio.txt", "a"}, {"ação.txt", "b"}});
    EXPECT_EQ(listZipEntries(zip), (std::vector<std::string>{"relatório.txt", "ação.txt"}));
    extractZip(zip, places.root() / "d");
    EXPECT_EQ(readWholeFile(places.root() / "d" / "relatório.txt"), "a");
}

namespace {

// An entry whose header declares `declared` bytes while its deflated data unpacks to `actual`.
void makeLyingZip(const fs::path& file, uLong declared, std::size_t actual)
{
    std::string plain(actual, '\0');
    uLongf packedSize = compressBound(static_cast<uLong>(plain.size()));
    std::string packed(packedSize, '\0');
    z_stream s{};
    ASSERT_EQ(deflateInit2(&s, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
    s.next_in = reinterpret_cast<Bytef*>(plain.data());
    s.avail_in = static_cast<uInt>(plain.size());
    s.next_out = reinterpret_cast<Bytef*>(packed.data());
    s.avail_out = static_cast<uInt>(packed.size());
    // A single call must finish the stream, hence the output buffer of compressBound size.
    ASSERT_EQ(deflate(&s, Z_FINISH), Z_STREAM_END);
    packed.resize(s.total_out);
    deflateEnd(&s);

    zipFile z = zipOpen64(file.c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(z, nullptr);
    zip_fileinfo info{};
    // The final 1 selects raw mode: minizip copies the bytes as given and leaves the size and
    // checksum to the closing call.
    ASSERT_EQ(zipOpenNewFileInZip2(z, "bomba.bin", &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                   Z_BEST_COMPRESSION, 1), ZIP_OK);
    ASSERT_EQ(zipWriteInFileInZip(z, packed.data(), static_cast<unsigned>(packed.size())), ZIP_OK);
    // The checksum is that of the real data, so the declared size is the only lie.
    ASSERT_EQ(zipCloseFileInZipRaw(z, declared, crc32(0, reinterpret_cast<const Bytef*>(plain.data()),
                                                      static_cast<uInt>(plain.size()))), ZIP_OK);
    ASSERT_EQ(zipClose(z, nullptr), ZIP_OK);
}

} // namespace

TEST(ZipExtract, SizeLimitRefusesLargeArchivesAndEntriesThatLie)
{
    paths::ScopedPlacesOverride places;
    fs::path dest = places.root() / "destino";
    ZipLimits limits{1000};

    // Declared sizes over the limit: refused before anything is written.
    fs::path zip = places.root() / "grande.zip";
    // Each file fits in 1000 bytes but together they need 1200, so it is the sum that is refused.
    makeZip(zip, {{"a.txt", std::string(600, 'a')}, {"b.txt", std::string(600, 'b')}});
    try {
        extractZip(zip, dest, {}, limits);
        FAIL() << "no exception";
    } catch (const ZipError& e) {
        EXPECT_NE(std::string(e.what()).find("1000 bytes"), std::string::npos) << e.what();
    }
    EXPECT_EQ(countFiles(dest), 0u);
    EXPECT_NO_THROW(extractZip(zip, dest, {}, ZipLimits{1200}));   // exactly the limit

    // An entry that declares 10 bytes but unpacks to 1 MiB stops at the limit and leaves nothing.
    fs::path bomb = places.root() / "bomba.zip";
    // The declared 10 bytes pass the check made beforehand; only counting the 1048576 bytes as
    // they unpack can stop this one.
    makeLyingZip(bomb, 10, 1 << 20);
    fs::path dest2 = places.root() / "destino2";
    EXPECT_THROW(extractZip(bomb, dest2, {}, limits), ZipError);
    EXPECT_EQ(countFiles(dest2), 0u);
}
