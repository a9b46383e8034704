// The product records an import builds from an NF-e item: a new product for a row without one,
// and the per-unit tax values written into a linked product after the import is saved. Shared
// by the purchase import and the product import.
#pragma once

#include <string>

#include "FscNFeClasses.h"
#include "classProduto.h"
#include "datetime.h"

namespace importacao {

// The product kind of an item-type index (the order of TiposItem()); "" for an index outside it.
std::string TipoProdutoPorIndice(int Indice);
// Per-unit ICMS ST values of the item, divided by the XML quantity: the retained ST when its base
// is above 0, else the charged ST when its base is above 0; otherwise the product is unchanged.
void PreencherValoresST(TClassProduto& Produto, const nfe::TDetCollectionItem& Item);
// Per-unit single-phase IBS and CBS of a "620" item, divided by the row's quantity (the
// company's unit). Nothing for a quantity not above 0 or another classification. Throws the
// single-phase sum's errors (a negative amount, conflicting groups).
void PreencherMonofasico(TClassProduto& Produto, const nfe::TDetCollectionItem& Item, double QuantidadeLinha);
// A new product from the item: description (cleaned, 100 characters), unit, cost, NCM, CEST,
// bar code, the single-phase and ST values, fuel data, the row's taxation and item type.
// The bar code an item's cEAN gives: none for the layout's "SEM GTIN" (the item has no GTIN).
std::string CodigoBarrasDoItem(const std::string& cEAN);
void MontarProdutoNovo(TClassProduto& Produto, const nfe::TDetCollectionItem& Item, double QuantidadeLinha,
                       const std::string& Tributacao, const std::string& TipoItem, TDateTime Agora);
// A linked product read from the catalogue brought up to date with the item: an empty bar code
// takes the item's, then the single-phase and ST values.
void AtualizarProdutoDoItem(TClassProduto& Produto, const nfe::TDetCollectionItem& Item, double QuantidadeLinha);

} // namespace importacao
