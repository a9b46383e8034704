/*
 * An in-memory table: typed values, rows packed into one block each, and a cursor that browses,
 * edits, filters, sorts and searches them. Columns are found by name through a hash index over
 * fields_. An edit or insert works on buffer_; post() packs it into a row, finds its place and
 * rebuilds the view, while cancel() throws it away. rows_ holds the rows in storage order and
 * view_ the storage positions that pass the filter, so a visible position is turned into a storage
 * position before a row is touched. Moves and searches first settle a pending edit, and notify()
 * announces changes.
 */
#include "mem_table.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <stdexcept>

#include "number_format.h"

namespace qv {

namespace {

// ASCII only: the bytes of an accented letter pass unchanged, so É and é stay different in names
// and in searches.
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Column names are compared eight bytes at a time, letter case ignored: bit 5 set on every byte
// makes "A"-"Z" equal to "a"-"z" (names equal but for case hash alike). A name of eight bytes or
// more ends with its last eight bytes (overlapping the chunk before); a shorter one is read in
// two overlapping loads of four bytes (or, under four, by its first, middle and last bytes).
constexpr std::uint64_t kCaixa = 0x2020202020202020ull;

std::uint64_t chunk(std::string_view s, std::size_t at)
{
    std::uint64_t w;
    std::memcpy(&w, s.data() + at, 8);
    return w;
}

std::uint64_t shortChunk(std::string_view s)
{
    const std::size_t n = s.size();
    if (n >= 4) {
        std::uint32_t inicio, fim;
        std::memcpy(&inicio, s.data(), 4);
        std::memcpy(&fim, s.data() + n - 4, 4);
        // With little-endian loads the two halves overlap on the same characters: for abcdef, cdef
        // moves up 16 bits and its cd falls on the cd of abcd, so the OR changes nothing.
        return std::uint64_t(inicio) | (std::uint64_t(fim) << (8 * (n - 4)));
    }
    if (n == 0) return 0;
    auto byte = [&](std::size_t k) { return std::uint64_t(static_cast<unsigned char>(s[k])) << (8 * k); };
    return byte(0) | byte(n / 2) | byte(n - 1);
}

// The hash of a name for the column index: its length, first and last eight bytes (the middle
// of a long name only tells apart names that share both ends, which the probe then compares).
std::size_t hashNoCase(std::string_view s)
{
    std::uint64_t a, b;
    if (s.size() < 8) {
        a = shortChunk(s) | kCaixa;
        b = 0;
    } else {
        a = chunk(s, 0) | kCaixa;
        b = chunk(s, s.size() - 8) | kCaixa;
    }
    // The length has to take part: setting bit 5 also fills the unused bytes with spaces, so "a"
    // and "a " would otherwise give the same chunk.
    std::uint64_t h = (a ^ (0x9E3779B97F4A7C15ull * (s.size() + 1))) * 0xff51afd7ed558ccdull;
    h ^= (b ^ (h >> 32)) * 0xc4ceb9fe1a85ec53ull;
    h ^= h >> 29;
    return static_cast<std::size_t>(h);
}

// Two chunks equal, letter case ignored: where they differ in bit 5 alone, each such byte must be
// a letter "A"-"Z"/"a"-"z" (as `lower` folds them). All eight bytes are tested at once: with the
// high bit forced on, subtracting "a" (or one past "z") from every byte borrows nothing across
// bytes and leaves a byte's high bit set when the byte is at least that letter.
bool sameChunk(std::uint64_t a, std::uint64_t b)
{
    if (a == b) return true;
    const std::uint64_t diferenca = a ^ b;
    if ((diferenca & ~kCaixa) != 0) return false;
    constexpr std::uint64_t kAlto = 0x8080808080808080ull;
    const std::uint64_t x = a | kCaixa;
    const std::uint64_t desdeA = (x | kAlto) - 0x6161616161616161ull;
    const std::uint64_t depoisZ = (x | kAlto) - 0x7B7B7B7B7B7B7B7Bull;
    // For A against a, x is 0x61: 0xE1 - 0x61 keeps the high bit and 0xE1 - 0x7B loses it, so the
    // byte counts as a letter. For @ against ` x is 0x60 and 0xE0 - 0x61 loses it, so they differ.
    // ~x leaves out bytes of 0x80 and above.
    const std::uint64_t letras = desdeA & ~depoisZ & ~x & kAlto;
    return ((diferenca << 2) & ~letras) == 0;
}

bool sameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    if (a.size() < 8) return sameChunk(shortChunk(a), shortChunk(b));
    // Stops before the last eight bytes, which the return below compares: 20 bytes are compared at
    // 0, 8 and 12, and 8 bytes only once.
    for (std::size_t i = 0; i + 8 < a.size(); i += 8)
        if (!sameChunk(chunk(a, i), chunk(b, i))) return false;
    return sameChunk(chunk(a, a.size() - 8), chunk(b, b.size() - 8));
}

std::string lowerText(std::string s)
{
    for (char& c : s) c = lower(c);
    return s;
}

bool isNumeric(Value::Kind k)
{
    return k == Value::Kind::Integer || k == Value::Kind::Money || k == Value::Kind::Double ||
           k == Value::Kind::DateTime;
}

long double parseOrThrow(const std::string& s)
{
    auto n = parseNumber(s);
    if (!n) throw std::invalid_argument("'" + s + "' is not a valid number");
    return *n;
}

} // namespace

const char* fieldTypeName(FieldType t)
{
    switch (t) {
    case FieldType::Integer: return "Integer";
    case FieldType::Text: return "Text";
    case FieldType::Memo: return "Memo";
    case FieldType::Money: return "Money";
    case FieldType::Double: return "Double";
    case FieldType::Boolean: return "Boolean";
    case FieldType::DateTime: return "DateTime";
    case FieldType::Blob: return "Blob";
    }
    return "?";
}

