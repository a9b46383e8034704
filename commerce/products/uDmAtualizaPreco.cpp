/*
 * Reads rows into slot 1 and posts a single row back; the method chosen decides the route and so
 * what is recorded.
 */
#include "uDmAtualizaPreco.h"

bool TDmAtualizaPreco::Buscar(const std::string& Filtro)
{
    return Buscar01(1, kTabela, "AtualizaPreco/" + Filtro, {}, {}, true, true);
}

bool TDmAtualizaPreco::Alterar(TClassAtualizaPreco& Linha)
{
    return AlterarPost("AtualizaPreco", &Linha, "", {}, {});
}

bool TDmAtualizaPreco::AlterarUltimoCusto(TClassAtualizaPreco& Linha)
{
    return AlterarPost("AtualizaUltimoCusto", &Linha, "", {}, {});
}
