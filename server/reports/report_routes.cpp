#include "report_routes.h"

#include <sys/stat.h>
#include "atomic_file.h"
#include "daily_log.h"
#include "datetime.h"
#include "expression.h"
#include "filter_expression.h"
#include "fonts.h"
#include "ini_file.h"
#include "number_format.h"
#include "painter_canvas.h"
#include "paths.h"
#include "record_store.h"
#include "row_access.h"
#include "secret_members.h"
#include "report.h"
#include "server.h"
#include "sqlite_table.h"
#include "table_info.h"
#include "template_loader.h"
#include "text.h"
#include "uTabelasDicionario.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <regex>

namespace qv::server {

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// What a report's query may read: the company's views of the dictionary tables made for it and
// the store's rows that they (and the server's period conditions) read. The store's other tables,
// the schema and pragmas are refused when the query is prepared (SQLite asks the guard for every
// object a statement reads).
struct ReportReadGuard {
    const std::set<std::string>* views = nullptr;   // lower-case names of the views made
    bool active = false;                             // off while the server makes its own views
    std::string denied;                              // the first object refused
    bool deniedFunction = false;                     // it was a function outside the list
};

// The functions a report's query may call: SQL's plain functions of text, numbers, dates, JSON
// and the aggregates and windows. Anything else (the engine's own switches such as its tokenizer
// registry, blobs of any size, information about the build) is refused.
bool allowedFunction(const char* name)
{
    static const std::set<std::string> allowed = {
        "abs", "avg", "ceil", "ceiling", "char", "coalesce", "concat", "concat_ws", "count", "cume_dist", "date",
        "datetime", "dense_rank", "exp", "first_value", "floor", "format", "glob", "group_concat", "hex", "ifnull",
        "iif", "instr", "json", "json_array", "json_array_length", "json_extract", "json_group_array",
        "json_group_object", "json_insert", "json_object", "json_patch", "json_quote", "json_remove", "json_replace",
        "json_set", "json_type", "json_valid", "julianday", "lag", "last_value", "lead", "length", "like", "likely",
        "ln", "log", "log10", "log2", "lower", "ltrim", "max", "min", "mod", "nth_value", "ntile", "nullif",
        "octet_length", "percent_rank", "pi", "pow", "power", "printf", "quote", "rank", "replace", "round",
        "row_number", "rtrim", "sign", "sqrt", "strftime", "string_agg", "substr", "substring", "sum", "time",
        "timediff", "total", "trim", "trunc", "typeof", "unicode", "unixepoch", "unlikely", "upper", "->", "->>"};
    return name && allowed.count(toLowerAscii(name)) > 0;
}

int reportAuthorizer(void* data, int action, const char* object, const char* detail, const char* schema, const char*)
{
    auto* g = static_cast<ReportReadGuard*>(data);
    if (!g->active) return SQLITE_OK;
    auto view = [g](const char* name) { return name && g->views->count(toLowerAscii(name)) > 0; };
    switch (action) {
    case SQLITE_SELECT:
    case SQLITE_RECURSIVE:
        return SQLITE_OK;
    case SQLITE_FUNCTION:
        if (allowedFunction(detail)) return SQLITE_OK;
        if (g->denied.empty()) {
            g->denied = detail ? detail : "?";
            g->deniedFunction = true;
        }
        return SQLITE_DENY;
    case SQLITE_READ: {
        // A read of no column (count(*) of a view, a recursive query's own rows) reads no value.
        if (detail && !*detail) return SQLITE_OK;
        const std::string db = schema ? schema : "";
        if (db == "temp" && view(object)) return SQLITE_OK;
        // The rows of the store, which the views and the server's own period conditions read (a
        // definition whose query names the store's table is refused before it is composed, so that
        // only they name it).
        if (db == "main" && object && toLowerAscii(object) == "records") return SQLITE_OK;
        if (g->denied.empty()) g->denied = object ? object : "?";
        return SQLITE_DENY;
    }
    default:
        if (g->denied.empty()) g->denied = object ? object : "comando " + std::to_string(action);
        return SQLITE_DENY;
    }
}

// What ends a report's query before its rows are all read: the server stopping, or the report's
// time (SQLite asks every thousand steps of the query).
struct ReportWatch {
    const Server* server = nullptr;
    std::function<std::chrono::steady_clock::time_point()> clock;
    std::chrono::steady_clock::time_point deadline;
    enum class Why { None, Time, Stop } why = Why::None;
};

int reportProgress(void* data)
{
    auto* w = static_cast<ReportWatch*>(data);
    if (w->server->stopping()) {
        w->why = ReportWatch::Why::Stop;
        return 1;
    }
    if ((w->clock ? w->clock() : std::chrono::steady_clock::now()) >= w->deadline) {
        w->why = ReportWatch::Why::Time;
        return 1;
    }
    return 0;
}

// "500.000": a count as the shop reads it.
std::string grouped(std::size_t n) { return formatNumber(static_cast<long double>(n), 0); }

// The most one text or blob of a report's query may hold (a value built without end stops there).
constexpr int kReportValueBytes = 32 << 20;

// Why a report definition's query is refused before it is composed: it names the store's own
// table (as a word, quoted or not: SQL has no other way to name it).
std::optional<std::string> namesStoreTable(const std::string& sql)
{
    static const std::regex store("\\brecords\\b", std::regex::icase);
    if (std::regex_search(sql, store)) return std::string("records");
    return std::nullopt;
}

struct Definition {
    fs::path ini, fr3;
    std::string name;  // file name without extension
    IniFile file;
    std::int32_t ref = 0;
    bool internal() const { return equalsIgnoreCasePt(file.readString("Relatorio", "Sessao", ""), "Interno"); }
};

std::string valueOf(const std::vector<std::pair<std::string, std::string>>& f, const std::string& key)
{
    for (const auto& [k, v] : f)
        if (toLowerAscii(k) == toLowerAscii(key)) return v;
    return {};
}

// The catalogue screen writes "ç" and "á" of section names as "!*" and "!,".
std::string restoreSection(std::string s)
{
    for (auto [from, to] : {std::pair<const char*, const char*>{"!*", "ç"}, {"!,", "á"}}) {
        for (std::size_t p; (p = s.find(from)) != std::string::npos;) s.replace(p, 2, to);
    }
    return s;
}

std::string escapeCsv(const std::string& text)
{
    // A cell that a spreadsheet would read as a formula ("=", "+", "-", "@", or a tab or carriage
    // return before one) is kept as text by a leading apostrophe.
    // A signed amount ("-12,50") stays a number.
    std::string v = text;
    const bool signedNumber = v.size() > 1 && (v.front() == '-' || v.front() == '+') &&
                              v.find_first_not_of("0123456789.,", 1) == std::string::npos;
    if (!v.empty() && !signedNumber && std::string_view("=+-@\t\r").find(v.front()) != std::string_view::npos)
        v.insert(v.begin(), '\'');
    if (v.find_first_of(";\"\r\n") == std::string::npos) return v;
    std::string out = "\"";
    for (char c : v) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

class ReportService {
public:
    ReportService(Server& server, ReportLimits limits) : server_(server), limits_(std::move(limits))
    {
        if (limits_.atOnce == 0) limits_.atOnce = std::max<std::size_t>(1, server_.workerThreads() / 4);
        if (limits_.perCaller == 0) limits_.perCaller = std::max<std::size_t>(2, limits_.atOnce / 4);
    }

    fs::path definitionsDir() const { return server_.filesDir() / "Relatorios"; }
    // A generated file is kept in its requester's own folder: it is given to that user only.
    fs::path outputDir(std::int32_t company, std::int32_t user) const
    {
        return server_.dataDir() / "RelatoriosGerados" / std::to_string(company) / std::to_string(user);
    }

    void installBundled()
    {
        install(QStringLiteral(":/relatorios"), definitionsDir());
        install(QStringLiteral(":/arquivos"), server_.filesDir());
    }

    // Files of a resource folder copied into a folder where missing (a file there is kept).
    static void install(const QString& resources, const fs::path& folder)
    {
        createPrivateFolders(folder);
        QDirIterator it(resources);
        while (it.hasNext()) {
            const QString res = it.next();
            const fs::path target = folder / it.fileName().toStdString();
            if (fs::exists(target)) continue;
            QFile f(res);
            if (!f.open(QIODevice::ReadOnly)) continue;
            const QByteArray bytes = f.readAll();
            writePrivateFile(target, std::string(bytes.constData(), std::size_t(bytes.size())));
        }
    }

    std::vector<Definition> definitions() const
    {
        std::vector<Definition> out;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(definitionsDir(), ec)) {
            if (e.path().extension() != ".ini") continue;
            try {
                Definition d;
                d.ini = e.path();
                d.fr3 = fs::path(e.path()).replace_extension(".fr3");
                d.name = e.path().stem().string();
                d.file = IniFile::load(d.ini);
                d.ref = std::int32_t(d.file.readInteger("Relatorio", "Referencia", 0));
                if (d.ref > 0) out.push_back(std::move(d));
            } catch (const std::exception& ex) {
                // The catalogue still lists the readable ones; the one left out is named in the
                // stand-in's log, where whoever looks after the reports finds why it is missing.
                logUnreadable(e.path(), ex.what());
            }
        }
        std::sort(out.begin(), out.end(), [](const Definition& a, const Definition& b) { return a.ref < b.ref; });
        return out;
    }

    void logUnreadable(const fs::path& file, const std::string& why) const
    {
        const TDateTime moment = qv::nowUtc();
        try {
            qv::appendLogLine(qv::dailyLogPath(server_.dataDir() / "log", "Relatorios_", moment),
                              qv::logStamp(moment) + " relatório " + file.filename().string() +
                                  " fora da lista (definição ilegível): " + why);
        } catch (const std::exception&) {
            // a log that cannot be written has nowhere else to go; the list is answered either way
        }
    }

    std::optional<Definition> byRef(std::int32_t ref) const
    {
        for (auto& d : definitions())
            if (d.ref == ref) return d;
        return std::nullopt;
    }

    bool isAdministrator(const Principal& p)
    {
        const TableInfo* users = findTable("usuario");
        if (!users || p.user <= 0) return false;
        auto u = server_.records().get(p.company, *users, p.user);
        auto flag = [&](const char* k) { return u && u->contains(k) && u->at(k).is_boolean() && u->at(k).get<bool>(); };
        return flag("administrador") || flag("master");
    }

    bool mayRun(const Principal& p, std::int32_t ref)
    {
        if (isAdministrator(p)) return true;
        const TableInfo* rights = findTable("Usuario_Relatorios");
        ReadQuery q;
        q.deleted = false;
        for (auto [field, value] : {std::pair<const char*, std::int64_t>{"Usuario_Ref", p.user}, {"Relatorio_Ref", ref}}) {
            SqlFragment c = fieldExpression(*rights->field(field));
            c.sql += " = ?";
            c.values.emplace_back(value);
            q.conditions.push_back(c);
        }
        // A report without a stored right is allowed (as the users screen shows it); a stored
        // right decides.
        bool allowed = true;
        for (const std::string& row : server_.records().read(p.company, *rights, q)) {
            Json j = Json::parse(row, nullptr, false);
            if (j.is_object()) allowed = j.value("permitir_Acesso", false);
        }
        return allowed;
    }

    Json catalogueRow(const Definition& d, bool allowed) const
    {
        const auto& f = d.file;
        return Json{{"referencia", d.ref},
                    {"status", "Ativo"},
                    {"subSessao", f.readString("Relatorio", "SubSessao", "")},
                    {"descricao", f.readString("Relatorio", "Descricao", d.name)},
                    {"arqRelatorio", d.name},
                    {"tabelasFiltro", f.readString("Relatorio", "TabelasFiltro", "")},
                    {"sessao", f.readString("Relatorio", "Sessao", "Relatorio")},
                    {"personalizado", toUpperAscii(f.readString("Relatorio", "Personalizado", "N")) == "S"},
                    {"permitir_Acesso", allowed}};
    }

    Reply catalogue(RequestContext& ctx)
    {
        const auto f = ctx.filter(0);
        const std::string section = valueOf(f, "sessao"), sub = restoreSection(valueOf(f, "subsessao"));
        Json rows = Json::array();
        for (const auto& d : definitions()) {
            if (d.internal()) continue;
            if (!section.empty() && !equalsIgnoreCasePt(d.file.readString("Relatorio", "Sessao", ""), section)) continue;
            if (!sub.empty() && d.file.readString("Relatorio", "SubSessao", "") != sub) continue;
            rows.push_back(catalogueRow(d, mayRun(ctx.principal, d.ref)));
        }
        if (rows.empty()) return Reply::noRecords();
        return Reply::json(rows);
    }

    Json filterRows(const Definition& d, const std::string& table) const
    {
        Json rows = Json::array();
        int n = 0;
        for (const std::string& key : d.file.keys("Filtros")) {
            auto sep = key.rfind('_');
            if (sep == std::string::npos || !(table.empty() || equalsIgnoreCasePt(key.substr(0, sep), table))) continue;
            Json row = Json::parse(d.file.readString("Filtros", key, "{}"), nullptr, false);
            if (!row.is_object()) continue;
            Json out{{"referencia", ++n}, {"tabela", ""}, {"campoTabela", ""}, {"descricao", ""}, {"numeroFiltro", 1},
                     {"tipo", ""}, {"texto1", ""}, {"texto2", ""}, {"filtro1", ""}, {"filtro2", ""}, {"funcao", ""},
                     {"funcaoOpcoes", ""}, {"padraoFiltro", ""}};
            for (auto it = row.begin(); it != row.end(); ++it) out[it.key()] = it.value();
            rows.push_back(out);
        }
        if (rows.empty()) rows.push_back(Json{{"referencia", 0}, {"tabela", ""}, {"campoTabela", ""}, {"descricao", ""}});
        return rows;
    }

    Reply reference(RequestContext& ctx)
    {
        const std::string name = ctx.segments.empty() ? "" : ctx.segments[0];
        Json rows = Json::array();
        for (const auto& d : definitions())
            if (equalsIgnoreCasePt(d.name, name) || equalsIgnoreCasePt(d.file.readString("Relatorio", "Descricao", ""), name))
                rows.push_back(catalogueRow(d, true));
        if (rows.empty()) return Reply::noRecords();
        return Reply::json(rows);
    }

    // ---- generation

    struct Request {
        std::int32_t ref = 0, process = 0;
        std::int32_t user = 0;   // who asked for it: the file is that user's
        bool csv = false, fr3 = false, personalised = false;
        std::string version;
        Json tables = Json::array();
    };

    static Json listOf(const Json& body, const char* key)
    {
        auto it = body.find(key);
        if (it == body.end()) return Json::array();
        if (it->is_array()) return *it;
        if (it->is_object() && it->contains("listHelper") && it->at("listHelper").is_array()) return it->at("listHelper");
        return Json::array();
    }

    static std::int32_t keyOf(const Request& r, std::int32_t baseRef)
    {
        if (r.csv) return baseRef + (r.personalised ? 9999000 : 9000000);
        if (r.personalised) return baseRef + 999000;
        if (r.fr3) return baseRef + 7000000;
        return baseRef;
    }

    // Why the user may not have the report made, or see a file made of it: a catalogue report
    // the user may not run, or one reading a table the user may not consult.
    std::optional<Reply> refusedReport(const Principal& p, const Definition& d)
    {
        if (!d.internal() && !mayRun(p, d.ref)) return Reply::error(403, "Relatório bloqueado para este usuário");
        // The report shows a table's rows: the user needs that table's consult right too.
        if (auto table = tableRefused(p, d))
            return Reply::error(403, "Relatório lê a tabela " + *table +
                                         ", que este usuário não pode consultar: peça a liberação ao administrador");
        return std::nullopt;
    }

    Reply generateRoute(RequestContext& ctx, bool pdv)
    {
        Json body;
        if (!ctx.jsonBody(body)) return RequestContext::notJsonBody();
        Request r;
        try {
            r.ref = body.value("referencia_Ref", 0);
            r.process = body.value("processo_Ref", 0);
            r.csv = body.value("csv", false);
            r.fr3 = body.value("fr3", false);
            r.personalised = body.value("personalizado", false);
            r.version = body.value("versao", "");
            r.tables = listOf(body, "listaClassEmitirRelatorioTabela");
        } catch (const std::exception&) {
            return Reply::error(400, "Pedido de relatório inválido");
        }
        r.user = ctx.principal.user;
        static const std::regex versionForm("^[A-Za-z0-9_-]{0,40}$");
        if (!std::regex_match(r.version, versionForm)) return Reply::error(400, "Versão inválida");
        // The process is the one the caller asked for (another user's is not this request's).
        if (!server_.processes().row(ctx.principal.company, r.process) ||
            refusedJob(ctx, server_.processes().owner(ctx.principal.company, r.process)))
            return Reply::error(400, "Processo inválido");
        const std::int32_t baseRef = r.ref >= 7000000 ? r.ref - 7000000 : r.ref;
        auto def = byRef(baseRef);
        if (!def) return Reply::error(400, "Relatório não encontrado: " + std::to_string(r.ref));
        if (auto refused = refusedReport(ctx.principal, *def)) return *refused;
        (void)pdv;
        // Reports run side by side, each on its own read connection: those in hand hold no more
        // than their share of the workers, one caller's no more than its own share, and one past
        // either is refused at once (its process ends saying so), so that one user's reports
        // never keep another's waiting.
        struct Count {
            std::atomic<std::size_t>& n;
            ~Count() { --n; }
        } count{inFlight_};
        const std::uint64_t caller = (std::uint64_t(std::uint32_t(ctx.principal.company)) << 32) | std::uint32_t(ctx.principal.user);
        CallerShare share(*this, caller);
        std::string why;
        if (++inFlight_ > limits_.atOnce || server_.stopping())
            why = server_.stopping() ? "o servidor está sendo encerrado: gere o relatório de novo quando ele voltar"
                                     : "relatórios demais sendo gerados ao mesmo tempo (" + std::to_string(limits_.atOnce) +
                                           "): aguarde alguns instantes e gere o relatório " + def->name + " de novo";
        else if (share.held > limits_.perCaller)
            why = "este usuário já tem " + std::to_string(limits_.perCaller) +
                  " relatórios sendo gerados: aguarde o término deles e gere o relatório " + def->name + " de novo";
        if (!why.empty()) {
            server_.processes().set(r.process, 100, "ERRO: " + why);
            return Reply::error(503, "Relatório não gerado: " + why);
        }
        try {
            fs::path out = generate(ctx.principal.company, *def, r, keyOf(r, baseRef));
            server_.processes().set(r.process, 100, "Relatório gerado: " + out.filename().string());
        } catch (const std::exception& e) {
            server_.processes().set(r.process, 100, std::string("ERRO: ") + e.what());
        }
        return Reply::text("{id:" + std::to_string(r.process) + "}");
    }

    // The condition of one filtered table: parsed, qualifiers checked, values bound (`rows`).
    // Where it keeps only rows of a period of the table's first date, and the store has its index
    // of that date, `keys` asks for the keys of the period's rows as that index gives them, under
    // the alias's key column ("Referencia"): what the condition keeps lies within them, so both
    // together keep the same rows, and the query then reads the period's rows by key instead of
    // every row of the company's table.
    struct TableCondition {
        SqlFragment rows;
        std::optional<SqlFragment> keys;
        std::string keyColumn;   // "<alias>.Referencia"
    };
    TableCondition condition(std::int32_t company, const Definition& d, const Json& t)
    {
        const std::string table = toLowerAscii(trim(t.value("tabela", "")));
        const TableInfo* info = findTable(table);
        if (!info) throw std::runtime_error("Tabela desconhecida: " + table);
        const std::string alias = d.file.readString("Tabelas", table, "");
        std::string text = t.value("filtro", "");
        // Every qualifier must be the table's alias.
        char quote = 0;
        for (std::size_t i = 0; i < text.size(); ++i) {
            char c = text[i];
            if (quote) {
                if (c == quote) quote = 0;
                continue;
            }
            if (c == '\'') quote = c;
            else if (c == '.' && i > 0 && (std::isalnum(static_cast<unsigned char>(text[i - 1])) || text[i - 1] == '_')) {
                std::size_t s = i;
                while (s > 0 && (std::isalnum(static_cast<unsigned char>(text[s - 1])) || text[s - 1] == '_')) --s;
                std::string q = text.substr(s, i - s);
                bool digits = std::all_of(q.begin(), q.end(), [](char ch) { return std::isdigit(static_cast<unsigned char>(ch)); });
                if (!digits && !equalsIgnoreCasePt(q, alias)) throw FilterError("Campo de outra tabela no filtro: " + q + ".");
            }
        }
        SqlFragment f = trim(text).empty() ? SqlFragment{"1=1", {}} : compileCondition(text, *info);
        auto qualify = [&](std::string sql) {
            const std::string from = "json_extract(data, ?)", to = "json_extract(" + alias + "._data, ?)";
            for (std::size_t p = 0; (p = sql.find(from, p)) != std::string::npos; p += to.size()) sql.replace(p, from.size(), to);
            return sql;
        };
        f.sql = "(" + qualify(f.sql) + ")";
        for (const Json& v : listOf(t, "listaClassEmitirRelatorioFiltroTabela")) {
            const FieldInfo* field = info->field(v.value("campoTabela", ""));
            if (!field) throw FilterError("Campo desconhecido no filtro: " + v.value("campoTabela", "") + ".");
            SqlFragment c = fieldExpression(*field);
            f.sql += " AND " + qualify(c.sql) + " = ?";
            f.values.insert(f.values.end(), c.values.begin(), c.values.end());
            f.values.emplace_back(v.value("opcao", ""));
        }
        TableCondition c{std::move(f), std::nullopt, alias + ".Referencia"};
        if (const FieldInfo* date = info->firstDateTime(); date && !alias.empty() && !trim(text).empty()) {
            const FieldBounds period = requiredBounds(text, *info, *date);
            c.keys = server_.records().indexedKeyCondition(company, *info, {{kPeriodIndex, dateTimeSql(date->member)}},
                                                           period.from, period.to, c.keyColumn);
        }
        return c;
    }

    std::string order(const Definition& d, const Json& t)
    {
        std::string o = trim(t.value("ordem", ""));
        if (o.empty()) return {};
        const std::string table = toLowerAscii(trim(t.value("tabela", "")));
        const std::string alias = d.file.readString("Tabelas", table, "");
        const TableInfo* info = findTable(table);
        auto dot = o.find('.');
        std::string column = dot == std::string::npos ? o : o.substr(dot + 1);
        if ((dot != std::string::npos && !equalsIgnoreCasePt(o.substr(0, dot), alias)) || !info || !info->field(column))
            throw FilterError("Ordem inválida: " + o + ".");
        return " ORDER BY " + alias + "." + quoteIdentifier(info->field(column)->column);
    }

    // The dictionary tables a query reads (named as whole words), each once.
    static std::vector<const TableInfo*> tablesNamed(const std::string& sql)
    {
        std::vector<const TableInfo*> out;
        const QString text = QString::fromStdString(sql);
        for (const TableInfo* info : allTables()) {
            if (std::find(out.begin(), out.end(), findTable(info->name)) != out.end()) continue;
            QRegularExpression word("\\b" + QRegularExpression::escape(QString::fromStdString(info->name)) + "\\b",
                                    QRegularExpression::CaseInsensitiveOption);
            if (word.match(text).hasMatch()) out.push_back(findTable(info->name));
        }
        return out;
    }

    // The first table the report reads that the user may not consult, if any. The own company's
    // row heads every printout (its secret members never reach a report) and is not asked for.
    std::optional<std::string> tableRefused(const Principal& p, const Definition& d)
    {
        std::string all;
        for (const std::string& name : d.file.keys("ListaDB")) all += d.file.readString("ListaDB", name, "") + "\n";
        for (const TableInfo* t : tablesNamed(all))
            if (!equalsIgnoreCasePt(t->name, "minhaempresa") && !server_.allowed(p, t->name, Server::Right::Consult))
                return t->name;
        return std::nullopt;
    }

    void createViews(SqliteDatabase& db, std::int32_t company, const std::string& sql, std::set<std::string>& made)
    {
        for (const TableInfo* info : tablesNamed(sql)) {
            const std::string name = info->name;
            if (made.count(toLowerAscii(name))) continue;
            // Secret members never reach a report: their columns read NULL and the whole-row
            // column leaves them out.
            std::string whole = "data";
            std::string columns;
            for (const FieldInfo& f : info->fields) {
                if (!std::all_of(f.member.begin(), f.member.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }))
                    continue;
                if (isSecretMember(info->name, f.member)) {
                    whole = "json_remove(" + whole + ", '$." + f.member + "')";
                    columns += ", NULL AS " + quoteIdentifier(f.column);
                } else if (equalsIgnoreCasePt(f.column, "Referencia")) {
                    // The record key, which every stored row's reference member equals: a join on
                    // it (a sale's customer) goes through the store's key instead of every row.
                    columns += ", ref AS " + quoteIdentifier(f.column);
                } else {
                    columns += ", json_extract(data, '$." + f.member + "') AS " + quoteIdentifier(f.column);
                }
            }
            std::string v = "CREATE TEMP VIEW " + quoteIdentifier(info->name) + " AS SELECT " + whole + " AS _data" + columns;
            v += " FROM main.records WHERE company = " + std::to_string(company) + " AND table_id = " +
                 std::to_string(info->id) + " AND deleted = 0";
            db.execute(v.c_str());
            made.insert(toLowerAscii(name));
        }
    }

