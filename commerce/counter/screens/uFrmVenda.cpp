/*
 * Runs the sale screen of a checkout counter, which takes typed products, keeps a text list and
 * totals, collects payments, saves the sale and offers to print it. The hosted item, installment
 * and complement tabs hold the data, and CalculoValorTotal derives TotalGeral from them. Key
 * presses on the entry line go to edtVendaEditKeyDown and releases go to FormKeyUp, where the
 * panel on show decides what ENTER and ESC mean. Zerar starts a sale and GravarVenda ends it,
 * calling Zerar again on success. After a failed save isFinalizado stays set, and finishing again
 * resends the same sale.
 */
#include "uFrmVenda.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <tuple>

#include "datetime.h"
#include "mem_table.h"
#include "number_format.h"
#include "text.h"
#include "uCamposTela.h"
#include "uConfigG.h"
#include "uDMBase.h"
#include "uDmRegistroCompleto.h"
#include "uDmEmpresa.h"
#include "uDmUsuario.h"
#include "uDmFechamentoCaixa.h"
#include "uFrmAberturaCaixa.h"
#include "classEmpresa.h"
#include "uExibirMensagem.h"
#include "uFuncoesApoio.h"
#include "uFuncoesApoioTela.h"
#include "uFrmEmpresa.h"
#include "uFrmRegistroComplemento.h"
#include "uFrmRegistroParcela.h"
#include "uFrmRegistroParcelaConsulta.h"
#include "uFrmRegistroProduto.h"
#include "uImpressaoVenda.h"
#include "uItensRegistro.h"
#include "uRateioRegistro.h"
#include "uVendaOffline.h"

using namespace qv::venda;

// Shared by all instances; while it is empty, CarregarConfiguracaoVenda falls back to the folder
// given by PastaConfiguracaoVenda().
std::filesystem::path TfrmVenda::PastaConfiguracao;

namespace {

const char* const kAlertaFinalizacaoIniciada =
    "Alerta#Finalização já iniciado. Não é mais permitido inclusão de produto.";
const char* const kAlertaCancelamento =
    "Alerta#Cancelamentos somente são permitidos durante a venda ou da última NFCe emitida antes de fechar o sistema.";
const char* const kAlertaEmpresaInativa = "Alerta#Empresa Inativa!\rSomente empresas ativas podem ser utilizadas.";

QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }

// Qt reports the main ENTER key and the keypad one as different keys, so both are tested wherever
// ENTER matters.
bool Enter(int k) { return k == Qt::Key_Return || k == Qt::Key_Enter; }

// The reading helpers answer an empty value when the table has no such column. A test such as
// "Produto_Ref < 1" therefore treats a missing column like a row without a product instead of
// failing on the field access.
std::string TextoCampo(qv::MemTable& t, const char* campo)
{
    return t.fieldIndex(campo) >= 0 ? t.field(campo).asString() : std::string();
}
std::int64_t InteiroCampo(qv::MemTable& t, const char* campo)
{
    return t.fieldIndex(campo) >= 0 ? t.field(campo).asInteger() : 0;
}
Currency DinheiroCampo(qv::MemTable& t, const char* campo)
{
    return t.fieldIndex(campo) >= 0 ? t.field(campo).asCurrency() : Currency();
}
// A column the table doesn't have is skipped silently, so the caller can write a fixed list of
// fields without checking the layout first.
void EscreverTexto(qv::MemTable& t, const char* campo, const std::string& v)
{
    if (t.fieldIndex(campo) >= 0) t.field(campo).setAsString(v);
}

QLabel* Rotulo(const QString& texto, int tamanho, QWidget* pai)
{
    auto* l = new QLabel(texto, pai);
    QFont f = l->font();
    f.setPointSize(tamanho);
    l->setFont(f);
    return l;
}

} // namespace

// The order here matters. The panels must exist before the hosted tabs are placed in them, the
// tabs and data modules before Zerar uses them, and the configuration must be loaded before Zerar
// reads IdentificarClienteInicio.
TfrmVenda::TfrmVenda(QWidget* owner) : TfrmPadrao(owner, TModoCriacao::CreateSemLinkDireto)
{
    setObjectName(QStringLiteral("frmPDV"));
    setWindowTitle(QStringLiteral("frmPDV"));
    montarTela();

    // The items tab: its main layout holds the product look-up of "+".
    frmRegistroProduto = new TfrmRegistroProduto(this);
    // Just the main layout widget of the hosted form is moved into the panel. The form object
    // stays a child of this screen and goes on handling its own logic.
    lytProdutoConsulta->layout()->addWidget(frmRegistroProduto->lytPrincipal);
    frmRegistroProduto->RepasseFrmPadrao(this);
    frmRegistroProduto->TipoRegistro = "C";
    frmRegistroProduto->ModeloRegistro = "IT";
    // The product tab reports back through these callbacks: an accepted item ends in
    // AdicionaProdutoVenda, a product picked for further typing in PreencheProdutoNFCe, and free
    // text for the list in AdicionaTextoVenda.
    frmRegistroProduto->RepasseFuncaoAdicionaProdutoNFce([this](int i, bool f) { AdicionaProdutoVenda(i, f); });
    frmRegistroProduto->RepasseFuncaoPreencheProdutoNFce([this](int i, bool f) { PreencheProdutoNFCe(i, f); });
    frmRegistroProduto->RepasseFuncaoAdicionaTextoNFce([this](const std::string& t) { AdicionaTextoVenda(t); });

    // The installments and header tabs work unseen.
    auto* oculto = new QWidget(this);
    oculto->setObjectName(QStringLiteral("lytAbasOcultas"));
    oculto->setLayout(new QVBoxLayout);
    oculto->hide();
    frmRegistroParcela = new TfrmRegistroParcela(this);
    oculto->layout()->addWidget(frmRegistroParcela->lytPrincipal);
    frmRegistroParcela->RepasseFrmPadrao(this);
    // The inherited data source points at the installments table, not at the items.
    bdsPadrao->SetDataSet(&frmRegistroParcela->TabelaParcelas());

    frmRegistroParcelaConsulta = new TfrmRegistroParcelaConsulta(this);
    lytFinalizador->layout()->addWidget(frmRegistroParcelaConsulta->lytPrincipal);
    frmRegistroParcelaConsulta->RepasseFrmPadrao(this);
    // Choosing or leaving a payment form in the list comes back here with true or false.
    // AdicionaPagamentoVenda must run in both cases, because it is what clears isFinalizacao.
    frmRegistroParcelaConsulta->RepasseFuncaoAdicionaTipoDocumento([this](bool a) { AdicionaPagamentoVenda(a); });

    frmRegistroComplemento = new TfrmRegistroComplemento(this);
    oculto->layout()->addWidget(frmRegistroComplemento->lytPrincipal);
    frmRegistroComplemento->RepasseFrmPadrao(this);
    // The complement and installment tabs refer to each other, so both must have been created
    // before these links are made.
    frmRegistroComplemento->RepasseFrmRegistroParcela(frmRegistroParcela);
    frmRegistroParcela->RepasseFrmRegistroComplemento(frmRegistroComplemento);
    frmRegistroProduto->RepasseFrmRegistroComplemento(frmRegistroComplemento);

    // The customer screen, query only: its list is the customer search; ENTER and ESC on the list
    // are this screen's.
    frmEmpresa = new TfrmEmpresa(this, TModoCriacao::CreateSemLinkDiretoConsulta);
    frmEmpresa->hide();
    HospedarRolavel(lytEmpresaConsulta, frmEmpresa->lytPrincipal);   // the list scrolls; the key rows keep the window
    frmEmpresa->lytPrincipal->setProperty("telaHospedada", true);
    frmEmpresa->setProperty("telaHospedada", true);
    frmEmpresa->lvwListagem->installEventFilter(this);
    {
        auto* acoes = new QHBoxLayout;
        static_cast<QVBoxLayout*>(lytEmpresaConsulta->layout())->addLayout(acoes);
        for (auto [nome, texto, f] : {std::tuple{"lblEmpresaConsultaOK", "Selecionar Empresa", &TfrmVenda::lblEmpresaConsultaOKClick},
                                      std::tuple{"lblEmpresaConsultaAborta", "Cancelar", &TfrmVenda::lblEmpresaConsultaAbortaClick}}) {
            auto* l = new TLabelClicavel(QString::fromUtf8(texto), lytEmpresaConsulta);
            l->setObjectName(QString::fromLatin1(nome));
            l->setAlignment(Qt::AlignCenter);
            l->setMinimumHeight(32);
            l->setStyleSheet(QStringLiteral("QLabel { color: white; background: #A01631; font-size: 14pt; }"));
            connect(l, &TLabelClicavel::clicked, this, [this, f, l] { ExecutarHandler(this, l, [&] { (this->*f)(); }); });
            acoes->addWidget(l);
        }
    }
    // ConfirmarIdentificacao, PerguntarObs and FecharPrograma are replaceable functions. Their
    // callers test them for being empty first, so clearing one switches off that question or
    // action.
    ConfirmarIdentificacao = [this] { return TExibirMensagem::Exibir(this, "Confirma#Deseja identificar o Cliente?") == mrSim; };

    DmUsuario = std::make_unique<TDmUsuario>();
    DmRegistroCompleto = std::make_unique<TDmRegistroCompleto>();
    Impressao = new TImpressaoVenda(this);

    PerguntarObs = [this] {
        bool ok = false;
        const QString t = QInputDialog::getText(this, QStringLiteral("Observação"), QStringLiteral("Observação"),
                                                QLineEdit::Normal, QString(), &ok);
        // A cancelled dialog gives the same empty text as a blank answer, and
        // PrepararRegistroVenda then leaves the configured note in place.
        return ok ? S(t) : std::string();
    };
    FecharPrograma = [this] {
        if (QWidget* w = window()) w->close();
    };
    CarregarConfiguracaoVenda();
    // Set here and not in Zerar, because F10 and F8 must still reach the last saved sale after the
    // screen has been cleared for the next one.
    UltimaReferenciaGerada = 0;
    lblTrocoTitulo->hide();
    lblTroco->hide();
    Zerar();
}

// Defined in this file, where the data module types held by the unique_ptr members are complete.
TfrmVenda::~TfrmVenda() = default;

// ---------------------------------------------------------------- composition

QWidget* TfrmVenda::novoPainel(const QString& nome, const QString& titulo)
{
    auto* p = new QWidget(tbcPaineis);
    p->setObjectName(nome);
    auto* l = new QVBoxLayout(p);
    if (!titulo.isEmpty()) {
        auto* t = Rotulo(titulo, 22, p);
        t->setAlignment(Qt::AlignCenter);
        t->setStyleSheet(QStringLiteral("QLabel { color: #A01631; font-weight: bold; }"));
        l->addWidget(t);
    }
    // QStackedWidget makes the first widget added its current one, so tabVenda, which is built
    // first, is what shows at the start.
    tbcPaineis->addWidget(p);
    return p;
}

QLineEdit* TfrmVenda::criarEntrada(QWidget* painel, const QString& nome, bool senha)
{
    auto* e = new QLineEdit(painel);
    e->setObjectName(nome);
    e->setMinimumHeight(40);
    QFont f = e->font();
    f.setPointSize(18);
    e->setFont(f);
    if (senha) e->setEchoMode(QLineEdit::Password);
    // Every entry made here sends its keys through eventFilter. The releases reach FormKeyUp only
    // if the field is also in the list of objects tested there, so a new field needs both.
    e->installEventFilter(this);
    painel->layout()->addWidget(e);
    return e;
}

TLabelClicavel* TfrmVenda::criarAcao(QWidget* painel, const QString& nome, const QString& texto, std::function<void()> f)
{
    auto* l = new TLabelClicavel(texto, painel);
    l->setObjectName(nome);
    l->setAlignment(Qt::AlignCenter);
    l->setMinimumHeight(32);
    l->setStyleSheet(QStringLiteral("QLabel { color: white; background: #A01631; font-size: 14pt; }"));
    // A click goes through ExecutarHandler like the key handlers do, so a tile and its key run the
    // same method under the same wrapper.
    connect(l, &TLabelClicavel::clicked, this, [this, f, l] { ExecutarHandler(this, l, f); });
    painel->layout()->addWidget(l);
    return l;
}

