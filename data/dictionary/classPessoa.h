// A registration of a person (users, salespeople).
#pragma once

#include "classCadastro.h"

class TClassPessoa : public TClassCadastro {
public:
    std::string Sobrenome;
    std::string Nome;

    QV_REGISTRO(TClassPessoa, TClassCadastro,
        QV_CAMPO(Sobrenome),
        QV_CAMPO(Nome))
};
