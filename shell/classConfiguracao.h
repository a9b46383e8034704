// One company setting: a name/value row of the "Cnf" service.
#pragma once

#include <string>

#include "classBase.h"

class TClassConfiguracao : public TClassBase {
public:
    std::string Descricao;        // the key, e.g. "FormaCampo"
    std::string Conteudo;         // the value
    TDateTime UltimaAlteracao = 0;
    std::string Status;

    QV_REGISTRO(TClassConfiguracao, TClassBase,
        QV_CAMPO(Descricao),
        QV_CAMPO(Conteudo),
        QV_CAMPO_DATAHORA(UltimaAlteracao),
        QV_CAMPO(Status))
};
