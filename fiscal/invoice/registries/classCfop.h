// The company's CFOPs ("5.102-1": the official code, a hyphen and a variation digit) and its
// invoice series (model, series, current number and, for NFC-e, the one computer allowed to
// issue with it).
#pragma once

#include <cstdint>
#include <string>

#include "classCadastro.h"
#include "datetime.h"

// Several links come in pairs, a numeric _Ref and the text _Desc beside it, so code that changes
// one must keep the other in step. Each member is named a second time in the QV_REGISTRO list; a
// field added only as a member is left out of that list.
class TClassCfop : public TClassCadastro {
public:
    // Text, since the dot, hyphen and variation digit are part of the value: "5.102-1" and
    // "5.102-2" share the official code 5.102 but are different strings.
    std::string Codigo;
    std::string Descricao;
    // The initializer matters: without it, a newly declared record would hold an indeterminate
    // number here.
    std::int32_t SerieModelo_Ref = 0;
    std::string SerieModelo_Desc;
    std::string Serie;
    std::string Modelo;
    std::string Emitente;   // "Próprio" or "Terceiros"
    std::int32_t Numeracao_Nf = 0;
    std::string Cfop_Desc;
    std::int32_t Tributacao_Ref = 0;
    std::string Tributacao_Desc;
    std::int32_t TributacaoIbs_Ref = 0;
    std::string TributacaoIbs_Desc;
    Currency AliquotaAproveitamento;
    std::string Permitir_Alt;
    std::string Obs;
    std::string Subs_Tributaria;
    std::string TipoNotaFiscal;
    std::string TipoMercadoria;
    // Listed through QV_CAMPO_DATAHORA, not the plain QV_CAMPO that the other members use.
    TDateTime UltimaAlteracao = 0;
    std::string Prioridade;
    std::string BaseCreditoPisCofins;
    std::int32_t PlanoContasContabil_Ref = 0;
    std::string PlanoContasContabil_Desc;
    std::string Exibir_Total_Impostos;
    std::string Forcar_Valor;
    std::string IncluirDespesaIcms;

    QV_REGISTRO(TClassCfop, TClassCadastro,
        QV_CAMPO(Codigo),
        QV_CAMPO(Descricao),
        QV_CAMPO(SerieModelo_Ref),
        QV_CAMPO(SerieModelo_Desc),
        QV_CAMPO(Serie),
        QV_CAMPO(Modelo),
        QV_CAMPO(Emitente),
        QV_CAMPO(Numeracao_Nf),
        QV_CAMPO(Cfop_Desc),
        QV_CAMPO(Tributacao_Ref),
        QV_CAMPO(Tributacao_Desc),
        QV_CAMPO(TributacaoIbs_Ref),
        QV_CAMPO(TributacaoIbs_Desc),
        QV_CAMPO(AliquotaAproveitamento),
        QV_CAMPO(Permitir_Alt),
        QV_CAMPO(Obs),
        QV_CAMPO(Subs_Tributaria),
        QV_CAMPO(TipoNotaFiscal),
        QV_CAMPO(TipoMercadoria),
        QV_CAMPO_DATAHORA(UltimaAlteracao),
        QV_CAMPO(Prioridade),
        QV_CAMPO(BaseCreditoPisCofins),
        QV_CAMPO(PlanoContasContabil_Ref),
        QV_CAMPO(PlanoContasContabil_Desc),
        QV_CAMPO(Exibir_Total_Impostos),
        QV_CAMPO(Forcar_Valor),
        QV_CAMPO(IncluirDespesaIcms))
};

class TClassCfopSMN : public TClassCadastro {
public:
    std::string Descricao;
    // Compared as text, so "1" and "001" are different series even though they read as the same
    // number.
    std::string Serie;
    std::string SubSerie;
    std::string Modelo;   // "55", "65"...
    std::int32_t Numeracao_Nf = 0;
    TDateTime UltimaAlteracao = 0;
    // std::string comparison is case-sensitive, so a computer name must be upper-cased before it
    // is compared: "pc-01" does not equal "PC-01".
    std::string ComputadorAutorizado;   // upper case; empty: any computer

    QV_REGISTRO(TClassCfopSMN, TClassCadastro,
        QV_CAMPO(Descricao),
        QV_CAMPO(Serie),
        QV_CAMPO(SubSerie),
        QV_CAMPO(Modelo),
        QV_CAMPO(Numeracao_Nf),
        QV_CAMPO_DATAHORA(UltimaAlteracao),
        QV_CAMPO(ComputadorAutorizado))
};
