#include "settings.h"
#include "text.h"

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

void writePrivateFile(const std::filesystem::path& file, const std::string& bytes)
{
    if (!std::filesystem::exists(file)) {
        int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0)
            ::close(fd);
    }
    ::chmod(file.c_str(), 0600);
    writeFileAtomically(file, bytes, 0600);
    ::chmod(file.c_str(), 0600);
}

void createPrivateFolders(const std::filesystem::path& folder)
{
    std::error_code ec;
    if (folder.empty() || std::filesystem::is_directory(folder, ec))
        return;
    if (folder.has_parent_path() && folder.parent_path() != folder)
        createPrivateFolders(folder.parent_path());
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        throw std::runtime_error("Não foi possível criar a pasta " + folder.string());
}

Settings::Settings(const std::filesystem::path& dataDir) : dir_(dataDir)
{
    std::filesystem::create_directories(dir_);
    ::chmod(dir_.c_str(), 0700);
    if (std::filesystem::exists(settingsFile())) {
        load();
        return;
    }
    createdNow_ = true;
    // The service account: an e-mail-like user and a password of six digits, a hyphen and 30
    // letters and digits.
    serviceUser_ = "servico." + lowerToken(randomToken(6)) + "@servidorlocal";
    std::string servicePassword = randomDigits(6) + "-" + randomToken(30);
    serviceSha256_ = sha256Hex(servicePassword);
    save();
    saveCredentials("ContaServico", {{"Usuario", serviceUser_}, {"Senha", servicePassword}});
    addCompany("Empresa Demonstracao", "admin@demo.local");
}

std::string Settings::lowerToken(std::string text)
{
    return qv::toLowerAscii(text);
}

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
    for (const std::string& section : ini.sections()) {
        if (section.rfind("Empresa_", 0) == 0) {
            CompanyEntry c;
            c.ref = static_cast<std::int32_t>(ini.readInteger(section, "Referencia", 0));
            c.database = ini.readString(section, "BaseDados", "");
            c.name = ini.readString(section, "Nome", "");
            if (c.ref > 0 && !c.database.empty())
                companies_.push_back(c);
        } else if (section.rfind("Usuario_", 0) == 0) {
            UserEntry u;
            u.ref = static_cast<std::int32_t>(ini.readInteger(section, "Referencia", 0));
            u.company = static_cast<std::int32_t>(ini.readInteger(section, "Empresa", 0));
            u.email = ini.readString(section, "Email", "");
            u.name = ini.readString(section, "Nome", "");
            u.passwordSha256 = ini.readString(section, "SenhaSha256", "");
            u.tokenSha256 = ini.readString(section, "TokenSha256", "");
            if (u.ref > 0 && u.company > 0)
                users_.push_back(u);
        }
    }
}

void Settings::save() const
{
    IniFile ini;
    if (std::filesystem::exists(settingsFile()))
        ini = IniFile::load(settingsFile());
    ini.writeString("Servidor", "Endereco", host_);
    ini.writeInteger("Servidor", "Porta", port_);
    ini.writeString("Servidor", "VersaoSistema", version_);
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
        ini.writeString(s, "TokenSha256", u.tokenSha256);
    }
    writePrivateFile(settingsFile(), ini.toBytes());
}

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

bool Settings::isServiceAccount(const std::string& user, const std::string& password) const
{
    std::lock_guard lock(mutex_);
    return !serviceUser_.empty() && user == serviceUser_ && sameDigest(sha256Hex(password), serviceSha256_);
}

std::optional<UserEntry> Settings::userForToken(const std::string& database, const std::string& token) const
{
    std::lock_guard lock(mutex_);
    if (token.empty())
        return std::nullopt;
    std::string digest = sha256Hex(token);
    for (const CompanyEntry& c : companies_) {
        // The Basic user is the company's database name or the user's own e-mail (the login).
        const bool byDatabase = c.database == database;
        for (const UserEntry& u : users_)
            if (u.company == c.ref && (byDatabase || lowerToken(u.email) == lowerToken(database)) &&
                sameDigest(digest, u.tokenSha256))
                return u;
    }
    return std::nullopt;
}

std::optional<CompanyEntry> Settings::company(std::int32_t ref) const
{
    std::lock_guard lock(mutex_);
    for (const CompanyEntry& c : companies_)
        if (c.ref == ref)
            return c;
    return std::nullopt;
}

std::vector<CompanyEntry> Settings::companies() const
{
    std::lock_guard lock(mutex_);
    return companies_;
}

std::optional<UserEntry> Settings::userByEmail(std::int32_t company, const std::string& email) const
{
    std::lock_guard lock(mutex_);
    for (const UserEntry& u : users_)
        if (u.company == company && lowerToken(u.email) == lowerToken(email))
            return u;
    return std::nullopt;
}

Credentials Settings::addCompany(const std::string& name, const std::string& userEmail)
{
    std::lock_guard lock(mutex_);
    Credentials c;
    c.companyRef = 1;
    for (const CompanyEntry& e : companies_)
        c.companyRef = std::max(c.companyRef, e.ref + 1);
    c.userRef = 1;
    for (const UserEntry& u : users_)
        c.userRef = std::max(c.userRef, u.ref + 1);
    c.companyDatabase = "empresa" + std::to_string(c.companyRef) + "_" + lowerToken(randomToken(8));
    c.token = randomToken(40);
    c.userEmail = userEmail;
    c.userPassword = randomToken(16);
    companies_.push_back(CompanyEntry{c.companyRef, c.companyDatabase, name});
    users_.push_back(UserEntry{c.userRef, c.companyRef, userEmail, "Administrador", sha256Hex(c.userPassword),
                               sha256Hex(c.token)});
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
    users_.push_back(UserEntry{c.userRef, companyRef, email, name, sha256Hex(c.userPassword), sha256Hex(c.token)});
    save();
    saveCredentials("Usuario_" + std::to_string(c.userRef),
                    {{"Empresa", std::to_string(companyRef)},
                     {"BaseDados", c.companyDatabase},
                     {"Token", c.token},
                     {"UsuarioReferencia", std::to_string(c.userRef)},
                     {"UsuarioEmail", email},
                     {"UsuarioSenha", c.userPassword}});
    return c;
}

std::string Settings::resetPassword(std::int32_t userRef)
{
    std::lock_guard lock(mutex_);
    for (UserEntry& u : users_) {
        if (u.ref != userRef)
            continue;
        std::string password = randomToken(16);
        u.passwordSha256 = sha256Hex(password);
        save();
        // The company's section holds its demo administrator; any other user gets a section of
        // their own so that one reset never overwrites another user's password.
        std::string section = "Empresa_" + std::to_string(u.company);
        IniFile ini;
        if (std::filesystem::exists(credentialsFile()))
            ini = IniFile::load(credentialsFile());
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
