/*
 * Turns the text of an advanced filter into an SQL condition with its bound values, for rows whose
 * fields are read from JSON in the column data. The text is checked for length and cut into
 * tokens, then a recursive-descent parser reads them by precedence (or, and, not, comparison) and
 * builds the SQL from the innermost part outwards. What the user typed reaches the SQL as bound
 * values: a field must be found in the table's description, and operators and words come from a
 * fixed set. The same pass can gather the bounds the condition puts on one field. Text that does
 * not fit the grammar throws FilterError.
 */
#include "filter_expression.h"

#include <cctype>
#include <initializer_list>
#include <optional>

namespace qv::server {

namespace {

// Counted in bytes and checked before tokenizing. It also limits long and/or chains, which the
// parser reads in loops and the depth limit does not count.
constexpr std::size_t kMaxLength = 8000;
// Levels of parentheses and "not" together, each a recursion of the parser: 40 nested parentheses
// pass, the 41st fails.
constexpr int kMaxDepth = 40;

enum class Tok { Ident, Number, String, Op, LParen, RParen, End };

struct Token {
    Tok kind;
    std::string text;
    std::size_t pos;
};

// Field names are ASCII; a byte of a UTF-8 letter is never part of one, whatever the locale.
bool isIdentStart(char c) { return isAsciiLetter(c) || c == '_'; }
bool isIdentChar(char c) { return isAsciiLetter(c) || isAsciiDigit(c) || c == '_'; }

// Cuts the whole text before parsing starts, so a bad character at the end is reported even when
// the grammar would have failed earlier. Tokens own their text; `pos` is the zero-based byte
// offset, which messages show plus one.
std::vector<Token> tokenize(std::string_view s)
{
    std::vector<Token> out;
    std::size_t i = 0;
    while (i < s.size()) {
        char c = s[i];
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
            continue;
        }
        std::size_t start = i;
        if (isIdentStart(c)) {
            while (i < s.size() && isIdentChar(s[i]))
                ++i;
            // One qualifier: "alias.Field".
            if (i + 1 < s.size() && s[i] == '.' && isIdentStart(s[i + 1])) {
                ++i;
                while (i < s.size() && isIdentChar(s[i]))
                    ++i;
            }
            out.push_back({Tok::Ident, std::string(s.substr(start, i - start)), start});
        } else if (std::isdigit(static_cast<unsigned char>(c)) ||
                   (c == '-' && i + 1 < s.size() && std::isdigit(static_cast<unsigned char>(s[i + 1])))) {
            // Takes the first digit or the minus sign. There is no arithmetic, so a minus directly
            // before a digit belongs to the number: "valor>-5" compares with -5, and "valor -5" is
            // a field followed by a stray number, which the parser refuses.
            ++i;
            while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])))
                ++i;
            if (i + 1 < s.size() && s[i] == '.' && std::isdigit(static_cast<unsigned char>(s[i + 1]))) {
                ++i;
                while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])))
                    ++i;
            }
            // Without this check "12abc" would split into the number 12 and a field abc. A point
            // with no digit after it, as in "12.", is left in place and refused as an unexpected
            // character on the next turn.
            if (i < s.size() && isIdentChar(s[i]))
                throw FilterError("Filtro avançado inválido: número malformado na posição " + std::to_string(start + 1));
            out.push_back({Tok::Number, std::string(s.substr(start, i - start)), start});
        } else if (c == '\'') {
            std::string value;
            ++i;
            bool closed = false;
            while (i < s.size()) {
                if (s[i] == '\'') {
                    // Two quotes in a row stand for one quote inside the text: 'D''Avila' gives
                    // D'Avila. A single quote closes it.
                    if (i + 1 < s.size() && s[i + 1] == '\'') {
                        value += '\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                value += s[i++];
            }
            if (!closed)
                throw FilterError("Filtro avançado inválido: texto sem aspa de fechamento na posição " +
                                  std::to_string(start + 1));
            out.push_back({Tok::String, value, start});
        } else if (c == '(') {
            out.push_back({Tok::LParen, "(", i++});
        } else if (c == ')') {
            out.push_back({Tok::RParen, ")", i++});
        } else if (c == '=' ) {
            out.push_back({Tok::Op, "=", i++});
        } else if (c == '<' || c == '>' || c == '!') {
            std::string op(1, c);
            ++i;
            // Accepts <, <=, <>, >, >= and !=. A lone "!" is refused just below.
            if (i < s.size() && (s[i] == '=' || (c == '<' && s[i] == '>'))) 
                op += s[i++];
            if (op == "!")
                throw FilterError("Filtro avançado inválido: caractere '!' na posição " + std::to_string(start + 1));
            out.push_back({Tok::Op, op, start});
        } else {
            throw FilterError(std::string("Filtro avançado inválido: caractere '") + c + "' na posição " +
                              std::to_string(start + 1));
        }
    }
    // The closing End token keeps peek() inside the vector: the parser steps past it only in
    // parseOperand, which then throws at once.
    out.push_back({Tok::End, "", s.size()});
    return out;
}

