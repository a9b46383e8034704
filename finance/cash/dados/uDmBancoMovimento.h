// TDmBancoMovimento: the movements of bank and cash accounts ("BancoMovimento", dictionary
// table 129, slot 1). Besides the fields, reads take the keys "bancoref" and "transferenciaref".
#pragma once

#include <string>

#include "classBancoMovimento.h"
#include "uDmCadastro.h"

class TDmBancoMovimento : public TDmCadastro {
    Q_OBJECT
public:
    static constexpr int kTabela = 129;

    explicit TDmBancoMovimento(QObject* parent = nullptr);

    // The same PUT as Incluir without a bound slot: the key comes back only in the record.
    bool IncluirSemVinculo(TClassBancoMovimento& OBancoMovimento);
    // POST "BancoMovimentoMarcarConferido/<id>/<company>/<1|0>" (no body); on failure the
    // slot-1 changes are cancelled.
    bool MarcarConferido(const std::string& id, bool vConferido);

    // The current row of slot 1 as a record.
    void LerAtual(TClassBancoMovimento& m);
};
