#include "uDmTabelaProduto.h"

#include "uDmTabelaProduto_Item.h"

bool TDmTabelaProduto::Buscar(const std::string& Filtro, TProc FuncaoErroBusca, TProc FuncaoSucessoBusca)
{
    const std::string prefixo = IsTabelaLocal ? "TabelaProduto/" : "TabelaProduto/excluido=false&";
    return Buscar01(1, kTabela, prefixo + Filtro, std::move(FuncaoSucessoBusca), std::move(FuncaoErroBusca), true, true);
}

bool TDmTabelaProduto::Incluir(TClassTabelaProduto& Tabela)
{
    return Incluir01(1, "TabelaProduto", "TabelaProduto", &Tabela, {}, {});
}

bool TDmTabelaProduto::Alterar(TClassTabelaProduto& Tabela)
{
    return Alterar01(1, "TabelaProduto", "TabelaProduto", &Tabela, {}, {});
}

bool TDmTabelaProduto::Excluir(const std::string& Ref)
{
    return Excluir01(1, "TabelaProduto", "TabelaProduto/" + Ref, Ref, true);
}

bool TDmTabelaProduto::BuscarFiltros(const std::string& Tabela)
{
    return Buscar01(0, 0, "Filtro/tabela=" + Tabela + "&", {}, {}, true, true);
}

bool TDmTabelaProduto_Item::Buscar(const std::string& Filtro, TProc FuncaoErroBusca, TProc FuncaoSucessoBusca)
{
    const std::string prefixo = IsTabelaLocal ? "TabelaProduto_Item/" : "TabelaProduto_Item/excluido=false&";
    return Buscar01(1, kTabela, prefixo + Filtro, std::move(FuncaoSucessoBusca), std::move(FuncaoErroBusca), true, true);
}

bool TDmTabelaProduto_Item::Incluir(TClassTabelaProdutoItem& Item)
{
    return Incluir01(1, "TabelaProduto_Item", "TabelaProduto_Item", &Item, {}, {});
}

bool TDmTabelaProduto_Item::Alterar(TClassTabelaProdutoItem& Item)
{
    return Alterar01(1, "TabelaProduto_Item", "TabelaProduto_Item", &Item, {}, {});
}

bool TDmTabelaProduto_Item::Excluir(const std::string& Ref)
{
    return Excluir01(1, "TabelaProduto_Item", "TabelaProduto_Item/" + Ref, Ref, true);
}

bool TDmTabelaProduto_Item::BuscarFiltros(const std::string& Tabela)
{
    return Buscar01(0, 0, "Filtro/tabela=" + Tabela + "&", {}, {}, true, true);
}
