// The freight and other expenses of one installment row of a commercial record.
#pragma once

#include <cstdint>

#include "classCadastro.h"

class TClassEntradaSaida : public TClassCadastro {
public:
    std::int32_t Registro_Ref = 0;              // the installment row the amounts belong to
    Currency Frete;                             // freight
    Currency Despesa;                           // other expenses
    TDateTime UltimaAlteracao = 0;              // moment of the last change

    QV_REGISTRO(TClassEntradaSaida, TClassCadastro,
        QV_CAMPO(Registro_Ref),
        QV_CAMPO(Frete),
        QV_CAMPO(Despesa),
        QV_CAMPO_DATAHORA(UltimaAlteracao))
};
