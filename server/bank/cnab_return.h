// Reading a bank's return file, in the FEBRABAN 240-position layout (file header, lot header,
// segments T and U of each title, lot trailer, file trailer) or in the 400-position layouts of
// Bradesco (237) and Itaú (341) (header, one detail record per title, trailer), checked strictly:
// every line has exactly its layout's positions and a known record type, numeric fields hold
// digits, movement codes two digits or capital letters (a code outside the bank's table is the
// title's, not the file's fault), the records are numbered in order (400), the header and details
// name the expected bank, agency and account, and the beneficiary code where the bank's manual
// writes it in the return (Banco do Brasil its convênio at 33-41, Bradesco and Banrisul at 33-52;
// Caixa's 240 files name it where the others put the account, and no account; Santander's own
// layout its agency and account at header 33-46 and its beneficiary code at 53-61, and in segment
// T the agency and account at 18-31, the nosso número and its digit at 41-53, the due date at
// 70-77, the value at 78-92, the fee at 194-208 and the motives at 209-218; its lines may come
// without their ending blanks, and its lot trailer's totals are the portfolio's, not compared),
// and the trailers' counts and sums agree. A file that fails any check is refused naming its line
// and field; nothing of it is used. The banks' optional records (Bradesco's and Itaú's PIX records
// of the 400 layouts, the 240 segment Y after a title's T and U) are passed over, and a 240 detail
// that names no title (a bank tariff) is kept as such, so that the rest of the file is read.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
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
    std::string movement;        // movement code, e.g. "06" liquidation, "09" write-off: two digits or
                                 // capital letters (Banrisul's "AC")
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
    std::string creditDate;      // yyyy-mm-dd the amount is credited (240: segment U 146-153; 400: 296-301;
                                 // empty when blank or all zeros)
    std::string motives;         // the motives of the occurrence, two characters each, ending blanks dropped
                                 // (240: segment T 214-223, Santander's 209-218; Bradesco 400: 319-328,
                                 // Itaú 400: 378-385)
};

// Throws CnabError("Linha <n>, campo <name>: <why>") for anything the layout does not allow.
std::vector<CnabTitle> readCnab240Return(const std::string& text, const CnabAccount& expected);

std::vector<CnabTitle> readCnab400Return(const std::string& text, const CnabAccount& expected);

// What a movement code does to the title: pays it, writes it off in the bank, rejects the entry,
// instruction or change the remittance asked for (its motives explain why), takes back a payment
// made before (a cheque returned, a liquidation reversed), only informs (entry confirmed,
// instruction accepted, tariffs), or is not in the bank's table. The 240 codes are read by the
// bank's own table (Banco do Brasil, Caixa, Bradesco, Itaú, Santander, Sicredi, Banrisul),
// FEBRABAN's for the others.
enum class CnabMovement { Liquidation, WriteOff, Rejection, Reversal, Information, Unknown };
CnabMovement cnab240Movement(const std::string& bank, const std::string& movement);
CnabMovement cnab400Movement(const std::string& bank, const std::string& movement);

// Whether a movement code pays the title or writes it off in the bank (240 layout; 400 layouts by bank).
bool cnabLiquidation(const std::string& bank, const std::string& movement);
bool cnabWriteOff(const std::string& bank, const std::string& movement);
bool cnab400Liquidation(const std::string& bank, const std::string& movement);
bool cnab400WriteOff(const std::string& bank, const std::string& movement);

// A rejection's motive code (two characters of `CnabTitle::motives`) in the words of the bank's
// table of motives for that movement; empty when the table has no such code.
std::string_view cnabRejectionMotive(bool layout400, const std::string& bank, std::string_view movement, std::string_view code);

// A reversal's movement in the words of the bank's table (e.g. Caixa's 47 "Estorno de Liquidação
// On-line"); empty for a code that is no reversal of that bank.
std::string_view cnabReversal(bool layout400, const std::string& bank, std::string_view movement);

} // namespace qv::server
