// TfrmRegistroParcela: the installments tab of a commercial record. Never shown by itself: the
// record screen, the invoice list and the counter sale create one and move its lytPrincipal into
// a tab. It keeps the record's installments in the installment table of its own record data
// module (one row per installment), lists them with an edit strip under the list, offers the
// payment forms of the record's side, splits the total, applies forms and charges, and builds
// and saves the record rows. The money rules are those of uParcelamento.h / uGravacaoParcelas.h;
// this screen only moves rows between its table and them.
//
// The host: RepasseFrmPadrao(host) (its CalculoValorTotal is called back after the tab's own
// changes), RepasseFrmRegistroComplemento(header tab) and the header tab's
// RepasseFrmRegistroParcela(this) (the due dates follow the emission date).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "classRegistroCompleto.h"
#include "currency.h"
#include "datetime.h"
#include "uCadastrosComplemento.h"
#include "uComponentes.h"
#include "uFrmPadrao.h"
#include "uGravacaoParcelas.h"
#include "uLinhaObjeto.h"
#include "uParcelamento.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class TDmRegistroCompleto;
class TDmTipoDocumento;
class TfrmRegistroComplemento;
class QTableView;
class TMemTableModel;
struct TParcelaBoleto;
namespace qv { class MemTable; }

class TfrmRegistroParcela : public TfrmPadrao, public IAjusteVencimento {
    Q_OBJECT
public:
    explicit TfrmRegistroParcela(QWidget* owner = nullptr);
    ~TfrmRegistroParcela() override;

    // ---- links to the host and the header tab
    void RepasseFrmPadrao(TfrmPadrao* Funcao) { FfrmPadrao = Funcao; }
    void RepasseFrmRegistroComplemento(TfrmRegistroComplemento* Funcao) { FfrmregistroComplemento = Funcao; }

    // ---- loading, clearing, viewing
    void Zerar();
    // Loads a stored record's installments; the customer reference, or -1 when the read failed
    // (the tab is then left as it was).
    int Carregar(std::int32_t ParcelaRef, TfrmRegistroComplemento* fregistroComplemento);
    void SetVisualizar(bool Visualizar);
    void SetOrigem(const std::string& Origem) { FOrigem = Origem; }
    void SetDiaFiado(const std::string& FDiaFiado) { DiaFiado = FDiaFiado; }
    void SetNomeEmpresa(const std::string& nome);
    void SetTipoDocumentoEmpresa(const std::string& FTipoDocumento, const std::string& FPrazo);
    void AtualizarDados() override;
    std::int32_t RetornoParcelaRef() const { return FParcelaRef; }
    std::int32_t RetornoReferencia();
    // Rebuilds the summary line ("2xBoleto - 1xPIX") and returns it.
    std::string CalcularResumo();
    // The serial-number check of a sale before saving (throws std::runtime_error with the text).
    void ValidarSeriesVenda(TClassRegistroCompleto& Registro, bool UsarCadastroLocal);
    // Makes sure the installment table is open (throws when it cannot be).
    void GarantirTabelaParcelas();

    // ---- split and due dates
    void ReorganizarParcelas(bool SomenteValores, Currency TotProdutosValor, Currency TotDesconto,
                             Currency TotDescontoFinanceiro, Currency TotJuros, Currency TotFrete, Currency TotDespesa);
    void ReorganizarParcelasImpostosNF(Currency TotDiferenca);
    // The emission date changed: every installment from the current one keeps its own term and
    // falls due on the new date plus it.
    void AjustarDataVencimento(double DataEmissao) override;
    Currency RecalcularTotalRegistro(bool SomenteValores, bool IsReorganizar);
    TDateTime AplicarDiaFiado(std::int32_t TipoDocumentoRef, TDateTime Vencimento) const;

    // ---- payment forms and charges
    void AlterarParcela();
    // Selects (and lists, when missing) a form given by reference from an open table of forms;
    // throws for a deleted form.
    void DefinirTipoDocumentoSelecionado(qv::MemTable& ADataSet, std::int32_t AReferencia);
    // An installment paid at the counter (throws when the form is not listed).
    void SetarParcela(const std::string& TipoDocumento, double Valor, double Despesa, double Desconto, double ValorGeral,
                      double Troco, bool isImportacao);
    // Charges the unpaid PIX / Rorav Idero installments; false when the user left a charge.
    bool GerarPagamentoPix();
    // After the first save: the bank slips; false (with a message) when the saved installments
    // could not be read back, so no slip was produced.
    bool GerarBoletosParcelas(TClassRegistroCompleto& Registro);
    // After a save: the card payment links; false (with a message) when the read back failed.
    bool GerarLinksCartaoParcelas(TClassRegistroCompleto& Registro);

