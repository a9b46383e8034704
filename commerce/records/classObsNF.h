// A stored invoice-notes text.
#pragma once

#include <cstdint>
#include <string>

#include "classCadastro.h"

class TClassObsNF : public TClassCadastro {
public:
    std::string Descricao;                      // name of the text
    std::string Obs;                            // the text
    TDateTime UltimaAlteracao = 0;              // moment of the last change

    QV_REGISTRO(TClassObsNF, TClassCadastro,
        QV_CAMPO(Descricao),
        QV_CAMPO(Obs),
        QV_CAMPO_DATAHORA(UltimaAlteracao))
};