// ---- Value ----

Value::Value(Kind k, std::string_view v) : kind_(k)
{
    // Up to kInPlace bytes live inside the object; longer ones go to a buffer this value owns,
    // with its pointer and 32-bit length packed into data_ and kOnHeap in inPlace_ as the mark.
    if (v.size() <= kInPlace) {
        // An empty view may have a null data(), which memcpy does not accept even for zero bytes.
        if (!v.empty()) std::memcpy(data_, v.data(), v.size());
        inPlace_ = static_cast<std::uint8_t>(v.size());
        return;
    }
    if (v.size() > UINT32_MAX) throw std::length_error("MemTable: a value of more than 4 GB");
    char* p = new char[v.size()];
    std::memcpy(p, v.data(), v.size());
    const auto n = static_cast<std::uint32_t>(v.size());
    std::memcpy(data_, &p, sizeof p);
    std::memcpy(data_ + sizeof p, &n, sizeof n);
    inPlace_ = kOnHeap;
}

// For a short text the view points into this very object, for a long one into its buffer: it lasts
// no longer than the value stays unchanged and in place.
std::string_view Value::textView() const
{
    if (!onHeap()) return {reinterpret_cast<const char*>(data_), inPlace_};
    const char* p;
    std::uint32_t n;
    std::memcpy(&p, data_, sizeof p);
    std::memcpy(&n, data_ + sizeof p, sizeof n);
    return {p, n};
}

void Value::copyFrom(const Value& other)
{
    if (other.onHeap()) {
        // The new buffer is allocated before this value is changed, so a failed allocation leaves
        // it as it was.
        Value copia(other.kind_, other.textView());
        takeFrom(copia);
        return;
    }
    std::memcpy(data_, other.data_, sizeof data_);
    kind_ = other.kind_;
    inPlace_ = other.inPlace_;
}

void Value::release() noexcept
{
    if (onHeap()) {
        char* p;
        std::memcpy(&p, data_, sizeof p);
        delete[] p;
    }
    kind_ = Kind::Null;
    inPlace_ = 0;
}

// Stricter than compareValues(): the kinds must match, so Integer 5 and Money 5 are unequal here
// and compare as 0 there. A NaN is unequal even to itself.
bool Value::operator==(const Value& other) const
{
    if (kind_ != other.kind_) return false;
    switch (kind_) {
    case Kind::Null: return true;
    case Kind::Integer:
    case Kind::Money:
    case Kind::Boolean: return whole() == other.whole();
    case Kind::Double:
    case Kind::DateTime: return real() == other.real();
    case Kind::Text:
    case Kind::Bytes: return textView() == other.textView();
    }
    return false;
}

std::int64_t Value::asInteger() const
{
    switch (kind_) {
    case Kind::Null: return 0;
    case Kind::Integer: return whole();
    case Kind::Money: return std::llround(Currency::fromRaw(whole()).toDouble());
    case Kind::Double:
    case Kind::DateTime: return std::llround(real());
    case Kind::Boolean: return whole() ? 1 : 0;
    case Kind::Text:
    case Kind::Bytes: {
        const std::string s(textView());
        if (auto n = parseInt64(s)) return *n;
        throw std::invalid_argument("'" + s + "' is not a valid integer");
    }
    }
    return 0;
}

Currency Value::asCurrency() const
{
    switch (kind_) {
    case Kind::Null: return Currency();
    case Kind::Money: return Currency::fromRaw(whole());
    case Kind::Integer: return Currency::fromLongDouble(static_cast<long double>(whole()));
    case Kind::Text:
    case Kind::Bytes: return Currency::fromLongDouble(parseOrThrow(std::string(textView())));
    default: return Currency::fromDouble(asDouble());
    }
}

double Value::asDouble() const
{
    switch (kind_) {
    case Kind::Null: return 0;
    case Kind::Integer: return static_cast<double>(whole());
    case Kind::Money: return Currency::fromRaw(whole()).toDouble();
    case Kind::Double:
    case Kind::DateTime: return real();
    case Kind::Boolean: return whole() ? 1 : 0;
    case Kind::Text:
    case Kind::Bytes: return static_cast<double>(parseOrThrow(std::string(textView())));
    }
    return 0;
}

bool Value::asBoolean() const
{
    switch (kind_) {
    case Kind::Null: return false;
    case Kind::Boolean: return whole() != 0;
    case Kind::Text:
    case Kind::Bytes: {
        std::string s = lowerText(std::string(textView()));
        if (s == "true" || s == "t" || s == "1" || s == "s" || s == "sim") return true;
        if (s == "false" || s == "f" || s == "0" || s == "n" || s == "nao" || s == "não" || s.empty()) return false;
        throw std::invalid_argument("'" + std::string(textView()) + "' is not a valid boolean");
    }
    default: return asDouble() != 0;
    }
}

TDateTime Value::asDateTime() const
{
    if (kind_ == Kind::Text || kind_ == Kind::Bytes) {
        const std::string s(textView());
        if (s.empty()) return 0;
        if (auto d = parseDateBR(s)) return *d;
        if (auto d = fromIso8601(s, true)) return *d;
        throw std::invalid_argument("'" + s + "' is not a valid date");
    }
    return asDouble();
}

std::string Value::asString() const
{
    switch (kind_) {
    case Kind::Null: return {};
    case Kind::Integer: return std::to_string(whole());
    case Kind::Money: return formatGeneral(Currency::fromRaw(whole()).toDouble(), 15);
    case Kind::Double: return formatGeneral(real(), 15);
    case Kind::Boolean: return whole() ? "True" : "False";
    case Kind::DateTime: {
        double v = real();
        return timeOf(v) == 0 ? formatDateBR(v) : formatDateTimeBR(v);
    }
    case Kind::Text:
    case Kind::Bytes: return std::string(textView());
    }
    return {};
}

