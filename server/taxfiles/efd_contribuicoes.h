// The EFD-Contribuições (PIS/COFINS) file of a month, from the month's stored documents, written
// through the project's record model and writer of that file (fiscal/taxfiles): block 0 (the
// company, its accountant, the regime of the company settings with the month's gross revenue by
// kind when shared credits are apportioned by it (0111), a month without operations by its 0120,
// the establishment with the participants, units and items its documents name), block C (C010 of
// the establishment, one C100 per NF-e issued or received with its C170 items, a cancelled one by
// its key only, an NFC-e with its analytic C175) or, for a cumulative regime consolidated by
// competence, block F (F550 per situation and rate, model and CFOP of the sales; a cash regime is
// refused), block M (the credits of the entries, M100/M105 and M500/M505, a shared one split by
// the month's revenue; M200/M210 and M600/M610: the contributions of the sales by contribution
// code and rate, less the credits of earlier months and then the month's own), block 1 (the
// credit-control rows 1100 and 1500 of the credits left to later months), the other blocks
// without data, block 9 by the writer. Throws Refusal (month_source.h).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace qv::server::taxfiles {

class MonthSource;

// `scratch` is a private folder where the writer puts the file before its text is answered.
std::string efdContribuicoes(MonthSource& source, const std::string& start, const std::string& end,
                             const std::filesystem::path& scratch);

} // namespace qv::server::taxfiles
