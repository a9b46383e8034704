/*
 * Builds a record screen (search panel, command column, list and an edit area floating over the
 * list) and drives insert, edit, view, delete, save and cancel on a qv::MemTable. The constructor
 * builds and connects the controls; Configurar then attaches the table and the rights. A click
 * runs its handler through Executar; the handlers that work on the selected row first align the
 * table with the list in PosicionaTabelaPrincipal, and AlternarModoEdicao opens or closes the edit
 * area. With FLinkDireto, list items match rows by a tag holding "referencia"; otherwise they
 * match by position. The isEmInsersao and isEmEdicao flags must agree with the table's state.
 */
#include "uFrmGridPadrao.h"

#include <QChildEvent>
#include <QResizeEvent>
#include <QScrollArea>
#include <QTimer>

#include <QScrollArea>
#include <QShortcut>
#include <QScrollBar>

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <cctype>

#include "datetime.h"
#include "ini_file.h"
#include "uDMBase.h"
#include "uDefBancoDados.h"
#include "uFuncoesApoio.h"
#include "uEncaixeTela.h"
#include "uLoading.h"
#include "ufrmFiltroAvancado.h"
#include "ufrmPosicaoCampos.h"

// Returns a reference to one function kept for the whole program, so the host assigns it once and
// all screens use it. It is empty until then, which is why lblConsultarLogClick tests it before
// calling.
std::function<void(std::int32_t, const std::string&)>& AbrirLogRegistro()
{
    static std::function<void(std::int32_t, const std::string&)> f;
    return f;
}

// Same pattern as AbrirLogRegistro. An unassigned function counts as online: lblConsultarLogClick
// refuses only when one is set and it answers false.
std::function<bool()>& PodeExecutarRotinaOnline()
{
    static std::function<bool()> f;
    return f;
}

namespace {

// Esc typed in an open drop-down list (a list box's items, a calendar, a menu) is the list's: it
// closes the list and nothing else. The key is offered as a shortcut before the list sees it, and
// the list already closes while it is offered, so the screen's Esc ("Cancelar") cannot tell it
// apart afterwards: the offer is taken here, while the list is still open.
class TEscDaListaAberta : public QObject {
public:
    using QObject::QObject;
    // Called by each screen's ligarEventos, but only the first call installs a filter. The
    // QPointer clears when the application destroys the filter, so it never blocks a new one with
    // a stale pointer.
    static void Instalar()
    {
        // one filter for the application (it goes with it)
        static QPointer<TEscDaListaAberta> filtro;
        if (filtro || !qApp) return;
        filtro = new TEscDaListaAberta(qApp);
        qApp->installEventFilter(filtro);
    }

protected:
    // Accepting a ShortcutOverride tells Qt that the key is wanted as an ordinary key press, so
    // the QShortcut on the screen does not fire for it. Esc with a modifier is not touched.
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::ShortcutOverride) return false;
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() != Qt::Key_Escape || k->modifiers() != Qt::NoModifier) return false;
        auto* w = qobject_cast<QWidget*>(o);
        QWidget* janela = w ? w->window() : nullptr;
        // A popup is a top-level window of its own, so the window type tells a key typed in an
        // open list from one typed in the form's inputs. Those fall through and reach the
        // "Cancelar" shortcut.
        if (!janela || janela->windowType() != Qt::Popup || !janela->isVisible()) return false;
        k->accept();   // the key press then goes to the list, which closes itself
        return true;
    }
};

// The edit panel's scroll area: wants the room its form wants (a plain scroll area asks for a
// fixed size), and lets the panel's white show through. Its content fills the panel and scrolls
// only when the panel is shorter (or narrower) than the content's least size. A resizable
// scroll area would take the content's preferred height instead as soon as a caption inside
// wraps its text (its layout then answers a height for each width, and that answer is the
// preferred one), so a screen with room for everything still scrolled its lower commands away.
class TRolagemEdicao : public QScrollArea {
public:
    explicit TRolagemEdicao(QWidget* pai) : QScrollArea(pai)
    {
        // Leaves the content's size to Ajustar. With a resizable area Qt would set the size too,
        // and the two would compete.
        setWidgetResizable(false);
        setFrameShape(QFrame::NoFrame);
        setStyleSheet(QStringLiteral("QScrollArea{background:transparent;}"));
        viewport()->setAutoFillBackground(false);
        // When something inside the content changes, the layout request reaches the content; when
        // the content's own hint changes, the request goes to its parent, the viewport. Both are
        // watched for that reason.
        viewport()->installEventFilter(this);
        // only for an edit area that does not fit: what needs it is reported by the fit check
        MarcarRolagemDeReserva(this);
    }
    // Use this instead of setWidget alone: the filter and the first Ajustar are what give the
    // content a size. The scroll area owns the content from here on.
    void DefinirConteudo(QWidget* conteudo)
    {
        setWidget(conteudo);
        conteudo->installEventFilter(this);
        Ajustar();
    }
    // Asks for the content's preferred size plus the frame on both sides. Content that has no
    // valid preferred size falls back to its minimum hint. TfrmGridPadrao::sizeHint gets this
    // value through the layout of rtgEdicao.
    QSize sizeHint() const override
    {
        if (!widget()) return QScrollArea::sizeHint();
        QSize s = widget()->sizeHint();
        if (!s.isValid()) s = widget()->minimumSizeHint();
        return s + QSize(2 * frameWidth(), 2 * frameWidth());
    }
    // Zero lets the layout make the area shorter than its content; the scroll bars then cover the
    // difference. A larger minimum would push the commands below it out of the panel.
    QSize minimumSizeHint() const override { return {0, 0}; }

protected:
    void resizeEvent(QResizeEvent* e) override
    {
        QScrollArea::resizeEvent(e);
        Ajustar();
    }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        const bool r = QScrollArea::eventFilter(o, e);
        // the content's least size may have changed (a panel shown or hidden in it)
        if ((o == widget() || o == viewport()) && e->type() == QEvent::LayoutRequest) Ajustar();
        return r;
    }

private:
    // The content's least size, as a layout would give it (a widget that may not shrink keeps
    // its preferred size).
    static QSize Minimo(const QWidget* c)
    {
        // An explicit minimum wins on each axis. Without one, the size policy decides: a policy
        // with the shrink flag (Preferred, Expanding) gives the minimum hint, one without it
        // (Fixed, Minimum) gives the preferred size. Hints of -1, meaning none, end as 0.
        const QSize dica = c->sizeHint(), minDica = c->minimumSizeHint(), min = c->minimumSize();
        const QSizePolicy p = c->sizePolicy();
        const int l = min.width() > 0 ? min.width()
                                      : (p.horizontalPolicy() & QSizePolicy::ShrinkFlag ? minDica.width() : dica.width());
        const int a = min.height() > 0 ? min.height()
                                       : (p.verticalPolicy() & QSizePolicy::ShrinkFlag ? minDica.height() : dica.height());
        return {std::max(0, l), std::max(0, a)};
    }
    // Gives the content the larger of the room on show and its least size, after working out which
    // scroll bars that takes. It runs on a resize, on a layout request and when the content is
    // set.
    void Ajustar()
    {
        QWidget* c = widget();
        // Resizing the content can show or hide a bar, which resizes the viewport and leads back
        // here through resizeEvent. The flag stops that nested call.
        if (!c || FAjustando) return;
        FAjustando = true;
        const QSize min = Minimo(c);
        // This is the viewport's size as if no bar were shown, so the result does not depend on
        // the bars of the moment. Using the current viewport size could make a bar appear and
        // vanish in turns.
        const QSize vista = maximumViewportSize();
        const int barraV = verticalScrollBar()->sizeHint().width(), barraH = horizontalScrollBar()->sizeHint().height();
        bool rolaV = min.height() > vista.height();
        const bool rolaH = min.width() > vista.width() - (rolaV ? barraV : 0);
        // A horizontal bar takes height and may make a vertical one necessary. With a view of
        // 400x300, bars of 16 and a least size of 500x290, the height fits at first (290 <= 300),
        // but the width needs a bar, and 290 > 284 then asks for the vertical one as well.
        if (rolaH && !rolaV) rolaV = min.height() > vista.height() - barraH;
        // In the same example the room left is 384x284, which grows to the least size, 500x290.
        // When all fits, the content simply fills the view. A maximum size set on the content
        // still caps the result.
        const QSize s = QSize(vista.width() - (rolaV ? barraV : 0), vista.height() - (rolaH ? barraH : 0)).expandedTo(min);
        if (c->size() != s.boundedTo(c->maximumSize())) c->resize(s.boundedTo(c->maximumSize()));
        FAjustando = false;
    }
    bool FAjustando = false;
};

// A column of commands beside the list that scrolls upright when the window is too short for
// all of them: as wide as its commands, as tall as the list lets it be; shown and hidden with
// the panel it holds.
class TRolagemColuna : public QScrollArea {
public:
    // The column must be named before it comes here, since the area's name is derived from it:
    // pnlComandos gives pnlComandosRolagem. setWidget then moves the column out of its first
    // parent and into this area.
    TRolagemColuna(QWidget* pai, QWidget* coluna) : QScrollArea(pai)
    {
        setObjectName(coluna->objectName() + QStringLiteral("Rolagem"));
        setWidgetResizable(true);
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setStyleSheet(QStringLiteral("QScrollArea{background:transparent;}"));
        viewport()->setAutoFillBackground(false);
        setWidget(coluna);
        coluna->installEventFilter(this);
        // isHidden reads the column's own flag. isVisible would be false for any column while the
        // window has not been shown yet, and the area would start hidden.
        setVisible(!coluna->isHidden());
    }
    // The scroll bar's width is part of the request even while no bar shows, so the commands are
    // not cut when it appears.
    QSize sizeHint() const override
    {
        const QSize s = widget() ? widget()->sizeHint() : QSize();
        return {s.width() + verticalScrollBar()->sizeHint().width(), s.height()};
    }
    // The width never drops below the commands plus the bar, because sideways scrolling is off.
    // The height may go down to zero, as the vertical bar covers that case.
    QSize minimumSizeHint() const override
    {
        return {widget() ? widget()->minimumSizeHint().width() + verticalScrollBar()->sizeHint().width() : 0, 0};
    }
    // Screens keep showing and hiding the panel itself, for example pnlComandos, and the area
    // follows. Without this an empty strip would stay beside the list. The "ToParent" events also
    // arrive while the window is not on screen.
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o == widget() && (e->type() == QEvent::ShowToParent || e->type() == QEvent::HideToParent))
            setVisible(e->type() == QEvent::ShowToParent);
        // The column's commands changed, so the surrounding layout is asked to read both size
        // hints again.
        if (o == widget() && e->type() == QEvent::LayoutRequest) updateGeometry();
        return QScrollArea::eventFilter(o, e);
    }
};