void TfrmVenda::montarTela()
{
    auto* raiz = new QWidget(lytPrincipal);
    raiz->setObjectName(QStringLiteral("rtgVenda"));
    raiz->setStyleSheet(QStringLiteral("#rtgVenda { background: #FFF8E1; }"));
    lytPrincipalLayout->addWidget(raiz, 1);
    auto* v = new QVBoxLayout(raiz);
    auto* meio = new QHBoxLayout;
    // Kept so that mostrarPainel can change the share of the width between the product list and
    // the panels.
    FLayoutMeio = meio;
    v->addLayout(meio, 1);

    MemoListaProdutos = new QPlainTextEdit(raiz);
    MemoListaProdutos->setObjectName(QStringLiteral("MemoListaProdutos"));
    MemoListaProdutos->setReadOnly(true);
    MemoListaProdutos->setMinimumSize(400, 200);
    MemoListaProdutos->setStyleSheet(QStringLiteral("QPlainTextEdit { border: 2px solid #D4A017; font-size: 25pt; }"));
    // The read-only list can take the focus when clicked; filtering it keeps the function keys and
    // ESC working from there.
    MemoListaProdutos->installEventFilter(this);
    meio->addWidget(MemoListaProdutos, 3);

    tbcPaineis = new QStackedWidget(raiz);
    tbcPaineis->setObjectName(QStringLiteral("tbcPaineis"));
    tbcPaineis->setMinimumWidth(420);
    meio->addWidget(tbcPaineis, 2);

    // The panels, in the order of the stack.
    criarPainelTotais();
    lytFinalizador = novoPainel(QStringLiteral("lytFinalizador"), QString());
    lytProdutoConsulta = novoPainel(QStringLiteral("lytProdutoConsulta"), QString());
    lytEmpresaConsulta = novoPainel(QStringLiteral("lytEmpresaConsulta"), QStringLiteral("Identificar Empresa"));
    criarPainelAjuste(true);
    criarPainelAjuste(false);
    criarPainelCancelarItem();
    criarPainelCancelarVenda();
    criarPainelLiberarUsuario();
    criarPainelImprimir();
    criarPainelComanda();
    criarPainelPedido();
    criarPainelCpf();

    criarLinhaEntrada(raiz, v);
    criarTeclasFuncao(raiz, v);
}

void TfrmVenda::criarPainelTotais()
{
    tabVenda = novoPainel(QStringLiteral("tabVenda"), QString());
    auto* g = new QGridLayout;
    static_cast<QVBoxLayout*>(tabVenda->layout())->addLayout(g);
    int linha = 0;
    // Adds one row with a title and a value, hands the value label back through the reference and
    // returns the title. The title keeps the row number and the value advances it, so they must be
    // added in this order.
    auto par = [&](const QString& nome, const QString& titulo, QLabel*& valor) {
        auto* t = Rotulo(titulo, 18, tabVenda);
        t->setObjectName(QStringLiteral("lblTitulo") + nome);
        valor = Rotulo(QStringLiteral("0,00"), 22, tabVenda);
        valor->setObjectName(QStringLiteral("lbl") + nome);
        valor->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        t->setStyleSheet(QStringLiteral("QLabel { color: #B8860B; }"));
        valor->setStyleSheet(QStringLiteral("QLabel { color: #B8860B; font-weight: bold; }"));
        g->addWidget(t, linha, 0);
        g->addWidget(valor, linha++, 1);
        return t;
    };
    par(QStringLiteral("SubTotal"), QStringLiteral("Sub Total"), lblSubTotal);
    par(QStringLiteral("Desconto"), QStringLiteral("Desconto"), lblDesconto);
    par(QStringLiteral("Acrescimo"), QStringLiteral("Acrescimo"), lblAcrescimo);
    par(QStringLiteral("Total"), QStringLiteral("Total"), lblTotal);
    // The title is kept for this row alone, since title and value are hidden together until a
    // payment is counted.
    lblTrocoTitulo = par(QStringLiteral("Troco"), QStringLiteral("Troco"), lblTroco);
    lblQuantidadeItens = Rotulo(QString(), 14, tabVenda);
    lblQuantidadeItens->setObjectName(QStringLiteral("lblQuantidadeItens"));
    g->addWidget(lblQuantidadeItens, linha++, 0, 1, 2);
    lblCliente = Rotulo(QStringLiteral("(...)"), 14, tabVenda);
    lblCliente->setObjectName(QStringLiteral("lblCliente"));
    g->addWidget(lblCliente, linha++, 0, 1, 2);
    static_cast<QVBoxLayout*>(tabVenda->layout())->addStretch(1);
}

// One builder serves both adjustment panels; the flag picks the object names, the members that
// receive the widgets and the OK handler. The texts set here are starting values, and
// atualizarModo rewrites them each time the panel opens.
void TfrmVenda::criarPainelAjuste(bool item)
{
    QWidget* p = novoPainel(item ? QStringLiteral("rtgDescontoItem") : QStringLiteral("rtgDescontoTotal"),
                            item ? QStringLiteral("Desconto / Acréscimo Item") : QStringLiteral("Desconto / Acréscimo Total"));
    QLabel* tipo = Rotulo(QStringLiteral("Desconto R$"), 18, p);
    tipo->setObjectName(item ? QStringLiteral("lblTipoDescontoItem") : QStringLiteral("lblTipoDescontoTotal"));
    p->layout()->addWidget(tipo);
    QLineEdit* e = criarEntrada(p, item ? QStringLiteral("edtDescontoAcressimoItem") : QStringLiteral("edtDescontoAcressimoTotal"));
    QLabel* d1 = Rotulo(Q(DicaTipo(TModoAjuste::DescontoValor)), 11, p);
    QLabel* d2 = Rotulo(Q(DicaUnidade(TModoAjuste::DescontoValor)), 11, p);
    p->layout()->addWidget(d1);
    p->layout()->addWidget(d2);
    if (item) {
        rtgDescontoItem = p;
        lblTipoDescontoItem = tipo;
        edtDescontoAcressimoItem = e;
        lblDicaItem1 = d1;
        lblDicaItem2 = d2;
        criarAcao(p, QStringLiteral("lblDescontoAcressimoItemOK"), QStringLiteral("OK (ENTER)"), [this] { lblDescontoAcressimoItemOKClick(); });
    } else {
        rtgDescontoTotal = p;
        lblTipoDescontoTotal = tipo;
        edtDescontoAcressimoTotal = e;
        lblDicaTotal1 = d1;
        lblDicaTotal2 = d2;
        criarAcao(p, QStringLiteral("lblDescontoAcressimoTotalOk"), QStringLiteral("OK (ENTER)"), [this] { lblDescontoAcressimoTotalOkClick(); });
    }
    criarAcao(p, item ? QStringLiteral("lblDescontoAcressimoItemAborta") : QStringLiteral("lblDescontoAcressimoTotalAborta"),
              QStringLiteral("Abortar (ESC)"), [this] { MudarParaVenda(); });
    static_cast<QVBoxLayout*>(p->layout())->addStretch(1);
}

void TfrmVenda::criarPainelCancelarItem()
{
    rtgCancelarItem = novoPainel(QStringLiteral("rtgCancelarItem"), QStringLiteral("Cancelar Item"));
    ltbCancelarItem = new QListWidget(rtgCancelarItem);
    ltbCancelarItem->setObjectName(QStringLiteral("ltbCancelarItem"));
    ltbCancelarItem->installEventFilter(this);
    rtgCancelarItem->layout()->addWidget(ltbCancelarItem);
    criarAcao(rtgCancelarItem, QStringLiteral("lblCancelarItemOK"), QStringLiteral("Cancelar Item Selecionado (ENTER)"),
              [this] { lblCancelarItemOKClick(); });
    criarAcao(rtgCancelarItem, QStringLiteral("lblCancelarItemAborta"), QStringLiteral("Abortar (ESC)"), [this] { MudarParaVenda(); });
}

void TfrmVenda::criarPainelCancelarVenda()
{
    rtgCancelarVenda = novoPainel(QStringLiteral("rtgCancelarVenda"), QStringLiteral("Confirma Cancelamento de Venda ?"));
    criarAcao(rtgCancelarVenda, QStringLiteral("lblCancelarVendaOK"), QStringLiteral("Cancelar Venda (ENTER)"),
              [this] { lblCancelarVendaOKClick(); });
    criarAcao(rtgCancelarVenda, QStringLiteral("lblCancelarVendaAborta"), QStringLiteral("Abortar (ESC)"), [this] { MudarParaVenda(); });
    static_cast<QVBoxLayout*>(rtgCancelarVenda->layout())->addStretch(1);
}

void TfrmVenda::criarPainelLiberarUsuario()
{
    rtgLiberarUsuario = novoPainel(QStringLiteral("rtgLiberarUsuario"), QStringLiteral("Liberar Usuário"));
    rtgLiberarUsuario->layout()->addWidget(Rotulo(QStringLiteral("Usuário Master"), 14, rtgLiberarUsuario));
    edtUsuarioMaster = criarEntrada(rtgLiberarUsuario, QStringLiteral("edtUsuarioMaster"));
    rtgLiberarUsuario->layout()->addWidget(Rotulo(QStringLiteral("Senha"), 14, rtgLiberarUsuario));
    edtSenhaMaster = criarEntrada(rtgLiberarUsuario, QStringLiteral("edtSenhaMaster"), true);
    criarAcao(rtgLiberarUsuario, QStringLiteral("lblLiberarUsuarioConfirmar"), QStringLiteral("Confirmar (ENTER)"),
              [this] { lblLiberarUsuarioConfirmarClick(); });
    criarAcao(rtgLiberarUsuario, QStringLiteral("lblLiberarUsuarioAbortar"), QStringLiteral("Abortar (ESC)"), [this] { MudarParaVenda(); });
    static_cast<QVBoxLayout*>(rtgLiberarUsuario->layout())->addStretch(1);
}

void TfrmVenda::criarPainelImprimir()
{
    rtgImprimirDANFE = novoPainel(QStringLiteral("rtgImprimirDANFE"), QStringLiteral("Imprimir Venda"));
    lblImprimirDANFE = Rotulo(QStringLiteral("Deseja imprimir a Venda ?"), 16, rtgImprimirDANFE);
    lblImprimirDANFE->setObjectName(QStringLiteral("lblImprimirDANFE"));
    rtgImprimirDANFE->layout()->addWidget(lblImprimirDANFE);
    criarAcao(rtgImprimirDANFE, QStringLiteral("lblImprimirDANFEConfirmar"), QStringLiteral("Imprimir (ENTER)"),
              [this] { lblImprimirDANFEConfirmarClick(); });
    criarAcao(rtgImprimirDANFE, QStringLiteral("lblImprimirDANFEAbortar"), QStringLiteral("Não Imprimir (ESC)"),
              [this] { lblImprimirDANFEAbortarClick(); });
    static_cast<QVBoxLayout*>(rtgImprimirDANFE->layout())->addStretch(1);
}

void TfrmVenda::criarPainelComanda()
{
    rtgComanda = novoPainel(QStringLiteral("rtgComanda"), QStringLiteral("Comanda"));
    rtgComanda->layout()->addWidget(Rotulo(QStringLiteral("Preencha o número da comanda e pressione ENTER"), 11, rtgComanda));
    edtComanda = criarEntrada(rtgComanda, QStringLiteral("edtComanda"));
    criarAcao(rtgComanda, QStringLiteral("lblComandaOK"), QStringLiteral("Importar Comanda (ENTER)"), [this] { lblComandaOKClick(); });
    criarAcao(rtgComanda, QStringLiteral("lblComandaImprimir"), QStringLiteral("Imprimir (F11)"), [this] { lblComandaImprimirClick(); });
    criarAcao(rtgComanda, QStringLiteral("lblComandaAborta"), QStringLiteral("Abortar (ESC)"), [this] { lblComandaAbortaClick(); });
    static_cast<QVBoxLayout*>(rtgComanda->layout())->addStretch(1);
}

