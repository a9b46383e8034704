// Expressions of report objects. A text holds literal parts and expressions in brackets:
//   "Total: [FormatFloat('#,##0.00', frxDataSet_1.Valor)]"  ("[[" writes a bracket).
// An expression is made of:
//   - fields: Dataset.Field, or "Data set"."Field name" with double quotes;
//   - literals: 'text' (a quote doubled inside), numbers (12, 3.5);
//   - report variables by name: Page, TotalPages, Line, Date, Time and the report's own;
//   - operators: + (numbers add, anything else concatenates), - * /, = <> < > <= >=, and, or, not;
//   - functions: IIF(cond, a, b), FormatFloat(mask, n) (pt-BR: "#,##0.00" -> 1.234,50),
//     FormatDateTime(pattern, d) (yyyy mm dd hh nn ss), FormatMask(mask, text) ('#' takes the next
//     character), Trim, UpperCase, LowerCase, Copy(s, start, count), Length(s).
// Nothing else: no scripts, no file or network access.
#pragma once

#include "mem_table.h"
#include "print_types.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qv::print {

// What an expression reads while it runs.
class ExpressionScope {
public:
    virtual ~ExpressionScope() = default;
    // A field of a data set; throws PrintError when the set or field is unknown.
    virtual Value field(const std::string& dataset, const std::string& name) const = 0;
    // A variable; nothing when unknown.
    virtual std::optional<Value> variable(const std::string& name) const = 0;
};

struct ExprNode;

class Expression {
public:
    // Throws PrintError("... posição N") for a malformed expression.
    static Expression parse(const std::string& text);
    Value evaluate(const ExpressionScope& scope) const;
    // Names of the variables it reads (to learn whether a report needs two passes).
    bool usesVariable(const std::string& name) const;

private:
    std::shared_ptr<const ExprNode> root_;
};

// A text with bracketed expressions, parsed once.
class TextTemplate {
public:
    static TextTemplate parse(const std::string& text);
    // `format` applies to numbers (a FormatFloat mask) and dates (a FormatDateTime pattern).
    std::string evaluate(const ExpressionScope& scope, const std::string& format = {}) const;
    // The single value of a text that is exactly one expression (bytes of a picture field).
    Value evaluateValue(const ExpressionScope& scope) const;
    bool isConstant() const;
    bool usesVariable(const std::string& name) const;

private:
    struct Part {
        std::string literal;
        std::optional<Expression> expr;
    };
    std::vector<Part> parts_;
};

// Truth of a condition's value: true, a non-zero number, a text other than "", "False", "N", "0".
bool isTrue(const Value& v);

// Value shown for a report: texts as they are, numbers with a decimal comma, dates dd/mm/yyyy.
std::string displayText(const Value& v, const std::string& format = {});
// "#,##0.00"-style masks on the pt-BR format (prefix and suffix outside the mask kept).
std::string formatFloatMask(const std::string& mask, double value);

} // namespace qv::print
