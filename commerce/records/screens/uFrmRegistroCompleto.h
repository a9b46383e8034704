// TfrmRegistroCompleto ("Registros"): the one screen through which every commercial record is
// listed, created, viewed, edited, deleted and printed: sales, purchases, receivables, payables,
// incoming and outgoing returns, incoming and outgoing transfers and product losses. The list
// shows one row per installment; the edit area is a wizard over five tabs (customer, items,
// header and complement, installments, invoice) advanced by the side panel's "Avançar" (F2).
//
// Kind, list and check rules live without screens in commerce/records (uTiposRegistro.h,
// uVerificacaoRegistro.h, uTotalRegistro.h, uRateioRegistro.h); the hosted tabs are reached
// through the interfaces of uAbasRegistro.h.
#pragma once

#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QTabWidget>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "uAbasRegistro.h"
#include "uFrmGridPadrao.h"
#include "uTiposRegistro.h"
#include "uTotalRegistro.h"
#include "uVerificacaoRegistro.h"

class QPropertyAnimation;
class TDmGerarRelatorio;
class TDmOrcamentoCompleto;
class TDmOrdemCompraCompleto;
class TDmRegistroCompleto;
class TfrmEmpresa;
class TfrmRegistroComplemento;

// A command of the record screen that another part of the program brings ("btnGerarBoleto",
// "btnExecutarPgto", "btnEmitirNotaFiscal", "btnDuplicarRegistro"...): registered, its button is
// shown and runs with the screen; unregistered buttons stay hidden.
class TfrmRegistroCompleto;
using TComandoRegistro = std::function<void(TfrmRegistroCompleto& tela)>;
void RegistrarComandoRegistro(const std::string& botao, TComandoRegistro acao);

// The quote and purchase-order executions after a save, and the record import from a quote
// (the quotes screen registers its picker). The default executes through the orders data modules.
class IExecucaoDocumentos {
public:
    virtual ~IExecucaoDocumentos() = default;
    virtual bool ExecutarOrcamento(std::int32_t OrcamentoRef) = 0;
    virtual bool ExecutarOrdemCompra(std::int32_t OrdemCompraRef, bool Residuo) = 0;
    // The purchase order's items (product, quantity) as its import read them.
    virtual std::vector<qv::registro::TItemQuantidade> ItensOrdemCompra(std::int32_t OrdemCompraRef) = 0;
    // Releases the lock of a quote ("orcamento") or purchase order ("OrdemCompra").
    virtual void Liberar(const std::string& Tabela, std::int32_t Referencia) = 0;
    // Locks one for its import; false after the lock's own message. By default the server lock.
    virtual bool Bloquear(const std::string& Tabela, std::int32_t Referencia);
};
void DefinirExecucaoDocumentos(std::shared_ptr<IExecucaoDocumentos> execucao);   // nullptr: the default
IExecucaoDocumentos& ExecucaoDocumentos();

// The quote picker of "Importar Orçamento": fills the new record of the screen; the entry stays
// hidden until one is registered.
void RegistrarImportacaoOrcamento(std::function<void(TfrmRegistroCompleto& tela)> importar);

// The price update shown after a purchase is saved (the products part installs it).
void DefinirAtualizacaoPrecoCompra(std::function<void(QWidget* dono, std::int32_t RegistroRef)> atualizar);

// The customer of the record as the wizard and the checks read it.
struct TEmpresaSelecionada {
    std::int32_t Referencia = 0;
    std::string RazaoSocial;
    std::int32_t TabelaProduto_Ref = 0, Vendedor_Ref = 0;
    std::string Status, StatusVendedor, DiaVencimentoFiado, TipoDocumentoPadrao, PrazoVencimentoPadrao;
    Currency LimiteCredito;
};

class TfrmRegistroCompleto : public TfrmGridPadrao {
    Q_OBJECT
public:
    explicit TfrmRegistroCompleto(QWidget* owner = nullptr);
    ~TfrmRegistroCompleto() override;