    fs::path generate(std::int32_t company, const Definition& d, const Request& r, std::int32_t key)
    {
        SqliteDatabase db(server_.dataDir() / "ServidorLocal.db", SqliteDatabase::Mode::ReadOnly);
        db.setBusyTimeout(5000);
        std::set<std::string> views;
        ReportReadGuard guard;
        guard.views = &views;
        sqlite3_set_authorizer(db.handle(), reportAuthorizer, &guard);
        // The report's bounds: its time from now, the server's stop, the size of one value.
        ReportWatch watch;
        watch.server = &server_;
        watch.clock = limits_.clock;
        watch.deadline = (limits_.clock ? limits_.clock() : std::chrono::steady_clock::now()) + limits_.time;
        sqlite3_progress_handler(db.handle(), 1000, reportProgress, &watch);
        sqlite3_limit(db.handle(), SQLITE_LIMIT_LENGTH, kReportValueBytes);
        std::size_t bytesRead = 0;
        const auto refused = [&d, &guard](const std::string& name, const std::string& what) {
            if (guard.deniedFunction)
                return std::runtime_error("o relatório " + d.name + " (consulta " + name + ") chama a função " + what +
                                          ", fora das funções permitidas a um relatório (texto, números, datas, JSON e "
                                          "totais); corrija a consulta da definição do relatório");
            return std::runtime_error("o relatório " + d.name + " (consulta " + name + ") lê " + what +
                                      ", fora das tabelas do sistema: um relatório lê somente as tabelas do sistema da "
                                      "própria empresa; corrija a consulta da definição do relatório");
        };
        // A bound reached: said in the log too (the shop's own definition, or a stop).
        const auto bounded = [this, &d](const std::string& name, const std::string& what) {
            const std::string text = "o relatório " + d.name + " (consulta " + name + ") " + what;
            server_.log("Relatório interrompido: " + text);
            return std::runtime_error(text);
        };
        const auto interrupted = [&](const std::string& name) {
            if (watch.why == ReportWatch::Why::Stop)
                return bounded(name, "foi interrompido porque o servidor está sendo encerrado: gere-o de novo quando o servidor voltar");
            return bounded(name, "passou de " + std::to_string(limits_.time.count()) +
                                     " segundos e foi interrompido: restrinja o período ou os filtros, ou corrija a "
                                     "consulta da definição do relatório");
        };
        std::vector<std::pair<std::string, std::unique_ptr<MemTable>>> data;
        static const QRegularExpression placeholder("<where-([A-Za-z0-9_]+)>", QRegularExpression::CaseInsensitiveOption);
        for (const std::string& name : d.file.keys("ListaDB")) {
            // A CSV holds its first query's rows alone: the others (a printout's totals, its
            // company's heading) would be read for nothing.
            if (r.csv && !data.empty()) break;
            const std::string query = d.file.readString("ListaDB", name, "");
            // Conditions replace their placeholders left to right; their values are bound in that
            // order. With `keys`, a condition that has them asks for its period's references too.
            std::vector<std::string> keyColumns;   // the key columns the period's references are asked under
            const auto compose = [&](bool keys, std::vector<SqlValue>& values) {
                std::string sql;
                const QString q = QString::fromStdString(query);
                qsizetype last = 0;
                auto it = placeholder.globalMatch(q);
                while (it.hasNext()) {
                    auto m = it.next();
                    sql += q.mid(last, m.capturedStart() - last).toStdString();
                    const std::string table = toLowerAscii(m.captured(1).toStdString());
                    const Json* t = nullptr;
                    for (const Json& item : r.tables)
                        if (toLowerAscii(trim(item.value("tabela", ""))) == table) t = &item;
                    if (!t) throw FilterError("Filtro ausente para a tabela " + table + ".");
                    TableCondition c = condition(company, d, *t);
                    if (keys && c.keys) {
                        keyColumns.push_back(c.keyColumn);
                        c.rows.sql = "(" + c.rows.sql + " AND " + c.keys->sql + ")";
                        c.rows.values.insert(c.rows.values.end(), c.keys->values.begin(), c.keys->values.end());
                    }
                    sql += c.rows.sql;
                    values.insert(values.end(), c.rows.values.begin(), c.rows.values.end());
                    last = m.capturedEnd();
                }
                sql += q.mid(last).toStdString();
                for (const Json& item : r.tables) {
                    if (toUpperAscii(sql).find("<WHERE-") != std::string::npos) break;
                    if (query.find("<where-" + toLowerAscii(trim(item.value("tabela", "")))) != std::string::npos) sql += order(d, item);
                }
                createViews(db, company, sql, views);
                return sql;
            };
            if (auto store = namesStoreTable(query)) throw refused(name, *store);
            std::vector<SqlValue> values;
            std::string sql = compose(true, values);
            std::optional<SqliteStatement> st;
            // The guard stands from the preparation to the last row read (a statement prepared
            // again while it steps is asked again).
            guard.active = true;
            guard.denied.clear();
            try {
                st.emplace(db.prepare(sql));
            } catch (const SqliteError& e) {
                if (!guard.denied.empty()) throw refused(name, guard.denied);
                // A query of the shop's own whose filtered alias has no key column reads as it is
                // written, without its period's references (the same rows, every row read).
                const std::string_view why(e.what());
                if (std::none_of(keyColumns.begin(), keyColumns.end(), [&](const std::string& k) {
                        return why.find("no such column: " + k) != std::string_view::npos;
                    }))
                    throw;
                keyColumns.clear();
                values.clear();
                guard.active = false;
                sql = compose(false, values);
                guard.active = true;
                try {
                    st.emplace(db.prepare(sql));
                } catch (const SqliteError&) {
                    if (!guard.denied.empty()) throw refused(name, guard.denied);
                    throw;
                }
            }
            if (!sqlite3_stmt_readonly(st->handle())) throw std::runtime_error("consulta do relatório altera dados");
            bindValues(*st, values, 1);
            QueryTableOptions reading;
            std::size_t rowsRead = 0;
            reading.onRow = [&](const std::vector<Value>& row) {
                if (++rowsRead > limits_.rows)
                    throw bounded(name, "passou de " + grouped(limits_.rows) +
                                            " linhas e foi interrompido: restrinja o período ou os filtros, ou corrija a "
                                            "consulta da definição do relatório");
                for (const Value& v : row)
                    bytesRead += v.kind() == Value::Kind::Text || v.kind() == Value::Kind::Bytes ? v.textView().size() + 32 : 16;
                if (bytesRead > limits_.bytes)
                    throw bounded(name, "passou de " + grouped(limits_.bytes >> 20) +
                                            " MB de dados e foi interrompido: restrinja o período ou os filtros, ou "
                                            "corrija a consulta da definição do relatório");
            };
            try {
                data.emplace_back(name, tableFromQuery(*st, reading));
            } catch (const SqliteError& e) {
                if ((e.code() & 0xff) == SQLITE_INTERRUPT) throw interrupted(name);
                if ((e.code() & 0xff) == SQLITE_TOOBIG)
                    throw bounded(name, "fez um valor maior que " + grouped(std::size_t(kReportValueBytes) >> 20) +
                                            " MB e foi interrompido: corrija a consulta da definição do relatório");
                throw;
            }
            st.reset();
            guard.active = false;
        }
        sqlite3_progress_handler(db.handle(), 0, nullptr, nullptr);
        sqlite3_set_authorizer(db.handle(), nullptr, nullptr);
        const fs::path folder = outputDir(company, r.user);
        createPrivateFolders(folder);
        // One result per key and version: older files of the same pair go.
        const std::string stem = "Relatorio_" + std::to_string(key) + "_" + r.version;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(folder, ec))
            if (e.path().stem() == stem) fs::remove(e.path(), ec);
        if (r.csv) {
            if (data.empty()) throw std::runtime_error("relatório sem dados");
            MemTable& t = *data.front().second;
            std::string csv;
            // Cells appended in place (no text made per cell but its own).
            const auto cell = [&csv](int i, const std::string& text) {
                if (i) csv += ';';
                csv += escapeCsv(text);
            };
            for (int i = 0; i < t.fieldCount(); ++i) cell(i, t.fieldDef(i).name);
            csv += "\r\n";
            for (t.first(); !t.eof(); t.next()) {
                for (int i = 0; i < t.fieldCount(); ++i) cell(i, print::displayText(t.value(i)));
                csv += "\r\n";
            }
            fs::path out = folder / (stem + ".csv");
            writePrivateFile(out, csv);
            return out;
        }
        // The drawing of the pages, one report at a time (the queries, the long part, ran side by side).
        std::lock_guard drawing(drawMutex_);
        print::Report report;
        print::loadTemplate(report, d.fr3);
        for (auto& [name, t] : data) report.setDataset(name, t.get());
        print::PreparedReport prepared = report.prepare();
        if (prepared.info.title.empty()) prepared.info.title = d.file.readString("Relatorio", "Descricao", d.name);
        prepared.info.creator = "ServidorLocal";
        fs::path out = folder / (stem + (r.fr3 ? ".fp3" : ".pdf"));
        if (r.fr3) prepared.save(out);
        else print::writePdf(prepared, out);
        ::chmod(out.c_str(), 0600);   // company data: readable by the server's user only
        return out;
    }

    // The report a file's key names: the key less its kind's offset (CSV, personalised, prepared).
    static std::int64_t reportOfKey(std::int64_t key)
    {
        for (std::int64_t offset : {9999000, 9000000, 7000000, 999000})
            if (key >= offset) return key - offset;
        return key;
    }

    // A made file is given to the user who asked for it, while that user may still have the
    // report made (its right and its tables' consult rights).
    std::optional<fs::path> generated(RequestContext& ctx, std::int64_t key, const std::string& version)
    {
        auto def = byRef(std::int32_t(reportOfKey(key)));
        if (!def || refusedReport(ctx.principal, *def)) return std::nullopt;
        const std::string stem = "Relatorio_" + std::to_string(key) + "_" + version;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(outputDir(ctx.principal.company, ctx.principal.user), ec))
            if (e.path().stem() == stem) return e.path();
        return std::nullopt;
    }

    Reply companyListing(RequestContext& ctx)
    {
        const auto f = ctx.filter(1);
        auto idi = parseInt64(valueOf(f, "idi")), idf = parseInt64(valueOf(f, "idf"));
        if (!idi || !idf) return Reply::readError("ListagemEmpresa exige idi e idf");
        const TableInfo* t = findTable("Empresa");
        ReadQuery q;
        q.deleted = false;
        SqlFragment c = fieldExpression(*t->field("Referencia"));
        c.sql += " BETWEEN ? AND ?";
        c.values.emplace_back(std::int64_t(*idi));
        c.values.emplace_back(std::int64_t(*idf));
        q.conditions.push_back(c);
        std::vector<std::string> rows = server_.records().read(ctx.principal.company, *t, q);
        for (std::string& row : rows) row = withoutSecretMembers(*t, row);
        return Reply::rows(rows);
    }

    std::size_t inHand() const { return inFlight_.load(); }

