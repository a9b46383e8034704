// TfrmVenda ("frmPDV"): the back office's keyboard checkout. Codes are typed into one entry line,
// each accepted item goes to a receipt-like list, discounts and surcharges come by function keys,
// payments are taken from the payment-form list and the finished sale is saved as one commercial
// record (kind "C", model "IT"). The screen keeps no record of its own: it hosts the items,
// installments and header tabs, the payment-form list and the customer screen (its customer
// search) and drives them through their public operations and the callbacks it registers with them.
//
// Key routing: the entry line's key presses go to edtVendaEditKeyDown; every key release of the
// screen goes to FormKeyUp, which acts on the panel shown. An action of a key press that shows a
// message or moves to another panel sets isMensagemAtiva, so the release of that same key is
// swallowed instead of acting a second time.
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QStackedWidget>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "currency.h"
#include "uComponentes.h"
#include "uFrmPadrao.h"
#include "uVendaBalcao.h"

class TClassRegistroCompleto;
class TDmRegistroCompleto;
class TDmUsuario;
class TDmFechamentoCaixa;
class TfrmEmpresa;
class TfrmRegistroComplemento;
class TfrmRegistroParcela;
class TfrmRegistroParcelaConsulta;
class TfrmRegistroProduto;
class TImpressaoVenda;
namespace qv { class MemTable; }

class TfrmVenda : public TfrmPadrao {
    Q_OBJECT
public:
    explicit TfrmVenda(QWidget* owner = nullptr);
    ~TfrmVenda() override;

    // ---- embedded screens and owned objects
    TfrmRegistroProduto* frmRegistroProduto;
    TfrmRegistroParcela* frmRegistroParcela;
    TfrmRegistroComplemento* frmRegistroComplemento;
    TfrmRegistroParcelaConsulta* frmRegistroParcelaConsulta;
    TfrmEmpresa* frmEmpresa = nullptr;   // query only: its list is the customer search
    std::unique_ptr<TDmUsuario> DmUsuario;
    std::unique_ptr<TDmRegistroCompleto> DmRegistroCompleto;   // local references and order reads
    std::unique_ptr<TDmFechamentoCaixa> DmFechamentoCaixa;     // the till's cash session (made when first needed)
    TImpressaoVenda* Impressao;                                // the printout job (its own life)

    // ---- components
    QPlainTextEdit* MemoListaProdutos;
    QLineEdit* edtVendaEdit;
    QLabel *lblSubTotal, *lblDesconto, *lblAcrescimo, *lblTotal, *lblTroco, *lblTrocoTitulo, *lblQuantidadeItens,
        *lblCliente;
    QStackedWidget* tbcPaineis;
    QWidget *tabVenda, *lytFinalizador, *lytProdutoConsulta, *rtgDescontoItem, *rtgDescontoTotal, *rtgCancelarItem,
        *rtgCancelarVenda, *rtgLiberarUsuario, *rtgImprimirDANFE, *rtgComanda, *rtgPedido, *rtgCPF, *lytEmpresaConsulta;
    QLineEdit *edtDescontoAcressimoItem, *edtDescontoAcressimoTotal, *edtUsuarioMaster, *edtSenhaMaster, *edtComanda,
        *edtPedido, *edtCPF, *edtNome;
    QLabel *lblTipoDescontoItem, *lblTipoDescontoTotal, *lblDicaItem1, *lblDicaItem2, *lblDicaTotal1, *lblDicaTotal2,
        *lblImprimirDANFE;
    QListWidget* ltbCancelarItem;
    std::map<int, TLabelClicavel*> Teclas;   // the function tiles by key (Qt::Key_F3...)

    // ---- state of the sale
    Currency TotalGeral, TotalPago, TotalPagoDesconto, TotalPagoDespesa, TotalTroco;
    std::int32_t FEmpresaCodigo = 0;
    bool isCPFAbortado = false, isIdentificarClienteInicioOk = false, isMensagemAtiva = false, isFinalizacao = false,
         isFinalizado = false, isImportacao = false;
    std::string TipoLiberacaoMaster;
    std::int32_t ReferenciaLocal = 0;
    std::int32_t UltimaReferenciaGerada = 0;
    std::string ChaveVenda;   // one key per sale, kept across resends so the server stores it once
    qv::venda::TConfiguracaoVenda Configuracao;
    qv::venda::TModoAjuste ModoItem = qv::venda::TModoAjuste::DescontoValor;
    qv::venda::TModoAjuste ModoTotal = qv::venda::TModoAjuste::DescontoValor;

    // The note asked when "DIGITAR OBS" is on (default: an input box "Observação").
    std::function<std::string()> PerguntarObs;
    // ESC with no panel shown (default: closes the main window).
    std::function<void()> FecharPrograma;
    // Folder of "CONFIGURACAO.INI" (default: the all-users profile folder's ".Brenvik").
    static std::filesystem::path PastaConfiguracao;

    // ---- screen
    void AtualizarDados() override;
    void Zerar();
    void MudarParaVenda();
    Currency CalculoValorTotal(bool SomenteValores, bool IsReorganizar, bool IsReorganizarAlterarValor) override;
    bool CarregarConfiguracaoVenda();
    void AbrirConsultaProduto();
    void AdicionaProdutoVenda(int Item, bool ForcarConsultaReferencia);
    void PreencheProdutoNFCe(int Item, bool ForcarConsultaReferencia);
    void AdicionaTextoVenda(const std::string& Texto);
    // True when the key is consumed (not written into the line).
    bool edtVendaEditKeyDown(int Tecla, const QString& Texto);
    void FormKeyUp(int Tecla);
    QWidget* PainelAtual() const { return tbcPaineis->currentWidget(); }
    std::string TextoRecibo() const { return MemoListaProdutos->toPlainText().toStdString(); }

