#include "offline_routes.h"
#include "json_limits.h"

#include "cash_offline_routes.h"
#include "record_aggregate.h"
#include "server.h"

namespace qv::server {

namespace {

const char* const kOtherCompany = "Empresa não confere com as credenciais";

// PUT ImportarRegistroOffline, body: the offline package of a sale. Its "registroCompletoJson"
// holds the record aggregate, whose "chaveVenda" is the sale's own key: the key the online save
// of the same sale carries, so that a sale whose online answer was lost and that was then queued
// is stored once.
Reply importRecord(RequestContext& ctx)
{
    nlohmann::json package;
    if (!ctx.jsonBody(package))
        return RequestContext::notJsonBody();
    try {
        if (!package.is_object())
            throw AggregateError("Pacote offline não é um objeto JSON");
        if (integerMember(package, "refCliente") != ctx.principal.company)
            return Reply::error(403, kOtherCompany);
        const std::string text = textMember(package, "registroCompletoJson");
        nlohmann::json aggregate = qv::parseJsonOrDiscarded(text);
        if (aggregate.is_discarded() || !aggregate.is_object())
            throw AggregateError("registroCompletoJson não é um registro completo");
        if (const std::int64_t base = integerMember(aggregate, "baseDadosCliente"); base != 0 && base != ctx.principal.company)
            return Reply::error(403, kOtherCompany);
        const std::string key = textMember(aggregate, "chaveVenda");
        if (key.empty())
            throw AggregateError("Chave da venda não informada: chaveVenda");
        AggregateResult r = storeRecordAggregate(ctx.server.records(), ctx.author(), aggregate, key);
        // Links of cash sessions that arrived before this sale.
        ctx.server.records().batch([&] { resolvePendingCashLinks(ctx.server.records(), ctx.author()); });
        return Reply::text("{id:" + std::to_string(r.ref) + "}");
    } catch (const AggregateError& e) {
        return Reply::error(400, e.what());
    }
}

// PUT ImportarClienteOffline/<key>, body: the company aggregate of a customer registered
// offline; the key names it for the company (the point of sale's login and local number).
Reply importCustomer(RequestContext& ctx)
{
    nlohmann::json aggregate;
    if (!ctx.jsonBody(aggregate))
        return RequestContext::notJsonBody();
    const std::string key = ctx.segments.empty() ? std::string() : ctx.segments[0];
    try {
        if (key.empty())
            throw AggregateError("Chave do cliente não informada");
        if (!aggregate.is_object())
            throw AggregateError("Cadastro completo não é um objeto JSON");
        if (integerMember(aggregate, "baseDadosCliente") != ctx.principal.company)
            return Reply::error(403, kOtherCompany);
        std::int64_t ref = 0;
        RecordStore& store = ctx.server.records();
        const Author author = ctx.author();
        store.batch([&] {
            if (auto first = importedUnder(store, author, "cliente", key)) {
                ref = *first;
                return;
            }
            ref = writeCompanyAggregate(store, author, aggregate);
            keepImportKey(store, author, "cliente", key, ref);
        });
        return Reply::text("{id:" + std::to_string(ref) + "}");
    } catch (const AggregateError& e) {
        return Reply::error(400, e.what());
    }
}

} // namespace

void registerOfflineRoutes(Server& server)
{
    server.addRoute("PUT", "ImportarRegistroOffline", importRecord);
    server.addRoute("PUT", "ImportarClienteOffline", importCustomer);
}

} // namespace qv::server
