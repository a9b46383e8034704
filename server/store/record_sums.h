// What the pages add up of a company's records stays within the range of an amount: the start
// page's totals and the cash sessions' takings are sums of the records' "valor" and "valorTotal"
// of one kind (receivable "C", payable "D", ...), so the live records of one kind of a company
// add up, each member on its own and in absolute value, to 900.000.000.000.000,00 at most, and
// the save that would pass it is refused. The sums are kept as the rows change, by triggers on
// the store's table (one row per company and kind), so that a save reads one row, not the
// company's records.
#pragma once

#include <cstdint>

#include <nlohmann/json.hpp>

#include "sqlite_db.h"
#include "table_info.h"

namespace qv::server {

// Makes the sums' table and its triggers on the store's connection; a table made now is filled
// from the records already stored.
void installRecordSums(SqliteDatabase& db);

// Throws RefusedValue when writing `row` (canonical; over `stored` when it changes a live row)
// into the records would take the sums of its kind past the limit. Any table but the records:
// nothing to check.
void checkRecordSums(SqliteDatabase& db, std::int32_t company, const TableInfo& table, const nlohmann::json& row,
                     const nlohmann::json* stored);

} // namespace qv::server
