// A payment form ("TipoDocumento"): how an installment is paid. Member order is the wire format.
#pragma once

#include <cstdint>
#include <string>

#include "classCadastro.h"

class TClassTipoDocumento : public TClassCadastro {
public:
    std::string Descricao;
    std::string forma_Pgto_NFe;            // NF-e payment-means code, two characters
    std::string tipo_Integracao_Cartao;    // "1" integrated, "2" not integrated
    std::string cnpj_Credenciadora;
    std::string bandeira_Operadora;
    std::int32_t GrupoFechamento_Ref = 0;
    std::string Descricao_GrupoFechamento;
    std::int32_t PlanoContas_Ref = 0;
    std::string Descricao_PlanoContas;
    std::int32_t Banco_Ref = 0;
    std::string Descricao_Banco;
    std::string KeyGatewayECommerce;
    std::string MsgClienteECommerce;
    bool Baixa_Automatica = false;
    TDateTime UltimaAlteracao = 0;
    std::int32_t Sequencia = 0;
    std::string ParcelamentoPadrao;
    std::string GerarBoleto;               // "Sim" or "Não"
    std::string CreditoDebito;             // "Todos", "Crédito" or "Débito"
    bool Baixa_PDV = false;
    bool Baixa_NFe = false;
    bool Baixa_Venda = false;
    std::string TipoControle;              // "", "Fiado", "Link Cartão Crédito", "QRCode Pix", "Rorav Idero"
    std::int32_t ParcelasCartao = 0;

    QV_REGISTRO(TClassTipoDocumento, TClassCadastro,
        QV_CAMPO(Descricao),
        QV_CAMPO(forma_Pgto_NFe),
        QV_CAMPO(tipo_Integracao_Cartao),
        QV_CAMPO(cnpj_Credenciadora),
        QV_CAMPO(bandeira_Operadora),
        QV_CAMPO(GrupoFechamento_Ref),
        QV_CAMPO(Descricao_GrupoFechamento),
        QV_CAMPO(PlanoContas_Ref),
        QV_CAMPO(Descricao_PlanoContas),
        QV_CAMPO(Banco_Ref),
        QV_CAMPO(Descricao_Banco),
        QV_CAMPO(KeyGatewayECommerce),
        QV_CAMPO(MsgClienteECommerce),
        QV_CAMPO(Baixa_Automatica),
        QV_CAMPO_DATAHORA(UltimaAlteracao),
        QV_CAMPO(Sequencia),
        QV_CAMPO(ParcelamentoPadrao),
        QV_CAMPO(GerarBoleto),
        QV_CAMPO(CreditoDebito),
        QV_CAMPO(Baixa_PDV),
        QV_CAMPO(Baixa_NFe),
        QV_CAMPO(Baixa_Venda),
        QV_CAMPO(TipoControle),
        QV_CAMPO(ParcelasCartao))
};

namespace tipo_documento {

// Whether the counter sale's payment-form chooser offers a form: it receives money ("Crédito",
// "Credito", "C", "Todos" in any case, or empty), is active, and has an NF-e payment code (the
// digits of its first two characters).
bool OferecidoNoPdv(const std::string& CreditoDebito, const std::string& Status, const std::string& forma_Pgto_NFe);

} // namespace tipo_documento
