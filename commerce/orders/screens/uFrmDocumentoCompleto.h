// The quote screen ("Orçamento") and the purchase-order screen ("Ordem de Compra"): one list-and-
// edit screen for both documents, a wizard over four tabs (customer or supplier, items, header,
// installments) advanced by "Avançar" (F2), totals, the apportioning of the header's discount,
// freight and expense before each save, and the delete and edit checks. The purchase-order
// screen adds the execution of an order into a purchase and its recovery.
//
// The tabs are the commercial record's own tab screens (items priced for a sale on a quote and
// at cost on a purchase order); the document's rows are copied into them when it is opened and
// built from them, as copies, when it is saved. Rules and texts: commerce/orders
// (uRegrasDocumento.h, uCalculoDocumento.h).
#pragma once

#include <QLabel>
#include <QPointer>
#include <QTabWidget>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "uCalculoDocumento.h"
#include "uTiposRegistro.h"
#include "uFrmGridPadrao.h"

class TDmGerarRelatorio;
class TDmOrcamentoCompleto;
class TDmOrdemCompraCompleto;
class TDmRegistroCompleto;
class TfrmEmpresa;
class TfrmRegistroComplemento;
class TfrmRegistroCompleto;
class TfrmRegistroParcela;
class TfrmRegistroProduto;

class TfrmDocumentoCompleto : public TfrmGridPadrao {
    Q_OBJECT
public:
    TfrmDocumentoCompleto(qv::documento::TTipoDocumento tipo, QWidget* owner, TModoCriacao modo = TModoCriacao::Create);
    ~TfrmDocumentoCompleto() override;

    const qv::documento::TTipoDocumento Tipo;
    bool EhOrdemCompra() const { return Tipo == qv::documento::TTipoDocumento::OrdemCompra; }

    // ---- hosted screens ----
    QPointer<TfrmEmpresa> fEmpresa;
    QPointer<TfrmRegistroProduto> fProduto;
    QPointer<TfrmRegistroComplemento> fRegistroComplemento;
    QPointer<TfrmRegistroParcela> fParcela;

    // ---- components ----
    QTabWidget* tbcDados;
    QWidget *tbiEmpresa, *tbiProduto, *tbiComplemento, *tbiParcela;
    QFrame *rtgLateral, *rtgLateralAvancar;
    TLabelClicavel* lblLateralAvancar;
    QLabel *lblSubTotal, *lblDesconto, *lblTotal, *lblFreteDesp, *lblJuros, *lblImpostos;
    QLabel *lblLateralReferencia, *lblLateralData, *lblLateralVendedor;

    QFrame* btnImprimir;
    TLabelClicavel* lblbtnImprimir;
    QTimer* TimerEsperaProcesso;

    // ---- state ----
    Currency TotalAtual, SubTotalAtual;
    std::int32_t RefProcessoRelatorio = 0, RefRelatorio = 0;
    std::string FVersao;
    // A pending e-mail of the printout (purchase orders): recipients, own company, order number.
    std::string FEmail, FEmpresaEmail, FNumeroOC;

    // ---- printing: the server prints, the screen waits for the file ----
    void btnImprimirClick();
    void TimerEsperaProcessoTimer();
    void EncerrarEsperaRelatorio();
    static int IntervaloPrimeiraEsperaMs;   // 2000
    static int IntervaloEsperaMs;           // 5000
    std::function<qint64()> Relogio;        // monotonic ms; tests set it
    // Prints a prepared report locally; opens any other file (tests replace them).
    std::function<void(const std::string& arquivo)> ImprimirArquivoLocal;

    // ---- totals and wizard ----
    Currency CalculoValorTotal(bool SomenteValores, bool IsReorganizar, bool IsReorganizarAlterarValor) override;
    void lblLateralAvancarClick();
    void MudarParaEmpresa();
    void MudarParaProduto();
    void MudarParaComplemento();
    void MudarParaParcela();
    // The customer (supplier) list's current row.
    std::int32_t EmpresaAtual() const;
    // Keys routed by the point of sale's main window (Qt key codes): F2, F1 and F3.
    void FormKeyUp(int Key);

    // ---- point-of-sale mode (a quote opened by the point of sale) ----
    // The program is the point of sale (title and file name); the wizard's last step saves
    // (title only) and the chosen customer is remembered between the steps.
    const bool ModoPDV, TituloPDV;
    std::int32_t FEmpresaCodigo = 0;
    void GuardarEmpresaSelecionada();
    void RestaurarEmpresaSelecionada();
    // The customer the document is saved for: the remembered one at the point of sale, else the
    // list's current row.
    std::int32_t RetornarEmpresaCodigo() const;
    // Product-loss mode: a quote of model "PD" is opened on its items and "Avançar" does nothing.
    bool isPerdaProduto = false;

