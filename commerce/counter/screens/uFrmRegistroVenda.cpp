/*
 * Runs the screen where incoming sales are listed, followed and acted on. A single-shot timer
 * drives the cycle: the running platforms are polled, the sales table is read again, the list is
 * rebuilt and one pending alert may be raised. Commands that read the current sale first call
 * PosicionarVenda, because the table cursor is shared with that refresh. Platform calls put up the
 * busy overlay with ocupado, and each way out has to reach livre. Panels float over the screen and
 * are paired with HabilitarTela, off on opening and on again on closing. Printing is a separate
 * flow, polled by its own timer.
 */
#include "uFrmRegistroVenda.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>

#include <cstdio>
#include <filesystem>

#include "uFuncoesApoioSistema.h"
#include "classEmitirRelatorio.h"
#include "uComponentes.h"
#include "uConfigG.h"
#include "uDMProcesso.h"
#include "uDmEmpresaEndereco.h"
#include "uDmGerarRelatorio.h"
#include "uDmIntegracao.h"
#include "uDmRegistroCompleto.h"
#include "uDmRegistroVendas.h"
#include "uDmTipoDocumento.h"
#include "uExibirMensagem.h"
#include "uFuncoesAdicionais.h"
#include "uLoading.h"
#include "uRestCliente.h"
#include "text.h"

namespace {

const char* const kSelecione = "Alerta#Selecione o Item. Operação cancelada.";
const char* const kSelectione = "Alerta#Selectione uma venda para executar o procedimento.";
const char* const kCancelamentoAbortado = "Alerta#Selecione uma venda para executar o procedimento. Cancelamento Abortado.";
const char* const kErroRelatorio = "Alerta#Erro ao Emitir Relatório. Emissão Abortada";
// Left edge of each phase button inside pnlFases. The step of 85 is a button's width of 80 plus a
// gap of 5, so the last button ends at 345 + 80 = 425 and fits the fixed width of 430. Change
// these together with setFixedSize and setGeometry in construirTela.
const int kPosicaoFase[5] = {5, 90, 175, 260, 345};
// Starting captions only: AtualizarComandos replaces a button's text with the platform's own
// description before it shows the button.
const char* const kCaptionFase[5] = {"Confirmado", "Preparando", "Pronto para Coleta", "Coletado", "Entregue"};
// Captions of the platform row's buttons, indexed from 0. The handlers count slots from 1, so
// index 1 ("Reabertura") reaches ApresentarMensagens as slot 2. The text "Ativar" is also compared
// in AtivarIntegracao to tell whether a platform is off, so a changed caption must be changed
// there too.
const char* const kSlot[5] = {"Ativar", "Reabertura", "Mensagens", "Interrupção", "Log Conexão"};
const QString kLaranja = QStringLiteral("#E67E22");
const QString kVerde = QStringLiteral("#16A085");

QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }
// Needed for each free value placed in a query string: a raw "&" or "=" inside a name or reason
// would otherwise be read as the start of another parameter.
std::string enc(const std::string& s) { return qv::rest::CodificarComponente(s); }

// Formats with two decimals and no thousands separator, so 1234.5 gives "1234.50". Callers add the
// "R$ " prefix themselves, and preencherDetalhe uses it for plain quantities too. The decimal mark
// follows the C locale in force.
std::string Dinheiro(double v)
{
    char b[64];
    std::snprintf(b, sizeof b, "%.2f", v);
    return b;
}

// The busy overlay's answers run on a module that may already be gone: a read always ends first.
bool Vazia(qv::MemTable& t) { return t.isEmpty() || t.state() == qv::MemTable::State::Insert; }

void PintarSlot(QPushButton* b, const QString& cor)
{
    b->setStyleSheet(QStringLiteral("QPushButton{background:%1;color:white;border:none;border-radius:5px;}").arg(cor));
}

// Reads the key stored under Qt::UserRole. It gives 0 for no item and for an item without a key,
// so callers can test for a value above 0 and cover both cases.
int ChaveItem(const QListWidgetItem* it) { return it ? it->data(Qt::UserRole).toInt() : 0; }

} // namespace

// Gives the two parameters that identify the platform, without a trailing "&". For nome "IFOOD"
// and IntegracaoRef "3" the text is "nomeintegracao=IFOOD&integracaoref=3", and callers append
// further parameters that begin with "&".
std::string TStatusIntegracao::Filtro() const
{
    return "nomeintegracao=" + enc(nome) + "&integracaoref=" + enc(IntegracaoRef);
}

// The order matters here: the widgets must exist before HabilitarTela and SelecionarAba touch
// them, and the data modules before the two loaders use them. The first refresh comes last because
// it needs the timers, the modules and the platform rows.
TfrmRegistroVenda::TfrmRegistroVenda(QWidget* owner, TModoCriacao modo) : TfrmPadrao(owner, modo)
{
    setObjectName(QStringLiteral("frmRegistroVenda"));
    ApresentarTitulo(QStringLiteral("Gestor de Vendas"));
    construirTela();
    // The screen starts disabled, and this flag tells the first answer of CarregarVendas to enable
    // it. Later refreshes find it false and leave the enabled state alone, so a refresh can't
    // reactivate the list behind an open panel.
    FHabilitaTelaAposVenda = true;
    HabilitarTela(false);
    TimerIntegracao = new QTimer(this);
    // Single shot, so the 10 seconds count from the end of one cycle to the start of the next. A
    // cycle that takes 4 seconds makes the starts 14 seconds apart, and slow reads never pile up.
    TimerIntegracao->setSingleShot(true);
    TimerIntegracao->setInterval(10000);
    connect(TimerIntegracao, &QTimer::timeout, this, [this] { TimerIntegracaoTimer(); });
    TimerEsperaProcesso = new QTimer(this);
    TimerEsperaProcesso->setSingleShot(true);
    connect(TimerEsperaProcesso, &QTimer::timeout, this, [this] { TimerEsperaProcessoTimer(); });
    esconderPaineis();
    SelecionarAba(false);

    DmRegistroVendas = std::make_unique<TDmRegistroVendas>();
    DmRegistroCompleto = std::make_unique<TDmRegistroCompleto>();
    DmEmpresaEndereco = std::make_unique<TDmEmpresaEndereco>();
    DmIntegracao = std::make_unique<TDmIntegracao>();
    dmTipoDocumento_ = std::make_unique<TDmTipoDocumento>();
    for (QPushButton* b : btnFase) b->hide();
    btnComandoFaseFinalizar->hide();
    CarregarTiposDocumento();
    CarregarIntegracoes();
    DmGerarRelatorio = std::make_unique<TDmGerarRelatorio>();
    if (IniciarAoCriar) TimerIntegracaoTimer();
}

TfrmRegistroVenda::~TfrmRegistroVenda()
{
    // The timers are QObject children and are destroyed by the base class, after the unique_ptr
    // modules of this class are gone. Stopping them first keeps a late tick from reaching a
    // destroyed module.
    TimerIntegracao->stop();
    TimerEsperaProcesso->stop();
    if (TLoading::Mostrado()) TLoading::Hide();
}

// ---------------------------------------------------------------- layout

QFrame* TfrmRegistroVenda::criarPainel(const QString& nome, const QString& titulo, QLabel** rotulo)
{
    // The panel is a child of the window and not of a layout, so it floats over the content and
    // has no useful geometry until mostrarPainel sets it. Callers add their widgets through its
    // QVBoxLayout, and rotulo, when given, receives the title label for later changes.
    auto* p = new QFrame(this);
    p->setObjectName(nome);
    p->setFrameShape(QFrame::Box);
    // The selector names the object because QLabel is itself a QFrame: a plain QFrame rule would
    // draw the border around the labels inside the panel as well.
    p->setStyleSheet(QStringLiteral("QFrame#%1{background:white;border:2px solid #2C3E50;border-radius:6px;}").arg(nome));
    auto* l = new QVBoxLayout(p);
    auto* t = new QLabel(titulo, p);
    t->setWordWrap(true);
    l->addWidget(t);
    if (rotulo) *rotulo = t;
    p->hide();
    return p;
}

