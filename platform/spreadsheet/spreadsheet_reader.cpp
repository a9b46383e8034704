/*
 * Turns the bytes of a workbook into a Sheet. readFirstSheet loads the file and hands its bytes to
 * readFirstSheetFromBytes, which turns away other formats before a WorkbookReader walks the
 * package: relations, workbook, shared strings, styles and last the cells. That order matters,
 * because a cell holds only indexes into the string and style lists. The cells go into the Sheet
 * through set(), which keeps rows and columns sorted so that lookups can use binary search.
 * Failures of the zip and XML layers are caught on the way and rethrown as SpreadsheetError with
 * the file's name.
 */
#include "spreadsheet.h"
#include "atomic_file.h"

#include "datetime.h"
#include "number_format.h"
#include "text.h"
#include "xml_reader.h"
#include "zip_read.h"

#include <libxml/tree.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <fstream>
#include <optional>
#include <system_error>
#include <unordered_map>

namespace qv {

// ------------------------------------------------------------------------------ cells and sheet

std::string SheetCell::rawText() const
{
    switch (kind) {
    case CellKind::Empty: return {};
    case CellKind::Text:
    case CellKind::Error: return text;
    case CellKind::Boolean: return number != 0 ? "VERDADEIRO" : "FALSO";
    case CellKind::Number:
        // Serials outside this range are printed as plain numbers even in a date cell: a time of
        // day alone, such as 0.5, comes out as a number and not as a date.
        if (date && number >= 1 && number < 2958466) return formatDateBR(number);
        return formatGeneral(number, 15, formatBR());
    }
    return {};
}

namespace {
// cell() returns a reference, so it needs an object that outlives the call to stand for a cell
// that is not stored.
const SheetCell kEmptyCell;
}

// The binary search relies on rows_ being sorted by number without duplicates, which set()
// maintains. The pointer is good only until the next set(), since an insertion may move the rows.
const Sheet::Row* Sheet::findRow(std::int32_t row) const
{
    auto it = std::lower_bound(rows_.begin(), rows_.end(), row, [](const Row& r, std::int32_t n) { return r.number < n; });
    return it != rows_.end() && it->number == row ? &*it : nullptr;
}

// The reference may point into the sheet's own storage, so a later set() can invalidate it; copy
// the cell if the sheet is still being built.
const SheetCell& Sheet::cell(std::int32_t row, std::int32_t column) const
{
    const Row* r = findRow(row);
    if (!r) return kEmptyCell;
    auto it = std::lower_bound(r->cells.begin(), r->cells.end(), column,
                               [](const auto& c, std::int32_t n) { return c.first < n; });
    return it != r->cells.end() && it->first == column ? it->second : kEmptyCell;
}

// Looser than SheetCell::isEmpty: a text that trims to nothing also counts as empty here, although
// it is stored and counts towards lastRow().
bool Sheet::emptyColumns(std::int32_t row, std::initializer_list<std::int32_t> columns) const
{
    const Row* r = findRow(row);
    if (!r) return true;
    for (std::int32_t c : columns)
        if (!trim(cell(row, c).rawText()).empty()) return false;
    return true;
}

void Sheet::set(std::int32_t row, std::int32_t column, SheetCell value)
{
    // Empty cells are not stored, so they never extend lastRow_ or lastColumn_. It also means that
    // setting an empty value does not erase a cell written earlier at the same place.
    if (value.isEmpty()) return;
    // Rows nearly always come in order: appending is the common case.
    auto rit = rows_.end();
    if (rows_.empty() || rows_.back().number < row) {
        rows_.push_back(Row{row, {}});
        rit = rows_.end() - 1;
    } else {
        // lower_bound gives the first row not below the wanted one, which is either the row itself
        // or the place where inserting keeps the order.
        rit = std::lower_bound(rows_.begin(), rows_.end(), row, [](const Row& r, std::int32_t n) { return r.number < n; });
        if (rit == rows_.end() || rit->number != row) rit = rows_.insert(rit, Row{row, {}});
    }
    auto& cells = rit->cells;
    if (cells.empty() || cells.back().first < column) {
        cells.emplace_back(column, std::move(value));
    } else {
        auto it = std::lower_bound(cells.begin(), cells.end(), column, [](const auto& c, std::int32_t n) { return c.first < n; });
        // A cell set twice keeps the later value, so a column appears at most once in its row.
        if (it != cells.end() && it->first == column) it->second = std::move(value);
        else cells.emplace(it, column, std::move(value));
    }
    lastRow_ = std::max(lastRow_, row);
    lastColumn_ = std::max(lastColumn_, column);
}

// ------------------------------------------------------------------------------------ reading

namespace {

using Node = xmlNode*;

// Compares the local name that libxml2 stores apart from the prefix, so "row" matches both <row>
// and <x:row>. A null node is simply no match.
bool named(Node n, const char* name)
{
    return n && n->type == XML_ELEMENT_NODE && std::strcmp(reinterpret_cast<const char*>(n->name), name) == 0;
}

// Looks at direct children only, and accepts a null parent so that lookups can be chained.
Node firstChild(Node n, const char* name)
{
    for (Node c = n ? n->children : nullptr; c; c = c->next)
        if (named(c, name)) return c;
    return nullptr;
}

// Attribute by local name (any prefix): "" when missing.
std::string_view attr(Node n, const char* name)
{
    // The view points into the libxml2 tree and is valid only while the document lives; callers
    // that need the value longer copy it into a string.
    for (xmlAttr* a = n->properties; a; a = a->next) {
        if (std::strcmp(reinterpret_cast<const char*>(a->name), name) != 0) continue;
        // libxml2 keeps an attribute's value as a list of child nodes. Only a value made of one
        // text node can be returned as a view without joining, and any other shape gives "".
        if (a->children && a->children->type == XML_TEXT_NODE && !a->children->next && a->children->content)
            return reinterpret_cast<const char*>(a->children->content);
        return {};
    }
    return {};
}

// Concatenated text and CDATA directly below the element.
void appendOwnText(Node n, std::string& out)
{
    for (Node c = n->children; c; c = c->next)
        if ((c->type == XML_TEXT_NODE || c->type == XML_CDATA_SECTION_NODE) && c->content)
            out.append(reinterpret_cast<const char*>(c->content));
}

// A string item (<si> or <is>): its own <t>, then the <t> of each rich-text run; phonetic
// runs (<rPh>) are guide text, not part of the value.
std::string stringItem(Node item)
{
    // Runs are joined in document order with nothing between them: the runs "Par" and "afuso" give
    // "Parafuso".
    std::string out;
    for (Node c = item->children; c; c = c->next) {
        if (named(c, "t")) {
            appendOwnText(c, out);
        } else if (named(c, "r")) {
            for (Node t = c->children; t; t = t->next)
                if (named(t, "t")) appendOwnText(t, out);
        }
    }
    return out;
}

std::optional<double> parseDouble(std::string_view s)
{
    while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
    // std::from_chars takes a minus sign but refuses a leading plus.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    double v = 0;
    // from_chars ignores the locale, so the file's decimal point is read the same way on a machine
    // set to decimal commas.
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole text must be consumed: "12x" stops at the x and is refused, as is a value out of
    // range.
    if (ec != std::errc() || p != s.data() + s.size() || s.empty()) return std::nullopt;
    return v;
}

// Unlike parseDouble this strips no blanks, so " 3" is refused; callers that allow blanks trim
// first. An empty or missing attribute gives nullopt.
std::optional<std::int64_t> parseInt(std::string_view s)
{
    std::int64_t v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size() || s.empty()) return std::nullopt;
    return v;
}

// Built-in number formats that show dates or times.
bool builtInDateFormat(std::int64_t id)
{
    // Consulted only for ids that the workbook's own numFmts do not define.
    return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58) ||
           (id >= 71 && id <= 81);
}