void TfrmVenda::criarPainelPedido()
{
    rtgPedido = novoPainel(QStringLiteral("rtgPedido"), QStringLiteral("Pedido"));
    rtgPedido->layout()->addWidget(Rotulo(QStringLiteral("Preencha o número do Pedido e pressione ENTER"), 11, rtgPedido));
    edtPedido = criarEntrada(rtgPedido, QStringLiteral("edtPedido"));
    criarAcao(rtgPedido, QStringLiteral("lblPedidoOK"), QStringLiteral("Importar Pedido (ENTER)"), [this] { lblPedidoOKClick(); });
    criarAcao(rtgPedido, QStringLiteral("lblPedidoAborta"), QStringLiteral("Abortar (ESC)"), [this] { lblPedidoAbortaClick(); });
    static_cast<QVBoxLayout*>(rtgPedido->layout())->addStretch(1);
}

void TfrmVenda::criarPainelCpf()
{
    rtgCPF = novoPainel(QStringLiteral("rtgCPF"), QStringLiteral("Informar CPF do Cliente"));
    rtgCPF->layout()->addWidget(Rotulo(QStringLiteral("CPF"), 14, rtgCPF));
    edtCPF = criarEntrada(rtgCPF, QStringLiteral("edtCPF"));
    // Up to 14 characters from digits, dots and hyphen, which is the length of a full mask such as
    // 000.000.000-00: 11 digits, two dots and one hyphen. The validator limits the typing, and
    // ValidaCPF judges the number itself.
    edtCPF->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.\\-]{0,14}")), edtCPF));
    rtgCPF->layout()->addWidget(Rotulo(QStringLiteral("Nome"), 14, rtgCPF));
    edtNome = criarEntrada(rtgCPF, QStringLiteral("edtNome"));
    criarAcao(rtgCPF, QStringLiteral("lblInformarCPFConfirmar"), QStringLiteral("Confirmar (ENTER)"), [this] { lblInformarCPFConfirmarClick(); });
    criarAcao(rtgCPF, QStringLiteral("lblInformarCPFAbortar"), QStringLiteral("Abortar (ESC)"), [this] { lblInformarCPFAbortarClick(); });
    static_cast<QVBoxLayout*>(rtgCPF->layout())->addStretch(1);
}

void TfrmVenda::criarLinhaEntrada(QWidget* raiz, QVBoxLayout* v)
{
    edtVendaEdit = new QLineEdit(raiz);
    edtVendaEdit->setObjectName(QStringLiteral("edtVendaEdit"));
    QFont f = edtVendaEdit->font();
    f.setPointSize(30);
    edtVendaEdit->setFont(f);
    edtVendaEdit->setMinimumHeight(60);
    edtVendaEdit->setStyleSheet(QStringLiteral("QLineEdit { border: 3px solid #D4A017; }"));
    edtVendaEdit->installEventFilter(this);
    v->addWidget(edtVendaEdit);
}

void TfrmVenda::criarTeclasFuncao(QWidget* raiz, QVBoxLayout* v)
{
    auto* tiles = new QGridLayout;
    v->addLayout(tiles);
    struct Tile {
        int tecla;
        const char* nome;
        const char* texto;
        bool visivel;
        std::function<void()> acao;
    };
    // Tiles without an action are created hidden and get no click connection. The key must also
    // have a case in FormKeyUp (or, for the letter F, in edtVendaEditKeyDown) to work from the
    // keyboard.
    const std::vector<Tile> lista = {
        {Qt::Key_F1, "lblVendaBase01_1A", "F1 Administração", false, {}},
        {Qt::Key_F2, "lblVendaBase01_2A", "F2 (Função Inativa)", false, {}},
        {Qt::Key_F3, "lblVendaBase01_3A", "F3 Desc/Acres. Item", true, [this] { lblVendaBase01_3AClick(); }},
        {Qt::Key_F4, "lblVendaBase01_4A", "F4 Desc/Acres. Total", true, [this] { lblVendaBase01_4AClick(); }},
        {Qt::Key_F5, "lblVendaBase02_1A", "F5 Sangria/ Suprimento", false, {}},
        {Qt::Key_F6, "lblVendaBase02_2A", "F6 Importar Comanda", true, [this] { lblVendaBase02_2AClick(); }},
        {Qt::Key_F7, "lblVendaBase02_3B", "F7 Cancelar Item", true, [this] { lblVendaBase02_3BClick(); }},
        {Qt::Key_F8, "lblVendaBase02_4B", "F8 Cancelar Venda", true, [this] { lblVendaBase02_4BClick(); }},
        {Qt::Key_F9, "lblVendaBse03_1B", "F9 Identificar Empresa", true, [this] { lblVendaBse03_1BClick(); }},
        {Qt::Key_F10, "lblVendaBase03_2B", "F10 Reimprimir Última Venda", true, [this] { lblVendaBase03_2BClick(); }},
        {Qt::Key_F11, "lblVendaBase03_3B", "F11 Importar Pedido", true, [this] { lblVendaBase03_3BClick(); }},
        {Qt::Key_F, "lblFinalizar", "F Finalizar", true, [this] { lblFinalizarClick(); }},
    };
    int i = 0;
    for (const Tile& t : lista) {
        auto* l = new TLabelClicavel(QString::fromUtf8(t.texto), raiz);
        l->setObjectName(QString::fromLatin1(t.nome));
        l->setAlignment(Qt::AlignCenter);
        l->setMinimumHeight(36);
        l->setStyleSheet(QStringLiteral("QLabel { background: #D4A017; color: black; font-size: 12pt; }"));
        l->setVisible(t.visivel);
        if (t.acao) {
            auto f = t.acao;
            connect(l, &TLabelClicavel::clicked, this, [this, f, l] { ExecutarHandler(this, l, f); });
        }
        // Hidden tiles are registered too. Zerar and the F9 handlers use Teclas[Qt::Key_F9]
        // without a null test, so this method must have run before them.
        Teclas[t.tecla] = l;
        if (t.visivel) {
            // Five tiles to a row, counting just the visible ones so that hidden tiles leave no
            // gap. The ninth visible tile has i = 8 and lands at row 1, column 3.
            tiles->addWidget(l, i / 5, i % 5);
            ++i;
        }
    }
}

// ---------------------------------------------------------------- screen

bool TfrmVenda::CarregarConfiguracaoVenda()
{
    Configuracao = LerConfiguracaoVenda(PastaConfiguracao.empty() ? PastaConfiguracaoVenda() : PastaConfiguracao);
    return !qv::trim(Configuracao.Serie).empty();
}

void TfrmVenda::AtualizarDados()
{
    frmRegistroProduto->AtualizarDados();
    frmRegistroParcela->AtualizarDados();
    frmRegistroComplemento->AtualizarDados();
    frmRegistroParcelaConsulta->AtualizarDados();
    focarEntradaDepois();
}

void TfrmVenda::focarEntradaDepois()
{
    // The zero timer runs after the events already queued, which may still move the focus. The
    // panel is tested when the timer fires, so a panel opened in the meantime keeps its own focus.
    QTimer::singleShot(0, this, [this] {
        if (PainelAtual() == tabVenda) edtVendaEdit->setFocus();
    });
}

// Puts the screen into the state of a new sale: tabs, totals, flags, customer and identifiers. It
// doesn't clear MemoListaProdutos, so the finished sale stays readable until the first key of the
// next one, and it keeps UltimaReferenciaGerada.
void TfrmVenda::Zerar()
{
    FEmpresaCodigo = 0;
    FCodigoDigitadoItem.clear();
    frmEmpresa->Zerar();
    frmRegistroProduto->Zerar();
    frmRegistroParcela->Zerar();
    frmRegistroComplemento->Zerar();
    frmRegistroParcela->SetOrigem("Venda");
    frmRegistroParcela->TipoRegistro = "C";
    frmRegistroParcela->ModeloRegistro = "IT";
    frmRegistroComplemento->SetDescricao("Venda Venda");
    // The tabs are already empty here, so this refreshes the labels and passes the zero amounts on
    // to the complement tab.
    CalculoValorTotal(false, false, true);
    TotalGeral = TotalPago = TotalPagoDesconto = TotalPagoDespesa = TotalTroco = Currency();
    isCPFAbortado = isMensagemAtiva = isImportacao = isIdentificarClienteInicioOk = isFinalizacao = isFinalizado = false;
    TipoLiberacaoMaster.clear();
    edtCPF->clear();
    edtNome->clear();
    lblCliente->setText(QStringLiteral("(...)"));
    // PerguntarIdentificacaoCliente hides this tile once it has asked, and the F9 command refuses
    // to work while it is hidden. Each new sale has to bring it back.
    if (Configuracao.IdentificarClienteInicio) Teclas[Qt::Key_F9]->show();
    frmRegistroProduto->BuscarTabelaProduto(0, true);
    // Must match the table just loaded, since MudarParaVenda compares against it to decide whether
    // to reload.
    FTabelaPrecoAtual = 0;
    lblTrocoTitulo->hide();
    lblTroco->hide();
    // A failure to read the local reference leaves 0 and doesn't stop the screen from being
    // cleared.
    try {
        ReferenciaLocal = DmRegistroCompleto->RetornarReferenciaLocal();
    } catch (const std::exception&) {
        ReferenciaLocal = 0;
    }
    // A new key is drawn once for each sale. GravarVenda sends the stored value, so a resend after
    // a failed save carries the same key as the first attempt.
    ChaveVenda = NovaChaveVenda();
    mostrarPainel(tabVenda);
    focarEntradaDepois();
}

// Every change of panel in this file goes through here, because the width shares depend on the
// panel: 3 to 2 in favour of the product list, and 1 to 3 for the customer search.
void TfrmVenda::mostrarPainel(QWidget* painel)
{
    // the customer search shows the customer screen's list: the panels take the wider share
    const bool largo = painel == lytEmpresaConsulta;
    FLayoutMeio->setStretch(0, largo ? 1 : 3);
    FLayoutMeio->setStretch(1, largo ? 3 : 2);
    tbcPaineis->setCurrentWidget(painel);
}

// The common way back to the sale from the other panels. It also applies the customer's price
// table, so code that identifies a customer should end here before more items are entered.
void TfrmVenda::MudarParaVenda()
{
    // Items entered after the customer is identified take the customer's price table (the
    // items tab reloads its tables only when the table changes).
    if (FEmpresaCodigo > 0) {
        if (qv::MemTable* c = linhaCliente()) {
            const auto tabela = static_cast<std::int32_t>(InteiroCampo(*c, "TabelaProduto_Ref"));
            if (tabela != FTabelaPrecoAtual) {
                frmRegistroProduto->BuscarTabelaProduto(tabela, true);
                FTabelaPrecoAtual = tabela;
            }
        }
    }
    mostrarPainel(tabVenda);
    // The focus is set at once for keys already on their way, and again after the pending events
    // in case one of them takes it away.
    edtVendaEdit->setFocus();
    focarEntradaDepois();
}

Currency TfrmVenda::totalItens() const { return frmRegistroProduto->Totais().Produtos; }

// Recomputes the total from the tabs, updates the labels and passes subtotal and minimum value to
// the complement tab. The first two flags are ignored; the third goes on to SetValorMinimoTotal.
// Any change to items, discount or surcharge has to be followed by this call, or TotalGeral stays
// old.
Currency TfrmVenda::CalculoValorTotal(bool, bool, bool IsReorganizarAlterarValor)
{
    const qv::registro::TTotaisItens& it = frmRegistroProduto->Totais();
    const Currency P = it.Produtos, Di = it.Desconto, Ai = it.Acressimo;
    const Currency Dt = frmRegistroComplemento->RetornoDesconto();
    const Currency E = frmRegistroComplemento->RetornoDespesas();
    // Produtos already has the line discounts taken off and the line surcharges added, so they are
    // undone to get the gross. With P = 95, Di = 10, Ai = 5, Dt = 3 and E = 2, Sub is 100, D is
    // 13, A is 7 and the total is 100 - 13 + 7 = 94.
    const Currency Sub = P + Di - Ai;
    const Currency D = Di + Dt;
    const Currency A = Ai + E;
    TotalGeral = Centavos(Sub - D + A);
    lblSubTotal->setText(Q(Moeda(Sub)));
    lblDesconto->setText(Q(Moeda(D)));
    lblAcrescimo->setText(Q(Moeda(A)));
    lblTotal->setText(Q(qv::formatFixed(TotalGeral.toLongDouble(), 2)));
    const Currency Q_ = it.Quantidade;
    lblQuantidadeItens->setText(QStringLiteral("Quantidade de Itens: ") + Q(qv::formatGeneral(Q_.toDouble())));
    lblQuantidadeItens->setVisible(Q_ > Currency());
    frmRegistroComplemento->SetValor(Sub);
    frmRegistroComplemento->SetValorMinimoTotal(it.ValorMinimo, IsReorganizarAlterarValor);
    return TotalGeral;
}

