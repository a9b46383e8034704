/*
 * Parses the expressions of report templates into a read-only tree and evaluates it against a
 * scope that supplies the fields and variables. The parser descends from "or" to single values
 * through one method per level of precedence, and eval walks the finished tree. TextTemplate cuts
 * a text into literal pieces and bracketed expressions, then joins their display texts. Syntax
 * errors and unknown functions raise PrintError while parsing; unknown variables and wrong
 * argument counts do so during evaluation.
 */
#include "expression.h"

#include "datetime.h"
#include "number_format.h"
#include "text.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace qv::print {

// Which members count depends on `kind`. A Unary node has one argument and a Binary node two; a
// Call has as many as were written, and eval checks their number.
struct ExprNode {
    enum class Kind { Literal, Field, Variable, Call, Unary, Binary };
    Kind kind = Kind::Literal;
    Value value;                 // Literal
    std::string a, b;            // Field: data set and field; Variable/Call: name; Unary/Binary: operator
    std::vector<std::shared_ptr<const ExprNode>> args;
    int depth = 1;               // levels of the tree below and including this node
};

namespace {

using NodeP = std::shared_ptr<const ExprNode>;

// Dates and booleans are not numeric, which decides how "+", "-" and comparisons treat them.
bool isNumeric(const Value& v)
{
    switch (v.kind()) {
    case Value::Kind::Integer:
    case Value::Kind::Money:
    case Value::Kind::Double:
        return true;
    default:
        return false;
    }
}

// How deep an expression may nest (parentheses, operators, calls): far beyond any real template,
// and shallow enough that reading, evaluating and freeing the tree never exhaust the stack.
constexpr int kProfundidadeMaximaExpressao = 200;

// Recursive descent over one text, with `pos_` as the next unread byte. The looser an operator
// binds, the earlier its method is in the chain parseOr, parseAnd, parseCmp, parseAdd, parseMul,
// parseUnary, parsePrimary.
class Parser {
public:
    explicit Parser(const std::string& s) : s_(s) {}

