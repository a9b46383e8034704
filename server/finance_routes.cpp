#include "finance_routes.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "FscDFeConfiguracoes.h"
#include "secret_members.h"
#include "currency.h"
#include "json_member.h"
#include "record_aggregate.h"
#include "cash_offline_routes.h"
#include "record_store.h"
#include "row_access.h"
#include "table_info.h"
#include "text.h"

namespace qv::server {

namespace {

using Json = nlohmann::json;
using Filter = std::vector<std::pair<std::string, std::string>>;

std::int64_t integer(const Json& obj, const std::string& name)
{
    const Json* m = memberNoCase(obj, name);
    if (m && m->is_number_integer())
        return m->get<std::int64_t>();
    if (m && m->is_string())
        return std::atoll(m->get<std::string>().c_str());
    return 0;
}

// A stored amount that is no number (kept before amounts had to be numbers): the listing says
// which row holds it instead of adding it up as something else.
class StoredNotANumber : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Amounts are stored as numbers with at most four decimals; read exactly on the money scale (a
// text of a dot-decimal number kept by an older version too).
Currency money(const Json& obj, const std::string& name)
{
    const Json* m = memberNoCase(obj, name);
    if (!m || m->is_null())
        return Currency();
    if (m->is_number())
        return Currency::fromDouble(m->get<double>());
    if (m->is_string())
        if (const std::optional<double> d = parseDecimal(qv::trim(m->get<std::string>())))
            return Currency::fromDouble(*d);
    throw StoredNotANumber("O campo \"" + name + "\" do registro " + std::to_string(integer(obj, "referencia")) + " guarda " +
                           m->dump().substr(0, 60) + ", que não é um valor: corrija-o com um número (por exemplo 12.50)"
                           " para que esta lista volte a ser somada");
}

// A listing that adds up stored amounts: a stored value that is no number is said, not a 500.
RouteHandler adding(Reply (*handler)(RequestContext&))
{
    return [handler](RequestContext& ctx) {
        try {
            return handler(ctx);
        } catch (const StoredNotANumber& e) {
            return Reply::readError(e.what());
        }
    };
}

const TableInfo& tableNamed(const char* name)
{
    const TableInfo* t = findTable(name);
    if (!t)
        throw std::runtime_error(std::string("tabela ausente: ") + name);
    return *t;
}

// A path segment without the standard keys the client may append to the last one
// ("1&databasecliente=1&versaodb=..."); empty when absent.
std::string segment(const RequestContext& ctx, std::size_t i)
{
    if (i >= ctx.segments.size())
        return {};
    const std::string& s = ctx.segments[i];
    return s.substr(0, s.find('&'));
}

std::vector<Json> parseRows(const Reply& reply)
{
    std::vector<Json> rows;
    const Json body = Json::parse(reply.body, nullptr, false);
    if (body.is_array())
        for (const Json& r : body)
            rows.push_back(r);
    return rows;
}

// Live movements of the company, by account: credits less debits.
std::map<std::int64_t, Currency> balances(RequestContext& ctx)
{
    ReadQuery q;
    q.deleted = false;
    std::map<std::int64_t, Currency> out;
    for (const std::string& stored : ctx.server.records().read(ctx.principal.company, tableNamed("BancoMovimento"), q)) {
        const Json row = Json::parse(stored, nullptr, false);
        const std::string status = qv::toLowerAscii(qv::trim(textNoCase(row, "status")));
        if (status == "excluido" || status == "cancelado")
            continue;
        const std::string direction = qv::toUpperAscii(qv::trim(textNoCase(row, "credito_Debito")));
        Currency& balance = out[integer(row, "banco_Ref")];
        if (direction == "C")
            balance += money(row, "valor");
        else if (direction == "D")
            balance -= money(row, "valor");
    }
    return out;
}

Reply bankBalance(RequestContext& ctx)
{
    Reply reply = ctx.server.readRecords(ctx, tableNamed("banco"), ctx.filter(0));
    if (reply.status != 200)
        return reply;
    std::vector<Json> rows = parseRows(reply);
    if (rows.empty())
        return reply;
    const auto sums = balances(ctx);
    Json out = Json::array();
    for (Json& row : rows) {
        removeSecretMembers(tableNamed("banco"), row);   // a balance needs no credentials
        auto it = sums.find(integer(row, "referencia"));
        row["saldo"] = it == sums.end() ? 0.0 : it->second.toDouble();
        out.push_back(std::move(row));
    }
    return Reply::json(out);
}

Reply movements(RequestContext& ctx)
{
    Filter filter;
    for (auto [key, value] : ctx.filter(0)) {
        if (key == "bancoref")
            key = "banco_Ref";
        else if (key == "transferenciaref")
            key = "transferenciaBancoMovimento_Ref";
        filter.emplace_back(std::move(key), std::move(value));
    }
    const TableInfo& table = tableNamed("BancoMovimento");
    Reply reply = ctx.server.readRecords(ctx, table, filter);
    if (reply.status != 200)
        return reply;
    std::vector<Json> rows = parseRows(reply);
    if (rows.empty())
        return reply;
    const TableInfo& banks = tableNamed("banco");
    Json out = Json::array();
    for (Json& row : rows) {
        const std::int64_t link = integer(row, "transferenciaBancoMovimento_Ref");
        if (link > 0) {
            if (auto other = ctx.server.records().get(ctx.principal.company, table, link))
                if (auto bank = ctx.server.records().get(ctx.principal.company, banks, integer(*other, "banco_Ref")))
                    row["bancoTransferencia"] = textNoCase(*bank, "descricao");
        }
        out.push_back(std::move(row));
    }
    return Reply::json(out);
}

// POST <route>/<id>/<company>[/...]: sets members of one live record of the caller's company.
Reply setMembers(RequestContext& ctx, const char* tableName, const Json& members)
{
    const std::int64_t ref = std::atoll(segment(ctx, 0).c_str());
    if (ref <= 0 || std::to_string(ref) != segment(ctx, 0))
        return Reply::error(400, "Referência inválida: " + segment(ctx, 0));
    if (ctx.segments.size() < 2 || segment(ctx, 1) != std::to_string(ctx.principal.company))
        return Reply::error(403, "Empresa não confere com as credenciais");
    const TableInfo& table = tableNamed(tableName);
    const Author author = ctx.author();
    if (!ctx.server.locks().isFree(author.company, table.name, ref, author.user))
        return Reply::error(400, "Erro: registro sendo alterado por outro usuário");
    if (!ctx.server.records().update(author, table, ref, members))
        return Reply::error(400, "Registro não encontrado: " + std::to_string(ref));
    return Reply::text("{id:" + std::to_string(ref) + "}");
}

Reply markReconciled(RequestContext& ctx)
{
    if (ctx.segments.size() < 3 || (segment(ctx, 2) != "0" && segment(ctx, 2) != "1"))
        return Reply::error(400, "uso: BancoMovimentoMarcarConferido/<id>/<empresa>/<1|0>");
    return setMembers(ctx, "BancoMovimento", Json{{"conferido", segment(ctx, 2) == "1"}});
}

// A cheque is executed ("Sim") or recovered ("Não") only from the other state.
Reply chequeState(RequestContext& ctx, bool execute)
{
    if (ctx.segments.size() >= 2 && segment(ctx, 1) == std::to_string(ctx.principal.company)) {
        const std::int64_t ref = std::atoll(segment(ctx, 0).c_str());
        if (auto c = ctx.server.records().get(ctx.principal.company, tableNamed("Cheque"), ref)) {
            const bool executed = qv::toLowerPt(qv::trim(textNoCase(*c, "executado"))) == "sim";
            if (executed == execute)
                return Reply::error(400, execute ? "Cheque já executado" : "Cheque não executado");
        }
    }
    return setMembers(ctx, "Cheque", Json{{"executado", execute ? "Sim" : "Não"}});
}

// ---- the DRE model: one per company, kept in the tables dre_modelo, dre_linha,
// dre_linha_vinculo and dre_linha_composicao.

bool ownCompany(RequestContext& ctx)
{
    return !ctx.segments.empty() && segment(ctx, 0) == std::to_string(ctx.principal.company);
}

std::vector<Json> liveRows(RequestContext& ctx, const char* table)
{
    ReadQuery q;
    q.deleted = false;
    std::vector<Json> rows;
    for (const std::string& stored : ctx.server.records().read(ctx.principal.company, tableNamed(table), q))
        rows.push_back(Json::parse(stored, nullptr, false));
    return rows;
}

std::optional<std::int64_t> storedModel(RequestContext& ctx)
{
    auto models = liveRows(ctx, "dre_modelo");
    if (models.empty())
        return std::nullopt;
    return integer(models.front(), "referencia");
}

Reply dreRead(RequestContext& ctx)
{
    if (!ownCompany(ctx))
        return Reply::error(403, "Empresa não confere com as credenciais");
    auto models = liveRows(ctx, "dre_modelo");
    if (models.empty())
        return Reply::json(Json::object());
    const Json& m = models.front();
    const std::int64_t modelRef = integer(m, "referencia");
    Json lines = Json::array(), links = Json::array(), parts = Json::array();
    std::vector<Json> stored;
    for (Json& l : liveRows(ctx, "dre_linha"))
        if (integer(l, "dreModelo_Ref") == modelRef)
            stored.push_back(std::move(l));
    std::stable_sort(stored.begin(), stored.end(),
                     [](const Json& a, const Json& b) { return integer(a, "ordem") < integer(b, "ordem"); });
    std::set<std::int64_t> lineRefs;
    for (const Json& l : stored) {
        lineRefs.insert(integer(l, "referencia"));
        lines.push_back(Json{{"referencia", integer(l, "referencia")}, {"ordem", integer(l, "ordem")},
                             {"nivel", integer(l, "nivel")}, {"tipoLinha", textNoCase(l, "tipoLinha")},
                             {"descricao", textNoCase(l, "descricao")}, {"origem", textNoCase(l, "origem")},
                             {"natureza", textNoCase(l, "natureza")}, {"modoProduto", textNoCase(l, "modoProduto")},
                             {"exibirDetalhes", textNoCase(l, "exibirDetalhes")},
                             {"destaque", textNoCase(l, "destaque")},
                             {"linhaBasePercentual_Ref", integer(l, "linhaBasePercentual_Ref")}});
    }
    for (const Json& v : liveRows(ctx, "dre_linha_vinculo"))
        if (lineRefs.count(integer(v, "dreLinha_Ref")))
            links.push_back(Json{{"dreLinha_Ref", integer(v, "dreLinha_Ref")}, {"valorRef", integer(v, "valorRef")}});
    for (const Json& c : liveRows(ctx, "dre_linha_composicao"))
        if (lineRefs.count(integer(c, "dreLinha_Ref")))
            parts.push_back(Json{{"dreLinha_Ref", integer(c, "dreLinha_Ref")},
                                 {"linhaComponente_Ref", integer(c, "linhaComponente_Ref")},
                                 {"operacao", textNoCase(c, "operacao")}});
    return Reply::json(Json{{"modelo", Json::array({Json{{"referencia", modelRef},
                                                          {"descricao", textNoCase(m, "descricao")},
                                                          {"ativo", textNoCase(m, "ativo")}}})},
                            {"linhas", lines}, {"vinculos", links}, {"composicoes", parts}});
}

Reply dreWrite(RequestContext& ctx)
{
    if (!ownCompany(ctx))
        return Reply::error(403, "Empresa não confere com as credenciais");
    const Json body = Json::parse(ctx.body, nullptr, false);
    if (!body.is_object())
        return Reply::error(400, "Corpo da requisição não é um objeto JSON");
    // The lists as the client writes them (a plain array, or {"listHelper": [...]}), every one
    // checked before anything is read from them.
    Json lines;
    try {
        lines = listItems(body, "listaLinhas");
        for (const Json& l : lines) {
            listItems(l, "listaComposicoes");
            listItems(l, "listaVinculos");
        }
    } catch (const AggregateError& e) {
        return Reply::error(400, e.what());
    }

    // Everything is checked before anything is written.
    std::map<std::int64_t, std::int64_t> refOf;   // reference as sent -> stored reference (0: new)
    std::set<std::int64_t> orders;
    const auto storedRef = storedModel(ctx);
    std::set<std::int64_t> existing;
    for (const Json& l : liveRows(ctx, "dre_linha"))
        if (storedRef && integer(l, "dreModelo_Ref") == *storedRef)
            existing.insert(integer(l, "referencia"));
    for (const Json& l : lines) {
        const std::int64_t ref = integer(l, "referencia");
        if (ref == 0 || refOf.count(ref))
            return Reply::error(400, "Referência de linha ausente ou repetida: " + std::to_string(ref));
        if (ref > 0 && !existing.count(ref))
            return Reply::error(400, "Linha " + std::to_string(ref) + " não pertence ao modelo");
        if (integer(l, "ordem") < 1 || !orders.insert(integer(l, "ordem")).second)
            return Reply::error(400, "Ordem inválida ou repetida: " + std::to_string(integer(l, "ordem")));
        refOf[ref] = ref > 0 ? ref : 0;
    }
    auto known = [&](std::int64_t ref) { return ref >= 0 || refOf.count(ref); };
    for (const Json& l : lines) {
        if (!known(integer(l, "linhaBasePercentual_Ref")))
            return Reply::error(400, "Linha base não encontrada: " + std::to_string(integer(l, "linhaBasePercentual_Ref")));
        for (const Json& c : listItems(l, "listaComposicoes")) {
            const std::int64_t part = integer(c, "linhaComponente_Ref");
            if (!refOf.count(part))
                return Reply::error(400, "Linha componente não encontrada: " + std::to_string(part));
            const std::string op = textNoCase(c, "operacao");
            if (op != "+" && op != "-")
                return Reply::error(400, "Operação inválida na composição: " + op);
        }
    }

    RecordStore& store = ctx.server.records();
    const Author author = ctx.author();
    const TableInfo& modelTable = tableNamed("dre_modelo");
    const TableInfo& lineTable = tableNamed("dre_linha");
    const TableInfo& linkTable = tableNamed("dre_linha_vinculo");
    const TableInfo& partTable = tableNamed("dre_linha_composicao");
    Json model{{"descricao", textNoCase(body, "descricao")}, {"ativo", textNoCase(body, "ativo")}, {"status", "Ativo"}};
    std::int64_t modelRef = storedRef ? *storedRef : 0;
    if (modelRef > 0)
        store.update(author, modelTable, modelRef, model);
    else
        modelRef = store.insert(author, modelTable, model);

    // Lines no longer in the model go, with every link and composition of the model's lines.
    for (std::int64_t ref : existing)
        if (!refOf.count(ref))
            store.markDeleted(author, lineTable, ref);
    for (const char* name : {"dre_linha_vinculo", "dre_linha_composicao"})
        for (const Json& r : liveRows(ctx, name))
            if (existing.count(integer(r, "dreLinha_Ref")))
                store.markDeleted(author, tableNamed(name), integer(r, "referencia"));

    auto fields = [&](const Json& l) {
        return Json{{"dreModelo_Ref", modelRef}, {"ordem", integer(l, "ordem")}, {"nivel", integer(l, "nivel")},
                    {"tipoLinha", textNoCase(l, "tipoLinha")}, {"descricao", textNoCase(l, "descricao")},
                    {"origem", textNoCase(l, "origem")}, {"natureza", textNoCase(l, "natureza")},
                    {"modoProduto", textNoCase(l, "modoProduto")}, {"exibirDetalhes", textNoCase(l, "exibirDetalhes")},
                    {"destaque", textNoCase(l, "destaque")}, {"status", "Ativo"}};
    };
    for (const Json& l : lines) {
        const std::int64_t ref = integer(l, "referencia");
        if (ref > 0)
            store.update(author, lineTable, ref, fields(l));
        else
            refOf[ref] = store.insert(author, lineTable, fields(l));
    }
    auto resolve = [&](std::int64_t ref) { return ref < 0 ? refOf[ref] : ref; };
    for (const Json& l : lines) {
        const std::int64_t line = refOf[integer(l, "referencia")];
        store.update(author, lineTable, line, Json{{"linhaBasePercentual_Ref", resolve(integer(l, "linhaBasePercentual_Ref"))}});
        for (const Json& v : listItems(l, "listaVinculos"))
            store.insert(author, linkTable, Json{{"dreLinha_Ref", line}, {"tipoVinculo", textNoCase(v, "tipoVinculo")},
                                                 {"valorRef", integer(v, "valorRef")}, {"status", "Ativo"}});
        for (const Json& c : listItems(l, "listaComposicoes"))
            store.insert(author, partTable,
                         Json{{"dreLinha_Ref", line}, {"linhaComponente_Ref", resolve(integer(c, "linhaComponente_Ref"))},
                              {"operacao", textNoCase(c, "operacao")}, {"status", "Ativo"}});
    }
    return Reply::text("{id:" + std::to_string(modelRef) + "}");
}

// ---- cash sessions (table FechamentoCaixa; the takings of a session are the records named by
// its FechamentoCaixa_Itens rows, totalled by kind).

std::string cashNumber(const std::string& routeNumber)
{
    std::string n = qv::trim(routeNumber);
    return qv::toUpperAscii(n) == "XXX" ? std::string() : n;
}

bool sameCashNumber(const std::string& a, const std::string& b)
{
    return qv::toUpperPt(cashNumber(a)) == qv::toUpperPt(cashNumber(b));
}

// A user's open session of that cash number (the newest), when there is one.
std::optional<Json> openSessionOf(RecordStore& store, std::int32_t company, std::int64_t user, const std::string& number)
{
    std::optional<Json> found;
    for (Json& row : liveRows(store, company, tableNamed("FechamentoCaixa"), {}))
        if (qv::toUpperAscii(qv::trim(textNoCase(row, "aberto"))) == "S" && integer(row, "usuario_Ref") == user &&
            sameCashNumber(textNoCase(row, "numeroCaixa"), number) &&
            (!found || integer(row, "referencia") > integer(*found, "referencia")))
            found = std::move(row);
    return found;
}

std::optional<Json> openSession(RequestContext& ctx, std::int64_t user, const std::string& number)
{
    return openSessionOf(ctx.server.records(), ctx.principal.company, user, number);
}

std::int64_t openSessionRef(RecordStore& store, std::int32_t company, std::int64_t user, const std::string& number)
{
    auto session = openSessionOf(store, company, user, number);
    return session ? integer(*session, "referencia") : 0;
}

// A stored moment as "yyyy-mm-ddThh:nn:ss" (empty when it is none), so that moments compare as text.
std::string moment(const Json& row, const char* name)
{
    std::string t = qv::trim(textNoCase(row, name));
    if (t.size() < 19 || t.compare(0, 4, "1900") < 0)
        return {};
    t = t.substr(0, 19);
    t[10] = 'T';
    return t;
}

// Minutes from UTC of the company's legal time, by the state of its own-company record; none
// when the record names no state (the server's own zone is then taken as the company's).
std::optional<int> companyZone(RecordStore& store, std::int32_t company)
{
    const auto own = liveRows(store, company, tableNamed("MinhaEmpresa"), {});
    const std::string uf = own.empty() ? std::string() : qv::toUpperAscii(qv::trim(textNoCase(own.front(), "uf")));
    if (uf.size() != 2)
        return std::nullopt;
    return dfe::MinutosFusoUF(uf);
}

// A moment of the server's own clock ("yyyy-mm-ddThh:nn:ss", its local wall time) as the wall
// time of a zone `minutes` from UTC, in the same form; unchanged when it is no moment.
std::string serverMomentInZone(const std::string& local, int minutes)
{
    std::tm tm{};
    if (std::sscanf(local.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d", &tm.tm_year, &tm.tm_mon, &tm.tm_mday, &tm.tm_hour, &tm.tm_min,
                    &tm.tm_sec) != 6)
        return local;
    tm.tm_year -= 1900;
    tm.tm_mon -= 1;
    tm.tm_isdst = -1;
    const std::time_t instant = std::mktime(&tm);
    if (instant == static_cast<std::time_t>(-1))
        return local;
    const std::time_t shifted = instant + static_cast<std::time_t>(minutes) * 60;
    std::tm out{};
    gmtime_r(&shifted, &out);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", out.tm_year + 1900, out.tm_mon + 1, out.tm_mday,
                  out.tm_hour, out.tm_min, out.tm_sec);
    return buf;
}

// A session's moment as the wall time of the till: a session its till sent (it names its
// machine) carries the till's own wall time; one opened or closed on the server carries the
// server's, read in the company's zone.
std::string sessionMoment(const Json& row, const char* name, const std::optional<int>& zone)
{
    std::string t = moment(row, name);
    if (t.empty() || !zone || !qv::trim(textNoCase(row, "numeroMaquina")).empty())
        return t;
    return serverMomentInZone(t, *zone);
}

// The user's session of that cash number open at `at` ("yyyy-mm-ddThh:nn:ss", the till's wall
// time): opened then or before and not closed before; the newest such, 0 when none.
std::int64_t sessionOpenAtRef(RecordStore& store, std::int32_t company, std::int64_t user, const std::string& number,
                              const std::string& at)
{
    std::int64_t found = 0;
    const std::optional<int> zone = companyZone(store, company);
    for (const Json& row : liveRows(store, company, tableNamed("FechamentoCaixa"), {})) {
        const std::string opened = sessionMoment(row, "dataHoraAbertura", zone),
                          closed = sessionMoment(row, "dataHoraFechamento", zone);
        if (integer(row, "usuario_Ref") != user || !sameCashNumber(textNoCase(row, "numeroCaixa"), number) ||
            opened.empty() || opened > at || (!closed.empty() && closed < at))
            continue;
        found = std::max(found, integer(row, "referencia"));
    }
    return found;
}

// A cash movement ("Registro_Caixa"): a supply when its amount is positive, a withdrawal when negative.
struct CashMovement {
    std::int64_t user = 0;
    std::string number, when;
    Currency amount;
};

// The supplies and withdrawals of a session: the movements of its user and cash number made
// between its opening and its closing (still open: up to now).
std::pair<Currency, Currency> sessionMovements(const Json& session, const std::vector<CashMovement>& movements)
{
    Currency supplies, withdrawals;
    const std::int64_t user = integer(session, "usuario_Ref");
    const std::string number = textNoCase(session, "numeroCaixa");
    const std::string opened = moment(session, "dataHoraAbertura");
    const std::string closed = moment(session, "dataHoraFechamento");
    for (const CashMovement& m : movements) {
        if (m.user != user || !sameCashNumber(m.number, number) || m.when.empty() || m.when < opened ||
            (!closed.empty() && m.when > closed))
            continue;
        if (m.amount > Currency())
            supplies += m.amount;
        else
            withdrawals -= m.amount;
    }
    return {supplies, withdrawals};
}

// <user>/<company>/<number>: the user must be the caller, the company the caller's.
std::optional<Reply> checkSessionPath(RequestContext& ctx, std::int64_t& user, std::string& number)
{
    if (ctx.segments.size() < 3)
        return Reply::error(400, "uso: <usuario>/<empresa>/<numero do caixa>");
    if (segment(ctx, 1) != std::to_string(ctx.principal.company))
        return Reply::error(403, "Empresa não confere com as credenciais");
    user = std::atoll(segment(ctx, 0).c_str());
    if (user != ctx.principal.user)
        return Reply::error(403, "Usuário não confere com as credenciais");
    number = cashNumber(segment(ctx, 2));
    return std::nullopt;
}


// ---- the payments each session counted (the server's table cash_payments): a payment is counted
// as it is made, in the session open for it then, and a closed session keeps what it counted.
// A row names either its session (a payment executed while a drawer was open) or the sale whose
// own payments it holds (settled as the sale was stored: the session that takes the sale counts
// them, whichever it is and whenever the sale reaches the server).

void ensurePaymentTable(SqliteDatabase& db)
{
    db.execute("CREATE TABLE IF NOT EXISTS cash_payments (id INTEGER PRIMARY KEY AUTOINCREMENT, company INTEGER NOT NULL,"
               " session INTEGER NOT NULL, sale INTEGER NOT NULL, installment INTEGER NOT NULL, kind TEXT NOT NULL,"
               " amount INTEGER NOT NULL, user INTEGER NOT NULL, till TEXT NOT NULL, moment TEXT NOT NULL,"
               " kept INTEGER NOT NULL DEFAULT 0)");
    db.execute("CREATE INDEX IF NOT EXISTS cash_payments_session ON cash_payments (company, session)");
    db.execute("CREATE INDEX IF NOT EXISTS cash_payments_sale ON cash_payments (company, sale)");
    db.execute("CREATE INDEX IF NOT EXISTS cash_payments_installment ON cash_payments (company, installment)");
}

// A whole-number member (the name this file's functions outside this namespace use).
std::int64_t whole(const Json& row, const std::string& name) { return integer(row, name); }

bool liveStatus(const Json& row)
{
    const std::string status = qv::toLowerAscii(qv::trim(textNoCase(row, "status")));
    return status != "excluido" && status != "cancelado";
}

bool executedRow(const Json& row) { return qv::toLowerPt(qv::trim(textNoCase(row, "executado"))) == "sim"; }

// The way money went when the installment was paid: "C" into the drawer (a sale's receivable, a
// supplier's refund of a return), "D" out of it (a bill, the refund of a customer's return); none
// for what moves goods and no money (transfers between the shop's places, losses).
std::string moneyWay(const Json& row)
{
    const std::string model = qv::toUpperAscii(qv::trim(textNoCase(row, "modeloRegistro")));
    if (model == "TR" || model == "PD")
        return {};
    const std::string kind = qv::toUpperAscii(qv::trim(textNoCase(row, "tipoRegistro")));
    return kind == "C" || kind == "D" ? kind : std::string();
}

struct CountedPayment {
    std::int64_t id = 0, installment = 0;
    std::string kind;
    Currency amount;
    bool kept = false;
};

std::vector<CountedPayment> paymentsWhere(RecordStore& store, std::int32_t company, const char* column, std::int64_t value)
{
    return store.withDatabase([&](SqliteDatabase& db) {
        ensurePaymentTable(db);
        std::vector<CountedPayment> out;
        auto st = db.prepare(std::string("SELECT id, installment, kind, amount, kept FROM cash_payments WHERE company = ? AND ") +
                             column + " = ? ORDER BY id");
        st.bindAll(static_cast<std::int64_t>(company), value);
        while (st.step())
            out.push_back({st.columnInt64(0), st.columnInt64(1), st.columnText(2), Currency::fromRaw(st.columnInt64(3)),
                           st.columnInt64(4) != 0});
        return out;
    });
}

void insertPayment(RecordStore& store, const Author& author, std::int64_t session, std::int64_t sale, const Json& row,
                   const std::string& kind, Currency amount, bool kept)
{
    store.withDatabase([&](SqliteDatabase& db) {
        ensurePaymentTable(db);
        auto st = db.prepare("INSERT INTO cash_payments (company, session, sale, installment, kind, amount, user, till, moment, kept)"
                             " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        st.bindAll(static_cast<std::int64_t>(author.company), session, sale, integer(row, "referencia"), kind, amount.raw(),
                   static_cast<std::int64_t>(author.user), cashNumber(textNoCase(row, "caixa_NFCe")), RecordStore::nowRecord(),
                   kept ? 1 : 0);
        st.execute();
    });
}

// The session a sale is counted in (the newest live one that names it; 0: none).
std::int64_t sessionOfSale(RecordStore& store, std::int32_t company, std::int64_t sale)
{
    const TableInfo& items = tableNamed("FechamentoCaixa_Itens");
    std::int64_t found = 0;
    for (const Json& link : liveRowsWith(store, company, items, dictionaryMember(items, "Cpr_Ref"), sale))
        found = std::max(found, integer(link, "fechamentoCaixa_Ref"));
    return found;
}

bool sessionIsOpen(RecordStore& store, std::int32_t company, std::int64_t session)
{
    if (session <= 0)
        return false;
    const auto row = store.get(company, tableNamed("FechamentoCaixa"), session);
    return row && liveStatus(*row) && qv::toUpperAscii(qv::trim(textNoCase(*row, "aberto"))) == "S";
}

// The takings of each session, by way ("C" in, "D" out): the payments it counted and those of the
// sales it takes. While a session is open a payment counts as long as it stands (the installment
// live and executed: a payment undone, a sale deleted, leave it); once closed, as it was counted.
// A session's takings of one way. A sum an amount cannot hold (rows kept before the records' sums
// were held within the limit) is not shown: the row gives it no value and says why.
struct Takings {
    Currency total;
    bool over = false;
    void add(Currency amount)
    {
        if (over)
            return;
        try {
            total += amount;
        } catch (const CurrencyOverflow&) {
            over = true;
        }
    }
};

std::map<std::int64_t, std::map<std::string, Takings>> sessionTakings(RecordStore& store, std::int32_t company,
                                                                      const std::vector<Json>& sessions)
{
    struct Row {
        std::int64_t session, sale, installment;
        std::string kind;
        Currency amount;
    };
    std::vector<Row> rows = store.withDatabase([&](SqliteDatabase& db) {
        ensurePaymentTable(db);
        std::vector<Row> out;
        auto st = db.prepare("SELECT session, sale, installment, kind, amount FROM cash_payments WHERE company = ?");
        st.bindAll(static_cast<std::int64_t>(company));
        while (st.step())
            out.push_back({st.columnInt64(0), st.columnInt64(1), st.columnInt64(2), st.columnText(3),
                           Currency::fromRaw(st.columnInt64(4))});
        return out;
    });
    std::map<std::int64_t, bool> open;
    for (const Json& s : sessions)
        open[integer(s, "referencia")] = qv::toUpperAscii(qv::trim(textNoCase(s, "aberto"))) == "S";
    std::map<std::int64_t, std::int64_t> saleSession;   // sale -> the session that takes it
    for (const Json& item : liveRows(store, company, tableNamed("FechamentoCaixa_Itens"), {})) {
        std::int64_t& s = saleSession[integer(item, "cpr_Ref")];
        s = std::max(s, integer(item, "fechamentoCaixa_Ref"));
    }
    // An open session's payments count while they stand: their installments read together.
    std::vector<std::pair<std::int64_t, const Row*>> counted;
    std::set<std::int64_t> toRead;
    for (const Row& r : rows) {
        std::int64_t session = r.session;
        if (session <= 0) {
            auto s = saleSession.find(r.sale);
            if (s == saleSession.end())
                continue;
            session = s->second;
        }
        auto o = open.find(session);
        if (o == open.end())
            continue;
        if (o->second)
            toRead.insert(r.installment);
        counted.emplace_back(session, &r);
    }
    std::set<std::int64_t> standing;
    if (!toRead.empty())
        for (const auto& [ref, row] : store.getMany(company, tableNamed("registro"), toRead, {"status", "executado"}))
            if (liveStatus(row) && executedRow(row))
                standing.insert(ref);
    std::map<std::int64_t, std::map<std::string, Takings>> out;
    for (const auto& [session, r] : counted) {
        if (open[session] && !standing.count(r->installment))
            continue;
        out[session][r->kind].add(r->amount);
    }
    return out;
}

} // namespace

std::optional<Currency> changeFundOf(const nlohmann::json& value)
{
    if (!value.is_number())
        return std::nullopt;
    Currency amount;
    try {
        amount = Currency::fromDouble(value.get<double>());
    } catch (const CurrencyOverflow&) {
        return std::nullopt;
    }
    if (amount < Currency() || amount.raw() % 100 != 0 || amount.toDouble() != value.get<double>())
        return std::nullopt;
    return amount;
}

namespace {

// The change fund of an opening: the body's "valorAbertura" (no body, or no member: none);
// a refusal for anything but an amount of zero or more.
std::optional<Reply> openingAmount(RequestContext& ctx, Currency& amount)
{
    amount = Currency();
    if (qv::trim(ctx.body).empty())
        return std::nullopt;
    Json body;
    if (!ctx.jsonBody(body))
        return RequestContext::notJsonBody();
    const Json* m = body.is_object() ? memberNoCase(body, "valorAbertura") : nullptr;
    if (!m || m->is_null())
        return std::nullopt;
    const std::optional<Currency> fund = changeFundOf(*m);
    if (!fund)
        return Reply::error(400, "Valor de abertura do caixa inválido (valorAbertura): informe um número de 0,00 ou mais,"
                                 " em centavos.");
    amount = *fund;
    return std::nullopt;
}

Reply openCash(RequestContext& ctx)
{
    std::int64_t user = 0;
    std::string number;
    if (auto refused = checkSessionPath(ctx, user, number))
        return *refused;
    Currency opening;
    if (auto refused = openingAmount(ctx, opening))
        return *refused;
    if (auto open = openSession(ctx, user, number))
        return Reply::text("{id:" + std::to_string(integer(*open, "referencia")) + "}");
    std::string name;
    if (auto u = ctx.server.records().get(ctx.principal.company, tableNamed("usuario"), user))
        name = textNoCase(*u, "nome").substr(0, 20);
    const std::int64_t ref = ctx.server.records().insert(
        ctx.author(), tableNamed("FechamentoCaixa"),
        Json{{"aberto", "S"}, {"usuario_Ref", user}, {"dataHoraAbertura", RecordStore::nowRecord()}, {"nome", name},
             {"status", "Ativo"}, {"numeroCaixa", number}, {"suprimento", 0}, {"sangria", 0},
             {"valorAbertura", opening.toDouble()}});
    return Reply::text("{id:" + std::to_string(ref) + "}");
}

Reply closeCash(RequestContext& ctx)
{
    std::int64_t user = 0;
    std::string number;
    if (auto refused = checkSessionPath(ctx, user, number))
        return *refused;
    auto open = openSession(ctx, user, number);
    if (!open)
        return Reply::error(400, "Nenhum caixa aberto para o usuário e o número de caixa");
    const std::int64_t ref = integer(*open, "referencia");
    // A session gone between the read and the write is not answered as closed.
    if (!ctx.server.records().update(ctx.author(), tableNamed("FechamentoCaixa"), ref,
                                     Json{{"aberto", "N"}, {"dataHoraFechamento", RecordStore::nowRecord()}}))
        return Reply::error(400, "Nenhum caixa aberto para o usuário e o número de caixa");
    keepSessionPayments(ctx.server.records(), ctx.principal.company, ref);
    return Reply::text("{id:" + std::to_string(ref) + "}");
}

Reply findCash(RequestContext& ctx)
{
    static const std::set<std::string> ignored{"databasecliente", "versaodb", "referencialogin", "naoapresentamensagemerro",
                                               "excluido", "ultalteracao", "dataa"};
    std::optional<std::int64_t> user;
    std::optional<std::string> open, number;
    for (const auto& [key, value] : ctx.filter(0)) {
        if (key == "usuario")
            user = std::atoll(value.c_str());
        else if (key == "aberto")
            open = qv::toUpperAscii(qv::trim(value));
        else if (key == "numerocaixa")
            number = value;
        else if (!ignored.count(key))
            return Reply::readError("campo desconhecido " + key);
    }
    // Other users' sessions and takings are the records' data: without the records' consult right
    // a user reads its own sessions only.
    if (!ctx.server.holdsRight(ctx.principal, "Registro", Right::Consult)) {
        if (user && *user != ctx.principal.user) return refusedRight(Callers::form("Registro", Right::Consult));
        user = ctx.principal.user;
    }
    std::vector<CashMovement> movements;
    for (const Json& m : liveRows(ctx, "Registro_Caixa"))
        movements.push_back({integer(m, "usuario_Ref"), textNoCase(m, "caixa_NFCe"), moment(m, "dataCadastro"), money(m, "valor")});
    std::vector<Json> sessions;
    for (Json& row : liveRows(ctx, "FechamentoCaixa")) {
        if (user && integer(row, "usuario_Ref") != *user)
            continue;
        if (open && qv::toUpperAscii(qv::trim(textNoCase(row, "aberto"))) != *open)
            continue;
        if (number && !sameCashNumber(textNoCase(row, "numeroCaixa"), *number))
            continue;
        sessions.push_back(std::move(row));
    }
    std::sort(sessions.begin(), sessions.end(),
              [](const Json& a, const Json& b) { return integer(a, "referencia") > integer(b, "referencia"); });
    // The takings of each session: the payments it counted as they were made (see
    // countPaymentInOpenSession), by the way the money went.
    const auto byKind = sessionTakings(ctx.server.records(), ctx.principal.company, sessions);
    Json out = Json::array();
    for (Json& s : sessions) {
        const auto [supplies, withdrawals] = sessionMovements(s, movements);
        s["suprimento"] = (money(s, "suprimento") + supplies).toDouble();
        s["sangria"] = (money(s, "sangria") + withdrawals).toDouble();
        auto kinds = byKind.find(integer(s, "referencia"));
        if (kinds == byKind.end() || kinds->second.empty()) {
            Json row = s;
            row["tipoRegistro"] = "";
            row["totalTipo"] = 0;
            out.push_back(std::move(row));
            continue;
        }
        // One row per kind of takings. The program adds up the supplies and withdrawals of every
        // row it counts, so the session's own go on its first row only: on each row they would be
        // counted once per kind.
        bool first = true;
        for (const auto& [kind, total] : kinds->second) {
            Json row = s;
            row["tipoRegistro"] = kind;
            row["totalTipo"] = total.over ? Json(nullptr) : Json(total.total.toDouble());
            if (total.over)
                row["mensagem"] = "Valor acima do limite aceito, não mostrado: as vendas do tipo " + kind + " do caixa " +
                                  std::to_string(integer(s, "referencia")) +
                                  " somam mais que 900.000.000.000.000,00. Corrija os valores dos registros que passam do limite";
            if (!first) {
                row["suprimento"] = 0;
                row["sangria"] = 0;
            }
            first = false;
            out.push_back(std::move(row));
        }
    }
    if (out.empty())
        return Reply::noRecords();
    return Reply::json(out);
}

// ---- card closing: the open card receivables ("registro" rows of kind "C", not executed) whose
// payment form belongs to the closing group.

std::string dayOf(const std::string& stored)
{
    const std::string v = qv::trim(stored);
    if (v.size() >= 10 && v[4] == '-' && v[7] == '-')
        return v.substr(0, 10);
    if (v.size() >= 10 && v[2] == '/' && v[5] == '/')
        return v.substr(6, 4) + "-" + v.substr(3, 2) + "-" + v.substr(0, 2);
    return {};
}

bool validDay(const std::string& v)
{
    return v.size() == 10 && v[4] == '-' && v[7] == '-' &&
           std::all_of(v.begin(), v.end(), [](char c) { return c == '-' || (c >= '0' && c <= '9'); });
}

Reply cardInstallments(RequestContext& ctx)
{
    static const std::set<std::string> ignored{"databasecliente", "versaodb", "referencialogin", "naoapresentamensagemerro",
                                               "excluido"};
    std::int64_t group = 0;
    std::map<std::string, std::string> period;
    for (const auto& [key, value] : ctx.filter(0)) {
        if (key == "id") {
            group = std::atoll(value.c_str());
        } else if (key == "emissaoi" || key == "emissaof" || key == "vencimentoi" || key == "vencimentof") {
            if (!validDay(value))
                return Reply::readError("data inválida em " + key + ": " + value);
            period[key] = value;
        } else if (!ignored.count(key)) {
            return Reply::readError("campo desconhecido " + key);
        }
    }
    if (group <= 0)
        return Reply::noRecords();
    std::set<std::int64_t> forms;
    for (const Json& f : liveRows(ctx, "TipoDocumento"))
        if (integer(f, "grupoFechamento_Ref") == group)
            forms.insert(integer(f, "referencia"));
    auto inside = [&](const std::string& day, const char* from, const char* to) {
        auto a = period.find(from), b = period.find(to);
        if (a == period.end() && b == period.end())
            return true;
        if (day.empty())
            return false;
        return (a == period.end() || day >= a->second) && (b == period.end() || day <= b->second);
    };
    Json out = Json::array();
    for (const Json& r : liveRows(ctx, "registro")) {
        if (!forms.count(integer(r, "tipoDocumento_Ref")))
            continue;
        const std::string status = qv::toLowerAscii(qv::trim(textNoCase(r, "status")));
        std::string kind = qv::trim(textNoCase(r, "tipoRegistro"));
        if (status == "excluido" || status == "cancelado" || (!kind.empty() && kind != "C") ||
            qv::toLowerPt(qv::trim(textNoCase(r, "executado"))) == "sim")
            continue;
        std::string issued = textNoCase(r, "dataCadastro");
        if (issued.empty())
            issued = textNoCase(r, "data");
        std::string due = textNoCase(r, "vencimentoCartao");
        if (dayOf(due).empty())
            due = textNoCase(r, "vencimento");
        if (!inside(dayOf(issued), "emissaoi", "emissaof") || !inside(dayOf(due), "vencimentoi", "vencimentof"))
            continue;
        out.push_back(Json{{"referencia", integer(r, "referencia")}, {"valor", money(r, "valor").toDouble()},
                           {"data", issued}, {"numeroParcela", integer(r, "numeroParcela")},
                           {"documento", textNoCase(r, "documento")}, {"vencimento", due},
                           {"taxaCartao", money(r, "taxaCartao").toDouble()}, {"marcado", false}});
    }
    if (out.empty())
        return Reply::noRecords();
    return Reply::json(out);
}

// FechamentoCartaoExecutar/<ref>/<user>/<company>: the installment is settled ("executado").
Reply executeCardInstallment(RequestContext& ctx)
{
    if (ctx.segments.size() < 3)
        return Reply::error(400, "uso: FechamentoCartaoExecutar/<referencia>/<usuario>/<empresa>");
    if (segment(ctx, 2) != std::to_string(ctx.principal.company))
        return Reply::error(403, "Empresa não confere com as credenciais");
    if (segment(ctx, 1) != std::to_string(ctx.principal.user))
        return Reply::error(403, "Usuário não confere com as credenciais");
    const std::int64_t ref = std::atoll(segment(ctx, 0).c_str());
    const TableInfo& table = tableNamed("registro");
    auto r = ctx.server.records().get(ctx.principal.company, table, ref);
    if (!r || qv::toLowerPt(qv::trim(textNoCase(*r, "executado"))) == "sim")
        return Reply::error(400, "Parcela não encontrada ou já executada: " + segment(ctx, 0));
    const Author author = ctx.author();
    if (!ctx.server.locks().isFree(author.company, table.name, ref, author.user))
        return Reply::error(400, "Erro: registro sendo alterado por outro usuário");
    // An installment gone between the read and the write is not answered as settled.
    if (!ctx.server.records().update(author, table, ref, Json{{"executado", "Sim"}}))
        return Reply::error(400, "Parcela não encontrada ou já executada: " + segment(ctx, 0));
    return Reply::text("{id:" + std::to_string(ref) + "}");
}

} // namespace

void countPaymentInOpenSession(RecordStore& store, const Author& author, const nlohmann::json& installment, Currency paid)
{
    const std::string kind = moneyWay(installment);
    if (kind.empty() || paid <= Currency())
        return;
    // The drawer the payment was made at: the user's open session of the installment's till, else
    // of no number (the back office's), else the user's newest open one.
    const std::string till = cashNumber(textNoCase(installment, "caixa_NFCe"));
    std::int64_t session = till.empty() ? 0 : openSessionRef(store, author.company, author.user, till);
    if (session <= 0)
        session = openSessionRef(store, author.company, author.user, "");
    if (session <= 0)
        for (const Json& row : liveRows(store, author.company, tableNamed("FechamentoCaixa"), {}))
            if (qv::toUpperAscii(qv::trim(textNoCase(row, "aberto"))) == "S" && whole(row, "usuario_Ref") == author.user)
                session = std::max(session, whole(row, "referencia"));
    if (session > 0)
        insertPayment(store, author, session, 0, installment, kind, paid, false);
}

void countSalePayments(RecordStore& store, const Author& author, std::int64_t sale)
{
    if (sale <= 0 || !paymentsWhere(store, author.company, "sale", sale).empty())
        return;
    const bool closed = [&] {
        const std::int64_t session = sessionOfSale(store, author.company, sale);
        return session > 0 && !sessionIsOpen(store, author.company, session);
    }();
    for (const Json& row : liveRowsWith(store, author.company, tableNamed("registro"), "parcela_Ref", sale)) {
        if (!liveStatus(row) || !executedRow(row) || whole(row, "transferencia_Ref") > 0)
            continue;
        const std::string kind = moneyWay(row);
        // What the sale took for it: the total it recorded (its discount spread over the parts
        // paid), else its value.
        Currency paid = money(row, "valorTotal");
        if (paid <= Currency())
            paid = money(row, "valor");
        if (!kind.empty() && paid > Currency())
            insertPayment(store, author, 0, sale, row, kind, paid, closed);
    }
}

void forgetUndonePayment(RecordStore& store, std::int32_t company, std::int64_t installment)
{
    struct Entry {
        std::int64_t id, session, sale;
    };
    std::vector<Entry> entries = store.withDatabase([&](SqliteDatabase& db) {
        ensurePaymentTable(db);
        std::vector<Entry> out;
        auto st = db.prepare("SELECT id, session, sale FROM cash_payments WHERE company = ? AND installment = ? AND kept = 0");
        st.bindAll(static_cast<std::int64_t>(company), installment);
        while (st.step())
            out.push_back({st.columnInt64(0), st.columnInt64(1), st.columnInt64(2)});
        return out;
    });
    for (const Entry& e : entries) {
        const std::int64_t session = e.session > 0 ? e.session : sessionOfSale(store, company, e.sale);
        if (session > 0 && !sessionIsOpen(store, company, session))
            continue;   // a closed session keeps what it counted
        store.withDatabase([&](SqliteDatabase& db) {
            auto st = db.prepare("DELETE FROM cash_payments WHERE id = ?");
            st.bindAll(e.id);
            st.execute();
        });
    }
}

void keepSessionPayments(RecordStore& store, std::int32_t company, std::int64_t session)
{
    std::vector<CountedPayment> counted = paymentsWhere(store, company, "session", session);
    const TableInfo& items = tableNamed("FechamentoCaixa_Itens");
    for (const Json& link : liveRowsWith(store, company, items, dictionaryMember(items, "FechamentoCaixa_Ref"), session))
        for (CountedPayment& p : paymentsWhere(store, company, "sale", whole(link, "cpr_Ref")))
            counted.push_back(std::move(p));
    const TableInfo& installments = tableNamed("registro");
    store.withDatabase([&](SqliteDatabase& db) {
        auto drop = db.prepare("DELETE FROM cash_payments WHERE id = ?");
        auto keep = db.prepare("UPDATE cash_payments SET kept = 1 WHERE id = ?");
        for (const CountedPayment& p : counted) {
            if (p.kept)
                continue;
            const auto row = store.get(company, installments, p.installment);
            auto& st = row && liveStatus(*row) && executedRow(*row) ? keep : drop;
            st.reset();
            st.bindAll(p.id);
            st.execute();
        }
    });
}

void countEarlierSessionSales(RecordStore& store, const std::vector<std::int32_t>& companies)
{
    const bool done = store.withDatabase([&](SqliteDatabase& db) {
        db.execute("CREATE TABLE IF NOT EXISTS server_steps (name TEXT PRIMARY KEY)");
        ensurePaymentTable(db);
        auto st = db.prepare("SELECT 1 FROM server_steps WHERE name = 'pagamentos_do_caixa'");
        return st.step();
    });
    if (done)
        return;
    // Sessions kept before each payment was counted as it was made: their sales' payments as they
    // stand now (kept as counted where the session is closed).
    store.batch([&] {
        for (std::int32_t company : companies) {
            Author author;
            author.company = company;
            std::set<std::int64_t> sales;
            for (const Json& item : liveRows(store, company, tableNamed("FechamentoCaixa_Itens"), {}))
                sales.insert(whole(item, "cpr_Ref"));
            for (std::int64_t sale : sales)
                countSalePayments(store, author, sale);
        }
        store.withDatabase([&](SqliteDatabase& db) { db.execute("INSERT OR IGNORE INTO server_steps (name) VALUES ('pagamentos_do_caixa')"); });
    });
}

void linkSaleToSessionOpenAt(RecordStore& store, const Author& author, std::int64_t sale, const std::string& cashNumber,
                             const std::string& when)
{
    if (sale <= 0)
        return;
    const TableInfo& items = tableNamed("FechamentoCaixa_Itens");
    if (!liveRowsWith(store, author.company, items, dictionaryMember(items, "Cpr_Ref"), sale).empty())
        return;   // a session already counts it (its offline session's packet named it)
    std::string at = qv::trim(when).substr(0, 19);
    if (at.size() == 19)
        at[10] = 'T';
    if (at.size() != 19 || at.compare(0, 4, "1900") < 0)
        return linkSaleToOpenSession(store, author, sale, cashNumber);
    if (const std::int64_t session = sessionOpenAtRef(store, author.company, author.user, cashNumber, at); session > 0)
        linkSaleToSession(store, author, session, sale);
}

void linkSaleToOpenSession(RecordStore& store, const Author& author, std::int64_t sale, const std::string& cashNumber)
{
    if (sale <= 0)
        return;
    if (const std::int64_t session = openSessionRef(store, author.company, author.user, cashNumber); session > 0)
        linkSaleToSession(store, author, session, sale);
}

void registerFinanceRoutes(Server& server)
{
    // A sale joining its cash session is first looked for among the sessions' items by its key.
    const TableInfo& sessionItems = tableNamed("FechamentoCaixa_Itens");
    server.records().indexMember(sessionItems, dictionaryMember(sessionItems, "Cpr_Ref"));
    server.addRoute("GET", "FechamentoCartao", Callers::form("Registro", Right::Consult), adding(cardInstallments), {.services = {"Adm"}});
    server.addRoute("GET", "FechamentoCartaoExecutar", Callers::form("Registro", Right::Update), executeCardInstallment, {.services = {"Adm"}});
    server.addRoute("PUT", "FechamentoCaixaAbrirCaixa", Callers::anyUser(), openCash, {.services = {"Adm"}});
    server.addRoute("POST", "FechamentoCaixaFecharCaixa", Callers::anyUser(), closeCash, {.services = {"Adm"}});
    server.addRoute("GET", "FechamentoCaixaBuscarCaixa", Callers::anyUser(), adding(findCash), {.services = {"Adm"}});
    server.addRoute("GET", "DREConfiguracao", Callers::form("Configuracao", Right::Consult), dreRead, {.services = {"Adm"}});
    server.addRoute("PUT", "DREConfiguracao", Callers::form("Configuracao", Right::Update), dreWrite, {.services = {"Adm"}});
    server.addRoute("GET", "BancoSaldo", Callers::form("Banco", Right::Consult), adding(bankBalance), {.services = {"Adm"}});
    server.addRoute("GET", "BancoMovimento", Callers::form("Banco", Right::Consult), adding(movements), {.services = {"Adm"}});
    server.addRoute("POST", "BancoMovimentoMarcarConferido", Callers::form("Banco", Right::Update), markReconciled, {.services = {"Adm"}});
    server.addRoute("POST", "ExecutarCheque", Callers::form("Cheque", Right::Update), [](RequestContext& ctx) { return chequeState(ctx, true); }, {.services = {"Adm"}});
    server.addRoute("POST", "RecuperarCheque", Callers::form("Cheque", Right::Update), [](RequestContext& ctx) { return chequeState(ctx, false); }, {.services = {"Adm"}});
}

} // namespace qv::server