    // ---- data modules ----
    std::unique_ptr<TDmRegistroCompleto> DmRegistroCompleto, DmRegistroCompletoValida;
    std::unique_ptr<TDmGerarRelatorio> DmGerarRelatorio;

    // ---- hosted screens ----
    QPointer<TfrmEmpresa> fEmpresa;
    QPointer<TfrmRegistroComplemento> fRegistroComplemento;
    std::unique_ptr<IAbaItensRegistro> fRegistroProduto;
    std::unique_ptr<IAbaParcelasRegistro> fRegistroParcela;
    std::unique_ptr<IAbaNotaFiscal> fRegistroNotaFiscal;

    // ---- components ----
    QTabWidget* tbcDados;
    QWidget *tabEmpresa, *tabProduto, *tabComplemento, *tabParcela, *tabNotaFiscal;
    QLabel* lblFrmPadraoTitulo2;
    QFrame *rtgLateral, *rtgLateralAvancar;
    TLabelClicavel* lblLateralAvancar;
    QLabel *lblSubTotal, *lblDesconto, *lblDescontoFinanceiro, *lblJuros, *lblFreteDesp, *lblImpostos, *lblTotal, *lblVolumes;
    QLabel *lblLateralReferencia, *lblLateralData, *lblLateralVendedor, *lblLateralTipoComissao, *lblLateralTipoVenda,
        *lblLateralValorImpostos, *lblLateralValorTotalImpostos;
    QComboBox *cbxEstoqueRegistro, *cbxEstoqueDestino;
    QLabel *lblEstoqueRegistro, *lblEstoqueDestino;
    QLabel *lblCredito, *lblDebito, *lblSaldo, *lblAlertaTotalizacao;
    QFrame* btnImprimir;
    TLabelClicavel* lblbtnImprimir;
    QFrame *btnExecutarPgto, *btnGerarBoleto, *btnEmitirNotaFiscal;
    TLabelClicavel *lblbtnExecutarPgto, *lblbtnGerarBoleto, *lblbtnEmitirNotaFiscal;
    std::map<std::string, QFrame*> BotoesAcessorios;   // by button name
    // The floating new-record menu: the plus button ("Cancelar") and one entry per kind, bottom to top.
    QPointer<QFrame> rtgMenuNovoRegistro;
    QFrame* rtgRegPlus;
    std::vector<QFrame*> EntradasMenu;
    QFrame* rtgImportarOrcamento;
    QTimer* TimerEsperaProcesso;
    QTimer* FTimerCalculoNFe55 = nullptr;

    // ---- state ----
    std::int32_t EmpresaPadrao = 0;
    std::int32_t FEstoqueProdutos = 1;
    bool FTransferenciaEstoqueInterna = false;
    std::int32_t FEstoqueOrigemTransferencia = 1;
    std::int32_t FOrcamentoRef = 0, FOrdemCompraRef = 0;
    std::vector<std::string> ListaRegistrosSelecionados;
    qv::registro::TTotaisPagina TotaisPagina;
    bool EmpresaDiferente = false, PermiteFechamento = false;
    std::string OrigemTransferencia;
    // The total shown, as money (never read back from a label).
    Currency TotalAtual, SubTotalAtual;
    double QuantidadeAtual = 0;
    // The total shown when a stored record was opened; 0 for a new record.
    Currency ValorInicialRegistroAtual;
    bool FCalculandoNFe55 = false, FCalculoNFe55Falhou = false;
    std::int32_t RefProcessoRelatorio = 0, RefRelatorio = 0;
    std::string FVersao;
    // Where the report wait began (ms of a monotonic clock) and its limit.
    qint64 FInicioEsperaRelatorio = 0;
    std::function<qint64()> Relogio;   // monotonic ms; tests set it
    // Prints a prepared report on the order printer (tests replace it).
    std::function<void(const std::string& arquivo)> ImprimirArquivoLocal;

