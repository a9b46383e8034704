// What a month's tax file reads of the company (MonthSource): the month's documents as the files
// declare them, the numbers voided at the authority, the stock at a date, the balances and
// credits the previous month's files carried, the settings of the request screens and the company's own
// registration. The stand-in reads them from its store (server/taxfile_month_source.h); the files
// (efd_icms_ipi.h, efd_contribuicoes.h, sintegra.h) read nothing else.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "currency.h"
#include "efd_balances.h"

namespace qv::server::taxfiles {

// A month's file cannot be made: the text says, in the shop's words, what to do.
class Refusal : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Party {
    std::string code;   // the registration code (empresa_Ref), the file's participant code
    std::string name, cnpj, cpf, ie, cityCode, uf, street, number, complement, district, cep, phone;
};

struct Item {
    int number = 0;   // nItem
    std::string code, description, unit, ncm, ean;
    std::string cfop;   // four digits
    std::string cst;    // origin and situation, three digits: "000", "010", "090" (a CSOSN mapped, icmsSituation)
    std::string cstIpi, cstPis, cstCofins;
    Currency quantity, vProd, vDesc, vFrete, vSeg, vOutro;
    Currency stockQuantity;   // an entry's quantity in the product's own unit, when the import kept it
    Currency vBC, pICMS, vICMS, vFCP, vBCST, pST, vST, vFCPST, vRedBC;
    Currency vBCIPI, pIPI, vIPI;
    Currency vBCPis, pPis, vPis, vBCCofins, pCofins, vCofins;
    // The amount of the operation as the analytic records take it: products, freight,
    // insurance, other expenses, ST and IPI, less the discount.
    Currency operation() const { return vProd + vFrete + vSeg + vOutro + vST + vFCPST + vIPI - vDesc; }
};

struct Document {
    std::int64_t invoice = 0;   // the "notafiscal" row
    int model = 55;
    bool ownIssue = true;       // issued by the company (else a supplier's, imported)
    bool exit = true;           // tpNF 1
    bool cancelled = false;
    bool complement = false;    // finNFe 2: a complement of an earlier document's amounts
    std::string key, series;
    std::int64_t number = 0;
    std::string issued;         // "yyyy-mm-dd" of the emission
    std::string movement;       // "yyyy-mm-dd" of the exit or entry
    std::string paymentIndicator = "0";   // 0 cash, 1 instalments, 2 other
    std::string freightIndicator = "9";   // modFrete
    bool hasParty = false;
    Party party;
    Currency vNF, vProd, vDesc, vFrete, vSeg, vOutro, vBC, vICMS, vBCST, vST, vIPI, vPIS, vCOFINS;
    Currency vFCPUFDest, vICMSUFDest, vICMSUFRemet;
    std::vector<Item> items;
    // The state of the participant: the destination of an exit, the origin of an entry.
    const std::string& partyUf() const { return party.uf; }
};

// The ICMS of a document or an item as the files declare it, with its poverty fund; and its ST
// with the ST's own fund (`a` names them as the NF-e does: vICMS, vFCP, vST, vFCPST).
template <class Amounts>
Currency icmsWithFund(const Amounts& a)
{
    return a.vICMS + a.vFCP;
}
template <class Amounts>
Currency stWithFund(const Amounts& a)
{
    return a.vST + a.vFCPST;
}

// Adds to a document's amounts those of `a`, named as the NF-e's total group (ICMSTot) names
// them: that group itself (an issued document's, as its XML states them) or an item (a supplier's
// imported note, whose amounts are its items' added up; an item names its PIS and COFINS vPis
// and vCofins). The ICMS goes with its poverty fund and the ST with its own, as the analytic
// records take them. The document's total (vNF) and its DIFAL are the caller's.
template <class Amounts>
void addAmounts(Document& d, const Amounts& a)
{
    d.vProd += a.vProd;
    d.vDesc += a.vDesc;
    d.vFrete += a.vFrete;
    d.vSeg += a.vSeg;
    d.vOutro += a.vOutro;
    d.vBC += a.vBC;
    d.vICMS += icmsWithFund(a);
    d.vBCST += a.vBCST;
    d.vST += stWithFund(a);
    d.vIPI += a.vIPI;
    if constexpr (requires { a.vPIS; a.vCOFINS; }) {
        d.vPIS += a.vPIS;
        d.vCOFINS += a.vCOFINS;
    } else {
        d.vPIS += a.vPis;
        d.vCOFINS += a.vCofins;
    }
}

// The items of a document summed by ICMS situation, CFOP and rate, in that order: the analytic
// records of the files (C190, Sintegra's 50).
struct Analytic {
    std::string cst, cfop;
    Currency rate;
    Currency vOpr, vBC, vICMS, vBCST, vST, vRedBC, vIPI;
};
std::vector<Analytic> analyticOf(const Document& d);

// A range of numbers the company voided at the authority (inutilização), by the day it was
// accepted.
struct VoidedRange {
    int model = 55;
    std::string series;
    std::int64_t first = 0, last = 0;
    std::string day;   // "yyyy-mm-dd" the voiding was accepted
};

// A product in stock at the end of an inventory day, at its average cost (its cost when it has
// none).
struct InventoryItem {
    std::string code, description, unit, ncm;
    Currency quantity, unitCost, value, pICMS, pIPI;
};

// The company's own registration as the files read it, member by member (letter case of the
// names ignored).
class CompanyRecord {
public:
    // A member kept as a text, or as a whole number (a city code kept as a number).
    void setText(const std::string& member, std::string value);
    void setNumber(const std::string& member, std::string digits);
    // A text member ("" when absent or a number).
    std::string text(std::string_view member) const;
    // A code member kept as a text or as a whole number ("" otherwise).
    std::string code(std::string_view member) const;

private:
    struct Value {
        std::string text;
        bool number = false;
    };
    std::map<std::string, Value> members_;   // by lower-case name
};

// A month's source: one company's records, read for the month [start, end] ("yyyy-mm-dd") a
// file asks for. Every read may throw Refusal.
class MonthSource {
public:
    virtual ~MonthSource() = default;
    // The company's number, as the log of the files names it.
    virtual std::int32_t company() const = 0;
    // Its issued documents by emission date, its imported ones by entry date, in model, series
    // and number order (the imported ones after); an issued document without its stored XML, a
    // participant without its registration code and the like are refused.
    virtual std::vector<Document> documents(const std::string& start, const std::string& end) = 0;
    // The ranges of numbers voided at the authority in the month, by the day the voiding was
    // accepted, in model, series and number order.
    virtual std::vector<VoidedRange> voided(const std::string& start, const std::string& end) = 0;
    // The products with stock at the end of `day` ("yyyy-mm-dd"), in code order.
    virtual std::vector<InventoryItem> inventory(const std::string& day) = 0;
    // The balances the company's latest SPED Fiscal of the month before `start` carried.
    virtual PreviousFile<CarriedBalances> previousBalances(const std::string& start) = 0;
    // The PIS and COFINS credits the company's latest EFD-Contribuições of the month before
    // `start` left to later months.
    virtual PreviousFile<CarriedCredits> previousCredits(const std::string& start) = 0;
    // Whether the company has a document (issued or entered) from before `start`: a month with
    // none before it is the company's first here, which starts from the balances typed on the
    // request screens.
    virtual bool documentsBefore(const std::string& start) = 0;
    // A setting's stored text ("" when none).
    virtual std::string setting(const std::string& key) = 0;
    // The company's own registration (empty when it has none).
    virtual CompanyRecord ownCompany() = 0;
    // The units of the products with these codes (the registration's codes), as registered; a code
    // without a product or a unit is left out.
    virtual std::map<std::string, std::string> productUnits(const std::set<std::string>& codes) = 0;
    // The folder of the server's daily logs (what a file's writer found to check).
    virtual std::filesystem::path logFolder() = 0;

