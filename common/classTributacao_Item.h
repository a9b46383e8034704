// One state's ICMS treatment within a taxation rule. In the rule screen the status "Inativo"
// marks the rule's basic item (state MG), which is kept like any other.
#pragma once

#include <cstdint>
#include <string>

#include "classCadastro.h"
#include "datetime.h"

class TClassTributacao_Item : public TClassCadastro {
public:
    std::string Estado;
    std::int32_t Tributacao_Ref = 0;
    std::string Cst_Icms;   // origin digit, then a two-digit CST or a three-digit CSOSN
    Currency Icms;
    Currency Aliquota_Icms_Interna;
    Currency Aliquota_Fcp_Interna;
    Currency Mva;
    Currency Icms_St;
    Currency Fcp;
    Currency Fcp_St;
    Currency AliquotaAproveitamento;
    std::string cst_ICMS_Nao_Contribuinte;
    Currency icms_Nao_Contribuinte;
    Currency base_ST_Pauta;
    Currency valor_ST_Pauta;
    Currency ReducaoBase;
    Currency ReducaoBaseST;
    TDateTime UltimaAlteracao = 0;
    std::string CBenef;
    std::string CBenef_Nao_Contribuinte;
    Currency Diferimento;
    // "Sim": the state charges the DIFAL of a sale to a non-contributor by the double base (the
    // value without the interstate ICMS, grossed up by the internal rate with FCP); empty or
    // "Não": the single base (the operation's value).
    std::string BaseDupla;
    // "Sim": the state's own law charges the DIFAL of a Simples Nacional seller; empty or "Não":
    // none is charged (what a row saved before the choice keeps).
    std::string DifalSimples;
    // "Sim": the margin typed is the published (original) one, adjusted for interstate sales;
    // empty or "Não": the margin is used as typed (already adjusted).
    std::string MvaOriginal;
    // The layout's motive of the ICMS relief the state grants the item (7: a Free Trade Zone
    // sale, SUFRAMA; 9: others...); empty: no relief (what a row saved before the choice keeps).
    std::string MotivoDesoneracao;
    // "Sim": the ICMS relieved comes off the document's total (given to the buyer as a discount);
    // empty or "Não": it is only stated.
    std::string DeduzDesoneracao;
    // "Sim": the destination's own rule adjusts the margin of a Simples Nacional sender too; empty
    // or "Não": a Simples sender takes the original margin (Convênio ICMS 142/2018, cláusula
    // décima terceira).
    std::string MvaAjustadaSimples;

    QV_REGISTRO(TClassTributacao_Item, TClassCadastro,
        QV_CAMPO(Estado),
        QV_CAMPO(Tributacao_Ref),
        QV_CAMPO(Cst_Icms),
        QV_CAMPO(Icms),
        QV_CAMPO(Aliquota_Icms_Interna),
        QV_CAMPO(Aliquota_Fcp_Interna),
        QV_CAMPO(Mva),
        QV_CAMPO(Icms_St),
        QV_CAMPO(Fcp),
        QV_CAMPO(Fcp_St),
        QV_CAMPO(AliquotaAproveitamento),
        QV_CAMPO(cst_ICMS_Nao_Contribuinte),
        QV_CAMPO(icms_Nao_Contribuinte),
        QV_CAMPO(base_ST_Pauta),
        QV_CAMPO(valor_ST_Pauta),
        QV_CAMPO(ReducaoBase),
        QV_CAMPO(ReducaoBaseST),
        QV_CAMPO_DATAHORA(UltimaAlteracao),
        QV_CAMPO(CBenef),
        QV_CAMPO(CBenef_Nao_Contribuinte),
        QV_CAMPO(Diferimento),
        QV_CAMPO(BaseDupla),
        QV_CAMPO(DifalSimples),
        QV_CAMPO(MvaOriginal),
        QV_CAMPO(MotivoDesoneracao),
        QV_CAMPO(DeduzDesoneracao),
        QV_CAMPO(MvaAjustadaSimples))
};