private:
    Server& server_;
    ReportLimits limits_;
    std::atomic<std::size_t> inFlight_{0};   // reports being made or waiting to be
    std::mutex drawMutex_;
    // Each caller's reports in hand (its company and user).
    std::mutex sharesMutex_;
    std::map<std::uint64_t, std::size_t> shares_;   // under sharesMutex_
    struct CallerShare {
        ReportService& service;
        std::uint64_t caller;
        std::size_t held = 0;   // with this one
        CallerShare(ReportService& s, std::uint64_t c) : service(s), caller(c)
        {
            std::lock_guard g(service.sharesMutex_);
            held = ++service.shares_[caller];
        }
        ~CallerShare()
        {
            std::lock_guard g(service.sharesMutex_);
            if (--service.shares_[caller] == 0) service.shares_.erase(caller);
        }
        CallerShare(const CallerShare&) = delete;
        CallerShare& operator=(const CallerShare&) = delete;
    };
};

} // namespace

std::function<std::size_t()> registerReportRoutes(Server& server, ReportLimits limits)
{
    print::loadReportFonts();
    auto s = std::make_shared<ReportService>(server, std::move(limits));
    s->installBundled();

    server.addRoute("GET", "GerarRelatorio", Callers::anyUser(), [s](RequestContext& ctx) { return s->catalogue(ctx); });
    auto previousFilter = server.route("GET", "Filtro");
    server.addRoute("GET", "Filtro", Callers::anyUser(), [s, previousFilter](RequestContext& ctx) {
        const auto f = ctx.filter(0);
        const std::string ref = valueOf(f, "relatorio_ref");
        if (ref.empty()) return previousFilter ? (*previousFilter)(ctx) : Reply::noRecords();
        auto n = parseInt32(ref);
        auto d = n ? s->byRef(*n) : std::nullopt;
        if (!d) return Reply::noRecords();
        return Reply::json(s->filterRows(*d, valueOf(f, "tabela")));
    });
    server.addRoute("GET", "FiltroRelatorio", Callers::anyUser(), [s](RequestContext& ctx) {
        const std::string name = ctx.segments.empty() ? "" : ctx.segments[0];
        for (const auto& d : s->definitions())
            if (equalsIgnoreCasePt(d.name, name) || equalsIgnoreCasePt(d.file.readString("Relatorio", "Descricao", ""), name))
                return Reply::json(s->filterRows(d, ""));
        return Reply::noRecords();
    });
    server.addRoute("GET", "RelatorioReferencia", Callers::anyUser(), [s](RequestContext& ctx) { return s->reference(ctx); });
    server.addRoute("GET", "Relatorio", Callers::anyUser(), [s](RequestContext& ctx) {
        if (!ctx.segments.empty() && equalsIgnoreCasePt(ctx.segments[0], "ListagemEmpresa")) {
            if (!ctx.server.allowed(ctx.principal, "Empresa", Server::Right::Consult))
                return Reply::error(403, "Usuário sem permissão para esta operação");
            return s->companyListing(ctx);
        }
        return ctx.server.readRecords(ctx, *findTable("Relatorio"), ctx.filter(0));
    });
    server.addRoute("POST", "EmitirRelatorio", Callers::anyUser(), [s](RequestContext& ctx) { return s->generateRoute(ctx, false); });
    server.addRoute("POST", "EmitirRelatorioPDV", Callers::anyUser(), [s](RequestContext& ctx) { return s->generateRoute(ctx, true); });
    server.addFileSource("RELATORIO", [s](RequestContext& ctx, std::int64_t ref, const std::string& version) {
        return s->generated(ctx, ref, version);
    });
    for (const char* key : {"FR3_TRUE", "FR3_FALSE"})
        server.addFileSource(key, [s](RequestContext&, std::int64_t ref, const std::string&) -> std::optional<fs::path> {
            auto d = s->byRef(std::int32_t(ref));
            if (!d) return std::nullopt;
            return d->fr3;
        });
    return [s] { return s->inHand(); };
}

} // namespace qv::server