// The order behind sorting and locate(): negative, zero or positive, with null before everything
// and two nulls equal.
int compareValues(const Value& a, const Value& b)
{
    using K = Value::Kind;
    if (a.isNull() || b.isNull()) return a.isNull() == b.isNull() ? 0 : (a.isNull() ? -1 : 1);
    if (isNumeric(a.kind()) && isNumeric(b.kind())) {
        // Two integers are compared whole, since a double cannot tell 9007199254740993 from
        // 9007199254740992; two Money values are compared by their raw units, also without a
        // double. Mixed kinds meet as doubles.
        if (a.kind() == K::Integer && b.kind() == K::Integer) {
            auto x = a.asInteger(), y = b.asInteger();
            return x < y ? -1 : (x > y ? 1 : 0);
        }
        if (a.kind() == K::Money && b.kind() == K::Money) {
            auto x = a.asCurrency().raw(), y = b.asCurrency().raw();
            return x < y ? -1 : (x > y ? 1 : 0);
        }
        double x = a.asDouble(), y = b.asDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (a.kind() == K::Boolean && b.kind() == K::Boolean) return int(a.asBoolean()) - int(b.asBoolean());
    bool at = a.kind() == K::Text || a.kind() == K::Bytes, bt = b.kind() == K::Text || b.kind() == K::Bytes;
    if (at && bt) {
        int c = a.asString().compare(b.asString());
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    // Reached only by kinds of different groups, as the cases above took equal ones, so this never
    // has to answer 0: Boolean, then numbers and dates, then text. The text 5 sorts after the
    // integer 10.
    auto rank = [](K k) { return k == K::Boolean ? 0 : (k == K::Text || k == K::Bytes ? 2 : 1); };
    return rank(a.kind()) < rank(b.kind()) ? -1 : 1;
}

// ---- stored rows ----

namespace {

const Value kNull;

const Value& trueValue()
{
    static const Value v = Value::boolean(true);
    return v;
}

// The kind a column of the type holds.
Value::Kind kindOfField(FieldType type)
{
    // Must agree with the kinds coerce() produces: setValue() stores a value of this kind without
    // converting it.
    switch (type) {
    case FieldType::Integer: return Value::Kind::Integer;
    case FieldType::Money: return Value::Kind::Money;
    case FieldType::Double: return Value::Kind::Double;
    case FieldType::Boolean: return Value::Kind::Boolean;
    case FieldType::DateTime: return Value::Kind::DateTime;
    case FieldType::Blob: return Value::Kind::Bytes;
    case FieldType::Text:
    case FieldType::Memo: break;
    }
    return Value::Kind::Text;
}

// Two bits a column, 32 columns a word.
constexpr std::uint64_t kNullCode = 0, kKeptCode = 1, kEmptyCode = 2, kTrueCode = 3;
constexpr std::uint64_t kLowBits = 0x5555555555555555ull;

// The empty values of the columns' types (zero, false or an empty text), by type.
const Value* emptyValues()
{
    // Indexed by FieldType, so the entries must stand in the order of the enum; the assertion
    // below ties the last one, Blob, to index 7.
    static const Value empties[] = {Value::integer(0), Value::text(""),       Value::text(""),    Value::money(Currency()),
                                    Value::number(0),  Value::boolean(false), Value::dateTime(0), Value::bytes("")};
    static_assert(static_cast<int>(FieldType::Blob) == 7);
    return empties;
}
const Value& emptyOf(FieldType type) { return emptyValues()[static_cast<int>(type)]; }

// The code of a value in a column whose empty value is `empty`. A value is compared with the
// empty one and with true byte for byte: every value is built with its unused bytes zero, so an
// equal value is the same value (a negative zero differs in its sign bit and is kept).
std::uint64_t codeOf(const Value& v, const Value& empty, const Value& truth)
{
    if (v.isNull()) return kNullCode;
    // The comparison takes in the kind, so an Integer 0 in a Text column is not taken for its
    // empty value and is kept.
    if (std::memcmp(&v, &empty, sizeof(Value)) == 0) return kEmptyCode;
    if (std::memcmp(&v, &truth, sizeof(Value)) == 0) return kTrueCode;
    return kKeptCode;
}

// Bits set in a word (the compiler's own count is a library call where the processor's
// instruction is not assumed).
std::size_t bitsSet(std::uint64_t w)
{
    // Adds neighbouring counts in pairs, then in fours, then in bytes; the multiplication gathers
    // the eight byte counts in the top byte. For 0xFF the steps give 0xAA, 0x44, 0x08 and the
    // result 8.
    w = w - ((w >> 1) & kLowBits);
    w = (w & 0x3333333333333333ull) + ((w >> 2) & 0x3333333333333333ull);
    w = (w + (w >> 4)) & 0x0F0F0F0F0F0F0F0Full;
    return static_cast<std::size_t>((w * 0x0101010101010101ull) >> 56);
}

// The columns of a word of codes whose value is kept in the cells, one bit each.
std::uint64_t keptIn(std::uint64_t codes) { return codes & ~(codes >> 1) & kLowBits; }

} // namespace

// The block: its count of holders, the codes' length in words, the codes, then the kept values.
struct MemTable::Row::Block {
    // Rows can share a block instead of copying its values; the last one to drop it frees it. A
    // shared block is not changed: post() builds a new one.
    std::atomic<std::uint32_t> holders;
    std::uint32_t words;

    std::uint64_t* codes() { return reinterpret_cast<std::uint64_t*>(this + 1); }
    const std::uint64_t* codes() const { return reinterpret_cast<const std::uint64_t*>(this + 1); }
    // Found through `words`, which must therefore be set before the first call.
    Value* cells() { return reinterpret_cast<Value*>(codes() + words); }
    const Value* cells() const { return reinterpret_cast<const Value*>(codes() + words); }
    std::size_t cellCount() const
    {
        std::size_t n = 0;
        // The count of values is not stored but worked out from the codes: of codes 0, 1, 2, 3
        // (0xE4) keptIn() leaves the bit of the second alone.
        for (std::uint32_t w = 0; w < words; ++w) n += bitsSet(keptIn(codes()[w]));
        return n;
    }
};

// Packs a row, moving the kept values out of `cells`; those coded as null, empty or true take two
// bits and no cell. Afterwards the caller should treat `cells` as used up, as post() does by
// clearing buffer_.
MemTable::Row MemTable::Row::take(std::vector<Value>& cells, const std::vector<FieldDef>& fields)
{
    const std::size_t columns = std::min(cells.size(), fields.size());
    // The codes, worked out once: on the stack for tables of up to 512 columns.
    constexpr std::size_t kOnStack = 16;
    std::uint64_t onStack[kOnStack];
    std::vector<std::uint64_t> onHeap;
    std::uint64_t* codes = onStack;
    const std::size_t most = (columns + 31) / 32;
    if (most > kOnStack) {
        onHeap.assign(most, 0);
        codes = onHeap.data();
    } else {
        std::fill(onStack, onStack + most, 0);
    }
    std::size_t kept = 0, end = 0;
    const Value* empties = emptyValues();
    const Value& truth = trueValue();
    for (std::size_t c = 0; c < columns; ++c) {
        const std::uint64_t code = codeOf(cells[c], empties[static_cast<int>(fields[c].type)], truth);
        if (code == kNullCode) continue;
        // Column 35 goes to word 1, bits 6 and 7.
        codes[c / 32] |= code << (2 * (c % 32));
        // Trailing nulls are left off: `end` stops after the last value that is not null, and at()
        // reads what lies beyond as null.
        end = c + 1;
        if (code == kKeptCode) ++kept;
    }
    Row row;
    if (end == 0) return row;
    const std::size_t words = (end + 31) / 32;
    if (words > UINT32_MAX) throw std::length_error("MemTable: too many columns");
    // One allocation for header, codes and values; the values are then built in place, so drop()
    // must destroy them by hand.
    void* raw = ::operator new(sizeof(Block) + words * sizeof(std::uint64_t) + kept * sizeof(Value));
    Block* b = new (raw) Block;
    b->holders.store(1, std::memory_order_relaxed);
    b->words = static_cast<std::uint32_t>(words);
    std::memcpy(b->codes(), codes, words * sizeof(std::uint64_t));
    Value* out = b->cells();
    // Values go in column order, the order at() and unpack() count on. Each mark sits on the low
    // bit of its pair: in word 1, a lowest mark at bit 6 is column 32 + 6 / 2 = 35. m &= m - 1
    // clears it.
    for (std::size_t w = 0; w < words; ++w)
        for (std::uint64_t m = keptIn(codes[w]); m; m &= m - 1)
            new (out++) Value(std::move(cells[w * 32 + static_cast<std::size_t>(std::countr_zero(m)) / 2]));
    row.block_ = b;
    return row;
}

// Relaxed is enough, as the caller already holds the block and the count cannot reach zero
// meanwhile.
void MemTable::Row::hold() const noexcept
{
    if (block_) block_->holders.fetch_add(1, std::memory_order_relaxed);
}

void MemTable::Row::drop() noexcept
{
    if (!block_) return;
    // Release makes this holder's reads come before the free, and acquire lets the last holder see
    // them done.
    if (block_->holders.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        Value* cells = block_->cells();
        const std::size_t n = block_->cellCount();
        for (std::size_t i = 0; i < n; ++i) cells[i].~Value();
        block_->~Block();
        ::operator delete(static_cast<void*>(block_));
    }
    block_ = nullptr;
}

// Finds a cell without unpacking the row. `type` must be the column's own, since an empty value is
// stored only as a code. The reference lasts while the block or the shared constants do.
const Value& MemTable::Row::at(std::size_t column, FieldType type) const noexcept
{
    if (!block_) return kNull;
    const std::size_t w = column / 32;
    // Columns past the stored words are null. This also covers a field added after the row was
    // packed, and inside the last word its unset code reads as null too.
    if (w >= block_->words) return kNull;
    const std::uint64_t* codes = block_->codes();
    const unsigned shift = static_cast<unsigned>(2 * (column % 32));
    switch ((codes[w] >> shift) & 3) {
    case kNullCode: return kNull;
    case kEmptyCode: return emptyOf(type);
    case kTrueCode: return trueValue();
    default: break;
    }
    // The place of a kept value is the number of kept ones before it. With codes 1, 3, 1 the third
    // column has shift 4, the mask 0xF leaves one mark, and the value is cells()[1]; the loop adds
    // the words before.
    std::size_t at = bitsSet(keptIn(codes[w]) & ((std::uint64_t{1} << shift) - 1));
    for (std::size_t k = 0; k < w; ++k) at += bitsSet(keptIn(codes[k]));
    return block_->cells()[at];
}

void MemTable::Row::unpack(std::vector<Value>& cells, const std::vector<FieldDef>& fields) const
{
    cells.clear();
    // Starts with all cells null, so null codes and columns past the block need nothing more.
    cells.resize(fields.size());
    if (!block_) return;
    const std::uint64_t* codes = block_->codes();
    const Value* in = block_->cells();
    const std::size_t end = std::min(fields.size(), std::size_t{block_->words} * 32);
    for (std::size_t c = 0; c < end; ++c) {
        switch ((codes[c / 32] >> (2 * (c % 32))) & 3) {
        case kNullCode: break;
        case kEmptyCode: cells[c] = emptyOf(fields[c].type); break;
        case kTrueCode: cells[c] = trueValue(); break;
        default: cells[c] = *in++; break;
        }
    }
}

// ---- Field / RowView ----

const FieldDef& Field::def() const { return table_->fieldDef(index_); }
Value Field::value() const { return table_->value(index_); }
void Field::setValue(const Value& v) { table_->setValue(index_, v); }

const Value& RowView::value(int field) const
{
    if (field < 0 || field >= table_->fieldCount()) return kNull;
    return table_->cell(table_->rows_[row_], static_cast<std::size_t>(field));
}

const Value& RowView::value(std::string_view field) const
{
    int i = table_->fieldIndex(field);
    if (i < 0) throw std::out_of_range("Field '" + std::string(field) + "' not found");
    return value(i);
}

// ---- MemTable: columns ----

Field MemTable::addField(std::string name, FieldType type, int size, std::string displayLabel)
{
    // buffer_ was sized for the present columns, so another one would reach past it. Packed rows
    // need no change: the new column reads as null.
    if (state_ == State::Edit || state_ == State::Insert)
        throw std::logic_error("MemTable: cannot add a field while editing");
    if (name.empty()) throw std::invalid_argument("MemTable: a field needs a name");
    if (fieldIndex(name) >= 0) throw std::invalid_argument("MemTable: duplicate field '" + name + "'");
    fields_.push_back({std::move(name), type, size, std::move(displayLabel)});
    // The slots are kept at least twice the fields, so a probe always meets a free one and ends.
    // Sixteen slots serve eight fields; the ninth makes 18 > 16 and rebuilds with 32.
    if (fields_.size() * 2 > nameSlots_.size()) rebuildNameIndex();
    else indexName(fieldCount() - 1);
    notify(Change::Structure);
    return Field(*this, fieldCount() - 1);
}

void MemTable::clearFields()
{
    if (state_ == State::Edit || state_ == State::Insert) cancel();
    fields_.clear();
    nameSlots_.clear();
    rows_.clear();
    view_.clear();
    sort_.clear();
    sortText_.clear();
    filter_ = nullptr;
    placeCursor(-1);
    notify(Change::Structure);
}

int MemTable::fieldIndex(std::string_view name) const
{
    if (nameSlots_.empty()) return -1;
    const std::size_t mask = nameSlots_.size() - 1;
    // Linear probing: the slot count is a power of two, so the mask does the work of a remainder,
    // and a free slot proves the name is absent.
    for (std::size_t s = hashNoCase(name) & mask;; s = (s + 1) & mask) {
        const int i = nameSlots_[s];
        if (i < 0) return -1;
        if (sameName(fields_[static_cast<std::size_t>(i)].name, name)) return i;
    }
}

void MemTable::indexName(int field)
{
    const std::size_t mask = nameSlots_.size() - 1;
    std::size_t s = hashNoCase(fields_[static_cast<std::size_t>(field)].name) & mask;
    while (nameSlots_[s] >= 0) s = (s + 1) & mask;
    nameSlots_[s] = field;
}

void MemTable::rebuildNameIndex()
{
    std::size_t slots = 16;
    while (slots < fields_.size() * 2) slots *= 2;
    nameSlots_.assign(slots, -1);
    for (int i = 0; i < fieldCount(); ++i) indexName(i);
}

Field MemTable::field(std::string_view name)
{
    int i = fieldIndex(name);
    if (i < 0) throw std::out_of_range("Field '" + std::string(name) + "' not found");
    return Field(*this, i);
}

Field MemTable::field(int index)
{
    if (index < 0 || index >= fieldCount()) throw std::out_of_range("Field index out of range");
    return Field(*this, index);
}

// ---- life ----

void MemTable::open()
{
    if (active()) return;
    state_ = State::Browse;
    rebuildView();
    placeCursor(recordCount() > 0 ? 0 : -1);
    notify(Change::State);
}

void MemTable::close()
{
    if (!active()) return;
    // The rows go, but the fields, the filter and the sort stay for the next open().
    rows_.clear();
    view_.clear();
    buffer_.clear();
    modified_ = false;
    state_ = State::Inactive;
    placeCursor(-1);
    notify(Change::State);
}

void MemTable::requireActive() const
{
    if (!active()) throw std::logic_error("MemTable: the table is closed");
}

// ---- cursor ----

int MemTable::recordCount() const { return static_cast<int>(filter_ ? view_.size() : rows_.size()); }

// Needs 0 <= visible < recordCount(). With no filter, view_ is left empty and positions are the
// same on both sides.
std::size_t MemTable::storageIndex(int visible) const
{
    return filter_ ? view_[static_cast<std::size_t>(visible)] : static_cast<std::size_t>(visible);
}

int MemTable::visibleOf(std::size_t storage) const
{
    if (!filter_) return static_cast<int>(storage);
    // view_ is ascending, as rebuildView() fills it in storage order, so a binary search will do;
    // a row the filter hides gives -1.
    auto it = std::lower_bound(view_.begin(), view_.end(), storage);
    if (it != view_.end() && *it == storage) return static_cast<int>(it - view_.begin());
    return -1;
}

// Has to run after each change to rows_ or filter_: view_ holds storage positions, which shift
// when a row comes or goes.
void MemTable::rebuildView()
{
    view_.clear();
    if (!filter_) return;
    for (std::size_t i = 0; i < rows_.size(); ++i)
        if (filter_(RowView(*this, i))) view_.push_back(i);
}

void MemTable::placeCursor(int visible)
{
    cursor_ = visible;
    // Clears both flags unless nothing is visible; a caller that wants one set does it afterwards,
    // as first() and last() do.
    bof_ = eof_ = recordCount() == 0;
}

int MemTable::recNo() const
{
    if (state_ == State::Insert) return cursor_ < 0 ? 0 : cursor_ + 1;
    return cursor_ < 0 ? 0 : cursor_ + 1;
}

void MemTable::checkBrowseMode()
{
    if (state_ == State::Edit || state_ == State::Insert) {
        // Only a row that got a value is posted, so an insert left untouched adds no row.
        if (modified_) post();
        else cancel();
    }
}

void MemTable::first()
{
    requireActive();
    checkBrowseMode();
    // The count is read after checkBrowseMode(), which may have posted a row or changed what is
    // visible.
    placeCursor(recordCount() > 0 ? 0 : -1);
    bof_ = true;
    notify(Change::Cursor);
}

void MemTable::last()
{
    requireActive();
    checkBrowseMode();
    placeCursor(recordCount() - 1);
    eof_ = true;
    notify(Change::Cursor);
}

void MemTable::next()
{
    requireActive();
    checkBrowseMode();
    bof_ = false;
    if (cursor_ + 1 < recordCount()) {
        ++cursor_;
        eof_ = false;
    } else {
        // The cursor stays on the last row and only eof_ changes, so a loop that calls next()
        // until eof_ visits that row once.
        eof_ = true;
    }
    notify(Change::Cursor);
}

void MemTable::prior()
{
    requireActive();
    checkBrowseMode();
    eof_ = false;
    if (cursor_ > 0) {
        --cursor_;
        bof_ = false;
    } else {
        bof_ = true;
    }
    notify(Change::Cursor);
}

bool MemTable::moveTo(int recNo)
{
    requireActive();
    checkBrowseMode();
    if (recNo < 1 || recNo > recordCount()) return false;
    cursor_ = recNo - 1;
    bof_ = eof_ = false;
    notify(Change::Cursor);
    return true;
}

// ---- editing ----

void MemTable::edit()
{
    requireActive();
    if (state_ == State::Edit || state_ == State::Insert) return;
    if (cursor_ < 0) {
        // Editing an empty table starts a new row, as data-aware tables do.
        append();
        return;
    }
    // The stored row stays as it is until post(), so cancel() has nothing to restore.
    rows_[storageIndex(cursor_)].unpack(buffer_, fields_);
    modified_ = false;
    state_ = State::Edit;
    notify(Change::State);
}

void MemTable::insert()
{
    requireActive();
    checkBrowseMode();
    // A storage position, so that the new row lands right before the current one even when a
    // filter hides rows between; with a sort, post() ignores it.
    insertAt_ = cursor_ < 0 ? rows_.size() : storageIndex(cursor_);
    buffer_.assign(fields_.size(), Value());
    modified_ = false;
    state_ = State::Insert;
    notify(Change::State);
}

void MemTable::append()
{
    requireActive();
    checkBrowseMode();
    insertAt_ = rows_.size();
    buffer_.assign(fields_.size(), Value());
    modified_ = false;
    state_ = State::Insert;
    if (recordCount() > 0) cursor_ = recordCount() - 1;
    eof_ = true;
    notify(Change::State);
}

bool MemTable::lessBySort(const Row& a, const Row& b) const
{
    for (int f : sort_) {
        int c = compareValues(cell(a, static_cast<std::size_t>(f)), cell(b, static_cast<std::size_t>(f)));
        if (c != 0) return c < 0;
    }
    return false;
}

// Needs rows_ sorted already. upper_bound() puts the row after those that compare equal, so ties
// keep their order of arrival.
std::size_t MemTable::sortedPosition(const Row& row) const
{
    auto it = std::upper_bound(rows_.begin(), rows_.end(), row,
                               [this](const Row& a, const Row& b) { return lessBySort(a, b); });
    return static_cast<std::size_t>(it - rows_.begin());
}

void MemTable::post()
{
    requireActive();
    if (state_ != State::Insert && state_ != State::Edit) return;
    Row row = Row::take(buffer_, fields_);
    std::size_t at;
    if (state_ == State::Insert) {
        at = sort_.empty() ? std::min(insertAt_, rows_.size()) : sortedPosition(row);
        rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(at), std::move(row));
    } else {
        at = storageIndex(cursor_);
        if (!sort_.empty()) {
            // The old version leaves first: it may be out of order with the new one, and `at` must
            // count positions without it.
            rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(at));
            at = sortedPosition(row);
            rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(at), std::move(row));
        } else {
            rows_[at] = std::move(row);
        }
    }
    buffer_.clear();
    modified_ = false;
    state_ = State::Browse;
    rebuildView();
    int visible = visibleOf(at);
    if (visible < 0) {
        // The posted row is filtered out: stay at the row that now holds its place.
        visible = 0;
        while (visible < recordCount() && storageIndex(visible) < at) ++visible;
        // With visible rows 0, 2, 5 and the posted row at 3, the cursor goes to the row at 5; at 7
        // no row follows and it goes to the last.
        if (visible >= recordCount()) visible = recordCount() - 1;
    }
    placeCursor(visible);
    if (cursor_ >= 0) bof_ = eof_ = false;
    notify(Change::Data);
    notify(Change::State);
}

