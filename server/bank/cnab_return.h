// Reading a bank's return file, in the FEBRABAN 240-position layout (file header, lot header,
// segments T and U of each title, lot trailer, file trailer) or in the 400-position layouts of
// Bradesco (237) and Itaú (341) (header, one detail record per title, trailer), checked strictly:
// every line has exactly its layout's positions and a known record type, numeric fields hold
// digits, the records are numbered in order (400), the header and details name the expected bank,
// agency, account and beneficiary code (Caixa's 240 files name the beneficiary code where the
// others put the account, and no account; Santander's own layout its agency and account at header
// 33-46 and its beneficiary code at 53-61, and in segment T the agency and account at 18-31, the
// nosso número and its digit at 41-53, the due date at 70-77, the value at 78-92 and the fee at
// 194-208; its lines may come without their ending blanks, and its lot trailer's totals are the
// portfolio's, not compared), and the trailers' counts and sums agree. A file that fails
// any check is refused naming its line and field; nothing of it is used. The banks' optional
// records (Bradesco's and Itaú's PIX records of the 400 layouts) are passed over, and a 240 detail
// that names no title (a bank tariff) is kept as such, so that the rest of the file is read.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "currency.h"

namespace qv::server {

class CnabError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What the header must carry; an empty expectation is not checked.
struct CnabAccount {
    std::string bank;            // 3 digits
    std::string agency;          // digits (leading zeros do not count)
    std::string account;         // digits
    std::string beneficiary;     // the beneficiary code in the bank (digits, leading zeros do not count)
};

struct CnabTitle {
    int line = 0;                // line of its segment T (from 1)
    std::string movement;        // movement code, e.g. "06" liquidation, "09" write-off
    std::string ourNumber;       // nosso número, trimmed, leading zeros removed; empty: a detail naming no title
    std::string dueDate;         // yyyy-mm-dd (empty when all zeros)
    Currency value;              // title value
    Currency fee;                // bank fee
    Currency interest;           // interest, fine and charges (segment U)
    Currency discount;
    Currency paid;               // amount credited to the account: what the payer paid less the bank fee
    Currency payerPaid;          // what the payer paid (240: segment U 78-92; Bradesco 400: 254-266, the total
                                 // received; zero where the layout has no such field)
    std::string paymentDate;     // yyyy-mm-dd of the occurrence (empty when all zeros)
};

// Throws CnabError("Linha <n>, campo <name>: <why>") for anything the layout does not allow.
std::vector<CnabTitle> readCnab240Return(const std::string& text, const CnabAccount& expected);

std::vector<CnabTitle> readCnab400Return(const std::string& text, const CnabAccount& expected);

// What a movement code does to the title: pays it, writes it off in the bank, only informs (entry
// confirmed, instruction accepted or refused, tariffs), or is not in the bank's table. The 240
// codes are read by the bank's own table (Banco do Brasil, Caixa, Bradesco, Itaú), FEBRABAN's for
// the others.
enum class CnabMovement { Liquidation, WriteOff, Information, Unknown };
CnabMovement cnab240Movement(const std::string& bank, const std::string& movement);
CnabMovement cnab400Movement(const std::string& bank, const std::string& movement);

// Whether a movement code pays the title or writes it off in the bank (240 layout; 400 layouts by bank).
bool cnabLiquidation(const std::string& bank, const std::string& movement);
bool cnabWriteOff(const std::string& bank, const std::string& movement);
bool cnab400Liquidation(const std::string& bank, const std::string& movement);
bool cnab400WriteOff(const std::string& bank, const std::string& movement);

} // namespace qv::server