    // ---- save
    void PreencherRegistroParcela(TClassRegistroCompleto& ClassRegistroCompleto, TfrmRegistroComplemento* fregistroComplemento,
                                  std::int32_t fEmpresaCodigo, const std::string& TipoTributacao);
    bool Gravar(TClassRegistroCompleto& ClassRegistroCompleto);

    // ---- events of the form
    void btnIncluirClick();
    void btnReparcelarClick();
    void btnExcluirEndClick();
    void cbxTipoDocumentoDescrIcaoChange();
    void cbxTipoDocumento_DescChange();
    void edtTipoDocumentoNumParcelaExit();
    void edtValorEnter();
    void edtValorExit();
    void edtPrazoExit();
    void edtVencimentoExit();
    void lytEdicaoResize();

    // ---- the installment table and the list
    qv::MemTable& TabelaParcelas();
    void AtualizarListaParcelas();
    int QuantidadeParcelas();
    // The payment forms as listed (parallel to both combos).
    const std::vector<qv::registro::TFormaPagamentoParcela>& FormasPagamento() const { return FFormas; }
    // Issues the bank slip of one installment (by default through the bank-slip screen; tests replace it).
    std::function<void(const TParcelaBoleto&)> EmitirBoleto;

    // ---- state read and set by the hosts
    std::string TipoRegistro, ModeloRegistro, FormaPagamento, DiaFiado;
    bool isImpostoRateado = false;
    bool TipoDocumentoEmpresaAlterado = false;
    std::int32_t OrcamentoRef = 0, OrdemCompraRef = 0, NotaFiscalRef = 0;
    Currency RateamentoImpostos;
    std::vector<std::string> PrazoPadrao;
    std::unique_ptr<TDmRegistroCompleto> DmRegistroCompleto;
    std::unique_ptr<TDmTipoDocumento> DmTipoDocumento;

    // ---- controls
    QWidget *lytDocumentos, *lytEdicao;
    QComboBox *cbxTipoDocumentoDescrIcao, *cbxTipoDocumento_Desc;
    QLineEdit *edtTipoDocumentoNumParcela, *edtValor, *edtJuros, *edtDesconto, *edtFrete, *edtPrazo;
    QDateEdit* edtVencimento;
    QPushButton *btnIncluir, *btnReparcelar, *btnExcluirEnd;
    QLabel *lblResumo, *lblParcelamentoPadrao, *lblTitulo;
    QTableView* lvwParcela;
    TMemTableModel* mdlParcela = nullptr;
    QWidget* pnlCabecalhoParcela;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void xAtualizarTipoDocumento();
    void FuncaoSucessoDmTipoDocumento();
    void PreencherFormas(const std::vector<qv::registro::TFormaPagamentoParcela>& formas);
    int FormaSelecionada() const;
    qv::registro::TFormaPagamentoParcela FormaAtual() const;
    qv::registro::TContextoParcela Contexto() const;
    void LerLinhas(qv::registro::TListaParcelas& linhas);
    void LerLinhas(qv::registro::TListaParcelas& linhas, TMapaLinhaObjeto& mapa);
    void GravarLinhas(const qv::registro::TListaParcelas& linhas, int posicao);
    void GravarLinhas(const qv::registro::TListaParcelas& linhas, int posicao, TMapaLinhaObjeto& mapa);
    void CarregarEdicaoParcela();
    void SelecionarParcelaItem(int linha);
    void AjustarBotaoExcluir();
    TDateTime DataEmissao() const;
    TDateTime DataPrevisaoEntrega() const;

    Currency FValorAnterior;
    Currency FValorTotal;
    std::int32_t FParcelaRef = 0;
    std::string FOrigem;
    bool FAtualizandoSelecaoParcela = false;
    TfrmPadrao* FfrmPadrao = nullptr;
    TfrmRegistroComplemento* FfrmregistroComplemento = nullptr;
    std::vector<qv::registro::TFormaPagamentoParcela> FFormas;
    std::vector<std::string> FPrazosPadrao;   // default plan text of each listed form
    TMapaLinhaObjeto FMapa;
    // What the split of the values reads and writes (the host asks for it after every item line).
    TMapaLinhaObjeto FMapaValores{{"NumeroParcela", "Referencia", "Valor", "ValorTotal", "ValorOriginal", "Juros", "Desconto",
                                   "Frete", "Despesa", "Prazo", "Vencimento", "TipoDocumento_Desc"}};
    std::vector<std::pair<QWidget*, QLabel*>> FRotulos;   // the caption over each input of the edit strip
};
