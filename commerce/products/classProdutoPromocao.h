// A promotion: one product's special price between a start and an end moment (the dates are
// applied by the server).
#pragma once

#include <cstdint>
#include <string>

#include "classCadastro.h"
#include "currency.h"
#include "datetime.h"

class TClassProdutoPromocao : public TClassCadastro {
public:
    std::string Descricao;
    TDateTime DataInicio = 0;
    TDateTime DataFim = 0;
    std::int32_t Produto_Ref = 0;
    std::string Produto_Desc;
    Currency Venda_Ant;
    Currency Venda;

    QV_REGISTRO(TClassProdutoPromocao, TClassCadastro,
        QV_CAMPO(Descricao),
        QV_CAMPO_DATAHORA(DataInicio),
        QV_CAMPO_DATAHORA(DataFim),
        QV_CAMPO(Produto_Ref),
        QV_CAMPO(Produto_Desc),
        QV_CAMPO(Venda_Ant),
        QV_CAMPO(Venda))
};
