/*
 * Answers the product requests of the server: catalogue reads and writes, stock by location, last
 * movements, price updates after a purchase and stock adjustments. Registration at the end binds
 * the routes to handlers; a handler checks the company segment where its path has one, then its
 * filter or body, works on the caller's company through the record store and returns a Reply.
 * Stock lives in two places: location 1 is the product's own stock member, while locations above 1
 * are rows of a balance table. Reads of a product's stock combine the two, so both sides must keep
 * that split.
 */
#include "product_routes.h"

#include "decimal.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <optional>
#include <set>

#include "datetime.h"
#include "route_path.h"
#include "record_stock.h"
#include "row_access.h"
#include "text.h"

namespace qv::server {

namespace {

using Json = nlohmann::json;
using Pairs = std::vector<std::pair<std::string, std::string>>;

// Reads the whole text as a 64-bit integer, or gives nothing. Empty text, "12a", " 12" and a
// number too large for 64 bits all come back as nothing, so handlers can turn bad input into an
// error reply without catching exceptions.
std::optional<std::int64_t> toInt(const std::string& text)
{
    std::int64_t n = 0;
    const char* b = text.data();
    const char* e = b + text.size();
    // std::from_chars accepts a minus sign but no plus sign, so the plus of "+7" is stepped over
    // here. A lone "+" then leaves b equal to e and is refused below.
    if (b != e && *b == '+') ++b;
    auto r = std::from_chars(b, e, n);
    // The error code catches text without digits and overflow; the end pointer catches a number
    // followed by something else, since from_chars stops at "12" in "12a" and reports success.
    if (b == e || r.ec != std::errc() || r.ptr != e) return std::nullopt;
    return n;
}

// The dictionary's table and member look-ups under this file's short names.
const TableInfo& table(const char* name) { return dictionaryTable(name); }
const std::string& fieldMember(const TableInfo& t, const char* field) { return dictionaryMember(t, field); }

// The same under the shorter names the product routes also use.
const std::string& member(const TableInfo& t, const char* field) { return fieldMember(t, field); }
std::string text(const Json& row, const std::string& m) { return textNoCase(row, m); }

// Loads the matching rows of the caller's company, parsed, into memory. The deleted argument picks
// live rows (false, the default), deleted rows (true) or both (nullopt). Conditions narrow the
// read in the store; without them the whole table is read, so pass one where the column is known.
std::vector<Json> rowsOf(RequestContext& ctx, const TableInfo& t, std::optional<bool> deleted = false,
                         std::vector<SqlFragment> conditions = {})
{
    ReadQuery q;
    q.deleted = deleted;
    q.conditions = std::move(conditions);
    std::vector<Json> out;
    for (const std::string& s : ctx.server.records().read(ctx.principal.company, t, q)) out.push_back(Json::parse(s));
    return out;
}

// Gives nothing both for an unknown reference and for a deleted row. The reads that add names to
// their rows rely on this: when the record pointed to is gone, the row is answered as stored. Each
// call is a read of its own, so calling it in a loop costs one read per row.
std::optional<Json> liveRecord(RequestContext& ctx, const TableInfo& t, std::int64_t ref)
{
    ReadQuery q;
    q.id = ref;
    q.deleted = false;
    auto rows = ctx.server.records().read(ctx.principal.company, t, q);
    if (rows.empty()) return std::nullopt;
    return Json::parse(rows.front());
}

SqlFragment memberEquals(const TableInfo& t, const char* field, std::int64_t value)
{
    return equalsInteger(fieldMember(t, field), value);
}

// The company segment of a path must be the caller's.
bool sameCompany(const RequestContext& ctx, std::size_t index)
{
    // A missing segment counts as a mismatch, so a handler that passes this test for index 1 knows
    // that segments[0] is there as well. The index differs between routes because the company does
    // not stand at the same place in each path.
    if (index >= ctx.segments.size()) return false;
    auto n = toInt(ctx.segments[index]);
    return n && *n == ctx.principal.company;
}

// The same 403 answers a missing segment, one that is not a number and another company's number,
// as sameCompany reports just true or false.
Reply wrongCompany() { return Reply::error(403, "Empresa não confere com as credenciais"); }


// The reply's rows, or nothing when it is not a list of rows (an error, "Sem registros!").
std::optional<Json> replyRows(const Reply& r)
{
    if (r.status != 200) return std::nullopt;
    // Parsing runs with exceptions off: text that is not JSON becomes a discarded value, which is
    // not an array and so gives nothing. The callers then hand back the original reply untouched,
    // which keeps its error or its "Sem registros!" text.
    Json j = Json::parse(r.body, nullptr, false);
    if (!j.is_array()) return std::nullopt;
    return j;
}

// ---- products -----------------------------------------------------------------------------

struct Balances {
    std::map<std::pair<std::int64_t, std::int64_t>, double> byLocation;   // (product, location)
    std::map<std::int64_t, double> others;                                  // locations above 1
};

// Sums the Produto_Estoque rows once, so that a page of products needs map look-ups rather than a
// read per product. With rows of product 7 holding 3 at location 2 and 4 at location 3, byLocation
// gets 3 and 4 and others[7] gets 7. A product's own stock of 10 then makes a base total of 17.
Balances balances(RequestContext& ctx)
{
    const TableInfo& t = table("Produto_Estoque");
    const std::string& p = fieldMember(t, "Produto_Ref");
    const std::string& l = fieldMember(t, "Estoque_Ref");
    const std::string& e = fieldMember(t, "Estoque");
    Balances b;
    for (const Json& row : rowsOf(ctx, t)) {
        const std::int64_t produto = integer(row, p), local = integer(row, l);
        // Location 1 is held in the product's own Estoque member. Counting a row for it here would
        // add the same stock twice to the base total.
        if (local <= 1) continue;
        // Added rather than assigned, so that several rows for one product and location give their
        // sum. A pair without rows is absent from the map, and the readers take that as 0.
        b.byLocation[{produto, local}] += number(row, e);
        b.others[produto] += number(row, e);
    }
    return b;
}

// Answers products with their balances filled in, whole or cut to the summary's fields. The keys
// this read understands are taken out of the filter, the rest goes to the store's own filtering in
// kept, and the supplier and suggested price become extra SQL conditions. The restock test needs
// the balance at the requested location, so it runs row by row after the balances are known.
Reply productRead(RequestContext& ctx, bool summary)
{
    const TableInfo& produto = table("produto");
    Pairs kept;
    std::int64_t location = 1;
    std::optional<std::int64_t> supplier;
    bool suggested = false;
    bool restock = false;
    for (const auto& [k, v] : ctx.filter(0)) {
        if (k == "tabelaprodutoref") {
            // The value has to be an integer, but it is used for nothing else in this read and is
            // not passed on to the store's filter.
            if (!toInt(v)) return Reply::readError("valor inválido para tabelaprodutoref: " + v);
        } else if (k == "user") {
        } else if (k == "ressuprimento") {
            const std::string s = qv::toLowerAscii(qv::trim(v));
            if (s != "true" && s != "false") return Reply::readError("valor inválido para ressuprimento: " + v);
            restock = s == "true";
        } else if (k == "estoque_ref") {
            auto n = toInt(v);
            if (!n || *n < 0) return Reply::readError("Estoque invalido: " + v);
            // Location 0 is taken as location 1, the product's own stock; balanceRead, cacheRead
            // and the adjustment list do the same.
            location = *n == 0 ? 1 : *n;
        } else if (k == "fornecedor_ref") {
            auto n = toInt(v);
            if (!n) return Reply::readError("valor inválido para fornecedor_ref: " + v);
            supplier = *n;
        } else if (k == "precosugerido") {
            const std::string s = qv::toLowerAscii(v);
            if (s != "s" && s != "n") return Reply::readError("valor inválido para precosugerido: " + v);
            suggested = s == "s";
        } else {
            kept.emplace_back(k, v);
        }
    }
    std::vector<SqlFragment> extra;
    if (supplier) {
        const TableInfo& pf = table("Produto_Fornecedor");
        std::set<std::int64_t> refs;
        // The supplier is linked in Produto_Fornecedor, not in the product row, so its product
        // references are collected first and turned into a condition on the product read. The set
        // drops repeated links.
        for (const Json& row : rowsOf(ctx, pf, false, {memberEquals(pf, "Fornecedor_Ref", *supplier)}))
            refs.insert(integer(row, fieldMember(pf, "Produto_Ref")));
        SqlFragment c;
        if (refs.empty()) {
            // A supplier without products must give an empty answer. A condition that is never
            // true keeps the read on its normal path; leaving the condition out would list the
            // whole catalogue.
            c.sql = "0 = 1";
        } else {
            c.sql = "ref IN (";
            for (std::int64_t r : refs) {
                // Tests the bound values, not the text, to know whether a comma is due. References
                // 3 and 9 give "ref IN (?,?)" with 3 and 9 bound in that order.
                c.sql += c.values.empty() ? "?" : ",?";
                c.values.emplace_back(r);
            }
            c.sql += ")";
        }
        extra.push_back(c);
    }
    if (suggested) {
        SqlFragment c;
        // The stored row is JSON, so the price is taken out by its path, itself a bound value. The
        // cast makes a price stored as text compare as a number. A product without the member
        // gives NULL, which is not above 0, so it is left out.
        c.sql = "CAST(json_extract(data, ?) AS REAL) > 0";
        c.values.emplace_back("$." + fieldMember(produto, "PrecoSugerido"));
        extra.push_back(c);
    }
    // Read before the rows start to flow, because the row callback only looks balances up and must
    // find them complete.
    const Balances b = balances(ctx);
    const std::string& mRef = fieldMember(produto, "Referencia");
    const std::string& mEstoque = fieldMember(produto, "Estoque");
    const std::string& mTotal = fieldMember(produto, "EstoqueTotal");
    const std::string& mBase = fieldMember(produto, "EstoqueBaseTotal");
    const std::string& mMinimo = fieldMember(produto, "Estoque_Minimo");
    const TableInfo* resumo = summary ? &table("ProdutoResumo") : nullptr;
    // Row by row as the store gives them, each written into the answer at once: a catalogue of a
    // hundred thousand products is never held as one parsed answer, nor as its rows' texts.
    Reply reply;
    // The answer is written straight into the reply's body. It is a valid list only once the
    // closing bracket is added at the end; the early returns below build another reply instead of
    // sending this text.
    std::string& body = reply.body;
    body += '[';
    // read counts the rows the store gave and out the rows written. The two differ when the
    // restock test leaves products out, and the last lines of this method choose the answer by
    // that difference.
    std::size_t read = 0, out = 0;
    // Writes the separator and counts the row in one step, so it must be called once for each row
    // written, right before its text.
    const auto comma = [&] {
        if (out++ > 0) body += ',';
    };
    // A row of the plain read is answered as its stored text with the balances set in it (its
    // document is built only where the text leaves a doubt: see RowText).
    enum { Ref, Estoque, Total, Base, Minimo };
    // The order must match the enum above: plain.get(Estoque) and setNumber use the enum's values
    // as positions in this list.
    const std::vector<std::string> names{mRef, mEstoque, mTotal, mBase, mMinimo};
    RowText plain(names);
    std::vector<std::pair<std::size_t, std::string>> set;   // kept from row to row, with its texts
    // n is the place in the list of changes and member the place in names. The entry's text is
    // cleared and refilled, so the strings are used again from one product to the next.
    const auto setNumber = [&set](std::size_t n, std::size_t member, double value) {
        if (set.size() <= n) set.resize(n + 1);
        set[n].first = member;
        set[n].second.clear();
        appendJsonNumber(set[n].second, value);
    };
    const auto answer = [&](std::string& texto) {
        ++read;
        // The short path serves only the full read of a row whose text RowText finds plain. A
        // summary row has to be rebuilt field by field anyway, so it goes through the parsed
        // document.
        if (!resumo && plain.read(texto) && plain.plain()) {
            const std::int64_t ref = integerValue(plain.get(Ref));
            const double principal = numberValue(plain.get(Estoque));
            auto other = b.others.find(ref);
            std::size_t n = 0;
            // The base total is the product's own stock plus the other locations, whichever
            // location was asked for. With 10 of its own and 7 elsewhere it is 17, even when
            // location 2 is shown.
            setNumber(n++, Base, principal + (other == b.others.end() ? 0.0 : other->second));
            double stock = principal;
            if (location > 1) {
                auto it = b.byLocation.find({ref, location});
                // A product never stocked at the location has no entry and is shown with 0, not
                // with its own stock, which belongs to location 1.
                stock = it == b.byLocation.end() ? 0.0 : it->second;
                setNumber(n++, Estoque, stock);
                setNumber(n++, Total, stock);
            } else {
                setNumber(n++, Total, principal);
            }
            // Cuts the list to this row's changes, three for a location above 1 and two for
            // location 1, so that no leftover entry is written into the text.
            set.resize(n);
            // Only stock strictly below the minimum is suggested: 4 against a minimum of 5 stays,
            // 5 against 5 is left out. The row was already counted in read, which later tells an
            // empty suggestion from an empty catalogue.
            if (restock && !(stock < numberValue(plain.get(Minimo)))) return;
            // Remembers the length before the comma, because a failed append has to take back the
            // comma along with whatever part of the row was written.
            const std::size_t before = body.size();
            comma();
            if (plain.appendWith(set, body)) return;
            // Undoes the attempt, text and count alike, and falls through to the parsed path,
            // which writes its own comma. Without the decrement, a first row that failed would
            // leave the list opening with a comma.
            body.resize(before);
            --out;
        }
        // The slower path repeats the same balance rules on the parsed document, so a change to
        // one path has to be made in the other too. Text that is no JSON object is skipped.
        Json row = Json::parse(texto, nullptr, false);
        if (!row.is_object()) return;
        const std::int64_t ref = integer(row, mRef);
        const double principal = number(row, mEstoque);
        auto other = b.others.find(ref);
        row[mBase] = principal + (other == b.others.end() ? 0.0 : other->second);
        if (location > 1) {
            auto it = b.byLocation.find({ref, location});
            const double saldo = it == b.byLocation.end() ? 0.0 : it->second;
            row[mEstoque] = saldo;
            row[mTotal] = saldo;
        } else {
            row[mTotal] = principal;
        }
        // The purchase suggestion: only the products whose stock (at the location asked) is
        // below their minimum.
        if (restock && !(number(row, mEstoque) < number(row, mMinimo))) return;
        // The cut to the summary's fields comes after the restock test, which reads the minimum
        // stock from the full row. A field the product does not have is answered as null, so the
        // summary rows share one shape.
        if (resumo) {
            Json o = Json::object();
            for (const FieldInfo& f : resumo->fields) {
                auto it = row.find(f.member);
                o[f.member] = it == row.end() ? Json() : *it;
            }
            row = std::move(o);
        }
        comma();
        // With the replace handler, bytes that are not valid UTF-8 come out as the replacement
        // character. The default handler would throw and lose the whole answer for one bad
        // product.
        body += row.dump(-1, ' ', false, Json::error_handler_t::replace);
    };
    // When the store's read refuses the filter, its reply is returned and the body begun above is
    // dropped.
    if (std::optional<Reply> refused = ctx.server.readRecordRowsEach(ctx, produto, kept, answer, extra))
        return std::move(*refused);
    // Two kinds of nothing: no product matched the filter, answered as no records, or products
    // matched but none was below its minimum, answered as an empty list.
    if (read == 0) return Reply::noRecords();
    if (out == 0) return Reply::json(Json::array());
    body += ']';
    return reply;
}

// The complement row points to a product, and its description and sale price are filled in at read
// time, so they follow later changes to that product. A complement whose product was deleted keeps
// what its row holds.
Reply complementRead(RequestContext& ctx)
{
    const TableInfo& t = table("produtoComplemento");
    Reply r = ctx.server.readRecords(
        ctx, t, applyRules(ctx.filter(0), {{"produtoref", "produto_Ref"}, {"tabelaprodutoref", nullptr}, {"user", nullptr}}));
    std::optional<Json> rows = replyRows(r);
    if (!rows) return r;
    const TableInfo& produto = table("produto");
    for (Json& row : *rows)
        if (auto p = liveRecord(ctx, produto, integer(row, fieldMember(t, "Produto_Complemento")))) {
            row[fieldMember(t, "Descricao")] = textNoCase(*p, fieldMember(produto, "Descricao"));
            row[fieldMember(t, "Venda")] = number(*p, fieldMember(produto, "Venda"));
        }
    return Reply::json(*rows);
}

// Suppliers are records of the table empresa, so the name shown is that record's RazaoSocial at
// the time of the read, looked up by Fornecedor_Ref for each row.
Reply supplierRead(RequestContext& ctx)
{
    const TableInfo& t = table("Produto_Fornecedor");
    Reply r = ctx.server.readRecords(ctx, t, applyRules(ctx.filter(0), {{"produtoref", "produto_Ref"}, {"user", nullptr}}));
    std::optional<Json> rows = replyRows(r);
    if (!rows) return r;
    const TableInfo& empresa = table("empresa");
    for (Json& row : *rows)
        if (auto e = liveRecord(ctx, empresa, integer(row, fieldMember(t, "Fornecedor_Ref"))))
            row[fieldMember(t, "Fornecedor_Razao")] = textNoCase(*e, fieldMember(empresa, "RazaoSocial"));
    return Reply::json(*rows);
}

Reply promotionRead(RequestContext& ctx)
{
    const TableInfo& t = table("ProdutoPromocao");
    const Pairs filter = ctx.filter(0);
    bool current = false;
    // A filter by codproduto does more than pick the product: it also limits the answer to
    // promotions in force now. Without that key, promotions come whatever their status and dates.
    for (const auto& [k, v] : filter) current = current || k == "codproduto";
    Reply r = ctx.server.readRecords(ctx, t, applyRules(filter, {{"codproduto", "produto_Ref"}}));
    std::optional<Json> rows = replyRows(r);
    if (!rows) return r;
    const std::string now = qv::formatDateTime("yyyy-mm-ddThh:nn:ss", qv::now());
    const TableInfo& produto = table("produto");
    Json out = Json::array();
    for (Json& row : *rows) {
        if (current) {
            if (qv::toLowerAscii(textNoCase(row, fieldMember(t, "Status"))) != "ativo") continue;
            // Cut to 19 characters, the length of the text in now, so fractions of a second play
            // no part. Text in this year-first form sorts in time order, which lets plain string
            // comparison decide.
            const std::string inicio = textNoCase(row, fieldMember(t, "DataInicio")).substr(0, 19);
            const std::string fim = textNoCase(row, fieldMember(t, "DataFim")).substr(0, 19);
            if (!inicio.empty() && inicio > now) continue;
            // An empty end means the promotion has no end. The empty test has to be there, since
            // an empty string sorts before every moment and would otherwise drop such a promotion.
            // With now at 2024-05-10T12:00:00, an end of 2024-05-10T11:59:59 is over.
            if (!fim.empty() && fim < now) continue;
        }
        // The product is looked up only for rows that passed the tests above, which spares a read
        // for each promotion left out.
        if (auto p = liveRecord(ctx, produto, integer(row, fieldMember(t, "Produto_Ref")))) {
            row[fieldMember(t, "Produto_Desc")] = textNoCase(*p, fieldMember(produto, "Descricao"));
            row[fieldMember(t, "Venda_Ant")] = number(*p, fieldMember(produto, "Venda"));
        }
        out.push_back(std::move(row));
    }
    return out.empty() ? Reply::noRecords() : Reply::json(out);
}

Reply baseBalances(RequestContext& ctx)
{
    if (!sameCompany(ctx, 1)) return wrongCompany();
    auto ref = ctx.segments.empty() ? std::nullopt : toInt(ctx.segments[0]);
    if (!ref) return Reply::readError("produto inválido");
    const TableInfo& produto = table("produto");
    auto p = liveRecord(ctx, produto, *ref);
    if (!p) return Reply::noRecords();
    auto company = ctx.server.settings().company(ctx.principal.company);
    // Answered as a list, though it has one entry, the caller's company. The stock is the
    // product's own member, so balances at locations above 1 are not part of it.
    return Reply::json(Json::array({{{"referencia", ctx.principal.company},
                                     {"nomeFantasia", company ? company->name : std::string()},
                                     {"estoque", number(*p, fieldMember(produto, "Estoque"))}}}));
}

// ---- movements ------------------------------------------------------------------------------

struct Kind {
    const char* route;
    const char* tipo;     // TipoRegistro
    const char* modelo;   // ModeloRegistro
};

// The route handlers keep references to these entries for as long as the server runs, so the table
// must stay at namespace scope; a local array would leave them dangling.
const Kind kinds[] = {
    {"ProdutoUltimasVendas", "C", "IT"},          {"ProdutoUltimasCompras", "D", "IT"},
    {"ProdutoUltimasDevolucoesSaida", "C", "DV"}, {"ProdutoUltimasDevolucoesEntrada", "D", "DV"},
    {"ProdutoUltimasTransferenciasSaida", "C", "TR"}, {"ProdutoUltimasTransferenciasEntrada", "D", "TR"},
};

// The stored record of each item line: the installment row whose record reference
// ("parcela_Ref", else its own reference) is the item's "registro_Ref".
std::map<std::int64_t, Json> recordsByRef(RequestContext& ctx)
{
    // Builds the record side of a join done in memory: item lines are matched to it by their
    // Registro_Ref. Cancelled and removed records are left out, so their lines find no match and
    // vanish from the movement answers.
    const TableInfo& reg = table("registro");
    std::map<std::int64_t, Json> out;
    for (Json& row : rowsOf(ctx, reg)) {
        const std::string status = qv::toLowerAscii(textNoCase(row, fieldMember(reg, "Status")));
        if (status == "cancelado" || status == "excluido") continue;
        // Installments of one record share a Parcela_Ref. If rows 10 and 11 both carry 10, both
        // give key 10 and emplace keeps the first one read, so an item is joined to one row and
        // not repeated per installment. A row without it is keyed by its own reference.
        std::int64_t key = integer(row, fieldMember(reg, "Parcela_Ref"));
        if (key <= 0) key = integer(row, fieldMember(reg, "Referencia"));
        out.emplace(key, std::move(row));
    }
    return out;
}

// The kind fixes the record type and model that count, so the six movement routes share this code.
// The route has checked that both path segments are there before calling it.
Reply movementRead(RequestContext& ctx, const Kind& kind)
{
    if (!sameCompany(ctx, 1)) return wrongCompany();
    auto product = toInt(ctx.segments[0]);
    if (!product) return Reply::readError("produto inválido: " + ctx.segments[0]);
    const TableInfo& item = table("registro_item");
    const TableInfo& reg = table("registro");
    // Loaded once before the loop over the item lines; the references to records taken inside that
    // loop stay valid because the map does not change.
    const auto records = recordsByRef(ctx);
    struct Line {
        std::string data;
        Json row;
    };
    std::vector<Line> lines;
    for (const Json& it : rowsOf(ctx, item, false, {memberEquals(item, "Produto_Ref", *product)})) {
        auto r = records.find(integer(it, fieldMember(item, "Registro_Ref")));
        if (r == records.end()) continue;
        const Json& rec = r->second;
        if (textNoCase(rec, fieldMember(reg, "TipoRegistro")) != kind.tipo || textNoCase(rec, fieldMember(reg, "ModeloRegistro")) != kind.modelo)
            continue;
        // The reference answered is the key of the record, not of the item line, so two lines of
        // one record show the same number.
        Json o = {{"referencia", r->first},
                  {"data", rec.value(fieldMember(reg, "Data"), Json())},
                  {"empresa_Ref", integer(rec, fieldMember(reg, "Empresa_Ref"))},
                  {"razaoSocial", textNoCase(rec, fieldMember(reg, "Empresa_Razao"))},
                  {"quantidade", number(it, fieldMember(item, "Quantidade"))},
                  {"valorUnitario", number(it, fieldMember(item, "ValorUnitario"))},
                  {"valorTotal", number(it, fieldMember(item, "ValorTotal"))},
                  {"numero", integer(rec, fieldMember(reg, "NotaFiscal_Numero"))}};
        // The date is kept beside the row as text, so the sort need not look into the JSON; a
        // record without a date has an empty text and ends up last.
        lines.push_back({textNoCase(rec, fieldMember(reg, "Data")), std::move(o)});
    }
    // Newest first; the sort is stable, so lines of the same moment keep the order the store gave
    // them. It must come before the cut to 100, or the newest lines could be the ones lost.
    std::stable_sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) { return a.data > b.data; });
    Json out = Json::array();
    for (std::size_t i = 0; i < lines.size() && i < 100; ++i) out.push_back(std::move(lines[i].row));
    return out.empty() ? Reply::noRecords() : Reply::json(out);
}

