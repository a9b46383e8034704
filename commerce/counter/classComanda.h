// One item line of a comanda: the rows that share a Numero_Comanda make up the comanda.
#pragma once

#include <cstdint>
#include <string>

#include "classCadastro.h"

class TClassComanda : public TClassCadastro {
public:
    std::int32_t Numero_Comanda = 0;
    std::int32_t Produto_Ref = 0;
    double Quantidade = 0;
    double Venda = 0;          // unit sale price
    bool Status_Item = false;  // still open in the comanda ("Produto Ativo na Comanda")
    std::string Descricao_Item;
    TDateTime UltimaAlteracao = 0;
    double Custo = 0;          // unit cost

    QV_REGISTRO(TClassComanda, TClassCadastro,
        QV_CAMPO(Numero_Comanda),
        QV_CAMPO(Produto_Ref),
        QV_CAMPO(Quantidade),
        QV_CAMPO(Venda),
        QV_CAMPO(Status_Item),
        QV_CAMPO(Descricao_Item),
        QV_CAMPO_DATAHORA(UltimaAlteracao),
        QV_CAMPO(Custo))
};
