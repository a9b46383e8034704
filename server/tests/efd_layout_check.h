// The SPED Fiscal file's lines checked against the official record layout of the shared fixtures
// (efd-icms-ipi/leiaute_018.csv): each line a record of the layout (or a block's opening or
// closing record, or block 9's) with the layout's field count, its amounts with the layout's
// decimals and a decimal comma, each record below the parent the layout names.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace qv::server::testing {

// The guide's record layout: per record its level, parent and each field's format.
struct Layout {
    struct Record {
        int level = 0;
        std::string parent;
        std::vector<std::string> formats;   // "15v2" ... per field after REG, "" for texts
    };
    std::map<std::string, Record> records;

    static Layout read()
    {
        Layout l;
        std::ifstream in(std::filesystem::path(QUORVEL_FIXTURES) / "efd-icms-ipi" / "leiaute_018.csv");
        std::string line;
        std::getline(in, line);   // caption
        while (std::getline(in, line)) {
            std::vector<std::string> c;
            std::stringstream ss(line);
            for (std::string part; std::getline(ss, part, ';');) c.push_back(part);
            if (c.size() < 7) continue;
            Record& r = l.records[c[0]];
            r.level = c[1].empty() ? 0 : std::stoi(c[1]);
            r.parent = c[2];
            const int order = std::stoi(c[3]);
            if (order >= 2) {
                if (static_cast<int>(r.formats.size()) < order - 1) r.formats.resize(order - 1);
                r.formats[order - 2] = c[6];
            }
        }
        return l;
    }
};

inline std::vector<std::string> fieldsOf(const std::string& line)   // "|A|B|" -> {A, B}
{
    std::vector<std::string> f;
    for (std::size_t p = 1, q; (q = line.find('|', p)) != std::string::npos; p = q + 1) f.push_back(line.substr(p, q - p));
    return f;
}

// Checks every line; `counted` receives the number of lines of each record code.
inline void checkAgainstLayout(const std::vector<std::string>& lines, std::map<std::string, int>& counted)
{
    const Layout layout = Layout::read();
    ASSERT_GT(layout.records.size(), 200u);
    std::map<int, std::string> open;   // the last record at each level
    for (const std::string& l : lines) {
        const auto f = fieldsOf(l);
        ASSERT_FALSE(f.empty()) << l;
        const std::string& reg = f[0];
        ++counted[reg];
        const bool blockEnds = reg.size() == 4 && (reg.substr(1) == "001" || reg.substr(1) == "990" || reg[0] == '9');
        if (blockEnds && !layout.records.count(reg)) {
            EXPECT_EQ(f.size(), reg == "9900" ? 3u : 2u) << l;
            continue;
        }
        auto it = layout.records.find(reg);
        ASSERT_NE(it, layout.records.end()) << "record not in the layout: " << l;
        ASSERT_EQ(f.size() - 1, it->second.formats.size()) << l;
        for (std::size_t i = 1; i < f.size(); ++i) {
            const std::string& fmt = it->second.formats[i - 1];
            const auto v = fmt.find('v');
            if (v == std::string::npos || f[i].empty()) continue;
            const std::size_t places = std::stoul(fmt.substr(v + 1));
            const auto comma = f[i].find(',');
            EXPECT_EQ(comma == std::string::npos ? 0 : f[i].size() - comma - 1, places) << l << " field " << i + 1;
            EXPECT_EQ(f[i].find('.'), std::string::npos) << l;
        }
        if (it->second.level > 0) {
            open[it->second.level] = reg;
            if (!it->second.parent.empty()) {
                EXPECT_EQ(open[it->second.level - 1], it->second.parent) << l;
            }
        }
    }
}

} // namespace qv::server::testing
