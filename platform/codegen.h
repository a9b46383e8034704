// Header-only helpers of the build-time generators that turn checked-in table files into C++
// (tools/ of data/dictionary, nfse/conversions, ...): splitting a row into fields and writing a
// C++ string literal. Used by build tools only; nothing here runs in the programs.
#pragma once

#include <fstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace qv::codegen {

// The fields of one row separated by `separator`; carriage returns are dropped.
inline std::vector<std::string> splitFields(const std::string& line, char separator = '\t')
{
    std::vector<std::string> fields;
    std::string current;
    for (char c : line) {
        if (c == separator) {
            fields.push_back(current);
            current.clear();
        } else if (c != '\r') {
            current.push_back(c);
        }
    }
    fields.push_back(current);
    return fields;
}

// The text as a C++ string literal (quotes and back-slashes escaped; UTF-8 bytes kept).
inline std::string cppStringLiteral(const std::string& text)
{
    std::string r = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') r.push_back('\\');
        r.push_back(c);
    }
    return r + "\"";
}

// The lines of a table file with their numbers (from 1); comment lines (starting with `comment`),
// blank lines and a trailing carriage return left out. Throws std::runtime_error when the file
// cannot be opened.
inline std::vector<std::pair<int, std::string>> readTableLines(const std::string& file, char comment = '#')
{
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error(file + ": cannot be opened");
    std::vector<std::pair<int, std::string>> lines;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == comment) continue;
        lines.emplace_back(number, line);
    }
    return lines;
}

// A whole field read as a decimal integer with an optional leading minus (at most 18 digits);
// false for anything else.
inline bool parseInteger(const std::string& field, long long& value)
{
    std::size_t i = !field.empty() && field[0] == '-' ? 1 : 0;
    if (i == field.size() || field.size() - i > 18) return false;
    long long v = 0;
    for (std::size_t k = i; k < field.size(); ++k) {
        if (field[k] < '0' || field[k] > '9') return false;
        v = v * 10 + (field[k] - '0');
    }
    value = i ? -v : v;
    return true;
}

} // namespace qv::codegen
