// Price tables and their per-product entries.
#pragma once

#include <cstdint>
#include <string>

#include "classBase.h"
#include "currency.h"
#include "datetime.h"

// A price table: "Multiplicador" multiplies every product's price, "Por Produto" replaces it
// by the product's entry, "Multip + Produto" does both with the entry winning.
class TClassTabelaProduto : public TClassBase {
public:
    std::string Status;
    std::string Descricao;
    std::string TipoTabelaProduto;
    Currency Multiplicador;
    TDateTime UltimaAlteracao = 0;

    QV_REGISTRO(TClassTabelaProduto, TClassBase,
        QV_CAMPO(Status),
        QV_CAMPO(Descricao),
        QV_CAMPO(TipoTabelaProduto),
        QV_CAMPO(Multiplicador),
        QV_CAMPO_DATAHORA(UltimaAlteracao))
};

// One product's price in a price table.
class TClassTabelaProdutoItem : public TClassBase {
public:
    std::string Status;
    std::int32_t TabelaProduto_Ref = 0;
    std::int32_t Produto_Ref = 0;
    std::string Descricao;
    Currency Venda;
    TDateTime UltimaAlteracao = 0;

    QV_REGISTRO(TClassTabelaProdutoItem, TClassBase,
        QV_CAMPO(Status),
        QV_CAMPO(TabelaProduto_Ref),
        QV_CAMPO(Produto_Ref),
        QV_CAMPO(Descricao),
        QV_CAMPO(Venda),
        QV_CAMPO_DATAHORA(UltimaAlteracao))
};