    // What a file tells the screen that asked for it (where its opening balances came from...),
    // in the order told.
    void tell(std::string note) { notes_.push_back(std::move(note)); }
    const std::vector<std::string>& notes() const { return notes_; }

private:
    std::vector<std::string> notes_;
};

// The leading code of a setting shown as "<code> - <text>", or the fallback when it is empty.
std::string settingCode(MonthSource& source, const char* key, const char* fallback);
// The activity each file declares, from its own screen's setting ("SPED_FISCAL_IND_ATIV",
// "SPED_CONTRIBUICOES_IND_ATIV"), else from the one key both screens once shared ("SPED_IND_ATIV"),
// each with a list of its own: the SPED Fiscal's 0 industrial, 1 other; the EFD-Contribuições'
// 0 industrial, 1 services, 2 commerce, 3 financial, 4 real estate, 9 more than one. The SPED
// Fiscal is industrial for 0 alone; the EFD-Contribuições reads the SPED Fiscal's "1 - Outros"
// (stored under the shared key) as commerce (2), what the shops of this suite do.
std::string fiscalActivity(MonthSource& source);
std::string contributionsActivity(MonthSource& source);
// The three-digit ICMS situation of an item's origin and code; a Simples Nacional note's origin
// and CSOSN (four digits) by the situation of the same treatment.
std::string icmsSituation(const std::string& stated);
// The IPI situation of an entry (00 to 49) from the supplier's exit code, the entry's CFOP and its
// IPI, for the establishment that enters it (`industrial`: activity 0, an industry or one equated
// to it). An entry code is kept; the supplier's untaxed exits enter with the same treatment (51
// zero rate -> 01, 52 exempt -> 02, 53 -> 03, 54 -> 04, 55 -> 05). The supplier's taxed exit (50)
// bought with its IPI by an industrial establishment for its production or for resale enters
// with the credit recovered (00); any other entry (a shop that is not industrial, goods for use,
// consumption or fixed assets, the other exits, 99) is another entry (49), without credit.
std::string entryIpiSituation(const std::string& supplier, const std::string& cfop, Currency vIPI, bool industrial);

} // namespace qv::server::taxfiles
