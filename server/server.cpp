#include "server.h"
#include "finance_routes.h"

#include <malloc.h>
#include <sys/stat.h>
#include "json_limits.h"

#include <httplib.h>

#include "http_intake.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <chrono>
#include <cstdio>
#include <ctime>

#include <sys/resource.h>
#include <sys/socket.h>
#include <stdexcept>

#include "atomic_file.h"
#include "base64.h"
#include "filter_expression.h"
#include "hash.h"
#include "ini_file.h"
#include "paths.h"
#include "currency.h"
#include "row_access.h"
#include "table_rights.h"
#include "secret_members.h"

namespace qv::server {

// ---------------------------------------------------------------------------------------------
// Replies

Reply Reply::json(const nlohmann::json& value, int status)
{
    Reply r;
    r.status = status;
    r.body = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return r;
}

Reply Reply::text(const std::string& value, int status) { return json(nlohmann::json(value), status); }
Reply Reply::noRecords() { return text("Sem registros!"); }
Reply Reply::error(int status, const std::string& message) { return json(nlohmann::json{{"error", message}}, status); }
Reply Reply::readError(const std::string& message) { return text("Erro: " + message, 400); }

Reply Reply::rows(const std::vector<std::string>& objects)
{
    if (objects.empty())
        return noRecords();
    Reply r;
    std::size_t size = 2;
    for (const auto& o : objects)
        size += o.size() + 1;
    r.body.reserve(size);
    r.body += '[';
    for (std::size_t i = 0; i < objects.size(); ++i) {
        if (i)
            r.body += ',';
        r.body += objects[i];
    }
    r.body += ']';
    return r;
}

// ---------------------------------------------------------------------------------------------
// Request helpers

namespace {

// Marks an injected answer (a test's fault) that goes out exactly as written.
constexpr const char* kExactAnswerHeader = "X-Resposta-Injetada";
// Credentials the server no longer takes: what ended them and what to do.
constexpr const char* kCredenciaisRecusadas =
    "Credenciais inválidas: a sessão terminou (senha alterada, usuário excluído ou inativo, ou muito tempo sem uso)."
    " Entre de novo no sistema com seu e-mail e senha";


// Bodies up to this size are read even when the request is refused on its headers.
constexpr std::int64_t kSmallBodyBytes = 64 * 1024;
constexpr std::size_t kGiveBackAfterBodyBytes = 256 * 1024;

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Percent-decoding of a path piece; '+' stays '+'; a stray '%' stays as it is.
std::string percentDecode(std::string_view s)
{
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size() && hexValue(s[i + 1]) >= 0 && hexValue(s[i + 2]) >= 0) {
            out += static_cast<char>(hexValue(s[i + 1]) * 16 + hexValue(s[i + 2]));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

// The list screen writes "/", "&", "=" and "%" of search texts (and the product import "ç" and "á")
// as two-character substitutes.
std::string restoreSeparators(std::string_view s)
{
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (i + 1 < s.size()) {
            std::string_view two = s.substr(i, 2);
            const char* plain = two == "!@" ? "/" : two == "!~" ? "&" : two == "@|" ? "=" : two == "|@" ? "%"
                              : two == "!*"   ? "\u00e7"
                              : two == "!,"   ? "\u00e1"
                                              : nullptr;
            if (plain) {
                out += plain;
                ++i;
                continue;
            }
        }
        out += s[i];
    }
    return out;
}

std::vector<std::string> split(std::string_view s, char sep)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        std::size_t at = s.find(sep, start);
        parts.emplace_back(s.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos)
            break;
        start = at + 1;
    }
    return parts;
}

std::optional<std::int64_t> parseInteger(std::string_view text)
{
    std::string t(text);
    while (!t.empty() && std::isspace(static_cast<unsigned char>(t.back())))
        t.pop_back();
    std::size_t i = 0;
    while (i < t.size() && std::isspace(static_cast<unsigned char>(t[i])))
        ++i;
    t = t.substr(i);
    if (t.empty() || t.size() > 18)
        return std::nullopt;
    std::size_t k = (t[0] == '-') ? 1 : 0;
    if (k == t.size())
        return std::nullopt;
    for (std::size_t j = k; j < t.size(); ++j)
        if (!std::isdigit(static_cast<unsigned char>(t[j])))
            return std::nullopt;
    return std::stoll(t);
}

const std::set<std::string>& allServices()
{
    static const std::set<std::string> s{"Adm", "Rel", "Int", "Cnf"};
    return s;
}

} // namespace

std::vector<std::pair<std::string, std::string>> RequestContext::parseFilter(std::string_view raw)
{
    std::vector<std::pair<std::string, std::string>> out;
    for (const std::string& pair : split(raw, '&')) {
        if (pair.empty())
            continue;
        std::size_t eq = pair.find('=');
        std::string key = qv::toLowerAscii(percentDecode(pair.substr(0, eq)));
        std::string value = eq == std::string::npos ? "" : restoreSeparators(percentDecode(pair.substr(eq + 1)));
        if (key.empty())
            continue;
        out.emplace_back(std::move(key), std::move(value));
    }
    return out;
}

std::vector<std::pair<std::string, std::string>> RequestContext::filter(std::size_t index) const
{
    if (index >= rawSegments.size())
        return {};
    return parseFilter(rawSegments[index]);
}

