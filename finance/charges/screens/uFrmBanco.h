// TfrmBanco ("Bancos", title "Cadastro Bancos / Caixa"): the bank and cash accounts with their
// bank-slip settings (slip combos, web-service credentials kept exactly as typed, certificate and
// key files), locked identification once an account has issued a slip, the account's movements,
// and the company-wide automatic e-mailing of slips (three templates, five settings).
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>

#include <functional>

#include "uFrmGridPadrao.h"

class TDmBanco;
class TDmBoleto;
class TDmConfiguracao;

class TfrmBanco : public TfrmGridPadrao {
    Q_OBJECT
public:
    explicit TfrmBanco(QWidget* owner = nullptr);

    TDmBanco* DmBanco;
    TDmBoleto* DmBoleto;
    TDmConfiguracao* DmConfiguracao;
    std::int32_t RefAntes = 0, RefApos = 0, RefNodia = 0;

    QTabWidget* tbcDados;
    QComboBox *cbxStatus, *EXcbxTipoProtesto, *EXcbxTipoDesconto, *EXcbxModeloImpBoleto, *EXcbxLayoutBoleto, *cbxIndicadorPix,
        *cbxTipoEnvio;
    QLineEdit *edtNumero, *edtDescricao, *edtAgencia, *edtDigitoAg, *edtConta, *edtDigitoConta, *edtDigitoAgenciaConta,
        *edtNossoNumero, *edtCarteira, *edtSubcarteira, *edtLocalPagamento, *edtEspecieDocumento, *edtCodigoNoBanco,
        *edtConvenio, *edtCodigoTransmissao, *edtChavePix, *edtGBJurosMes, *edtGBMulta, *edtGBDescontoMes,
        *edtGBTaxaReemissao, *edtDiasJuros, *edtDiasDesconto, *edtDiasProtesto, *edtObs, *edtGBClientID,
        *edtGBClientSecret, *edtGBKeyUser, *edtGBScope, *edtarquivo_Crt, *edtarquivo_Key;
    QCheckBox* chkEmissaoBoletoAtiva;
    QWidget* lytGeracaoBoleto;
    TBotaoComando btnArquivoCrt, btnArquivoKey, btnBancoMovimento, btnConfiguracaoEmailAutomatico;
    // the e-mail panel
    QFrame* rtgEmailAutomatico;
    QTabWidget* tbcEmail;
    QCheckBox *chkAntes, *chkApos, *chkNoDia;
    QLineEdit *edtDiasAntes, *edtDiasApos, *edtAssuntoAntes, *edtAssuntoApos, *edtAssuntoNoDia;
    QPlainTextEdit *edtMensagemAntes, *edtMensagemApos, *edtMensagemNoDia;
    TBotaoComando btnEmailAutomaticoOk, btnEmailAutomaticoCancela;

    void chkEmissaoBoletoAtivaClick();
    void ComboBoletoChange(QComboBox* cbx, const char* coluna);
    void btnArquivoClick(bool certificado);
    void lblbtnBancoMovimentoClick();
    void lblbtnConfiguracaoEmailAutomaticoClick();
    void lblbtnEmailAutomaticoOkClick();
    void lblbtnEmailAutomaticoCancelaClick();
    // Whether the identification inputs are locked (the account issued a slip).
    bool IdentificacaoBloqueada() const;

    // The certificate or key file the user picks (default: an open dialog); empty: cancelled.
    using TEscolherArquivo = std::function<std::string(QWidget* dono, const std::string& filtro)>;
    static void DefinirEscolherArquivo(TEscolherArquivo escolher);   // empty: the dialog

protected:
    void VincularCampos() override;
    void AntesInserirAlterarVisualizar(bool inserindo, bool editando, bool visualizando) override;
    bool GravarInclusao() override;
    bool GravarAlteracao() override;
    bool ExcluirRegistro() override;
    std::string RetornarFiltroTabela(const std::string& chave, const std::string& tipo) override;
    void AoAlterarModoEdicao(bool aberto) override;

private:
    // The screen, built part by part (in this order, by the constructor).
    void criarAbaDados();
    void criarAbaBoleto();
    void criarPainelEmailAutomatico();
    void criarComandosAcessorios();
    void ligarComandos();
    void aplicarBloqueio();
    bool fBloqueio = false;
    void bloqueioBoletoEmitido();
    void habilitarBoleto();
};
