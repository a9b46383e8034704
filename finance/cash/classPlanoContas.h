// The two charts of accounts: the management chart ("PlanoContas": "Efetiva" accounts that
// records and payment forms point to, grouped under "Nominal" ones, each with its DRE item) and
// the accounting chart ("PlanoContasContabil"). Member order is the wire format.
#pragma once

#include <cstdint>
#include <string>

#include "classCadastro.h"

class TClassPlanoContas : public TClassCadastro {
public:
    std::string Descricao;
    std::string Tipo;            // "Pagar" or "Receber"
    std::string Classificacao;
    TDateTime UltimaAlteracao = 0;
    std::string ItemDRE;         // "100 - RECEITAS" ... "1000 - PARCELAMENTO TRIBUTOS"
    std::string CreditoDebito;
    std::string TipoConta;       // "Efetiva" or "Nominal"
    std::int32_t PlanoContas_Nominal_Ref = 0;

    QV_REGISTRO(TClassPlanoContas, TClassCadastro,
        QV_CAMPO(Descricao),
        QV_CAMPO(Tipo),
        QV_CAMPO(Classificacao),
        QV_CAMPO_DATAHORA(UltimaAlteracao),
        QV_CAMPO(ItemDRE),
        QV_CAMPO(CreditoDebito),
        QV_CAMPO(TipoConta),
        QV_CAMPO(PlanoContas_Nominal_Ref))
};

class TClassPlanoContasContabil : public TClassCadastro {
public:
    std::string Cod_Cta;
    std::string Descricao;
    std::string Natureza;       // "01 - Contas de ativo" ... "09 - Outras"
    std::string Tipo;           // "S - Sintética (grupo de contas)" or "A - Analítica (conta)"
    std::int32_t Nivel = 0;
    std::string Cod_Cta_Ref;
    std::string Cnpj_Est;
    std::string TipoProduto;    // "Nenhum", "Venda", "Complemento", "Matéria Prima", "Consumo", "Outros"
    TDateTime UltimaAlteracao = 0;

    QV_REGISTRO(TClassPlanoContasContabil, TClassCadastro,
        QV_CAMPO(Cod_Cta),
        QV_CAMPO(Descricao),
        QV_CAMPO(Natureza),
        QV_CAMPO(Tipo),
        QV_CAMPO(Nivel),
        QV_CAMPO(Cod_Cta_Ref),
        QV_CAMPO(Cnpj_Est),
        QV_CAMPO(TipoProduto),
        QV_CAMPO_DATAHORA(UltimaAlteracao))
};

namespace plano_contas {

// The DRE items an account may belong to, in the combo's order.
extern const char* const ItensDRE[10];

// A new management account: "Ativo", "Receber", "Efetiva", "100 - RECEITAS", no nominal account.
void NovaConta(TClassPlanoContas& c, TDateTime agora);
// A new accounting account: "Ativo", "01 - Contas de ativo", "S - Sintética (grupo de contas)",
// "Nenhum".
void NovaContaContabil(TClassPlanoContasContabil& c, TDateTime agora);

// The save check of a management account: empty when it may be saved, else the message.
std::string ValidarGravacao(const TClassPlanoContas& c);

// The nominal account chosen in the combo ("<ref> - <name>"): the reference, 0 for the empty
// item or a text that does not start with a number before " - ".
std::int32_t RefNominalDoItem(const std::string& item);

} // namespace plano_contas