// The items sold to a company (sales "C"/"IT"), newest first, 100 at most, in the shape of the
// company's last sold items (144) or of its items sold (112).
Reply companySalesRead(RequestContext& ctx, std::int64_t company, bool itemsSold)
{
    const TableInfo& item = table("registro_item");
    const TableInfo& reg = table("registro");
    const auto records = recordsByRef(ctx);
    std::vector<std::pair<std::string, Json>> lines;
    // The customer stands on the record and not on the item line, so the lines are read unfiltered
    // and tested against their record.
    for (const Json& it : rowsOf(ctx, item)) {
        auto r = records.find(integer(it, fieldMember(item, "Registro_Ref")));
        if (r == records.end()) continue;
        const Json& rec = r->second;
        if (integer(rec, fieldMember(reg, "Empresa_Ref")) != company || textNoCase(rec, fieldMember(reg, "TipoRegistro")) != "C" ||
            textNoCase(rec, fieldMember(reg, "ModeloRegistro")) != "IT")
            continue;
        // The two shapes use the same key for different things: "referencia" is the item line's
        // own reference in the items sold, but the product's reference in the last sold items.
        Json o = itemsSold ? Json{{"referencia", integer(it, fieldMember(item, "Referencia"))},
                                  {"produto_Ref", integer(it, fieldMember(item, "Produto_Ref"))},
                                  {"descricao", textNoCase(it, fieldMember(item, "Produto_Desc"))},
                                  {"unidade", textNoCase(it, fieldMember(item, "Unidade"))},
                                  {"quantidade", number(it, fieldMember(item, "Quantidade"))},
                                  {"valorUnitario", number(it, fieldMember(item, "ValorUnitario"))},
                                  {"data", rec.value(fieldMember(reg, "Data"), Json())}}
                           : Json{{"data", rec.value(fieldMember(reg, "Data"), Json())},
                                  {"referencia", integer(it, fieldMember(item, "Produto_Ref"))},
                                  {"descricao", textNoCase(it, fieldMember(item, "Produto_Desc"))},
                                  {"quantidade", number(it, fieldMember(item, "Quantidade"))},
                                  {"valorUnitario", number(it, fieldMember(item, "ValorUnitario"))},
                                  {"desconto", number(it, fieldMember(item, "Desconto"))},
                                  {"valorTotal", number(it, fieldMember(item, "ValorTotal"))}};
        lines.emplace_back(textNoCase(rec, fieldMember(reg, "Data")), std::move(o));
    }
    std::stable_sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    Json out = Json::array();
    for (std::size_t i = 0; i < lines.size() && i < 100; ++i) out.push_back(std::move(lines[i].second));
    return out.empty() ? Reply::noRecords() : Reply::json(out);
}