void TfrmRegistroVenda::construirTela()
{
    auto* raiz = lytPrincipalLayout;
    // Builds a button whose click runs f through ExecutarHandler, the route that the list signals
    // and the platform buttons take too. The connection keeps its own copy of f, so the lambdas
    // passed in may be temporaries.
    auto botao = [this](const QString& texto, QWidget* pai, std::function<void()> f) {
        auto* b = new QPushButton(texto, pai);
        b->setMinimumHeight(30);
        connect(b, &QPushButton::clicked, this, [this, f] { ExecutarHandler(this, this, f); });
        return b;
    };

    // command area: the phase bar, the functions
    rtgComando = new QFrame(lytPrincipal);
    rtgComando->setObjectName(QStringLiteral("rtgComando"));
    auto* cmd = new QHBoxLayout(rtgComando);
    auto* fase = new QVBoxLayout;
    fase->addWidget(new QLabel(QStringLiteral("Fase Venda"), rtgComando));
    pnlFases = new QWidget(rtgComando);
    pnlFases->setFixedSize(430, 40);
    for (int i = 0; i < 5; ++i) {
        const int botaoFase = i;
        btnFase[i] = botao(QString::fromUtf8(kCaptionFase[i]), pnlFases, [this, botaoFase] { AlterarFase(botaoFase); });
        btnFase[i]->setObjectName(QStringLiteral("btnComandoFaseVendaFases0%1").arg(i + 1));
        // Placed by coordinates and not by a layout, so a phase that doesn't apply leaves a gap
        // and the other phases keep their place on the bar.
        btnFase[i]->setGeometry(kPosicaoFase[i], 5, 80, 30);
    }
    fase->addWidget(pnlFases);
    // The time of the last read sits under the phase bar: beside the commands it did not fit a
    // 1280x720 main window.
    lblUltimaAtualizacao = new QLabel(QStringLiteral("Última Atualização de Pedidos"), rtgComando);
    fase->addWidget(lblUltimaAtualizacao);
    cmd->addLayout(fase);
    btnComandoFaseFinalizar = botao(QStringLiteral("Finalizar"), rtgComando, [this] { lblbtnComandoFaseFinalizarClick(); });
    cmd->addWidget(btnComandoFaseFinalizar);
    cmd->addStretch(1);
    btnComandoCancelamento = botao(QStringLiteral("Cancelar Pedido"), rtgComando, [this] { lblbtnComandoCancelamentoClick(); });
    btnComandoLogVenda = botao(QStringLiteral("Log Venda"), rtgComando, [this] { lblbtnComandoLogVendaClick(); });
    cmd->addWidget(btnComandoCancelamento);
    cmd->addWidget(btnComandoLogVenda);
    raiz->addWidget(rtgComando);

    auto* corpo = new QHBoxLayout;
    raiz->addLayout(corpo, 1);

    // the two pages: status panel, order detail
    tbcIntegracao = new QStackedWidget(lytPrincipal);
    tbiIntegracao = new QWidget;
    auto* pi = new QVBoxLayout(tbiIntegracao);
    auto* status = new QWidget(tbiIntegracao);
    rtgStatusIntegracoes = new QVBoxLayout(status);
    rtgStatusIntegracoes->setAlignment(Qt::AlignTop);
    pi->addWidget(status, 1);
    btnComandoDetalheVenda =
        botao(QStringLiteral("Visualizar Detalhe Venda"), tbiIntegracao, [this] { lblComandoDetalheVendaSombraClick(); });
    pi->addWidget(btnComandoDetalheVenda);
    tbcIntegracao->addWidget(tbiIntegracao);

    tbiDetalheVenda = new QWidget;
    auto* pd = new QVBoxLayout(tbiDetalheVenda);
    lblCliente = new QLabel(tbiDetalheVenda);
    lblEndereco1 = new QLabel(tbiDetalheVenda);
    lblEndereco2 = new QLabel(tbiDetalheVenda);
    lblContato = new QLabel(tbiDetalheVenda);
    for (QLabel* l : {lblCliente, lblEndereco1, lblEndereco2, lblContato}) pd->addWidget(l);
    pd->addWidget(new QLabel(QStringLiteral("Itens do Pedido"), tbiDetalheVenda));
    lvwItens = new QTreeWidget(tbiDetalheVenda);
    lvwItens->setHeaderLabels({"Produto", "Descricao", "Quantidade", "Unitario", "Total", "Obs"});
    lvwItens->setRootIsDecorated(false);
    pd->addWidget(lvwItens, 2);
    auto* baixo = new QHBoxLayout;
    auto* pag = new QVBoxLayout;
    pag->addWidget(new QLabel(QStringLiteral("Formas de Pagamento"), tbiDetalheVenda));
    lvwPagamentos = new QTreeWidget(tbiDetalheVenda);
    lvwPagamentos->setHeaderLabels({"Descricao", "Troco"});
    lvwPagamentos->setRootIsDecorated(false);
    lvwPagamentos->setColumnWidth(0, 230);
    pag->addWidget(lvwPagamentos);
    pag->addWidget(new QLabel(QStringLiteral("Cupons"), tbiDetalheVenda));
    lvwCupons = new QListWidget(tbiDetalheVenda);
    pag->addWidget(lvwCupons);
    baixo->addLayout(pag, 2);
    auto* tot = new QVBoxLayout;
    lblSubTotal = new QLabel(tbiDetalheVenda);
    lblFrete = new QLabel(tbiDetalheVenda);
    lblDespesa = new QLabel(tbiDetalheVenda);
    lblTotalPedido = new QLabel(tbiDetalheVenda);
    for (QLabel* l : {lblSubTotal, lblFrete, lblDespesa, lblTotalPedido}) tot->addWidget(l);
    tot->addStretch(1);
    baixo->addLayout(tot, 1);
    pd->addLayout(baixo, 1);
    lblObs = new QLabel(tbiDetalheVenda);
    lblObs->setWordWrap(true);
    pd->addWidget(lblObs);
    auto* bd = new QHBoxLayout;
    btnDetalheImprimir = botao(QStringLiteral("Imprimir Venda"), tbiDetalheVenda, [this] { lblComandoDetalheVendaImprimirClick(); });
    btnDetalheRetornar = botao(QStringLiteral("Retornar"), tbiDetalheVenda, [this] { SelecionarAba(false); });
    bd->addStretch(1);
    bd->addWidget(btnDetalheImprimir);
    bd->addWidget(btnDetalheRetornar);
    pd->addLayout(bd);
    tbcIntegracao->addWidget(tbiDetalheVenda);
    corpo->addWidget(tbcIntegracao, 1);

    // the orders list
    auto* lista = new QVBoxLayout;
    edtPesquisa = new QLineEdit(lytPrincipal);
    edtPesquisa->setPlaceholderText(QStringLiteral("Pesquisar"));
    // Filters on screen only, without a new read: a row stays visible when one of its columns
    // contains the text, ignoring case, and an empty text shows all rows. The items are hidden and
    // not removed, so the selection key and the module's table are untouched.
    connect(edtPesquisa, &QLineEdit::textChanged, this, [this](const QString& t) {
        for (int i = 0; i < lvwVendas->topLevelItemCount(); ++i) {
            QTreeWidgetItem* it = lvwVendas->topLevelItem(i);
            bool achou = t.isEmpty();
            for (int c = 0; c < it->columnCount() && !achou; ++c) achou = it->text(c).contains(t, Qt::CaseInsensitive);
            it->setHidden(!achou);
        }
    });
    lista->addWidget(edtPesquisa);
    lvwVendas = new QTreeWidget(lytPrincipal);
    lvwVendas->setObjectName(QStringLiteral("lvwVendas"));
    lvwVendas->setHeaderLabels({"StatusVenda", "Origem", "RazaoSocial", "Documento", "TipoEntregaPedido",
                                "DataPrevisaoEntrega", "ValorTotal"});
    lvwVendas->setRootIsDecorated(false);
    lvwVendas->setMinimumWidth(560);
    // Widths for the first six columns. The seventh, the total, has none here and keeps the view's
    // own sizing.
    const int larguras[] = {80, 60, 150, 70, 90, 100};
    for (int c = 0; c < 6; ++c) lvwVendas->setColumnWidth(c, larguras[c]);
    // Both signals are needed. A change of current row, also by keyboard, refreshes the commands,
    // while a click on the row that is already current changes nothing and only itemClicked
    // reports it, which leads back to the status page.
    connect(lvwVendas, &QTreeWidget::itemClicked, this, [this] { ExecutarHandler(this, this, [this] { lvwVendasItemClick(); }); });
    connect(lvwVendas, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* it) {
        if (it) ExecutarHandler(this, this, [this, it] { AtualizarComandos(S(it->text(1))); });
    });
    lista->addWidget(lvwVendas, 1);
    corpo->addLayout(lista, 1);

    // overlays
    rtgLog = criarPainel(QStringLiteral("rtgLog"), QStringLiteral("Log Venda"), nullptr);
    lvwLog = new QTreeWidget(rtgLog);
    lvwLog->setHeaderLabels({"Descricao", "Usuario", "StatusVenda", "HoraMovimento"});
    lvwLog->setRootIsDecorated(false);
    rtgLog->layout()->addWidget(lvwLog);
    btnLogRetorno = botao(QStringLiteral("Fechar"), rtgLog, [this] { rtgLog->hide(); HabilitarTela(true); });
    rtgLog->layout()->addWidget(btnLogRetorno);

    rtgApresentaMensagem = criarPainel(QStringLiteral("rtgApresentaMensagem"), {}, &lblApresentaMensagem);
    lvwApresentaMensagem = new QTreeWidget(rtgApresentaMensagem);
    lvwApresentaMensagem->setHeaderLabels({"Codigo", "Status", "Titulo", "SubTitulo"});
    lvwApresentaMensagem->setRootIsDecorated(false);
    rtgApresentaMensagem->layout()->addWidget(lvwApresentaMensagem);
    btnApresentaMensagemRetorno = botao(QStringLiteral("Fechar"), rtgApresentaMensagem, [this] {
        rtgApresentaMensagem->hide();
        HabilitarTela(true);
    });
    rtgApresentaMensagem->layout()->addWidget(btnApresentaMensagemRetorno);

    rtgAlerta = criarPainel(QStringLiteral("rtgAlerta"), QStringLiteral("Mensagem"), &lblAlertaTitulo);
    lblAlertaTexto = new QLabel(rtgAlerta);
    lblAlertaTexto->setWordWrap(true);
    lblAlertaDocumento = new QLabel(rtgAlerta);
    rtgAlerta->layout()->addWidget(lblAlertaTexto);
    rtgAlerta->layout()->addWidget(lblAlertaDocumento);
    // The cast relies on criarPainel giving each panel a QVBoxLayout: addStretch doesn't exist in
    // QLayout. Another layout type there would make this cast invalid.
    static_cast<QVBoxLayout*>(rtgAlerta->layout())->addStretch(1);
    QFont negrito = lblAlertaTitulo->font();
    negrito.setBold(true);
    negrito.setPointSize(negrito.pointSize() + 2);
    lblAlertaTitulo->setFont(negrito);
    btnAlertaRetorno = botao({}, rtgAlerta, [this] { lblbtnAlertaRetornoClick(); });
    btnAlertaRetorno2 = botao({}, rtgAlerta, [this] { lblbtnAlertaRetorno2Click(); });
    rtgAlerta->layout()->addWidget(btnAlertaRetorno);
    rtgAlerta->layout()->addWidget(btnAlertaRetorno2);

    rtgCancelamento = criarPainel(QStringLiteral("rtgCancelamento"),
                                  QStringLiteral("Selecione o Motivo e pressione o botão  \"Cancelar Pedido\""), &lblCancelamento);
    lvwCancelamento = new QListWidget(rtgCancelamento);
    rtgCancelamento->layout()->addWidget(lvwCancelamento);
    btnCancelamentoOK = botao(QStringLiteral("Cancelar Pedido"), rtgCancelamento, [this] { lblbtnCancelamentoOKClick(); });
    btnCancelamentoRetornar = botao(QStringLiteral("Retornar"), rtgCancelamento, [this] {
        rtgCancelamento->hide();
        HabilitarTela(true);
    });
    rtgCancelamento->layout()->addWidget(btnCancelamentoOK);
    rtgCancelamento->layout()->addWidget(btnCancelamentoRetornar);

    rtgOpcoes = criarPainel(QStringLiteral("rtgOpcoes"), QStringLiteral("Selecione a Opção e pressione o botão  \"Enviar\""),
                            &lblOpcoes);
    lvwOpcoes = new QListWidget(rtgOpcoes);
    rtgOpcoes->layout()->addWidget(lvwOpcoes);
    btnOpcoesEnviar = botao(QStringLiteral("Enviar"), rtgOpcoes, [this] { lblbtnOpcoesEnviarClick(); });
    btnOpcoesRetornar = botao(QStringLiteral("Retornar"), rtgOpcoes, [this] { rtgOpcoes->hide(); HabilitarTela(true); });
    rtgOpcoes->layout()->addWidget(btnOpcoesEnviar);
    rtgOpcoes->layout()->addWidget(btnOpcoesRetornar);

    rtgFinalizar = criarPainel(QStringLiteral("rtgFinalizar"),
                               QStringLiteral("Selecione uma forma de pagamento para finalizar a venda."), &lblFinalizar);
    lvwFinalizar = new QListWidget(rtgFinalizar);
    // Lets eventFilter treat Enter in this list as a click on "Finalizar", so a sale can be
    // finalised from the keyboard.
    lvwFinalizar->installEventFilter(this);
    rtgFinalizar->layout()->addWidget(lvwFinalizar);
    btnFinalizarOK = botao(QStringLiteral("Finalizar"), rtgFinalizar, [this] { lblbtnFinalizarOKClick(); });
    btnFinalizarCancelar = botao(QStringLiteral("Cancelar"), rtgFinalizar, [this] { rtgFinalizar->hide(); HabilitarTela(true); });
    rtgFinalizar->layout()->addWidget(btnFinalizarOK);
    rtgFinalizar->layout()->addWidget(btnFinalizarCancelar);
}