// A format code shows a date or a time when its first section holds a date or time letter
// outside quoted text, escaped characters and bracketed colours or conditions ([h], [mm] and
// [ss], elapsed time, count as time).
bool dateFormatCode(std::string_view code)
{
    // "dd/mm/yyyy" is settled at its first letter, while "#,##0.00" and "General" run to the end
    // without a hit and count as plain numbers.
    for (std::size_t i = 0; i < code.size(); ++i) {
        char c = code[i];
        // Later sections cover other cases, such as negative numbers, and do not decide; what the
        // first section lacks is taken as absent.
        if (c == ';') return false;
        if (c == '"') {
            std::size_t end = code.find('"', i + 1);
            if (end == std::string_view::npos) return false;
            i = end;
        } else if (c == '\\' || c == '_' || c == '*') {
            // The character after a backslash is literal, after '_' it gives a width to leave
            // blank, and after '*' it is the fill. In "0_d" the d is therefore not a day.
            ++i;
        } else if (c == '[') {
            std::size_t end = code.find(']', i + 1);
            if (end == std::string_view::npos) return false;
            std::string inner = toLowerAscii(code.substr(i + 1, end - i - 1));
            // Elapsed time repeats a single letter, so "[hh]" counts. "[Magenta]" also starts with
            // m but holds other letters, and is skipped as a colour.
            if (!inner.empty() && inner.find_first_not_of(inner[0]) == std::string::npos &&
                (inner[0] == 'h' || inner[0] == 'm' || inner[0] == 's'))
                return true;
            i = end;
        } else {
            // Setting bit 0x20 lowers an ASCII letter, so 'D' and 'd' are tested alike.
            char l = static_cast<char>(c | 0x20);
            if (l == 'd' || l == 'm' || l == 'y' || l == 'h' || l == 's') return true;
        }
    }
    return false;
}

