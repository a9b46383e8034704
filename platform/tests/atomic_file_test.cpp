/*
 * Runs the whole-file writer and the readers against real files, with limits, file kinds and spans
 * as the variations. Each test builds its ScopedPlacesOverride first and takes its paths from
 * places.root(). The entry counts hold only if that root starts empty. Most files are planted with
 * writeFileAtomically and read back by the reader being tested, so a fault in the writer can show
 * up as a failed read.
 */
#include "atomic_file.h"

#include "paths.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace fs = std::filesystem;
using namespace qv;

TEST(AtomicFile, ReplacesTheWholeFileAndLeavesNoTemporary)
{
    paths::ScopedPlacesOverride places;
    fs::path file = places.root() / "dados.ini";
    // The explicit length of 7 (2 + 1 + 4) keeps the zero byte; built from the bare literal, the
    // string would end at "um".
    writeFileAtomically(file, std::string("um\0dois", 7));
    EXPECT_EQ(readWholeFile(file), std::string("um\0dois", 7));
    ::chmod(file.c_str(), 0640);
    // This write comes after the chmod, so finding 0640 below means that the mode outlived the
    // replacement of the content.
    writeFileAtomically(file, "novo");
    EXPECT_EQ(readWholeFile(file), "novo");
    struct stat st {};
    ::stat(file.c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0640u);   // permissions kept
    writeFileAtomically(file, "");
    EXPECT_EQ(readWholeFile(file), "");
    int entries = 0;
    for (auto& e : fs::directory_iterator(places.root())) (void)e, ++entries;
    // Three writes to one name must leave one entry; a leftover temporary would make it 2.
    EXPECT_EQ(entries, 1);
}

TEST(AtomicFile, FailuresThrowAndKeepTheOldFile)
{
    paths::ScopedPlacesOverride places;
    EXPECT_THROW(writeFileAtomically(places.root() / "missing" / "x", "a"), std::system_error);
    EXPECT_THROW(readWholeFile(places.root() / "nothing"), std::system_error);
    // The target is a folder: rename fails, the folder stays and no temporary is left behind.
    fs::create_directory(places.root() / "pasta");
    EXPECT_THROW(writeFileAtomically(places.root() / "pasta", "a"), std::system_error);
    EXPECT_TRUE(fs::is_directory(places.root() / "pasta"));
    int entries = 0;
    for (auto& e : fs::directory_iterator(places.root())) (void)e, ++entries;
    // Counted after both failed writes, so "pasta" standing alone also shows that the first one
    // did not create "missing".
    EXPECT_EQ(entries, 1);
}

