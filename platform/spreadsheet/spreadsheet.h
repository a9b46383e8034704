// Spreadsheet files (.xlsx, Office Open XML workbooks): the first worksheet read into memory,
// and a single-sheet writer.
//
// Reading goes through the platform's zip and XML layers: the archive is read from memory with
// bounded entries and a bounded total, and each part is parsed with no network, no DTD and no
// entity declarations. It understands the workbook and its relations, shared strings (rich-text
// runs joined, phonetic runs left out), inline strings, cached formula results, numbers,
// booleans, error values, the 1904 date system and the styles that make a number a date, rows
// and cells with or without their references, and gaps. Files of the older binary format
// (.xls), OpenDocument spreadsheets (.ods), password-protected workbooks and anything that is
// not a zip archive are refused with a SpreadsheetError whose message names the file and the
// reason.
//
// Writing goes through libxlsxwriter into a private temporary file; the finished workbook then
// replaces the target atomically, so a failed export never leaves a half-written file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qv {

class SpreadsheetError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class CellKind { Empty, Number, Text, Boolean, Error };

struct SheetCell {
    CellKind kind = CellKind::Empty;
    bool date = false;    // a number shown through a date or time format
    double number = 0;    // Number (the date serial of a date cell), Boolean (1 or 0)
    std::string text;     // Text, Error ("#N/A", ...)

    bool isEmpty() const { return kind == CellKind::Empty || (kind == CellKind::Text && text.empty()); }
    bool isNumber() const { return kind == CellKind::Number; }
    // The value as a person reads it in Brazilian Portuguese: a number with a decimal comma and
    // up to 15 significant digits ("12,5", "7891234567890"), a date cell as "dd/mm/yyyy", a
    // boolean as "VERDADEIRO" or "FALSO", text and error values as they are, an empty cell "".
    std::string rawText() const;
};

struct SpreadsheetLimits {
    std::uint64_t maxFileBytes = std::uint64_t(64) << 20;
    std::uint64_t maxPartBytes = std::uint64_t(64) << 20;    // one inflated part (the sheet, the strings)
    std::uint64_t maxTotalBytes = std::uint64_t(256) << 20;  // every part read, together
    std::int32_t maxRows = 1'048'576;
    std::int32_t maxColumns = 16'384;
};

// The cells of one worksheet, stored sparsely; rows and columns count from 1.
class Sheet {
public:
    std::string name;

    // The last row and column that hold a non-empty cell (0 when the sheet has none).
    std::int32_t lastRow() const { return lastRow_; }
    std::int32_t lastColumn() const { return lastColumn_; }
    // The cell, or an empty one.
    const SheetCell& cell(std::int32_t row, std::int32_t column) const;
    std::string rawText(std::int32_t row, std::int32_t column) const { return cell(row, column).rawText(); }
    // True when every one of the columns is empty in that row.
    bool emptyColumns(std::int32_t row, std::initializer_list<std::int32_t> columns) const;

    // Building (used by the reader and by tests): cells of a row may come in any order.
    void set(std::int32_t row, std::int32_t column, SheetCell cell);

private:
    struct Row {
        std::int32_t number;
        std::vector<std::pair<std::int32_t, SheetCell>> cells;   // by column
    };
    const Row* findRow(std::int32_t row) const;
    std::vector<Row> rows_;   // by row number
    std::int32_t lastRow_ = 0;
    std::int32_t lastColumn_ = 0;
};

// The first worksheet of the workbook. Throws SpreadsheetError naming the file and the reason.
Sheet readFirstSheet(const std::filesystem::path& file, const SpreadsheetLimits& limits = {});
// The same from the file's bytes; `fileName` is only used in messages.
Sheet readFirstSheetFromBytes(std::string_view bytes, const std::string& fileName,
                              const SpreadsheetLimits& limits = {});

// A workbook of one worksheet. Cells count from 1; each may be written once.
class SpreadsheetWriter {
public:
    explicit SpreadsheetWriter(std::filesystem::path target, const std::string& sheetName = "Planilha1");
    ~SpreadsheetWriter();
    SpreadsheetWriter(const SpreadsheetWriter&) = delete;
    SpreadsheetWriter& operator=(const SpreadsheetWriter&) = delete;

    // Text cells keep what is written (leading zeros included). Text that is not UTF-8 is read
    // as Windows-1252; control characters other than tab and line breaks are dropped. Throws
    // SpreadsheetError for a text longer than a cell may hold or a cell outside the sheet.
    void writeText(std::int32_t row, std::int32_t column, std::string_view text);
    void writeNumber(std::int32_t row, std::int32_t column, double value);
    // Widens each written column to its longest text (within bounds).
    void fitColumns();
    // Writes the workbook and replaces the target with it. Throws SpreadsheetError naming the
    // file and the reason; the target is then left as it was.
    void save();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace qv
