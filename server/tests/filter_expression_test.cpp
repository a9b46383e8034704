/*
 * Checks how a condition typed as text becomes SQL with bound values, calling the compiler
 * directly with no server or database. A condition and the produto table's description go in; an
 * SQL text with ? marks and the list of values for them come out, or a FilterError is thrown. The
 * stored variant may also name the key column, and requiredBounds draws from the same text the
 * range a date field has to lie in. The tests compare exact SQL and value positions, so a change
 * in bracketing or binding order shows up here.
 */
#include <gtest/gtest.h>

#include "filter_expression.h"

using namespace qv::server;

namespace {

// Field names in the conditions are looked up in this table. EXPECT_NE is used because gtest's
// ASSERT macros only work in functions returning void.
const TableInfo& produto()
{
    const TableInfo* t = findTable("produto");
    EXPECT_NE(t, nullptr);
    return *t;
}

// std::get would throw on a value of another type; the "?" turns that into an ordinary failed
// comparison.
std::string textOf(const SqlValue& v) { return std::holds_alternative<std::string>(v) ? std::get<std::string>(v) : "?"; }

} // namespace

TEST(FilterExpression, ConditionOfTheAdvancedFilterDialogCompilesWithEveryValueBound)
{
    SqlFragment f = compileCondition(
        "1=1 and p.Descricao like '%O''Brien%' and Venda Between 10.00 AND 20.50 and "
        "DataCadastro Between '2025-03-01 00:00:00' AND '2025-03-31 23:59:59' and Comprimento = 5",
        produto());
    // No literal text reaches the SQL.
    EXPECT_EQ(f.sql.find("Brien"), std::string::npos);
    EXPECT_EQ(f.sql.find("2025"), std::string::npos);
    EXPECT_EQ(f.sql.find("10.00"), std::string::npos);
    // Values follow the order of the text, and a field takes a slot of its own for its JSON path:
    // 1=1 fills 0 and 1, Descricao 2 and 3, Venda 4 to 6, DataCadastro 7 to 9, Comprimento 10 and
    // 11.
    ASSERT_EQ(f.values.size(), 12u);
    EXPECT_EQ(std::get<std::int64_t>(f.values[0]), 1);
    // The p. prefix is dropped and the name takes the table's own spelling, whatever case was
    // typed.
    EXPECT_EQ(textOf(f.values[2]), "$.descricao");
    EXPECT_EQ(textOf(f.values[3]), "%O'Brien%");
    EXPECT_DOUBLE_EQ(std::get<double>(f.values[5]), 10.0);
    EXPECT_EQ(textOf(f.values[7]), "$.dataCadastro");
    EXPECT_EQ(textOf(f.values[8]), "2025-03-01T00:00:00");
    EXPECT_EQ(textOf(f.values[9]), "2025-03-31T23:59:59");
}

TEST(FilterExpression, PrecedenceParenthesesAndNegation)
{
    SqlFragment f = compileCondition("not (descricao = 'a' or descricao = 'b') and venda > 1", produto());
    EXPECT_EQ(f.sql, "((NOT ((json_extract(data, ?) = ?) OR (json_extract(data, ?) = ?))) AND (json_extract(data, ?) > ?))");
    // Without parentheses, and binds tighter than or, so the second half is grouped as one
    // operand. rfind with position 0 tests that the SQL starts with this text.
    SqlFragment g = compileCondition("descricao = 'a' or descricao = 'b' and venda > 1", produto());
    EXPECT_EQ(g.sql.rfind("((json_extract(data, ?) = ?) OR ((", 0), 0u) << g.sql;
    EXPECT_NO_THROW(compileCondition("descricao is not null and venda not between 1 and 2 and codigoBarras not like '7%'",
                                     produto()));
}

