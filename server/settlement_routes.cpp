/*
 * Settles the installments of a company's records over HTTP: pays them in full or in part, undoes
 * a payment, gathers several into one closing bill and splits them again. Each handler reads the
 * row fresh from the record store, checks it, and writes inside one store batch; a broken business
 * rule is thrown as a Refusal, which the handler turns into its answer. The links written on the
 * way, residual_Ref, transferencia_Ref and the movement's registro_Ref, are what the undo paths
 * search by, so both sides must change together. Automatic settlement enters without a request and
 * shares the payment step with the manual route.
 */
#include "settlement_routes.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "currency.h"
#include "datetime.h"
#include "decimal.h"
#include "finance_routes.h"
#include "json_member.h"
#include "number_format.h"
#include "record_aggregate.h"
#include "route_path.h"
#include "row_access.h"
#include "server.h"
#include "table_info.h"
#include "text.h"

namespace qv::server {

namespace {

using Json = nlohmann::json;

// Answered with status 403 when the company in the path is not the caller's.
const char* const kOtherCompany = "Empresa não confere com as credenciais";
// Written by close and looked for by closingRows and undoClosing. They convert the stored text to
// upper case before comparing, so this constant must stay in upper case.
const char* const kOrigemFechamento = "TRANSFERENCIA";

// A refusal carried to the client's message (400 {"error": ...}).
struct Refusal : std::runtime_error {
    using std::runtime_error::runtime_error;
};

const TableInfo& installments() { return requiredTable("registro"); }

// Resolves an installment field to the JSON member name the store uses for it. An unknown field is
// a programming error, so it throws logic_error, which the handlers' catch of Refusal does not
// turn into a client message. The reference points into the table's own data.
const std::string& m(const char* field)
{
    const FieldInfo* f = installments().field(field);
    if (!f)
        throw std::logic_error(std::string("registro sem o campo ") + field);
    return f->member;
}

// Reads an amount that may come as a number or as text. A missing member, null, an empty string or
// any other JSON type counts as zero, so a caller that needs an amount must test for zero itself;
// text that does not parse or a number out of range is refused by name.
Currency money(const Json& row, const std::string& name)
{
    const Json* v = memberNoCase(row, name);
    try {
        if (v && v->is_number())
            return Currency::fromDouble(v->get<double>());
        if (v && v->is_string() && !v->get<std::string>().empty())
            return Currency::parse(v->get<std::string>());
    } catch (const std::exception&) {
        throw Refusal("Valor inválido em " + name + ": informe um número de até 900.000.000.000.000,00");
    }
    return Currency();
}

double asNumber(Currency c) { return c.toDouble(); }

// Whole cents, half away from zero (the amounts the user sees and pays).
Currency cents(Currency c) { return qv::roundCents(c); }

// Looks at the first letter alone, after trimming and in either case: "Sim", " s" and "SIM" are
// yes, while an empty or missing field is no.
bool isYes(const Json& row, const char* field) { return qv::toUpperAscii(qv::trim(textNoCase(row, field))).rfind("S", 0) == 0; }

// Today with the time fixed at midnight, the form in which this code stores its dates.
std::string todayRecord() { return qv::formatDateTime("yyyy-mm-ddT00:00:00.000", qv::today()); }

// Looks up a row's description for display. A zero reference, an unknown table or a missing row
// gives an empty string, so a dangling link leaves a blank label instead of failing the request.
std::string describe(RecordStore& store, std::int32_t company, const char* table, std::int64_t ref)
{
    if (ref <= 0)
        return {};
    const TableInfo* t = findTable(table);
    if (!t)
        return {};
    auto row = store.get(company, *t, ref);
    return row ? textNoCase(*row, "descricao") : std::string();
}

// Loads an installment of the caller's own company; one of another company or one marked
// "excluido" gets the same refusal as one that does not exist. The result is a copy, so later
// updates to the store do not show in it.
Json liveInstallment(RequestContext& ctx, std::int64_t ref)
{
    auto row = ctx.server.records().get(ctx.principal.company, installments(), ref);
    if (!row || qv::toLowerAscii(textNoCase(*row, "status")) == "excluido")
        throw Refusal("Parcela não encontrada: " + std::to_string(ref));
    return *row;
}

// What is still owed on an installment: value plus interest less discount.
Currency owed(const Json& row) { return money(row, "valor") + money(row, "juros") - money(row, "desconto"); }

// Freight and expenses an installment carries beside its value.
Currency extras(const Json& row) { return money(row, "frete") + money(row, "despesa"); }

// What settling an installment pays: its whole amount, freight and expenses included.
Currency wholeOwed(const Json& row) { return owed(row) + extras(row); }

// An installment whose invoice was cancelled is not executed (the same words the record screen
// shows). The invoice is the one the row points to, else the newest of its record.
void refuseCancelledInvoice(RequestContext& ctx, const Json& row)
{
    const TableInfo& invoices = requiredTable("notafiscal");
    std::optional<Json> nf;
    // A positive link whose invoice cannot be loaded leaves nf empty, and the search by record
    // below then takes over.
    if (const std::int64_t ref = integer(row, "notaFiscal_Ref"); ref > 0)
        nf = ctx.server.records().get(ctx.principal.company, invoices, ref);
    if (!nf) {
        const std::int64_t record = integer(row, "parcela_Ref");
        if (record > 0) {
            const auto found = liveRowsWith(ctx.server.records(), ctx.principal.company, invoices, "registro_Ref", record);
            // Taking the last element as the newest relies on the order in which liveRowsWith
            // returns the rows.
            if (!found.empty())
                nf = found.back();
        }
    }
    // With no invoice found by either path the installment passes, since there is nothing
    // cancelled to refuse.
    if (nf && textNoCase(*nf, "status") == "Cancelada")
        throw Refusal("Registros vinculados a uma nota fiscal cancelada não podem ser executados. (parcela " +
                      std::to_string(integer(row, "referencia")) + ")");
}

// GET ExecucaoPagamento/id=<installment>: the proposal the payment panel starts from.
Reply proposal(RequestContext& ctx)
{
    const auto idText = filterValue(ctx.filter(0), "id");
    // "id=0" opens the panels' empty row.
    if (idText && qv::trim(*idText) == "0")
        return Reply::noRecords();
    // A missing id and one that is not a positive reference end in the same read error.
    const auto ref = idText ? positiveReference(*idText) : std::nullopt;
    if (!ref)
        return Reply::readError("id inválido");
    RecordStore& store = ctx.server.records();
    auto row = store.get(ctx.principal.company, installments(), *ref);
    // The same test as liveInstallment, but a missing or deleted row is answered here as an empty
    // result rather than a refusal.
    if (!row || qv::toLowerAscii(textNoCase(*row, "status")) == "excluido")
        return Reply::noRecords();
    const Json& r = *row;
    const bool executed = qv::toLowerAscii(textNoCase(r, "executado")) == "sim";
    // What the panel pays: the installment's whole amount (its value, freight and expenses with
    // its interest and discount); freight and expenses also travel apart, shown beside it.
    const Currency total = wholeOwed(r);
    const std::int64_t bank = integer(r, "banco_Ref");
    const std::int64_t account = integer(r, "planoContas_Ref");
    // The description stored on the row wins; the bank table is read just when the row has none.
    // The account below follows the same order.
    std::string bankName = textNoCase(r, "banco_Desc");
    if (bankName.empty())
        bankName = describe(store, ctx.principal.company, "banco", bank);
    std::string accountName = textNoCase(r, "planoContas_Desc");
    if (accountName.empty())
        accountName = describe(store, ctx.principal.company, "planocontas", account);
    const std::string paid = textNoCase(r, "pagamento");
    // The total is worked out from its parts, not read from the stored valorTotal. With value 100,
    // interest 5, discount 3, freight 10 and expenses 2 it is 114. The payment date is the stored
    // one for an executed row that has it, otherwise today as a suggestion.
    Json p{{"referencia", *ref},
           {"dataCadastro", textNoCase(r, "dataCadastro")},
           {"tipoDocumento_Ref", integer(r, "tipoDocumento_Ref")},
           {"tipoDocumento_Desc", textNoCase(r, "tipoDocumento_Desc")},
           {"vencimento", textNoCase(r, "vencimento")},
           {"pagamento", executed && !paid.empty() ? paid : todayRecord()},
           {"executado", executed ? "Sim" : "Não"},
           {"planoContas_Ref", account},
           {"planoContas_Desc", accountName},
           {"banco_Ref", bank},
           {"banco_Desc", bankName},
           {"valor", asNumber(money(r, "valor"))},
           {"juros", asNumber(money(r, "juros"))},
           {"desconto", asNumber(money(r, "desconto"))},
           {"valorTotal", asNumber(total)},
           {"frete", asNumber(money(r, "frete"))},
           {"despesa", asNumber(money(r, "despesa"))},
           {"residualCriado", 0},
           {"transportadora_Ref", integer(r, "transportadora_Ref")},
           {"descricao", textNoCase(r, "descricao")}};
    // The client receives a list even though there is one proposal.
    return Reply::json(Json::array({p}));
}

// Collects the installment references of a request in the order sent, which execute relies on to
// decide who is paid first. An empty result is valid here: execute takes it as a single payment,
// while closingRows refuses it.
std::vector<std::int64_t> itemRefs(const Json& body)
{
    std::vector<std::int64_t> refs;
    Json list;
    try {
        list = listItems(body, "listaClassExecucaoPagamentoItem");
    } catch (const AggregateError& e) {
        // Rethrown as a Refusal so that a malformed list reaches the client as a message through
        // the handlers' existing catch.
        throw Refusal(e.what());
    }
    for (const Json& item : list) {
            const std::int64_t r = integer(item, "registro_Ref");
            // One item without a positive reference refuses the whole list, so no payment or
            // closing goes ahead with part of what was ticked.
            if (r <= 0)
                throw Refusal("Item da execução sem registro");
            refs.push_back(r);
        }
    return refs;
}

// One bank movement for the part of an installment paid into a bank account.
void writeMovement(RecordStore& store, const Author& author, const Json& row, const Json& body, Currency paid)
{
    // The bank comes from the request, not from the installment. Without one, or with nothing
    // paid, no movement is written and the execution still stands.
    const std::int64_t bank = integer(body, "banco_Ref");
    if (bank <= 0 || paid <= Currency())
        return;
    const TableInfo& mov = requiredTable("BancoMovimento");
    // An installment of type "C" brings money in and gives a credit; any other type gives a debit.
    const bool credit = qv::toUpperAscii(qv::trim(textNoCase(row, "tipoRegistro"))) == "C";
    std::string when = textNoCase(body, "pagamento");
    if (when.empty())
        when = todayRecord();
    std::string what = textNoCase(body, "descricao");
    if (what.empty())
        what = textNoCase(row, "descricao");
    // registro_Ref holds the installment's own key and is how recoverRow finds this movement to
    // delete it. The document number is the key of the record that groups the installments, so
    // parts of one record share it.
    store.insert(author, mov,
                 Json{{"banco_Ref", bank},
                      {"credito_Debito", credit ? "C" : "D"},
                      {"dataMovimento", when},
                      {"descricao", what},
                      {"valor", asNumber(paid)},
                      {"documento", std::to_string(integer(row, "parcela_Ref"))},
                      {"tipoDocumento", textNoCase(body, "tipoDocumento_Desc")},
                      {"conferido", false},
                      {"registro_Ref", integer(row, "referencia")},
                      {"status", "Ativo"}});
}

// Executes one installment with `paid` of what it owes; a smaller amount leaves the rest open as a
// new row of the same record. Answers the remainder.
Currency executeRow(RecordStore& store, const Author& author, Json row, const Json& body, Currency paid, Currency due)
{
    // Callers check beforehand that the row is open and that the payment does not exceed what is
    // due, and run this inside a batch, because it can insert a remainder, update the row and add
    // a bank movement.
    const TableInfo& t = installments();
    const std::int64_t ref = integer(row, "referencia");
    // A payment above the amount due counts as full: the remainder is held at zero rather than
    // going negative.
    Currency rest = due - paid;
    if (rest < Currency())
        rest = Currency();
    // From here on valorTotal holds what was really paid, not what was owed. recoverRow starts
    // from it when it rebuilds the original total.
    Json change{{m("executado"), "Sim"},
                {m("pagamento"), textNoCase(body, "pagamento").empty() ? todayRecord() : textNoCase(body, "pagamento")},
                {m("valorTotal"), asNumber(paid)}};
    // Bank, account and document type replace the row's own values only when the request names
    // them; a zero or missing reference leaves what the installment already had.
    if (integer(body, "banco_Ref") > 0)
        change[m("banco_Ref")] = integer(body, "banco_Ref");
    if (integer(body, "planoContas_Ref") > 0)
        change[m("planoContas_Ref")] = integer(body, "planoContas_Ref");
    if (integer(body, "tipoDocumento_Ref") > 0) {
        change[m("tipoDocumento_Ref")] = integer(body, "tipoDocumento_Ref");
        change[m("tipoDocumento_Desc")] = textNoCase(body, "tipoDocumento_Desc");
    }
    if (rest > Currency()) {
        // What the payment covered stays on the executed row, with its freight and expenses;
        // the remainder opens a new row.
        const Currency covered = paid - money(row, "juros") + money(row, "desconto") - extras(row);
        // Example: value 100, interest 5, discount 3, freight 10, expenses 2, so 114 due. Paying
        // 60 gives 60 - 5 + 3 - 12 = 46 as the new value, and 46 + 5 - 3 + 12 is again the 60
        // paid. With no interest or discount, paying 5 would give -7 and is refused, because
        // freight and expenses stay whole on the executed row.
        if (covered < Currency())
            throw Refusal("Pagamento parcial da parcela " + std::to_string(ref) +
                          " menor que seu frete e despesas (" + qv::formatNumber(extras(row).toLongDouble(), 2) +
                          "): informe ao menos esse valor.");
        change[m("valor")] = asNumber(covered);
        // Starts as a copy so that customer, due date, record link and the other fields carry over
        // to the remainder.
        Json open = row;
        // The key must go so that the insert creates a new row, and the dates of payment,
        // registration and last change belong to the old row.
        for (const char* f : {"referencia", "pagamento", "dataPagamento", "ultimaAlteracao", "dataCadastro"})
            open.erase(m(f));
        open[m("executado")] = "Não";
        // In the example above the new row is worth 114 - 60 = 54. Interest, discount, freight and
        // expenses were taken up by the paid part, so they are zeroed below; keeping them would
        // charge them twice.
        open[m("valor")] = asNumber(rest);
        open[m("valorOriginal")] = asNumber(rest);
        open[m("juros")] = 0;
        open[m("desconto")] = 0;
        open[m("valorTotal")] = asNumber(rest);
        open[m("frete")] = 0;
        open[m("despesa")] = 0;
        // Points back to the executed row. recoverRow searches by this field, and without it an
        // undone payment would leave the remainder standing beside the restored amount.
        open[m("residual_Ref")] = ref;
        open[m("boletoGerado")] = "Não";
        open[m("status")] = "Ativo";
        store.insert(author, t, open);
    }
    store.update(author, t, ref, change);
    // Given the row as it was before the update; the movement needs its type, description and
    // keys, which the change does not touch.
    writeMovement(store, author, row, body, paid);
    return rest;
}

// Undoes an execution: the remainder it left open is taken back, the bank movements deleted.
void recoverRow(RecordStore& store, const Author& author, const Json& row)
{
    // Reverses executeRow by adding the open remainder back onto the paid row. With 60 paid at
    // value 46 and a remainder of 54, the total returns to 114 and the value to 100.
    const TableInfo& t = installments();
    const std::int64_t ref = integer(row, "referencia");
    if (qv::toLowerAscii(textNoCase(row, "executado")) != "sim")
        throw Refusal("Parcela " + std::to_string(ref) + " não está executada");
    Currency back = money(row, "valorTotal");
    Currency value = money(row, "valor");
    for (const Json& rest : liveRows(store, author.company, t, {equalsInteger(m("residual_Ref"), ref)})) {
        // A remainder that was itself paid must be undone first, so a chain is unwound from its
        // end. If 10 left 11 and 11 left 12, recovering 11 takes 12 back, and then 10 can take 11
        // back.
        if (qv::toLowerAscii(textNoCase(rest, "executado")) == "sim")
            throw Refusal("A parcela restante " + std::to_string(integer(rest, "referencia")) +
                          " já foi executada; recupere-a antes");
        back += money(rest, "valorTotal");
        value += money(rest, "valor");
        store.markDeleted(author, t, integer(rest, "referencia"));
    }
    // The payment date is cleared with the flag. Interest, discount, freight and expenses need no
    // repair, since executeRow never changed them on this row.
    store.update(author, t, ref,
                 Json{{m("executado"), "Não"}, {m("pagamento"), nullptr}, {m("valorTotal"), asNumber(back)},
                      {m("valor"), asNumber(value)}});
    const TableInfo& mov = requiredTable("BancoMovimento");
    // The field is named directly because m() resolves names of the installment table, not of the
    // bank movement table.
    for (const Json& mv : liveRows(store, author.company, mov, {equalsInteger("registro_Ref", ref)}))
        store.markDeleted(author, mov, integer(mv, "referencia"));
    forgetUndonePayment(store, author.company, ref);
}

// POST ExecucaoPagamento: executes (Executado "Sim") or recovers ("Não").
Reply execute(RequestContext& ctx)
{
    Json body;
    if (!ctx.jsonBody(body))
        return RequestContext::notJsonBody();
    const Author author = ctx.author();
    RecordStore& store = ctx.server.records();
    const std::string executed = qv::toLowerAscii(qv::trim(textNoCase(body, "executado")));
    const std::int64_t ref = integer(body, "referencia");
    try {
        // Read before the batch begins, so a malformed list is refused before anything is written.
        std::vector<std::int64_t> refs = itemRefs(body);
        store.batch([&] {
            // Recovering takes the one installment named by referencia and skips the payment
            // checks below, so it needs no amount. The word is accepted with or without its
            // accent.
            if (executed == "não" || executed == "nao") {
                recoverRow(store, author, liveInstallment(ctx, ref));
                return;
            }
            if (executed != "sim")
                throw Refusal("Executado deve ser Sim ou Não");
            const Currency paid = money(body, "valorTotal");
            if (paid <= Currency())
                throw Refusal("Valor de pagamento deve ser maior que zero");
            if (refs.empty()) {
                // One installment: what the panel shows is owed (its value, interest and discount).
                const Json row = liveInstallment(ctx, ref);
                if (qv::toLowerAscii(textNoCase(row, "executado")) == "sim")
                    throw Refusal("Parcela " + std::to_string(ref) + " já executada");
                refuseCancelledInvoice(ctx, row);
                // The panel may add freight and expenses to the value, never more.
                if (cents(money(body, "valor")) > cents(money(row, "valor") + money(row, "frete") + money(row, "despesa")))
                    throw Refusal("Valor maior que o da parcela " + std::to_string(ref));
                // Interest and discount come from the panel here, not from the stored row. With
                // 112 sent as value (100 plus 12 of freight and expenses), 5 interest and 3
                // discount, 114 is due; paying 60 leaves 54 open.
                const Currency due = cents(money(body, "valor") + money(body, "juros") - money(body, "desconto"));
                if (cents(paid) > due)
                    throw Refusal("Valor de pagamento maior que total do registro");
                executeRow(store, author, row, body, cents(paid), due);
                countPaymentInOpenSession(store, author, row, cents(paid));
                return;
            }
            // Several installments: the amount pays them in the order ticked; the one where it runs
            // out is paid in part, any after it stay open.
            std::vector<Json> rows;
            Currency due;
            // A first pass loads and checks every installment before any is paid, so one that is
            // already executed or tied to a cancelled invoice stops the whole request.
            for (std::int64_t r : refs) {
                rows.push_back(liveInstallment(ctx, r));
                if (qv::toLowerAscii(textNoCase(rows.back(), "executado")) == "sim")
                    throw Refusal("Parcela " + std::to_string(r) + " já executada");
                refuseCancelledInvoice(ctx, rows.back());
                // Each row is rounded before adding, exactly as in the paying loop below. Two rows
                // of 10.005 are due 10.01 each, 20.02 together; rounding only the sum would give
                // 20.01 and refuse a full payment.
                due += cents(wholeOwed(rows.back()));
            }
            if (cents(paid) > due)
                throw Refusal("Valor de pagamento maior que total do registro");
            // Example: rows of 100, 50 and 30 with 120 paid. The first takes 100, the second takes
            // the last 20 and leaves a remainder row of 30, and the loop stops before the third.
            Currency left = cents(paid);
            for (const Json& row : rows) {
                if (left <= Currency())
                    break;
                const Currency rowDue = cents(wholeOwed(row));
                const Currency part = left < rowDue ? left : rowDue;
                executeRow(store, author, row, body, part, rowDue);
                countPaymentInOpenSession(store, author, row, part);
                left -= part;
            }
        });
    } catch (const Refusal& e) {
        return Reply::error(400, e.what());
    }
    // The key is unquoted, so this is sent as text and not as JSON. It repeats the referencia
    // received, also when a list was paid.
    return Reply::text("{id:" + std::to_string(ref) + "}");
}

// The installments of a closing must all be open sale installments of one customer, without
// invoice, bank slip or earlier closing; at least two.
std::vector<Json> closingRows(RequestContext& ctx, const std::vector<std::int64_t>& refs)
{
    if (refs.size() < 2)
        throw Refusal("Selecione ao menos duas parcelas para o fechamento de conta.");
    std::vector<Json> rows;
    // -1 means no row seen yet. Zero counts as a value of its own, so a row without a customer
    // cannot be mixed with one that has a customer.
    std::int64_t customer = -1;
    for (std::int64_t r : refs) {
        Json row = liveInstallment(ctx, r);
        const std::string n = std::to_string(r);
        if (qv::toUpperAscii(qv::trim(textNoCase(row, "tipoRegistro"))) != "C" ||
            qv::toUpperAscii(qv::trim(textNoCase(row, "modeloRegistro"))) != "IT")
            throw Refusal("Parcela " + n + " não é de uma venda.");
        if (qv::toLowerAscii(textNoCase(row, "executado")) == "sim")
            throw Refusal("Parcela " + n + " já executada.");
        // Either the link or a written invoice number is enough to refuse, because a row can carry
        // one without the other.
        if (integer(row, "notaFiscal_Ref") > 0 || !qv::trim(textNoCase(row, "notaFiscal_Numero")).empty())
            throw Refusal("Parcela " + n + " possui nota fiscal.");
        if (isYes(row, "boletoGerado"))
            throw Refusal("Parcela " + n + " possui boleto gerado.");
        if (qv::toUpperAscii(qv::trim(textNoCase(row, "origem"))) == kOrigemFechamento)
            throw Refusal("Parcela " + n + " já é de origem de fechamento.");
        const std::int64_t c = integer(row, "empresa_Ref");
        if (customer >= 0 && c != customer)
            throw Refusal("As parcelas devem ser da mesma empresa.");
        customer = c;
        // The row is moved away here, so anything needed from it must be read above.
        rows.push_back(std::move(row));
    }
    return rows;
}

// PUT FechamentoContaVerificarParcelas: a refusal answers "Erro|Msg:<reason>".
Reply checkClosing(RequestContext& ctx)
{
    Json body;
    if (!ctx.jsonBody(body))
        return RequestContext::notJsonBody();
    try {
        // The gathered rows are dropped; what matters is whether a check throws. close runs the
        // same checks again, since the installments may change between the two requests.
        closingRows(ctx, itemRefs(body));
    } catch (const Refusal& e) {
        return Reply::text(std::string("Erro|Msg:") + e.what());
    }
    return Reply::text("OK");
}

// POST FechamentoConta: one new open receivable (origin "TRANSFERENCIA") with the gathered
// amounts, due date, payment form and carrier; the gathered installments executed and pointing
// to it.
Reply close(RequestContext& ctx)
{
    Json body;
    if (!ctx.jsonBody(body))
        return RequestContext::notJsonBody();
    const Author author = ctx.author();
    RecordStore& store = ctx.server.records();
    const TableInfo& t = installments();
    // Declared outside the batch so that the answer can carry the key created inside it.
    std::int64_t key = 0;
    try {
        const std::vector<std::int64_t> refs = itemRefs(body);
        store.batch([&] {
            const std::vector<Json> rows = closingRows(ctx, refs);
            // The parts are added up separately so that the new bill shows the same breakdown as
            // the installments it replaces.
            Currency value, interest, discount, freight, expense, due;
            for (const Json& row : rows) {
                value += money(row, "valor");
                interest += money(row, "juros");
                discount += money(row, "desconto");
                freight += money(row, "frete");
                expense += money(row, "despesa");
                due += cents(owed(row));
            }
            // A positive total from the client is taken as the agreed amount, while the value and
            // the other parts remain plain sums. Zero, negative or missing falls back to the sum
            // of what each row owes, rounded row by row.
            Currency total = money(body, "valorTotal");
            if (total <= Currency())
                total = due;
            const std::string dueDate = textNoCase(body, "vencimento");
            if (dueDate.empty())
                throw Refusal("Data de vencimento não informada.");
            // Safe to take the first because closingRows returns at least two rows, all of one
            // customer. The seller is not compared there, so the bill carries the first row's
            // seller.
            const Json& first = rows.front();
            // The model "PR" differs from the "IT" that closingRows demands, so a closing bill
            // cannot be gathered into another closing. The origin is what undoClosing later
            // recognises it by.
            Json bill{{m("tipoRegistro"), "C"},
                      {m("modeloRegistro"), "PR"},
                      {m("origem"), kOrigemFechamento},
                      {m("descricao"), "Fechamento de Conta"},
                      {m("empresa_Ref"), integer(first, "empresa_Ref")},
                      {m("vendedor_Ref"), integer(first, "vendedor_Ref")},
                      {m("data"), todayRecord()},
                      {m("vencimento"), dueDate},
                      {m("executado"), "Não"},
                      {m("numeroParcela"), 1},
                      {m("valorOriginal"), asNumber(value)},
                      {m("valor"), asNumber(value)},
                      {m("juros"), asNumber(interest)},
                      {m("desconto"), asNumber(discount)},
                      {m("frete"), asNumber(freight)},
                      {m("despesa"), asNumber(expense)},
                      {m("valorTotal"), asNumber(total)},
                      {m("movimentaFinanceiro"), "Sim"},
                      {m("movimentaEstoque"), "Não"},
                      {m("boletoGerado"), "Não"},
                      {m("status"), "Ativo"},
                      {m("transportadora_Ref"), integer(body, "transportadora_Ref")},
                      {m("tipoDocumento_Ref"), integer(body, "tipoDocumento_Ref")},
                      {m("tipoDocumento_Desc"), textNoCase(body, "tipoDocumento_Desc")},
                      {m("banco_Ref"), integer(body, "banco_Ref")},
                      {m("planoContas_Ref"), integer(body, "planoContas_Ref")}};
            // The bill is the sole row of its own record, so its record link must equal its own
            // key. That key exists only after the insert, hence the second write.
            key = store.insert(author, t, bill);
            store.update(author, t, key, Json{{m("parcela_Ref"), key}});
            // The gathered rows are closed by transfer, not by payment: no bank movement is
            // written and their amounts stay as they were. transferencia_Ref is what undoClosing
            // follows to reopen them.
            for (const Json& row : rows)
                store.update(author, t, integer(row, "referencia"),
                             Json{{m("executado"), "Sim"}, {m("pagamento"), todayRecord()}, {m("transferencia_Ref"), key}});
        });
    } catch (const Refusal& e) {
        return Reply::error(400, e.what());
    }
    return Reply::text("{id:" + std::to_string(key) + "}");
}

// DELETE FechamentoContaProcesso/<closing row>/<company>/<user>: the gathered installments reopen
// and the closing row is deleted; answered as a finished job.
Reply undoClosing(RequestContext& ctx)
{
    // The path gives the closing row and the company; the user segment is not read, as the author
    // comes from the request context.
    const auto ref = positiveReference(pathSegment(ctx, 0));
    if (!ref)
        return Reply::readError("referência inválida");
    if (!companySegmentMatches(ctx, 1))
        return Reply::error(403, kOtherCompany);
    const Author author = ctx.author();
    if (!ctx.server.locks().isFree(author.company, "registro", *ref, author.user))
        return Reply::text("Erro: registro sendo alterado por outro usuário.", 400);
    RecordStore& store = ctx.server.records();
    const TableInfo& t = installments();
    try {
        store.batch([&] {
            const Json row = liveInstallment(ctx, *ref);
            // This route deletes the row it is given, so it must first prove that the row is a
            // closing bill and not an ordinary installment.
            if (qv::toUpperAscii(qv::trim(textNoCase(row, "origem"))) != kOrigemFechamento)
                throw Refusal("Registro não é um fechamento de conta.");
            if (textNoCase(row, "executado") == "Sim")
                throw Refusal("Fechamento de Conta está executado e não pode ser recuperado.");
            // An invoice blocks the undo unless the status copied onto the row says it was
            // cancelled.
            if (integer(row, "notaFiscal_Ref") > 0 &&
                qv::toUpperAscii(qv::trim(textNoCase(row, "notaFiscal_Status"))) != "CANCELADA")
                throw Refusal("Fechamento de Conta possui Nota Fiscal e não pode ser recuperado.");
            // Clearing the link matters as much as reopening: a row still pointing at the deleted
            // bill would keep a stale reference. Amounts need no restoring, because close left
            // them alone.
            for (const Json& g : liveRows(store, author.company, t, {equalsInteger(m("transferencia_Ref"), *ref)}))
                store.update(author, t, integer(g, "referencia"),
                             Json{{m("executado"), "Não"}, {m("pagamento"), nullptr}, {m("transferencia_Ref"), 0}});
            store.markDeleted(author, t, *ref);
        });
    } catch (const Refusal& e) {
        return Reply::text(std::string("Erro: ") + e.what(), 400);
    }
    // Reached after a successful undo. A refusal returns earlier and leaves the lock as it was,
    // since the row is still there.
    ctx.server.locks().release(author.company, "registro", *ref, author.user);
    ProcessTable& processes = ctx.server.processes();
    // The work is already done at this point. The process entry is created and set straight to 100
    // so that a client expecting a background job finds it finished.
    const std::int64_t process = processes.startManual(author.company, "Recuperação de fechamento de conta");
    processes.set(process, 100, "Fechamento de conta recuperado");
    return Reply::text("{id:" + std::to_string(process) + "}|Processo");
}

// POST GravarDataEntrega + {referencia, dataEntrega}: the delivery date of every row of the row's
// record; the empty date (30/12/1899) clears it.
Reply deliveryDate(RequestContext& ctx)
{
    Json body;
    if (!ctx.jsonBody(body))
        return RequestContext::notJsonBody();
    const std::int64_t ref = integer(body, "referencia");
    const std::string text = textNoCase(body, "dataEntrega");
    // Empty text becomes day zero, which clears the date further down, whereas text that cannot be
    // read as a date gives no value and is refused.
    std::optional<TDateTime> date = text.empty() ? std::optional<TDateTime>(0) : qv::fromIso8601(text);
    if (!date)
        return Reply::error(400, "Data de entrega inválida: " + text);
    RecordStore& store = ctx.server.records();
    const TableInfo& t = installments();
    auto row = store.get(ctx.principal.company, t, ref);
    if (ref <= 0 || !row || qv::toLowerAscii(textNoCase(*row, "status")) == "excluido")
        return Reply::error(400, "Registro não encontrado: " + std::to_string(ref));
    // A row without a record link is treated as the head of its own record.
    std::int64_t record = integer(*row, "parcela_Ref");
    if (record <= 0)
        record = ref;
    // TDateTime counts days from 30/12/1899, so anything below 1 is that empty day, with or
    // without a time: 0 and 0.5 both store null.
    const Json value = *date < 1 ? Json(nullptr) : Json(qv::formatDateTime("yyyy-mm-ddT00:00:00.000", *date));
    store.batch([&] {
        for (std::int64_t r : store.liveRefsWhere(ctx.principal.company, t, m("parcela_Ref"), record))
            store.update(ctx.author(), t, r, Json{{m("dataEntrega"), value}});
        // Covers a row whose own record link is not set, which the search above would miss. For
        // the others it writes the same value a second time, without effect on the result.
        store.update(ctx.author(), t, ref, Json{{m("dataEntrega"), value}});
    });
    return Reply::text("{id:" + std::to_string(ref) + "}");
}

// PUT GravarPagamentoPelmar + a clinic payment: the payer (found by CPF or CNPJ, else created)
// and one executed receivable of the payment's value on its date.
Reply clinicPayment(RequestContext& ctx)
{
    Json body;
    if (!ctx.jsonBody(body))
        return RequestContext::notJsonBody();
    const Author author = ctx.author();
    RecordStore& store = ctx.server.records();
    const double value = number(body, "valor");
    const std::string paid = textNoCase(body, "pagamento");
    // Written as a negated comparison so that a value that is not a number is refused along with
    // zero and negatives.
    if (!(value > 0) || paid.empty())
        return Reply::error(400, "Pagamento sem valor ou sem data");
    std::string cpf = textNoCase(body, "cpf"), cnpj = textNoCase(body, "cnpj");
    if (cpf.empty() && cnpj.empty())
        return Reply::error(400, "Pagamento sem CPF ou CNPJ");
    const TableInfo& companies = requiredTable("empresa");
    std::int64_t key = 0;
    store.batch([&] {
        // The CPF takes precedence when both numbers are sent; the CNPJ is searched only when the
        // CPF is empty.
        const std::string& member = dictionaryMember(companies, cpf.empty() ? "Cnpj" : "Cpf");
        const auto found = liveRows(store, author.company, companies, {equalsText(member, cpf.empty() ? cnpj : cpf)});
        std::int64_t payer = found.empty() ? 0 : integer(found.front(), "referencia");
        // Zero stands for no payer found. An existing payer is used as it is: the name and address
        // sent are stored only when a new one is created.
        if (payer == 0)
            payer = store.insert(author, companies,
                                 Json{{"razaoSocial", textNoCase(body, "razaoSocial")}, {"cpf", cpf},       {"cnpj", cnpj},
                                      {"endereco", textNoCase(body, "endereco")},       {"cep", textNoCase(body, "cep")},
                                      {"cidade", textNoCase(body, "cidade")},           {"estado", textNoCase(body, "estado")},
                                      {"status", "Ativo"}});
        // Entered as already executed, with the payment date also serving as due date, so it never
        // passes through executeRow and writes no bank movement.
        key = store.insert(author, installments(),
                           Json{{m("tipoRegistro"), "C"},        {m("modeloRegistro"), "PR"}, {m("numeroParcela"), 1},
                                {m("empresa_Ref"), payer},      {m("descricao"), "Pagamento Clínica"},
                                {m("valor"), value},            {m("valorTotal"), value},    {m("vencimento"), paid},
                                {m("pagamento"), paid},         {m("executado"), "Sim"},     {m("movimentaFinanceiro"), "Sim"},
                                {m("movimentaEstoque"), "Não"}, {m("status"), "Ativo"},
                                {m("tipoDocumento_Ref"), integer(body, "tipoDocumento_Ref")}});
        // As in close, a single-row record points to itself, which needs the key from the insert.
        store.update(author, installments(), key, Json{{m("parcela_Ref"), key}});
    });
    return Reply::text("{id:" + std::to_string(key) + "}");
}

// A payment form whose money is in the shop's hands when the sale is made: cash, a credit or
// debit card, a PIX (the NF-e payment means the form declares).
bool paidAtTheCounter(const Json& form)
{
    const std::string means = qv::trim(textNoCase(form, "forma_Pgto_NFe"));
    // Compared as text, so the leading zero counts: "01" matches and "1" does not.
    for (const char* code : {"01", "03", "04", "17", "20"})
        if (means == code)
            return true;
    return false;
}

} // namespace

// Settles the open receivables of a record according to their payment form. Rows already executed
// are passed over, so calling it again does not pay them twice.
void settleAutomatically(RecordStore& store, const Author& author, std::int64_t record)
{
    const TableInfo& forms = requiredTable("tipodocumento");
    for (const Json& row : liveRowsWith(store, author.company, installments(), m("parcela_Ref"), record)) {
        if (qv::toUpperAscii(qv::trim(textNoCase(row, "tipoRegistro"))) != "C" || isYes(row, "executado"))
            continue;
        const std::optional<Json> form = store.get(author.company, forms, integer(row, "tipoDocumento_Ref"));
        if (!form)
            continue;
        const std::string origin = qv::toUpperAscii(qv::trim(textNoCase(row, "origem")));
        // The general flag is not enough: the form must also allow the origin of the sale. A form
        // with baixa_Automatica and baixa_PDV settles "PDV" and "DESKTOP" rows but leaves "VENDA"
        // and "NFE" ones to the next test.
        const bool automatic = boolean(*form, "baixa_Automatica") &&
                               (((origin == "PDV" || origin == "DESKTOP") && boolean(*form, "baixa_PDV")) ||
                                ((origin == "NFE" || origin == "NFCE") && boolean(*form, "baixa_NFe")) ||
                                (origin == "VENDA" && boolean(*form, "baixa_Venda")));
        // Even without those flags, a "PDV" or "VENDA" row is settled when its form counts as paid
        // at the counter. "DESKTOP", "NFE" and "NFCE" rows depend on the flags alone.
        if (!automatic && !((origin == "PDV" || origin == "VENDA") && paidAtTheCounter(*form)))
            continue;
        // What the sale took for the installment is the total the program recorded for it (a
        // counter sale spreads its discount over the parts paid): settling it keeps that amount.
        const Currency recorded = cents(money(row, "valorTotal"));
        // If the parts add up to 100 but the sale recorded 95, then 95 is settled. The sum of the
        // parts is used only when no positive total was recorded.
        const Currency whole = recorded > Currency() ? recorded : cents(wholeOwed(row));
        if (whole <= Currency())
            continue;
        // Stands in for the request body that executeRow and writeMovement expect. Fields left out
        // fall back to the row: it keeps its account and document type, and the movement takes the
        // row's description. A row without a bank gets no movement.
        Json body{{"pagamento", todayRecord()}, {"banco_Ref", integer(row, "banco_Ref")},
                  {"tipoDocumento_Desc", textNoCase(row, "tipoDocumento_Desc")}};
        // Paid and due are the same amount, so nothing remains and no remainder row is opened.
        executeRow(store, author, row, body, whole, whole);
    }
}

// Binds the handlers to their paths with the right each needs on the "Registro" form. The closing
// check uses PUT to carry a body but writes nothing, so the right to consult is enough for it.
void registerSettlementRoutes(Server& server)
{
    server.addRoute("GET", "ExecucaoPagamento", Callers::form("Registro", Right::Consult), proposal);
    server.addRoute("POST", "ExecucaoPagamento", Callers::form("Registro", Right::Update), execute);
    server.addRoute("PUT", "FechamentoContaVerificarParcelas", Callers::form("Registro", Right::Consult), checkClosing);
    server.addRoute("POST", "FechamentoConta", Callers::form("Registro", Right::Update), close);
    server.addRoute("DELETE", "FechamentoContaProcesso", Callers::form("Registro", Right::Update), undoClosing);
    server.addRoute("POST", "GravarDataEntrega", Callers::form("Registro", Right::Update), deliveryDate);
    server.addRoute("PUT", "GravarPagamentoPelmar", Callers::form("Registro", Right::Insert), clinicPayment);
}

} // namespace qv::server