// One side of a comparison. A string literal starts with "?" in its SQL but without a value,
// because its stored form depends on the other side; parsePredicate must bind it before appending
// it, or the placeholders and values no longer match.
struct Operand {
    SqlFragment sql;
    const FieldInfo* field = nullptr;   // set for a field operand
    std::optional<std::string> text;    // set for a string literal (kept to normalise dates)
    bool wholeNumber = false;           // an integer literal
};

class Parser {
public:
    // `keyColumn`: the table's reference compared with whole numbers reads the key column
    // (see compileStoredCondition).
    // `bounded`: the field whose required bounds are gathered (see requiredBounds).
    Parser(std::vector<Token> tokens, const TableInfo& table, bool keyColumn, const FieldInfo* bounded = nullptr)
        : t_(std::move(tokens)), table_(table), reference_(keyColumn ? table.field("referencia") : nullptr), bounded_(bounded)
    {
    }

    SqlFragment parse()
    {
        // The outermost condition is required by definition, so gathering starts with true. An
        // empty text reaches parseOperand at the End token and throws.
        SqlFragment f = parseOr(0, true);
        // Refuses what is left after a complete condition, such as a surplus ")" or a second
        // comparison with no "and" or "or" between.
        if (peek().kind != Tok::End)
            fail("termo inesperado", peek());
        return f;
    }

    const FieldBounds& bounds() const { return bounds_; }

private:
    const Token& peek() const { return t_[p_]; }
    const Token& next() { return t_[p_++]; }
    bool keyword(std::string_view word) const
    {
        return peek().kind == Tok::Ident && equalsIgnoreCase(peek().text, word);
    }
    [[noreturn]] void fail(const std::string& what, const Token& at) const
    {
        std::string near = at.kind == Tok::End ? "no fim" : "em '" + at.text + "' (posição " + std::to_string(at.pos + 1) + ")";
        throw FilterError("Filtro avançado inválido: " + what + " " + near);
    }

    double decimal(const Token& tok) const
    {
        auto d = parseDecimal(tok.text);
        if (!d)
            fail("número fora do intervalo", tok);
        return *d;
    }

    // Placeholders are positional, so SQL and values must grow together and in the same order.
    // Build fragments through this, from left to right.
    static void append(SqlFragment& into, const SqlFragment& part)
    {
        into.sql += part.sql;
        into.values.insert(into.values.end(), part.values.begin(), part.values.end());
    }

