#include "month_source.h"

#include <set>
#include <tuple>

#include "text.h"

namespace qv::server::taxfiles {

namespace {

std::string lowerName(std::string_view name) { return qv::toLowerAscii(std::string(name)); }

} // namespace

void CompanyRecord::setText(const std::string& member, std::string value)
{
    members_[lowerName(member)] = Value{std::move(value), false};
}

void CompanyRecord::setNumber(const std::string& member, std::string digits)
{
    members_[lowerName(member)] = Value{std::move(digits), true};
}

std::string CompanyRecord::text(std::string_view member) const
{
    const auto it = members_.find(lowerName(member));
    return it == members_.end() || it->second.number ? std::string() : it->second.text;
}

std::string CompanyRecord::code(std::string_view member) const
{
    const auto it = members_.find(lowerName(member));
    return it == members_.end() ? std::string() : it->second.text;
}

// The ICMS situation the files declare (three digits: the origin and the code of the situations'
// table) of an item's origin and code. A Simples Nacional note's origin and CSOSN (four digits)
// go by the situation of the same treatment: taxed with or without credit 90 (other: the credit
// a note with it allows is the note's text, not a rate of the table), exempt by revenue band 40,
// with ST 10 (taxed) or 30 (exempt or untaxed), immune or untaxed 41, ST charged before 60,
// other 90.
std::string icmsSituation(const std::string& stated)
{
    if (stated.size() != 4)
        return stated;
    static const std::map<std::string, std::string> table{{"101", "90"}, {"102", "90"}, {"103", "40"}, {"201", "10"},
                                                          {"202", "30"}, {"203", "30"}, {"300", "41"}, {"400", "41"},
                                                          {"500", "60"}, {"900", "90"}};
    const auto it = table.find(stated.substr(1));
    return it == table.end() ? stated : stated.substr(0, 1) + it->second;
}

std::string entryIpiSituation(const std::string& supplier, const std::string& cfop, Currency vIPI, bool industrial)
{
    if (supplier.size() != 2 || supplier < "50")
        return supplier;
    if (supplier >= "51" && supplier <= "55")
        return std::string("0") + supplier[1];
    // Purchases for production (x.101, x.111, x.116, x.120, x.122, x.401) and for resale
    // (x.102, x.113, x.117, x.118, x.121, x.403): the inputs and goods whose IPI the
    // establishment's own exits will be charged with.
    static const std::set<std::string> forProductionOrResale{"101", "102", "111", "113", "116", "117",
                                                             "118", "120", "121", "122", "401", "403"};
    const std::string kind = cfop.size() == 4 ? cfop.substr(1) : std::string();
    if (supplier == "50" && industrial && vIPI > Currency() && (cfop[0] == '1' || cfop[0] == '2' || cfop[0] == '3') &&
        forProductionOrResale.count(kind))
        return "00";
    return "49";
}

std::vector<Analytic> analyticOf(const Document& d)
{
    std::map<std::tuple<std::string, std::string, std::int64_t>, Analytic> groups;
    for (const Item& it : d.items) {
        Analytic& a = groups[{it.cst, it.cfop, it.pICMS.raw()}];
        a.cst = it.cst;
        a.cfop = it.cfop;
        a.rate = it.pICMS;
        a.vOpr += it.operation();
        a.vBC += it.vBC;
        a.vICMS += icmsWithFund(it);
        a.vBCST += it.vBCST;
        a.vST += stWithFund(it);
        a.vRedBC += it.vRedBC;
        a.vIPI += it.vIPI;
    }
    std::vector<Analytic> out;
    for (auto& [k, a] : groups)
        out.push_back(std::move(a));
    return out;
}

std::string settingCode(MonthSource& source, const char* key, const char* fallback)
{
    const std::string v = qv::trim(source.setting(key));
    const std::string code = qv::trim(v.substr(0, v.find(" - ")));
    return code.empty() ? fallback : code;
}

namespace {

// The key a file's activity is read from: its own screen's, or the one both screens once shared.
const char* activityKey(MonthSource& source, const char* own)
{
    return qv::trim(source.setting(own)).empty() ? "SPED_IND_ATIV" : own;
}

} // namespace

std::string fiscalActivity(MonthSource& source)
{
    return settingCode(source, activityKey(source, "SPED_FISCAL_IND_ATIV"), "1") == "0" ? "0" : "1";
}

std::string contributionsActivity(MonthSource& source)
{
    const char* key = activityKey(source, "SPED_CONTRIBUICOES_IND_ATIV");
    const std::string stored = qv::toLowerAscii(qv::trim(source.setting(key)));
    if (stored.rfind("1 - outros", 0) == 0)
        return "2";
    return settingCode(source, key, "2");
}

} // namespace qv::server::taxfiles
