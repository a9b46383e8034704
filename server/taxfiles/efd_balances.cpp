#include "efd_balances.h"

#include <algorithm>
#include <cstdlib>
#include <tuple>
#include <fstream>
#include <set>
#include <sstream>
#include <system_error>
#include <vector>

#include "datetime.h"
#include "decimal.h"
#include "efd_icms_ipi_gerado.h"
#include "efd_importar.h"
#include "efd_sped_pis_cofins.h"

namespace qv::server::taxfiles {
namespace {

// A line without the UTF-8 byte-order mark a file written by another program may start with.
std::string_view withoutMark(std::string_view line)
{
    return line.rfind("\xEF\xBB\xBF", 0) == 0 ? line.substr(3) : line;
}

std::vector<std::string> fieldsOf(std::string_view line)   // "|A|B|" -> {A, B}
{
    line = withoutMark(line);
    std::vector<std::string> f;
    for (std::size_t p = 1, q; p < line.size() && (q = line.find('|', p)) != std::string::npos; p = q + 1)
        f.push_back(std::string(line.substr(p, q - p)));
    return f;
}

// A carried balance: an amount the line states, never below zero.
std::optional<Currency> balance(const efd_icms::Valor& v)
{
    return v && *v >= Currency() ? v : std::nullopt;
}

// The record `R` of the line under `cursor`, read by its generated reader.
template <class R>
R record(TFscSpedPCImportar_Base& cursor)
{
    R r;
    efd_icms::Ler(cursor, r);
    return r;
}

} // namespace

std::optional<CarriedBalances> carriedBalancesOf(const std::string& text, const std::string& lastDay, CarriedBalances* opening)
{
    // The file's opening line and the records of block E, read by the SPED Fiscal records'
    // readers generated from the layout (fiscal_taxfiles) over the cursor of the files' reader;
    // after block E only the file's closing line (9999) is looked for.
    CarriedBalances b, began;
    std::string uf;
    bool period = false, settled = false, closed = false, blockE = true;
    TFscSpedPCImportar_Base cursor;
    std::vector<std::string_view> fields;
    std::istringstream in(text);
    try {
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (!blockE) {
                if (withoutMark(line).rfind("|9999|", 0) == 0) {
                    closed = true;
                    break;   // a signature may follow
                }
                continue;
            }
            efd::DividirCampos(line, fields);
            if (fields.size() < 2)
                continue;   // no record
            cursor.AnalisaRegistro(fields);
            const std::string_view reg = fields[1];
            if (!period) {   // the file starts with its 0000, of the period
                if (reg != "0000" || record<efd_icms::TRegistro0000>(cursor).DT_FIN != lastDay)
                    return std::nullopt;
                period = true;
            } else if (reg == "E110") {
                const auto r = record<efd_icms::TRegistroE110>(cursor);
                const auto v = balance(r.VL_SLD_CREDOR_TRANSPORTAR), before = balance(r.VL_SLD_CREDOR_ANT);
                if (!v || !before)
                    return std::nullopt;
                b.icms = *v;
                began.icms = *before;
                settled = true;
            } else if (reg == "E200" || reg == "E300") {   // the state the next E210 or E310 settles
                uf = reg == "E200" ? record<efd_icms::TRegistroE200>(cursor).UF : record<efd_icms::TRegistroE300>(cursor).UF;
                if (uf.size() != 2)
                    return std::nullopt;
            } else if (reg == "E210") {
                const auto r = record<efd_icms::TRegistroE210>(cursor);
                const auto v = balance(r.VL_SLD_CRED_ST_TRANSPORTAR), before = balance(r.VL_SLD_CRED_ANT_ST);
                if (!v || !before || uf.empty())
                    return std::nullopt;
                if (*v > Currency())
                    b.st[uf] = *v;
                if (*before > Currency())
                    began.st[uf] = *before;
            } else if (reg == "E310") {
                const auto r = record<efd_icms::TRegistroE310>(cursor);
                const auto difal = balance(r.VL_SLD_CRED_TRANSPORTAR_DIFAL);
                const auto fcp = balance(r.VL_SLD_CRED_TRANSPORTAR_FCP);
                const auto difalBefore = balance(r.VL_SLD_CRED_ANT_DIFAL), fcpBefore = balance(r.VL_SLD_CRED_ANT_FCP);
                if (!difal || !fcp || !difalBefore || !fcpBefore || uf.empty())
                    return std::nullopt;
                if (*difal > Currency() || *fcp > Currency())
                    b.difal[uf] = {*difal, *fcp};
                if (*difalBefore > Currency() || *fcpBefore > Currency())
                    began.difal[uf] = {*difalBefore, *fcpBefore};
            } else if (reg == "E520") {
                const auto r = record<efd_icms::TRegistroE520>(cursor);
                const auto v = balance(r.VL_SC_IPI), before = balance(r.VL_SD_ANT_IPI);
                if (!v || !before)
                    return std::nullopt;
                b.ipi = *v;
                began.ipi = *before;
                b.ipiSettled = began.ipiSettled = true;
            } else if (reg == "E990") {
                blockE = false;   // nothing after block E is read but the file's end
            } else if (reg == "9999") {
                closed = true;
                break;
            }
        }
    } catch (const EFscException&) {
        // A field the reader refuses: the file is no SPED Fiscal this server can continue, and
        // the caller refuses the month naming it.
        return std::nullopt;
    }
    // Every file settles the month's ICMS (E110) and ends with its 9999: a file without them was
    // cut short, and what it would carry is not known.
    if (!period || !settled || !closed)
        return std::nullopt;
    if (opening)
        *opening = began;
    return b;
}

