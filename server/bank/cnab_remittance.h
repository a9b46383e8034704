// Writing remittance files: the 240-position layout (file header, one lot of collection with
// segments P and Q of each title, lot trailer, file trailer), FEBRABAN's or the bank's own
// (Santander's, Itaú's), and the
// 400-position layouts of Bradesco (237) and Itaú (341) (header, one detail record per title,
// trailer, each record numbered in its last six positions). Lines end with CR LF. Texts are
// written in the layouts' plain alphabet: upper case without accents, any character other than a
// letter or a digit as a blank, cut or padded to their field (the payer's name with the blanks
// punctuation left collapsed first). Interest, fine, discount and protest
// go where each layout registers them: the 240 segment P (and an R for the fine), the 400 detail
// (Bradesco's fine at 66-70, Itaú's in a type-2 record after the title's), each in the bank's own
// form: the discount as a value where the bank takes one (Itaú 240), the dates of interest and
// fine as its manual names them (the due date for Sicoob and Santander's interest, the day before
// the first one charged where the bank charges after the date given: Santander's fine, Itaú 400's),
// and what the bank does with a title left unpaid within its own codes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "currency.h"

namespace qv::server {

struct CnabRemittanceTitle {
    bool writeOff = false;          // a request to write the title off ("02") instead of an entry ("01")
    std::string ourNumber;          // nosso número
    std::string document;           // the title's document number
    std::string dueDate;            // yyyy-mm-dd
    std::string issueDate;          // yyyy-mm-dd
    std::string documentDate;       // yyyy-mm-dd: the date of the title's record, as the slip reads it
    int installment = 1;            // the title's instalment in its record, as the slip reads it
    Currency value;
    std::string payerDocument;      // CPF (11 digits) or CNPJ (14 digits)
    std::string payerName, payerAddress, payerDistrict, payerPostcode, payerCity, payerState;
    // The charges the slip states, registered with the bank (none where zero):
    Currency interestPerDay;        // interest per day of delay, running from interestDate
    std::string interestDate;       // yyyy-mm-dd
    Currency finePercent;           // fine in percent of the value, from fineDate
    std::string fineDate;
    Currency discountPercent;       // discount in percent of the value
    bool discountPerDay = false;    // per calendar day of anticipation; otherwise until discountDate
    std::string discountDate;
    int protestDays = 0;            // calendar days after the due date; 0: not protested
};

// The account's charges as its slips state them.
struct CnabAccountCharges {
    Currency monthlyInterest, fine, discount;   // percentages
    int interestDays = 0, discountDays = 0;     // days of grace after, of anticipation before the due date
    int discountKind = 0;                       // 0 per calendar day of anticipation, 1 until the date; else none
};

// Fills the title's interest, fine and discount from the account's charges, as its slip states
// them: interest per day = value x monthly percentage / 30 / 100 (four decimals), from the due
// date plus the days of grace (at least one), the fine from the same day, the discount until the
// due date less its days (at least one); its value and due date must be set.
void applyAccountCharges(CnabRemittanceTitle& t, const CnabAccountCharges& c);

struct CnabRemittance {
    std::string bank;               // 3 digits
    std::string bankName;
    std::string companyDocument;    // CNPJ or CPF of the beneficiary (digits)
    std::string companyName;
    std::string beneficiary;        // beneficiary code in the bank (convênio)
    std::string agency, agencyDigit, account, accountDigit;
    std::string wallet;             // carteira: the whole number in the 400 layouts (the 240 reads walletText)
    // What the bank's rules compose the title's number and the header's agreement from (240):
    std::string agreement;          // convênio
    std::string beneficiaryCode;    // code of the beneficiary in the bank (Caixa)
    std::string walletText;         // the account's carteira as kept, "<carteira>/<modalidade>" where it has one
    std::string codeInBank;         // the account's code in the bank as kept ("codigoNoBanco")
    std::string subWallet;          // the account's sub-carteira (Sicoob)
    bool layout240 = false;         // the account's slips follow the 240 layout's rules ("layoutBoleto" 1)
    std::string transmissionCode;   // the code the bank gives the account for its files ("codigoTransmissao", Santander)
    std::string species;            // the account's document species ("especieDocumento": "DM - DUPLICATA MERCANTIL")
    std::int64_t number = 0;        // remittance number (NSA)
    std::string date;               // yyyy-mm-dd
    std::string time;               // hhmmss
    std::vector<CnabRemittanceTitle> titles;
};

// The bank's code of the document species the account names (its abbreviation before a "-":
// "DM", "DS", "NP"...; none is DM) in the bank's own table: FEBRABAN's (DM 02) for the 240 files
// of the banks without one of their own, Santander's (DM 02, CH 97), Itaú's (DM 01, NP 02),
// Sicredi's (DM and DS by indication, 03 and 05), Bradesco's 400 (DM 01). A species the bank's
// table lacks is refused naming it.
std::string documentSpecies(const std::string& bank, bool layout400, const std::string& species);

// The carteira's code of the 240 segment P (position 58) by the bank's table, from the account's
// carteira ("17", "RG", "101", "1/01"): Banco do Brasil 7 for 17, 4 for 51, 1 for its simple
// ones; Caixa and Bradesco 1; Santander 5 for 101, 4 for 102, 6 for 201, 1 for 104; otherwise the
// carteira's first position.
std::string cnab240WalletCode(const std::string& bank, const std::string& wallet);

// Throws std::invalid_argument naming the title and field that do not fit the layout. The 240
// file follows FEBRABAN's layout, or the bank's own where it has one: Santander (033: its
// transmission code in the headers, agency, account and collection account in segment P) and
// Itaú (341: agency, account and check digit where its manual puts them, zeros where it asks them).
std::string writeCnab240Remittance(const CnabRemittance& r);
std::string writeCnab400Remittance(const CnabRemittance& r);

// The banks whose 400-position layout is written and read here.
bool cnab400Bank(const std::string& bank);

// What the bank's slip rules need to compose a nosso número as the bank writes it in its files.
struct CnabSlipAccount {
    std::string bank;               // 3 digits
    std::string agency, agencyDigit, account, accountDigit;
    std::string agreement;          // convênio
    std::string beneficiaryCode;    // code of the beneficiary in the bank
    std::string wallet;             // carteira, "<carteira>/<modalidade>" where the bank has one
    std::string subWallet;          // sub-carteira (Sicoob)
    bool layout240 = false;         // the account's slips follow the 240 layout's rules ("layoutBoleto" 1)
    std::string companyDocument;    // the own company's CNPJ or CPF
};

// The title's nosso número as the bank writes it in its return files (Banco do Brasil puts the
// convênio in front, Caixa the modality, Bradesco and Itaú the carteira), digits only; without
// its check digit, except for Caixa, whose layout keeps the digit as the number's last position;
// empty when the account's settings do not let the bank's rules compose it, and for the other
// banks (see bankComposedOurNumber in slip_rules.h).
std::string cnabComposedOurNumber(const CnabSlipAccount& account, const std::string& ourNumber);

// The title's identification in the bank as the 240 remittance's segment P writes it (positions
// 38-57, see cnab240TitleIdentification in slip_rules.h), trimmed; empty when the bank's rules
// refuse the account's settings or the number. The dates (yyyy-mm-dd) are the title's record's
// and its due date, which some banks' numbers take (Sicredi's year), and the instalment the
// title's record holds (Sicoob's).
std::string cnab240ComposedIdentification(const CnabSlipAccount& account, const std::string& ourNumber,
                                          const std::string& documentDate, const std::string& dueDate, int installment);

} // namespace qv::server
