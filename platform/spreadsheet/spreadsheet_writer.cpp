/*
 * Builds a one-sheet .xlsx workbook with libxlsxwriter in a private temporary folder and hands the
 * finished bytes to the target in save, so a writer dropped before that leaves the target
 * untouched. Callers count rows and columns from 1, the library from 0. The write methods also
 * record each column's longest text, which fitColumns turns into widths, so it belongs after the
 * writes and before save. An error the library reports for a cell is kept and thrown by save,
 * while bad positions and values throw at once.
 */
#include "spreadsheet.h"

#include "atomic_file.h"
#include "encoding.h"
#include "text.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <system_error>

#include <stdlib.h>

namespace qv {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kMaxCellCharacters = 32767;

// UTF-8 with only the control characters a cell may keep (tab, line feed, carriage return).
std::string cellText(std::string_view text, std::size_t& characters)
{
    // One invalid byte makes the whole text be read as Windows-1252, including any valid UTF-8
    // sequences in it.
    std::string utf8 = isValidUtf8(text) ? std::string(text) : cp1252ToUtf8(text);
    std::string out;
    out.reserve(utf8.size());
    characters = 0;
    for (unsigned char c : utf8) {
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') continue;
        if (c == 0x7F) continue;
        out += static_cast<char>(c);
        // Continuation bytes are not counted: "ção" has 5 bytes but 3 characters.
        if ((c & 0xC0) != 0x80) ++characters;
    }
    return out;
}

std::string where(std::int32_t row, std::int32_t column)
{
    return "linha " + std::to_string(row) + ", coluna " + std::to_string(column);
}

} // namespace

struct SpreadsheetWriter::Impl {
    fs::path target;
    fs::path folder;            // private temporary folder of the workbook being built
    fs::path temporary;
    // Null once save has closed it; check, fitColumns and save take that as already saved.
    lxw_workbook* workbook = nullptr;
    lxw_worksheet* worksheet = nullptr;
    std::map<std::int32_t, std::size_t> widths;   // longest text per column, in characters
    lxw_error firstError = LXW_NO_ERROR;
    std::string firstErrorCell;

    // Closing writes the file into the folder, so it has to come before the folder is removed.
    ~Impl()
    {
        if (workbook) workbook_close(workbook);   // frees it; the file is discarded below
        std::error_code ec;
        if (!folder.empty()) fs::remove_all(folder, ec);
    }

    [[noreturn]] void fail(const std::string& reason) const
    {
        throw SpreadsheetError("o arquivo " + target.string() + " não pode ser gravado: " + reason);
    }

    void check(std::int32_t row, std::int32_t column) const
    {
        if (!workbook) fail("a pasta de trabalho já foi gravada");
        if (row < 1 || row > LXW_ROW_MAX || column < 1 || column > LXW_COL_MAX)
            fail("a célula da " + where(row, column) + " está fora da planilha");
    }

    void note(lxw_error e, std::int32_t row, std::int32_t column)
    {
        // Later errors are dropped, so save names the first refused cell.
        if (e != LXW_NO_ERROR && firstError == LXW_NO_ERROR) {
            firstError = e;
            firstErrorCell = where(row, column);
        }
    }
};

SpreadsheetWriter::SpreadsheetWriter(fs::path target, const std::string& sheetName) : impl_(std::make_unique<Impl>())
{
    impl_->target = std::move(target);
    std::string pattern = (fs::temp_directory_path() / "quorvel_planilha_XXXXXX").string();
    // mkdtemp replaces the X's in place, so pattern then holds the real folder name. A throw from
    // here on still runs ~Impl, because impl_ is already built.
    if (!::mkdtemp(pattern.data())) impl_->fail("não foi possível criar uma pasta temporária");
    impl_->folder = pattern;
    impl_->temporary = impl_->folder / "planilha.xlsx";
    impl_->workbook = workbook_new(impl_->temporary.c_str());
    if (!impl_->workbook) impl_->fail("não foi possível criar a pasta de trabalho");
    impl_->worksheet = workbook_add_worksheet(impl_->workbook, sheetName.empty() ? nullptr : sheetName.c_str());
    if (!impl_->worksheet) impl_->fail("não foi possível criar a planilha");
}

SpreadsheetWriter::~SpreadsheetWriter() = default;

void SpreadsheetWriter::writeText(std::int32_t row, std::int32_t column, std::string_view text)
{
    impl_->check(row, column);
    std::size_t characters = 0;
    std::string value = cellText(text, characters);
    if (characters > kMaxCellCharacters)
        impl_->fail("o texto da " + where(row, column) + " passa dos " + std::to_string(kMaxCellCharacters) +
                    " caracteres que uma célula comporta");
    // A text made only of dropped control characters also ends here, without a cell or a width.
    if (value.empty()) return;
    impl_->note(worksheet_write_string(impl_->worksheet, static_cast<lxw_row_t>(row - 1), static_cast<lxw_col_t>(column - 1),
                                       value.c_str(), nullptr),
                row, column);
    std::size_t& w = impl_->widths[column];
    w = std::max(w, characters);
}

void SpreadsheetWriter::writeNumber(std::int32_t row, std::int32_t column, double value)
{
    impl_->check(row, column);
    if (!std::isfinite(value)) impl_->fail("o número da " + where(row, column) + " não é finito");
    impl_->note(worksheet_write_number(impl_->worksheet, static_cast<lxw_row_t>(row - 1), static_cast<lxw_col_t>(column - 1),
                                       value, nullptr),
                row, column);
    std::size_t& w = impl_->widths[column];
    // A number counts as 12 characters whatever its digits, so fitColumns gives its column at
    // least 14.
    w = std::max<std::size_t>(w, 12);
}

void SpreadsheetWriter::fitColumns()
{
    if (!impl_->workbook) impl_->fail("a pasta de trabalho já foi gravada");
    for (const auto& [column, characters] : impl_->widths) {
        // 3 characters give 5, raised to 8; 20 give 22; 200 give 202, cut to 80.
        double width = std::clamp<double>(static_cast<double>(characters) + 2, 8, 80);
        auto c = static_cast<lxw_col_t>(column - 1);
        worksheet_set_column(impl_->worksheet, c, c, width, nullptr);
    }
}

void SpreadsheetWriter::save()
{
    if (!impl_->workbook) impl_->fail("a pasta de trabalho já foi gravada");
    if (impl_->firstError != LXW_NO_ERROR)
        impl_->fail("a célula da " + impl_->firstErrorCell + " foi recusada: " + lxw_strerror(impl_->firstError));
    lxw_error e = workbook_close(impl_->workbook);
    // Cleared before the result is looked at: workbook_close frees the workbook even when it
    // fails, and ~Impl would otherwise close it again.
    impl_->workbook = nullptr;
    if (e != LXW_NO_ERROR) impl_->fail(lxw_strerror(e));
    try {
        writeFileAtomically(impl_->target, readWholeFile(impl_->temporary));
    } catch (const std::system_error& ex) {
        impl_->fail(ex.what());
    }
}

} // namespace qv
