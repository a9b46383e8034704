#include "efd_balances.h"

#include <cstdlib>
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

std::vector<std::string> fieldsOf(const std::string& line)   // "|A|B|" -> {A, B}
{
    std::vector<std::string> f;
    for (std::size_t p = 1, q; p < line.size() && (q = line.find('|', p)) != std::string::npos; p = q + 1)
        f.push_back(line.substr(p, q - p));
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

std::optional<CarriedBalances> carriedBalancesOf(const std::string& text, const std::string& lastDay)
{
    // The file's opening line and the records of block E, read by the SPED Fiscal records'
    // readers generated from the layout (fiscal_taxfiles) over the cursor of the files' reader.
    CarriedBalances b;
    std::string uf;
    bool period = false;
    TFscSpedPCImportar_Base cursor;
    std::vector<std::string_view> fields;
    std::istringstream in(text);
    try {
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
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
                const auto v = balance(record<efd_icms::TRegistroE110>(cursor).VL_SLD_CREDOR_TRANSPORTAR);
                if (!v)
                    return std::nullopt;
                b.icms = *v;
            } else if (reg == "E200" || reg == "E300") {   // the state the next E210 or E310 settles
                uf = reg == "E200" ? record<efd_icms::TRegistroE200>(cursor).UF : record<efd_icms::TRegistroE300>(cursor).UF;
                if (uf.size() != 2)
                    return std::nullopt;
            } else if (reg == "E210") {
                const auto v = balance(record<efd_icms::TRegistroE210>(cursor).VL_SLD_CRED_ST_TRANSPORTAR);
                if (!v || uf.empty())
                    return std::nullopt;
                if (*v > Currency())
                    b.st[uf] = *v;
            } else if (reg == "E310") {
                const auto r = record<efd_icms::TRegistroE310>(cursor);
                const auto difal = balance(r.VL_SLD_CRED_TRANSPORTAR_DIFAL);
                const auto fcp = balance(r.VL_SLD_CRED_TRANSPORTAR_FCP);
                if (!difal || !fcp || uf.empty())
                    return std::nullopt;
                if (*difal > Currency() || *fcp > Currency())
                    b.difal[uf] = {*difal, *fcp};
            } else if (reg == "E520") {
                const auto v = balance(record<efd_icms::TRegistroE520>(cursor).VL_SC_IPI);
                if (!v)
                    return std::nullopt;
                b.ipi = *v;
            } else if (reg == "E990") {
                break;   // nothing after block E is read
            }
        }
    } catch (const EFscException&) {
        // A field the reader refuses: the file is no SPED Fiscal this server can continue, and
        // the caller refuses the month naming it.
        return std::nullopt;
    }
    if (!period)
        return std::nullopt;
    return b;
}

namespace {

// What `read` makes of the latest file made in `folder` (named `<prefix>...`) of the period
// ending on the day before `start`, the period's last day ("ddmmyyyy") being what `lastDayOf`
// reads in the file's first line.
template <class LastDayOf, class Read>
auto latestOfPeriod(const std::filesystem::path& folder, const std::string& prefix, const std::string& start,
                    LastDayOf lastDayOf, Read read)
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
        if (!first.empty() && first.back() == '\r')
            first.pop_back();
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
    return latestOfPeriod(folder, prefix, start, lastDayOf, carriedBalancesOf);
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
        // and the caller refuses the month naming it (as with a previous SPED Fiscal it cannot read).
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
    auto lastDayOf = [](const std::string& line) {   // EFD-Contribuições 0000: DT_FIN is field 07
        const auto head = fieldsOf(line);
        return head.size() > 6 && head[0] == "0000" ? head[6] : std::string();
    };
    return latestOfPeriod(folder, prefix, start, lastDayOf, carriedCreditsOf);
}

} // namespace qv::server::taxfiles
