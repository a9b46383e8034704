// The server's settings file (ServidorLocal.ini) and the demo credentials file, both readable
// only by their owner (mode 0600). The settings keep SHA-256 digests of the secrets, never the
// secrets; the credentials file keeps the clear secrets that a person needs to log in.
//
// First start (no settings file): a service account, a demo company and its administrator
// user are created with fresh random secrets; nothing is built in.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <memory>
#include <vector>

#include "token_store.h"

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
    // A reset's new password, waiting for its first use (the current one stays good meanwhile),
    // and when it was made (seconds since the epoch).
    std::string pendingPasswordSha256;
    std::int64_t pendingSince = 0;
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
    using Clock = std::function<std::chrono::system_clock::time_point()>;
    // `clock`: the time of tokens and resets (empty: the system clock); `log`: where the token
    // store says it set its file aside or found it busy.
    explicit Settings(const std::filesystem::path& dataDir, Clock clock = {}, TokenStore::Log log = {});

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

    // How long a token lasts without use ("[Servidor] ValidadeTokenMinutos", 1440 by default): each
    // request made with it starts the time again, so a session in use never ends by itself.
    std::chrono::minutes tokenLifetime() const { return tokenLifetime_; }
    // How long a reset's new password waits for its first use ("[Servidor]
    // ValidadeNovaSenhaMinutos", 1440 by default).
    std::chrono::minutes resetLifetime() const { return resetLifetime_; }

    bool isServiceAccount(const std::string& user, const std::string& password) const;
    // Tokens handed out (at a login, or made with the user) are kept in the token store
    // (token_store.h), as digests, outside this object's lock: each ends after `tokenLifetime`
    // without use, at the logout that names it, and when the user's password changes.
    // The user whose live token this is, when the token belongs to the company named `database`;
    // the use is counted (the token's time starts again).
    std::optional<UserEntry> userForToken(const std::string& database, const std::string& token);
    // The same, given the token's digest (sha256Hex of it) where the caller has made it already.
    std::optional<UserEntry> userForTokenDigest(const std::string& database, const std::string& digest);
    // A new token of the user (saved as its digest); empty when there is no such user.
    std::string issueToken(std::int32_t userRef);
    // Ends one token, by its digest (a logout). An end is in the token file when this returns
    // true; false: the file could not take it now and the token goes on (TokenStore::remove).
    [[nodiscard]] bool endToken(const std::string& tokenSha256);
    // Ends every token of the user but the one whose digest is `keep` (a password changed by the
    // session that holds it goes on); true and false as `endToken`.
    [[nodiscard]] bool endTokens(std::int32_t userRef, const std::string& keep = {});
    // Whether `password` is the user's reset password, still waiting and in time; if it is, the
    // user's earlier tokens end and it becomes the user's password. `SessionsBusy`: it is, but
    // the tokens could not be ended now, and it stays waiting.
    enum class ResetUse { NotIt, Taken, SessionsBusy };
    ResetUse takeResetPassword(std::int32_t userRef, const std::string& password);
    // The user's password changed on purpose: a waiting reset is dropped and the tokens but `keep`
    // end; true and false as `endTokens`.
    [[nodiscard]] bool passwordChanged(std::int32_t userRef, const std::string& keep = {});
    std::optional<CompanyEntry> company(std::int32_t ref) const;
    // The user a live token belongs to, with no use counted (the intake's share of the workers).
    std::optional<UserEntry> tokenOwner(const std::string& token);
    TokenStore& tokens() { return *tokens_; }
    std::optional<UserEntry> userByEmail(std::int32_t company, const std::string& email) const;
    std::vector<CompanyEntry> companies() const;
    // The users the server keeps credentials of, of one company.
    std::vector<UserEntry> users(std::int32_t company) const;

    // A new company with one administrator user and fresh secrets, saved to both files.
    Credentials addCompany(const std::string& name, const std::string& userEmail);
    // Another user of an existing company, with its own token (empty result: no such company).
    std::optional<Credentials> addUser(std::int32_t companyRef, const std::string& email, const std::string& name);
    // A new random password for the user, saved (digest in the settings, clear text in the
    // credentials file, which stands in for the e-mail the real server would send). It waits for
    // its first use (takeResetPassword): until then the current password stays good.
    // Answers the credentials file's section that holds it (empty: no such user).
    std::string resetPassword(std::int32_t userRef);

    // The user's number in a section of the credentials file: its user record's key.
    void keepUserReference(const std::string& section, std::int64_t ref) const;
    // Clear credentials from the credentials file.
    std::optional<Credentials> credentials(std::int32_t companyRef) const;
    ServiceAccount serviceAccount() const;

private:
    void load();
    static std::string lowerToken(std::string text);
    void save();
    std::int64_t nowSeconds() const;
    bool leaseLive(std::int64_t lastUse, std::int64_t now) const;
    void addLease(std::int32_t userRef, const std::string& tokenSha256);
    // takeResetPassword's check and change, under the lock: whether `password` is the user's
    // waiting reset password; `take`: it becomes the password.
    bool takePendingPassword(std::int32_t userRef, const std::string& password, bool take);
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
    std::unique_ptr<TokenStore> tokens_;
    std::atomic<std::int64_t> lastPurge_{0};   // when ended tokens were last cleared (seconds)
    std::chrono::minutes tokenLifetime_{24 * 60};
    std::chrono::minutes resetLifetime_{24 * 60};
    Clock clock_;
};

// Writes bytes to a file that only its owner can read (created 0600, written atomically).
void writePrivateFile(const std::filesystem::path& file, const std::string& bytes);
// Creates the folder and the missing folders above it, each one its owner's only (0700).
void createPrivateFolders(const std::filesystem::path& folder);

} // namespace qv::server
