// The commercial record as one aggregate: its installment rows, invoice header, item lines,
// discount coupons and cost-centre shares. It is sent to and received from the server whole.
//
// JSON: the lists travel under their field names ("listaClassregistro", "listaClassRNotaFiscal",
// "listaClassregistroItem", "listaClassCupomDesconto", "listaClassRegistroCentroCusto"), each
// written as {"ownsObjects": true, "listHelper": [...]}; read in that form or as a plain array.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "classBase.h"
#include "classCupomDesconto.h"
#include "classRNotaFiscal.h"
#include "classRegistro.h"
#include "classRegistroCentroCusto.h"
#include "classRegistroItem.h"

class TClassRegistroCompleto : public TClassBase {
public:
    // Every list is created empty with the aggregate and owned by it.
    std::unique_ptr<TListaObjetos<TClassRegistro>> ListaRegistro =
        std::make_unique<TListaObjetos<TClassRegistro>>();  // installment rows, in installment order
    std::unique_ptr<TListaObjetos<TClassRNotaFiscal>> ListaRNotaFiscal =
        std::make_unique<TListaObjetos<TClassRNotaFiscal>>();  // the invoice header (one entry)
    std::unique_ptr<TListaObjetos<TClassRegistroItem>> ListaRegistroItem =
        std::make_unique<TListaObjetos<TClassRegistroItem>>();  // item lines in line order
    std::unique_ptr<TListaObjetos<TClassCupomDesconto>> ListaCupomDesconto =
        std::make_unique<TListaObjetos<TClassCupomDesconto>>();  // discount coupons
    std::unique_ptr<TListaObjetos<TClassRegistroCentroCusto>> ListaRegistroCentroCusto =
        std::make_unique<TListaObjetos<TClassRegistroCentroCusto>>();  // cost-centre shares
    bool TransferenciaEstoqueInterna = false;  // a transfer between two stock locations of the company
    // The sale's own key, made once when the sale starts and sent with every save of it (online
    // or queued offline), so that the server stores one record however often the sale reaches it.
    std::string ChaveVenda;

    QV_REGISTRO(TClassRegistroCompleto, TClassBase,
        QV_CAMPO_NOMEADO("FListaClassregistro", ListaRegistro),
        QV_CAMPO_NOMEADO("FListaClassRNotaFiscal", ListaRNotaFiscal),
        QV_CAMPO_NOMEADO("FListaClassregistroItem", ListaRegistroItem),
        QV_CAMPO_NOMEADO("FListaClassCupomDesconto", ListaCupomDesconto),
        QV_CAMPO_NOMEADO("FListaClassRegistroCentroCusto", ListaRegistroCentroCusto),
        QV_CAMPO(TransferenciaEstoqueInterna),
        QV_CAMPO(ChaveVenda))

    // The aggregate's record JSON (compact unless formatado).
    std::string ParaJson(bool formatado = false) const;
};

namespace qv::registro {

// Reads record JSON into destino with LerJson; the aggregate's five lists are never left absent
// (one given as null is empty). Throws ErroConversaoJson for malformed JSON or a mistyped value.
void LerRegistroCompletoJson(std::string_view texto, TClassRegistroCompleto& destino);
std::unique_ptr<TClassRegistroCompleto> RegistroCompletoDeJson(std::string_view texto);

// Field-by-field copy between two objects of the same record class (nested records and lists
// copied deeply). Throws std::invalid_argument when the classes differ.
void CopiarRegistro(const TClassBase& origem, TClassBase& destino);

} // namespace qv::registro