// The events waiting are handled so the screen is drawn before it goes on; not while its window is
// being shown. Qt sends the show event before it puts the window on screen and makes its modality
// hold: work handled there (a server's answer, a click on the window below) would run first and
// keep the window off the screen until it ends.
void processar(const QWidget* tela)
{
    const QWidget* janela = tela->window();
    const QWindow* nativa = janela->windowHandle();
    // Visible to Qt but not yet on the native side means the window is in the middle of being
    // shown. A window not shown at all, as when the constructor runs, passes the test and its
    // events are handled.
    if (janela->isVisible() && !(nativa && nativa->isVisible())) return;
    QApplication::processEvents();
}

const QString msgSelecione = QStringLiteral("Alerta#Selecione um registro válido para acessar esta função. Entrada Abortada.");

} // namespace

// The order counts: the controls must exist before they are connected, and the flags must be set
// before AlternarModoEdicao, which reads vApoio and isPesquisa. The screen starts as a list with
// no edit area and no search panel.
TfrmGridPadrao::TfrmGridPadrao(QWidget* owner, TModoCriacao modo) : TfrmPadrao(owner, modo)
{
    montarComponentes();
    ligarEventos();
    // FormCreate
    rtgFiltroAvancado->hide();
    ListBox1->hide();
    isTabelaRegistro = vApoio = FPaginacao = false;
    FPaginacaoNumeroPagina = 1;
    FPaginacaoNumeroRegistros = 10;
    FRetornoPosicao = 0;
    FCarregarGridPadraoComEnter = false;
    lytPagina->hide();
    // the accessory commands are counted when the descendant's constructor has run too
    QTimer::singleShot(0, this, [this] { ContarItensAcessorio(); });
    isEmInsersao = isEmEdicao = isPesquisa = AntVisualiza = false;
    rtgEdicao->setStyleSheet(QStringLiteral("QFrame#rtgEdicao{background:white;border:2px solid %1;}").arg(CorCss(0xFFFFD700)));
    rtgAguarde->setStyleSheet(QStringLiteral("QFrame#rtgAguarde{background:white;border:2px solid %1;}").arg(CorCss(0xFFFFD700)));
    rtgEdicao->hide();
    pnlPesquisa->setVisible(isPesquisa);
    btnRetorna->hide();
    // The null tab control skips the input hooks and the field binding, which must not run while
    // the descendant's own constructor has still to run.
    AlternarModoEdicao(false, false, nullptr);
}

TfrmGridPadrao::~TfrmGridPadrao() = default;

QSize TfrmGridPadrao::sizeHint() const
{
    QSize s = TfrmPadrao::sizeHint();
    // the search panel's inputs stand at fixed places; the window shows them whole
    const int fora = std::max(0, width() - pnlPesquisa->width());
    // right() is the last pixel inside, hence the 1. If the rightmost child ends at x = 849, the
    // panel needs 850 pixels, and with the least margin of 20 the window asks for 870.
    s.setWidth(std::max(s.width(), pnlPesquisa->childrenRect().right() + 1 + std::max(fora, 20)));
    // the edit area stands 35 px in from the top left and 20 px from the other sides
    if (QWidget* area = rtgEdicao) {
        // The 55 is the 35 and 20 that posicionarEdicao leaves around the area, so the two must
        // change together. An area that asks for 600x400 needs 655x455 of lytPrincipal, plus
        // whatever the window holds outside lytPrincipal.
        const QSize e = area->sizeHint();
        const int foraH = std::max(0, height() - lytPrincipal->height());
        s = s.expandedTo(QSize(e.width() + 55 + std::max(0, width() - lytPrincipal->width()), e.height() + 55 + foraH));
    }
    return s;
}

// Creates a command in the accessory panel and returns its label for the caller to connect. The
// name "Imprimir" gives the frame btnImprimir and the label lblbtnImprimir. Adding it also raises
// the ChildAdded event that eventFilter uses to bring back a panel hidden as empty.
TLabelClicavel* TfrmGridPadrao::ComandoAcessorio(const QString& nome, const QString& texto)
{
    TBotaoComando b = CriarBotaoComando(pnlAcessorio, QStringLiteral("btn") + nome, QStringLiteral("lblbtn") + nome, texto);
    b.rtg->setMaximumHeight(b.rtg->minimumHeight());   // a button's height, however tall the panel
    if (!pnlAcessorio->layout()) new QVBoxLayout(pnlAcessorio);
    // one under the other from the top, the room left below them
    if (auto* v = qobject_cast<QBoxLayout*>(pnlAcessorio->layout())) {
        // The stretch has to stay last. The first command adds itself and a stretch, two entries;
        // the second finds the stretch at index 1 and is inserted there, pushing it to index 2.
        const int n = v->count();
        if (n > 0 && v->itemAt(n - 1)->spacerItem()) {
            v->insertWidget(n - 1, b.rtg);
        } else {
            v->addWidget(b.rtg);
            v->addStretch(1);
        }
    } else {
        pnlAcessorio->layout()->addWidget(b.rtg);
    }
    return b.lbl;
}

// Hides the accessory panel when it has no commands. Both the constructor's zero timer and
// FormShow call it, and the first to arrive does the work; the flag turns the other into a no-op.
void TfrmGridPadrao::ContarItensAcessorio()
{
    if (FItensAcessorioContados) return;
    FItensAcessorioContados = true;
    if (!cmdPadrao->IsAcessorio || !pnlAcessorio->isVisibleTo(this)) return;
    SomaItensAuxiliar = 0;
    // The panel's layout is also among its children, so only widgets are counted.
    for (QObject* c : pnlAcessorio->children())
        if (c->isWidgetType()) ++SomaItensAuxiliar;
    if (SomaItensAuxiliar == 0) {
        pnlAcessorio->hide();
        cmdPadrao->IsAcessorio = false;
        // Tells eventFilter that the panel was hidden for being empty, not for lack of permission,
        // so that a command added later may show it again.
        FAcessorioOcultoVazio = true;
    }
    pnlAcessorio->setEnabled(cmdPadrao->IsAcessorio && rtgEdicao->isHidden());
}

