#include "uDmProdutoPromocao.h"

bool TDmProdutoPromocao::Buscar(const std::string& Filtro, TProc FuncaoErroBusca, TProc FuncaoSucessoBusca)
{
    const std::string prefixo = IsTabelaLocal ? "ProdutoPromocao/" : "ProdutoPromocao/excluido=false&";
    return Buscar01(1, kTabela, prefixo + Filtro, std::move(FuncaoSucessoBusca), std::move(FuncaoErroBusca), true, true);
}

bool TDmProdutoPromocao::Incluir(TClassProdutoPromocao& Promocao)
{
    return Incluir01(1, "ProdutoPromocao", "ProdutoPromocao", &Promocao, {}, {});
}
