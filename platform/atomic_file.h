// Whole-file reads and crash-safe whole-file writes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace qv {

// Writes the bytes to a new temporary file in the target's folder, flushes it to disk, renames
// it over the target and flushes the folder, so readers see either the old or the new file,
// never a part of one. An existing target keeps its permission bits; a new file gets
// newFileMode (0666 unless given) less the umask. The folder must exist. Throws
// std::system_error naming the step that failed; the temporary file is removed on failure.
void writeFileAtomically(const std::filesystem::path& target, std::string_view bytes, unsigned newFileMode = 0666);

// The whole file as bytes; throws std::system_error when it cannot be opened or read.
std::string readWholeFile(const std::filesystem::path& file);

// A piece of a file: at most `length` of its bytes from `offset` (fewer at its end, none from past
// it) and the file's whole size, both from the one opening, so that a large file is never read
// whole for a piece of it. Throws std::system_error when it cannot be opened or read.
struct FileSpan {
    std::string bytes;
    std::uintmax_t size = 0;
};
FileSpan readFileSpan(const std::filesystem::path& file, std::uintmax_t offset, std::size_t length);

// "64 MB", "1,5 MB", "900 bytes": a size as the user reads it (binary megabytes, one decimal
// with a comma); rounded up when `up`, so that a file just over a limit never reads as the limit.
std::string sizeText(std::uintmax_t bytes, bool up = false);

// A file refused for its size before any of it was read. The message, in the user's words, names
// the file, its size and the limit.
class FileTooLargeError : public std::runtime_error {
public:
    FileTooLargeError(const std::filesystem::path& file, std::uintmax_t size, std::uintmax_t limit);
    std::uintmax_t size() const { return size_; }
    std::uintmax_t limit() const { return limit_; }

private:
    std::uintmax_t size_, limit_;
};

// The whole file as bytes when it holds at most maxBytes: a larger one raises FileTooLargeError
// from its size alone (also when it grows while it is read), so that no more than the limit is
// ever held. Throws std::system_error when it cannot be opened or read.
std::string readWholeFile(const std::filesystem::path& file, std::uintmax_t maxBytes);

// A file the user named that is no file to read: missing, out of reach, a folder, or a device, a
// pipe or a socket (never read: it may not end). what() is "O arquivo <file> não pode ser lido: "
// followed by reason(), in the user's words.
class NotARegularFileError : public std::runtime_error {
public:
    enum class Kind { Missing, NoAccess, Folder, Device };
    NotARegularFileError(const std::filesystem::path& file, Kind kind);
    Kind kind() const { return kind_; }
    // "ele não existe", "não há permissão para chegar até ele", "é uma pasta, não um arquivo" or
    // "não é um arquivo comum (é um dispositivo ou outra entrada do sistema)".
    const std::string& reason() const { return reason_; }

private:
    Kind kind_;
    std::string reason_;
};

// The one reader of a file the user chose (a document to import, a certificate, a journal):
// readWholeFile(file, maxBytes) of a regular file, and NotARegularFileError for anything else,
// raised before a byte is read.
std::string readRegularFile(const std::filesystem::path& file, std::uintmax_t maxBytes);

} // namespace qv