    // ---- edit cycle ----
    void AntesInserirAlterarVisualizar(bool Inserir, bool Alterar, bool Visualizar) override;
    std::string ValidarAlteracao(bool isAlteracao, bool isExclusao) override;
    std::string ValidarGravacao() override;
    bool GravarInclusao() override;
    bool GravarAlteracao() override;
    bool ExcluirRegistro() override;
    bool CancelarEdicao() override { return true; }
    std::string RetornarFiltroTabela(const std::string& filtroServidor, const std::string& tipo) override;
    void AoPintarItemSelecionado(TListViewPadrao* lvw, QListWidgetItem* item, const std::string& lista) override;
    void AtualizarDados() override;
    void btnGravarDocumentoClick();
    // Builds and sends the document; false after a message when it was not stored.
    bool Gravar();
    // The document's key of the list's current row (its first installment's).
    std::int32_t DocumentoAtual() const;

protected:
    void keyReleaseEvent(QKeyEvent* e) override;
    TDmOrdemCompraCompleto& DmOrdemCompra() const;
    // The list's current row when it is a stored document; otherwise nullptr after the
    // "Selecione um registro válido..." message.
    qv::MemTable* LinhaValida();

private:
    void montarTela();
    bool carregarDocumento(std::int32_t ref);
    void carregarEmpresa(std::int32_t referencia);
    void mostrarAba(QWidget* aba, const QString& texto = QStringLiteral("Avançar"), const char* cor = "#B8860B");

    qint64 FInicioEsperaRelatorio = 0;
    std::unique_ptr<TDmGerarRelatorio> DmGerarRelatorio_;
    std::unique_ptr<TDmOrcamentoCompleto> DmOrcamento_;
    std::unique_ptr<TDmOrdemCompraCompleto> DmOrdemCompra_;
};

class TfrmOrcamentoCompleto : public TfrmDocumentoCompleto {
    Q_OBJECT
public:
    explicit TfrmOrcamentoCompleto(QWidget* owner = nullptr, TModoCriacao modo = TModoCriacao::Create);
};

class TfrmOrdemCompraCompleto : public TfrmDocumentoCompleto {
    Q_OBJECT
public:
    explicit TfrmOrdemCompraCompleto(QWidget* owner = nullptr);
    ~TfrmOrdemCompraCompleto() override;

    QFrame *btnExecutarOrdemCompra, *btnRecuperarOrdemCompra, *btnEnviarEmail;
    TLabelClicavel *lblbtnExecutarOrdemCompra, *lblRecuperarOrdemCompra, *lblbtnEnviarEmail;

    // Executes the list's current order into a purchase on the record screen.
    void lblbtnExecutarOrdemCompraClick();
    // Takes back the execution of the current order once its records may go.
    void lblRecuperarOrdemCompraClick();
    // Prints the current order as a PDF and mails it to the supplier's main address.
    void lblbtnEnviarEmailClick();
    // A new order with the items of a quote (picked with EscolherOrcamento when Orcamento is 0),
    // each product entered again and priced at its cost.
    void GerarOrdemCompraOrcamento(std::int32_t Orcamento = 0);
    // The same from a sale record (picked on the record screen when Registro is 0).
    void GerarOrdemCompraPedido(std::int32_t Registro = 0);
    // The purchase suggestion of the order's supplier; the confirmed lines are entered.
    void lblbtnSugestaoCompraClick();
    // Enters the products with their quantities as new lines (quantities of 0 or less skipped).
    void LancarItens(const std::vector<qv::registro::TItemQuantidade>& Itens);
    // The suggestion screen (tests answer it): fills and shows it; the rows to order when confirmed.
    std::function<std::vector<qv::registro::TItemQuantidade>(std::int32_t Fornecedor, const std::string& Razao)>
        SugestaoCompra;
    QFrame *btnGerarOCOrcamento, *btnGerarOCPedido, *btnSugestaoCompra;
    TLabelClicavel *lblbtnGerarOCOrcamento, *lblbtnGerarOCPedido, *lblbtnSugestaoCompra;

    // The record screen that executes orders (created hidden on first use); tests reach it.
    TfrmRegistroCompleto* TelaRegistro();

private:
    // A new order with the items of a document read by `ler` (false: the read failed).
    void gerarDe(const char* espera, const char* erro, const std::string& descricao,
                 const std::function<bool(std::vector<qv::registro::TItemQuantidade>&, std::string&)>& ler);
    QPointer<TfrmRegistroCompleto> fFrmRegistroCompleto;
    std::unique_ptr<TDmRegistroCompleto> DmRegistroCompleto;
};

// The quote picker: the quote screen as a pick list; the chosen quote's key, 0 when none.
std::int32_t EscolherOrcamento();

// Registers both screens with the main menu ("Orçamentos", "Ordem de Compra") and the quote
// import of the record screen ("Importar Orçamento", through EscolherOrcamento). Called once at
// program start.
void RegistrarTelasDocumentos();