bool RequestContext::jsonBody(nlohmann::json& out) const
{
    if (parsedBody && parsedText && body == *parsedText) {
        out = std::move(*parsedBody);   // taken once: a second read parses the body again
        parsedBody.reset();
        return true;
    }
    try {
        out = qv::parseJsonLimited(body, bodyJsonLimits());
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

Reply RequestContext::notJsonBody() { return Reply::error(400, "Corpo da requisição não é JSON"); }

Author RequestContext::author() const
{
    Author a;
    a.company = principal.company;
    a.user = principal.user;
    a.userName = principal.userName;
    a.userEmail = principal.userEmail;
    if (parsedText && body == *parsedText) {
        a.systemVersion = parsedVersion.value_or(std::string());
        return a;
    }
    try {
        auto body = qv::parseJsonOrDiscarded(this->body, bodyJsonLimits());
        if (body.is_object() && body.contains("versaoSistema") && body["versaoSistema"].is_string())
            a.systemVersion = body["versaoSistema"].get<std::string>();
    } catch (const std::exception&) {
        // a body that is not JSON carries no system version
    }
    return a;
}

// ---------------------------------------------------------------------------------------------
// Server

Server::Server(ServerOptions options) : options_(std::move(options))
{
    dataDir_ = options_.dataDir.empty() ? qv::paths::dataDir() / "ServidorLocal" : options_.dataDir;
    // The data folder holds every company's records and secrets: a folder other users may write
    // to is refused (they could replace its files); one they may only read is closed to them, and
    // the server says so.
    struct stat st {};
    if (::stat(dataDir_.c_str(), &st) == 0) {
        if (!S_ISDIR(st.st_mode))
            throw std::runtime_error("A pasta de dados " + dataDir_.string() + " não é uma pasta");
        if ((st.st_mode & 022) != 0)
            throw std::runtime_error("A pasta de dados " + dataDir_.string() +
                                     " pode ser gravada por outros usuários: use uma pasta só do usuário do servidor "
                                     "(por exemplo, chmod 700 nela)");
        if ((st.st_mode & 077) != 0)
            notices_.push_back("A pasta de dados " + dataDir_.string() +
                               " podia ser lida por outros usuários e passou a ser só do usuário do servidor (modo 0700).");
    } else {
        std::filesystem::create_directories(dataDir_.parent_path());
        if (::mkdir(dataDir_.c_str(), 0700) != 0 && errno != EEXIST)
            throw std::runtime_error("Não foi possível criar a pasta de dados " + dataDir_.string());
    }
    dataLock_ = std::make_unique<qv::NamedMutex>("ServidorLocal", dataDir_);
    if (!dataLock_->lock(std::chrono::milliseconds(0)))
        throw std::runtime_error("A pasta de dados " + dataDir_.string() +
                                 " já está em uso por outro ServidorLocal (arquivo de trava " +
                                 dataLock_->lockFile().string() + ")");
    settings_ = std::make_unique<Settings>(dataDir_, options_.clock, [this](const std::string& text) { log(text); });
    records_ = std::make_unique<RecordStore>(dataDir_ / "ServidorLocal.db");
    createPrivateFolders(filesDir());
    host_ = options_.host.empty() ? settings_->host() : options_.host;
    port_ = options_.port < 0 ? settings_->port() : options_.port;
    if (settings_->createdNow()) {
        for (const CompanyEntry& c : settings_->companies())
            if (auto creds = settings_->credentials(c.ref))
                settings_->keepUserReference("Empresa_" + std::to_string(c.ref), seedCompany(*creds, c.name));
    }
    renumberStoredUsers();
    {
        std::vector<std::int32_t> companies;
        for (const CompanyEntry& c : settings_->companies())
            companies.push_back(c.ref);
        countEarlierSessionSales(*records_, companies);
    }
    registerCoreRoutes(*this);
    declareTableCallers(*this);
}

Server::~Server() { stop(); }

std::int64_t Server::seedCompany(const Credentials& c, const std::string& name)
{
    // Written by the server itself: the user record comes after.
    Author a;
    a.company = c.companyRef;
    a.userName = "Administrador";
    a.userEmail = c.userEmail;
    records_->insert(a, dictionaryTable("minhaempresa"), {{"razaoSocial", name}, {"nomeFantasia", name}, {"status", "Ativo"}});
    return records_->insert(a, dictionaryTable("usuario"),
                            {{"nome", "Administrador"}, {"login", c.userEmail}, {"status", "Ativo"},
                             {"administrador", true}, {"master", true}});
}

void Server::renumberStoredUsers()
{
    // Before, a user was known by a number the server gave it at its first login, the programs by its
    // user record's key. The rows that took the server's number (cash sessions and movements, the
    // change log) are given the record's key once; the rows the programs wrote (messages,
    // rights...) named the record already. Each row is read once against the whole list, so two
    // users whose numbers cross are never mixed.
    const char* const done = "SELECT 1 FROM server_steps WHERE name = 'usuarios_pela_referencia'";
    const bool again = records_->withDatabase([&](SqliteDatabase& db) {
        db.execute("CREATE TABLE IF NOT EXISTS server_steps (name TEXT PRIMARY KEY)");
        auto st = db.prepare(done);
        return st.step();
    });
    if (again)
        return;
    std::map<std::int32_t, std::map<std::int64_t, std::int64_t>> numbers;   // company: server's number -> record key
    for (const CompanyEntry& c : settings_->companies())
        for (const UserEntry& u : settings_->users(c.ref))
            if (auto row = userByLogin(*records_, c.ref, u.email))
                if (const std::int64_t key = integer(*row, "referencia"); key != u.ref)
                    numbers[c.ref][u.ref] = key;
    const std::vector<std::pair<const TableInfo*, std::string>> members = {
        {&dictionaryTable("FechamentoCaixa"), "Usuario_Ref"},
        {findTableById(104), "Usuario_Ref"},
        {&dictionaryTable("Log"), "LoginUsuario_Ref"},
    };
    records_->batch([&] {
        records_->withDatabase([&](SqliteDatabase& db) {
            for (const auto& [company, map] : numbers)
                for (const auto& [table, field] : members) {
                    const std::string name = dictionaryMember(*table, field);
                    std::vector<std::pair<std::int64_t, std::string>> changed;
                    auto read = db.prepare("SELECT ref, data FROM records WHERE company = ? AND table_id = ?");
                    read.bindAll(company, table->id);
                    while (read.step()) {
                        nlohmann::json data = qv::parseJsonOrDiscarded(read.columnText(1));
                        nlohmann::json* value = data.is_object() ? member(data, name) : nullptr;
                        if (!value || !value->is_number_integer())
                            continue;
                        auto to = map.find(value->get<std::int64_t>());
                        if (to == map.end())
                            continue;
                        *value = to->second;
                        changed.emplace_back(read.columnInt64(0), data.dump());
                    }
                    auto write = db.prepare("UPDATE records SET data = ? WHERE company = ? AND table_id = ? AND ref = ?");
                    for (const auto& [ref, text] : changed) {
                        write.reset();
                        write.bindAll(text, company, table->id, ref);
                        write.execute();
                    }
                }
            db.execute("INSERT OR IGNORE INTO server_steps (name) VALUES ('usuarios_pela_referencia')");
        });
    });
}

Credentials Server::demoCredentials() const
{
    auto list = settings_->companies();
    if (list.empty())
        throw std::runtime_error("O servidor não tem empresa cadastrada");
    auto c = settings_->credentials(list.front().ref);
    if (!c)
        throw std::runtime_error("Arquivo de credenciais sem a empresa de demonstração: " + credentialsFile().string());
    // The user's number is its user record's key (a file of an earlier version kept another).
    if (auto row = userByLogin(*records_, c->companyRef, c->userEmail))
        c->userRef = static_cast<std::int32_t>(integer(*row, "referencia"));
    return *c;
}

Credentials Server::addCompany(const std::string& name, const std::string& userEmail)
{
    Credentials c = settings_->addCompany(name, userEmail);
    c.userRef = static_cast<std::int32_t>(seedCompany(c, name));
    settings_->keepUserReference("Empresa_" + std::to_string(c.companyRef), c.userRef);
    return c;
}

Credentials Server::addUser(std::int32_t companyRef, const std::string& email, const std::string& name)
{
    auto c = settings_->addUser(companyRef, email, name);
    if (!c)
        throw std::runtime_error("Empresa desconhecida: " + std::to_string(companyRef));
    Author a;
    a.company = companyRef;
    a.userName = name;
    a.userEmail = email;
    const std::string section = "Usuario_" + std::to_string(c->userRef);
    c->userRef = static_cast<std::int32_t>(
        records_->insert(a, dictionaryTable("usuario"), {{"nome", name}, {"login", email}, {"status", "Ativo"}}));
    settings_->keepUserReference(section, c->userRef);
    return *c;
}

std::string Server::baseUrl(const std::string& service) const
{
    std::string host = host_.find(':') != std::string::npos ? "[" + host_ + "]" : host_;
    return "http://" + host + ":" + std::to_string(port_) + "/api/" + service + "/";
}

void Server::addRoute(const std::string& method, const std::string& name, Callers callers, RouteHandler handler,
                      RouteOptions options)
{
    std::lock_guard g(routesMutex_);
    Route& r = routes_[{method, qv::toLowerAscii(name)}];
    // A route registered while serving is checked at once: it was not there when start() looked.
    if (callers.kind == Callers::Kind::Undeclared && r.callers.kind == Callers::Kind::Undeclared && http_) {
        routes_.erase({method, qv::toLowerAscii(name)});
        throw std::logic_error("Rota sem declaração de quem pode chamá-la: " + method + " " + name);
    }
    if (callers.kind == Callers::Kind::Undeclared)
        callers = r.callers;   // a replaced route keeps its callers
    r = Route{std::move(handler), std::move(options), std::move(callers), name};
}

void Server::addRoute(const std::string& method, const std::string& name, RouteHandler handler, RouteOptions options)
{
    addRoute(method, name, Callers{}, std::move(handler), std::move(options));
}

std::vector<Server::RouteEntry> Server::routeList() const
{
    std::lock_guard g(routesMutex_);
    std::vector<RouteEntry> out;
    for (const auto& [key, r] : routes_)
        out.push_back(RouteEntry{key.first, r.name, r.callers, r.options.services});
    return out;
}

void Server::setTableCallers(const std::string& table, Callers writers, std::optional<Callers> readers)
{
    const TableInfo* t = findTable(table);
    std::lock_guard g(routesMutex_);
    Callers r = readers ? std::move(*readers) : writers;
    tableCallers_[qv::toLowerAscii(t ? t->name : table)] = TableCallers{std::move(writers), std::move(r)};
}

Callers Server::tableCallers(const std::string& table) const
{
    return tableCallers(table, "PUT");
}

Callers Server::tableCallers(const std::string& table, const std::string& method) const
{
    const TableInfo* t = findTable(table);
    std::lock_guard g(routesMutex_);
    auto it = tableCallers_.find(qv::toLowerAscii(t ? t->name : table));
    if (it == tableCallers_.end())
        return Callers{};
    return method == "GET" ? it->second.readers : it->second.writers;
}

std::optional<std::string> Server::formOfTable(const std::string& table) const
{
    Callers c = tableCallers(table);
    if (c.kind != Callers::Kind::Form)
        return std::nullopt;
    return c.formName;
}

Right Callers::rightOf(const std::string& method, const std::string& body)
{
    if (method != "PUT")
        return rightOf(method, static_cast<const nlohmann::json*>(nullptr));
    const nlohmann::json json = qv::parseJsonOrDiscarded(body, bodyJsonLimits());
    return rightOf(method, &json);
}

Right Callers::rightOf(const std::string& method, const nlohmann::json* json)
{
    if (method == "GET")
        return Right::Consult;
    if (method == "DELETE")
        return Right::Remove;
    if (method != "PUT")
        return Right::Update;
    // A PUT of a stored record (a reference above 0) changes it; one whose key no record can have
    // asks for the update too (the write refuses it).
    if (json && json->is_object()) {
        const std::optional<std::int64_t> key = bodyKey(*json);
        if (!key || *key > 0)
            return Right::Update;
    }
    return Right::Insert;
}

std::optional<Reply> refusedJob(RequestContext& ctx, const std::optional<ProcessOwner>& owner)
{
    if (!owner)
        return std::nullopt;
    if (owner->user != 0 && owner->user != ctx.principal.user)
        return Reply::noRecords();
    if (!owner->form.empty() && !ctx.server.holdsRight(ctx.principal, owner->form, Right::Consult))
        return refusedRight(Callers::form(owner->form, Right::Consult));
    return std::nullopt;
}

Reply refusedRight(const Callers& asked)
{
    return Reply::error(403, "Usuário sem permissão para esta operação (" + asked.describe() + "): peça a liberação ao administrador");
}

std::optional<std::int64_t> bodyKey(const nlohmann::json& body)
{
    if (!body.is_object())
        return 0;
    for (auto it = body.begin(); it != body.end(); ++it) {
        if (!equalsIgnoreCase(it.key(), "referencia"))
            continue;
        const nlohmann::json& v = it.value();
        if (v.is_null())
            return 0;
        if (v.is_number_unsigned())
            return v.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
                       ? std::optional<std::int64_t>(static_cast<std::int64_t>(v.get<std::uint64_t>()))
                       : std::nullopt;
        if (v.is_number_integer())
            return v.get<std::int64_t>();
        return std::nullopt;
    }
    return 0;
}

std::string Callers::describe() const
{
    switch (kind) {
    case Kind::Undeclared: return "ninguém declarado";
    case Kind::ServiceAccount: return "conta de serviço e usuários";
    case Kind::AnyUser: return "usuários da empresa";
    case Kind::Administrators: return "administradores";
    case Kind::ServerOnly: return "somente o próprio servidor";
    case Kind::Form: break;
    }
    static const char* names[] = {"consulta", "inclusão", "alteração", "exclusão"};
    // The form as the users screen shows it, where the administrator gives the right.
    std::string shown = formName;
    for (const RightsForm& f : rightsForms())
        if (equalsIgnoreCase(f.name, formName)) shown = f.title;
    return "direito \"" + shown + "\"" + (right ? std::string(" (") + names[static_cast<int>(*right)] + ")" : std::string());
}

void Server::addFilterKey(const std::string& table, const std::string& key, FilterKeyHandler handler)
{
    std::lock_guard g(routesMutex_);
    filterKeys_[{qv::toLowerAscii(table), key}] = std::move(handler);
}

void Server::addRowCompleter(const std::string& table, RowCompleter completer)
{
    addPageCompleter(table, [completer = std::move(completer)](RequestContext& ctx, std::vector<nlohmann::json>& rows) {
        for (nlohmann::json& row : rows)
            completer(ctx, row);
    });
}

void Server::addPageCompleter(const std::string& table, PageCompleter completer)
{
    addTableCompleter(table, std::nullopt, std::move(completer));
}

void Server::addPageCompleter(const std::string& table, PageMembers members, PageCompleter completer)
{
    addTableCompleter(table, std::move(members), std::move(completer));
}

void Server::addTableCompleter(const std::string& table, std::optional<PageMembers> members, PageCompleter completer)
{
    std::lock_guard g(routesMutex_);
    // Several parts may complete the same table's rows: each runs, in the order they came. What
    // the requests hold meanwhile is left as it was.
    std::shared_ptr<const TableCompleter>& slot = pageCompleters_[qv::toLowerAscii(table)];
    if (!slot) {
        slot = std::make_shared<const TableCompleter>(TableCompleter{std::move(completer), std::move(members)});
        return;
    }
    TableCompleter joined = *slot;
    if (joined.members && members) {
        joined.members->reads.insert(joined.members->reads.end(), members->reads.begin(), members->reads.end());
        joined.members->sets.insert(joined.members->sets.end(), members->sets.begin(), members->sets.end());
    } else {
        joined.members.reset();
    }
    joined.complete = [before = std::move(joined.complete), after = std::move(completer)](RequestContext& ctx,
                                                                                           std::vector<nlohmann::json>& rows) {
        before(ctx, rows);
        after(ctx, rows);
    };
    slot = std::make_shared<const TableCompleter>(std::move(joined));
}

void Server::runWritesAsProcess(const std::string& resource, ProcessPlan plan)
{
    std::lock_guard g(routesMutex_);
    processWrites_[qv::toLowerAscii(resource)] = plan;
}

void Server::addOptionFunction(const std::string& name, OptionFunction function)
{
    std::lock_guard g(routesMutex_);
    optionFunctions_[qv::toLowerAscii(name)] = std::move(function);
}

std::optional<Server::OptionFunction> Server::optionFunction(const std::string& name)
{
    std::lock_guard g(routesMutex_);
    auto it = optionFunctions_.find(qv::toLowerAscii(name));
    if (it == optionFunctions_.end())
        return std::nullopt;
    return it->second;
}

void Server::setFiscalSimulation(std::int32_t company, FiscalSimulation simulation)
{
    std::lock_guard g(fiscalMutex_);
    fiscalSimulations_[company] = std::move(simulation);
}

FiscalSimulation Server::fiscalSimulation(std::int32_t company)
{
    {
        std::lock_guard g(fiscalMutex_);
        auto it = fiscalSimulations_.find(company);
        if (it != fiscalSimulations_.end())
            return it->second;
    }
    FiscalSimulation s;
    std::error_code ec;
    if (!std::filesystem::exists(settingsFile(), ec))
        return s;
    const IniFile ini = IniFile::load(settingsFile());
    const std::string section = "SimulacaoFiscal_" + std::to_string(company);
    const std::string mode = qv::toLowerAscii(ini.readString(section, "Modo", ""));
    if (mode == "rejeitar")
        s.mode = FiscalSimulation::Mode::Reject;
    else if (mode == "denegar")
        s.mode = FiscalSimulation::Mode::Deny;
    else if (mode == "semresposta")
        s.mode = FiscalSimulation::Mode::NoAnswer;
    s.cStat = static_cast<int>(ini.readInteger(section, "cStat", 0));
    s.reason = ini.readString(section, "Motivo", "");
    s.certificateExpiry = ini.readString(section, "ValidadeCertificado", "");
    return s;
}

std::optional<RouteHandler> Server::route(const std::string& method, const std::string& name)
{
    std::lock_guard g(routesMutex_);
    auto it = routes_.find({method, qv::toLowerAscii(name)});
    if (it == routes_.end())
        return std::nullopt;
    return it->second.handler;
}

namespace {

// A user record that may still enter (one made inactive may not).
bool isActiveUser(const nlohmann::json& user)
{
    return qv::toLowerAscii(qv::trim(textNoCase(user, "status"))) != "inativo";
}

} // namespace

std::optional<nlohmann::json> Server::activeUser(std::int32_t company, const std::string& login) const
{
    auto user = userByLogin(*records_, company, login);
    if (!user || !isActiveUser(*user))
        return std::nullopt;
    return user;
}

std::shared_ptr<const nlohmann::json> Server::activeUser(const Principal& principal) const
{
    if (!principal.userRow) {
        auto user = activeUser(principal.company, principal.userEmail);
        return user ? std::make_shared<const nlohmann::json>(std::move(*user)) : nullptr;
    }
    return isActiveUser(*principal.userRow) ? principal.userRow : nullptr;
}

bool Server::holdsRight(const Principal& principal, const std::string& form, Right right)
{
    if (principal.serviceAccount)
        return false;
    auto user = activeUser(principal);
    if (!user)
        return false;
    if (boolean(*user, "master"))
        return true;
    const TableInfo* forms = findTable("PermissaoFormulario");
    const TableInfo* perms = findTable("permissao_usuario");
    if (!forms || !perms)
        return false;
    auto form_ = liveRows(*records_, principal.company, *forms, {equalsText("nome", form)});
    if (form_.empty())
        return false;
    auto rows = liveRows(*records_, principal.company, *perms,
                         {equalsInteger("usuario_Ref", integer(*user, "referencia")),
                          equalsInteger("formulario_Ref", integer(form_.front(), "referencia"))});
    if (rows.empty())
        return false;   // no row: no right
    static const char* members[] = {"permissao_Consultar", "permissao_Inserir", "permissao_Editar", "permissao_Excluir"};
    return boolean(rows.front(), members[static_cast<int>(right)]);
}

bool Server::isAdministrator(const Principal& principal)
{
    if (principal.serviceAccount)
        return false;
    auto user = activeUser(principal);
    return user && qv::server::isAdministrator(*user);
}

bool Server::mayCall(const Principal& principal, const Callers& callers, const std::string& method, const std::string& body)
{
    // The body is read only when the right depends on it.
    if (callers.kind == Callers::Kind::Form && !callers.right && method == "PUT") {
        const nlohmann::json json = qv::parseJsonOrDiscarded(body, bodyJsonLimits());
        return mayCall(principal, callers, method, &json);
    }
    return mayCall(principal, callers, method, static_cast<const nlohmann::json*>(nullptr));
}

bool Server::mayCall(const Principal& principal, const Callers& callers, const std::string& method, const nlohmann::json* body)
{
    switch (callers.kind) {
    case Callers::Kind::Undeclared: return false;
    case Callers::Kind::ServerOnly: return false;
    case Callers::Kind::ServiceAccount: return true;
    case Callers::Kind::AnyUser: return !principal.serviceAccount;
    case Callers::Kind::Administrators: return isAdministrator(principal);
    case Callers::Kind::Form:
        return holdsRight(principal, callers.formName, callers.right ? *callers.right : Callers::rightOf(method, body));
    }
    return false;
}

bool Server::allowed(const Principal& principal, const std::string& table, Right right)
{
    const Callers c = tableCallers(table, right == Right::Consult ? "GET" : "PUT");
    if (c.kind == Callers::Kind::Form)
        return holdsRight(principal, c.formName, c.right.value_or(right));
    return mayCall(principal, c, "GET", "");
}

bool Server::allowedEverywhere(const Principal& principal, Right right)
{
    std::set<std::string> forms;
    {
        std::lock_guard g(routesMutex_);
        for (const auto& entry : tableCallers_)
            for (const Callers* c : {&entry.second.writers, &entry.second.readers})
                if (c->kind == Callers::Kind::Form)
                    forms.insert(c->formName);
    }
    for (const std::string& form : forms)
        if (!holdsRight(principal, form, right))
            return false;
    return true;
}

void Server::addFileSource(const std::string& key, FileSource source)
{
    std::lock_guard g(routesMutex_);
    fileSources_[qv::toLowerAscii(key)] = std::move(source);
}

std::optional<Server::FileSource> Server::fileSource(const std::string& key)
{
    std::lock_guard g(routesMutex_);
    auto it = fileSources_.find(qv::toLowerAscii(key));
    if (it == fileSources_.end())
        return std::nullopt;
    return it->second;
}

void Server::injectFault(Fault fault)
{
    std::lock_guard g(faultsMutex_);
    faults_.push_back(std::move(fault));
}

void Server::clearFaults()
{
    std::lock_guard g(faultsMutex_);
    faults_.clear();
}

std::optional<Fault> Server::takeFault(const std::string& method, const std::string& path)
{
    std::lock_guard g(faultsMutex_);
    for (auto it = faults_.begin(); it != faults_.end(); ++it) {
        if (!it->method.empty() && it->method != method)
            continue;
        if (!it->pathContains.empty() && path.find(it->pathContains) == std::string::npos)
            continue;
        if (it->skip > 0) {
            --it->skip;
            return std::nullopt;
        }
        Fault hit = *it;
        if (it->times > 0 && --it->times == 0)
            faults_.erase(it);
        return hit;
    }
    return std::nullopt;
}

bool Server::sleepFor(std::chrono::milliseconds delay)
{
    std::unique_lock lock(stopMutex_);
    return !stopCv_.wait_for(lock, delay, [this] { return stopping_; });
}

void Server::start()
{
    if (http_)
        return;
    {
        // Every route says who may call it: one that does not is a mistake of its registration.
        std::lock_guard g(routesMutex_);
        std::string undeclared;
        for (const auto& [key, r] : routes_)
            if (r.callers.kind == Callers::Kind::Undeclared)
                undeclared += (undeclared.empty() ? "" : ", ") + key.first + " " + r.name;
        if (!undeclared.empty())
            throw std::logic_error("Rotas sem declaração de quem pode chamá-las (declare com Callers no addRoute): " +
                                   undeclared);
    }
    {
        // The same for the generic records of every table of the dictionary.
        std::string undeclared;
        for (const TableInfo* t : allTables())
            if (tableCallers(t->name).kind == Callers::Kind::Undeclared ||
                tableCallers(t->name, "GET").kind == Callers::Kind::Undeclared)
                if (undeclared.find(" " + t->name + ",") == std::string::npos)
                    undeclared += " " + t->name + ",";
        if (!undeclared.empty())
            throw std::logic_error("Tabelas sem declaração de quem pode ler e gravar seus registros (declare com "
                                   "setTableCallers):" + undeclared.substr(0, undeclared.size() - 1));
    }
    {
        std::lock_guard lock(stopMutex_);
        stopping_ = false;
    }
    stoppingNow_.store(false);
    // Slow callers are cut once they take too long to send a request (the intake tells the guard
    // of every connection and request).
    guard_ = std::make_unique<ConnectionGuard>(options_.requestDeadline, options_.connectionCheckPeriod,
                                               options_.bodyBytesPerSecond, options_.connectionClock);
    // Workers serve whole requests only: a connection waits in the intake until its request is in.
    const int workers = std::max(1, options_.workerThreads);
    IntakeLimits limits;
    limits.maxConnections = connectionLimit(options_);
    limits.connectionsPerAddress = options_.connectionsPerAddress;
    limits.bodyReadersPerCaller = options_.bodyReadersPerCaller;
    limits.bodyReadersPerCompany = options_.bodyReadersPerCompany;
    limits.headYieldAfter = options_.headYieldAfter;
    limits.clock = options_.connectionClock;
    // A body's share is its user's and its company's, whatever spelling of the login or which of
    // the user's tokens the credentials carry: found in the tokens held in memory, before a
    // worker takes the request.
    limits.resolver = [this](const std::string& credentials) -> CallerShare {
        const std::size_t colon = credentials.find(':');
        if (colon == std::string::npos) return {"?", {}};
        const std::string user = credentials.substr(0, colon), password = credentials.substr(colon + 1);
        if (settings_->isServiceAccount(user, password)) return {"servico", {}};
        if (auto owner = settings_->tokenOwner(password))
            return {"usuario " + std::to_string(owner->ref), "empresa " + std::to_string(owner->company)};
        // Credentials that open nothing are refused on the headers; they share one place.
        return {"?", {}};
    };
    http_ = std::make_unique<IntakeServer>(static_cast<std::size_t>(workers), guard_.get(), std::move(limits));
    http_->set_payload_max_length(kMaxBodyBytes);
    // Credentials, the route's right and the announced size are checked on the headers, before a
    // body is read: a caller without credentials or the right, or announcing more than any route
    // takes, is answered at once and its body never fills memory nor holds a worker.
    http_->set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
        // Past the checks, the worker reads the rest of a large body from the caller (whose clock
        // then goes on); until then the server holds the request.
        auto proceed = [] {
            IntakeServer::requestBodyFollows();
            return httplib::Server::HandlerResponse::Unhandled;
        };
        // Counted once the checks are done (tests wait on it before driving the guard's clock).
        struct Checked {
            std::atomic<std::uint64_t>& count;
            ~Checked() { count.fetch_add(1); }
        } checked{headersRead_};
        const std::string length = req.get_header_value("Content-Length");
        const auto announced = length.empty() ? std::optional<std::int64_t>(0) : parseInteger(length);
        const std::string target = req.target.empty() ? req.path : req.target;
        if (target.rfind("/api/", 0) != 0)
            return proceed();
        const bool chunked = qv::toLowerAscii(req.get_header_value("Transfer-Encoding")).find("chunked") != std::string::npos;
        // A refusal on the headers leaves the body unread: the connection is closed after the
        // answer, so that what follows is never read as the next request.
        auto refuseAndClose = [&res](int status, const std::string& message) {
            res.status = status;
            res.set_header("Connection", "close");
            const std::string body = Reply::error(status, message).body;
            res.set_content_provider(body.size(), "application/json; charset=utf-8",
                                     [body](std::size_t, std::size_t, httplib::DataSink& sink) {
                                         sink.write(body.data(), body.size());
                                         return false;   // written whole: now end the connection
                                     });
        };
        // The methods of the contract only: PATCH is answered on its headers, its body unread.
        if (req.method == "PATCH") {
            res.set_header("Allow", "GET, PUT, POST, DELETE");
            refuseAndClose(405, "Método PATCH não aceito: use GET, PUT, POST ou DELETE");
            return httplib::Server::HandlerResponse::Handled;
        }
        const bool largeBody = chunked || !announced || *announced > kSmallBodyBytes;
        const bool lengthRefused =
            !length.empty() && (!announced || *announced < 0 || static_cast<std::uint64_t>(*announced) > kMaxBodyBytes);
        // A small body with a sound length is read whoever sends it: handle() checks the caller.
        if (!largeBody && !lengthRefused)
            return proceed();
        const auto principal = authenticate(req);
        if (!principal) {
            // A small body is read and answered as usual (the route refuses it again, with its
            // challenge); a large one is never read.
            if (largeBody) {
                res.set_header("WWW-Authenticate", "Basic realm=\"ServidorLocal\"");
                refuseAndClose(401, kCredenciaisRecusadas);
                return httplib::Server::HandlerResponse::Handled;
            }
            return proceed();
        }
        if (lengthRefused) {
            refuseAndClose(413, "Corpo da requisição maior que o limite de " + std::to_string(kMaxBodyBytes) + " bytes");
            return httplib::Server::HandlerResponse::Handled;
        }
        // A large body goes unread when the caller may not call the route whatever the body says.
        if (largeBody)
            if (std::optional<Reply> refused = refusedOnHeaders(req, *principal)) {
                if (refused->status == 401) res.set_header("WWW-Authenticate", "Basic realm=\"ServidorLocal\"");
                const nlohmann::json error = nlohmann::json::parse(refused->body, nullptr, false);
                refuseAndClose(refused->status, error.is_object() ? error.value("error", std::string()) : refused->body);
                return httplib::Server::HandlerResponse::Handled;
            }
        return proceed();
    });
    // Address reuse only (a restart finds the port free at once); never SO_REUSEPORT, which
    // would let a second server listen on the same port beside this one.
    http_->set_socket_options([](int sock) {
        int yes = 1;
        ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    // An answer goes out as headers and body in two writes: without this the body waits for the
    // client's delayed acknowledgement of the headers (tens of milliseconds per request).
    http_->set_tcp_nodelay(true);
    // A refusal the HTTP layer makes by itself (a malformed request, a method without a handler)
    // says what it is, as every refusal of ours does.
    http_->set_error_handler(httplib::Server::HandlerWithResponse([](const httplib::Request&, httplib::Response& res) {
        // An answer of ours (a body, or one written by a provider that then ends the connection,
        // or an injected answer that must reach the client as it was written) stays.
        if (!res.body.empty() || res.content_provider_ || res.has_header(kExactAnswerHeader))
            return httplib::Server::HandlerResponse::Unhandled;
        const std::string message = res.status == 405 ? "Método não aceito: use GET, PUT, POST ou DELETE"
                                    : res.status == 414 ? "Endereço da requisição longo demais: encurte os filtros e envie de novo"
                                    : res.status == 413 ? "Corpo da requisição maior que o limite aceito: envie menos dados"
                                                        : "Requisição recusada (" + std::to_string(res.status) +
                                                              "): confira o método, o endereço e os cabeçalhos e envie de novo";
        res.set_content(Reply::error(res.status, message).body, "application/json; charset=utf-8");
        return httplib::Server::HandlerResponse::Handled;
    }));
    auto handler = [this](const httplib::Request& req, httplib::Response& res) { handle(req, res); };
    http_->Get(".*", handler);
    http_->Put(".*", handler);
    http_->Post(".*", handler);
    http_->Delete(".*", handler);
    http_->Patch(".*", handler);
    if (port_ == 0) {
        int bound = http_->bind_to_any_port(host_);
        if (bound < 0)
            throw std::runtime_error("Não foi possível abrir uma porta em " + host_);
        port_ = bound;
    } else if (!http_->bind_to_port(host_, port_)) {
        http_.reset();
        throw std::runtime_error("Não foi possível abrir a porta " + std::to_string(port_) + " em " + host_ +
                                 " (outro programa já a usa?)");
    }
    // start() returns only once the listener runs: a stop() that came before the listening loop
    // had begun would find nothing to stop, and the loop would then serve for ever.
    auto ended = std::make_shared<std::atomic<bool>>(false);
    thread_ = std::thread([this, ended] {
        http_->listen_after_bind();
        ended->store(true);
    });
    while (!http_->is_running() && !ended->load())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void Server::run()
{
    start();
    if (thread_.joinable())
        thread_.join();
}

void Server::stop()
{
    const bool serving = http_ != nullptr;
    // Long work in hand (a report's queries) sees it and ends now, so the stop takes seconds.
    stoppingNow_.store(true);
    const std::size_t held = serving ? heldRequests() : 0;
    if (held)
        log("Encerrando com " + std::to_string(held) + " requisição(ões) em andamento: consultas longas são interrompidas agora");
    {
        std::lock_guard lock(stopMutex_);
        stopping_ = true;
    }
    stopCv_.notify_all();
    if (http_)
        http_->stop();
    if (thread_.joinable())
        thread_.join();
    if (http_)
        static_cast<IntakeServer&>(*http_).stopIntake();
    guard_.reset();   // after the last route has ended
    http_.reset();
    if (held) log("Servidor encerrado: as requisições em andamento terminaram ou foram interrompidas");
}

std::uint64_t Server::acceptedConnections() const
{
    return http_ ? static_cast<const IntakeServer&>(*http_).accepted() : 0;
}

std::uint64_t Server::refusedForAddress() const
{
    return http_ ? static_cast<const IntakeServer&>(*http_).refusedForAddress() : 0;
}

std::uint64_t Server::idleConnectionsClosed() const
{
    return http_ ? static_cast<const IntakeServer&>(*http_).idleClosed() : 0;
}

std::uint64_t Server::slowHeadsClosed() const
{
    return http_ ? static_cast<const IntakeServer&>(*http_).slowHeadsClosed() : 0;
}

void Server::log(const std::string& text) const
{
    if (options_.log) {
        options_.log(text);
        return;
    }
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    ::localtime_r(&t, &tm);
    char stamp[32] = {};
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &tm);
    std::fprintf(stderr, "%s ServidorLocal: %s\n", stamp, text.c_str());
    std::fflush(stderr);
}

std::uint64_t Server::refusedConnections() const
{
    return http_ ? static_cast<const IntakeServer&>(*http_).refusedConnections() : 0;
}

std::size_t Server::openConnections() const
{
    return http_ ? static_cast<const IntakeServer&>(*http_).openConnections() : 0;
}

std::size_t Server::bodyReaders() const
{
    return http_ ? static_cast<const IntakeServer&>(*http_).bodyReaders() : 0;
}

std::size_t connectionLimit(const ServerOptions& options)
{
    if (options.maxConnections > 0)
        return options.maxConnections;
    // What the process may open, less what the store, the files and the listener need beside
    // the connections.
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return 16384;
    constexpr rlim_t kReserve = 128;
    return static_cast<std::size_t>(std::max<rlim_t>(16, limit.rlim_cur > 2 * kReserve ? limit.rlim_cur - kReserve : limit.rlim_cur / 2));
}

std::uint64_t raiseOpenFileLimit()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return 0;
    if (limit.rlim_cur < limit.rlim_max) {
        rlimit raised = limit;
        raised.rlim_cur = limit.rlim_max;
        // A hard limit without end is not a soft limit the system takes: the most it opens then.
        if (raised.rlim_cur == RLIM_INFINITY || ::setrlimit(RLIMIT_NOFILE, &raised) != 0) {
            raised.rlim_cur = 1 << 20;
            if (::setrlimit(RLIMIT_NOFILE, &raised) != 0)
                return static_cast<std::uint64_t>(limit.rlim_cur);
        }
        return static_cast<std::uint64_t>(raised.rlim_cur);
    }
    return static_cast<std::uint64_t>(limit.rlim_cur);
}

std::optional<Reply> Server::refusedOnHeaders(const httplib::Request& req, const Principal& principal)
{
    // The route as handle() finds it (what it cannot find, handle() answers).
    const std::string target = req.target.empty() ? req.path : req.target;
    const std::string rawPath = target.substr(0, target.find('?'));
    if (rawPath.rfind("/api/", 0) != 0)
        return std::nullopt;
    const std::string rest = rawPath.substr(5);
    const std::size_t slash = rest.find('/');
    const std::string service = rest.substr(0, slash);
    if (!allServices().count(service) || slash == std::string::npos)
        return std::nullopt;
    const std::string routePath = rest.substr(slash + 1);
    const std::string name = percentDecode(routePath.substr(0, routePath.find('/')));
    std::optional<Callers> callers;
    {
        std::lock_guard g(routesMutex_);
        auto it = routes_.find({req.method, qv::toLowerAscii(name)});
        if (it != routes_.end())
            callers = it->second.callers;
    }
    if (!callers) {
        const TableInfo* table = findTable(name);
        if (!table)
            return std::nullopt;
        callers = tableCallers(table->name, req.method);
    }
    if (principal.serviceAccount && callers->kind != Callers::Kind::ServiceAccount)
        return Reply::error(403, "Rota exige as credenciais de uma empresa");
    if (callers->kind == Callers::Kind::ServerOnly)
        return Reply::error(403, "Os registros de " + name + " são gravados somente pelo servidor: faça a operação pela tela que a executa");
    if (!principal.serviceAccount && !activeUser(principal))
        return Reply::error(401, kCredenciaisRecusadas);
    // A write whose right the body decides (an insert or an update) needs one of the two here;
    // handle() checks the one the body asks once it is read.
    Callers asked = *callers;
    bool may = false;
    if (asked.kind == Callers::Kind::Form && !asked.right && req.method == "PUT") {
        may = holdsRight(principal, asked.formName, Right::Insert) || holdsRight(principal, asked.formName, Right::Update);
        asked.right = Right::Insert;
    } else {
        may = mayCall(principal, asked, req.method, static_cast<const nlohmann::json*>(nullptr));
        if (asked.kind == Callers::Kind::Form && !asked.right) asked.right = Callers::rightOf(req.method, static_cast<const nlohmann::json*>(nullptr));
    }
    if (may)
        return std::nullopt;
    return Reply::error(403, "Usuário sem permissão para esta operação (" + asked.describe() + "): peça a liberação ao administrador");
}

std::optional<Principal> Server::authenticate(const httplib::Request& req) const
{
    std::string header = req.get_header_value("Authorization");
    if (header.size() < 7 || qv::toLowerAscii(header.substr(0, 6)) != "basic ")
        return std::nullopt;
    auto decoded = tryBase64Decode(header.substr(6));
    if (!decoded)
        return std::nullopt;
    std::size_t colon = decoded->find(':');
    if (colon == std::string::npos)
        return std::nullopt;
    std::string user = decoded->substr(0, colon);
    std::string password = decoded->substr(colon + 1);
    Principal p;
    if (settings_->isServiceAccount(user, password)) {
        p.serviceAccount = true;
        return p;
    }
    if (password.empty())
        return std::nullopt;
    std::string digest = sha256Hex(password);
    auto entry = settings_->userForTokenDigest(user, digest);
    if (!entry)
        return std::nullopt;
    // A deleted user's tokens end with it (an inactive one is refused in handle(), which lets it
    // read its own row only, so that the login can say why it may not enter).
    std::shared_ptr<const nlohmann::json> row = loginUserRow(entry->company, entry->email);
    if (!row)
        return std::nullopt;
    p.company = entry->company;
    // The user is known everywhere by its user record's key, as the programs know it.
    p.user = static_cast<std::int32_t>(integer(*row, "referencia"));
    p.userName = entry->name;
    p.userEmail = entry->email;
    p.tokenSha256 = std::move(digest);
    p.userRow = std::move(row);
    return p;
}

std::shared_ptr<const nlohmann::json> Server::loginUserRow(std::int32_t company, const std::string& login) const
{
    // Taken before the read: a write that lands while the row is read moves it on, and the row
    // kept under this value is not given again.
    const std::uint64_t changes = records_->changes();
    const std::pair<std::int32_t, std::string> key{company, login};
    {
        std::lock_guard g(loginUserRows_.mutex);
        if (loginUserRows_.changes == changes) {
            auto it = loginUserRows_.rows.find(key);
            if (it != loginUserRows_.rows.end())
                return it->second;
        }
    }
    std::optional<nlohmann::json> row = userByLogin(*records_, company, login);
    if (!row)
        return nullptr;
    auto shared = std::make_shared<const nlohmann::json>(std::move(*row));
    std::lock_guard g(loginUserRows_.mutex);
    if (changes > loginUserRows_.changes) {
        loginUserRows_.rows.clear();
        loginUserRows_.changes = changes;
    }
    if (changes == loginUserRows_.changes)
        loginUserRows_.rows[key] = shared;
    return shared;
}

Reply Server::downloadReply(const std::string& name) const
{
    const bool plain = !name.empty() && name.find_first_of(std::string("/\\\0", 3)) == std::string::npos && name[0] != '.';
    std::error_code ec;
    const std::filesystem::path file = filesDir() / "download" / name;
    if (!plain || !std::filesystem::is_regular_file(file, ec))
        return Reply::error(404, "Arquivo não encontrado");
    Reply r;
    r.body = qv::readWholeFile(file);
    r.contentType = "application/octet-stream";
    return r;
}

void Server::handle(const httplib::Request& req, httplib::Response& res)
{
    // The whole request is in and the route runs: the connection is not cut until its answer is out.
    IntakeServer::requestHeld();
    // A large request that ends while no other large one is in hand ends a burst, however many
    // small requests the other clients have in hand meanwhile: what it and the burst left (the
    // read connections' caches, the workers' freed memory) goes back to the system before its
    // answer goes out.
    struct GiveBack {
        Server& server;
        const bool large;
        GiveBack(Server& s, const httplib::Request& req) : server(s), large(req.body.size() > kGiveBackAfterBodyBytes)
        {
            if (large) server.largeInHand_.fetch_add(1);
        }
        ~GiveBack()
        {
            if (large && server.largeInHand_.fetch_sub(1) == 1) {
                server.records().releaseIdleMemory();
                ::malloc_trim(0);
                server.memoryGiveBacks_.fetch_add(1);
            }
        }
    } giveBack{*this, req};
    bool dropAnswer = false;
    auto send = [&](Reply r) {
        if (dropAnswer) {
            res.status = 200;
            res.set_content_provider(
                1024, "application/json", [](std::size_t, std::size_t, httplib::DataSink&) { return false; });
            return;
        }
        res.status = r.status;
        for (const auto& [nome, valor] : r.headers)
            res.set_header(nome, valor);
        // The type as set_content sets it, and the body moved in: a large answer is not copied.
        res.set_content(std::string(), r.contentType);
        res.body = std::move(r.body);
    };
    try {
        // The raw target keeps the client's percent-encoding, so that an encoded "&" or "/"
        // inside a value never splits the filter.
        std::string target = req.target.empty() ? req.path : req.target;
        std::string rawPath = target.substr(0, target.find('?'));
        const std::string prefix = "/api/";
        // The program's installers and their signatures, public like a web site's downloads:
        // "/download/<name>" from <files folder>/download (a plain file name only).
        // A NUL byte names no file or route of ours: "ok.txt%00.pdf" is not "ok.txt".
        if (rawPath.find('\0') != std::string::npos || percentDecode(rawPath).find('\0') != std::string::npos) {
            send(Reply::error(400, "Caminho inválido"));
            return;
        }
        if (rawPath.rfind("/download/", 0) == 0 && req.method == "GET") {
            send(downloadReply(percentDecode(rawPath.substr(10))));
            return;
        }
        if (rawPath.rfind(prefix, 0) != 0) {
            send(Reply::error(404, "Rota desconhecida"));
            return;
        }
        std::string rest = rawPath.substr(prefix.size());
        std::size_t slash = rest.find('/');
        std::string service = rest.substr(0, slash);
        if (!allServices().count(service)) {
            send(Reply::error(404, "Serviço desconhecido"));
            return;
        }
        std::string routePath = slash == std::string::npos ? "" : rest.substr(slash + 1);

        if (auto fault = takeFault(req.method, percentDecode(routePath))) {
            switch (fault->kind) {
            case Fault::Kind::Delay:
                if (!sleepFor(fault->delay))
                    return;
                break;
            case Fault::Kind::DropConnection:
                // Announce a body and never send it: the client sees the connection close
                // in the middle of the answer.
                res.status = 200;
                res.set_content_provider(
                    1024, "application/json", [](std::size_t, std::size_t, httplib::DataSink&) { return false; });
                return;
            case Fault::Kind::Status500:
                send(fault->body.empty() ? Reply::error(500, "Falha simulada do servidor")
                                         : Reply{500, fault->body, "application/json; charset=utf-8", {}});
                return;
            case Fault::Kind::Answer:
                // sent exactly as injected: an empty refusal stays empty (see the error handler)
                send(Reply{fault->status, fault->body, "application/json; charset=utf-8", {{kExactAnswerHeader, "1"}}});
                return;
            case Fault::Kind::DropAfterServing:
                dropAnswer = true;
                break;
            }
        }

        auto principal = authenticate(req);
        if (principal && !principal->serviceAccount && !activeUser(*principal)) {
            // An inactive user: nothing but the read of the users, which answers its own row only,
            // and the availability ping. The ping says whether the server answers, not what the
            // caller may do: refused, it would send the point of sale to its local copy, where
            // the user is still active, and the login would never hear it may not enter.
            const std::string name = qv::toLowerAscii(percentDecode(routePath.substr(0, routePath.find('/'))));
            const bool ownRow = req.method == "GET" && name == "usuario";
            const bool ping = req.method == "POST" && name == "pingoffline";
            if (!ownRow && !ping)
                principal.reset();
        }
        if (!principal) {
            res.set_header("WWW-Authenticate", "Basic realm=\"ServidorLocal\"");
            send(Reply::error(401, kCredenciaisRecusadas));
            return;
        }
        // The store's writer takes this caller's work in its own turn among the callers waiting.
        const RecordStore::CallerTurn turn(principal->company, principal->user);

        // A JSON body too deep or too large, naming a member twice or holding a NUL character in a
        // text, is refused, naming the limit or the member, before any route reads it (a byte-order mark in front changes
        // nothing: the routes' reader skips it too).
        std::shared_ptr<nlohmann::json> parsed;   // the body, when the check below parsed it
        if (!req.body.empty()) {
            const std::size_t inicio = req.body.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0;
            const std::size_t primeiro = req.body.find_first_not_of(" \t\r\n", inicio);
            if (primeiro != std::string::npos && (req.body[primeiro] == '{' || req.body[primeiro] == '[')) {
                const qv::JsonLimits limites = bodyJsonLimits();
                if (req.body.size() > limites.maxBytes) {
                    send(Reply::error(413, "Corpo da requisição maior que o limite de " +
                                               std::to_string(limites.maxBytes) + " bytes"));
                    return;
                }
                if (qv::jsonNestingDepth(req.body, limites.maxDepth) > limites.maxDepth) {
                    send(Reply::error(400, "Corpo da requisição com mais de " + std::to_string(limites.maxDepth) +
                                               " níveis de aninhamento"));
                    return;
                }
                if (auto falha = bodyFault(std::string_view(req.body).substr(inicio), parsed)) {
                    send(Reply::error(400, *falha));
                    return;
                }
            }
        }

        RequestContext ctx{*this, service, req.method, "", {}, {}, {}, req.body, *principal, {}, req.remote_addr};
        if (parsed) {
            if (parsed->is_object())
                if (auto v = parsed->find("versaoSistema"); v != parsed->end() && v->is_string())
                    ctx.parsedVersion = v->get<std::string>();
            ctx.parsedBody = std::move(parsed);
            ctx.parsedText = &req.body;
        }
        for (const auto& [k, v] : req.headers)
            ctx.headers.emplace(qv::toLowerAscii(k), v);
        std::vector<std::string> raw = split(routePath, '/');
        ctx.name = percentDecode(raw.front());
        for (std::size_t i = 1; i < raw.size(); ++i) {
            ctx.rawSegments.push_back(raw[i]);
            ctx.segments.push_back(percentDecode(raw[i]));
        }
        // A path whose bytes, once decoded, are no UTF-8 text names nothing here: refused before
        // any route keeps it (a cash number, a filter) in a record.
        bool caminhoTexto = qv::isValidUtf8(ctx.name);
        for (const std::string& seg : ctx.segments) caminhoTexto = caminhoTexto && qv::isValidUtf8(seg);
        for (const auto& [k, v] : req.params) caminhoTexto = caminhoTexto && qv::isValidUtf8(k) && qv::isValidUtf8(v);
        if (!caminhoTexto) {
            std::string caminho;   // as sent, any byte outside printable ASCII written %XX
            for (unsigned char c : routePath) {
                static const char hex[] = "0123456789ABCDEF";
                if (c > 0x20 && c < 0x7F) caminho += static_cast<char>(c);
                else caminho += {'%', hex[c >> 4], hex[c & 15]};
            }
            send(Reply::error(400, "Caminho da requisição com bytes que não formam texto UTF-8: " + caminho +
                                       ". Corrija o endereço e envie de novo."));
            return;
        }
        // A trailing slash leaves one empty segment: "Log/" is "Log" with an empty filter.
        if (!ctx.rawSegments.empty() && ctx.rawSegments.back().empty() && ctx.rawSegments.size() > 1) {
            ctx.rawSegments.pop_back();
            ctx.segments.pop_back();
        }
        for (const auto& [k, v] : req.params)
            ctx.query.emplace(qv::toLowerAscii(k), v);

        // The company comes from the credentials: any "databasecliente" naming another is refused.
        if (!principal->serviceAccount) {
            auto refuse = [&](const std::string& value) {
                auto n = parseInteger(value);
                return !n || *n != principal->company;
            };
            for (const auto& [k, v] : ctx.query)
                if (k == "databasecliente" && refuse(v)) {
                    send(Reply::error(403, "Empresa não confere com as credenciais"));
                    return;
                }
            for (const std::string& seg : ctx.rawSegments)
                for (const auto& [k, v] : RequestContext::parseFilter(seg))
                    if (k == "databasecliente" && refuse(v)) {
                        send(Reply::error(403, "Empresa não confere com as credenciais"));
                        return;
                    }
        }

        std::optional<Route> route;
        {
            std::lock_guard g(routesMutex_);
            auto it = routes_.find({req.method, qv::toLowerAscii(ctx.name)});
            if (it != routes_.end())
                route = it->second;
        }
        if (route) {
            const auto& services = route->options.services;
            if (!services.empty() && !services.count(service)) {
                send(Reply::error(404, "Rota desconhecida neste serviço"));
                return;
            }
        }
        const TableInfo* table = route ? nullptr : findTable(ctx.name);
        if (!route && !table) {
            send(Reply::error(404, "Rota desconhecida: " + ctx.name));
            return;
        }
        // Who may call it, as the route (or, for the generic records, the table) declares.
        const Callers callers = route ? route->callers : tableCallers(table->name, req.method);
        if (principal->serviceAccount && callers.kind != Callers::Kind::ServiceAccount) {
            send(Reply::error(403, "Rota exige as credenciais de uma empresa"));
            return;
        }
        if (callers.kind == Callers::Kind::ServerOnly) {
            send(Reply::error(403, "Os registros de " + ctx.name +
                                       " são gravados somente pelo servidor: faça a operação pela tela que a executa"));
            return;
        }
        const nlohmann::json* bodyJson = ctx.parsedBody ? ctx.parsedBody.get() : static_cast<const nlohmann::json*>(nullptr);
        if (!mayCall(*principal, callers, req.method, bodyJson)) {
            // The refusal names the right this request asks for.
            Callers asked = callers;
            if (asked.kind == Callers::Kind::Form && !asked.right) asked.right = Callers::rightOf(req.method, bodyJson);
            send(refusedRight(asked));
            return;
        }
        // The routes read the caller's record as it is when they ask (one may change it, or hand
        // the principal to a job that outlives the request).
        ctx.principal.userRow.reset();
        if (route) {
            send(route->handler(ctx));
            return;
        }
        if (req.method != "GET")
            if (std::optional<Reply> refused = refusedTableWrite(ctx, *table)) {
                send(*refused);
                return;
            }
        if (req.method == "GET") {
            if (ctx.rawSegments.size() > 1) {
                send(Reply::readError("caminho inválido"));
                return;
            }
            send(readRecords(ctx, *table, ctx.filter(0), ownRowsOnly(ctx, *table)));
        } else if (req.method == "PUT") {
            send(writeRecord(ctx, *table, false));
        } else if (req.method == "POST") {
            send(writeRecord(ctx, *table, false));
        } else if (req.method == "DELETE") {
            send(deleteRecord(ctx, *table));
        } else {
            send(Reply::error(405, "Método não aceito"));
        }
    } catch (const FilterError& e) {
        send(Reply::readError(e.what()));
    } catch (const RefusedValue& e) {
        // A member out of range: nothing of the write was kept.
        send(Reply::error(400, e.what()));
    } catch (const CurrencyOverflow&) {
        // An amount beyond what money can hold is the caller's input, not a fault of the server.
        send(Reply::error(400, "Valor acima do limite aceito (900.000.000.000.000,00): corrija o valor e envie de novo"));
    } catch (const std::exception& e) {
        send(Reply::error(500, std::string("Erro interno: ") + e.what()));
    }
}

// ---------------------------------------------------------------------------------------------
// Generic records

namespace {

// Builds the body's document in the same pass that looks for the first member an object names twice,
// letter case ignored ("referencia" and "Referencia" are one member to the routes, which read members
// by name in any case), and for a NUL character in a name or a text. The document is the one the
// parser's own builder makes (a name given twice exactly keeps its last value). The same member again
// with the same plain value is harmless (a writer that sends a member twice); with another value, or
// an object or list, the routes could read either one.
class CheckedBodyBuilder : public nlohmann::json::json_sax_t {
public:
    explicit CheckedBodyBuilder(nlohmann::json& root) : root_(root) {}
    std::optional<std::string> repeated;
    std::optional<std::string> withNul;   // the member whose text holds a NUL character

    bool null() override { return put(nullptr); }
    bool boolean(bool v) override { return put(v); }
    bool number_integer(number_integer_t v) override { return put(v); }
    bool number_unsigned(number_unsigned_t v) override { return put(v); }
    bool number_float(number_float_t v, const string_t&) override { return put(v); }
    bool string(string_t& text) override
    {
        if (text.find('\0') != std::string::npos) {
            withNul = key_;
            return false;
        }
        return put(std::move(text));
    }
    bool binary(binary_t& b) override { return put(nlohmann::json::binary(std::move(b))); }
    bool start_object(std::size_t) override
    {
        nlohmann::json* o = place(nlohmann::json::object());
        if (!o) return false;
        stack_.push_back(o);
        if (names_.size() < ++objects_) names_.emplace_back();
        names_[objects_ - 1].clear();
        return true;
    }
    bool key(string_t& k) override
    {
        key_ = k;
        if (k.find('\0') != std::string::npos) {
            withNul = k;
            return false;
        }
        auto& members = stack_.back()->get_ref<nlohmann::json::object_t&>();
        auto [it, fresh] = members.try_emplace(k);
        element_ = &it->second;
        earlier_ = fresh ? nullptr : &it->second;
        if (fresh) names_[objects_ - 1].push_back(Name{&it->first, &it->second, sequence_++});
        return true;
    }
    bool end_object() override
    {
        stack_.pop_back();
        return namesDiffer(names_[--objects_]);
    }
    bool start_array(std::size_t) override
    {
        nlohmann::json* a = place(nlohmann::json::array());
        if (!a) return false;
        stack_.push_back(a);
        return true;
    }
    bool end_array() override
    {
        stack_.pop_back();
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

private:
    struct Name {
        const std::string* text;      // the member's name and value in the object (nodes of the
        const nlohmann::json* value;  // object's map stay where they are)
        std::size_t order;            // where it came in the text
    };

    // Where the next value goes: the root, the end of a list or the member just named (null: it
    // repeats a member with a container, or its earlier value was one).
    nlohmann::json* place(nlohmann::json&& v)
    {
        if (stack_.empty()) {
            root_ = std::move(v);
            return &root_;
        }
        nlohmann::json& top = *stack_.back();
        if (top.is_array()) {
            top.get_ref<nlohmann::json::array_t&>().push_back(std::move(v));
            return &top.get_ref<nlohmann::json::array_t&>().back();
        }
        if (earlier_ && !samePlain(*earlier_, v)) {
            repeated = key_;
            return nullptr;
        }
        earlier_ = nullptr;
        *element_ = std::move(v);
        return element_;
    }
    template <typename V>
    bool put(V&& v)
    {
        return place(nlohmann::json(std::forward<V>(v))) != nullptr;
    }

    static char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
    static bool sameNoCase(const std::string& a, const std::string& b)
    {
        return a.size() == b.size() &&
               std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lower(x) == lower(y); });
    }
    // Two values of one member that the routes could not tell apart: the same kind and value.
    static bool samePlain(const nlohmann::json& a, const nlohmann::json& b)
    {
        return !a.is_structured() && !b.is_structured() && a.type() == b.type() && a == b;
    }
    // No two names of the finished object differ only in letter case with different values (the
    // second in the text is the one named).
    bool namesDiffer(std::vector<Name>& names)
    {
        if (names.size() < 2) return true;
        auto lowerLess = [](const Name& a, const Name& b) {
            const std::string &x = *a.text, &y = *b.text;
            const std::size_t n = std::min(x.size(), y.size());
            for (std::size_t i = 0; i < n; ++i) {
                const char cx = lower(x[i]), cy = lower(y[i]);
                if (cx != cy) return cx < cy;
            }
            if (x.size() != y.size()) return x.size() < y.size();
            return a.order < b.order;
        };
        std::sort(names.begin(), names.end(), lowerLess);
        for (std::size_t i = 1; i < names.size(); ++i) {
            if (!sameNoCase(*names[i - 1].text, *names[i].text)) continue;
            if (!samePlain(*names[i - 1].value, *names[i].value)) {
                repeated = *names[i].text;
                return false;
            }
        }
        return true;
    }
    nlohmann::json& root_;
    std::vector<nlohmann::json*> stack_;
    nlohmann::json* element_ = nullptr;
    const nlohmann::json* earlier_ = nullptr;
    std::string key_;
    std::vector<std::vector<Name>> names_;   // the names of each open object, by depth
    std::size_t objects_ = 0;
    std::size_t sequence_ = 0;
};

} // namespace