void MemTable::cancel()
{
    if (state_ != State::Edit && state_ != State::Insert) return;
    buffer_.clear();
    modified_ = false;
    state_ = State::Browse;
    if (cursor_ >= recordCount()) cursor_ = recordCount() - 1;
    bof_ = eof_ = recordCount() == 0;
    notify(Change::State);
}

void MemTable::remove()
{
    requireActive();
    // The new row is not in rows_ yet: cancelling is its removal, and no stored row goes.
    if (state_ == State::Insert) {
        cancel();
        return;
    }
    if (state_ == State::Edit) cancel();
    if (cursor_ < 0) throw std::logic_error("MemTable: no row to delete");
    rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(storageIndex(cursor_)));
    rebuildView();
    // The next row has slid into the cursor's place; after the last row is removed the one before
    // it becomes current.
    int c = cursor_ < recordCount() ? cursor_ : recordCount() - 1;
    placeCursor(c);
    if (cursor_ >= 0) bof_ = eof_ = false;
    notify(Change::Data);
}

void MemTable::emptyTable()
{
    requireActive();
    buffer_.clear();
    modified_ = false;
    state_ = State::Browse;
    rows_.clear();
    view_.clear();
    placeCursor(-1);
    notify(Change::Data);
}

// ---- filter, sort, locate ----

