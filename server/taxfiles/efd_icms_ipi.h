// The SPED Fiscal (EFD ICMS/IPI) file of a month, from the month's stored documents, written
// through the record model generated from the official record layout 018 (`efd_icms_ipi_gerado.h`)
// in ISO 8859-1:
// - block 0: the company (0000, 0002 when industrial, 0005), its accountant (0100, the request screen's data), the
//   participants (0150), units (0190) and items (0200) the documents name;
// - block B without data (every file since 2019);
// - block C: one C100 per NF-e and NFC-e issued or received in the month (a cancelled one by its
//   key only; an NFC-e without participant, ST, IPI, PIS and COFINS), C101 for the ICMS shared with
//   the destination state (a sale's, and its return's), C170 for the items of entries, C190 per
//   ICMS situation, CFOP and rate;
// - block E: E100/E110 (debits of the exits' C190, credits of the entries', the previous month's
//   credit, balance as E110's formulas give it) with E116 for what is due; E200/E210/E250 per
//   state of the ST retained or returned (x.410/x.411) or of a credit carried, obligation 999 on the
//   national guide for another state's; E300/E310/E316 per destination state of the DIFAL and its
//   poverty fund (from C101: the sales' debits, their returns' credits). Each obligation (E116,
//   E250, E316) falls due on the day the screen keeps for it ("SPED_VENCIMENTO_ICMS", "_ST",
//   "_DIFAL": dueDayOf) with its revenue code ("SPED_COD_REC"; "SPED_COD_REC_ST", else the ICMS's;
//   "SPED_COD_REC_DIFAL", "SPED_COD_REC_FCP", else 100102 and 100129 of the national guide). What the previous month
//   carried comes from the company's latest SPED Fiscal of that month made here, or in its first
//   month from the balances the screen took (opening_balances.h); for an industrial establishment
//   (activity 0) E500/E510/E520, the IPI per CFOP and IPI situation and its monthly settlement;
// - block H when the screen asks for the inventory ("SPED_GERAR_INVENTARIO", at
//   "SPED_DATA_INVENTARIO", reason "SPED_MOT_INV"): H005 and one H010 per product in stock;
// - blocks D, G, K without data (block K asked for is refused), block 1's indicators, block 9's
//   counts.
// Indicators come from the documents (tpNF, modFrete, the bill). Throws Refusal (month_source.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace qv::server::taxfiles {

class MonthSource;

std::string spedFiscal(MonthSource& source, const std::string& start, const std::string& end);

// The due day ("ddmmyyyy") of an obligation of the period ending on `end` ("yyyy-mm-dd") kept as
// `typed`: a day of the month (1 to 31) in the month after the period -- the states' calendars
// set the day of the next month each tax is paid on; a day past that month's end is its last --,
// or, kept empty, the period's last day; none for a text that is no such day.
std::optional<std::string> dueDayOf(const std::string& typed, const std::string& end);

} // namespace qv::server::taxfiles
