// A closing group: the terms of one card administrator for the card closing (fees, monthly rates,
// term in days) and its data (bank, account, payment type, the administrator company).
#pragma once

#include <cstdint>
#include <string>

#include "classBase.h"
#include "classCadastro.h"
#include "datetime.h"

class TClassGrupoFechamento : public TClassCadastro {
public:
    std::string Descricao;
    double TaxaAdm = 0;
    double ValorAdm = 0;
    double TaxaMes = 0;
    double TaxaMes2 = 0;
    std::int32_t Prazo = 0;
    std::int32_t Banco_Ref = 0;
    std::int32_t TipoDocumento_Ref = 0;
    std::int32_t Conta_Ref = 0;
    std::int32_t Empresa_Ref = 0;
    std::string Empresa_Razao;
    TDateTime UltimaAlteracao = 0;

    QV_REGISTRO(TClassGrupoFechamento, TClassCadastro,
        QV_CAMPO(Descricao),
        QV_CAMPO(TaxaAdm),
        QV_CAMPO(ValorAdm),
        QV_CAMPO(TaxaMes),
        QV_CAMPO(TaxaMes2),
        QV_CAMPO(Prazo),
        QV_CAMPO(Banco_Ref),
        QV_CAMPO(TipoDocumento_Ref),
        QV_CAMPO(Conta_Ref),
        QV_CAMPO(Empresa_Ref),
        QV_CAMPO(Empresa_Razao),
        QV_CAMPO_DATAHORA(UltimaAlteracao))
};