// "AB12" -> column 28, row 12. False for anything else.
bool cellReference(std::string_view ref, std::int64_t& row, std::int64_t& column)
{
    // Column letters are base 26 with digits from 1 to 26: in "AB12", A gives 1 and B gives 1 * 26
    // + 2 = 28. The column is written even when the call then fails, the row only on success.
    std::size_t i = 0;
    column = 0;
    while (i < ref.size() && ((ref[i] >= 'A' && ref[i] <= 'Z') || (ref[i] >= 'a' && ref[i] <= 'z'))) {
        column = column * 26 + ((ref[i] | 0x20) - 'a' + 1);
        // Stops a long run of letters before the multiplication can overflow.
        if (column > 1'000'000) return false;
        ++i;
    }
    // Refuses a reference without letters ("12"), one without a row ("AB") and one of more than
    // four letters. The sheet's real width is checked later, in readCells.
    if (i == 0 || i == ref.size() || i > 4) return false;
    auto r = parseInt(ref.substr(i));
    if (!r || *r < 1) return false;
    row = *r;
    return true;
}

// Folder part of a part name ("xl/workbook.xml" -> "xl/").
std::string folderOf(const std::string& part)
{
    std::size_t slash = part.rfind('/');
    return slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
}

// A relation's target resolved against the folder of the part that holds it.
std::string resolveTarget(const std::string& baseFolder, std::string_view target)
{
    // A target with a leading slash counts from the root of the package and ignores the base
    // folder. With base "xl/", "worksheets/sheet1.xml" gives "xl/worksheets/sheet1.xml" and
    // "/xl/styles.xml" gives "xl/styles.xml".
    std::string joined = !target.empty() && target.front() == '/' ? std::string(target.substr(1))
                                                                  : baseFolder + std::string(target);
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= joined.size()) {
        std::size_t end = joined.find('/', start);
        if (end == std::string::npos) end = joined.size();
        std::string piece = joined.substr(start, end - start);
        if (piece == "..") {
            // A ".." above the root is dropped, so the result never starts with one.
            if (!parts.empty()) parts.pop_back();
        } else if (!piece.empty() && piece != ".") {
            parts.push_back(piece);
        }
        start = end + 1;
    }
    std::string out;
    for (const auto& p : parts) out += (out.empty() ? "" : "/") + p;
    return out;
}

// Serves one workbook and one call of read(): strings_ and dateStyles_ are appended to and never
// cleared, so a second call would add the same entries again.
class WorkbookReader {
public:
    WorkbookReader(std::string_view bytes, const std::string& fileName, const SpreadsheetLimits& limits)
        : fileName_(fileName), limits_(limits), zip_(bytes, ZipReadLimits{limits.maxPartBytes, limits.maxTotalBytes})
    {
    }

