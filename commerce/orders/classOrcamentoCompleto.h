// A quote sent to and read from the server whole: TClassOrcamentoCompleto with its installments
// (TClassOrcamento, kind "C", model "IT") and item lines (TClassOrcamentoItem).
#pragma once

#include "uDocumentoComercial.h"

QV_DOCUMENTO_PARCELA(TClassOrcamento, TipoOrcamento, ModeloOrcamento, TipoOrcamento_Desc);
QV_DOCUMENTO_ITEM(TClassOrcamentoItem, Orcamento_Ref);
QV_DOCUMENTO_COMPLETO(TClassOrcamentoCompleto, TClassOrcamento, ListaClassOrcamento, TClassOrcamentoItem,
                      ListaClassOrcamentoItem);
