/*
 * Holds an INI file as a list of lines, so that edits touch single lines and the rest is written
 * back with its text intact. parse classifies each line and records encoding, byte-order mark and
 * line end; toBytes joins the lines again using those three. Lookups go through findSection and
 * then findKey, which return indexes into lines_. Inserting or erasing shifts those indexes, so
 * they are looked up afresh in each call and not stored.
 */
#include "ini_file.h"

#include "atomic_file.h"
#include "encoding.h"
#include "text.h"

#include <cerrno>
#include <charconv>
#include <stdexcept>
#include <system_error>

namespace qv {

namespace {

// Marks "not found" for indexes into lines_, separately from the npos of the string classes.
constexpr std::size_t npos = static_cast<std::size_t>(-1);

bool hasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

// Trims both sides, so callers may pass names with surrounding blanks.
bool sameName(std::string_view a, std::string_view b) { return equalsIgnoreCasePt(trim(a), trim(b)); }

} // namespace

IniFile IniFile::parse(std::string_view bytes)
{
    IniFile ini;
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        ini.bom_ = true;
        bytes.remove_prefix(3);
    }
    std::string text;
    // A byte-order mark settles the encoding as UTF-8 without the validity test; Windows-1252 is
    // the fallback for unmarked bytes that fail it.
    if (ini.bom_ || isValidUtf8(bytes)) {
        text = bytes;
    } else {
        ini.encoding_ = Encoding::Windows1252;
        text = cp1252ToUtf8(bytes);
    }
    std::size_t lf = text.find('\n');
    // The first line end decides for the whole file: a file with mixed ends is written back with
    // that one throughout. Text without a line feed counts as CR LF.
    ini.crlf_ = lf == std::string::npos || (lf > 0 && text[lf - 1] == '\r');

    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::string raw = text.substr(pos, end - pos);
        // Steps past the line feed, so a final one does not produce an extra empty line: "a\n"
        // gives one line.
        pos = end + 1;
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();

        Line line;
        // The untrimmed text is kept for writing back; name and value serve lookups.
        line.text = raw;
        std::string t = trim(raw);
        if (t.empty() || t[0] == ';') {
            line.kind = Kind::Other;
        } else if (t[0] == '[') {
            // Without a closing bracket the line stays Other, even if it holds '='. Text after the
            // bracket is left out of the name but survives in line.text.
            std::size_t close = t.find(']');
            if (close != std::string::npos) {
                line.kind = Kind::Section;
                line.name = trim(std::string_view(t).substr(1, close - 1));
            }
        } else if (std::size_t eq = t.find('='); eq != std::string::npos) {
            // The first '=' splits the line, so "url=a=b" has the name "url" and the value "a=b".
            // A line with nothing before '=' is kept as Other.
            line.kind = Kind::Key;
            line.name = trim(std::string_view(t).substr(0, eq));
            line.value = trim(std::string_view(t).substr(eq + 1));
            if (line.name.empty()) line.kind = Kind::Other;
        }
        ini.lines_.push_back(std::move(line));
    }
    return ini;
}

IniFile IniFile::load(const std::filesystem::path& file)
{
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
        // An error while checking is not taken for a missing file: an empty INI returned here
        // could later be saved over the real contents.
        if (ec) throw std::system_error(ec, "cannot reach " + file.string());
        return IniFile();
    }
    return parse(readWholeFile(file));
}

std::string IniFile::toBytes() const
{
    std::string text;
    const char* eol = crlf_ ? "\r\n" : "\n";
    for (const Line& l : lines_) {
        text += l.text;
        // The last line gets a line end too, even if the file that was read had none.
        text += eol;
    }
    // Returns before the byte-order mark is considered, which belongs to UTF-8 output.
    if (encoding_ == Encoding::Windows1252) return utf8ToCp1252(text);
    return bom_ ? "\xEF\xBB\xBF" + text : text;
}

void IniFile::save(const std::filesystem::path& file) const { writeFileAtomically(file, toBytes()); }

std::size_t IniFile::findSection(std::string_view section) const
{
    for (std::size_t i = 0; i < lines_.size(); ++i)
        if (lines_[i].kind == Kind::Section && sameName(lines_[i].name, section)) return i;
    return npos;
}

std::size_t IniFile::sectionEnd(std::size_t header) const
{
    // Stops at the next header or at the end of the list; for an empty section the result is
    // header + 1.
    std::size_t i = header + 1;
    while (i < lines_.size() && lines_[i].kind != Kind::Section) ++i;
    return i;
}

std::size_t IniFile::findKey(std::size_t header, std::string_view key) const
{
    std::size_t end = sectionEnd(header);
    // The search stays inside one section. Keys standing before the first header are kept in the
    // file but cannot be found by name.
    for (std::size_t i = header + 1; i < end; ++i)
        if (lines_[i].kind == Kind::Key && sameName(lines_[i].name, key)) return i;
    return npos;
}

std::optional<std::string> IniFile::value(std::string_view section, std::string_view key) const
{
    std::size_t h = findSection(section);
    if (h == npos) return std::nullopt;
    std::size_t k = findKey(h, key);
    if (k == npos) return std::nullopt;
    return lines_[k].value;
}

