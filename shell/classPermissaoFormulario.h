// A form whose access can be restricted per user.
#pragma once

#include <string>

#include "classBase.h"

class TClassPermissaoFormulario : public TClassBase {
public:
    std::string Nome;    // the permission name a screen registers under ("Usuario", "Registro", ...)
    std::string Titulo;  // what the users screen shows

    QV_REGISTRO(TClassPermissaoFormulario, TClassBase,
        QV_CAMPO(Nome),
        QV_CAMPO(Titulo))
};
