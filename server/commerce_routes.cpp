#include "commerce_routes.h"

#include "decimal.h"
#include "finance_routes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "currency.h"
#include "filter_expression.h"
#include "json_member.h"
#include "record_aggregate.h"
#include "row_access.h"
#include "route_path.h"
#include "server.h"
#include "settlement_routes.h"
#include "delivery_routes.h"
#include "table_info.h"
#include "text.h"

namespace qv::server {

namespace {

using Json = nlohmann::json;
using Pairs = std::vector<std::pair<std::string, std::string>>;

const char* const kOtherCompany = "Empresa não confere com as credenciais";

const std::string& memberOf(const TableInfo& t, const char* field)
{
    const FieldInfo* f = t.field(field);
    if (!f)
        throw std::logic_error(t.name + " sem o campo " + field);
    return f->member;
}

// Removes the fields the table has from a row (the others are absent anyway).
void eraseFields(Json& row, const TableInfo& t, std::initializer_list<const char*> fields)
{
    for (const char* f : fields)
        if (const FieldInfo* info = t.field(f))
            row.erase(info->member);
}


Currency money(const Json& row, const std::string& name)
{
    const Json* m = memberNoCase(row, name);
    if (m && m->is_number())
        return Currency::fromDouble(m->get<double>());
    return Currency();
}

std::string twoDecimals(Currency c)
{
    return qv::Decimal::of(c).format(2, ',');
}

Reply checkRow(const std::string& resultado)
{
    return Reply::json(Json::array({Json{{"referencia", 0}, {"resultado", resultado}}}));
}

// ---- whole-document saves -------------------------------------------------------------------

// The author of a write whose body is already parsed (RequestContext::author parses it again).
Author authorOf(const RequestContext& ctx, const Json& body)
{
    Author a;
    a.company = ctx.principal.company;
    a.user = ctx.principal.user;
    a.userName = ctx.principal.userName;
    a.userEmail = ctx.principal.userEmail;
    if (const Json* v = memberNoCase(body, "versaoSistema"); v && v->is_string())
        a.systemVersion = v->get<std::string>();
    return a;
}

// PUT and POST of a whole document. A commercial record saved with its sale's own key
// ("chaveVenda") is stored once per key, whichever of the online save and the offline import
// reached the server first; an update (POST) rewrites the record it names.
Reply saveDocument(RequestContext& ctx, const AggregateShape& shape, bool withSaleKey)
{
    Json aggregate;
    if (!ctx.jsonBody(aggregate))
        return RequestContext::notJsonBody();
    try {
        if (!aggregate.is_object())
            throw AggregateError("Registro completo não é um objeto JSON");
        if (const std::int64_t base = integerMember(aggregate, "baseDadosCliente"); base != 0 && base != ctx.principal.company)
            return Reply::error(403, kOtherCompany);
        const std::string key = withSaleKey && ctx.method == "PUT" ? textMember(aggregate, "chaveVenda") : std::string();
        RecordStore& store = ctx.server.records();
        const Author author = authorOf(ctx, aggregate);
        std::int64_t ref = 0;
        if (withSaleKey) {
            // A new sale is taken by its author's open cash session (the cash number its first
            // installment carries).
            std::string cashNumber;
            for (const Json& installment : listItems(aggregate, "listaClassregistro")) {
                cashNumber = textNoCase(installment, "caixa_NFCe");
                break;
            }
            const AggregateResult stored = storeRecordAggregate(store, author, std::move(aggregate), key);
            ref = stored.ref;
            if (ctx.method == "PUT" && !stored.repeated)
                store.batch([&] {
                    linkSaleToOpenSession(store, author, ref, cashNumber);
                    settleAutomatically(store, author, ref);
                    countSalePayments(store, author, ref);
                });
        } else {
            store.batch([&] { ref = writeDocumentAggregate(store, author, std::move(aggregate), shape); });
        }
        ctx.server.locks().release(ctx.principal.company, findTableById(shape.headTable)->name, ref, ctx.principal.user);
        return Reply::text("{id:" + std::to_string(ref) + "}");
    } catch (const AggregateError& e) {
        return Reply::error(400, e.what());
    }
}

// The record of a "<reference>/<company>/..." path: its positive reference, or nothing with the
// answer that refuses it (a bad reference, or another company's path) in `refusal`.
std::optional<std::int64_t> referenceOfPath(const RequestContext& ctx, Reply& refusal)
{
    const auto ref = positiveReference(pathSegment(ctx, 0));
    if (!ref)
        refusal = Reply::error(400, "Referência inválida: " + pathSegment(ctx, 0));
    else if (!companySegmentMatches(ctx, 1))
        refusal = Reply::error(403, kOtherCompany);
    else
        return ref;
    return std::nullopt;
}

// DELETE <route>/<document>/<company>/<user>: the document with its children, as a job whose
// process ends with the outcome.
Reply deleteDocument(RequestContext& ctx, const AggregateShape& shape, const char* lockTable)
{
    Reply refusal;
    const auto ref = referenceOfPath(ctx, refusal);
    if (!ref)
        return refusal;
    const Author author = ctx.author();
    if (!ctx.server.locks().isFree(author.company, lockTable, *ref, author.user))
        return Reply::text("Erro: registro sendo alterado por outro usuário.", 400);
    std::vector<std::int64_t> rows;
    ctx.server.records().batch([&] { rows = deleteDocumentAggregate(ctx.server.records(), author, *ref, shape); });
    if (rows.empty())
        return Reply::text("Erro: registro não encontrado: " + std::to_string(*ref), 400);
    ctx.server.locks().release(author.company, lockTable, *ref, author.user);
    ProcessTable& processes = ctx.server.processes();
    const std::int64_t process = processes.startManual(author.company, "Exclusão de registro");
    processes.set(process, 100, "Registro excluído");
    return Reply::text("{id:" + std::to_string(process) + "}|Processo");
}

// The live installment rows of a document, in key order.
std::vector<Json> documentRows(RequestContext& ctx, const TableInfo& t, std::int64_t key)
{
    return liveRowsWith(ctx.server.records(), ctx.principal.company, t, memberOf(t, "parcela_Ref"), key);
}

// ---- commercial records ---------------------------------------------------------------------

const TableInfo& installments() { return requiredTable("registro"); }
const TableInfo& invoices() { return requiredTable("notafiscal"); }

// The invoice reads' filter as the invoices' table names it.
Pairs invoiceFilter(RequestContext& ctx)
{
    Pairs filter;
    for (auto [k, v] : ctx.filter(0)) {
        if (k == "excluido") {
            const std::string u = qv::toUpperAscii(v);
            v = u == "S" ? "true" : u == "N" ? "false" : v;
        } else if (k == "codregistro" || k == "registroref") {
            k = "registro_Ref";
        }
        filter.emplace_back(k, v);
    }
    return filter;
}

Reply readInvoices(RequestContext& ctx)
{
    return ctx.server.readRecords(ctx, invoices(), invoiceFilter(ctx));
}

// The references of the invoices the same filter finds, one row each ({"referencia": n}), in
// their order: what the list of a period's invoices is read for (the export reads each invoice
// by its reference afterwards). The rows themselves are not read.
Reply readInvoiceReferences(RequestContext& ctx)
{
    std::vector<std::int64_t> refs;
    if (std::optional<Reply> refused = ctx.server.readRecordRefs(ctx, invoices(), invoiceFilter(ctx), refs))
        return std::move(*refused);
    if (refs.empty())
        return Reply::noRecords();
    Reply r;
    r.body.reserve(refs.size() * 24 + 2);
    r.body += '[';
    for (std::size_t i = 0; i < refs.size(); ++i) {
        r.body += i ? ",{\"referencia\":" : "{\"referencia\":";
        r.body += std::to_string(refs[i]);
        r.body += '}';
    }
    r.body += ']';
    return r;
}

// DELETE RegistroNotaFiscal/<invoice>/<company>/<user>: the invoice header, as a job; the
// record's installment rows no longer point to it.
Reply deleteInvoice(RequestContext& ctx)
{
    Reply refusal;
    const auto ref = referenceOfPath(ctx, refusal);
    if (!ref)
        return refusal;
    const Author author = ctx.author();
    if (!ctx.server.locks().isFree(author.company, "notafiscal", *ref, author.user))
        return Reply::text("Erro: registro sendo alterado por outro usuário.", 400);
    RecordStore& store = ctx.server.records();
    bool found = false;
    store.batch([&] {
        found = store.markDeleted(author, invoices(), *ref);
        if (!found)
            return;
        const TableInfo& t = installments();
        for (std::int64_t row : store.liveRefsWhere(author.company, t, memberOf(t, "notaFiscal_Ref"), *ref))
            store.update(author, t, row, Json{{memberOf(t, "notaFiscal_Ref"), 0}});
    });
    if (!found)
        return Reply::text("Erro: nota fiscal não encontrada: " + std::to_string(*ref), 400);
    ProcessTable& processes = ctx.server.processes();
    const std::int64_t process = processes.startManual(author.company, "Exclusão de nota fiscal");
    processes.set(process, 100, "Nota fiscal excluída");
    return Reply::text("{id:" + std::to_string(process) + "}|Processo");
}

// POST DuplicarRegistro/<record>/<company>: a new record with the installment rows, items,
// coupons and cost-centre shares of the record, open (not executed) and without its invoice.
Reply duplicateRecord(RequestContext& ctx)
{
    Reply refusal;
    const auto ref = referenceOfPath(ctx, refusal);
    if (!ref)
        return refusal;
    const TableInfo& t = installments();
    const std::int32_t company = ctx.principal.company;
    RecordStore& store = ctx.server.records();
    std::int64_t key = 0;
    try {
        store.batch([&] {
            std::vector<Json> rows = documentRows(ctx, t, *ref);
            if (rows.empty())
                throw AggregateError("Registro não encontrado: " + std::to_string(*ref));
            Json aggregate = Json::object();
            for (Json& row : rows) {
                eraseFields(row, t, {"referencia", "parcela_Ref", "notaFiscal_Ref", "notaFiscal_Status",
                                     "notaFiscal_Numero", "notaFiscal_DataSaida", "pagamento", "dataPagamento",
                                     "dataCadastro", "ultimaAlteracao", "asaas_Id", "roravIderoCobrancaId",
                                     "roravIderoStatus", "asaas_Installment", "asaas_InvoiceUrl", "asaas_Status"});
                row[memberOf(t, "executado")] = "Não";
                row[memberOf(t, "boletoGerado")] = "Não";
                row[memberOf(t, "status")] = "Ativo";
            }
            aggregate["listaClassregistro"] = rows;
            for (const AggregateShape::Child& c : recordShape().children) {
                if (c.list == recordShape().invoiceList)
                    continue;
                const TableInfo& ct = *findTableById(c.table);
                aggregate[c.list] = liveRows(store, company, ct, {equalsInteger(memberOf(ct, c.link.c_str()), *ref)});
            }
            key = writeRecordAggregate(store, ctx.author(), aggregate);
        });
    } catch (const AggregateError& e) {
        return Reply::error(400, e.what());
    }
    return Reply::text("{id:" + std::to_string(key) + "}");
}

// POST AlterarFormaPagamento/<record>/<payment form>/<user>/<company>.
Reply changePaymentForm(RequestContext& ctx)
{
    const auto ref = positiveReference(pathSegment(ctx, 0));
    const auto form = positiveReference(pathSegment(ctx, 1));
    if (!ref || !form)
        return Reply::error(400, "Referência inválida");
    if (!companySegmentMatches(ctx, 3))
        return Reply::error(403, kOtherCompany);
    const TableInfo& forms = requiredTable("tipodocumento");
    RecordStore& store = ctx.server.records();
    auto f = store.get(ctx.principal.company, forms, *form);
    if (!f)
        return Reply::error(400, "Forma de pagamento não encontrada: " + std::to_string(*form));
    const TableInfo& t = installments();
    bool any = false;
    store.batch([&] {
        for (std::int64_t row : store.liveRefsWhere(ctx.principal.company, t, memberOf(t, "parcela_Ref"), *ref)) {
            Json change{{memberOf(t, "tipoDocumento_Ref"), *form},
                        {memberOf(t, "tipoDocumento_Desc"), textNoCase(*f, "descricao")}};
            any = store.update(ctx.author(), t, row, change) || any;
        }
    });
    if (!any)
        return Reply::error(400, "Registro não encontrado: " + std::to_string(*ref));
    return Reply::text("{id:" + std::to_string(*ref) + "}");
}

std::optional<std::int64_t> idKey(const RequestContext& ctx)
{
    auto id = filterValue(ctx.filter(0), "id");
    return id ? positiveReference(*id) : std::nullopt;
}

// GET CreditoUtilizado/id=<customer>: what the customer still owes on open receivables.
Reply creditUsed(RequestContext& ctx)
{
    const auto customer = idKey(ctx);
    if (!customer)
        return Reply::readError("id inválido");
    const TableInfo& t = installments();
    Currency total;
    for (const Json& row : liveRows(ctx.server.records(), ctx.principal.company, t,
                                    {equalsInteger(memberOf(t, "empresa_Ref"), *customer),
                                     equalsText(memberOf(t, "tipoRegistro"), "C")})) {
        if (qv::toLowerAscii(textNoCase(row, "executado")) == "sim")
            continue;
        if (qv::toLowerAscii(textNoCase(row, "movimentaFinanceiro")) == "não")
            continue;
        total += money(row, "valorTotal");
    }
    return checkRow(twoDecimals(total));
}

// GET VerificarEmissaoNF/id=<record>: empty when nothing prevents issuing the record's invoice.
Reply checkInvoiceIssue(RequestContext& ctx)
{
    const auto record = idKey(ctx);
    if (!record)
        return Reply::readError("id inválido");
    if (documentRows(ctx, installments(), *record).empty())
        return checkRow("Registro não encontrado.");
    const TableInfo& nf = invoices();
    for (const Json& row : liveRows(ctx.server.records(), ctx.principal.company, nf,
                                    {equalsInteger(memberOf(nf, "registro_Ref"), *record)})) {
        const std::string status = qv::toLowerAscii(textNoCase(row, "status"));
        if (status == "emitida")
            return checkRow("Nota fiscal já emitida para este registro.");
    }
    return checkRow("");
}

// GET VerificarEmissaoNFSTRetida/id=<record>&tipoconsumidor=<letter>: the stand-in keeps no
// withheld-tax history, so it has nothing to object.
Reply checkWithheldTax(RequestContext& ctx)
{
    if (!idKey(ctx))
        return Reply::readError("id inválido");
    return checkRow("");
}

// GET AtualizarDadosNF/<invoice>/<company>: before an invoice not yet authorised is sent again,
// its recipient's address is taken again from the customer's registration (its main address):
// an address corrected after a rejection (municipality code, CEP) goes into the copy sent. The
// items and values are read from its record at every issue.
Reply refreshInvoiceData(RequestContext& ctx)
{
    Reply refusal;
    const auto ref = referenceOfPath(ctx, refusal);
    if (!ref)
        return refusal;
    RecordStore& store = ctx.server.records();
    const auto nf = store.get(ctx.principal.company, invoices(), *ref);
    if (!nf)
        return Reply::error(400, "Nota fiscal não encontrada: " + std::to_string(*ref));
    const std::string status = qv::toLowerAscii(textNoCase(*nf, "status"));
    const std::int64_t customer = integer(*nf, memberOf(invoices(), "empresa_Ref"));
    if (customer > 0 && (status.empty() || status == "pendente" || status == "rejeitada")) {
        const TableInfo& addresses = requiredTable("empresa_endereco");
        std::optional<Json> chosen;
        for (std::int64_t row : store.liveRefsWhere(ctx.principal.company, addresses, memberOf(addresses, "empresa_Ref"), customer)) {
            auto a = store.get(ctx.principal.company, addresses, row);
            if (!a)
                continue;
            const bool principal = qv::toLowerAscii(textNoCase(*a, "tipo")) == "principal";
            if (!chosen || principal)
                chosen = std::move(a);
            if (principal)
                break;
        }
        if (chosen) {
            Json changes = Json::object();
            const std::pair<const char*, const char*> fields[] = {
                {"logradouro", "logradouro"}, {"endNumero", "numero"}, {"complemento", "complemento"},
                {"bairro", "bairro"},         {"cidade", "cidade"},    {"cod_Munic", "cod_Munic"},
                {"estado", "estado"},         {"cod_Uf", "cod_Uf"},    {"cep", "cep"}};
            for (const auto& [invoiceField, addressField] : fields)
                if (invoices().field(invoiceField))
                    changes[memberOf(invoices(), invoiceField)] = textNoCase(*chosen, addressField);
            if (!changes.empty())
                store.update(ctx.author(), invoices(), *ref, changes);
        }
    }
    return Reply::text("{id:" + std::to_string(*ref) + "}");
}

// GET RegistroCentroCusto/<filter>: the shares, each with its cost centre's code and description.
Reply readCostCentreShares(RequestContext& ctx)
{
    const TableInfo& t = requiredTable("RegistroCentroCusto");
    Reply r = ctx.server.readRecords(ctx, t, applyRules(ctx.filter(0), {{"codregistro", "registro_Ref"}}));
    if (r.status != 200)
        return r;
    Json rows = Json::parse(r.body, nullptr, false);
    if (!rows.is_array())
        return r;
    const TableInfo& centres = requiredTable("CentroCusto");
    for (Json& row : rows)
        if (auto c = ctx.server.records().get(ctx.principal.company, centres, integer(row, "centroCusto_Ref"))) {
            row[memberOf(t, "codigo")] = textNoCase(*c, "codigo");
            row[memberOf(t, "descricao")] = textNoCase(*c, "descricao");
        }
    return Reply::json(rows);
}

// ---- quotes and purchase orders ---------------------------------------------------------------

Reply readHeads(RequestContext& ctx, const TableInfo& t)
{
    std::vector<SqlFragment> extra;
    Pairs filter;
    for (const auto& [k, v] : ctx.filter(0)) {
        if (k == "resumido") {
            // One row per document: its first installment.
            if (qv::toUpperAscii(v) == "S")
                extra.push_back(equalsInteger(memberOf(t, "numeroParcela"), 1));
            continue;
        }
        filter.emplace_back(k, v);
    }
    return ctx.server.readRecords(ctx, t, filter, extra);
}

// Sets "executado" on every installment row of the document.
bool setExecuted(RequestContext& ctx, const TableInfo& t, std::int64_t key, const char* value)
{
    bool any = false;
    RecordStore& store = ctx.server.records();
    store.batch([&] {
        for (std::int64_t row : store.liveRefsWhere(ctx.principal.company, t, memberOf(t, "parcela_Ref"), key))
            any = store.update(ctx.author(), t, row, Json{{memberOf(t, "executado"), value}}) || any;
    });
    return any;
}

Reply executeQuote(RequestContext& ctx)
{
    Reply refusal;
    const auto ref = referenceOfPath(ctx, refusal);
    if (!ref)
        return refusal;
    if (!setExecuted(ctx, requiredTable("Orcamento"), *ref, "Sim"))
        return Reply::error(400, "Orçamento não encontrado: " + std::to_string(*ref));
    return Reply::text("{id:" + std::to_string(*ref) + "}");
}

// What of each product of the order the records made from it received.
std::map<std::int64_t, double> receivedByProduct(RequestContext& ctx, std::int64_t order)
{
    std::map<std::int64_t, double> received;
    RecordStore& store = ctx.server.records();
    const TableInfo& t = installments();
    const TableInfo& items = requiredTable("registro_item");
    std::vector<std::int64_t> records;
    for (const Json& row : liveRows(store, ctx.principal.company, t, {equalsInteger(memberOf(t, "ordemCompra_Ref"), order)})) {
        const std::int64_t key = integer(row, "parcela_Ref");
        if (std::find(records.begin(), records.end(), key) == records.end())
            records.push_back(key);
    }
    for (std::int64_t r : records)
        for (const Json& item : liveRows(store, ctx.principal.company, items, {equalsInteger(memberOf(items, "registro_Ref"), r)}))
            received[integer(item, "produto_Ref")] += number(item, "quantidade");
    return received;
}

// POST ExecutarOrdemCompra/<order>/<company>/<s|n>. A user who is not an administrator may
// execute orders only up to the purchase-order limit of the user's record. With "s", what the
// records made from the order did not receive becomes a new order.
Reply executePurchaseOrder(RequestContext& ctx)
{
    Reply refusal;
    const auto ref = referenceOfPath(ctx, refusal);
    if (!ref)
        return refusal;
    const std::string residual = qv::toLowerAscii(pathSegment(ctx, 2));
    if (residual != "s" && residual != "n")
        return Reply::error(400, "Resíduo deve ser s ou n: " + pathSegment(ctx, 2));
    const TableInfo& t = requiredTable("OrdemCompra");
    RecordStore& store = ctx.server.records();
    std::vector<Json> rows = documentRows(ctx, t, *ref);
    if (rows.empty())
        return Reply::error(400, "Ordem de Compra não encontrada: " + std::to_string(*ref));

    // The caller's user record, by its login.
    const std::optional<Json> user = userByLogin(store, ctx.principal.company, ctx.principal.userEmail);
    if (!user || !isAdministrator(*user)) {
        Currency total;
        for (const Json& row : rows)
            total += money(row, "valorTotal");
        const double limit = user ? number(*user, "limiteOrdemCompra") : 0;
        if (total.toDouble() > limit + 1e-9)
            return Reply::error(403, "Usuário não possui permissão para executar Ordem de Compra com este valor!");
    }

    std::int64_t newOrder = 0;
    try {
        store.batch([&] {
            for (const Json& row : rows)
                store.update(ctx.author(), t, integer(row, "referencia"), Json{{memberOf(t, "executado"), "Sim"}});
            if (residual != "s")
                return;
            const TableInfo& it = requiredTable("OrdemCompra_item");
            std::map<std::int64_t, double> received = receivedByProduct(ctx, *ref);
            Json items = Json::array();
            Currency rest;
            for (Json item : liveRows(store, ctx.principal.company, it, {equalsInteger(memberOf(it, "ordemCompra_Ref"), *ref)})) {
                const std::int64_t product = integer(item, "produto_Ref");
                double& got = received[product];
                const double ordered = number(item, "quantidade");
                const double missing = ordered - got;
                got = std::max(0.0, got - ordered);
                if (missing <= 1e-9)
                    continue;
                const double unit = number(item, "valorUnitario");
                const Currency line = std::isfinite(unit) ? (qv::Decimal::of(Currency::fromDouble(missing)) * qv::Decimal::ofReadDouble(unit)).cents() : Currency();
                eraseFields(item, it, {"referencia", "ordemCompra_Ref", "dataCadastro", "ultimaAlteracao"});
                item[memberOf(it, "quantidade")] = missing;
                item[memberOf(it, "valorTotal")] = line.toDouble();
                items.push_back(item);
                rest += line;
            }
            if (items.empty())
                return;
            Json head = rows.front();
            eraseFields(head, t, {"referencia", "parcela_Ref", "dataCadastro", "ultimaAlteracao", "dataEntrega"});
            head[memberOf(t, "executado")] = "Não";
            head[memberOf(t, "numeroParcela")] = 1;
            for (const char* f : {"valorOriginal", "valor", "valorTotal"})
                head[memberOf(t, f)] = rest.toDouble();
            for (const char* f : {"juros", "desconto", "frete", "despesa"})
                head[memberOf(t, f)] = 0;
            Json aggregate{{"listaClassOrdemCompra", Json::array({head})}, {"listaClassOrdemCompraItem", items}};
            newOrder = writeDocumentAggregate(store, ctx.author(), aggregate, purchaseOrderShape());
        });
    } catch (const AggregateError& e) {
        return Reply::error(400, e.what());
    }
    return Reply::text("{id:" + std::to_string(newOrder > 0 ? newOrder : *ref) + "}");
}

Reply recoverPurchaseOrder(RequestContext& ctx)
{
    Reply refusal;
    const auto ref = referenceOfPath(ctx, refusal);
    if (!ref)
        return refusal;
    if (!setExecuted(ctx, requiredTable("OrdemCompra"), *ref, "Não"))
        return Reply::error(400, "Ordem de Compra não encontrada: " + std::to_string(*ref));
    return Reply::text("{id:" + std::to_string(*ref) + "}");
}

// The names a document row is listed with: the registrations it points to, and what of each it
// shows.
struct ListedName {
    const char* link;     // the row's reference member
    const char* table;
    const char* source;   // the member of the referenced row
    const char* target;   // the row's field shown
};
constexpr ListedName kListedNames[] = {
    {"empresa_Ref", "empresa", "razaoSocial", "Empresa_Razao"},
    {"vendedor_Ref", "vendedor", "nome", "Vendedor_Nome"},
    {"tipoDocumento_Ref", "tipodocumento", "descricao", "TipoDocumento_Desc"},
    {"banco_Ref", "banco", "descricao", "Banco_Desc"},
    {"planoContas_Ref", "planocontas", "descricao", "PlanoContas_Desc"},
    {"notaFiscal_Ref", "notafiscal", "numero", "NotaFiscal_Numero"},
    {"notaFiscal_Ref", "notafiscal", "status", "NotaFiscal_Status"},
};

// Those of them the table has: its reference member and the field shown.
struct WantedName {
    const ListedName* name;
    const FieldInfo* target;
    const TableInfo* linked;
};
std::vector<WantedName> wantedNames(const TableInfo& table)
{
    std::vector<WantedName> wanted;
    for (const ListedName& n : kListedNames) {
        const FieldInfo* target = table.field(n.target);
        const TableInfo* t = findTable(n.table);
        if (target && table.field(n.link) && t)
            wanted.push_back({&n, target, t});
    }
    return wanted;
}

// What the names' completer reads of each row and sets in it.
PageMembers namesMembers(const TableInfo& table)
{
    PageMembers m;
    for (const WantedName& w : wantedNames(table)) {
        m.reads.emplace_back(w.name->link);
        m.sets.push_back(w.target->member);
    }
    return m;
}

// Puts into each document row of a page the names of the registrations it points to, for the
// fields of them the table has: the members shown of the rows of each registration table the
// page points to are read together, once for the page.
void completeNames(RequestContext& ctx, const TableInfo& table, std::vector<Json>& rows)
{
    const std::vector<WantedName> wanted = wantedNames(table);
    std::map<const TableInfo*, std::set<std::int64_t>> refs;   // by registration table
    std::map<const TableInfo*, std::vector<std::string>> shown;
    for (const WantedName& w : wanted) {
        shown[w.linked].emplace_back(w.name->source);
        for (const Json& row : rows)
            if (const std::int64_t ref = integer(row, w.name->link); ref > 0)
                refs[w.linked].insert(ref);
    }
    std::map<const TableInfo*, std::map<std::int64_t, Json>> linked;
    for (const auto& [t, keys] : refs)
        linked[t] = ctx.server.records().getMany(ctx.principal.company, *t, keys, shown[t]);
    for (Json& row : rows)
        for (const WantedName& w : wanted) {
            const std::int64_t ref = integer(row, w.name->link);
            if (ref <= 0)
                continue;
            const std::map<std::int64_t, Json>& of = linked[w.linked];
            auto it = of.find(ref);
            if (it == of.end())
                continue;
            if (auto v = it->second.find(w.name->source); v != it->second.end() && !v->is_null())
                row[w.target->member] = *v;
        }
}

// The record list's own filter keys and the names each installment row is shown with.
void registerRecordListKeys(Server& server)
{
    server.addFilterKey("registro", "tipo", [](const std::string& v, std::vector<SqlFragment>& conditions) -> std::optional<std::string> {
        SqlFragment c = fieldExpression(*installments().field("tipoRegistro"));
        c.sql += " = ?";
        c.values.emplace_back(qv::toUpperAscii(qv::trim(v)));
        conditions.push_back(std::move(c));
        return std::nullopt;
    });
    // The records made from a purchase order (its recovery checks them).
    server.addFilterKey("registro", "ordemcompraref", [](const std::string& v, std::vector<SqlFragment>& conditions) -> std::optional<std::string> {
        const auto ref = positiveReference(qv::trim(v));
        if (!ref)
            return "referência inválida em ordemcompraref: " + v;
        conditions.push_back(equalsInteger(memberOf(installments(), "ordemCompra_Ref"), *ref));
        return std::nullopt;
    });
    server.addFilterKey("registro", "vinculadoregistroref",
                        [](const std::string& v, std::vector<SqlFragment>& conditions) -> std::optional<std::string> {
                            const auto ref = positiveReference(qv::trim(v));
                            if (!ref)
                                return "referência inválida em vinculadoregistroref: " + v;
                            conditions.push_back(equalsInteger(memberOf(installments(), "vinculadoRegistro_Ref"), *ref));
                            return std::nullopt;
                        });
    // The names each row of a record, a quote and a purchase order is listed with (the rows keep
    // only the references).
    for (const char* table : {"registro", "Orcamento", "OrdemCompra"})
        server.addPageCompleter(table, namesMembers(requiredTable(table)),
                                [table](RequestContext& ctx, std::vector<Json>& rows) { completeNames(ctx, requiredTable(table), rows); });
}

} // namespace

void registerCommerceRoutes(Server& server)
{
    registerRecordListKeys(server);
    registerSettlementRoutes(server);
    registerDeliveryRoutes(server);
    // Whole documents.
    server.addRoute("PUT", "RegistroCompleto", Callers::form("Registro"), [](RequestContext& ctx) { return saveDocument(ctx, recordShape(), true); });
    server.addRoute("POST", "RegistroCompleto", Callers::form("Registro"), [](RequestContext& ctx) { return saveDocument(ctx, recordShape(), true); });
    server.addRoute("DELETE", "RegistroCompletoProcesso",
                    Callers::form("Registro", Right::Remove), [](RequestContext& ctx) { return deleteDocument(ctx, recordShape(), "registro"); });
    for (const char* m : {"PUT", "POST"}) {
        server.addRoute(m, "OrcamentoCompleto", Callers::form("Orcamento"), [](RequestContext& ctx) { return saveDocument(ctx, quoteShape(), false); });
        server.addRoute(m, "OrdemCompraCompleto",
                        Callers::form("OrdemCompra"), [](RequestContext& ctx) { return saveDocument(ctx, purchaseOrderShape(), false); });
    }
    server.addRoute("DELETE", "OrcamentoCompleto", Callers::form("Orcamento"), [](RequestContext& ctx) { return deleteDocument(ctx, quoteShape(), "orcamento"); });
    server.addRoute("DELETE", "OrdemCompraCompleto",
                    Callers::form("OrdemCompra"), [](RequestContext& ctx) { return deleteDocument(ctx, purchaseOrderShape(), "ordemcompra"); });

    // Reads with the link keys of the screens; a document's items are read by its key.
    server.records().indexMember(requiredTable("registro_item"), memberOf(requiredTable("registro_item"), "registro_Ref"));
    // A record's installments and its invoices are read by the record's key (a sale settled as it
    // is stored, an invoice looked for from its installment), however many the company has.
    server.records().indexMember(requiredTable("registro"), memberOf(requiredTable("registro"), "parcela_Ref"));
    server.records().indexMember(requiredTable("notafiscal"), memberOf(requiredTable("notafiscal"), "registro_Ref"));
    // The records list searched by customer reads that customer's rows only, however long the history.
    server.records().indexMember(requiredTable("registro"), memberOf(requiredTable("registro"), "empresa_Ref"));
    // The records and invoice lists of a period read that period's rows only.
    for (const char* name : {"registro", "notafiscal"})
        if (const FieldInfo* date = requiredTable(name).firstDateTime())
            server.records().indexTableMoment(requiredTable(name), kPeriodIndex, dateTimeSql(date->member));
    // The XML export lists a period's invoices of one model (NF-e or NFC-e).
    if (const FieldInfo* date = invoices().firstDateTime())
        server.records().indexMomentAndText(invoices(), kPeriodIndex, dateTimeSql(date->member), memberOf(invoices(), "modelo"));
    server.addRoute("GET", "RegistroItem", Callers::form("Registro", Right::Consult), [](RequestContext& ctx) {
        return ctx.server.readRecords(ctx, requiredTable("registro_item"), applyRules(ctx.filter(0), {{"codregistro", "registro_Ref"}}));
    });
    server.addRoute("GET", "RegistroCupomDesconto", Callers::form("Registro", Right::Consult), [](RequestContext& ctx) {
        return ctx.server.readRecords(ctx, requiredTable("Registro_CupomDesconto"),
                                      applyRules(ctx.filter(0), {{"codregistro", "registro_Ref"}}));
    });
    server.addRoute("GET", "RegistroCentroCusto", Callers::form("Registro", Right::Consult), readCostCentreShares);
    server.addRoute("GET", "RegistroNotaFiscal", Callers::form("Registro", Right::Consult), readInvoices);
    // The invoices of a period ("datai=...&dataf=...", optionally "modelo=").
    server.addRoute("GET", "RegistroNotaFiscalReferencia", Callers::form("Registro", Right::Consult), readInvoiceReferences);
    server.addRoute("DELETE", "RegistroNotaFiscal", Callers::form("Registro", Right::Remove), deleteInvoice);
    server.addRoute("GET", "Orcamento", Callers::form("Orcamento", Right::Consult), [](RequestContext& ctx) { return readHeads(ctx, requiredTable("Orcamento")); });
    server.addRoute("GET", "OrdemCompra", Callers::form("OrdemCompra", Right::Consult), [](RequestContext& ctx) { return readHeads(ctx, requiredTable("OrdemCompra")); });
    server.addRoute("GET", "OrcamentoItem", Callers::form("Orcamento", Right::Consult), [](RequestContext& ctx) {
        return ctx.server.readRecords(ctx, requiredTable("Orcamento_item"), applyRules(ctx.filter(0), {{"codorcamento", "orcamento_Ref"}}));
    });
    server.addRoute("GET", "OrdemCompraItem", Callers::form("OrdemCompra", Right::Consult), [](RequestContext& ctx) {
        return ctx.server.readRecords(ctx, requiredTable("OrdemCompra_item"),
                                      applyRules(ctx.filter(0), {{"codordemcompra", "ordemCompra_Ref"}}));
    });

    // Procedures on stored records.
    server.addRoute("POST", "DuplicarRegistro", Callers::form("Registro", Right::Insert), duplicateRecord);
    server.addRoute("POST", "AlterarFormaPagamento", Callers::form("Registro", Right::Update), changePaymentForm);
    server.addRoute("GET", "CreditoUtilizado", Callers::form("Registro", Right::Consult), creditUsed);
    server.addRoute("GET", "VerificarEmissaoNF", Callers::form("Registro", Right::Consult), checkInvoiceIssue);
    server.addRoute("GET", "VerificarEmissaoNFSTRetida", Callers::form("Registro", Right::Consult), checkWithheldTax);
    server.addRoute("GET", "AtualizarDadosNF", Callers::form("NotaFiscal", Right::Update), refreshInvoiceData);
    server.addRoute("PUT", "RegistroCaixa",
                    Callers::form("Registro", Right::Insert), [](RequestContext& ctx) { return ctx.server.writeRecord(ctx, requiredTable("Registro_Caixa"), true); });
    server.addRoute("POST", "ExecutarOrcamento", Callers::form("Orcamento", Right::Update), executeQuote);
    server.addRoute("POST", "ExecutarOrdemCompra", Callers::form("OrdemCompra", Right::Update), executePurchaseOrder);
    server.addRoute("POST", "RecuperarOrdemCompra", Callers::form("OrdemCompra", Right::Update), recoverPurchaseOrder);
}

} // namespace qv::server