    // Follows the package's relations from part to part and falls back to the usual part names
    // where a relation is missing. Only the workbook and the sheet are required; absent strings or
    // styles leave their lists empty.
    Sheet read()
    {
        // The package's relations name the workbook part; "xl/workbook.xml" is the usual one.
        std::string workbookPart = "xl/workbook.xml";
        if (auto rels = parseOptional("_rels/.rels")) {
            for (Node r = rels->root().raw()->children; r; r = r->next)
                if (named(r, "Relationship") && endsWith(attr(r, "Type"), "/officeDocument"))
                    workbookPart = resolveTarget("", attr(r, "Target"));
        }
        auto workbook = parseOptional(workbookPart);
        if (!workbook) fail("não contém uma pasta de trabalho (é um arquivo .xlsx?)");
        Node root = workbook->root().raw();
        if (Node pr = firstChild(root, "workbookPr")) {
            std::string_view d = attr(pr, "date1904");
            // XML booleans may be written either way.
            date1904_ = d == "1" || d == "true";
        }
        Node sheets = firstChild(root, "sheets");
        // First in the workbook's list of sheets, whatever its name or part number; a hidden state
        // is not looked at.
        Node first = sheets ? firstChild(sheets, "sheet") : nullptr;
        if (!first) fail("a pasta de trabalho não tem planilha");
        Sheet sheet;
        sheet.name = std::string(attr(first, "name"));
        // attr ignores prefixes, so "id" finds r:id, the key into the relations. The separate
        // sheetId attribute has another local name and is not matched.
        const std::string sheetId(attr(first, "id"));

        // The workbook's relations: the first sheet, the shared strings and the styles.
        std::string sheetPart, stringsPart, stylesPart;
        const std::string folder = folderOf(workbookPart);
        // The relations of a part sit in a _rels folder beside it: "xl/workbook.xml" has
        // "xl/_rels/workbook.xml.rels".
        std::string relsPart = folder + "_rels/" + workbookPart.substr(folder.size()) + ".rels";
        if (auto rels = parseOptional(relsPart)) {
            for (Node r = rels->root().raw()->children; r; r = r->next) {
                if (!named(r, "Relationship")) continue;
                std::string_view type = attr(r, "Type");
                std::string target = resolveTarget(folder, attr(r, "Target"));
                // Without the check for an empty id, a sheet lacking r:id would match a relation
                // lacking Id, since attr gives "" for both.
                if (!sheetId.empty() && attr(r, "Id") == sheetId) sheetPart = target;
                else if (endsWith(type, "/sharedStrings")) stringsPart = target;
                else if (endsWith(type, "/styles")) stylesPart = target;
            }
        }
        if (sheetPart.empty()) sheetPart = folder + "worksheets/sheet1.xml";
        if (stringsPart.empty()) stringsPart = folder + "sharedStrings.xml";
        if (stylesPart.empty()) stylesPart = folder + "styles.xml";

        // Both lists must be filled before readCells, which looks up texts and date styles by
        // position as it meets the cells.
        readStrings(stringsPart);
        readStyles(stylesPart);
        auto sheetDoc = parseOptional(sheetPart);
        if (!sheetDoc) fail("falta sua primeira planilha (" + sheetPart + ")");
        readCells(sheetDoc->root().raw(), sheet);
        return sheet;
    }

private:
    // The reason completes a Portuguese sentence after a colon. [[noreturn]] lets parseOptional
    // end its catch branches with this call and return nothing there.
    [[noreturn]] void fail(const std::string& reason) const
    {
        throw SpreadsheetError("o arquivo " + fileName_ + " não pode ser lido: " + reason);
    }

    // Relation types are long URIs whose first part differs between the strict and transitional
    // forms of the format, so only the last segment is compared.
    static bool endsWith(std::string_view s, std::string_view tail)
    {
        return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
    }