void MemTable::setFilter(std::function<bool(const RowView&)> filter)
{
    checkBrowseMode();
    // Taken before filter_ changes, as storageIndex() reads by the old filter and view_.
    std::size_t current = cursor_ >= 0 ? storageIndex(cursor_) : 0;
    bool had = cursor_ >= 0;
    filter_ = std::move(filter);
    rebuildView();
    int visible = had ? visibleOf(current) : -1;
    placeCursor(visible >= 0 ? visible : (recordCount() > 0 ? 0 : -1));
    if (cursor_ >= 0) bof_ = eof_ = false;
    notify(Change::Data);
}

// Takes names separated by semicolons: Nome; Data gives two, spaces around them trimmed, and empty
// pieces are skipped. All names are resolved before anything changes, so an unknown one leaves
// sort and rows alone. An empty list ends the sort and keeps the rows in their present order.
void MemTable::setSortFields(const std::string& fields)
{
    std::vector<int> idx;
    std::size_t p = 0;
    while (p <= fields.size()) {
        std::size_t q = fields.find(';', p);
        if (q == std::string::npos) q = fields.size();
        std::string name = fields.substr(p, q - p);
        auto b = name.find_first_not_of(' '), e = name.find_last_not_of(' ');
        name = b == std::string::npos ? std::string() : name.substr(b, e - b + 1);
        if (!name.empty()) {
            int i = fieldIndex(name);
            if (i < 0) throw std::invalid_argument("MemTable: sort field '" + name + "' not found");
            idx.push_back(i);
        }
        p = q + 1;
    }
    checkBrowseMode();
    std::size_t current = cursor_ >= 0 ? storageIndex(cursor_) : 0;
    bool had = cursor_ >= 0;
    sort_ = std::move(idx);
    sortText_ = fields;
    if (!sort_.empty()) {
        // Stable: ties keep their order; remember where the current row went.
        std::vector<std::size_t> order(rows_.size());
        for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
        std::stable_sort(order.begin(), order.end(),
                         [this](std::size_t a, std::size_t b) { return lessBySort(rows_[a], rows_[b]); });
        std::vector<Row> sorted;
        sorted.reserve(rows_.size());
        std::size_t newCurrent = 0;
        for (std::size_t i = 0; i < order.size(); ++i) {
            // order[i] is the old position of the row now at i: with order 2, 0, 1 and the current
            // row at 0, it moves to 1.
            if (had && order[i] == current) newCurrent = i;
            sorted.push_back(std::move(rows_[order[i]]));
        }
        rows_ = std::move(sorted);
        current = newCurrent;
    }
    rebuildView();
    int visible = had ? visibleOf(current) : -1;
    placeCursor(visible >= 0 ? visible : (recordCount() > 0 ? 0 : -1));
    if (cursor_ >= 0) bof_ = eof_ = false;
    notify(Change::Data);
}

