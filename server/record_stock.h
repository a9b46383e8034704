// The stock a stored commercial record moves. Every installment row flagged to move stock
// ("movimentaEstoque" "Sim") moves the record's item quantities at its stock location
// ("estoque_Ref", 0 read as 1): the outgoing kinds "C", "DD" and "TC" take goods out, every other
// kind brings them in. Rows of one record that share a location and a direction move the items
// once (a sale in three installments moves its goods once; an internal transfer moves them out of
// the origin and into the destination). Location 1 is the product's own balance, any other the
// product's balance row at that location.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "record_store.h"

namespace qv::server {

// Applies the record's movement (direction 1) or takes it back (direction -1); call it inside
// RecordStore::batch, with the record's rows and items as they are stored at that moment.
void moveRecordStock(RecordStore& store, const Author& author, std::int64_t key, int direction);

// A product's balance at a location, and setting it.
double stockBalance(RecordStore& store, std::int32_t company, std::int64_t product, std::int64_t location);
void setStockBalance(RecordStore& store, const Author& author, std::int64_t product, std::int64_t location, double value);

// The day of a stored date (ISO text, dd/mm/yyyy or a day number), or nothing.
std::optional<double> storedDay(const nlohmann::json& row, const std::string& member);

// What the live stock adjustments of a location (1: the products' own balances) moved after
// `day` (a day number), by product: today's balance less this is the balance of that day.
std::map<std::int64_t, double> adjustedAfter(RecordStore& store, std::int32_t company, std::int64_t location, double day);
// What the records that move stock (as moveRecordStock moves it) moved at a location after `day`
// (a day number, of each installment row's "dataCadastro"), by product: sales, purchases, returns
// and transfers saved after that day.
std::map<std::int64_t, double> recordsMovedAfter(RecordStore& store, std::int32_t company, std::int64_t location, double day);

} // namespace qv::server