    NodeP parseAll()
    {
        NodeP n = parseOr();
        skip();
        // Without this test "1 2" would be accepted as 1 and the rest silently dropped.
        if (pos_ < s_.size()) fail("texto inesperado");
        return n;
    }

private:
    [[noreturn]] void fail(const std::string& what) const
    {
        // Positions are counted in bytes and shown starting from 1.
        throw PrintError("Expressão inválida \"" + s_ + "\": " + what + " na posição " + std::to_string(pos_ + 1) + ".");
    }
    void skip()
    {
        while (pos_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[pos_]))) ++pos_;
    }
    // Consumes the word when it matches; otherwise just the blanks before it are gone. `w` must be
    // in lower case. The character after the word is tested so that "order" is not read as "or".
    bool peekWord(const char* w)
    {
        skip();
        std::size_t n = std::char_traits<char>::length(w);
        if (s_.size() - pos_ < n) return false;
        for (std::size_t i = 0; i < n; ++i)
            if (std::tolower(static_cast<unsigned char>(s_[pos_ + i])) != w[i]) return false;
        if (pos_ + n < s_.size() && (std::isalnum(static_cast<unsigned char>(s_[pos_ + n])) || s_[pos_ + n] == '_'))
            return false;
        pos_ += n;
        return true;
    }
    // Compares characters with no regard for what follows, so callers must try "<=" before "<".
    bool eat(const char* op)
    {
        skip();
        if (s_.compare(pos_, std::char_traits<char>::length(op), op) == 0) {
            pos_ += std::char_traits<char>::length(op);
            return true;
        }
        return false;
    }
    // Counts one level of the reading's recursion, refusing a text nested too deep.
    struct Nivel {
        // Must be made before the recursive call it counts. If it throws, its destructor does not
        // run and the count stays raised, which does not matter because the exception ends the
        // whole parse.
        explicit Nivel(Parser& p) : p_(p)
        {
            if (++p_.nesting_ > kProfundidadeMaximaExpressao)
                p_.fail("expressão aninhada em mais de " + std::to_string(kProfundidadeMaximaExpressao) + " níveis");
        }
        ~Nivel() { --p_.nesting_; }
        Parser& p_;
    };
    // A node over its arguments, refused when the tree grows too deep (a long chain of operators
    // nests as deep as parentheses do).
    NodeP comFilhos(std::shared_ptr<ExprNode> n)
    {
        // A node is one level deeper than its deepest argument: in "1+2+3" the inner sum has depth
        // 2 and the whole 3. Such chains are built in a loop, without recursion, so Nivel does not
        // see them and this test has to.
        for (const NodeP& a : n->args) n->depth = std::max(n->depth, a->depth + 1);
        if (n->depth > kProfundidadeMaximaExpressao)
            fail("expressão aninhada em mais de " + std::to_string(kProfundidadeMaximaExpressao) + " níveis");
        return n;
    }
    NodeP binary(std::string op, NodeP l, NodeP r)
    {
        auto n = std::make_shared<ExprNode>();
        n->kind = ExprNode::Kind::Binary;
        n->a = std::move(op);
        n->args = {std::move(l), std::move(r)};
        return comFilhos(std::move(n));
    }
    NodeP parseOr()
    {
        NodeP l = parseAnd();
        while (peekWord("or")) l = binary("or", l, parseAnd());
        return l;
    }
    NodeP parseAnd()
    {
        NodeP l = parseCmp();
        while (peekWord("and")) l = binary("and", l, parseCmp());
        return l;
    }
    NodeP parseCmp()
    {
        NodeP l = parseAdd();
        // The two-character operators come first, or "<=" would be taken as "<" followed by a
        // stray "=". At most one comparison is read at this level, so "a = b = c" is refused
        // unless parentheses group it.
        for (const char* op : {"<>", "<=", ">=", "=", "<", ">"})
            if (eat(op)) return binary(op, l, parseAdd());
        return l;
    }
    NodeP parseAdd()
    {
        // Each operator takes the tree so far as its left side, so "10 - 4 - 3" is (10 - 4) - 3 =
        // 3.
        NodeP l = parseMul();
        for (;;) {
            if (eat("+")) l = binary("+", l, parseMul());
            else if (eat("-")) l = binary("-", l, parseMul());
            else return l;
        }
    }
    NodeP parseMul()
    {
        NodeP l = parseUnary();
        for (;;) {
            if (eat("*")) l = binary("*", l, parseUnary());
            else if (eat("/")) l = binary("/", l, parseUnary());
            else return l;
        }
    }
    NodeP parseUnary()
    {
        if (peekWord("not") || eat("-")) {
            // The last character consumed tells the two apart, "t" for the word and "-" for the
            // sign. Both bind tighter than the binary operators, so "not a = b" means (not a) = b.
            bool isNot = s_[pos_ - 1] != '-';
            auto n = std::make_shared<ExprNode>();
            n->kind = ExprNode::Kind::Unary;
            n->a = isNot ? "not" : "-";
            Nivel nivel(*this);
            n->args = {parseUnary()};
            return comFilhos(std::move(n));
        }
        return parsePrimary();
    }
    std::string name()
    {
        skip();
        if (pos_ < s_.size() && s_[pos_] == '"') {
            // A quoted name runs to the next quote and may hold blanks or punctuation; there is no
            // escape for a quote inside it.
            std::size_t end = s_.find('"', pos_ + 1);
            if (end == std::string::npos) fail("nome sem aspas de fechamento");
            std::string n = s_.substr(pos_ + 1, end - pos_ - 1);
            pos_ = end + 1;
            return n;
        }
        std::size_t start = pos_;
        while (pos_ < s_.size() && (std::isalnum(static_cast<unsigned char>(s_[pos_])) || s_[pos_] == '_' || s_[pos_] == '#'))
            ++pos_;
        if (pos_ == start) fail("nome esperado");
        return s_.substr(start, pos_ - start);
    }
    NodeP parsePrimary()
    {
        skip();
        if (pos_ >= s_.size()) fail("fim inesperado");
        char c = s_[pos_];
        auto n = std::make_shared<ExprNode>();
        if (c == '(') {
            ++pos_;
            // Parentheses add no node, so the depth of the tree does not show them; this counter
            // is what bounds them.
            Nivel nivel(*this);
            NodeP inner = parseOr();
            if (!eat(")")) fail("\")\" esperado");
            return inner;
        }
        if (c == '\'') {
            std::string text;
            ++pos_;
            for (;;) {
                if (pos_ >= s_.size()) fail("texto sem aspas de fechamento");
                if (s_[pos_] == '\'') {
                    // A doubled quote stands for one quote inside the text: 'd''água' gives
                    // d'água.
                    if (pos_ + 1 < s_.size() && s_[pos_ + 1] == '\'') {
                        text += '\'';
                        pos_ += 2;
                        continue;
                    }
                    ++pos_;
                    break;
                }
                text += s_[pos_++];
            }
            n->value = Value::text(std::move(text));
            return n;
        }
        if (std::isdigit(static_cast<unsigned char>(c))) {
            std::size_t start = pos_;
            while (pos_ < s_.size() && (std::isdigit(static_cast<unsigned char>(s_[pos_])) || s_[pos_] == '.')) ++pos_;
            std::string num = s_.substr(start, pos_ - start);
            // Without a point the literal is an integer, with one it is a double, and numberOf
            // later depends on this difference. A leading minus is not part of the number but a
            // Unary node.
            if (num.find('.') == std::string::npos) {
                auto i = parseInt64(num);
                if (!i) fail("número inválido");
                n->value = Value::integer(*i);
            } else {
                NumberFormat dot;
                dot.decimalSeparator = '.';
                auto d = parseNumber(num, dot);
                if (!d) fail("número inválido");
                n->value = Value::number(double(*d));
            }
            return n;
        }
        // What follows the name decides its meaning: "(" makes it a function, "." a data set with
        // a field after it. Otherwise it is true, false or a variable.
        std::string first = name();
        skip();
        if (pos_ < s_.size() && s_[pos_] == '(') {
            ++pos_;
            n->kind = ExprNode::Kind::Call;
            n->a = toLowerAscii(first);
            skip();
            Nivel nivel(*this);
            if (!eat(")")) {
                do n->args.push_back(parseOr());
                while (eat(","));
                if (!eat(")")) fail("\")\" esperado");
            }
            // This list and the branches of eval must change together. A name present here but
            // without a branch there would run as "copy", the last case.
            static const char* known[] = {"iif", "formatfloat", "formatdatetime", "formatmask", "trim",
                                          "uppercase", "lowercase", "copy", "length"};
            bool ok = false;
            for (auto* k : known) ok = ok || n->a == k;
            if (!ok) fail("função desconhecida \"" + first + "\"");
            return comFilhos(std::move(n));
        }
        if (pos_ < s_.size() && s_[pos_] == '.') {
            ++pos_;
            n->kind = ExprNode::Kind::Field;
            n->a = first;
            n->b = name();
            return n;
        }
        if (toLowerAscii(first) == "true" || toLowerAscii(first) == "false") {
            n->value = Value::boolean(toLowerAscii(first) == "true");
            return n;
        }
        n->kind = ExprNode::Kind::Variable;
        n->a = first;
        return n;
    }

    // A reference, not a copy: the text must outlive the parser.
    const std::string& s_;
    std::size_t pos_ = 0;
    int nesting_ = 0;
};