// Only Enter on the payment list is taken over. Returning true ends the event there, so the list
// doesn't handle the same key as well, and all else goes on to the base class.
bool TfrmRegistroVenda::eventFilter(QObject* o, QEvent* e)
{
    if (o == lvwFinalizar && e->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(e)->key();
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            ExecutarHandler(this, this, [this] { lblbtnFinalizarOKClick(); });
            return true;
        }
    }
    return TfrmPadrao::eventFilter(o, e);
}

// Centres the panel and keeps a margin of 20 on each side in a small window. At 1280x720 it is
// 620x420 placed at (330, 150); at a width of 500 it shrinks to 460. The position is computed at
// each opening, and raise() puts the panel above its sibling widgets.
void TfrmRegistroVenda::mostrarPainel(QFrame* painel)
{
    const int w = std::min(620, width() - 40), h = std::min(420, height() - 40);
    painel->setGeometry((width() - w) / 2, (height() - h) / 2, w, h);
    painel->show();
    painel->raise();
}

// Also clears AlertaApresentado: an alert hidden this way without an answer stays unconfirmed, and
// the next refresh can present it again.
void TfrmRegistroVenda::esconderPaineis()
{
    for (QFrame* p : {rtgLog, rtgApresentaMensagem, rtgAlerta, rtgCancelamento, rtgFinalizar, rtgOpcoes}) p->hide();
    AlertaApresentado = -1;
}

// Tests isHidden() and not isVisible(): a panel that was shown counts as open even while the
// window itself isn't on screen yet, which is the case during the first read in the constructor.
bool TfrmRegistroVenda::PainelAberto() const
{
    for (QFrame* p : {rtgLog, rtgApresentaMensagem, rtgAlerta, rtgCancelamento, rtgFinalizar, rtgOpcoes})
        if (!p->isHidden()) return true;
    return false;
}

void TfrmRegistroVenda::ocupado(const QString& texto) { TLoading::Show(this, texto); }
void TfrmRegistroVenda::livre() { TLoading::Hide(); }

// Texts carry the "Alerta#" prefix, and s holds the values for texts with a marker, such as the
// platform name that AlterarFase passes along with <S1>.
void TfrmRegistroVenda::alerta(const std::string& texto, const std::vector<std::string>& s)
{
    TExibirMensagem::Exibir(this, texto, s);
}

// Covers only the command bar and the sales list. Panels, the status page and the detail page stay
// usable, so the user can still answer the panel that caused the disabling.
void TfrmRegistroVenda::HabilitarTela(bool habilitar)
{
    rtgComando->setEnabled(habilitar);
    lvwVendas->setEnabled(habilitar);
}

// Changing page closes all panels but doesn't enable the screen. A caller that had disabled it
// must call HabilitarTela(true) itself.
void TfrmRegistroVenda::SelecionarAba(bool detalhe)
{
    tbcIntegracao->setCurrentWidget(detalhe ? tbiDetalheVenda : tbiIntegracao);
    esconderPaineis();
}

// ---------------------------------------------------------------- refresh cycle and list

void TfrmRegistroVenda::TimerIntegracaoTimer()
{
    // Guards against a second entry while a cycle is still running, for instance if events are
    // processed during one of its reads. The flag is cleared and the timer started again after a
    // failure too, since an exception escaping here would end the refreshing for good.
    if (ciclo_) return;
    ciclo_ = true;
    TimerIntegracao->stop();
    try {
        VerificarIntegracoes();
    } catch (...) {
        // a failed cycle is tried again at the next tick; its read said why
    }
    ciclo_ = false;
    TimerIntegracao->start();
}

void TfrmRegistroVenda::VerificarIntegracoes()
{
    // The platforms go first so that the sales read which follows can already include the orders
    // their poll has brought in.
    ConsultarPlataformas();
    CarregarVendas();
}

