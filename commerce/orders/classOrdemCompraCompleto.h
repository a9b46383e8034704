// A purchase order sent to and read from the server whole: TClassOrdemCompraCompleto with its
// installments (TClassOrdemCompra, kind "D", model "IT") and item lines (TClassOrdemCompraItem).
#pragma once

#include "uDocumentoComercial.h"

QV_DOCUMENTO_PARCELA(TClassOrdemCompra, TipoOrdemCompra, ModeloOrdemCompra, TipoOrdemCompra_Desc);
QV_DOCUMENTO_ITEM(TClassOrdemCompraItem, OrdemCompra_Ref);
QV_DOCUMENTO_COMPLETO(TClassOrdemCompraCompleto, TClassOrdemCompra, ListaClassOrdemCompra, TClassOrdemCompraItem,
                      ListaClassOrdemCompraItem);