// The first rule that fits wins: two numbers by value, then a boolean on either side with both
// read as booleans, then two dates, and last the texts byte by byte. A number against a text
// therefore compares as text.
int compare(const Value& l, const Value& r)
{
    if (isNumeric(l) && isNumeric(r)) {
        double a = l.asDouble(), b = r.asDouble();
        return a < b ? -1 : a > b ? 1 : 0;
    }
    if (l.kind() == Value::Kind::Boolean || r.kind() == Value::Kind::Boolean)
        return int(l.asBoolean()) - int(r.asBoolean());
    if (l.kind() == Value::Kind::DateTime && r.kind() == Value::Kind::DateTime) {
        double a = l.asDateTime(), b = r.asDateTime();
        return a < b ? -1 : a > b ? 1 : 0;
    }
    std::string a = l.asString(), b = r.asString();
    return a < b ? -1 : a > b ? 1 : 0;
}

} // namespace

bool isTrue(const Value& v)
{
    if (v.isNull()) return false;
    if (v.kind() == Value::Kind::Text) {
        // Blanks and case do not matter, so " n " is false. Text outside this short list counts as
        // true, even "no".
        std::string t = toUpperAscii(trim(v.asString()));
        return !t.empty() && t != "FALSE" && t != "N" && t != "0";
    }
    if (isNumeric(v)) return v.asDouble() != 0;
    return v.asBoolean();
}

