// The small tax registrations' records: municipalities (read only; TClassMunicipio, shared with
// the postal-code look-up, is classMunicipio.h) and intermediaries (the online sales platforms an
// NF-e names). Invoice observations are TClassObsNF (classObsNF.h).
#pragma once

#include <string>

#include "classBase.h"
#include "classCadastro.h"
#include "classMunicipio.h"
#include "datetime.h"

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
