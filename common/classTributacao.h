// A taxation rule: IPI, PIS and COFINS codes and rates (the fields the product taxation
// check reads).
#pragma once

#include "classCadastro.h"

class TClassTributacao : public TClassCadastro {
public:
    std::string Cst_Ipi;
    Currency Ipi;
    std::string Cst_Pis_Sai;
    std::string Cst_Cofins_Sai;
    std::string Cst_Pis_Ent;
    std::string Cst_Cofins_Ent;
    Currency Pis_Sai;
    Currency Cofins_Sai;
    Currency Pis_Ent;
    Currency Cofins_Ent;
    std::string Natureza_Receita_Pis_Cofins;

    QV_REGISTRO(TClassTributacao, TClassCadastro,
        QV_CAMPO(Cst_Ipi),
        QV_CAMPO(Ipi),
        QV_CAMPO(Cst_Pis_Sai),
        QV_CAMPO(Cst_Cofins_Sai),
        QV_CAMPO(Cst_Pis_Ent),
        QV_CAMPO(Cst_Cofins_Ent),
        QV_CAMPO(Pis_Sai),
        QV_CAMPO(Cofins_Sai),
        QV_CAMPO(Pis_Ent),
        QV_CAMPO(Cofins_Ent),
        QV_CAMPO(Natureza_Receita_Pis_Cofins))
};
