/*
 * Handles the comanda, break-down and recipe routes. The writing handlers check path or body
 * first, then change records through the server's store and answer "{id:n}" or an error.
 * Break-downs and recipes share one writer, writeAggregate, which saves a head and then its items
 * linked to the head's key. Costs and prices come from the live product through fillHead and
 * fillItem, which serve both that writer and the row completers, so a change to either reaches
 * saved and completed rows alike. The helpers keep no state between requests.
 */
#include "production_routes.h"

#include <charconv>

#include "record_aggregate.h"
#include "route_path.h"
#include "row_access.h"
#include "server.h"

namespace qv::server {

namespace {

using Json = nlohmann::json;

// Parses the whole text as a signed 64-bit integer. "1250" gives 1250 and "-3" gives -3; "12.5"
// stops at the point, "+5" and " 5" do not start a number for from_chars, and a value beyond 64
// bits sets ec, so these give nullopt, as does empty text. The sign is left to the caller.
std::optional<std::int64_t> wholeNumber(const std::string& text)
{
    std::int64_t n = 0;
    const char* b = text.data();
    const char* e = b + text.size();
    auto r = std::from_chars(b, e, n);
    if (b == e || r.ec != std::errc() || r.ptr != e) return std::nullopt;
    return n;
}

// Looks the reference up among the live rows for the caller's company. Zero or a negative
// reference returns nullopt before any query, so callers may pass an unset product reference.
std::optional<Json> liveRecord(RequestContext& ctx, const TableInfo& t, std::int64_t ref)
{
    if (ref <= 0) return std::nullopt;
    auto rows = liveRows(ctx.server.records(), ctx.principal.company, t, {refIn({ref})});
    if (rows.empty()) return std::nullopt;
    return rows.front();
}

const std::string& m(const TableInfo& t, const char* field) { return dictionaryMember(t, field); }

// fillHead looks each of these names up in both the head table and produto, so a name added here
// must exist in both.
const char* const kImpostosRetidos[] = {"BC_ST_Ret",     "ICMS_ST_Ret",     "ICMS_Substituto", "Aliq_ST_Ret",
                                        "BC_FCP_ST_Ret", "Aliq_FCP_ST_Ret", "FCP_ST_Ret",      "ICMS_Efetivo"};

// Cost and price of an item row from its product as it is now.
void fillItem(RequestContext& ctx, const TableInfo& t, Json& row)
{
    const TableInfo& produto = dictionaryTable("produto");
    auto p = liveRecord(ctx, produto, integer(row, m(t, "Produto_Ref")));
    // Without a live product the row keeps the values it came with.
    if (!p) return;
    row[m(t, "Custo")] = number(*p, m(produto, "Custo"));
    row[m(t, "Venda")] = number(*p, m(produto, "Venda"));
    // A description already in the row wins and the product's is the fallback, whereas cost and
    // price are overwritten each time.
    if (textNoCase(row, m(t, "Produto_Desc")).empty()) row[m(t, "Produto_Desc")] = textNoCase(*p, m(produto, "Descricao"));
}

// A break-down's main product: its cost and withheld-tax values; a recipe's: its price.
void fillHead(RequestContext& ctx, const TableInfo& t, Json& row)
{
    const TableInfo& produto = dictionaryTable("produto");
    auto p = liveRecord(ctx, produto, integer(row, m(t, "Produto_Ref")));
    if (!p) return;
    if (textNoCase(row, m(t, "Produto_Desc")).empty()) row[m(t, "Produto_Desc")] = textNoCase(*p, m(produto, "Descricao"));
    // The presence of Produto_Custo in the table tells a break-down head from a recipe head; no
    // table name is compared.
    if (t.field("Produto_Custo")) {
        row[m(t, "Produto_Custo")] = number(*p, m(produto, "Custo"));
        for (const char* f : kImpostosRetidos) row[m(t, f)] = number(*p, m(produto, f));
    } else {
        row[m(t, "Venda")] = number(*p, m(produto, "Venda"));
    }
}


// Thrown inside the batch when the head to update is not there, so control leaves the transaction
// before any item is written. writeAggregate turns it into a 400; other exceptions pass through
// that catch.
struct MissingHead : std::runtime_error {
    MissingHead() : std::runtime_error("registro não encontrado") {}
};

// The head and its items in one transaction.
Reply writeAggregate(RequestContext& ctx, const char* headTable, const char* headList, const char* itemTable,
                     const char* itemList, const char* itemKey)
{
    Json body;
    if (!ctx.jsonBody(body)) return RequestContext::notJsonBody();
    if (!body.is_object()) return Reply::error(400, "Corpo da requisição não é um objeto JSON");
    Json heads, items;
    try {
        heads = listItems(body, headList);
        items = listItems(body, itemList);
    } catch (const AggregateError& e) {
        return Reply::error(400, std::string("Erro: ") + e.what());
    }
    if (heads.size() != 1 || !heads.front().is_object())
        return Reply::error(400, "Erro: o cadastro deve trazer exatamente um registro principal");
    for (const Json& i : items)
        if (!i.is_object()) return Reply::error(400, std::string("Erro: Lista inválida: ") + itemList);
    const TableInfo& ht = dictionaryTable(headTable);
    const TableInfo& it = dictionaryTable(itemTable);
    Json head = heads.front();
    // Checked before fillHead runs, so a head without a description is refused here rather than
    // given the product's description.
    if (qv::trim(textNoCase(head, m(ht, "Descricao"))).empty()) return Reply::error(400, "Erro: informe a descrição");
    if (integer(head, m(ht, "Produto_Ref")) <= 0) return Reply::error(400, "Erro: informe o produto");
    std::int64_t ref = integer(head, "referencia");
    if (ref < 0) return Reply::error(400, "Erro: referência inválida");
    // A PUT inserts when it has no reference and updates when it has one; a POST must have one.
    if (ctx.method == "POST" && ref <= 0) return Reply::error(400, "Alteração sem referência do registro");
    const Author author = ctx.author();
    if (ref > 0 && !ctx.server.locks().isFree(author.company, ht.name, ref, author.user))
        return Reply::error(400, "Erro: registro sendo alterado por outro usuário");
    // Must run before the batch, because the head is stored as it stands there, with the product's
    // values in it.
    fillHead(ctx, ht, head);
    try {
        ctx.server.records().batch([&] {
            if (ref > 0) {
                if (!ctx.server.records().update(author, ht, ref, head)) throw MissingHead();
            } else {
                // A head with no reference member is left as it is; one that has it goes to the
                // insert with zero. The key from the insert replaces ref, which the items and the
                // reply use below.
                if (Json* r = member(head, "referencia")) *r = 0;
                ref = ctx.server.records().insert(author, ht, head);
            }
            for (Json& i : items) {
                if (integer(i, m(it, "Produto_Ref")) <= 0) continue;   // a line naming no product
                // Replaces any head the client named, so the line belongs to the head just saved.
                // This is why the head is written before the items.
                i[m(it, itemKey)] = ref;
                fillItem(ctx, it, i);
                const std::int64_t iref = integer(i, "referencia");
                // An item with reference 7 is rewritten in place; if the update finds no such row,
                // it returns false and the line falls through to be inserted as a new one.
                if (iref > 0 && ctx.server.records().update(author, it, iref, i)) continue;
                if (Json* r = member(i, "referencia")) *r = 0;
                ctx.server.records().insert(author, it, i);
            }
        });
    } catch (const MissingHead& e) {
        return Reply::error(400, std::string("Erro: ") + e.what());
    }
    // Reached once the batch has succeeded. The error returns above leave the lock as it was, so
    // the user can correct the record and send it again.
    ctx.server.locks().release(author.company, ht.name, ref, author.user);
    return Reply::text("{id:" + std::to_string(ref) + "}");
}

// Closes the open items of a comanda.
Reply closeComanda(RequestContext& ctx)
{
    if (ctx.segments.size() < 2) return Reply::error(400, "Erro: use RetirarItensComanda/<comanda>/<empresa>");
    if (!companySegmentMatches(ctx, 1)) return Reply::error(403, "Empresa não confere com as credenciais");
    auto numero = wholeNumber(pathSegment(ctx, 0));
    if (!numero) return Reply::error(400, "Erro: comanda inválida: " + pathSegment(ctx, 0));
    const TableInfo& t = dictionaryTable("Comanda");
    auto rows = liveRows(ctx.server.records(), ctx.principal.company, t,
                         {equalsInteger(m(t, "Numero_Comanda"), *numero), equalsInteger(m(t, "Status_Item"), 1)});
    // Closing the same comanda twice ends here the second time, since its lines no longer have
    // Status_Item 1.
    if (rows.empty()) return Reply::error(400, "Erro: comanda sem itens abertos: " + std::to_string(*numero));
    const Author author = ctx.author();
    ctx.server.records().batch([&] {
        for (const Json& r : rows)
            ctx.server.records().update(author, t, integer(r, "referencia"), {{m(t, "Status_Item"), false}});
    });
    return Reply::text("{id:" + std::to_string(*numero) + "}");
}

// The made product's cost from a whole number of hundredths.
Reply recipeCost(RequestContext& ctx)
{
    if (ctx.segments.size() < 3) return Reply::readError("use ReceitaAtualizarCusto/<produto>/<empresa>/<custo em centésimos>");
    if (!companySegmentMatches(ctx, 1)) return Reply::error(403, "Empresa não confere com as credenciais");
    auto produto = positiveReference(pathSegment(ctx, 0));
    if (!produto) return Reply::readError("produto inválido: " + pathSegment(ctx, 0));
    auto centesimos = wholeNumber(pathSegment(ctx, 2));
    if (!centesimos || *centesimos < 0) return Reply::readError("custo inválido (centésimos inteiros): " + pathSegment(ctx, 2));
    const TableInfo& t = dictionaryTable("produto");
    if (!liveRecord(ctx, t, *produto)) return Reply::readError("produto não encontrado: " + std::to_string(*produto));
    // Dividing by 100.0 keeps the fraction: 1250 becomes 12.5, where an integer division would
    // give 12.
    const double custo = static_cast<double>(*centesimos) / 100.0;
    ctx.server.records().update(ctx.author(), t, *produto, {{m(t, "Custo"), custo}});
    return Reply::text("{id:" + std::to_string(*produto) + "}");
}

} // namespace

void registerProductionRoutes(Server& s)
{
    const RouteOptions adm{{"Adm"}};
    s.addRoute("GET", "Comanda", Callers::anyUser(), [](RequestContext& ctx) {
        return ctx.server.readRecords(ctx, dictionaryTable("Comanda"),
                                      applyRules(ctx.filter(0), {{"status", "status_Item"}, {"numero_comanda", "numero_Comanda"}}));
    }, adm);
    s.addRoute("POST", "RetirarItensComanda", Callers::anyUser(), closeComanda, adm);
    // Both methods run the same handler; writeAggregate reads ctx.method to tell them apart.
    for (const char* method : {"PUT", "POST"}) {
        s.addRoute(method, "DesmembramentoCompleto", Callers::form("Produto"), [](RequestContext& ctx) {
            return writeAggregate(ctx, "Desmembramento", "listaDesmembramento", "Desmembramento_Item",
                                  "listaDesmembramentoItem", "Desmembramento_Ref");
        }, adm);
        s.addRoute(method, "ReceitaCompleto", Callers::form("Produto"), [](RequestContext& ctx) {
            return writeAggregate(ctx, "Receita", "listaReceita", "Receita_Item", "listaReceitaItem", "Receita_Ref");
        }, adm);
    }
    s.addRoute("GET", "DesmembramentoItem", Callers::form("Produto", Right::Consult), [](RequestContext& ctx) {
        return ctx.server.readRecords(ctx, dictionaryTable("Desmembramento_Item"),
                                      applyRules(ctx.filter(0), {{"coddesmembramento", "desmembramento_Ref"}}));
    }, adm);
    s.addRoute("GET", "ReceitaItem", Callers::form("Produto", Right::Consult), [](RequestContext& ctx) {
        return ctx.server.readRecords(ctx, dictionaryTable("Receita_Item"),
                                      applyRules(ctx.filter(0), {{"codreceita", "receita_Ref"}}));
    }, adm);
    // This GET changes the product, so it asks for the Update right where the reading routes above
    // ask for Consult.
    s.addRoute("GET", "ReceitaAtualizarCusto", Callers::form("Produto", Right::Update), recipeCost, adm);
    // The completers use the same functions as the writes, so cost and price follow one rule in
    // both.
    s.addRowCompleter("Desmembramento", [](RequestContext& ctx, Json& row) { fillHead(ctx, dictionaryTable("Desmembramento"), row); });
    s.addRowCompleter("Desmembramento_Item",
                      [](RequestContext& ctx, Json& row) { fillItem(ctx, dictionaryTable("Desmembramento_Item"), row); });
    s.addRowCompleter("Receita", [](RequestContext& ctx, Json& row) { fillHead(ctx, dictionaryTable("Receita"), row); });
    s.addRowCompleter("Receita_Item", [](RequestContext& ctx, Json& row) { fillItem(ctx, dictionaryTable("Receita_Item"), row); });
}

} // namespace qv::server