namespace {

// Two integers give an integer, any other pair a Value::number. Division does not come through
// here, so 7 / 2 is 3.5.
Value numberOf(double d, const Value& l, const Value& r)
{
    if (l.kind() == Value::Kind::Integer && r.kind() == Value::Kind::Integer) return Value::integer(std::int64_t(d));
    return Value::number(d);
}

// Counts code points, so "ação" has length 4 although it takes 6 bytes in UTF-8.
std::size_t utf8Length(const std::string& s) { return utf8ToCodePoints(s).size(); }

// Recursive; the depth limit enforced by the parser is what bounds the stack used here.
Value eval(const ExprNode& n, const ExpressionScope& scope)
{
    switch (n.kind) {
    case ExprNode::Kind::Literal: return n.value;
    case ExprNode::Kind::Field: return scope.field(n.a, n.b);
    case ExprNode::Kind::Variable: {
        auto v = scope.variable(n.a);
        if (!v) throw PrintError("Variável desconhecida: " + n.a + ".");
        return *v;
    }
    case ExprNode::Kind::Unary: {
        Value v = eval(*n.args[0], scope);
        if (n.a == "not") return Value::boolean(!isTrue(v));
        if (v.kind() == Value::Kind::Integer) return Value::integer(-v.asInteger());
        return Value::number(-v.asDouble());
    }
    case ExprNode::Kind::Binary: {
        // The right side is evaluated only if the left has not settled the answer, so an unknown
        // variable there may go unreported. "or" works the same way.
        if (n.a == "and") return Value::boolean(isTrue(eval(*n.args[0], scope)) && isTrue(eval(*n.args[1], scope)));
        if (n.a == "or") return Value::boolean(isTrue(eval(*n.args[0], scope)) || isTrue(eval(*n.args[1], scope)));
        Value l = eval(*n.args[0], scope), r = eval(*n.args[1], scope);
        const std::string& op = n.a;
        if (op == "+") {
            // When either side is not a number, "+" joins the display texts: 'N. ' + 5 gives "N.
            // 5".
            if (isNumeric(l) && isNumeric(r)) return numberOf(l.asDouble() + r.asDouble(), l, r);
            return Value::text(displayText(l) + displayText(r));
        }
        if (op == "-" || op == "*" || op == "/") {
            // An operand that is not a number counts as 0, so 'a' - 1 is -1.
            double a = isNumeric(l) ? l.asDouble() : 0, b = isNumeric(r) ? r.asDouble() : 0;
            if (op == "-") return numberOf(a - b, l, r);
            if (op == "*") return numberOf(a * b, l, r);
            // Dividing by zero gives 0, so a report with an empty total still prints.
            return Value::number(b == 0 ? 0 : a / b);
        }
        int c = compare(l, r);
        if (op == "=") return Value::boolean(c == 0);
        if (op == "<>") return Value::boolean(c != 0);
        if (op == "<") return Value::boolean(c < 0);
        if (op == ">") return Value::boolean(c > 0);
        if (op == "<=") return Value::boolean(c <= 0);
        return Value::boolean(c >= 0);
    }
    case ExprNode::Kind::Call: {
        const std::string& f = n.a;
        auto need = [&](std::size_t count) {
            if (n.args.size() != count)
                throw PrintError("Função " + f + " pede " + std::to_string(count) + " argumentos.");
        };
        // Handled before the arguments are evaluated below, so that just the chosen branch runs:
        // an error in the other one does not surface.
        if (f == "iif") {
            need(3);
            return isTrue(eval(*n.args[0], scope)) ? eval(*n.args[1], scope) : eval(*n.args[2], scope);
        }
        std::vector<Value> a;
        for (const auto& arg : n.args) a.push_back(eval(*arg, scope));
        if (f == "formatfloat") {
            need(2);
            // A null number is formatted as zero, whereas a null date in the next function gives
            // an empty text.
            return Value::text(formatFloatMask(a[0].asString(), a[1].isNull() ? 0 : a[1].asDouble()));
        }
        if (f == "formatdatetime") {
            need(2);
            if (a[1].isNull()) return Value::text("");
            return Value::text(formatDateTime(a[0].asString(), a[1].asDateTime()));
        }
        if (f == "formatmask") {
            need(2);
            std::u32string mask = utf8ToCodePoints(a[0].asString()), value = utf8ToCodePoints(displayText(a[1]));
            std::u32string out;
            std::size_t k = 0;
            // Each "#" takes the next character of the value and other mask characters are copied.
            // It stops once the value is used up: "###.###-##" over "12345" gives "123.45". Value
            // characters beyond the last "#" are dropped.
            for (char32_t m : mask) {
                if (k >= value.size()) break;
                out += m == U'#' ? value[k++] : m;
            }
            return Value::text(codePointsToUtf8(out));
        }
        if (f == "trim") { need(1); return Value::text(trim(displayText(a[0]))); }
        if (f == "uppercase") { need(1); return Value::text(toUpperPt(displayText(a[0]))); }
        if (f == "lowercase") { need(1); return Value::text(toLowerPt(displayText(a[0]))); }
        if (f == "length") { need(1); return Value::integer(std::int64_t(utf8Length(displayText(a[0])))); }
        // copy
        need(3);
        std::u32string s = utf8ToCodePoints(displayText(a[0]));
        // Positions start at 1: copy('abcdef', 3, 2) takes 2 characters from index 2 and gives
        // "cd". A start below 1 is raised to 1 and a negative count to 0.
        std::int64_t start = std::max<std::int64_t>(1, a[1].asInteger()), count = std::max<std::int64_t>(0, a[2].asInteger());
        // substr throws when the start lies past the end, so that case is answered here; a count
        // that is too large is simply cut by substr.
        if (std::size_t(start) > s.size()) return Value::text("");
        return Value::text(codePointsToUtf8(s.substr(std::size_t(start - 1), std::size_t(count))));
    }
    }
    return {};
}

// Searches the whole tree, including branches that "iif" would not run. A field or function of the
// same name does not count.
bool uses(const ExprNode& n, const std::string& name)
{
    if (n.kind == ExprNode::Kind::Variable && equalsIgnoreCasePt(n.a, name)) return true;
    for (const auto& a : n.args)
        if (uses(*a, name)) return true;
    return false;
}

} // namespace

