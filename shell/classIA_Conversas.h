// A conversation with the AI assistant: its first question as the title, its owner.
#pragma once

#include <cstdint>
#include <string>

#include "classCadastro.h"

class TClassIA_Conversas : public TClassCadastro {
public:
    std::string Titulo;
    std::int32_t Usuario_Ref = 0;

    QV_REGISTRO(TClassIA_Conversas, TClassCadastro,
        QV_CAMPO(Titulo),
        QV_CAMPO(Usuario_Ref))
};
