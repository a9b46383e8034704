// A cart line: a product a customer (known by CPF or CNPJ) has put aside, with its quantity and
// the price per unit.
#pragma once

#include <cstdint>
#include <string>

#include "classBase.h"
#include "classCadastro.h"
#include "datetime.h"

class TClassCarrinho : public TClassCadastro {
public:
    std::string CPF_CNPJ;
    std::int32_t RefProduto = 0;
    std::string Descricao;
    double Quantidade = 0;
    double PrecoPago = 0;
    TDateTime UltimaAlteracao = 0;
    std::string DirImagem;

    QV_REGISTRO(TClassCarrinho, TClassCadastro,
        QV_CAMPO(CPF_CNPJ),
        QV_CAMPO(RefProduto),
        QV_CAMPO(Descricao),
        QV_CAMPO(Quantidade),
        QV_CAMPO(PrecoPago),
        QV_CAMPO_DATAHORA(UltimaAlteracao),
        QV_CAMPO(DirImagem))
};