std::optional<std::string> bodyFault(std::string_view json)
{
    std::shared_ptr<nlohmann::json> unused;
    return bodyFault(json, unused);
}

std::optional<std::string> bodyFault(std::string_view json, std::shared_ptr<nlohmann::json>& parsed)
{
    parsed.reset();
    auto document = std::make_shared<nlohmann::json>();
    CheckedBodyBuilder builder(*document);
    bool sound = false;
    try {
        sound = nlohmann::json::sax_parse(json.begin(), json.end(), &builder);
    } catch (const std::exception&) {
        // A text the parser gives up on is not JSON: the route that reads it refuses it itself.
        sound = false;
    }
    if (builder.repeated)
        return "Corpo da requisição com o membro \"" + *builder.repeated +
               "\" mais de uma vez com valores diferentes (maiúsculas e minúsculas não distinguem): envie-o uma só vez";
    if (builder.withNul)
        return "Corpo da requisição com um caractere nulo no membro \"" + *builder.withNul + "\": retire-o e envie de novo";
    if (sound)
        parsed = std::move(document);
    return std::nullopt;
}

namespace {

// Keys every read may carry that are not filters of their own.
bool isStandardKey(const std::string& key)
{
    static const std::set<std::string> keys{"databasecliente", "versaodb", "referencialogin", "naoapresentamensagemerro",
                                            "verificaregistro"};
    return keys.count(key) > 0;
}

// Filter key names that are not member names.
const FieldInfo* aliasField(const TableInfo& table, const std::string& key)
{
    if (key == "razao")
        return table.field("razaoSocial");
    if (key == "fantasia")
        return table.field("nomeFantasia");
    return nullptr;
}

// The LIKE pattern of the texts that contain the value, its wild cards taken literally.
std::string containsPattern(const std::string& value)
{
    std::string pattern = "%";
    for (char ch : value) {
        if (ch == '%' || ch == '_' || ch == '\\')
            pattern += '\\';
        pattern += ch;
    }
    pattern += '%';
    return pattern;
}

// Whether a filter tests its member by containing the value (a text member other than the status):
// fieldCondition writes such a test, and a read may answer it from an index instead.
bool isContainsTest(const FieldInfo& f)
{
    return !(f.isInteger() || f.isNumber() || f.isBoolean() || f.isDateTime()) && qv::toLowerAscii(f.member) != "status";
}

SqlFragment fieldCondition(const FieldInfo& f, const std::string& value)
{
    SqlFragment c;
    if (f.isInteger() || f.isNumber()) {
        std::string v = value;
        for (char& ch : v)
            if (ch == ',')
                ch = '.';
        auto n = parseInteger(v);
        c.sql = "json_extract(data, ?) = ?";
        c.values.emplace_back("$." + f.member);
        if (n) {
            c.values.emplace_back(*n);
        } else {
            if (f.isInteger())
                throw FilterError("valor inválido para o campo " + f.member + ": " + value);
            auto d = parseDecimal(v);
            if (!d)
                throw FilterError("valor inválido para o campo " + f.member + ": " + value);
            c.values.emplace_back(*d);
        }
    } else if (f.isBoolean()) {
        std::string v = qv::toLowerAscii(value);
        bool b = v == "true" || v == "1" || v == "s" || v == "sim";
        if (!b && v != "false" && v != "0" && v != "n" && v != "nao")
            throw FilterError("valor inválido para o campo " + f.member + ": " + value);
        c.sql = "json_extract(data, ?) = ?";
        c.values.emplace_back("$." + f.member);
        c.values.emplace_back(std::int64_t{b ? 1 : 0});
    } else if (f.isDateTime()) {
        c.sql = "substr(json_extract(data, ?), 1, ?) = ?";
        std::string v = normaliseDateLiteral(value, false);
        if (value.size() == 10)
            v = value;
        c.values.emplace_back("$." + f.member);
        c.values.emplace_back(static_cast<std::int64_t>(v.size()));
        c.values.emplace_back(v);
    } else if (isContainsTest(f)) {
        // Text: contains. A row without the member reads as empty text, so an empty search text
        // matches every row.
        c.sql = "coalesce(json_extract(data, ?), '') LIKE ? ESCAPE '\\'";
        c.values.emplace_back("$." + f.member);
        c.values.emplace_back(containsPattern(value));
    } else {
        // The status: the same word, whatever its letter case.
        c.sql = "lower(json_extract(data, ?)) = lower(?)";
        c.values.emplace_back("$." + f.member);
        c.values.emplace_back(value);
    }
    return c;
}

} // namespace