void TfrmVenda::alerta(const std::string& texto, const std::vector<std::string>& subs)
{
    TExibirMensagem::Exibir(this, texto, subs);
}

void TfrmVenda::acrescentar(const std::string& linha)
{
    MemoListaProdutos->appendPlainText(Q(linha));
    // Scrolls to the end so that the line just written is in view.
    MemoListaProdutos->verticalScrollBar()->setValue(MemoListaProdutos->verticalScrollBar()->maximum());
}

void TfrmVenda::linhasItem(std::int32_t sequencial, const std::string& codigo, const std::string& descricao,
                           const std::string& quantidade, const std::string& unitario, const std::string& total)
{
    acrescentar(std::to_string(sequencial) + ")Produto : " + codigo + "  " + descricao);
    acrescentar(std::string(24, ' ') + "Quant : " + quantidade + " * " + unitario + " = " + total);
}

void TfrmVenda::linhasItemAtual()
{
    // The line just added: the last row with a product.
    qv::MemTable& t = frmRegistroProduto->TabelaItens();
    t.checkBrowseMode();
    // Walks back from the end over rows without a product. The recNo test stops the walk on the
    // first row, which may itself have no product, so the callers check Produto_Ref again.
    t.last();
    while (!t.bof() && InteiroCampo(t, "Produto_Ref") < 1 && t.recNo() > 1) t.prior();
    const std::string& digitado = frmRegistroProduto->CodigoLocalizado();
    if (InteiroCampo(t, "Produto_Ref") > 0 && !digitado.empty())
        FCodigoDigitadoItem[static_cast<std::int32_t>(InteiroCampo(t, "ItemSequencial"))] = digitado;
    linhasLinha(t);
}

void TfrmVenda::linhasLinha(qv::MemTable& t)
{
    if (InteiroCampo(t, "Produto_Ref") < 1) return;
    const auto sequencial = static_cast<std::int32_t>(InteiroCampo(t, "ItemSequencial"));
    const auto digitado = FCodigoDigitadoItem.find(sequencial);
    // Prints the typed code when one was kept for this sequence and the product reference
    // otherwise. If item 3 was entered as 4455, its first line begins "3)Produto : 4455".
    linhasItem(sequencial, digitado != FCodigoDigitadoItem.end() ? digitado->second : TextoCampo(t, "Produto_Ref"),
               TextoCampo(t, "Produto_Desc"), qv::formatGeneral(t.field("Quantidade").asFloat()),
               Moeda(Currency::fromDouble(t.field("ValorUnitario").asFloat())), Moeda(DinheiroCampo(t, "ValorTotal")));
}

void TfrmVenda::linhasTodosItens()
{
    qv::MemTable& t = frmRegistroProduto->TabelaItens();
    t.checkBrowseMode();
    for (t.first(); !t.eof(); t.next()) linhasLinha(t);
}

void TfrmVenda::AdicionaProdutoVenda(int Item, bool)
{
    // A negative index, or a sale that still has no value, adds nothing to the list; the screen
    // still goes back to the sale with an empty entry line.
    if (Item >= 0 && totalItens() > Currency()) linhasItemAtual();
    MudarParaVenda();
    edtVendaEdit->clear();
}

void TfrmVenda::PreencheProdutoNFCe(int, bool)
{
    MudarParaVenda();
    edtVendaEdit->setText(frmRegistroProduto->edtProduto->text());
}

void TfrmVenda::AdicionaTextoVenda(const std::string& Texto)
{
    if (!qv::trim(Texto).empty()) acrescentar(Texto);
}

void TfrmVenda::AbrirConsultaProduto()
{
    // The quantity typed on the entry line before "+" goes along to the product search.
    frmRegistroProduto->AbrirConsultaProdutoNfCe(QuantidadeDaLinha(S(edtVendaEdit->text())));
    mostrarPainel(lytProdutoConsulta);
}

// ---------------------------------------------------------------- keys

bool TfrmVenda::edtVendaEditKeyDown(int Tecla, const QString& Texto)
{
    const char32_t c = Texto.isEmpty() ? 0 : Texto.toUcs4().value(0);
    if (!Enter(Tecla) && Tecla != Qt::Key_Escape) {
        // While a message is pending or the print question is showing, nothing may be typed into
        // the line. A key other than ENTER and ESC is consumed and also clears the flag, so typing
        // works again from the next key.
        if (isMensagemAtiva || PainelAtual() == rtgImprimirDANFE) {
            isMensagemAtiva = false;
            return true;
        }
    } else if (isMensagemAtiva || PainelAtual() == rtgImprimirDANFE) {
        return true;   // its release clears the flag
    }
    if (Tecla == Qt::Key_F10) {
        lblVendaBase03_2BClick();
        return true;
    }
    const bool caractereEntrada = c != 0 && CaractereEntrada(c);
    // No total and nothing paid means that a sale is about to start. The list of the previous sale
    // is cleared at this point, and the customer questions are asked before the first item.
    if (TotalGeral <= Currency() && TotalPago <= Currency()) {
        if (caractereEntrada || (Enter(Tecla) && !qv::trim(S(edtVendaEdit->text())).empty())) {
            MemoListaProdutos->clear();
            if (Configuracao.SolicitarCPF) {
                SolicitarCPF();
                // SolicitarCPF returns without opening the panel when the CPF and name are already
                // filled or the question was refused. The panel on show tells which happened, and
                // in that case the key goes on as normal input.
                if (PainelAtual() == rtgCPF) return true;   // the key went to the question
            } else if (Configuracao.IdentificarClienteInicio && !isIdentificarClienteInicioOk && FEmpresaCodigo <= 0) {
                // The key that triggered the question is consumed. The flag set by the question
                // lets the next one through.
                PerguntarIdentificacaoCliente();
                return true;
            }
        }
    }
    if (c == U'+') {
        // Once something has been paid the items are frozen, because the installments already
        // recorded were computed from the present total. The "-" and ENTER branches hold the same
        // rule.
        if (TotalPago > Currency()) {
            isMensagemAtiva = true;
            alerta(kAlertaFinalizacaoIniciada);
        } else {
            AbrirConsultaProduto();
        }
        return true;
    }
    if (c == U'-') {
        if (TotalPago > Currency()) {
            isMensagemAtiva = true;
            alerta(kAlertaFinalizacaoIniciada);
        } else {
            frmRegistroProduto->ConsultarKitProduto(S(edtVendaEdit->text()));
        }
        return true;
    }
    if (c == U'F' || c == U'f') {
        // The letter is consumed, not typed, so an amount on the entry line survives. Typing 50
        // and then F leaves "50" there, and AdicionaPagamentoVenda reads it as the amount to pay.
        FinalizarVenda();
        return true;
    }
    if (Enter(Tecla)) {
        // This panel has no input of its own and leaves the focus on the entry line, so its ENTER
        // is acted on here at the press. FormKeyUp handles just its ESC.
        if (PainelAtual() == rtgCancelarVenda) {
            lblCancelarVendaOKClick();
        } else if (TotalPago > Currency()) {
            isMensagemAtiva = true;
            alerta(kAlertaFinalizacaoIniciada);
        } else {
            const std::string linha = qv::trim(S(edtVendaEdit->text()));
            const TLinhaVenda lida = LerLinhaVenda(linha);
            // A line that is refused gives its reason in a message; one that is merely not valid
            // is ignored without one. A valid line goes whole to the product tab, which answers
            // through AdicionaProdutoVenda.
            if (!lida.Recusa.empty()) {
                isMensagemAtiva = true;
                alerta("Alerta#" + lida.Recusa);
            } else if (lida.Valida) {
                frmRegistroProduto->SetarProdutoNFCe(linha);
            }
        }
        return true;
    }
    // A key without text, such as an arrow, has c = 0 and passes on to the line edit.
    if (c != 0 && !CaractereVisivel(c)) return true;
    return false;
}

// Acts on key releases, first by the panel on show and then, on the plain sale, by function key.
// Each panel branch returns, so the function keys do nothing while a panel is open, apart from F11
// on the comanda panel.
void TfrmVenda::FormKeyUp(int Tecla)
{
    if (!Enter(Tecla) && Tecla != Qt::Key_Escape) {
        // ENTER or ESC closes a message box with its press, and the release then arrives at this
        // screen. isMensagemAtiva makes that one release disappear, since it would otherwise
        // confirm a panel or close the program.
        isMensagemAtiva = false;
    } else if (isMensagemAtiva) {
        isMensagemAtiva = false;
        return;
    }
    QWidget* p = PainelAtual();
    const bool esc = Tecla == Qt::Key_Escape;
    if (p == rtgImprimirDANFE) {
        if (Enter(Tecla)) lblImprimirDANFEConfirmarClick();
        if (esc) lblImprimirDANFEAbortarClick();
        return;
    }
    if (p == rtgCancelarItem) {
        if (Enter(Tecla)) lblCancelarItemOKClick();
        if (esc) MudarParaVenda();
        return;
    }
    if (p == rtgCancelarVenda) {
        if (esc) MudarParaVenda();
        return;
    }
    if (p == rtgDescontoItem || p == rtgDescontoTotal) {
        if (Enter(Tecla)) {
            if (p == rtgDescontoItem) lblDescontoAcressimoItemOKClick();
            else lblDescontoAcressimoTotalOkClick();
        }
        if (esc) MudarParaVenda();
        return;
    }
    if (p == rtgComanda) {
        if (Enter(Tecla)) lblComandaOKClick();
        if (esc) lblComandaAbortaClick();
        if (Tecla == Qt::Key_F11) lblComandaImprimirClick();
        return;
    }
    if (p == rtgPedido) {
        if (Enter(Tecla)) lblPedidoOKClick();
        if (esc) lblPedidoAbortaClick();
        return;
    }
    if (p == lytEmpresaConsulta) {
        if (Enter(Tecla)) lvwEmpresaKeyUp(Tecla);
        if (esc) MudarParaVenda();
        return;
    }
    if (p == lytFinalizador || p == lytProdutoConsulta) return;   // their own handlers
    if (p == rtgCPF) {
        if (Enter(Tecla)) {
            // ENTER moves from the CPF to the name and confirms from there. The release panel
            // below does the same with user and password.
            if (edtCPF->hasFocus()) edtNome->setFocus();
            else lblInformarCPFConfirmarClick();
        }
        if (esc) lblInformarCPFAbortarClick();
        return;
    }
    if (p == rtgLiberarUsuario) {
        if (Enter(Tecla)) {
            if (edtUsuarioMaster->hasFocus()) edtSenhaMaster->setFocus();
            else lblLiberarUsuarioConfirmarClick();
        }
        if (esc) MudarParaVenda();
        return;
    }
    // No panel shown.
    if (esc) {
        if (FecharPrograma) FecharPrograma();
        return;
    }
    switch (Tecla) {
    case Qt::Key_F3: lblVendaBase01_3AClick(); return;
    case Qt::Key_F4: lblVendaBase01_4AClick(); return;
    case Qt::Key_F6: lblVendaBase02_2AClick(); return;
    case Qt::Key_F7: lblVendaBase02_3BClick(); return;
    case Qt::Key_F8: lblVendaBase02_4BClick(); return;
    case Qt::Key_F9: lblVendaBse03_1BClick(); return;
    case Qt::Key_F10: lblVendaBase03_2BClick(); return;
    case Qt::Key_F11: lblVendaBase03_3BClick(); return;
    case Qt::Key_B: return;
    default: break;
    }
    if (!edtVendaEdit->hasFocus()) edtVendaEdit->setFocus();
}

