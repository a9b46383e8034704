// The stand-in application server: the four services "Adm", "Rel", "Int" and "Cnf" over HTTP
// under http://<host>:<port>/api/<service>/, HTTP Basic credentials, generic records of every
// dictionary table and the small routes the client data modules rely on. It signs and
// transmits nothing.
//
// Tests start it in-process on an ephemeral loopback port:
//
//     qv::server::ServerOptions options;
//     options.dataDir = temporaryFolder;   // settings, credentials, records
//     options.port = 0;                    // any free port
//     qv::server::Server server(options);
//     server.start();
//     auto login = server.demoCredentials();   // Basic user companyDatabase, password token
//     std::string adm = server.baseUrl("Adm"); // "http://127.0.0.1:<port>/api/Adm/"
//
// Later issues add their routes with addRoute() from their own files (see README.md).
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "json_limits.h"

#include "connection_guard.h"
#include "lock_table.h"
#include "named_mutex.h"
#include "page_completion.h"
#include "process_table.h"
#include "record_store.h"
#include "settings.h"
#include "table_info.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}

namespace qv::server {

struct ServerOptions {
    std::filesystem::path dataDir;   // empty: <data folder of the paths layer>/ServidorLocal
    std::string host;                // empty: the settings file's address (127.0.0.1 by default)
    int port = -1;                   // -1: the settings file's port (8087 by default); 0: any free port
    std::size_t fileSegmentSize = 256 * 1024;   // bytes per segment of AtualizaArquivoParcial
    ProcessPlan writeProcessPlan;    // how long writes answered with a process take
    // How long a connection may take to send a whole request (headers and body) before it is cut,
    // and how often the connections are looked at; a route that runs is never cut.
    std::chrono::milliseconds requestDeadline{10000};
    std::chrono::milliseconds connectionCheckPeriod{500};
    // The least rate a request body is expected to come at, over its whole length: past the
    // deadline, counted from the request's first byte, the bytes in keep up with this rate for
    // the time beyond it.
    std::uint64_t bodyBytesPerSecond = 64 * 1024;
    // The most connections open at once (0: what the open-file limit leaves, less a reserve for
    // the store and the files); a connection past it is answered 503 and closed.
    std::size_t maxConnections = 0;
    // The connections one address may hold open at once (0: half of maxConnections); a newer one
    // is answered 503 and closed.
    std::size_t connectionsPerAddress = 0;
    // The workers reading bodies for one caller (one user, however its credentials are spelled
    // and whichever of its tokens it sends) at once (0: a quarter of the workers, at least one),
    // and for one company's users together (0: half of the workers); a large body past either is
    // answered 503 on its headers.
    std::size_t bodyReadersPerCaller = 0;
    std::size_t bodyReadersPerCompany = 0;
    // A request whose head (request line and headers) is still not whole this long after its first
    // byte gives up its place to a new connection when the places run out (the most, or its
    // address's share), as an idle connection does: callers trickling their headers never keep
    // the clients away (0: never; measured on connectionClock).
    std::chrono::milliseconds headYieldAfter{2000};
    // Where the server says what it did by itself (a token file set aside, a stop that interrupted
    // queries); empty: the standard error.
    std::function<void(const std::string&)> log;
    // The clock the connection guard measures with (tests drive it; empty: the steady clock).
    std::function<std::chrono::steady_clock::time_point()> connectionClock;
    // The clock of tokens' lifetimes, login delays and password resets (empty: the system clock).
    std::function<std::chrono::system_clock::time_point()> clock;
    int workerThreads = 64;          // connections served at once
};

// What a route answers.
struct Reply {
    int status = 200;
    std::string body;
    std::string contentType = "application/json; charset=utf-8";
    std::vector<std::pair<std::string, std::string>> headers;   // further answer headers

