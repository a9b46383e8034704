/*
 * Settles what a month's SPED Fiscal or EFD-Contribuições starts from and refuses, with a text for
 * the shop, when that cannot be known. Both entry points hand their readers to one shared rule,
 * which takes the previous month's file if it was read back, and otherwise parses the figures
 * typed on the request screen. The typed texts pass through small parsers that throw Refusal at
 * the first part they cannot accept, so no partial balance gets out. When an opening is found, the
 * source is told where it came from. Months travel as "mm/yyyy" and are cut by position, so that
 * shape must hold throughout.
 */
#include "opening_balances.h"

#include <set>

#include "datetime.h"
#include "efd_txt.h"
#include "decimal.h"
#include "month_source.h"
#include "number_format.h"
#include "text.h"
#include "text_values.h"

namespace qv::server::taxfiles {
namespace {

// "mm/yyyy" of a month's first day ("yyyy-mm-dd") and of the month before it.
std::string monthOf(const std::string& start) { return start.substr(5, 2) + "/" + start.substr(0, 4); }
std::string monthBefore(const std::string& start)
{
    int year = std::atoi(start.substr(0, 4).c_str()), month = std::atoi(start.substr(5, 2).c_str()) - 1;
    // January wraps into December of the year before: "2025-01-01" gives month 0, so "12/2024".
    if (month < 1) {
        month = 12;
        --year;
    }
    std::string out = std::to_string(month);
    // The zero keeps the month two characters wide, because opening() cuts month and year out of
    // this text by position and compares it with the setting as text.
    if (out.size() < 2)
        out.insert(out.begin(), '0');
    return out + "/" + std::to_string(year);
}

std::string reais(Currency v) { return qv::formatNumber(v.toLongDouble(), 2); }

// Never returns, and callers count on it: creditsOf dereferences its optionals right after a check
// that ends here.
[[noreturn]] void refuseTyped(const std::string& field, const std::string& text, const char* example, const std::string& why = {})
{
    throw Refusal("O texto \"" + text + "\" de \"" + field + "\" não se lê" + (why.empty() ? "" : " (" + why + ")") +
                  ": escreva-o como " + example + " (ou deixe-o vazio) e gere o arquivo de novo.");
}

// An amount typed as money: digits, grouped by thousands with "." or not, and at most two
// decimals after ","; empty is none. No sign, exponent or third decimal.
std::optional<Currency> typedMoney(const std::string& typed)
{
    // A blank text gives nullopt, just as a malformed one does, so a caller for whom blank means
    // zero must test for it first.
    const std::string text = qv::trim(typed);
    const std::size_t comma = text.find(',');
    const std::string whole = text.substr(0, comma), cents = comma == std::string::npos ? std::string() : text.substr(comma + 1);
    auto digits = [](const std::string& t) { return !t.empty() && t.find_first_not_of("0123456789") == std::string::npos; };
    // Refuses ",50" (nothing before the comma) and "12," (nothing after it). A second comma falls
    // into the cents and fails the digit test.
    if (whole.empty() || (comma != std::string::npos && (!digits(cents) || cents.size() > 2)))
        return std::nullopt;
    std::string plain;
    if (whole.find('.') == std::string::npos) {
        if (!digits(whole))
            return std::nullopt;
        plain = whole;
    } else {   // groups of three after the first of one to three digits
        // "1.234.567" passes as 1, 234 and 567, while "1234.567" fails on its first group and
        // "12.34" on its second. A trailing "." leaves an empty last group, which is refused too.
        for (std::size_t p = 0, group = 0;; ++group) {
            const std::size_t q = std::min(whole.find('.', p), whole.size());
            const std::string part = whole.substr(p, q - p);
            if (!digits(part) || (group == 0 ? part.size() > 3 : part.size() != 3))
                return std::nullopt;
            plain += part;
            if (q == whole.size())
                break;
            p = q + 1;
        }
    }
    // The points are gone by now, so "1.234,56" is read as "1234,56". The ceiling is compared on
    // raw values and is itself still accepted.
    std::int64_t raw = 0;
    if (qv::readAmount(plain + (cents.empty() ? "" : "," + cents), ',', raw) != qv::AmountRead::Ok ||
        raw > Currency::parse("900000000000000").raw())
        return std::nullopt;
    return Currency::fromRaw(raw);
}

// The parts of a typed list, split at ";", blanks around each taken off and empty parts left out.
std::vector<std::string> partsOf(const std::string& text)
{
    std::vector<std::string> out;
    std::size_t p = 0;
    // The last part ends at the text's size, which moves p one past it and stops the loop. "a;;b;"
    // gives a and b.
    while (p <= text.size()) {
        const std::size_t q = std::min(text.find(';', p), text.size());
        const std::string part = qv::trim(text.substr(p, q - p));
        if (!part.empty())
            out.push_back(part);
        p = q + 1;
    }
    return out;
}

// A state of the country (not "EX", abroad).
bool isState(const std::string& uf) { return uf != "EX" && efd::ChecarUF(uf); }

// "UF=<value>" parts: the state and the text after "="; each state once.
template <class Read>
void perState(const std::string& text, const char* field, const char* example, Read read)
{
    // States are compared after upper-casing, so "sp=1,00; SP=2,00" is refused as a repeat instead
    // of being added up or overwritten.
    std::set<std::string> seen;
    for (const std::string& part : partsOf(text)) {
        const std::size_t eq = part.find('=');
        const std::string uf = qv::toUpperAscii(qv::trim(part.substr(0, eq)));
        if (eq == std::string::npos)
            refuseTyped(field, part, example);
        if (!isState(uf))
            refuseTyped(field, part, example, "\"" + uf + "\" não é uma UF");
        if (!seen.insert(uf).second)
            refuseTyped(field, part, example, "a UF " + uf + " já foi informada antes");
        // The reader only answers whether the value could be read; a false becomes the general
        // refusal with the field's example.
        if (!read(uf, qv::trim(part.substr(eq + 1))))
            refuseTyped(field, part, example);
    }
}

// A type of credit of the guide's table: of revenue taxed in the home market (1xx), not taxed
// there (2xx) and of exports (3xx), each 01 to 09 or 99.
bool creditType(int type)
{
    // 201 splits into group 2 and kind 1 and passes; 110 fails on kind 10, and 401 on group 4.
    const int group = type / 100, kind = type % 100;
    return group >= 1 && group <= 3 && ((kind >= 1 && kind <= 9) || kind == 99);
}

// Each part must be exactly three words: type, month and value. An empty fileMonth switches off
// the test that the credit is older than the file.
std::vector<CarriedCredit> creditsOf(const std::string& text, const char* field, const std::string& fileMonth)
{
    static const char* example = "tipo mês/ano valor, separados por \";\" (por exemplo 101 09/2024 1,65; 201 08/2024 0,50)";
    std::vector<CarriedCredit> out;
    std::set<std::pair<int, std::string>> seen;
    for (const std::string& part : partsOf(text)) {
        std::vector<std::string> words;
        // Runs of blanks add no empty words, so extra spacing between the three is harmless.
        for (std::size_t p = 0; p < part.size();) {
            const std::size_t q = std::min(part.find(' ', p), part.size());
            if (q > p)
                words.push_back(part.substr(p, q - p));
            p = q + 1;
        }
        if (words.size() != 3)
            refuseTyped(field, part, example);
        const std::string& month = words[1];
        // The "01" to "12" limits can be compared as text because the shape tests before them
        // guarantee two digits.
        const bool monthOk = month.size() == 7 && month[2] == '/' && qv::digitsOnly(month).size() == 6 &&
                             month.substr(0, 2) >= "01" && month.substr(0, 2) <= "12";
        const auto type = qv::digitsOnly(words[0]) == words[0] ? qv::parseInt32(words[0]) : std::nullopt;
        if (!type || !monthOk)
            refuseTyped(field, part, example);
        if (!creditType(*type))
            refuseTyped(field, part, example,
                        "o tipo de crédito " + words[0] + " não é da tabela do guia: 101 a 109, 199, 201 a 209, 299, 301 a 309 ou 399");
        // "yyyymm" to compare: a credit brought from before is of a month before the file's.
        const std::string when = month.substr(3, 4) + month.substr(0, 2);
        // Year first makes text order follow time: for a file of 01/2025, "202412" is below
        // "202501", whereas "12/2024" as typed would sort after "01/2025".
        if (!fileMonth.empty() && when >= fileMonth.substr(3, 4) + fileMonth.substr(0, 2))
            refuseTyped(field, part, example, "o mês " + month + " não é anterior ao do arquivo, " + fileMonth);
        // The key holds the parsed number, so "0101" and "101" are the same credit. It is recorded
        // before the value is read, so a credit typed with zero still counts as informed.
        if (!seen.insert({*type, when}).second)
            refuseTyped(field, part, example, "o crédito " + words[0] + " de " + month + " já foi informado antes");
        const std::optional<Currency> value = typedMoney(words[2]);
        if (!value)
            refuseTyped(field, part, example, "valor em reais com até duas casas decimais, como 1.234,56");
        CarriedCredit c;
        // Kept as "mmyyyy" ("092024"), not in the year-first order used for comparing; describe()
        // cuts it back at the second character.
        c.period = month.substr(0, 2) + month.substr(3, 4);
        c.code = *type;
        // A typed credit has one figure, which fills both amounts. A zero is valid input but
        // leaves no credit in the list.
        c.worked = c.available = *value;
        if (c.available > Currency())
            out.push_back(std::move(c));
    }
    return out;
}

} // namespace

// The four texts share one type, so the compiler won't notice them swapped: ICMS, ST, DIFAL, then
// IPI. ICMS and IPI are single amounts, ST and DIFAL go by state.
CarriedBalances typedBalances(const std::string& icms, const std::string& st, const std::string& difal,
                              const std::string& ipi)
{
    // One amount typed; empty is none.
    auto single = [](const std::string& text, const char* field) {
        if (qv::trim(text).empty())
            return Currency();
        const auto v = typedMoney(text);
        if (!v)
            throw Refusal("O valor \"" + qv::trim(text) + "\" de \"" + field + "\" não é um valor em reais: corrija-o "
                          "(por exemplo 1.234,56) e gere o arquivo de novo.");
        return *v;
    };
    CarriedBalances b;
    b.icms = single(icms, "Saldo credor anterior");
    b.ipi = single(ipi, "Saldo credor de IPI anterior");
    perState(st, "Saldo credor de ST anterior", "UF=valor, separados por \";\" (por exemplo SP=1,00; RJ=2,50)",
             [&](const std::string& uf, const std::string& value) {
                 const auto v = typedMoney(value);
                 // A zero is accepted but makes no entry, so an empty map means no balance in any
                 // state, which describe() relies on to say "nenhum".
                 if (v && *v > Currency())
                     b.st[uf] += *v;
                 return v.has_value();
             });
    perState(difal, "Saldo credor de DIFAL/FCP anterior",
             "UF=DIFAL/FCP, separados por \";\" (por exemplo RJ=4,40/1,10)", [&](const std::string& uf, const std::string& value) {
                 // Both halves are required: "RJ=4,40" and "RJ=4,40/" are refused, and a state
                 // without FCP is written "RJ=4,40/0". A second slash lands in the FCP half and
                 // fails there.
                 const std::size_t slash = value.find('/');
                 const auto d = slash == std::string::npos ? std::nullopt : typedMoney(value.substr(0, slash));
                 const auto f = slash == std::string::npos ? std::nullopt : typedMoney(value.substr(slash + 1));
                 if (!d || !f)
                     return false;
                 // One positive half is enough to keep the state, with the other stored as zero.
                 if (*d > Currency() || *f > Currency()) {
                     b.difal[uf].difal += *d;
                     b.difal[uf].fcp += *f;
                 }
                 return true;
             });
    return b;
}

CarriedCredits typedCredits(const std::string& pis, const std::string& cofins, const std::string& start)
{
    // A start too short to hold a month leaves this empty, and the credits are then accepted
    // whatever their month.
    const std::string fileMonth = start.size() >= 7 ? monthOf(start) : std::string();
    CarriedCredits c;
    c.pis = creditsOf(pis, "Créditos de PIS anteriores", fileMonth);
    c.cofins = creditsOf(cofins, "Créditos de COFINS anteriores", fileMonth);
    return c;
}

namespace {

// The text of the balances typed, for the screen's note.
std::string describe(const CarriedBalances& b)
{
    if (b.icms == Currency() && b.ipi == Currency() && b.st.empty() && b.difal.empty())
        return "nenhum";
    std::string out = "ICMS " + reais(b.icms);
    if (b.ipi > Currency())
        out += "; IPI " + reais(b.ipi);
    for (const auto& [uf, v] : b.st)
        out += "; ST " + uf + " " + reais(v);
    for (const auto& [uf, g] : b.difal)
        out += "; DIFAL " + uf + " " + reais(g.difal) + " e FCP " + reais(g.fcp);
    return out;
}

// Gives, for example, "PIS 101 de 09/2024 1,65", and an empty text for an empty list, which
// openingCredits turns into "nenhum".
std::string describe(const std::vector<CarriedCredit>& credits, const char* name)
{
    std::string out;
    for (const CarriedCredit& c : credits)
        out += std::string(out.empty() ? "" : "; ") + name + " " + std::to_string(c.code) + " de " + c.period.substr(0, 2) +
               "/" + c.period.substr(2) + " " + reais(c.available);
    return out;
}

// What a month starts from, by the rule every file of balances shares: the previous file read
// back, or the first month's typed figures, or a refusal naming the month to make first.
template <class T, class Earlier, class Typed, class Describe>
T opening(MonthSource& source, const std::string& start, const PreviousFile<T>& previous, const char* fileName,
          Earlier previousOf, Typed typed, Describe describeTyped)
{
    const std::string before = monthBefore(start), month = monthOf(start);
    // Must be typed as "mm/yyyy" to match. It matters twice: it spares the previous month's file
    // the check of its own start, and it lets this month open from typed figures even when older
    // documents exist.
    const std::string first = qv::trim(source.setting("SPED_PRIMEIRO_MES"));
    // A file that was read back wins over the typed figures, even when the screen names this very
    // month as the first.
    if (previous.value) {
        // The previous file must have started from what its own month before now carries: a
        // file made before an earlier month was made again carries balances that are no more.
        // The first month's file started from the balances typed, not from a file.
        const std::string beforeStart = before.substr(3, 4) + "-" + before.substr(0, 2) + "-01";
        // For a file of 03/2025, the start recorded in February's file is compared with what
        // January's carries now. The check goes back one month only, and is passed over when
        // February recorded no start or January has no readable file.
        if (previous.opening && first != before) {
            const PreviousFile<T> earlier = previousOf(beforeStart);
            if (earlier.value && !sameStart(*previous.opening, *earlier.value))
                throw Refusal("O " + std::string(fileName) + " de " + before + " guardado no servidor (arquivo " + previous.file +
                              ") começou de saldos de " + monthBefore(beforeStart) +
                              " que mudaram depois (esse mês foi gerado de novo): gere de novo o " + fileName + " de " + before +
                              " e depois o de " + month + ".");
        }
        source.tell("Saldos de " + month + " vindos do " + fileName + " de " + before + " (arquivo " + previous.file + ").");
        return *previous.value;
    }
    // A file name without a value means a stored file that could not be read. Stopping here keeps
    // the month from falling through to the typed figures.
    if (!previous.file.empty())
        throw Refusal("O " + std::string(fileName) + " de " + before + " guardado no servidor (arquivo " + previous.file +
                      ") não se lê: gere de novo o " + fileName + " de " + before + " e depois o de " + month + ".");
    // The first month whose files are made here: the one the screen names, or one with no
    // document before it.
    if (first != month && source.documentsBefore(start))
        throw Refusal("O " + std::string(fileName) + " de " + before + " ainda não foi gerado neste servidor e o de " + month +
                      " começa dos saldos que ele transporta: gere primeiro o " + fileName + " de " + before +
                      " e depois o de " + month + " (ou, se " + month +
                      " é o primeiro mês da empresa com os arquivos gerados aqui, informe-o na tela como o primeiro mês, "
                      "com os saldos trazidos de antes).");
    // The typed texts are parsed only on this path, so a mistake left in those settings does not
    // stop a month that opens from a file. The note follows the parse and is told only if it
    // succeeds.
    T b = typed();
    source.tell("Primeiro mês da empresa neste sistema (" + month + "): saldos informados na tela (" + describeTyped(b) + ").");
    return b;
}

} // namespace

// Returns the balances with one note told to the source, or throws Refusal. The first lambda lets
// opening() fetch the file of one month earlier through the same read.
CarriedBalances openingBalances(MonthSource& source, const std::string& start)
{
    return opening(
        source, start, source.previousBalances(start), "Sped Fiscal",
        [&](const std::string& earlier) { return source.previousBalances(earlier); },
        [&] {
            return typedBalances(source.setting("SPED_SALDO_CREDOR_ANTERIOR"), source.setting("SPED_SALDO_ST_ANTERIOR"),
                                 source.setting("SPED_SALDO_DIFAL_ANTERIOR"), source.setting("SPED_SALDO_IPI_ANTERIOR"));
        },
        [](const CarriedBalances& b) { return describe(b); });
}

// Follows the same rule as openingBalances, but the typed reader also needs `start`, since each
// typed credit must be of a month before the file's.
CarriedCredits openingCredits(MonthSource& source, const std::string& start)
{
    return opening(
        source, start, source.previousCredits(start), "EFD-Contribuições",
        [&](const std::string& earlier) { return source.previousCredits(earlier); },
        [&] {
            return typedCredits(source.setting("SPED_CREDITO_PIS_ANTERIOR"), source.setting("SPED_CREDITO_COFINS_ANTERIOR"), start);
        },
        [](const CarriedCredits& c) {
            std::string t = describe(c.pis, "PIS");
            const std::string cofins = describe(c.cofins, "COFINS");
            // The separator goes in only when both taxes have credits, so a lone PIS or COFINS
            // list has no stray "; ".
            t += (t.empty() || cofins.empty() ? "" : "; ") + cofins;
            return t.empty() ? std::string("nenhum") : t;
        });
}

} // namespace qv::server::taxfiles
