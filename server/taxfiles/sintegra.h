// The Sintegra file of a month (the states' file of fiscal operations, fixed lines of 126
// characters, CR LF), from the month's stored documents, as the layout of the Sintegra agreement
// gives it: record 10 (the company and the period, the agreement's code 3, the nature of the
// operations and the purpose the screen chose), 11 (its address), one 50 per document, CFOP and
// rate (a cancelled one with situation S and no amounts), 51 per document with IPI and CFOP (its
// value, IPI, exempt or untaxed and other values), 53 per document with ST, 54 per item
// (with the freight, insurance and other expenses of the document as items 991, 992 and 999),
// 74 per product in stock at the inventory date sent ("datainventario"), 75 per product the 54s
// and 74s name, and 90 with the totals per record kind. The groups the screen sends ("registro",
// e.g. ";50;61;53;54;57;75;") choose 50, 51, 53, 54, 74 and 75; NFC-e are not documents of this
// file. A group the stand-in does not write (70, the MG records 88) is refused.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace qv::server::taxfiles {

class MonthSource;

std::string sintegra(MonthSource& source, const std::string& start, const std::string& end,
                     const std::vector<std::pair<std::string, std::string>>& keys);

} // namespace qv::server::taxfiles
