// The small registrations of companies on the shared registration module (TDmCadastro): customer
// types (22), routes (121), cost centres (157) and salespeople (28).
#pragma once

#include "classCentroCusto.h"
#include "classRota.h"
#include "classTipoCliente.h"
#include "classVendedor.h"
#include "uDmCadastro.h"

class TDmTipoCliente : public TDmCadastro {
    Q_OBJECT
public:
    static constexpr int kTabela = 22;
    explicit TDmTipoCliente(QObject* parent = nullptr) : TDmCadastro("TipoCliente", kTabela, parent) {}
};

class TDmRota : public TDmCadastro {
    Q_OBJECT
public:
    static constexpr int kTabela = 121;
    explicit TDmRota(QObject* parent = nullptr) : TDmCadastro("Rota", kTabela, parent) {}
};

// An insert also leaves the new key in the "referencia" of its list's current row.
class TDmCentroCusto : public TDmCadastro {
    Q_OBJECT
public:
    static constexpr int kTabela = 157;
    explicit TDmCentroCusto(QObject* parent = nullptr) : TDmCadastro("CentroCusto", kTabela, parent) {}
};

class TDmVendedor : public TDmCadastro {
    Q_OBJECT
public:
    static constexpr int kTabela = 28;
    explicit TDmVendedor(QObject* parent = nullptr) : TDmCadastro("Vendedor", kTabela, parent) {}
};

// Cart lines (46, route "Carrinho"): a customer's lines are read with "cpf_cnpj=<document>".
class TDmCarrinho : public TDmCadastro {
    Q_OBJECT
public:
    static constexpr int kTabela = 46;
    explicit TDmCarrinho(QObject* parent = nullptr) : TDmCadastro("Carrinho", kTabela, parent) {}
};

// Card closing groups (31, route "GrupoFechamento").
class TDmGrupoFechamento : public TDmCadastro {
    Q_OBJECT
public:
    static constexpr int kTabela = 31;
    explicit TDmGrupoFechamento(QObject* parent = nullptr) : TDmCadastro("GrupoFechamento", kTabela, parent) {}
};
