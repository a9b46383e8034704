// The local outbound queue: table "OfflineSyncQueue" in the company's local base. A row says what
// has to reach the server later (operation, tag), for which local record, with which payload and
// how far its sending got: "Pendente" -> "Enviando" -> "Sincronizado" (with the server's key) or
// "Erro" (attempt counted, error kept); rows are never deleted.
//
// Every operation runs its own statements on the given connection, inside the caller's
// transaction when one is open. Database errors are raised.
#pragma once

#include <cstdint>
#include <set>
#include <string>

#include "sqlite_db.h"
#include "uOfflineTipos.h"

class TOfflineLocalQueue {
public:
    explicit TOfflineLocalQueue(qv::SqliteDatabase& conexao) : db_(conexao) {}

    // The table and its status index, when missing.
    void CriarEstrutura();
    // Inserts the item as "Pendente" with no attempts and no error; its id.
    std::int64_t Enfileirar(const TOfflineQueueItem& AItem);
    // The oldest "Pendente" row (of the tag, when one is given); false when none.
    bool ProximoPendente(TOfflineQueueItem& AItem, const std::string& tabela = {});
    // The id of the oldest "Pendente" row of the tag (any tag when empty) that is not among
    // `deixar` (when given); 0 when none. Reads no payload: a row whose payload lies on a
    // damaged page is still found, by its id.
    std::int64_t ProximoPendenteId(const std::string& tabela, const std::set<std::int64_t>* deixar = nullptr);
    void MarcarEnviando(std::int64_t AIdLocal);
    void MarcarSincronizado(std::int64_t AIdLocal, std::int32_t AReferenciaServidor);
    // "Erro": one more attempt, the first 4000 characters of the error kept.
    void MarcarErro(std::int64_t AIdLocal, const std::string& AErro);
    // Back to "Pendente" after a sending that could not reach the server: one more attempt and
    // the error kept, the row's turn unchanged.
    void DevolverPendente(std::int64_t AIdLocal, const std::string& AErro);
    // Every "Erro" and "Enviando" row back to "Pendente" (attempts kept).
    void PrepararNovaTentativa();
    // Rows a sending that never finished left "Enviando" back to "Pendente".
    int RetomarEnviando();
    std::int64_t QuantidadeNaoSincronizada();
    bool ExistemPendencias() { return QuantidadeNaoSincronizada() > 0; }
    // The newest non-blank error of the rows not "Sincronizado" (empty when none).
    std::string UltimoErroNaoSincronizado();
    // Reopens the newest "NFCeOffline" row whose package names the record; its id, 0 when none.
    // Throws "Fila NFCe ocupada; evento fiscal permanece na base local." when another process
    // holds the fiscal queue for 15 s.
    std::int64_t ReabrirNFCe(std::int32_t ARegistroLocal);
    // A row by id; false when none.
    bool Ler(std::int64_t AIdLocal, TOfflineQueueItem& AItem);

private:
    qv::SqliteDatabase& db_;
};
