// TfrmTipoDocumento ("Formas de Pagamento", "Cadastro Forma de Pagamento"): the payment forms,
// with the card fields following the NF-e payment-means code, the receiving account, closing
// group and chart-of-accounts look-ups, the collection-control rules checked against the
// account's bank, and the terminal activation of the payment service.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "uDmTipoDocumento.h"
#include "uFrmGridPadrao.h"

// The texts that keep a payment form from being saved (each ends with a blank), empty when it
// may be: the collection control against the account's bank number and the card installments.
std::string ValidarControleTipoDocumento(const std::string& TipoControle, std::int32_t BancoRef, const std::string& NumeroBanco,
                                         std::int32_t ParcelasCartao);

class TfrmTipoDocumento : public TfrmGridPadrao {
    Q_OBJECT
public:
    explicit TfrmTipoDocumento(QWidget* owner = nullptr, TModoCriacao modo = TModoCriacao::Create);
    ~TfrmTipoDocumento() override;

    std::unique_ptr<TDmTipoDocumento> DmTipoDocumento;
    QComboBox *cbxStatus, *cbxformaPgtoNFe, *cbxtipoIntegracaoCartao, *cbxbandeiraOperadora, *cbxCreditoDebito, *cbxGerarBoleto,
        *cbxTipoControle;
    QLineEdit *edtReferencia, *edtDataCadastro, *edtDescricao, *edtcnpj_Credenciadora, *edtBanco_Ref, *edtDescricao_Banco,
        *edtGrupoFechamento_Ref, *edtDescricao_GrupoFechamento, *edtPlanoContas_Ref, *edtDescricao_PlanoContas, *edtParcelasCartao,
        *edtKeyGatewayECommerce, *edtSequencia;
    QCheckBox *chkBaixa_Automatica, *chkBaixa_PDV, *chkBaixa_NFe, *chkBaixa_Venda;
    QGroupBox* gbxCartao;
    QPushButton *btnEditGrupoFechamento_Ref, *btnConfigurarRoravIdero, *SearchEditButton1, *SearchEditButton2;

    void cbxformaPgtoNFeChange();
    void cbxtipoIntegracaoCartaoChange();
    void cbxbandeiraOperadoraChange();
    void chkBaixa_AutomaticaChange();
    void edtBanco_RefExit();
    void edtPlanoContas_RefExit();
    void edtGrupoFechamento_RefExit();
    void btnEditGrupoFechamento_RefClick();
    void btnConfigurarRoravIderoClick();
    // The bank account search (1) and the chart-of-accounts search limited to effective accounts (2).
    void SearchEditButton1Click();
    void SearchEditButton2Click();
    // The reference picked on a search screen ("" = none); replaced by tests. Default: the account
    // screen and the chart-of-accounts screen shown for a pick.
    static std::function<std::string(QWidget*, bool planoContas)> Pesquisar;
    bool CnpjObrigatorio() const { return cnpjObrigatorio_; }
    // The terminal configuration dialog (owner, bank account, terminal); replaced by tests.
    static std::function<bool(QWidget*, std::int32_t, const std::string&)> AbrirConfiguracao;

protected:
    void VincularCampos() override;
    void AoAlterarModoEdicao(bool aberto) override;
    void AntesInserirAlterarVisualizar(bool inserindo, bool editando, bool visualizando) override;
    bool GravarInclusao() override;
    bool GravarAlteracao() override;
    bool ExcluirRegistro() override;
    std::string ValidarAlteracao(bool, bool) override { return {}; }
    std::string ValidarGravacao() override;
    std::string RetornarFiltroTabela(const std::string& campo, const std::string& tipo) override
    {
        return tipo == "DateTime" ? "dataCadastro" : campo;
    }

private:
    bool Editando() const;
    void Escrever(const char* campo, const std::string& valor);
    std::string NumeroDoBanco(std::int32_t ref);
    bool cnpjObrigatorio_ = false;
    bool sincronizando_ = false;
};
