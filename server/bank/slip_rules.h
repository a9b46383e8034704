// The banks' rules for the nosso número in the stand-in's bank files: the check digits it writes
// into the 400-position remittances of Bradesco (237) and Itaú (341), the number as the banks that
// prefix it write it in their return files (Banco do Brasil 001, Caixa 104; Bradesco and Itaú put
// their carteira in front), and, for every other bank, the number its slip prints, composed by the
// client's slip library (finance/charges) from the account's and the title's fields. Each throws
// std::invalid_argument with the bank's refusal ("Tamanho Máximo do Nosso Número é: 11",
// "Carteira Inválida. ...") when the settings or the number do not fit its rules, and
// BeneficiaryDocumentError when the slip's rules check the own company's document and it fails.
#pragma once

#include <stdexcept>
#include <string>

namespace qv::server {

// The own company's CPF or CNPJ refused by the slip's check, in the slip's own words (it names
// the company's document, not a title's field).
class BeneficiaryDocumentError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// The digits of a text, in order (account, agency, document and postcode fields of the slips).
std::string digitsOf(const std::string& text);

// Bradesco: module 11 with weights 2 to 7 from the right over the carteira (two digits) and the
// number (eleven); remainder 1 is "P", remainder 0 is "0", any other r is 11 - r.
std::string bradescoOurNumberDigit(const std::string& wallet, const std::string& ourNumber);

// Itaú: module 10 with weights 2 and 1 from the right (products above 9 by their digits) over
// agency (4), account (5), carteira (3) and number (8); for the carteiras that register the
// number alone (116, 117, 119, 134, 135, 136, 104, 147, 105, 112, 212, 166, 113, 126, 131, 145,
// 150, 168) over carteira and number only.
std::string itauOurNumberDigit(const std::string& agency, const std::string& account, const std::string& wallet,
                               const std::string& ourNumber);

struct BankSlipAccount {
    std::string bank;               // 3 digits
    std::string agreement;          // convênio
    std::string wallet;             // carteira, "<carteira>/<modalidade>" where the bank has one
    std::string agency, account;    // as the account keeps them (Itaú's check digit takes them)
    // What the other banks' slip rules read besides (the account's fields as kept):
    std::string agencyDigit, accountDigit;
    std::string codeInBank;         // "codigoNoBanco": the beneficiary's code in the bank
    std::string subWallet;          // "subcarteira" (Sicoob's "81" or the newer layout)
    bool layout240 = false;         // "layoutBoleto" 1: the slip follows the 240 layout's rules (Santander's digit)
    std::string companyDocument;    // the own company's CNPJ or CPF
};

// The title's fields the banks' rules read besides its number.
struct BankSlipTitle {
    std::string ourNumber;          // nosso número as the system keeps it
    std::string documentDate;       // yyyy-mm-dd: the date of the title's record (Sicredi prints its year)
    std::string dueDate;            // yyyy-mm-dd (HSBC's check digit)
    int installment = 1;            // the instalment's number in its record (Sicoob's bar code and file carry it)
};

// Banco do Brasil's number as its slip prints it: the convênio in front of the sequence (a
// convênio of up to 4 digits with 7 of it, 5 or 6 with the sequence's last 5, 7 with 10; the
// carteiras 16 and 18 of a six-digit convênio with a sequence of more than five significant
// digits, and 17 and 18 of a seven-digit one with more than ten, the sequence alone in 17), and
// its check digit (module 11, weights 9 to 2 from the right, the remainder; 10 is "X"), which
// the slip prints after a hyphen, except for the 17-digit numbers (`digit` empty for them).
struct BancoDoBrasilNumber {
    std::string number;
    std::string digit;
};
BancoDoBrasilNumber bancoDoBrasilOurNumber(const std::string& agreement, const std::string& wallet,
                                           const std::string& ourNumber);

// The title's identification in the bank, positions 38-57 of the 240 layout's segment P (the bank
// writes the same field back in segment T of its return), in 20 positions: Banco do Brasil the
// number its slip prints, with the check digit where the slip shows one; Caixa zeros, the
// modality ("14" RG, "24" SR) and the 15-digit sequence; Bradesco the carteira in three digits,
// five zeros, the eleven-digit sequence and its check digit; Itaú the carteira, the eight-digit
// sequence and its check digit. Every other bank of the slip library: the number its slip prints
// with its check digit (slipPrintedOurNumber), letters and digits only, where the bank's layout
// places it: Santander its 13 positions at 45-57 (blanks before); Sicoob 38-47 the number and
// digit in ten, 48-49 the title's instalment ("01", "02"...), 50-51 the modality, 52 the form "4" (A4 without
// envelope), blanks after; any other bank (Sicredi's nine digits, Banrisul's ten...) left-aligned,
// blanks after. Throws std::invalid_argument as the bank's rules refuse the settings or the number.
std::string cnab240TitleIdentification(const BankSlipAccount& account, const BankSlipTitle& title);

// The nosso número as the bank's slip prints it, composed by the slip library's rules of the
// account's bank (the same rules, from the same fields of the account and the title, as the
// program's slip): "12345600101-3", "000000012345 6", "27/200123-4"... Throws
// std::invalid_argument with the rules' own refusal (an unknown bank, a carteira it does not
// have, a number longer than it takes).
std::string slipPrintedOurNumber(const BankSlipAccount& account, const BankSlipTitle& title);

// The number as the bank writes it in its files, digits only: Banco do Brasil the number its slip
// prints, without the check digit (bancoDoBrasilOurNumber); Caixa the modality ("14" RG, "24" SR),
// 15 digits and its check digit (module 11, weights 9 to 2 from the right, the remainder; 10 is
// "0"); Bradesco and Itaú their carteira in front. Without the check digit the others print after
// a hyphen. Empty for the banks whose composition the stand-in does not know (their returns are
// matched by the number as the system keeps it).
std::string bankComposedOurNumber(const BankSlipAccount& account, const std::string& ourNumber);

} // namespace qv::server
