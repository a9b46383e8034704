/*
 * Maps the delivery-order operations to request paths for the TDmBase helpers. Searches fill slot
 * 1 with orders or slot 2 with their items, and the filter is appended to a condition that leaves
 * out excluded rows. Saving passes the whole order object, while deleting needs just the reference
 * in the path.
 */
#include "uDmOrdemEntregaCompleto.h"

bool TDmOrdemEntregaCompleto::Buscar(const std::string& Filtro, TProc FuncaoSucessoBusca, TProc FuncaoErroBusca)
{
    return Buscar01(1, kTabela, "OrdemEntrega/excluido=false&" + Filtro, std::move(FuncaoSucessoBusca), std::move(FuncaoErroBusca),
                    true, true);
}

bool TDmOrdemEntregaCompleto::BuscarItem(const std::string& Filtro, TProc FuncaoSucessoBusca, TProc FuncaoErroBusca)
{
    // A Filtro of "codordementrega=9" gives "OrdemEntregaItem/excluido=false&codordementrega=9",
    // so callers pass it without a leading "&".
    return Buscar01(2, kTabelaItem, "OrdemEntregaItem/excluido=false&" + Filtro, std::move(FuncaoSucessoBusca),
                    std::move(FuncaoErroBusca), true, true);
}

bool TDmOrdemEntregaCompleto::BuscarFiltros(const std::string& Tabela) { return Buscar01(0, 0, "Filtro/" + Tabela, {}, {}, true, true); }

bool TDmOrdemEntregaCompleto::Incluir(TClassOrdemEntregaCompleto& o)
{
    return Incluir01(1, "OrdemEntrega", "OrdemEntregaCompleto", &o, {}, {});
}

bool TDmOrdemEntregaCompleto::Alterar(TClassOrdemEntregaCompleto& o)
{
    return Alterar01(1, "OrdemEntrega", "OrdemEntregaCompleto", &o, {}, {});
}

bool TDmOrdemEntregaCompleto::Excluir(const std::string& AID)
{
    return Excluir01(1, "OrdemEntrega", "OrdemEntregaCompleto/" + AID, AID, true);
}
