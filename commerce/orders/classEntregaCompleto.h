// A delivery of a sale record's goods: its header and the items delivered now, saved together.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "classCadastro.h"

// DataCadastro carries the delivery date chosen on the screen.
class TClassEntrega : public TClassCadastro {
public:
    std::string Descricao;
    std::string Obs;
    TDateTime UltimaAlteracao = 0;
    std::int32_t Registro_Ref = 0;   // the sale record (its installment group)

    QV_REGISTRO(TClassEntrega, TClassCadastro,
        QV_CAMPO(Descricao),
        QV_CAMPO(Obs),
        QV_CAMPO_DATAHORA(UltimaAlteracao),
        QV_CAMPO(Registro_Ref))
};

class TClassEntregaItem : public TClassCadastro {
public:
    std::int32_t Entrega_Ref = 0;   // always 0: the item belongs to the delivery of its aggregate
    std::int32_t Produto_Ref = 0;
    std::string Produto_Desc;
    Currency Quantidade;            // delivered now
    std::string Unidade;
    TDateTime UltimaAlteracao = 0;
    std::int32_t RegistroItem_Ref = 0;

    QV_REGISTRO(TClassEntregaItem, TClassCadastro,
        QV_CAMPO(Entrega_Ref),
        QV_CAMPO(Produto_Ref),
        QV_CAMPO(Produto_Desc),
        QV_CAMPO(Quantidade),
        QV_CAMPO(Unidade),
        QV_CAMPO_DATAHORA(UltimaAlteracao),
        QV_CAMPO(RegistroItem_Ref))
};

class TClassEntregaCompleto : public TClassBase {
public:
    std::unique_ptr<TListaObjetos<TClassEntrega>> ListaEntrega = std::make_unique<TListaObjetos<TClassEntrega>>();
    std::unique_ptr<TListaObjetos<TClassEntregaItem>> ListaEntregaItem = std::make_unique<TListaObjetos<TClassEntregaItem>>();

    QV_REGISTRO(TClassEntregaCompleto, TClassBase,
        QV_CAMPO_NOMEADO("FListaClassEntrega", ListaEntrega),
        QV_CAMPO_NOMEADO("FListaClassEntregaItem", ListaEntregaItem))
};
