// Stock adjustments: a header (location, date, description, user) and one line per product with
// the stock before, the counted stock and their difference.
#pragma once

#include <cstdint>
#include <string>

#include "classCadastro.h"
#include "datetime.h"

class TClassAjusteEstoquePrincipal : public TClassCadastro {
public:
    std::int32_t Estoque_Ref = 1;
    TDateTime DataAjuste = 0;
    std::string Descricao;
    std::string Usuario;

    QV_REGISTRO(TClassAjusteEstoquePrincipal, TClassCadastro,
        QV_CAMPO(Estoque_Ref),
        QV_CAMPO_DATAHORA(DataAjuste),
        QV_CAMPO(Descricao),
        QV_CAMPO(Usuario))
};

class TClassAjusteEstoque : public TClassCadastro {
public:
    std::int32_t Estoque_Ref = 1;
    std::int32_t AjusteEstoquePrincipal_Ref = 0;
    std::int32_t Produto_Ref = 0;
    std::string Descricao;
    double Estoque = 0;
    double EstoqueNovo = 0;
    double EstoqueAjuste = 0;
    TDateTime DataAjuste = 0;

    QV_REGISTRO(TClassAjusteEstoque, TClassCadastro,
        QV_CAMPO(Estoque_Ref),
        QV_CAMPO(AjusteEstoquePrincipal_Ref),
        QV_CAMPO(Produto_Ref),
        QV_CAMPO(Descricao),
        QV_CAMPO(Estoque),
        QV_CAMPO(EstoqueNovo),
        QV_CAMPO(EstoqueAjuste),
        QV_CAMPO_DATAHORA(DataAjuste))
};