TEST(FilterExpression, RefusesWhatIsNotInTheGrammar)
{
    // Several of these begin with a complete, valid condition, such as the one ending in a union,
    // so the compiler has to read to the end of the text and refuse any remainder.
    const char* refused[] = {
        "1=1; drop table records",
        "descricao = 'a' -- comment",
        "descricao = 'a' /* x */",
        "descricao = (select 1)",
        "lower(descricao) = 'a'",
        "descricao = 'unterminated",
        "senhaSecreta = 1",          // no such field
        "descricao",                 // no comparison
        "descricao = ",              // missing operand
        "(descricao = 'a'",          // missing ')'
        "descricao = 'a' and",       // dangling and
        "descricao == 'a'",
        "descricao = 1x",
        "descricao = 'a' \"b\"",
        "descricao = `a`",
        "descricao = 'a' or 1 = 1 union select data from records",
    };
    for (const char* text : refused)
        EXPECT_THROW(compileCondition(text, produto()), FilterError) << text;
    // A decimal beyond the double range is a filter error too, not an escaping exception.
    EXPECT_THROW(compileCondition("venda > 1" + std::string(400, '0') + ".5", produto()), FilterError);
    // Bytes outside ASCII in a name are refused as well.
    EXPECT_THROW(compileCondition("Descri\xC3\xA7\xC3\xA3o = 'a'", produto()), FilterError);
}

TEST(FilterExpression, DeepNestingIsRefusedNotOverflowed)
{
    // Unlimited recursion could exhaust the stack and end the whole test run. The limit lies
    // somewhere from 20 to below 5000 levels; the test fixes no exact figure.
    std::string deep(5000, '(');
    deep += "venda = 1";
    deep += std::string(5000, ')');
    EXPECT_THROW(compileCondition(deep, produto()), FilterError);
    std::string ok(20, '(');
    ok += "venda = 1" + std::string(20, ')');
    EXPECT_NO_THROW(compileCondition(ok, produto()));
}

TEST(FilterExpression, DateLiteralsTakeTheStoredForm)
{
    // The flag matters only for a day without a time: false gives its first second, true its last.
    // A given time is kept, fractions and the Z are cut off, and text that is no date comes back
    // unchanged.
    EXPECT_EQ(normaliseDateLiteral("2025-03-01", false), "2025-03-01T00:00:00");
    EXPECT_EQ(normaliseDateLiteral("2025-03-01", true), "2025-03-01T23:59:59");
    EXPECT_EQ(normaliseDateLiteral("2025-03-01 10:20:30", true), "2025-03-01T10:20:30");
    EXPECT_EQ(normaliseDateLiteral("2025-03-01T10:20:30.250Z", false), "2025-03-01T10:20:30");
    EXPECT_EQ(normaliseDateLiteral("abc", false), "abc");
}

TEST(FilterExpression, StoredConditionReadsTheReferenceFromTheKeyOnlyAgainstWholeNumbers)
{
    // Over the store's rows the reference compared with whole numbers is the key column; any
    // other comparison of it keeps the member, and the plain compiler (whose conditions reports
    // run over their own views, without that column) never names the key.
    const std::pair<const char*, const char*> cases[] = {
        {"referencia = 5", "(ref = ?)"},
        {"7 < Referencia", "(? < ref)"},
        {"referencia between 1 and 50", "(ref BETWEEN ? AND ?)"},
        {"referencia not between -3 and 9", "(ref NOT BETWEEN ? AND ?)"},
        {"referencia = '5'", "(json_extract(data, ?) = ?)"},
        {"referencia = 5.5", "(json_extract(data, ?) = ?)"},
        {"referencia between 1 and '9'", "(json_extract(data, ?) BETWEEN ? AND ?)"},
        {"referencia = comprimento", "(json_extract(data, ?) = json_extract(data, ?))"},
        {"referencia is null", "json_extract(data, ?) IS NULL"},
        {"comprimento = 5", "(json_extract(data, ?) = ?)"},
    };
    for (const auto& [text, sql] : cases) {
        EXPECT_EQ(compileStoredCondition(text, produto()).sql, sql) << text;
        // Searching for "ref" is enough, as the plain form binds the field's path as a value and
        // the name never appears in the SQL.
        EXPECT_EQ(compileCondition(text, produto()).sql.find("ref"), std::string::npos) << text;
    }
    // The key column needs no path, so just the two limits are bound, as integers.
    const SqlFragment range = compileStoredCondition("referencia between 1 and 50", produto());
    ASSERT_EQ(range.values.size(), 2u);
    EXPECT_EQ(std::get<std::int64_t>(range.values[0]), 1);
    EXPECT_EQ(std::get<std::int64_t>(range.values[1]), 50);
}

