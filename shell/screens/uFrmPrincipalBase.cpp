/*
 * Builds the main window's header and content area, hosts one screen at a time inside it, and runs
 * the window's periodic work: session use, server status and the daily table refresh. The
 * constructor makes the widgets and timers, FormCreate makes the session object, queue and data
 * modules and installs the global hooks, and FormShow fills the labels and starts the timers.
 * FormCreate has to run before the first show, because FormShow uses ConfigG and PainelMensagens
 * without a null check. Screens stay in ListaForm; only their lytPrincipal child moves into the
 * window and back. Closing goes through FormClose, which releases the session, and the destructor
 * withdraws the hooks that capture the window.
 */
#include "uFrmPrincipalBase.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QShowEvent>
#include <QUrl>

#include <algorithm>
#include <sstream>

#include "uBaseLocalHook.h"
#include "uDMPrincipal.h"
#include "uDMProcesso.h"
#include "uDmConfiguracao.h"
#include "uDmPermissaoUsuario.h"
#include "uDmUsuario.h"
#include "uEncaixeTela.h"
#include "uExibirMensagem.h"
#include "uFormulariosGlobais.h"
#include "uFrmGridPadrao.h"
#include "uFrmAtualizacao.h"
#include "uFrmLog.h"
#include "uPainelMensagens.h"
#include "uFrmLogin.h"
#include "ucmdLogin.h"
#include "uFrmPadrao.h"
#include "uFuncoesAdicionais.h"
#include "uFuncoesApoio.h"
#include "uIdentidadePrograma.h"
#include "uImagens.h"
#include "uLoading.h"
#include "uSubsistemasPendentes.h"
#include "ucmdPadrao.h"
#include "uServidorStatus.h"
#include "paths.h"

namespace {
// Dynamic property on a hosted content widget that holds the parent it had before moving into the
// window. AbrirFormulario writes it and devolverConteudo reads it to hand the widget back.
const char* const kPropriedadePai = "qv_pai_original";
// The table refresh's follow-up: first look, then doubling up to the regular interval.
constexpr int kPrimeiraEsperaProcessoMs = 500;
// Upper limit of the wait between looks. Starting from 500 the waits run 500, 1000, 2000, 4000 and
// then 5000 ms, since 8000 is cut to this value.
constexpr int kEsperaProcessoMs = 5000;

// The window whose permission module answers the screens' rights look-up.
QObject*& JanelaPermissoes()
{
    // A function-local static is created on first use, so the accessor does not depend on the
    // order in which other globals are initialised. FormCreate stores the window here; the
    // destructor compares against it before undoing the permission hook.
    static QObject* janela = nullptr;
    return janela;
}

// The look-up that was in place before the window installed its own, put back when it goes.
TBuscarPermissao& PermissaoAnterior()
{
    // Filled in FormCreate with what DefinirBuscarPermissao returns and moved back in the
    // destructor, then emptied so that nothing stays captured here after the window is gone.
    static TBuscarPermissao anterior;
    return anterior;
}

// Makes a named header panel with a horizontal layout. The panel is only a child of pai at this
// point; montarCabecalho still adds it to the header's layout, and adds the panel's contents
// through layout().
QFrame* painel(QWidget* pai, const char* nome)
{
    auto* p = new QFrame(pai);
    p->setObjectName(QString::fromLatin1(nome));
    auto* l = new QHBoxLayout(p);
    l->setContentsMargins(6, 2, 6, 2);
    l->setSpacing(6);
    return p;
}

// Any edition code other than TV, QV or PM, the empty one included, gets the plain style name. The
// names returned here are the keys corTopo compares against, so a new edition needs an entry in
// both functions to get its own colour.
QString estiloTopo(const std::string& edicao)
{
    if (edicao == "TV") return QStringLiteral("pnlTopoStyleTV");
    if (edicao == "QV") return QStringLiteral("pnlTopoStyleQV");
    if (edicao == "PM") return QStringLiteral("pnlTopoStylePM");
    return QStringLiteral("pnlTopoStyle");
}

QString corTopo(const QString& estilo)
{
    if (estilo == QLatin1String("pnlTopoStyleTV")) return QStringLiteral("#1B4F72");
    if (estilo == QLatin1String("pnlTopoStyleQV")) return QStringLiteral("#1F2D3A");
    if (estilo == QLatin1String("pnlTopoStylePM")) return QStringLiteral("#4A235A");
    return QStringLiteral("#2C3E50");
}

// Value of a four-part version text ("2.6.1.6"); false when it does not have four parts.
bool valorVersao(const std::string& v, long long& valor)
{
    std::vector<std::string> partes;
    std::string atual;
    for (char c : v) {
        if (c == '.') {
            partes.push_back(atual);
            atual.clear();
        } else {
            atual += c;
        }
    }
    partes.push_back(atual);
    if (partes.size() != 4) return false;
    static const long long pesos[4] = {1000, 100, 10, 1};
    valor = 0;
    for (int i = 0; i < 4; ++i) valor += pesos[i] * TFuncoesAdicionais::STR_INT(partes[i]);
    return true;
}
} // namespace

// The two lists differ in their fallback. SV has no branch among the point-of-sale names and gets
// theirs by fallthrough, while the other list names SV itself and gives unknown editions the same
// text as QV.
std::string TfrmPrincipalBase::NomeAtalho(const std::string& edicao, bool pontoVenda)
{
    if (pontoVenda) {
        if (edicao == "TV") return "PDV Talvora Atalho";
        if (edicao == "QV") return "PDV Quorvel Atalho";
        if (edicao == "PM") return "PDV Pelmar Atalho";
        return "PDV Solvanta Atalho";
    }
    if (edicao == "TV") return "Talvora";
    if (edicao == "QV") return "Quorvel";
    if (edicao == "SV") return "Solvanta";
    if (edicao == "PM") return "Pelmar";
    return "Quorvel";
}

// Failures are handled at two levels: a picture that cannot be written leaves icone empty and the
// shortcut is still made, while a failure of the shortcut itself is logged and ends the method. No
// std::exception reaches the caller either way.
void TfrmPrincipalBase::EscreverAtalho(bool pontoVenda)
{
    const std::string nome = NomeAtalho(EdicaoSistema(), pontoVenda);
    try {
        std::string icone;
        try {
            icone = TImagens::GravarIconePrograma(pontoVenda).string();
        } catch (const std::exception& e) {
            // A shortcut without its picture still starts the program.
            TFuncoesApoio::GravarLogLocal("ícone do atalho \"" + nome + "\" não gravado: " + e.what());
        }
        const std::filesystem::path programa = qv::paths::executablePath();
        // The new shortcut is created before the installer's one is removed. If creation throws,
        // the removal below is skipped and the user keeps the shortcut that was already there.
        TFuncoesApoio::CreateShortcut(programa.string(), "", programa.parent_path().string(), nome, "", icone);
        // The installer's shortcut of this same program gives way to this one: one each.
        TFuncoesApoio::RemoveShortcutOf(programa.string(), pontoVenda ? TFuncoesApoio::kAtalhoInstaladorPDV
                                                                      : TFuncoesApoio::kAtalhoInstaladorRetaguarda);
    } catch (const std::exception& e) {
        // A desktop that cannot be written does not stop the program.
        TFuncoesApoio::GravarLogLocal("atalho \"" + nome + "\" não criado: " + e.what());
    }
}

