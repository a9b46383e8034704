#include "offline_routes.h"

#include <algorithm>
#include "json_limits.h"

#include "cash_offline_routes.h"
#include "finance_routes.h"
#include "record_aggregate.h"
#include "row_access.h"
#include "settlement_routes.h"
#include "table_info.h"
#include "text.h"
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
        // The cash number its first installment carries (the point of sale's: none).
        std::string cashNumber;
        for (const nlohmann::json& installment : listItems(aggregate, "listaClassregistro")) {
            cashNumber = textNoCase(installment, "caixa_NFCe");
            break;
        }
        const std::string madeAt = package.contains("dataEmissao") && package["dataEmissao"].is_string()
                                       ? package["dataEmissao"].get<std::string>()
                                       : std::string();
        AggregateResult r = storeRecordAggregate(ctx.server.records(), ctx.author(), aggregate, key);
        // A new sale joins the session its cashier had open when it was made; links of cash
        // sessions that arrived before this sale are made then (one of its own cashier's offline
        // session takes it over); its payments settled as their forms ask.
        ctx.server.records().batch([&] {
            if (!r.repeated)
                linkSaleToSessionOpenAt(ctx.server.records(), ctx.author(), r.ref, cashNumber, madeAt);
            resolvePendingCashLinks(ctx.server.records(), ctx.author(), r.ref);
            if (!r.repeated) {
                settleAutomatically(ctx.server.records(), ctx.author(), r.ref);
                countSalePayments(ctx.server.records(), ctx.author(), r.ref);
            }
        });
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

// The JSON array carried as text in a package member (empty text: none); AggregateError naming
// the member otherwise.
nlohmann::json arrayText(const nlohmann::json& package, const char* name)
{
    const std::string text = textMember(package, name);
    if (text.find_first_not_of(" \t\r\n") == std::string::npos)
        return nlohmann::json::array();
    nlohmann::json a = qv::parseJsonOrDiscarded(text);
    if (a.is_discarded() || !a.is_array())
        throw AggregateError(std::string("Pacote NFC-e invalido: ") + name + " nao e uma lista JSON");
    for (const nlohmann::json& e : a)
        if (!e.is_object())
            throw AggregateError(std::string("Pacote NFC-e invalido: ") + name + " com item que nao e objeto");
    return a;
}

// A sale rewritten for a server that names records by references of its own carries some
// references as texts: this server's references are integers, so a text of digits is read as
// one; any other text cannot name a record here.
void referenciasComoInteiros(nlohmann::json& node)
{
    if (node.is_array()) {
        for (nlohmann::json& e : node)
            referenciasComoInteiros(e);
        return;
    }
    if (!node.is_object())
        return;
    for (auto it = node.begin(); it != node.end(); ++it) {
        nlohmann::json& v = it.value();
        if (v.is_structured()) {
            referenciasComoInteiros(v);
            continue;
        }
        const std::string name = qv::toLowerAscii(it.key());
        if (!v.is_string() || name.size() < 4 || name.compare(name.size() - 4, 4, "_ref") != 0)
            continue;
        const std::string text = qv::trim(v.get<std::string>());
        if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != std::string::npos)
            throw AggregateError("Pacote NFC-e invalido: referencia nao numerica em " + it.key());
        v = std::stoll(text);
    }
}

