// One XML text of the server's XML repository (authorised document or event answer).
#pragma once

#include "classBase.h"
#include "datetime.h"

class TClassRepositorioXml : public TClassBase {
public:
    TDateTime DataCadastro = 0;
    std::int32_t NotaFiscal_Ref = 0;
    std::string Tipo;
    std::string Xml;
    std::string Modelo;
    std::int32_t Numero = 0;
    std::string Serie;
    QV_REGISTRO(TClassRepositorioXml, TClassBase, QV_CAMPO_DATAHORA(DataCadastro), QV_CAMPO(NotaFiscal_Ref),
                QV_CAMPO(Tipo), QV_CAMPO(Xml), QV_CAMPO(Modelo), QV_CAMPO(Numero), QV_CAMPO(Serie))
};