// Has to be called before AnimarLarguraMenu can move anything: it supplies both the panel and the
// animation. The panel starts at 64 pixels, the width that counts as collapsed.
void TfrmPrincipalBase::PrepararAnimacaoMenu(QFrame* painel)
{
    painelMenu_ = painel;
    painel->setFixedWidth(64);
    animacaoMenu_ = new QPropertyAnimation(painel, "minimumWidth", this);
    animacaoMenu_->setDuration(500);
    animacaoMenu_->setEasingCurve(QEasingCurve::Linear);
    // The animation drives only minimumWidth. Copying each value into maximumWidth keeps the two
    // equal, so the layout has no freedom to give the panel another width while it moves.
    connect(animacaoMenu_, &QPropertyAnimation::valueChanged, this,
            [painel](const QVariant& v) { painel->setMaximumWidth(v.toInt()); });
}

// MenuVisivel describes the target and not the current width: it changes at once, before the
// animation ends. A width of 64 means collapsed and anything larger means open, so a click during
// the movement already sees the new state and reverses it.
void TfrmPrincipalBase::AnimarLarguraMenu(int largura)
{
    larguraMenuAlvo_ = largura;
    MenuVisivel = largura > 64;
    if (!animacaoMenu_) return;
    animacaoMenu_->stop();
    // Starting from the current minimumWidth lets a movement interrupted by stop() continue from
    // where it is instead of jumping. With the window not visible no animation runs and the final
    // width is set directly.
    animacaoMenu_->setStartValue(painelMenu_->width() > 0 ? painelMenu_->minimumWidth() : 64);
    animacaoMenu_->setEndValue(largura);
    if (isVisible())
        animacaoMenu_->start();
    else
        painelMenu_->setFixedWidth(largura);
}

TfrmPrincipalBase::TfrmPrincipalBase(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmPrincipal"));
    // Global pointer to the current main window. The destructor clears it only when it still
    // points to this object, so a window created later is not lost when an older one is destroyed.
    frmPrincipalBase = this;
    const std::string titulo = IdentidadePrograma().TituloAplicacao;
    setWindowTitle(titulo.empty() ? TImagens::NomeEdicao(EdicaoSistema()) : QString::fromStdString(titulo));
    resize(1280, 800);
    montarCabecalho();

    TimerLogin = new QTimer(this);
    TimerLogin->setObjectName(QStringLiteral("TimerLogin"));
    TimerServidor = new QTimer(this);
    TimerServidor->setObjectName(QStringLiteral("TimerServidor"));
    // TimerServidorTimer stops this timer while it checks and starts it again at the end, so the
    // 5000 ms count from the end of one check to the start of the next.
    TimerServidor->setInterval(5000);
    TimerEsperaProcesso = new QTimer(this);
    TimerEsperaProcesso->setObjectName(QStringLiteral("TimerEsperaProcesso"));
    TimerAtualizacaoTabelas = new QTimer(this);
    TimerAtualizacaoTabelas->setObjectName(QStringLiteral("TimerAtualizacaoTabelas"));
    TimerAtualizacaoTabelas->setInterval(300000);   // stays disabled
    connect(TimerLogin, &QTimer::timeout, this, [this] { Executar(nullptr, [this] { TimerLoginTimer(); }); });
    connect(TimerEsperaProcesso, &QTimer::timeout, this,
            [this] { Executar(nullptr, [this] { TimerEsperaProcessoTimer(); }); });
    connect(TimerServidor, &QTimer::timeout, this, [this] { Executar(nullptr, [this] { TimerServidorTimer(); }); });
}

TfrmPrincipalBase::~TfrmPrincipalBase()
{
    // No background read reaches the window from here on; the queue stops its worker.
    if (FilaSincronizacao) {
        // The global is cleared only if it still holds this queue, and before the queue is
        // destroyed, so it does not keep a dangling pointer. The callback goes next because it
        // captures the window.
        if (GetJanelaSincronizacao() == FilaSincronizacao.get()) DefinirJanelaSincronizacao(nullptr);
        FilaSincronizacao->AoMudarAndamento = nullptr;
        FilaSincronizacao.reset();
    }
    // Release the session again when the window may still work online; errors are ignored.
    try {
        // FFecharSistema is already true when FormClose has run and asked for the release, so this
        // covers a window destroyed by another route. RefUsuario above 0 means there is a user in
        // the session to release.
        if (DmUsuario && !FFecharSistema && PodeExecutarRotinaOnline() && GetConfig() &&
            GetConfig()->RefUsuario > 0) {
            DmUsuario->LiberarLoginNoFechamento(2, true, false);
        }
    } catch (...) {
        // the server ends the session by its own time-out when the release does not reach it
        TFuncoesApoioSistema::GravarLogFalha("TfrmPrincipalBase (liberar login)");
    }
    // Hosted content goes back to its screen before the screens are deleted. devolverConteudo
    // follows the stored parent pointer, so running it after the loop would use freed screens.
    devolverConteudo();
    for (QWidget* w : ListaForm) delete w;
    ListaForm.clear();
    // The globals from here on were set in FormCreate, several of them with lambdas that capture
    // this. They are emptied so that a later call from a screen does not run on a destroyed
    // window.
    if (JanelaPrincipal() == this) DefinirJanelaPrincipal(nullptr);
    ::PodeExecutarRotinaOnline() = nullptr;
    AbrirLogRegistro() = nullptr;
    // The previous look-up is restored only if this window is still the registered one. Otherwise
    // a newer window's look-up would be replaced by an older one.
    if (JanelaPermissoes() == this) {
        DefinirBuscarPermissao(std::move(PermissaoAnterior()));
        PermissaoAnterior() = nullptr;
        DefinirTituloFormulario(nullptr);
        JanelaPermissoes() = nullptr;
    }
    TDmUsuario::AoAtualizarVendedor = nullptr;
    if (::GetConfig() == ConfigG.get()) DefinirConfig(nullptr);
    delete FuncoesAdicionais;
    if (frmPrincipalBase == this) frmPrincipalBase = nullptr;
}