// ---- product writes ---------------------------------------------------------------------------

Reply copyProduct(RequestContext& ctx)
{
    if (ctx.segments.size() < 2 || !sameCompany(ctx, 1)) return wrongCompany();
    auto ref = toInt(ctx.segments[0]);
    if (!ref || *ref <= 0) return Reply::readError("produto inválido: " + ctx.segments[0]);
    const TableInfo& produto = table("produto");
    auto p = liveRecord(ctx, produto, *ref);
    if (!p) return Reply::readError("produto não encontrado: " + ctx.segments[0]);
    // The copy is a full duplicate less its reference and registration date. Without its old
    // reference the row is stored as a new product, whose reference is the one answered.
    p->erase(fieldMember(produto, "Referencia"));
    p->erase(fieldMember(produto, "DataCadastro"));
    const std::int64_t copy = ctx.server.records().insert(ctx.author(), produto, *p);
    // The answer has an unquoted key, so it is not valid JSON and is sent as plain text. The other
    // writes that answer an id do likewise.
    return Reply::text("{id:" + std::to_string(copy) + "}");
}

Reply insertProductRef(RequestContext& ctx)
{
    Json body;
    if (!ctx.jsonBody(body)) return RequestContext::notJsonBody();
    if (!body.is_object()) return Reply::error(400, "Corpo da requisição não é um objeto JSON");
    const TableInfo& produto = table("produto");
    // Takes out the reference in whatever letter case it was sent, so the write makes a new
    // product and cannot aim at an existing one. erase already returns the following element;
    // stepping on after it would skip a member.
    for (auto it = body.begin(); it != body.end();)
        it = equalsIgnoreCase(it.key(), "referencia") ? body.erase(it) : std::next(it);
    return Reply::text("{id:" + std::to_string(ctx.server.records().insert(ctx.author(), produto, body)) + "}");
}

