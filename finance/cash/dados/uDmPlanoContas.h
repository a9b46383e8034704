// The two charts of accounts' data modules: TDmPlanoContas ("PlanoContas", dictionary table 16)
// and TDmPlanoContasContabil ("PlanoContasContabil", table 110), both on slot 1.
#pragma once

#include "classPlanoContas.h"
#include "uDmCadastro.h"

class TDmPlanoContas : public TDmCadastro {
    Q_OBJECT
public:
    static constexpr int kTabela = 16;
    explicit TDmPlanoContas(QObject* parent = nullptr) : TDmCadastro("PlanoContas", kTabela, parent) {}
};

class TDmPlanoContasContabil : public TDmCadastro {
    Q_OBJECT
public:
    static constexpr int kTabela = 110;
    explicit TDmPlanoContasContabil(QObject* parent = nullptr) : TDmCadastro("PlanoContasContabil", kTabela, parent) {}
};
