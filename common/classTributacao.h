// A taxation rule: the tax codes and rates a product points to. ICMS is kept per destination
// state in the rule's items (TClassTributacao_Item); the rule-level ICMS fields carry a state's
// treatment when the rules are read for one state ("uf=<UF>"). Rates are percentages.
#pragma once

#include <cstdint>
#include <string>

#include "classCadastro.h"
#include "datetime.h"

class TClassTributacao : public TClassCadastro {
public:
    std::string Descricao;
    std::string Cst_Icms;   // origin digit, then a two-digit CST or a three-digit CSOSN
    Currency Icms;
    Currency Aliquota_Icms_Interna;
    Currency Aliquota_Fcp_Interna;
    std::string Cst_Ipi;
    Currency Ipi;
    std::string Ex_TIpi;
    std::string CEnq_IPI;   // IPI legal-framework code, three digits
    Currency Mva;
    Currency Icms_St;
    std::string Cst_Pis_Ent;
    Currency Pis_Ent;
    std::string Cst_Pis_Sai;
    Currency Pis_Sai;
    std::string Cst_Cofins_Ent;
    Currency Cofins_Ent;
    std::string Cst_Cofins_Sai;
    Currency Cofins_Sai;
    std::string Natureza_Receita_Pis_Cofins;
    std::string Codigo_Receita_Pis;
    std::string Codigo_Receita_Cofins;
    Currency Fcp;
    Currency Fcp_St;
    Currency AliquotaAproveitamento;
    std::string cst_ICMS_Nao_Contribuinte;
    Currency icms_Nao_Contribuinte;
    Currency base_ST_Pauta;
    Currency valor_ST_Pauta;
    std::string Estado;
    Currency ReducaoBase;
    Currency ReducaoBaseST;
    TDateTime UltimaAlteracao = 0;
    std::string CBenef;
    std::string CBenef_Nao_Contribuinte;
    Currency Diferimento;
    std::string TipoTributacao;   // "Produto" (goods) or "Serviço" (services)
    std::string CodigoListaServico;
    std::string CodigoTributacao;
    std::string Nbs;
    std::string CstPisServico;
    std::string CstCofinsServico;
    Currency Iss;
    Currency PisServico;
    Currency CofinsServico;
    Currency Inss;
    Currency Ir;
    Currency Csll;
    std::string BaseDupla;  // the asked state's row: "Sim" when its DIFAL goes by the double base
    std::string DifalSimples;  // the asked state's row: "Sim" when it charges a Simples seller's DIFAL
    std::string MvaOriginal;   // the asked state's row: "Sim" when its margin is the published one
    std::string MotivoDesoneracao;  // the asked state's row: the layout's motive of ICMS relief, empty for none
    std::string DeduzDesoneracao;   // the asked state's row: "Sim" when the relief comes off the total
    std::string MvaAjustadaSimples; // the asked state's row: "Sim" when it adjusts a Simples sender's margin

    QV_REGISTRO(TClassTributacao, TClassCadastro,
        QV_CAMPO(Descricao),
        QV_CAMPO(Cst_Icms),
        QV_CAMPO(Icms),
        QV_CAMPO(Aliquota_Icms_Interna),
        QV_CAMPO(Aliquota_Fcp_Interna),
        QV_CAMPO(Cst_Ipi),
        QV_CAMPO(Ipi),
        QV_CAMPO(Ex_TIpi),
        QV_CAMPO(CEnq_IPI),
        QV_CAMPO(Mva),
        QV_CAMPO(Icms_St),
        QV_CAMPO(Cst_Pis_Ent),
        QV_CAMPO(Pis_Ent),
        QV_CAMPO(Cst_Pis_Sai),
        QV_CAMPO(Pis_Sai),
        QV_CAMPO(Cst_Cofins_Ent),
        QV_CAMPO(Cofins_Ent),
        QV_CAMPO(Cst_Cofins_Sai),
        QV_CAMPO(Cofins_Sai),
        QV_CAMPO(Natureza_Receita_Pis_Cofins),
        QV_CAMPO(Codigo_Receita_Pis),
        QV_CAMPO(Codigo_Receita_Cofins),
        QV_CAMPO(Fcp),
        QV_CAMPO(Fcp_St),
        QV_CAMPO(AliquotaAproveitamento),
        QV_CAMPO(cst_ICMS_Nao_Contribuinte),
        QV_CAMPO(icms_Nao_Contribuinte),
        QV_CAMPO(base_ST_Pauta),
        QV_CAMPO(valor_ST_Pauta),
        QV_CAMPO(Estado),
        QV_CAMPO(ReducaoBase),
        QV_CAMPO(ReducaoBaseST),
        QV_CAMPO_DATAHORA(UltimaAlteracao),
        QV_CAMPO(CBenef),
        QV_CAMPO(CBenef_Nao_Contribuinte),
        QV_CAMPO(Diferimento),
        QV_CAMPO(TipoTributacao),
        QV_CAMPO(CodigoListaServico),
        QV_CAMPO(CodigoTributacao),
        QV_CAMPO(Nbs),
        QV_CAMPO(CstPisServico),
        QV_CAMPO(CstCofinsServico),
        QV_CAMPO(Iss),
        QV_CAMPO(PisServico),
        QV_CAMPO(CofinsServico),
        QV_CAMPO(Inss),
        QV_CAMPO(Ir),
        QV_CAMPO(Csll),
        QV_CAMPO(BaseDupla),
        QV_CAMPO(DifalSimples),
        QV_CAMPO(MvaOriginal),
        QV_CAMPO(MotivoDesoneracao),
        QV_CAMPO(DeduzDesoneracao),
        QV_CAMPO(MvaAjustadaSimples))
};
