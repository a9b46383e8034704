// The routes the client data modules rely on besides the generic records.
#include <cctype>
#include <chrono>
#include <ctime>
#include <fstream>
#include <map>
#include <mutex>
#include <set>

#include "secret_members.h"
#include "atomic_file.h"
#include "base64.h"
#include "filter_expression.h"
#include "hash.h"
#include "paths.h"
#include "server.h"

namespace qv::server {

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// Reads a whole text as a decimal number, or gives nothing: "-5" is -5, while "", "-", "+5", " 5"
// and "12a" are refused. Route handlers lean on this to turn a missing or malformed reference into
// a reply instead of an exception.
std::optional<std::int64_t> toInteger(const std::string& text)
{
    // The length limit is what keeps stoll from throwing: 18 digits reach at most
    // 999999999999999999, which fits in 64 bits. A minus sign counts as one of the 18 characters.
    if (text.empty() || text.size() > 18)
        return std::nullopt;
    std::size_t start = text[0] == '-' ? 1 : 0;
    // A lone "-" has no digit to check, so the loop below would let it through and stoll would
    // throw on it.
    if (start == text.size())
        return std::nullopt;
    for (std::size_t i = start; i < text.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(text[i])))
            return std::nullopt;
    return std::stoll(text);
}

// The first pair with exactly this key wins. A key that is absent and one with an empty value both
// come back as "", which toInteger then refuses; where the difference matters, has() tells them
// apart.
std::string valueOf(const Pairs& pairs, const std::string& key)
{
    for (const auto& [k, v] : pairs)
        if (k == key)
            return v;
    return {};
}

// True also for a key sent with an empty value, so a bare flag in a filter counts as present.
bool has(const Pairs& pairs, const std::string& key)
{
    for (const auto& [k, v] : pairs)
        if (k == key)
            return true;
    return false;
}

// A company named in a path segment must be the caller's (the service account names none).
bool sameCompany(const RequestContext& ctx, const std::string& segment)
{
    // An empty or non-numeric segment never matches, so callers may read the number again without
    // testing it once this has returned true.
    auto n = toInteger(segment);
    if (!n)
        return false;
    // The service account passes for a company the settings know; another caller passes for its
    // own alone, so "7" from a user of company 3 is false.
    return ctx.principal.serviceAccount ? ctx.server.settings().company(static_cast<std::int32_t>(*n)).has_value()
                                        : *n == ctx.principal.company;
}

// A segment the path does not have reads as empty, so handlers can ask for trailing parts without
// checking the count first.
std::string segment(const RequestContext& ctx, std::size_t i) { return i < ctx.segments.size() ? ctx.segments[i] : ""; }

std::string serverClock()
{
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    // Requests may run at the same time, and localtime_r fills this call's own structure where
    // localtime would share one. The time is the server's local time, and the text carries no
    // zone.
    localtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
    return buf;
}

// ---- processes --------------------------------------------------------------------------------

Reply processRoute(RequestContext& ctx)
{
    // One route with two uses: "novoprocesso=S" starts a process and answers with its row, and
    // otherwise "id" names an existing process whose row is read.
    Pairs f = ctx.filter(0);
    if (equalsIgnoreCase(valueOf(f, "novoprocesso"), "S")) {
        // A process asked for by a screen is its user's: its state (a report's file name) reaches
        // no other user.
        auto id = ctx.server.processes().startManual(ctx.principal.company, "Processo", ProcessOwner{ctx.principal.user, {}});
        return Reply::json(nlohmann::json::array({*ctx.server.processes().row(ctx.principal.company, id)}));
    }
    auto id = toInteger(valueOf(f, "id"));
    if (!id)
        return Reply::readError("Processo exige id");
    // The owner is examined before the row is fetched, so a refused caller gets the refusal and
    // learns nothing of the process's state.
    if (auto refused = refusedJob(ctx, ctx.server.processes().owner(ctx.principal.company, *id)))
        return *refused;
    auto row = ctx.server.processes().row(ctx.principal.company, *id);
    if (!row)
        return Reply::noRecords();
    return Reply::json(nlohmann::json::array({*row}));
}