// Creates the controls and gives them their object names. The names matter: the constructor's
// style sheets select rtgEdicao and rtgAguarde by them, and TRolagemColuna builds its own from the
// column's.
void TfrmGridPadrao::montarComponentes()
{
    auto nome = [](QObject* o, const char* n) { o->setObjectName(QString::fromLatin1(n)); };

    // search panel
    pnlPesquisa = new QFrame(lytPrincipal);
    nome(pnlPesquisa, "pnlPesquisa");
    pnlPesquisa->setMinimumHeight(92);
    Label2 = new QLabel(QStringLiteral("Campo pesquisa"), pnlPesquisa);
    nome(Label2, "Label2");
    SetHint(Label2, QStringLiteral("Clique 2 vezes na coluna para alterar o campo de pesquisa"));
    Label2->move(8, 4);
    cbxCampoPesquisa = new QComboBox(pnlPesquisa);
    nome(cbxCampoPesquisa, "cbxCampoPesquisa");
    cbxCampoPesquisa->setGeometry(8, 26, 140, 26);
    cbxCampoPesquisa2 = new QComboBox(pnlPesquisa);
    nome(cbxCampoPesquisa2, "cbxCampoPesquisa2");
    cbxCampoPesquisa2->setGeometry(8, 58, 140, 26);
    lblPesquisa = new QLabel(pnlPesquisa);
    nome(lblPesquisa, "lblPesquisa");
    SetHint(lblPesquisa, Hint(Label2));
    lblPesquisa->setGeometry(160, 4, 300, 20);
    lytPagina = new QWidget(pnlPesquisa);
    nome(lytPagina, "lytPagina");
    lytPagina->setGeometry(536, 53, 140, 30);
    auto* lp = new QHBoxLayout(lytPagina);
    lp->setContentsMargins(0, 0, 0, 0);
    lblPagina = new QLabel(QStringLiteral("Pág."), lytPagina);
    nome(lblPagina, "lblPagina");
    imgBotaoEsquerda = new TLabelClicavel(QStringLiteral("◀"), lytPagina);
    nome(imgBotaoEsquerda, "imgBotaoEsquerda");
    lblPaginaNumero = new QLabel(QStringLiteral("1"), lytPagina);
    nome(lblPaginaNumero, "lblPaginaNumero");
    imgBotaoDireita = new TLabelClicavel(QStringLiteral("▶"), lytPagina);
    nome(imgBotaoDireita, "imgBotaoDireita");
    lp->addWidget(lblPagina);
    lp->addWidget(imgBotaoEsquerda);
    lp->addWidget(lblPaginaNumero);
    lp->addWidget(imgBotaoDireita);
    btnBuscarCmd = CriarBotaoComando(pnlPesquisa, QStringLiteral("btnBuscar"), QStringLiteral("lblBtnBuscar"), QStringLiteral("Buscar"));
    btnBuscar = btnBuscarCmd.rtg;
    lblBtnBuscar = btnBuscarCmd.lbl;
    btnBuscar->move(448, 24);
    lytConfiguracao = new QWidget(pnlPesquisa);
    nome(lytConfiguracao, "lytConfiguracao");
    lytConfiguracao->setGeometry(690, 24, 30, 30);
    imgConfiguracao = new TLabelClicavel(QStringLiteral("⚙"), lytConfiguracao);
    nome(imgConfiguracao, "imgConfiguracao");
    imgConfiguracao->setGeometry(0, 0, 30, 30);
    auto filtro = CriarBotaoComando(pnlPesquisa, QStringLiteral("rtgFiltroAvancado"), QStringLiteral("lblFiltroAvancado"),
                                    QStringLiteral("Filtro Avançado"));
    rtgFiltroAvancado = filtro.rtg;
    lblFiltroAvancado = filtro.lbl;
    AjustarBotaoComando(rtgFiltroAvancado, true, 120);
    rtgFiltroAvancado->move(730, 24);
    auto log = CriarBotaoComando(pnlPesquisa, QStringLiteral("rtgConsultarLog"), QStringLiteral("lblConsultarLog"),
                                 QStringLiteral("Consultar Log"));
    rtgConsultarLog = log.rtg;
    lblConsultarLog = log.lbl;
    AjustarBotaoComando(rtgConsultarLog, true, 120);
    rtgConsultarLog->move(730, 58);
    // Just the search panel and the body below enter this layout. The edit area, ListBox1 and
    // rtgAguarde are plain children of lytPrincipal, so they float over the body and are placed by
    // setGeometry.
    lytPrincipalLayout->addWidget(pnlPesquisa);

    // body: commands | data
    auto* corpo = new QWidget(lytPrincipal);
    corpo->setObjectName(QStringLiteral("lytCorpo"));
    auto* hc = new QHBoxLayout(corpo);
    hc->setContentsMargins(0, 0, 0, 0);
    pnlComandos = new QFrame(corpo);
    nome(pnlComandos, "pnlComandos");
    auto* vc = new QVBoxLayout(pnlComandos);
    vc->setContentsMargins(4, 4, 4, 4);
    // Creates one command of the column and stores its two parts in the members passed by
    // reference. The order of the calls below is the order on screen.
    auto botao = [&](QFrame*& r, TLabelClicavel*& l, const char* nr, const char* nl, const char* texto) {
        auto b = CriarBotaoComando(pnlComandos, QString::fromLatin1(nr), QString::fromLatin1(nl), QString::fromUtf8(texto));
        r = b.rtg;
        l = b.lbl;
        vc->addWidget(r);
    };
    botao(btnOk, lblbtnOk, "btnOk", "lblbtnOk", "Ok");
    botao(btnInserir, lblbtnInserir, "btnInserir", "lblbtnInserir", "Inserir");
    botao(btnAlterar, lblbtnAlterar, "btnAlterar", "lblbtnAlterar", "Alterar");
    botao(btnExcluir, lblbtnExcluir, "btnExcluir", "lblbtnExcluir", "Excluir");
    botao(btnVisualizar, lblbtnVisualizar, "btnVisualizar", "lblbtnVisualizar", "Visualizar");
    botao(btnRetorna, lblbtnRetorna, "btnRetorna", "lblbtnRetorna", "Retornar");
    vc->addStretch();
    // From here pnlComandos lives inside the scroll area, but the code still shows, hides and
    // enables pnlComandos itself.
    hc->addWidget(new TRolagemColuna(corpo, pnlComandos));

    pnlDados = new QFrame(corpo);
    nome(pnlDados, "pnlDados");
    auto* hd = new QHBoxLayout(pnlDados);
    hd->setContentsMargins(0, 0, 0, 0);
    pnlAcessorio = new QFrame(pnlDados);
    nome(pnlAcessorio, "pnlAcessorio");
    // This layout is the one to which ComandoAcessorio adds its commands. The event filter is
    // installed now, before a command can be added, so that no ChildAdded is missed.
    new QVBoxLayout(pnlAcessorio);
    pnlAcessorio->installEventFilter(this);
    hd->addWidget(new TRolagemColuna(pnlDados, pnlAcessorio));
    rtgListagemCentro = new QFrame(pnlDados);
    nome(rtgListagemCentro, "rtgListagemCentro");
    auto* hl = new QHBoxLayout(rtgListagemCentro);
    hl->setContentsMargins(0, 0, 0, 0);
    HorzScrollBox1 = new QWidget(rtgListagemCentro);
    nome(HorzScrollBox1, "HorzScrollBox1");
    auto* vl = new QVBoxLayout(HorzScrollBox1);
    vl->setContentsMargins(0, 0, 0, 0);
    vl->setSpacing(0);
    // The heading row scrolls sideways with the list (its own scroll bars hidden).
    scrGridCabecalho = new QScrollArea(HorzScrollBox1);
    nome(scrGridCabecalho, "scrGridCabecalho");
    scrGridCabecalho->setFrameShape(QFrame::NoFrame);
    scrGridCabecalho->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrGridCabecalho->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrGridCabecalho->setWidgetResizable(true);
    // Created without a parent because setWidget takes ownership of it below. The same goes for
    // lytEdicaoConteudo further down.
    pnlGridCabecalho = new QWidget();
    nome(pnlGridCabecalho, "pnlGridCabecalho");
    pnlGridCabecalho->setMinimumHeight(28);
    scrGridCabecalho->setWidget(pnlGridCabecalho);
    scrGridCabecalho->setFixedHeight(28);
    lvwListagem = new TListViewPadrao(HorzScrollBox1, QStringLiteral("lvwListagem"));
    // Scrolling by pixel makes the list's bar count in pixels, as the heading's bar does. The
    // connection can then copy the value across and keep each title above its column.
    lvwListagem->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    connect(lvwListagem->horizontalScrollBar(), &QScrollBar::valueChanged, scrGridCabecalho->horizontalScrollBar(),
            &QScrollBar::setValue);
    vl->addWidget(scrGridCabecalho);
    vl->addWidget(lvwListagem);
    hl->addWidget(HorzScrollBox1, 1);
    pnlGridLateral = new QFrame(rtgListagemCentro);
    nome(pnlGridLateral, "pnlGridLateral");
    auto* vg = new QVBoxLayout(pnlGridLateral);
    btnInicioGrid = new TLabelClicavel(QStringLiteral("▲"), pnlGridLateral);
    nome(btnInicioGrid, "btnInicioGrid");
    SetHint(btnInicioGrid, QStringLiteral("Ir ao primeiro registro"));
    btnFimGrid = new TLabelClicavel(QStringLiteral("▼"), pnlGridLateral);
    nome(btnFimGrid, "btnFimGrid");
    SetHint(btnFimGrid, QStringLiteral("Ir ao último registro"));
    vg->addWidget(btnInicioGrid);
    vg->addStretch();
    vg->addWidget(btnFimGrid);
    hl->addWidget(pnlGridLateral);
    hd->addWidget(rtgListagemCentro, 1);
    hc->addWidget(pnlDados, 1);
    lytPrincipalLayout->addWidget(corpo, 1);

    // edit area (over the list)
    rtgEdicao = new QFrame(lytPrincipal);
    nome(rtgEdicao, "rtgEdicao");
    auto* ve = new QVBoxLayout(rtgEdicao);
    // A form taller than the panel scrolls: its inputs keep their natural height (squeezed rows
    // cut their text in half on a 720-pixel display).
    auto* rolagem = new TRolagemEdicao(rtgEdicao);
    nome(rolagem, "scrEdicao");
    lytEdicaoConteudo = new QWidget();
    nome(lytEdicaoConteudo, "lytEdicaoConteudo");
    lytEdicaoConteudo->setAutoFillBackground(false);
    rolagem->DefinirConteudo(lytEdicaoConteudo);
    ve->addWidget(rolagem, 1);
    // The save and cancel commands stand outside the scroll area, so they stay in view however
    // long the form is.
    lytEdicaoComandos = new QWidget(rtgEdicao);
    nome(lytEdicaoComandos, "lytEdicaoComandos");
    auto* he = new QHBoxLayout(lytEdicaoComandos);
    he->addStretch();
    auto g = CriarBotaoComando(lytEdicaoComandos, QStringLiteral("btnGravar"), QStringLiteral("lblbtnGravar"), QStringLiteral("Gravar"), 0xFF16A085);
    btnGravar = g.rtg;
    lblbtnGravar = g.lbl;
    auto c = CriarBotaoComando(lytEdicaoComandos, QStringLiteral("btnCancelar"), QStringLiteral("lblbtnCancelar"), QStringLiteral("Cancelar"), 0xFFE67E22);
    btnCancelar = c.rtg;
    lblbtnCancelar = c.lbl;
    he->addWidget(btnGravar);
    he->addWidget(btnCancelar);
    ve->addWidget(lytEdicaoComandos);

    ListBox1 = new QListWidget(lytPrincipal);
    nome(ListBox1, "ListBox1");
    rtgAguarde = new QFrame(lytPrincipal);
    nome(rtgAguarde, "rtgAguarde");
    lblAguarde = new QLabel(QStringLiteral("Carregando ..."), rtgAguarde);
    nome(lblAguarde, "lblAguarde");
    rtgAguarde->setGeometry(200, 150, 200, 60);
    lblAguarde->setGeometry(10, 10, 180, 40);
    rtgAguarde->hide();
    // Reports each resize of lytPrincipal to eventFilter, which places the edit area again, since
    // no layout does it.
    lytPrincipal->installEventFilter(this);
}

