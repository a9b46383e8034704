// Cost centres.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "classBase.h"
#include "classCadastro.h"
#include "classPessoa.h"
#include "currency.h"
#include "datetime.h"

// A cost centre.
class TClassCentroCusto : public TClassCadastro {
public:
    std::string Codigo;
    std::string Descricao;
    TDateTime UltimaAlteracao = 0;

    QV_REGISTRO(TClassCentroCusto, TClassCadastro,
        QV_CAMPO(Codigo),
        QV_CAMPO(Descricao),
        QV_CAMPO_DATAHORA(UltimaAlteracao))
};
