// One state's row of a taxation rule: the ICMS code, rates and added-value margin (the fields
// the product taxation check reads).
#pragma once

#include "classCadastro.h"

class TClassTributacao_Item : public TClassCadastro {
public:
    std::string Cst_Icms; // origin digit, then a two-digit CST or a three-digit CSOSN
    Currency Icms;
    Currency Mva;
    Currency Icms_St;
    Currency Fcp;
    Currency Fcp_St;

    QV_REGISTRO(TClassTributacao_Item, TClassCadastro,
        QV_CAMPO(Cst_Icms),
        QV_CAMPO(Icms),
        QV_CAMPO(Mva),
        QV_CAMPO(Icms_St),
        QV_CAMPO(Fcp),
        QV_CAMPO(Fcp_St))
};