Reply changeCost(RequestContext& ctx)
{
    Json body;
    if (!ctx.jsonBody(body)) return RequestContext::notJsonBody();
    if (!body.is_object()) return Reply::error(400, "Corpo da requisição não é um objeto JSON");
    const TableInfo& produto = table("produto");
    std::int64_t ref = 0;
    for (auto it = body.begin(); it != body.end(); ++it)
        if (equalsIgnoreCase(it.key(), "referencia") && it->is_number_integer()) ref = it->get<std::int64_t>();
    if (ref <= 0) return Reply::error(400, "Alteração sem referência do registro");
    // The fields this route may change. Other members of the body are ignored, so a client cannot
    // alter a price or a description through it.
    static const char* const fields[] = {"Custo",         "BC_ST_Ret",   "ICMS_ST_Ret",     "ICMS_Substituto",
                                         "BC_FCP_ST_Ret", "FCP_ST_Ret",  "Aliq_ST_Ret",     "Aliq_FCP_ST_Ret",
                                         "ICMS_Efetivo"};
    Json change = Json::object();
    // Body keys are matched without regard to case but stored under the dictionary's spelling;
    // otherwise "CUSTO" would become a second member beside the real one.
    for (const char* f : fields)
        for (auto it = body.begin(); it != body.end(); ++it)
            if (equalsIgnoreCase(it.key(), fieldMember(produto, f))) change[fieldMember(produto, f)] = *it;
    Author author = ctx.author();
    // The lock is tested before the write, and the user is passed along so that it is someone
    // else's lock that stops the change.
    if (!ctx.server.locks().isFree(author.company, produto.name, ref, author.user))
        return Reply::error(400, "Erro: registro sendo alterado por outro usuário");
    if (!ctx.server.records().update(author, produto, ref, change))
        return Reply::error(400, "Registro não encontrado: " + std::to_string(ref));
    return Reply::text("{id:" + std::to_string(ref) + "}");
}

Reply stockByDate(RequestContext& ctx)
{
    std::optional<std::string> day;
    for (const auto& [k, v] : ctx.filter(0)) {
        if (k == "databasecliente" || k == "versaodb" || k == "referencialogin") continue;
        if (k != "data") return Reply::readError("campo desconhecido no filtro: " + k);
        if (!qv::fromIso8601(v) && !qv::parseDateBR(v)) return Reply::readError("data inválida: " + v);
        day = v;
    }
    if (!day) return Reply::readError("informe a data (data=aaaa-mm-dd)");
    const TableInfo& produto = table("produto");
    Json out = Json::array();
    for (const Json& p : rowsOf(ctx, produto))
        out.push_back({{"referencia", integer(p, fieldMember(produto, "Referencia"))},
                       {"descricao", textNoCase(p, fieldMember(produto, "Descricao"))},
                       {"estoque", number(p, fieldMember(produto, "Estoque"))}});
    return out.empty() ? Reply::noRecords() : Reply::json(out);
}

// ---- stock locations ----------------------------------------------------------------------------

// Location 1 "Principal" always exists.
void ensurePrincipal(RequestContext& ctx)
{
    const TableInfo& t = table("Estoque");
    ReadQuery q;
    q.id = 1;
    // Looked up by reference alone. The insert further down does not ask for reference 1: it
    // counts on an empty table giving its first row that number, which is why a table with rows in
    // it, deleted ones included, is left alone.
    if (!ctx.server.records().read(ctx.principal.company, t, q).empty()) return;
    if (!rowsOf(ctx, t, std::nullopt).empty()) return;   // references taken already: leave them
    ctx.server.records().insert(ctx.author(), t, {{fieldMember(t, "Descricao"), "Principal"}, {fieldMember(t, "Status"), "Ativo"}});
}

Reply locationsRead(RequestContext& ctx)
{
    const TableInfo& t = table("Estoque");
    // Two forms share the route. With a number as first segment it lists the live locations of
    // that company, after making sure the principal one exists; with anything else it is an
    // ordinary filtered read of the table.
    if (ctx.segments.empty() || !toInt(ctx.segments[0]))
        return ctx.server.readRecords(ctx, t, ctx.filter(0));
    if (!sameCompany(ctx, 0)) return wrongCompany();
    ensurePrincipal(ctx);
    Json out = Json::array();
    for (const Json& row : rowsOf(ctx, t))
        out.push_back({{"Referencia", integer(row, fieldMember(t, "Referencia"))},
                       {"Descricao", textNoCase(row, fieldMember(t, "Descricao"))},
                       {"Status", textNoCase(row, fieldMember(t, "Status"))}});
    return Reply::json(out);
}

