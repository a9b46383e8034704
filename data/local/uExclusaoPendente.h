// Deletes made while the server cannot be reached. The mirror row is marked "excluido" and the
// delete is kept in the local table "ExclusaoPendente" (both in one transaction), to be sent to
// the server once it answers again; nothing is forgotten.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "sqlite_db.h"

struct TExclusaoPendente {
    std::int64_t referencia = 0;   // queue key
    std::string Servico;           // "Adm", "Rel", ...
    std::string Recurso;           // the delete's resource as the data module sent it
    std::string Tabela;            // the record-lock table name
    std::int64_t Registro = 0;     // the record's key
    std::int32_t DefDBTabela = 0;  // mirror table id (0: none)
};

class TExclusoesPendentes {
public:
    explicit TExclusoesPendentes(qv::SqliteDatabase& db);

    // Marks the mirror row (when the table is mirrored) and queues the delete. Throws on a
    // database error (then neither is done).
    void Enfileirar(const TExclusaoPendente& exclusao);
    std::vector<TExclusaoPendente> Pendentes();
    // Sends the queued deletes in order through `enviar` (true: the server took it, the entry
    // leaves the queue); stops at the first refusal. Returns how many were sent.
    int Reenviar(const std::function<bool(const TExclusaoPendente&)>& enviar);

private:
    qv::SqliteDatabase& db_;
};
