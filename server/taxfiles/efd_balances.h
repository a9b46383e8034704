// The balances a SPED Fiscal file carries into the next month: the ICMS credit (E110 field 14), the
// IPI credit (E520 field 07, read into the next month's field 02),
// and per state the ST credit (E210 field 14) and the credits of the DIFAL and of its poverty
// fund (E310 fields 11 and 21). The next month's file starts from them (E110 field 10, E210
// field 03, E310 fields 03 and 13). And the PIS and COFINS credits an EFD-Contribuições file
// leaves to later months (its credit-control rows 1100 and 1500 with a final balance).
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "currency.h"

namespace qv::server::taxfiles {

struct CarriedBalances {
    Currency icms;
    Currency ipi;   // the IPI credit (E520 field 07) of an industrial establishment
    std::map<std::string, Currency> st;   // by state
    struct Difal {
        Currency difal, fcp;
    };
    std::map<std::string, Difal> difal;   // by state
    bool ipiSettled = false;   // the file settles the IPI (E520)
};

// The balances a file's text carries, read by the SPED Fiscal records' readers generated from the
// layout (fiscal_taxfiles, efd_icms_ipi_gerado.h), or none when the text is no whole SPED Fiscal
// of the period ending on `lastDay` ("ddmmyyyy"): it does not open with a 0000 line of that
// period, it has no E110 or does not end with its 9999 (a file cut short), or a line of its block E
// cannot be read (an amount that is none, has more decimals than its field's or is below zero, a
// balance missing). `opening`, when given, gets what the file started from (E110 field 10, E210
// field 03, E310 fields 03 and 13, E520 field 02).
std::optional<CarriedBalances> carriedBalancesOf(const std::string& text, const std::string& lastDay,
                                                 CarriedBalances* opening = nullptr);

// Whether a file that started from `began` started from what the previous month's file now
// carries (the IPI when the file settles it).
bool sameStart(const CarriedBalances& began, const CarriedBalances& carried);

// What the latest file of the month before a month says: no such file (`file` empty), a file
// that cannot be read (`file` named, no `value`), or what the file carries.
template <class T>
struct PreviousFile {
    std::string file;   // the name of the latest file of that month
    std::optional<T> value;
    std::optional<T> opening;   // what that file started from, when it is read
};

// The balances of the latest SPED Fiscal made in `folder` (the company's own files, named
// `<prefix>...`) for the period ending on the day before `start` ("yyyy-mm-dd"). A later file of
// the period replaces an earlier one (a corrected month), so when the latest cannot be read none
// is.
PreviousFile<CarriedBalances> previousBalances(const std::filesystem::path& folder, const std::string& prefix,
                                               const std::string& start);

// A PIS or COFINS credit of an earlier month still to be used, as the next month's credit-control
// row (1100, 1500) states it: the month it was worked out in, its origin and type, what was worked
// out, and what earlier months used of it.
struct CarriedCredit {
    std::string period;        // "mmyyyy" the credit was worked out in (PER_APU_CRED)
    int origin = 1;            // ORIG_CRED: 01 own operations, 02 transferred by a predecessor
    std::string predecessor;   // CNPJ_SUC (origin 02)
    int code = 0;              // COD_CRED, the credit type
    Currency worked, late;     // VL_CRED_APU, VL_CRED_EXT_APU
    // Used before the month: discounted, refunded, compensated (VL_CRED_DESC_PA_ANT,
    // VL_CRED_PER_PA_ANT, VL_CRED_DCOMP_PA_ANT): the earlier file's own amounts of them and of
    // its period.
    Currency discounted, refunded, compensated;
    Currency available;        // SD_CRED_DISP_EFD: worked + late less what was used
};
struct CarriedCredits {
    std::vector<CarriedCredit> pis, cofins;
};

// The credits an EFD-Contribuições text leaves to the next month (its 1100 and 1500 rows with a
// final balance, SLD_CRED_FIM), read by the file's reader of fiscal_taxfiles (TFscSpedPCImportar),
// or none when the text is no whole such file of the period ending on `lastDay` ("ddmmyyyy"): it
// does not open with a 0000 line of that period, it has no block 1 (1001) or does not end with its
// 9999 (a file cut short), or a credit-control row cannot be read or does not add up. `opening`,
// when given, gets the credits of earlier months the file started from, as the month before left
// them.
std::optional<CarriedCredits> carriedCreditsOf(const std::string& text, const std::string& lastDay,
                                               CarriedCredits* opening = nullptr);

// Whether a file that started from the credits `began` started from what the previous month's
// file now leaves, credit by credit.
bool sameStart(const CarriedCredits& began, const CarriedCredits& carried);

// The credits left by the latest EFD-Contribuições made in `folder` (files named `<prefix>...`) for
// the period ending on the day before `start` ("yyyy-mm-dd"), as previousBalances finds it.
PreviousFile<CarriedCredits> previousCredits(const std::filesystem::path& folder, const std::string& prefix,
                                             const std::string& start);

// The months ("mm/yyyy", in order) after `end` ("yyyy-mm-dd") of which a file named `<prefix>...`
// was made in `folder`: the files that start from what the month ending on `end` carried. The
// period's first day is field `firstDayField` (from 0) of the file's 0000 line.
std::vector<std::string> monthsMadeAfter(const std::filesystem::path& folder, const std::string& prefix,
                                         const std::string& end, std::size_t firstDayField);

} // namespace qv::server::taxfiles
