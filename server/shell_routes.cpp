#include "shell_routes.h"
#include "message_routes.h"
#include "lookup_routes.h"

#include "row_access.h"
#include "table_rights.h"

#include <openssl/crypto.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>

#include "base64.h"
#include "datetime.h"
#include "hash.h"
#include "ini_file.h"
#include "random.h"
#include "uFuncoesApoioSistema.h"

namespace qv::server {

namespace {

using Json = nlohmann::json;

std::string trim(const std::string& s)
{
    auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

bool sameSecret(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

// A password digest as the client's hash writes it: 32 upper-case hexadecimal characters.
bool isDigest(const std::string& s)
{
    return s.size() == 32 && std::all_of(s.begin(), s.end(), [](char c) {
               return std::isdigit(static_cast<unsigned char>(c)) || (c >= 'A' && c <= 'F');
           });
}

std::string passwordDigest(const std::string& clear) { return TFuncoesApoioSistema::MD5String(clear); }

// The own rights of a user on one form.
// The token file could not take the end of a user's sessions now: what asked for it is refused.
constexpr const char* kSessionsBusy =
    "As sessões deste usuário não puderam ser encerradas agora: o arquivo de sessões do servidor está ocupado por outro "
    "programa. Nada foi alterado; tente de novo em instantes";

class SessionsBusy : public std::runtime_error {
public:
    SessionsBusy() : std::runtime_error(kSessionsBusy) {}
};

struct Rights {
    bool consult = true, insert = true, update = true, remove = true;
};

struct Failure {
    int count = 0;
    std::chrono::system_clock::time_point first, last;
};

// Settings every new company starts with.
const std::pair<const char*, const char*> kDefaultSettings[] = {
    {"FormaCampo", "3"},
    {"AdicionaProdutoAutomaticamente", "S"},
};

// A CNPJ made of the digits 11 222 333 <company, 4 digits> and its two check digits.
std::string demoCnpj(std::int32_t company)
{
    std::string base = "11222333" + std::string(4 - std::min<std::size_t>(4, std::to_string(company % 10000).size()), '0') +
                       std::to_string(company % 10000);
    auto dv = [](const std::string& digits, std::initializer_list<int> weights) {
        int sum = 0;
        std::size_t i = 0;
        for (int w : weights) sum += (digits[i++] - '0') * w;
        int r = sum % 11;
        return static_cast<char>('0' + (r < 2 ? 0 : 11 - r));
    };
    base += dv(base, {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2});
    base += dv(base, {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2});
    return base;
}

class ShellRoutes {
public:
    ShellRoutes(Server& server, ShellRouteOptions options) : server_(server), options_(options) {}

    // ---- records helpers
    std::vector<Json> rows(std::int32_t company, const char* tableName, std::vector<SqlFragment> conditions)
    {
        return liveRows(server_.records(), company, *findTable(tableName), std::move(conditions));
    }

    Author authorOf(const RequestContext& ctx) const { return ctx.author(); }

    Author systemAuthor(std::int32_t company) const
    {
        Author a;
        a.company = company;
        a.userName = "ServidorLocal";
        return a;
    }

    std::optional<Json> userByLogin(std::int32_t company, const std::string& login)
    {
        auto r = rows(company, "usuario", {equalsText("login", trim(login))});
        if (r.empty()) return std::nullopt;
        return r.front();
    }

    // The seeds below are looked at without a lock, as every login finds them in place; the seed
    // lock is taken only when one is missing, and what is missing is looked at again under it, so
    // that two logins never write it twice.
    std::vector<const RightsForm*> missingForms(std::int32_t company)
    {
        std::set<std::string> present;
        for (const Json& row : rows(company, "PermissaoFormulario", {})) present.insert(textNoCase(row, "nome"));
        std::vector<const RightsForm*> missing;
        for (const RightsForm& f : rightsForms())
            if (!present.count(f.name)) missing.push_back(&f);
        return missing;
    }

    void ensureForms(std::int32_t company)
    {
        if (missingForms(company).empty()) return;
        std::lock_guard g(seedMutex_);
        const TableInfo* t = findTable("PermissaoFormulario");
        for (const RightsForm* f : missingForms(company))
            server_.records().insert(systemAuthor(company), *t, Json{{"nome", f->name}, {"titulo", f->title}});
    }

    // Whether the company has a live row of the table: its first one read, not all of them.
    bool anyLiveRow(std::int32_t company, const char* tableName)
    {
        ReadQuery q;
        q.deleted = false;
        q.page = 1;
        q.pageSize = 1;
        return !server_.records().read(company, *findTable(tableName), q).empty();
    }

    void ensureSettings(std::int32_t company)
    {
        if (anyLiveRow(company, "config")) return;
        std::lock_guard g(seedMutex_);
        if (anyLiveRow(company, "config")) return;
        const TableInfo* t = findTable("config");
        for (const auto& [k, v] : kDefaultSettings)
            server_.records().insert(systemAuthor(company), *t, Json{{"descricao", k}, {"conteudo", v}, {"status", "Ativo"}});
    }

    // The own-company row, given a CNPJ when it has none (a login needs one per company).
    Json ensureProfile(std::int32_t company, const std::string& name)
    {
        {
            auto r = rows(company, "minhaempresa", {});
            if (!r.empty() && !trim(textNoCase(r.front(), "cnpjCpf")).empty()) return r.front();
        }
        std::lock_guard g(seedMutex_);
        const TableInfo* t = findTable("minhaempresa");
        auto r = rows(company, "minhaempresa", {});
        if (r.empty()) {
            Json row{{"razaoSocial", name}, {"nomeFantasia", name}, {"status", "Ativo"}, {"cnpjCpf", demoCnpj(company)}};
            row["referencia"] = server_.records().insert(systemAuthor(company), *t, row);
            return row;
        }
        Json row = r.front();
        if (trim(textNoCase(row, "cnpjCpf")).empty()) {
            row["cnpjCpf"] = demoCnpj(company);
            server_.records().update(systemAuthor(company), *t, integer(row, "referencia"), Json{{"cnpjCpf", row["cnpjCpf"]}});
        }
        return row;
    }

    Rights rightsOf(const Principal& p, const std::string& form)
    {
        return Rights{server_.holdsRight(p, form, Right::Consult), server_.holdsRight(p, form, Right::Insert),
                      server_.holdsRight(p, form, Right::Update), server_.holdsRight(p, form, Right::Remove)};
    }

    bool isAdministrator(const Principal& p) { return server_.isAdministrator(p); }

    static Reply refused() { return Reply::error(403, "Usuário sem permissão para esta operação"); }

    // ---- login
    // Failed proofs per key (a login over every address, or a login on a device it entered from
    // before): the first maxFailedLogins are free; after them each proof waits a delay that
    // doubles with every further failure, up to the window, from the last failure. Failures are
    // forgotten a window after the last. Answers how long the proof must still wait (nothing:
    // it may be checked now).
    std::optional<std::chrono::seconds> waitBeforeProof(const std::string& key)
    {
        std::lock_guard g(mutex_);
        auto it = failures_.find(key);
        if (it == failures_.end()) return std::nullopt;
        const auto now = server_.now();
        if (now - it->second.last > options_.failureWindow) {
            failures_.erase(it);
            return std::nullopt;
        }
        if (it->second.count < options_.maxFailedLogins) return std::nullopt;
        const int doublings = std::min(it->second.count - options_.maxFailedLogins, 30);
        const auto delay = std::min<std::chrono::system_clock::duration>(options_.firstLoginDelay * (std::int64_t(1) << doublings),
                                                                        options_.failureWindow);
        const auto remaining = it->second.last + delay - now;
        if (remaining <= std::chrono::system_clock::duration::zero()) return std::nullopt;
        return std::chrono::ceil<std::chrono::seconds>(remaining);
    }
    // The caller holds mutex_.
    void countFailure(const std::string& key)
    {
        Failure& fl = failures_[key];
        fl.last = server_.now();
        if (fl.count == 0) fl.first = fl.last;
        ++fl.count;
    }
    static Reply tooManyFailures(std::chrono::seconds wait)
    {
        Reply r = Reply::error(429, "Muitas tentativas de acesso sem sucesso para este usuário. Aguarde " +
                                        std::to_string(wait.count()) + " segundos e tente novamente.");
        r.headers.emplace_back("Retry-After", std::to_string(wait.count()));
        return r;
    }

    // Whether the proof is the user's password; a row without a digest takes it from the
    // server's own users (first login of a seeded user) and keeps its digest from then on. The
    // new password of a reset, used for the first time, becomes the password.
    bool passwordMatches(std::int32_t company, const Json& user, const std::string& login, const std::string& proof)
    {
        auto entry = server_.settings().userByEmail(company, login);
        const Settings::ResetUse reset =
            entry ? server_.settings().takeResetPassword(entry->ref, proof) : Settings::ResetUse::NotIt;
        if (reset == Settings::ResetUse::SessionsBusy) throw SessionsBusy();
        if (reset == Settings::ResetUse::Taken) {
            server_.records().update(systemAuthor(company), *findTable("usuario"), integer(user, "referencia"),
                                     Json{{"senha", passwordDigest(proof)}});
            return true;
        }
        const std::string stored = textNoCase(user, "senha");
        if (!stored.empty()) return sameSecret(passwordDigest(proof), stored);
        if (!entry || !sameSecret(sha256Hex(proof), entry->passwordSha256)) return false;
        server_.records().update(systemAuthor(company), *findTable("usuario"), integer(user, "referencia"),
                                 Json{{"senha", passwordDigest(proof)}});
        return true;
    }

    // Why a login that proves a password the user had may no longer enter: the password the
    // administrator changed, or the user deleted. Told only to whom proves that password (to
    // anyone else a login refused reads the same whatever the reason); nothing otherwise.
    std::optional<std::string> endedLogin(const std::string& login, const std::string& proof, std::optional<std::int64_t> onlyCompany)
    {
        const std::string digest = passwordDigest(proof);
        const TableInfo* users = findTable("usuario");
        for (const CompanyEntry& c : server_.settings().companies()) {
            if (onlyCompany && *onlyCompany != c.ref) continue;
            if (userByLogin(c.ref, login)) {
                std::lock_guard g(mutex_);
                auto it = earlierPasswords_.find({c.ref, qv::toLowerAscii(trim(login))});
                if (it != earlierPasswords_.end() && sameSecret(digest, it->second))
                    return "A senha deste usuário foi alterada: entre com a nova senha (se não a tem, peça-a ao "
                           "administrador da empresa)";
                continue;
            }
            ReadQuery q;
            q.deleted = true;
            q.conditions.push_back(equalsText("login", trim(login)));
            for (const std::string& stored : server_.records().read(c.ref, *users, q)) {
                const Json row = Json::parse(stored, nullptr, false);
                if (row.is_object() && sameSecret(digest, textNoCase(row, "senha")))
                    return "Usuário excluído: este usuário não tem mais acesso ao sistema. Fale com o administrador da empresa";
            }
        }
        return std::nullopt;
    }

    Reply token(RequestContext& ctx)
    {
        auto f = ctx.filter(0);
        std::string login = trim(filterValue(f, "usuario").value_or(""));
        if (login.empty() && !ctx.principal.serviceAccount) login = ctx.principal.userEmail;
        if (login.empty()) return Reply::readError("usuario não informado");
        std::optional<std::int64_t> onlyCompany;
        if (auto id = filterValue(f, "id")) {
            try {
                onlyCompany = std::stoll(*id);
            } catch (...) {
                return Reply::readError("valor inválido para id: " + *id);
            }
        }
        std::string device = trim(filterValue(f, "tokenequipamento").value_or(""));
        // Failures count per login over every address, so guessing from many machines slows as
        // from one; a device the login entered from before counts its own, so strangers' guesses
        // never hold up the owner's computer.
        const std::string who = qv::toLowerAscii(login);
        std::string key = who;
        {
            std::lock_guard g(mutex_);
            if (!device.empty() && trusted_.count(who + "|" + device)) key = who + "|" + device;
        }

        auto header = ctx.headers.find("x-prova-senha");
        std::optional<std::string> proof;
        if (header != ctx.headers.end()) proof = tryBase64Decode(header->second);
        if (auto wait = waitBeforeProof(key)) return tooManyFailures(*wait);

        Json answer = Json::array();
        if (proof && !proof->empty()) {
            for (const CompanyEntry& c : server_.settings().companies()) {
                if (onlyCompany && *onlyCompany != c.ref) continue;
                auto user = userByLogin(c.ref, login);
                if (!user || !passwordMatches(c.ref, *user, login, *proof)) continue;
                auto entry = server_.settings().userByEmail(c.ref, login);
                if (!entry && server_.settings().addUser(c.ref, login, textNoCase(*user, "nome")))
                    entry = server_.settings().userByEmail(c.ref, login);   // made on the users screen, first login
                // Every login has a token of its own.
                const std::string token = entry ? server_.settings().issueToken(entry->ref) : std::string();
                if (token.empty()) continue;
                Json profile = ensureProfile(c.ref, c.name);
                ensureForms(c.ref);
                ensureSettings(c.ref);
                std::int32_t loginRef, deviceRef;
                {
                    std::lock_guard g(mutex_);
                    loginRef = nextLogin_++;
                    if (device.empty()) device = randomToken(32);
                    auto d = devices_.find(device);
                    if (d == devices_.end()) d = devices_.emplace(device, static_cast<std::int32_t>(devices_.size() + 1)).first;
                    deviceRef = d->second;
                }
                Json row{{"referencia", c.ref},
                         {"token", token},
                         {"cnpjCpf", textNoCase(profile, "cnpjCpf")},
                         {"nome", textNoCase(profile, "razaoSocial").empty() ? c.name : textNoCase(profile, "razaoSocial")},
                         {"produto", "Quorvel"},
                         {"refCliente", c.ref},
                         {"usuario", login},
                         {"ambienteTeste", options_.testEnvironment},
                         {"referenciaLogin", loginRef},
                         {"tokenEquipamento", device},
                         {"tokenEquipamentoRef", deviceRef}};
                for (const char* m : {"telefone", "cep", "logradouro", "numero", "bairro", "cidade", "uf"})
                    row[m] = textNoCase(profile, m);
                answer.push_back(row);
            }
        }
        const std::optional<std::string> ended =
            answer.empty() && proof && !proof->empty() ? endedLogin(login, *proof, onlyCompany) : std::nullopt;
        std::lock_guard g(mutex_);
        if (answer.empty()) {
            // Only a wrong proof counts: a call without one proves nothing and locks nobody out.
            if (proof && !proof->empty()) countFailure(key);
            return noStore(Reply::error(403, ended ? *ended : std::string("Usuário ou senha inválidos")));
        }
        failures_.erase(key);
        trusted_.insert(who + "|" + device);
        return noStore(Reply::json(answer));
    }

    // An answer with a token is kept by no cache.
    static Reply noStore(Reply r)
    {
        r.headers.emplace_back("Cache-Control", "no-store");
        r.headers.emplace_back("Pragma", "no-cache");
        return r;
    }

    // A supervisor's release at the counter: the login and password come in the body, the answer
    // carries only the user's counter role (never a digest). Failures count per login and caller
    // like the login's.
    Reply releaseBySupervisor(RequestContext& ctx)
    {
        Json body;
        if (!ctx.jsonBody(body) || !body.is_object()) return Reply::error(400, "Corpo inválido");
        const std::string login = trim(textNoCase(body, "usuario"));
        const std::string password = textNoCase(body, "senha");
        if (login.empty() || trim(password).empty()) return Reply::error(403, "Usuário ou senha inválidos");
        const std::string key = "master|" + std::to_string(ctx.principal.company) + "|" + qv::toLowerAscii(login);
        if (auto wait = waitBeforeProof(key)) return tooManyFailures(*wait);
        auto user = userByLogin(ctx.principal.company, login);
        const bool ok = user && passwordMatches(ctx.principal.company, *user, login, password);
        std::lock_guard g(mutex_);
        if (!ok) {
            countFailure(key);
            return Reply::error(403, "Usuário ou senha inválidos");
        }
        failures_.erase(key);
        return Reply::json(Json{{"operador_NFCe", textNoCase(*user, "operador_NFCe")}});
    }

    Reply resetPassword(RequestContext& ctx)
    {
        // ResetarSenha/<e-mail>/<company>
        if (ctx.segments.empty()) return Reply::error(400, "E-mail não informado");
        std::int32_t company = ctx.principal.company;
        if (ctx.segments.size() > 1) {
            try {
                company = static_cast<std::int32_t>(std::stoll(ctx.segments[1]));
            } catch (...) {
                company = 0;
            }
        }
        if (!ctx.principal.serviceAccount && company != ctx.principal.company)
            return Reply::error(403, "Empresa não confere com as credenciais");
        const std::string login = trim(ctx.segments[0]);
        // A reset only sends a new password (the current one stays good until the new one is
        // used), so nobody else's requests can lock the owner out. New passwords of one address
        // are limited per window: past the limit the answer is the same and the last password
        // sent stays the one to use. A known address answers as an unknown one does.
        {
            std::lock_guard g(mutex_);
            const auto agora = server_.now();
            Failure& f = resets_[qv::toLowerAscii(login)];
            if (f.count == 0 || agora - f.first > options_.failureWindow) f = Failure{0, agora, agora};
            if (++f.count > options_.maxResetsPerAddress) return passwordResetReply(server_);
        }
        // One user of one company: the company named, or (from the login screen, before a company
        // is chosen) the first company the e-mail is a user of; never every company at once.
        std::vector<std::int32_t> companies;
        for (const CompanyEntry& c : server_.settings().companies())
            if (company <= 0 ? userByLogin(c.ref, login).has_value() : c.ref == company) {
                companies.push_back(c.ref);
                break;
            }
        for (std::int32_t c : companies) {
            auto user = userByLogin(c, login);
            if (!user) continue;
            auto entry = server_.settings().userByEmail(c, login);
            // A user made on the users screen who never logged in gets the server's entry now.
            if (!entry && server_.settings().addUser(c, login, textNoCase(*user, "nome")))
                entry = server_.settings().userByEmail(c, login);
            if (!entry) continue;
            server_.settings().resetPassword(entry->ref);
        }
        return passwordResetReply(server_);
    }

    // ---- users
    Reply readUsers(RequestContext& ctx)
    {
        auto f = ctx.filter(0);
        std::vector<SqlFragment> extra;
        std::vector<std::pair<std::string, std::string>> rest;
        for (const auto& [k, v] : f) {
            if (k == "login") extra.push_back(equalsText("login", trim(v)));   // a login names one user exactly
            else rest.emplace_back(k, v);
        }
        if (!rightsOf(ctx.principal, "Usuario").consult) extra.push_back(equalsText("login", ctx.principal.userEmail));
        Reply r = server_.readRecords(ctx, *findTable("usuario"), rest, extra);
        if (r.status != 200) return r;
        Json list;
        try {
            list = Json::parse(r.body);
        } catch (...) {
            return r;
        }
        if (!list.is_array()) return r;
        for (Json& row : list)
            if (!equalsIgnoreCase(textNoCase(row, "login"), ctx.principal.userEmail))
                if (Json* s = member(row, "senha")) *s = "";   // another user's digest never leaves the server
        return Reply::json(list);
    }

    Reply writeUser(RequestContext& ctx)
    {
        Json body;
        if (!ctx.jsonBody(body)) return RequestContext::notJsonBody();
        if (!body.is_object()) return Reply::error(400, "Corpo da requisição não é um objeto JSON");
        const bool update = ctx.method == "POST" || integer(body, "referencia") > 0;
        Rights r = rightsOf(ctx.principal, "Usuario");
        if (update && !r.update) {
            // Without the users form's right a user changes its own row only, and only what is its
            // own to change (never its rights, status or limits).
            auto own = userByLogin(ctx.principal.company, ctx.principal.userEmail);
            if (!own || integer(*own, "referencia") != integer(body, "referencia")) return refused();
            static const std::set<std::string> personal{"referencia", "nome", "sobrenome", "senha", "login",
                                                        "email", "telefone", "celular"};
            for (auto it = body.begin(); it != body.end();) {
                if (personal.count(qv::toLowerAscii(it.key()))) ++it;
                else it = body.erase(it);
            }
            if (auto* login = member(body, "login"); login && login->is_string() &&
                qv::toLowerAscii(trim(login->get<std::string>())) != qv::toLowerAscii(trim(ctx.principal.userEmail)))
                return refused();
        } else if (update ? !r.update : !r.insert) {
            return refused();
        }
        for (auto it = body.begin(); it != body.end();) {
            if (equalsIgnoreCase(it.key(), "senha")) {
                std::string s = it.value().is_string() ? it.value().get<std::string>() : std::string();
                if (s.empty()) {
                    it = body.erase(it);   // nothing typed: the stored digest stays
                    continue;
                }
                if (!isDigest(s)) it.value() = passwordDigest(s);
            } else if (equalsIgnoreCase(it.key(), "login") && it.value().is_string()) {
                it.value() = qv::toLowerAscii(trim(it.value().get<std::string>()));
            }
            ++it;
        }
        std::optional<Json> stored;
        if (update) {
            auto r = rows(ctx.principal.company, "usuario", {equalsInteger("referencia", integer(body, "referencia"))});
            if (!r.empty()) stored = r.front();
        }
        if (stored) {
            if (auto refusal = refusedUserChange(ctx, *stored, &body)) return *refusal;
        }
        if (auto refusal = refusedToNonMaster(ctx, stored ? &*stored : nullptr, &body)) return *refusal;
        // A new password ends the user's other tokens (the session that changed its own goes on)
        // and any reset waiting for use: before the change is written, so that a token file that
        // cannot take the end refuses the change, and again after it, for a login made meanwhile.
        std::optional<UserEntry> passwordOf;
        std::string keep;
        bool newPassword = false;
        if (stored) {
            const Json* senha = member(body, "senha");
            newPassword = senha && senha->is_string() && senha->get<std::string>() != textNoCase(*stored, "senha");
            if (newPassword)
                if ((passwordOf = server_.settings().userByEmail(ctx.principal.company, textNoCase(*stored, "login")))) {
                    if (equalsIgnoreCase(textNoCase(*stored, "login"), ctx.principal.userEmail)) keep = ctx.principal.tokenSha256;
                    if (!server_.settings().passwordChanged(passwordOf->ref, keep)) return Reply::error(503, kSessionsBusy);
                }
        }
        ctx.body = body.dump();
        Reply reply = server_.writeRecord(ctx, *findTable("usuario"), false);
        if (newPassword && reply.status == 200) {
            std::lock_guard g(mutex_);
            earlierPasswords_[{ctx.principal.company, qv::toLowerAscii(trim(textNoCase(*stored, "login")))}] = textNoCase(*stored, "senha");
        }
        if (passwordOf && reply.status == 200 && !server_.settings().passwordChanged(passwordOf->ref, keep))
            return Reply::error(503, "A senha foi alterada, mas uma sessão aberta no mesmo instante não pôde ser encerrada: o "
                                     "arquivo de sessões do servidor está ocupado por outro programa; grave a senha de novo em instantes");
        if (!update && reply.status == 200) {
            try {
                std::string t = Json::parse(reply.body).get<std::string>();
                auto colon = t.find(':');
                std::int64_t id = std::stoll(t.substr(colon + 1));
                std::lock_guard g(mutex_);
                lastUser_[{ctx.principal.company, ctx.principal.user}] = id;
            } catch (...) {
                // an answer without the new user's id leaves the last user as it was
            }
        }
        return reply;
    }

    static bool inactive(const Json& user)
    {
        const std::string st = qv::toLowerAscii(trim(textNoCase(user, "status")));
        return st == "inativo" || st == "excluido";
    }

    // Why a change of a stored user row (`change` members over it; none: its deletion) is refused:
    // nobody deletes or deactivates itself, and the company keeps one active master user at least,
    // so that somebody can always enter and give rights.
    std::optional<Reply> refusedUserChange(const RequestContext& ctx, const Json& stored, const Json* change)
    {
        const bool own = equalsIgnoreCase(trim(textNoCase(stored, "login")), ctx.principal.userEmail);
        Json after = stored;
        if (change) {
            for (auto it = change->begin(); it != change->end(); ++it) {
                if (Json* m = member(after, it.key())) *m = it.value();
                else after[it.key()] = it.value();
            }
        }
        const bool removed = !change || inactive(after);
        if (own && !change)
            return Reply::error(400, "Não é possível excluir o próprio usuário: peça a outro administrador que faça a exclusão.");
        if (own && removed)
            return Reply::error(400, "Não é possível desativar o próprio usuário: peça a outro administrador que faça a alteração.");
        const bool wasMaster = boolean(stored, "master") && !inactive(stored);
        if (!wasMaster || (!removed && boolean(after, "master"))) return std::nullopt;
        for (const Json& u : rows(ctx.principal.company, "usuario", {}))
            if (integer(u, "referencia") != integer(stored, "referencia") && boolean(u, "master") && !inactive(u))
                return std::nullopt;
        return Reply::error(400, "Este é o último usuário master da empresa: marque outro usuário como master antes de " +
                                     std::string(change ? "alterar" : "excluir") + " este.");
    }

    // What only a master user may do to the users' rows, whatever the users form's rights: mark or
    // unmark master or administrator (a new user included), change another user's password or
    // login (the password reset goes to the login), and change or delete a master user. `change`:
    // the members a write gives (already in their stored form); none: the row's deletion.
    std::optional<Reply> refusedToNonMaster(const RequestContext& ctx, const Json* stored, const Json* change)
    {
        const auto caller = userByLogin(ctx.principal.company, ctx.principal.userEmail);
        if (caller && boolean(*caller, "master")) return std::nullopt;
        const char* ask = ": peça a um usuário master que faça a alteração.";
        if (stored && boolean(*stored, "master"))
            return Reply::error(403, std::string("Somente um usuário master altera ou exclui um usuário master") + ask);
        if (!change) return std::nullopt;
        for (const char* flag : {"master", "administrador"})
            if (const Json* m = memberNoCase(*change, flag))
                if ((m->is_boolean() && m->get<bool>()) != (stored && boolean(*stored, flag)))
                    return Reply::error(403, std::string("Somente um usuário master marca ou desmarca \"") +
                                                 (std::string_view(flag) == "master" ? "Master" : "Administrador") + "\"" + ask);
        const bool own = stored && equalsIgnoreCase(trim(textNoCase(*stored, "login")), ctx.principal.userEmail);
        if (stored && !own)
            for (const char* personal : {"senha", "login"}) {
                const Json* m = memberNoCase(*change, personal);
                if (!m || !m->is_string()) continue;
                const bool same = std::string_view(personal) == "login"
                                      ? equalsIgnoreCase(trim(m->get<std::string>()), trim(textNoCase(*stored, personal)))
                                      : m->get<std::string>() == textNoCase(*stored, personal);
                if (!same)
                    return Reply::error(403, std::string("Somente um usuário master altera a senha ou o login de outro usuário") + ask);
            }
        return std::nullopt;
    }

    Reply deleteUser(RequestContext& ctx)
    {
        std::int64_t ref = 0;
        if (!ctx.segments.empty()) std::from_chars(ctx.segments[0].data(), ctx.segments[0].data() + ctx.segments[0].size(), ref);
        std::optional<Json> stored;
        if (ref > 0) {
            auto r = rows(ctx.principal.company, "usuario", {equalsInteger("referencia", ref)});
            if (!r.empty()) stored = r.front();
        }
        if (stored)
            if (auto refusal = refusedUserChange(ctx, *stored, nullptr)) return *refusal;
        if (stored)
            if (auto refusal = refusedToNonMaster(ctx, &*stored, nullptr)) return *refusal;
        // A deleted user's tokens end with it: first, so that a token file that cannot take the
        // end refuses the deletion.
        if (stored)
            if (auto entry = server_.settings().userByEmail(ctx.principal.company, textNoCase(*stored, "login")))
                if (!server_.settings().endTokens(entry->ref)) return Reply::error(503, kSessionsBusy);
        return server_.deleteRecord(ctx, *findTable("usuario"));
    }

    // The user a list row names; 0 names the user this caller inserted last.
    std::int64_t userRef(const RequestContext& ctx, std::int64_t ref)
    {
        if (ref > 0) return ref;
        std::lock_guard g(mutex_);
        auto it = lastUser_.find({ctx.principal.company, ctx.principal.user});
        return it == lastUser_.end() ? 0 : it->second;
    }

    Reply validateEmail(RequestContext& ctx)
    {
        // ValidarEmailUsuario/<user>/<e-mail>/<company>
        if (ctx.segments.size() < 2) return Reply::error(400, "Caminho inválido");
        std::int64_t ref = 0;
        try {
            ref = std::stoll(ctx.segments[0]);
        } catch (...) {
            // a user segment that is not a number counts as no user (0)
        }
        auto other = userByLogin(ctx.principal.company, ctx.segments[1]);
        if (other && integer(*other, "referencia") != ref)
            return Reply::error(500, "E-mail já cadastrado para outro usuário");
        return Reply::text("OK");
    }

    // ---- list writes of permissions and report rights
    static Json listItems(Json& body, std::string_view listName)
    {
        Json* list = member(body, listName);
        if (!list) return Json::array();
        if (list->is_array()) return *list;
        if (Json* items = member(*list, "listHelper"); items && items->is_array()) return *items;
        return Json::array();
    }

    Reply writePermissions(RequestContext& ctx)
    {
        Json body;
        if (!ctx.jsonBody(body)) return RequestContext::notJsonBody();
        const TableInfo* t = findTable("permissao_usuario");
        Author a = authorOf(ctx);
        Json items = listItems(body, "listaClassPermissaoUsuario");
        // Every row is checked before any is written: rights of a user or form the company does not
        // have would wait for whoever gets that reference later.
        ensureForms(ctx.principal.company);
        for (Json& item : items) {
            std::int64_t user = userRef(ctx, integer(item, "usuario_Ref"));
            std::int64_t form = integer(item, "formulario_Ref");
            if (user <= 0 || form <= 0) return Reply::error(400, "Permissão sem usuário ou formulário");
            if (rows(ctx.principal.company, "usuario", {equalsInteger("referencia", user)}).empty())
                return Reply::error(400, "Usuário " + std::to_string(user) + " não encontrado: escolha um usuário cadastrado");
            if (rows(ctx.principal.company, "PermissaoFormulario", {equalsInteger("referencia", form)}).empty())
                return Reply::error(400, "Formulário " + std::to_string(form) + " não encontrado: escolha um formulário da lista");
            item["usuario_Ref"] = user;
        }
        std::int64_t last = 0;
        server_.records().batch([&] {
            for (const Json& item : items) {
                const std::int64_t user = integer(item, "usuario_Ref");
                const std::int64_t form = integer(item, "formulario_Ref");
                Json row{{"usuario_Ref", user},
                         {"formulario_Ref", form},
                         {"permissao_Consultar", boolean(item, "permissao_Consultar")},
                         {"permissao_Inserir", boolean(item, "permissao_Inserir")},
                         {"permissao_Editar", boolean(item, "permissao_Editar")},
                         {"permissao_Excluir", boolean(item, "permissao_Excluir")}};
                auto existing = rows(ctx.principal.company, "permissao_usuario",
                                     {equalsInteger("usuario_Ref", user), equalsInteger("formulario_Ref", form)});
                if (existing.empty()) server_.records().insert(a, *t, row);
                else server_.records().update(a, *t, integer(existing.front(), "referencia"), row);
                last = user;
            }
        });
        return Reply::text("{id:" + std::to_string(last) + "}");
    }

    Reply writeReportRights(RequestContext& ctx)
    {
        if (!isAdministrator(ctx.principal)) return refused();
        Json body;
        if (!ctx.jsonBody(body)) return RequestContext::notJsonBody();
        const TableInfo* t = findTable("Usuario_Relatorios");
        Author a = authorOf(ctx);
        std::int64_t last = 0;
        for (Json& item : listItems(body, "listaClassUsuario_Relatorios")) {
            std::int64_t user = userRef(ctx, integer(item, "usuario_Ref"));
            if (user <= 0) return Reply::error(400, "Relatório sem usuário");
            Json row{{"usuario_Ref", user},
                     {"tipo_Relatorio", textNoCase(item, "tipo_Relatorio")},
                     {"relatorio_Ref", integer(item, "relatorio_Ref")},
                     {"permitir_Acesso", boolean(item, "permitir_Acesso")},
                     {"status", "Ativo"}};
            std::int64_t ref = integer(item, "referencia");
            if (ref <= 0 || !server_.records().update(a, *t, ref, row)) server_.records().insert(a, *t, row);
            last = user;
        }
        return Reply::text("{id:" + std::to_string(last) + "}");
    }

    // A read of a table whose filter keys may carry other names.
    Reply readRenamed(RequestContext& ctx, const char* tableName, const std::map<std::string, std::string>& renames)
    {
        std::vector<std::pair<std::string, std::string>> f;
        for (auto [k, v] : ctx.filter(0)) {
            auto it = renames.find(k);
            f.emplace_back(it == renames.end() ? k : it->second, v);
        }
        return server_.readRecords(ctx, *findTable(tableName), f);
    }

    // ---- settings
    Reply writeSetting(RequestContext& ctx)
    {
        if (!rightsOf(ctx.principal, "Configuracao").update) return refused();
        Json body;
        if (!ctx.jsonBody(body)) return RequestContext::notJsonBody();
        const TableInfo* t = findTable("config");
        const std::string key = trim(textNoCase(body, "descricao"));
        std::int64_t ref = integer(body, "referencia");
        Json row{{"descricao", key}, {"conteudo", textNoCase(body, "conteudo")}, {"status", "Ativo"}};
        if (ref <= 0) {
            if (key.empty()) return Reply::error(400, "Configuração sem descrição");
            auto existing = rows(ctx.principal.company, "config", {equalsText("descricao", key)});
            if (!existing.empty()) ref = integer(existing.front(), "referencia");
        }
        Author a = authorOf(ctx);
        if (ref > 0) {
            if (!server_.records().update(a, *t, ref, row)) return Reply::error(400, "Registro não encontrado: " + std::to_string(ref));
        } else {
            ref = server_.records().insert(a, *t, row);
        }
        return Reply::text("{id:" + std::to_string(ref) + "}");
    }

    // ---- own company
    Reply writeCompanyPicture(RequestContext& ctx)
    {
        if (!rightsOf(ctx.principal, "MinhaEmpresa").update) return refused();
        Json body;
        if (!ctx.jsonBody(body)) return RequestContext::notJsonBody();
        static const std::map<std::string, std::string> fields{{"logotipo", "logotipo"},
                                                                {"banner1", "banner1"},
                                                                {"banner2", "banner2"},
                                                                {"perfilcapa", "perfilCapa"},
                                                                {"perfillogo", "perfilLogo"}};
        auto f = fields.find(qv::toLowerAscii(textNoCase(body, "campo")));
        if (f == fields.end()) return Reply::error(400, "Campo de imagem desconhecido: " + textNoCase(body, "campo"));
        std::int64_t ref = integer(body, "referencia");
        if (!server_.records().update(authorOf(ctx), *findTable("minhaempresa"), ref, Json{{f->second, textNoCase(body, "imagem")}}))
            return Reply::error(400, "Registro não encontrado: " + std::to_string(ref));
        return Reply::text("{id:" + std::to_string(ref) + "}");
    }

    // ---- jobs
    Reply startJob(RequestContext& ctx, const std::string& description, const std::string& result)
    {
        ProcessPlan plan;
        plan.steps = 2;
        plan.step = std::chrono::milliseconds(300);
        auto id = server_.processes().startTimed(ctx.principal.company, description, plan, result);
        return Reply::json(Json::array({Json{{"referencia", id}, {"descricao", description}, {"conteudo", "Iniciado"}, {"percentual", 0}}}));
    }

    Server& server_;
    ShellRouteOptions options_;
    std::mutex mutex_;
    std::recursive_mutex seedMutex_;
    std::map<std::string, Failure> failures_;
    std::map<std::string, Failure> resets_;
    std::set<std::string> trusted_;   // "login|device" of the devices each login entered from
    std::int32_t nextLogin_ = 1;
    std::map<std::string, std::int32_t> devices_;
    std::map<std::pair<std::int32_t, std::int32_t>, std::int64_t> lastUser_;
    // The password digest each user had before its last change (company, lower-case login).
    std::map<std::pair<std::int32_t, std::string>, std::string> earlierPasswords_;
};

} // namespace

void registerShellRoutes(Server& server, ShellRouteOptions options)
{
    auto s = std::make_shared<ShellRoutes>(server, options);
    registerMessageRoutes(server);
    registerLookupRoutes(server);
    const Callers before = Callers::serviceAccount();   // also before a company is chosen
    const Callers anyUser = Callers::anyUser();
    const Callers administrators = Callers::administrators();

    server.addRoute("GET", "getDateServer", before, [](RequestContext&) { return Reply::text(formatDateTimeBR(now())); });
    // The first use of a reset password ends the user's earlier sessions: refused while it cannot.
    const auto sessionsEnded = [](auto route) {
        return [route](RequestContext& ctx) {
            try {
                return route(ctx);
            } catch (const SessionsBusy& e) {
                return Reply::error(503, e.what());
            }
        };
    };
    server.addRoute("GET", "Token", before, sessionsEnded([s](RequestContext& ctx) { return s->token(ctx); }));
    // Before a company is chosen (a several-company login) there is no session to register yet;
    // a company session goes to the core routes.
    for (const char* name : {"SetarLogin", "LiberarLogin"}) {
        auto core = server.route("GET", name);
        if (!core) throw std::logic_error(std::string("Rota ") + name + " do núcleo não registrada");
        server.addRoute("GET", name, before, [core = *core](RequestContext& ctx) {
            return ctx.principal.serviceAccount ? Reply::text("OK") : core(ctx);
        });
    }
    server.addRoute("POST", "ResetarSenha", before, [s](RequestContext& ctx) { return s->resetPassword(ctx); });
    server.addRoute("POST", "ValidarUsuarioMaster", anyUser,
                    sessionsEnded([s](RequestContext& ctx) { return s->releaseBySupervisor(ctx); }));

    // Users: every user reads (the rows others may not see are left out) and changes its own row;
    // the users form's rights decide the rest inside the routes.
    server.addRoute("GET", "Usuario", anyUser, [s](RequestContext& ctx) { return s->readUsers(ctx); });
    server.addRoute("PUT", "Usuario", anyUser, [s](RequestContext& ctx) { return s->writeUser(ctx); });
    server.addRoute("POST", "Usuario", anyUser, [s](RequestContext& ctx) { return s->writeUser(ctx); });
    server.addRoute("DELETE", "Usuario", Callers::form("Usuario", Right::Remove), [s](RequestContext& ctx) { return s->deleteUser(ctx); });
    server.addRoute("DELETE", "ValidarEmailUsuario", anyUser, [s](RequestContext& ctx) { return s->validateEmail(ctx); });
    server.addRoute("GET", "UsuarioRelatorio", anyUser, [s](RequestContext& ctx) {
        return s->readRenamed(ctx, "Usuario_Relatorios", {{"usuarioref", "usuario_Ref"}});
    });
    server.addRoute("POST", "UsuarioRelatorio", administrators, [s](RequestContext& ctx) { return s->writeReportRights(ctx); });

    server.addRoute("GET", "PermissaoFormulario", anyUser, [s](RequestContext& ctx) {
        s->ensureForms(ctx.principal.company);
        return ctx.server.readRecords(ctx, *findTable("PermissaoFormulario"), ctx.filter(0));
    });
    server.addRoute("GET", "PermissaoUsuario", anyUser, [s](RequestContext& ctx) {
        return s->readRenamed(ctx, "permissao_usuario", {{"idusuario", "usuario_Ref"}});
    });
    server.addRoute("DELETE", "PermissaoUsuario", administrators, [](RequestContext& ctx) {
        return ctx.server.deleteRecord(ctx, *findTable("permissao_usuario"));
    });
    server.addRoute("PUT", "PermissaoUsuarioCompleto", administrators, [s](RequestContext& ctx) { return s->writePermissions(ctx); });
    server.addRoute("POST", "PermissaoUsuarioCompleto", administrators, [s](RequestContext& ctx) { return s->writePermissions(ctx); });

    // The settings are read by every screen of every user; changing them is the settings form's.
    server.addRoute("GET", "Configuracao", anyUser, [s](RequestContext& ctx) {
        s->ensureSettings(ctx.principal.company);
        return ctx.server.readRecords(ctx, *findTable("config"), ctx.filter(0));
    });
    server.addRoute("POST", "Configuracao", Callers::form("Configuracao", Right::Update),
                    [s](RequestContext& ctx) { return s->writeSetting(ctx); });
    server.addRoute("PUT", "Configuracao", Callers::form("Configuracao", Right::Update),
                    [s](RequestContext& ctx) { return s->writeSetting(ctx); });

    server.addRoute("POST", "MinhaEmpresaImagem", Callers::form("MinhaEmpresa", Right::Update),
                    [s](RequestContext& ctx) { return s->writeCompanyPicture(ctx); });

    // The stand-in's tables are never behind: the refresh has nothing to do, and says so at
    // once ("NAOEXECUTAR") instead of running a job the client would follow.
    server.addRoute("GET", "AtualizaTabelas", anyUser, [](RequestContext&) {
        return Reply::json(Json::array(
            {Json{{"referencia", 0}, {"descricao", "Atualiza Tabelas"}, {"conteudo", "NAOEXECUTAR"}, {"percentual", 100}}}));
    });
    server.addRoute("GET", "RecalcularEstoqueProcesso", Callers::form("Produto", Right::Update), [s](RequestContext& ctx) {
        auto date = filterValue(ctx.filter(0), "datainventario");
        auto day = date ? parseDateBR(date->size() == 10 ? date->substr(8, 2) + "/" + date->substr(5, 2) + "/" + date->substr(0, 4) : "")
                        : std::nullopt;
        if (!day) return Reply::readError("datainventario inválida");
        ctx.server.setStockRecalcDay(ctx.principal.company, *day);
        return s->startJob(ctx, "Recalcular Estoque", "Estoque recalculado");
    });
}

} // namespace qv::server