// Connects the commands to their handlers, each wrapped in Executar. Some pass their label to
// Executar and others pass null; saving and cancelling are among the latter and block a second run
// with a tag of their own.
void TfrmGridPadrao::ligarEventos()
{
    connect(lblbtnInserir, &TLabelClicavel::clicked, this, [this] { Executar(lblbtnInserir, [&] { btnInserirClick(lblbtnInserir); }); });
    connect(lblbtnAlterar, &TLabelClicavel::clicked, this, [this] { Executar(lblbtnAlterar, [&] { btnAlterarClick(lblbtnAlterar); }); });
    connect(lblbtnExcluir, &TLabelClicavel::clicked, this, [this] { Executar(lblbtnExcluir, [&] { btnExcluirClick(lblbtnExcluir); }); });
    connect(lblbtnVisualizar, &TLabelClicavel::clicked, this, [this] { Executar(lblbtnVisualizar, [&] { btnVisualizaClick(lblbtnVisualizar); }); });
    connect(lblbtnGravar, &TLabelClicavel::clicked, this, [this] { Executar(nullptr, [&] { btnGravarClick(lblbtnGravar); }); });
    connect(lblbtnCancelar, &TLabelClicavel::clicked, this, [this] { Executar(nullptr, [&] { btnCancelarClick(lblbtnCancelar); }); });
    // Esc in the edit panel is "Cancelar" (with its question); the panel goes wherever the
    // screen's content is hosted, so the key belongs to the content.
    TEscDaListaAberta::Instalar();
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), lytPrincipal);
    esc->setContext(Qt::WidgetWithChildrenShortcut);
    connect(esc, &QShortcut::activated, this, [this] {
        // In list mode Esc has nothing to cancel, so the key does nothing unless the cancel
        // command is shown.
        if (BotaoMostrado(btnCancelar)) Executar(nullptr, [&] { btnCancelarClick(lblbtnCancelar); });
    });
    connect(lblbtnOk, &TLabelClicavel::clicked, this, [this] { Executar(lblbtnOk, [&] { btnOkClick(lblbtnOk); }); });
    connect(lblbtnRetorna, &TLabelClicavel::clicked, this, [this] { Executar(lblbtnRetorna, [&] { lblbtnRetornaClick(lblbtnRetorna); }); });
    connect(lblBtnBuscar, &TLabelClicavel::clicked, this, [this] { Executar(nullptr, [&] { lblBtnBuscarClick(); }); });
    connect(lblFiltroAvancado, &TLabelClicavel::clicked, this, [this] { Executar(nullptr, [&] { lblFiltroAvancadoClick(); }); });
    connect(lblConsultarLog, &TLabelClicavel::clicked, this, [this] { Executar(nullptr, [&] { lblConsultarLogClick(lblConsultarLog); }); });
    connect(imgBotaoDireita, &TLabelClicavel::clicked, this, [this] { Executar(nullptr, [&] { imgBotaoDireitaClick(); }); });
    connect(imgBotaoEsquerda, &TLabelClicavel::clicked, this, [this] { Executar(nullptr, [&] { imgBotaoEsquerdaClick(); }); });
    connect(imgConfiguracao, &TLabelClicavel::clicked, this, [this] { Executar(nullptr, [&] { imgConfiguracaoClick(); }); });
    connect(btnInicioGrid, &TLabelClicavel::clicked, this, [this] { Executar(nullptr, [&] { btnInicioGridClick(); }); });
    connect(btnFimGrid, &TLabelClicavel::clicked, this, [this] { Executar(nullptr, [&] { btnFimGridClick(); }); });
    connect(lvwListagem, &QListWidget::itemClicked, this, [this](QListWidgetItem* it) {
        Executar(nullptr, [&] {
            // The table moves first, so AoSelecionarItem already finds the clicked record as the
            // current row.
            PosicionaTabelaPrincipal();
            AoSelecionarItem(lvwListagem, it, "lvwListagem");
        });
    });
    // The activated signal comes from a choice made by the user, not from code that fills the box
    // or changes its index, so filling the box does not rebuild the search inputs.
    connect(cbxCampoPesquisa, &QComboBox::activated, this, [this](int) {
        Executar(nullptr, [&] { CriarCamposPesquisa(1); });
    });
    connect(cbxCampoPesquisa2, &QComboBox::activated, this, [this](int) {
        Executar(nullptr, [&] { CriarCamposPesquisa(2); });
    });
    connect(ListBox1, &QListWidget::itemClicked, this, [this](QListWidgetItem* it) {
        Executar(nullptr, [&] {
            // PosicionadoFuncaoFiltro was set when a search input took the focus and says which of
            // the two opened the list. If that input no longer exists the pointer is null, and the
            // list just closes.
            QLineEdit* alvo = PosicionadoFuncaoFiltro == 2 ? SenderTEditFiltro2.data() : SenderTEditFiltro.data();
            if (alvo && it) {
                alvo->setText(it->text());
                alvo->setFocus();
            }
            ListBox1->hide();
        });
    });
    cbxCampoPesquisa->installEventFilter(this);
    cbxCampoPesquisa2->installEventFilter(this);
    installEventFilter(this);
}

// Has to run before the screen is used: it sets the data access, the permissions, the table and
// the list, in that order. A null dm skips the table; the handlers therefore test the dataset
// before working on it.
void TfrmGridPadrao::Configurar(TDmBase* dm, std::int32_t DefDBTabela, std::int32_t DmTabela,
                                const std::string& ResourceBusca, const std::string& NomeTabela, bool OpcaoVisualizar,
                                bool OpcaoEditar, bool OpcaoExcluir, QTabWidget* tbcDados, bool ForcarTabControl,
                                std::shared_ptr<IAcessoDados> acesso)
{
    setFDmBase(dm, std::move(acesso));
    if (!tbcDados) {
        // The mode switch runs the input hooks only with a tab control: screens without tabs
        // get a hidden one.
        tbcDados = new QTabWidget(rtgEdicao);
        tbcDados->setObjectName(QStringLiteral("tbcDadosPadrao"));
        tbcDados->hide();
    }
    PermissaoAcesso(NomeTabela, tbcDados, DefDBTabela, DmTabela, ResourceBusca, OpcaoVisualizar, OpcaoEditar,
                    OpcaoExcluir, ForcarTabControl);
    if (dm) {
        qv::MemTable* t = dm->RTabela(DmTabela, DefDBTabela, true);
        // A closed table is opened before it is bound; one already open keeps its rows and its
        // position.
        if (t && !t->active()) t->open();
        bdsPadrao->SetDataSet(t);
    }
    // The options come from cmdPadrao, not from this method's arguments, so the list follows what
    // PermissaoAcesso left there.
    definirGridPadrao(DefDBTabela, lvwListagem, bdsPadrao, pnlGridCabecalho, cmdPadrao->FOpcaoVisualizar,
                      cmdPadrao->FOPcaoEditar, cmdPadrao->FOpcaoExcluir, cmdPadrao->FLinkDireto);
    // The constructor made the same call before the options and rights were known. This one shows
    // and enables the commands according to them.
    AlternarModoEdicao(false, false, nullptr);
}

// Leaves 35 pixels at the left and top and 20 at the right and bottom. A lytPrincipal of 1000x600
// gives an area of 945x545 at (35, 35). The limit at 0 avoids a negative size while the window is
// still very small.
void TfrmGridPadrao::posicionarEdicao()
{
    rtgEdicao->setGeometry(35, 35, std::max(0, lytPrincipal->width() - 55), std::max(0, lytPrincipal->height() - 55));
}

// Collects the key, focus and size events of the screen, its two field boxes, the accessory panel
// and the search inputs. Returning true swallows the event; what is not swallowed goes on to
// TfrmPadrao.
bool TfrmGridPadrao::eventFilter(QObject* o, QEvent* e)
{
    if (o == lytPrincipal && e->type() == QEvent::Resize) posicionarEdicao();
    if ((o == cbxCampoPesquisa || o == cbxCampoPesquisa2) && (e->type() == QEvent::KeyPress)) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() != Qt::Key_Up && k->key() != Qt::Key_Down) return true;  // chosen from the list only
    }
    if (o == this && e->type() == QEvent::KeyRelease) {
        auto* k = static_cast<QKeyEvent*>(e);
        // Enter stands for "Ok" just in a picker with the list on show, and only when
        // FCarregarGridPadraoComEnter asks for it.
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && BotaoMostrado(btnOk) && btnOk->isVisible() &&
            lvwListagem->isVisible() && FCarregarGridPadraoComEnter)
            Executar(lblbtnOk, [&] { btnOkClick(lblbtnOk); });
    }
    // a command added to the accessory panel after it was found empty (pending messages are
    // processed while a descendant is still building its own commands) shows it again
    if (o == pnlAcessorio && e->type() == QEvent::ChildAdded && FAcessorioOcultoVazio &&
        static_cast<QChildEvent*>(e)->child()->isWidgetType()) {
        // Clearing the flag first means that further commands do not come through here.
        // ContarItensAcessorio has already run and will not count again, so the command is counted
        // here.
        FAcessorioOcultoVazio = false;
        cmdPadrao->IsAcessorio = true;
        ++SomaItensAuxiliar;
        pnlAcessorio->show();
        pnlAcessorio->setEnabled(rtgEdicao->isHidden());
    }
    // search inputs (created at run time)
    if (auto* w = qobject_cast<QWidget*>(o); w && w->parent() == pnlPesquisa) {
        QString n = w->objectName();
        bool texto = n.startsWith(QStringLiteral("edtLocalizar"));
        bool dataI = n.startsWith(QStringLiteral("edtDataI"));
        bool dataF = n.startsWith(QStringLiteral("edtDataF"));
        // Text and start-date inputs are handled on key release, when the input already holds the
        // typed character. The end date is handled on key press.
        if (((texto || dataI) && e->type() == QEvent::KeyRelease) || (dataF && e->type() == QEvent::KeyPress)) {
            int key = static_cast<QKeyEvent*>(e)->key();
            Executar(nullptr, [&] { teclaPesquisa(w, key); });
        }
        if (texto && e->type() == QEvent::KeyPress) {
            // In a digits-only input a printable character other than a digit is swallowed: "7"
            // passes, "a" does not. Keys without text or with a control character, such as the
            // arrows and Backspace, pass.
            auto* k = static_cast<QKeyEvent*>(e);
            if (w->property("SoDigitos").toBool() && !k->text().isEmpty() && k->text().at(0).isPrint() &&
                !k->text().at(0).isDigit())
                return true;
        }
        if (texto && e->type() == QEvent::FocusIn) {
            // The trailing 2 in the input's name selects the second of the two filter functions.
            // With no function set, the list box is not placed and PosicionadoFuncaoFiltro keeps
            // its value.
            std::string f = n.endsWith(QLatin1Char('2')) ? NomeFuncaoFiltro2 : NomeFuncaoFiltro;
            if (!f.empty()) {
                PosicionadoFuncaoFiltro = n == QStringLiteral("edtLocalizar2") ? 2 : 1;
                // The list box is a child of lytPrincipal, not of the panel, so the panel's own
                // top is added. An input at y = 26 with a height of 26, in a panel at y = 0, puts
                // the list at y = 52 with a height of 156.
                ListBox1->setGeometry(w->x(), pnlPesquisa->y() + w->y() + w->height(), w->width(), w->height() * 6);
            }
        }
        // A click on the list box also takes the focus from the input. Hiding the list at that
        // point would lose the click, so it stays while the mouse is over it.
        if (texto && e->type() == QEvent::FocusOut && !ListBox1->underMouse()) ListBox1->hide();
        if ((n.startsWith(QStringLiteral("cbx")) && e->type() == QEvent::KeyPress)) {
            auto* k = static_cast<QKeyEvent*>(e);
            // The search is marked as pending even for a key that the next test swallows.
            MarcarPesquisaPendente(true);
            if (k->key() != Qt::Key_Up && k->key() != Qt::Key_Down) return true;
        }
    }
    return TfrmPadrao::eventFilter(o, e);
}

