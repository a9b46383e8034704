#include "ncm_official.h"

#include <map>
#include <vector>

#include "fiscal_registry_routes.h"
#include "text.h"

namespace qv::server {

namespace {

std::string digitsOf(std::string_view code)
{
    std::string d;
    for (char c : code)
        if (c >= '0' && c <= '9') d += c;
        else if (c != '.') return {};   // not a code: a heading line or the caption row
    return d;
}

// "dd/mm/yyyy" as yyyymmdd; 0 when it is not a date.
int dateKey(std::string_view text)
{
    const std::string t = qv::trim(text);
    if (t.size() != 10 || t[2] != '/' || t[5] != '/') return 0;
    int key = 0;
    for (std::size_t i : {6u, 7u, 8u, 9u, 3u, 4u, 0u, 1u}) {
        if (t[i] < '0' || t[i] > '9') return 0;
        key = key * 10 + (t[i] - '0');
    }
    return key;
}

// A level's own words: without the dashes that place it under its heading.
std::string ownWords(const std::string& description)
{
    std::size_t p = 0;
    while (p < description.size() && (description[p] == '-' || description[p] == ' ')) ++p;
    return qv::trim(std::string_view(description).substr(p));
}

// The words of a level above an item: also without its closing ":" or ".".
std::string levelAbove(const std::string& description)
{
    std::string w = ownWords(description);
    while (!w.empty() && (w.back() == ':' || w.back() == '.' || w.back() == ' ')) w.pop_back();
    return w;
}

} // namespace

std::string ncmListFromOfficialTable(std::string_view table)
{
    if (table.substr(0, 3) == "\xEF\xBB\xBF") table.remove_prefix(3);
    // "(Vigente em dd/mm/yyyy)" in the heading: rows that ended before it are left out.
    int inForce = 0;
    if (const std::size_t at = table.find("Vigente em "); at != std::string_view::npos && at < 512)
        inForce = dateKey(table.substr(at + 11, 10));
    std::map<std::string, std::string> levels;   // digits of a level above the items -> description
    std::vector<std::pair<std::string, std::string>> items;
    for (std::string_view line : textLines(table)) {
        const std::vector<std::string> f = splitSeedLine(line);
        if (f.size() < 4) continue;
        const std::string code = digitsOf(f[0]);
        if (code.size() < 4) continue;   // chapters name too much to help; headings start at four digits
        const int ends = dateKey(f[3]);
        if (inForce && ends && ends < inForce) continue;
        if (code.size() == 8) items.emplace_back(code, f[1]);
        else levels[code] = f[1];
    }
    std::string out = "codigo;descricao\n";
    for (const auto& [code, description] : items) {
        std::string joined;
        for (std::size_t n = 4; n < 8; ++n) {
            const auto l = levels.find(code.substr(0, n));
            if (l == levels.end()) continue;
            const std::string w = levelAbove(l->second);
            if (w.empty()) continue;
            joined += w + " - ";
        }
        joined += ownWords(description);
        out += code + ";" + seedField(joined) + "\n";
    }
    return out;
}

} // namespace qv::server
