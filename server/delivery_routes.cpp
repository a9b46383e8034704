/*
 * Registers the routes that record deliveries of a sale's goods and group records into delivery
 * orders. Saving a delivery inserts a head and its items and raises the delivered quantity on the
 * matching record items; deleting a delivered item lowers it again. Both work inside one store
 * batch, so the pending quantity is read and written together. Orders use the same pattern, and
 * their check that a record is free runs in the batch that stores the items. Problems found midway
 * are thrown as a Refusal and become a 400 reply.
 */
#include "delivery_routes.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <map>
#include <stdexcept>
#include <string>

#include "currency.h"
#include "json_member.h"
#include "record_aggregate.h"
#include "route_path.h"
#include "row_access.h"
#include "server.h"
#include "table_info.h"
#include "text.h"

namespace qv::server {

namespace {

using Json = nlohmann::json;

// A type of its own lets the handlers catch a refused request and show its text to the user, while
// other exceptions pass on to the caller.
struct Refusal : std::runtime_error {
    using std::runtime_error::runtime_error;
};

const TableInfo& deliveries() { return requiredTable("Entrega"); }
const TableInfo& deliveredItems() { return requiredTable("Entrega_item"); }
const TableInfo& recordItems() { return requiredTable("registro_item"); }

// Quantities as exact decimals (four places, beyond the three the screens show). A quantity outside
// what a record item can hold is refused before any sum is made with it.
constexpr double kMaxQuantity = 999999999.999;
// Returns nothing for a value that is not finite, is negative or is above the maximum; zero
// passes, so callers that need a positive quantity test for that themselves.
std::optional<Currency> exactQuantity(double q)
{
    if (!std::isfinite(q) || q < 0 || q > kMaxQuantity)
        return std::nullopt;
    return Currency::fromDouble(q);
}
// A stored quantity outside the accepted range counts as zero. For the sold quantity this leaves
// nothing pending, so a delivery of that item is refused.
Currency storedQuantity(const Json& row, const char* member) { return exactQuantity(number(row, member)).value_or(Currency()); }

bool live(const Json& row) { return qv::toLowerAscii(textNoCase(row, "status")) != "excluido"; }

// PUT EntregaCompleto: one delivery and its items, stored only when every item fits what is still
// pending on its record item (sold less delivered), checked inside the write so that two users
// never deliver the same units twice.
Reply saveDelivery(RequestContext& ctx)
{
    Json body;
    if (!ctx.jsonBody(body))
        return RequestContext::notJsonBody();
    const Author author = ctx.author();
    RecordStore& store = ctx.server.records();
    std::int64_t key = 0;
    try {
        const Json heads = listItems(body, "listaClassEntrega");
        const Json items = listItems(body, "listaClassEntregaItem");
        // The reply carries one id and the items get one delivery key, so a request with no head
        // or with several cannot be stored.
        if (heads.size() != 1)
            throw Refusal("A entrega deve ter exatamente um cabeçalho");
        if (items.empty())
            throw Refusal("A entrega não tem itens");
        // Checks and writes share this callback. A refusal is thrown, not returned, so that the
        // batch ends with an exception instead of a normal finish.
        store.batch([&] {
            Json head = heads.front();
            // A reference sent by the client is dropped, since a delivery is created here and its
            // key comes from the insert.
            head.erase("referencia");
            const std::int64_t record = integer(head, "registro_Ref");
            if (record <= 0)
                throw Refusal("Entrega sem registro");
            head["status"] = "Ativo";
            // The head goes in before the items because they carry its key in "entrega_Ref".
            key = store.insert(author, deliveries(), head);
            std::map<std::int64_t, Currency> added;
            for (Json item : items) {
                const std::int64_t line = integer(item, "registroItem_Ref");
                const auto q = exactQuantity(number(item, "quantidade"));
                // The test for zero runs on the converted value: 0.00001 is nothing in four
                // decimal places and is refused like a plain 0.
                if (!q || !(*q > Currency()))
                    throw Refusal("Quantidade a entregar do item " + std::to_string(line) +
                                  " deve ser um número maior que zero e até 999.999.999,999");
                auto stored = store.get(author.company, recordItems(), line);
                // The item must belong to the record named in the head: with a head for record 50,
                // an item line of record 51 is refused, and so is a deleted one.
                if (!stored || !live(*stored) || integer(*stored, "registro_Ref") != record)
                    throw Refusal("Item " + std::to_string(line) + " não pertence ao registro " + std::to_string(record));
                // The comparison needs exact decimals. With 0.3 sold and 0.1 delivered, plain
                // doubles give 0.19999999999999998 pending, and the last 0.2 would be refused.
                const Currency sold = storedQuantity(*stored, "quantidade");
                const Currency delivered = storedQuantity(*stored, "quantidade_Entregue") + added[line];
                if (*q > sold - delivered)
                    throw Refusal("Quantidade a entregar do item " + std::to_string(line) + " maior que a pendente");
                added[line] += *q;
                item.erase("referencia");
                item["entrega_Ref"] = key;
                item["status"] = "Ativo";
                store.insert(author, deliveredItems(), item);
                store.update(author, recordItems(), line, Json{{"quantidade_Entregue", (delivered + *q).toDouble()}});
            }
        });
    } catch (const Refusal& e) {
        return Reply::error(400, e.what());
    } catch (const AggregateError& e) {
        return Reply::error(400, e.what());
    }
    // The body is plain text with an unquoted key, such as {id:12}, so a strict JSON parser does
    // not accept it.
    return Reply::text("{id:" + std::to_string(key) + "}");
}

// DELETE EntregaItem/<item>/<company>/<user>: the item deleted, its quantity given back.
Reply deleteDeliveredItem(RequestContext& ctx)
{
    const auto ref = positiveReference(pathSegment(ctx, 0));
    if (!ref)
        return Reply::text("Erro: referência inválida", 400);
    if (!companySegmentMatches(ctx, 1))
        return Reply::error(403, "Empresa não confere com as credenciais");
    const Author author = ctx.author();
    RecordStore& store = ctx.server.records();
    bool done = false;
    // The item is read inside the batch, so a repeated deletion finds it no longer live, returns
    // with done still false and gives no quantity back a second time.
    store.batch([&] {
        auto item = store.get(author.company, deliveredItems(), *ref);
        if (!item || !live(*item))
            return;
        const std::int64_t line = integer(*item, "registroItem_Ref");
        // When the record item no longer exists there is nothing to give back to, and the
        // delivered item is still deleted.
        if (auto stored = store.get(author.company, recordItems(), line)) {
            // Never goes below zero: 5 delivered less an item of 3 leaves 2, while 2 less 3 leaves
            // 0.
            const Currency left = std::max(Currency(), storedQuantity(*stored, "quantidade_Entregue") -
                                                            storedQuantity(*item, "quantidade"));
            store.update(author, recordItems(), line, Json{{"quantidade_Entregue", left.toDouble()}});
        }
        done = store.markDeleted(author, deliveredItems(), *ref);
    });
    if (!done)
        return Reply::text("Erro: item de entrega não encontrado: " + std::to_string(*ref), 400);
    return Reply::text("Registro excluído");
}

const TableInfo& orders() { return requiredTable("OrdemEntrega"); }
const TableInfo& orderItems() { return requiredTable("OrdemEntrega_item"); }

// PUT / POST OrdemEntregaCompleto: the order and its records, the order's earlier items replaced.
// A record already in another live order is refused (one trip per record).
Reply saveOrder(RequestContext& ctx)
{
    Json body;
    if (!ctx.jsonBody(body))
        return RequestContext::notJsonBody();
    const Author author = ctx.author();
    RecordStore& store = ctx.server.records();
    std::int64_t key = 0;
    try {
        const Json heads = listItems(body, "listaClassOrdemEntrega");
        const Json items = listItems(body, "listaClassOrdemEntregaItem");
        if (heads.size() != 1)
            throw Refusal("A ordem de entrega deve ter exatamente um cabeçalho");
        store.batch([&] {
            Json head = heads.front();
            // The reference in the body decides the path: above zero updates that order, otherwise
            // a new one is inserted. The HTTP method plays no part.
            key = integer(head, "referencia");
            if (key > 0) {
                auto stored = store.get(author.company, orders(), key);
                if (!stored || !live(*stored))
                    throw Refusal("Ordem de entrega não encontrada: " + std::to_string(key));
                store.update(author, orders(), key, head);
                // The earlier items must go before the loop below, which refuses a record found on
                // any live order, this one included. Without this step, saving an order again with
                // the same records would be refused.
                for (const Json& old : liveRows(store, author.company, orderItems(), {equalsInteger("ordemEntrega_Ref", key)}))
                    store.markDeleted(author, orderItems(), integer(old, "referencia"));
            } else {
                head.erase("referencia");
                key = store.insert(author, orders(), head);
            }
            for (Json item : items) {
                const std::int64_t record = integer(item, "registro_Ref");
                if (record <= 0)
                    throw Refusal("Item da ordem de entrega sem registro");
                for (const Json& other : liveRows(store, author.company, orderItems(), {equalsInteger("registro_Ref", record)})) {
                    // A live item alone does not block the record; its order must be live too, so
                    // an item left under a deleted order is ignored.
                    auto order = store.get(author.company, orders(), integer(other, "ordemEntrega_Ref"));
                    if (order && live(*order))
                        throw Refusal("Registro " + std::to_string(record) + " já está na ordem de entrega " +
                                      std::to_string(integer(other, "ordemEntrega_Ref")));
                }
                item.erase("referencia");
                item["ordemEntrega_Ref"] = key;
                item["status"] = "Ativo";
                store.insert(author, orderItems(), item);
            }
        });
    } catch (const Refusal& e) {
        return Reply::error(400, e.what());
    } catch (const AggregateError& e) {
        return Reply::error(400, e.what());
    }
    return Reply::text("{id:" + std::to_string(key) + "}");
}

// DELETE OrdemEntregaCompleto/<order>/<company>/<user>: the order and its items.
Reply deleteOrder(RequestContext& ctx)
{
    const auto ref = positiveReference(pathSegment(ctx, 0));
    if (!ref)
        return Reply::text("Erro: referência inválida", 400);
    if (!companySegmentMatches(ctx, 1))
        return Reply::error(403, "Empresa não confere com as credenciais");
    const Author author = ctx.author();
    if (!ctx.server.locks().isFree(author.company, "OrdemEntrega", *ref, author.user))
        return Reply::text("Erro: registro sendo alterado por outro usuário.", 400);
    RecordStore& store = ctx.server.records();
    bool done = false;
    store.batch([&] {
        // The items are found through their order key and marked one by one, so none stays live
        // under a deleted order.
        for (const Json& item : liveRows(store, author.company, orderItems(), {equalsInteger("ordemEntrega_Ref", *ref)}))
            store.markDeleted(author, orderItems(), integer(item, "referencia"));
        // Only the order's own row decides the answer, so an order without items is deleted with
        // success too.
        done = store.markDeleted(author, orders(), *ref);
    });
    if (!done)
        return Reply::text("Erro: ordem de entrega não encontrada: " + std::to_string(*ref), 400);
    return Reply::text("Registro excluído");
}

} // namespace

void registerDeliveryRoutes(Server& server)
{
    // The rules map the filter key the client sends to the column it tests, here "registroref" to
    // "registro_Ref".
    server.addRoute("GET", "Entrega", Callers::form("Registro", Right::Consult), [](RequestContext& ctx) {
        return ctx.server.readRecords(ctx, deliveries(), applyRules(ctx.filter(0), {{"registroref", "registro_Ref"}}));
    });
    server.addRoute("GET", "EntregaItem", Callers::form("Registro", Right::Consult), [](RequestContext& ctx) {
        return ctx.server.readRecords(ctx, deliveredItems(), applyRules(ctx.filter(0), {{"codentrega", "entrega_Ref"}}));
    });
    server.addRoute("PUT", "EntregaCompleto", Callers::form("Registro", Right::Update), saveDelivery);
    // Deleting a delivered item asks for the Update right on the record form, the same as saving a
    // delivery, as both change the record's items.
    server.addRoute("DELETE", "EntregaItem", Callers::form("Registro", Right::Update), deleteDeliveredItem);
    server.addRoute("GET", "OrdemEntrega", Callers::form("OrdemEntrega", Right::Consult), [](RequestContext& ctx) { return ctx.server.readRecords(ctx, orders(), ctx.filter(0)); });
    server.addRoute("GET", "OrdemEntregaItem", Callers::form("OrdemEntrega", Right::Consult), [](RequestContext& ctx) {
        return ctx.server.readRecords(ctx, orderItems(),
                                      applyRules(ctx.filter(0), {{"codordementrega", "ordemEntrega_Ref"}, {"codregistro", "registro_Ref"}}));
    });
    // Both methods share one handler, which tells a new order from a stored one by the body's
    // reference.
    server.addRoute("PUT", "OrdemEntregaCompleto", Callers::form("OrdemEntrega"), saveOrder);
    server.addRoute("POST", "OrdemEntregaCompleto", Callers::form("OrdemEntrega"), saveOrder);
    server.addRoute("DELETE", "OrdemEntregaCompleto", Callers::form("OrdemEntrega"), deleteOrder);
    // The record picker of a delivery order: sales of goods ("ordementrega=s"), of a route ("rotaref").
    server.addFilterKey("registro", "ordementrega", [](const std::string& v, std::vector<SqlFragment>& conditions) -> std::optional<std::string> {
        if (qv::toUpperAscii(qv::trim(v)) != "S")
            return std::nullopt;
        conditions.push_back(equalsText("tipoRegistro", "C"));
        conditions.push_back(equalsText("modeloRegistro", "IT"));
        return std::nullopt;
    });
    // Unlike the key above, a bad value is reported as an error here instead of being ignored.
    server.addFilterKey("registro", "rotaref", [](const std::string& v, std::vector<SqlFragment>& conditions) -> std::optional<std::string> {
        const auto ref = positiveReference(qv::trim(v));
        if (!ref)
            return "referência inválida em rotaref: " + v;
        conditions.push_back(equalsInteger("rota_Ref", *ref));
        return std::nullopt;
    });
}

} // namespace qv::server