// Brings the screen back to a consistent state each time it is shown. An insert, edit or view
// already under way keeps its area open; otherwise the area is hidden and the list mode applied
// again.
void TfrmGridPadrao::FormShow()
{
    TfrmPadrao::FormShow();
    ContarItensAcessorio();
    if (lvwListagem->isVisible() && !isEmInsersao && !isEmEdicao && rtgEdicao->isHidden()) AlternarModoEdicao(false, false, nullptr);
    rtgAguarde->hide();
    if (!isEmInsersao && !isEmEdicao && !AntVisualiza) rtgEdicao->hide();
    posicionarEdicao();
}

// ---------------------------------------------------------------- modes

void TfrmGridPadrao::AlternarModoEdicao(bool aberto, bool visualizando, QTabWidget* tbc)
{
    // The switch between the list and the edit area. It sets the controls, the hooks and
    // AntVisualiza, but not isEmInsersao or isEmEdicao, which the callers set afterwards. A null
    // tbc changes the controls and leaves the inputs alone.
    TcmdPadrao& c = *cmdPadrao;
    // Options decide whether a command is shown, and rights decide whether it is enabled. With
    // FOPcaoEditar on and IsAlterar off, "Alterar" is shown but cannot be used. InserirSemEdicao
    // shows "Inserir" even where editing is not offered.
    AjustarBotaoComando(btnInserir, !aberto && (c.FOPcaoEditar || InserirSemEdicao));
    btnInserir->setEnabled(c.IsIncluir);
    AjustarBotaoComando(btnGravar, aberto && !visualizando);
    btnGravar->setEnabled(c.IsAlterar || c.IsIncluir);
    AjustarBotaoComando(btnCancelar, aberto || vApoio);
    btnCancelar->setEnabled(true);
    ExibirComando(btnOk, vApoio && !aberto);   // only a picker answers with "Ok": elsewhere no gap above the commands
    btnOk->setEnabled(true);
    AjustarBotaoComando(btnAlterar, !aberto && c.FOPcaoEditar);
    btnAlterar->setEnabled(c.IsAlterar);
    AjustarBotaoComando(btnExcluir, !aberto && c.FOpcaoExcluir);
    btnExcluir->setEnabled(c.IsExcluir);
    AjustarBotaoComando(btnVisualizar, !aberto && c.FOpcaoVisualizar);
    btnVisualizar->setEnabled(true);

    rtgEdicao->setVisible(aberto);
    posicionarEdicao();
    if (aberto) rtgEdicao->raise();
    pnlPesquisa->setEnabled(!aberto && !visualizando && isPesquisa);
    pnlGridLateral->setEnabled(!aberto);
    pnlAcessorio->setEnabled(!aberto && c.IsAcessorio);
    pnlComandos->setVisible(!aberto);
    pnlComandos->setEnabled(!aberto);
    if (tbc) {
        // The inputs are reconfigured when the view state differs from the last one, or while the
        // fields are still unbound. Opening an edit after a view (false against true) enables the
        // inputs again; a second edit in a row skips the work.
        if (visualizando != AntVisualiza || c.IsVincularCampo) {
            HabilitarCamposEdicao(visualizando);
            ConfigurarCamposVisualizacao(visualizando);
            AntVisualiza = visualizando;
        }
        AoAlterarModoEdicao(aberto);
        if (aberto) {
            if (c.FForcarTabControl && tbc->count() > 0) tbc->setCurrentIndex(0);
            // The fields are bound at the first opening, and clearing the flag keeps later
            // openings from binding them again.
            if (c.IsVincularCampo) {
                VincularCampos();
                c.IsVincularCampo = false;
            }
        }
    }
    c.AtivarDesativarFuncao(aberto);
    // Waiting events may run other handlers before this returns, so it comes last, when the
    // controls already show the new mode.
    processar(this);
}

// Blocks the list and its panels while a command runs, so that a click cannot start another on a
// different record. Whoever passes false must reach a call with true on each way out, failures
// included.
void TfrmGridPadrao::HabilitarPaineis(bool habilitado)
{
    lvwListagem->setEnabled(habilitado);
    pnlComandos->setEnabled(habilitado);
    pnlAcessorio->setEnabled(habilitado);
    pnlPesquisa->setEnabled(habilitado);
}

// Viewing leaves both flags false, so the open edit area is tested as well. isHidden reads the
// area's own flag and also works while the window is not on screen.
bool TfrmGridPadrao::PermissaoAlterarFormulario() const
{
    return !(isEmEdicao || isEmInsersao || !rtgEdicao->isHidden());
}

// Returns null when no item has the tag; the group reloads then add a new item. If two items share
// a tag, the last one is returned.
QListWidgetItem* TfrmGridPadrao::itemPorTag(std::int32_t tag) const
{
    QListWidgetItem* r = nullptr;
    for (int i = 0; i < lvwListagem->count(); ++i)
        if (TListViewPadrao::TagItem(lvwListagem->item(i)) == tag) r = lvwListagem->item(i);
    return r;
}

// Makes the selected item and the table's current row the same record. The commands act on the
// current row, so the handlers call this before reading or changing it. With no selection or a
// closed table it changes nothing but the suggestion list, which it hides.
void TfrmGridPadrao::PosicionaTabelaPrincipal()
{
    ListBox1->hide();
    qv::MemTable* t = DataSet();
    QListWidgetItem* it = lvwListagem->currentItem();
    if (!it || !t || !t->active()) return;
    using S = qv::MemTable::State;
    if (!cmdPadrao->FLinkDireto) {
        // a bound list holds the dataset's rows in their order: the selected item is the current
        // row (a look-up closed with Ok answers the row picked, not the first)
        const int linha = lvwListagem->row(it);
        // List rows count from 0 and table rows from 1: item 0 is moveTo(1). The move is made only
        // in Browse, so a row being edited or inserted stays current.
        if (t->state() == S::Browse && linha >= 0 && linha < t->recordCount()) t->moveTo(linha + 1);
        return;
    }
    std::int64_t alvo = TListViewPadrao::TagItem(it);
    // Already on the right row, so nothing moves. The recNo test keeps a match from counting when
    // the table stands on no row.
    if (InteiroCampo(t, "referencia") == alvo && t->recNo() > 0) return;
    if (t->state() == S::Edit || t->state() == S::Insert) return;  // never move off a row being edited
    if (MoverParaInteiro(t, "referencia", alvo)) return;
    // The item's record is no longer in the table. Both sides go to their first row so that they
    // agree again, and the user is told.
    if (lvwListagem->count() > 0) lvwListagem->Selecionar(lvwListagem->item(0));
    t->first();
    TExibirMensagem::Exibir(this, "Alerta#Erro ao Sincronizar Tabela com Visualização.");
}

// An empty answer means the command may go on; any other text is shown as an alert and stops it.
// The first argument is true for an edit, the second for a delete, and both are false for a view.
std::string TfrmGridPadrao::ValidarAlteracao(bool, bool)
{
    qv::MemTable* t = DataSet();
    if (TextoCampo(t, "referencia").empty()) return "Nenhum registro selecionado";
    return {};
}

// ---------------------------------------------------------------- insert

void TfrmGridPadrao::btnInserirClick(QObject*)
{
    // With an insert already open, a second append would add another empty row.
    if (isEmInsersao) return;
    HabilitarPaineis(false);
    PosicionaTabelaPrincipal();
    if (cmdPadrao->IsIncluir) {
        btnInserir->setEnabled(false);
        qv::MemTable* t = DataSet();
        if (t) {
            if (!t->active()) t->open();
            t->checkBrowseMode();
            t->append();
        }
        // Runs after the append, so the hook can fill in the new row. It must leave the table in
        // Insert; the test below reports it when it does not, and the screen still opens.
        AntesInserirAlterarVisualizar(true, false, false);
        // Comes before the mode switch because it turns all the panels on. AlternarModoEdicao then
        // turns off those that must stay off while the area is open.
        HabilitarPaineis(true);
        AlternarModoEdicao(true, false, cmdPadrao->FtbcDados ? cmdPadrao->FtbcDados.data() : nullptr);
        // A new form opens at its top, wherever the last one was left scrolled: the first click
        // lands on its first input, not on a look-up half-way down.
        for (QObject* o : Componentes())
            if (auto* rolagem = qobject_cast<QScrollArea*>(o)) rolagem->verticalScrollBar()->setValue(0);
        if (!t || t->state() != qv::MemTable::State::Insert)
            TExibirMensagem::Exibir(this, "Atenção : função AntesInserirAlterarVisualizar esta tirando o status de inserção");
        isEmInsersao = true;
    } else {
        TExibirMensagem::Exibir(this, "Alerta#Inclusão não permitida para este usuário. Consulte o Administrador do sistema.");
        HabilitarPaineis(true);
    }
}

