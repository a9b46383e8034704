// The documents of a month as the tax files declare them: every NF-e and NFC-e the company
// issued (read from its authorised XML as stored) and every supplier's NF-e it imported (read
// from the invoice and item rows the import stored), with the participants they name. What a
// file cannot declare (an issued document without its XML, a recipient or supplier without its
// registration code) stops the file with a refusal that says what to do.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "currency.h"

namespace qv::server {
class Server;
}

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

// The items of a document summed by ICMS situation, CFOP and rate, in that order: the analytic
// records of the files (C190, Sintegra's 50).
struct Analytic {
    std::string cst, cfop;
    Currency rate;
    Currency vOpr, vBC, vICMS, vBCST, vST, vRedBC, vIPI;
};
std::vector<Analytic> analyticOf(const Document& d);

// The month [start, end] ("yyyy-mm-dd") of the company: its issued documents by emission date,
// its imported ones by entry date, in model, series and number order (the imported ones after).
// Throws Refusal.
std::vector<Document> monthDocuments(Server& server, std::int32_t company, const std::string& start,
                                     const std::string& end);

// A range of numbers the company voided at the authority (inutilização), by the day it was
// accepted.
struct VoidedRange {
    int model = 55;
    std::string series;
    std::int64_t first = 0, last = 0;
};
// The ranges voided in [start, end] ("yyyy-mm-dd"), in model, series and number order. Throws
// Refusal when a stored answer cannot be read.
std::vector<VoidedRange> monthVoided(Server& server, std::int32_t company, const std::string& start, const std::string& end);

// A product in stock at the end of an inventory day: its balance at the company's own location
// less what the stock adjustments and the records that move stock (sales, purchases, returns)
// moved after that day, at its average cost (its cost when it has none).
struct InventoryItem {
    std::string code, description, unit, ncm;
    Currency quantity, unitCost, value, pICMS, pIPI;
};
// The products with stock at the end of `day` ("yyyy-mm-dd"), in code order.
std::vector<InventoryItem> inventoryOf(Server& server, std::int32_t company, const std::string& day);

// The own company's row ({} when it has none).
nlohmann::json ownCompany(Server& server, std::int32_t company);
// A company setting's stored text ("" when none).
std::string settingValue(Server& server, std::int32_t company, const std::string& key);
// The leading code of a setting shown as "<code> - <text>", or the fallback when it is empty.
std::string settingCode(Server& server, std::int32_t company, const char* key, const char* fallback);
// The activity ("SPED_IND_ATIV") each file declares. Both request screens keep it under that one
// key with lists of their own: the SPED Fiscal's 0 industrial, 1 other; the EFD-Contribuições'
// 0 industrial, 1 services, 2 commerce, 3 financial, 4 real estate, 9 more than one. The SPED
// Fiscal is industrial for 0 alone; the EFD-Contribuições reads the SPED Fiscal's "1 - Outros" as
// commerce (2), what the shops of this suite do.
std::string fiscalActivity(Server& server, std::int32_t company);
std::string contributionsActivity(Server& server, std::int32_t company);
// The three-digit ICMS situation of an item's origin and code; a Simples Nacional note's origin
// and CSOSN (four digits) by the situation of the same treatment.
std::string icmsSituation(const std::string& stated);
// The units of the products with these codes (the registration's codes), as registered; a code
// without a product or a unit is left out.
std::map<std::string, std::string> productUnits(Server& server, std::int32_t company, const std::set<std::string>& codes);
// A code member of a record (a city code...) kept as a text or as a number; "" otherwise.
std::string codeText(const nlohmann::json& row, const char* field);

} // namespace qv::server::taxfiles