std::string IniFile::readString(std::string_view section, std::string_view key,
                                std::string_view defaultValue) const
{
    auto v = value(section, key);
    // A key that is present but empty gives "", not the default.
    return v ? *v : std::string(defaultValue);
}

long long IniFile::readInteger(std::string_view section, std::string_view key, long long defaultValue) const
{
    auto v = value(section, key);
    if (!v || v->empty()) return defaultValue;
    std::string_view s = *v;
    // from_chars accepts a leading '-' but not '+', so the plus is removed first.
    if (s[0] == '+') s.remove_prefix(1);
    long long out = 0;
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // The whole value must be used up: "12px" stops at 'p' and gives the default, as does a number
    // too large for long long.
    if (ec != std::errc() || ptr != s.data() + s.size()) return defaultValue;
    return out;
}

bool IniFile::readBool(std::string_view section, std::string_view key, bool defaultValue) const
{
    // Stands for "no usable number", so that a stored 0 can be told from a missing key. Words such
    // as "true" are not numbers and give the default.
    constexpr long long sentinel = -0x7fffffffffffffffLL;
    long long v = readInteger(section, key, sentinel);
    return v == sentinel ? defaultValue : v != 0;
}

void IniFile::writeString(std::string_view section, std::string_view key, std::string_view value)
{
    // The checks run on trimmed names and before lines_ is touched, so a refused call leaves the
    // INI unchanged.
    std::string s = trim(section), k = trim(key);
    if (s.empty() || s.find(']') != std::string::npos || hasLineBreak(s))
        throw std::invalid_argument("invalid INI section name \"" + std::string(section) + "\"");
    if (k.empty() || k[0] == '[' || k[0] == ';' || k.find('=') != std::string::npos || hasLineBreak(k))
        throw std::invalid_argument("invalid INI key name \"" + std::string(key) + "\"");
    if (hasLineBreak(value))
        throw std::invalid_argument("the value of INI key \"" + k + "\" holds a line break");

    std::size_t h = findSection(s);
    if (h == npos) {
        lines_.push_back(Line{Kind::Section, "[" + s + "]", s, {}});
        lines_.push_back(Line{Kind::Key, k + "=" + std::string(value), k, trim(value)});
        return;
    }
    if (std::size_t i = findKey(h, k); i != npos) {
        Line& l = lines_[i];
        // Keeps the spelling of the key found in the file but rebuilds the line: " Port = 1" set
        // to 2 becomes "Port=2". Blanks around the value are written out, though reads return it
        // trimmed.
        l.text = l.name + "=" + std::string(value);
        l.value = trim(value);
        return;
    }
    // Starts right after the header and moves past the last key, so trailing blank lines and
    // comments stay below the new key. With the header at 4, keys at 5 and 6 and a blank at 7, the
    // key goes in at 7.
    std::size_t at = h + 1;
    std::size_t end = sectionEnd(h);
    for (std::size_t i = h + 1; i < end; ++i)
        if (lines_[i].kind == Kind::Key) at = i + 1;
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at),
                  Line{Kind::Key, k + "=" + std::string(value), k, trim(value)});
}

void IniFile::writeInteger(std::string_view section, std::string_view key, long long value)
{
    writeString(section, key, std::to_string(value));
}

void IniFile::writeBool(std::string_view section, std::string_view key, bool value)
{
    writeString(section, key, value ? "1" : "0");
}

bool IniFile::hasSection(std::string_view section) const { return findSection(section) != npos; }

bool IniFile::hasKey(std::string_view section, std::string_view key) const
{
    return value(section, key).has_value();
}

std::vector<std::string> IniFile::sections() const
{
    std::vector<std::string> out;
    // A section that appears twice is listed twice, although lookups reach the first one.
    for (const Line& l : lines_)
        if (l.kind == Kind::Section) out.push_back(l.name);
    return out;
}

std::vector<std::string> IniFile::keys(std::string_view section) const
{
    std::vector<std::string> out;
    std::size_t h = findSection(section);
    if (h == npos) return out;
    std::size_t end = sectionEnd(h);
    for (std::size_t i = h + 1; i < end; ++i)
        if (lines_[i].kind == Kind::Key) out.push_back(lines_[i].name);
    return out;
}

bool IniFile::eraseKey(std::string_view section, std::string_view key)
{
    std::size_t h = findSection(section);
    if (h == npos) return false;
    std::size_t k = findKey(h, key);
    if (k == npos) return false;
    // Removes one line; if the key is repeated in the section, the next occurrence becomes the one
    // that counts.
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(k));
    return true;
}

bool IniFile::eraseSection(std::string_view section)
{
    std::size_t h = findSection(section);
    if (h == npos) return false;
    // The range ends before the next header. A later section of the same name stays and is then
    // the one found.
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(h),
                 lines_.begin() + static_cast<std::ptrdiff_t>(sectionEnd(h)));
    return true;
}

} // namespace qv
