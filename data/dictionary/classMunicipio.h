// A municipality: its state, IBGE code and name, and (as the postal-code look-up answers it) a
// street, district and postal code.
#pragma once

#include <string>

#include "classBase.h"

class TClassMunicipio : public TClassBase {
public:
    std::string Uf;
    std::string CodigoMunicipio;   // the seven-digit IBGE code
    std::string NomeMunicipio;
    std::string Logradouro;
    std::string Bairro;
    std::string Cep;
    std::string Status;
    TDateTime UltimaAlteracao = 0;

    QV_REGISTRO(TClassMunicipio, TClassBase,
        QV_CAMPO(Uf),
        QV_CAMPO(CodigoMunicipio),
        QV_CAMPO(NomeMunicipio),
        QV_CAMPO(Logradouro),
        QV_CAMPO(Bairro),
        QV_CAMPO(Cep),
        QV_CAMPO(Status),
        QV_CAMPO_DATAHORA(UltimaAlteracao))
};
