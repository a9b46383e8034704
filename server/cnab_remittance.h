// Writing a remittance file in the FEBRABAN 240-position layout: file header, one lot of
// collection (lot header, segments P and Q of each title, lot trailer), file trailer. Lines end
// with CR LF. Texts are written without accents, upper case, cut or padded to their field.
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
    Currency value;
    std::string payerDocument;      // CPF (11 digits) or CNPJ (14 digits)
    std::string payerName, payerAddress, payerDistrict, payerPostcode, payerCity, payerState;
};

struct CnabRemittance {
    std::string bank;               // 3 digits
    std::string bankName;
    std::string companyDocument;    // CNPJ of the beneficiary (digits)
    std::string companyName;
    std::string beneficiary;        // beneficiary code in the bank (convênio)
    std::string agency, agencyDigit, account, accountDigit;
    std::string wallet;             // carteira code (1 position)
    std::int64_t number = 0;        // remittance number (NSA)
    std::string date;               // yyyy-mm-dd
    std::string time;               // hhmmss
    std::vector<CnabRemittanceTitle> titles;
};

// Throws std::invalid_argument naming the title and field that do not fit the layout.
std::string writeCnab240Remittance(const CnabRemittance& r);

} // namespace qv::server