// POST ImportarNFCeOffline/<company>, body: the offline package of an NFC-e issued while the
// server did not answer (its sale in "registroCompletoJson", key, protocol, state, logs and XML).
// One import per access key: a key imported before answers the record it was stored under.
// The sale is stored under its own key (so a sale that reached the server through the sale queue
// is not stored twice); its invoice gets the key, number, series, protocol and state, and the
// logs and XML are kept for it. Answer: the record's reference as a JSON string.
Reply importNFCe(RequestContext& ctx)
{
    if (ctx.segments.empty() || ctx.segments[0] != std::to_string(ctx.principal.company))
        return Reply::error(403, kOtherCompany);
    nlohmann::json package;
    if (!ctx.jsonBody(package))
        return RequestContext::notJsonBody();
    try {
        if (!package.is_object())
            throw AggregateError("Pacote NFC-e invalido: nao e um objeto JSON");
        if (integerMember(package, "refCliente") != ctx.principal.company)
            return Reply::error(403, kOtherCompany);
        if (const nlohmann::json* modelo = memberNoCase(package, "modelo"); modelo && !modelo->is_null() &&
            (!modelo->is_string() || modelo->get<std::string>() != "65"))
            throw AggregateError("Pacote NFC-e invalido: modelo deve ser 65");
        const std::string chave = qv::trim(textMember(package, "chave"));
        if (chave.size() != 44 || chave.find_first_not_of("0123456789") != std::string::npos)
            throw AggregateError("Pacote NFC-e invalido: chave deve ter 44 digitos");
        const std::int64_t numero = integerMember(package, "numero");
        const std::string serie = qv::trim(textMember(package, "serie"));
        const std::string protocolo = textMember(package, "protocolo");
        const std::string status = textMember(package, "statusFiscal");
        const nlohmann::json logs = arrayText(package, "logJson");
        const nlohmann::json repositorio = arrayText(package, "repositorioJson");
        const std::string xml = textMember(package, "xmlNFCe");
        nlohmann::json aggregate = qv::parseJsonOrDiscarded(textMember(package, "registroCompletoJson"));
        if (aggregate.is_discarded() || !aggregate.is_object())
            throw AggregateError("Pacote NFC-e invalido: registroCompletoJson nao e um registro completo");
        referenciasComoInteiros(aggregate);
        const std::string saleKey = textMember(aggregate, "chaveVenda");
        if (saleKey.empty())
            throw AggregateError("Chave da venda não informada: chaveVenda");

        RecordStore& store = ctx.server.records();
        const Author author = ctx.author();
        std::int64_t ref = 0;
        store.batch([&] {
            if (auto known = importedUnder(store, author, "nfce", chave)) {
                ref = *known;
                return;
            }
            const AggregateResult stored = storeRecordAggregate(store, author, aggregate, saleKey);
            ref = stored.ref;
            if (!stored.repeated) {
                settleAutomatically(store, author, ref);
                countSalePayments(store, author, ref);
            }
            const TableInfo& invoices = *findTableById(11);
            std::int64_t invoice = 0;
            for (const nlohmann::json& row :
                 liveRowsWith(store, author.company, invoices, dictionaryMember(invoices, "Registro_Ref"), ref))
                invoice = std::max(invoice, integer(row, "referencia"));
            if (invoice > 0) {
                nlohmann::json campos{{dictionaryMember(invoices, "Chave"), chave},
                                      {dictionaryMember(invoices, "Protocolo"), protocolo},
                                      {dictionaryMember(invoices, "Modelo"), "65"}};
                if (numero > 0)
                    campos[dictionaryMember(invoices, "Numero")] = numero;
                if (!serie.empty())
                    campos[dictionaryMember(invoices, "Serie")] = serie;
                if (!status.empty())
                    campos[dictionaryMember(invoices, "Status")] = status;
                store.update(author, invoices, invoice, campos);
                const TableInfo& logTable = *findTableById(71);
                for (const nlohmann::json& l : logs)
                    store.insert(author, logTable,
                                 nlohmann::json{{"notaFiscal_Ref", invoice}, {"dataHora", RecordStore::nowRecord()},
                                                {"cStat", integer(l, "cStat")}, {"mensagem", textNoCase(l, "Mensagem")}});
                const TableInfo& xmlTable = *findTableById(21);
                auto guardar = [&](const std::string& tipo, const std::string& texto) {
                    store.insert(author, xmlTable,
                                 nlohmann::json{{"notaFiscal_Ref", invoice}, {"dataCadastro", RecordStore::nowRecord()},
                                                {"tipo", tipo}, {"xml", texto}, {"modelo", "65"}, {"numero", numero},
                                                {"serie", serie}});
                };
                for (const nlohmann::json& r : repositorio)
                    guardar(textNoCase(r, "Tipo"), textNoCase(r, "Xml"));
                if (repositorio.empty() && !xml.empty())
                    guardar("Retorno_NFE_OffLine", xml);
            }
            keepImportKey(store, author, "nfce", chave, ref);
            resolvePendingCashLinks(store, author, ref);
        });
        return Reply::text(std::to_string(ref));
    } catch (const AggregateError& e) {
        return Reply::error(400, e.what());
    }
}

// GET UltimaSequenciaNFCe/<series>/<model>/<company>: the highest number of the company's live
// invoices of that series and model ("0" when none).
Reply lastNFCeNumber(RequestContext& ctx)
{
    if (ctx.segments.size() < 3)
        return Reply::error(400, "uso: <serie>/<modelo>/<empresa>");
    if (ctx.segments[2] != std::to_string(ctx.principal.company))
        return Reply::error(403, kOtherCompany);
    const TableInfo& invoices = *findTableById(11);
    std::int64_t highest = 0;
    for (const nlohmann::json& row :
         liveRows(ctx.server.records(), ctx.principal.company, invoices,
                  {equalsText(dictionaryMember(invoices, "Serie"), qv::trim(ctx.segments[0])),
                   equalsText(dictionaryMember(invoices, "Modelo"), qv::trim(ctx.segments[1]))}))
        highest = std::max(highest, integer(row, dictionaryMember(invoices, "Numero")));
    return Reply::text(std::to_string(highest));
}

} // namespace

void registerOfflineRoutes(Server& server)
{
    server.addRoute("POST", "ImportarNFCeOffline", Callers::form("Registro", Right::Insert), importNFCe, {.services = {"Adm", "Rel"}});
    server.addRoute("GET", "UltimaSequenciaNFCe", Callers::anyUser(), lastNFCeNumber, {.services = {"Adm", "Rel"}});
    server.addRoute("PUT", "ImportarRegistroOffline", Callers::form("Registro", Right::Insert), importRecord);
    server.addRoute("PUT", "ImportarClienteOffline", Callers::form("Empresa", Right::Insert), importCustomer);
}

} // namespace qv::server
