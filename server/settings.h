// The server's settings file (ServidorLocal.ini) and the demo credentials file, both readable
// only by their owner (mode 0600). The settings keep SHA-256 digests of the secrets, never the
// secrets; the credentials file keeps the clear secrets that a person needs to log in.
//
// First start (no settings file): a service account, a demo company and its administrator
// user are created with fresh random secrets; nothing is built in.
#pragma once

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace qv::server {

struct CompanyEntry {
    std::int32_t ref = 0;
    std::string database;   // the HTTP Basic user name of the company's sessions
    std::string name;
};

struct UserEntry {
    std::int32_t ref = 0;
    std::int32_t company = 0;
    std::string email;
    std::string name;
    std::string passwordSha256;
    std::string tokenSha256;
};

// Clear credentials of one company and its user, as a test or a person uses them.
struct Credentials {
    std::int32_t companyRef = 0;
    std::string companyDatabase;   // Basic user
    std::string token;             // Basic password
    std::int32_t userRef = 0;
    std::string userEmail;
    std::string userPassword;
};

struct ServiceAccount {
    std::string user;
    std::string password;
};

class Settings {
public:
    // Loads <dataDir>/ServidorLocal.ini, creating it (and the credentials file) on first start.
    explicit Settings(const std::filesystem::path& dataDir);

    bool createdNow() const { return createdNow_; }
    std::filesystem::path settingsFile() const { return dir_ / "ServidorLocal.ini"; }
    std::filesystem::path credentialsFile() const { return dir_ / "ServidorLocal_credenciais.ini"; }

    std::string host() const { return host_; }
    int port() const { return port_; }
    std::string systemVersion() const { return version_; }
    // The folder of the official NF-e schemas the documents are checked against ("[Servidor]
    // PastaEsquemasNFe"); empty: no checks.
    std::filesystem::path nfeSchemaFolder() const { return nfeSchemas_; }
    // The folder of the national NFS-e schemas ("[Servidor] PastaEsquemasNFSe"); empty: no checks.
    std::filesystem::path nfseSchemaFolder() const { return nfseSchemas_; }

    bool isServiceAccount(const std::string& user, const std::string& password) const;
    // The user whose token this is, when the token belongs to the company named `database`.
    std::optional<UserEntry> userForToken(const std::string& database, const std::string& token) const;
    std::optional<CompanyEntry> company(std::int32_t ref) const;
    std::optional<UserEntry> userByEmail(std::int32_t company, const std::string& email) const;
    std::vector<CompanyEntry> companies() const;

    // A new company with one administrator user and fresh secrets, saved to both files.
    Credentials addCompany(const std::string& name, const std::string& userEmail);
    // Another user of an existing company, with its own token (empty result: no such company).
    std::optional<Credentials> addUser(std::int32_t companyRef, const std::string& email, const std::string& name);
    // A new random password for the user, saved (digest in the settings, clear text in the
    // credentials file, which stands in for the e-mail the real server would send).
    // Answers the credentials file's section that holds it (empty: no such user).
    std::string resetPassword(std::int32_t userRef);

    // Clear credentials from the credentials file.
    std::optional<Credentials> credentials(std::int32_t companyRef) const;
    ServiceAccount serviceAccount() const;

private:
    void load();
    static std::string lowerToken(std::string text);
    void save() const;
    void saveCredentials(const std::string& section, const std::vector<std::pair<std::string, std::string>>& values) const;

    std::filesystem::path dir_;
    mutable std::recursive_mutex mutex_;
    bool createdNow_ = false;
    std::string host_ = "127.0.0.1";
    int port_ = 8087;
    std::string version_ = "1.0.0.0";
    std::filesystem::path nfeSchemas_;
    std::filesystem::path nfseSchemas_;
    std::string serviceUser_;
    std::string serviceSha256_;
    std::vector<CompanyEntry> companies_;
    std::vector<UserEntry> users_;
};

// Writes bytes to a file that only its owner can read (created 0600, written atomically).
void writePrivateFile(const std::filesystem::path& file, const std::string& bytes);
// Creates the folder and the missing folders above it, each one its owner's only (0700).
void createPrivateFolders(const std::filesystem::path& folder);

} // namespace qv::server