Reply Server::readRecords(RequestContext& ctx, const TableInfo& table,
                          const std::vector<std::pair<std::string, std::string>>& filter,
                          const std::vector<SqlFragment>& extraConditions,
                          const std::vector<std::string>& defaultOrder, bool descending)
{
    std::vector<std::string> rows;
    if (std::optional<Reply> refused = readRecordRows(ctx, table, filter, rows, extraConditions, defaultOrder, descending))
        return std::move(*refused);
    return Reply::rows(rows);
}

std::optional<Reply> Server::readRecordRows(RequestContext& ctx, const TableInfo& table,
                                            const std::vector<std::pair<std::string, std::string>>& filter,
                                            std::vector<std::string>& rows,
                                            const std::vector<SqlFragment>& extraConditions,
                                            const std::vector<std::string>& defaultOrder, bool descending)
{
    return readRecordRowsThrough(ctx, table, filter, rows, nullptr, extraConditions, defaultOrder, descending);
}

std::optional<Reply> Server::readRecordRowsEach(RequestContext& ctx, const TableInfo& table,
                                                const std::vector<std::pair<std::string, std::string>>& filter,
                                                const std::function<void(std::string&)>& row,
                                                const std::vector<SqlFragment>& extraConditions)
{
    std::vector<std::string> rows;
    return readRecordRowsThrough(ctx, table, filter, rows, &row, extraConditions, {}, false);
}

