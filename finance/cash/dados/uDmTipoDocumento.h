// TDmTipoDocumento: the payment forms ("TipoDocumento", dictionary table 23 "tipodocumento", slot 1).
#pragma once

#include "classTipoDocumento.h"
#include "uDmCadastro.h"

class TDmTipoDocumento : public TDmCadastro {
    Q_OBJECT
public:
    static constexpr int kTabela = 23;
    explicit TDmTipoDocumento(QObject* parent = nullptr) : TDmCadastro("TipoDocumento", kTabela, parent) {}
};