// Creates every header widget and connects the clicks, but reads no session data; the texts come
// later in FormShow. Several widgets start hidden and appear only when another method finds a
// reason, such as the offline dot, the progress bar and the new-version arrow.
void TfrmPrincipalBase::montarCabecalho()
{
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);

    pnlTopo = new QFrame(this);
    pnlTopo->setObjectName(QStringLiteral("pnlTopo"));
    pnlTopo->setFixedHeight(48);
    auto* lt = new QHBoxLayout(pnlTopo);
    lt->setContentsMargins(4, 0, 8, 0);
    lt->setSpacing(8);
    raiz->addWidget(pnlTopo);

    Panel1 = painel(pnlTopo, "Panel1");
    btnExpandirMenu = new QToolButton(Panel1);
    btnExpandirMenu->setObjectName(QStringLiteral("btnExpandirMenu"));
    btnExpandirMenu->setText(QStringLiteral("\u2630"));
    btnExpandirMenu->setAutoRaise(true);
    Panel1->layout()->addWidget(btnExpandirMenu);
    lt->addWidget(Panel1);

    Panel2 = painel(pnlTopo, "Panel2");
    cbxCnpjCpf = new QComboBox(Panel2);
    cbxCnpjCpf->setObjectName(QStringLiteral("cbxCnpjCpf"));
    cbxCnpjCpf->setFocusPolicy(Qt::NoFocus);
    cbxCnpjCpf->setEditable(false);
    cbxCnpjCpf->setMinimumWidth(180);
    // Routes the box's events through eventFilter, which swallows its keys. Together with the
    // NoFocus policy above this leaves the mouse as the way to change the company.
    cbxCnpjCpf->installEventFilter(this);
    Panel2->layout()->addWidget(cbxCnpjCpf);
    lt->addWidget(Panel2);

    Panel3 = painel(pnlTopo, "Panel3");
    lblUsuario = new TLabelClicavel(QString(), Panel3);
    MarcarLigacao(lblUsuario);   // the user's name, which also answers a click
    lblUsuario->setObjectName(QStringLiteral("lblUsuario"));
    Panel3->layout()->addWidget(lblUsuario);
    lt->addWidget(Panel3);

    Panel4 = painel(pnlTopo, "Panel4");
    lblNomeUsuario = new QLabel(Panel4);
    lblNomeUsuario->setObjectName(QStringLiteral("lblNomeUsuario"));
    Panel4->layout()->addWidget(lblNomeUsuario);
    lt->addWidget(Panel4);

    Panel6 = painel(pnlTopo, "Panel6");
    lblTipoEmpresa = new QLabel(Panel6);
    lblTipoEmpresa->setObjectName(QStringLiteral("lblTipoEmpresa"));
    lblVendedor = new QLabel(Panel6);
    lblVendedor->setObjectName(QStringLiteral("lblVendedor"));
    Panel6->layout()->addWidget(lblTipoEmpresa);
    Panel6->layout()->addWidget(lblVendedor);
    lt->addWidget(Panel6);

    lt->addStretch(1);

    Panel8 = painel(pnlTopo, "Panel8");
    lblInformacao = new QLabel(Panel8);
    lblInformacao->setObjectName(QStringLiteral("lblInformacao"));
    lblInformacao->setStyleSheet(QStringLiteral("color: #E67E22; font-weight: bold;"));
    cServidorAtivo = new QFrame(Panel8);
    cServidorAtivo->setObjectName(QStringLiteral("cServidorAtivo"));
    cServidorAtivo->setFixedSize(12, 12);
    cServidorAtivo->setVisible(false);
    // Beside the offline dot: how many records wait to be sent once the server answers.
    lblFilaOffline = new QLabel(Panel8);
    lblFilaOffline->setObjectName(QStringLiteral("lblFilaOffline"));
    lblFilaOffline->setStyleSheet(QStringLiteral("color: #FE0606; font-weight: bold;"));
    lblFilaOffline->setVisible(false);
    pgbThreadEmAndamento = new QProgressBar(Panel8);
    pgbThreadEmAndamento->setObjectName(QStringLiteral("pgbThreadEmAndamento"));
    pgbThreadEmAndamento->setRange(0, 100);
    pgbThreadEmAndamento->setFixedWidth(120);
    pgbThreadEmAndamento->setVisible(false);
    Panel8->layout()->addWidget(lblInformacao);
    Panel8->layout()->addWidget(pgbThreadEmAndamento);
    Panel8->layout()->addWidget(cServidorAtivo);
    Panel8->layout()->addWidget(lblFilaOffline);
    lt->addWidget(Panel8);

    Panel9 = painel(pnlTopo, "Panel9");
    imgVersaoSistema = new TLabelClicavel(QStringLiteral("\u2B07"), Panel9);
    imgVersaoSistema->setObjectName(QStringLiteral("imgVersaoSistema"));
    imgVersaoSistema->setToolTip(QStringLiteral("Click aqui para baixar a nova versão"));
    imgVersaoSistema->setVisible(false);
    lblVersaoSistema = new QLabel(Panel9);
    lblVersaoSistema->setObjectName(QStringLiteral("lblVersaoSistema"));
    Panel9->layout()->addWidget(imgVersaoSistema);
    imgVersaoSistema->setCursor(Qt::PointingHandCursor);
    connect(imgVersaoSistema, &TLabelClicavel::clicked, this,
            [this] { Executar(imgVersaoSistema, [this] { imgVersaoSistemaClick(); }); });
    Panel9->layout()->addWidget(lblVersaoSistema);
    lt->addWidget(Panel9);

    Panel10 = painel(pnlTopo, "Panel10");
    Layout1 = new QWidget(Panel10);
    Layout1->setObjectName(QStringLiteral("Layout1"));
    auto* l1 = new QHBoxLayout(Layout1);
    l1->setContentsMargins(0, 0, 0, 0);
    pnlSuporte = new QFrame(Layout1);
    pnlSuporte->setObjectName(QStringLiteral("pnlSuporte"));
    pnlSuporte->setToolTip(QStringLiteral("Clique para ter ajudar?"));
    auto* ls = new QHBoxLayout(pnlSuporte);
    ls->setContentsMargins(0, 0, 0, 0);
    Label1 = new TLabelClicavel(QStringLiteral("Posso ajudar?"), pnlSuporte);
    Label1->setObjectName(QStringLiteral("Label1"));
    ls->addWidget(Label1);
    l1->addWidget(pnlSuporte);
    Layout1->setVisible(false);
    Panel10->layout()->addWidget(Layout1);
    lt->addWidget(Panel10);

    auto* corpo = new QWidget(this);
    corpo->setObjectName(QStringLiteral("lytCorpo"));
    lytCorpo = new QHBoxLayout(corpo);
    lytCorpo->setContentsMargins(0, 0, 0, 0);
    lytCorpo->setSpacing(0);
    // The content area scrolls when a screen needs more room than the window has: a hosted
    // screen never makes the window larger than the screen it is on.
    scrConteudo = new QScrollArea(corpo);
    scrConteudo->setObjectName(QStringLiteral("scrConteudo"));
    scrConteudo->setFrameShape(QFrame::NoFrame);
    scrConteudo->setWidgetResizable(true);
    MarcarRolagemDeReserva(scrConteudo);
    // Created without a parent because setWidget below hands it to the scroll area, which then
    // owns it. Its layout is where AbrirFormulario places a screen's content.
    lytPrincipal = new QWidget();
    lytPrincipal->setObjectName(QStringLiteral("lytPrincipal"));
    auto* lc = new QVBoxLayout(lytPrincipal);
    lc->setContentsMargins(0, 0, 0, 0);
    scrConteudo->setWidget(lytPrincipal);
    lytCorpo->addWidget(scrConteudo, 1);
    raiz->addWidget(corpo, 1);

    connect(btnExpandirMenu, &QToolButton::clicked, this, [this] {
        Executar(btnExpandirMenu, [this] {
            if (MenuVisivel) RecolherMenu();
            else ExpandirMenu();
        });
    });
    connect(lblUsuario, &TLabelClicavel::clicked, this, [this] {
        Executar(nullptr, [this] { TExibirMensagem::Exibir(this, "Aviso#<S1>", {Std(lblUsuario->text())}); });
    });
    // QComboBox emits activated only for a choice made by the user, even when the same item is
    // picked again. Filling the box or setting its index from code therefore does not start a
    // company switch.
    connect(cbxCnpjCpf, qOverload<int>(&QComboBox::activated), this,
            [this](int) { Executar(nullptr, [this] { cbxCnpjCpfChange(); }); });
}

