/*
 * Turns reads and saves of stock adjustments into TDmBase requests. Product and adjustment reads
 * use slot 1, the one Tabela() hands out, while the filter reads pass slot 0 and table 0.
 */
#include "uDmAjusteEstoque.h"

bool TDmAjusteEstoque::Buscar(const std::string& Filtro, TProc FuncaoErroBusca, TProc FuncaoSucessoBusca)
{
    const std::string prefixo = IsTabelaLocal ? "AjusteEstoque/" : "AjusteEstoque/excluido=false&";
    // Buscar takes the error callback first but Buscar01 is given success first; both are TProc,
    // so a mix-up would still compile.
    return Buscar01(1, kTabela, prefixo + Filtro, std::move(FuncaoSucessoBusca), std::move(FuncaoErroBusca), true, true);
}

bool TDmAjusteEstoque::BuscarFiltros(const std::string& Tabela)
{
    return Buscar01(0, 0, "Filtro/tabela=" + Tabela + "&", {}, {}, true, true);
}

bool TDmAjusteEstoque::Incluir(TClassAjusteEstoque& Linha)
{
    return Incluir01(1, "AjusteEstoque", "AjusteEstoque", &Linha, {}, {});
}

bool TDmAjusteEstoque::IncluirPrincipal(TClassAjusteEstoquePrincipal& Principal)
{
    return Incluir01(2, "AjusteEstoquePrincipal", "AjusteEstoquePrincipal", &Principal, {}, {});
}

bool TDmProdutoAjusteEstoque::Buscar(const std::string& Filtro)
{
    return Buscar01(1, kTabela, "ProdutoAjusteEstoque/" + Filtro, {}, {}, true, true);
}

bool TDmProdutoAjusteEstoque::BuscarFiltros(const std::string& Tabela)
{
    return Buscar01(0, 0, "Filtro/tabela=" + Tabela + "&", {}, {}, true, true);
}
