/*
 * Builds the field descriptor of the root class once, on the first call, and hands every caller
 * that same object.
 */
#include "classBase.h"

const qv::registro::DescritorClasse& TClassBase::DescritorEstatico()
{
    using Self_ = TClassBase;
    static const qv::registro::DescritorClasse descritor(
        "TClassBase", nullptr,
        {QV_CAMPO(Referencia), QV_CAMPO(BaseDadosCliente), QV_CAMPO(ReferenciaLocal), QV_CAMPO(ReferenciaLogin),
         QV_CAMPO(VersaoDB), QV_CAMPO(isProcesso), QV_CAMPO(LoginUsuario_Ref), QV_CAMPO(VersaoSistema)});
    return descritor;
}
