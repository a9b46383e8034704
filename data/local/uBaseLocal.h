// The local database of one company: "DadosLocal_<company>.db" in the per-user folder, with its
// control table "VersaoTabela". The file is SQLite only; no other engine's file is made.
//
// One connection belongs to the user-interface thread (Conexao); every worker thread opens its
// own (NovaConexao). The file runs in write-ahead-log mode so that a worker can write the mirror
// while the user-interface thread reads it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "datetime.h"
#include "sqlite_db.h"

// How long any connection to a local base waits for another one's write lock before it fails
// as busy: the opening's write check, the cashier's saves and the workers alike.
inline constexpr int kEsperaBaseOcupadaMs = 5000;

// What was carried from a damaged base into the new one.
struct TResgateBaseLocal {
    int VendasRecuperadas = 0;   // queued sales (not yet on the server) now queued in the new base
    bool Completo = true;        // false: part of what waited in the damaged file could not be read
    bool NadaLido = false;       // the kept file could not be read at all
};

// Carries the work still waiting in a damaged base (kept at `guardada`, never written) into the
// new base. Installed by the point of sale's offline base; raises when the kept file cannot be
// read at all.
using TResgatarBaseLocal = std::function<TResgateBaseLocal(const std::filesystem::path& guardada, qv::SqliteDatabase& nova)>;
void DefinirResgateBaseLocal(TResgatarBaseLocal resgate);

// A base found damaged when it was opened and made anew.
struct TBaseRefeita {
    std::filesystem::path Guardada;   // where the damaged file was kept
    std::string Motivo;               // what the check said
    bool ComResgate = false;          // a rescue was installed and ran
    TResgateBaseLocal Resgate;
};

// What the cashier is told about a base made anew: what happened, the sales rescued, and where
// the kept file is when something could not be read.
std::string TextoBaseRefeita(const TBaseRefeita& r);

// Whether a database error means the file is damaged (malformed, not a database), as opposed
// to a file that is busy, locked, missing or on a full disk.
bool ErroDeBaseDanificada(const std::exception& e);

// Whether a database error comes from a disk with no room left: "database or disk is full", or
// an input/output error while the disk holding `pasta` has (almost) no free space.
bool ErroDeDiscoCheio(const std::exception& e, const std::filesystem::path& pasta);
// The same with the free bytes given (tests).
bool ErroDeDiscoCheio(const std::exception& e, std::uintmax_t bytesLivres);
// The cashier's words for a full disk.
inline constexpr const char* kTextoDiscoCheio =
    "disco cheio: não há mais espaço no disco deste computador. Libere espaço no disco (apague arquivos que não "
    "são mais usados ou esvazie a lixeira) e tente de novo.";
// A disk that filled while the program works: `e` is a full disk (ErroDeDiscoCheio, or a file
// write refused for want of space), `naoGravado` says what it kept from being saved and `pasta`
// where it was to go (the free space is read there). The
// cashier's notice (the free space left, what was not saved, that the sales sent to the server
// are kept there and selling with it goes on, what to do) is due once a run: an empty text when
// it was given already. nullopt when `e` is no full disk. Every failure is logged.
std::optional<std::string> AvisoDiscoCheio(const std::exception& e, const std::string& naoGravado,
                                           const std::filesystem::path& pasta);
// The next full disk gives its notice again (a new run; tests).
void EsquecerAvisoDiscoCheio();

// What the cashier is told when the company's base cannot be written or locked at the opening:
// the file protected or another user's, held by another program, or a full disk, each with what
// to do; selling with the server goes on and nothing waiting in the file is touched. Empty for
// any other failure.
std::string TextoBaseIndisponivel(const std::exception& e, const std::filesystem::path& arquivo);
// The text of a failure to read or write a local database: a full disk in the cashier's words
// (kTextoDiscoCheio; the per-user folder's disk is the one looked at), anything else as it came.
std::string TextoFalhaBaseLocal(const std::exception& e);

// What a check of the whole file finds wrong (every page, and every index against its table):
// empty when it is sound. Raises what SQLite raises when the file cannot be read at all.
std::string VerificarBaseInteira(qv::SqliteDatabase& db);

// Asks the next opening of the base (CriarBancoDadosLocal) to check the file whole instead of the
// quick check, and to make it anew as any damaged file: set when a damaged page was met while
// working. `motivo` is kept in the log.
void MarcarBaseParaVerificacao(const std::filesystem::path& arquivo, const std::string& motivo);

class TBaseLocal {
public:
    // `pasta`: the per-user folder (TFuncoesApoio::PastaUsuario() in the programs); made with its
    // parents when missing.
    TBaseLocal(std::filesystem::path pasta, std::int32_t refCliente);

    // Creates the file with an empty "VersaoTabela" when it does not exist, otherwise opens it
    // and checks it (SQLite's quick check; the whole check once MarcarBaseParaVerificacao asked
    // for it). A damaged file is moved aside, under a dated name in
    // "BasesDanificadas" of the folder (with its log files), a new base is made in its place, the
    // rescue (DefinirResgateBaseLocal) carries the work still waiting into it, and Refeita()
    // tells what happened. Throws (std::filesystem::filesystem_error, qv::SqliteError) when the
    // folder or the file cannot be made or opened for any other reason (busy, locked, disk full):
    // such a file is left where it is.
    void CriarBancoDadosLocal();
    // Set when CriarBancoDadosLocal made the base anew from a damaged file.
    const std::optional<TBaseRefeita>& Refeita() const { return refeita_; }
    // The clock of the kept file's name (tests); empty: the local clock.
    static void DefinirRelogio(std::function<TDateTime()> relogio);

    // "DadosLocal_<company>.db".
    static std::string NomeArquivo(std::int32_t refCliente);
    const std::filesystem::path& Arquivo() const { return arquivo_; }
    std::int32_t RefCliente() const { return refCliente_; }
    bool Aberta() const { return conexao_ && conexao_->isOpen(); }

    // The user-interface thread's connection; throws std::logic_error before CriarBancoDadosLocal.
    qv::SqliteDatabase& Conexao();
    // A new connection to the same file for another thread (waiting kEsperaBaseOcupadaMs on a lock).
    std::unique_ptr<qv::SqliteDatabase> NovaConexao() const;

private:
    std::unique_ptr<qv::SqliteDatabase> abrir(bool nova);
    void refazer(const std::string& motivo);

    std::filesystem::path pasta_;
    std::filesystem::path arquivo_;
    std::int32_t refCliente_;
    std::unique_ptr<qv::SqliteDatabase> conexao_;
    std::optional<TBaseRefeita> refeita_;
};

// Makes a database file and its write-ahead log and shared-memory companions (those that
// exist) readable and writable by their owner only: local bases hold the session token.
// Errors are ignored.
void RestringirAoDono(const std::filesystem::path& arquivo);

// The program's local database (set by the main data module once it made it); nullptr when none.
TBaseLocal* GetBaseLocal();
void DefinirBaseLocal(TBaseLocal* base);
