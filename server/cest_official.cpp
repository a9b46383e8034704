/*
 * Converts the national CEST table to the semicolon list, and expands a product's NCM into the
 * prefixes that can be matched against that list's third column. Rows that are too short or lack a
 * seven-digit code are skipped silently, so bad input shortens the list and raises no error. Both
 * functions keep no state between calls.
 */
#include "cest_official.h"

#include "fiscal_registry_routes.h"
#include "text.h"

namespace qv::server {

namespace {

bool allDigits(std::string_view s)
{
    // An empty text counts as no digits, so trailing blanks in the NCM field add no empty
    // position.
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

} // namespace

std::string cestListFromOfficialTable(std::string_view table)
{
    if (table.substr(0, 3) == "\xEF\xBB\xBF") table.remove_prefix(3);
    std::string out = "codigo;descricao;ncm\n";
    for (std::string_view line : textLines(table)) {
        const std::vector<std::string> f = splitSeedLine(line);
        if (f.size() < 4) continue;
        std::string code;
        for (char c : f[0])
            if (c != '.') code += c;
        // Dots are already gone here, so 01.001.00 passes as 0100100.
        if (code.size() != 7 || !allDigits(code)) continue;   // the caption row, or no code
        // The positions blank separated, whatever blanks the table used between them.
        std::string positions;
        std::size_t p = 0;
        const std::string& n = f[2];
        while (p < n.size()) {
            while (p < n.size() && (n[p] == ' ' || n[p] == '.')) ++p;
            std::string position;
            while (p < n.size() && n[p] != ' ') {
                if (n[p] != '.') position += n[p];
                ++p;
            }
            if (!allDigits(position)) continue;   // no position of the table (a stray word or sign)
            if (!positions.empty()) positions += ' ';
            positions += position;
        }
        out += code + ";" + seedField(qv::trim(f[3])) + ";" + positions + "\n";
    }
    return out;
}

std::vector<std::string> ncmPositionsOf(std::string_view productNcm)
{
    std::string d;
    for (char c : productNcm)
        if (c >= '0' && c <= '9') d += c;
        else if (c != '.' && c != ' ') return {};
    std::vector<std::string> r;
    // 39233000 gives 39, 392, 3923 and so on up to all eight digits; fewer than two digits give
    // nothing.
    for (std::size_t n = 2; n <= d.size() && n <= 8; ++n) r.push_back(d.substr(0, n));
    return r;
}

} // namespace qv::server