// ---- filters ----------------------------------------------------------------------------------

std::map<std::string, std::vector<std::string>>& firstFields()
{
    // Built on the first call, so a caller need not care about the order in which static objects
    // are set up. The reference is to shared data: hold firstFieldsMutex for as long as it is
    // used.
    static std::map<std::string, std::vector<std::string>> m;
    return m;
}
std::mutex& firstFieldsMutex()
{
    static std::mutex m;
    return m;
}

std::vector<std::string> filterFieldsFirst(const std::string& table)
{
    // The list is copied while the lock is held, so the caller can walk it while
    // setFilterFieldsFirst replaces the stored one. Names are matched in lower case, the form they
    // are stored in.
    std::lock_guard g(firstFieldsMutex());
    auto it = firstFields().find(qv::toLowerAscii(table));
    return it == firstFields().end() ? std::vector<std::string>{} : it->second;
}

Reply filterRowsRoute(RequestContext& ctx)
{
    // Builds the list of search fields a screen offers for a table: first the fields set for that
    // table, then the usual candidates the table really has, and last the advanced filter, which
    // is added whatever the fields are.
    std::string name = valueOf(ctx.filter(0), "tabela");
    const TableInfo* table = findTable(name);
    if (!table)
        return Reply::noRecords();
    struct Candidate {
        const char* caption;
        const char* field;
        const char* key;
    };
    // Each entry holds the caption shown, the dictionary field it needs and the key sent back as
    // "filtroServidor". The order here is the order of the rows, and an entry whose field the
    // table lacks is dropped.
    static const Candidate candidates[] = {
        {"Razao Social", "RazaoSocial", "razao"}, {"Descricao", "Descricao", "descricao"},
        {"Nome", "Nome", "nome"},                 {"Nome Fantasia", "NomeFantasia", "fantasia"},
        {"Codigo", "Codigo", "codigo"},           {"Cnpj", "Cnpj", "cnpj"},
        {"Cpf", "Cpf", "cpf"},                    {"Referencia", "Referencia", "id"},
        {"Status", "Status", "status"},
    };
    nlohmann::json rows = nlohmann::json::array();
    int ref = 0;
    // Numbers the rows as they are added, from 1 and without gaps, since skipped fields never
    // reach it. The numbers therefore depend on the table and are no lasting identity of a field.
    auto add = [&](const std::string& caption, const std::string& type, const std::string& key, const std::string& field) {
        rows.push_back({{"referencia", ++ref}, {"tabela", table->name}, {"descricao", caption}, {"tipo", type},
                        {"filtroServidor", key}, {"texto1", ""}, {"texto2", ""}, {"filtro1", ""}, {"filtro2", ""},
                        {"numeroFiltro", 1}, {"funcao", ""}, {"campoTabela", field}, {"funcaoOpcoes", ""},
                        {"padraoFiltro", ""}});
    };
    // Tables whose look-ups rely on the order of their search fields name those fields first.
    std::set<std::string> done;
    // With "Codigo" set first for a table that also has "Nome", Codigo becomes row 1 and Nome row
    // 2; the Codigo candidate further down is then passed over because its member is already in
    // `done`.
    for (const std::string& field : filterFieldsFirst(table->name)) {
        const FieldInfo* f = table->field(field);
        // Unknown names and repeated ones are skipped without an error. The member name is what is
        // remembered, so two spellings that lead to the same field give one row.
        if (!f || !done.insert(f->member).second)
            continue;
        // These rows use the lower-cased member name as their key, where the candidates below
        // carry their own key.
        add(f->column, f->isInteger() ? "Integer" : "String", qv::toLowerAscii(f->member), f->column);
    }
    for (const Candidate& c : candidates) {
        const FieldInfo* f = table->field(c.field);
        if (!f || done.count(f->member))
            continue;
        add(c.caption, f->isInteger() ? "Integer" : "String", c.key, c.field);
    }
    // The advanced filter: its "tipo" is the prefix written before field names (none here).
    add("FILTROAVANCADO", "", "filtroavancado", "");
    return Reply::json(rows);
}