std::string formatFloatMask(const std::string& mask, double value)
{
    // Everything from the first to the last of these characters is the number's pattern; the text
    // around it is copied as it stands. "R$ #,##0.00" splits into "R$ ", "#,##0.00" and an empty
    // suffix, and 1234.5 comes out as "R$ 1.234,50".
    std::size_t first = mask.find_first_of("#0,.");
    // A mask without places is returned alone, without the value.
    if (first == std::string::npos) return mask;
    std::size_t last = mask.find_last_of("#0,.");
    const std::string prefix = mask.substr(0, first), suffix = mask.substr(last + 1);
    const std::string body = mask.substr(first, last - first + 1);
    std::size_t dot = body.find('.');
    const std::string intPart = body.substr(0, dot);
    int decimals = 0, required = 0;  // "0" places are always shown, "#" places only when not zero
    if (dot != std::string::npos)
        for (std::size_t i = dot + 1; i < body.size(); ++i) {
            decimals += body[i] == '0' || body[i] == '#';
            // The last "0" fixes how many decimals are required: "0.0#" gives 2 decimals, 1 of
            // them required.
            if (body[i] == '0') required = decimals;
        }
    std::size_t minDigits = 0;
    for (char c : intPart) minDigits += c == '0';
    const bool thousands = intPart.find(',') != std::string::npos;
    // Infinity and NaN are shown as zero.
    if (!std::isfinite(value)) value = 0;
    // The mask is written with a point for decimals and a comma for thousands, while the text made
    // here uses them the other way round. The steps below work on that text.
    std::string s = thousands ? formatNumber(value, decimals) : formatFixed(value, decimals);
    bool negative = !s.empty() && s[0] == '-';
    // The sign is set aside so that the digit counting and zero padding see digits alone; it
    // returns after the prefix.
    if (negative) s.erase(0, 1);
    std::size_t intLen = s.find(',');
    if (intLen == std::string::npos) intLen = s.size();
    if (decimals > required && intLen < s.size()) {
        // With "0.##", 2.5 starts as "2,50" and loses one zero to become "2,5"; 2 starts as
        // "2,00", loses both, and then the bare comma goes too.
        std::size_t keep = intLen + 1 + std::size_t(required);
        while (s.size() > keep && s.back() == '0') s.pop_back();
        if (s.back() == ',') s.pop_back();
    }
    std::size_t digits = 0;
    // Thousands points are not digits and must not count towards the required places: "000" turns
    // 7 into "007".
    for (std::size_t i = 0; i < intLen; ++i) digits += s[i] != '.';
    // A consequence of this rule is that "#" shows nothing at all for 0.
    if (minDigits == 0 && s.compare(0, intLen, "0") == 0) s.erase(0, 1);  // "#.##" shows ",50"
    else if (digits < minDigits) s.insert(0, minDigits - digits, '0');
    return prefix + (negative ? "-" : "") + s + suffix;
}