std::optional<Reply> Server::readRecordRefs(RequestContext& ctx, const TableInfo& table,
                                            const std::vector<std::pair<std::string, std::string>>& filter,
                                            std::vector<std::int64_t>& refs)
{
    std::vector<std::string> rows;
    return readRecordRowsThrough(ctx, table, filter, rows, nullptr, {}, {}, false, &refs);
}

std::optional<Reply> Server::readRecordRowsThrough(RequestContext& ctx, const TableInfo& table,
                                                   const std::vector<std::pair<std::string, std::string>>& filter,
                                                   std::vector<std::string>& rows, const std::function<void(std::string&)>* each,
                                                   const std::vector<SqlFragment>& extraConditions,
                                                   const std::vector<std::string>& defaultOrder, bool descending,
                                                   std::vector<std::int64_t>* refs)
{
    ReadQuery q;
    q.conditions = extraConditions;
    bool ordered = false;
    std::optional<std::int64_t> lockFor;
    std::optional<std::int64_t> orderRef;   // "parcela_ref" of a record read: the order the lock is for
    std::optional<std::string> periodFrom, periodTo;   // "datai" and "dataf" as the date column compares them
    std::vector<std::size_t> periodTests;              // their tests among q.conditions
    struct ContainsTest {
        std::size_t condition;   // its place among q.conditions
        const FieldInfo* field;
        std::string value;
    };
    std::vector<ContainsTest> containsTests;           // the filter's text members and their values
    for (const auto& [key, value] : filter) {
        if (isStandardKey(key))
            continue;
        if (key == "parcela_ref" && qv::toLowerAscii(table.name) == "registro") {
            const FieldInfo* f = table.field(key);
            if (auto n = parseInteger(value); n && f) {
                orderRef = *n;
                // A record's rows by their order; a row stored without one (0) is its own order.
                SqlFragment c;
                c.sql = "(json_extract(data, ?) = ? OR (COALESCE(json_extract(data, ?), 0) = 0 AND ref = ?))";
                c.values.emplace_back("$." + f->member);
                c.values.emplace_back(*n);
                c.values.emplace_back("$." + f->member);
                c.values.emplace_back(*n);
                q.conditions.push_back(c);
                continue;
            }
        }
        if (key == "id" || key == "referencia") {
            if (value.empty())
                continue;   // the list's search panel sends the key empty when nothing is typed
            auto n = parseInteger(value);
            if (!n)
                return Reply::readError("valor inválido para id: " + value);
            q.id = *n;
        } else if (key == "excluido") {
            std::string v = qv::toLowerAscii(value);
            if (v != "true" && v != "false")
                return Reply::readError("valor inválido para excluido: " + value);
            q.deleted = v == "true";
        } else if (key == "paginacaopaginaatual" || key == "paginacaonumeroregistros") {
            auto n = parseInteger(value);
            if (!n || *n < 0 || *n > 1000000)
                return Reply::readError("valor inválido para " + key + ": " + value);
            (key == "paginacaopaginaatual" ? q.page : q.pageSize) = *n;
        } else if (key == "order") {
            ordered = true;
            for (const std::string& part : split(value, ',')) {
                std::string name;
                for (char ch : part)
                    if (!std::isspace(static_cast<unsigned char>(ch)))
                        name += ch;
                if (name.empty())
                    continue;
                const FieldInfo* f = table.field(name);
                if (!f)
                    return Reply::readError("campo desconhecido na ordem: " + name);
                q.order.push_back(f);
            }
        } else if (key == "ultalteracao" || key == "dataa") {
            std::string v = normaliseDateLiteral(value, false);
            if (v.size() != 19 || v[10] != 'T')
                return Reply::readError("momento inválido em " + key + ": " + value);
            v[10] = ' ';
            q.changedSince = v;
        } else if (key == "bloqueioregistro") {
            lockFor = ctx.principal.user;   // the lock goes to the caller, whatever user the value names
        } else if (key == "filtroavancado") {
            if (!value.empty())
                q.conditions.push_back(compileStoredCondition(value, table));
        } else if (key == "datai" || key == "dataf") {
            const FieldInfo* f = table.firstDateTime();
            if (!f)
                return Reply::readError("a tabela " + table.name + " não tem campo de data");
            std::string v = normaliseDateLiteral(value, key == "dataf");
            if (v.size() != 19)
                return Reply::readError("data inválida em " + key + ": " + value);
            // The path written in the text, as the table's index of its date writes it, behind a
            // unary "+": the rows are found through that index's keys (below), not its range.
            periodTests.push_back(q.conditions.size());
            q.conditions.push_back(SqlFragment{"+" + dateTimeSql(f->member) + (key == "datai" ? " >= ?" : " <= ?"), {v}});
            (key == "datai" ? periodFrom : periodTo) = v;
        } else {
            // A key registered for the table means what its handler says, even where a column
            // bears the same name (a column's plain "contains" would not).
            FilterKeyHandler extra;
            {
                std::lock_guard g(routesMutex_);
                auto it = filterKeys_.find({qv::toLowerAscii(table.name), key});
                if (it != filterKeys_.end())
                    extra = it->second;
            }
            if (extra) {
                if (auto refused = extra(value, q.conditions))
                    return Reply::readError(*refused);
                continue;
            }
            const FieldInfo* f = table.field(key);
            if (!f)
                f = aliasField(table, key);
            if (!f)
                return Reply::readError("campo desconhecido no filtro: " + key);
            if (isContainsTest(*f))
                containsTests.push_back({q.conditions.size(), f, value});
            q.conditions.push_back(fieldCondition(*f, value));
            // A member with its own index (a document's items by the document's key): the rows
            // are first narrowed to those the index gives, instead of every row of the table
            // being read to compare the member.
            if (f->isInteger())
                if (auto n = parseInteger(value))
                    if (auto indexed = records_->indexedMemberCondition(ctx.principal.company, table, f->member, *n))
                        q.conditions.push_back(*indexed);
            // A text member with its own indexes (a code table's code or state): the rows that
            // could contain the value are looked up first.
            if (f->isText())
                if (auto indexed = records_->indexedContainsCondition(ctx.principal.company, table, f->member, value))
                    q.conditions.push_back(*indexed);
        }
    }
    // A period and a text member indexed together (a month's invoices of one model): the index
    // alone says which rows are kept, and the rows' own tests of both are left out, since they
    // would parse every row's data to ask the same; the period's keys (below) still bound the walk.
    const FieldInfo* periodField = periodFrom || periodTo ? table.firstDateTime() : nullptr;
    // (A bound given twice has a test of each value, which one range of the index would not keep.)
    if (periodField && periodTests.size() == std::size_t{periodFrom ? 1u : 0u} + (periodTo ? 1u : 0u))
        for (const ContainsTest& t : containsTests) {
            auto exact = records_->indexedMomentAndTextCondition(ctx.principal.company, table, kPeriodIndex,
                                                                 dateTimeSql(periodField->member), t.field->member,
                                                                 periodFrom, periodTo, containsPattern(t.value));
            if (!exact)
                continue;
            std::vector<std::size_t> answered = periodTests;
            answered.push_back(t.condition);
            std::sort(answered.rbegin(), answered.rend());
            for (std::size_t i : answered)
                q.conditions.erase(q.conditions.begin() + static_cast<std::ptrdiff_t>(i));
            q.conditions.push_back(std::move(*exact));
            break;
        }
    // A table with an index of its date (a long history: records, invoices) finds the period's
    // rows through it and reads them in key order, so that a page stops at its last row whatever
    // the month or the length of the history.
    if (const FieldInfo* f = periodField)
        if (auto keys = records_->indexedKeyCondition(ctx.principal.company, table, {{kPeriodIndex, dateTimeSql(f->member)}},
                                                      periodFrom, periodTo))
            q.conditions.push_back(std::move(*keys));
    if (!ordered) {
        for (const std::string& name : defaultOrder)
            if (const FieldInfo* f = table.field(name))
                q.order.push_back(f);
        q.descending = descending;
    }
    if (lockFor) {
        // A document of installment rows is locked by its group ("parcela_ref", the key its
        // release names), as its screens re-read it; anything else by its reference.
        std::optional<std::int64_t> lockId = q.id ? q.id : orderRef;
        if (!lockId)
            for (const auto& [key, value] : filter)
                if (key == "parcela_ref" && table.field("parcela_Ref"))
                    lockId = parseInteger(value);
        if (!lockId)
            return Reply::readError("bloqueioregistro exige id");
        if (!locks_.lock(ctx.principal.company, table.name, *lockId, ctx.principal.user, 0))
            return Reply::text("Sendo alterado por outro usuário.", 409);
    }
    if (refs) {
        *refs = records_->readRefs(ctx.principal.company, table, q);
        return std::nullopt;
    }
    // A listing never carries secrets: only the read of the record itself (its "id"), which the
    // screen that edits it makes, does. The users' read answers the caller's own row with its
    // digest and blanks the others' itself; the own company's single row and the integrations'
    // settings are read whole by the programs that send e-mail, sign documents and talk to the
    // platforms (their form's right guards them).
    static const std::set<std::string> readWhole{"usuario", "minhaempresa", "integracao", "integracaodados"};
    const bool withoutSecrets = !q.id && hasSecretMembers(table) && !readWhole.count(qv::toLowerAscii(table.name));
    std::shared_ptr<const TableCompleter> completer;
    {
        std::lock_guard g(routesMutex_);
        auto it = pageCompleters_.find(qv::toLowerAscii(table.name));
        if (it != pageCompleters_.end())
            completer = it->second;
    }
    if (each && !completer) {
        // Nothing to complete: each row goes on as the store gives it.
        records_->readEach(ctx.principal.company, table, q, [&](std::string& r) {
            if (withoutSecrets)
                r = withoutSecretMembers(table, r);
            (*each)(r);
        });
        return std::nullopt;
    }
    rows = records_->read(ctx.principal.company, table, q);
    if (withoutSecrets)
        for (std::string& r : rows)
            r = withoutSecretMembers(table, r);
    // Each row read once for all the table's completers, and written out again once.
    if (completer)
        completeRowTexts(rows, completer->members, [&](std::vector<nlohmann::json>& page) { completer->complete(ctx, page); });
    if (each) {
        for (std::string& r : rows)
            (*each)(r);
        rows.clear();
    }
    return std::nullopt;
}

