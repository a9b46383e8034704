// A telephone authorised to ask for support.
#pragma once

#include <cstdint>
#include <string>

#include "classBase.h"

class TClassTelefoneSuporte : public TClassBase {
public:
    std::int32_t NumeroBase = 0;
    std::string Telefone;
    std::string Nome;
    std::string IdMeta;  // set by the server
    std::string Status;

    QV_REGISTRO(TClassTelefoneSuporte, TClassBase,
        QV_CAMPO(NumeroBase),
        QV_CAMPO(Telefone),
        QV_CAMPO(Nome),
        QV_CAMPO(IdMeta),
        QV_CAMPO(Status))
};
