// A kit: products sold together at the kit's price, and its items.
#pragma once

#include <cstdint>
#include <string>

#include "classBase.h"
#include "currency.h"
#include "datetime.h"

class TClassKitProduto : public TClassBase {
public:
    std::string Status;
    std::string Descricao;
    Currency ValorTotal;   // the kit's sale price
    TDateTime UltimaAlteracao = 0;

    QV_REGISTRO(TClassKitProduto, TClassBase,
        QV_CAMPO(Status),
        QV_CAMPO(Descricao),
        QV_CAMPO(ValorTotal),
        QV_CAMPO_DATAHORA(UltimaAlteracao))
};

// One product of a kit: its quantity in one kit and its price and cost when it was added.
class TClassKitProdutoItem : public TClassBase {
public:
    std::string Status;
    std::int32_t KitProduto_Ref = 0;
    std::int32_t Produto_Ref = 0;
    std::string Descricao;
    double Quantidade = 0;
    Currency VendaUnitario;
    Currency VendaTotal;
    Currency CustoUnitario;
    Currency CustoTotal;
    TDateTime UltimaAlteracao = 0;

    QV_REGISTRO(TClassKitProdutoItem, TClassBase,
        QV_CAMPO(Status),
        QV_CAMPO(KitProduto_Ref),
        QV_CAMPO(Produto_Ref),
        QV_CAMPO(Descricao),
        QV_CAMPO(Quantidade),
        QV_CAMPO(VendaUnitario),
        QV_CAMPO(VendaTotal),
        QV_CAMPO(CustoUnitario),
        QV_CAMPO(CustoTotal),
        QV_CAMPO_DATAHORA(UltimaAlteracao))
};

// A line of the company's shopping list; the server fills the unit and the current stock.
class TClassListaCompra : public TClassBase {
public:
    std::string Status;   // "Ativo": to buy
    std::int32_t Produto_Ref = 0;
    std::string Descricao;
    Currency Quantidade;
    std::string Unidade;
    double Estoque = 0;

    QV_REGISTRO(TClassListaCompra, TClassBase,
        QV_CAMPO(Status),
        QV_CAMPO(Produto_Ref),
        QV_CAMPO(Descricao),
        QV_CAMPO(Quantidade),
        QV_CAMPO(Unidade),
        QV_CAMPO(Estoque))
};