    // ---- kinds and set-up ----
    void NovoRegistro(const std::string& Chave);
    void AbrirMenuNovoRegistro();
    void FecharMenuNovoRegistro();
    void rtgRegPlusClick();
    // Opens the screen modally on a new internal transfer from AEstoqueOrigem; true when saved.
    bool ExecutarTransferenciaEstoque(std::int32_t AEstoqueOrigem);
    // Prepares a new internal transfer without showing the screen (ExecutarTransferenciaEstoque
    // shows it afterwards); false when the insert was refused.
    bool IniciarTransferenciaEstoque(std::int32_t AEstoqueOrigem);
    void CarregarSeletorEstoque();
    void AoAlterarEstoque();
    void cbxEstoqueRegistroChange();
    void pnlComandosResize();

    // ---- totals and wizard ----
    Currency CalculoValorTotal(bool SomenteValores, bool IsReorganizar, bool IsReorganizarAlterarValor) override;
    void lblLateralAvancarClick();
    void MudarParaEmpresa();
    void MudarParaProduto();
    void MudarParaComplemento();
    void MudarParaParcela();
    void MudarParaNotaFiscal(const std::string& FModeloNF);
    void CalcularNotaFiscal55();
    std::int32_t RetornoEmpresaCodigo() const;
    // The customer: in point-of-sale mode the one kept apart from the customer list (when one
    // is kept), otherwise the customer list's current row.
    TEmpresaSelecionada EmpresaAtual() const;
    // Point-of-sale mode: the application title and the program's file name hold "PDV".
    bool EhModoPdv() const;
    void LimparEmpresaSelecionada();
    void GuardarEmpresaSelecionada();
    void RestaurarEmpresaSelecionada();
    TEmpresaSelecionada FEmpresaSelecionada;
    bool AbaProdutosVisivel() const;
    bool AbaNotaFiscalVisivel() const;

    // ---- records made from a quote or a purchase order ----
    // Reads the quote (its installments, then its items) and fills the new record from it; a
    // failed read says "Erro ao importar o Orçamento!", releases the quote and cancels. True.
    bool CarregarOrcamento(std::int32_t OrcamentoRef);
    void ImportarOrcamento();
    // Locks the purchase order, shows the screen on a new purchase and loads the order into it.
    bool ExecutarOrdemCompra(std::int32_t OrdemCompraRef);
    bool CarregarOrdemCompra(std::int32_t OrdemCompraRef);
    void ImportarOrdemCompra();
    // The menu entry "Importar Orçamento" once a quote was picked: locks it and loads it.
    void ImportarOrcamentoEscolhido(std::int32_t OrcamentoRef);
    std::int32_t FOrcamentoRef_Temp = 0, FOrdemCompraRef_Temp = 0;
    std::unique_ptr<TDmOrcamentoCompleto> DmOrcamentoCompleto;
    std::unique_ptr<TDmOrdemCompraCompleto> DmOrdemCompraCompleto;

    // ---- save ----
    bool Gravar(bool Recarregar);
    std::unique_ptr<TClassRegistroCompleto> PreencherRegistroCompleto();

    // ---- guards shared by every command ----
    bool RegistrosSelecionadosAtivos();
    bool ProcessoEmAndamento();
    bool AtualizacaoArquivosEmAndamento();
    // Whether an installment of the record has a bank slip in a remittance; Falhou when a read failed.
    qv::registro::TLeitura BoletoVinculado(std::int32_t Ref);

    // ---- printing and the report wait ----
    void btnImprimirClick();
    void TimerEsperaProcessoTimer();
    void EncerrarEsperaRelatorio();
    // The cancel of the wait (the overlay's button and the time limit).
    void CancelarEsperaRelatorio(const std::string& Mensagem);
    static int IntervaloPrimeiraEsperaMs;   // 2000
    static int IntervaloEsperaMs;           // 5000
    // The main window's tracked background work: its progress percentage, 0 when none (the
    // program sets it).
    static std::function<int()> ProgressoTrabalhoEmAndamento;