bool sameStart(const CarriedBalances& began, const CarriedBalances& carried)
{
    auto same = [](const std::map<std::string, CarriedBalances::Difal>& a, const std::map<std::string, CarriedBalances::Difal>& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
            return x.first == y.first && x.second.difal == y.second.difal && x.second.fcp == y.second.fcp;
        });
    };
    return began.icms == carried.icms && began.st == carried.st && same(began.difal, carried.difal) &&
           (!began.ipiSettled || began.ipi == carried.ipi);
}

bool sameStart(const CarriedCredits& began, const CarriedCredits& carried)
{
    auto key = [](const CarriedCredit& c) {
        return std::tuple(c.period.substr(2), c.period.substr(0, 2), c.code, c.origin, c.predecessor, c.worked.raw(), c.late.raw(),
                          c.discounted.raw(), c.refunded.raw(), c.compensated.raw(), c.available.raw());
    };
    auto same = [&](std::vector<CarriedCredit> a, std::vector<CarriedCredit> b) {
        auto less = [&](const CarriedCredit& x, const CarriedCredit& y) { return key(x) < key(y); };
        std::sort(a.begin(), a.end(), less);
        std::sort(b.begin(), b.end(), less);
        return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                          [&](const CarriedCredit& x, const CarriedCredit& y) { return key(x) == key(y); });
    };
    return same(began.pis, carried.pis) && same(began.cofins, carried.cofins);
}