bool MemTable::locate(std::string_view field, const Value& key, LocateOptions options)
{
    return locate(std::vector<std::string>{std::string(field)}, std::vector<Value>{key}, options);
}

bool MemTable::locate(const std::vector<std::string>& names, const std::vector<Value>& keys, LocateOptions options)
{
    requireActive();
    if (names.size() != keys.size()) throw std::invalid_argument("MemTable::locate: fields and keys differ in number");
    std::vector<int> idx;
    for (const auto& n : names) {
        int i = fieldIndex(n);
        if (i < 0) throw std::out_of_range("Field '" + n + "' not found");
        idx.push_back(i);
    }
    checkBrowseMode();
    auto matches = [&](const Value& cell, const Value& key) {
        bool cellText = cell.kind() == Value::Kind::Text || cell.kind() == Value::Kind::Bytes;
        // A text cell or a text key makes it a comparison of texts, so the key 10 as text finds
        // the integer 10.
        if (cellText || key.kind() == Value::Kind::Text) {
            // Null and a value do not match, with one exception: an empty text key finds null
            // cells, whose asString() is empty too.
            if (cell.isNull() != key.isNull() && !(key.kind() == Value::Kind::Text && key.asString().empty()))
                return false;
            std::string a = cell.asString(), b = key.asString();
            if (options.caseInsensitive) {
                a = lowerText(a);
                b = lowerText(b);
            }
            // With partialKey the cell need only begin with the key: Mar finds Maria, and an empty
            // key matches any text.
            return options.partialKey ? a.compare(0, b.size(), b) == 0 : a == b;
        }
        return compareValues(cell, key) == 0;
    };
    // Goes over the visible rows from the first, wherever the cursor stands; without a match the
    // cursor stays.
    for (int v = 0; v < recordCount(); ++v) {
        const Row& r = rows_[storageIndex(v)];
        bool ok = true;
        for (std::size_t k = 0; k < idx.size() && ok; ++k) ok = matches(cell(r, static_cast<std::size_t>(idx[k])), keys[k]);
        if (ok) {
            cursor_ = v;
            bof_ = eof_ = false;
            notify(Change::Cursor);
            return true;
        }
    }
    return false;
}