// Second stage of construction, to be run once and before the window is shown. ConfigG and the
// queue come first because the later steps and the hooks use them, and DmUsuario has to exist
// before the message panel that receives it.
void TfrmPrincipalBase::FormCreate()
{
    // 1. session object, tracked work, synchronisation queue, additional functions
    ConfigG = std::make_unique<TConfigG>();
    DefinirConfig(ConfigG.get());
    FilaSincronizacao = std::make_unique<TFilaSincronizacaoJanela>();
    // TFilaSincronizacaoJanela calls this after every status change, which is how the header's
    // progress bar follows the queue without the queue knowing the window.
    FilaSincronizacao->AoMudarAndamento = [this] { AtualizarAndamento(); };
    DefinirJanelaSincronizacao(FilaSincronizacao.get());
    FuncoesAdicionais = new TFuncoesAdicionais();
    // 3. the edition's header style
    const QString estilo = estiloTopo(EdicaoSistema());
    pnlTopo->setProperty("StyleLookup", estilo);
    for (QFrame* p : {Panel1, Panel2, Panel3, Panel4, Panel6, Panel8, Panel9, Panel10})
        p->setProperty("StyleLookup", estilo);
    // The white colour applies to labels inside the header through the ancestor's style sheet.
    // lblInformacao and lblFilaOffline keep their orange and red because a widget's own style
    // sheet wins over that of its ancestors.
    pnlTopo->setStyleSheet(QStringLiteral("QFrame#pnlTopo { background: %1; } QFrame#pnlTopo QLabel { color: white; }")
                               .arg(corTopo(estilo)));
    // 4. user and permission data modules
    DmUsuario = new TDmUsuario(this);
    DmPermissaoUsuario = new TDmPermissaoUsuario(this);
    // The messages and tasks panel with its bell in the header (its poll starts at show time).
    PainelMensagens = new TPainelMensagens(this, Panel9, DmUsuario);
    PainelMensagens->Online = [this] { return PodeExecutarRotinaOnline(); };
    ListaForm.clear();
    DefinirJanelaPrincipal(this);
    // What the screens ask of the window: may it work online; where the salesperson shows.
    ::PodeExecutarRotinaOnline() = [this] { return PodeExecutarRotinaOnline(); };
    // The rights every screen looks up: the logged-in user's rows of the window's permission
    // module, packed one byte per right from the lowest (consult, insert, edit, delete).
    JanelaPermissoes() = this;
    // The value returned by the setter is the look-up that was active until now; it has to be kept
    // here for the destructor. The lambda tests DmPermissaoUsuario on each call and answers 0, no
    // rights, when there is no module.
    PermissaoAnterior() = DefinirBuscarPermissao([this](const std::string& formulario, const std::string& usuario) -> std::int32_t {
        if (!DmPermissaoUsuario) {
            // The window's permission module is gone (or not made yet): no right can be known.
            TFuncoesApoio::GravarLogLocal("Direito de " + formulario + " recusado: o módulo de permissões da janela principal não existe");
            return 0;
        }
        // Each right takes the lowest bit of its own byte. Consult and edit without the others
        // give 1 + 65536 = 65537, and all four give 16843009. Readers of the value depend on this
        // byte order, so the shifts cannot be changed here alone.
        const TPermissao p = DmPermissaoUsuario->BuscarPermissao(formulario, usuario);
        return (p.Consultar ? 1 : 0) | (p.Inserir ? 1 << 8 : 0) | (p.Editar ? 1 << 16 : 0) |
               (p.Excluir ? 1 << 24 : 0);
    });
    DefinirTituloFormulario([this](const std::string& formulario) {
        return DmPermissaoUsuario ? DmPermissaoUsuario->TituloFormulario(formulario) : std::string();
    });
    // Every list screen's "Consultar Log": one viewer, made on first use and reused.
    AbrirLogRegistro() = [this](std::int32_t referencia, const std::string& tabela) {
        if (!frmLog_) frmLog_ = new TfrmLog(this);
        frmLog_->Open(referencia, tabela);
    };
    // The callback is static and may be called when the label no longer exists. QPointer turns
    // null when the label is destroyed, so the lambda then does nothing.
    QPointer<QLabel> vendedor(lblVendedor);
    TDmUsuario::AoAtualizarVendedor = [vendedor](const std::string& v) {
        if (vendedor) vendedor->setText(TextoVendedor(v));
    };
    // 6. menu pictures; the menu starts collapsed
    CarregarImagensMenu();
    RecolherMenu();
}

// Only an installation with a local base and a known client asks the server; in the other cases
// the answer is true without a check. That includes the time before FormCreate, when
// FuncoesAdicionais is still null.
bool TfrmPrincipalBase::PodeExecutarRotinaOnline()
{
    if (!FuncoesAdicionais) return true;
    if (TFuncoesAdicionais::AppBaseLocal() && ConfigG && ConfigG->RefCliente > 0) {
        try {
            return ServidorOnline(ConfigG->RefCliente, false);
        } catch (...) {
            // a check that cannot run counts as a server that does not answer: the routine stays local
            return false;
        }
    }
    return true;
}

// Returns an empty text when the service address matches no test host, and FormShow takes that
// emptiness to mean production. The checks run in sequence and a later match overwrites an earlier
// one, so a configured test host that is also the loopback address is labelled as local.
std::string TfrmPrincipalBase::rotuloServidorTeste() const
{
    std::string endereco;
    if (DmPrincipal) endereco = DmPrincipal->EnderecoServico("Adm");
    const QString host = QUrl(QString::fromStdString(endereco)).host();
    const std::string teste1 = TFuncoesApoio::ResgatarConfiguracao("SERVIDOR", "HostTeste");
    const std::string teste2 = TFuncoesApoio::ResgatarConfiguracao("SERVIDOR", "HostTesteAWS");
    std::string rotulo;
    if (!teste1.empty() && host.compare(QString::fromStdString(teste1), Qt::CaseInsensitive) == 0)
        rotulo = "SERVIDOR TESTE";
    if (host == QLatin1String("127.0.0.1")) rotulo = "SERVIDOR TESTE LOCAL";
    if (host.startsWith(QLatin1String("192.168"))) rotulo = "SERVIDOR TESTE LINUX BRENVIK";
    if (!teste2.empty() && host.compare(QString::fromStdString(teste2), Qt::CaseInsensitive) == 0)
        rotulo = "SERVIDOR TESTE LINUX AWS SP";
    return rotulo;
}