// Lists the values a filter can choose from. A function registered under the name comes first;
// failing that, a name of the form "Table.Field" lists the distinct values stored in that field,
// and anything else has no records.
Reply optionsReply(RequestContext& ctx, const std::string& function, const std::string& restriction)
{
    std::vector<std::string> options;
    if (auto fn = ctx.server.optionFunction(function)) {
        options = (*fn)(ctx, restriction);
    } else if (auto dot = function.find('.'); dot != std::string::npos) {
        // The name is cut at its first dot; a name without a known table, or with a field the
        // table lacks, leaves `field` null.
        const TableInfo* table = findTable(function.substr(0, dot));
        const FieldInfo* field = table ? table->field(function.substr(dot + 1)) : nullptr;
        // A secret field is answered just as an unknown one, so the reply does not tell that the
        // field exists, and its values never enter the list.
        if (!field || isSecretMember(table->name, field->member))
            return Reply::noRecords();
        // The name comes from the request and can point at any table, so the right to consult that
        // table is asked for before its values are read.
        if (!ctx.server.allowed(ctx.principal, table->name, Server::Right::Consult))
            return Reply::error(403, "Usuário sem permissão para esta operação");
        ReadQuery q;
        q.deleted = false;
        // Ordering by the field makes the limit below keep the first values in order rather than
        // an arbitrary set.
        q.order.push_back(field);
        if (!restriction.empty()) {
            std::string pattern;
            // The restriction is a literal prefix, so the LIKE wildcards in it are escaped:
            // "10%_a" becomes "10\%\_a", and the "%" added afterwards is the one wildcard left.
            // Without this a typed "%" would match everything.
            for (char ch : restriction) {
                if (ch == '%' || ch == '_' || ch == '\\')
                    pattern += '\\';
                pattern += ch;
            }
            SqlFragment c = fieldExpression(*field);
            c.sql += " LIKE ? ESCAPE '\\'";
            c.values.emplace_back(pattern + "%");
            q.conditions.push_back(c);
        }
        // Several records can hold the same value; the set lets each text into the options once.
        std::set<std::string> seen;
        for (const std::string& text : ctx.server.records().read(ctx.principal.company, *table, q)) {
            auto row = nlohmann::json::parse(text);
            auto it = row.find(field->member);
            if (it == row.end() || it->is_null())
                continue;
            // Strings are taken without their JSON quotes; other types use their JSON text, so the
            // number 12 becomes "12".
            std::string value = it->is_string() ? it->get<std::string>() : it->dump();
            if (!value.empty() && seen.insert(value).second)
                options.push_back(value);
            // The limit counts distinct values, not records: a hundred records sharing one value
            // use up one of the 50 places.
            if (options.size() >= 50)
                break;
        }
    } else {
        return Reply::noRecords();
    }
    // Applies to both branches: a registered function that returns an empty list is answered with
    // no records too.
    if (options.empty())
        return Reply::noRecords();
    nlohmann::json rows = nlohmann::json::array();
    int ref = 0;
    for (const std::string& o : options)
        rows.push_back({{"referencia", ++ref}, {"opcao", o}});
    return Reply::json(rows);
}

// ---- locks and sessions -----------------------------------------------------------------------

// Locks that guard a whole screen rather than a record (one user at a time on it); named like a
// table, with reference 1.
std::optional<std::string> screenLock(const std::string& name)
{
    // The lower-cased name is what is returned, so different spellings of the screen's name meet
    // on the same lock.
    const std::string lower = qv::toLowerAscii(name);
    if (lower == "telaremessaretorno")
        return lower;
    return std::nullopt;
}

// The name a lock is kept under: the table's, or a screen lock's.
std::optional<std::string> lockName(const std::string& name)
{
    // Taking and releasing a lock both get their name here. Keep it that way: a lock kept under
    // one spelling would not be found under another.
    if (const TableInfo* table = findTable(name))
        return table->name;
    return screenLock(name);
}

