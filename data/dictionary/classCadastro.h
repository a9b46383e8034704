// A registration record: a TClassBase with status and registration date.
#pragma once

#include "classBase.h"

class TClassCadastro : public TClassBase {
public:
    std::string Status;
    TDateTime DataCadastro = 0;

    QV_REGISTRO(TClassCadastro, TClassBase,
        QV_CAMPO(Status),
        QV_CAMPO_DATAHORA(DataCadastro))
};
