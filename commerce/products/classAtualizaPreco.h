// One row of the price update after a purchase: a product (or one of its price-table entries)
// whose cost changed, with the server's suggested price and the action the user chose.
#pragma once

#include <cstdint>
#include <string>

#include "classBase.h"
#include "currency.h"

// Actions, by their index: 0 "Manter Custo / Preço", 1 "Atualizar Custo", 2 "Atualizar Preço",
// 3 "Atualizar Custo / Preço".
class TClassAtualizaPreco : public TClassBase {
public:
    std::string TabelaProduto;
    std::int32_t Produto_Ref = 0;
    std::int32_t TabelaProdutoItem_Ref = 0;
    std::string Descricao;
    Currency PrecoAtual;
    double AtualizacaoCusto = 0;
    Currency PrecoSugerido;
    Currency PrecoNovo;
    Currency CustoAtual;
    Currency CustoNovo;
    std::string PAcao;
    std::int32_t Acao = 0;

    QV_REGISTRO(TClassAtualizaPreco, TClassBase,
        QV_CAMPO(TabelaProduto),
        QV_CAMPO(Produto_Ref),
        QV_CAMPO(TabelaProdutoItem_Ref),
        QV_CAMPO(Descricao),
        QV_CAMPO(PrecoAtual),
        QV_CAMPO(AtualizacaoCusto),
        QV_CAMPO(PrecoSugerido),
        QV_CAMPO(PrecoNovo),
        QV_CAMPO(CustoAtual),
        QV_CAMPO(CustoNovo),
        QV_CAMPO(PAcao),
        QV_CAMPO(Acao))
};
