/*
 * Holds the server's companies, users and service account in memory, loads them from an INI file
 * at start and writes them back through a merge with what the file already holds. Clear secrets go
 * to a second INI file, and tokens go as SHA-256 digests to the token store, which decides nothing
 * about lifetime or ownership: that is checked here against the clock, the user list and the
 * company list. The mutex guards the two lists and both INI files. The private helpers that save
 * or check take no lock, so outside construction their callers must already hold it.
 */
#include "settings.h"
#include "text.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <openssl/crypto.h>

#include "atomic_file.h"
#include "hash.h"
#include "ini_file.h"
#include "random.h"

namespace qv::server {

namespace {

// CRYPTO_memcmp takes the same time wherever the first difference lies, but it needs two buffers
// of one length, so sizes are compared first. Two empty digests do not match: a missing stored
// digest must not count as a password.
bool sameDigest(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && !a.empty() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

std::string randomDigits(std::size_t count)
{
    std::string out;
    for (std::size_t i = 0; i < count; ++i)
        out += static_cast<char>('0' + randomBelow(10));
    return out;
}

} // namespace

// The file is first created empty with mode 0600 and filled afterwards, so its contents are at no
// moment under a wider mode taken from the umask. A file that was there already is narrowed before
// the new bytes are written, and the mode is set once more after the write.
void writePrivateFile(const std::filesystem::path& file, const std::string& bytes)
{
    if (!std::filesystem::exists(file)) {
        // O_EXCL makes the open fail if the path has appeared since the check above, a symbolic
        // link included. That failure is passed over, as the descriptor serves only to create the
        // file.
        int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0)
            ::close(fd);
    }
    ::chmod(file.c_str(), 0600);
    writeFileAtomically(file, bytes, 0600);
    ::chmod(file.c_str(), 0600);
}

// Works upwards by recursion until it meets a folder that exists, then creates downwards on the
// way back. Folders that exist keep the mode they have; only new ones get 0700.
void createPrivateFolders(const std::filesystem::path& folder)
{
    std::error_code ec;
    if (folder.empty() || std::filesystem::is_directory(folder, ec))
        return;
    // The comparison with the folder itself ends the recursion at the root, since the parent of
    // "/" is "/" again.
    if (folder.has_parent_path() && folder.parent_path() != folder)
        createPrivateFolders(folder.parent_path());
    // EEXIST is no failure: another process may have made the folder meanwhile, and a trailing
    // slash leads here too. For "/a/b/" the parent is "/a/b", which the recursion has just
    // created.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        throw std::runtime_error("Não foi possível criar a pasta " + folder.string());
}

Settings::Settings(const std::filesystem::path& dataDir, Clock clock, TokenStore::Log log)
    : dir_(dataDir), clock_(std::move(clock))
{
    std::filesystem::create_directories(dir_);
    ::chmod(dir_.c_str(), 0700);
    // The store must exist before load() and addCompany() run, because both put tokens into it.
    tokens_ = std::make_unique<TokenStore>(dir_ / "ServidorLocal_tokens.db", std::move(log));
    if (std::filesystem::exists(settingsFile())) {
        load();
        return;
    }
    createdNow_ = true;
    // The service account: an e-mail-like user and a password of six digits, a hyphen and 30
    // letters and digits.
    serviceUser_ = "servico." + lowerToken(randomToken(6)) + "@servidorlocal";
    std::string servicePassword = randomDigits(6) + "-" + randomToken(30);
    // Only the digest stays in this object. The clear password lives in the local variable until
    // it is written to the credentials file below.
    serviceSha256_ = sha256Hex(servicePassword);
    save();
    saveCredentials("ContaServico", {{"Usuario", serviceUser_}, {"Senha", servicePassword}});
    addCompany("Empresa Demonstracao", "admin@demo.local");
}

// An empty std::function tests false and would throw std::bad_function_call if called, hence the
// choice here. Token ages and reset ages both come from this method, so a clock given by the
// caller moves them together.
std::int64_t Settings::nowSeconds() const
{
    const auto t = clock_ ? clock_() : std::chrono::system_clock::now();
    return std::chrono::duration_cast<std::chrono::seconds>(t.time_since_epoch()).count();
}

// The limit itself is already too late: with 1440 minutes (86400 seconds), a token last used at
// 1000 is live at 87399 and ended at 87400. A last use later than `now` gives a negative age and
// counts as live.
bool Settings::leaseLive(std::int64_t lastUse, std::int64_t now) const
{
    return now - lastUse < std::chrono::duration_cast<std::chrono::seconds>(tokenLifetime_).count();
}

void Settings::addLease(std::int32_t userRef, const std::string& tokenSha256)
{
    const std::int64_t now = nowSeconds();
    tokens_->add(tokenSha256, userRef, now);
    // Ended tokens leave no trace: cleared once a minute at most, by the logins.
    std::int64_t last = lastPurge_.load();
    // The exchange succeeds for just one of several logins that read the same `last`, so one of
    // them clears and the others go on. As the field starts at 0, the first login after a start
    // normally clears at once. With now = 100000 and 1440 minutes the cutoff handed over is 13600.
    if (now - last >= 60 && lastPurge_.compare_exchange_strong(last, now))
        tokens_->removeUnusedSince(now - std::chrono::duration_cast<std::chrono::seconds>(tokenLifetime_).count());
}

std::string Settings::lowerToken(std::string text)
{
    return qv::toLowerAscii(text);
}

// Runs only from the constructor, before another thread can know the object, and so takes no lock.
// Where a key is missing, the fallback passed in keeps the member's default.
void Settings::load()
{
    IniFile ini = IniFile::load(settingsFile());
    host_ = ini.readString("Servidor", "Endereco", host_);
    port_ = static_cast<int>(ini.readInteger("Servidor", "Porta", port_));
    version_ = ini.readString("Servidor", "VersaoSistema", version_);
    nfeSchemas_ = ini.readString("Servidor", "PastaEsquemasNFe", "");
    nfseSchemas_ = ini.readString("Servidor", "PastaEsquemasNFSe", "");
    serviceUser_ = ini.readString("ContaServico", "Usuario", "");
    serviceSha256_ = ini.readString("ContaServico", "SenhaSha256", "");
    // At least one minute: with a lifetime of 0 the test "age < lifetime" would fail even for a
    // token made this second, and no login would last.
    tokenLifetime_ = std::chrono::minutes(std::max(1LL, ini.readInteger("Servidor", "ValidadeTokenMinutos", tokenLifetime_.count())));
    resetLifetime_ = std::chrono::minutes(std::max(1LL, ini.readInteger("Servidor", "ValidadeNovaSenhaMinutos", resetLifetime_.count())));
    // Tokens of a settings file written before tokens ended (one per user, kept with the user):
    // their time starts now. Tokens the settings file kept in sections of their own move to the
    // token store as they were.
    std::vector<std::pair<std::int32_t, std::string>> older;
    bool moved = false;
    for (const std::string& section : ini.sections()) {
        // rfind with position 0 looks at the start of the name only, so this is a prefix test that
        // does not search the rest of the string.
        if (section.rfind("Token_", 0) == 0) {
            const std::string sha256 = ini.readString(section, "TokenSha256", "");
            const auto user = static_cast<std::int32_t>(ini.readInteger(section, "Usuario", 0));
            if (!sha256.empty() && user > 0)
                tokens_->add(sha256, user, ini.readInteger(section, "UltimoUso", 0));
            // Set even for an incomplete section that was not imported, so that the save at the
            // end clears it from the file too.
            moved = true;
            continue;
        }
        if (section.rfind("Empresa_", 0) == 0) {
            CompanyEntry c;
            c.ref = static_cast<std::int32_t>(ini.readInteger(section, "Referencia", 0));
            c.database = ini.readString(section, "BaseDados", "");
            c.name = ini.readString(section, "Nome", "");
            // A company without a positive reference or a database name is left out of the list.
            // Its section stays in the file, because save() starts from the file's contents and
            // rewrites only the companies it knows.
            if (c.ref > 0 && !c.database.empty())
                companies_.push_back(c);
        } else if (section.rfind("Usuario_", 0) == 0) {
            UserEntry u;
            u.ref = static_cast<std::int32_t>(ini.readInteger(section, "Referencia", 0));
            u.company = static_cast<std::int32_t>(ini.readInteger(section, "Empresa", 0));
            u.email = ini.readString(section, "Email", "");
            u.name = ini.readString(section, "Nome", "");
            u.passwordSha256 = ini.readString(section, "SenhaSha256", "");
            u.pendingPasswordSha256 = ini.readString(section, "SenhaNovaSha256", "");
            u.pendingSince = ini.readInteger(section, "SenhaNovaDesde", 0);
            const std::string token = ini.readString(section, "TokenSha256", "");
            if (u.ref > 0 && u.company > 0) {
                users_.push_back(u);
                // Collected now and added after the loop, when the token sections have been
                // imported: a digest the store already has keeps its own last use and is not given
                // a new one.
                if (!token.empty()) older.emplace_back(u.ref, token);
            }
        }
    }
    // a pair, not a structured binding: a lambda may not capture a binding (clang refuses it)
    for (const auto& antigo : older)
        if (!tokens_->find(antigo.second))
            addLease(antigo.first, antigo.second);
    // The save removes the old token keys and sections, so the next start does not import them
    // again. It must come after the store has taken the tokens, since until then the settings file
    // holds the only copy.
    if (!older.empty() || moved)
        save();
}

// Lays the values in memory over the file as it is now, so keys this method does not write
// survive, such as the two schema folders that load() reads. The price is that a value dropped
// from memory must be erased here by name. The caller holds the mutex, except during construction.
void Settings::save()
{
    IniFile ini;
    if (std::filesystem::exists(settingsFile()))
        ini = IniFile::load(settingsFile());
    ini.writeString("Servidor", "Endereco", host_);
    ini.writeInteger("Servidor", "Porta", port_);
    ini.writeString("Servidor", "VersaoSistema", version_);
    ini.writeInteger("Servidor", "ValidadeTokenMinutos", tokenLifetime_.count());
    ini.writeInteger("Servidor", "ValidadeNovaSenhaMinutos", resetLifetime_.count());
    ini.writeString("ContaServico", "Usuario", serviceUser_);
    ini.writeString("ContaServico", "SenhaSha256", serviceSha256_);
    for (const CompanyEntry& c : companies_) {
        std::string s = "Empresa_" + std::to_string(c.ref);
        ini.writeInteger(s, "Referencia", c.ref);
        ini.writeString(s, "BaseDados", c.database);
        ini.writeString(s, "Nome", c.name);
    }
    for (const UserEntry& u : users_) {
        std::string s = "Usuario_" + std::to_string(u.ref);
        ini.writeInteger(s, "Referencia", u.ref);
        ini.writeInteger(s, "Empresa", u.company);
        ini.writeString(s, "Email", u.email);
        ini.writeString(s, "Nome", u.name);
        ini.writeString(s, "SenhaSha256", u.passwordSha256);
        // Leaving these keys unwritten would not be enough: the old ones came in with the file,
        // and the next load would bring back a reset that was used, dropped or too late.
        if (u.pendingPasswordSha256.empty()) {
            ini.eraseKey(s, "SenhaNovaSha256");
            ini.eraseKey(s, "SenhaNovaDesde");
        } else {
            ini.writeString(s, "SenhaNovaSha256", u.pendingPasswordSha256);
            ini.writeInteger(s, "SenhaNovaDesde", u.pendingSince);
        }
        ini.eraseKey(s, "TokenSha256");   // tokens have sections of their own
    }
    // Tokens live in the token store, not here.
    for (const std::string& section : ini.sections())
        if (section.rfind("Token_", 0) == 0)
            ini.eraseSection(section);
    writePrivateFile(settingsFile(), ini.toBytes());
}

// Replaces only the keys given and keeps the rest of the section: a reset that passes just
// "UsuarioSenha" leaves the company's "BaseDados" and "Token" in place. It reads, changes and
// rewrites the whole file, so two calls at once would lose one change; callers hold the mutex,
// except the constructor.
void Settings::saveCredentials(const std::string& section,
                               const std::vector<std::pair<std::string, std::string>>& values) const
{
    IniFile ini;
    if (std::filesystem::exists(credentialsFile()))
        ini = IniFile::load(credentialsFile());
    for (const auto& [k, v] : values)
        ini.writeString(section, k, v);
    writePrivateFile(credentialsFile(), ini.toBytes());
}

std::vector<UserEntry> Settings::users(std::int32_t company) const
{
    std::lock_guard lock(mutex_);
    std::vector<UserEntry> out;
    for (const UserEntry& u : users_)
        if (u.company == company)
            out.push_back(u);
    return out;
}

// Writes the same key that resetPassword() compares with the user's reference to choose a section,
// so the number stored here also decides where a later reset is written.
void Settings::keepUserReference(const std::string& section, std::int64_t ref) const
{
    std::lock_guard lock(mutex_);
    saveCredentials(section, {{"UsuarioReferencia", std::to_string(ref)}});
}

// The user name must match exactly, upper and lower case included, unlike the e-mails of ordinary
// users. With no service user in the settings, every login is refused here.
bool Settings::isServiceAccount(const std::string& user, const std::string& password) const
{
    std::lock_guard lock(mutex_);
    return !serviceUser_.empty() && user == serviceUser_ && sameDigest(sha256Hex(password), serviceSha256_);
}

std::optional<UserEntry> Settings::userForToken(const std::string& database, const std::string& token)
{
    if (token.empty())
        return std::nullopt;
    return userForTokenDigest(database, sha256Hex(token));
}

// Looks the digest up, checks its age, then checks that the owner belongs to the company asked
// for, and only then renews it. A token presented with the wrong company is refused and gains no
// time.
std::optional<UserEntry> Settings::userForTokenDigest(const std::string& database, const std::string& digest)
{
    // Read by key from the token store, without this object's lock.
    const std::optional<TokenStore::Lease> lease = tokens_->find(digest);
    if (!lease)
        return std::nullopt;
    const std::int64_t now = nowSeconds();
    if (!leaseLive(lease->lastUse, now)) {
        // Past its lifetime it is refused whether the file drops it now or later.
        (void)tokens_->remove(digest);
        return std::nullopt;
    }
    std::optional<UserEntry> user;
    {
        // The lock covers just the search of the lists. The match is copied out, so the store is
        // called below without it.
        std::lock_guard lock(mutex_);
        for (const CompanyEntry& c : companies_) {
            // The Basic user is the company's database name or the user's own e-mail (the login).
            const bool byDatabase = c.database == database;
            // Both conditions on the user matter: the reference ties the user to the token, and
            // the company ties the user to an entry that still exists. The database name is
            // compared exactly, the e-mail without regard to case.
            for (const UserEntry& u : users_)
                if (u.ref == lease->user && u.company == c.ref && (byDatabase || lowerToken(u.email) == lowerToken(database)))
                    user = u;
        }
    }
    if (!user)
        return std::nullopt;
    // The store follows the uses often enough that a restart cannot end a token in use, without a
    // write at every request.
    // The use renews the token at once (in memory); the file follows within a twentieth of the
    // lifetime (a minute at most), so a restart ends no token in use.
    const std::int64_t step =
        std::clamp<std::int64_t>(std::chrono::duration_cast<std::chrono::seconds>(tokenLifetime_).count() / 20, 1, 60);
    // The step follows the lifetime: 1440 minutes give 86400 / 20 = 4320 seconds, cut to 60, while
    // a lifetime of one minute gives 60 / 20 = 3 seconds.
    tokens_->touch(digest, now, step);
    return user;
}

// Asks for no company, and neither renews nor removes: a token past its lifetime is just answered
// with nothing and left to userForTokenDigest() or the periodic clearing.
std::optional<UserEntry> Settings::tokenOwner(const std::string& token)
{
    if (token.empty())
        return std::nullopt;
    const std::optional<TokenStore::Lease> lease = tokens_->find(sha256Hex(token));
    if (!lease || !leaseLive(lease->lastUse, nowSeconds()))
        return std::nullopt;
    std::lock_guard lock(mutex_);
    for (const UserEntry& u : users_)
        if (u.ref == lease->user)
            return u;
    return std::nullopt;
}

std::string Settings::issueToken(std::int32_t userRef)
{
    {
        // The lock ends with this block, so the store's work in addLease() does not hold up
        // requests that need the user list.
        std::lock_guard lock(mutex_);
        if (std::none_of(users_.begin(), users_.end(), [&](const UserEntry& u) { return u.ref == userRef; }))
            return {};
    }
    // The caller gets the only clear copy; the store receives the digest, from which the token
    // cannot be recovered.
    std::string token = randomToken(40);
    addLease(userRef, sha256Hex(token));
    return token;
}

bool Settings::endToken(const std::string& tokenSha256) { return tokens_->remove(tokenSha256); }

bool Settings::endTokens(std::int32_t userRef, const std::string& keep) { return tokens_->removeUser(userRef, keep); }

// Checks the password without taking it, ends the tokens, then checks again and takes it.
Settings::ResetUse Settings::takeResetPassword(std::int32_t userRef, const std::string& password)
{
    // The tokens end outside this object's lock: a token file another program holds makes this
    // request wait for it, not every request whose credentials are looked up meanwhile. They end
    // before the new password is taken, so that an end the file refused leaves the reset waiting.
    {
        std::lock_guard lock(mutex_);
        if (!takePendingPassword(userRef, password, false))
            return ResetUse::NotIt;
    }
    if (!endTokens(userRef))
        return ResetUse::SessionsBusy;
    // The lock was free while the tokens ended. Another request may have taken the same reset, a
    // newer reset may have replaced it, or its time may have run out, so the full check is
    // repeated and can still answer NotIt.
    std::lock_guard lock(mutex_);
    return takePendingPassword(userRef, password, true) ? ResetUse::Taken : ResetUse::NotIt;
}

// The caller holds the mutex. With `take` false a match changes nothing, but a reset found too
// late is cleared and saved in either mode. A wrong password leaves the reset waiting for another
// try.
bool Settings::takePendingPassword(std::int32_t userRef, const std::string& password, bool take)
{
    for (UserEntry& u : users_) {
        if (u.ref != userRef || u.pendingPasswordSha256.empty())
            continue;
        // As with tokens, the limit itself is too late: with 1440 minutes, a reset made at 1000 is
        // refused from 87400 on.
        if (nowSeconds() - u.pendingSince >= std::chrono::duration_cast<std::chrono::seconds>(resetLifetime_).count()) {
            u.pendingPasswordSha256.clear();   // too late: the reset is asked again
            u.pendingSince = 0;
            save();
            return false;
        }
        if (!sameDigest(sha256Hex(password), u.pendingPasswordSha256))
            return false;
        if (!take)
            return true;
        // The digest moves over as it is, without hashing again, and must be copied before the
        // pending field is cleared.
        u.passwordSha256 = u.pendingPasswordSha256;
        u.pendingPasswordSha256.clear();
        u.pendingSince = 0;
        return true;
    }
    return false;
}

// The tokens go first: if the store cannot end them, the method stops with the waiting reset
// untouched and the caller can try again. A reference that matches no user is no failure here.
bool Settings::passwordChanged(std::int32_t userRef, const std::string& keep)
{
    if (!endTokens(userRef, keep))
        return false;
    std::lock_guard lock(mutex_);
    for (UserEntry& u : users_)
        if (u.ref == userRef) {
            u.pendingPasswordSha256.clear();
            u.pendingSince = 0;
        }
    return true;
}

std::optional<CompanyEntry> Settings::company(std::int32_t ref) const
{
    std::lock_guard lock(mutex_);
    for (const CompanyEntry& c : companies_)
        if (c.ref == ref)
            return c;
    return std::nullopt;
}

// Answers a copy, so the caller can walk it without the lock while companies are added. Later
// additions do not show in it.
std::vector<CompanyEntry> Settings::companies() const
{
    std::lock_guard lock(mutex_);
    return companies_;
}

// The search stays within one company, so the same e-mail in another company is a different user.
// Within the company the first match in list order wins.
std::optional<UserEntry> Settings::userByEmail(std::int32_t company, const std::string& email) const
{
    std::lock_guard lock(mutex_);
    for (const UserEntry& u : users_)
        if (u.company == company && lowerToken(u.email) == lowerToken(email))
            return u;
    return std::nullopt;
}

// The lock is held from choosing the references to writing both files, so two calls cannot pick
// the same number.
Credentials Settings::addCompany(const std::string& name, const std::string& userEmail)
{
    std::lock_guard lock(mutex_);
    Credentials c;
    c.companyRef = 1;
    // One above the highest reference in use: 1 and 4 give 5, and an empty list gives 1. Gaps are
    // not filled.
    for (const CompanyEntry& e : companies_)
        c.companyRef = std::max(c.companyRef, e.ref + 1);
    c.userRef = 1;
    // User references run across all companies, not within each one, because tokens and the
    // "Usuario_" sections are keyed by this number alone.
    for (const UserEntry& u : users_)
        c.userRef = std::max(c.userRef, u.ref + 1);
    // Gives a name such as "empresa2_" followed by random characters. The reference keeps names of
    // different companies apart even if the random parts were equal.
    c.companyDatabase = "empresa" + std::to_string(c.companyRef) + "_" + lowerToken(randomToken(8));
    c.token = randomToken(40);
    c.userEmail = userEmail;
    c.userPassword = randomToken(16);
    companies_.push_back(CompanyEntry{c.companyRef, c.companyDatabase, name});
    // The last two fields are the pending reset: no digest and no time, so the first password is
    // good at once.
    users_.push_back(UserEntry{c.userRef, c.companyRef, userEmail, "Administrador", sha256Hex(c.userPassword), {}, 0});
    addLease(c.userRef, sha256Hex(c.token));
    save();
    saveCredentials("Empresa_" + std::to_string(c.companyRef),
                    {{"Referencia", std::to_string(c.companyRef)},
                     {"Nome", name},
                     {"BaseDados", c.companyDatabase},
                     {"Token", c.token},
                     {"UsuarioReferencia", std::to_string(c.userRef)},
                     {"UsuarioEmail", userEmail},
                     {"UsuarioSenha", c.userPassword}});
    return c;
}

// The company is looked up before a secret is made or a list is changed, so an unknown reference
// leaves no trace in memory, store or files.
std::optional<Credentials> Settings::addUser(std::int32_t companyRef, const std::string& email, const std::string& name)
{
    std::lock_guard lock(mutex_);
    std::optional<CompanyEntry> entry;
    for (const CompanyEntry& e : companies_)
        if (e.ref == companyRef)
            entry = e;
    if (!entry)
        return std::nullopt;
    Credentials c;
    c.companyRef = companyRef;
    c.companyDatabase = entry->database;
    c.userRef = 1;
    for (const UserEntry& u : users_)
        c.userRef = std::max(c.userRef, u.ref + 1);
    c.token = randomToken(40);
    c.userEmail = email;
    c.userPassword = randomToken(16);
    users_.push_back(UserEntry{c.userRef, companyRef, email, name, sha256Hex(c.userPassword), {}, 0});
    addLease(c.userRef, sha256Hex(c.token));
    save();
    // The section is named after the user, since the "Empresa_" section already describes the user
    // made with the company.
    saveCredentials("Usuario_" + std::to_string(c.userRef),
                    {{"Empresa", std::to_string(companyRef)},
                     {"BaseDados", c.companyDatabase},
                     {"Token", c.token},
                     {"UsuarioReferencia", std::to_string(c.userRef)},
                     {"UsuarioEmail", email},
                     {"UsuarioSenha", c.userPassword}});
    return c;
}

// Sets only the pending digest and its time. A second reset before the first is used replaces it,
// so the earlier password stops matching and the waiting time starts again.
std::string Settings::resetPassword(std::int32_t userRef)
{
    std::lock_guard lock(mutex_);
    for (UserEntry& u : users_) {
        if (u.ref != userRef)
            continue;
        std::string password = randomToken(16);
        u.pendingPasswordSha256 = sha256Hex(password);
        u.pendingSince = nowSeconds();
        save();
        // The company's section holds its demo administrator; any other user gets a section of
        // their own so that one reset never overwrites another user's password.
        std::string section = "Empresa_" + std::to_string(u.company);
        IniFile ini;
        if (std::filesystem::exists(credentialsFile()))
            ini = IniFile::load(credentialsFile());
        // If "Empresa_1" names user 1, a reset for user 3 of that company goes to "Usuario_3",
        // with the e-mail added so the section can be recognised. With no file or no such key the
        // read gives 0, which matches no reference in use, and the user's own section is chosen.
        if (ini.readInteger(section, "UsuarioReferencia", 0) != u.ref) {
            section = "Usuario_" + std::to_string(u.ref);
            saveCredentials(section, {{"UsuarioEmail", u.email}, {"UsuarioSenha", password}});
        } else {
            saveCredentials(section, {{"UsuarioSenha", password}});
        }
        return section;
    }
    return {};
}

// Reads the file anew at each call, as the clear secrets are not kept in memory. A missing file or
// section gives an empty result; a missing key inside the section gives an empty string or 0.
std::optional<Credentials> Settings::credentials(std::int32_t companyRef) const
{
    std::lock_guard lock(mutex_);
    if (!std::filesystem::exists(credentialsFile()))
        return std::nullopt;
    IniFile ini = IniFile::load(credentialsFile());
    std::string s = "Empresa_" + std::to_string(companyRef);
    if (!ini.hasSection(s))
        return std::nullopt;
    Credentials c;
    c.companyRef = companyRef;
    c.companyDatabase = ini.readString(s, "BaseDados", "");
    c.token = ini.readString(s, "Token", "");
    c.userRef = static_cast<std::int32_t>(ini.readInteger(s, "UsuarioReferencia", 0));
    c.userEmail = ini.readString(s, "UsuarioEmail", "");
    c.userPassword = ini.readString(s, "UsuarioSenha", "");
    return c;
}

// Without a credentials file, or without its section, both fields come back empty; there is no
// separate sign of failure, so the caller has to look at the fields.
ServiceAccount Settings::serviceAccount() const
{
    std::lock_guard lock(mutex_);
    ServiceAccount a;
    if (!std::filesystem::exists(credentialsFile()))
        return a;
    IniFile ini = IniFile::load(credentialsFile());
    a.user = ini.readString("ContaServico", "Usuario", "");
    a.password = ini.readString("ContaServico", "Senha", "");
    return a;
}

} // namespace qv::server