Reply lockRoute(RequestContext& ctx)
{
    // BloquearRegistro/<table>/id=<ref>&...&bloqueioregistro=<user> (or verificaregistro=<user>)
    const auto name = lockName(segment(ctx, 0));
    if (!name)
        return Reply::error(400, "Tabela desconhecida: " + segment(ctx, 0));
    // The user written in the path is not read: the lock is taken or tested for the user of the
    // credentials, so nobody can lock in another's name.
    Pairs f = ctx.filter(1);
    auto id = toInteger(valueOf(f, "id"));
    if (!id)
        return Reply::error(400, "Bloqueio sem id do registro");
    auto& locks = ctx.server.locks();
    // A missing or unreadable login counts as 0 here and does not refuse the lock.
    auto login = toInteger(valueOf(f, "referencialogin")).value_or(0);
    // Only asks, and takes nothing. Another user may lock the record right after a "free" answer,
    // so the result of lock() below is the one that decides.
    if (has(f, "verificaregistro"))
        return locks.isFree(ctx.principal.company, *name, *id, ctx.principal.user)
                   ? Reply::text("Registro livre")
                   : Reply::text("Sendo alterado por outro usuário.");
    // A record in use is an ordinary text answer, not an error reply; the client tells the two
    // cases apart by the wording.
    if (!locks.lock(ctx.principal.company, *name, *id, ctx.principal.user, static_cast<std::int32_t>(login)))
        return Reply::text("Sendo alterado por outro usuário.");
    return Reply::text("Registro bloqueado");
}

Reply releaseRoute(RequestContext& ctx)
{
    // LiberarRegistro/tabela=<table>&id=<ref>&...
    Pairs f = ctx.filter(0);
    const auto name = lockName(valueOf(f, "tabela"));
    auto id = toInteger(valueOf(f, "id"));
    if (!name || !id)
        return Reply::error(400, "Liberação sem tabela ou id válidos");
    // Being held by another user is the one outcome refused. The others are answered as released,
    // so a client may repeat a release without getting an error.
    if (ctx.server.locks().release(ctx.principal.company, *name, *id, ctx.principal.user) ==
        LockTable::Release::HeldByOther)
        return Reply::error(400, "Registro bloqueado por outro usuário");
    return Reply::text("Registro liberado");
}

Reply releaseAllRoute(RequestContext& ctx)
{
    // LiberarRegistroTodos/<user>/<company>/<login>
    if (!sameCompany(ctx, segment(ctx, 1)))
        return Reply::error(403, "Empresa não confere com as credenciais");
    // Here the login has to be a number, unlike in lockRoute, where a missing one is taken as 0.
    // The user segment is not read; the credentials give the user.
    auto login = toInteger(segment(ctx, 2));
    if (!login)
        return Reply::error(400, "Login inválido");
    ctx.server.locks().releaseAll(ctx.principal.company, ctx.principal.user, static_cast<std::int32_t>(*login));
    return Reply::text("Registros liberados");
}

// Session answers: a refusal is the string "{error:...}".
Reply sessionRoute(RequestContext& ctx, bool open)
{
    // SetarLogin|LiberarLogin/<user>/<company>/<login>/<edition>/<terminal token>/<version>/<number>
    if (!sameCompany(ctx, segment(ctx, 1)))
        return Reply::text("{error:Empresa não confere com as credenciais}", 403);
    // Checked before anything changes, so a malformed login neither opens a session nor releases a
    // lock.
    auto login = toInteger(segment(ctx, 2));
    if (!login)
        return Reply::text("{error:Login inválido}", 400);
    auto& locks = ctx.server.locks();
    auto l = static_cast<std::int32_t>(*login);
    if (open) {
        locks.openSession(ctx.principal.company, ctx.principal.user, l);
    } else {
        // Login 0: only the user's open records are released; the session stays. Otherwise the
        // session ends, and the token it came with: the token's end first, in the token file
        // before the answer, so that no crash brings it back; one the file cannot take now is
        // refused, and the session goes on as it was.
        if (l != 0 && !ctx.server.settings().endToken(ctx.principal.tokenSha256))
            return Reply::text("{error:A sessão não pôde ser encerrada agora: o arquivo de sessões do servidor está ocupado "
                               "por outro programa. Saia de novo em instantes}",
                               503);
        // Reached by both kinds of logout, and for a real login only after its token has ended.
        // The locks go before the session is closed, so the user's records do not stay held by a
        // session that is gone.
        locks.releaseAll(ctx.principal.company, ctx.principal.user, l);
        if (l != 0)
            locks.closeSession(ctx.principal.company, ctx.principal.user, l);
    }
    return Reply::text("OK");
}