TEST(AtomicFile, ALimitRefusesAFileFromItsSizeBeforeReadingIt)
{
    paths::ScopedPlacesOverride places;
    // Sizes under a megabyte are told in bytes, larger ones in units of 2^20. One byte over 64 MB
    // is 64.000001, told rounded up as 64,1 so that the message does not read as 64 over a limit
    // of 64.
    struct Case {
        const char* name;
        std::uintmax_t size, limit;
        const char* message;   // after "O arquivo <path>"; empty: read whole
    } cases[] = {
        {"sparse 1 GiB", std::uintmax_t(1) << 30, std::uintmax_t(64) << 20, " tem 1024 MB e passa do limite de 64 MB"},
        {"one byte over", (std::uintmax_t(64) << 20) + 1, std::uintmax_t(64) << 20, " tem 64,1 MB e passa do limite de 64 MB"},
        {"small", 10, 9, " tem 10 bytes e passa do limite de 9 bytes"},
        {"at the limit", 4096, 4096, ""},
        {"empty", 0, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = places.root() / "arquivo.xml";
        // All cases share one name, so the file is emptied before it takes the next size.
        writeFileAtomically(file, "");
        // Growing a file this way fills it with bytes that read as zero, without writing a
        // gigabyte of data; hence the expected text of c.size zeros.
        fs::resize_file(file, c.size);
        // The limit is inclusive: 4096 bytes pass a limit of 4096, and an empty file passes a
        // limit of 0.
        if (*c.message == '\0') {
            EXPECT_EQ(readWholeFile(file, c.limit), std::string(c.size, '\0'));
            continue;
        }
        // Caught by hand instead of with EXPECT_THROW, because the text, size and limit carried by
        // the exception are checked too.
        try {
            readWholeFile(file, c.limit);
            ADD_FAILURE() << "read";
        } catch (const FileTooLargeError& e) {
            EXPECT_EQ(std::string(e.what()), "O arquivo " + file.string() + c.message +
                                                 " para este tipo de arquivo: confira se escolheu o arquivo certo.");
            EXPECT_EQ(e.size(), c.size);
            EXPECT_EQ(e.limit(), c.limit);
        }
    }
    // A file whose size says nothing (a device that never ends) is stopped when the read passes
    // the limit.
    EXPECT_THROW(readWholeFile("/dev/zero", 100000), FileTooLargeError);
    EXPECT_THROW(readWholeFile(places.root() / "nothing", 10), std::system_error);
}

TEST(AtomicFile, AChosenFileIsReadOnlyWhenItIsARegularFile)
{
    paths::ScopedPlacesOverride places;
    const fs::path arquivo = places.root() / "nota.xml";
    writeFileAtomically(arquivo, "<a/>");
    EXPECT_EQ(readRegularFile(arquivo, 100), "<a/>");
    // The text has 4 bytes, so a limit of 3 is one short.
    EXPECT_THROW(readRegularFile(arquivo, 3), FileTooLargeError);
    // A pipe would block its reader (and its open); a device may never end: neither is opened.
    const fs::path fifo = places.root() / "fila";
    // An assertion that stops the test: with no pipe in place, the last case below would meet a
    // missing file instead of a device.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    using Kind = NotARegularFileError::Kind;
    const struct {
        fs::path caminho;
        Kind tipo;
        const char* motivo;
    } casos[] = {
        {places.root() / "nao_existe.xml", Kind::Missing, "ele não existe"},
        {places.root(), Kind::Folder, "é uma pasta, não um arquivo"},
        {"/dev/zero", Kind::Device, "não é um arquivo comum (é um dispositivo ou outra entrada do sistema)"},
        {fifo, Kind::Device, "não é um arquivo comum (é um dispositivo ou outra entrada do sistema)"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caminho.string());
        try {
            // The kind decides before the size does: /dev/zero, which passes any limit when read
            // by readWholeFile, is refused here as a Device.
            readRegularFile(c.caminho, 1u << 20);
            ADD_FAILURE() << "read";
        } catch (const NotARegularFileError& e) {
            EXPECT_EQ(e.kind(), c.tipo);
            EXPECT_EQ(e.reason(), c.motivo);
            EXPECT_EQ(std::string(e.what()), "O arquivo " + c.caminho.string() + " não pode ser lido: " + c.motivo);
        }
    }
}

TEST(AtomicFile, ASpanReadsOnlyItsPieceAndTellsTheWholeSize)
{
    paths::ScopedPlacesOverride places;
    fs::path file = places.root() / "arquivo.txt";
    // Digits stand at offsets 0 to 9, the zero byte at 10 and the letters at 11 to 20. Offset 20
    // is therefore the last byte and 21 the end of the file.
    const std::string bytes("0123456789\0abcdefghij", 21);
    writeFileAtomically(file, bytes);
    struct Case {
        std::uintmax_t offset;
        std::size_t length;
        std::string expected;
    } cases[] = {
        {0, 10, "0123456789"},
        {10, 10, std::string("\0abcdefghi", 10)},   // a zero byte is kept
        {20, 10, "j"},                              // the last piece is short
        {21, 10, ""},                               // from the end
        {500, 10, ""},                              // from past the end
        {3, 0, ""},
        {0, 100, bytes},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offset);
        const FileSpan span = readFileSpan(file, c.offset, c.length);
        EXPECT_EQ(span.bytes, c.expected);
        // The size is that of the whole file whatever the piece, even for an empty piece or one
        // that starts at 500.
        EXPECT_EQ(span.size, bytes.size());
    }
    writeFileAtomically(file, "");
    EXPECT_EQ(readFileSpan(file, 0, 10).size, 0u);
    EXPECT_THROW(readFileSpan(places.root() / "nothing", 0, 10), std::system_error);
}
