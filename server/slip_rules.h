// The banks' rules for the nosso número that the stand-in applies on its own, without the
// client's slip classes: the check digits it writes into the 400-position remittances of
// Bradesco (237) and Itaú (341), and the number as the banks that prefix it write it in their
// return files (Banco do Brasil 001, Caixa 104; Bradesco and Itaú put their carteira in front).
// Each throws std::invalid_argument with the bank's refusal ("Tamanho Máximo do Nosso Número é:
// 11", "Carteira Inválida. ...") when the settings or the number do not fit its rules.
#pragma once

#include <string>

namespace qv::server {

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
// sequence and its check digit; any other bank the sequence as the system keeps it. Left-aligned,
// blanks after. Throws std::invalid_argument as the bank's rules refuse the settings or the number.
std::string cnab240TitleIdentification(const BankSlipAccount& account, const std::string& ourNumber);

// The number as the bank writes it in its files, digits only: Banco do Brasil the number its slip
// prints, without the check digit (bancoDoBrasilOurNumber); Caixa the modality ("14" RG, "24" SR),
// 15 digits and its check digit (module 11, weights 9 to 2 from the right, the remainder; 10 is
// "0"); Bradesco and Itaú their carteira in front. Without the check digit the others print after
// a hyphen. Empty for the banks whose composition the stand-in does not know (their returns are
// matched by the number as the system keeps it).
std::string bankComposedOurNumber(const BankSlipAccount& account, const std::string& ourNumber);

} // namespace qv::server
