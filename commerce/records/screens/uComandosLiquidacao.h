// The settlement commands of the record screen: the payment panel ("Executar Pgto", "Executar Pgto
// Multiplo", "Recuperar Pgto") and the account-closing panel ("Fechamento de Conta", "Rec.
// Fechamento de Conta"). One instance per record screen, created on the first command; its panels
// lie over the screen and disable the list and commands while open. Rules and texts live in
// commerce/records/uLiquidacaoRegistro.h.
#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "uLiquidacaoRegistro.h"

class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class TDmRegistroCompleto;
class TDmTipoDocumento;
class TDmTransportadora;
class TfrmBanco;
class TfrmPlanoContas;
class TfrmRegistroCompleto;
class TLabelClicavel;
class TClassExecucaoPagamento;

class TLiquidacaoRegistro : public QObject {
    Q_OBJECT
public:
    explicit TLiquidacaoRegistro(TfrmRegistroCompleto& tela);
    ~TLiquidacaoRegistro() override;
    // The instance of a record screen (made on first use).
    static TLiquidacaoRegistro& De(TfrmRegistroCompleto& tela);

    // ---- payment panel
    QFrame* rtgExecucaoPagamento;
    QComboBox* cbxExecucaoPagTipoDocumento_Desc;
    QDateEdit* edtExecucaoPagPagamento;
    QLineEdit *edtExecucaoPagPlanoContas_Ref, *edtExecucaoPagPlanoContas_Desc, *edtExecucaoPagBanco_Ref, *edtExecucaoPagBanco_Desc,
        *edtExecucaoPagValor, *edtExecucaoPagJuros, *edtExecucaoPagDesconto, *edtExecucaoPagValorTotal, *edtExecucaoPagDescricao;
    QPushButton *SearchEditButton1, *SearchEditButton2;
    QLabel *lblExecucaoPagTotalRegistro, *Label29, *lblIssRetido;
    QFrame* rtgAjustarPagVenc;
    TLabelClicavel *lblAjustarPagVenc, *lblbtnExecucaoPagamentoOK, *lblbtnExecucaoPagamentoCancela;

    // ---- closing panel
    QFrame* rtgFechamentoConta;
    QComboBox *cbxFechamentoContaTipoDocumento_Desc, *cbxFechamentoTransportadora;
    QDateEdit* edtFechamentoContaVencimento;
    QLineEdit *edtFechamentoContaPlanoContas_Desc, *edtFechamentoContaBanco_Desc, *edtFechamentoContaValor,
        *edtFechamentoContaJuros, *edtFechamentoContaDesconto, *edtFechamentoContaValorTotal;
    QLabel *lblFechamentoContaTotalRegistro, *lblFechamentoContaFreteDespesa;
    TLabelClicavel *lblbtnFechamentoContaOk, *lblbtnFechamentoContaCancela;

    // ---- data
    std::unique_ptr<TDmRegistroCompleto> DmRegistroCompletoResgata;
    std::unique_ptr<TDmTipoDocumento> DmTipoDocumento;
    std::unique_ptr<TDmTransportadora> DmTransportadora;
    // Parallel to the items of both payment-form combos.
    std::vector<std::int32_t> TipoDocumentoReferencia, TipoDocumentoBanco, TipoDocumentoPlanoContas;
    std::vector<std::string> TipoDocumentoBancoDescricao, TipoDocumentoPlanoContasDescricao;
    // Parallel to the carrier combo (a blank first item, reference 0).
    std::vector<std::int32_t> RefTransportadora;
    QPointer<TfrmBanco> frmBancoApoio;
    QPointer<TfrmPlanoContas> frmPlanoContasApoio;
    // Picks a bank or an account when the search button is pressed (tests replace them); the
    // reference chosen, 0 when cancelled.
    std::function<std::int32_t()> EscolherBanco, EscolherPlanoContas;

    // ---- payment
    void CarregarTiposDocumento();
    void btnExecRecupClick();
    void AbrirExecucaoPagamento();
    void AbrirExecucaoPagamentoMultiplo();
    void PrepararExecucaoPagamento();
    void RecalcularExecucaoPagamento();
    void RecuperarPagamento();
    void AplicarTipoDocumentoExecucao();
    void ConsultarBanco(bool Mostrar);
    void ConsultarPlanoContas(bool Mostrar);
    void lblAjustarPagVencClick();
    void btnExecucaoPagamentoOKClick();
    void btnExecucaoPagamentoCancelaClick();

    // ---- account closing
    void lblbtnFechamentoContaClick();
    void lblbtnFechamentoContaOkClick();
    void lblbtnFechamentoContaCancelaClick();
    void AplicarTipoDocumentoFechamento();
    void CarregarTransportadoras();
    bool VerificarParcelasFechamento();

    bool PagamentoMultiplo() const { return FMultiplo; }

private:
    void montarPainelPagamento();
    void montarPainelFechamento();
    void mostrarPainel(QFrame* painel, bool mostrar);
    void preencherPainelPagamento();
    // Whether a ticked row's invoice was cancelled (read on the list's rows).
    bool marcadaComNotaCancelada();
    void preencherPainelFechamento();
    qv::registro::TValoresExecucao lerValoresPainel(bool& ok);
    void liberarRegistroAtual();
    void zerarTotaisPagina();
    void recarregarLista();
    // Sums the proposals of the ticked rows read one by one; false (named) when one cannot be read.
    bool somarMarcados(bool fechamento, qv::registro::TValoresExecucao& soma, std::int32_t* transportadora);
    void adicionarItens(TClassExecucaoPagamento& e) const;
    void aplicarForma(QComboBox* cbx, std::int32_t& conta, QLineEdit* contaDesc, std::int32_t& banco, QLineEdit* bancoDesc);
    // Selects the combo item of a payment form (none when it is not listed).
    void selecionarForma(QComboBox* cbx, std::int32_t referencia);
    std::int32_t formaEscolhida(QComboBox* cbx) const;

    TfrmRegistroCompleto& tela_;
    qv::registro::TValoresExecucao FParcela;   // the single installment's amounts
    bool FMultiplo = false;
    std::int32_t FFechamentoBancoRef = 0, FFechamentoPlanoContasRef = 0;
    std::int32_t FRefBloqueada = 0;
};

// Registers the settlement commands with the record screen ("btnExecutarPgto", "btnFechamentoConta").
void RegistrarLiquidacaoRegistro();