    // `required`: the whole condition holds only where this part holds (see requiredBounds).
    SqlFragment parseOr(int depth, bool required)
    {
        // Taken before the left side is read, because the parser learns only afterwards whether an
        // "or" follows. Bounds gathered outside survive: in "a >= 'x' and (a <= 'y' or b = 1)" the
        // inner rollback drops 'y' and keeps 'x'.
        const FieldBounds before = bounds_;
        SqlFragment left = parseAnd(depth, required);
        if (keyword("or"))
            bounds_ = before;   // one side of an "or" is not required by the whole
        while (keyword("or")) {
            next();
            SqlFragment right = parseAnd(depth, false);
            SqlFragment joined;
            joined.sql = "(";
            append(joined, left);
            joined.sql += " OR ";
            append(joined, right);
            joined.sql += ")";
            left = std::move(joined);
        }
        return left;
    }

    // Both sides of an "and" must hold, so `required` passes on unchanged. The result nests to the
    // left: "a and b and c" becomes ((a AND b) AND c).
    SqlFragment parseAnd(int depth, bool required)
    {
        SqlFragment left = parseUnary(depth, required);
        while (keyword("and")) {
            next();
            SqlFragment right = parseUnary(depth, required);
            SqlFragment joined;
            joined.sql = "(";
            append(joined, left);
            joined.sql += " AND ";
            append(joined, right);
            joined.sql += ")";
            left = std::move(joined);
        }
        return left;
    }

    SqlFragment parseUnary(int depth, bool required)
    {
        if (depth > kMaxDepth)
            fail("aninhamento profundo demais", peek());
        if (keyword("not")) {
            next();
            // Under a "not" a comparison no longer limits the rows the way it reads, so nothing
            // inside is gathered, not even under a double "not".
            SqlFragment inner = parseUnary(depth + 1, false);
            SqlFragment f;
            f.sql = "(NOT ";
            append(f, inner);
            f.sql += ")";
            return f;
        }
        if (peek().kind == Tok::LParen) {
            next();
            SqlFragment inner = parseOr(depth + 1, required);
            if (peek().kind != Tok::RParen)
                fail("falta ')'", peek());
            next();
            return inner;
        }
        return parsePredicate(required);
    }

    Operand parseOperand()
    {
        const Token& tok = next();
        Operand o;
        switch (tok.kind) {
        case Tok::Number:
            // A whole number is bound as an integer and one with a point as a double. Digits
            // beyond 64 bits, such as 99999999999999999999, fall back to a double and lose
            // `wholeNumber`, so they do not lead to the key column.
            if (tok.text.find('.') != std::string::npos)
                o.sql.values.emplace_back(decimal(tok));
            else {
                try {
                    o.sql.values.emplace_back(static_cast<std::int64_t>(std::stoll(tok.text)));
                    o.wholeNumber = true;
                } catch (const std::out_of_range&) {
                    o.sql.values.emplace_back(decimal(tok));
                }
            }
            o.sql.sql = "?";
            return o;
        case Tok::String:
            o.sql.sql = "?";
            o.text = tok.text;
            return o;
        case Tok::Ident: {
            // A keyword where a value belongs is reported as a syntax error instead of an unknown
            // field.
            static const char* reserved[] = {"and", "or", "not", "like", "between", "is", "null"};
            for (const char* r : reserved)
                if (equalsIgnoreCase(tok.text, r))
                    fail("esperado um campo ou valor", tok);
            std::string name = tok.text;
            // The qualifier is dropped without being checked: "p.nome" and "nome" read the same
            // field.
            if (auto dot = name.find('.'); dot != std::string::npos)
                name = name.substr(dot + 1);
            o.field = table_.field(name);
            if (!o.field)
                throw FilterError("Campo desconhecido no filtro avançado: " + name);
            o.sql = fieldExpression(*o.field);
            return o;
        }
        default:
            fail("esperado um campo ou valor", tok);
        }
    }

    // The reference field read from the key column when compared with whole numbers only.
    void keyed(Operand& field, std::initializer_list<const Operand*> literals) const
    {
        if (!reference_ || field.field != reference_)
            return;
        for (const Operand* o : literals)
            if (!o->wholeNumber)
                return;
        // Replaces the whole fragment, so the JSON path bound for json_extract goes along with its
        // placeholder.
        field.sql = SqlFragment{"ref", {}};
    }