bool TfrmVenda::eventFilter(QObject* o, QEvent* e)
{
    // ENTER and ESC on the customer list are this screen's (the customer screen never sees them).
    if (frmEmpresa && o == frmEmpresa->lvwListagem && (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease)) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (!Enter(k->key()) && k->key() != Qt::Key_Escape) return false;
        if (e->type() == QEvent::KeyRelease && !k->isAutoRepeat())
            ExecutarHandler(this, nullptr, [&] { FormKeyUp(k->key()); });
        return true;
    }
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (o == edtVendaEdit) {
            bool consumir = false;
            ExecutarHandler(this, edtVendaEdit, [&] { consumir = edtVendaEditKeyDown(k->key(), k->text()); });
            return consumir;
        }
        if (o == edtDescontoAcressimoItem || o == edtDescontoAcressimoTotal) {
            const bool item = o == edtDescontoAcressimoItem;
            // A reference to the stored mode, so the change outlives the event. The mode isn't
            // reset when the panel closes, and the next opening starts with the one last chosen.
            TModoAjuste& modo = item ? ModoItem : ModoTotal;
            if (k->text() == QLatin1String("-")) {
                modo = TrocarDescontoAcrescimo(modo);
                atualizarModo(item);
                return true;
            }
            if (k->text() == QLatin1String("*")) {
                modo = TrocarValorPercentual(modo);
                atualizarModo(item);
                return true;
            }
            const QString t = k->text();
            // Lets digits and the comma through and drops other printable characters. Keys with
            // unprintable text, such as Backspace, still reach the field, and ENTER goes on to the
            // test below.
            if (!t.isEmpty() && t.at(0).isPrint() && !t.at(0).isDigit() && t != QLatin1String(",")) return true;
        }
        if (Enter(k->key()) || k->key() == Qt::Key_Escape) return true;   // acted on at the release
    }
    // Validates the CPF when the field is left, but not when the window loses activation or a
    // popup opens. The check is delayed so that a change of panel in progress can finish;
    // edtCPFExit then sees the new panel and does nothing.
    if (o == edtCPF && e->type() == QEvent::FocusOut && PainelAtual() == rtgCPF) {
        const auto* f = static_cast<QFocusEvent*>(e);
        if (f->reason() != Qt::ActiveWindowFocusReason && f->reason() != Qt::PopupFocusReason)
            QTimer::singleShot(0, this, [this] { ExecutarHandler(this, edtCPF, [this] { edtCPFExit(); }); });
    }
    if (e->type() == QEvent::KeyRelease) {
        auto* k = static_cast<QKeyEvent*>(e);
        // A key held down produces repeated release events, which must not fire a command several
        // times.
        if (k->isAutoRepeat()) return false;
        if (o == edtVendaEdit || o == MemoListaProdutos || o == edtDescontoAcressimoItem || o == edtDescontoAcressimoTotal ||
            o == ltbCancelarItem || o == edtUsuarioMaster || o == edtSenhaMaster || o == edtComanda || o == edtPedido ||
            o == edtCPF || o == edtNome) {
            // The mask is rewritten after typing, but not after Backspace or Delete, so that the
            // text stays as the user cut it.
            if (o == edtCPF && k->key() != Qt::Key_Backspace && k->key() != Qt::Key_Delete && k->key() != Qt::Key_Tab &&
                !Enter(k->key()) && k->key() != Qt::Key_Escape)
                edtCPF->setText(Q(TFuncoesApoioTela::MascaraCpfTexto(S(edtCPF->text()))));
            ExecutarHandler(this, nullptr, [&] { FormKeyUp(k->key()); });
            return true;
        }
    }
    return TfrmPadrao::eventFilter(o, e);
}

// ---------------------------------------------------------------- release and discounts

void TfrmVenda::iniciarLiberacao(const std::string& tipo, QWidget*)
{
    TipoLiberacaoMaster = tipo;
    if (VerificarUsuarioMaster()) abrirPainelLiberado(tipo);
}

// The text must be one of the names passed to iniciarLiberacao; any other opens nothing.
void TfrmVenda::abrirPainelLiberado(const std::string& tipo)
{
    if (tipo == "DescontoAcrescimoItem") {
        edtDescontoAcressimoItem->clear();
        atualizarModo(true);
        mostrarPainel(rtgDescontoItem);
        edtDescontoAcressimoItem->setFocus();
    } else if (tipo == "DescontoAcrescimoTotal") {
        edtDescontoAcressimoTotal->clear();
        atualizarModo(false);
        mostrarPainel(rtgDescontoTotal);
        edtDescontoAcressimoTotal->setFocus();
    } else if (tipo == "CancelarItem") {
        abrirCancelarItem();
    } else if (tipo == "CancelarVenda") {
        // The F8 handler refuses this state too. The test is repeated since this point can also be
        // reached later, by way of the release panel.
        if (isFinalizado) {
            alerta(std::string(kAlertaCancelamento) + "\rEnvie a finalização novamente para poder cancelar.");
            return;
        }
        mostrarPainel(rtgCancelarVenda);
        // The panel has no field to type in, so the entry line takes the keys and routes ENTER and
        // ESC for it.
        edtVendaEdit->setFocus();
    }
}

// A command on the sale's items: none once payment began, and a message while there are no items.
bool TfrmVenda::vendaComItens(const char* alertaSemItens)
{
    if (TotalPago > Currency()) return false;
    if (totalItens() <= Currency()) {
        alerta(alertaSemItens);
        return false;
    }
    return true;
}

void TfrmVenda::lblVendaBase01_3AClick()
{
    if (vendaComItens("Alerta#Acréssimo / Desconto somente é permitido durante a venda."))
        iniciarLiberacao("DescontoAcrescimoItem", rtgDescontoItem);
}

void TfrmVenda::lblVendaBase01_4AClick()
{
    if (vendaComItens("Alerta#Acréssimo / Desconto somente é permitido durante a venda."))
        iniciarLiberacao("DescontoAcrescimoTotal", rtgDescontoTotal);
}

void TfrmVenda::lblVendaBase02_3BClick()
{
    if (vendaComItens(kAlertaCancelamento)) iniciarLiberacao("CancelarItem", rtgCancelarItem);
}

void TfrmVenda::lblVendaBase02_4BClick()
{
    // After a failed save the sale waits to be resent and can't be cancelled. Otherwise F8 works
    // with items on the screen, or without items when a sale was saved since the program opened.
    if (isFinalizado) {
        alerta(std::string(kAlertaCancelamento) + "\rEnvie a finalização novamente para poder cancelar.");
        return;
    }
    if (totalItens() <= Currency() && UltimaReferenciaGerada < 1) {
        alerta(kAlertaCancelamento);
        return;
    }
    iniciarLiberacao("CancelarVenda", rtgCancelarVenda);
}

// Returns true when the signed-in user is a master or supervisor. In the other cases, including no
// configuration and a failed read, it opens the release panel and returns false, so the caller
// must stop there.
bool TfrmVenda::VerificarUsuarioMaster()
{
    const TConfigG* c = GetConfig();
    try {
        if (c && DmUsuario->Buscar("id=" + std::to_string(c->RefUsuario))) {
            qv::MemTable& t = DmUsuario->Tabela();
            if (t.active() && !t.isEmpty() && InteiroCampo(t, "referencia") > 0) {
                const std::string papel = qv::toUpperAscii(qv::trim(TextoCampo(t, "operador_NFCe")));
                if (papel == "MASTER" || papel == "SUPERVISOR") return true;
            }
        }
    } catch (const std::exception&) {
        // the read showed its message; the release panel decides
    }
    AbrirLiberacaoUsuario();
    return false;
}

void TfrmVenda::AbrirLiberacaoUsuario()
{
    edtSenhaMaster->clear();
    mostrarPainel(rtgLiberarUsuario);
    edtUsuarioMaster->setFocus();
}

bool TfrmVenda::ValidarUsuarioMaster()
{
    const std::string senha = qv::trim(S(edtSenhaMaster->text()));
    // An empty password is turned down without a message and without asking the data module.
    if (senha.empty()) return false;
    std::string papel;
    if (DmUsuario->ValidarUsuarioMaster(S(edtUsuarioMaster->text()), senha, papel)) {
        // A correct password isn't enough: the role that comes back must be one of the two
        // accepted, compared without regard to case or outer spaces. A valid user with another
        // role gets the same message as a wrong password.
        papel = qv::toUpperAscii(qv::trim(papel));
        if (papel == "MASTER" || papel == "SUPERVISOR") return true;
    }
    alerta("Alerta#Usuário ou senha inválidos");
    edtSenhaMaster->clear();
    return false;
}

void TfrmVenda::lblLiberarUsuarioConfirmarClick()
{
    if (ValidarUsuarioMaster()) ExecutarLiberacaoMaster();
}

void TfrmVenda::ExecutarLiberacaoMaster()
{
    // Returning to the sale first closes the release panel, which matters for a command that ends
    // in a message and opens no panel of its own.
    MudarParaVenda();
    abrirPainelLiberado(qv::trim(TipoLiberacaoMaster));
}

void TfrmVenda::atualizarModo(bool item)
{
    const TModoAjuste m = item ? ModoItem : ModoTotal;
    (item ? lblTipoDescontoItem : lblTipoDescontoTotal)->setText(Q(TextoModo(m)));
    (item ? lblDicaItem1 : lblDicaTotal1)->setText(Q(DicaTipo(m)));
    (item ? lblDicaItem2 : lblDicaTotal2)->setText(Q(DicaUnidade(m)));
}

// Reads the typed adjustment into v. Empty text counts as zero and returns true, and the callers
// then apply nothing; negative or unreadable text shows a message and returns false.
bool TfrmVenda::lerAjuste(QLineEdit* e, Currency& v)
{
    const std::string texto = qv::trim(S(e->text()));
    if (texto.empty()) {
        v = Currency();
        return true;
    }
    const auto n = qv::registro::LerNumeroDigitado(texto);
    if (!n || *n < 0) {
        alerta("Alerta#\"<S1>\" inválido: \"<S2>\" não é um número.", {"Valor", texto});
        return false;
    }
    v = Currency::fromDouble(*n);
    return true;
}

// Applies the typed value or percentage to the last product line of the sale, not to a line the
// user picks.
void TfrmVenda::lblDescontoAcressimoItemOKClick()
{
    Currency v;
    const bool lido = lerAjuste(edtDescontoAcressimoItem, v);
    // The panel closes before the outcome is known, so the messages below appear over the sale. A
    // refused value means opening the adjustment again.
    MudarParaVenda();
    if (!lido) return;
    // the last item
    qv::MemTable& t = frmRegistroProduto->TabelaItens();
    t.checkBrowseMode();
    t.last();
    while (!t.bof() && InteiroCampo(t, "Produto_Ref") < 1 && t.recNo() > 1) t.prior();
    if (InteiroCampo(t, "Produto_Ref") < 1) return;
    const Currency V = DinheiroCampo(t, "ValorTotal");
    const TModoAjuste m = ModoItem;
    // Turns the typed number into money according to the mode, so the limit, the printed line and
    // the stored amount below all use the same value.
    const Currency valor = ValorDoAjuste(m, V, v);
    // Only a discount has a ceiling, which depends on the line total, the sale discount already
    // given and the minimum prices. A surcharge is accepted as typed.
    if (ModoDesconto(m)) {
        const Currency max = MaximoDescontoItem(V, frmRegistroComplemento->RetornoDesconto(),
                                                DinheiroCampo(t, "ValorMinimoTotal"),
                                                Currency::fromDouble(t.field("ValorMinimo").asFloat()));
        if (valor > max) {
            alerta("Alerta#Valor de desconto maior que o total não permitido. Máximo Desconto Permitido : R$ <S1>.",
                   {Moeda(max)});
            focarEntradaDepois();
            return;
        }
    }
    if (v > Currency()) {
        if (ModoDesconto(m)) {
            acrescentar("Desconto Item R$ : " + Moeda(valor));
            frmRegistroProduto->SetDescontoItem(valor);
        } else {
            acrescentar("Acrescimo Item R$ : " + Moeda(valor));
            frmRegistroProduto->SetAcressimoItem(valor);
        }
        CalculoValorTotal(false, false, false);
    }
    focarEntradaDepois();
}

