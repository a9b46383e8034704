#include "efd_balances.h"

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <system_error>
#include <vector>

#include "datetime.h"
#include "decimal.h"
#include "efd_importar.h"
#include "efd_sped_pis_cofins.h"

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

// What a file's record lines say after its 0000 line, that line's field `lastDayField` being the
// period's last day: `onRecord` takes each record's fields and answers Next, Done (nothing after
// is read) or Unreadable. False when the file is of another period or a line cannot be read.
enum class Step { Next, Done, Unreadable };
template <class OnRecord>
bool readRecords(const std::string& text, const std::string& lastDay, std::size_t lastDayField, OnRecord onRecord)
{
    bool period = false;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const auto f = fieldsOf(line);
        if (f.empty())
            continue;
        if (f[0] == "0000") {
            if (f.size() <= lastDayField || f[lastDayField] != lastDay)
                return false;
            period = true;
            continue;
        }
        if (!period)
            return false;
        const Step step = onRecord(f);
        if (step == Step::Unreadable)
            return false;
        if (step == Step::Done)
            break;
    }
    return period;
}

} // namespace

std::optional<CarriedBalances> carriedBalancesOf(const std::string& text, const std::string& lastDay)
{
    CarriedBalances b;
    std::string uf;
    // SPED Fiscal 0000: DT_FIN is field 05.
    const bool read = readRecords(text, lastDay, 4, [&](const std::vector<std::string>& f) {
        const std::string& reg = f[0];
        if (reg == "E110") {
            const auto v = f.size() > 13 ? amountOf(f[13]) : std::nullopt;
            if (!v)
                return Step::Unreadable;
            b.icms = *v;
        } else if (reg == "E200" || reg == "E300") {
            if (f.size() < 2 || f[1].size() != 2)
                return Step::Unreadable;
            uf = f[1];
        } else if (reg == "E210") {
            const auto v = f.size() > 13 && !uf.empty() ? amountOf(f[13]) : std::nullopt;
            if (!v)
                return Step::Unreadable;
            if (*v > Currency())
                b.st[uf] = *v;
        } else if (reg == "E310") {
            const auto difal = f.size() > 20 && !uf.empty() ? amountOf(f[10]) : std::nullopt;
            const auto fcp = f.size() > 20 && !uf.empty() ? amountOf(f[20]) : std::nullopt;
            if (!difal || !fcp)
                return Step::Unreadable;
            if (*difal > Currency() || *fcp > Currency())
                b.difal[uf] = {*difal, *fcp};
        } else if (reg == "E520") {
            const auto v = f.size() > 7 ? amountOf(f[6]) : std::nullopt;   // VL_SC_IPI
            if (!v)
                return Step::Unreadable;
            b.ipi = *v;
        } else if (reg == "E990") {
            return Step::Done;   // nothing after block E is read
        }
        return Step::Next;
    });
    if (!read)
        return std::nullopt;
    return b;
}

namespace {

// What `read` makes of the latest file made in `folder` (named `<prefix>...`) of the period
// ending on the day before `start`, the period's last day being field `lastDayField` of its 0000
// line.
template <class Read>
auto latestOfPeriod(const std::filesystem::path& folder, const std::string& prefix, const std::string& start,
                    std::size_t lastDayField, Read read)
    -> PreviousFile<typename decltype(read(std::string(), std::string()))::value_type>
{
    namespace fs = std::filesystem;
    PreviousFile<typename decltype(read(std::string(), std::string()))::value_type> found;
    const auto day = qv::fromIso8601(start.substr(0, 10) + "T00:00:00");
    if (!day)
        return found;
    const std::string lastDay = qv::formatDateTime("ddmmyyyy", *day - 1);
    std::error_code ec;
    if (!fs::is_directory(folder, ec))
        return found;
    // The latest made file of that period: a later one replaces an earlier (a corrected month).
    fs::path latest;
    fs::file_time_type latestAt{};
    for (fs::directory_iterator it(folder, ec), e; !ec && it != e; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind(prefix, 0) != 0 || !it->is_regular_file(ec))
            continue;
        const auto at = it->last_write_time(ec);
        if (ec)
            continue;
        if (!latest.empty() && (at < latestAt || (at == latestAt && name < latest.filename().string())))
            continue;
        std::ifstream in(it->path(), std::ios::binary);
        std::string first;
        std::getline(in, first);
        // A file of another period is known by its first line, without reading the rest.
        const auto head = fieldsOf(first);
        if (head.size() <= lastDayField || head[0] != "0000" || head[lastDayField] != lastDay)
            continue;
        latest = it->path();
        latestAt = at;
    }
    if (latest.empty())
        return found;
    found.file = latest.filename().string();
    std::ifstream in(latest, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    if (in.bad())
        return found;
    found.value = read(all.str(), lastDay);
    return found;
}

} // namespace

