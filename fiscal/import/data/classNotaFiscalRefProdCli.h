// The link between a supplier's own product code and a product of the catalogue: the next
// invoice of the same supplier finds its products by it.
#pragma once

#include <cstdint>
#include <string>

#include "classBase.h"

class TClassNotaFiscalRefProdCli : public TClassBase {
public:
    std::int32_t Empresa_Ref = 0;   // the supplier (a company registration)
    std::int32_t Produto_Ref = 0;   // the catalogue product
    std::string CodProdutoNf;       // the supplier's product code exactly as its invoice writes it

    QV_REGISTRO(TClassNotaFiscalRefProdCli, TClassBase,
        QV_CAMPO(Empresa_Ref),
        QV_CAMPO(Produto_Ref),
        QV_CAMPO(CodProdutoNf))
};