void TfrmPrincipalBase::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. Leaving here keeps FormShow, with its environment check and timer resets, for
    // shows made by the program.
    if (e->spontaneous()) return;
    Executar(nullptr, [this] { FormShow(); });
}

// Can run more than once: on each show made by the program and again after a company switch. Each
// run therefore sets the labels anew and resets the state of the periodic work instead of assuming
// a fresh window.
void TfrmPrincipalBase::FormShow()
{
    TConfigG& c = *ConfigG;
    // 1. labels
    lblNomeUsuario->setText(QString::fromStdString(c.NomeUsuario));
    lblUsuario->setText(QString::fromStdString(c.DataBase + ":" + std::to_string(c.RefCliente)));
    lblInformacao->setText(QString());
    // 2. test-server detection
    lblInformacao->setText(QString::fromStdString(rotuloServidorTeste()));
    // 3. environment check
    if (lblInformacao->text().isEmpty() && c.AmbienteTeste) {
        TExibirMensagem::Exibir(this, "Aviso#ATENÇÃO... Ambiente de Produção em Teste. Sistema Abortado.");
        TerminarAplicacao();
        return;
    }
    if (!lblInformacao->text().isEmpty() && !c.AmbienteTeste) {
        TExibirMensagem::Exibir(this, "Aviso#ATENÇÃO... Ambiente de Teste em Produção. Sistema Abortado.");
        TerminarAplicacao();
        return;
    }
    // 4.
    lblTipoEmpresa->setText(QString::fromStdString(c.TipoCliente));
    // 5.
    AplicarPermissoesMenu();
    // AplicarPermissoesMenu may end the application. Without this return the version request and
    // the timers would still start on a program that is closing.
    if (AplicacaoTerminada()) return;
    // 6. newest version
    if (PodeExecutarRotinaOnline() && DmPrincipal) {
        std::string servidor;
        try {
            servidor = DmPrincipal->VerificaVersaoSistema();
        } catch (...) {
            servidor.clear();
        }
        // A failed version request leaves servidor empty, which hides the download arrow. Not
        // knowing the newest version is thus treated as having nothing to offer.
        imgVersaoSistema->setVisible(!servidor.empty() && ExisteNovaVersao(c.VersaoSistemaLocal, servidor));
    } else {
        imgVersaoSistema->setVisible(false);
    }
    // 7.
    lblVersaoSistema->setText(QStringLiteral("Versão : ") + QString::fromStdString(c.VersaoSistemaLocal));
    // 8. periodic work: the panel's user lists and its poll, then the timers
    PainelMensagens->PrepararUsuarios(PodeExecutarRotinaOnline());
    RefProcesso = 0;
    AtualizandoTabelas = false;
    // Counts from this show and not from the start of the process. A company switch runs FormShow
    // again, so the table refresh then waits for the next day, at 05:00 or later.
    FDataInicioApp = Relogio().date();
    FHorarioAlvo = QTime(5, 0);
    FDataUltimaExecucao = QDate();
    TimerLogin->setInterval(600000);
    TimerLogin->start();
    // Without a local base the server status is not polled, so the offline dot and the queue count
    // stay hidden and the deferred sends of TimerServidorTimer do not run.
    if (TFuncoesAdicionais::AppBaseLocal()) TimerServidor->start();
}

QString TfrmPrincipalBase::TextoVendedor(const std::string& vendedor)
{
    // "<ref>:<name>"; a user without a salesperson shows nothing rather than a lone ":".
    const QString v = QString::fromStdString(vendedor).trimmed();
    // Only the first colon separates, so a name may contain others. Examples: ":" and "0:" give an
    // empty text, "12:" is shown because it has a reference, and a text with no colon counts as a
    // reference alone.
    const int p = v.indexOf(QLatin1Char(':'));
    const QString ref = (p < 0 ? v : v.left(p)).trimmed();
    const QString nome = p < 0 ? QString() : v.mid(p + 1).trimmed();
    if (nome.isEmpty() && (ref.isEmpty() || ref == QLatin1String("0"))) return {};
    return v;
}

void TfrmPrincipalBase::imgVersaoSistemaClick()
{
    // The update screen in the content area, asked for the running edition's installer.
    if (!AbrirFormulario(ClasseTela<TfrmAtualizacao>("uFrmAtualizacao"))) return;
    // AbrirFormulario returns only success, so the screen is fetched afterwards as the active one.
    // The cast guards against another type being active. With no download address configured, the
    // update screen stays open behind the alert.
    auto* tela = qobject_cast<TfrmAtualizacao*>(TelaAtiva());
    if (!tela) return;
    const std::string endereco = TfrmAtualizacao::EnderecoInstalador(EdicaoSistema());
    if (endereco.empty()) {
        TExibirMensagem::Exibir(this, "Alerta#Endereço de download da nova versão não configurado.");
        return;
    }
    tela->DownloadAtualizacao(endereco);
}

// Equal texts are settled first, without parsing. Only when both texts have four parts does the
// numeric value decide, and then a server version with a lower value is not offered.
bool TfrmPrincipalBase::ExisteNovaVersao(const std::string& local, const std::string& servidor)
{
    if (local == servidor) return false;
    long long vl = 0, vs = 0;
    if (!valorVersao(local, vl) || !valorVersao(servidor, vs)) return true;
    return vs > vl;
}

// ---------------------------------------------------------------- screen hosting

QWidget* TfrmPrincipalBase::TelaDoModulo(const std::string& modulo) const
{
    // Matches on the property that AbrirFormulario sets when it creates a screen. A module
    // therefore identifies one kept screen, and opening it again finds that instance with its
    // state.
    for (QWidget* w : ListaForm)
        if (w && w->property("qv_modulo").toString().toStdString() == modulo) return w;
    return nullptr;
}

// Empties the content area by giving each hosted widget back to the parent noted when it was
// taken. The screens have to be alive at this point. A widget without a noted parent is left
// hidden and parentless.
void TfrmPrincipalBase::devolverConteudo()
{
    auto* l = lytPrincipal->layout();
    for (int i = l->count() - 1; i >= 0; --i) {
        // takeAt passes ownership of the layout item to the caller, so the item is deleted here;
        // that does not delete the widget. Going from the last index down keeps the remaining
        // indexes valid while items are removed.
        QLayoutItem* item = l->takeAt(i);
        QWidget* w = item ? item->widget() : nullptr;
        delete item;
        if (!w) continue;
        // Back to the screen it belongs to, so that the screen still finds its components.
        QWidget* pai = qobject_cast<QWidget*>(w->property(kPropriedadePai).value<QObject*>());
        w->hide();
        if (pai) {
            w->setParent(pai);
            if (pai->layout()) pai->layout()->addWidget(w);
        } else {
            w->setParent(nullptr);
        }
    }
}

