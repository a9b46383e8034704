// A recipe: one product made from ingredient products in given quantities, with the yield of
// one recipe. Saved whole with its items ("ReceitaCompleto").
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "classBase.h"
#include "classCadastro.h"
#include "currency.h"

class TClassReceita : public TClassCadastro {
public:
    std::string Descricao;
    std::int32_t Produto_Ref = 0;   // the made product
    std::string Produto_Desc;
    double Rendimento = 0;          // units made by one recipe
    TDateTime UltimaAlteracao = 0;
    Currency Venda;                 // sale price of the made product
    std::string Serie;
    TDateTime DataFabricacao = 0;
    TDateTime DataValidade = 0;
    std::string Obs;

    QV_REGISTRO(TClassReceita, TClassCadastro,
        QV_CAMPO(Descricao),
        QV_CAMPO(Produto_Ref),
        QV_CAMPO(Produto_Desc),
        QV_CAMPO(Rendimento),
        QV_CAMPO_DATAHORA(UltimaAlteracao),
        QV_CAMPO(Venda),
        QV_CAMPO(Serie),
        QV_CAMPO_DATAHORA(DataFabricacao),
        QV_CAMPO_DATAHORA(DataValidade),
        QV_CAMPO(Obs))
};

class TClassReceitaItem : public TClassCadastro {
public:
    std::int32_t Receita_Ref = 0;
    std::int32_t Produto_Ref = 0;
    std::string Produto_Desc;
    double Quantidade = 0;   // per recipe
    TDateTime UltimaAlteracao = 0;
    Currency Custo;
    Currency Venda;

    QV_REGISTRO(TClassReceitaItem, TClassCadastro,
        QV_CAMPO(Receita_Ref),
        QV_CAMPO(Produto_Ref),
        QV_CAMPO(Produto_Desc),
        QV_CAMPO(Quantidade),
        QV_CAMPO_DATAHORA(UltimaAlteracao),
        QV_CAMPO(Custo),
        QV_CAMPO(Venda))
};

class TClassReceitaCompleto : public TClassBase {
public:
    std::unique_ptr<TListaObjetos<TClassReceita>> ListaReceita = std::make_unique<TListaObjetos<TClassReceita>>();
    std::unique_ptr<TListaObjetos<TClassReceitaItem>> ListaReceitaItem =
        std::make_unique<TListaObjetos<TClassReceitaItem>>();

    QV_REGISTRO(TClassReceitaCompleto, TClassBase,
        QV_CAMPO(ListaReceita),
        QV_CAMPO(ListaReceitaItem))
};
