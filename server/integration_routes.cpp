/*
 * Serves the sales-platform routes from two sources: a catalogue and option lists compiled in
 * here, and the caller's company's rows in the record store. The read routes turn those rows into
 * JSON, while the login, status and validation routes share one helper that stores a log row and
 * answers with it. The product jobs work on link rows that join a product to an integration, and
 * their "status" text decides whether the product is offered. Both jobs end by moving a process
 * row to 100 %, after checking that it belongs to the caller's company.
 */
#include "integration_routes.h"

#include <algorithm>
#include <map>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "record_aggregate.h"
#include "row_access.h"
#include "table_info.h"
#include "text.h"

namespace qv::server {

namespace {

using Json = nlohmann::json;

// A default parameter of a platform. The function text is either a name that IntegracaoOpcao can
// resolve to a list of values, or a word such as "INTEIRO" that has no list there.
struct Parameter {
    const char* name;
    const char* value;
    const char* function;
};
struct Platform {
    int ref;
    const char* name;
    const char* type;
    std::vector<Parameter> parameters;
};

// Built on the first call and kept for the program's life, so handlers may hold references into
// it. The order of the entries is the order the routes answer in.
const std::vector<Platform>& catalogue()
{
    static const std::vector<Platform> c = {
        {1, "IFOOD", "MarketPlace",
         {{"ClientId", "", ""}, {"ClientSecret", "", ""}, {"MerchantId", "", "ListarLojas"}, {"IntervaloPedidos", "30", "INTEIRO"}}},
        {2, "TRAY", "MarketPlace",
         {{"Loja", "", ""}, {"ConsumerKey", "", ""}, {"TabelaPreco", "", "ListarTabelasPreco"}, {"EstoqueMinimo", "0", "INTEIRO"}}},
        {3, "PELMAR", "Clinica", {{"Usuario", "", ""}, {"Chave", "", ""}}},
    };
    return c;
}

// The keys must stay in lower case, because IntegracaoOpcao lowers the requested name before the
// search: "ListarLojas" from the catalogue finds "listarlojas", while a key written with capitals
// would never match.
const std::map<std::string, std::vector<const char*>>& optionFunctions()
{
    static const std::map<std::string, std::vector<const char*>> f = {
        {"listarlojas", {"Loja Centro", "Loja Shopping"}},
        {"listartabelaspreco", {"Varejo", "Atacado"}},
    };
    return f;
}

const TableInfo& table(const char* name) { return dictionaryTable(name); }

std::int64_t integerKey(RequestContext& ctx, const char* key)
{
    // An absent key gives 0, which differs from the -1 of a failed conversion: IntegracaoLog tries
    // its second key spelling only on 0. Callers test for "<= 0" or compare with a catalogue
    // number, so neither value selects an integration.
    auto v = filterValue(ctx.filter(0), key);
    if (!v) return 0;
    try {
        return std::stoll(*v);
    } catch (...) {
        // -1 names no integration: the routes refuse it as invalid or not found, never as a default
        return -1;
    }
}

// A simulated action: written to the integration's log and answered as that log row.
Reply simulate(RequestContext& ctx, const char* command)
{
    const std::int64_t ref = integerKey(ctx, "integracaoref");
    const std::string name = filterValue(ctx.filter(0), "nomeintegracao").value_or("");
    if (ref <= 0) return Reply::readError("integracaoref inválida");
    // The integration must be a live row of the caller's company, so a reference that belongs to
    // another company is answered as not found and nothing is logged.
    auto own = liveRows(ctx.server.records(), ctx.principal.company, table("Integracao"), {equalsInteger("referencia", ref)});
    if (own.empty()) return Reply::readError("integração não encontrada: " + std::to_string(ref));
    Json row{{"integracao_Ref", ref},
             {"dataHora", RecordStore::nowRecord()},
             {"comando", command},
             {"tipo", "Simulado"},
             {"codigo", "200"},
             {"mensagem", std::string(command) + " " + name + ": simulado pelo servidor local, nenhuma plataforma contatada"}};
    // The insert returns the new row's reference, which is added to the answer only afterwards;
    // the client therefore gets the stored row together with its number.
    row["referencia"] = ctx.server.records().insert(ctx.author(), table("IntegracaoLog"), row);
    return Reply::json(Json::array({row}));
}

// The link of a product to an integration, or nothing.
std::optional<Json> linkOf(RequestContext& ctx, std::int64_t product, std::int64_t integration)
{
    auto r = liveRows(ctx.server.records(), ctx.principal.company, table("ProdutoRefIntegracao"),
                      {equalsInteger("produto_ref", product), equalsInteger("integracao_Ref", integration)});
    // Callers use a single link per product and integration; if several live rows match, the first
    // one read stands for the pair.
    if (r.empty()) return std::nullopt;
    return r.front();
}

} // namespace

void registerIntegrationRoutes(Server& server)
{
    server.addRoute("GET", "IntegracaoBase", Callers::anyUser(), [](RequestContext&) {
        Json rows = Json::array();
        for (const Platform& p : catalogue()) rows.push_back({{"referencia", p.ref}, {"nome", p.name}, {"tipo", p.type}});
        return Reply::json(rows);
    });
    server.addRoute("GET", "IntegracaoDadosBase", Callers::anyUser(), [](RequestContext& ctx) {
        const std::int64_t ref = integerKey(ctx, "integracao_ref");
        for (const Platform& p : catalogue()) {
            if (p.ref != ref) continue;
            Json rows = Json::array();
            int i = 0;
            // The references are 0 because these are templates and not stored rows. "ordem" counts
            // from 1 in catalogue order, so for platform 1 ClientId gets 1 and IntervaloPedidos
            // gets 4.
            for (const Parameter& d : p.parameters)
                rows.push_back({{"referencia", 0}, {"integracao_Ref", 0}, {"variavel", d.name}, {"valor", d.value},
                                {"funcao", d.function}, {"status", "Ativo"}, {"ordem", ++i}});
            return Reply::json(rows);
        }
        return Reply::noRecords();
    });
    server.addRoute("GET", "IntegracaoOpcao", Callers::anyUser(), [](RequestContext& ctx) {
        // A missing name becomes an empty text, which matches no key and so ends in the no-records
        // answer.
        const std::string function = qv::toLowerAscii(filterValue(ctx.filter(0), "nomefuncao").value_or(""));
        auto f = optionFunctions().find(function);
        if (f == optionFunctions().end()) return Reply::noRecords();
        Json rows = Json::array();
        int i = 0;
        for (const char* v : f->second)
            rows.push_back({{"referencia", ++i}, {"valor", v}, {"funcao", function}, {"status", "Ativo"}});
        return Reply::json(rows);
    });
    server.addRoute("GET", "IntegracaoLogin", Callers::anyUser(), [](RequestContext& ctx) { return simulate(ctx, "Login"); });
    server.addRoute("GET", "IntegracaoStatus", Callers::anyUser(), [](RequestContext& ctx) { return simulate(ctx, "Status"); });
    server.addRoute("GET", "IntegracaoValidar", Callers::anyUser(), [](RequestContext& ctx) { return simulate(ctx, "Validar"); });
    server.addRoute("GET", "IntegracaoLog", Callers::form("Configuracao", Right::Consult), [](RequestContext& ctx) {
        // Both spellings of the key are accepted; the second is read only when the first is
        // absent. A malformed first key gives -1 and is refused without trying the other.
        std::int64_t ref = integerKey(ctx, "integracaoref");
        if (ref == 0) ref = integerKey(ctx, "integracao_ref");
        if (ref <= 0) return Reply::readError("integracaoref inválida");
        auto rows = liveRows(ctx.server.records(), ctx.principal.company, table("IntegracaoLog"),
                             {equalsInteger("integracao_Ref", ref)});
        if (rows.empty()) return Reply::noRecords();
        // Rows are taken as coming oldest first. Reversing must precede the cut: with 250 rows
        // this keeps the newest 100, whereas cutting first would keep the oldest 100.
        std::reverse(rows.begin(), rows.end());
        if (rows.size() > 100) rows.resize(100);
        return Reply::json(Json(rows));
    });
    server.addRoute("GET", "SincronizacaoIntegracao", Callers::form("Produto", Right::Consult), [](RequestContext& ctx) {
        const std::int64_t integration = integerKey(ctx, "integracao_ref");
        if (integration <= 0) return Reply::readError("integracao_Ref inválida");
        Json rows = Json::array();
        for (const Json& p : liveRows(ctx.server.records(), ctx.principal.company, table("produto"), {})) {
            const std::int64_t ref = integer(p, "referencia");
            // A link is looked up for each product, so the cost grows with the product list. A
            // product without a link still gets a row, with link reference 0 and an unchecked
            // item.
            auto link = linkOf(ctx, ref, integration);
            // A link whose status is something else still reports its reference below, but the
            // product shows as not active.
            const bool active = link && qv::toLowerAscii(textNoCase(*link, "status")) == "ativo";
            rows.push_back({{"referencia", ref},
                            {"descricao", textNoCase(p, "descricao")},
                            {"venda", number(p, "venda")},
                            {"departamento", textNoCase(p, "departamento")},
                            {"produtoRefIntegracao", link ? integer(*link, "referencia") : 0},
                            {"status", active ? "Ativo" : ""},
                            {"checkItem", active}});
        }
        if (rows.empty()) return Reply::noRecords();
        return Reply::json(rows);
    });
    server.addRoute("POST", "ProdutoRefIntegracaoAjustar", Callers::form("Produto", Right::Update), [](RequestContext& ctx) {
        Json body;
        if (!ctx.jsonBody(body)) return RequestContext::notJsonBody();
        const std::int64_t process = integer(body, "processoRef");
        Json items;
        try {
            // listItems throws when the list cannot be read, and this happens before the first
            // item is applied, so such a body changes nothing.
            items = listItems(body, "listaProdutoRefIntegracaoItem");
        } catch (const AggregateError& e) {
            return Reply::error(400, e.what());
        }
        int changed = 0;
        const TableInfo& links = table("ProdutoRefIntegracao");
        for (const Json& item : items) {
            const std::int64_t product = integer(item, "produto_ref"), integration = integer(item, "integracao_Ref");
            const std::string status = textNoCase(item, "status");
            if (product <= 0 || integration <= 0) return Reply::error(400, "Item de ajuste sem produto ou integração");
            auto link = linkOf(ctx, product, integration);
            // Setting an existing link back to "Ativo" reuses its row, so the pair does not gain a
            // second link. It counts as changed even if it was active already.
            if (qv::toLowerAscii(status) == "ativo") {
                if (link)
                    ctx.server.records().update(ctx.author(), links, integer(*link, "referencia"), {{"status", "Ativo"}});
                else
                    ctx.server.records().insert(ctx.author(), links,
                                                {{"produto_ref", product}, {"integracao_Ref", integration}, {"status", "Ativo"},
                                                 {"atualizarIntegracao", "S"}});
                ++changed;
            } else if (qv::toLowerAscii(status) == "excluido") {
                // Removing a link that does not exist is no error and is not counted. One new
                // "Ativo", one "Excluido" with a link and one without give a count of 2.
                if (link && ctx.server.records().markDeleted(ctx.author(), links, integer(*link, "referencia"))) ++changed;
            } else {
                return Reply::error(400, "Situação de item desconhecida: " + status);
            }
        }
        // The company is checked through row() first, since set() receives only the process
        // number. Without a process, or with one of another company, the links stay adjusted and
        // no progress is written.
        if (process > 0 && ctx.server.processes().row(ctx.principal.company, process))
            ctx.server.processes().set(process, 100, std::to_string(changed) + " produto(s) ajustado(s)");
        return Reply::text("{id:" + std::to_string(process) + "}");
    });
    server.addRoute("GET", "IntegracaoSincronizarProduto", Callers::form("Produto", Right::Update), [](RequestContext& ctx) {
        const std::int64_t integration = integerKey(ctx, "integracaoref");
        const std::int64_t process = integerKey(ctx, "processoref");
        if (integration <= 0 || process <= 0) return Reply::readError("integracaoref ou processoref inválido");
        // Only the number of these rows is used, for the message stored in the process.
        const auto offered = liveRows(ctx.server.records(), ctx.principal.company, table("ProdutoRefIntegracao"),
                                      {equalsInteger("integracao_Ref", integration), equalsText("status", "Ativo")});
        // Only a process of the caller's own company is moved.
        if (!ctx.server.processes().row(ctx.principal.company, process) ||
            !ctx.server.processes().set(process, 100, std::to_string(offered.size()) + " produto(s) sincronizado(s) (simulado)"))
            return Reply::readError("processo não encontrado: " + std::to_string(process));
        return Reply::json(Json::array({{{"referencia", process}, {"conteudo", "Iniciado"}, {"percentual", 0}}}));
    });
}

} // namespace qv::server
