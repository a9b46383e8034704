// A break-down: one main product split into component products, each taking a share (percent)
// of the main product's quantity and cost. Saved whole with its items ("DesmembramentoCompleto").
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "classBase.h"
#include "classCadastro.h"
#include "currency.h"

class TClassDesmembramento : public TClassCadastro {
public:
    std::string Descricao;
    std::int32_t Produto_Ref = 0;
    std::string Produto_Desc;
    Currency Produto_Custo;   // filled by the server
    TDateTime UltimaAlteracao = 0;
    // Withheld-tax values of the main product (filled by the server), spread over the components.
    Currency BC_ST_Ret, ICMS_ST_Ret, ICMS_Substituto, Aliq_ST_Ret, BC_FCP_ST_Ret, Aliq_FCP_ST_Ret, FCP_ST_Ret,
        ICMS_Efetivo;

    QV_REGISTRO(TClassDesmembramento, TClassCadastro,
        QV_CAMPO(Descricao),
        QV_CAMPO(Produto_Ref),
        QV_CAMPO(Produto_Desc),
        QV_CAMPO(Produto_Custo),
        QV_CAMPO_DATAHORA(UltimaAlteracao),
        QV_CAMPO(BC_ST_Ret),
        QV_CAMPO(ICMS_ST_Ret),
        QV_CAMPO(ICMS_Substituto),
        QV_CAMPO(Aliq_ST_Ret),
        QV_CAMPO(BC_FCP_ST_Ret),
        QV_CAMPO(Aliq_FCP_ST_Ret),
        QV_CAMPO(FCP_ST_Ret),
        QV_CAMPO(ICMS_Efetivo))
};

class TClassDesmembramentoItem : public TClassCadastro {
public:
    std::int32_t Desmembramento_Ref = 0;
    std::int32_t Produto_Ref = 0;
    std::string Produto_Desc;
    Currency Percentual;   // the component's share, in percent
    TDateTime UltimaAlteracao = 0;
    Currency Custo;        // the component product's cost and price (filled by the server)
    Currency Venda;

    QV_REGISTRO(TClassDesmembramentoItem, TClassCadastro,
        QV_CAMPO(Desmembramento_Ref),
        QV_CAMPO(Produto_Ref),
        QV_CAMPO(Produto_Desc),
        QV_CAMPO(Percentual),
        QV_CAMPO_DATAHORA(UltimaAlteracao),
        QV_CAMPO(Custo),
        QV_CAMPO(Venda))
};

class TClassDesmembramentoCompleto : public TClassBase {
public:
    std::unique_ptr<TListaObjetos<TClassDesmembramento>> ListaDesmembramento =
        std::make_unique<TListaObjetos<TClassDesmembramento>>();
    std::unique_ptr<TListaObjetos<TClassDesmembramentoItem>> ListaDesmembramentoItem =
        std::make_unique<TListaObjetos<TClassDesmembramentoItem>>();

    QV_REGISTRO(TClassDesmembramentoCompleto, TClassBase,
        QV_CAMPO(ListaDesmembramento),
        QV_CAMPO(ListaDesmembramentoItem))
};