Reply locationWrite(RequestContext& ctx)
{
    const TableInfo& t = table("Estoque");
    if (!sameCompany(ctx, 0)) return wrongCompany();
    Json body;
    if (!ctx.jsonBody(body)) return RequestContext::notJsonBody();
    if (!body.is_object()) return Reply::error(400, "Corpo da requisição não é um objeto JSON");
    const std::optional<std::int64_t> key = bodyKey(body);
    if (!key) return Reply::error(400, "Erro: referência inválida");
    // A key of 0 asks for a new location and one above 0 changes an existing one; negative keys
    // are refused below.
    std::int64_t ref = *key;
    std::string descricao, status;
    for (auto it = body.begin(); it != body.end(); ++it) {
        if (equalsIgnoreCase(it.key(), "descricao") && it->is_string()) descricao = qv::trim(it->get<std::string>());
        if (equalsIgnoreCase(it.key(), "status") && it->is_string()) status = it->get<std::string>();
    }
    if (descricao.empty()) return Reply::error(400, "Erro: informe a descrição do estoque");
    if (ref < 0) return Reply::error(400, "Erro: referência inválida");
    // The status is compared as sent, before the default is applied further down, so a change to
    // location 1 has to carry the status "Ativo" itself.
    if (ref == 1 && !equalsIgnoreCase(status, "Ativo"))
        return Reply::error(400, "Erro: o estoque Principal não pode ser inativado");
    // Has to run before the insert: in an empty table the new location would otherwise take
    // reference 1, which stands for the product's own stock everywhere else.
    ensurePrincipal(ctx);
    Json change = {{fieldMember(t, "Descricao"), descricao}, {fieldMember(t, "Status"), status.empty() ? "Ativo" : status}};
    Author author = ctx.author();
    if (ref == 0) {
        ref = ctx.server.records().insert(author, t, change);
    } else {
        if (!ctx.server.locks().isFree(author.company, t.name, ref, author.user))
            return Reply::error(400, "Erro: registro sendo alterado por outro usuário");
        if (!ctx.server.records().update(author, t, ref, change))
            return Reply::error(400, "Erro: estoque não encontrado: " + std::to_string(ref));
    }
    return Reply::json({{"Sucesso", true}, {"Referencia", ref}});
}

Reply balanceRead(RequestContext& ctx)
{
    if (ctx.segments.size() < 3) return Reply::readError("use ProdutoEstoque/<produto>/<estoque>/<empresa>");
    if (!sameCompany(ctx, 2)) return wrongCompany();
    auto product = toInt(ctx.segments[0]);
    auto location = toInt(ctx.segments[1]);
    if (!product || *product <= 0) return Reply::readError("produto inválido: " + ctx.segments[0]);
    if (!location || *location < 0) return Reply::readError("Estoque invalido: " + ctx.segments[1]);
    // From here on 0 and 1 are the same location, and the reply names it as 1.
    const std::int64_t l = *location == 0 ? 1 : *location;
    const TableInfo& produto = table("produto");
    auto p = liveRecord(ctx, produto, *product);
    if (!p) return Reply::readError("produto não encontrado: " + ctx.segments[0]);
    double saldo = number(*p, fieldMember(produto, "Estoque"));
    // Location 1 is answered from the product already read. For the others the location must
    // exist, so an unknown one is an error, while a known one without a balance row for this
    // product reads 0.
    if (l > 1) {
        ensurePrincipal(ctx);
        if (!liveRecord(ctx, table("Estoque"), l)) return Reply::readError("estoque não encontrado: " + std::to_string(l));
        auto b = balances(ctx);
        auto it = b.byLocation.find({*product, l});
        saldo = it == b.byLocation.end() ? 0.0 : it->second;
    }
    return Reply::json({{"Produto_Ref", *product}, {"Estoque_Ref", l}, {"Estoque", saldo}});
}

// ---- the stock cache --------------------------------------------------------------------------

Reply cacheRead(RequestContext& ctx, const char* tableName, bool byLocation)
{
    const TableInfo& t = table(tableName);
    ReadQuery q;
    std::int64_t page = 1, size = 500;
    std::optional<std::int64_t> location;
    for (const auto& [k, v] : ctx.filter(0)) {
        if (k == "databasecliente" || k == "versaodb" || k == "referencialogin") continue;
        if (k == "paginacaopaginaatual" || k == "paginacaonumeroregistros") {
            auto n = toInt(v);
            // The limit holds for the page number and the page size alike, so the product of the
            // two computed below stays under ten thousand million and cannot overflow.
            if (!n || *n < 1 || *n > 100000) return Reply::readError("valor inválido para " + k + ": " + v);
            (k == "paginacaopaginaatual" ? page : size) = *n;
        } else if (k == "ultalteracao") {
            std::string m = v;
            // The moment may come with a "T" or a space between date and time; the query gets the
            // form with a space. "2024-05-10T08:30:00" becomes "2024-05-10 08:30:00", and what
            // follows the seconds is cut off.
            if (m.size() >= 19 && m[10] == 'T') m[10] = ' ';
            if (m.size() < 19 || m[4] != '-' || m[7] != '-' || m[10] != ' ' || m[13] != ':')
                return Reply::readError("momento inválido em ultalteracao: " + v);
            q.changedSince = m.substr(0, 19);
        } else if (k == "estoque_ref" && byLocation) {
            auto n = toInt(v);
            if (!n || *n < 0) return Reply::readError("Estoque invalido: " + v);
            location = *n == 0 ? 1 : *n;
        } else {
            return Reply::readError("campo desconhecido no filtro: " + k);
        }
    }
    if (t.id == 183) ensurePrincipal(ctx);
    if (location) q.conditions.push_back(memberEquals(t, "Estoque_Ref", *location));
    // The server time is taken before the read. A change stored while the rows are being read is
    // then not older than the time answered, and a client that asks again from that time still
    // gets it.
    const std::string now = qv::toIso8601(qv::now(), true);
    const auto all = ctx.server.records().read(ctx.principal.company, t, q);
    // Deleted rows come too: a location says so in its status, a balance or a serial reads 0.
    std::set<std::int64_t> deleted;
    // The rows do not tell here whether they are deleted, so for a table without a status field a
    // second read, under the same conditions, collects the references of the deleted ones.
    if (!t.field("Status")) {
        ReadQuery qd = q;
        qd.deleted = true;
        for (const std::string& d : ctx.server.records().read(ctx.principal.company, t, qd))
            deleted.insert(integer(Json::parse(d), fieldMember(t, "Referencia")));
    }
    // Pages start at 1 and are cut out of the full result in memory. Page 3 of size 500 starts at
    // index 1000 and ends before 1500.
    const std::size_t from = static_cast<std::size_t>((page - 1) * size);
    Json list = Json::array();
    for (std::size_t i = from; i < all.size() && i < from + static_cast<std::size_t>(size); ++i) {
        Json row = Json::parse(all[i]);
        Json o = Json::object();
        for (const FieldInfo& f : t.fields) {
            auto it = row.find(f.member);
            Json v = it == row.end() ? Json() : *it;
            // Stored moments are the server's local time; the cache carries them in UTC.
            if (f.isDateTime() && v.is_string())
                if (auto m = qv::fromIso8601(v.get<std::string>())) v = qv::toIso8601(*m, true);
            // Keyed by the dictionary's column name, unlike the other answers, which use the
            // member name of the stored rows. A field the row does not have is sent as null, so
            // the rows of a table share one shape.
            o[f.column] = std::move(v);
        }
        const std::int64_t ref = integer(row, fieldMember(t, "Referencia"));
        o[t.field("Referencia")->column] = ref;
        // Deleted references exist only for tables without a status field, so such a table must
        // have a stock field for this line to write to. Adding a table to the cache routes means
        // checking that first.
        if (deleted.count(ref)) o[t.field("Estoque")->column] = 0.0;
        list.push_back(std::move(o));
    }
    // With 1500 rows and size 500, page 3 ends exactly at the last row and is marked "S". A page
    // past the end gives an empty list, also marked "S", so a client that keeps asking comes to a
    // stop.
    const bool last = from + static_cast<std::size_t>(size) >= all.size();
    return Reply::json(Json::array({{{"PaginaFim", last ? "S" : "N"}, {"DataHoraServidor", now}}, {{"Lista", list}}}));
}