// ---- ping, password, version ------------------------------------------------------------------

Reply pingRoute(RequestContext& ctx)
{
    // A missing parameter becomes an empty company, which sameCompany refuses, so it gets the same
    // 404 as an unknown one.
    auto it = ctx.query.find("databasecliente");
    std::string ref = it == ctx.query.end() ? "" : it->second;
    if (!sameCompany(ctx, ref))
        return Reply::text("Empresa não encontrada", 404);
    return Reply::text("OK");
}

} // namespace

// Takes the server and not the outcome of the reset, so the text cannot differ between an address
// that is registered and one that is not.
Reply passwordResetReply(const Server& server)
{
    // No e-mail leaves this server: the notice says where a new password is kept.
    return Reply::text("OK|Msg:Se o e-mail estiver cadastrado, a senha foi alterada. O servidor local não envia e-mail: "
                       "a nova senha fica no arquivo " + server.credentialsFile().string() +
                       ", na seção do usuário, chave UsuarioSenha.");
}

namespace {

Reply resetPasswordRoute(RequestContext& ctx)
{
    // ResetarSenha/<e-mail>/<company>
    std::string email = segment(ctx, 0);
    if (!sameCompany(ctx, segment(ctx, 1)))
        return Reply::error(403, "Empresa não confere com as credenciais");
    // The dereference relies on the sameCompany test above, which fails for a segment that is not
    // a number; keep the two in this order.
    auto company = static_cast<std::int32_t>(*toInteger(segment(ctx, 1)));
    // An address that matches no user changes nothing and falls through to the same reply.
    if (auto user = ctx.server.settings().userByEmail(company, email))
        ctx.server.settings().resetPassword(user->ref);
    return passwordResetReply(ctx.server);
}

Reply versionRoute(RequestContext& ctx)
{
    // The whole question is in the first segment. The version key is matched by its beginning and
    // the rest is ignored; the prerequisite key carries a company after the "$", so
    // "Sv@Info!Prerequisito$3" asks for company 3; the clock key must match exactly.
    std::string key = segment(ctx, 0);
    if (key.rfind("Sv@Info!Versao@", 0) == 0)
        return Reply::json(nlohmann::json::array({{{"versao", ctx.server.settings().systemVersion()}}}));
    if (key.rfind("Sv@Info!Prerequisito$", 0) == 0) {
        if (!sameCompany(ctx, key.substr(std::string("Sv@Info!Prerequisito$").size())))
            return Reply::error(403, "Empresa não confere com as credenciais");
        return Reply::json(nlohmann::json::array({{{"prerequisito", ""}}}));
    }
    if (key == "Sv@Info!DataHora")
        return Reply::json(nlohmann::json::array({{{"dataHora", serverClock()}}}));
    return Reply::error(404, "Consulta de versão desconhecida");
}

// ---- files ------------------------------------------------------------------------------------

struct FileRequest {
    // Both fields are filled when locateFile returns nothing; after a refusal they must not be
    // used.
    std::filesystem::path path;
    std::string name;
    bool generated = false;   // made on request: the answer names it
};

// The file a request names, inside the files folder; the company segment is the caller's or
// "1", the shared set of the maker's files.
std::optional<Reply> locateFile(RequestContext& ctx, FileRequest& out)
{
    // Returns nothing on success, with `out` filled, and a ready reply otherwise. Both file routes
    // share it, so their paths must keep the same first four segments: name, reference, company,
    // and version or MD5.
    std::string name = segment(ctx, 0);
    std::string company = segment(ctx, 2);
    // A source registered for the name is tried before the folder, so it hides a stored file of
    // the same name. Its files are made from a company's data, and the shared company "1" gets no
    // exception here.
    if (auto source = ctx.server.fileSource(name)) {
        if (!sameCompany(ctx, company))
            return Reply::error(403, "Empresa não confere com as credenciais");
        auto ref = toInteger(segment(ctx, 1));
        if (!ref)
            return Reply::error(400, "Referência inválida");
        // A source may give no path, or one where no regular file stands; both end as no records.
        auto made = (*source)(ctx, *ref, segment(ctx, 3));
        if (!made || !std::filesystem::is_regular_file(*made))
            return Reply::noRecords();
        out.path = *made;
        // The last part of the path alone is sent, so the client does not see where the server
        // keeps the file.
        out.name = made->filename().string();
        out.generated = true;
        return std::nullopt;
    }
    if (company != "1" && !sameCompany(ctx, company))
        return Reply::error(403, "Empresa não confere com as credenciais");
    // The name comes from the request, so it is resolved by joinUnder, and one it rejects is
    // answered with 400 before the disk is looked at.
    auto path = qv::paths::joinUnder(ctx.server.filesDir(), name);
    if (!path)
        return Reply::error(400, "Nome de arquivo inválido");
    if (!std::filesystem::is_regular_file(*path))
        return Reply::noRecords();
    out.path = *path;
    out.name = path->filename().string();
    return std::nullopt;
}

// A file's answer: its bytes in base64 and what the client keeps of it. The base64 text is put in
// as it is (its letters need no escaping in JSON): a made month's file is megabytes of it, and
// passing it through the JSON writer cost more than reading the file.
std::string fileAnswer(std::string_view bytes, std::int64_t segmentNumber, std::int64_t size, const std::string& name = {})
{
    // The file name can hold characters that need escaping, so it goes through the JSON writer
    // with the other members; the file's content alone is joined by hand.
    const std::string rest = nlohmann::ordered_json{
        {"nomeArquivo", name},
        {"segmento", segmentNumber},
        {"tamanho", size},
        {"pagamentoInicial", "1899-12-30T00:00:00.000Z"},
        {"pagamentoFinal", "1899-12-30T00:00:00.000Z"},
        {"referencia", 0},
        {"baseDadosCliente", 0},
        {"referenciaLocal", 0},
        {"referenciaLogin", 0},
        {"versaoDB", 0},
        {"isProcesso", "N"},
        {"loginUsuario_Ref", 0},
        {"versaoSistema", ""},
    }.dump();
    std::string out;
    // Base64 turns each 3 bytes, or a part of them, into 4 letters: 10 bytes give 16, and 10 / 3 *
    // 4 + 4 is 16 too. The last 16 cover the 14 characters written around the content, so the text
    // is not moved while it grows.
    out.reserve(bytes.size() / 3 * 4 + 4 + rest.size() + 16);
    out += "{\"arquivo\":\"";
    out += base64Encode(bytes);
    out += "\",";
    out.append(rest, 1);   // its members after the opening brace
    return out;
}

Reply fileRoute(RequestContext& ctx)
{
    // AtualizaArquivo/<name>/<ref>/<company>/<local MD5 or version>
    FileRequest file;
    if (auto refused = locateFile(ctx, file))
        return *refused;
    std::string bytes = readWholeFile(file.path);
    std::string localMd5 = segment(ctx, 3);
    // The segment may hold a version in place of an MD5, and its length of 32 tells them apart.
    // When the sums match, the content is sent empty but "tamanho" still gives the file's full
    // size.
    bool current = localMd5.size() == 32 && qv::toLowerAscii(localMd5) == md5Hex(bytes);
    Reply r;
    // Segment 0 marks an answer after which nothing follows, the same mark partialFileRoute puts
    // on its last segment.
    r.body = fileAnswer(current ? std::string_view() : std::string_view(bytes), 0, static_cast<std::int64_t>(bytes.size()),
                        file.generated ? file.name : std::string());
    return r;
}

Reply partialFileRoute(RequestContext& ctx)
{
    // AtualizaArquivoParcial/<name>/<ref>/<company>/<version>/<segment from 1>
    FileRequest file;
    if (auto refused = locateFile(ctx, file))
        return *refused;
    auto n = toInteger(segment(ctx, 4));
    // Segments count from 1, and 0 is kept for marking the last one in the answer. The test also
    // keeps the subtraction below from wrapping round.
    if (!n || *n < 1)
        return Reply::error(400, "Segmento inválido");
    // A configured size of 0 would divide by zero further down, so at least one byte is used.
    std::size_t size = std::max<std::size_t>(1, ctx.server.fileSegmentSize());
    const auto index = static_cast<std::uintmax_t>(*n) - 1;
    // A huge segment number could make index * size wrap round to a small offset and return the
    // wrong bytes; such a number is past the end of any file anyway.
    if (index > UINTMAX_MAX / size)
        return Reply::noRecords();
    // Only the segment asked for is read: a made month's file is many segments long.
    const qv::FileSpan part = qv::readFileSpan(file.path, index * size, size);
    // `part.size` is the size of the whole file, rounded up here to segments: 2500 bytes in
    // segments of 1000 give 3499 / 1000 = 3. An empty file still counts as one segment, so it is
    // answered with empty content and not as missing.
    std::uintmax_t count = std::max<std::uintmax_t>(1, (part.size + size - 1) / size);
    // With those 3 segments, asking for the fourth gives index 3 and no records.
    if (index >= count)
        return Reply::noRecords();
    // The third of 3 segments is answered with number 0 and the first two with their own numbers,
    // so the client knows when to stop asking.
    bool last = index + 1 == count;
    Reply r;
    r.body = fileAnswer(part.bytes, last ? 0 : *n, static_cast<std::int64_t>(part.size),
                        file.generated ? file.name : std::string());
    return r;
}

// ---- change log -------------------------------------------------------------------------------

Reply logRoute(RequestContext& ctx)
{
    const TableInfo* log = findTable("Log");
    // The request's filter is split in two: `exact` takes the conditions on table and action,
    // written here, and `out` the rest, which readRecords interprets.
    Pairs in = ctx.filter(0);
    Pairs out;
    std::vector<SqlFragment> exact;
    // The log of a table is read with the consult right of that table's form; the whole log
    // (no table named) only by a caller with every guarded form's right.
    std::string table;
    for (const auto& [k, v] : in)
        if (k == "tabela") table = v;
    // Rows name their table by its dictionary name: another name matches none.
    if (!table.empty() && !findTable(table))
        return Reply::noRecords();
    if (!table.empty() ? !ctx.server.allowed(ctx.principal, table, Server::Right::Consult)
                       : !ctx.server.allowedEverywhere(ctx.principal, Server::Right::Consult))
        return Reply::error(403, "Usuário sem permissão para esta operação");
    for (const auto& [k, v] : in) {
        // In this route "id" means the record the log speaks of, not the log's own row, so it is
        // renamed before readRecords sees it.
        if (k == "id") {
            out.emplace_back("valorref", v);   // the record's reference
        } else if (k == "tabela" || k == "acao") {
            SqlFragment c = fieldExpression(*log->field(k));
            // Compared without regard to case but as a whole value, so "acao=incl" does not find a
            // longer action. The value is bound as a parameter and never becomes part of the SQL.
            c.sql = "lower(" + c.sql + ") = lower(?)";
            c.values.emplace_back(v);
            exact.push_back(c);
        } else {
            out.emplace_back(k, v);
        }
    }
    return ctx.server.readRecords(ctx, *log, out, exact);
}

Reply logImageRoute(RequestContext& ctx)
{
    // Unlike in the Log route, "id" here is the log row itself, whose stored image is wanted.
    auto id = toInteger(valueOf(ctx.filter(0), "id"));
    if (!id)
        return Reply::readError("LogSistemaJson exige id");
    auto image = ctx.server.records().logImage(ctx.principal.company, *id);
    if (!image)
        return Reply::noRecords();
    {
        const TableInfo* logTable = findTable("Log");
        auto row = logTable ? ctx.server.records().get(ctx.principal.company, *logTable, *id) : std::nullopt;
        const std::string table = row ? row->value("tabela", std::string()) : std::string();
        // The right asked for is that of the table the log row is about, read from the row: the
        // image shows that table's data. It stands before any part of the image is sent.
        if (!ctx.server.allowed(ctx.principal, table, Server::Right::Consult))
            return Reply::error(403, "Usuário sem permissão para esta operação");
    }
    // Images written before every secret was masked are masked as they leave.
    if (const TableInfo* logTable = findTable("Log")) {
        if (auto row = ctx.server.records().get(ctx.principal.company, *logTable, *id)) {
            if (const TableInfo* t = findTable(row->value("tabela", std::string()))) {
                // Masking works on members, so it is done when the image parses as an object; the
                // table from the log row tells which members are secret.
                nlohmann::json data = qv::parseJsonOrDiscarded(*image);
                if (data.is_object()) {
                    maskSecretMembers(*t, data);
                    image = data.dump();
                }
            }
        }
    }
    // The image goes out as a string inside "json", not as a nested object, so the client has to
    // parse it a second time.
    return Reply::json(nlohmann::json::array({{{"json", *image}}}));
}

} // namespace