    // An absent part gives nullopt and the caller decides whether that matters; a part that is
    // there but cannot be inflated or parsed ends the read with an error.
    std::optional<XmlDocument> parseOptional(const std::string& part)
    {
        std::optional<std::string> bytes;
        try {
            bytes = zip_.read(part);
        } catch (const ZipError& e) {
            fail(e.what());
        }
        if (!bytes) return std::nullopt;
        try {
            XmlLimits xl;
            xl.maxBytes = static_cast<std::size_t>(limits_.maxPartBytes);
            return XmlDocument::parse(*bytes, xl);
        } catch (const XmlError& e) {
            fail("a parte " + part + " não é válida: " + e.what());
        }
    }

    void readStrings(const std::string& part)
    {
        auto doc = parseOptional(part);
        if (!doc) return;
        // Cells refer to a string by its position among the <si> elements, so an empty item is
        // pushed too; skipping it would shift every later index.
        for (Node si = doc->root().raw()->children; si; si = si->next)
            if (named(si, "si")) strings_.push_back(stringItem(si));
    }

    void readStyles(const std::string& part)
    {
        auto doc = parseOptional(part);
        if (!doc) return;
        Node root = doc->root().raw();
        // Custom formats are gathered first because each xf names its format only by id. With 164
        // defined as "dd/mm/yyyy" and used by the third xf, dateStyles_[2] becomes true and a cell
        // with s="2" is a date.
        std::unordered_map<std::int64_t, bool> customDate;
        if (Node fmts = firstChild(root, "numFmts"))
            for (Node f = fmts->children; f; f = f->next)
                if (named(f, "numFmt"))
                    if (auto id = parseInt(attr(f, "numFmtId"))) customDate[*id] = dateFormatCode(attr(f, "formatCode"));
        if (Node xfs = firstChild(root, "cellXfs"))
            for (Node xf = xfs->children; xf; xf = xf->next) {
                if (!named(xf, "xf")) continue;
                bool isDate = false;
                if (auto id = parseInt(attr(xf, "numFmtId"))) {
                    auto it = customDate.find(*id);
                    // The workbook's own definition of an id wins over the built-in meaning.
                    isDate = it != customDate.end() ? it->second : builtInDateFormat(*id);
                }
                // One entry for each xf, dates or not, so that positions agree with the cells' s
                // attribute.
                dateStyles_.push_back(isDate);
            }
    }

    void readCells(Node root, Sheet& sheet)
    {
        Node data = firstChild(root, "sheetData");
        if (!data) return;
        // Rows without a number follow the one before: after r="5" an unnumbered row is 6, and an
        // unnumbered first row is 1.
        std::int64_t rowNumber = 0;
        for (Node row = data->children; row; row = row->next) {
            if (!named(row, "row")) continue;
            std::string_view r = attr(row, "r");
            if (!r.empty()) {
                auto n = parseInt(r);
                if (!n || *n < 1) fail("a referência de linha \"" + std::string(r) + "\" não é válida");
                rowNumber = *n;
            } else {
                ++rowNumber;
            }
            // Checked before any cell is read, so it applies to empty rows as well. It also keeps
            // the number within what the cast to int32 below can hold.
            if (rowNumber > limits_.maxRows)
                fail("ela tem mais que as " + std::to_string(limits_.maxRows) + " linhas permitidas");
            // Counts afresh in each row: a cell without a reference comes right after the previous
            // one, so after "C1" it lands in column 4.
            std::int64_t column = 0;
            for (Node c = row->children; c; c = c->next) {
                if (!named(c, "c")) continue;
                std::string_view ref = attr(c, "r");
                if (!ref.empty()) {
                    std::int64_t refRow = 0;
                    // cellReference writes straight into column, so the next cell without a
                    // reference continues from here. A reference that names a different row from
                    // its <row> is refused instead of being moved.
                    if (!cellReference(ref, refRow, column) || refRow != rowNumber)
                        fail("a referência de célula \"" + std::string(ref) + "\" não é válida na linha " + std::to_string(rowNumber));
                } else {
                    ++column;
                }
                if (column > limits_.maxColumns)
                    fail("ela tem mais que as " + std::to_string(limits_.maxColumns) + " colunas permitidas");
                SheetCell cell = readCell(c, rowNumber, column);
                // set() drops empty cells, so styled blanks at the end of a sheet do not stretch
                // its last row or column.
                sheet.set(static_cast<std::int32_t>(rowNumber), static_cast<std::int32_t>(column), std::move(cell));
            }
        }
    }