// A product's bar code is its own: a write naming a bar code another product holds is refused.
Reply productWrite(RequestContext& ctx)
{
    Json body;
    if (!ctx.jsonBody(body)) return RequestContext::notJsonBody();
    if (!body.is_object()) return Reply::error(400, "Corpo da requisição não é um objeto JSON");
    const TableInfo& produto = table("produto");
    // The body is read here only to check the bar code; the store's general write takes the
    // request itself afterwards.
    std::string codigo;
    std::int64_t ref = 0;
    for (auto it = body.begin(); it != body.end(); ++it) {
        if (equalsIgnoreCase(it.key(), "codigoBarras") && it->is_string()) codigo = qv::trim(it->get<std::string>());
        if (equalsIgnoreCase(it.key(), "referencia") && it->is_number_integer()) ref = it->get<std::int64_t>();
    }
    // An empty or blank bar code is not checked, so many products may go without one.
    if (!codigo.empty()) {
        ReadQuery q;
        SqlFragment c;
        c.sql = "json_extract(data, ?) = ?";
        c.values.emplace_back("$." + fieldMember(produto, "CodigoBarras"));
        c.values.emplace_back(codigo);
        q.conditions.push_back(std::move(c));
        for (const std::string& r : ctx.server.records().read(ctx.principal.company, produto, q)) {
            const std::int64_t outro = integer(Json::parse(r), fieldMember(produto, "Referencia"));
            // A product may be saved again with its own bar code, as the row found is then the row
            // written. A new product has ref 0 here, so a row holding the code refuses it.
            if (outro != ref)
                return Reply::error(400, "Código de Barras não pode ser duplicado. Produto : " + std::to_string(outro) + ".");
        }
    }
    return ctx.server.writeRecord(ctx, produto, false);
}

// ---- price-table entries, kits and the shopping list

// A write whose integer member `field` is not above 0 is refused with `message`; otherwise stored.
Reply writeNaming(RequestContext& ctx, const char* tableName, const char* field, const std::string& message)
{
    Json body;
    if (!ctx.jsonBody(body)) return RequestContext::notJsonBody();
    if (!body.is_object()) return Reply::error(400, "Corpo da requisição não é um objeto JSON");
    const TableInfo& t = table(tableName);
    // A missing member and one that is not a number both leave 0 and are refused. A fraction is
    // cut to its whole part, so 0.5 is refused as well.
    std::int64_t value = 0;
    for (auto it = body.begin(); it != body.end(); ++it)
        if (equalsIgnoreCase(it.key(), field) && it->is_number()) value = it->get<std::int64_t>();
    if (value <= 0) return Reply::error(400, message);
    return ctx.server.writeRecord(ctx, t, false);
}

// A kit used by a stored record item (through one of its items) can no longer change.
Reply kitUsageCheck(RequestContext& ctx)
{
    if (ctx.segments.size() < 2 || !sameCompany(ctx, 1)) return wrongCompany();
    auto kit = toInt(ctx.segments[0]);
    if (!kit) return Reply::readError("kit inválido: " + ctx.segments[0]);
    const TableInfo& item = table("KitProduto_Item");
    std::set<std::int64_t> items;
    // Deleted kit items are read too: a stored line may still name an item that has since been
    // taken out of the kit, and that is a use of the kit all the same.
    for (const Json& i : rowsOf(ctx, item, std::nullopt, {memberEquals(item, "KitProduto_Ref", *kit)}))
        items.insert(integer(i, member(item, "Referencia")));
    // A kit that never had items cannot have been used, so the long read of the record lines is
    // spared.
    if (!items.empty()) {
        const TableInfo& linha = table("registro_item");
        const std::string& m = member(linha, "KitProdutoItem_Ref");
        for (const Json& r : rowsOf(ctx, linha))
            if (items.count(integer(r, m))) return Reply::error(400, "Kit já utilizado em lançamento.");
    }
    return Reply::text("{id:" + std::to_string(*kit) + "}");
}

// The shopping list's rows carry their product's unit and current stock.
Reply shoppingListRead(RequestContext& ctx)
{
    const TableInfo& t = table("ListaCompra");
    Reply r = ctx.server.readRecords(ctx, t, applyRules(ctx.filter(0), {{"produtoref", "produto_Ref"}}));
    std::optional<Json> rows = replyRows(r);
    if (!rows) return r;
    const TableInfo& produto = table("produto");
    for (Json& row : *rows)
        if (auto p = liveRecord(ctx, produto, integer(row, member(t, "Produto_Ref")))) {
            row[member(t, "Unidade")] = text(*p, member(produto, "Unidade"));
            row[member(t, "Estoque")] = number(*p, member(produto, "Estoque"));
        }
    return Reply::json(*rows);
}

Reply shoppingListClear(RequestContext& ctx)
{
    if (ctx.segments.empty() || !sameCompany(ctx, 0)) return wrongCompany();
    const TableInfo& t = table("ListaCompra");
    const Author author = ctx.author();
    // The rows are marked as deleted, one by one, and not removed. The whole list of the company
    // is cleared, whoever added the rows.
    for (const Json& r : rowsOf(ctx, t)) ctx.server.records().markDeleted(author, t, integer(r, member(t, "Referencia")));
    return Reply::text("{id:0}");
}

// ---- price update after a purchase

// The price that keeps the margin over a new cost: price x new / current to the cent, half away
// from zero, exact; the price itself, in cents, while there is no current cost.
Currency precoSugerido(double preco, double novo, double atual)
{
    const Currency p = Currency::fromDouble(preco);
    // No current cost means no margin to keep, and this return also keeps the division below from
    // meeting a zero divisor.
    if (atual <= 0) return qv::roundCents(p);
    // A price of 10.00 on a cost of 4.00 that rises to 5.00 gives 10.00 x 5 / 4 = 12.50.
    return qv::shareCents(p, Currency::fromDouble(novo), Currency::fromDouble(atual));
}

// One row per product of the purchase whose cost changed or that has no sale price, and one more
// per price-table entry of that product; the suggested price keeps the current margin over the cost.
Reply priceUpdateRead(RequestContext& ctx)
{
    std::optional<std::int64_t> parcela;
    for (const auto& [k, v] : ctx.filter(0)) {
        if (k == "databasecliente" || k == "versaodb" || k == "referencialogin") continue;
        if (k != "parcelaref") return Reply::readError("campo desconhecido no filtro: " + k);
        parcela = toInt(v);
        if (!parcela) return Reply::readError("valor inválido para parcelaref: " + v);
    }
    if (!parcela) return Reply::readError("informe parcelaref");
    const TableInfo& item = table("registro_item");
    const TableInfo& produto = table("produto");
    const TableInfo& entrada = table("TabelaProduto_Item");
    const TableInfo& tabela = table("TabelaProduto");
    Json out = Json::array();
    std::set<std::int64_t> vistos;
    for (const Json& it : rowsOf(ctx, item, false, {memberEquals(item, "Registro_Ref", *parcela)})) {
        const std::int64_t ref = integer(it, member(item, "Produto_Ref"));
        // insert reports false for a product already seen, so a product bought on several lines of
        // the purchase is listed once, with the cost of the first line read. Lines without a
        // product are skipped.
        if (ref <= 0 || !vistos.insert(ref).second) continue;
        auto p = liveRecord(ctx, produto, ref);
        if (!p) continue;
        const double atual = number(*p, member(produto, "Custo"));
        double novo = number(it, member(item, "Custo"));
        // A line that carries no cost of its own is judged by its unit price.
        if (novo <= 0) novo = number(it, member(item, "ValorUnitario"));
        // A product without a sale price (one the purchase's import registered) is listed even
        // when its cost did not move: it has no price to sell by yet.
        const bool custoMudou = std::abs(novo - atual) >= 0.00005;
        if (!custoMudou && number(*p, member(produto, "Venda")) > 0) continue;
        // In percent of the current cost: from 4.00 to 5.00 gives 25. Without a current cost there
        // is nothing to divide by and the change is given as 100; an unmoved cost gives 0.
        const double variacao = !custoMudou ? 0.0 : atual > 0 ? (novo - atual) * 100.0 / atual : 100.0;
        auto linha = [&](const std::string& nomeTabela, std::int64_t entradaRef, double preco) {
            // price x new cost / current cost to the cent, half away from zero, on the exact
            // amounts (a binary quotient such as 120.525 lands below its tie).
            const double centavos = precoSugerido(preco, novo, atual).toDouble();
            // The reference is only the row's number in this answer, starting at 1, not a stored
            // key. The new price starts as the suggested one and the action as 3, which
            // priceUpdateApply takes as cost and price together.
            out.push_back({{"referencia", static_cast<std::int64_t>(out.size() + 1)}, {"tabelaProduto", nomeTabela},
                           {"produto_Ref", ref}, {"tabelaProdutoItem_Ref", entradaRef},
                           {"descricao", text(*p, member(produto, "Descricao"))}, {"custoAtual", atual}, {"custoNovo", novo},
                           {"precoAtual", preco}, {"atualizacaoCusto", variacao}, {"precoSugerido", centavos},
                           {"precoNovo", centavos}, {"pAcao", ""}, {"acao", 3}});
        };
        // The product's own price goes first, with entry 0; priceUpdateApply reads an entry of 0
        // as the product itself.
        linha("", 0, number(*p, member(produto, "Venda")));
        for (const Json& e : rowsOf(ctx, entrada, false, {memberEquals(entrada, "Produto_Ref", ref)})) {
            auto t = liveRecord(ctx, tabela, integer(e, member(entrada, "TabelaProduto_Ref")));
            // An entry whose price table was deleted is still listed, with an empty table name.
            linha(t ? text(*t, member(tabela, "Descricao")) : std::string(), integer(e, member(entrada, "Referencia")),
                  number(e, member(entrada, "Venda")));
        }
    }
    return Reply::json(out);
}