// ---------------------------------------------------------------- edit and view

std::string TfrmGridPadrao::recursoReleitura() const
{
    // Builds the request that reads the selected record again. Reference 57 ends in "id=57"; on a
    // screen that works with groups, parcela_ref 12 ends in "parcela_ref=12" and brings the whole
    // group. FResourceBusca must end where a parameter can follow directly.
    qv::MemTable* t = DataSet();
    if (isTabelaRegistro) return cmdPadrao->FResourceBusca + "parcela_ref=" + TextoCampo(t, "parcela_ref");
    return cmdPadrao->FResourceBusca + "id=" + TextoCampo(t, "referencia");
}

void TfrmGridPadrao::btnAlterarClick(QObject* Sender)
{
    qv::MemTable* t = DataSet();
    PosicionaTabelaPrincipal();
    // A reference below 1 is a row with no stored record behind it, so there is nothing to read
    // again or to edit.
    if (!t || !t->active() || t->isEmpty() || InteiroCampo(t, "referencia") < 1) {
        TExibirMensagem::Exibir(this, msgSelecione.toStdString());
        return;
    }
    if (!cmdPadrao->IsAlterar) {
        TExibirMensagem::Exibir(this, "Alerta#Alteração não permitida para este usuário. Consulte o Administrador do sistema.");
        return;
    }
    std::string v = ValidarAlteracao(true, false);
    if (!v.empty()) {
        TExibirMensagem::Exibir(this, "Alerta#<S1>", {v});
        return;
    }
    HabilitarPaineis(false);
    rtgAguarde->show();
    rtgAguarde->raise();
    IAcessoDados* a = Acesso();
    // Undoes the two steps above. Each path that does not open the edit area has to go through it,
    // or the panels stay blocked under the waiting notice.
    auto erro = [this] {
        HabilitarPaineis(true);
        rtgAguarde->hide();
    };
    if (!a) {
        erro();
        return;
    }
    std::string recurso = recursoReleitura();
    auto remover = [this] { RemoverRegistroExcluido(); };
    if (cmdPadrao->FLinkDireto) {
        // The answer comes through the two functions passed along, possibly after the screen has
        // been closed. The QPointer is then null and both do nothing.
        QPointer<TfrmGridPadrao> eu = this;
        a->AtualizaRegistro(*t, isTabelaRegistro, true, cmdPadrao->FDmTabelaPrincipal, cmdPadrao->FDefDBTabelaPrincipal,
                            recurso, remover,
                            [eu, Sender] {
                                if (!eu) return;
                                eu->Executar(nullptr, [&] {
                                    // Reading a group again can leave the table on another of its
                                    // rows, so it is aligned with the selected item before that
                                    // item is refilled.
                                    if (eu->isTabelaRegistro) eu->PosicionaTabelaPrincipal();
                                    eu->PreencherListViewItem(eu->lvwListagem, eu->bdsPadrao, eu->lvwListagem->currentItem());
                                    eu->ComplementoAlterarClick(Sender);
                                });
                            },
                            [eu, erro] {
                                if (eu) erro();
                            },
                            true);
    } else {
        bool ok = false;
        // Without a direct link the result is the returned value, and no answer functions are
        // passed. An exception restores the panels and goes on to the caller.
        try {
            ok = a->AtualizaRegistro(*t, isTabelaRegistro, true, cmdPadrao->FDmTabelaPrincipal,
                                     cmdPadrao->FDefDBTabelaPrincipal, recurso, remover, nullptr, nullptr, true);
        } catch (...) {
            erro();
            throw;
        }
        if (ok) ComplementoAlterarClick(Sender);
        erro();
    }
}

// Second half of btnAlterarClick, run once the record has been read again. The hook comes first,
// then the area opens and the table enters Edit.
void TfrmGridPadrao::ComplementoAlterarClick(QObject*)
{
    AntesInserirAlterarVisualizar(false, true, false);
    AlternarModoEdicao(true, false, cmdPadrao->FtbcDados ? cmdPadrao->FtbcDados.data() : nullptr);
    qv::MemTable* t = DataSet();
    // The hook may already have put the table into Edit or Insert; calling edit again is avoided
    // in that case.
    if (t && t->state() != qv::MemTable::State::Edit && t->state() != qv::MemTable::State::Insert) t->edit();
    isEmEdicao = true;
    HabilitarPaineis(true);
    rtgAguarde->hide();
}

// Follows the same path as btnAlterarClick, without asking for the IsAlterar right, and ends in
// ComplementoVisualizaClick.
void TfrmGridPadrao::btnVisualizaClick(QObject* Sender)
{
    qv::MemTable* t = DataSet();
    PosicionaTabelaPrincipal();
    if (!t || !t->active() || t->isEmpty() || InteiroCampo(t, "referencia") < 1) {
        TExibirMensagem::Exibir(this, msgSelecione.toStdString());
        return;
    }
    std::string v = ValidarAlteracao(false, false);
    if (!v.empty()) {
        TExibirMensagem::Exibir(this, "Alerta#<S1>", {v});
        return;
    }
    HabilitarPaineis(false);
    rtgAguarde->show();
    IAcessoDados* a = Acesso();
    auto fim = [this] {
        HabilitarPaineis(true);
        rtgAguarde->hide();
    };
    if (!a) {
        fim();
        return;
    }
    std::string recurso = recursoReleitura();
    auto remover = [this] { RemoverRegistroExcluido(); };
    if (cmdPadrao->FLinkDireto) {
        QPointer<TfrmGridPadrao> eu = this;
        a->AtualizaRegistro(*t, isTabelaRegistro, isTabelaRegistro, cmdPadrao->FDmTabelaPrincipal,
                            cmdPadrao->FDefDBTabelaPrincipal, recurso, remover,
                            [eu, Sender] {
                                if (!eu) return;
                                eu->Executar(nullptr, [&] {
                                    if (eu->isTabelaRegistro) eu->PosicionaTabelaPrincipal();
                                    eu->PreencherListViewItem(eu->lvwListagem, eu->bdsPadrao, eu->lvwListagem->currentItem());
                                    eu->ComplementoVisualizaClick(Sender);
                                });
                            },
                            [eu, fim] {
                                if (eu) fim();
                            },
                            true);
    } else {
        bool ok = false;
        try {
            ok = a->AtualizaRegistro(*t, isTabelaRegistro, isTabelaRegistro, cmdPadrao->FDmTabelaPrincipal,
                                     cmdPadrao->FDefDBTabelaPrincipal, recurso, remover, nullptr, nullptr, true);
        } catch (...) {
            fim();
            throw;
        }
        if (ok) ComplementoVisualizaClick(Sender);
        fim();
    }
}

// The table goes into Edit even for a view, but both flags stay false. That makes btnGravarClick
// return early and lets btnCancelarClick leave without a question, cancelling the edit as it goes.
void TfrmGridPadrao::ComplementoVisualizaClick(QObject*)
{
    AntesInserirAlterarVisualizar(false, false, true);
    AlternarModoEdicao(true, true, cmdPadrao->FtbcDados ? cmdPadrao->FtbcDados.data() : nullptr);
    qv::MemTable* t = DataSet();
    if (t && t->state() != qv::MemTable::State::Edit && t->state() != qv::MemTable::State::Insert) t->edit();
    HabilitarPaineis(true);
    rtgAguarde->hide();
    isEmInsersao = isEmEdicao = false;
}

// ---------------------------------------------------------------- delete

void TfrmGridPadrao::btnExcluirClick(QObject*)
{
    qv::MemTable* t = DataSet();
    PosicionaTabelaPrincipal();
    if (!t || !t->active() || t->isEmpty() || InteiroCampo(t, "referencia") < 1) {
        TExibirMensagem::Exibir(this, msgSelecione.toStdString());
        return;
    }
    // Restores the list mode and the panels on each way out from here on: a refusal, a "no" to the
    // question, success or an exception.
    struct Saida {
        TfrmGridPadrao* f;
        ~Saida()
        {
            f->AlternarModoEdicao(false, false, nullptr);
            f->HabilitarPaineis(true);
        }
    } saida{this};
    HabilitarPaineis(false);
    processar(this);
    // Events handled just above may have changed the selection or the current row. Aligning again
    // makes sure that the record deleted is the one selected.
    PosicionaTabelaPrincipal();
    if (!cmdPadrao->IsExcluir) {
        TExibirMensagem::Exibir(this, "Alerta#Exclusão não permitida para este usuário. Consulte o Administrador do sistema.");
        return;
    }
    std::string v = ValidarAlteracao(false, true);
    if (!v.empty()) {
        TExibirMensagem::Exibir(this, "Alerta#<S1>", {v});
        return;
    }
    if (TExibirMensagem::Exibir(this, "Confirma#Deseja realmente excluir este registro?") != mrSim) return;
    if (ExcluirRegistro()) {
        RemoverRegistroExcluido();
        // Nothing is left to select once the last item is gone, so the search runs again.
        if (!lvwListagem->currentItem()) btnBuscarClick(nullptr);
    }
}

// Takes the current record, or its whole group, out of the table and the list. btnExcluirClick
// calls it after a delete, and it is also handed to AtualizaRegistro as a callback.
void TfrmGridPadrao::RemoverRegistroExcluido()
{
    qv::MemTable* t = DataSet();
    if (!t || !t->active()) return;
    t->checkBrowseMode();
    if (isTabelaRegistro) {
        PosicionaTabelaPrincipal();
        // The group is copied before the loop because the current row changes inside it.
        qv::Value grupo = TemCampo(t, "Parcela_Ref") ? t->field("Parcela_Ref").value() : qv::Value();
        t->first();
        while (!t->eof()) {
            // remove makes the following row current, so next is called only for rows that stay.
            // For groups 5, 5, 7 and a target of 5, two removes are followed by one next.
            if (t->field("Parcela_Ref").value() == grupo) {
                if (auto* it = itemPorTag(static_cast<std::int32_t>(InteiroCampo(t, "referencia"))))
                    delete lvwListagem->takeItem(lvwListagem->row(it));
                t->remove();
            } else {
                t->next();
            }
        }
    } else {
        // With a direct link the items are independent of the table, so the item is deleted here.
        // Aligning first makes sure that item and row are the same record.
        if (cmdPadrao->FLinkDireto) {
            PosicionaTabelaPrincipal();
            if (lvwListagem->currentItem()) delete lvwListagem->takeItem(lvwListagem->currentRow());
        }
        if (!t->isEmpty()) t->remove();
    }
    if (!lvwListagem->currentItem() && lvwListagem->count() > 0) lvwListagem->Selecionar(lvwListagem->item(lvwListagem->count() - 1));
    processar(this);
    AoSelecionarItem(lvwListagem, lvwListagem->currentItem(), "lvwListagem");
}