    SheetCell readCell(Node c, std::int64_t row, std::int64_t column)
    {
        SheetCell cell;
        std::string_view type = attr(c, "t");
        Node v = firstChild(c, "v");
        std::string value;
        if (v) appendOwnText(v, value);
        // Called only on failure, so the position text is not built for every cell.
        auto where = [&] { return "linha " + std::to_string(row) + ", coluna " + std::to_string(column); };
        // Handled before the test for <v>, because an inline string keeps its text in <is>.
        if (type == "inlineStr") {
            if (Node is = firstChild(c, "is")) {
                cell.kind = CellKind::Text;
                cell.text = stringItem(is);
            }
            return cell;
        }
        if (!v) return cell;   // a styled or formula cell without a value
        if (type == "s") {
            auto index = parseInt(trim(value));
            // The sign is tested first, since a negative index cast to unsigned would become a
            // huge one.
            if (!index || *index < 0 || static_cast<std::uint64_t>(*index) >= strings_.size())
                fail("o texto compartilhado da " + where() + " não existe");
            cell.kind = CellKind::Text;
            cell.text = strings_[static_cast<std::size_t>(*index)];
        } else if (type == "str") {
            cell.kind = CellKind::Text;
            cell.text = std::move(value);
        } else if (type == "b") {
            cell.kind = CellKind::Boolean;
            cell.number = trim(value) == "1" || trim(value) == "true" ? 1 : 0;
        } else if (type == "e") {
            cell.kind = CellKind::Error;
            cell.text = std::move(value);
        } else if (type == "d") {
            // An ISO date names a calendar day and not a count from an epoch, so the 1904 shift of
            // the numeric branch is not applied to it.
            auto moment = fromIso8601(trim(value), false);
            if (!moment) fail("a data da " + where() + " não é válida");
            cell.kind = CellKind::Number;
            cell.date = true;
            cell.number = *moment;
        } else {
            // Takes cells with no type, with type "n" and with any type not handled above. Text
            // that is not a number stops the whole read and is not kept as text.
            auto number = parseDouble(value);
            if (!number) fail("o número da " + where() + " não é válido");
            cell.kind = CellKind::Number;
            cell.number = *number;
            // A missing style, or one beyond the list, leaves the cell a plain number and is not
            // an error.
            if (auto s = parseInt(attr(c, "s")); s && *s >= 0 && static_cast<std::uint64_t>(*s) < dateStyles_.size())
                cell.date = dateStyles_[static_cast<std::size_t>(*s)];
            // The 1904 system starts 1462 days later than the 1900 one: 01/01/2000 is stored as
            // 35064 there and becomes 36526. Plain numbers are left alone, as they count no days.
            if (cell.date && date1904_) cell.number += 1462;
        }
        return cell;
    }

    std::string fileName_;
    SpreadsheetLimits limits_;
    ZipMemoryReader zip_;
    std::vector<std::string> strings_;
    // By position in cellXfs, the value of a cell's s attribute.
    std::vector<bool> dateStyles_;
    bool date1904_ = false;
};

// Why bytes that are not an .xlsx workbook are refused.
std::string notWorkbookReason(std::string_view bytes)
{
    static constexpr std::string_view kCompound("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    if (bytes.substr(0, 8) == kCompound) {
        // Password-protected workbooks are compound files holding an "EncryptionInfo" stream.
        static const std::string kEncryption = [] {
            // Compound files store stream names in UTF-16LE, so each ASCII letter is followed by a
            // zero byte. The name is searched for in the raw bytes, without walking the file's
            // directory.
            std::string s;
            for (char c : std::string_view("EncryptionInfo")) {
                s += c;
                s += '\0';
            }
            return s;
        }();
        if (bytes.find(kEncryption) != std::string_view::npos)
            return "a pasta de trabalho está protegida por senha; salve-a sem senha";
        return "é uma pasta de trabalho no formato antigo .xls; salve-a como .xlsx";
    }
    if (bytes.empty()) return "o arquivo está vazio";
    return "não é uma planilha .xlsx";
}

} // namespace