std::vector<std::string> monthsMadeAfter(const std::filesystem::path& folder, const std::string& prefix,
                                         const std::string& end, std::size_t firstDayField)
{
    namespace fs = std::filesystem;
    std::set<std::string> months;   // "yyyymm"
    const std::string after = end.substr(0, 4) + end.substr(5, 2);
    std::error_code ec;
    if (!fs::is_directory(folder, ec))
        return {};
    for (fs::directory_iterator it(folder, ec), e; !ec && it != e; it.increment(ec)) {
        if (it->path().filename().string().rfind(prefix, 0) != 0 || !it->is_regular_file(ec))
            continue;
        std::ifstream in(it->path(), std::ios::binary);
        std::string first;
        std::getline(in, first);
        const auto head = fieldsOf(first);
        if (head.size() <= firstDayField || head[0] != "0000" || head[firstDayField].size() != 8)
            continue;
        const std::string& day = head[firstDayField];   // ddmmyyyy
        const std::string month = day.substr(4, 4) + day.substr(2, 2);
        if (month > after)
            months.insert(month);
    }
    std::vector<std::string> out;
    for (const std::string& m : months)
        out.push_back(m.substr(4, 2) + "/" + m.substr(0, 4));
    return out;
}

PreviousFile<CarriedBalances> previousBalances(const std::filesystem::path& folder, const std::string& prefix,
                                               const std::string& start)
{
    return latestOfPeriod(folder, prefix, start, 4, carriedBalancesOf);   // SPED Fiscal 0000: DT_FIN is field 05
}

std::optional<CarriedCredits> carriedCreditsOf(const std::string& text, const std::string& lastDay)
{
    // The file's opening line and its credit-control rows, read by the EFD-Contribuições reader
    // (fiscal_taxfiles) into a tree of their own; nothing else of the file is needed.
    TFscSPEDPisCofins read;
    TFscSpedPCImportar reader;
    std::istringstream in(text);
    long n = 0;
    bool first = true;
    try {
        for (std::string line; std::getline(in, line); ++n) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (line.empty())
                continue;
            const bool opening = line.rfind("|0000|", 0) == 0;
            if (first != opening)
                return std::nullopt;   // the file starts with its 0000, once
            first = false;
            if (opening || line.rfind("|1100|", 0) == 0 || line.rfind("|1500|", 0) == 0)
                reader.ImportarLinha(read, line, n);
        }
    } catch (const EFscSpedPCImportarErro&) {
        // A line the reader refuses: the file is no EFD-Contribuições this server can continue,
        // and the caller goes on as without one (as with a previous SPED Fiscal it cannot read).
        return std::nullopt;
    }
    if (first || !read.Bloco_0.Registro0000 || qv::formatDateTime("ddmmyyyy", read.Bloco_0.Registro0000->DT_FIN) != lastDay)
        return std::nullopt;
    CarriedCredits c;
    auto carry = [&](const auto& rows, std::vector<CarriedCredit>& into) {
        for (const auto& r : rows) {   // each record as the list owns it
            if (r->SLD_CRED_FIM <= Currency())
                continue;   // used up: nothing carried
            CarriedCredit k;
            const std::string period = std::to_string(r->PER_APU_CRED);
            k.period = std::string(period.size() < 6 ? 6 - period.size() : 0, '0') + period;
            k.origin = r->ORIG_CRED;
            k.predecessor = r->CNPJ_SUC;
            k.code = r->COD_CRED;
            k.worked = r->VL_CRED_APU;
            k.late = r->VL_CRED_EXT_APU;
            // What the months before the file's and the file's own month used.
            k.discounted = r->VL_CRED_DESC_PA_ANT + r->VL_CRED_DESC_EFD;
            k.refunded = r->VL_CRED_PER_PA_ANT + r->VL_CRED_PER_EFD;
            k.compensated = r->VL_CRED_DCOMP_PA_ANT + r->VL_CRED_DCOMP_EFD;
            k.available = r->SLD_CRED_FIM;
            // What is left must be what was worked out less what every month used, transfers and
            // other uses (fields 16, 17) being no field of the next month's row.
            if (r->VL_CRED_TRANS != Currency() || r->VL_CRED_OUT != Currency() ||
                k.worked + k.late - k.discounted - k.refunded - k.compensated != k.available)
                return false;
            into.push_back(std::move(k));
        }
        return true;
    };
    if (!carry(read.Bloco_1.Registro1001->Registro1100, c.pis) || !carry(read.Bloco_1.Registro1001->Registro1500, c.cofins))
        return std::nullopt;
    return c;
}

PreviousFile<CarriedCredits> previousCredits(const std::filesystem::path& folder, const std::string& prefix,
                                             const std::string& start)
{
    return latestOfPeriod(folder, prefix, start, 6, carriedCreditsOf);
}

} // namespace qv::server::taxfiles
