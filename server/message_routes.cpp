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

std::int64_t number(const Json& row, const char* name)
{
    const Json* m = memberNoCase(row, name);
    if (m && m->is_number()) return m->get<std::int64_t>();
    if (m && m->is_string()) return std::atoll(m->get<std::string>().c_str());
    return 0;
}

Reply readMessages(RequestContext& ctx)
{
    const TableInfo* table = findTable("Mensagem");
    std::optional<std::int64_t> to, from, either;
    bool dueOnly = false, liveOnly = false;
    std::set<std::string> kinds;
    std::int64_t page = 0, pageSize = 0;
    for (const auto& [key, valor] : ctx.filter(0)) {
        const std::string& value = valor;   // clang 14 does not capture a structured binding
        auto integer = [&]() -> std::optional<std::int64_t> {
            try {
                return std::stoll(value);
            } catch (...) {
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
    }
    const std::string limit = today();
    std::vector<Json> rows;
    for (const std::string& text : ctx.server.records().read(ctx.principal.company, *table, {})) {
        Json row = Json::parse(text, nullptr, false);
        if (!row.is_object()) continue;
        const std::string kind = qv::toLowerAscii(textNoCase(row, "tipo"));
        if (to && number(row, "usuario_ref") != *to) continue;
        if (from && number(row, "usuarioCriador_ref") != *from) continue;
        if (either && number(row, "usuario_ref") != *either && number(row, "usuarioCriador_ref") != *either) continue;
        if (dueOnly && textNoCase(row, "dataProgramacao").substr(0, 10) > limit) continue;
        if (liveOnly && qv::toLowerAscii(textNoCase(row, "status")) == "excluido") continue;
        if (!kinds.empty() && !kinds.count(kind)) continue;
        rows.push_back(std::move(row));
    }
    std::stable_sort(rows.begin(), rows.end(), [](const Json& a, const Json& b) {
        const std::string da = textNoCase(a, "dataCriacao"), db = textNoCase(b, "dataCriacao");
        if (da != db) return da > db;
        return number(a, "referencia") > number(b, "referencia");
    });
    if (page > 0 && pageSize > 0) {
        const auto first = static_cast<std::size_t>((page - 1) * pageSize);
        if (first >= rows.size()) rows.clear();
        else rows = std::vector<Json>(rows.begin() + static_cast<std::ptrdiff_t>(first),
                                      rows.begin() + static_cast<std::ptrdiff_t>(std::min(rows.size(), first + static_cast<std::size_t>(pageSize))));
    }
    std::vector<std::string> out;
    for (const Json& r : rows) out.push_back(r.dump());
    return Reply::rows(out);
}

} // namespace

void registerMessageRoutes(Server& server) { server.addRoute("GET", "Mensagem", readMessages); }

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
