// A sale stored while the server does not answer: the whole record in the local base and its
// package in the outbound queue, in one transaction, so that a crash at any moment leaves either
// no sale or a whole sale with exactly one queue row.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "classRegistroCompleto.h"
#include "sqlite_db.h"

// The mirror tables a sale needs, and the outbound queue, on the connection (made or upgraded
// from the table dictionary once per base and run). Raises the first database error.
void PrepararEstruturaLocalVenda(qv::SqliteDatabase& conexao);
// Whether the table of the local base has the column (letter case ignored).
bool TemColunaLocal(qv::SqliteDatabase& conexao, const std::string& tabela, std::string_view coluna);

// Why an offline save failed when the disk has no room left.
inline constexpr const char* kTextoVendaDiscoCheio =
    "disco cheio: não há mais espaço no disco deste computador. A venda continua na tela e ainda não foi gravada: "
    "libere espaço no disco (apague arquivos que não são mais usados ou esvazie a lixeira) e grave a venda de novo.";

// A new sale key (a random UUID, lower-case hexadecimal with hyphens).
std::string NovaChaveVenda();

// Prepares a copy of the sale for the package: the stock location checked and unified, the
// references that only the server gives cleared, company and login of the session stamped.
// Raises the refusal's text when the record is not fit for local storage.
void LimparReferenciasServidor(TClassRegistroCompleto* ARegistro);

class TLocalRegistroStore;

// The offline save kept by the sale screen for its connection: its store's prepared statements
// live as long as it does.
class TVendaOffline {
public:
    explicit TVendaOffline(qv::SqliteDatabase& conexao);
    ~TVendaOffline();
    TVendaOffline(const TVendaOffline&) = delete;
    TVendaOffline& operator=(const TVendaOffline&) = delete;
    // See SalvarRegistroOfflinePDV.
    bool Salvar(TClassRegistroCompleto* ARegistro, std::int32_t& AReferencia, std::string& AErro);

private:
    qv::SqliteDatabase& db_;
    std::unique_ptr<TLocalRegistroStore> store_;
};

// Stores the sale and queues it for the server in one transaction (BEGIN IMMEDIATE ... COMMIT;
// a sync page being applied only delays it). A sale without a key gets one first. True when the
// sale is stored and queued; AReferencia is its local key; AErro the reason when false, and then
// nothing of it is kept.
bool SalvarRegistroOfflinePDV(qv::SqliteDatabase& conexao, TClassRegistroCompleto* ARegistro, std::int32_t& AReferencia,
                              std::string& AErro);