// Applies a row's action: 0 keeps everything, 1 the cost, 2 the price (the product's own or the
// price-table entry's), 3 both; every action records the purchase cost as the last one.
Reply priceUpdateApply(RequestContext& ctx, bool lastCostOnly)
{
    Json body;
    if (!ctx.jsonBody(body)) return RequestContext::notJsonBody();
    if (!body.is_object()) return Reply::error(400, "Corpo da requisição não é um objeto JSON");
    const TableInfo& linha = table("AtualizaPreco");
    const std::int64_t ref = integer(body, member(linha, "Produto_Ref"));
    const std::int64_t entrada = integer(body, member(linha, "TabelaProdutoItem_Ref"));
    // The last-cost route shares this code by forcing action 0, whatever action the body names.
    const std::int64_t acao = lastCostOnly ? 0 : integer(body, member(linha, "Acao"));
    const double custo = number(body, member(linha, "CustoNovo"));
    const double preco = number(body, member(linha, "PrecoNovo"));
    if (acao < 0 || acao > 3) return Reply::error(400, "Ação inválida: " + std::to_string(acao));
    // Checked before the first write, so a refused price leaves the costs unchanged as well.
    if ((acao == 2 || acao == 3) && preco <= 0) return Reply::error(400, "Preço inválido para o produto " + std::to_string(ref));
    const TableInfo& produto = table("produto");
    if (!liveRecord(ctx, produto, ref)) return Reply::error(400, "Produto não encontrado: " + std::to_string(ref));
    const Author author = ctx.author();
    Json mudanca = {{member(produto, "CustoUltimaCompra"), custo}};
    if (acao == 1 || acao == 3) mudanca[member(produto, "Custo")] = custo;
    // A row for a price-table entry must not touch the product's own price. With action 3, entry
    // 12, cost 5.00 and price 12.50, the product gets both costs as 5.00 and entry 12 gets the
    // sale price 12.50.
    if ((acao == 2 || acao == 3) && entrada <= 0) mudanca[member(produto, "Venda")] = preco;
    ctx.server.records().update(author, produto, ref, mudanca);
    if ((acao == 2 || acao == 3) && entrada > 0)
        ctx.server.records().update(author, table("TabelaProduto_Item"), entrada, {{member(table("TabelaProduto_Item"), "Venda"), preco}});
    return Reply::text("{id:" + std::to_string(ref) + "}");
}

// ---- stock adjustments ------------------------------------------------------------------------

// A product's balance at a location (location 1 is the product's own stock).
double balanceAt(const Json& product, std::int64_t location, const Balances& b)
{
    // The balances are not looked at for location 1, so callers may pass an empty Balances there
    // and spare the read. For other locations they must have been filled by balances().
    if (location <= 1) return number(product, fieldMember(table("produto"), "Estoque"));
    auto it = b.byLocation.find({integer(product, fieldMember(table("produto"), "Referencia")), location});
    return it == b.byLocation.end() ? 0.0 : it->second;
}

// Sets a product's balance at a location.
void setBalance(RequestContext& ctx, std::int64_t product, std::int64_t location, double value)
{
    setStockBalance(ctx.server.records(), ctx.author(), product, location, value);
}

// The product list of the adjustment screen: each product of a page with its balance at the
// location ("estoque_ref", 1 when absent), the balance at the end of the last recalculation day
// (the balance less the adjustments dated after it) and a blank new stock.
Reply adjustmentProductsRead(RequestContext& ctx)
{
    const TableInfo& produto = table("produto");
    Pairs kept;
    std::int64_t location = 1;
    for (const auto& [k, v] : ctx.filter(0)) {
        if (k == "estoque_ref") {
            auto n = toInt(v);
            if (!n || *n < 0) return Reply::readError("Estoque invalido: " + v);
            location = *n == 0 ? 1 : *n;
        } else {
            kept.emplace_back(k, v);
        }
    }
    if (location > 1) {
        ensurePrincipal(ctx);
        // An unknown location is refused here; otherwise the products would come with a balance of
        // 0 and look as if the place were empty.
        if (!liveRecord(ctx, table("Estoque"), location)) return Reply::readError("estoque não encontrado: " + std::to_string(location));
    }
    Reply r = ctx.server.readRecords(ctx, produto, kept);
    std::optional<Json> rows = replyRows(r);
    if (!rows) return r;
    // Reading the balances of the whole company is only worth it when a location above 1 is shown.
    const Balances b = location > 1 ? balances(ctx) : Balances{};
    std::map<std::int64_t, double> later;   // product -> adjusted after the recalculation day
    // Without a recalculation day the map stays empty, nothing is taken off, and the balance at
    // that day equals the present one.
    if (auto day = ctx.server.stockRecalcDay(ctx.principal.company))
        later = adjustedAfter(ctx.server.records(), ctx.principal.company, location, *day);
    Json out = Json::array();
    for (const Json& p : *rows) {
        const std::int64_t ref = integer(p, fieldMember(produto, "Referencia"));
        const double saldo = balanceAt(p, location, b);
        auto it = later.find(ref);
        // With a present balance of 20 and adjustments of +5 dated after the recalculation day,
        // the earlier balance is 20 - 5 = 15. A product without later adjustments shows the same
        // figure twice.
        out.push_back({{"Referencia", ref},
                       {"Descricao", textNoCase(p, fieldMember(produto, "Descricao"))},
                       {"Unidade", textNoCase(p, fieldMember(produto, "Unidade"))},
                       {"Estoque_Inventario", saldo - (it == later.end() ? 0.0 : it->second)},
                       {"Estoque", saldo},
                       {"EstoqueNovo", ""}});
    }
    return Reply::json(out);
}

// A stored adjustment line sets the product's balance at its location: to the counted stock, or,
// for a line dated before today, moves it by the line's difference (what moved after that day stays).
Reply adjustmentLineWrite(RequestContext& ctx)
{
    Json body;
    if (!ctx.jsonBody(body)) return RequestContext::notJsonBody();
    if (!body.is_object()) return Reply::error(400, "Corpo da requisição não é um objeto JSON");
    const TableInfo& a = table("AjusteEstoque");
    // Lines can only be added. Storing a line changes the stock, so writing the same line again
    // would apply its effect a second time.
    if (integer(body, "referencia") > 0) return Reply::error(400, "Erro: um ajuste de estoque gravado não pode ser alterado");
    const std::int64_t product = integer(body, fieldMember(a, "Produto_Ref"));
    std::int64_t location = integer(body, fieldMember(a, "Estoque_Ref"));
    // Location 0, or none given, means location 1, as in the reads.
    if (location == 0) location = 1;
    if (product <= 0 || !liveRecord(ctx, table("produto"), product))
        return Reply::error(400, "Erro: produto do ajuste não encontrado: " + std::to_string(product));
    if (location < 0 || (location > 1 && !liveRecord(ctx, table("Estoque"), location)))
        return Reply::error(400, "Erro: estoque do ajuste não encontrado: " + std::to_string(location));
    const std::int64_t header = integer(body, fieldMember(a, "AjusteEstoquePrincipal_Ref"));
    // The product, the location and the header are all looked up before anything is written, so a
    // refused line leaves neither a row nor a changed balance behind.
    if (header <= 0 || !liveRecord(ctx, table("AjusteEstoquePrincipal"), header))
        return Reply::error(400, "Erro: ajuste de estoque sem cabeçalho");
    // The line sets the balance from its count (or, back-dated, moves it by its difference): a line
    // without them would set the stock to nothing.
    auto given = [&](const char* field) {
        // Tells a value that was really sent from a missing one: a number, or text that reads as a
        // decimal. number() alone could not make that difference for a count of 0, which is valid.
        const Json* v = memberNoCase(body, fieldMember(a, field));
        return v && (v->is_number() || (v->is_string() && parseDecimal(v->get<std::string>())));
    };
    auto day = storedDay(body, fieldMember(a, "DataAjuste"));
    // A line without a readable date counts as one of today and sets the balance to its count.
    const bool backDated = day && *day < qv::today();
    if (!given("EstoqueNovo"))
        return Reply::error(400, "Erro: informe o estoque contado (estoqueNovo) da linha do ajuste de estoque");
    if (backDated && !given("EstoqueAjuste"))
        return Reply::error(400, "Erro: informe a diferença (estoqueAjuste) da linha do ajuste de estoque com data anterior a hoje");
    const double counted = number(body, fieldMember(a, "EstoqueNovo"));
    if (counted < 0)
        return Reply::error(400, "Erro: o estoque contado não pode ser negativo: informe a quantidade contada, 0 ou mais");
    Reply r = ctx.server.writeRecord(ctx, a, true);
    // The balance is only touched once the line has been stored; a refused write returns here with
    // the stock as it was.
    if (r.status != 200) return r;
    auto p = liveRecord(ctx, table("produto"), product);
    const Balances b = location > 1 ? balances(ctx) : Balances{};
    const double saldo = balanceAt(*p, location, b);
    // With a balance of 20, a count of 8 and a difference of -2, a line of today sets the stock to
    // 8, while one dated earlier moves it to 18, because the count of that past day no longer
    // describes the present stock.
    setBalance(ctx, product, location, backDated ? saldo + number(body, fieldMember(a, "EstoqueAjuste")) : counted);
    return r;
}

} // namespace