    static Reply json(const nlohmann::json& value, int status = 200);
    static Reply text(const std::string& value, int status = 200);   // a JSON string
    static Reply noRecords();                                        // the JSON string "Sem registros!"
    static Reply error(int status, const std::string& message);     // {"error":"<message>"}
    static Reply readError(const std::string& message);              // 400, the JSON string "Erro: <message>"
    static Reply rows(const std::vector<std::string>& jsonObjects);  // an array, or "Sem registros!"
};

// Who is calling, from the credentials only.
struct Principal {
    bool serviceAccount = false;
    std::int32_t company = 0;   // 0 for the service account
    std::int32_t user = 0;
    std::string userName;
    std::string userEmail;
    std::string tokenSha256;    // the digest of the token the request came with (a company session)
    // The caller's user record as read when the request was authenticated: the checks made on
    // the request before its route runs (active, rights) read it here instead of asking the store
    // again each time. Empty for a route and for a principal made otherwise (the store is asked).
    std::shared_ptr<const nlohmann::json> userRow;
};

class Server;

// One request as a route sees it.
struct RequestContext {
    Server& server;
    std::string service;                    // "Adm", "Rel", "Int" or "Cnf"
    std::string method;                     // "GET", "PUT", "POST", "DELETE"
    std::string name;                       // the first path segment after the service
    std::vector<std::string> segments;      // the further segments, percent-decoded
    std::vector<std::string> rawSegments;   // the same, as sent
    std::multimap<std::string, std::string> query;   // the query string (after "?"), decoded
    std::string body;
    Principal principal;
    std::multimap<std::string, std::string> headers;   // request headers, names lower-cased
    std::string peer;                                  // the caller's network address
    // The body as the server's check of a JSON body parsed it (that check parses every JSON body
    // before a route runs), the text it parsed and its "versaoSistema" text member; null when the
    // body is not a sound JSON text. While `body` is still that text (a route may write another
    // body before handing the request on), the first jsonBody() takes the document instead of
    // parsing the body again, and author() takes the version.
    mutable std::shared_ptr<nlohmann::json> parsedBody = nullptr;
    const std::string* parsedText = nullptr;
    std::optional<std::string> parsedVersion = std::nullopt;

    // The key=value pairs of a filter segment ("a=1&b=2&"), keys lower-cased; values
    // percent-decoded and with the list screen's separator substitutes turned back
    // ("!@" "/", "!~" "&", "@|" "=", "|@" "%"). Empty pairs are skipped.
    static std::vector<std::pair<std::string, std::string>> parseFilter(std::string_view rawSegment);
    // The filter of the segment at `index` (rawSegments), or an empty list.
    std::vector<std::pair<std::string, std::string>> filter(std::size_t index = 0) const;
    // The author of a write.
    Author author() const;
    // Reads the body as JSON into `out`; false when it is not JSON (answer with notJsonBody()).
    bool jsonBody(nlohmann::json& out) const;
    static Reply notJsonBody();
};

// The limits of a request body read as JSON: a record, a block of spreadsheet rows or an offline
// packet is a few levels deep and far below the size.
inline qv::JsonLimits bodyJsonLimits() { return qv::JsonLimits{std::size_t(16) << 20, 64}; }
// Why a JSON request body is refused before any route reads it, naming the member: an object that
// names a member twice with different values (letter case ignored: the routes read members by name
// in any case), or a NUL character in a text. Nothing for a sound body, or one that is not JSON (routes refuse that).
std::optional<std::string> bodyFault(std::string_view json);
// The same check, which also gives the parsed body in `parsed` when the text is sound JSON (one
// pass over the text for both; `parsed` is left null otherwise).
std::optional<std::string> bodyFault(std::string_view json, std::shared_ptr<nlohmann::json>& parsed);
// The most any request body may carry (checked on the headers, before the body is read).
constexpr std::size_t kMaxBodyBytes = std::size_t(16) << 20;

using RouteHandler = std::function<Reply(RequestContext&)>;

struct RouteOptions {
    std::set<std::string> services;        // empty: all four
};

// What a request does with the data of a form, as a user's permission rows grant it.
enum class Right { Consult, Insert, Update, Remove };

// Who may call a route: part of every route's declaration (Server::addRoute). The server checks
// it before the route runs; a refused caller gets 403 and the route never sees the request.
struct Callers {
    enum class Kind {
        Undeclared,       // nobody said: the server refuses to start with such a route
        ServiceAccount,   // the service account (before a company is chosen) and any user
        AnyUser,          // any active user of the company
        Form,             // a user holding the right on the form (master users hold every right)
        Administrators,   // the company's administrators and master users
        ServerOnly,       // nobody: the server writes these rows itself (the change log, tokens, processes)
    };
    Kind kind = Kind::Undeclared;
    std::string formName;
    std::optional<Right> right;   // Form: empty takes it from the method (see rightOf)

