#include "sintegra.h"

#include <initializer_list>
#include <map>
#include <set>

#include "decimal.h"
#include "efd_lines.h"
#include "text_values.h"
#include "month_source.h"
#include "text.h"

namespace qv::server::taxfiles {
namespace {


// An alphanumeric field: without accents, upper case, left-aligned and blank-filled (cut at
// `width`); what is not printable ASCII becomes a blank.
std::string alpha(const std::string& value, std::size_t width)
{
    std::string t = qv::toUpperAscii(qv::removeAccents(qv::trim(value)));
    for (char& c : t)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E)
            c = ' ';
    t.resize(width, ' ');
    return t;
}

// A numeric field of digits: right-aligned and zero-filled (the last `width` digits kept).
std::string digitsField(const std::string& value, std::size_t width)
{
    std::string d = qv::digitsOnly(value);
    if (d.size() > width)
        d = d.substr(d.size() - width);
    return std::string(width - d.size(), '0') + d;
}

// An amount with `places` implied decimals (half away from zero), zero-filled.
std::string amountField(Currency value, int places, std::size_t width)
{
    const std::string text = qv::Decimal::of(value < Currency() ? Currency() - value : value).format(places, '.');
    return digitsField(text, width);
}

std::string yyyymmdd(const std::string& iso) { return iso.size() < 10 ? std::string(8, '0') : iso.substr(0, 4) + iso.substr(5, 2) + iso.substr(8, 2); }

// The participant's CNPJ (a CPF in its place) and state registration ("ISENTO" without one).
std::string partyDocument(const Document& d) { return digitsField(d.party.cnpj.empty() ? d.party.cpf : d.party.cnpj, 14); }
std::string partyIe(const Document& d)
{
    const std::string ie = qv::digitsOnly(d.party.ie);
    return alpha(ie.empty() ? "ISENTO" : ie, 14);
}

bool wanted(const std::string& groups, const char* record) { return groups.find(std::string(";") + record + ";") != std::string::npos; }

// The leading code of a list text "<code> - <text>", or the fallback.
std::string leadingCode(const std::string& text, const char* fallback)
{
    const std::string code = qv::trim(text.substr(0, text.find(" - ")));
    return code.empty() ? fallback : code.substr(0, 1);
}

} // namespace