void registerProductRoutes(Server& s)
{
    const RouteOptions adm{{"Adm"}};
    // The departments' look-up searches its identifier by the first field.
    setFilterFieldsFirst("Departamento", {"Referencia", "Descricao"});
    s.addRoute("GET", "Produto", Callers::form("Produto"), [](RequestContext& ctx) { return productRead(ctx, false); }, adm);
    s.addRoute("PUT", "Produto", Callers::form("Produto"), productWrite, adm);
    s.addRoute("GET", "TabelaProduto_Item", Callers::form("Produto"), [](RequestContext& ctx) {
        return ctx.server.readRecords(ctx, table("TabelaProduto_Item"),
                                      applyRules(ctx.filter(0), {{"tabelaprodutoref", "tabelaProduto_Ref"}}));
    }, adm);
    // Both methods run through the same check, so a price-table entry cannot be stored without its
    // product, nor a kit item without its kit, whichever one the client uses.
    for (const char* m : {"PUT", "POST"}) {
        s.addRoute(m, "TabelaProduto_Item", Callers::form("Produto"), [](RequestContext& ctx) {
            return writeNaming(ctx, "TabelaProduto_Item", "produto_Ref", "Item da tabela de preço sem produto.");
        }, adm);
        s.addRoute(m, "KitProduto_Item", Callers::form("Produto"), [](RequestContext& ctx) {
            return writeNaming(ctx, "KitProduto_Item", "kitProduto_Ref", "Item de kit sem kit.");
        }, adm);
    }
    s.addRoute("GET", "KitProduto_Item", Callers::form("Produto"), [](RequestContext& ctx) {
        return ctx.server.readRecords(ctx, table("KitProduto_Item"),
                                      applyRules(ctx.filter(0), {{"kitprodutoref", "kitProduto_Ref"}}));
    }, adm);
    s.addRoute("GET", "KitProdutoVerificaLancamento", Callers::form("Produto", Right::Consult), kitUsageCheck, adm);
    s.addRoute("GET", "ListaCompra", Callers::form("ListaCompra", Right::Consult), shoppingListRead, adm);
    s.addRoute("GET", "AtualizaPreco", Callers::form("Produto", Right::Consult), priceUpdateRead, adm);
    s.addRoute("GET", "AjusteEstoque", Callers::form("Produto", Right::Consult), [](RequestContext& ctx) {
        return ctx.server.readRecords(ctx, table("AjusteEstoque"),
                                      applyRules(ctx.filter(0), {{"codproduto", "produto_Ref"},
                                                                 {"ajusteestoqueprincipalref", "ajusteEstoquePrincipal_Ref"}}));
    }, adm);
    s.addRoute("PUT", "AjusteEstoque", Callers::form("Produto", Right::Update), adjustmentLineWrite, adm);
    s.addRoute("GET", "ProdutoAjusteEstoque", Callers::form("Produto", Right::Consult), adjustmentProductsRead, adm);
    s.addRoute("POST", "AtualizaPreco", Callers::form("Produto", Right::Update), [](RequestContext& ctx) { return priceUpdateApply(ctx, false); }, adm);
    s.addRoute("POST", "AtualizaUltimoCusto", Callers::form("Produto", Right::Update), [](RequestContext& ctx) { return priceUpdateApply(ctx, true); }, adm);
    s.addRoute("DELETE", "ApagarListaCompra", Callers::form("ListaCompra", Right::Remove), shoppingListClear, adm);
    s.addRoute("POST", "Produto", Callers::form("Produto"), productWrite, adm);
    s.addRoute("GET", "ProdutoResumo", Callers::form("Produto", Right::Consult), [](RequestContext& ctx) { return productRead(ctx, true); }, adm);
    s.addRoute("GET", "ProdutoComplemento", Callers::form("Produto", Right::Consult), complementRead, adm);
    s.addRoute("GET", "ProdutoFornecedor", Callers::form("Produto", Right::Consult), supplierRead, adm);
    s.addRoute("GET", "ProdutoPromocao", Callers::form("Produto", Right::Consult), promotionRead, adm);
    s.addRoute("GET", "ProdutoConsultarEstoqueBases", Callers::form("Produto", Right::Consult), baseBalances, adm);
    for (const Kind& k : kinds)
        s.addRoute("GET", k.route, Callers::form("Produto", Right::Consult), [&k](RequestContext& ctx) {
            // Checked before the call, as movementRead takes the product from segments[0]; the
            // message gives the path to use.
            if (ctx.segments.size() < 2) return Reply::readError(std::string("use ") + k.route + "/<produto>/<empresa>");
            return movementRead(ctx, k);
        }, adm);
    s.addRoute("GET", "ProdutoUltimasVendasItens", Callers::form("Produto", Right::Consult), [](RequestContext& ctx) {
        if (ctx.segments.size() < 2) return Reply::readError("use ProdutoUltimasVendasItens/<empresa>/<cliente>");
        if (!sameCompany(ctx, 1)) return wrongCompany();
        auto company = toInt(ctx.segments[0]);
        if (!company) return Reply::readError("empresa inválida: " + ctx.segments[0]);
        return companySalesRead(ctx, *company, false);
    }, adm);
    s.addRoute("GET", "ClienteItensVendidos", Callers::form("Empresa", Right::Consult), [](RequestContext& ctx) {
        std::optional<std::int64_t> company;
        for (const auto& [k, v] : ctx.filter(0)) {
            if (k == "databasecliente" || k == "versaodb" || k == "referencialogin") continue;
            // Three names are accepted for the same company; if several are sent, the last one
            // counts. Another key is refused rather than ignored, so a misspelt filter does not
            // pass for a valid one.
            if (k != "codempresa" && k != "empresa_ref" && k != "id")
                return Reply::readError("campo desconhecido no filtro: " + k);
            company = toInt(v);
            if (!company) return Reply::readError("empresa inválida: " + v);
        }
        if (!company) return Reply::readError("informe a empresa (codempresa=<n>)");
        return companySalesRead(ctx, *company, true);
    }, adm);
    s.addRoute("GET", "CopiarProduto", Callers::form("Produto", Right::Insert), copyProduct, adm);
    s.addRoute("PUT", "ProdutoRef", Callers::form("Produto", Right::Insert), insertProductRef, adm);
    s.addRoute("POST", "ProdutoAlterarCusto", Callers::form("Produto", Right::Update), changeCost, adm);
    s.addRoute("GET", "ProdutoEstoquePorData", Callers::form("Produto", Right::Consult), stockByDate, adm);
    s.addRoute("GET", "Estoque", Callers::form("Produto", Right::Consult), locationsRead, adm);
    // A new location (no key) asks for the insert right, a change of one for the update.
    s.addRoute("PUT", "Estoque", Callers::form("Produto"), locationWrite, adm);
    s.addRoute("GET", "ProdutoEstoque", Callers::form("Produto", Right::Consult), balanceRead, adm);
    s.addRoute("GET", "EstoqueCache", Callers::form("Produto", Right::Consult), [](RequestContext& ctx) { return cacheRead(ctx, "Estoque", false); }, adm);
    // Of the three cache routes only this one takes a location in its filter; the other two answer
    // such a key as an unknown field.
    s.addRoute("GET", "ProdutoEstoqueCache", Callers::form("Produto", Right::Consult), [](RequestContext& ctx) { return cacheRead(ctx, "Produto_Estoque", true); }, adm);
    s.addRoute("GET", "ProdutoSerieCache", Callers::form("Produto", Right::Consult), [](RequestContext& ctx) { return cacheRead(ctx, "Produto_Serie", false); }, adm);
}

} // namespace qv::server
