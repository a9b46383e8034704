#include "efd_balances.h"

#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

#include "datetime.h"
#include "decimal.h"

namespace qv::server::taxfiles {
namespace {

std::vector<std::string> fieldsOf(const std::string& line)   // "|A|B|" -> {A, B}
{
    std::vector<std::string> f;
    for (std::size_t p = 1, q; p < line.size() && (q = line.find('|', p)) != std::string::npos; p = q + 1)
        f.push_back(line.substr(p, q - p));
    return f;
}

// "1234,56" of the file: an amount with a decimal comma and no thousands separator.
std::optional<Currency> amountOf(const std::string& text)
{
    if (text.empty() || text.size() > 20)
        return std::nullopt;
    std::string dotted;
    int commas = 0;
    for (char c : text) {
        if (c == ',') {
            ++commas;
            dotted += '.';
        } else if (c >= '0' && c <= '9') {
            dotted += c;
        } else {
            return std::nullopt;
        }
    }
    if (commas > 1)
        return std::nullopt;
    try {
        return Currency::parse(dotted);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace

std::optional<CarriedBalances> carriedBalancesOf(const std::string& text, const std::string& lastDay)
{
    CarriedBalances b;
    std::string uf;
    bool period = false;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const auto f = fieldsOf(line);
        if (f.empty())
            continue;
        const std::string& reg = f[0];
        if (reg == "0000") {
            if (f.size() < 5 || f[4] != lastDay)
                return std::nullopt;
            period = true;
            continue;
        }
        if (!period)
            return std::nullopt;
        if (reg == "E110") {
            const auto v = f.size() > 13 ? amountOf(f[13]) : std::nullopt;
            if (!v)
                return std::nullopt;
            b.icms = *v;
        } else if (reg == "E200" || reg == "E300") {
            if (f.size() < 2 || f[1].size() != 2)
                return std::nullopt;
            uf = f[1];
        } else if (reg == "E210") {
            const auto v = f.size() > 13 && !uf.empty() ? amountOf(f[13]) : std::nullopt;
            if (!v)
                return std::nullopt;
            if (*v > Currency())
                b.st[uf] = *v;
        } else if (reg == "E310") {
            const auto difal = f.size() > 20 && !uf.empty() ? amountOf(f[10]) : std::nullopt;
            const auto fcp = f.size() > 20 && !uf.empty() ? amountOf(f[20]) : std::nullopt;
            if (!difal || !fcp)
                return std::nullopt;
            if (*difal > Currency() || *fcp > Currency())
                b.difal[uf] = {*difal, *fcp};
        } else if (reg == "E990") {
            break;   // nothing after block E is read
        }
    }
    if (!period)
        return std::nullopt;
    return b;
}

std::optional<CarriedBalances> previousBalances(const std::filesystem::path& folder, const std::string& prefix,
                                                const std::string& start)
{
    namespace fs = std::filesystem;
    const auto day = qv::fromIso8601(start.substr(0, 10) + "T00:00:00");
    if (!day)
        return std::nullopt;
    const std::string lastDay = qv::formatDateTime("ddmmyyyy", *day - 1);
    std::error_code ec;
    if (!fs::is_directory(folder, ec))
        return std::nullopt;
    // The latest made file of that period: a later one replaces an earlier (a corrected month).
    std::optional<CarriedBalances> found;
    fs::file_time_type foundAt{};
    std::string foundName;
    for (fs::directory_iterator it(folder, ec), e; !ec && it != e; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind(prefix, 0) != 0 || !it->is_regular_file(ec))
            continue;
        const auto at = it->last_write_time(ec);
        if (ec)
            continue;
        if (found && (at < foundAt || (at == foundAt && name < foundName)))
            continue;
        std::ifstream in(it->path(), std::ios::binary);
        std::string first;
        std::getline(in, first);
        // A file of another period is known by its first line, without reading the rest.
        const auto head = fieldsOf(first);
        if (head.size() < 5 || head[0] != "0000" || head[4] != lastDay)
            continue;
        in.seekg(0);
        std::stringstream all;
        all << in.rdbuf();
        if (auto b = carriedBalancesOf(all.str(), lastDay)) {
            found = std::move(b);
            foundAt = at;
            foundName = name;
        }
    }
    return found;
}

} // namespace qv::server::taxfiles