void TfrmVenda::lblDescontoAcressimoTotalOkClick()
{
    Currency v;
    const bool lido = lerAjuste(edtDescontoAcressimoTotal, v);
    MudarParaVenda();
    if (!lido) return;
    // T already has any earlier sale discount taken off, so that discount is passed separately to
    // the ceiling along with the sum of the minimum values and the number of items.
    const Currency T = TotalGeral, Dt = frmRegistroComplemento->RetornoDesconto();
    const TModoAjuste m = ModoTotal;
    const Currency valor = ValorDoAjuste(m, T, v);
    if (ModoDesconto(m)) {
        const Currency max = MaximoDescontoTotal(T, Dt, Currency::fromDouble(frmRegistroProduto->RetornaValorMinimoTotal()),
                                                 frmRegistroProduto->RetornaSequencialProduto() - 1);
        if (valor > max) {
            alerta("Alerta#Valor de desconto maior que o total não permitido. Máximo Desconto Permitido : R$ <S1>.",
                   {Moeda(max)});
            focarEntradaDepois();
            return;
        }
    }
    if (v > Currency()) {
        if (ModoDesconto(m)) {
            acrescentar("Desconto Total R$ : " + Moeda(valor));
            frmRegistroComplemento->SetDesconto(qv::formatFixed(valor.toLongDouble(), 2), valor);
        } else {
            acrescentar("Acrescimo Total R$ : " + Moeda(valor));
            frmRegistroComplemento->SetDespesas(valor);
        }
        CalculoValorTotal(false, false, false);
    }
    focarEntradaDepois();
}

void TfrmVenda::abrirCancelarItem()
{
    ltbCancelarItem->clear();
    qv::MemTable& t = frmRegistroProduto->TabelaItens();
    t.checkBrowseMode();
    for (t.first(); !t.eof(); t.next()) {
        if (InteiroCampo(t, "Produto_Ref") < 1) continue;
        const auto seq = InteiroCampo(t, "ItemSequencial");
        const std::string texto = std::to_string(seq) + ")" + TextoCampo(t, "Produto_Desc") + " :  Valor " +
                                  qv::trim(qv::formatFixed(DinheiroCampo(t, "ValorTotal").toLongDouble(), 2));
        auto* item = new QListWidgetItem(Q(texto), ltbCancelarItem);
        // The sequence number travels with the row, so cancelling doesn't depend on the position
        // in the list or on reading it back from the text.
        item->setData(Qt::UserRole, static_cast<qlonglong>(seq));
        item->setSizeHint(QSize(0, 80));
        item->setTextAlignment(Qt::AlignCenter);
        QFont f = item->font();
        f.setPointSize(30);
        item->setFont(f);
        item->setForeground(QColor(0xA0, 0x16, 0x31));
    }
    mostrarPainel(rtgCancelarItem);
    if (ltbCancelarItem->count() > 0) ltbCancelarItem->setCurrentRow(0);
    ltbCancelarItem->setFocus();
}

void TfrmVenda::lblCancelarItemOKClick()
{
    QListWidgetItem* item = ltbCancelarItem->currentItem();
    if (item) {
        const auto seq = static_cast<std::int32_t>(item->data(Qt::UserRole).toLongLong());
        if (frmRegistroProduto->SetarCancelamentoNFCe(seq)) {
            acrescentar("");
            acrescentar("Item Cancelado : " + S(item->text()));
            acrescentar("");
            CalculoValorTotal(false, false, false);
        } else {
            alerta("Alerta#Erro ao cancelar item.");
        }
    }
    MudarParaVenda();
}

void TfrmVenda::lblCancelarVendaOKClick()
{
    // Without items on the screen the command refers to the last saved sale, which is deleted by
    // its reference. With items it drops the sale in progress, which was never saved and just
    // needs clearing.
    if (totalItens() <= Currency() && UltimaReferenciaGerada > 0) {
        MudarParaVenda();
        if (DmRegistroCompleto->Excluir(std::to_string(UltimaReferenciaGerada))) {
            acrescentar("Venda CANCELADA");
            Zerar();
        }
        return;
    }
    if (totalItens() > Currency()) {
        acrescentar("Venda CANCELADA");
        Zerar();
        MudarParaVenda();
    }
}

// ---------------------------------------------------------------- payment and save

void TfrmVenda::lblFinalizarClick()
{
    // The tile explains why nothing happens on an empty sale, while the F key goes straight to
    // FinalizarVenda, which returns silently.
    if (totalItens() <= Currency() && !isFinalizado) {
        alerta("Alerta#Finalização somente é permitida durante a venda.");
        return;
    }
    FinalizarVenda();
}

// Has two uses. Normally it opens the list of payment forms, and the choice comes back to
// AdicionaPagamentoVenda. When an earlier save failed it sends the same sale again, without asking
// for payment or preparing the record a second time.
void TfrmVenda::FinalizarVenda()
{
    if (isFinalizado) {
        acrescentar("Reenviando...");
        acrescentar("");
        edtVendaEdit->clear();
        if (GravarVenda()) {
            acrescentar("Finalizado.");
            acrescentar("");
            acrescentar("PRÓXIMO POR FAVOR");
        }
        return;
    }
    // isFinalizacao marks that the list of forms is open and keeps a second F from opening it
    // again.
    if (totalItens() <= Currency() || isFinalizacao) return;
    // The forms are read again before they are counted, so one registered a moment ago is found.
    frmRegistroParcelaConsulta->AtualizarDados();
    // no payment form to choose: the list would open empty and the sale could not be finished
    if (frmRegistroParcelaConsulta->ltbParcela->count() == 0) {
        alerta("Alerta#Nenhuma forma de pagamento ativa cadastrada: a venda não pode ser finalizada. Cadastre uma em "
               "Configurações > Formas de Pagamento e finalize de novo.");
        return;
    }
    isFinalizacao = true;
    mostrarPainel(lytFinalizador);
    if (frmRegistroParcelaConsulta->ltbParcela->count() > 0) frmRegistroParcelaConsulta->ltbParcela->setCurrentRow(0);
    frmRegistroParcelaConsulta->ltbParcela->setFocus();
}

namespace {

// The payment form of that reference is cash (its NF-e means "01").
bool FormaEmDinheiro(qv::MemTable& formas, std::int32_t referencia)
{
    // An inactive table, an invalid reference or a form that isn't found counts as not cash, and
    // the payment then goes on without the session check.
    if (!formas.active() || referencia <= 0 || !formas.locate("referencia", qv::Value::integer(referencia))) return false;
    return qv::trim(TextoCampo(formas, "forma_Pgto_NFe")) == "01";
}

} // namespace

// Returns true if a cash session is open, or if the user agrees to open one now and that works.
// Declining the question, or cancelling the opening dialog, leads to the final message and false,
// so the payment isn't recorded.
bool TfrmVenda::CaixaAbertoParaDinheiro()
{
    const TConfigG* c = GetConfig();
    const std::int32_t usuario = c ? c->RefUsuario : 0;
    const std::string numero = qv::trim(Configuracao.Serie);
    if (!DmFechamentoCaixa) DmFechamentoCaixa = std::make_unique<TDmFechamentoCaixa>();
    std::string filtro = "usuario=" + std::to_string(usuario) + "&aberto=S";
    // Without a series the search covers any open session of the user.
    if (!numero.empty()) filtro += "&numerocaixa=" + numero;
    // A read that fails counts as no session (its message was shown): opening one then answers
    // the session already open, if there is one.
    DmFechamentoCaixa->Buscar(filtro);
    if (DmFechamentoCaixa->VerificaCaixaAberto(usuario, numero)) return true;
    const std::string caixa = numero.empty() ? std::string("deste caixa") : "do caixa " + numero;
    if (TExibirMensagem::Exibir(this, "Confirma#Não há sessão aberta " + caixa +
                                          " para receber em dinheiro. Deseja abrir o caixa agora?") == mrSim) {
        if (const auto abertura = TfrmAberturaCaixa::Perguntar(this)) {
            if (DmFechamentoCaixa->AbrirCaixa(usuario, numero, *abertura)) return true;
            TExibirMensagem::Exibir(this, "Nao foi possivel abrir o caixa. Consulte o log do servidor.");
            return false;
        }
    }
    alerta("Alerta#Pagamento em dinheiro não recebido: o caixa está fechado. Abra o caixa (aqui, ou em Controle de Caixa "
           "> Abrir Caixa) e finalize a venda de novo.");
    return false;
}

// Records one payment and, once the total is covered, saves the sale. With Adicionar false nothing
// is added and the screen just returns to the sale. A payment that covers part of the total leaves
// the sale open, and F brings the list up again for the rest.
void TfrmVenda::AdicionaPagamentoVenda(bool Adicionar)
{
    // The amount is taken before the panel changes and pending events run, since either could lead
    // to the entry line being altered.
    const std::string linhaValor = qv::trim(S(edtVendaEdit->text()));
    MudarParaVenda();
    QApplication::processEvents();
    if (Adicionar) {
        edtVendaEdit->clear();
        QListWidgetItem* item = frmRegistroParcelaConsulta->ltbParcela->currentItem();
        const std::int32_t ref = frmRegistroParcelaConsulta->ReferenciaSelecionada();
        std::string descricao, controle;
        // The description comes from the label shown inside the list row, and the control text
        // from the row's tooltip.
        if (item) {
            controle = S(item->toolTip());
            if (auto* l = qobject_cast<QLabel*>(frmRegistroParcelaConsulta->ltbParcela->itemWidget(item))) descricao = S(l->text());
        }
        Currency A;
        if (!linhaValor.empty()) {
            const auto n = qv::registro::LerNumeroDigitado(linhaValor);
            if (n && *n > 0) A = Currency::fromDouble(*n);
        }
        const Currency T = TotalGeral, P0 = TotalPago;
        // With no amount typed, or one that isn't a positive number, the payment takes all that is
        // still owed: a total of 100 with 60 paid gives 40.
        if (A <= Currency()) A = T - P0;
        if (item && ref > 0 && A > Currency() && FormaEmDinheiro(frmRegistroParcelaConsulta->TabelaFormas(), ref) &&
            !CaixaAbertoParaDinheiro()) {
            // Clearing the flag lets F open the list again. The entry line is already empty, so an
            // amount other than the full rest has to be typed once more.
            isFinalizacao = false;
            return;
        }
        if (item && ref > 0 && A > Currency()) {
            const qv::registro::TTotaisItens& it = frmRegistroProduto->Totais();
            const Currency Di = it.Desconto, Ai = it.Acressimo;
            const Currency Dt = frmRegistroComplemento->RetornoDesconto(), E = frmRegistroComplemento->RetornoDespesas();
            const Currency Sub = it.Produtos + Di - Ai;
            // Works out how much of the total discount and surcharge belongs to this payment. The
            // parts given to earlier payments are passed in, so they can be taken into account.
            const TPartesPagamento partes = PartesPagamento(A, P0, T, Sub, Di + Dt, Ai + E, TotalPagoDesconto, TotalPagoDespesa);
            // Change exists when the payment passes the total. With T = 100, P0 = 60 and A = 50
            // the change is 10 and the installment is recorded with 40.
            const Currency troco = std::max(P0 + A - T, Currency());
            // the installment holds what it pays of the total (net of the change); its gross is
            // that plus its share of the discount
            const Currency valorParcela = A - troco;
            const bool pix = controle == "QRCode Pix" || qv::toUpperAscii(controle) == "RORAV IDERO";
            // The form has to be set before SetarParcela creates the installment.
            frmRegistroParcela->DefinirTipoDocumentoSelecionado(frmRegistroParcelaConsulta->TabelaFormas(), ref);
            frmRegistroParcela->SetarParcela(descricao, valorParcela.toDouble(), partes.Acrescimo.toDouble(),
                                             partes.Desconto.toDouble(), T.toDouble(), troco.toDouble(), isImportacao);
            bool contar = true;
            // The installment must exist before the Pix charge is made. If the charge fails, the
            // row just added is removed again and nothing is counted as paid, so the user can pick
            // another form.
            if (pix && !frmRegistroParcela->GerarPagamentoPix()) {
                qv::MemTable& t = frmRegistroParcela->TabelaParcelas();
                t.checkBrowseMode();
                t.last();
                if (!t.isEmpty()) t.remove();
                frmRegistroParcela->AtualizarListaParcelas();
                contar = false;
            }
            if (contar) {
                if (P0 == Currency()) {
                    acrescentar("");
                    acrescentar("");
                    acrescentar("");
                }
                acrescentar(descricao + "   R$ " + qv::formatFixed(A.toLongDouble(), 2));
                // The full amount handed over is added, change included, while the installment
                // holds the net value. In the example above TotalPago becomes 110.
                TotalPago = P0 + A;
                TotalPagoDespesa += partes.Acrescimo;
                TotalPagoDesconto += partes.Desconto;
                TotalTroco = TotalPago - T;
                lblTrocoTitulo->show();
                lblTroco->show();
                // The label is written before a negative difference is reset, so after a partial
                // payment it shows what is missing: 60 paid of 100 shows 40 with a minus sign.
                lblTroco->setText(Q(qv::formatFixed(TotalTroco.toLongDouble(), 2)));
                if (TotalTroco > Currency()) {
                    acrescentar("");
                    acrescentar("Troco R$ " + qv::formatFixed(TotalTroco.toLongDouble(), 2));
                } else {
                    TotalTroco = Currency();
                }
                qv::MemTable& t = frmRegistroParcela->TabelaParcelas();
                t.checkBrowseMode();
                t.last();
                if (!t.isEmpty()) {
                    t.edit();
                    for (const char* campo : {"TEF_NSU", "TEF_Rede", "TEF_RedeCNPJ", "TEF_Integradora"})
                        EscreverTexto(t, campo, "");
                    t.post();
                }
                // Just the first payment counted after an order import is passed to SetarParcela
                // as belonging to the import.
                isImportacao = false;
            }
        }
    }
    if (TotalPago > Currency() && Pago(TotalPago, TotalGeral)) {
        acrescentar("");
        acrescentar("Finalizando...");
        PrepararRegistroVenda();
        // Must be set before GravarVenda. A successful save clears it through Zerar, and setting
        // it afterwards would mark the next, empty sale as waiting to be resent.
        isFinalizado = true;
        isFinalizacao = false;
        if (GravarVenda()) {
            acrescentar("Finalizado.");
            acrescentar("");
            acrescentar("PRÓXIMO POR FAVOR");
        }
    }
    isFinalizacao = false;
}

