// A cash withdrawal or supply of a cash register.
#pragma once

#include <cstdint>
#include <string>

#include "classCadastro.h"

class TClassRegistroCaixa : public TClassCadastro {
public:
    std::string Descricao;                      // description of the movement
    std::string Caixa_NFCe;                     // cash register code
    Currency Valor;                             // amount
    std::int32_t Usuario_Ref = 0;               // user
    TDateTime UltimaAlteracao = 0;              // moment of the last change; set to the current moment on save
    std::string Obs;                            // notes

    QV_REGISTRO(TClassRegistroCaixa, TClassCadastro,
        QV_CAMPO(Descricao),
        QV_CAMPO(Caixa_NFCe),
        QV_CAMPO(Valor),
        QV_CAMPO(Usuario_Ref),
        QV_CAMPO_DATAHORA(UltimaAlteracao),
        QV_CAMPO(Obs))
};
