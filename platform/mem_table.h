// The in-memory table: typed columns, rows of values, a cursor, browse/edit/insert states with
// post and cancel, a filter, a sort order and locate.
//
// Dataset rules kept from the data-aware tables the programs were built on:
//  - values are read from the current row, or from the edit buffer while editing or inserting;
//  - values can be set only in the edit or insert state (else std::logic_error);
//  - moving the cursor (first/last/next/prior/moveTo/locate) while editing or inserting posts
//    the row when it was modified and cancels it when it was not, so a blank insert row that
//    nobody filled never becomes a record;
//  - with sort fields, rows stay ordered by them (ties keep insertion order) and a posted row
//    moves to its place; with a filter, only the rows it accepts are visible;
//  - closing the table discards its rows (its columns stay).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <cstring>
#include <vector>

#include "currency.h"
#include "datetime.h"

namespace qv {

enum class FieldType { Integer, Text, Memo, Money, Double, Boolean, DateTime, Blob };

const char* fieldTypeName(FieldType type);

// A cell value. Text and bytes both hold bytes (binary-safe).
class Value {
public:
    enum class Kind : std::uint8_t { Null, Integer, Money, Double, Boolean, Text, Bytes, DateTime };

    Value() = default;
    static Value integer(std::int64_t v) { return Value(Kind::Integer, v); }
    static Value money(Currency v) { return Value(Kind::Money, v.raw()); }
    static Value number(double v) { return Value(Kind::Double, v); }
    static Value boolean(bool v) { return Value(Kind::Boolean, std::int64_t{v ? 1 : 0}); }
    static Value text(std::string_view v) { return Value(Kind::Text, v); }
    static Value bytes(std::string_view v) { return Value(Kind::Bytes, v); }
    static Value dateTime(TDateTime v) { return Value(Kind::DateTime, v); }

    Value(const Value& other) { copyFrom(other); }
    Value(Value&& other) noexcept { takeFrom(other); }
    Value& operator=(const Value& other)
    {
        if (this != &other) {
            release();
            copyFrom(other);
        }
        return *this;
    }
    Value& operator=(Value&& other) noexcept
    {
        if (this != &other) {
            release();
            takeFrom(other);
        }
        return *this;
    }
    ~Value() { release(); }

    Kind kind() const { return kind_; }
    bool isNull() const { return kind_ == Kind::Null; }

    // Conversions. Null gives 0, false or an empty text. A text that is no number, read as a
    // number, throws std::invalid_argument. Texts of numbers use the pt-BR format.
    std::int64_t asInteger() const;
    Currency asCurrency() const;
    double asDouble() const;
    bool asBoolean() const;
    TDateTime asDateTime() const;
    std::string asString() const;
    // The bytes of a text or bytes value as they are held (no copy; valid while the value lives
    // unchanged); empty for any other kind.
    std::string_view textView() const;

    bool operator==(const Value& other) const;

private:
    // Sixteen bytes a value, since a table holds one per column of every row: a number, or a
    // text of up to kInPlace bytes, in place; a longer text on the heap (pointer and length).
    static constexpr std::size_t kInPlace = 14;
    Value(Kind k, std::int64_t v) : kind_(k) { std::memcpy(data_, &v, sizeof v); }
    Value(Kind k, double v) : kind_(k) { std::memcpy(data_, &v, sizeof v); }
    Value(Kind k, std::string_view v);
    std::int64_t whole() const
    {
        std::int64_t v;
        std::memcpy(&v, data_, sizeof v);
        return v;
    }
    double real() const
    {
        double v;
        std::memcpy(&v, data_, sizeof v);
        return v;
    }
    bool onHeap() const { return (kind_ == Kind::Text || kind_ == Kind::Bytes) && inPlace_ == kOnHeap; }
    void copyFrom(const Value& other);
    void takeFrom(Value& other) noexcept
    {
        std::memcpy(data_, other.data_, sizeof data_);
        kind_ = other.kind_;
        inPlace_ = other.inPlace_;
        other.kind_ = Kind::Null;
        other.inPlace_ = 0;
    }
    void release() noexcept;

    static constexpr std::uint8_t kOnHeap = 0xFF;
    alignas(8) unsigned char data_[kInPlace] = {};
    Kind kind_ = Kind::Null;
    std::uint8_t inPlace_ = 0;   // a text's length in place, or kOnHeap
};
static_assert(sizeof(Value) == 16);

// Order of two values: null first, numbers (integer, money, double, date-time) by value, texts
// and bytes by bytes, booleans false first; numbers before texts.
int compareValues(const Value& a, const Value& b);

struct FieldDef {
    std::string name;
    FieldType type = FieldType::Text;
    int size = 0;               // maximum length of a text; 0 when none
    std::string displayLabel;   // the name when empty
};

class MemTable;

// One column of a table, read and written at the table's current row.
class Field {
public:
    Field(MemTable& table, int index) : table_(&table), index_(index) {}
    const FieldDef& def() const;
    const std::string& name() const { return def().name; }
    int index() const { return index_; }

