// Customer types.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "classBase.h"
#include "classCadastro.h"
#include "classPessoa.h"
#include "currency.h"
#include "datetime.h"

// A customer type.
class TClassTipoCliente : public TClassCadastro {
public:
    std::string Descricao;
    TDateTime UltimaAlteracao = 0;

    QV_REGISTRO(TClassTipoCliente, TClassCadastro,
        QV_CAMPO(Descricao),
        QV_CAMPO_DATAHORA(UltimaAlteracao))
};