// ---------------------------------------------------------------- save

void TfrmGridPadrao::sairEdicao()
{
    // The tab control is passed so that AoAlterarModoEdicao is told that the edit has closed; a
    // null one would skip it.
    AlternarModoEdicao(false, false, cmdPadrao->FtbcDados ? cmdPadrao->FtbcDados.data() : nullptr);
    isEmInsersao = isEmEdicao = false;
    lvwListagem->setFocus();
}

bool TfrmGridPadrao::gravarInclusaoConfirmada()
{
    qv::MemTable* t = DataSet();
    bool ok = GravarInclusao();
    // A failed insert keeps the form open with what was typed, so the user can correct it. A group
    // screen leaves the edit mode instead.
    if (!ok) {
        if (isTabelaRegistro) sairEdicao();
        return false;
    }
    // Once the record is stored the edit mode must end, even if reading it back below throws.
    struct Fim {
        TfrmGridPadrao* f;
        ~Fim() { f->sairEdicao(); }
    } fim{this};
    if (lvwListagem->currentItem() && TListViewPadrao::TagItem(lvwListagem->currentItem()) == 0 && lvwListagem->count() > 0)
        delete lvwListagem->takeItem(0);
    std::string ref = TextoCampo(t, "referencia");
    IAcessoDados* a = Acesso();
    // An empty or zero reference gives nothing to read back, and the row then keeps the values
    // typed. GuardarReferenciaGravada is what puts a new reference in the row.
    if (!ref.empty() && ref != "0" && a) {
        if (t->state() != qv::MemTable::State::Browse) t->post();
        // For a group, the new reference is also the Parcela_Ref of its rows. With reference 40,
        // each row whose Parcela_Ref is 40 gets a list item of its own.
        if (isTabelaRegistro) {
            a->AtualizaRegistro(*t, true, false, cmdPadrao->FDmTabelaPrincipal, cmdPadrao->FDefDBTabelaPrincipal,
                                cmdPadrao->FResourceBusca + "parcela_ref=" + ref, [this] { RemoverRegistroExcluido(); },
                                nullptr, nullptr, true);
            t->checkBrowseMode();
            for (t->first(); !t->eof(); t->next())
                if (TextoCampo(t, "Parcela_Ref") == ref) PreencherListViewItem(lvwListagem, bdsPadrao, lvwListagem->AdicionarItem());
        } else {
            a->AtualizaRegistro(*t, false, false, cmdPadrao->FDmTabelaPrincipal, cmdPadrao->FDefDBTabelaPrincipal,
                                cmdPadrao->FResourceBusca + "id=" + ref, [this] { RemoverRegistroExcluido(); }, nullptr,
                                nullptr, true);
            t->checkBrowseMode();
            // The row is made current before the item is filled, because the item takes its values
            // from the current row.
            MoverParaInteiro(t, "referencia", std::stoll(ref));
            PreencherListViewItem(lvwListagem, bdsPadrao, lvwListagem->AdicionarItem());
        }
    }
    // New items go at the end, so selecting the last one selects the record just stored.
    if (lvwListagem->count() > 0) lvwListagem->Selecionar(lvwListagem->item(lvwListagem->count() - 1));
    // Still in Insert when there was no reading back; the typed row is posted here.
    if (t->state() == qv::MemTable::State::Insert) t->post();
    processar(this);
    PosicionaTabelaPrincipal();
    AoSelecionarItem(lvwListagem, lvwListagem->currentItem(), "lvwListagem");
    return true;
}

bool TfrmGridPadrao::gravarAlteracaoConfirmada()
{
    qv::MemTable* t = DataSet();
    bool ok = GravarAlteracao();
    std::string ref = TextoCampo(t, "referencia");
    if (!ok) {
        // After a failed group save the form closes and the search loads the stored values again.
        // A single record stays open for correction.
        if (!ref.empty() && isTabelaRegistro) {
            sairEdicao();
            btnBuscarClick(nullptr);
        }
        return false;
    }
    IAcessoDados* a = Acesso();
    if (!ref.empty() && a) {
        if (t->state() != qv::MemTable::State::Browse) t->post();
        if (isTabelaRegistro) {
            // Read before the request, since reading the group again may leave another row
            // current.
            std::string grupo = TextoCampo(t, "Parcela_Ref");
            a->AtualizaRegistro(*t, true, false, cmdPadrao->FDmTabelaPrincipal, cmdPadrao->FDefDBTabelaPrincipal,
                                cmdPadrao->FResourceBusca + "parcela_ref=" + grupo,
                                [this] { RemoverRegistroExcluido(); }, nullptr, nullptr, true);
            t->checkBrowseMode();
            std::vector<std::int32_t> refs;
            for (t->first(); !t->eof(); t->next()) {
                auto r = static_cast<std::int32_t>(InteiroCampo(t, "referencia"));
                // Collected before the group test, so refs holds the references of the whole
                // table. The clean-up below then drops just the items with no row left and keeps
                // those of other groups.
                refs.push_back(r);
                if (TextoCampo(t, "Parcela_Ref") != grupo) continue;
                QListWidgetItem* it = itemPorTag(r);
                PreencherListViewItem(lvwListagem, bdsPadrao, it ? it : lvwListagem->AdicionarItem());
            }
            // Goes from the end so that removing an item does not shift the ones still to be
            // tested. With items 10, 11, 12 and rows 10, 12, only item 11 goes.
            for (int i = lvwListagem->count() - 1; i >= 0; --i)
                if (std::find(refs.begin(), refs.end(), TListViewPadrao::TagItem(lvwListagem->item(i))) == refs.end())
                    delete lvwListagem->takeItem(i);
        } else {
            a->AtualizaRegistro(*t, false, false, cmdPadrao->FDmTabelaPrincipal, cmdPadrao->FDefDBTabelaPrincipal,
                                cmdPadrao->FResourceBusca + "id=" + ref, [this] { RemoverRegistroExcluido(); }, nullptr,
                                nullptr, true);
            t->checkBrowseMode();
            PreencherListViewItem(lvwListagem, bdsPadrao, lvwListagem->currentItem());
        }
        processar(this);
        PosicionaTabelaPrincipal();
        AoSelecionarItem(lvwListagem, lvwListagem->currentItem(), "lvwListagem");
    }
    if (t->state() == qv::MemTable::State::Edit) t->post();
    sairEdicao();
    return true;
}

void TfrmGridPadrao::btnGravarClick(QObject* Sender)
{
    bool emitir = Sender && Sender->objectName() == QStringLiteral("lblEmitirNF");
    // The tag refuses a second run while this one is handling events or waiting for an answer. The
    // lblEmitirNF label may save even when the save command is not shown.
    if (Tag(btnGravar) != 0 || !(BotaoMostrado(btnGravar) || emitir)) return;
    SetTag(btnGravar, 1);
    bool overlay = false;
    // Runs on each way out below. It holds overlay by reference because the overlay is shown
    // later, and it must hide it only if that happened.
    struct Saida {
        TfrmGridPadrao* f;
        bool& overlay;
        ~Saida()
        {
            f->btnGravar->setEnabled(true);
            if (overlay) TLoading::Hide();
            SetTag(f->btnGravar, 0);
        }
    } saida{this, overlay};
    if (!isEmEdicao && !isEmInsersao) return;
    QWidget* foco = QApplication::focusWidget();
    if (foco && (qobject_cast<QLineEdit*>(foco) || qobject_cast<QComboBox*>(foco) || qobject_cast<QCheckBox*>(foco) ||
                 qobject_cast<QDateEdit*>(foco) || qobject_cast<QPlainTextEdit*>(foco))) {
        // Commit the focused input: its link and exit handlers run when it loses the focus
        // (sent by hand when the window is not active and the focus did not move).
        lvwListagem->setFocus();
        processar(this);
        if (QApplication::focusWidget() == foco) {
            QFocusEvent saidaFoco(QEvent::FocusOut, Qt::TabFocusReason);
            QApplication::sendEvent(foco, &saidaFoco);
            processar(this);
        }
    }
    lvwListagem->setFocus();
    processar(this);
    std::string ilegivel;
    // Asked after the focused input has been committed, so the last text typed is tested too. The
    // input returned gets the focus back for correction.
    if (QWidget* e = cmdPadrao->EntradaIlegivel(ilegivel)) {
        TExibirMensagem::Exibir(this, ilegivel);
        e->setFocus();
        return;
    }
    std::string v = ValidarGravacao();
    if (!v.empty()) {
        TExibirMensagem::Exibir(this, "Alerta#<S1>", {v});
        return;
    }
    qv::MemTable* t = DataSet();
    using S = qv::MemTable::State;
    if (t && (t->state() == S::Edit || t->state() == S::Insert)) ValidaCamposTag();
    btnGravar->setEnabled(false);
    TLoading::Show(JanelaPrincipal() ? JanelaPrincipal() : lytPrincipal->window(), QStringLiteral("Gravando. Aguarde..."));
    overlay = true;
    // One of the steps above may have taken the table out of Edit, so it is put back before
    // saving. If that does not succeed, the user is told and saving goes on.
    if (isEmEdicao && t && t->state() != S::Edit) {
        if (t->state() != S::Insert) t->edit();
        if (t->state() != S::Edit) TExibirMensagem::Exibir(this, "Atenção : Status Edição não presente na gravação de registro");
    }
    if (isEmInsersao) {
        if (TExibirMensagem::ConfirmarPedido(this, "Confirma#Deseja realmente incluir um novo registro?") == mrSim)
            gravarInclusaoConfirmada();
    } else {
        std::string q = emitir ? "Confirma#Deseja realmente Emitir a NFe?" : "Confirma#Deseja realmente gravar este registro?";
        if (TExibirMensagem::ConfirmarPedido(this, q) == mrSim) gravarAlteracaoConfirmada();
    }
}

