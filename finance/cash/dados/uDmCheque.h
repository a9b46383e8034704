// TDmCheque: cheques ("Cheque", dictionary table 113): slot 1 the list, slot 2 the batch being
// entered or the cheque being edited.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "classCheque.h"
#include "uDmCadastro.h"

class TDmCheque : public TDmCadastro {
    Q_OBJECT
public:
    static constexpr int kTabela = 113;

    explicit TDmCheque(QObject* parent = nullptr);

    // The same read as Buscar, synchronous, into slot 2.
    bool BuscarAux(const std::string& Filtro);
    // POST "ExecutarCheque/<id>/<company>" and "RecuperarCheque/<id>/<company>", no body.
    bool ExecutarCheque(const std::string& id);
    bool RecuperarCheque(const std::string& id);

    // Sends every row of a batch that has an agency and an amount above zero, one after the
    // other; rows without them are dropped. True when every row sent was stored. Rows that
    // could not be stored stay in the batch (the rest leave it) and one message names them.
    bool GravarLote(std::vector<std::unique_ptr<TClassCheque>>& lote);

    qv::MemTable& TabelaAux();   // slot 2
};
