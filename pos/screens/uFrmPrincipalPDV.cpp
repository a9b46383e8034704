/*
 * Builds the side menu and turns each click into an open screen plus a key route. The entries that
 * open a sale or a quote share one path: refuse while an update is running, open the screen
 * through the base window, prepare it, then point OnKeyUp at whatever screen is now active. That
 * order matters, because the route is taken from the active screen at that moment. The quote
 * screen and the comanda prompt come from two registries held in this unit, shared by the setters,
 * the menu visibility, the clicks and the start-up check.
 */
#include "uFrmPrincipalPDV.h"
#include "uCensoImplementacoes.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

#include "uComponentes.h"
#include "uDmPermissaoUsuario.h"
#include "uExibirMensagem.h"
#include "uFormulariosGlobais.h"
#include "uFrmPDV.h"
#include "uFrmPrincipal.h"
#include "uFrmSuporte.h"
#include "uSubsistemasPendentes.h"

namespace qv::pdv {

namespace {

// The static is built on first use, so a registration made during static initialisation of another
// unit finds it ready. Until someone registers, Classe is empty and tests false, which is what
// hides the entry.
TTelaEntrada& telaOrcamento()
{
    static TTelaEntrada t;
    return t;
}

std::function<void(TfrmPDV&)>& impressaoComanda()
{
    static std::function<void(TfrmPDV&)> f;
    return f;
}

// The key handler casts before it calls, so a widget that is not a TfrmPDV, or a null one, simply
// ignores the key.
const TTelaEntrada& telaVenda()
{
    static const TTelaEntrada t{ClasseTela<TfrmPDV>("uFrmPDV"), [](QWidget* tela, QObject* sender, int key) {
                                    if (auto* v = qobject_cast<TfrmPDV*>(tela)) v->FormKeyUp(sender, key);
                                }};
    return t;
}

} // namespace

// Only stores the screen. The entry's visibility is worked out in AplicarPermissoesMenu, so a
// registration made after that ran shows up at its next run.
void TfrmPrincipal::DefinirTelaOrcamento(TTelaEntrada tela) { telaOrcamento() = std::move(tela); }
void TfrmPrincipal::DefinirImpressaoComanda(std::function<void(TfrmPDV&)> imprimir)
{
    impressaoComanda() = std::move(imprimir);
}

TfrmPrincipal::TfrmPrincipal(QWidget* parent) : TfrmPrincipalBase(parent)
{
    AndamentoAtualizacao = [this] { return IsThreadEmAndamento(); };
    // Has to come before anything that calls CarregarImagensMenu, animarLargura or
    // AplicarPermissoesMenu: they use the button, header and list pointers, which have no value
    // until this has run.
    montarMenu();
    FormCreate();
    // Written again at every start, under the point of sale's own name.
    EscreverAtalho(true);
    // The panel stays hidden until FormShow brings it up.
    pnlMenuPrincipal->setVisible(false);
}

// Drops the key route while the members still exist; the closure may hold a copy of a handler
// registered from elsewhere.
TfrmPrincipal::~TfrmPrincipal() { OnKeyUp = nullptr; }

void TfrmPrincipal::montarMenu()
{
    pnlMenuPrincipal = new QFrame(this);
    pnlMenuPrincipal->setObjectName(QStringLiteral("pnlMenuPrincipal"));
    pnlMenuPrincipal->setProperty("StyleLookup", QStringLiteral("pnMenuPrincipalStyle1"));
    pnlMenuPrincipal->setStyleSheet(QStringLiteral(
        "QFrame#pnlMenuPrincipal { background: #2C3E50; }"
        "QToolButton { color: #BDC3C7; border: none; text-align: left; padding: 6px; font-family: Tahoma; }"
        "QToolButton:disabled { color: #5D6D7E; }"
        "QToolButton#btnMenuSuporte { color: #FE8559; }"
        "QLabel { color: #7F8C8D; font-weight: bold; padding: 6px 6px 2px 6px; }"));
    auto* lp = new QVBoxLayout(pnlMenuPrincipal);
    lp->setContentsMargins(0, 0, 0, 0);
    ltbMenuPrincipal = new QWidget(pnlMenuPrincipal);
    ltbMenuPrincipal->setObjectName(QStringLiteral("ltbMenuPrincipal"));
    ltbMenuPrincipal->setProperty("StyleLookup", QStringLiteral("transparentlistboxstyle"));
    auto* lm = new QVBoxLayout(ltbMenuPrincipal);
    lm->setContentsMargins(0, 0, 0, 0);
    lm->setSpacing(0);
    lp->addWidget(ltbMenuPrincipal);
    // Fills positions 0 to 31. CarregarImagensMenu indexes this list unchecked, so an image number
    // there must stay below 32.
    for (int i = 0; i < 32; ++i) imgListMenuPrincipal.push_back(IconeMenuPrincipal(i));

    // Each call appends to the list's layout, so the order of the calls below is the order on
    // screen.
    auto item = [&](const char* nome, const char* estilo) {
        auto* f = new QFrame(ltbMenuPrincipal);
        f->setObjectName(QString::fromLatin1(nome));
        f->setProperty("StyleLookup", QString::fromLatin1(estilo));
        auto* l = new QHBoxLayout(f);
        l->setContentsMargins(0, 0, 0, 0);
        lm->addWidget(f);
        return f;
    };
    auto cabecalho = [&](const char* nome, const char* texto) {
        QFrame* f = item(nome, "HeaderListBoxMenu");
        auto* l = new QLabel(QString::fromUtf8(texto), f);
        // Keeps the caption apart from the label's text, which animarLargura replaces with a dash
        // when the menu is narrow and restores from here.
        l->setProperty("qv_texto", l->text());
        l->setFixedHeight(24);
        f->layout()->addWidget(l);
        return f;
    };
    auto botao = [&](QFrame* f, const char* nome, const char* texto, const char* dica, void (TfrmPrincipal::*h)()) {
        auto* b = new QToolButton(f);
        b->setObjectName(QString::fromLatin1(nome));
        b->setText(QString::fromUtf8(texto));
        b->setToolTip(QString::fromUtf8(dica));
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        b->setFixedHeight(32);
        b->setIconSize(QSize(24, 24));
        f->layout()->addWidget(b);
        // The method pointer is captured by value because this lambda outlives montarMenu, unlike
        // the builder lambdas around it, which capture by reference.
        connect(b, &QToolButton::clicked, this, [this, h] { (this->*h)(); });
        return b;
    };
    ListBoxItem1 = item("ListBoxItem1", "ListBoxItem1Style1");
    ListBoxItem1->setFixedHeight(6);
    lbiMenuVenda = item("lbiMenuVenda", "ListBoxItem1Style1");
    btnMenuVenda = botao(lbiMenuVenda, "btnMenuVenda", "Nova Venda", "Nova Venda", &TfrmPrincipal::btnMenuVendaClick);
    lbiMenuOrcamento = item("lbiMenuOrcamento", "ListBoxItem1Style1");
    btnMenuOrcamento = botao(lbiMenuOrcamento, "btnMenuOrcamento", "Orçamento", "Orçamento", &TfrmPrincipal::btnMenuOrcamentoClick);
    lstHeaderMenu = cabecalho("lstHeaderMenu", "MENU");
    lbiMenuImportarVenda = item("lbiMenuImportarVenda", "ListBoxItem1Style1");
    btnMenuImportarVEnda = botao(lbiMenuImportarVenda, "btnMenuImportarVEnda", "Importar Venda", "Importar Venda",
                                 &TfrmPrincipal::btnMenuImportarVEndaClick);
    lbiMenuImprimirComanda = item("lbiMenuImprimirComanda", "ListBoxItem1Style1");
    btnMenuImprimirComanda = botao(lbiMenuImprimirComanda, "btnMenuImprimirComanda", "Imprimir Comanda",
                                   "Imprimir Comanda", &TfrmPrincipal::btnMenuImprimirComandaClick);
    istHeaderApoio = cabecalho("istHeaderApoio", "APOIO");
    lbiMenuSuporte = item("lbiMenuSuporte", "listboxitemstyle");
    btnMenuSuporte = botao(lbiMenuSuporte, "btnMenuSuporte", "Suporte", "Atendimento Supote", &TfrmPrincipal::btnMenuSuporteClick);
    lbiMenuSair = item("lbiMenuSair", "listboxitemstyle");
    btnMenuSair = botao(lbiMenuSair, "btnMenuSair", "Sair", "Sair", &TfrmPrincipal::btnMenuSairClick);
    // Takes up the spare height, so the entries stay packed at the top.
    lm->addStretch(1);

    lytCorpo->insertWidget(0, pnlMenuPrincipal);
    PrepararAnimacaoMenu(pnlMenuPrincipal);
}

std::vector<QToolButton*> TfrmPrincipal::Botoes() const
{
    return {btnMenuVenda, btnMenuOrcamento, btnMenuImportarVEnda, btnMenuImprimirComanda, btnMenuSuporte, btnMenuSair};
}

void TfrmPrincipal::CarregarImagensMenu()
{
    const std::pair<QToolButton*, int> imagens[] = {{btnMenuVenda, 23},          {btnMenuOrcamento, 28},
                                                    {btnMenuImportarVEnda, 2},   {btnMenuImprimirComanda, 19},
                                                    {btnMenuSuporte, 22},        {btnMenuSair, 18}};
    for (const auto& [b, i] : imagens) {
        b->setProperty("ImageIndex", i);
        b->setIcon(imgListMenuPrincipal[static_cast<std::size_t>(i)]);
    }
}

// Widths above 64 show texts, the rest icons only: 245 gives captions beside the icons and "MENU"
// in the header, while 64 leaves bare icons and a dash.
void TfrmPrincipal::animarLargura(int largura)
{
    for (QToolButton* b : Botoes())
        b->setToolButtonStyle(largura > 64 ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
    for (QFrame* f : {lstHeaderMenu, istHeaderApoio})
        for (QLabel* l : f->findChildren<QLabel*>())
            l->setText(largura > 64 ? l->property("qv_texto").toString() : QStringLiteral("\u2014"));
    AnimarLarguraMenu(largura);
}

void TfrmPrincipal::ExpandirMenu()
{
    animarLargura(245);
    MenuVisivel = true;
}

void TfrmPrincipal::RecolherMenu()
{
    animarLargura(64);
    MenuVisivel = false;
}

// Fails closed in two degrees. Without the user's permissions the whole list is disabled, "Sair"
// included; when only the "Registro" lookup fails, just the import entry is hidden.
void TfrmPrincipal::AplicarPermissoesMenu()
{
    // With no configuration loaded the lookup runs for user "0".
    const std::string usuario = std::to_string(ConfigG ? ConfigG->RefUsuario : 0);
    bool preenchido = false;
    try {
        preenchido = DmPermissaoUsuario && DmPermissaoUsuario->PreencherPermissaoUsuarioFormulario(usuario);
    } catch (...) {
        preenchido = false;
    }
    if (!preenchido) {
        ltbMenuPrincipal->setEnabled(false);
        TExibirMensagem::Exibir(this, "Alerta#Permissão de usuário não localizada. Verifique configuração do usuário.");
        return;
    }
    ltbMenuPrincipal->setEnabled(true);
    bool consultar = false;
    try {
        consultar = DmPermissaoUsuario->BuscarPermissao("Registro", usuario).Consultar;
    } catch (...) {
        consultar = false;
    }
    lbiMenuImportarVenda->setVisible(consultar);
    // Entries whose screen is not part of the program yet stay hidden.
    lbiMenuOrcamento->setVisible(static_cast<bool>(telaOrcamento().Classe));
    lbiMenuImprimirComanda->setVisible(static_cast<bool>(impressaoComanda()));
    // Sets the style name only where none is present, so running this again leaves the buttons as
    // they are.
    for (QToolButton* b : Botoes())
        if (b->property("StyleLookup").toString().isEmpty()) b->setProperty("StyleLookup", QStringLiteral("BotoesMenuPrincipal"));
}

void TfrmPrincipal::IniciarSincronizacaoLocal()
{
    // The offline base's first load: the offline login and the sale read the tables it fills.
    SincronizacaoLocal().IniciarSincronizacaoLocal();
}

void TfrmPrincipal::FormShow()
{
    TfrmPrincipalBase::FormShow();
    // The base's FormShow can end the application; in that case neither the synchronisation nor
    // the menu is started.
    if (AplicacaoTerminada()) return;
    IniciarSincronizacaoLocal();
    // Showing a visible widget does nothing in Qt, so hiding it first makes the next call a real
    // show even when FormShow runs again.
    pnlMenuPrincipal->setVisible(false);
    pnlMenuPrincipal->setVisible(true);
}

// Zero, a negative value or an unset AndamentoAtualizacao all mean that no update is running. A
// progress of 40 shows the alert, with "40" passed for the <S1> mark, and returns true.
bool TfrmPrincipal::VerificarAtualizacaoEmAndamento()
{
    const std::int32_t andamento = AndamentoAtualizacao ? AndamentoAtualizacao() : 0;
    if (andamento <= 0) return false;
    TExibirMensagem::Exibir(this,
                            "Alerta#Processo de atualização em andamento. Aguarde termino para acessar esta função. "
                            "Evolução <S1>%",
                            {std::to_string(andamento)});
    return true;
}

TfrmPDV* TfrmPrincipal::TelaVenda() const { return qobject_cast<TfrmPDV*>(TelaDoModulo(telaVenda().Classe.Modulo)); }

void TfrmPrincipal::RotearTeclas(const TTelaEntrada& tela)
{
    // The QPointer turns null if the screen is destroyed, so a later key is dropped instead of
    // reaching a dead widget. The handler is copied, so the route does not depend on the entry
    // passed in.
    QPointer<QWidget> ativa = TelaAtiva();
    auto tecla = tela.TeclaSolta;
    OnKeyUp = [ativa, tecla](QObject* sender, int key) {
        if (ativa && tecla) tecla(ativa, sender, key);
    };
}

// The button reaches Executar only when reentrada is true. An early return inside corpo leaves
// just that lambda, so the button is still coloured afterwards.
void TfrmPrincipal::Clique(QToolButton* botao, bool reentrada, const std::function<void()>& corpo)
{
    Executar(reentrada ? botao : nullptr, [this, botao, corpo] {
        corpo();
        CorBotoesMenuHover(botao);
    });
}

void TfrmPrincipal::btnMenuVendaClick()
{
    Clique(btnMenuVenda, false, [this] {
        if (VerificarAtualizacaoEmAndamento()) Abort();
        // When the screen does not open, nothing is reset and the keys keep their previous route.
        if (!AbrirFormulario(telaVenda().Classe)) return;
        if (TfrmPDV* v = TelaVenda()) v->Zerar();
        RotearTeclas(telaVenda());
    });
}

void TfrmPrincipal::btnMenuOrcamentoClick()
{
    Clique(btnMenuOrcamento, false, [this] {
        if (VerificarAtualizacaoEmAndamento()) Abort();
        const TTelaEntrada& t = telaOrcamento();
        if (!t.Classe || !AbrirFormulario(t.Classe)) return;
        RotearTeclas(t);
    });
}

void TfrmPrincipal::btnMenuImportarVEndaClick()
{
    Clique(btnMenuImportarVEnda, true, [this] {
        if (VerificarAtualizacaoEmAndamento()) Abort();
        if (!AbrirFormulario(telaVenda().Classe)) return;
        if (TfrmPDV* v = TelaVenda()) v->CarregarRegistro();
        RotearTeclas(telaVenda());
    });
}

void TfrmPrincipal::btnMenuImprimirComandaClick()
{
    Clique(btnMenuImprimirComanda, true, [this] {
        if (VerificarAtualizacaoEmAndamento()) Abort();
        if (!impressaoComanda()) return;
        TfrmPDV* v = TelaVenda();
        // A sale screen that is already active is kept as it stands, so the sale in progress is
        // not reset. Otherwise the new-sale entry runs first, and the screen is fetched again
        // because it may have just been created.
        if (!v || TelaAtiva() != v) {
            btnMenuVendaClick();
            v = TelaVenda();
            if (!v || TelaAtiva() != v) return;
        }
        impressaoComanda()(*v);
        RotearTeclas(telaVenda());
    });
}

void TfrmPrincipal::btnMenuSuporteClick()
{
    Clique(btnMenuSuporte, false, [this] { AbrirFormulario(ClasseTela<TfrmSuporte>("uFrmSuporte")); });
}

void TfrmPrincipal::btnMenuSairClick()
{
    Executar(nullptr, [this] { close(); });
}

void TfrmPrincipal::keyReleaseEvent(QKeyEvent* e)
{
    // Qt also sends releases while a key is held down. Skipping those repeats makes a held F2
    // advance the sale one step, not several; they go to the base instead.
    if (OnKeyUp && !e->isAutoRepeat()) {
        const int key = e->key();
        Executar(nullptr, [this, key] {
            // Tested again because the route is read when the body runs, not when the key arrived.
            if (OnKeyUp) OnKeyUp(this, key);
        });
        e->accept();
        return;
    }
    TfrmPrincipalBase::keyReleaseEvent(e);
}

} // namespace qv::pdv

namespace {
// The start-up check of installed implementations asks here.
[[maybe_unused]] const bool kCenso0 = RegistrarGancho("TfrmPrincipal::DefinirTelaOrcamento", [] { return static_cast<bool>(qv::pdv::telaOrcamento().Classe); });
// The lambda reads the registry each time it is called, so it reports the registration as it
// stands then.
[[maybe_unused]] const bool kCenso1 = RegistrarGancho("TfrmPrincipal::DefinirImpressaoComanda", [] { return static_cast<bool>(qv::pdv::impressaoComanda()); });
} // namespace