TEST(FilterExpression, RequiredBoundsOfAFieldAreThoseEveryKeptRowMeets)
{
    // The bounds a report's period gives its reads: only comparisons with a text that the whole
    // condition requires count, in the form bound to the SQL; any other use of the field gives none.
    const FieldInfo& cadastro = *produto().field("dataCadastro");
    struct Case {
        const char* text;
        std::optional<std::string> from, to;
    };
    // Bounds joined by and are kept, even inside nested parentheses; one under an or or a not is
    // dropped, since a row may pass without meeting it. A lower day starts at 00:00:00, and the
    // upper day of >= with the sides swapped ends at 23:59:59. A strict < '2025-04-01' gives
    // 2025-04-01T00:00:00 itself, so the range may admit a row the condition then rejects, but
    // never loses one.
    const Case cases[] = {
        {"1=1  AND p.DataCadastro Between '2025-03-01 00:00:00' AND '2025-03-31 23:59:59'", "2025-03-01T00:00:00",
         "2025-03-31T23:59:59"},
        {"DataCadastro >= '2025-03-01' and venda > 1", "2025-03-01T00:00:00", std::nullopt},
        {"'2025-03-31' >= DataCadastro", std::nullopt, "2025-03-31T23:59:59"},
        {"DataCadastro < '2025-04-01' and '2025-03-01' < DataCadastro", "2025-03-01T00:00:00", "2025-04-01T00:00:00"},
        {"DataCadastro = '2025-03-05 10:00:00'", "2025-03-05T10:00:00", "2025-03-05T10:00:00"},
        {"(DataCadastro >= '2025-03-01' and (venda > 1 and DataCadastro <= '2025-03-31'))", "2025-03-01T00:00:00",
         "2025-03-31T23:59:59"},
        {"(DataCadastro >= '2025-03-01' or venda > 1) and DataCadastro <= '2025-03-31'", std::nullopt, "2025-03-31T23:59:59"},
        {"DataCadastro >= '2025-03-01' or venda > 1", std::nullopt, std::nullopt},
        {"venda > 1 or DataCadastro between '2025-03-01' and '2025-03-31'", std::nullopt, std::nullopt},
        {"descricao = 'a' and DataCadastro >= '2025-03-01' or descricao = 'b'", std::nullopt, std::nullopt},
        {"not (DataCadastro >= '2025-03-01')", std::nullopt, std::nullopt},
        {"DataCadastro not between '2025-03-01' and '2025-03-31'", std::nullopt, std::nullopt},
        {"DataCadastro <> '2025-03-01' and DataCadastro is not null and DataCadastro like '2025%'", std::nullopt, std::nullopt},
        {"UltimaAlteracao >= '2025-03-01' and DataCadastro >= UltimaAlteracao", std::nullopt, std::nullopt},
        {"DataCadastro > 5", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        const FieldBounds b = requiredBounds(c.text, produto(), cadastro);
        EXPECT_EQ(b.from, c.from) << c.text;
        EXPECT_EQ(b.to, c.to) << c.text;
    }
    // A usable bound at the start does not excuse the rest: the whole text still has to compile.
    EXPECT_THROW(requiredBounds("DataCadastro >= '2025-03-01' and (select 1)", produto(), cadastro), FilterError);
}
