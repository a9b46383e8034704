#include "finance_routes.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "currency.h"
#include "json_member.h"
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

// Amounts are stored as numbers with at most four decimals; read exactly on the money scale.
Currency money(const Json& obj, const std::string& name)
{
    const Json* m = memberNoCase(obj, name);
    if (m && m->is_number())
        return Currency::fromDouble(m->get<double>());
    if (m && m->is_string())
        return Currency::parse(qv::trim(m->get<std::string>()));
    return Currency();
}

const TableInfo& tableNamed(const char* name)
{
    const TableInfo* t = findTable(name);
    if (!t)
        throw std::runtime_error(std::string("tabela ausente: ") + name);
    return *t;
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

Reply markReconciled(RequestContext& ctx)
{
    if (ctx.segments.size() < 3)
        return Reply::error(400, "uso: BancoMovimentoMarcarConferido/<id>/<empresa>/<1|0>");
    const std::int64_t ref = std::atoll(ctx.segments[0].c_str());
    if (ref <= 0 || std::to_string(ref) != ctx.segments[0])
        return Reply::error(400, "Referência inválida: " + ctx.segments[0]);
    if (ctx.segments[1] != std::to_string(ctx.principal.company))
        return Reply::error(403, "Empresa não confere com as credenciais");
    if (ctx.segments[2] != "0" && ctx.segments[2] != "1")
        return Reply::error(400, "Valor inválido para conferido: " + ctx.segments[2]);
    const TableInfo& table = tableNamed("BancoMovimento");
    const Author author = ctx.author();
    if (!ctx.server.locks().isFree(author.company, table.name, ref, author.user))
        return Reply::error(400, "Erro: registro sendo alterado por outro usuário");
    if (!ctx.server.records().update(author, table, ref, Json{{"conferido", ctx.segments[2] == "1"}}))
        return Reply::error(400, "Registro não encontrado: " + std::to_string(ref));
    return Reply::text("{id:" + std::to_string(ref) + "}");
}

} // namespace

void registerFinanceRoutes(Server& server)
{
    server.addRoute("GET", "BancoSaldo", bankBalance, {.services = {"Adm"}});
    server.addRoute("GET", "BancoMovimento", movements, {.services = {"Adm"}});
    server.addRoute("POST", "BancoMovimentoMarcarConferido", markReconciled, {.services = {"Adm"}});
}

} // namespace qv::server