// Leaves the active screen, then shows the one for classe, reusing the kept instance or creating
// it. It returns false when the user or the active screen refuses, when opening is already in
// progress, or on an error, which is reported here. Callers such as imgVersaoSistemaClick go on
// only after true.
bool TfrmPrincipalBase::AbrirFormulario(const TClasseTela& classe)
{
    // The tag acts as a busy flag. Dialogs and the loading display can let events through, so a
    // second menu click could arrive before the first opening ends; it is refused instead of
    // moving content halfway through.
    if (Tag(this) != 0) return false;
    SetTag(this, 1);
    bool resultado = false;
    TLoading::Show(this, QStringLiteral("Carregando..."));
    try {
        QWidget* tela = nullptr;
        bool recusado = false;
        if (fActiveForm) {
            if (auto* grid = qobject_cast<TfrmGridPadrao*>(fActiveForm.data())) {
                // An unsaved insert or edit: one question whether to leave it (saving would run
                // the save checks, each with its own dialog); no keeps the user in the edit.
                if (grid->isEmInsersao || grid->isEmEdicao) {
                    // The loading display is taken down before the question so that it does not
                    // cover the dialog, and put up again only if the opening goes on.
                    TLoading::Hide();
                    if (TExibirMensagem::Exibir(this, "Confirma#Há um registro em edição nesta tela, ainda não gravado. Sair "
                                                      "sem gravar? (Não volta à edição, para gravar ou cancelar.)") == mrSim) {
                        grid->btnCancelarClick(nullptr);
                        TLoading::Show(this, QStringLiteral("Carregando..."));
                    } else {
                        recusado = true;
                    }
                } else {
                    grid->btnGravarClick(nullptr);
                }
                // Asked after the cancel or save above, so the screen answers for its state at
                // that point. A refusal leaves the hosted content in place, because
                // devolverConteudo runs only further down.
                if (!recusado && !grid->PermissaoAlterarFormulario()) {
                    TLoading::Hide();
                    TExibirMensagem::Exibir(this, "Alerta#<S1>", {"Alteração de janela abortada."});
                    recusado = true;
                }
            }
            if (!recusado) {
                // The lookup only changes the active screen if the module already has one. The
                // content goes back in both cases, which frees the area for the next screen and
                // lets findChild below find lytPrincipal inside a reused screen.
                tela = TelaDoModulo(classe.Modulo);
                if (tela) fActiveForm = tela;
                devolverConteudo();
            }
        }
        if (!recusado) {
            if (!tela) {
                // Tested only when no kept screen exists, since a reused one needs no factory. The
                // exception goes to the handler below, which shows it and returns false.
                if (!classe) throw std::runtime_error("Tela não disponível");
                tela = classe.Criar(this);
                tela->setProperty("qv_modulo", QString::fromStdString(classe.Modulo));
                tela->hide();
                ListaForm.push_back(tela);
                fActiveForm = tela;
            }
            // The Qt::Window flag keeps the screen a window of its own although this window
            // becomes its parent. Its frame stays hidden and only its content is placed in the
            // content area.
            if (tela->parentWidget() != this) tela->setParent(this, tela->windowFlags() | Qt::Window);
            if (auto* padrao = qobject_cast<TfrmPadrao*>(tela)) padrao->AtualizarDados();
            QWidget* conteudo = tela->findChild<QWidget*>(QStringLiteral("lytPrincipal"));
            if (!conteudo) throw std::runtime_error("A tela não tem lytPrincipal");
            // Has to be noted before addWidget, which makes the window's lytPrincipal the new
            // parent. It is written only once, so the original owner is not overwritten on later
            // openings.
            if (!conteudo->property(kPropriedadePai).isValid())
                conteudo->setProperty(kPropriedadePai, QVariant::fromValue<QObject*>(conteudo->parentWidget()));
            lytPrincipal->layout()->addWidget(conteudo);
            conteudo->show();
            if (MenuVisivel) RecolherMenu();
            resultado = true;
        }
    } catch (const EAbort&) {
        // EAbort is a deliberate stop and shows no message, unlike other exceptions. Execution
        // continues below, where the loading display is hidden and the busy tag released.
        resultado = false;
    } catch (const std::exception& e) {
        TLoading::Hide();
        TExibirMensagem::Exibir(this, "Alerta#<S1>", {std::string("Erro ao abrir janela.") + e.what()});
        resultado = false;
    }
    TLoading::Hide();
    SetTag(this, 0);
    return resultado;
}

void TfrmPrincipalBase::FechaFormulario(const TClasseTela& classe)
{
    QWidget* tela = TelaDoModulo(classe.Modulo);
    if (!tela) return;
    QWidget* conteudo = tela->findChild<QWidget*>(QStringLiteral("lytPrincipal"));
    if (conteudo && conteudo->parentWidget() == lytPrincipal) {
        lytPrincipal->layout()->removeWidget(conteudo);
        conteudo->setParent(tela);   // freed with the screen
    }
    // The pointer leaves the list before the screen is deleted, because the destructor and
    // FormClose go through ListaForm and would otherwise reach a freed screen.
    ListaForm.erase(std::remove(ListaForm.begin(), ListaForm.end(), tela), ListaForm.end());
    fActiveForm = nullptr;
    delete tela;
}

// Moves the highlight from the last button to this one. A null botao only removes the highlight.
// Pressing the same button twice works because the normal style is set first and the highlighted
// one after it.
void TfrmPrincipalBase::CorBotoesMenuHover(QToolButton* botao)
{
    static const QString normal = QStringLiteral("BotoesMenuPrincipal");
    static const QString hover = QStringLiteral("BotoesMenuPrincipalHover");
    if (btnClickAnterior) btnClickAnterior->setProperty("StyleLookup", normal);
    if (botao) botao->setProperty("StyleLookup", hover);
    // Qt does not apply a style sheet again when a dynamic property changes. Unpolish followed by
    // polish makes each of the two buttons evaluate its StyleLookup again.
    for (QToolButton* b : {btnClickAnterior.data(), botao}) {
        if (!b) continue;
        b->style()->unpolish(b);
        b->style()->polish(b);
    }
    btnClickAnterior = botao;
}

// ---------------------------------------------------------------- periodic work

void TfrmPrincipalBase::TimerLoginTimer()
{
    const QDateTime agora = Relogio();
    const QDate hoje = agora.date();
    if (!PodeExecutarRotinaOnline()) return;
    // The server ends a token left unused for its lifetime (a day by default): each tick uses the
    // session's, so a window left open between sales, or overnight, keeps its session. The answer
    // only refreshes the server status the window shows.
    if (ConfigG && ConfigG->RefCliente > 0) ServidorOnline(ConfigG->RefCliente, true);
    // The refresh runs once a day on a window left open overnight. Shown on Monday, it skips all
    // of Monday; on Tuesday a tick at 04:55 is too early, one at 05:05 runs it, and one at 05:15
    // stops at the next line because Tuesday is already noted.
    if (!(FDataInicioApp.isValid() && FDataInicioApp < hoje)) return;
    if (FDataUltimaExecucao.isValid() && !(hoje > FDataUltimaExecucao)) return;
    if (agora.time() < FHorarioAlvo) return;
    // The day is noted before the refresh starts, so a failed attempt is not repeated every ten
    // minutes; the next one comes on the following day.
    FDataUltimaExecucao = hoje;
    AtualizaTabelas();
}