// ---- values ----

Value MemTable::value(int field) const
{
    if (field < 0 || field >= fieldCount()) throw std::out_of_range("Field index out of range");
    if (state_ == State::Edit || state_ == State::Insert) return buffer_[static_cast<std::size_t>(field)];
    if (cursor_ < 0) return Value();
    return cell(rows_[storageIndex(cursor_)], static_cast<std::size_t>(field));
}

Value MemTable::coerce(int field, const Value& v) const
{
    if (v.isNull()) return v;
    const FieldDef& d = fields_[static_cast<std::size_t>(field)];
    // A value of the column's kind converts to itself.
    if (v.kind() == kindOfField(d.type)) return v;
    try {
        switch (d.type) {
        case FieldType::Integer: return Value::integer(v.asInteger());
        case FieldType::Money: return Value::money(v.asCurrency());
        case FieldType::Double: return Value::number(v.asDouble());
        case FieldType::Boolean: return Value::boolean(v.asBoolean());
        case FieldType::DateTime: return Value::dateTime(v.asDateTime());
        case FieldType::Text:
        case FieldType::Memo: return Value::text(v.asString());
        case FieldType::Blob: return Value::bytes(v.asString());
        }
    } catch (const std::exception& e) {
        throw std::invalid_argument("Field '" + d.name + "': " + e.what());
    }
    return v;
}