Reply Server::writeRecord(RequestContext& ctx, const TableInfo& table, bool insertOnly)
{
    nlohmann::json body;
    if (!ctx.jsonBody(body)) return RequestContext::notJsonBody();
    if (!body.is_object())
        return Reply::error(400, "Corpo da requisição não é um objeto JSON");
    const std::optional<std::int64_t> key = bodyKey(body);
    if (!key)
        return Reply::error(400, "Referência inválida: informe o número de um registro gravado, ou 0 para incluir");
    const std::int64_t ref = *key;
    // POST always updates; PUT inserts, or updates a record that carries its key (one variant).
    bool update = ctx.method == "POST" || (!insertOnly && ref > 0);
    if (ctx.method == "POST" && ref <= 0)
        return Reply::error(400, "Alteração sem referência do registro");
    Author author = ctx.author();

    std::optional<ProcessPlan> plan;
    {
        std::lock_guard g(routesMutex_);
        auto it = processWrites_.find(qv::toLowerAscii(ctx.name));
        if (it != processWrites_.end())
            plan = it->second;
    }

    if (update) {
        if (!locks_.isFree(author.company, table.name, ref, author.user))
            return Reply::error(400, "Erro: registro sendo alterado por outro usuário");
        if (plan && !plan->errorText.empty()) {
            auto id = processes_.startTimed(author.company, "Alteração " + table.name, *plan, "");
            return Reply::text("{id:" + std::to_string(id) + "}|Processo");
        }
        if (!records_->update(author, table, ref, body))
            return Reply::error(400, "Registro não encontrado: " + std::to_string(ref));
        // A saved record is no longer being edited.
        locks_.release(author.company, table.name, ref, author.user);
        if (plan) {
            auto id = processes_.startTimed(author.company, "Alteração " + table.name, *plan, std::to_string(ref));
            return Reply::text("{id:" + std::to_string(id) + "}|Processo");
        }
        return Reply::text("{id:" + std::to_string(ref) + "}");
    }
    if (plan && !plan->errorText.empty()) {
        auto id = processes_.startTimed(author.company, "Inclusão " + table.name, *plan, "");
        return Reply::text("{id:" + std::to_string(id) + "}|Processo");
    }
    std::int64_t newRef = records_->insert(author, table, body);
    if (plan) {
        auto id = processes_.startTimed(author.company, "Inclusão " + table.name, *plan, std::to_string(newRef));
        return Reply::text("{id:" + std::to_string(id) + "}|Processo");
    }
    return Reply::text("{id:" + std::to_string(newRef) + "}");
}