std::string sintegra(MonthSource& source, const std::string& start, const std::string& end,
                     const std::vector<std::pair<std::string, std::string>>& keys)
{
    auto key = [&](const char* name) {
        for (const auto& [k, v] : keys)
            if (k == name)
                return v;
        return std::string();
    };
    const std::string groups = key("registro");
    const std::pair<const char*, const char*> notWritten[] = {
        {"70", "Reg 70 Mod"}, {"88STES", "Decreto 47.547"}};
    for (const auto& [record, box] : notWritten)
        if (wanted(groups, record))
            throw Refusal(std::string("O registro ") + record + " não é gerado por este servidor: desmarque \"" + box +
                          "\" e gere o Sintegra sem ele.");
    const std::vector<Document> all = source.documents(start, end);
    std::vector<const Document*> docs;
    for (const Document& d : all)
        if (d.model == 55)
            docs.push_back(&d);

    const CompanyRecord me = source.ownCompany();
    auto text = [&](const char* field) { return qv::trim(me.text(field)); };
    const std::string ie = text("inscEstadual");
    const std::string cnpj = digitsField(text("cnpjCpf"), 14);
    const std::string ieField = alpha(qv::digitsOnly(ie).empty() ? "ISENTO" : qv::digitsOnly(ie), 14);

    // What the agreement's layout requires of the company in records 10 and 11, typed in Minha
    // Empresa: a file without it is refused, naming the field, as the SPED files are (a number
    // field is empty without a digit).
    struct Required {
        const char* member;
        const char* name;
        const char* what;
        bool number;
    };
    auto require = [&](const char* record, std::initializer_list<Required> fields) {
        for (const Required& f : fields)
            if (f.number ? qv::digitsOnly(text(f.member)).empty() : text(f.member).empty())
                refuseEmptyField(record, "do Sintegra", f.name, f.what, kFillCompany);
    };
    require("O registro 10 (a empresa)",
            {{"cnpjCpf", "CNPJ", "CNPJ do estabelecimento informante", true},
             {"razaoSocial", "Nome do Contribuinte", "Nome comercial (razão social / denominação) do contribuinte", false},
             {"cidade", "Município", "Município onde está domiciliado o estabelecimento informante", false},
             {"uf", "Unidade da Federação", "Sigla da unidade da federação do estabelecimento informante", false}});
    require("O registro 11 (o endereço da empresa)",
            {{"logradouro", "Logradouro", "Logradouro do estabelecimento informante", false},
             {"cep", "CEP", "Código de Endereçamento Postal do estabelecimento informante", true}});

    std::string out;
    std::map<std::string, int> counts;
    auto line = [&](const std::string& l) {
        out += l;
        out += "\r\n";
        ++counts[l.substr(0, 2)];
    };
    line("10" + cnpj + ieField + alpha(text("razaoSocial"), 35) + alpha(text("cidade"), 30) + alpha(text("uf"), 2) +
         digitsField("", 10) + yyyymmdd(start) + yyyymmdd(end) + "3" + leadingCode(key("operacao"), "3") +
         leadingCode(key("finalidade"), "1"));
    line("11" + alpha(text("logradouro"), 34) + digitsField(text("numero"), 5) + alpha(text("complemento"), 22) +
         alpha(text("bairro"), 15) + digitsField(text("cep"), 8) + alpha(text("responsavel"), 28) +
         digitsField(text("telefone"), 12));

    auto head = [&](const Document& d) {   // CNPJ, IE, date, UF, model, series, number
        return partyDocument(d) + partyIe(d) + yyyymmdd(d.ownIssue ? d.issued : d.movement) + alpha(d.party.uf, 2) +
               digitsField(std::to_string(d.model), 2) + alpha(d.series, 3) + digitsField(std::to_string(d.number), 6);
    };
    if (wanted(groups, "50"))
        for (const Document* d : docs) {
            const std::string issuer = d->ownIssue ? "P" : "T";
            if (d->cancelled) {
                const std::string cfop = d->items.empty() ? std::string("0000") : d->items.front().cfop;
                line("50" + head(*d) + digitsField(cfop, 4) + issuer + std::string(13 * 5, '0') + "0000S");
                continue;
            }
            // By CFOP and rate: the operation, its base and ICMS; what has no base is exempt
            // (situations 30, 40, 41) or other; the part of a taxed operation above its base is other.
            std::map<std::pair<std::string, std::int64_t>, Analytic> byCfop;
            for (const Analytic& a : analyticOf(*d)) {
                Analytic& g = byCfop[{a.cfop, a.rate.raw()}];
                g.cfop = a.cfop;
                g.rate = a.rate;
                g.cst = a.cst;
                g.vOpr += a.vOpr;
                g.vBC += a.vBC;
                g.vICMS += a.vICMS;
            }
            for (const auto& [k, g] : byCfop) {
                const std::string situation = g.cst.size() >= 2 ? g.cst.substr(g.cst.size() - 2) : g.cst;
                const bool exempt = g.vBC == Currency() && (situation == "30" || situation == "40" || situation == "41");
                const Currency exemptValue = exempt ? g.vOpr : Currency();
                const Currency other = exempt ? Currency() : g.vOpr > g.vBC ? g.vOpr - g.vBC : Currency();
                line("50" + head(*d) + digitsField(g.cfop, 4) + issuer + amountField(g.vOpr, 2, 13) + amountField(g.vBC, 2, 13) +
                     amountField(g.vICMS, 2, 13) + amountField(exemptValue, 2, 13) + amountField(other, 2, 13) +
                     amountField(g.rate, 2, 4) + "N");
            }
        }
    // The numbers voided at the authority in the month (NF-e only), one record each in number
    // order: the company's own CNPJ, registration and state, the day the voiding was accepted,
    // no operation (CFOP and amounts zero) and situation 4.
    if (wanted(groups, "50"))
        for (const VoidedRange& v : source.voided(start, end)) {
            if (v.model != 55)
                continue;
            for (std::int64_t n = v.first; n <= v.last; ++n)
                line("50" + cnpj + ieField + yyyymmdd(v.day) + alpha(text("uf"), 2) + digitsField(std::to_string(v.model), 2) +
                     alpha(v.series, 3) + digitsField(std::to_string(n), 6) + std::string(4, '0') + "P" +
                     std::string(13 * 5, '0') + "0000" + "4");
        }
    // The notes' IPI totals (record 51), one per note and CFOP of a note with IPI: the
    // participant, the day, its state, series and number, the operation's value, the IPI, what is
    // exempt or not taxed (IPI situations 01 to 04 and 51 to 54) and the other values (any other
    // situation, and the part of a taxed item's value beyond its base and IPI); a cancelled note
    // with situation S and no amounts.
    if (wanted(groups, "51"))
        for (const Document* d : docs) {
            bool ipi = false;
            for (const Item& it : d->items)
                ipi = ipi || it.vIPI > Currency() || it.vBCIPI > Currency();
            if (!ipi && d->vIPI == Currency())
                continue;
            const std::string head51 = partyDocument(*d) + partyIe(*d) + yyyymmdd(d->ownIssue ? d->issued : d->movement) +
                                       alpha(d->party.uf, 2) + alpha(d->series, 3) + digitsField(std::to_string(d->number), 6);
            struct Totals {
                Currency value, ipi, exempt, other;
            };
            std::map<std::string, Totals> byCfop;
            for (const Item& it : d->items) {
                Totals& t = byCfop[it.cfop];
                if (d->cancelled)
                    continue;
                const Currency value = it.operation();
                t.value += value;
                t.ipi += it.vIPI;
                const std::string situation = it.cstIpi.size() >= 2 ? it.cstIpi.substr(it.cstIpi.size() - 2) : it.cstIpi;
                const bool exempt = (situation >= "01" && situation <= "04") || (situation >= "51" && situation <= "54");
                if (it.vIPI > Currency() || it.vBCIPI > Currency()) {
                    const Currency beyond = value - it.vBCIPI - it.vIPI;
                    if (beyond > Currency())
                        t.other += beyond;
                } else if (exempt) {
                    t.exempt += value;
                } else {
                    t.other += value;
                }
            }
            for (const auto& [cfop, t] : byCfop)
                line("51" + head51 + digitsField(cfop, 4) + amountField(t.value, 2, 13) + amountField(t.ipi, 2, 13) +
                     amountField(t.exempt, 2, 13) + amountField(t.other, 2, 13) + std::string(20, ' ') + (d->cancelled ? "S" : "N"));
        }
    if (wanted(groups, "53"))
        for (const Document* d : docs) {
            if (d->cancelled || d->vST == Currency())
                continue;
            std::map<std::string, std::pair<Currency, Currency>> byCfop;
            for (const Item& it : d->items) {
                auto& g = byCfop[it.cfop];
                g.first += it.vBCST;
                g.second += stWithFund(it);
            }
            for (const auto& [cfop, g] : byCfop)
                if (g.second > Currency())
                    line("53" + head(*d) + digitsField(cfop, 4) + (d->ownIssue ? "P" : "T") + amountField(g.first, 2, 13) +
                         amountField(g.second, 2, 13) + amountField(Currency(), 2, 13) + "N" + " " + std::string(29, ' '));
        }
    std::map<std::string, const Item*> products;
    if (wanted(groups, "54"))
        for (const Document* d : docs) {
            if (d->cancelled)
                continue;
            const std::string docHead = partyDocument(*d) + digitsField(std::to_string(d->model), 2) + alpha(d->series, 3) +
                                        digitsField(std::to_string(d->number), 6);
            for (const Item& it : d->items) {
                line("54" + docHead + digitsField(it.cfop, 4) + alpha(it.cst, 3) + digitsField(std::to_string(it.number), 3) +
                     alpha(it.code, 14) + amountField(it.quantity, 3, 11) + amountField(it.vProd, 2, 12) +
                     amountField(it.vDesc, 2, 12) + amountField(it.vBC, 2, 12) + amountField(it.vBCST, 2, 12) +
                     amountField(it.vIPI, 2, 12) + amountField(it.pICMS, 2, 4));
                products.emplace(it.code, &it);
            }
            // The document's freight (991), insurance (992) and other expenses (999), in the
            // field of expenses.
            const std::string cfop = d->items.empty() ? std::string("0000") : d->items.front().cfop;
            const std::pair<const char*, Currency> extras[] = {{"991", d->vFrete}, {"992", d->vSeg}, {"999", d->vOutro}};
            for (const auto& [number, value] : extras)
                if (value > Currency())
                    line("54" + docHead + digitsField(cfop, 4) + std::string(3, ' ') + number + std::string(14, ' ') +
                         std::string(11, '0') + std::string(12, '0') + amountField(value, 2, 12) + std::string(12 * 3, '0') +
                         "0000");
        }
    struct Product {
        std::string ncm, description, unit;
        Currency pIPI, pICMS;
    };
    std::map<std::string, Product> named;
    for (const auto& [code, it] : products)
        named.emplace(code, Product{it->ncm, it->description, it->unit, it->pIPI, it->pICMS});
    if (wanted(groups, "74")) {
        // The goods of the company in its own power (possession code 1), at the inventory date.
        const std::string day = key("datainventario");
        for (const InventoryItem& it : source.inventory(day)) {
            line("74" + yyyymmdd(day) + alpha(it.code, 14) + amountField(it.quantity, 3, 13) + amountField(it.value, 2, 13) + "1" +
                 cnpj + ieField + alpha(text("uf"), 2) + std::string(45, ' '));
            named.emplace(it.code, Product{it.ncm, it.description, it.unit, it.pIPI, it.pICMS});
        }
    }
    if (wanted(groups, "75"))
        for (const auto& [code, p] : named)
            line("75" + yyyymmdd(start) + yyyymmdd(end) + alpha(code, 14) + alpha(p.ncm, 8) + alpha(p.description, 53) +
                 alpha(p.unit, 6) + amountField(p.pIPI, 2, 5) + amountField(p.pICMS, 2, 4) + amountField(Currency(), 2, 5) +
                 amountField(Currency(), 2, 13));

    // Record 90: the count of each kind after 10 and 11, then the whole file's ("99"), the 90s
    // included; the number of 90 lines in the last position.
    std::string totals;
    for (const auto& [kind, n] : counts)
        if (kind != "10" && kind != "11")
            totals += kind + digitsField(std::to_string(n), 8);
    int lines = 0;
    for (const auto& [kind, n] : counts)
        lines += n;
    const std::size_t perLine = 9;   // pairs of kind and count a record 90 holds
    const std::size_t pairs = totals.size() / 10 + 1;
    const int n90 = static_cast<int>((pairs + perLine - 1) / perLine);
    totals += "99" + digitsField(std::to_string(lines + n90), 8);
    for (std::size_t p = 0; p < totals.size(); p += perLine * 10) {
        std::string l = "90" + cnpj + ieField + totals.substr(p, perLine * 10);
        l.resize(125, ' ');
        line(l + std::to_string(n90));
    }
    return out;
}

} // namespace qv::server::taxfiles
