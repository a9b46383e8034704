// The body of a cash session's opening: the change fund the cashier puts in the drawer.
#pragma once

#include "classBase.h"
#include "currency.h"

class TClassAberturaCaixa : public TClassBase {
public:
    Currency ValorAbertura;

    QV_REGISTRO(TClassAberturaCaixa, TClassBase,
        QV_CAMPO(ValorAbertura))
};