// Replaces the table's earlier list whole instead of adding to it. The list is looked up on each
// Filtro request, so a change shows from the next one.
void setFilterFieldsFirst(const std::string& table, std::vector<std::string> fields)
{
    std::lock_guard g(firstFieldsMutex());
    firstFields()[qv::toLowerAscii(table)] = std::move(fields);
}

// Binds each route name to its handler and to the callers let in. Company checks and table rights
// are not made here: a new handler that takes a company or table from the request has to test it
// itself, as those above do.
void registerCoreRoutes(Server& server)
{
    const Callers before = Callers::serviceAccount();   // also before a company is chosen
    const Callers anyUser = Callers::anyUser();

    server.addRoute("GET", "Processo", anyUser, processRoute);
    server.addRoute("GET", "Filtro", anyUser, filterRowsRoute);
    server.addRoute("GET", "opcaoFiltro", anyUser, [](RequestContext& ctx) {
        auto f = ctx.filter(0);
        return optionsReply(ctx, valueOf(f, "funcao"), valueOf(f, "restricao"));
    });
    // The same list as opcaoFiltro under another parameter name; without a restriction it starts
    // from the first values of the field.
    server.addRoute("GET", "funcaoOpcaoFiltro", anyUser, [](RequestContext& ctx) {
        return optionsReply(ctx, valueOf(ctx.filter(0), "funcaoopcao"), "");
    });
    server.addRoute("GET", "BloquearRegistro", anyUser, lockRoute);
    server.addRoute("GET", "LiberarRegistro", anyUser, releaseRoute);
    server.addRoute("GET", "LiberarRegistroTodos", anyUser, releaseAllRoute);
    // Opening and closing share one handler, since their paths and checks are the same; the flag
    // chooses between them.
    server.addRoute("GET", "SetarLogin", anyUser, [](RequestContext& ctx) { return sessionRoute(ctx, true); });
    server.addRoute("GET", "LiberarLogin", anyUser, [](RequestContext& ctx) { return sessionRoute(ctx, false); });
    server.addRoute("POST", "PingOffline", before, pingRoute);
    server.addRoute("POST", "ResetarSenha", before, resetPasswordRoute);
    server.addRoute("GET", "VersaoSistema", before, versionRoute);
    server.addRoute("GET", "AtualizaArquivo", anyUser, fileRoute);
    server.addRoute("GET", "AtualizaArquivoParcial", anyUser, partialFileRoute);
    server.addRoute("GET", "Log", anyUser, logRoute);
    server.addRoute("GET", "LogSistemaJson", anyUser, logImageRoute);
}

} // namespace qv::server