Reply Server::deleteRecord(RequestContext& ctx, const TableInfo& table)
{
    // <Name>/<id>[/<company>[/<user>]]: the company segment must be the caller's; the user is
    // the caller whatever the segment says.
    if (ctx.segments.empty())
        return Reply::error(400, "Exclusão sem referência do registro");
    auto ref = parseInteger(ctx.segments[0]);
    if (!ref || *ref <= 0)
        return Reply::error(400, "Referência inválida: " + ctx.segments[0]);
    if (ctx.segments.size() > 1) {
        auto company = parseInteger(ctx.segments[1]);
        if (!company || *company != ctx.principal.company)
            return Reply::error(403, "Empresa não confere com as credenciais");
    }
    Author author = ctx.author();
    if (!locks_.isFree(author.company, table.name, *ref, author.user))
        return Reply::text("Erro: registro sendo alterado por outro usuário.", 400);
    if (!records_->markDeleted(author, table, *ref))
        return Reply::text("Erro: registro não encontrado: " + std::to_string(*ref), 400);
    locks_.release(author.company, table.name, *ref, author.user);
    return Reply::text("Registro excluído");
}

void Server::setStockRecalcDay(std::int32_t company, double day)
{
    std::lock_guard<std::mutex> lock(recalcMutex_);
    stockRecalcDays_[company] = day;
}

std::optional<double> Server::stockRecalcDay(std::int32_t company)
{
    std::lock_guard<std::mutex> lock(recalcMutex_);
    auto it = stockRecalcDays_.find(company);
    if (it == stockRecalcDays_.end()) return std::nullopt;
    return it->second;
}

} // namespace qv::server
