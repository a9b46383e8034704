// The local login index: which company base a user worked in last, so that a login typed while
// the server cannot be reached finds and opens the right local base. The index is a small SQLite
// file of its own in the per-user folder ("DadosLocalLogin.db"; the file is SQLite only) with
// the tables PDVLoginBase (one row per user and company), PDVLoginSincronizacao (one row per
// company) and PDVLoginCredencial / PDVLoginBloqueio (the offline password check below).
//
// Offline password: the accepted password of every online login is kept per user and company
// as PBKDF2-HMAC-SHA256 (16-byte random salt, the iteration count stored with it, at least
// 600,000), compared in constant time. Five wrong passwords within 15 minutes lock that user's
// offline login for 15 minutes. The index and the company bases are readable by their owner
// only (they hold the session token).
//
// User-interface thread only; every operation opens and closes its own connection.
#pragma once

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>

// "<user profile>/.Brenvik", created when missing.
std::filesystem::path PastaDadosLocais();
// "DadosLocalLogin.db" in the per-user folder.
std::filesystem::path ArquivoIndiceLogin();
// "DadosLocal_<n>.db" in the per-user folder.
std::filesystem::path ArquivoBaseLocal(std::int32_t ARefCliente);
// The company number of a base file name ("DadosLocal_" prefix, letter case ignored, before
// ".db"); 0 when the rest is not a number.
std::int32_t NumeroBaseLocal(const std::filesystem::path& AArquivo);

// Inserts or refreshes the row of a user and company (deduplicated); `ASenha` not empty also
// renews the user's offline credential for that company. Raises on database errors; an index
// file that is not a database is replaced by a new one.
void GravarIndiceLogin(const std::string& AUsuario, const std::string& ACnpjCpf, std::int32_t ARefCliente,
                       bool AMarcarSincronizacao, const std::string& AArquivoLocal, const std::string& ANomeEmpresa,
                       const std::string& ASenha = {});
// Registers the session's company for the user (or the session's DataBase when blank); never
// raises (a failure goes to the local log, without the password).
void RegistrarLoginBaseLocal(const std::string& AUsuario, const std::string& ASenha = {});
// Forgets the user's offline passwords of every company (the server refused the user); its
// index rows stay, so that an offline attempt says it must enter online first. Never raises (a
// failure goes to the local log).
void EsquecerLoginBaseLocal(const std::string& AUsuario);
// The company of the user's newest index row whose base file exists (CNPJ/CPF digits must
// match when given).
bool LocalizarBaseNoIndice(const std::string& AUsuario, const std::string& ACnpjCpf, std::int32_t& ARefCliente);
// Scans the base files for the user in the token table; the first match is written to the index.
bool ProcurarBaseNosArquivos(const std::string& AUsuario, const std::string& ACnpjCpf, std::int32_t& ARefCliente);
// Opens company n's existing base as the program's local base; the session's company is set
// only once it is open.
bool AbrirBaseLocal(std::int32_t ARefCliente, std::string& AErro);
// Finds and opens the base for an offline login.
bool ResolverBaseLocalLogin(const std::string& AUsuario, const std::string& ACnpjCpf, std::int32_t& ARefCliente,
                            std::string& AErro);
// Whether the index holds at least one row (false when missing or unreadable).
bool IndiceLoginPossuiRegistros();

// ---- offline password
enum class TSenhaOffline { Aceita, Recusada, SemCredencial, Bloqueada, ErroLeitura };
// Checks the trimmed password against the credential of the user and company and keeps the
// count of failures. `AErro` receives the text to show for every result but Aceita.
TSenhaOffline VerificarSenhaOffline(const std::string& AUsuario, std::int32_t ARefCliente, const std::string& ASenha,
                                    std::string& AErro);

constexpr int kIteracoesSenhaOffline = 600000;
constexpr int kFalhasBloqueioOffline = 5;
constexpr int kMinutosBloqueioOffline = 15;

// Test hooks: the clock (seconds since the epoch; empty: the computer's) and the iteration
// count of new credentials (below 1: the default).
void DefinirRelogioIndiceLogin(std::function<std::time_t()> relogio);
void DefinirIteracoesSenhaOffline(int iteracoes);