void TfrmRegistroVenda::CarregarVendas()
{
    // Runs after both outcomes of the read. Without it on the failure path, a first read that
    // fails would leave the screen disabled.
    auto fim = [this] {
        if (FHabilitaTelaAposVenda) {
            FHabilitaTelaAposVenda = false;
            // An alert raised by this first read keeps the screen disabled until it is answered.
            HabilitarTela(!PainelAberto());
        }
    };
    DmRegistroVendas->BuscarVendas(
        "", fim,
        [this, fim] {
            // The list must be filled before fim: filling it may open an alert, and fim checks
            // PainelAberto to decide whether the screen may be enabled.
            PreencherListaVendas();
            lblUltimaAtualizacao->setText(QStringLiteral("Última Atualização de Pedidos : ") +
                                          Agora().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")));
            fim();
        });
}

// Copies the current row's values into the alert, because the alert may wait for an answer while
// later refreshes reload the table it came from.
TAlerta TfrmRegistroVenda::alertaDaLinha(qv::MemTable& t) const
{
    TAlerta a;
    a.RegistroRef = t.field("Referencia").asInteger();
    a.LogRef = t.field("LogRef").asInteger();
    a.Descricao = t.field("DescricaoLog").asString();
    a.AcaoAlerta = t.field("AcaoAlerta").asString();
    a.Documento = t.field("Documento").asString();
    a.NomeIntegracao = t.field("Origem").asString();
    a.idPedido = t.field("idPedido").asString();
    a.IntegracaoRef = t.field("Integracao_Ref").asInteger();
    return a;
}

// The same log entry comes back in each refresh until the server drops it, so LogRef serves as the
// key. Entries stay in the list after being answered, and that is what stops an answered alert
// from being raised twice.
void TfrmRegistroVenda::AdicionarAlerta()
{
    qv::MemTable& t = DmRegistroVendas->Tabela();
    const std::int64_t log = t.field("LogRef").asInteger();
    for (const TAlerta& a : ListaAlerta)
        if (a.LogRef == log) return;
    ListaAlerta.push_back(alertaDaLinha(t));
}

// Gives the Parcela_Ref stored in the current item, or 0 when nothing is selected. Callers treat 0
// as no sale.
std::int64_t TfrmRegistroVenda::VendaSelecionada() const
{
    QTreeWidgetItem* it = lvwVendas->currentItem();
    return it ? it->data(0, Qt::UserRole).toLongLong() : 0;
}

// Rebuilds the list with one item per sale out of a table that has one row per payment. Rows with
// the same Parcela_Ref must be adjacent: rows (7, 30.00), (7, 20.00), (9, 15.00) give two items,
// with totals of R$ 50.00 and R$ 15.00.
void TfrmRegistroVenda::PreencherListaVendas()
{
    // Read before clear() destroys the items, so the same sale can be selected again after the
    // rebuild.
    const std::int64_t selecionada = VendaSelecionada();
    lvwVendas->setUpdatesEnabled(false);
    // Holds back currentItemChanged until the method returns. Otherwise clear() and setCurrentItem
    // would run AtualizarComandos while the list is half built; it is called once, explicitly,
    // near the end.
    const QSignalBlocker bloqueio(lvwVendas);
    lvwVendas->clear();
    qv::MemTable& t = DmRegistroVendas->Tabela();
    QList<QTreeWidgetItem*> itens;
    QTreeWidgetItem* escolhido = nullptr;
    // The item under construction shows its order's last row and whole total: its texts are
    // written once, when the next order starts or the walk ends.
    struct Pendente {
        QTreeWidgetItem* it = nullptr;
        std::int64_t parcela = 0;
        Currency total;
        std::string textos[6];
    } p;
    // Writes the finished sale into its item. Before the first sale there is no item and the call
    // does nothing, so the walk can call it at each change of key without a special case.
    auto gravar = [&] {
        if (!p.it) return;
        p.it->setData(0, Qt::UserRole, static_cast<qlonglong>(p.parcela));
        for (int c = 0; c < 6; ++c) p.it->setText(c, Q(p.textos[c]));
        p.it->setText(6, Q("R$ " + Dinheiro(p.total.toDouble())));
        if (p.parcela == selecionada && !escolhido) escolhido = p.it;
    };
    if (!Vazia(t)) {
        // The column positions are looked up once, so the walk doesn't search for a field by name
        // in each row.
        const int cParcela = t.fieldIndex("Parcela_Ref"), cValor = t.fieldIndex("ValorTotal"), cAlerta = t.fieldIndex("Alerta");
        const int cTexto[5] = {t.fieldIndex("StatusVenda"), t.fieldIndex("Origem"), t.fieldIndex("Empresa_Razao"),
                               t.fieldIndex("Documento"), t.fieldIndex("TipoEntregaPedido")};
        const int cData = t.fieldIndex("DataPrevisaoEntrega");
        std::int64_t anterior = 0;
        for (t.first(); !t.eof(); t.next()) {
            const std::int64_t parcela = t.field(cParcela).asInteger();
            if (parcela != anterior) {
                gravar();
                p.it = new QTreeWidgetItem;
                itens.append(p.it);
                p.total = Currency();
                anterior = parcela;
            }
            // Added for each row, and reset to zero whenever a new key starts, so it holds the
            // whole sale by the time gravar prints it.
            p.total += t.field(cValor).asCurrency();
            // Checked on each row and not per sale, because a sale's rows can carry different log
            // entries. AdicionarAlerta drops the repeated ones.
            if (t.field(cAlerta).asBoolean()) AdicionarAlerta();
            // No item exists yet only when the first rows have key 0, which equals the starting
            // value of anterior. Such rows get no line in the list.
            if (!p.it) continue;
            p.parcela = parcela;
            for (int c = 0; c < 5; ++c) p.textos[c] = t.field(cTexto[c]).asString();
            std::string data = t.field(cData).asString();
            // A date text containing "1899" is shown as blank, so "30/12/1899" gives an empty cell
            // and other dates are shown as they came.
            p.textos[5] = data.find("1899") == std::string::npos ? std::move(data) : std::string();
        }
        gravar();
    }
    lvwVendas->addTopLevelItems(itens);
    // If the sale selected before is no longer in the table, the first one is selected. With an
    // empty table escolhido stays null and the list has no current item.
    if (!escolhido && !itens.isEmpty()) escolhido = itens.first();
    lvwVendas->setCurrentItem(escolhido);
    lvwVendas->setUpdatesEnabled(true);
    if (escolhido) AtualizarComandos(S(escolhido->text(1)));
    ApresentarAlerta();
}

// ---------------------------------------------------------------- alerts

void TfrmRegistroVenda::ApresentarAlerta()
{
    // One alert at a time. The index is tested along with visibility because isVisible() is false
    // while the window isn't shown, even though an alert has already been presented.
    if (rtgAlerta->isVisible() || AlertaApresentado >= 0) return;
    for (std::size_t i = 0; i < ListaAlerta.size(); ++i) {
        const TAlerta& a = ListaAlerta[i];
        if (a.Confirmado) continue;
        HabilitarTela(false);
        // Remembers the alert by position and not by pointer: ListaAlerta can grow during a
        // refresh while the panel is open, and growth may move the elements but keeps their index.
        AlertaApresentado = static_cast<int>(i);
        lblAlertaTexto->setText(Q(a.Descricao));
        lblAlertaDocumento->setText(a.Documento.empty() ? QString() : Q("Documento : " + a.Documento));
        // The comparison ignores case. An action that isn't one of the two known ones is treated
        // as a plain message with a single button, for which ResponderAlerta only records the
        // receipt.
        const std::string tipo = qv::toUpperAscii(a.AcaoAlerta);
        btnAlertaRetorno2->hide();
        if (tipo == "CONFIRMAPEDIDO") {
            lblAlertaTitulo->setText(QStringLiteral("Confirma Pedido"));
            btnAlertaRetorno->setText(QStringLiteral("Confirma Pedido"));
        } else if (tipo == "CANCELAMENTONEGARAPROVAR") {
            lblAlertaTitulo->setText(QStringLiteral("Cancelamento Pedido"));
            btnAlertaRetorno->setText(QStringLiteral("Aceita Cancelamento"));
            btnAlertaRetorno2->setText(QStringLiteral("Nega Cancelamento"));
            btnAlertaRetorno2->show();
        } else {
            lblAlertaTitulo->setText(QStringLiteral("Mensagem"));
            btnAlertaRetorno->setText(QStringLiteral("Mensagem Recebida"));
        }
        mostrarPainel(rtgAlerta);
        return;
    }
}

void TfrmRegistroVenda::lblbtnAlertaRetornoClick() { responder(false); }
void TfrmRegistroVenda::lblbtnAlertaRetorno2Click() { responder(true); }

void TfrmRegistroVenda::responder(bool segundoBotao)
{
    // Kept in a local before the reset, since AlertaApresentado at -1 is what allows another alert
    // to be presented. The next pending alert appears with a later refresh, not straight after
    // this answer.
    const int i = AlertaApresentado;
    rtgAlerta->hide();
    AlertaApresentado = -1;
    if (i >= 0 && i < static_cast<int>(ListaAlerta.size())) {
        TAlerta& a = ListaAlerta[i];
        // Marked before the answer is sent, and ResponderAlerta takes it back when the answer
        // fails. The alert then counts as pending again at the next refresh.
        a.Confirmado = true;
        if (TStatusIntegracao* e = LocalizarIntegracao(a.NomeIntegracao, a.IntegracaoRef)) ResponderAlerta(*e, segundoBotao, a);
    }
    HabilitarTela(true);
}

// Sends the answer that fits the alert's action. segundoBotao matters only for a cancellation
// request, where the first button sends "Aceitar" and the second "Negar". The confirmation and the
// plain message are judged by the call's result at once; the cancellation reports through
// callbacks.
void TfrmRegistroVenda::ResponderAlerta(TStatusIntegracao& e, bool segundoBotao, TAlerta& a)
{
    const std::string tipo = qv::toUpperAscii(a.AcaoAlerta);
    if (tipo == "CONFIRMAPEDIDO") {
        bool ok = false;
        try {
            ok = e.DmIntegracaoExterno->ConfirmaPedidoIntegracao(
                "nomeintegracao=" + enc(a.NomeIntegracao) + "&integracaoref=" + std::to_string(a.IntegracaoRef) +
                "&idpedido=" + enc(a.idPedido) + "&logref=" + std::to_string(a.LogRef));
        } catch (const std::exception&) {
            ok = false;   // the read showed why
        }
        // A confirmation that did not go through is raised again at the next refresh.
        if (!ok) a.Confirmado = false;
    } else if (tipo == "CANCELAMENTONEGARAPROVAR") {
        ocupado(QStringLiteral("Repassando Retorno Solicitação Cancelamento..."));
        auto fim = [this] {
            livre();
            HabilitarTela(true);
        };
        // The same closure serves success and failure, so the overlay is lifted and the screen
        // enabled in both cases.
        e.DmIntegracaoExterno->CancelarPedidoIntegracao(e.Filtro() + "&funcaocancelamentointegracao=" +
                                                            (segundoBotao ? "Negar" : "Aceitar") + "&idpedido=" + enc(a.idPedido),
                                                        fim, fim);
    } else {
        if (!DmRegistroVendas->VendasLogAlertaOk(a.LogRef)) {
            a.Confirmado = false;
            alerta("Alerta#Não foi possível registrar o recebimento da mensagem. Ela será apresentada novamente.");
        }
    }
}

// ---------------------------------------------------------------- commands

bool TfrmRegistroVenda::PosicionarVenda()
{
    // Moves the table cursor to the sale selected in the list, which must happen before a command
    // reads fields of the current sale. If the sale isn't found, it selects the first line,
    // rewinds the table, warns the user and returns false; the caller must then stop, because the
    // cursor no longer stands for what the user chose.
    qv::MemTable& t = DmRegistroVendas->Tabela();
    const std::int64_t chave = VendaSelecionada();
    if (!Vazia(t) && t.locate("Parcela_Ref", qv::Value::integer(chave))) return true;
    if (lvwVendas->topLevelItemCount() > 0) {
        // Without the blocker, the change of current item would call AtualizarComandos, which
        // calls this method again in the middle of its recovery.
        const QSignalBlocker b(lvwVendas);
        lvwVendas->setCurrentItem(lvwVendas->topLevelItem(0));
    }
    if (t.active()) t.first();
    alerta("Alerta#Erro ao Sincronizar Tabela com Visualização.");
    return false;
}

void TfrmRegistroVenda::lvwVendasItemClick()
{
    QTreeWidgetItem* it = lvwVendas->currentItem();
    if (!it) return;
    AtualizarComandos(S(it->text(1)));
    SelecionarAba(false);
}

// Starts from everything hidden and disabled, then opens commands step by step as the sale's
// status allows. An early return therefore leaves the remaining commands off.
void TfrmRegistroVenda::AtualizarComandos(const std::string& origem)
{
    for (QPushButton* b : btnFase) b->hide();
    btnComandoFaseFinalizar->hide();
    btnComandoCancelamento->setEnabled(false);
    if (!lvwVendas->currentItem()) return;
    if (!PosicionarVenda()) return;
    qv::MemTable& t = DmRegistroVendas->Tabela();
    // A sale without a payment type can be finalised. This is decided before the status checks, so
    // it doesn't depend on the phase of the sale.
    if (t.field("TipoDocumento_Ref").asInteger() == 0) btnComandoFaseFinalizar->show();
    const std::string status = t.field("StatusVenda").asString();
    // The statuses narrow the commands in steps: "Cancelado" and "Entregue" allow neither
    // cancellation nor phases, "Entregando" allows cancellation only, and the rest go on to the
    // phase buttons.
    if (status == "Cancelado" || status == "Entregue") return;
    btnComandoCancelamento->setEnabled(true);
    if (status == "Entregando") return;
    TStatusIntegracao* e = LocalizarIntegracao(origem, t.field("Integracao_Ref").asInteger());
    if (!e) return;
    const std::string tipo = t.field("TipoEntregaPedido").asString();
    // The position in SetarPedido is also the button's position. Only five buttons exist, so
    // further phases of a platform are not shown.
    for (std::size_t i = 0; i < e->SetarPedido.size() && i < 5; ++i) {
        const TSetarPedido& f = e->SetarPedido[i];
        // The phase lists the delivery types it applies to, and the sale's type has to occur in
        // that text. The empty type is excluded explicitly because find("") succeeds on any text
        // and would show each phase.
        if (tipo.empty() || f.TipoEntregaPedido.find(tipo) == std::string::npos) continue;
        btnFase[i]->setText(Q(f.Descricao));
        // AlterarFase reads this index back on the click and finds the phase to send with it.
        btnFase[i]->setProperty("chave", static_cast<int>(i));
        btnFase[i]->move(kPosicaoFase[i], 5);
        btnFase[i]->show();
    }
}

// Checks in turn that there is a selection, a matching table row, a known platform and an active
// one. A phase whose function contains "SelecionarOpcao" first fetches a list of options and
// finishes in lblbtnOpcoesEnviarClick; the others are sent directly.
void TfrmRegistroVenda::AlterarFase(int botao)
{
    if (!lvwVendas->currentItem()) return alerta(kSelecione);
    if (!PosicionarVenda()) return;
    qv::MemTable& t = DmRegistroVendas->Tabela();
    TStatusIntegracao* e = LocalizarIntegracao(t.field("Origem").asString(), t.field("Integracao_Ref").asInteger());
    if (!e) return alerta(kSelectione);
    if (!e->Ativado) return alerta("Alerta#Ative a plataforma, <S1>, antes de setar a venda.", {e->nome});
    const int chave = btnFase[botao]->property("chave").toInt();
    // The key dates from the last AtualizarComandos, so it is checked against the platform's
    // present phases before it is used as an index.
    if (chave < 0 || chave >= static_cast<int>(e->SetarPedido.size())) return;
    // Both members carry the choice over to the options panel, whose button handler runs later and
    // knows nothing of the phase that opened it.
    FSetarPedido = e->SetarPedido[chave];
    FStatusIntegracao = e;
    if (FSetarPedido.Funcao.find("SelecionarOpcao") == std::string::npos) return enviarFase(FSetarPedido.Funcao);
    ocupado(QStringLiteral("Resgatando Opções..."));
    // The answer uses this pointer and not FStatusIntegracao, which another command may have
    // changed meanwhile. The pointer stays valid as the platform list grows, because the list owns
    // its entries through unique_ptr.
    TStatusIntegracao* alvo = e;
    e->DmIntegracaoExterno->BuscarOpcaoFase(
        e->Filtro() + "&funcaointegracao=" + enc(FSetarPedido.Funcao),
        [this] {
            livre();
            alerta(kSelectione);
        },
        [this, alvo] {
            livre();
            HabilitarTela(false);
            preencherEscolhas(lvwOpcoes, alvo->DmIntegracaoExterno->TabelaAcao());
            mostrarPainel(rtgOpcoes);
        });
}

// Needs FStatusIntegracao set and the table standing on the chosen sale; both callers see to that
// just before the call. Success only lifts the overlay, and the sale's new status reaches the list
// with a later read of the sales.
void TfrmRegistroVenda::enviarFase(const std::string& funcao)
{
    TStatusIntegracao* e = FStatusIntegracao;
    const std::string id = DmRegistroVendas->Tabela().field("idPedido").asString();
    ocupado(QStringLiteral("Alterando Fase Pedido..."));
    e->DmIntegracaoExterno->SetarPedidoFaseIntegracao(
        e->Filtro() + "&funcaointegracao=" + enc(funcao) + "&idpedido=" + enc(id),
        [this] {
            livre();
            alerta(kSelectione);
        },
        [this] { livre(); });
}

// Fills a choice list from an action table: the visible text is Valor, Qt::UserRole holds
// Referencia and the next role Variavel. The handlers send Variavel back as the function or the
// cancellation code. An empty table leaves the list empty, and the handlers then find no current
// item.
void TfrmRegistroVenda::preencherEscolhas(QListWidget* lista, qv::MemTable& t)
{
    lista->clear();
    if (!Vazia(t))
        for (t.first(); !t.eof(); t.next()) {
            auto* it = new QListWidgetItem(Q(t.field("Valor").asString()), lista);
            it->setData(Qt::UserRole, static_cast<qlonglong>(t.field("Referencia").asInteger()));
            it->setData(Qt::UserRole + 1, Q(t.field("Variavel").asString()));
        }
    if (lista->count() > 0) lista->setCurrentRow(0);
}

void TfrmRegistroVenda::lblbtnOpcoesEnviarClick()
{
    if (!FStatusIntegracao) return;
    // Positioned again because a refresh may have reloaded the table while the options panel was
    // open. If the sale can't be found, nothing is sent and the panel stays open.
    if (!PosicionarVenda()) return;
    rtgOpcoes->hide();
    HabilitarTela(true);
    QListWidgetItem* it = lvwOpcoes->currentItem();
    enviarFase(it ? S(it->data(Qt::UserRole + 1).toString()) : std::string());
}

// The first half of a cancellation: it asks the platform with "Opcoes" for the accepted reasons
// and shows them. Nothing is cancelled until lblbtnCancelamentoOKClick sends "Requisitar".
void TfrmRegistroVenda::lblbtnComandoCancelamentoClick()
{
    if (!lvwVendas->currentItem()) return alerta(kSelecione);
    if (!PosicionarVenda()) return;
    qv::MemTable& t = DmRegistroVendas->Tabela();
    TStatusIntegracao* e = LocalizarIntegracao(t.field("Origem").asString(), t.field("Integracao_Ref").asInteger());
    if (!e) return alerta(kCancelamentoAbortado);
    FStatusIntegracao = e;
    ocupado(QStringLiteral("Resgatando Códigos Cancelamento..."));
    e->DmIntegracaoExterno->CancelarPedidoIntegracao(
        e->Filtro() + "&funcaocancelamentointegracao=Opcoes&idpedido=" + enc(t.field("idPedido").asString()),
        [this] { livre(); },
        [this, e] {
            livre();
            // TabelaAcao holds the answer to validation, phases, options and cancellation alike,
            // so it has to be read here, before the same module makes another call.
            qv::MemTable& r = e->DmIntegracaoExterno->TabelaAcao();
            if (!Vazia(r)) r.first();
            // The platform refuses a cancellation through a marker in the first row, not through
            // an error. This is checked before the panel opens, otherwise the marker would appear
            // as a reason to choose.
            if (!Vazia(r) && r.field("Variavel").asString() == "SEMCANCELAMENTO")
                return alerta("Alerta#Esta venda não permite cancelamento. Cancelamento Abortado.");
            HabilitarTela(false);
            preencherEscolhas(lvwCancelamento, r);
            mostrarPainel(rtgCancelamento);
        });
}

// Finds sale and platform again instead of relying on those from when the panel opened, since a
// refresh may have come in between. The screen must be enabled on the early exit too, because the
// panel is already hidden by then.
void TfrmRegistroVenda::lblbtnCancelamentoOKClick()
{
    rtgCancelamento->hide();
    QTreeWidgetItem* sel = lvwVendas->currentItem();
    TStatusIntegracao* e = nullptr;
    if (sel && PosicionarVenda()) {
        qv::MemTable& t = DmRegistroVendas->Tabela();
        e = LocalizarIntegracao(t.field("Origem").asString(), t.field("Integracao_Ref").asInteger());
    }
    if (!e) {
        alerta(kCancelamentoAbortado);
        HabilitarTela(true);
        return;
    }
    QListWidgetItem* motivo = lvwCancelamento->currentItem();
    // The visible text goes out as the reason and Variavel as the code. When no reason was listed,
    // both are sent empty.
    const std::string razao = motivo ? S(motivo->text()) : "", codigo = motivo ? S(motivo->data(Qt::UserRole + 1).toString()) : "";
    ocupado(QStringLiteral("Repassando Retorno Solicitação Cancelamento..."));
    auto fim = [this] {
        HabilitarTela(true);
        livre();
    };
    e->DmIntegracaoExterno->CancelarPedidoIntegracao(
        e->Filtro() + "&funcaocancelamentointegracao=Requisitar&idpedido=" +
            enc(DmRegistroVendas->Tabela().field("idPedido").asString()) + "&razaocancelamento=" + enc(razao) +
            "&codigocancelamento=" + enc(codigo),
        fim, fim);
}

// Loaded once, when the screen is built, and used for each sale. The Referencia kept in each item
// is what lblbtnFinalizarOKClick sends as the payment type.
void TfrmRegistroVenda::CarregarTiposDocumento()
{
    lvwFinalizar->clear();
    try {
        if (!dmTipoDocumento_->Buscar("status=ativo")) return;
    } catch (const std::exception&) {
        return;   // the read has shown its message; an empty list finalises nothing
    }
    qv::MemTable& t = dmTipoDocumento_->Tabela();
    if (Vazia(t)) return;
    for (t.first(); !t.eof(); t.next()) {
        auto* it = new QListWidgetItem(Q(t.field("Descricao").asString()), lvwFinalizar);
        it->setData(Qt::UserRole, static_cast<qlonglong>(t.field("Referencia").asInteger()));
    }
    if (lvwFinalizar->count() > 0) lvwFinalizar->setCurrentRow(0);
}

void TfrmRegistroVenda::lblbtnComandoFaseFinalizarClick()
{
    if (!lvwVendas->currentItem()) return alerta(kSelecione);
    HabilitarTela(false);
    mostrarPainel(rtgFinalizar);
    // The list takes the focus so that the arrow keys and Enter work at once, the latter through
    // eventFilter.
    lvwFinalizar->setFocus();
}

// Does nothing but close the panel when there is no sale or no payment type, both seen as key 0.
// Otherwise the sales are read again whether or not the change was accepted, so the list shows
// what the server holds.
void TfrmRegistroVenda::lblbtnFinalizarOKClick()
{
    const std::int64_t venda = VendaSelecionada();
    const int tipo = ChaveItem(lvwFinalizar->currentItem());
    if (venda > 0 && tipo > 0) {
        // A refused change has had the module's message: the sale stays open to be finalised again.
        if (DmRegistroCompleto->AlterarFormaPagamento(std::to_string(venda), std::to_string(tipo)))
            btnComandoFaseFinalizar->hide();
        CarregarVendas();
    }
    rtgFinalizar->hide();
    HabilitarTela(true);
}

// ---------------------------------------------------------------- status panel

void TfrmRegistroVenda::CarregarIntegracoes()
{
    try {
        if (!DmIntegracao->Buscar("")) return;
    } catch (const std::exception&) {
        return;   // the read has shown its message; the panel is built again at the next cycle
    }
    qv::MemTable& t = DmIntegracao->Tabela();
    if (Vazia(t)) return;
    // The rows are copied out first, since building an entry makes reads of its own and these
    // shouldn't run in the middle of the walk over this table.
    std::vector<std::pair<std::string, std::string>> linhas;
    for (t.first(); !t.eof(); t.next())
        linhas.emplace_back(qv::toUpperAscii(t.field("Nome").asString()), t.field("Referencia").asString());
    // Names were turned to upper case above, so "iFood" matches "IFOOD". An integration with
    // another name gets no row on the panel.
    for (const auto& [nome, ref] : linhas)
        if (nome == "IFOOD" || nome == "TRAY" || nome == "PELMAR") CriarStatusIntegracao(nome, ref);
}

// Builds a platform's entry together with its row of widgets and its login timer. The returned
// reference stays valid while more platforms are added, since the vector moves only the unique_ptr
// and not the entry.
TStatusIntegracao& TfrmRegistroVenda::CriarStatusIntegracao(const std::string& plataforma, const std::string& referencia)
{
    auto e = std::make_unique<TStatusIntegracao>();
    e->nome = plataforma;
    e->IntegracaoRef = referencia;
    e->UltimoAcessoLoja = Agora();
    e->DmIntegracaoExterno = std::make_unique<TDmIntegracaoExterno>();
    TStatusIntegracao* p = e.get();
    const int n = static_cast<int>(ListaStatusIntegracao.size());
    auto* linha = new QWidget;
    linha->setFixedHeight(55);
    auto* l = new QHBoxLayout(linha);
    l->setContentsMargins(5, 5, 5, 5);
    const int imagem = plataforma == "IFOOD" ? 0 : plataforma == "TRAY" ? 1 : 2;
    auto* figura = new QLabel(QString::fromLatin1(plataforma.substr(0, 1)), linha);
    figura->setObjectName(QStringLiteral("imgIntegracao%1").arg(imagem));
    figura->setFixedSize(32, 32);
    figura->setAlignment(Qt::AlignCenter);
    figura->setStyleSheet(QStringLiteral("background:#2C3E50;color:white;border-radius:4px;"));
    l->addWidget(figura);
    e->lblInfo = new QLabel(Q(plataforma), linha);
    e->lblInfo->setAlignment(Qt::AlignCenter);
    e->lblInfo->setWordWrap(true);
    l->addWidget(e->lblInfo, 1);
    // Slot 1 is the outermost on the right.
    for (int s = 4; s >= 0; --s) {
        // The loop runs from 4 down to 0 because the layout adds from left to right, which puts
        // index 0 at the right edge.
        auto* b = new QPushButton(QString::fromUtf8(kSlot[s]), linha);
        l->addWidget(b);
        // The name joins platform, slot number and position in the list: the third slot of the
        // first platform "IFOOD" is "IFOOD_lbl30".
        b->setObjectName(Q(plataforma + "_lbl" + std::to_string(s + 1) + std::to_string(n)));
        b->setFixedSize(s == 4 ? 55 : 100, 45);
        PintarSlot(b, kLaranja);
        e->lbl[s] = b;
        const int slot = s;
        // Captures the raw pointer p, as e is moved into the list at the end of the method and
        // would be null afterwards.
        connect(b, &QPushButton::clicked, this, [this, p, slot] {
            ExecutarHandler(this, this, [this, p, slot] {
                if (slot == 0)
                    AtivarIntegracao(*p);
                else
                    ApresentarMensagens(*p, slot + 1);
            });
        });
        // Only the activation button shows at first. The others appear when login or status gives
        // them something to show.
        if (s > 0) b->hide();
    }
    rtgStatusIntegracoes->addWidget(linha);
    e->TimerAposLogin = new QTimer(linha);
    e->TimerAposLogin->setSingleShot(true);
    // One shot of 5 seconds, started after a successful login and order query. It belongs to the
    // row widget and is destroyed with it.
    e->TimerAposLogin->setInterval(5000);
    connect(e->TimerAposLogin, &QTimer::timeout, this, [this, p] { ExecutarHandler(this, this, [this, p] { AposLogin(*p); }); });
    // Must come before the push_back, because e is empty once it has been moved.
    CarregarFasesIntegracao(*e);
    ListaStatusIntegracao.push_back(std::move(e));
    return *p;
}

// Takes only the rows marked "SetarPedido" and appends them in table order. That order decides
// which phase button each one gets in AtualizarComandos.
void TfrmRegistroVenda::CarregarFasesIntegracao(TStatusIntegracao& e)
{
    try {
        if (!e.DmIntegracaoExterno->BuscarFasesIntegracao(e.Filtro())) return;
    } catch (const std::exception&) {
        return;   // the read has shown its message; the platform keeps its default phases
    }
    qv::MemTable& t = e.DmIntegracaoExterno->TabelaAcao();
    if (Vazia(t)) return;
    for (t.first(); !t.eof(); t.next())
        if (t.field("Variavel").asString() == "SetarPedido")
            e.SetarPedido.push_back({t.field("Funcao").asString(), t.field("Valor").asString(),
                                     t.field("TipoEntregaPedido").asString()});
}

// One button for both directions. Activation runs in stages: validation, login, order query, a
// pause and then the status read, and only that last stage sets Ativado. The overlay stays up from
// the login until AposLogin or a failure lifts it.
void TfrmRegistroVenda::AtivarIntegracao(TStatusIntegracao& e)
{
    if (e.lbl[0]->text() != QStringLiteral("Ativar")) {
        // Both flags must be false, because ConsultarPlataformas keeps polling while either one is
        // set.
        e.ReativarStatus = false;
        e.Ativado = false;
        e.lbl[0]->setText(QStringLiteral("Ativar"));
        PintarSlot(e.lbl[0], kLaranja);
        e.lblInfo->setText(QStringLiteral("Desativado"));
        for (int s = 1; s < 5; ++s) e.lbl[s]->hide();
        return;
    }
    try {
        if (!e.DmIntegracaoExterno->ValidarIntegracao(e.Filtro())) return;
    } catch (const std::exception&) {
        return;   // the read has shown its message; the platform stays off and "Ativar" can be pressed again
    }
    qv::MemTable& v = e.DmIntegracaoExterno->TabelaAcao();
    // The comma expression moves to the first row before reading it. Any answer other than "OK" is
    // shown as it is in the row's label, and the platform stays off.
    const std::string valor = Vazia(v) ? std::string() : (v.first(), v.field("Valor").asString());
    if (valor != "OK") {
        e.lblInfo->setText(Q(valor));
        return;
    }
    e.Mensagens.clear();
    e.Reabertura.clear();
    for (int s = 1; s < 5; ++s) e.lbl[s]->hide();
    FStatusIntegracao = &e;
    ocupado(QStringLiteral("Carregando Integração..."));
    // The answers act on the entry they were started for, whatever was activated since.
    TStatusIntegracao* alvo = &e;
    e.DmIntegracaoExterno->IntegracaoLogin(
        e.Filtro() + "&",
        [this, alvo] {
            alvo->lblInfo->setText(QStringLiteral("Erro obtendo Login. Verificar Configuração Integração."));
            livre();
        },
        [this, alvo] {
            qv::MemTable& l = alvo->DmIntegracaoExterno->TabelaLogin();
            if (!Vazia(l)) {
                l.first();
                alvo->lblInfo->setText(Q(l.field("nomeLoja").asString()));
            }
            // The connection log becomes available as soon as the login succeeds, even if the
            // order query after it fails.
            alvo->lbl[4]->show();
            bool ok = false;
            try {
                ok = alvo->DmIntegracaoExterno->ConsultaPedidosIntegracao(alvo->Filtro());
            } catch (const std::exception&) {
                ok = false;
            }
            // The status is read after a pause of the platform, without holding the screen.
            if (ok)
                alvo->TimerAposLogin->start();
            else
                livre();
        });
}

// The last stage of the activation. AtualizarStatusIntegracao catches the failures of its own
// read, so livre is reached in that case too and the overlay doesn't stay up.
void TfrmRegistroVenda::AposLogin(TStatusIntegracao& e)
{
    e.TimerAposLogin->stop();
    AtualizarStatusIntegracao(e);
    livre();
}

// Reads the platform's status rows and applies them to the flags, the buttons and the message
// lists. If the read fails, only the label changes: the flags and the messages from the last good
// read are kept.
void TfrmRegistroVenda::AtualizarStatusIntegracao(TStatusIntegracao& e)
{
    bool ok = false;
    try {
        ok = e.DmIntegracaoExterno->IntegracaoStatus(e.Filtro() + "&");
    } catch (const std::exception&) {
        ok = false;
    }
    if (!ok) {
        e.lblInfo->setText(QStringLiteral("Erro obtendo Status."));
        return;
    }
    e.Mensagens.clear();
    e.Reabertura.clear();
    qv::MemTable& t = e.DmIntegracaoExterno->TabelaStatus();
    // Builds a message from the row the cursor is on at the moment of the call. Only the code
    // differs between kinds of row, so it is passed in.
    auto mensagem = [&t](const std::string& codigo) {
        return TStatusMensagens{codigo, t.field("Status").asString(), t.field("MensagemTitulo").asString(),
                                t.field("MensagemSubTitulo").asString(), t.field("MensagemDescricao").asString()};
    };
    if (!Vazia(t))
        for (t.first(); !t.eof(); t.next()) {
            const std::string tipo = t.field("TipoStatus").asString();
            if (tipo == "PRINCIPAL") {
                if (t.field("Status").asString() == "ABERTO") {
                    // Set when the platform reports open and cleared only when the user
                    // deactivates it. It keeps the polling alive while the shop is closed.
                    e.ReativarStatus = true;
                    e.Ativado = true;
                    e.lbl[0]->setText(QStringLiteral("Desativar"));
                    PintarSlot(e.lbl[0], kVerde);
                    e.lblInfo->setText(QStringLiteral("Aberto"));
                    if (e.nome == "IFOOD") e.lbl[3]->show();
                } else {
                    // ReativarStatus is left alone here: a platform that was open and then closes
                    // is still polled and becomes active again by itself when it reports "ABERTO".
                    e.Ativado = false;
                    e.lbl[0]->setText(QStringLiteral("Ativar"));
                    PintarSlot(e.lbl[0], kLaranja);
                    e.lblInfo->setText(QStringLiteral("Fechado - Verifique Mensagens"));
                    for (int s = 1; s < 5; ++s) e.lbl[s]->hide();
                }
                e.Mensagens.push_back(mensagem(t.field("Operacao").asString() + " : " + t.field("Codigos").asString()));
                // Comes after the hiding above, so the message button remains available for a
                // closed platform, whose label sends the user to the messages.
                e.lbl[2]->show();
            } else if (tipo == "REABERTURA") {
                if (e.nome != "IFOOD") continue;
                e.Reabertura.push_back(mensagem(t.field("Codigos").asString()));
                e.lbl[1]->show();
            } else if (tipo == "MENSAGEM") {
                e.Mensagens.push_back(mensagem(t.field("Codigos").asString()));
                e.lbl[2]->show();
            } else if (tipo == "RECONEXAO") {
                // The platform sets its own polling pace in seconds. With "30",
                // ConsultarPlataformas waits until more than 30 seconds have passed since the last
                // good access.
                e.IntervaloAcessoSegundos = TFuncoesAdicionais::STR_INT(t.field("Codigos").asString());
            }
        }
    // Done after the walk because the rows may come in any order: reopening options make no sense
    // once the platform is known to be open.
    if (e.nome == "IFOOD" && e.Ativado) e.lbl[1]->hide();
}

void TfrmRegistroVenda::ConsultarPlataformas()
{
    for (auto& p : ListaStatusIntegracao) {
        TStatusIntegracao& e = *p;
        // Skips platforms never opened or switched off by the user. One that was open and has
        // since closed passes, because of ReativarStatus.
        if (!e.Ativado && !e.ReativarStatus) continue;
        // The interval must have passed completely: with a last access at 10:00:00 and 30 seconds,
        // a cycle at 10:00:30 still skips the platform and one at 10:00:31 polls it. Cycles run
        // some 10 seconds apart, so the real pace is coarser.
        if (e.UltimoAcessoLoja.addSecs(e.IntervaloAcessoSegundos) >= Agora()) continue;
        bool ok = false;
        try {
            ok = e.DmIntegracaoExterno->ConsultaPedidosIntegracao(e.Filtro());
        } catch (const std::exception&) {
            ok = false;
        }
        // A failed query leaves UltimoAcessoLoja as it was, so the platform is tried again in the
        // next cycle instead of waiting for a whole interval.
        if (!ok) continue;
        AtualizarStatusIntegracao(e);
        e.UltimoAcessoLoja = Agora();
    }
}

// Finds the platform by reference when there is one and otherwise by a name contained in texto.
// The result may be null and points to an entry owned by ListaStatusIntegracao.
TStatusIntegracao* TfrmRegistroVenda::LocalizarIntegracao(const std::string& texto, std::int64_t integracaoRef)
{
    if (integracaoRef > 0) {
        for (auto& e : ListaStatusIntegracao)
            if (e->IntegracaoRef == std::to_string(integracaoRef)) return e.get();
        // A reference that matches nothing doesn't fall back to the name, as that could pick
        // another integration of the same platform and send a command to the wrong one.
        return nullptr;
    }
    for (auto& e : ListaStatusIntegracao)
        if (texto.find(e->nome) != std::string::npos) return e.get();
    return nullptr;
}

// Shows one of the row's lists in the shared message panel. Slots count from 1: slot 5 reads the
// connection log at that moment, while the others show what the last status read stored.
void TfrmRegistroVenda::ApresentarMensagens(TStatusIntegracao& e, int slot)
{
    HabilitarTela(false);
    lvwApresentaMensagem->clear();
    auto linha = [this](const std::string& a, const std::string& b, const std::string& c, const std::string& d) {
        auto* it = new QTreeWidgetItem(lvwApresentaMensagem);
        it->setText(0, Q(a));
        it->setText(1, Q(b));
        it->setText(2, Q(c));
        it->setText(3, Q(d));
    };
    QString titulo;
    if (slot == 5) {
        titulo = QStringLiteral("Log Conexão");
        try {
            if (DmIntegracao->BuscarLog("integracao_ref=" + enc(e.IntegracaoRef))) {
                qv::MemTable& t = DmIntegracao->TabelaLog();
                if (!Vazia(t))
                    for (t.first(); !t.eof(); t.next())
                        linha(t.field("DataHora").asString() + " : " + t.field("Comando").asString(),
                              t.field("Codigo").asString(), t.field("Tipo").asString(), t.field("Mensagem").asString());
            }
        } catch (const std::exception&) {
            // the read showed its message; the log list shows what was read
            TFuncoesApoioSistema::GravarLogFalha("TfrmRegistroVenda (log da integração)");
        }
    } else {
        // Slots 3 and 4 show the same messages and differ only in the title; slot 2 has its own
        // list.
        const auto& lista = slot == 2 ? e.Reabertura : e.Mensagens;
        titulo = slot == 2 ? QStringLiteral("Reabertura") : slot == 3 ? QStringLiteral("Mensagens") : QStringLiteral("Interrupções");
        for (const TStatusMensagens& m : lista) linha(m.Codigo, m.Status, m.Titulo, m.SubTitulo + " : " + m.Descricao);
    }
    if (lvwApresentaMensagem->topLevelItemCount() > 0)
        lvwApresentaMensagem->setCurrentItem(lvwApresentaMensagem->topLevelItem(0));
    lblApresentaMensagem->setText(titulo);
    mostrarPainel(rtgApresentaMensagem);
}

// ---------------------------------------------------------------- detail, log, print

void TfrmRegistroVenda::lblComandoDetalheVendaSombraClick()
{
    if (!lvwVendas->currentItem()) return alerta(kSelecione);
    ocupado(QStringLiteral("Carregando Detalhe Venda..."));
    if (!PosicionarVenda()) return livre();
    // Key and company are taken before the reads start. Their answers may come after a refresh has
    // moved the cursor or reloaded the table.
    const std::int64_t chave = VendaSelecionada();
    const std::string empresa = std::to_string(DmRegistroVendas->Tabela().field("Empresa_Ref").asInteger());
    auto falha = [this] { livre(); };
    // The three reads are chained, each started by the answer to the one before, so
    // preencherDetalhe runs once items, address and coupons are all there. The position of the
    // failure callback differs: it comes last for the items and coupons, but before the success
    // callback for the address.
    DmRegistroCompleto->BuscarItem(
        "codregistro=" + std::to_string(chave),
        [this, chave, empresa, falha] {
            DmEmpresaEndereco->Buscar(
                "codEmpresa=" + empresa, falha, [this, chave, falha] {
                    DmRegistroCompleto->BuscarCupomDesconto(
                        "codregistro=" + std::to_string(chave), [this, chave] { preencherDetalhe(chave); }, falha);
                });
        },
        falha);
}

// Fills the detail page from the sales table and the three answers. It leaves the sales cursor
// past the sale's last row, so code that reads the current sale afterwards must call
// PosicionarVenda again.
void TfrmRegistroVenda::preencherDetalhe(std::int64_t chave)
{
    qv::MemTable& v = DmRegistroVendas->Tabela();
    // Located again by key, for the cursor may have moved during the reads. If a refresh has
    // removed the sale, the overlay is lifted and the page isn't opened.
    if (Vazia(v) || !v.locate("Parcela_Ref", qv::Value::integer(chave))) {
        livre();
        return;
    }
    lblCliente->setText(Q(v.field("Empresa_Razao").asString() + "(" + v.field("Descricao").asString() + ")   " +
                          v.field("Referencia").asString()));
    qv::MemTable& end = DmEmpresaEndereco->Tabela();
    lblEndereco1->clear();
    lblEndereco2->clear();
    lblContato->clear();
    if (!Vazia(end)) {
        end.first();
        // An address answer may lack some columns. A missing one gives an empty text instead of a
        // lookup on a field that isn't there.
        auto f = [&end](const char* n) { return end.fieldIndex(n) >= 0 ? end.field(n).asString() : std::string(); };
        lblEndereco1->setText(Q(f("Logradouro") + ", " + f("Numero") + " Comp:" + f("Complemento")));
        lblEndereco2->setText(Q(f("Cep") + " " + f("Bairro") + " " + f("Cidade") + " " + f("Estado")));
        lblContato->setText(Q(f("Contato") + " " + f("Telefone") + " " + f("Email")));
    }
    lblObs->setText(QStringLiteral("Obs Pedido: ") + Q(v.field("Obs").asString()));

    lvwItens->clear();
    qv::MemTable& itens = DmRegistroCompleto->TabelaItem();
    if (!Vazia(itens))
        for (itens.first(); !itens.eof(); itens.next()) {
            auto* it = new QTreeWidgetItem(lvwItens);
            // The line total is computed here from quantity and unit price: 1.5 at 10.00 is shown
            // as "1.50", "R$ 10.00" and "R$ 15.00".
            const double q = itens.field("Quantidade").asFloat(), u = itens.field("ValorUnitario").asFloat();
            it->setData(0, Qt::UserRole, static_cast<qlonglong>(itens.field("Referencia").asInteger()));
            it->setText(0, Q(itens.field("Produto_Ref").asString()));
            it->setText(1, Q(itens.field("Produto_Desc").asString()));
            it->setText(2, Q(Dinheiro(q)));
            it->setText(3, Q("R$ " + Dinheiro(u)));
            it->setText(4, Q("R$ " + Dinheiro(q * u)));
            it->setText(5, Q(itens.field("Obs").asString()));
        }

    lvwPagamentos->clear();
    Currency frete, despesa, total;
    // Walks the sale's rows from the located one until the key changes, with one payment line per
    // row. It relies on the same adjacency of rows as the sales list.
    for (; !v.eof() && v.field("Parcela_Ref").asInteger() == chave; v.next()) {
        auto* it = new QTreeWidgetItem(lvwPagamentos);
        it->setData(0, Qt::UserRole, static_cast<qlonglong>(v.field("Referencia").asInteger()));
        it->setText(0, Q("R$ " + Dinheiro(v.field("ValorACobrar").asCurrency().toDouble()) + " " +
                         v.field("MetodoPagamento").asString()));
        const Currency troco = v.field("TrocoPara").asCurrency();
        it->setText(1, troco > Currency() ? Q("Troco Para R$ " + Dinheiro(troco.toDouble())) : QString());
        frete += v.field("Frete").asCurrency();
        despesa += v.field("Despesa").asCurrency();
        total += v.field("ValorTotal").asCurrency();
    }

    lvwCupons->clear();
    qv::MemTable& cupons = DmRegistroCompleto->TabelaCupom();
    if (!Vazia(cupons))
        for (cupons.first(); !cupons.eof(); cupons.next())
            lvwCupons->addItem(Q(cupons.field("descricao").asString() + " R$ " + Dinheiro(cupons.field("valor").asFloat())));

    // The subtotal is derived, not read. With rows of 30.00 and 20.00, freight adding up to 5.00
    // and expenses to 1.00, it is 50.00 - 5.00 - 1.00 = 44.00.
    lblSubTotal->setText(Q("SubTotal R$ " + Dinheiro((total - frete - despesa).toDouble())));
    lblFrete->setText(Q("Frete R$ " + Dinheiro(frete.toDouble())));
    lblDespesa->setText(Q("Despesa R$ " + Dinheiro(despesa.toDouble())));
    lblTotalPedido->setText(Q("TotalPedido R$ " + Dinheiro(total.toDouble())));
    livre();
    SelecionarAba(true);
}

// Opens the panel first and fills it when the answer arrives. The screen stays disabled until
// btnLogRetorno closes the panel.
void TfrmRegistroVenda::lblbtnComandoLogVendaClick()
{
    if (!lvwVendas->currentItem()) return alerta(kSelecione);
    HabilitarTela(false);
    mostrarPainel(rtgLog);
    ocupado(QStringLiteral("Carregando Log Venda..."));
    DmRegistroVendas->BuscarVendasLog(
        "idregistro=" + std::to_string(VendaSelecionada()), [this] { livre(); },
        [this] {
            lvwLog->clear();
            qv::MemTable& t = DmRegistroVendas->TabelaLog();
            if (!Vazia(t))
                for (t.first(); !t.eof(); t.next()) {
                    auto* it = new QTreeWidgetItem(lvwLog);
                    it->setData(0, Qt::UserRole, static_cast<qlonglong>(t.field("Referencia").asInteger()));
                    it->setText(0, Q(t.field("Descricao").asString()));
                    it->setText(1, Q(t.field("Usuario_Nome").asString()));
                    it->setText(2, Q(t.field("StatusVenda").asString()));
                    it->setText(3, Q(t.field("HoraMovimento").asString()));
                }
            if (lvwLog->topLevelItemCount() > 0) lvwLog->setCurrentItem(lvwLog->topLevelItem(0));
            livre();
        });
}

void TfrmRegistroVenda::lblComandoDetalheVendaImprimirClick()
{
    const std::int64_t chave = VendaSelecionada();
    if (chave > 0) ImprimirVenda(chave);
    SelecionarAba(false);
}

// The single way out of the print flow, for success and failure. It clears the flag that blocks a
// second print and the process number that the polling needs. An empty message means success and
// shows nothing.
void TfrmRegistroVenda::terminarImpressao(const std::string& mensagem)
{
    TimerEsperaProcesso->stop();
    isGerandoRelatorio = false;
    RefProcessoRelatorio = 0;
    livre();
    if (!mensagem.empty()) alerta(mensagem);
}

// Starts a print in steps: choose the report, obtain a process number, request the report filtered
// to this sale, then let the timer wait for the result. The method returns with the overlay up;
// TimerEsperaProcessoTimer or a failure lifts it through terminarImpressao.
void TfrmRegistroVenda::ImprimirVenda(std::int64_t registroRef)
{
    // One print at a time, because process number, version and timer are shared members that a
    // second request would overwrite.
    if (isGerandoRelatorio) return;
    isGerandoRelatorio = true;
    ocupado(QStringLiteral("Gerando Pedido..."));
    try {
        const TConfigG* s = GetConfig();
        TClassEmitirRelatorio pedido;
        bool achou = false;
        try {
            achou = DmGerarRelatorio->RetornoReferenciaRelatorio("Pedido Ifood");
        } catch (const std::exception&) {
            achou = false;
        }
        if (achou && !Vazia(DmGerarRelatorio->TabelaReferencia())) {
            qv::MemTable& r = DmGerarRelatorio->TabelaReferencia();
            pedido.Referencia_Ref = static_cast<std::int32_t>(r.field("Referencia").asInteger());
            pedido.Personalizado = r.field("Personalizado").asBoolean();
        } else {
            // Used when the lookup fails or finds nothing, so a sale can still be printed with the
            // standard, non-personalised report.
            pedido.Referencia_Ref = 44;
            pedido.Personalizado = false;
        }
        // Built from the login and location references, so 12 and 3 give "12_3", or "0_0" without
        // a configuration. The copy in FVersao is needed later, when the finished file is fetched
        // under the same version.
        pedido.versao = s ? std::to_string(s->ReferenciaLogin) + "_" + std::to_string(s->ReferenciaLocal) : "0_0";
        FVersao = pedido.versao;
        TDmProcesso processo;
        bool lido = false;
        try {
            lido = processo.Buscar("novoProcesso=S");
        } catch (const std::exception&) {
            lido = false;
        }
        const TInicioProcesso inicio = lido ? processo.Linha() : TInicioProcesso{};
        // Three ways to have no usable process: the read failed, its content reports an error, or
        // the number is below 1. The first test also covers the default-built value used when
        // nothing was read.
        if (!lido || qv::toUpperAscii(inicio.Conteudo).find("ERRO") != std::string::npos || inicio.Referencia < 1)
            return terminarImpressao(kErroRelatorio);
        RefProcessoRelatorio = inicio.Referencia;
        pedido.Processo_Ref = static_cast<std::int32_t>(inicio.Referencia);
        auto tabela = std::make_unique<TClassEmitirRelatorioTabela>();
        tabela->Tabela = "Registro";
        tabela->Filtro = "R.Referencia = " + std::to_string(registroRef);
        pedido.ListaClassEmitirRelatorioTabela->Add(std::move(tabela));
        if (!DmGerarRelatorio->EmitirRelatorio(pedido)) return terminarImpressao(kErroRelatorio);
        // The first check comes after 2 seconds, so a quick report opens soon; the timer handler
        // then lengthens the interval to 5 seconds for the checks that follow.
        TimerEsperaProcesso->setInterval(2000);
        TimerEsperaProcesso->start();
    } catch (const std::exception&) {
        terminarImpressao(kErroRelatorio);
    }
}

// Asks once for the state of the process and decides: an error ends the print, completion fetches
// and opens the file, and anything else waits for another round.
void TfrmRegistroVenda::TimerEsperaProcessoTimer()
{
    if (RefProcessoRelatorio <= 0) return;
    TimerEsperaProcesso->setInterval(5000);
    TimerEsperaProcesso->stop();
    try {
        TDmProcesso processo;
        bool lido = false;
        try {
            lido = processo.Buscar("id=" + std::to_string(RefProcessoRelatorio));
        } catch (const std::exception&) {
            lido = false;
        }
        const TInicioProcesso p = lido ? processo.Linha() : TInicioProcesso{};
        if (!lido || qv::toUpperAscii(p.Conteudo).find("ERRO") != std::string::npos) {
            terminarImpressao(kErroRelatorio);
        } else if (p.Percentual == 100 && !p.Conteudo.empty()) {
            // Ends the flow before the file is fetched. This clears isGerandoRelatorio, so the
            // last line of the method doesn't start the timer again, and it lifts the overlay
            // before a viewer or an alert appears.
            terminarImpressao("");
            const std::string arquivo = DmGerarRelatorio->ResgatarRelatorio(RefRelatorio, FVersao);
            if (!arquivo.empty() && std::filesystem::exists(arquivo))
                TDmGerarRelatorio::AbrirArquivo(arquivo);
            else if (!DmGerarRelatorio->ResgateFaltouPorDiscoCheio())
                alerta("Alerta#Erro Resgate arquivo relatório.");
        }
    } catch (const std::exception&) {
        terminarImpressao(kErroRelatorio);
    }
    // The flag is still set only when none of the branches above has ended the print, so this is
    // the sole place that schedules the next check.
    if (isGerandoRelatorio) TimerEsperaProcesso->start();
}