// ---------------------------------------------------------------- cancel

void TfrmGridPadrao::btnCancelarClick(QObject* Sender)
{
    // Refuses a second cancel while the question is open, and a call while the command is not
    // shown.
    if (Tag(lblbtnCancelar) != 0 || !BotaoMostrado(btnCancelar)) return;
    SetTag(lblbtnCancelar, 1);
    struct Saida {
        TfrmGridPadrao* f;
        ~Saida()
        {
            f->lvwListagem->setFocus();
            SetTag(f->lblbtnCancelar, 0);
        }
    } saida{this};
    // Only an insert or an edit has anything to lose: leaving a record opened to view asks nothing.
    if (Sender && (isEmInsersao || isEmEdicao) &&
        TExibirMensagem::Exibir(this, "Confirma#Deseja realmente Cancelar a alteração/inclusão deste registro?") != mrSim)
        return;
    // Cleared before the table is touched, so handlers that run from here on no longer see an
    // insert or an edit under way.
    isEmInsersao = isEmEdicao = false;
    qv::MemTable* t = DataSet();
    using S = qv::MemTable::State;
    if (t && (t->state() == S::Edit || t->state() == S::Insert)) {
        t->cancel();
        if (!t->isEmpty()) t->edit();
    }
    if (IAcessoDados* a = Acesso(); a && t) {
        // Uses the same key as the reading: the group's reference on a group screen, the record's
        // own elsewhere.
        std::int64_t ref = isTabelaRegistro ? InteiroCampo(t, "Parcela_Ref") : InteiroCampo(t, "Referencia");
        // A release that fails is reported, and the screen still leaves the edit mode.
        try {
            a->LiberarRegistro(cmdPadrao->FNomeTabela, static_cast<std::int32_t>(ref), true);
        } catch (const std::exception& e) {
            TExibirMensagem::Exibir(this, "Erro#<S1>", {e.what()});
        }
    }
    // Ends the edit opened again above. Left in Edit, the table would not follow the selected item
    // in PosicionaTabelaPrincipal.
    if (t && t->state() == S::Edit) t->cancel();
    AlternarModoEdicao(false, false, cmdPadrao->FtbcDados ? cmdPadrao->FtbcDados.data() : nullptr);
    CancelarEdicao();
    // A picker keeps its cancel command enabled and clears the flag that btnOkClick sets, so no
    // record counts as chosen.
    if (!vApoio) btnCancelar->setEnabled(false);
    else vCarregaRetorno = false;
    // the list may show a row the cancel dropped
    PosicionaTabelaPrincipal();
}

// ---------------------------------------------------------------- picker, log, list commands

void TfrmGridPadrao::btnOkClick(QObject*)
{
    // The table is aligned first, so the record selected is the one handed back. The two flags are
    // set before close, so code that runs on closing already sees the answer.
    PosicionaTabelaPrincipal();
    AlternarModoEdicao(false, false, nullptr);
    vCarregaRetorno = FCarregaRetorno = true;
    close();
}

// The counterpart of btnOkClick: the same steps, but the flags say that nothing was chosen.
void TfrmGridPadrao::lblbtnRetornaClick(QObject*)
{
    PosicionaTabelaPrincipal();
    AlternarModoEdicao(false, false, nullptr);
    vCarregaRetorno = FCarregaRetorno = false;
    close();
}

void TfrmGridPadrao::lblConsultarLogClick(QObject*)
{
    if (PodeExecutarRotinaOnline() && !PodeExecutarRotinaOnline()()) {
        TExibirMensagem::Exibir(this, "Alerta#O sistema está rodando offline. Rotina não permitida offline.");
        return;
    }
    // The tag blocks a second opening while the first is running, and the destructor below frees
    // it on each return and on an exception.
    if (Tag(rtgConsultarLog) != 0) return;
    SetTag(rtgConsultarLog, 1);
    struct Fim {
        QObject* o;
        ~Fim() { SetTag(o, 0); }
    } fim{rtgConsultarLog};
    PosicionaTabelaPrincipal();
    qv::MemTable* t = DataSet();
    if (t && t->active() && !t->isEmpty() && InteiroCampo(t, "Referencia") > 0) {
        // Without an assigned function the command does nothing for a valid record.
        if (AbrirLogRegistro()) AbrirLogRegistro()(static_cast<std::int32_t>(InteiroCampo(t, "Referencia")), cmdPadrao->FNomeTabela);
    } else {
        TExibirMensagem::Exibir(this, msgSelecione.toStdString());
    }
}

void TfrmGridPadrao::btnInicioGridClick()
{
    qv::MemTable* t = DataSet();
    if (t && t->active()) t->first();
    // In a directly linked list the selected item decides, as PosicionaTabelaPrincipal moves the
    // table to that item's record. Moving the table alone would be undone there.
    if (cmdPadrao->FLinkDireto && lvwListagem->count() > 0) lvwListagem->Selecionar(lvwListagem->item(0));
    PosicionaTabelaPrincipal();
    AoSelecionarItem(lvwListagem, lvwListagem->currentItem(), "lvwListagem");
}

// Same as btnInicioGridClick for the other end. The last item is selected before the table is
// aligned with it.
void TfrmGridPadrao::btnFimGridClick()
{
    if (cmdPadrao->FLinkDireto && lvwListagem->count() > 0) lvwListagem->Selecionar(lvwListagem->item(lvwListagem->count() - 1));
    qv::MemTable* t = DataSet();
    if (t && t->active()) t->last();
    PosicionaTabelaPrincipal();
    AoSelecionarItem(lvwListagem, lvwListagem->currentItem(), "lvwListagem");
}

// Reads the selected record, or its whole group, again and refreshes the list without entering the
// edit mode. It needs an open table with rows and a data access; otherwise it does nothing.
void TfrmGridPadrao::AtualizarRegistroAtual()
{
    qv::MemTable* t = DataSet();
    IAcessoDados* a = Acesso();
    if (!t || !a || !t->active() || t->isEmpty()) return;
    if (isTabelaRegistro) {
        std::string grupo = TextoCampo(t, "parcela_ref");
        a->AtualizaRegistro(*t, true, false, cmdPadrao->FDmTabelaPrincipal, cmdPadrao->FDefDBTabelaPrincipal,
                            cmdPadrao->FResourceBusca + "parcela_ref=" + grupo, [this] { RemoverRegistroExcluido(); },
                            nullptr, nullptr, true);
        t->checkBrowseMode();
        for (t->first(); !t->eof(); t->next()) {
            if (TextoCampo(t, "Parcela_Ref") != grupo) continue;
            QListWidgetItem* it = itemPorTag(static_cast<std::int32_t>(InteiroCampo(t, "referencia")));
            // A row already listed has its item refilled, so it is not shown twice; a row new to
            // the group gets an item at the end.
            PreencherListViewItem(lvwListagem, bdsPadrao, it ? it : lvwListagem->AdicionarItem());
        }
        // The loop leaves the table past its last row, so it is brought back to the selected item.
        PosicionaTabelaPrincipal();
    } else {
        a->AtualizaRegistro(*t, false, false, cmdPadrao->FDmTabelaPrincipal, cmdPadrao->FDefDBTabelaPrincipal,
                            cmdPadrao->FResourceBusca + "id=" + TextoCampo(t, "referencia"),
                            [this] { RemoverRegistroExcluido(); }, nullptr, nullptr, true);
        t->checkBrowseMode();
        PreencherListViewItem(lvwListagem, bdsPadrao, lvwListagem->currentItem());
    }
    processar(this);
    PosicionaTabelaPrincipal();
    AoSelecionarItem(lvwListagem, lvwListagem->currentItem(), "lvwListagem");
}

// Adds the rows of one group to the list and selects the last item. Items are appended with no
// search by tag, so the group must not be listed yet. On a screen without groups it does nothing.
void TfrmGridPadrao::CarregarParcelas(std::int32_t parcelaRef)
{
    qv::MemTable* t = DataSet();
    IAcessoDados* a = Acesso();
    if (!isTabelaRegistro || !t || !a) return;
    a->AtualizaRegistro(*t, true, false, cmdPadrao->FDmTabelaPrincipal, cmdPadrao->FDefDBTabelaPrincipal,
                        cmdPadrao->FResourceBusca + "parcela_ref=" + std::to_string(parcelaRef),
                        [this] { RemoverRegistroExcluido(); }, nullptr, nullptr, true);
    t->checkBrowseMode();
    for (t->first(); !t->eof(); t->next())
        if (InteiroCampo(t, "Parcela_Ref") == parcelaRef) PreencherListViewItem(lvwListagem, bdsPadrao, lvwListagem->AdicionarItem());
    if (lvwListagem->count() > 0) lvwListagem->Selecionar(lvwListagem->item(lvwListagem->count() - 1));
}

// Writes the stored record's reference into the current row, where gravarInclusaoConfirmada reads
// it to load the record back. A value of 0 or less, or one already there, changes nothing.
void TfrmGridPadrao::GuardarReferenciaGravada(std::int32_t referencia)
{
    qv::MemTable* t = DataSet();
    if (referencia <= 0 || !t || t->field("Referencia").asInteger() == referencia) return;
    // A field can be written only with the row open. In Insert or Edit it already is, and the
    // value is posted later with the rest of the row.
    if (t->state() == qv::MemTable::State::Browse) t->edit();
    t->field("Referencia").setAsInteger(referencia);
}