    static Callers serviceAccount() { return {Kind::ServiceAccount, {}, {}}; }
    static Callers anyUser() { return {Kind::AnyUser, {}, {}}; }
    static Callers administrators() { return {Kind::Administrators, {}, {}}; }
    static Callers serverOnly() { return {Kind::ServerOnly, {}, {}}; }
    static Callers form(std::string form, std::optional<Right> right = std::nullopt)
    {
        return {Kind::Form, std::move(form), right};
    }
    // The right a method asks of a form: GET consults, PUT inserts (updates when the body names
    // a stored record, "referencia" above 0), POST updates, DELETE removes.
    static Right rightOf(const std::string& method, const std::string& body);
    // The same of a body already parsed (null: not JSON).
    static Right rightOf(const std::string& method, const nlohmann::json* body);
    // "direito \"Registros\" (alteração)" (the form as the users screen shows it), "administradores", ... for messages.
    std::string describe() const;
};

// The 403 a caller gets for a right it lacks, naming the right as the users screen shows it and
// whom to ask ("Usuário sem permissão para esta operação (direito "Registros" (consulta)): ...").
Reply refusedRight(const Callers& asked);

// What a caller gets instead of a job's state or file that is not its own (nothing: it is): "Sem
// registros!" for another user's job, the refusal of the right for a caller that no longer holds
// the right its request asked for. A job without an owner is any user's of its company.
std::optional<Reply> refusedJob(RequestContext& ctx, const std::optional<ProcessOwner>& owner);

// The key of the stored record a write body names ("referencia", letter case ignored): 0 when it
// names none (absent or null); nothing when the member is not a whole number a key can be (a
// fraction, a text, a number beyond the 64-bit range), which a write refuses. The right a PUT asks
// for and the write itself read the key through this one routine, so both take the same request
// for an insert or for an update.
std::optional<std::int64_t> bodyKey(const nlohmann::json& body);

// How the simulated tax authority answers a company's fiscal requests (see fiscal_routes.h).
struct FiscalSimulation {
    enum class Mode {
        Authorise,   // authorise; a marker "[SEFAZ:<cStat>]" in the invoice's observation rejects it with that code
        Reject,      // reject with cStat and reason (reason empty: the code's official text)
        Deny,        // deny the use (cStat 110 or 301)
        NoAnswer,    // the authority does not answer: documents wait in contingency
    };
    Mode mode = Mode::Authorise;
    int cStat = 0;
    std::string reason;
    std::string certificateExpiry;   // "dd/mm/yyyy" of the stand-in certificate; empty: none installed
};

// A fault the next matching requests meet (tests only; not reachable from the network).
struct Fault {
    // DropAfterServing: the request is served (and its writes kept), then the answer is cut
    // off as with DropConnection.
    enum class Kind { Delay, DropConnection, Status500, Answer, DropAfterServing };
    Kind kind = Kind::Status500;
    std::string method;         // empty: any
    std::string pathContains;   // empty: any; matched against the decoded path after the service
    int times = 1;              // how many requests it hits; 0 or less: until cleared
    std::chrono::milliseconds delay{0};   // Delay: wait this long, then answer normally
    int status = 200;           // Answer: the status; Status500 always uses 500
    std::string body;           // Answer / Status500: the body (Status500 default {"error":...})
    int skip = 0;               // matching requests served normally before it hits