// Common end of the follow-up for success, error and lost connection. Clearing AtualizandoTabelas
// matters as much as stopping the timer, because TimerEsperaProcessoTimer starts the timer again
// while that flag is true.
void TfrmPrincipalBase::terminarAcompanhamento()
{
    TLoading::Hide();
    AtualizandoTabelas = false;
    TimerEsperaProcesso->stop();
}

// Asks for the refresh and reads back a process reference and a text. The work itself is not
// awaited here: RefProcesso is kept and TimerEsperaProcessoTimer looks that process up until it
// ends.
void TfrmPrincipalBase::AtualizaTabelas()
{
    if (!PodeExecutarRotinaOnline()) {
        terminarAcompanhamento();
        return;
    }
    TDmConfiguracao dm;
    AtualizandoTabelas = true;
    std::int32_t referencia = 0;
    std::string conteudo;
    bool lido = false;
    try {
        lido = dm.AtualizaTabelas("");
    } catch (...) {
        lido = false;
    }
    if (lido) {
        qv::MemTable* t = dm.RTabela(2, 82, true);
        if (t && t->active() && !t->isEmpty()) {
            t->first();
            referencia = static_cast<std::int32_t>(InteiroCampo(t, "referencia"));
            conteudo = TextoCampo(t, "conteudo");
        }
    }
    // A request that failed ends without a message and without starting the follow-up. Problems
    // the service reports in its text are treated separately below.
    if (!lido) {
        AtualizandoTabelas = false;
        return;
    }
    RefProcesso = referencia;
    // Upper case makes the searches below independent of how the text is written, while the
    // message to the user shows the original conteudo.
    const QString c = QString::fromStdString(conteudo).toUpper();
    if (c.contains(QLatin1String("ERRO "))) {
        AtualizandoTabelas = false;
        TExibirMensagem::Exibir(this, "Alerta#Erro Atualizando Tabelas. <S1>.", {conteudo});
        return;
    }
    // This answer means there is nothing to follow, so the method leaves before the loading
    // display and the timer are started.
    if (c.contains(QLatin1String("NAOEXECUTAR"))) {
        AtualizandoTabelas = false;
        return;
    }
    TLoading::Show(this, QStringLiteral("Atualizando Tabelas..."));
    // The first look comes soon (a short refresh ends soon), then every 5000 ms at most.
    TimerEsperaProcesso->setInterval(kPrimeiraEsperaProcessoMs);
    TimerEsperaProcesso->start();
}

void TfrmPrincipalBase::TimerEsperaProcessoTimer()
{
    // Losing the server ends the follow-up altogether instead of waiting for it to return;
    // otherwise the loading display would stay up for as long as the connection is missing.
    if (!PodeExecutarRotinaOnline()) {
        terminarAcompanhamento();
        return;
    }
    // Stopped during the look-up because the request or an error dialog may last longer than the
    // interval, and a second tick would then enter this method again. The end of the method
    // restarts it when needed.
    TimerEsperaProcesso->stop();
    try {
        TDmProcesso dm;
        bool lido = false;
        try {
            lido = dm.Buscar("id=" + std::to_string(RefProcesso));
        } catch (...) {
            lido = false;
        }
        qv::MemTable* t = dm.RTabela(1, 82, true);
        if (!lido || !t || !t->active()) {
            if (AtualizandoTabelas)
                TExibirMensagem::Exibir(this, "Alerta#Erro Atualizando Tabelas. <S1>.", {""});
        } else {
            t->first();
            const std::string conteudo = TextoCampo(t, "conteudo");
            const std::int64_t percentual = InteiroCampo(t, "percentual");
            if (QString::fromStdString(conteudo).toUpper().contains(QLatin1String("ERRO"))) {
                if (AtualizandoTabelas)
                    TExibirMensagem::Exibir(this, "Alerta#Erro Atualizando Tabelas. <S1>.", {conteudo});
                terminarAcompanhamento();
            } else if (percentual == 100 && !conteudo.empty()) {
                terminarAcompanhamento();
            }
        }
    } catch (...) {
        if (AtualizandoTabelas) TExibirMensagem::Exibir(this, "Alerta#Erro Atualizando Tabelas. <S1>.", {""});
    }
    // terminarAcompanhamento clears the flag, so a finished process does not start the timer
    // again. Otherwise the wait doubles up to the limit: 2000 becomes 4000, and 4000 becomes 5000.
    if (AtualizandoTabelas) {
        TimerEsperaProcesso->setInterval(std::min(TimerEsperaProcesso->interval() * 2, kEsperaProcessoMs));
        TimerEsperaProcesso->start();
    }
}

void TfrmPrincipalBase::TimerServidorTimer()
{
    // Stopped for the length of the check, since a server that does not answer can take longer
    // than the interval. It starts again in the last line, after the resends or the offline labels
    // are done.
    TimerServidor->stop();
    bool online = false;
    std::string mensagem;
    // Without a known client nothing is checked and online stays false, so the window shows the
    // offline state with an empty message in the log.
    if (ConfigG && ConfigG->RefCliente > 0) {
        try {
            TServidorStatusResultado r;
            VerificarServidor(ConfigG->RefCliente, false, r);
            online = r.Online;
            mensagem = r.Mensagem;
        } catch (const std::exception& e) {
            online = false;
            mensagem = e.what();
        }
    }
    if (online) {
        cServidorAtivo->setStyleSheet(QStringLiteral("background: #16A085; border-radius: 6px;"));
        cServidorAtivo->setVisible(false);
        lblFilaOffline->setVisible(false);
        // Deletes made while the server did not answer go now, oldest first.
        try {
            ReenviarExclusoesPendentes();
        } catch (const std::exception& e) {
            // the deletes stay queued in the local base and go at the next time the server answers
            TFuncoesApoio::GravarLogLocal(std::string("Reenvio de exclusões pendentes: ") + e.what());
        }
        // Sales and customers kept while the server did not answer go on the sender's thread.
        IniciarEnvioFilaOffline();
    } else {
        cServidorAtivo->setStyleSheet(QStringLiteral("background: #FE0606; border-radius: 6px;"));
        cServidorAtivo->setVisible(true);
        // An empty optional means the count is not known, so the label is hidden and the dot's
        // tooltip falls back to the general text. A known count of 0 is shown, and 1 has its own
        // singular wording.
        const std::optional<std::int64_t> aguardando = RegistrosAguardandoEnvio();
        const QString texto = !aguardando ? QString()
                              : *aguardando == 1 ? QStringLiteral("Offline: 1 registro aguardando envio")
                                                 : QStringLiteral("Offline: %1 registros aguardando envio").arg(*aguardando);
        lblFilaOffline->setText(texto);
        lblFilaOffline->setVisible(aguardando.has_value());
        cServidorAtivo->setToolTip(texto.isEmpty() ? QStringLiteral("Servidor não responde") : texto);
        TFuncoesApoio::GravarLogLocal("Servidor offline: " + mensagem);
    }
    TimerServidor->start();
}

