#include "efd_icms_ipi.h"

#include <algorithm>
#include <map>
#include <set>

#include "datetime.h"
#include "decimal.h"
#include "efd_balances.h"
#include "efd_lines.h"
#include "efd_txt.h"
#include "fiscal_documents.h"
#include "json_member.h"
#include "month_documents.h"
#include "number_format.h"
#include "server.h"
#include "text.h"

namespace qv::server::taxfiles {
namespace {

using Json = nlohmann::json;

std::string n2(Currency v) { return efdNumber(v, 2); }

bool isExitCfop(const std::string& cfop) { return !cfop.empty() && (cfop[0] == '5' || cfop[0] == '6' || cfop[0] == '7'); }
bool isEntryCfop(const std::string& cfop) { return !cfop.empty() && (cfop[0] == '1' || cfop[0] == '2' || cfop[0] == '3'); }
// The returns of sales made with ST (x.410, x.411, and x.660 to x.662 of fuels).
bool isStReturnCfop(const std::string& cfop)
{
    const std::string kind = cfop.size() == 4 ? cfop.substr(1) : std::string();
    return kind == "410" || kind == "411" || kind == "660" || kind == "661" || kind == "662";
}

// The obligation records (E116, E250, E316) share their fields.
std::vector<std::string> obligation(const char* reg, const std::string& code, Currency value, const std::string& due,
                                    const std::string& revenue, const std::string& month)
{
    return {reg, code, n2(value), due, revenue, "", "", "", "", month};
}

Currency positivePart(Currency v) { return v > Currency() ? v : Currency(); }

// An amount the screen stored ("1.234,56"); empty is none, anything else that is no amount stops
// the file naming the field.
Currency typedAmount(const std::string& stored, const char* field)
{
    const std::string t = qv::trim(stored);
    if (t.empty())
        return Currency();
    const auto v = qv::parseNumber(t);
    if (!v || *v < 0)
        throw Refusal(std::string("O valor \"") + t + "\" de \"" + field +
                      "\" não é um valor em reais: corrija-o (por exemplo 1.234,56) e gere o arquivo de novo.");
    return qv::roundCents(Currency::fromLongDouble(*v));
}

} // namespace

std::string spedFiscal(Server& server, std::int32_t company, const std::string& start, const std::string& end)
{
    if (qv::toUpperAscii(qv::trim(settingValue(server, company, "SPED_GERAR_BLOCO_K"))) == "S")
        throw Refusal("O bloco K (produção e estoque) não é gerado por este servidor: desmarque \"Gerar Bloco K\" e gere o "
                      "Sped Fiscal sem ele.");
    const std::vector<Document> docs = monthDocuments(server, company, start, end);
    // The inventory the screen asks for, at the date it stored ("dd/mm/yyyy").
    const bool withInventory = qv::toUpperAscii(qv::trim(settingValue(server, company, "SPED_GERAR_INVENTARIO"))) == "S";
    std::string inventoryDay;
    std::vector<InventoryItem> inventory;
    if (withInventory) {
        const auto day = qv::parseDateBR(qv::trim(settingValue(server, company, "SPED_DATA_INVENTARIO")));
        if (!day)
            throw Refusal("Informe a \"Data Inventário\" para gerar o Sped Fiscal com o inventário.");
        inventoryDay = qv::formatDateTime("yyyy-mm-dd", *day);
        inventory = inventoryOf(server, company, inventoryDay);
    }
    const Json me = ownCompany(server, company);
    auto text = [&](const char* field) { return qv::trim(textNoCase(me, field)); };
    auto digits = [&](const char* field) { return fiscal::digitsOnly(textNoCase(me, field)); };
    const std::string document = digits("cnpjCpf");
    const bool isCnpj = document.size() != 11;
    const std::string ownUf = qv::toUpperAscii(text("uf"));
    const std::string ie = digits("inscEstadual");
    // The layout's version of the period's year (013 in 2019, one more each year).
    const int year = std::atoi(start.substr(0, 4).c_str());
    std::string version = std::to_string(std::max(1, year - 2006));
    version.insert(0, 3 - std::min<std::size_t>(3, version.size()), '0');
    const std::string dtIni = efdDate(start), dtFin = efdDate(end);
    const std::string monthRef = start.substr(5, 2) + start.substr(0, 4);
    // The stand-in knows no state's calendar of payments: obligations fall due on the period's
    // last day, for the accountant to set as the state says.
    const std::string due = dtFin;

    EfdLines f;
    f.line({"0000", version, settingCode(server, company, "SPED_COD_FIN", "0"), dtIni, dtFin, text("razaoSocial"),
            isCnpj ? document : "", isCnpj ? "" : document, ownUf, ie, digits("cod_Munic"),
            text("inscMunicipal"), "", settingCode(server, company, "SPED_IND_PERFIL", "A"),
            settingCode(server, company, "SPED_IND_ATIV", "1")});
    f.open("0", true);
    // An industrial establishment (activity 0) says its classification.
    if (settingCode(server, company, "SPED_IND_ATIV", "1") == "0")
        f.line({"0002", settingCode(server, company, "SPED_CLAS_ESTAB_IND", "00")});
    f.line({"0005", text("nomeFantasia"), digits("cep"), text("logradouro"), text("numero"), text("complemento"),
            text("bairro"), digits("telefone"), "", text("email")});
    f.line({"0100", text("contador_Nome"), digits("contador_Cpf"), text("contador_Crc"), digits("contador_Cnpj"),
            digits("contador_Cep"), text("contador_Logradouro"), text("contador_Numero"), text("contador_Complemento"),
            text("contador_Bairro"), digits("contador_Telefone"), digits("contador_Fax"), text("contador_Email"),
            digits("contador_CodMunic")});
    // Participants in code order, each once (the first document naming it gives its data).
    std::map<std::int64_t, const Party*> parties;
    for (const Document& d : docs)
        if (d.hasParty && !d.cancelled && d.model != 65)
            parties.emplace(std::atoll(d.party.code.c_str()), &d.party);
    for (const auto& [code, p] : parties)
        f.line({"0150", p->code, p->name, "01058", p->cnpj, p->cpf, p->ie, p->cityCode, "", p->street, p->number,
                p->complement, p->district});
    // Units and items of the entries' item records.
    std::map<std::string, const Item*> items;
    std::set<std::string> units;
    for (const Document& d : docs)
        if (!d.ownIssue && !d.cancelled)
            for (const Item& it : d.items) {
                items.emplace(it.code, &it);
                units.insert(it.unit);
            }
    struct Described {
        std::string description, unit, ncm;
    };
    std::map<std::string, Described> described;
    for (const auto& [code, it] : items)
        described.emplace(code, Described{it->description, it->unit, it->ncm});
    for (const InventoryItem& it : inventory) {
        described.emplace(it.code, Described{it.description, it.unit, it.ncm});
        units.insert(it.unit);
    }
    for (const std::string& u : units)
        f.line({"0190", u, u});
    // Item codes in the order of their numbers (the registration's codes).
    std::vector<std::pair<std::string, Described>> byNumber(described.begin(), described.end());
    std::stable_sort(byNumber.begin(), byNumber.end(), [](const auto& a, const auto& b) {
        return a.first.size() != b.first.size() ? a.first.size() < b.first.size() : a.first < b.first;
    });
    for (const auto& [code, it] : byNumber)
        f.line({"0200", code, it.description, "", "", it.unit, "00", it.ncm, "", it.ncm.substr(0, 2), "", "", ""});
    f.close("0");
    // Block B (the ISS of the Federal District's taxpayers): in every file since 2019, without data.
    f.open("B", false);
    f.close("B");

    // Block C, and what block E sums from it.
    Currency debits, credits;
    std::map<std::string, Currency> stByUf, stReturnedByUf;
    struct Difal {
        Currency dest, fcp;
    };
    std::map<std::string, Difal> difalByUf;
    f.open("C", !docs.empty());
    for (const Document& d : docs) {
        const std::string model = std::to_string(d.model);
        const std::string oper = d.exit ? "1" : "0", emit = d.ownIssue ? "0" : "1";
        if (d.cancelled) {
            f.line({"C100", oper, emit, "", model, "02", d.series, std::to_string(d.number), d.key, "", "", "", "", "", "",
                    "", "", "", "", "", "", "", "", "", "", "", "", "", ""});
            continue;
        }
        const bool nfce = d.model == 65;
        f.line({"C100", oper, emit, nfce ? "" : d.party.code, model, d.complement ? "06" : "00", d.series, std::to_string(d.number), d.key,
                efdDate(d.issued), efdDate(d.movement), n2(d.vNF), d.paymentIndicator, n2(d.vDesc), "0,00", n2(d.vProd),
                d.freightIndicator, n2(d.vFrete), n2(d.vSeg), n2(d.vOutro), n2(d.vBC), n2(d.vICMS),
                nfce ? "" : n2(d.vBCST), nfce ? "" : n2(d.vST), nfce ? "" : n2(d.vIPI), nfce ? "" : n2(d.vPIS),
                nfce ? "" : n2(d.vCOFINS), "", ""});
        if (d.exit && (d.vFCPUFDest > Currency() || d.vICMSUFDest > Currency() || d.vICMSUFRemet > Currency())) {
            f.line({"C101", n2(d.vFCPUFDest), n2(d.vICMSUFDest), n2(d.vICMSUFRemet)});
            Difal& g = difalByUf[d.partyUf()];
            g.dest += d.vICMSUFDest;
            g.fcp += d.vFCPUFDest;
        }
        if (!d.ownIssue)
            for (const Item& it : d.items)
                f.line({"C170", std::to_string(it.number), it.code, "", efdNumber(it.quantity, 5), it.unit, n2(it.vProd),
                        n2(it.vDesc), "0", it.cst, it.cfop, "", n2(it.vBC), n2(it.pICMS), n2(it.vICMS), n2(it.vBCST),
                        n2(it.pST), n2(it.vST + it.vFCPST), "0", it.cstIpi, "", n2(it.vBCIPI), n2(it.pIPI), n2(it.vIPI),
                        it.cstPis, n2(it.vBCPis), "", "", "", n2(it.vPis), it.cstCofins, n2(it.vBCCofins), "", "", "",
                        n2(it.vCofins), "", "0,00"});
        for (const Analytic& a : analyticOf(d)) {
            f.line({"C190", a.cst, a.cfop, n2(a.rate), n2(a.vOpr), n2(a.vBC), n2(a.vICMS), n2(a.vBCST), n2(a.vST),
                    n2(a.vRedBC), n2(a.vIPI), ""});
            if (isExitCfop(a.cfop)) {
                debits += a.vICMS;
                if (a.vST > Currency())
                    stByUf[d.hasParty && !d.partyUf().empty() ? d.partyUf() : ownUf] += a.vST;
            } else if (isEntryCfop(a.cfop)) {
                credits += a.vICMS;
                // A sale with ST returned gives back the ST retained for the state it went to.
                if (a.vST > Currency() && isStReturnCfop(a.cfop))
                    stReturnedByUf[d.hasParty && !d.partyUf().empty() ? d.partyUf() : ownUf] += a.vST;
            }
        }
    }
    f.close("C");
    f.open("D", false);
    f.close("D");

    // What the previous month carried: its own file, made here; without one, the ICMS credit the
    // screen was told ("SPED_SALDO_CREDOR_ANTERIOR").
    CarriedBalances before;
    if (auto b = previousBalances(server.dataDir() / "arquivos_fiscais" / std::to_string(company), "SIMULADO_SpedFiscal_", start))
        before = std::move(*b);
    else
        before.icms = typedAmount(settingValue(server, company, "SPED_SALDO_CREDOR_ANTERIOR"), "Saldo credor anterior");
    f.open("E", true);
    f.line({"E100", dtIni, dtFin});
    // E110: balance = debits (02..05) less credits (06..10, the previous period's credit in 10);
    // what is left to pay less the deductions, or the credit carried to the next period.
    const Currency balance = debits - credits - before.icms;
    const Currency owed = positivePart(balance), carried = positivePart(-balance);
    const Currency toPay = owed;   // no deductions (12)
    f.line({"E110", n2(debits), "0,00", "0,00", "0,00", n2(credits), "0,00", "0,00", "0,00", n2(before.icms), n2(owed), "0,00",
            n2(toPay), n2(carried), "0,00"});
    const std::string revenue = settingCode(server, company, "SPED_COD_REC", "1206");
    if (toPay > Currency())
        f.line(obligation("E116", "000", toPay, due, revenue, monthRef));
    // ST by state: the states of the month's retentions and those with a credit carried.
    std::set<std::string> stStates;
    for (const auto& [uf, v] : stByUf)
        stStates.insert(uf);
    for (const auto& [uf, v] : before.st)
        stStates.insert(uf);
    for (const auto& [uf, v] : stReturnedByUf)
        stStates.insert(uf);
    for (const std::string& uf : stStates) {
        const Currency retained = stByUf.count(uf) ? stByUf.at(uf) : Currency();
        const Currency previous = before.st.count(uf) ? before.st.at(uf) : Currency();
        const Currency returned = stReturnedByUf.count(uf) ? stReturnedByUf.at(uf) : Currency();
        // 11 = debits (08..10) less credits (03..07) when positive; 13 = 11 less the deductions;
        // 14 the credit left.
        const Currency stBalance = retained - previous - returned;
        const Currency stOwed = positivePart(stBalance);
        f.line({"E200", uf, dtIni, dtFin});
        f.line({"E210", retained > Currency() || returned > Currency() ? "1" : "0", n2(previous), n2(returned), "0,00", "0,00",
                "0,00", n2(retained), "0,00",
                "0,00", n2(stOwed), "0,00", n2(stOwed), n2(positivePart(-stBalance)), "0,00"});
        // The ST of the own state is collected as the screen says (002, its revenue code); that of
        // another state is an obligation of ST to another state (999), paid by operation on the
        // national guide (100099).
        if (stOwed > Currency()) {
            if (uf == ownUf)
                f.line(obligation("E250", settingCode(server, company, "SPED_COD_OR", "002"), stOwed, due, revenue, monthRef));
            else
                f.line(obligation("E250", "999", stOwed, due, "100099", monthRef));
        }
    }
    std::set<std::string> difalStates;
    for (const auto& [uf, g] : difalByUf)
        difalStates.insert(uf);
    for (const auto& [uf, g] : before.difal)
        difalStates.insert(uf);
    for (const std::string& uf : difalStates) {
        const Difal g = difalByUf.count(uf) ? difalByUf.at(uf) : Difal{};
        const CarriedBalances::Difal prev = before.difal.count(uf) ? before.difal.at(uf) : CarriedBalances::Difal{};
        // Debits of the month (04, 14) less the credit carried (03, 13): what is due, or the credit
        // left (11, 21).
        const Currency difal = g.dest - prev.difal, fcp = g.fcp - prev.fcp;
        const Currency difalOwed = positivePart(difal), fcpOwed = positivePart(fcp);
        const bool moved = g.dest > Currency() || g.fcp > Currency();
        f.line({"E300", uf, dtIni, dtFin});
        f.line({"E310", moved ? "1" : "0", n2(prev.difal), n2(g.dest), "0,00", "0,00", "0,00", n2(difalOwed), "0,00",
                n2(difalOwed), n2(positivePart(-difal)), "0,00", n2(prev.fcp), n2(g.fcp), "0,00", "0,00", "0,00", n2(fcpOwed),
                "0,00", n2(fcpOwed), n2(positivePart(-fcp)), "0,00"});
        // The destination state's revenue codes of the national collection guide: the DIFAL of a
        // sale to a consumer (100102) and the poverty fund (100129), each by operation.
        if (difalOwed > Currency())
            f.line(obligation("E316", "000", difalOwed, due, "100102", monthRef));
        if (fcpOwed > Currency())
            f.line(obligation("E316", "006", fcpOwed, due, "100129", monthRef));
    }
    f.close("E");
    f.open("G", false);
    f.close("G");
    f.open("H", withInventory);
    if (withInventory) {
        Currency total;
        for (const InventoryItem& it : inventory)
            total += it.value;
        f.line({"H005", efdDate(inventoryDay), n2(total), settingCode(server, company, "SPED_MOT_INV", "01")});
        for (const InventoryItem& it : inventory)
            f.line({"H010", it.code, it.unit, efdNumber(it.quantity, 3), efdNumber(it.unitCost, 6), n2(it.value), "0", "", "",
                    "", ""});
    }
    f.close("H");
    f.open("K", false);
    f.close("K");
    f.open("1", true);
    f.line({"1010", "N", "N", "N", "N", "N", "N", "N", "N", "N", "N", "N", "N", "N"});
    f.close("1");
    // Written in ISO 8859-1, as the guide asks.
    return efd::TextoLatin1(f.finish());
}

} // namespace qv::server::taxfiles