    // ---- list ----
    void SomarCheckItem(const std::string& Sinal, const std::string& Tipo, Currency Valor);
    void AoModificarCheckItem(TListViewPadrao* lvw, QListWidgetItem* item, const std::string& lista, bool marcado);
    void AoPintarItemSelecionado(TListViewPadrao* lvw, QListWidgetItem* item, const std::string& lista) override;
    void AoSelecionarItem(TListViewPadrao* lvw, QListWidgetItem* item, const std::string& lista) override;
    std::string RetornarFiltroTabela(const std::string& filtroServidor, const std::string& tipo) override;
    void AtualizarDados() override;

    // ---- edit cycle ----
    void btnInserirRegistroClick();
    void btnAlterarClick(QObject* Sender) override;
    void btnVisualizaClick(QObject* Sender) override;
    void btnExcluirClick(QObject* Sender) override;
    // The save; the invoice page presses it with its issue label as `Sender` (the record may
    // then be open for viewing only).
    void btnGravarRegistroClick(QObject* Sender = nullptr);
    void AntesInserirAlterarVisualizar(bool Inserir, bool Alterar, bool Visualizar) override;
    std::string ValidarAlteracao(bool isAlteracao, bool isExclusao) override;
    std::string ValidarGravacao() override;
    std::string ValidarItensNFe55();
    bool GravarInclusao() override;
    bool GravarAlteracao() override;
    bool ExcluirRegistro() override;
    bool CancelarEdicao() override;

    // The kind of the screen's record now (installments tab, else the list row).
    std::string TipoRegistroAtual() const;
    std::string ModeloRegistroAtual() const;
    // True once a save of this screen stored a record (an internal transfer closes on it).
    bool Gravado() const { return FGravado; }

protected:
    void keyReleaseEvent(QKeyEvent* e) override;
    void FormShow() override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void montarTela();
    void montarLateral(QWidget* pai);
    void montarMenu();
    void montarComandos();
    void aplicarTipo(const qv::registro::TTipoRegistroDef& tipo);
    void definirSufixo(const QString& sufixo);
    void definirAbaProdutos(bool visivel);
    void mostrarAba(QWidget* aba, const QString& rotulo);
    void selecionarAba(QWidget* aba);   // set by the program: not a tab the user picked
    // The selected company applied to the record and the tabs (false: refused, with its message).
    bool AplicarEmpresaSelecionada(bool saindoDaEmpresa);
    void AbaEscolhida(QWidget* anterior);
    QWidget* FAbaAtual = nullptr;
    bool FMostrandoAba = false;
    void carregarEmpresa(std::int32_t referencia);
    qv::registro::TLinhaRegistro linhaAtual() const;
    void mostrarTotais(const qv::registro::TResultadoTotalRegistro& r);
    void aplicarRegraVendedor();
    std::int32_t estoqueDestino() const;
    void iniciarEsperaRelatorio();
    void encerrarCalculoNota();
    void importarDocumento(bool orcamento);
    template <class Dm>
    void carregarDocumento(Dm& dm, const char* chaveItens, std::int32_t Ref, bool orcamento);
    void falhaImportacao(bool orcamento);

    bool FGravado = false;
    std::vector<QPropertyAnimation*> animacoes_;
    std::string modeloNFCalculo_;
};

// Registers the record screen with the main menu ("Registros") and its entry points in other
// screens (the product screen's stock transfer, the bank-slip screen's list refresh), and
// installs what the header tab reads from the customers data. Called once at program start.
void RegistrarTelasRegistros();
// What the header tab reads from the customers data (salespeople, carriers, freight types,
// addresses, the company and cost-centre picks); part of RegistrarTelasRegistros, and what the
// point of sale's sale wizard installs for its "Pedido" step.
void InstalarCadastrosComplemento();
