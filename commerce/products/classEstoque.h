// A stock location. Location 1 ("Principal") always exists.
#pragma once

#include <string>

#include "classCadastro.h"
#include "datetime.h"

class TClassEstoque : public TClassCadastro {
public:
    std::string Descricao;
    TDateTime UltimaAlteracao = 0;

    QV_REGISTRO(TClassEstoque, TClassCadastro,
        QV_CAMPO(Descricao),
        QV_CAMPO_DATAHORA(UltimaAlteracao))
};
