#include "dashboard_routes.h"

#include <cctype>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "currency.h"
#include "json_member.h"
#include "row_access.h"
#include "table_info.h"

namespace qv::server {

namespace {

using Json = nlohmann::json;

std::string trimmed(const std::string& s)
{
    std::size_t b = 0, e = s.size();
    // ASCII blanks only: in a Latin-1 locale isspace would also take 0xA0, the last byte of "à".
    auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (b < e && blank(s[b]))
        ++b;
    while (e > b && blank(s[e - 1]))
        --e;
    return s.substr(b, e - b);
}

bool digits(const std::string& s, std::size_t from, std::size_t count)
{
    for (std::size_t i = from; i < from + count; ++i)
        if (i >= s.size() || !std::isdigit(static_cast<unsigned char>(s[i])))
            return false;
    return true;
}

// "yyyy-mm-dd" of a stored date ("yyyy-mm-dd...", or "dd/mm/yyyy"); nothing when it is neither.
std::optional<std::string> isoDay(const std::string& value)
{
    const std::string v = trimmed(value);
    if (digits(v, 0, 4) && v.size() >= 10 && v[4] == '-' && digits(v, 5, 2) && v[7] == '-' && digits(v, 8, 2))
        return v.substr(0, 10);
    if (v.size() >= 10 && digits(v, 0, 2) && v[2] == '/' && digits(v, 3, 2) && v[5] == '/' && digits(v, 6, 4))
        return v.substr(6, 4) + "-" + v.substr(3, 2) + "-" + v.substr(0, 2);
    return std::nullopt;
}

// A period bound as the start page sends it: exactly "yyyy-mm-dd" with a real month and day.
bool validDay(const std::string& v)
{
    if (v.size() != 10 || !digits(v, 0, 4) || v[4] != '-' || !digits(v, 5, 2) || v[7] != '-' || !digits(v, 8, 2))
        return false;
    const int month = std::atoi(v.substr(5, 2).c_str());
    const int day = std::atoi(v.substr(8, 2).c_str());
    return month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

// The answer's row that names the totals not shown starts so.
const char* const kNotShown = "Valor acima do limite aceito, não mostrado: ";

Currency money(const Json* m)
{
    if (!m)
        return Currency();
    if (m->is_number())
        return Currency::fromDouble(m->get<double>());
    if (m->is_string()) {
        const std::string s = trimmed(m->get<std::string>());
        if (auto d = parseDecimal(s))
            return Currency::fromDouble(*d);
    }
    return Currency();
}

// isoDay of a stored member in SQL, the JSON path written as a literal so that the table's index
// of it serves: for every value isoDay reads, the same "yyyy-mm-dd"; other values give other texts,
// which the route's own test of the period then leaves out.
std::string isoDaySql(const std::string& member)
{
    const std::string t = "trim(coalesce(" + memberSql(member) + ", ''), char(32, 9, 10, 11, 12, 13))";
    return "CASE WHEN substr(" + t + ", 3, 1) = '/' THEN substr(" + t + ", 7, 4) || '-' || substr(" + t + ", 4, 2) || '-' || substr(" +
           t + ", 1, 2) ELSE substr(" + t + ", 1, 10) END";
}

// The dates the sums read: the due date, and the emission (field "Data", which the store keeps
// under "dataCadastro"; the member "data" the route also reads is never stored in a record).
const char* const kDueDate = "vencimento";
const char* const kEmission = "dataCadastro";

struct Period {
    std::optional<std::string> from, to;
    bool contains(const std::optional<std::string>& day) const
    {
        if (!day)
            return false;
        if (from && *day < *from)
            return false;
        if (to && *day > *to)
            return false;
        return true;
    }
};

// A total of the page. One that an amount cannot hold (rows kept before the records' sums were
// held within the limit) is not shown: the answer gives it no value and names it.
struct Total {
    Currency sum;
    bool over = false;
    void add(const std::optional<Currency>& value)
    {
        if (over)
            return;
        if (!value) {
            over = true;
            return;
        }
        try {
            sum += *value;
        } catch (const CurrencyOverflow&) {
            over = true;
        }
    }
};

Reply dashboard(RequestContext& ctx)
{
    static const std::set<std::string> standard{"databasecliente", "versaodb", "referencialogin",
                                                "naoapresentamensagemerro"};
    Period period;
    for (const auto& [key, value] : ctx.filter(0)) {
        if (key == "datavenci" || key == "datavencf") {
            if (!validDay(value))
                return Reply::readError("data inválida em " + key + ": " + value);
            (key == "datavenci" ? period.from : period.to) = value;
        } else if (!standard.count(key)) {
            return Reply::readError("campo desconhecido " + key);
        }
    }

    const TableInfo* table = findTable("registro");
    if (!table)
        return Reply::error(500, "Erro interno: tabela registro ausente");
    ReadQuery q;
    q.deleted = false;
    // Only the rows due or emitted within the period are read (where those lie close together
    // in key order, the keys from the first of them to the last), through the two dates' indexes
    // (without them, every row is tested); the test below still decides on each of them.
    if (auto indexed = ctx.server.records().indexedKeyCondition(
            ctx.principal.company, *table, {{"dia_vencimento", isoDaySql(kDueDate)}, {"dia_emissao", isoDaySql(kEmission)}},
            period.from, period.to)) {
        q.conditions.push_back(std::move(*indexed));
    } else if (period.from || period.to) {
        SqlFragment within;
        for (const char* member : {kDueDate, kEmission}) {
            const std::string day = isoDaySql(member);
            std::string term;
            if (period.from) {
                term = day + " >= ?";
                within.values.emplace_back(*period.from);
            }
            if (period.to) {
                term += (term.empty() ? "" : " AND ") + day + " <= ?";
                within.values.emplace_back(*period.to);
            }
            within.sql += (within.sql.empty() ? "(" : " OR (") + term + ")";
        }
        q.conditions.push_back(std::move(within));
    }

    Total receivable, receivableOpen, payable, payableOpen, sales, salesOpen;
    std::set<std::int64_t> saleRecords;
    // Only the members the sums look at are taken from each row (its document is not built).
    enum { Status, Kind, Model, Executed, Value, MovesMoney, Due, Emission, Date, Parcel, Reference };
    RowMembers row({"status", "tipoRegistro", "modeloRegistro", "executado", "valorTotal", "movimentaFinanceiro", kDueDate,
                    kEmission, "data", "parcela_Ref", "referencia"});
    const auto text = [&row](std::size_t i) {
        const Json* m = row.get(i);
        return m && m->is_string() ? m->get<std::string>() : std::string();
    };
    for (const std::string& stored : ctx.server.records().read(ctx.principal.company, *table, q)) {
        if (!row.read(stored))
            continue;
        const std::string status = qv::toLowerAscii(trimmed(text(Status)));
        if (status == "excluido" || status == "cancelado" || status == "cancelada")
            continue;
        std::string kind = trimmed(text(Kind));
        if (kind.empty())
            kind = "C";
        std::string model = trimmed(text(Model));
        if (model.empty())
            model = "IT";
        const bool open = qv::toLowerAscii(trimmed(text(Executed))) != "sim";
        std::optional<Currency> value;
        try {
            value = money(row.get(Value));
        } catch (const CurrencyOverflow&) {
            value.reset();   // beyond what an amount holds: the totals it goes into are not shown
        }
        const std::string movesMoney = qv::toLowerAscii(trimmed(text(MovesMoney)));
        const bool financial = model != "TR" && model != "PD" && movesMoney.rfind("n", 0) != 0;

        if (financial && (kind == "C" || kind == "D") && period.contains(isoDay(text(Due)))) {
            Total& total = kind == "C" ? receivable : payable;
            Total& totalOpen = kind == "C" ? receivableOpen : payableOpen;
            total.add(value);
            if (open)
                totalOpen.add(value);
        }
        // The emission date: field "Data", member "dataCadastro".
        std::string emission = text(Emission);
        if (emission.empty())
            emission = text(Date);
        if (kind == "C" && model == "IT" && period.contains(isoDay(emission))) {
            sales.add(value);
            if (open)
                salesOpen.add(value);
            const Json* parcel = row.get(Parcel);
            std::int64_t record = parcel && parcel->is_number_integer() ? parcel->get<std::int64_t>() : 0;
            // A row without its record number counts as a record of its own.
            const Json* reference = row.exact(Reference);
            saleRecords.insert(record > 0 ? record : -(reference ? reference->get<std::int64_t>() : std::int64_t(0)));
        }
    }

    struct Shown {
        const char* key;
        const char* name;   // as the page shows it
        const Total* total;
    };
    const Shown shown[] = {
        {"lblTotalContaReceberAberto", "Total Contas a Receber em Aberto", &receivableOpen},
        {"lblTotalContaPagarAberto", "Total Contas a Pagar em Aberto", &payableOpen},
        {"lblTotalContaReceber", "Total Contas a Receber", &receivable},
        {"lblTotalContaPagar", "Total Contas a Pagar", &payable},
        {"lblTotVenda", "Valor Total de Vendas", &sales},
        {"lblQuantidadeVendas", "", nullptr},
        {"lblTotVendasAberto", "Valor Total Vendas em Aberto", &salesOpen},
    };
    Json rows = Json::array();
    std::int64_t ref = 0;
    std::string notShown;
    for (const Shown& s : shown) {
        Json value = s.total ? Json(s.total->sum.toDouble()) : Json(static_cast<double>(saleRecords.size()));
        if (s.total && s.total->over) {
            value = nullptr;
            notShown += std::string(notShown.empty() ? "" : ", ") + s.name;
        }
        rows.push_back(Json{{"referencia", ++ref}, {"descricao", s.key}, {"valor", value}});
    }
    if (!notShown.empty())
        rows.push_back(Json{{"referencia", ++ref},
                            {"descricao", std::string(kNotShown) + notShown +
                                              ": os registros do período somam mais que 900.000.000.000.000,00. Corrija os "
                                              "valores dos registros que passam do limite"},
                            {"valor", nullptr}});
    return Reply::json(rows);
}

} // namespace

void registerDashboardRoutes(Server& server)
{
    if (const TableInfo* table = findTable("registro")) {
        server.records().indexTableExpression(*table, "dia_vencimento", isoDaySql(kDueDate));
        server.records().indexTableExpression(*table, "dia_emissao", isoDaySql(kEmission));
    }
    server.addRoute("GET", "dashboard", Callers::form("Registro", Right::Update), dashboard, {.services = {"Adm"}});
}

} // namespace qv::server
