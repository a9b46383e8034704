#include "message_routes.h"

#include <algorithm>
#include <set>

#include <nlohmann/json.hpp>

#include "json_member.h"
#include "table_info.h"
#include "text.h"

namespace qv::server {

namespace {

using Json = nlohmann::json;

// Today on the server's clock, "yyyy-mm-dd" (the date part of the store's change stamp).
std::string today() { return RecordStore::nowRecord().substr(0, 10); }

std::int64_t number(const Json* m)
{
    if (m && m->is_number()) return m->get<std::int64_t>();
    if (m && m->is_string()) return std::atoll(m->get<std::string>().c_str());
    return 0;
}

std::string text(const Json* m) { return m && m->is_string() ? m->get<std::string>() : std::string(); }

Reply readMessages(RequestContext& ctx)
{
    const TableInfo* table = findTable("Mensagem");
    std::optional<std::int64_t> to, from, either;
    bool dueOnly = false, liveOnly = false;
    std::set<std::string> kinds;
    std::int64_t page = 0, pageSize = 0;
    for (const auto& [key, valor] : ctx.filter(0)) {
        const std::string& value = valor;   // clang 14 does not capture a structured binding
        // A number filter that is no number is refused below: dropped, it would widen the list.
        bool notNumber = false;
        auto integer = [&]() -> std::optional<std::int64_t> {
            try {
                return std::stoll(value);
            } catch (...) {
                notNumber = true;
                return std::nullopt;
            }
        };
        if (key == "usuario") to = integer();
        else if (key == "usuariocriador") from = integer();
        else if (key == "usuariofiltro") either = integer();
        else if (key == "limitedataprogramacao") dueOnly = qv::toUpperAscii(value) == "S";
        else if (key == "excluido") liveOnly = qv::toLowerAscii(value) == "false";
        else if (key == "alerta" || key == "mensagem" || key == "tarefa") {
            if (qv::toUpperAscii(value) == "S") kinds.insert(key);
        } else if (key == "paginacaopaginaatual") page = integer().value_or(0);
        else if (key == "paginacaonumeroregistros") pageSize = integer().value_or(0);
        else if (key == "naoapresentamensagemerro" || key == "versaodb" || key == "databasecliente" ||
                 key == "referencialogin")
            continue;
        else
            return Reply::readError("campo desconhecido " + key);
        if (notNumber) return Reply::readError("filtro " + key + " não é um número: " + value);
    }
    const std::string limit = today();
    // Each kept row answers with its stored text (the store writes every row as the compact dump
    // of its JSON, so parsing and dumping it again would give the same bytes); only the members the
    // filter and the order look at are read from it.
    struct Kept {
        std::string created;
        std::int64_t reference;
        std::size_t index;
    };
    std::vector<std::string> texts = ctx.server.records().read(ctx.principal.company, *table, {});
    std::vector<Kept> rows;
    rows.reserve(texts.size());
    enum { Kind, To, From, Due, Status, Created, Reference };
    RowMembers row({"tipo", "usuario_ref", "usuarioCriador_ref", "dataProgramacao", "status", "dataCriacao", "referencia"});
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (!row.read(texts[i])) continue;
        const std::string kind = qv::toLowerAscii(text(row.get(Kind)));
        // A user reads its own messages only: those it made and those addressed to it.
        if (number(row.get(To)) != ctx.principal.user && number(row.get(From)) != ctx.principal.user) continue;
        if (to && number(row.get(To)) != *to) continue;
        if (from && number(row.get(From)) != *from) continue;
        if (either && number(row.get(To)) != *either && number(row.get(From)) != *either) continue;
        if (dueOnly && text(row.get(Due)).substr(0, 10) > limit) continue;
        if (liveOnly && qv::toLowerAscii(text(row.get(Status))) == "excluido") continue;
        if (!kinds.empty() && !kinds.count(kind)) continue;
        rows.push_back({text(row.get(Created)), number(row.get(Reference)), i});
    }
    std::stable_sort(rows.begin(), rows.end(), [](const Kept& a, const Kept& b) {
        if (a.created != b.created) return a.created > b.created;
        return a.reference > b.reference;
    });
    std::size_t first = 0, last = rows.size();
    if (page > 0 && pageSize > 0) {
        first = std::min(rows.size(), static_cast<std::size_t>((page - 1) * pageSize));
        last = std::min(rows.size(), first + static_cast<std::size_t>(pageSize));
    }
    std::vector<std::string> out;
    out.reserve(last - first);
    for (std::size_t k = first; k < last; ++k) out.push_back(std::move(texts[rows[k].index]));
    return Reply::rows(out);
}

} // namespace

void registerMessageRoutes(Server& server) { server.addRoute("GET", "Mensagem", Callers::anyUser(), readMessages); }

std::int64_t addAlert(Server& server, std::int32_t company, std::int32_t user, const std::string& text)
{
    Author a;
    a.company = company;
    a.userName = "Servidor";
    const std::string now = today() + "T00:00:00.000";
    return server.records().insert(a, *findTable("Mensagem"),
                                   {{"tipo", "Alerta"}, {"dataCriacao", now}, {"dataProgramacao", now},
                                    {"usuarioCriador_ref", 0}, {"usuario_ref", user}, {"tarefa", text},
                                    {"repeticao", ""}, {"status", "Ativo"}});
}

} // namespace qv::server
