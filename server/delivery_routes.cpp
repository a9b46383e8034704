#include "delivery_routes.h"

#include <cmath>
#include <map>
#include <stdexcept>
#include <string>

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

struct Refusal : std::runtime_error {
    using std::runtime_error::runtime_error;
};

const TableInfo& deliveries() { return requiredTable("Entrega"); }
const TableInfo& deliveredItems() { return requiredTable("Entrega_item"); }
const TableInfo& recordItems() { return requiredTable("registro_item"); }

// Quantities compare at the third decimal (what the screens show).
long long thousandths(double q) { return std::llround(q * 1000); }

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
        if (heads.size() != 1)
            throw Refusal("A entrega deve ter exatamente um cabeçalho");
        if (items.empty())
            throw Refusal("A entrega não tem itens");
        store.batch([&] {
            Json head = heads.front();
            head.erase("referencia");
            const std::int64_t record = integer(head, "registro_Ref");
            if (record <= 0)
                throw Refusal("Entrega sem registro");
            head["status"] = "Ativo";
            key = store.insert(author, deliveries(), head);
            std::map<std::int64_t, double> added;
            for (Json item : items) {
                const std::int64_t line = integer(item, "registroItem_Ref");
                const double q = number(item, "quantidade");
                if (!(q > 0))
                    throw Refusal("Quantidade a entregar deve ser maior que zero (item " + std::to_string(line) + ")");
                auto stored = store.get(author.company, recordItems(), line);
                if (!stored || !live(*stored) || integer(*stored, "registro_Ref") != record)
                    throw Refusal("Item " + std::to_string(line) + " não pertence ao registro " + std::to_string(record));
                const double sold = number(*stored, "quantidade");
                const double delivered = number(*stored, "quantidade_Entregue") + added[line];
                if (thousandths(q) > thousandths(sold - delivered))
                    throw Refusal("Quantidade a entregar do item " + std::to_string(line) + " maior que a pendente");
                added[line] += q;
                item.erase("referencia");
                item["entrega_Ref"] = key;
                item["status"] = "Ativo";
                store.insert(author, deliveredItems(), item);
                store.update(author, recordItems(), line, Json{{"quantidade_Entregue", delivered + q}});
            }
        });
    } catch (const Refusal& e) {
        return Reply::error(400, e.what());
    } catch (const AggregateError& e) {
        return Reply::error(400, e.what());
    }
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
    store.batch([&] {
        auto item = store.get(author.company, deliveredItems(), *ref);
        if (!item || !live(*item))
            return;
        const std::int64_t line = integer(*item, "registroItem_Ref");
        if (auto stored = store.get(author.company, recordItems(), line)) {
            const double left = std::max(0.0, number(*stored, "quantidade_Entregue") - number(*item, "quantidade"));
            store.update(author, recordItems(), line, Json{{"quantidade_Entregue", left}});
        }
        done = store.markDeleted(author, deliveredItems(), *ref);
    });
    if (!done)
        return Reply::text("Erro: item de entrega não encontrado: " + std::to_string(*ref), 400);
    return Reply::text("Registro excluído");
}

} // namespace

void registerDeliveryRoutes(Server& server)
{
    server.addRoute("GET", "Entrega", [](RequestContext& ctx) {
        return ctx.server.readRecords(ctx, deliveries(), applyRules(ctx.filter(0), {{"registroref", "registro_Ref"}}));
    });
    server.addRoute("GET", "EntregaItem", [](RequestContext& ctx) {
        return ctx.server.readRecords(ctx, deliveredItems(), applyRules(ctx.filter(0), {{"codentrega", "entrega_Ref"}}));
    });
    server.addRoute("PUT", "EntregaCompleto", saveDelivery);
    server.addRoute("DELETE", "EntregaItem", deleteDeliveredItem);
}

} // namespace qv::server
