// The small tax registrations' records: municipalities (read only) and intermediaries (the online
// sales platforms an NF-e names). Invoice observations are TClassObsNF (classObsNF.h).
#pragma once

#include <string>

#include "classBase.h"
#include "classCadastro.h"
#include "datetime.h"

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

class TClassIntermediador : public TClassCadastro {
public:
    std::string Descricao;
    std::string CNPJ;
    std::string Identificador;   // the buyer's identifier on the platform
    TDateTime UltimaAlteracao = 0;

    QV_REGISTRO(TClassIntermediador, TClassCadastro,
        QV_CAMPO(Descricao),
        QV_CAMPO(CNPJ),
        QV_CAMPO(Identificador),
        QV_CAMPO_DATAHORA(UltimaAlteracao))
};
