/*
 * Turns operations on kits, kit items and the shopping list into calls of the base module, each on
 * slot 1 of its own module. Reads build their resource with prefixo; writes pass the caller's
 * record by address together with the route.
 */
#include "uDmKitProduto.h"

#include "uConfigG.h"

namespace {
// The deleted rows are excluded by a server condition that the mirror's resource does not carry.
// The text ends in "/" or "&", so the filter follows without a separator of its own.
std::string prefixo(bool local, const std::string& nome) { return local ? nome + "/" : nome + "/excluido=false&"; }
} // namespace

bool TDmKitProduto::Buscar(const std::string& Filtro)
{
    return Buscar01(1, kTabela, prefixo(IsTabelaLocal, "KitProduto") + Filtro, {}, {}, true, true);
}
bool TDmKitProduto::Incluir(TClassKitProduto& Kit) { return Incluir01(1, "KitProduto", "KitProduto", &Kit, {}, {}); }
bool TDmKitProduto::Alterar(TClassKitProduto& Kit) { return Alterar01(1, "KitProduto", "KitProduto", &Kit, {}, {}); }
// The reference goes twice: inside the route and as an argument of its own.
bool TDmKitProduto::Excluir(const std::string& Ref) { return Excluir01(1, "KitProduto", "KitProduto/" + Ref, Ref, true); }

bool TDmKitProduto::KitProdutoVerificaLancamento(const std::string& VReferencia)
{
    // Without a configuration the company goes as 0.
    const TConfigG* c = GetConfig();
    return Buscar02("KitProdutoVerificaLancamento/" + VReferencia + "/" + std::to_string(c ? c->RefCliente : 0), "",
                    true, false);
}

bool TDmKitProduto_Item::Buscar(const std::string& Filtro)
{
    return Buscar01(1, kTabela, prefixo(IsTabelaLocal, "KitProduto_Item") + Filtro, {}, {}, true, true);
}
bool TDmKitProduto_Item::Incluir(TClassKitProdutoItem& Item)
{
    return Incluir01(1, "KitProduto_Item", "KitProduto_Item", &Item, {}, {});
}
bool TDmKitProduto_Item::Alterar(TClassKitProdutoItem& Item)
{
    return Alterar01(1, "KitProduto_Item", "KitProduto_Item", &Item, {}, {});
}
bool TDmKitProduto_Item::Excluir(const std::string& Ref)
{
    // Deletes one item by its own reference, not by that of the kit.
    return Excluir01(1, "KitProduto_Item", "KitProduto_Item/" + Ref, Ref, true);
}

bool TDmListaCompra::Incluir(TClassListaCompra& Linha) { return Incluir01(1, "ListaCompra", "ListaCompra", &Linha, {}, {}); }
bool TDmListaCompra::Alterar(TClassListaCompra& Linha) { return Alterar01(1, "ListaCompra", "ListaCompra", &Linha, {}, {}); }
bool TDmListaCompra::Excluir(const std::string& Ref) { return Excluir01(1, "ListaCompra", "ListaCompra/" + Ref, Ref, true); }

bool TDmListaCompra::ApagarListaCompra()
{
    const TConfigG* c = GetConfig();
    // The route names the company alone, so no single row is chosen.
    return ExcluirSemDeletar("ApagarListaCompra/" + std::to_string(c ? c->RefCliente : 0), {}, {});
}
