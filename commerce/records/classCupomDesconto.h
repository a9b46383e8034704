// A discount coupon used on a commercial record.
#pragma once

#include <cstdint>
#include <string>

#include "classBase.h"

class TClassCupomDesconto : public TClassBase {
public:
    std::int32_t Registro_Ref = 0;              // record the coupon was used on
    std::string Nome;                           // coupon code (up to 20 characters)
    std::string Descricao;                      // description (up to 100 characters)
    Currency Valor;                             // discount value of the coupon

    QV_REGISTRO(TClassCupomDesconto, TClassBase,
        QV_CAMPO(Registro_Ref),
        QV_CAMPO(Nome),
        QV_CAMPO(Descricao),
        QV_CAMPO(Valor))
};
