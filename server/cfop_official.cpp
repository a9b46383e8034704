/*
 * Converts a CFOP table into a semicolon list sorted by code, deriving the issuer, document models
 * and tax substitution columns from each code and its description. Rows are first gathered in a
 * map, then written out in a second pass, so an error leaves no partial list. Lines without a
 * four-digit code are skipped, but a missing description, a repeated code or a table with no codes
 * throws.
 */
#include "cfop_official.h"

#include <algorithm>
#include <map>
#include <stdexcept>

#include "fiscal_registry_routes.h"
#include "text.h"

namespace qv::server {

namespace {

bool fourDigits(const std::string& code)
{
    return code.size() == 4 && std::all_of(code.begin(), code.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool startsWith(const std::string& text, std::string_view start) { return text.compare(0, start.size(), start) == 0; }

} // namespace

std::string cfopListFromOfficialTable(std::string_view table)
{
    // Left in place, the byte order mark would cling to the first field, and a code there would be
    // skipped.
    if (table.substr(0, 3) == "\xEF\xBB\xBF") table.remove_prefix(3);
    std::map<std::string, std::string> codes;   // sorted by code
    for (std::string_view line : textLines(table)) {
        const std::vector<std::string> f = splitSeedLine(line);
        if (f.size() < 2) continue;
        const std::string code = qv::trim(f[0]);
        if (!fourDigits(code)) continue;   // the caption row, blank lines
        const std::string description = qv::trim(f[1]);
        if (description.empty()) throw std::runtime_error("CFOP " + code + " sem descrição");
        // emplace keeps the first entry and reports false for a repeat, which stops the
        // conversion.
        if (!codes.emplace(code, description).second) throw std::runtime_error("CFOP " + code + " repetido na tabela");
    }
    if (codes.empty()) throw std::runtime_error("nenhum código de CFOP de quatro dígitos na tabela");
    static const char* const nfce[] = {"5101", "5102", "5103", "5104", "5115", "5405", "5656", "5667", "5933", "5949"};
    std::string out = "codigo;descricao;emitente;modelos;subs_tributaria\n";
    for (const auto& [code, description] : codes) {
        const bool exit = code[0] >= '5';
        const std::string words = qv::toLowerPt(description);
        // Codes from 5 up are always "Próprio"; lower ones only when the lowercased description
        // begins with "devolução".
        const char* issuer = exit || startsWith(words, "devolução") ? "Próprio" : "Terceiros";
        const bool consumer = std::find(std::begin(nfce), std::end(nfce), code) != std::end(nfce);
        const char* substitution = words.find("substituição tributária") != std::string::npos ? "SIM" : "NÃO";
        // 5102 becomes 5.102-1 with models 55,65, since it is in the nfce array.
        out += code.substr(0, 1) + "." + code.substr(1) + "-1;" + seedField(description) + ";" + issuer + ";" +
               (consumer ? "55,65" : "55") + ";" + substitution + "\n";
    }
    return out;
}

} // namespace qv::server