// Completes the record just before the first save: type, model and register on each installment,
// then the notes. A resend skips it, so the user isn't asked for the note again.
void TfrmVenda::PrepararRegistroVenda()
{
    frmRegistroParcela->SetOrigem("Venda");
    frmRegistroComplemento->SetDescricao("Venda");
    frmRegistroParcela->TipoRegistro = "C";
    frmRegistroParcela->ModeloRegistro = "IT";
    qv::MemTable& t = frmRegistroParcela->TabelaParcelas();
    t.checkBrowseMode();
    for (t.first(); !t.eof(); t.next()) {
        t.edit();
        EscreverTexto(t, "TipoRegistro", "C");
        EscreverTexto(t, "ModeloRegistro", "IT");
        EscreverTexto(t, "Caixa_NFCe", Configuracao.Serie);
        t.post();
    }
    if (!Configuracao.ObsFixa.empty()) {
        std::string obs;
        // Joins the configured lines with a line break between them and none before the first.
        for (std::size_t i = 0; i < Configuracao.ObsFixa.size(); ++i) obs += (i ? "\r\n" : "") + Configuracao.ObsFixa[i];
        frmRegistroComplemento->SetObs(obs);
    }
    if (Configuracao.DigitarObs && PerguntarObs) {
        const std::string obs = PerguntarObs();
        // A typed note replaces the configured one instead of being added to it; a blank answer
        // keeps the configured note.
        if (!qv::trim(obs).empty()) frmRegistroComplemento->SetObs(obs);
    }
}

void TfrmVenda::RateamentoDesconto_Frete_Despesa(TClassRegistroCompleto& Registro)
{
    // Each line keeps its own discount and surcharge; the sale's discount, freight and other
    // expenses spread once over the lines, in proportion to their gross.
    const qv::registro::TTotaisItens& it = frmRegistroProduto->Totais();
    qv::registro::TTotaisRateio tot;
    tot.Desconto = frmRegistroComplemento->RetornoDesconto();
    tot.Despesa = frmRegistroComplemento->RetornoDespesas();
    // This screen has no freight of its own, so none is spread.
    tot.Frete = Currency();
    // The gross of the lines less the sale's discount. With Produtos = 95, line discounts of 10,
    // line surcharges of 5 and a sale discount of 3, it is 95 + 10 - 5 - 3 = 97.
    tot.ValorTotal = it.Produtos + it.Desconto - it.Acressimo - tot.Desconto;
    qv::registro::RatearDescontoFreteDespesa(tot, *Registro.ListaRegistroItem);
    for (std::size_t i = 0; i < Registro.ListaRegistroItem->Count(); ++i) {
        TClassRegistroItem* item = (*Registro.ListaRegistroItem)[i];
        // The line's own surcharge goes in after the spreading has run, and only on rows that have
        // a product.
        if (item && item->Produto_Ref > 0 && item->AcressimoItem > Currency()) item->ValorTotal += item->AcressimoItem;
    }
}

// Builds a fresh record from the tabs and saves it. On success the screen is cleared and true is
// returned. On failure nothing is cleared, so the items, payments and key are still there for a
// resend.
bool TfrmVenda::GravarVenda()
{
    // Messages and dialogs process events, so a second request could arrive while a save is
    // running. It is turned away here.
    if (FSalvando) return false;
    FSalvando = true;
    // Releases the guard on every way out, including the exception thrown on below.
    struct Fim {
        bool& f;
        ~Fim() { f = false; }
    } fim{FSalvando};
    try {
        TClassRegistroCompleto registro;
        frmRegistroProduto->PreencherRegistroProduto(registro);
        // The spreading works on the item rows, so they must have been filled in first.
        RateamentoDesconto_Frete_Despesa(registro);
        frmRegistroParcela->PreencherRegistroParcela(registro, frmRegistroComplemento, FEmpresaCodigo,
                                                     frmRegistroProduto->RetornoTipoTributacao());
        registro.ChaveVenda = ChaveVenda;
        registro.ReferenciaLocal = ReferenciaLocal;
        for (std::size_t i = 0; i < registro.ListaRegistro->Count(); ++i)
            if (TClassRegistro* r = (*registro.ListaRegistro)[i]) r->Caixa_NFCe = Configuracao.Serie;
        if (!frmRegistroParcela->Gravar(registro)) {
            alerta("Alerta#Erro ao gravar a NFCe. Tente gravar novamente. <S1>");
            return false;
        }
        UltimaReferenciaGerada = frmRegistroParcela->RetornoReferencia();
        // The reference is copied and the screen cleared before the print question. Zerar switches
        // to the sale panel, and calling it afterwards would hide the question at once.
        const std::int32_t ref = UltimaReferenciaGerada;
        Zerar();
        PerguntarImpressaoVenda(ref);
        return true;
    } catch (const ERecalculoEstoqueEmAndamento&) {
        acrescentar("");
        acrescentar("Recálculo de estoque em andamento. A venda não foi gravada.");
        acrescentar("Aguarde a finalização do recálculo e tecle F para reenviar.");
    } catch (const EAbort&) {
        // An abort is passed on to the caller without a line in the list, unlike the other errors.
        throw;
    } catch (const std::exception& e) {
        acrescentar("");
        acrescentar(std::string("Erro ao gravar a venda: ") + e.what());
    }
    return false;
}

// ---------------------------------------------------------------- printing

void TfrmVenda::ImprimirVenda(std::int32_t Referencia)
{
    try {
        Impressao->EmitirRelatorio("Venda:" + std::to_string(Referencia), Configuracao.Danfe57);
    } catch (const std::exception& e) {
        TExibirMensagem::Exibir(this, "Alerta#<S1>",
                                {std::string("A venda foi gravada, mas não foi impressa: ") + e.what() +
                                 "\rVerifique a impressora e imprima a venda de novo."});
    }
}

void TfrmVenda::PerguntarImpressaoVenda(std::int32_t Referencia)
{
    if (Configuracao.ImprimirDireto) {
        ImprimirVenda(Referencia);
        return;
    }
    lblImprimirDANFE->setText(QStringLiteral("Deseja imprimir a Venda ?"));
    mostrarPainel(rtgImprimirDANFE);
    // The print question has no input field either. The entry line takes the focus, its handler
    // swallows the press, and FormKeyUp acts on the release.
    edtVendaEdit->setFocus();
}

void TfrmVenda::lblImprimirDANFEConfirmarClick()
{
    ImprimirVenda(UltimaReferenciaGerada);
    MudarParaVenda();
}

void TfrmVenda::lblImprimirDANFEAbortarClick() { MudarParaVenda(); }

void TfrmVenda::lblVendaBase03_2BClick()
{
    // While a sale waits to be resent, the last reference belongs to the sale before it, so there
    // is no reprint.
    if (isFinalizado) return;
    if (UltimaReferenciaGerada < 1) {
        alerta("Alerta#Sem a última referencia emitida.");
        return;
    }
    ImprimirVenda(UltimaReferenciaGerada);
}

void TfrmVenda::lblComandaImprimirClick()
{
    const auto n = qv::parseInt32(S(edtComanda->text()));
    if (n && *n > 0 && Impressao->ComandaTemItens(*n)) {
        Impressao->EmitirRelatorio("Comanda:" + std::to_string(*n), Configuracao.Danfe57);
        MudarParaVenda();
        return;
    }
    alerta("Alerta#Comanda não encontrada.");
}

// ---------------------------------------------------------------- customer by CPF

namespace {
bool TemDigitos(const std::string& s)
{
    return std::any_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}
} // namespace

void TfrmVenda::SolicitarCPF()
{
    // The question is skipped when the CPF and name are already there, or when the user refused it
    // for this sale. Zerar resets both conditions.
    if (TemDigitos(S(edtCPF->text())) && !qv::trim(S(edtNome->text())).empty()) return;
    if (isCPFAbortado) return;
    mostrarPainel(rtgCPF);
    edtCPF->setFocus();
}

void TfrmVenda::edtCPFExit()
{
    // The call comes from a delayed timer, and the panel may have been left since then, for
    // instance by ESC.
    if (PainelAtual() != rtgCPF) return;
    if (!TFuncoesApoio::ValidaCPF(S(edtCPF->text()))) {
        alerta("Alerta#CPF inválido! Verifique a digitação.");
        edtCPF->setFocus();
        return;
    }
    BuscarClienteCPF();
}

// Looks the customer up by CPF and, when found, ties the sale to them. It returns false only for
// an inactive customer. No digits, a failed read and an unknown CPF all return true, so callers
// have to check FEmpresaCodigo to learn whether someone was found.
bool TfrmVenda::BuscarClienteCPF()
{
    const std::string cpf = S(edtCPF->text());
    if (!TemDigitos(cpf)) return true;
    // read through the customer screen: its row gives the customer's price table
    qv::MemTable* c = lerClientes("cpf=" + cpf);
    if (!c) return true;
    qv::MemTable& t = *c;
    if (t.isEmpty() || InteiroCampo(t, "REFERENCIA") < 1) {
        // An unknown customer is shown by the CPF itself, and FEmpresaCodigo is left as it was.
        lblCliente->setText(Q(cpf));
        return true;
    }
    if (qv::toUpperAscii(qv::trim(TextoCampo(t, "Status"))) == "INATIVO") {
        alerta(kAlertaEmpresaInativa);
        return false;
    }
    edtNome->setText(Q(TextoCampo(t, "RAZAOSOCIAL")));
    FEmpresaCodigo = static_cast<std::int32_t>(InteiroCampo(t, "REFERENCIA"));
    frmRegistroComplemento->SetEmpresaRef(FEmpresaCodigo);
    lblCliente->setText(Q(TextoCampo(t, "RAZAOSOCIAL")));
    return true;
}

