// Where a month's SPED Fiscal and EFD-Contribuições start from: what the company's file of the
// month before carried, read back; for the company's first month here (the month the screens
// name, "SPED_PRIMEIRO_MES" as "mm/yyyy", or one with no document before it), the balances
// brought from before that the request screens took. A month whose previous file
// was never made, or cannot be read, is refused, naming the month to make first. Each tells the
// source (MonthSource::tell) where its balances came from.
//
// The typed balances, as the screens store them:
// - "SPED_SALDO_CREDOR_ANTERIOR": the ICMS credit ("47,82");
// - "SPED_SALDO_IPI_ANTERIOR": the IPI credit of an industrial establishment ("12,30");
// - "SPED_SALDO_ST_ANTERIOR": the ST credit per state ("SP=1,00; RJ=2,50");
// - "SPED_SALDO_DIFAL_ANTERIOR": the DIFAL and poverty fund credits per state ("RJ=4,40/1,10");
// - "SPED_CREDITO_PIS_ANTERIOR", "SPED_CREDITO_COFINS_ANTERIOR": the credits by type and the month
//   they were worked out in ("101 09/2024 1,65; 201 08/2024 0,50").
#pragma once

#include <string>

#include "efd_balances.h"

namespace qv::server::taxfiles {

class MonthSource;

CarriedBalances openingBalances(MonthSource& source, const std::string& start);
CarriedCredits openingCredits(MonthSource& source, const std::string& start);

// The typed balances of the first month, read from the settings' texts; a text that is not as
// shown above is refused, naming the field, the part of it and what to write: an amount not
// written as money (digits, thousands grouped by ".", at most two decimals after ","), a state
// that is none, a state or a credit (type and month) typed twice, a credit type outside the
// guide's table, or a credit's month not before the month of the file starting at `start`
// ("yyyy-mm-dd"; no such test without it).
CarriedBalances typedBalances(const std::string& icms, const std::string& st, const std::string& difal,
                              const std::string& ipi = {});
CarriedCredits typedCredits(const std::string& pis, const std::string& cofins, const std::string& start = {});

} // namespace qv::server::taxfiles
