// The notice that rows of a mirror table "TabelaDef_<id>" were written into this machine's local
// base: a table of the first load finished, a background mirror read served, a synchronous read
// upserted its rows, a cache pass confirmed. A screen that lists mirrored rows connects to it
// (with itself as the context, so the connection ends with the screen) and reloads the table
// instead of keeping rows read before the mirror was filled.
//
// Emitted on the user-interface thread only.
#pragma once

#include <cstdint>

#include <QObject>

class TAvisoEspelho : public QObject {
    Q_OBJECT
public:
    static TAvisoEspelho& Instancia();
    // Emits TabelaAtualizada(DefDBTabela).
    static void Avisar(std::int32_t DefDBTabela);

signals:
    void TabelaAtualizada(std::int32_t DefDBTabela);

private:
    TAvisoEspelho() = default;
};
