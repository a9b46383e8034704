/*
 * Simulates an online-order platform inside the server: orders wait in a queue, become sales
 * records when fetched, and then move through alerts, phases and cancellation without any outside
 * call. One OnlineOrderSimulator is shared by the routes, and its handle method picks the branch
 * by the lower-cased route name. An order enters through queueOrder or the demonstration mode, is
 * written to the record store by the fetch branch, and only then can the listing, log and order
 * actions find it. The queue, stored orders, log and scripted answers live in memory under mutex_,
 * while sales rows and connection logs go to the record store.
 */
#include "online_order_routes.h"

#include <algorithm>

#include "route_path.h"
#include "row_access.h"
#include "table_info.h"
#include "text.h"

namespace qv::server {

namespace {

using Json = nlohmann::json;

// Order amounts are integers in ten-thousandths, so 450000 becomes 45.0; this is the one place
// where they turn into the decimal values that rows carry.
double money(std::int64_t raw) { return static_cast<double>(raw) / 10000.0; }

// A filter key that was not sent reads as empty text, so callers cannot tell it from a key sent
// empty.
std::string value(RequestContext& ctx, const char* key)
{
    return filterValue(ctx.filter(0), key).value_or("");
}

// Goes through std::stoll, which throws on empty, non-numeric or out-of-range text and stops at
// the first non-digit after a number: "12" and "12x" both give 12.
std::int64_t integerValue(RequestContext& ctx, const char* key)
{
    try {
        return std::stoll(value(ctx, key));
    } catch (...) {
        // 0 names no order or integration: the list comes back empty or the action is refused
        return 0;
    }
}

// The caller's company owns the integration.
bool ownIntegration(RequestContext& ctx, std::int64_t ref)
{
    // The 0 that integerValue gives for a missing or bad number is turned away here without
    // reading the store.
    if (ref <= 0) return false;
    return !liveRows(ctx.server.records(), ctx.principal.company, dictionaryTable("Integracao"),
                     {equalsInteger("referencia", ref)})
                .empty();
}

// Read from the store at each call, so an order is listed, and its alert can be dismissed, only
// while its integration is still among the company's live rows.
std::vector<std::int64_t> ownIntegrations(RequestContext& ctx)
{
    std::vector<std::int64_t> r;
    for (const Json& row : liveRows(ctx.server.records(), ctx.principal.company, dictionaryTable("Integracao"), {}))
        r.push_back(integer(row, "referencia"));
    return r;
}

// One connection-log row of the integration, as the platform would leave it.
void connectionLog(RequestContext& ctx, std::int64_t integration, const std::string& command, const std::string& text)
{
    // The fixed type and code go on each row because no platform answers here; only the command
    // and the message vary.
    Json row{{"integracao_Ref", integration}, {"dataHora", RecordStore::nowRecord()}, {"comando", command},
             {"tipo", "Simulado"},           {"codigo", "200"},                     {"mensagem", text}};
    ctx.server.records().insert(ctx.author(), dictionaryTable("IntegracaoLog"), row);
}

Reply rowsOrNone(const std::vector<Json>& rows)
{
    // An empty list becomes the "no records" reply instead of an empty JSON array, which is also
    // what a list scripted as empty through the setters produces.
    if (rows.empty()) return Reply::noRecords();
    return Reply::json(Json(rows));
}

} // namespace

// Affects later calls only: it allows sample orders on a fetch and sample phases where none were
// set. Switching it off leaves sample orders that were already fetched in place.
void OnlineOrderSimulator::setDemo(bool on)
{
    std::lock_guard g(mutex_);
    demo_ = on;
}

namespace {

// The sample phases of the demonstration mode.
std::vector<Json> samplePhases()
{
    std::vector<Json> r;
    // Each entry holds the function the caller sends back, the caption that becomes the order's
    // status, and the delivery types it applies to. The caption "Entregue" matters beyond display,
    // as the sales listing tests for that exact text.
    const char* phases[][3] = {{"Confirmar", "Confirmado", "DELIVERY,TAKEOUT"},
                               {"Preparar", "Preparando", "DELIVERY,TAKEOUT"},
                               {"Pronto", "Pronto para Coleta", "TAKEOUT"},
                               {"Despachar", "Saiu para Entrega", "DELIVERY"},
                               {"Entregar", "Entregue", "DELIVERY,TAKEOUT"}};
    for (const auto& p : phases)
        r.push_back({{"variavel", "SetarPedido"}, {"funcao", p[0]}, {"valor", p[1]}, {"tipoEntregaPedido", p[2]}});
    return r;
}

// The number n drives everything that varies: for integration 7 and n = 1 the id is "DEMO-7-1",
// the document "1001" and the delivery type DELIVERY, while even numbers give TAKEOUT. Amounts are
// in the scale money() expects, so 215000 is 21.50.
OnlineOrder sampleOrder(std::int64_t integration, int n)
{
    OnlineOrder o;
    o.integration = integration;
    o.platformOrderId = "DEMO-" + std::to_string(integration) + "-" + std::to_string(n);
    o.customer = "Cliente de demonstração " + std::to_string(n);
    o.document = std::to_string(1000 + n);
    o.deliveryType = n % 2 ? "DELIVERY" : "TAKEOUT";
    o.note = "Pedido de demonstração do servidor local";
    o.payments = {{"Cartão de crédito", 450000, 0, 50000, 0}, {"Dinheiro", 200000, 500000, 0, 0}};
    o.items = {{0, "Pizza grande", 2, 215000, ""}, {0, "Refrigerante 2 l", 1, 120000, ""}};
    o.alertKind = "CONFIRMAPEDIDO";
    o.alertText = "Novo pedido " + o.platformOrderId + " aguardando confirmação";
    return o;
}

} // namespace

// The order only waits here. Until a fetch for its integration takes it, find does not see it, so
// orderStatus, orderKey and queueAlert treat it as unknown.
void OnlineOrderSimulator::queueOrder(OnlineOrder order)
{
    std::lock_guard g(mutex_);
    queued_.push_back(std::move(order));
}

// Returns the first match, with company 0 meaning any company. The pointer leads into orders_ and
// no lock is taken here, so the caller must hold mutex_ for as long as it uses the result.
OnlineOrderSimulator::Stored* OnlineOrderSimulator::find(std::int32_t company, const std::string& id)
{
    for (Stored& s : orders_)
        if (s.order.platformOrderId == id && (company == 0 || s.company == company)) return &s;
    return nullptr;
}

const OnlineOrderSimulator::Stored* OnlineOrderSimulator::find(std::int32_t company, const std::string& id) const
{
    // Reuses the search above; the cast is sound because that search changes nothing and the
    // result is handed back as const.
    return const_cast<OnlineOrderSimulator*>(this)->find(company, id);
}

// Expects mutex_ to be held. The row copies the order's status at this moment, so callers change
// the status first and log afterwards; the other way round, the log would show the old status.
std::int64_t OnlineOrderSimulator::addLog(Stored& s, const std::string& text, const std::string& kind)
{
    LogRow l;
    l.company = s.company;
    l.ref = nextLog_++;
    l.order = s.key;
    l.text = text;
    l.status = s.order.status;
    l.kind = kind;
    l.when = RecordStore::nowRecord();
    log_.push_back(l);
    // A kind makes this row the order's pending alert, replacing an earlier one, whose reference
    // then no longer confirms or dismisses anything. Without a kind the pending alert is left as
    // it was.
    if (!kind.empty()) {
        s.alertLog = l.ref;
        s.alertKind = kind;
        s.alertText = text;
    }
    return l.ref;
}

// Looks the order up by id in any company and returns the new log reference, or 0 when no fetched
// order has that id.
std::int64_t OnlineOrderSimulator::queueAlert(const std::string& id, const std::string& kind, const std::string& text)
{
    std::lock_guard g(mutex_);
    Stored* s = find(0, id);
    return s ? addLog(*s, text, kind) : 0;
}

// Replaces the integration's whole list. Setting an empty list still counts as set, so the sample
// phases no longer stand in for it in demonstration mode.
void OnlineOrderSimulator::setPhases(std::int64_t i, std::vector<Json> rows)
{
    std::lock_guard g(mutex_);
    phases_[i] = std::move(rows);
}

// Keyed by integration and function together; the function is compared exactly, including case,
// when the options are asked for.
void OnlineOrderSimulator::setOptions(std::int64_t i, const std::string& function, std::vector<Json> rows)
{
    std::lock_guard g(mutex_);
    options_[{i, function}] = std::move(rows);
}

// These rows replace the two built-in cancellation reasons that the "Opcoes" call gives otherwise.
void OnlineOrderSimulator::setReasons(std::int64_t i, std::vector<Json> rows)
{
    std::lock_guard g(mutex_);
    reasons_[i] = std::move(rows);
}

void OnlineOrderSimulator::setStatusRows(std::int64_t i, std::vector<Json> rows)
{
    std::lock_guard g(mutex_);
    status_[i] = std::move(rows);
}

// The text is returned as it stands by the validation route; an integration without one answers
// "OK".
void OnlineOrderSimulator::setValidation(std::int64_t i, std::string answer)
{
    std::lock_guard g(mutex_);
    validation_[i] = std::move(answer);
}

// Returns a copy made under the lock, so the caller can read it while requests go on adding lines.
std::vector<std::string> OnlineOrderSimulator::actions() const
{
    std::lock_guard g(mutex_);
    return actions_;
}

void OnlineOrderSimulator::clearActions()
{
    std::lock_guard g(mutex_);
    actions_.clear();
}

std::string OnlineOrderSimulator::orderStatus(const std::string& id) const
{
    std::lock_guard g(mutex_);
    const Stored* s = find(0, id);
    return s ? s->order.status : std::string();
}

// The key is the reference of the record written for the first payment, the same number that the
// order's rows carry as "parcela_Ref"; 0 means no fetched order has this id.
std::int64_t OnlineOrderSimulator::orderKey(const std::string& id) const
{
    std::lock_guard g(mutex_);
    const Stored* s = find(0, id);
    return s ? s->key : 0;
}

// Gives one row per payment, pairing payments[n] with the record reference in rows[n]; the fetch
// fills both in the same order. An alertLog of 0 blanks the alert columns, so dismissing an alert
// needs no clearing of its kind and text.
Json OnlineOrderSimulator::orderRows(const Stored& s) const
{
    Json rows = Json::array();
    for (std::size_t n = 0; n < s.order.payments.size() && n < s.rows.size(); ++n) {
        const OnlineOrderPayment& p = s.order.payments[n];
        rows.push_back({{"referencia", s.rows[n]},
                        {"parcela_Ref", s.key},
                        {"statusVenda", s.order.status},
                        {"empresa_Razao", s.order.customer},
                        {"empresa_Ref", s.order.customerRef},
                        {"descricao", "Pedido " + s.order.platformOrderId},
                        {"documento", s.order.document},
                        {"tipoEntregaPedido", s.order.deliveryType},
                        {"valorTotal", money(p.amount)},
                        {"frete", money(p.freight)},
                        {"despesa", money(p.expense)},
                        {"valorACobrar", money(p.amount)},
                        {"trocoPara", money(p.change)},
                        {"metodoPagamento", p.method},
                        {"tipoDocumento_Ref", s.order.paymentType},
                        {"idPedido", s.order.platformOrderId},
                        {"integracao_Ref", s.order.integration},
                        {"alerta", s.alertLog != 0},
                        {"acaoAlerta", s.alertLog != 0 ? s.alertKind : ""},
                        {"descricaoLog", s.alertLog != 0 ? s.alertText : ""},
                        {"logRef", s.alertLog},
                        {"obs", s.order.note}});
    }
    return rows;
}

// The branches run from the least demanding to the most: sales listing, log and alert dismissal
// come first, then calls that need an owned integration, then calls that also need a fetched
// order. A new route has to go in the section whose checks it relies on.
Reply OnlineOrderSimulator::handle(RequestContext& ctx, const std::string& route)
{
    const std::string r = qv::toLowerAscii(route);
    if (r == "vendas") {
        const auto own = ownIntegrations(ctx);
        std::lock_guard g(mutex_);
        std::vector<Json> rows;
        for (const Stored& s : orders_) {
            if (s.company != ctx.principal.company) continue;
            if (std::find(own.begin(), own.end(), s.order.integration) == own.end()) continue;
            // The payment type is the record's: the shop sets it on the stored rows.
            Stored copy = s;
            // Works on a copy, so orders_ keeps its own payment type. The record read is the first
            // payment's, and its type is shown on all rows of the order; if that record is gone,
            // the type held in memory is used.
            if (auto rec = ctx.server.records().get(ctx.principal.company, dictionaryTable("registro"), s.key))
                copy.order.paymentType = integer(*rec, "tipoDocumento_Ref");
            // A finished order leaves the list only once it has a payment type. One that is
            // "Entregue" with type 0 stays listed, so the shop can still set the type.
            if (copy.order.paymentType > 0 && (s.order.status == "Entregue" || s.order.status == "Cancelado")) continue;
            Json o = orderRows(copy);
            const std::string origin = textNoCase(ctx.server.records().get(ctx.principal.company,
                                                                           dictionaryTable("Integracao"), s.order.integration)
                                                      .value_or(Json::object()),
                                                  "nome");
            for (Json& row : o) {
                row["origem"] = origin;
                rows.push_back(row);
            }
        }
        return rowsOrNone(rows);
    }
    if (r == "vendaslog") {
        // Must be the order's key, meaning its first payment's reference; the reference of a
        // second payment finds no log rows.
        const std::int64_t order = integerValue(ctx, "idregistro");
        std::lock_guard g(mutex_);
        std::vector<Json> rows;
        // Here "alerta" tells that the row was written as an alert, not that it is still pending,
        // so it stays true after the alert is dismissed.
        for (const LogRow& l : log_)
            if (l.company == ctx.principal.company && l.order == order)
                rows.push_back({{"referencia", l.ref}, {"registro_Ref", l.order}, {"descricao", l.text},
                                {"statusVenda", l.status}, {"usuario_Nome", "Plataforma"}, {"horaMovimento", l.when},
                                {"alerta", !l.kind.empty()}, {"acaoAlerta", l.kind}});
        return rowsOrNone(rows);
    }
    if (r == "vendaslogalertaok") {
        // The path segment is the reference of the alert's log row, not of the order.
        const auto id = ctx.segments.empty() ? std::nullopt : positiveReference(ctx.segments[0]);
        if (!id) return Reply::error(400, "Log inválido");
        const auto own = ownIntegrations(ctx);
        std::lock_guard g(mutex_);
        // Only the alert now pending on an order matches, so dismissing the same one twice, or one
        // that a newer alert replaced, ends in the read error below.
        for (Stored& s : orders_)
            if (s.company == ctx.principal.company && s.alertLog == *id &&
                std::find(own.begin(), own.end(), s.order.integration) != own.end()) {
                s.alertLog = 0;
                return Reply::text("Registro excluído");
            }
        return Reply::readError("Alerta não encontrado: " + std::to_string(*id));
    }

    // The platform actions: every one names its integration.
    const std::int64_t integration = integerValue(ctx, "integracaoref");
    // Checked before the action is noted, so a call refused here leaves no line in actions().
    if (!ownIntegration(ctx, integration)) return Reply::readError("integração não encontrada");
    const std::string name = value(ctx, "nomeintegracao");
    {
        // Builds the line from the route name as registered plus the filter pairs, for example
        // "IntegracaoStatus integracaoref=7", leaving out the three keys that describe the
        // connection rather than the action.
        std::string line = route;
        for (const auto& [k, v] : ctx.filter(0))
            if (k != "databasecliente" && k != "versaodb" && k != "referencialogin") line += " " + k + "=" + v;
        // This lock ends with the block, which it must, since branches below take mutex_ again.
        std::lock_guard g(mutex_);
        actions_.push_back(line);
    }
    if (r == "integracaovalidar") {
        std::lock_guard g(mutex_);
        auto v = validation_.find(integration);
        return Reply::json(Json::array({{{"variavel", "Validar"}, {"valor", v == validation_.end() ? "OK" : v->second}}}));
    }
    if (r == "integracaologin") {
        connectionLog(ctx, integration, "Login", "Login " + name + ": simulado pelo servidor local, nenhuma plataforma contatada");
        return Reply::json(Json::array({{{"referencia", 1}, {"integracao_Ref", integration}, {"nomeIntegracao", name},
                                          {"nomeLoja", "Loja " + name + " " + std::to_string(integration)}}}));
    }
    if (r == "integracaostatus") {
        std::lock_guard g(mutex_);
        auto s = status_.find(integration);
        if (s != status_.end()) return rowsOrNone(s->second);
        return Reply::json(Json::array({{{"tipoStatus", "PRINCIPAL"}, {"operacao", "Loja"}, {"status", "ABERTO"},
                                          {"codigos", "OK"}, {"mensagemTitulo", "Loja aberta"}}}));
    }
    if (r == "buscarfasesintegracao") {
        std::lock_guard g(mutex_);
        auto p = phases_.find(integration);
        // The samples stand in only when no phases were ever set for the integration.
        if (p == phases_.end() && demo_) return rowsOrNone(samplePhases());
        return rowsOrNone(p == phases_.end() ? std::vector<Json>{} : p->second);
    }
    if (r == "integracaoopcaofases") {
        std::lock_guard g(mutex_);
        auto o = options_.find({integration, value(ctx, "funcaointegracao")});
        return rowsOrNone(o == options_.end() ? std::vector<Json>{} : o->second);
    }
    if (r == "consultapedidosintegracao") {
        RecordStore& store = ctx.server.records();
        const TableInfo& t = dictionaryTable("registro");
        std::vector<OnlineOrder> mine;
        {
            std::lock_guard g(mutex_);
            // Orders for which the test is true stay queued; the rest belong to this fetch. An
            // order with company 0 goes to whichever company fetches for its integration. The
            // partition is stable, so both groups keep their arrival order.
            auto it = std::stable_partition(queued_.begin(), queued_.end(), [&](const OnlineOrder& o) {
                return o.integration != integration || (o.company != 0 && o.company != ctx.principal.company);
            });
            // The orders are moved out before the erase, which would otherwise destroy them.
            mine.assign(std::make_move_iterator(it), std::make_move_iterator(queued_.end()));
            queued_.erase(it, queued_.end());
            // Fetches are counted per company and integration, with demonstration mode on or off.
            // Fetches 1, 11 and 21 may bring samples 1, 2 and 3 (11 / 10 + 1 = 2), but not when
            // queued orders were taken in that same fetch.
            const int n = ++fetches_[{ctx.principal.company, integration}];
            if (demo_ && mine.empty() && n % 10 == 1) mine.push_back(sampleOrder(integration, n / 10 + 1));
        }
        // The store writes run without mutex_; each order is locked in only at the end of its
        // turn.
        for (OnlineOrder& o : mine) {
            // The order becomes a sales record with one row per payment.
            Stored s;
            std::int64_t first = 0;
            for (const OnlineOrderPayment& p : o.payments) {
                Json row{{"tipoRegistro", "C"},          {"modeloRegistro", "IT"},
                         {"empresa_Ref", o.customerRef}, {"empresa_Razao", o.customer},
                         {"documento", o.document},      {"valorTotal", money(p.amount)},
                         {"valor", money(p.amount)},     {"valorACobrar", money(p.amount)},
                         {"frete", money(p.freight)},    {"despesa", money(p.expense)},
                         {"trocoPara", money(p.change)}, {"metodoPagamento", p.method},
                         {"idPedido", o.platformOrderId}, {"integracao_Ref", integration},
                         {"origem", name},               {"tipoEntregaPedido", o.deliveryType},
                         {"obs", o.note},                {"executado", "Não"}};
                const std::int64_t ref = store.insert(ctx.author(), t, row);
                // The first payment's reference becomes the order's key. With records 50 and 51,
                // both get "parcela_Ref" 50, the first pointing to itself; that is why the member
                // is set by an update, after the insert has given the reference.
                if (first == 0) first = ref;
                s.rows.push_back(ref);
                store.update(ctx.author(), t, ref, {{"parcela_Ref", first}});
            }
            // Items hang on the first payment's record only, so they are not repeated for each
            // payment. Two units at 215000 are stored as 21.50 each and 43.00 in total.
            for (const OnlineOrderItem& i : o.items)
                store.insert(ctx.author(), dictionaryTable("registro_item"),
                             {{"registro_Ref", first},
                              {"produto_Ref", i.product},
                              {"produto_Desc", i.description},
                              {"quantidade", i.quantity},
                              {"valorUnitario", money(i.unitPrice)},
                              {"valorTotal", i.quantity * money(i.unitPrice)},
                              {"obs", i.note}});
            // The order becomes visible to the other routes from here on, when its records already
            // exist and its key is known.
            std::lock_guard g(mutex_);
            s.company = ctx.principal.company;
            // Moved only now because the rows above still read from it; after this the order must
            // be read through the stored entry, as the log call does.
            s.order = std::move(o);
            s.key = first;
            orders_.push_back(std::move(s));
            Stored& stored = orders_.back();
            // An order without an alert kind is logged as plainly received; one with a kind starts
            // with a pending alert that has to be confirmed or dismissed.
            addLog(stored, stored.order.alertKind.empty() ? "Pedido recebido" : stored.order.alertText, stored.order.alertKind);
        }
        // The moved-from orders still count in mine, so the size is the number fetched, 0
        // included.
        connectionLog(ctx, integration, "Pedidos", std::to_string(mine.size()) + " pedido(s) recebido(s) (simulado)");
        return Reply::json(Json::array({{{"variavel", "Pedidos"}, {"valor", std::to_string(mine.size())}}}));
    }

    // The calls on one order.
    const std::string id = value(ctx, "idpedido");
    // Held until the function returns, so finding the order, changing it and logging the change
    // happen as one step for other requests.
    std::lock_guard g(mutex_);
    Stored* s = find(ctx.principal.company, id);
    // The order must belong to the caller's company and also to the integration named in the call;
    // owning both separately is not enough.
    if (!s || s->order.integration != integration) return Reply::readError("pedido não encontrado: " + id);
    if (r == "confirmapedidointegracao") {
        // The caller must name the alert it saw: if alert 12 is pending, a call with logref=9 is
        // refused and the order stays unchanged.
        if (s->alertLog != integerValue(ctx, "logref")) return Reply::readError("alerta não confere");
        s->alertLog = 0;
        s->order.status = "Confirmado";
        addLog(*s, "Pedido confirmado", "");
        return Reply::json(Json::array({{{"variavel", "Confirmado"}, {"valor", "OK"}}}));
    }
    if (r == "setarpedidofaseintegracao") {
        const std::string function = value(ctx, "funcaointegracao");
        // The caption starts as the function itself, so an unknown function still gives a status.
        // A matching phase replaces it, and a matching option of the integration, under whichever
        // function it was set, replaces that again. In demonstration mode "Despachar" becomes
        // "Saiu para Entrega".
        std::string caption = function;
        const auto own = phases_.find(integration);
        for (const Json& p : own != phases_.end() ? own->second : demo_ ? samplePhases() : std::vector<Json>{})
            if (textNoCase(p, "funcao") == function) caption = textNoCase(p, "valor");
        for (const auto& [key, rows] : options_)
            if (key.first == integration)
                for (const Json& o : rows)
                    if (textNoCase(o, "variavel") == function) caption = textNoCase(o, "valor");
        // The status takes the caption, not the function, so the listing's test for a finished
        // order depends on the caption's wording.
        s->order.status = caption;
        addLog(*s, "Fase: " + caption, "");
        return Reply::json(Json::array({{{"variavel", "Fase"}, {"valor", caption}}}));
    }
    if (r == "cancelarpedidointegracao") {
        const std::string f = value(ctx, "funcaocancelamentointegracao");
        // Only lists the reasons and changes nothing, yet it still needs an existing order because
        // of the check above.
        if (f == "Opcoes") {
            auto rr = reasons_.find(integration);
            if (rr != reasons_.end()) return rowsOrNone(rr->second);
            return Reply::json(Json::array({{{"referencia", 1}, {"variavel", "501"}, {"valor", "Problemas no sistema"}},
                                             {{"referencia", 2}, {"variavel", "502"}, {"valor", "Pedido em duplicidade"}}}));
        }
        // A cancellation asked for by the shop: a code must be present, while the reason text goes
        // only into the log. A pending alert is kept.
        if (f == "Requisitar") {
            if (value(ctx, "codigocancelamento").empty()) return Reply::readError("motivo não informado");
            s->order.status = "Cancelado";
            addLog(*s, "Cancelado: " + value(ctx, "razaocancelamento"), "");
        } else if (f == "Aceitar") {
            // Accepting and refusing both settle the pending alert, but only accepting changes the
            // status.
            s->alertLog = 0;
            s->order.status = "Cancelado";
            addLog(*s, "Cancelamento aceito", "");
        } else if (f == "Negar") {
            s->alertLog = 0;
            addLog(*s, "Cancelamento negado", "");
        } else {
            return Reply::readError("função de cancelamento desconhecida: " + f);
        }
        return Reply::json(Json::array({{{"variavel", f}, {"valor", "OK"}}}));
    }
    return Reply::readError("rota desconhecida");
}

std::shared_ptr<OnlineOrderSimulator> registerOnlineOrderRoutes(Server& server)
{
    // Each route's handler holds its own shared pointer, so the simulator lives as long as the
    // routes even if the caller drops the returned one. The caller can use that pointer to queue
    // orders and script answers.
    auto sim = std::make_shared<OnlineOrderSimulator>();
    // Reading the orders is the sales' consult right; acting on one changes a sale; bringing the
    // platform's new orders in stores sales.
    const Callers consult = Callers::form("Registro", Right::Consult);
    const Callers update = Callers::form("Registro", Right::Update);
    // The names must match, apart from case, those that handle compares; one registered without a
    // branch there would fall through its checks to a read error.
    for (const auto& [route, callers] : std::initializer_list<std::pair<const char*, Callers>>{
             {"Vendas", consult}, {"VendasLog", consult}, {"IntegracaoValidar", Callers::anyUser()},
             {"IntegracaoLogin", Callers::anyUser()}, {"IntegracaoStatus", Callers::anyUser()},
             {"BuscarFasesIntegracao", Callers::anyUser()}, {"IntegracaoOpcaoFases", Callers::anyUser()},
             {"ConsultaPedidosIntegracao", Callers::form("Registro", Right::Insert)}, {"ConfirmaPedidoIntegracao", update},
             {"SetarPedidoFaseIntegracao", update}, {"CancelarPedidoIntegracao", update}})
        server.addRoute("GET", route, callers, [sim, name = route](RequestContext& ctx) { return sim->handle(ctx, name); });
    // Registered apart from the list because it answers DELETE and takes its reference from the
    // path.
    server.addRoute("DELETE", "VendasLogAlertaOk",
                    Callers::form("Registro", Right::Update), [sim](RequestContext& ctx) { return sim->handle(ctx, "VendasLogAlertaOk"); });
    return sim;
}

} // namespace qv::server
