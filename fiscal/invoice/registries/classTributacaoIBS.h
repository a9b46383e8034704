// An IBS/CBS rule (the tax-reform treatment a product points to) with its per-state and
// per-municipality IBS rates. The rule's state and municipality fields carry one state's rates
// when the rules are read for a state ("uf=<UF>"). Rates are percentages.
#pragma once

#include <cstdint>
#include <string>

#include "classCadastro.h"
#include "datetime.h"

// The CBS and IS fields belong to the rule itself, while the _Estado and _Municipio groups hold
// rates that depend on the place the rule was read for. Those groups are therefore meaningful only
// together with that read.
class TClassTributacaoIBS : public TClassCadastro {
public:
    std::string Descricao;
    std::string ClassTrib;   // cClassTrib of the item
    // A percentage, not a fraction: 0.9 on a base of 1,000 gives 9, so a calculation has to divide
    // by 100.
    Currency Aliquota_CBS;
    Currency ReducaoBase_CBS;
    Currency Diferimento_CBS;
    std::string Cst_IS;
    Currency Aliquota_IS;
    TDateTime UltimaAlteracao = 0;
    std::string Estado;
    Currency AliquotaIBS_Estado;
    Currency ReducaoBaseIBS_Estado;
    Currency DiferimentoIBS_Estado;
    Currency AliquotaIBS_Municipio;
    Currency ReducaoBaseIBS_Municipio;
    Currency DiferimentoIBS_Municipio;
    std::string cIndOp;

    QV_REGISTRO(TClassTributacaoIBS, TClassCadastro,
        QV_CAMPO(Descricao),
        QV_CAMPO(ClassTrib),
        QV_CAMPO(Aliquota_CBS),
        QV_CAMPO(ReducaoBase_CBS),
        QV_CAMPO(Diferimento_CBS),
        QV_CAMPO(Cst_IS),
        QV_CAMPO(Aliquota_IS),
        QV_CAMPO_DATAHORA(UltimaAlteracao),
        QV_CAMPO(Estado),
        QV_CAMPO(AliquotaIBS_Estado),
        QV_CAMPO(ReducaoBaseIBS_Estado),
        QV_CAMPO(DiferimentoIBS_Estado),
        QV_CAMPO(AliquotaIBS_Municipio),
        QV_CAMPO(ReducaoBaseIBS_Municipio),
        QV_CAMPO(DiferimentoIBS_Municipio),
        QV_CAMPO(cIndOp))
};

// One state's IBS rates for one rule: TributacaoIBS_Ref ties the row to its rule and Estado tells
// it from the rule's other rows.
class TClassTributacaoIBS_Estado : public TClassCadastro {
public:
    std::int32_t TributacaoIBS_Ref = 0;
    std::string Estado;
    Currency Aliquota;
    Currency ReducaoBase;
    Currency Diferimento;
    TDateTime UltimaAlteracao = 0;

    QV_REGISTRO(TClassTributacaoIBS_Estado, TClassCadastro,
        QV_CAMPO(TributacaoIBS_Ref),
        QV_CAMPO(Estado),
        QV_CAMPO(Aliquota),
        QV_CAMPO(ReducaoBase),
        QV_CAMPO(Diferimento),
        QV_CAMPO_DATAHORA(UltimaAlteracao))
};

// Has the same shape as the state record, but is keyed by municipality. It has no state field; the
// first two digits of an IBGE municipality code identify the state, as 35 in 3550308 does for São
// Paulo.
class TClassTributacaoIBS_Municipio : public TClassCadastro {
public:
    std::int32_t TributacaoIBS_Ref = 0;
    std::string Municipio;   // IBGE code
    Currency Aliquota;
    Currency ReducaoBase;
    Currency Diferimento;
    TDateTime UltimaAlteracao = 0;

    QV_REGISTRO(TClassTributacaoIBS_Municipio, TClassCadastro,
        QV_CAMPO(TributacaoIBS_Ref),
        QV_CAMPO(Municipio),
        QV_CAMPO(Aliquota),
        QV_CAMPO(ReducaoBase),
        QV_CAMPO(Diferimento),
        QV_CAMPO_DATAHORA(UltimaAlteracao))
};