    // A string literal compared with a date-time field takes the stored form.
    static void bindLiteral(Operand& literal, const Operand& other, bool upperBound)
    {
        if (!literal.text)
            return;
        std::string value = *literal.text;
        if (other.field && other.field->isDateTime())
            value = normaliseDateLiteral(value, upperBound);
        literal.sql.values.assign(1, SqlValue(value));
    }

    // A comparison of the gathered field with a text, required by the whole condition: the text
    // (as bound) bounds the field from below, from above, or both (an equality).
    void bound(bool required, const Operand& field, const Operand& literal, bool lower, bool upper)
    {
        if (!required || !bounded_ || field.field != bounded_ || !literal.text || literal.sql.values.size() != 1)
            return;
        const auto* text = std::get_if<std::string>(&literal.sql.values.front());
        if (!text)
            return;
        // The first bound found stays. Later ones are also required, so the first remains true,
        // though perhaps not the tightest: "a >= '1' and a >= '5'" gives from '1'. A strict ">" or
        // "<" is recorded like its inclusive form, so the bounds may admit more than the condition
        // does.
        if (lower && !bounds_.from)
            bounds_.from = *text;
        if (upper && !bounds_.to)
            bounds_.to = *text;
    }

    SqlFragment parsePredicate(bool required)
    {
        const Token& startTok = peek();
        Operand left = parseOperand();
        SqlFragment f;
        bool negate = false;
        if (keyword("is")) {
            next();
            bool isNot = false;
            if (keyword("not")) {
                next();
                isNot = true;
            }
            if (!keyword("null"))
                fail("esperado 'null'", peek());
            next();
            // There is no other side here; passing the operand itself binds a string literal as
            // written.
            bindLiteral(left, left, false);
            append(f, left.sql);
            f.sql += isNot ? " IS NOT NULL" : " IS NULL";
            return f;
        }
        if (keyword("not")) {
            next();
            negate = true;
            if (!keyword("like") && !keyword("between"))
                fail("esperado 'like' ou 'between'", peek());
        }
        if (keyword("like")) {
            next();
            Operand right = parseOperand();
            bindLiteral(left, right, false);
            // The pattern is bound as typed. Normalising would add a time to '2024-01-15' and
            // change what it matches.
            if (right.text)
                right.sql.values.assign(1, SqlValue(*right.text));
            f.sql = "(";
            append(f, left.sql);
            f.sql += negate ? " NOT LIKE " : " LIKE ";
            append(f, right.sql);
            f.sql += ")";
            return f;
        }
        if (keyword("between")) {
            next();
            Operand low = parseOperand();
            // The "and" of a between is consumed here, so parseAnd never takes it for a
            // conjunction.
            if (!keyword("and"))
                fail("esperado 'and' do between", peek());
            next();
            Operand high = parseOperand();
            bindLiteral(low, left, false);
            // The upper end takes the end of its day: "between '2024-01-01' and '2024-01-31'" runs
            // to 2024-01-31T23:59:59.
            bindLiteral(high, left, true);
            bindLiteral(left, low, false);
            keyed(left, {&low, &high});
            // "not between" holds outside the range, so it bounds nothing.
            if (!negate) {
                bound(required, left, low, true, false);
                bound(required, left, high, false, true);
            }
            f.sql = "(";
            append(f, left.sql);
            f.sql += negate ? " NOT BETWEEN " : " BETWEEN ";
            append(f, low.sql);
            f.sql += " AND ";
            append(f, high.sql);
            f.sql += ")";
            return f;
        }
        if (peek().kind == Tok::Op) {
            std::string op = next().text;
            if (op == "!=")
                op = "<>";
            Operand right = parseOperand();
            bool upper = op == "<=" ;
            bindLiteral(right, left, upper);
            bindLiteral(left, right, op == ">=");
            // Called for both sides, so "10 = referencia" reads the key column as well.
            keyed(left, {&right});
            keyed(right, {&left});
            // The field on the left is bounded as the operator reads; on the right, the other way.
            const bool below = op == ">" || op == ">=" || op == "=", above = op == "<" || op == "<=" || op == "=";
            bound(required, left, right, below, above);
            bound(required, right, left, above, below);
            f.sql = "(";
            append(f, left.sql);
            f.sql += " " + op + " ";
            append(f, right.sql);
            f.sql += ")";
            return f;
        }
        fail("esperada uma comparação", startTok.kind == Tok::End ? startTok : peek());
    }

