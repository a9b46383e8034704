// The share of a commercial record that belongs to one cost centre.
#pragma once

#include <cstdint>
#include <string>

#include "classBase.h"

class TClassRegistroCentroCusto : public TClassBase {
public:
    std::int32_t Registro_Ref = 0;              // record (0 on a new record; the server links it)
    std::int32_t CentroCusto_Ref = 0;           // cost centre
    std::string Descricao;                      // cost-centre description (display)
    std::string Codigo;                         // cost-centre code (display)
    double Percentual = 0;                      // share in percent
    Currency Valor;                             // share in money: the record's products value times Percentual / 100
    std::string Status;                         // "Ativo"

    QV_REGISTRO(TClassRegistroCentroCusto, TClassBase,
        QV_CAMPO(Registro_Ref),
        QV_CAMPO(CentroCusto_Ref),
        QV_CAMPO(Descricao),
        QV_CAMPO(Codigo),
        QV_CAMPO(Percentual),
        QV_CAMPO(Valor),
        QV_CAMPO(Status))
};