// The format applies to numbers and dates; texts, byte strings and booleans ignore it.
std::string displayText(const Value& v, const std::string& format)
{
    switch (v.kind()) {
    case Value::Kind::Null: return {};
    case Value::Kind::Text:
    case Value::Kind::Bytes: return v.asString();
    case Value::Kind::Boolean: return v.asBoolean() ? "True" : "False";
    case Value::Kind::Integer:
        if (!format.empty()) return formatFloatMask(format, double(v.asInteger()));
        return std::to_string(v.asInteger());
    case Value::Kind::Money:
    case Value::Kind::Double:
        if (!format.empty()) return formatFloatMask(format, v.asDouble());
        return formatGeneral(v.asDouble());
    case Value::Kind::DateTime: {
        if (!format.empty()) return formatDateTime(format, v.asDateTime());
        double d = v.asDateTime();
        // The whole part of the number is the day and the fraction the time, so a value without a
        // fraction is shown as a date alone.
        return d == std::floor(d) ? formatDateBR(d) : formatDateTimeBR(d);
    }
    }
    return {};
}

Expression Expression::parse(const std::string& text)
{
    Expression e;
    e.root_ = Parser(text).parseAll();
    return e;
}

Value Expression::evaluate(const ExpressionScope& scope) const { return eval(*root_, scope); }

bool Expression::usesVariable(const std::string& name) const { return uses(*root_, name); }

// "Total: [x + 1] un" becomes three parts: a literal, an expression and a literal. A "]" outside
// an expression is an ordinary character.
TextTemplate TextTemplate::parse(const std::string& text)
{
    TextTemplate t;
    std::string literal;
    std::size_t i = 0;
    while (i < text.size()) {
        char c = text[i];
        // A doubled "[" stands for one literal bracket. It has to be tested before the single one,
        // which opens an expression.
        if (c == '[' && i + 1 < text.size() && text[i + 1] == '[') {
            literal += '[';
            i += 2;
            continue;
        }
        if (c != '[') {
            literal += c;
            ++i;
            continue;
        }
        // Find the closing bracket outside quotes.
        std::size_t j = i + 1;
        // Holds the quote character that is open, so the "]" in ['a]b'] does not end the
        // expression. A doubled quote closes and reopens at once, which leaves the state as it
        // was.
        char quote = 0;
        for (; j < text.size(); ++j) {
            if (quote) {
                if (text[j] == quote) quote = 0;
            } else if (text[j] == '\'' || text[j] == '"') {
                quote = text[j];
            } else if (text[j] == ']') {
                break;
            }
        }
        if (j >= text.size()) throw PrintError("Expressão sem \"]\" de fechamento em \"" + text + "\".");
        if (!literal.empty()) t.parts_.push_back({std::move(literal), std::nullopt});
        // A moved-from string has no guaranteed content, so it is cleared before the next literal
        // starts.
        literal.clear();
        // Expressions are parsed here, so a syntax error shows when the template is read and not
        // while printing. An empty "[]" is refused as well.
        t.parts_.push_back({{}, Expression::parse(text.substr(i + 1, j - i - 1))});
        i = j + 1;
    }
    if (!literal.empty()) t.parts_.push_back({std::move(literal), std::nullopt});
    return t;
}

std::string TextTemplate::evaluate(const ExpressionScope& scope, const std::string& format) const
{
    std::string out;
    for (const auto& p : parts_) {
        // The format goes to every expression of the template; literal pieces are copied
        // untouched.
        if (p.expr) out += displayText(p.expr->evaluate(scope), format);
        else out += p.literal;
    }
    return out;
}

Value TextTemplate::evaluateValue(const ExpressionScope& scope) const
{
    // A template that is a single expression keeps the type of its value, so "[x]" may yield a
    // number or a date. One extra character around it, even a blank, makes the result text.
    if (parts_.size() == 1 && parts_[0].expr) return parts_[0].expr->evaluate(scope);
    return Value::text(evaluate(scope));
}

// An empty template has no parts and so counts as constant.
bool TextTemplate::isConstant() const
{
    for (const auto& p : parts_)
        if (p.expr) return false;
    return true;
}

bool TextTemplate::usesVariable(const std::string& name) const
{
    for (const auto& p : parts_)
        if (p.expr && p.expr->usesVariable(name)) return true;
    return false;
}

} // namespace qv::print
