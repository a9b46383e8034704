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

// The members a read looks at, taken from the top level of a stored row without building its
// document, and found as memberNoCase finds them there: the exact name first, else the first name
// in the document's (sorted) order that differs only in letter case; a name given twice keeps its
// last value. A member holding an object or an array reads as an empty array.
class RowMembers {
public:
    explicit RowMembers(std::vector<std::string> names) : names_(std::move(names)), slots_(names_.size()) {}

    // False when the text is no JSON object.
    bool read(const std::string& text)
    {
        for (Slot& s : slots_) s = Slot();
        matches_.clear();
        level_ = 0;
        object_ = false;
        return Json::sax_parse(text.data(), text.data() + text.size(), this) && object_;
    }
    // The member's value; nullptr when the row has no such member.
    const Json* get(std::size_t i) const { return slots_[i].found ? &slots_[i].value : nullptr; }

    bool null() { return value(Json()); }
    bool boolean(bool v) { return value(Json(v)); }
    bool number_integer(Json::number_integer_t v) { return value(Json(v)); }
    bool number_unsigned(Json::number_unsigned_t v) { return value(Json(v)); }
    bool number_float(Json::number_float_t v, const Json::string_t&) { return value(Json(v)); }
    bool string(Json::string_t& v) { return level_ != 1 || matches_.empty() || value(Json(v)); }
    bool binary(Json::binary_t&) { return value(Json()); }
    bool start_object(std::size_t)
    {
        if (level_ == 0) object_ = true;
        else value(Json::array());
        ++level_;
        return true;
    }
    bool start_array(std::size_t)
    {
        if (level_ > 0) value(Json::array());
        ++level_;
        return true;
    }
    bool end_object()
    {
        --level_;
        return true;
    }
    bool end_array()
    {
        --level_;
        return true;
    }
    bool key(Json::string_t& k)
    {
        if (level_ != 1) return true;
        key_ = k;
        matches_.clear();
        for (std::size_t i = 0; i < names_.size(); ++i) {
            if (k == names_[i]) matches_.push_back({i, true});
            else if (equalsIgnoreCase(k, names_[i])) matches_.push_back({i, false});
        }
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

private:
    struct Slot {
        bool found = false;
        bool exact = false;
        std::string key;
        Json value;
    };
    struct Match {
        std::size_t slot;
        bool exact;
    };

    bool value(Json&& v)
    {
        if (level_ != 1) return true;
        for (const Match& m : matches_) {
            Slot& s = slots_[m.slot];
            if (m.exact) {
                s = {true, true, key_, v};
            } else if (!s.exact && (!s.found || key_ <= s.key)) {
                s = {true, false, key_, v};
            }
        }
        return true;
    }

    std::vector<std::string> names_;
    std::vector<Slot> slots_;
    std::vector<Match> matches_;
    std::string key_;
    int level_ = 0;
    bool object_ = false;
};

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