namespace {

// Shared by the check on bytes in memory and the one made while reading from disk, so both give
// the same message.
std::string tooLargeReason(const SpreadsheetLimits& limits)
{
    return "ele tem mais que os " + sizeText(limits.maxFileBytes) + " permitidos para uma planilha; confira se "
           "escolheu o arquivo certo";
}

} // namespace

Sheet readFirstSheetFromBytes(std::string_view bytes, const std::string& fileName, const SpreadsheetLimits& limits)
{
    if (bytes.size() > limits.maxFileBytes)
        throw SpreadsheetError("o arquivo " + fileName + " não pode ser lido: " + tooLargeReason(limits));
    // Zip archives begin with "PK". Testing it first lets .xls and empty files get a reason of
    // their own and not a general zip error.
    if (bytes.substr(0, 2) != "PK")
        throw SpreadsheetError("o arquivo " + fileName + " não pode ser lido: " + notWorkbookReason(bytes));
    // An optional lets the construction sit inside the try while the reader stays alive for the
    // read() at the end.
    std::optional<WorkbookReader> reader;
    try {
        reader.emplace(bytes, fileName, limits);
    } catch (const ZipError& e) {
        throw SpreadsheetError("o arquivo " + fileName + " não pode ser lido: não é uma planilha .xlsx (" + e.what() + ")");
    }
    // OpenDocument spreadsheets are zip archives too, named by their "mimetype" entry.
    try {
        // A second reader with small limits does this probe, so it takes nothing from the main
        // reader's total. The SpreadsheetError thrown here is not a ZipError and passes the catch
        // below.
        if (auto mime = ZipMemoryReader(bytes, ZipReadLimits{4096, 4096}).read("mimetype");
            mime && mime->find("opendocument") != std::string::npos)
            throw SpreadsheetError("o arquivo " + fileName +
                                   " não pode ser lido: é uma planilha OpenDocument (.ods); salve-a como .xlsx");
    } catch (const ZipError&) {
        // Not an OpenDocument file; the workbook read says what is wrong.
    }
    return reader->read();
}

Sheet readFirstSheet(const std::filesystem::path& file, const SpreadsheetLimits& limits)
{
    const std::string name = file.string();
    // Builds the exception and leaves the throw to the caller, so every refusal below starts with
    // the same words.
    auto refused = [&](const std::string& why) { return SpreadsheetError("o arquivo " + name + " não pode ser lido: " + why); };
    std::string bytes;
    try {
        bytes = readRegularFile(file, limits.maxFileBytes);
    } catch (const NotARegularFileError& e) {
        switch (e.kind()) {
        case NotARegularFileError::Kind::Missing: throw refused(e.reason());
        case NotARegularFileError::Kind::NoAccess:
            throw refused(e.reason() + "; peça acesso à pasta ou copie o arquivo para uma pasta sua");
        case NotARegularFileError::Kind::Folder:
        // A folder or a device leaves the switch for the shared advice after it; the other kinds
        // have already thrown.
        case NotARegularFileError::Kind::Device: break;
        }
        throw refused(e.reason() + "; escolha o arquivo da planilha");
    } catch (const FileTooLargeError&) {
        throw refused(tooLargeReason(limits));
    } catch (const std::system_error& e) {
        const std::error_code c = e.code();
        // Comparing with std::errc conditions works for both POSIX and Windows error codes, whose
        // raw numbers differ.
        if (c == std::errc::permission_denied || c == std::errc::operation_not_permitted)
            throw refused("não há permissão para lê-lo; peça acesso a ele ou copie-o para uma pasta sua");
        if (c == std::errc::no_such_file_or_directory) throw refused("ele não existe");
        throw refused("houve um erro de leitura do disco (código " + std::to_string(c.value()) + ")");
    }
    return readFirstSheetFromBytes(bytes, name, limits);
}

} // namespace qv
