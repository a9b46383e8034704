// The rights of one user on one form, and the whole list of a user sent at once.
#pragma once

#include <cstdint>
#include <memory>

#include "classBase.h"

// One row pairs a user with a form through their references. The four rights are independent flags
// that start false, so a row nobody filled in grants nothing.
class TClassPermissaoUsuario : public TClassBase {
public:
    std::int32_t Usuario_Ref = 0;
    std::int32_t Formulario_Ref = 0;
    bool Permissao_Consultar = false;
    bool Permissao_Inserir = false;
    bool Permissao_Editar = false;
    bool Permissao_Excluir = false;

    QV_REGISTRO(TClassPermissaoUsuario, TClassBase,
        QV_CAMPO(Usuario_Ref),
        QV_CAMPO(Formulario_Ref),
        QV_CAMPO(Permissao_Consultar),
        QV_CAMPO(Permissao_Inserir),
        QV_CAMPO(Permissao_Editar),
        QV_CAMPO(Permissao_Excluir))
};

class TClassPermissaoUsuarioCompleto : public TClassBase {
public:
    // Created together with the object, so a fresh one holds an empty list rather than a null
    // pointer; the list is owned here and freed with it.
    std::unique_ptr<TListaObjetos<TClassPermissaoUsuario>> ListaClassPermissaoUsuario =
        std::make_unique<TListaObjetos<TClassPermissaoUsuario>>();

    QV_REGISTRO(TClassPermissaoUsuarioCompleto, TClassBase,
        QV_CAMPO(ListaClassPermissaoUsuario))
};