    // A 500 for `times` requests of `method` whose path holds `pathContains`, after `skip`.
    static Fault status500(std::string method, std::string pathContains, int times = 1, int skip = 0)
    {
        Fault f;
        f.kind = Kind::Status500;
        f.method = std::move(method);
        f.pathContains = std::move(pathContains);
        f.times = times;
        f.skip = skip;
        return f;
    }
};

class Server {
public:
    // Takes the data folder's lock file first: a folder another server holds is refused with a
    // std::runtime_error naming it.
    explicit Server(ServerOptions options = {});
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Binds and serves on a thread of its own, returning once the listener runs (so a stop()
    // right after it is safe); throws std::runtime_error when it cannot bind (a port another
    // program listens on is never shared).
    void start();
    // Stops serving (waits for requests in hand; cuts injected delays short).
    void stop();
    // Serves on the calling thread until stop() (the program's main uses it).
    void run();

    int port() const { return port_; }
    // The workers that serve requests (ServerOptions::workerThreads, at least one).
    std::size_t workerThreads() const { return static_cast<std::size_t>(std::max(1, options_.workerThreads)); }
    std::string host() const { return host_; }
    std::string baseUrl(const std::string& service) const;
    const std::filesystem::path& dataDir() const { return dataDir_; }
    // What the server changed on its own at start (a data folder closed to other users), for the
    // program to print.
    const std::vector<std::string>& notices() const { return notices_; }
    // Connections cut for taking too long to send a request.
    std::uint64_t cutConnections() const { return guard_ ? guard_->cutConnections() : 0; }
    // Looks at the connections at once, as the guard does every connectionCheckPeriod (tests that
    // drive connectionClock).
    void checkConnectionsNow()
    {
        if (guard_) guard_->scanNow();
    }
    // Connections taken from the listener so far (tests wait on it before driving the guard's clock),
    // those refused for being past the most open at once, and those open now.
    std::uint64_t acceptedConnections() const;
    std::uint64_t refusedConnections() const;
    std::size_t openConnections() const;
    // Workers reading a request's body now (tests wait on it between callers' large sends).
    std::size_t bodyReaders() const;
    // Request bytes the server has received in all (tests wait on it before driving the clock).
    std::uint64_t requestBytesReceived() const { return guard_ ? guard_->bytesReceived() : 0; }
    // Requests the server holds now (queued for a worker, checked, or their route running).
    std::size_t heldRequests() const { return guard_ ? guard_->heldRequests() : 0; }
    // How many times the end of a burst of large requests gave their memory back to the system
    // (the last large request in hand ended, whatever small ones were in hand).
    std::uint64_t memoryGiveBacks() const { return memoryGiveBacks_.load(); }
    // Requests whose headers a worker has read and checked so far.
    std::uint64_t headersRead() const { return headersRead_.load(); }
    // Says what the server did by itself in its log (ServerOptions::log).
    void log(const std::string& text) const;
    // True from the moment stop() begins: long work (a report's queries) ends at once.
    bool stopping() const { return stoppingNow_.load(); }
    // Connections refused because their address held its share of them, and idle connections
    // closed to make room for new ones.
    std::uint64_t refusedForAddress() const;
    std::uint64_t idleConnectionsClosed() const;
    // Connections closed to make room while their requests were still in their heads
    // (ServerOptions::headYieldAfter).
    std::uint64_t slowHeadsClosed() const;
    // The time of tokens, login delays and resets (ServerOptions::clock).
    std::chrono::system_clock::time_point now() const { return options_.clock ? options_.clock() : std::chrono::system_clock::now(); }

    // True when this start made the settings, the demo company and its user.
    bool firstStart() const { return settings_->createdNow(); }
    std::filesystem::path credentialsFile() const { return settings_->credentialsFile(); }
    std::filesystem::path settingsFile() const { return settings_->settingsFile(); }
    // Clear credentials of the demo company (the first company) and of the service account.
    Credentials demoCredentials() const;
    ServiceAccount serviceAccount() const { return settings_->serviceAccount(); }
    // Another company with its administrator user and demo records.
    Credentials addCompany(const std::string& name, const std::string& userEmail);
    // Another user of a company (its own token; same Basic user name as the company's).
    Credentials addUser(std::int32_t companyRef, const std::string& email, const std::string& name = "Usuario");

    // Routes of later issues: the first path segment `name` (letter case ignored), the method and
    // who may call it; a registered route wins over the generic records of a table of the same
    // name.
    void addRoute(const std::string& method, const std::string& name, Callers callers, RouteHandler handler,
                  RouteOptions options = {});
    // The same without saying who may call it: a route replacing another keeps the callers of the
    // one it replaces; any other is undeclared, and start() refuses to serve (naming it).
    void addRoute(const std::string& method, const std::string& name, RouteHandler handler, RouteOptions options = {});
    // Every registered route: method, name as registered, and who may call it.
    struct RouteEntry {
        std::string method;
        std::string name;
        Callers callers;
        std::set<std::string> services;
    };
    std::vector<RouteEntry> routeList() const;
    // Who may call the generic records of a table (its reads and writes without a route of their
    // own), by the table's dictionary name or a name that stands for it: `writers` for PUT, POST
    // and DELETE, `readers` for GET (by default the writers: Callers::form(f) then asks the
    // consult right). Every dictionary table is declared when the server is made (table_rights.h);
    // start() refuses to serve while one is not, naming it.
    void setTableCallers(const std::string& table, Callers writers, std::optional<Callers> readers = std::nullopt);
    // Who may write the table's generic records (Undeclared for a table nobody declared).
    Callers tableCallers(const std::string& table) const;
    // Who may call them with this method (GET: the readers).
    Callers tableCallers(const std::string& table, const std::string& method) const;
    // The form whose data the table is, if one guards its writes.
    std::optional<std::string> formOfTable(const std::string& table) const;
    // Writes (PUT and POST) of this resource are answered with a process that ends after the
    // plan (its result: the record's key; with an error text, the write is not kept).
    void runWritesAsProcess(const std::string& resource, ProcessPlan plan);

    // Option functions of the filter inputs ("opcaoFiltro", "funcaoOpcaoFiltro"): the options
    // of a function for a typed restriction (empty for the option lists). Besides these, a
    // function named "<table>.<field>" lists the distinct values of that field.
    using OptionFunction = std::function<std::vector<std::string>(RequestContext&, const std::string& restriction)>;
    void addOptionFunction(const std::string& name, OptionFunction function);
    std::optional<OptionFunction> optionFunction(const std::string& name);

    // The simulated tax authority's behaviour for a company: the one set here, else the
    // settings file's section [SimulacaoFiscal_<company>] (Modo = Autorizar, Rejeitar, Denegar
    // or SemResposta; cStat; Motivo; ValidadeCertificado = dd/mm/yyyy), else authorise.
    void setFiscalSimulation(std::int32_t company, FiscalSimulation simulation);
    FiscalSimulation fiscalSimulation(std::int32_t company);
    // The handler of a route (to wrap it), or nothing.
    std::optional<RouteHandler> route(const std::string& method, const std::string& name);

    // Rights, from the stored rows: a master user holds every right; any other user holds what
    // the permission row of the form grants ("permissao_usuario"), and nothing without one. The
    // service account holds none.
    using Right = qv::server::Right;
    bool holdsRight(const Principal& principal, const std::string& form, Right right);
    bool isAdministrator(const Principal& principal);
    bool mayCall(const Principal& principal, const Callers& callers, const std::string& method, const std::string& body);
    // The same with the body as the server's check parsed it (null: not JSON).
    bool mayCall(const Principal& principal, const Callers& callers, const std::string& method, const nlohmann::json* body);
    // Whether the caller may do `right` on the table's data, as its generic records declare
    // (Consult: as its readers).
    bool allowed(const Principal& principal, const std::string& table, Right right);
    // Whether the caller holds the right on every form that guards a table.
    bool allowedEverywhere(const Principal& principal, Right right);

    // Filter keys that a table's reads understand besides its columns, in every read that goes
    // through readRecords (the generic records and the routes wrapping them, whose rights checks
    // stay theirs): the handler adds its conditions, or answers why the value is refused.
    using FilterKeyHandler = std::function<std::optional<std::string>(const std::string& value, std::vector<SqlFragment>& conditions)>;
    void addFilterKey(const std::string& table, const std::string& key, FilterKeyHandler handler);
    // Completes each row of a table's reads before it is answered (members the rows do not store);
    // the completers of one table run in the order they were added.
    using RowCompleter = std::function<void(RequestContext&, nlohmann::json& row)>;
    void addRowCompleter(const std::string& table, RowCompleter completer);
    // The same given the whole page of rows at once (each an object), so that what its rows
    // point to is read once for the page (RecordStore::getMany) rather than once a row.
    using PageCompleter = std::function<void(RequestContext&, std::vector<nlohmann::json>& rows)>;
    void addPageCompleter(const std::string& table, PageCompleter completer);
    // The same for a completer that says which top-level members of each row it reads and which
    // it sets (see PageMembers): while every completer of a table says so, its rows are given to
    // them holding those members only, and what they set is written into each row's stored text.
    void addPageCompleter(const std::string& table, PageMembers members, PageCompleter completer);

    // Files made on request (generated reports, report templates): "AtualizaArquivo[Parcial]/
    // <key>/<ref>/<company>/<version>/..." whose key is registered here is answered with the file
    // the source gives, under its own name; nothing: "Sem registros!".
    using FileSource = std::function<std::optional<std::filesystem::path>(RequestContext&, std::int64_t ref,
                                                                          const std::string& version)>;
    void addFileSource(const std::string& key, FileSource source);
    std::optional<FileSource> fileSource(const std::string& key);

    void injectFault(Fault fault);
    void clearFaults();

    RecordStore& records() { return *records_; }
    ProcessTable& processes() { return processes_; }
    // The day (a TDateTime at 00:00) the company's stock was last recalculated at: the stock
    // adjustment list shows each balance as it stood at the end of that day.
    void setStockRecalcDay(std::int32_t company, double day);
    std::optional<double> stockRecalcDay(std::int32_t company);
    LockTable& locks() { return locks_; }
    Settings& settings() { return *settings_; }
    // Program files served by AtualizaArquivo: <dataDir>/arquivos.
    std::filesystem::path filesDir() const { return dataDir_ / "arquivos"; }
    std::size_t fileSegmentSize() const { return options_.fileSegmentSize; }

    // Generic record routes (also callable by later routes that wrap a table).
    // `defaultOrder`: the fields (newest first when `descending`) that order the rows when the
    // filter names no order of its own.
    Reply readRecords(RequestContext& ctx, const TableInfo& table, const std::vector<std::pair<std::string, std::string>>& filter,
                      const std::vector<SqlFragment>& extraConditions = {},
                      const std::vector<std::string>& defaultOrder = {}, bool descending = false);
    // The same read with the rows handed back as their texts (for a route that completes them a
    // row at a time rather than parsing the whole answer): a refusal comes back as its reply.
    std::optional<Reply> readRecordRows(RequestContext& ctx, const TableInfo& table,
                                        const std::vector<std::pair<std::string, std::string>>& filter,
                                        std::vector<std::string>& rows,
                                        const std::vector<SqlFragment>& extraConditions = {},
                                        const std::vector<std::string>& defaultOrder = {}, bool descending = false);
    // The same read with each row's text given to `row` as the store finds it (the text is
    // `row`'s to change and is not kept after the call), so that a read of a large table never
    // holds all its rows at once: a refusal comes back as its reply, before any row.
    std::optional<Reply> readRecordRowsEach(RequestContext& ctx, const TableInfo& table,
                                            const std::vector<std::pair<std::string, std::string>>& filter,
                                            const std::function<void(std::string&)>& row,
                                            const std::vector<SqlFragment>& extraConditions = {});
    // The same read giving only the rows' references, in the same order, without reading the
    // rows themselves: a refusal comes back as its reply.
    std::optional<Reply> readRecordRefs(RequestContext& ctx, const TableInfo& table,
                                        const std::vector<std::pair<std::string, std::string>>& filter,
                                        std::vector<std::int64_t>& refs);
    Reply writeRecord(RequestContext& ctx, const TableInfo& table, bool insertOnly);
    Reply deleteRecord(RequestContext& ctx, const TableInfo& table);

private:
    // readRecordRows, readRecordRowsEach and readRecordRefs: the rows go to `rows`, or, given
    // `each`, to it; given `refs`, only their references go there.
    std::optional<Reply> readRecordRowsThrough(RequestContext& ctx, const TableInfo& table,
                                               const std::vector<std::pair<std::string, std::string>>& filter,
                                               std::vector<std::string>& rows, const std::function<void(std::string&)>* each,
                                               const std::vector<SqlFragment>& extraConditions,
                                               const std::vector<std::string>& defaultOrder, bool descending,
                                               std::vector<std::int64_t>* refs = nullptr);
    struct Route {
        RouteHandler handler;
        RouteOptions options;
        Callers callers;
        std::string name;   // as registered
    };

    void handle(const httplib::Request& req, httplib::Response& res);
    Reply downloadReply(const std::string& name) const;
    std::optional<Fault> takeFault(const std::string& method, const std::string& path);
    std::optional<Principal> authenticate(const httplib::Request& req) const;
    // Why the request is refused on its headers alone, before its body is read: the route's
    // callers exclude this caller whatever the body says.
    std::optional<Reply> refusedOnHeaders(const httplib::Request& req, const Principal& principal);
    // The user's live, active row of the company, if any.
    std::optional<nlohmann::json> activeUser(std::int32_t company, const std::string& login) const;
    // The principal's active user record: the one read when it was authenticated, or the store's.
    std::shared_ptr<const nlohmann::json> activeUser(const Principal& principal) const;
    // The user's live row of the company, as userByLogin reads it, kept for the next requests
    // until the store takes its next turn (RecordStore::changes).
    std::shared_ptr<const nlohmann::json> loginUserRow(std::int32_t company, const std::string& login) const;
    bool sleepFor(std::chrono::milliseconds delay);
    void registerBuiltinRoutes();
    // The own-company row and the administrator's user record of a new company: the record's key.
    std::int64_t seedCompany(const Credentials& c, const std::string& name);
    // Rows stored while the server knew users by numbers of its own take the users' record keys, once.
    void renumberStoredUsers();

    ServerOptions options_;
    std::filesystem::path dataDir_;
    std::vector<std::string> notices_;
    std::unique_ptr<ConnectionGuard> guard_;
    std::unique_ptr<qv::NamedMutex> dataLock_;   // one server per data folder
    std::string host_;
    int port_ = 0;
    std::unique_ptr<Settings> settings_;
    std::unique_ptr<RecordStore> records_;
    // The rows loginUserRow read while the store's turns stood at `changes`.
    struct LoginUserRows {
        std::mutex mutex;
        std::uint64_t changes = 0;
        std::map<std::pair<std::int32_t, std::string>, std::shared_ptr<const nlohmann::json>> rows;
    };
    mutable LoginUserRows loginUserRows_;
    ProcessTable processes_;
    LockTable locks_;
    std::unique_ptr<httplib::Server> http_;
    std::thread thread_;

    mutable std::mutex routesMutex_;
    std::map<std::pair<std::string, std::string>, Route> routes_;   // (method, lower-case name)
    std::map<std::string, ProcessPlan> processWrites_;              // lower-case resource
    std::map<std::string, OptionFunction> optionFunctions_;         // lower-case name
    std::map<std::string, FileSource> fileSources_;                 // lower-case key
    struct TableCallers {
        Callers writers;
        Callers readers;
    };
    std::map<std::string, TableCallers> tableCallers_;              // lower-case dictionary table name
    std::map<std::pair<std::string, std::string>, FilterKeyHandler> filterKeys_;   // (lower-case table, key)
    void addTableCompleter(const std::string& table, std::optional<PageMembers> members, PageCompleter completer);
    struct TableCompleter {
        PageCompleter complete;
        std::optional<PageMembers> members;   // of all of them, while each says what it reads and sets
    };
    std::map<std::string, std::shared_ptr<const TableCompleter>> pageCompleters_;   // lower-case table

    std::mutex fiscalMutex_;
    std::map<std::int32_t, FiscalSimulation> fiscalSimulations_;

    std::mutex recalcMutex_;
    std::map<std::int32_t, double> stockRecalcDays_;

    std::mutex faultsMutex_;
    std::vector<Fault> faults_;

    std::atomic<std::uint64_t> headersRead_{0};
    std::atomic<int> largeInHand_{0};                 // requests of a large body in handle()
    std::atomic<std::uint64_t> memoryGiveBacks_{0};
    std::mutex stopMutex_;
    std::condition_variable stopCv_;
    bool stopping_ = false;
    std::atomic<bool> stoppingNow_{false};
};

// The most connections the server keeps open at once under these options (see maxConnections).
std::size_t connectionLimit(const ServerOptions& options);
// Raises the process's soft limit of open files to its hard limit (the program does it at start,
// so that a shop's connections never meet the usual 1,024); answers the soft limit now.
std::uint64_t raiseOpenFileLimit();

// Registers the routes every issue relies on (records, processes, locks, sessions, ping,
// filters, files, version, log). Called by the Server's constructor.
void registerCoreRoutes(Server& server);

// The search fields "Filtro/tabela=<table>" lists first, in this order (field or member names),
// for the tables whose look-ups search by position (the first field with codes, the second with
// names...). The other fields follow as usual.
void setFilterFieldsFirst(const std::string& table, std::vector<std::string> fields);

// The answer of a password reset, the same whether the e-mail is known or not: "OK" with a notice
// ("|Msg:") saying where a new password is kept (the stand-in sends no e-mail).
Reply passwordResetReply(const Server& server);

} // namespace qv::server
