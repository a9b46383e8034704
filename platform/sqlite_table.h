// The rows of a query read into an in-memory table (reports bind their data sets this way).
// Column types come from the values: whole numbers, numbers, date-times (ISO 8601 text such as
// "2024-01-05T10:20:30") or text; a column without values is text.
#pragma once

#include "mem_table.h"
#include "sqlite_db.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qv {

struct QueryTableOptions {
    // Columns read as numbers whatever they hold, through `toNumber` (nulls stay null).
    std::function<bool(const std::string& column)> numericColumn;
    std::function<double(const Value& value)> toNumber;
    // Told of each row as it is read (a throw stops the reading: a caller's bound of the rows).
    std::function<void(const std::vector<Value>& row)> onRow;
};

// Steps the statement to its end. Throws SqliteError as the statement does.
std::unique_ptr<MemTable> tableFromQuery(SqliteStatement& statement, const QueryTableOptions& options = {});

} // namespace qv