bool TfrmPrincipalBase::AddSincronizacao(std::int32_t DmTabela, std::int32_t DefDBTabela, bool IncluirBaseCliente,
                                         bool Refazer, TProc FuncaoErroBusca, TProc FuncaoSucessoBusca,
                                         const std::string& resource)
{
    // The argument order changes between the two calls: the queue takes the success function
    // before the error one, and resource before both. The two functions have the same type, so
    // swapping them would compile and report results the wrong way round.
    return FilaSincronizacao->AddSincronizacao(DmTabela, DefDBTabela, resource, std::move(FuncaoSucessoBusca),
                                               std::move(FuncaoErroBusca), Refazer, IncluirBaseCliente);
}

std::shared_ptr<TSincronizacao> TfrmPrincipalBase::GetSincronizacao() { return FilaSincronizacao->GetSincronizacao(); }

void TfrmPrincipalBase::EmSincronizacao(bool valor) { FilaSincronizacao->EmSincronizacao(valor); }

std::int32_t TfrmPrincipalBase::ThreadEmAndamentoStatus(std::int32_t id, bool Ativar, std::int32_t Total,
                                                        std::int32_t Posicao)
{
    return FilaSincronizacao->ThreadEmAndamentoStatus(id, Ativar, Total, Posicao);
}

// Adds a notification to the base behaviour. The base runs first so that AtualizarAndamento,
// called through the callback, already reads the new state.
std::int32_t TFilaSincronizacaoJanela::ThreadEmAndamentoStatus(std::int32_t entrada, bool Ativar, std::int32_t Total,
                                                               std::int32_t Posicao)
{
    const std::int32_t r = TFilaSincronizacao::ThreadEmAndamentoStatus(entrada, Ativar, Total, Posicao);
    if (AoMudarAndamento) AoMudarAndamento();
    return r;
}

// Sums all active work into one bar. Two tasks at 50 of 200 and 30 of 100 give 80 * 100 / 300,
// shown as 26 percent after integer division. With no active task the bar is hidden.
void TfrmPrincipalBase::AtualizarAndamento()
{
    if (!FilaSincronizacao) return;
    long long total = 0, posicao = 0;
    int ativas = 0;
    for (const TThreadEmAndamento& t : FilaSincronizacao->ThreadsEmAndamento()) {
        if (!t.Ativo) continue;
        ++ativas;
        // Negative totals count as 0 and each position is held between 0 and its own total, so the
        // bar cannot pass 100 percent. The sums are long long so that multiplying by 100 does not
        // overflow 32 bits.
        total += std::max<std::int32_t>(t.Total, 0);
        posicao += std::clamp<std::int32_t>(t.Posicao, 0, std::max<std::int32_t>(t.Total, 0));
    }
    if (ativas == 0) {
        pgbThreadEmAndamento->setVisible(false);
        return;
    }
    // Work whose size is not known yet shows as busy (no percentage).
    if (total <= 0) {
        // In Qt a range of 0 to 0 puts the progress bar in its busy state. It also avoids the
        // division by total in the other branch.
        pgbThreadEmAndamento->setRange(0, 0);
    } else {
        pgbThreadEmAndamento->setRange(0, 100);
        pgbThreadEmAndamento->setValue(static_cast<int>(posicao * 100 / total));
    }
    pgbThreadEmAndamento->setToolTip(QStringLiteral("%1 tarefa(s) em andamento").arg(ativas));
    pgbThreadEmAndamento->setVisible(true);
}

// ---------------------------------------------------------------- company switch and close

void TfrmPrincipalBase::cbxCnpjCpfChange()
{
    // The local synchronisation is restarted before anything else, even when there is no login
    // form and the method leaves on the next line.
    SincronizacaoLocal().ReiniciarSincronizacao();
    if (!frmLogin) return;
    frmLogin->cbxCnpjCpf->clear();
    // The login form gets the same list in the same order, which is what makes the header's
    // current index valid there. The list and the two flags have to be in place before
    // btnLogarClick, which starts the login with them.
    for (int i = 0; i < cbxCnpjCpf->count(); ++i) frmLogin->cbxCnpjCpf->addItem(cbxCnpjCpf->itemText(i));
    frmLogin->cbxCnpjCpf->setCurrentIndex(cbxCnpjCpf->currentIndex());
    frmLogin->cmdLogin->SelecionarCnpjCpf = true;
    frmLogin->cmdLogin->isAberto = true;
    frmLogin->btnLogarClick();
    // The qualified call runs this class's FormShow and not a derived version. It refreshes the
    // labels, permissions and timers for the company now in the session.
    TfrmPrincipalBase::FormShow();
}

bool TfrmPrincipalBase::eventFilter(QObject* o, QEvent* e)
{
    // The company box takes no key: only picking an item switches the company.
    if (o == cbxCnpjCpf && (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease)) return true;
    return QWidget::eventFilter(o, e);
}

// Waits without blocking: the local event loop keeps handling timers and repainting, which a sleep
// would stop. Zero or a negative time returns at once.
void TfrmPrincipalBase::esperar(int ms)
{
    if (ms <= 0) return;
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void TfrmPrincipalBase::FormClose()
{
    // Set only after the user confirms, so answering no lets the question come again later. Once
    // true, it stops a second close request that arrives while the waits below let events through.
    if (fechando_) return;
    if (TExibirMensagem::ConfirmarPedido(this, "Confirma#Deseja realmente fechar o sistema?") != mrSim) return;
    fechando_ = true;
    FFecharSistema = true;
    // The window goes at once; what remains (the session release) runs without it.
    hide();
    // Lets the hiding take effect on the display before the session release, which may take time.
    // User input is left out so that clicks or keys do not start new actions during the shutdown.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    try {
        if (DmUsuario) DmUsuario->LiberarLoginNoFechamento(1, true, false);
    } catch (...) {
        // the server ends the session by its own time-out when the release does not reach it
        TFuncoesApoioSistema::GravarLogFalha("TfrmPrincipalBase (liberar login ao fechar)");
    }
    esperar(PausaFechamentoMs);
    // Each screen has its own try block, so one that fails to close does not keep the others open
    // or prevent the application from ending.
    for (QWidget* w : ListaForm) {
        try {
            if (auto* grid = qobject_cast<TfrmGridPadrao*>(w)) grid->close();
        } catch (...) {
            // the program is closing: the next screens still close
            TFuncoesApoioSistema::GravarLogFalha("TfrmPrincipalBase (fechar tela)");
        }
    }
    esperar(PausaFechamentoMs);
    TerminarAplicacao();
}

void TfrmPrincipalBase::closeEvent(QCloseEvent* e)
{
    // Once closing is confirmed, further close events are accepted without asking again.
    if (FFecharSistema) {
        e->accept();
        return;
    }
    // Refused first, because the decision belongs to FormClose. If the user answers no, the event
    // stays ignored and the window remains; if FormClose went through, the flag is set and the
    // last line accepts this same event.
    e->ignore();
    Executar(nullptr, [this] { FormClose(); });
    if (FFecharSistema) e->accept();
}
