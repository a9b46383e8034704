// The local database of one company: "DadosLocal_<company>.db" in the per-user folder, with its
// control table "VersaoTabela". The file is SQLite only; no other engine's file is made.
//
// One connection belongs to the user-interface thread (Conexao); every worker thread opens its
// own (NovaConexao). The file runs in write-ahead-log mode so that a worker can write the mirror
// while the user-interface thread reads it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "sqlite_db.h"

class TBaseLocal {
public:
    // `pasta`: the per-user folder (TFuncoesApoio::PastaUsuario() in the programs); made with its
    // parents when missing.
    TBaseLocal(std::filesystem::path pasta, std::int32_t refCliente);

    // Creates the file with an empty "VersaoTabela" when it does not exist, otherwise only
    // opens it. Throws (std::filesystem::filesystem_error, qv::SqliteError) when the folder or the
    // file cannot be made or opened.
    void CriarBancoDadosLocal();

    // "DadosLocal_<company>.db".
    static std::string NomeArquivo(std::int32_t refCliente);
    const std::filesystem::path& Arquivo() const { return arquivo_; }
    std::int32_t RefCliente() const { return refCliente_; }
    bool Aberta() const { return conexao_ && conexao_->isOpen(); }

    // The user-interface thread's connection; throws std::logic_error before CriarBancoDadosLocal.
    qv::SqliteDatabase& Conexao();
    // A new connection to the same file for another thread (busy time-out 5000 ms).
    std::unique_ptr<qv::SqliteDatabase> NovaConexao() const;

private:
    std::filesystem::path pasta_;
    std::filesystem::path arquivo_;
    std::int32_t refCliente_;
    std::unique_ptr<qv::SqliteDatabase> conexao_;
};

// Makes a database file and its write-ahead log and shared-memory companions (those that
// exist) readable and writable by their owner only: local bases hold the session token.
// Errors are ignored.
void RestringirAoDono(const std::filesystem::path& arquivo);

// The program's local database (set by the main data module once it made it); nullptr when none.
TBaseLocal* GetBaseLocal();
void DefinirBaseLocal(TBaseLocal* base);