namespace {

// What `read` makes of the latest file made in `folder` (named `<prefix>...`) of the period
// ending on the day before `start`, the period's last day ("ddmmyyyy") being what `lastDayOf`
// reads in the file's first line.
template <class T, class LastDayOf, class Read>
PreviousFile<T> latestOfPeriod(const std::filesystem::path& folder, const std::string& prefix, const std::string& start,
                               LastDayOf lastDayOf, Read read)
{
    namespace fs = std::filesystem;
    PreviousFile<T> found;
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
        if (!first.empty() && first.back() == '\r')
            first.pop_back();
        first = std::string(withoutMark(first));
        if (lastDayOf(first) != lastDay)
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
    T began;
    found.value = read(all.str(), lastDay, &began);
    if (found.value)
        found.opening = std::move(began);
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
    // The period's last day of the SPED Fiscal's 0000 line, read by its generated reader.
    auto lastDayOf = [](const std::string& line) {
        std::vector<std::string_view> fields;
        efd::DividirCampos(line, fields);
        if (fields.size() < 2 || fields[1] != "0000")
            return std::string();
        TFscSpedPCImportar_Base cursor;
        cursor.AnalisaRegistro(fields);
        return record<efd_icms::TRegistro0000>(cursor).DT_FIN;   // its fields are texts: nothing to refuse
    };
    return latestOfPeriod<CarriedBalances>(folder, prefix, start, lastDayOf, carriedBalancesOf);
}

std::optional<CarriedCredits> carriedCreditsOf(const std::string& text, const std::string& lastDay, CarriedCredits* opening)
{
    // The file's opening line and its credit-control rows, read by the EFD-Contribuições reader
    // (fiscal_taxfiles) into a tree of their own; nothing else of the file is needed but that its
    // block 1 (1001) and its closing line (9999) are there.
    TFscSPEDPisCofins read;
    TFscSpedPCImportar reader;
    std::istringstream in(text);
    long n = 0;
    bool first = true, block1 = false, closed = false;
    try {
        for (std::string whole; std::getline(in, whole); ++n) {
            if (!whole.empty() && whole.back() == '\r')
                whole.pop_back();
            std::string line(first ? withoutMark(whole) : std::string_view(whole));
            if (line.empty())
                continue;
            const bool opening = line.rfind("|0000|", 0) == 0;
            if (first != opening)
                return std::nullopt;   // the file starts with its 0000, once
            first = false;
            if (opening || line.rfind("|1100|", 0) == 0 || line.rfind("|1500|", 0) == 0)
                reader.ImportarLinha(read, line, n);
            block1 = block1 || line.rfind("|1001|", 0) == 0;
            if (line.rfind("|9999|", 0) == 0) {
                closed = true;
                break;   // a signature may follow
            }
        }
    } catch (const EFscSpedPCImportarErro&) {
        // A line the reader refuses: the file is no EFD-Contribuições this server can continue,
        // and the caller refuses the month naming it (as with a previous SPED Fiscal it cannot read).
        return std::nullopt;
    }
    if (first || !read.Bloco_0.Registro0000 || qv::formatDateTime("ddmmyyyy", read.Bloco_0.Registro0000->DT_FIN) != lastDay)
        return std::nullopt;
    // Every file has its block 1, where the credits left to later months are controlled, and
    // ends with its 9999: a file without them was cut short, and what it leaves is not known.
    if (!block1 || !closed)
        return std::nullopt;
    const std::string ownPeriod = qv::formatDateTime("mmyyyy", read.Bloco_0.Registro0000->DT_INI);
    CarriedCredits c, began;
    auto carry = [&](const auto& rows, std::vector<CarriedCredit>& into, std::vector<CarriedCredit>& before) {
        for (const auto& r : rows) {   // each record as the list owns it
            CarriedCredit k;
            const std::string period = std::to_string(r->PER_APU_CRED);
            k.period = std::string(period.size() < 6 ? 6 - period.size() : 0, '0') + period;
            k.origin = r->ORIG_CRED;
            k.predecessor = r->CNPJ_SUC;
            k.code = r->COD_CRED;
            k.worked = r->VL_CRED_APU;
            k.late = r->VL_CRED_EXT_APU;
            // A credit of an earlier month as the file took it from the month before.
            if (k.period != ownPeriod) {
                CarriedCredit b = k;
                b.discounted = r->VL_CRED_DESC_PA_ANT;
                b.refunded = r->VL_CRED_PER_PA_ANT;
                b.compensated = r->VL_CRED_DCOMP_PA_ANT;
                b.available = r->SD_CRED_DISP_EFD;
                before.push_back(std::move(b));
            }
            if (r->SLD_CRED_FIM <= Currency())
                continue;   // used up: nothing carried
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
    if (!carry(read.Bloco_1.Registro1001->Registro1100, c.pis, began.pis) ||
        !carry(read.Bloco_1.Registro1001->Registro1500, c.cofins, began.cofins))
        return std::nullopt;
    if (opening)
        *opening = std::move(began);
    return c;
}

PreviousFile<CarriedCredits> previousCredits(const std::filesystem::path& folder, const std::string& prefix,
                                             const std::string& start)
{
    auto lastDayOf = [](const std::string& line) {   // EFD-Contribuições 0000: DT_FIN is field 07
        const auto head = fieldsOf(line);
        return head.size() > 6 && head[0] == "0000" ? head[6] : std::string();
    };
    return latestOfPeriod<CarriedCredits>(folder, prefix, start, lastDayOf, carriedCreditsOf);
}

} // namespace qv::server::taxfiles
