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
    // Each kept row answers with its stored text (the store writes every row as the compact dump
    // of its JSON, so parsing and dumping it again would give the same bytes); only the members the
    // filter and the order look at are taken from the parsed row.
    struct Kept {
        std::string created;
        std::int64_t reference;
        std::size_t index;
    };
    std::vector<std::string> texts = ctx.server.records().read(ctx.principal.company, *table, {});
    std::vector<Kept> rows;
    rows.reserve(texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const std::string& text = texts[i];
        const Json row = Json::parse(text.data(), text.data() + text.size(), nullptr, false);
        if (!row.is_object()) continue;
        const std::string kind = qv::toLowerAscii(textNoCase(row, "tipo"));
        if (to && number(row, "usuario_ref") != *to) continue;
        if (from && number(row, "usuarioCriador_ref") != *from) continue;
        if (either && number(row, "usuario_ref") != *either && number(row, "usuarioCriador_ref") != *either) continue;
        if (dueOnly && textNoCase(row, "dataProgramacao").substr(0, 10) > limit) continue;
        if (liveOnly && qv::toLowerAscii(textNoCase(row, "status")) == "excluido") continue;
        if (!kinds.empty() && !kinds.count(kind)) continue;
        rows.push_back({textNoCase(row, "dataCriacao"), number(row, "referencia"), i});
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