    Value value() const;
    bool isNull() const { return value().isNull(); }
    std::string asString() const { return value().asString(); }
    std::int64_t asInteger() const { return value().asInteger(); }
    Currency asCurrency() const { return value().asCurrency(); }
    double asFloat() const { return value().asDouble(); }
    bool asBoolean() const { return value().asBoolean(); }
    TDateTime asDateTime() const { return value().asDateTime(); }

    void setValue(const Value& v);
    void clear() { setValue(Value()); }
    void setAsString(const std::string& v) { setValue(Value::text(v)); }
    void setAsInteger(std::int64_t v) { setValue(Value::integer(v)); }
    void setAsCurrency(Currency v) { setValue(Value::money(v)); }
    void setAsFloat(double v) { setValue(Value::number(v)); }
    void setAsBoolean(bool v) { setValue(Value::boolean(v)); }
    void setAsDateTime(TDateTime v) { setValue(Value::dateTime(v)); }

private:
    MemTable* table_;
    int index_;
};

// Read-only view of one stored row, given to filters.
class RowView {
public:
    const Value& value(int field) const;
    const Value& value(std::string_view field) const;
    // The row's stored number (see MemTable::storedRowCount).
    std::size_t storedRow() const { return row_; }

private:
    friend class MemTable;
    RowView(const MemTable& table, std::size_t row) : table_(&table), row_(row) {}
    const MemTable* table_;
    std::size_t row_;
};

struct LocateOptions {
    bool caseInsensitive = false;
    bool partialKey = false;  // texts match when they start with the key
};

class MemTable {
public:
    enum class State { Inactive, Browse, Edit, Insert };
    enum class Change { Structure, Data, Cursor, State };

    MemTable() = default;
    MemTable(const MemTable&) = delete;
    MemTable& operator=(const MemTable&) = delete;

    // ---- columns ----
    // Adds a column (existing rows get null in it). Throws std::invalid_argument for a name
    // already used (letter case ignored) or an empty one, std::logic_error while editing.
    Field addField(std::string name, FieldType type, int size = 0, std::string displayLabel = {});
    // Removes every column and row; the table stays open or closed as it was.
    void clearFields();
    int fieldCount() const { return static_cast<int>(fields_.size()); }
    const FieldDef& fieldDef(int index) const { return fields_.at(static_cast<std::size_t>(index)); }
    const std::vector<FieldDef>& fieldDefs() const { return fields_; }
    int fieldIndex(std::string_view name) const;  // letter case ignored; -1 when none
    Field field(std::string_view name);           // throws std::out_of_range naming the field
    Field field(int index);
    Field operator[](std::string_view name) { return field(name); }

    // ---- life ----
    void open();
    void close();
    bool active() const { return state_ != State::Inactive; }
    State state() const { return state_; }

    // ---- rows and cursor (positions count visible rows) ----
    int recordCount() const;
    bool isEmpty() const { return recordCount() == 0; }
    int recNo() const;  // 1-based; 0 when there is no current row (empty, or a row being inserted into an empty table)
    bool eof() const { return eof_; }
    bool bof() const { return bof_; }
    void first();
    void last();
    void next();
    void prior();
    bool moveTo(int recNo);

    // ---- editing ----
    void edit();    // current row into the edit state; nothing when already editing or inserting
    void insert();  // new blank row at the current position
    void append();  // new blank row at the end
    void post();
    void cancel();
    void remove();  // deletes the current row (cancels an insert)
    void emptyTable();
    bool modified() const { return modified_; }
    // Posts or cancels a pending edit or insert, as moving off the row does.
    void checkBrowseMode();

    // ---- filter, sort, locate ----
    void setFilter(std::function<bool(const RowView&)> filter);
    void clearFilter() { setFilter(nullptr); }
    bool filtered() const { return static_cast<bool>(filter_); }
    // Field names separated by ';' ("referencia" or "data;referencia"); empty = insertion order.
    void setSortFields(const std::string& fields);
    const std::string& sortFields() const { return sortText_; }
    bool locate(std::string_view field, const Value& key, LocateOptions options = {});
    bool locate(const std::vector<std::string>& fields, const std::vector<Value>& keys, LocateOptions options = {});