    std::vector<Token> t_;
    std::size_t p_ = 0;
    const TableInfo& table_;
    // Null when the key column is not to be used or the table has no such field; keyed() then
    // changes nothing.
    const FieldInfo* reference_;
    // Compared by address, so it must be the table's own FieldInfo; a copy would gather nothing.
    // Null when no bounds are wanted.
    const FieldInfo* bounded_;
    // Final only once parse() has returned, since parseOr may still roll it back.
    FieldBounds bounds_;
};

// The returned parser keeps a reference to `table`, which must outlive it; the text may go once
// the tokens are made.
Parser parserOf(std::string_view text, const TableInfo& table, bool keyColumn, const FieldInfo* bounded)
{
    if (text.size() > kMaxLength)
        throw FilterError("Filtro avançado longo demais");
    return Parser(tokenize(text), table, keyColumn, bounded);
}

SqlFragment compile(std::string_view text, const TableInfo& table, bool keyColumn)
{
    return parserOf(text, table, keyColumn, nullptr).parse();
}

} // namespace

// Brings a date to the 19 characters fieldExpression reads, so both compare as plain text.
// '2024-01-15 10:30:00.250' becomes 2024-01-15T10:30:00. Only the shape is checked, not the
// calendar, and other shapes, such as a time without seconds, come back unchanged.
std::string normaliseDateLiteral(std::string_view text, bool upperBound)
{
    auto digits = [&](std::size_t from, std::size_t count) {
        for (std::size_t i = from; i < from + count; ++i)
            if (i >= text.size() || !std::isdigit(static_cast<unsigned char>(text[i])))
                return false;
        return true;
    };
    bool isDate = text.size() >= 10 && digits(0, 4) && text[4] == '-' && digits(5, 2) && text[7] == '-' && digits(8, 2);
    if (!isDate)
        return std::string(text);
    if (text.size() == 10)
        return std::string(text) + (upperBound ? "T23:59:59" : "T00:00:00");
    if (text.size() >= 19 && (text[10] == ' ' || text[10] == 'T') && digits(11, 2) && text[13] == ':' &&
        digits(14, 2) && text[16] == ':' && digits(17, 2)) {
        std::string out(text.substr(0, 19));
        out[10] = 'T';
        return out;
    }
    return std::string(text);
}

SqlFragment fieldExpression(const FieldInfo& field)
{
    SqlFragment f;
    // Cutting date-times to 19 characters drops fractions and zone suffixes, which would otherwise
    // make an equal second compare as later. The path is a bound value too, so every field brings
    // one placeholder.
    f.sql = field.isDateTime() ? "substr(json_extract(data, ?), 1, 19)" : "json_extract(data, ?)";
    f.values.emplace_back("$." + field.member);
    return f;
}

SqlFragment compileCondition(std::string_view text, const TableInfo& table) { return compile(text, table, false); }

// With the key column allowed, "referencia between 10 and 20" becomes "(ref BETWEEN ? AND ?)"; a
// decimal or text on either end keeps the JSON field.
SqlFragment compileStoredCondition(std::string_view text, const TableInfo& table) { return compile(text, table, true); }

FieldBounds requiredBounds(std::string_view text, const TableInfo& table, const FieldInfo& field)
{
    Parser parser = parserOf(text, table, false, &field);
    // The SQL is discarded; parsing fills the bounds and must come before they are read. An
    // invalid text throws here as it does when compiled.
    parser.parse();
    return parser.bounds();
}

} // namespace qv::server
