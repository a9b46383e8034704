// One picture of the own company, written on its own before the row.
#pragma once

#include <string>

#include "classBase.h"

class TClassMinhaEmpresaImagem : public TClassBase {
public:
    std::string Imagem;  // the picture as Base64 text
    std::string Campo;   // "logotipo", "banner1", "banner2", "perfilcapa" or "perfillogo"

    QV_REGISTRO(TClassMinhaEmpresaImagem, TClassBase,
        QV_CAMPO(Imagem),
        QV_CAMPO(Campo))
};