void TfrmVenda::CadastrarClienteCPF()
{
    const std::string nome = qv::trim(S(edtNome->text()));
    // Registering needs both a CPF and a name. Without a name the sale goes on with the CPF alone.
    if (!TemDigitos(S(edtCPF->text())) || nome.empty()) return;
    TClassEmpresaCompleto completo;
    TClassEmpresa& e = completo.ListaEmpresa->Add();
    e.Cpf = S(edtCPF->text());
    e.RazaoSocial = S(edtNome->text());
    e.InscEstadual = "Não Contribuinte";
    e.Tipo = "Cliente";
    e.DataCadastro = qv::now();
    e.Status = "Ativo";
    TDmEmpresa dm;
    // A refused registration has had the module's message; the caller's look-up then finds no
    // customer and the sale goes on identified by the CPF alone.
    dm.Incluir(completo);
}

void TfrmVenda::lblInformarCPFConfirmarClick()
{
    if (!TemDigitos(S(edtCPF->text()))) {
        alerta("Alerta#Preencha o CPF para continuar.");
        edtCPF->setFocus();
        return;
    }
    if (!TFuncoesApoio::ValidaCPF(S(edtCPF->text()))) {
        alerta("Alerta#CPF inválido! Verifique a digitação.");
        edtCPF->setFocus();
        return;
    }
    isCPFAbortado = false;
    isMensagemAtiva = false;
    // A CPF already registered is never registered again: look first, register only when nobody
    // has it.
    if (FEmpresaCodigo <= 0 && !BuscarClienteCPF()) return;
    if (FEmpresaCodigo <= 0) {
        CadastrarClienteCPF();
        // The second look-up picks up the code given to the new customer. If registering failed it
        // finds nobody and still returns true, and the sale continues.
        if (!BuscarClienteCPF()) return;
    }
    MudarParaVenda();
}

void TfrmVenda::lblInformarCPFAbortarClick()
{
    // Keeps the CPF question from coming back with the next key of this sale; Zerar allows it
    // again.
    isCPFAbortado = true;
    isMensagemAtiva = false;
    MudarParaVenda();
    if (Configuracao.IdentificarClienteInicio) {
        PerguntarIdentificacaoCliente();
        isMensagemAtiva = false;   // asked on a key release: no release of it is left to swallow
    }
}

// ---------------------------------------------------------------- customer search

qv::MemTable* TfrmVenda::linhaCliente()
{
    qv::MemTable* t = frmEmpresa->DataSet();
    if (FEmpresaCodigo <= 0 || !t || !t->active() || t->isEmpty() || t->state() != qv::MemTable::State::Browse)
        return nullptr;
    if (InteiroCampo(*t, "Referencia") == FEmpresaCodigo) return t;
    for (t->first(); !t->eof(); t->next())
        if (InteiroCampo(*t, "Referencia") == FEmpresaCodigo) return t;
    return nullptr;
}

// Reads customers through the customer screen, so the rows found also fill its list and later
// serve linhaCliente. Null means a failed read; a search without matches returns an empty table,
// which the caller has to test.
qv::MemTable* TfrmVenda::lerClientes(const std::string& filtro)
{
    if (!frmEmpresa->DmEmpresa->Buscar(filtro)) return nullptr;
    qv::MemTable* t = frmEmpresa->DataSet();
    if (!t || !t->active()) return nullptr;
    frmEmpresa->PreencherListView(frmEmpresa->lvwListagem, frmEmpresa->bdsPadrao);
    if (frmEmpresa->lvwListagem->count() > 0) frmEmpresa->lvwListagem->Selecionar(frmEmpresa->lvwListagem->item(0));
    t->first();
    return t;
}

void TfrmVenda::lblVendaBse03_1BClick()
{
    // The visibility of the tile works as the switch for this command, for the key as well as for
    // the click.
    if (isFinalizado || !Teclas[Qt::Key_F9]->isVisible()) return;
    mostrarPainel(lytEmpresaConsulta);
    TListViewPadrao* lista = frmEmpresa->lvwListagem;
    if (lista->count() > 0 && !lista->currentItem()) lista->Selecionar(lista->item(0));
    lista->setFocus();
}

// Asks at most once for each sale, and not at all when a customer is already known. The flag is
// set whatever the answer.
void TfrmVenda::PerguntarIdentificacaoCliente()
{
    if (isIdentificarClienteInicioOk || FEmpresaCodigo > 0) return;
    // Set before the dialog opens, so that the release of the key that closes it is swallowed by
    // FormKeyUp.
    isMensagemAtiva = true;
    const bool sim = ConfirmarIdentificacao && ConfirmarIdentificacao();
    isIdentificarClienteInicioOk = true;
    if (sim && FEmpresaCodigo <= 0) {
        // Has to come before the tile is hidden, because the search refuses to open while the tile
        // is invisible.
        lblVendaBse03_1BClick();
    }
    Teclas[Qt::Key_F9]->hide();
}

// Ties the sale to the row selected in the customer list. An inactive customer is refused and the
// list stays open for another choice.
bool TfrmVenda::selecionarEmpresa(bool completo)
{
    qv::MemTable* t = frmEmpresa->DataSet();
    if (!t || !t->active() || t->isEmpty() || !frmEmpresa->lvwListagem->currentItem()) return false;
    // Brings the table to the row selected in the list; the status and code read below come from
    // the table's current row.
    frmEmpresa->PosicionaTabelaPrincipal();
    if (qv::toUpperAscii(qv::trim(TextoCampo(*t, "Status"))) == "INATIVO") {
        alerta(kAlertaEmpresaInativa);
        return false;
    }
    FEmpresaCodigo = static_cast<std::int32_t>(InteiroCampo(*t, "REFERENCIA"));
    if (completo) {
        frmRegistroComplemento->SetEmpresaRef(FEmpresaCodigo);
        frmRegistroParcela->SetDiaFiado(TextoCampo(*t, "DiaVencimentoFiado"));
    }
    lblCliente->setText(Q(TextoCampo(*t, "RAZAOSOCIAL")));
    MudarParaVenda();
    return true;
}

void TfrmVenda::lvwEmpresaKeyUp(int Tecla)
{
    if (Enter(Tecla)) selecionarEmpresa(true);
    else if (Tecla == Qt::Key_Escape) MudarParaVenda();
}

void TfrmVenda::lblEmpresaConsultaOKClick() { selecionarEmpresa(false); }

void TfrmVenda::lblEmpresaConsultaAbortaClick() { MudarParaVenda(); }

// ---------------------------------------------------------------- imports

void TfrmVenda::lblVendaBase02_2AClick()
{
    // A comanda can be imported only into an empty sale, and otherwise the key does nothing.
    if (TotalPago > Currency() || totalItens() > Currency()) return;
    edtComanda->clear();
    mostrarPainel(rtgComanda);
    edtComanda->setFocus();
}

void TfrmVenda::lblComandaOKClick()
{
    const auto n = qv::parseInt32(S(edtComanda->text()));
    if (!n || *n <= 0) {
        alerta("Alerta#Comanda não encontrada.");
        return;
    }
    // A failed import leaves the panel open, so another number can be typed.
    if (!frmRegistroProduto->ImportarComanda(*n)) return;
    FCodigoDigitadoItem.clear();   // the lines may be numbered anew: each named by its reference
    linhasTodosItens();
    CalculoValorTotal(false, false, false);
    MudarParaVenda();
}

void TfrmVenda::lblComandaAbortaClick() { MudarParaVenda(); }

void TfrmVenda::lblVendaBase03_3BClick()
{
    if (totalItens() > Currency()) {
        alerta("Alerta#Não é permitido importar pedido quando tiver venda sendo realizada.");
        return;
    }
    edtPedido->clear();
    mostrarPainel(rtgPedido);
    edtPedido->setFocus();
}

void TfrmVenda::lblPedidoOKClick()
{
    const auto n = qv::parseInt32(S(edtPedido->text()));
    if (n && *n > 0) CarregarRegistro(*n);
    MudarParaVenda();
}

void TfrmVenda::lblPedidoAbortaClick() { MudarParaVenda(); }

// Replaces the sale on the screen with an order. The order is checked first, and items, customer
// and installments are loaded only after the checks pass. A failed check shows its message and
// clears the screen.
void TfrmVenda::CarregarRegistro(std::int32_t Pedido)
{
    try {
        Zerar();
        MemoListaProdutos->clear();
        const auto falha = [this](const std::string& texto) {
            alerta("Alerta#<S1>", {texto});
            Zerar();
        };
        bool lido = false;
        // A read that throws is treated like an order that wasn't found.
        try {
            lido = DmRegistroCompleto->Buscar("parcela_ref=" + std::to_string(Pedido));
        } catch (const std::exception&) {
            lido = false;
        }
        qv::MemTable* t = DmRegistroCompleto->RTabela(1, 18, true);
        if (!lido || !t || !t->active()) return falha("Pedido não encontrado.");
        t->checkBrowseMode();
        t->first();
        if (t->eof() || InteiroCampo(*t, "Referencia") <= 0) return falha("Pedido não encontrado.");
        const std::int64_t notaFiscal = InteiroCampo(*t, "NotaFiscal_Ref");
        const std::int64_t numero = InteiroCampo(*t, "NumeroParcela");
        // One executed installment is enough to refuse the order, so the rows are all gone through
        // before anything is loaded. The number and invoice reference were taken from the first
        // row beforehand, as this loop moves the cursor.
        for (t->first(); !t->eof(); t->next())
            if (qv::toUpperAscii(qv::trim(TextoCampo(*t, "Executado"))) == "SIM")
                return falha("Para importar pedido não podem haver parcelas executadas. Recupere todas as parcelas para "
                             "importar o pedido.");
        if (notaFiscal > 0) return falha("Pedido com NF vinculada. Não pode ser importado.");
        if (numero != 1) return falha("Para emitir Nota Fiscal deve selecionar a primeira parcela do pedido.");

        frmRegistroProduto->Carregar(Pedido, true);
        FCodigoDigitadoItem.clear();   // lines numbered anew: each named by its reference
        const int cliente = frmRegistroParcela->Carregar(Pedido, frmRegistroComplemento);
        bool ativo = true;
        std::string nome;
        if (cliente > 0) {
            // shown in the customer list (its row gives the customer's price table)
            if (qv::MemTable* e = lerClientes("id=" + std::to_string(cliente)); e && !e->isEmpty()) {
                ativo = qv::toUpperAscii(qv::trim(TextoCampo(*e, "Status"))) != "INATIVO";
                nome = TextoCampo(*e, "RazaoSocial");
            }
        }
        if (!ativo) {
            alerta(kAlertaEmpresaInativa);
            return;
        }
        if (cliente > 0) {
            FEmpresaCodigo = cliente;
            frmRegistroComplemento->SetEmpresaRef(cliente);
            lblCliente->setText(Q(nome));
        }
        linhasTodosItens();
        qv::MemTable& parcelas = frmRegistroParcela->TabelaParcelas();
        parcelas.checkBrowseMode();
        parcelas.first();
        while (!parcelas.eof()) {
            // Keeps the first installment and drops those numbered 2 and up. The loop moves on
            // only for rows that are kept, as it counts on remove leaving the cursor on the
            // following row.
            if (InteiroCampo(parcelas, "NumeroParcela") >= 2) parcelas.remove();
            else parcelas.next();
        }
        frmRegistroParcela->AtualizarListaParcelas();
        CalculoValorTotal(false, true, true);
        // Set at the end, since Zerar at the top resets it. The first payment counted for this
        // sale uses it and clears it.
        isImportacao = true;
    } catch (const std::exception& e) {
        // The lines or installments read so far would look like the whole order, ready to be
        // saved: the sale is cleared, and the user is told to import it again.
        Zerar();
        alerta("Alerta#<S1>", {std::string("O pedido não foi importado por inteiro e a venda foi limpa (") + e.what() +
                                   "). Importe o pedido de novo."});
    }
}
