// One message of a conversation with the AI assistant: "user" (a question) or "assistant".
#pragma once

#include <cstdint>
#include <string>

#include "classCadastro.h"

class TClassIA_Mensagens : public TClassCadastro {
public:
    std::int32_t IA_Conversas_Ref = 0;
    std::string Texto;
    std::string Tipo;

    QV_REGISTRO(TClassIA_Mensagens, TClassCadastro,
        QV_CAMPO(IA_Conversas_Ref),
        QV_CAMPO(Texto),
        QV_CAMPO(Tipo))
};
