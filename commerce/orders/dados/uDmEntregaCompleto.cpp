/*
 * Turns each delivery operation into a resource path and hands it to the request calls of TDmBase,
 * whose result is returned unchanged. Deliveries use slot 1 and items slot 2, so loading items
 * leaves the deliveries in Tabela() in place.
 */
#include "uDmEntregaCompleto.h"

bool TDmEntregaCompleto::Buscar(const std::string& Filtro, TProc FuncaoSucessoBusca, TProc FuncaoErroBusca)
{
    // The filter is joined on as it stands: "registroref=7" gives
    // "Entrega/excluido=false&registroref=7".
    return Buscar01(1, kTabela, "Entrega/excluido=false&" + Filtro, std::move(FuncaoSucessoBusca), std::move(FuncaoErroBusca), true,
                    true);
}

bool TDmEntregaCompleto::BuscarItem(const std::string& Filtro, TProc FuncaoSucessoBusca, TProc FuncaoErroBusca)
{
    return Buscar01(2, kTabelaItem, "EntregaItem/excluido=false&" + Filtro, std::move(FuncaoSucessoBusca),
                    std::move(FuncaoErroBusca), true, true);
}

bool TDmEntregaCompleto::BuscarFiltros(const std::string& Tabela) { return Buscar01(0, 0, "Filtro/" + Tabela, {}, {}, true, true); }

bool TDmEntregaCompleto::Incluir(TClassEntregaCompleto& OEntregaCompleto)
{
    return Incluir01(1, "Entrega", "EntregaCompleto", &OEntregaCompleto, {}, {});
}

bool TDmEntregaCompleto::Alterar(TClassEntregaCompleto& OEntregaCompleto)
{
    return Alterar01(1, "Entrega", "EntregaCompleto", &OEntregaCompleto, {}, {});
}

bool TDmEntregaCompleto::Excluir(const std::string& AID) { return Excluir01(1, "Entrega", "EntregaCompleto/" + AID, AID, true); }

// An item is addressed by its own key; the delivery it belongs to is not part of the path.
bool TDmEntregaCompleto::ExcluirItem(const std::string& AID) { return Excluir01(2, "Entrega_item", "EntregaItem/" + AID, AID, true); }