void MemTable::setValue(int field, const Value& v)
{
    if (field < 0 || field >= fieldCount()) throw std::out_of_range("Field index out of range");
    if (state_ != State::Edit && state_ != State::Insert)
        throw std::logic_error("Field '" + fields_[static_cast<std::size_t>(field)].name +
                               "': the table is not in edit or insert state");
    // A failed conversion raises before anything is stored and before modified_ is set.
    buffer_[static_cast<std::size_t>(field)] = coerce(field, v);
    modified_ = true;
    notify(Change::Data);
}

void MemTable::setValue(int field, Value&& v)
{
    if (field < 0 || field >= fieldCount()) throw std::out_of_range("Field index out of range");
    const std::size_t f = static_cast<std::size_t>(field);
    if (state_ != State::Edit && state_ != State::Insert)
        throw std::logic_error("Field '" + fields_[f].name + "': the table is not in edit or insert state");
    if (v.isNull() || v.kind() == kindOfField(fields_[f].type)) buffer_[f] = std::move(v);
    else buffer_[f] = coerce(field, v);
    modified_ = true;
    notify(Change::Data);
}

} // namespace qv

namespace qv {

// Reads by storage position, past the filter and the edit buffer: a value set but not posted does
// not show here.
const Value& MemTable::storedValue(std::size_t row, int field) const
{
    if (field < 0 || field >= fieldCount()) throw std::out_of_range("Field index out of range");
    return cell(rows_.at(row), static_cast<std::size_t>(field));
}

std::ptrdiff_t MemTable::currentStoredRow() const
{
    // A row being inserted has no storage position yet, so it counts as none.
    if (!active() || cursor_ < 0 || state_ == State::Insert || cursor_ >= recordCount()) return -1;
    return static_cast<std::ptrdiff_t>(storageIndex(cursor_));
}

bool MemTable::moveToStoredRow(std::size_t row)
{
    requireActive();
    checkBrowseMode();
    // Tested after the pending edit is settled, as posting may add or move rows: `row` counts
    // positions as they are then.
    if (row >= rows_.size()) return false;
    const int visible = visibleOf(row);
    if (visible < 0) return false;
    cursor_ = visible;
    bof_ = eof_ = false;
    notify(Change::Cursor);
    return true;
}

void MemTable::appendRowsOf(const MemTable& source, int firstRecNo, int count)
{
    requireActive();
    if (&source == this) throw std::invalid_argument("Rows appended from the table itself");
    if (source.fieldCount() != fieldCount())
        throw std::invalid_argument("Rows appended from a table of other columns");
    // Packed rows are taken as they are, and an empty value is stored as a code whose meaning
    // depends on the column's type; another type would turn an empty text into a zero.
    for (std::size_t f = 0; f < fields_.size(); ++f)
        if (source.fields_[f].type != fields_[f].type)
            throw std::invalid_argument("Field '" + fields_[f].name + "': rows appended from a column of another type");
    checkBrowseMode();
    const int total = source.active() ? source.recordCount() : 0;
    // Last record to take: from 3, a count of 10 in a table of 5 gives min(5, 12) = 5, so records
    // 3 to 5. A count of 0 gives 2, below the first, and nothing is added.
    const int ate = std::min(total, firstRecNo - 1 + count);
    if (firstRecNo < 1 || firstRecNo > ate) return;
    if (!sort_.empty()) {
        // Each row goes through post() to find its sorted place, which also rebuilds the view and
        // notifies for every row.
        for (int r = firstRecNo; r <= ate; ++r) {
            append();
            source.rows_[source.storageIndex(r - 1)].unpack(buffer_, fields_);
            modified_ = true;
            post();
        }
        return;
    }
    rows_.reserve(rows_.size() + static_cast<std::size_t>(ate - firstRecNo + 1));
    for (int r = firstRecNo; r <= ate; ++r) rows_.push_back(source.rows_[source.storageIndex(r - 1)]);
    rebuildView();
    int visible = visibleOf(rows_.size() - 1);
    if (visible < 0) visible = recordCount() - 1;
    placeCursor(visible);
    if (cursor_ >= 0) bof_ = eof_ = false;
    notify(Change::Data);
    notify(Change::State);
}

void MemTable::copyFrom(const MemTable& source)
{
    if (&source == this) return;
    // Gathered before this table is changed, from the rows the source shows and in its order; a
    // pending edit on the source is not included, and one here is dropped.
    std::vector<Row> rows;
    const int n = source.active() ? source.recordCount() : 0;
    rows.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) rows.push_back(source.rows_[source.storageIndex(i)]);
    // open() at the end does nothing on an active table, so the state has to go back first.
    state_ = State::Inactive;
    filter_ = nullptr;
    sort_.clear();
    sortText_.clear();
    view_.clear();
    buffer_.clear();
    modified_ = false;
    fields_ = source.fields_;
    nameSlots_ = source.nameSlots_;
    rows_ = std::move(rows);
    notify(Change::Structure);
    open();
}

} // namespace qv
