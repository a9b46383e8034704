// INI files in the Windows profile format: "[Section]" lines, then "key=value" lines.
//  - Section and key names are compared without regard to letter case (accented letters too)
//    and without their surrounding blanks; values are read trimmed.
//  - Lines starting with ';' are comments. Comments, blank lines, unknown keys, unknown sections,
//    lines that are neither, and their order are kept on write; a changed key keeps its place
//    and spelling. New keys go after the last key of their section, new sections at the end.
//  - The line ends of the file (CR LF or LF) are kept; a new file uses CR LF.
//  - The text is UTF-8 inside. A file that is not valid UTF-8 is read as Windows-1252 and
//    written back in it (characters it lacks become '?'); a UTF-8 byte-order mark is kept.
//  - save() writes atomically (temporary file, then rename).
// Where a section or key appears twice, the first one counts, as with the Windows functions.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

class IniFile {
public:
    enum class Encoding { Utf8, Windows1252 };

    IniFile() = default;
    // Parses file bytes.
    static IniFile parse(std::string_view bytes);
    // A missing file gives an empty INI; a file that exists but cannot be read throws
    // std::system_error.
    static IniFile load(const std::filesystem::path& file);
    // The file bytes (encoding and line ends as described above).
    std::string toBytes() const;
    // Writes atomically; the folder must exist. Throws std::system_error.
    void save(const std::filesystem::path& file) const;

    std::optional<std::string> value(std::string_view section, std::string_view key) const;
    std::string readString(std::string_view section, std::string_view key,
                           std::string_view defaultValue = {}) const;
    // Decimal integer (optional sign); the default when missing or not a whole number.
    long long readInteger(std::string_view section, std::string_view key, long long defaultValue) const;
    // An integer value other than 0 is true; the default when missing or not a number.
    bool readBool(std::string_view section, std::string_view key, bool defaultValue) const;

    // Throws std::invalid_argument for a section that is blank or holds ']' or a line break, a key
    // that is blank, starts with '[' or ';', or holds '=' or a line break, and a value that holds
    // a line break (each would change the file's structure).
    void writeString(std::string_view section, std::string_view key, std::string_view value);
    void writeInteger(std::string_view section, std::string_view key, long long value);
    void writeBool(std::string_view section, std::string_view key, bool value);   // "1" / "0"

    bool hasSection(std::string_view section) const;
    bool hasKey(std::string_view section, std::string_view key) const;
    std::vector<std::string> sections() const;                      // as spelled in the file
    std::vector<std::string> keys(std::string_view section) const;  // empty when no section
    bool eraseKey(std::string_view section, std::string_view key);
    bool eraseSection(std::string_view section);   // the header, its keys and other lines up to
                                                   // the next section

    Encoding encoding() const { return encoding_; }
    void setEncoding(Encoding e) { encoding_ = e; }
    bool usesCrLf() const { return crlf_; }

private:
    enum class Kind { Other, Section, Key };
    struct Line {
        Kind kind = Kind::Other;
        std::string text;   // the line as it stands (UTF-8), without its line end
        std::string name;   // section or key name, trimmed
        std::string value;  // key value, trimmed
    };
    // Index of the first section header with that name, or npos.
    std::size_t findSection(std::string_view section) const;
    std::size_t sectionEnd(std::size_t header) const;   // index after the section's last line
    std::size_t findKey(std::size_t header, std::string_view key) const;

    std::vector<Line> lines_;
    Encoding encoding_ = Encoding::Utf8;
    bool bom_ = false;
    bool crlf_ = true;
};

} // namespace qv
