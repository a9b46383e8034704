/*
 * Keeps product balances in step with stored records and totals what moved after a given day. A
 * movement reads the record's installment rows, reduces them to distinct pairs of location and
 * direction, then runs every item line through stockBalance and setStockBalance for each pair. The
 * two totals only read: they rebuild movements from live rows, so a balance of an earlier day can
 * be had by subtraction. Flag, kind and location are read the same way when moving stock and when
 * totalling records, and the two must change together.
 */
#include "record_stock.h"

#include <set>
#include <utility>

#include "datetime.h"
#include "json_member.h"
#include "route_path.h"
#include "row_access.h"
#include "table_info.h"
#include "text.h"

namespace qv::server {

namespace {

// Throws when the dictionary lacks the field, so a wrong name stops the operation instead of
// producing a condition or an update on no member.
const std::string& memberOf(const TableInfo& t, const char* field)
{
    const FieldInfo* f = t.field(field);
    if (!f)
        throw std::logic_error(t.name + " sem o campo " + field);
    return f->member;
}

std::vector<nlohmann::json> balanceRows(RecordStore& store, std::int32_t company, std::int64_t product, std::int64_t location)
{
    const TableInfo& t = requiredTable("Produto_Estoque");
    return liveRows(store, company, t,
                    {equalsInteger(memberOf(t, "Produto_Ref"), product), equalsInteger(memberOf(t, "Estoque_Ref"), location)});
}

} // namespace

double stockBalance(RecordStore& store, std::int32_t company, std::int64_t product, std::int64_t location)
{
    // Zero and negative locations also mean the product's own balance. A product that is not found
    // reads as 0.
    if (location <= 1) {
        auto p = store.get(company, requiredTable("produto"), product);
        return p ? number(*p, "estoque") : 0.0;
    }
    auto rows = balanceRows(store, company, product, location);
    return rows.empty() ? 0.0 : number(rows.front(), "estoque");
}

void setStockBalance(RecordStore& store, const Author& author, std::int64_t product, std::int64_t location, double value)
{
    if (location <= 1) {
        const TableInfo& produto = requiredTable("produto");
        store.update(author, produto, product, {{memberOf(produto, "Estoque"), value}});
        return;
    }
    const TableInfo& t = requiredTable("Produto_Estoque");
    auto rows = balanceRows(store, author.company, product, location);
    if (rows.empty()) {
        store.insert(author, t, {{memberOf(t, "Produto_Ref"), product}, {memberOf(t, "Estoque_Ref"), location},
                                 {memberOf(t, "Estoque"), value}});
        return;
    }
    // The value goes to the first row because stockBalance reads only that one. With rows holding
    // 5 and 3, setting 7 leaves 7 and 0.
    store.update(author, t, integer(rows.front(), "referencia"), {{memberOf(t, "Estoque"), value}});
    for (std::size_t i = 1; i < rows.size(); ++i)   // one balance per product and location
        store.update(author, t, integer(rows[i], "referencia"), {{memberOf(t, "Estoque"), 0.0}});
}

void moveRecordStock(RecordStore& store, const Author& author, std::int64_t key, int direction)
{
    const TableInfo& installments = requiredTable("registro");
    const TableInfo& items = requiredTable("registro_item");
    // The set is what makes installments count once: three "C" rows at location 2 leave the single
    // pair (2, -1), while a transfer from 1 to 3 leaves (1, -1) and (3, +1).
    std::set<std::pair<std::int64_t, int>> moves;   // (location, +1 in / -1 out)
    for (const nlohmann::json& row :
         liveRows(store, author.company, installments, {equalsInteger(memberOf(installments, "parcela_Ref"), key)})) {
        if (qv::toUpperAscii(qv::trim(textNoCase(row, "movimentaEstoque"))) != "SIM")
            continue;
        const std::string kind = qv::toUpperAscii(qv::trim(textNoCase(row, "tipoRegistro")));
        const bool out = kind == "C" || kind == "DD" || kind == "TC";
        std::int64_t location = integer(row, "estoque_Ref");
        if (location <= 0)
            location = 1;
        moves.insert({location, out ? -1 : 1});
    }
    if (moves.empty())
        return;
    const auto lines = liveRows(store, author.company, items, {equalsInteger(memberOf(items, "registro_Ref"), key)});
    for (const auto& [location, sign] : moves)
        for (const nlohmann::json& line : lines) {
            const std::int64_t product = integer(line, "produto_Ref");
            const double quantity = number(line, "quantidade");
            if (product <= 0 || quantity == 0)
                continue;
            // Read again for each line, since an earlier line may have changed the same product:
            // from 10, outgoing lines of 2 and 3 give 8 and then 5.
            const double now = stockBalance(store, author.company, product, location);
            // Taking back an outgoing line of 2 adds -1 * -1 * 2 = +2.
            setStockBalance(store, author, product, location, now + sign * direction * quantity);
        }
}

std::optional<double> storedDay(const nlohmann::json& row, const std::string& member)
{
    const nlohmann::json* v = memberNoCase(row, member);
    if (!v) return std::nullopt;
    if (v->is_number()) return qv::dateOf(v->get<double>());
    if (!v->is_string()) return std::nullopt;
    const std::string t = v->get<std::string>();
    auto d = qv::fromIso8601(t);
    // Only the first ten characters are parsed, so a time after dd/mm/yyyy is ignored.
    if (!d) d = qv::parseDateBR(t.substr(0, 10));
    if (!d) return std::nullopt;
    // The time of day is dropped so that callers compare whole days.
    return qv::dateOf(*d);
}

std::map<std::int64_t, double> adjustedAfter(RecordStore& store, std::int32_t company, std::int64_t location, double day)
{
    const TableInfo& a = requiredTable("AjusteEstoque");
    std::map<std::int64_t, double> later;
    ReadQuery q;
    q.deleted = false;
    q.conditions = {equalsInteger(memberOf(a, "Estoque_Ref"), location)};
    for (const std::string& text : store.read(company, a, q)) {
        const nlohmann::json line = nlohmann::json::parse(text);
        auto d = storedDay(line, memberOf(a, "DataAjuste"));
        // Strictly later: an adjustment made on `day` itself belongs to that day's balance. Lines
        // without a readable date are left out.
        if (d && *d > day) later[integer(line, memberOf(a, "Produto_Ref"))] += number(line, memberOf(a, "EstoqueAjuste"));
    }
    return later;
}

std::map<std::int64_t, double> recordsMovedAfter(RecordStore& store, std::int32_t company, std::int64_t location, double day)
{
    const TableInfo& installments = requiredTable("registro");
    const TableInfo& items = requiredTable("registro_item");
    // Per record, the directions it moved the location in (once each, as moveRecordStock does).
    std::map<std::int64_t, std::set<int>> moved;
    for (const nlohmann::json& row : liveRows(store, company, installments, {})) {
        if (qv::toUpperAscii(qv::trim(textNoCase(row, "movimentaEstoque"))) != "SIM")
            continue;
        std::int64_t at = integer(row, "estoque_Ref");
        // `location` must be given as 1 for the products' own balances; 0 would match no row,
        // because stored zeros become 1 here.
        if ((at <= 0 ? 1 : at) != location)
            continue;
        const auto when = storedDay(row, memberOf(installments, "DataCadastro"));
        if (!when || *when <= day)
            continue;
        const std::string kind = qv::toUpperAscii(qv::trim(textNoCase(row, "tipoRegistro")));
        moved[integer(row, "parcela_Ref")].insert(kind == "C" || kind == "DD" || kind == "TC" ? -1 : 1);
    }
    std::map<std::int64_t, double> later;
    for (const auto& [key, signs] : moved)
        for (const nlohmann::json& line : liveRows(store, company, items, {equalsInteger(memberOf(items, "registro_Ref"), key)})) {
            const std::int64_t product = integer(line, "produto_Ref");
            if (product <= 0)
                continue;
            // A record that moved the location both ways holds both signs, and its quantities
            // cancel to 0.
            for (int sign : signs)
                later[product] += sign * number(line, "quantidade");
        }
    return later;
}

} // namespace qv::server