    // ---- discounts, cancellations and the supervisor release
    void lblVendaBase01_3AClick();   // F3
    void lblVendaBase01_4AClick();   // F4
    void lblVendaBase02_3BClick();   // F7
    void lblVendaBase02_4BClick();   // F8
    bool VerificarUsuarioMaster();
    void AbrirLiberacaoUsuario();
    bool ValidarUsuarioMaster();
    void ExecutarLiberacaoMaster();
    void lblLiberarUsuarioConfirmarClick();
    void lblDescontoAcressimoItemOKClick();
    void lblDescontoAcressimoTotalOkClick();
    void lblCancelarItemOKClick();
    void lblCancelarVendaOKClick();

    // ---- payment and save
    void FinalizarVenda();
    // Money taken in cash goes into the till's drawer: true when the user's session of this till
    // (its sale series) is open, or the cashier, asked, opened it with its change fund; false
    // (told what to do) when it stays closed.
    bool CaixaAbertoParaDinheiro();
    void lblFinalizarClick();
    void AdicionaPagamentoVenda(bool Adicionar);
    void PrepararRegistroVenda();
    bool GravarVenda();
    void RateamentoDesconto_Frete_Despesa(TClassRegistroCompleto& Registro);

    // ---- printing
    void ImprimirVenda(std::int32_t Referencia);
    void PerguntarImpressaoVenda(std::int32_t Referencia);
    void lblImprimirDANFEConfirmarClick();
    void lblImprimirDANFEAbortarClick();
    void lblVendaBase03_2BClick();   // F10
    void lblComandaImprimirClick();  // F11 in the comanda panel

    // ---- customer identification by CPF
    void SolicitarCPF();
    // False when the customer found is inactive (the caller stops).
    bool BuscarClienteCPF();
    void CadastrarClienteCPF();
    void edtCPFExit();
    void lblInformarCPFConfirmarClick();
    void lblInformarCPFAbortarClick();

    // ---- customer search and the identification question
    void lblVendaBse03_1BClick();    // F9
    // "Confirma#Deseja identificar o Cliente?", once per sale.
    void PerguntarIdentificacaoCliente();
    void lvwEmpresaKeyUp(int Tecla);
    void lblEmpresaConsultaOKClick();
    void lblEmpresaConsultaAbortaClick();
    // The identification question (default: the message routine's Yes/No).
    std::function<bool()> ConfirmarIdentificacao;

    // ---- imports
    void lblVendaBase02_2AClick();   // F6
    void lblComandaOKClick();
    void lblComandaAbortaClick();
    void lblVendaBase03_3BClick();   // F11
    void lblPedidoOKClick();
    void lblPedidoAbortaClick();
    void CarregarRegistro(std::int32_t Pedido);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void montarTela();
    QWidget* novoPainel(const QString& nome, const QString& titulo);
    // The screen, built part by part (in this order, by montarTela), the panels in the order of the stack.
    void criarPainelTotais();
    void criarPainelAjuste(bool item);   // the discount / surcharge of the item or of the total
    void criarPainelCancelarItem();
    void criarPainelCancelarVenda();
    void criarPainelLiberarUsuario();
    void criarPainelImprimir();
    void criarPainelComanda();
    void criarPainelPedido();
    void criarPainelCpf();
    void criarLinhaEntrada(QWidget* raiz, class QVBoxLayout* v);
    void criarTeclasFuncao(QWidget* raiz, class QVBoxLayout* v);
    // A panel's large input (its keys go through eventFilter) and its command, wired to `f`.
    QLineEdit* criarEntrada(QWidget* painel, const QString& nome, bool senha = false);
    TLabelClicavel* criarAcao(QWidget* painel, const QString& nome, const QString& texto, std::function<void()> f);
    void mostrarPainel(QWidget* painel);
    void focarEntradaDepois();
    void acrescentar(const std::string& linha);
    void linhasItemAtual();
    void linhasLinha(qv::MemTable& t);
    void linhasTodosItens();
    void linhasItem(std::int32_t sequencial, const std::string& codigo, const std::string& descricao,
                    const std::string& quantidade, const std::string& unitario, const std::string& total);
    void iniciarLiberacao(const std::string& tipo, QWidget* painel);
    bool vendaComItens(const char* alertaSemItens);
    void abrirPainelLiberado(const std::string& tipo);
    void abrirCancelarItem();
    void atualizarModo(bool item);
    bool lerAjuste(QLineEdit* e, Currency& v);
    Currency totalItens() const;
    void alerta(const std::string& texto, const std::vector<std::string>& subs = {});

    // The customer row of the customer screen (FEmpresaCodigo), nullptr when not there.
    qv::MemTable* linhaCliente();
    // Identifies the customer of the search list's current row; false for an inactive one.
    bool selecionarEmpresa(bool completo);
    // Shows the customer read by `filtro` in the customer screen's list; its table.
    qv::MemTable* lerClientes(const std::string& filtro);

    bool FSalvando = false;
    class QHBoxLayout* FLayoutMeio = nullptr;   // the receipt beside the panels
    std::int32_t FTabelaPrecoAtual = 0;   // the price table the items tab works with
    // The code each item of the sale was typed by (its bar code, its reference), by item number:
    // the receipt list names the product as the operator knows it.
    std::map<std::int32_t, std::string> FCodigoDigitadoItem;
};
