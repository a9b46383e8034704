// What the point of sale carries from a damaged local base into the new one: the rows of the
// outbound queue not yet on the server (sales and fiscal documents kept while the server did not
// answer) and the map of offline customers already sent. Every row that can still be read is
// carried, in its order; rows the server already took are left behind.
#pragma once

#include <filesystem>

#include "sqlite_db.h"
#include "uBaseLocal.h"

// Reads the kept file without writing to it and queues what it finds in `nova`, in one
// transaction: a row left "Enviando" goes back to "Pendente" (the server recognises a sale it
// already took by its key), a row refused for good stays "Erro". Raises when the kept file
// cannot be read at all.
TResgateBaseLocal ResgatarFilaOffline(const std::filesystem::path& guardada, qv::SqliteDatabase& nova);