    // ---- stored rows (for indexes kept beside the table) ----
    // Rows are numbered by their place in storage, filtered or not: 0 .. storedRowCount()-1.
    // A row keeps its number until rows are inserted or removed or a posted row moves to its
    // sort place, so an index built over these numbers holds while the table only has rows
    // edited in place (no sort fields, no inserts, no removals).
    std::size_t storedRowCount() const { return rows_.size(); }
    // The stored number of the visible row at position `recNo` (1-based, as recNo()).
    std::size_t storedRowOf(int recNo) const { return storageIndex(recNo - 1); }
    const Value& storedValue(std::size_t row, int field) const;
    // The stored number of the current row; -1 when there is none.
    std::ptrdiff_t currentStoredRow() const;
    // Makes the stored row current; false (the cursor stays) when it does not exist or the
    // filter hides it. A pending edit is posted or cancelled first, as any cursor move does.
    bool moveToStoredRow(std::size_t row);
    // Replaces the columns and rows with copies of `source`'s columns and visible rows (in
    // their visible order) and opens the table on its first row. Filter and sort fields are
    // cleared; `source` is left as it was.
    void copyFrom(const MemTable& source);
    // Appends copies of `count` visible rows of `source` from position `firstRecNo` (1-based; fewer
    // when it has fewer) and makes the last one current, as appending and posting each would.
    // `source` must have this table's column types in the same order (std::invalid_argument
    // otherwise); its values are taken as they are.
    void appendRowsOf(const MemTable& source, int firstRecNo, int count);

    // ---- values ----
    Value value(int field) const;
    void setValue(int field, const Value& v);
    void setValue(int field, Value&& v);   // a value of the column's kind is kept as it is

    // Change notification (for views over the table): one handler, replaced by the next call.
    void setChangeHandler(std::function<void(Change)> handler) { onChange_ = std::move(handler); }

private:
    friend class RowView;

    // A stored row keeps two bits a column up to its last non-null one (a column past them is
    // null): null, an empty value of the column's type (zero, false, an empty text), true, or a
    // value kept in the row's cells, which hold only those values, in column order. Codes and
    // cells share one heap block; a row of nulls has none. A stored row never changes (posting
    // an edit stores a new one), so copies of a table share their rows' blocks, counted, instead
    // of copying every value.
    class Row {
    public:
        Row() noexcept = default;
        // The row of `cells` (one per column of `fields`), its kept values moved out of them.
        static Row take(std::vector<Value>& cells, const std::vector<FieldDef>& fields);
        Row(const Row& other) noexcept : block_(other.block_) { hold(); }
        Row(Row&& other) noexcept : block_(other.block_) { other.block_ = nullptr; }
        Row& operator=(const Row& other) noexcept
        {
            Row copy(other);
            std::swap(block_, copy.block_);
            return *this;
        }
        Row& operator=(Row&& other) noexcept
        {
            std::swap(block_, other.block_);
            return *this;
        }
        ~Row() { drop(); }

        // The value of a column of type `type` (a reference to a shared constant for null and
        // empty values).
        const Value& at(std::size_t column, FieldType type) const noexcept;
        // Every cell of the columns of `fields` into `cells`.
        void unpack(std::vector<Value>& cells, const std::vector<FieldDef>& fields) const;

    private:
        struct Block;
        void hold() const noexcept;
        void drop() noexcept;
        Block* block_ = nullptr;
    };
    const Value& cell(const Row& row, std::size_t field) const { return row.at(field, fields_[field].type); }

    std::size_t storageIndex(int visible) const;
    void rebuildView();
    int visibleOf(std::size_t storage) const;
    std::size_t sortedPosition(const Row& row) const;
    bool lessBySort(const Row& a, const Row& b) const;
    Value coerce(int field, const Value& v) const;
    void requireActive() const;
    void notify(Change c) const
    {
        if (onChange_) onChange_(c);
    }
    void placeCursor(int visible);

    // The columns' names, letter case folded, in an open-addressing table of column indices (-1
    // for a free slot, at most half full), so that a look-up by name does not walk every column.
    void indexName(int field);
    void rebuildNameIndex();

    std::vector<FieldDef> fields_;
    std::vector<int> nameSlots_;
    std::vector<Row> rows_;           // in sort order when sort fields are set
    std::vector<std::size_t> view_;   // visible rows (storage indices) when filtered
    std::function<bool(const RowView&)> filter_;
    std::string sortText_;
    std::vector<int> sort_;
    State state_ = State::Inactive;
    int cursor_ = -1;                 // visible position; -1 when none
    bool eof_ = true, bof_ = true;
    std::vector<Value> buffer_;       // every cell of the row being edited or inserted
    bool modified_ = false;
    std::size_t insertAt_ = 0;        // storage position of a row being inserted (unsorted tables)
    std::function<void(Change)> onChange_;
};

} // namespace qv
