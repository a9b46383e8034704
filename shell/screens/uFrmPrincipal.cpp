/*
 * Builds the main window's left menu from one static table and turns its clicks into open screens.
 * The constructor copies the table into live widgets; a click then goes through ClicarMenu and
 * abrirEntrada to a process-wide registry that maps button names to screen classes. Whether an
 * entry shows comes from a static calculation over edition, simple flag and consult rights, while
 * whether it is enabled depends on the registry. The button name is the key shared by table,
 * registry and visibility map, so a new entry must be spelled the same in each.
 */
#include "uFrmPrincipal.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QVBoxLayout>

#include "uCensoImplementacoes.h"
#include "uDMPrincipal.h"
#include "uDmPermissaoUsuario.h"
#include "uExibirMensagem.h"
#include "uFormulariosGlobais.h"
#include "uFrmInicio.h"
#include "uFrmPadrao.h"
#include "uFrmGerarRelatorio.h"
#include "uFrmChatIA.h"
#include "uFrmConfiguracao.h"
#include "uFrmMinhaEmpresa.h"
#include "uFrmSuporte.h"
#include "uFrmUsuario.h"
#include "uFuncoesAdicionais.h"
#include "uFuncoesApoio.h"
#include "uIdentidadePrograma.h"
#include "uImagens.h"
#include "uSubsistemasPendentes.h"
#include "ucmdPadrao.h"
#include "paths.h"


namespace {
// One row of the menu table. An empty permissao means no right is asked for, and imagem is a
// position in imgListMenuPrincipal, with -1 for none. The text is read as UTF-8 but item and botao
// as Latin-1, so those two names must stay plain ASCII.
struct TDefEntrada {
    const char* item;
    const char* botao;
    const char* texto;
    const char* permissao;
    int imagem;
};

// The menu in display order; entries with an empty button are group headers or spacers.
const TDefEntrada kEntradas[] = {
    {"ListBoxItem1", "", "", "", -1},
    {"lbiMenuInicio", "btnMenuInicio", "Início", "", 5},
    {"lbiMenuZap", "btnMenuZap", "Msg Zap", "", 31},
    {"lbiMenuDashboard", "btnMenuDashboard", "Dashboard", "", 9},
    {"lstHeaderMenu", "", "MENU", "", -1},
    {"lbiVendaVarejo", "btnVendaVarejo", "Venda Varejo", "", 23},
    {"lbiMenuComanda", "btnMenuComanda", "Incluir Produtos Comanda", "", 29},
    {"lbiMenuVenda", "btnMenuVenda", "Gestor de Vendas", "", 30},
    {"lbiMenuRegistro", "btnMenuRegistros", "Registros", "Registro", 2},
    {"lbiMenuOrcamento", "btnMenuOrcamentos", "Orçamentos", "Orcamento", 28},
    {"lbiMenuOrdemCompra", "btnMenuOrdemCompra", "Ordem de Compra", "OrdemCompra", 17},
    {"lbiMenuProduto", "btnMenuProdutos", "Produtos", "Produto", 7},
    {"lbiMenuEmpresa", "btnMenuEmpresas", "Empresas", "Empresa", 3},
    {"lbiMenuNotaFiscal", "btnMenuNotaFiscal", "Nota Fiscal", "NotaFiscal", 20},
    {"lbiMenuMDFe", "btnMenuMDFe", "MDFe", "MDFe", 31},
    {"lbiCheque", "btnMenuCheque", "Controle de Cheques", "", 25},
    {"lbiMenuOrdemEntrega", "btnMenuOrdemEntrega", "Ordem de Entrega", "OrdemEntrega", 6},
    {"lbiMenuRelatorios", "btnMenuRelatorios", "Relatórios", "", 19},
    {"ListBoxGroupHeader3", "", "ADMIN", "", -1},
    {"lbiMenuBanco", "btnMenuBanco", "Bancos", "Banco", 13},
    {"lbiMenuCaixa", "btnMenuCaixa", "Controle de Caixa", "", 26},
    {"lbiFechamentoCartao", "btnMenuFechamentoCartao", "Fechamento Cartão", "", 24},
    {"lbiMenuVendedor", "btnMenuVendedor", "Vendedor", "Vendedor", 15},
    {"lbiMenuGrupoFechamento", "btnMenuGrupoFechamento", "Grupo Fechamento Cartão", "", 25},
    {"lbiMenuTransportadora", "btnMenuTransportadora", "Transportadora", "Transportadora", 21},
    {"lbiMenuUsuario", "btnMenuUsuarios", "Usuários", "Usuario", 12},
    {"lbiMenuMinhaEmpresa", "btnMenuMinhaEmpresa", "Minha Empresa", "MinhaEmpresa", 0},
    {"lbiMenuConfiguracao", "btnMenuConfig", "Configurações", "Configuracao", 4},
    {"lbiMenuChatIA", "btnMenuChatIA", "Assistente IA", "", 1},
    {"lbiMenuSuporte", "btnMenuSuporte", "Suporte", "", 22},
    {"lbiMenuSair", "btnMenuSair", "Sair", "", 18},
};

// The permission keys in the order the menu asks for them.
const char* const kChavesPermissao[] = {"Registro", "Produto", "Empresa", "Banco", "Vendedor", "MinhaEmpresa",
                                        "Usuario", "Configuracao", "Transportadora", "NotaFiscal", "Orcamento",
                                        "OrdemCompra", "MDFe", "OrdemEntrega"};

// Buttons that act without a screen.
bool semTela(const QString& botao)
{
    // These buttons stay enabled without a registered screen and are left out of the start-up
    // check. abrirEntrada deals with each of them before it looks in the registry, so another
    // button of this kind has to be added in both places or it would be disabled.
    return botao == QLatin1String("btnMenuZap") || botao == QLatin1String("btnMenuDashboard") ||
           botao == QLatin1String("btnMenuSair");
}

} // namespace

// The position in the array is the picture index used by the menu table: index 5, the start entry,
// gives the star. Inserting a symbol in the middle would shift the pictures of the entries after
// it. An index outside 0 to 31 draws an empty string, which gives a transparent icon instead of
// reading past the array.
QIcon IconeMenuPrincipal(int indice)
{
    static const char16_t* simbolos[] = {u"\u2302", u"?", u"\u2630", u"\u2617", u"\u2699", u"\u2605", u"$",
                                         u"\u25A3", u"\u2022", u"\u25D4", u"\u2022", u"\u2022", u"\u263A", u"\u20B1",
                                         u"\u2022", u"\u2691", u"\u2022", u"\u2611", u"\u279C", u"\u25A4", u"\u2709",
                                         u"\u21C6", u"\u260E", u"\u2B22", u"\u25AD", u"\u2702", u"\u2610", u"\u2022",
                                         u"\u270E", u"\u2615", u"\u2616", u"\u2709"};
    const int n = static_cast<int>(sizeof(simbolos) / sizeof(simbolos[0]));
    const QString s = (indice >= 0 && indice < n) ? QString::fromUtf16(simbolos[indice]) : QString();
    auto desenhar = [&](const QColor& cor) {
        QPixmap px(24, 24);
        px.fill(Qt::transparent);
        QPainter p(&px);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(cor);
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPixelSize(16);
        p.setFont(f);
        p.drawText(QRect(0, 0, 24, 24), Qt::AlignCenter, s);
        return px;
    };
    // Both modes get their own pixmap; with the normal one alone, Qt would derive the disabled
    // look itself.
    QIcon icone;
    icone.addPixmap(desenhar(QColor(0xBD, 0xC3, 0xC7)), QIcon::Normal);
    icone.addPixmap(desenhar(QColor(0x4E, 0x5D, 0x6C)), QIcon::Disabled);
    return icone;
}

namespace {

// The map is built on first use, so a registration made during static initialisation in another
// source finds it ready whatever the initialisation order. The nullptr in each row is an empty
// DepoisAbrir: nothing runs after the screen opens.
std::map<QString, TTelaMenu>& registro()
{
    static std::map<QString, TTelaMenu> r = [] {
        std::map<QString, TTelaMenu> m;
        m[QStringLiteral("btnMenuInicio")] = {ClasseTela<TfrmInicio>("uFrmInicio"), nullptr};
        m[QStringLiteral("btnMenuUsuarios")] = {ClasseTela<TfrmUsuario>("uFrmUsuario"), nullptr};
        m[QStringLiteral("btnMenuRelatorios")] = {ClasseTela<TfrmGerarRelatorio>("uFrmGerarRelatorio"), nullptr};
        m[QStringLiteral("btnMenuConfig")] = {ClasseTela<TfrmConfiguracao>("uFrmConfiguracao"), nullptr};
        m[QStringLiteral("btnMenuMinhaEmpresa")] = {ClasseTela<TfrmMinhaEmpresa>("uFrmMinhaEmpresa"), nullptr};
        m[QStringLiteral("btnMenuSuporte")] = {ClasseTela<TfrmSuporte>("uFrmSuporte"), nullptr};
        m[QStringLiteral("btnMenuChatIA")] = {ClasseTela<TFrmChatIA>("uFrmChatIA"), nullptr};
        return m;
    }();
    return r;
}

} // namespace

// Registering a name again replaces the earlier screen. A click looks the screen up at that
// moment, but the button's enabled state is set in AplicarPermissoesMenu, so a screen registered
// after that call needs another one before its button can be clicked.
void TfrmPrincipal::DefinirTelaMenu(const QString& botao, TTelaMenu tela) { registro()[botao] = std::move(tela); }
const std::map<QString, TTelaMenu>& TfrmPrincipal::TelasMenu() { return registro(); }

namespace {
// The start-up check of installed implementations asks for the screen of every menu button that
// opens one.
[[maybe_unused]] const bool kCensoMenu = RegistrarGanchosPorNome(
    "TfrmPrincipal::DefinirTelaMenu",
    [] {
        // Headers have no button and the semTela buttons open no screen, so neither is asked for.
        std::vector<std::string> botoes;
        for (const TDefEntrada& e : kEntradas)
            if (*e.botao && !semTela(QLatin1String(e.botao))) botoes.emplace_back(e.botao);
        return botoes;
    }(),
    [](const std::string& botao) {
        // The registry is read when the check asks, not when the hook is declared, so screens
        // registered in between count. A registration with an empty Classe counts as absent.
        const auto it = registro().find(QString::fromStdString(botao));
        return it != registro().end() && static_cast<bool>(it->second.Classe);
    });
} // namespace

TfrmPrincipal::TfrmPrincipal(QWidget* parent) : TfrmPrincipalBase(parent)
{
    // The menu comes first because pnlMenuPrincipal and the other menu pointers have no value
    // until montarMenu has run. The panel is then hidden until FormShow has opened the start page.
    montarMenu();
    FormCreate();
    pnlMenuPrincipal->setVisible(false);
    AtualizarAtalho();
    frmPrincipal = this;
}

void TfrmPrincipal::AtualizarAtalho() { EscreverAtalho(TFuncoesAdicionais::AppBaseLocal()); }

TfrmPrincipal::~TfrmPrincipal()
{
    // The global is cleared only if it still points here, so destroying an older window does not
    // wipe out the pointer to a newer one.
    if (frmPrincipal == this) frmPrincipal = nullptr;
}

// Meant to run once: it appends to imgListMenuPrincipal and Entradas, so a second call would
// double the menu. The widgets have Qt parents, which delete them; the pointers kept in Entradas
// own nothing.
void TfrmPrincipal::montarMenu()
{
    pnlMenuPrincipal = new QFrame(this);
    pnlMenuPrincipal->setObjectName(QStringLiteral("pnlMenuPrincipal"));
    // The support button repeats the disabled colour because its id rule is more specific than the
    // general disabled rule; without the repeat it would stay orange while disabled.
    pnlMenuPrincipal->setStyleSheet(QStringLiteral(
        "QFrame#pnlMenuPrincipal { background: #2C3E50; }"
        "QToolButton { color: #BDC3C7; border: none; text-align: left; padding: 6px; font-family: Tahoma; }"
        "QToolButton:disabled { color: #5D6D7E; }"
        "QToolButton[StyleLookup=\"BotoesMenuPrincipalHover\"] { background: #34495E; color: white; }"
        "QToolButton#btnMenuSuporte { color: #FE8559; }"
        "QToolButton#btnMenuSuporte:disabled { color: #5D6D7E; }"
        "QLabel { color: #7F8C8D; font-weight: bold; padding: 6px 6px 2px 6px; }"
        // The menu scrolls visibly when the screen is too short for it.
        "QScrollBar:vertical { background: #22313F; width: 8px; margin: 0; }"
        "QScrollBar::handle:vertical { background: #7F8C8D; min-height: 24px; border-radius: 4px; }"
        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }"));
    auto* lp = new QVBoxLayout(pnlMenuPrincipal);
    lp->setContentsMargins(0, 0, 0, 0);
    scrMenu = new QScrollArea(pnlMenuPrincipal);
    scrMenu->setFrameShape(QFrame::NoFrame);
    // The list follows the width of the panel, so it narrows and widens with the menu and never
    // needs a horizontal bar.
    scrMenu->setWidgetResizable(true);
    scrMenu->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ltbMenuPrincipal = new QWidget(scrMenu);
    ltbMenuPrincipal->setObjectName(QStringLiteral("ltbMenuPrincipal"));
    ltbMenuPrincipal->setAttribute(Qt::WA_StyledBackground, true);
    scrMenu->viewport()->setStyleSheet(QStringLiteral("background: #2C3E50;"));
    ltbMenuPrincipal->setStyleSheet(QStringLiteral("QWidget#ltbMenuPrincipal { background: #2C3E50; }"));
    auto* lm = new QVBoxLayout(ltbMenuPrincipal);
    lm->setContentsMargins(0, 0, 0, 0);
    lm->setSpacing(0);
    scrMenu->setWidget(ltbMenuPrincipal);
    lp->addWidget(scrMenu);

    // The count must match the symbols in IconeMenuPrincipal. The icons are only made here;
    // CarregarImagensMenu puts them on the buttons.
    for (int i = 0; i < 32; ++i) imgListMenuPrincipal.push_back(IconeMenuPrincipal(i));

    for (const TDefEntrada& d : kEntradas) {
        TEntradaMenu e;
        e.Item = QString::fromLatin1(d.item);
        e.Botao = QString::fromLatin1(d.botao);
        e.Texto = QString::fromUtf8(d.texto);
        e.Permissao = d.permissao;
        e.Imagem = d.imagem;
        e.lbi = new QFrame(ltbMenuPrincipal);
        e.lbi->setObjectName(e.Item);
        auto* li = new QHBoxLayout(e.lbi);
        li->setContentsMargins(0, 0, 0, 0);
        if (e.Botao.isEmpty()) {
            auto* cab = new QLabel(e.Texto, e.lbi);
            cab->setObjectName(e.Item + QStringLiteral("Titulo"));
            cab->setProperty("qv_texto", e.Texto);   // shown only while the menu is expanded
            // A row without text is only a 6 pixel gap, as with ListBoxItem1; a titled one such as
            // "MENU" gets 24.
            cab->setFixedHeight(e.Texto.isEmpty() ? 6 : 24);
            li->addWidget(cab);
        } else {
            e.btn = new QToolButton(e.lbi);
            e.btn->setObjectName(e.Botao);
            e.btn->setText(e.Texto);
            e.btn->setToolTip(e.Texto);
            e.btn->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
            e.btn->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            e.btn->setFixedHeight(32);
            e.btn->setIconSize(QSize(24, 24));
            li->addWidget(e.btn);
            // The click captures the name and not a pointer to the entry: e is a local that is
            // copied into Entradas below, and the vector may move its elements while it is still
            // growing.
            const QString nome = e.Botao;
            connect(e.btn, &QToolButton::clicked, this, [this, nome] { ClicarMenu(nome); });
        }
        lm->addWidget(e.lbi);
        Entradas.push_back(e);
    }
    lm->addStretch(1);
    // The dashboard entry is hidden in the design; the chat entry is always hidden.
    if (auto* e = Entrada(QStringLiteral("btnMenuDashboard"))) e->lbi->setVisible(false);

    rtgAguarde = new QFrame(this);
    rtgAguarde->setObjectName(QStringLiteral("rtgAguarde"));
    rtgAguarde->setVisible(false);

    // Position 0 puts the menu ahead of whatever the layout already holds.
    lytCorpo->insertWidget(0, pnlMenuPrincipal);
    PrepararAnimacaoMenu(pnlMenuPrincipal);
}

// Accepts a button name or an item name in any case, so "btnmenusair" finds btnMenuSair. Headers
// are skipped in the button comparison; otherwise an empty name would match the first header. The
// result is null when nothing matches, and it points into Entradas, so it would not survive a
// change to that vector.
TEntradaMenu* TfrmPrincipal::Entrada(const QString& nome)
{
    for (TEntradaMenu& e : Entradas)
        if ((!e.Botao.isEmpty() && e.Botao.compare(nome, Qt::CaseInsensitive) == 0) ||
            e.Item.compare(nome, Qt::CaseInsensitive) == 0)
            return &e;
    return nullptr;
}

void TfrmPrincipal::CarregarImagensMenu()
{
    // Headers have no button, and an index beyond the list leaves the button without an icon.
    for (TEntradaMenu& e : Entradas)
        if (e.btn && e.Imagem >= 0 && static_cast<std::size_t>(e.Imagem) < imgListMenuPrincipal.size())
            e.btn->setIcon(imgListMenuPrincipal[static_cast<std::size_t>(e.Imagem)]);
}

// Captions change at once, before the width starts to move. The limit is "greater than 64": at 245
// buttons show icon and text and titles are read back from qv_texto, while at 64 buttons show the
// icon only, "MENU" becomes a dash and an untitled gap stays blank.
void TfrmPrincipal::animarLargura(int largura)
{
    for (TEntradaMenu& e : Entradas) {
        if (e.btn) e.btn->setToolButtonStyle(largura > 64 ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
        // Section titles would be cut in the collapsed menu: there they are a short rule.
        for (QLabel* cab : e.lbi->findChildren<QLabel*>())
            cab->setText(largura > 64 ? cab->property("qv_texto").toString()
                                      : (cab->property("qv_texto").toString().isEmpty() ? QString()
                                                                                        : QStringLiteral("\u2014")));
    }
    AnimarLarguraMenu(largura);
}

// MenuVisivel means expanded, not shown: after RecolherMenu it is false although the 64 pixel
// panel is still on screen. The collapsed width must not exceed the limit in animarLargura, or the
// captions would stay.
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

// The rules run in order and a later one overrides an earlier one, so their sequence matters. It
// touches no window and reads rights only through consultar, so it can be run without a user or a
// database.
std::map<QString, bool> TfrmPrincipal::VisibilidadeMenu(const std::string& edicao, bool edicaoSimples,
                                                        const std::function<bool(const std::string&)>& consultar)
{
    std::map<QString, bool> v;
    std::map<QString, bool> permitido;   // entries without a key are not bound by a right
    for (const TDefEntrada& d : kEntradas) {
        if (!*d.botao) continue;
        const QString b = QString::fromLatin1(d.botao);
        v[b] = b != QLatin1String("btnMenuDashboard");   // hidden in the design
        permitido[b] = true;
    }
    // Every rule after the permission step goes through here, which is what keeps an edition from
    // showing a denied entry. If consultar denies "Orcamento", permitido is false, and a later
    // definir("btnMenuOrcamentos", true) still gives false. A name that is not in the table also
    // ends up false, since permitido creates it that way.
    const auto definir = [&](const char* b, bool visivel) {
        const QString k = QString::fromLatin1(b);
        v[k] = visivel && permitido[k];
    };
    // 2. entries with a permission key follow the consult flag
    for (const char* chave : kChavesPermissao)
        for (const TDefEntrada& d : kEntradas)
            if (std::string(d.permissao) == chave) {
                // A key must be listed in kChavesPermissao as well as in the table. With the table
                // alone the entry would show to everyone, and the right would be checked only on
                // the click.
                const QString b = QString::fromLatin1(d.botao);
                permitido[b] = consultar(chave);
                v[b] = permitido[b];
            }
    // 3.
    definir("btnMenuZap", false);
    definir("btnMenuCaixa", true);
    definir("btnMenuGrupoFechamento", false);
    definir("btnMenuFechamentoCartao", true);
    definir("btnMenuVenda", true);
    // 4. edition rules: an edition shows what it has, to those who hold its right
    if (edicao == "QV") {
        // In this edition btnMenuVenda, set to true just above, is turned off again.
        definir("btnMenuCheque", true);
        for (const char* b : {"btnVendaVarejo", "btnMenuComanda", "btnMenuOrcamentos", "btnMenuOrdemCompra", "btnMenuVenda"})
            definir(b, false);
    } else {
        definir("btnMenuCheque", false);
        for (const char* b : {"btnMenuComanda", "btnMenuOrcamentos", "btnMenuOrdemCompra", "btnVendaVarejo"}) definir(b, true);
    }
    // This edition has already passed through the else branch above, so this block takes back what
    // that one showed: btnMenuOrcamentos, for a user with the right, goes from true to false.
    // btnMenuVenda is not in the list and stays on.
    if (edicao == "PM") {
        for (const char* b : {"btnMenuComanda", "btnMenuRegistros", "btnMenuOrcamentos", "btnMenuOrdemCompra",
                              "btnMenuNotaFiscal", "btnMenuCheque", "btnMenuRelatorios", "btnVendaVarejo",
                              "btnMenuCaixa", "btnMenuFechamentoCartao", "btnMenuVendedor", "btnMenuGrupoFechamento",
                              "btnMenuTransportadora"})
            definir(b, false);
        // Reverses the false set earlier, but the simple edition's rule below can still hide it
        // again.
        definir("btnMenuZap", true);
    }
    // 7. the simple edition
    if (edicaoSimples)
        for (const char* b : {"btnMenuZap", "btnVendaVarejo", "btnMenuComanda", "btnMenuVenda", "btnMenuOrcamentos",
                              "btnMenuOrdemCompra", "btnMenuCheque", "btnMenuCaixa", "btnMenuFechamentoCartao",
                              "btnMenuGrupoFechamento", "btnMenuOrdemEntrega"})
            definir(b, false);
    // 8.
    definir("btnMenuChatIA", false);
    return v;
}

// Hides the whole row and not just the button, so the layout closes the gap.
void TfrmPrincipal::definirVisivel(const QString& botao, bool visivel)
{
    if (auto* e = Entrada(botao)) e->lbi->setVisible(visivel);
}

// Needs ConfigG to be set, as it is dereferenced at once. It sets each entry's visibility and
// enabled state afresh in both directions, so it can run again after rights or registrations
// change.
void TfrmPrincipal::AplicarPermissoesMenu()
{
    TConfigG& c = *ConfigG;
    const std::string refUsuario = std::to_string(c.RefUsuario);
    // 1. the user's form permissions
    bool preenchido = false;
    // A missing module, a false result and an exception all count as no permissions, and the
    // program then ends after the message. This differs from a single right that cannot be read,
    // which only hides its own entry.
    try {
        preenchido = DmPermissaoUsuario && DmPermissaoUsuario->PreencherPermissaoUsuarioFormulario(refUsuario);
    } catch (...) {
        preenchido = false;
    }
    if (!preenchido) {
        ltbMenuPrincipal->setEnabled(false);
        TExibirMensagem::Exibir(this,
                                "Alerta#Permissão de usuário não localizada. Verifique configuração do usuário.");
        TerminarAplicacao();
        return;
    }
    // 2. to 4. the permissions and the edition
    const auto consultar = [&](const std::string& chave) {
        try {
            return DmPermissaoUsuario->BuscarPermissao(chave, refUsuario).Consultar;
        } catch (const std::exception& e) {
            // An entry whose right cannot be read stays hidden; the log says why.
            TFuncoesApoio::GravarLogLocal("Direito de " + chave + " não lido para o menu: " + e.what());
            return false;
        }
    };
    // The simple edition is recognised by the exact label, so rewording that label would switch
    // its rules off. Without Imagens the edition counts as not simple.
    const bool simples = Imagens && Imagens->RotuloEdicao() == QLatin1String("Solvanta Simples");
    const std::map<QString, bool> visiveis = VisibilidadeMenu(EdicaoSistema(), simples, consultar);
    for (const auto& [botao, visivel] : visiveis) definirVisivel(botao, visivel);
    // 5. every entry enabled, except those whose screen is not part of the program yet
    ltbMenuPrincipal->setEnabled(true);
    for (TEntradaMenu& e : Entradas) {
        if (!e.btn) continue;
        // Showing and enabling are separate: a user with the "Produto" right sees btnMenuProdutos,
        // but it stays disabled until a screen is registered under that name.
        e.btn->setEnabled(semTela(e.Botao) || registro().count(e.Botao) > 0);
    }
    // 6. styles
    aplicarEstiloBotoes();
    // 7. and 8. (the simple edition's entries and the chat) are part of the visibility above.
}

void TfrmPrincipal::aplicarEstiloBotoes()
{
    // Only buttons without the property get the normal style, so a button already marked as
    // highlighted keeps its mark when the permissions are applied again.
    for (TEntradaMenu& e : Entradas)
        if (e.btn && !e.btn->property("StyleLookup").isValid())
            e.btn->setProperty("StyleLookup", QStringLiteral("BotoesMenuPrincipal"));
}

void TfrmPrincipal::IniciarSincronizacaoLocal() { SincronizacaoLocal().IniciarSincronizacaoLocal(); }

void TfrmPrincipal::FormShow()
{
    TfrmPrincipalBase::FormShow();
    // The base step may have ended the application; without this stop the synchronisation and the
    // start page would still be started.
    if (AplicacaoTerminada()) return;
    pnlMenuPrincipal->setVisible(false);
    IniciarSincronizacaoLocal();
    // The start page takes the same path as a user's click, including the highlight. The panel is
    // shown only afterwards, so it does not appear beside an empty window.
    ClicarMenu(QStringLiteral("btnMenuInicio"));
    pnlMenuPrincipal->setVisible(true);
    if (!FFecharSistema && DmPrincipal) {
        try {
            AvisoCertificado().VerificarCertificado();
        } catch (...) {
            // the certificate warning never stops the start
            TFuncoesApoioSistema::GravarLogFalha("TfrmPrincipal.FormShow (aviso do certificado)");
        }
    }
}

// The order counts: buttons without a screen leave first, then come the wait for the file update,
// the user's right and the registry. The highlight moves only when AbrirFormulario succeeds, so a
// refused screen leaves the previous button marked.
void TfrmPrincipal::abrirEntrada(TEntradaMenu& e)
{
    if (e.Botao == QLatin1String("btnMenuZap")) return;
    if (e.Botao == QLatin1String("btnMenuDashboard")) {
        CorBotoesMenuHover(e.btn);
        return;
    }
    if (e.Botao == QLatin1String("btnMenuSair")) {
        close();
        return;
    }
    // These two screens wait until the file update is complete; without DmPrincipal there is no
    // wait. No return follows Abort, so the block depends on Abort leaving the method.
    if ((e.Botao == QLatin1String("btnMenuNotaFiscal") || e.Botao == QLatin1String("btnMenuMDFe")) && DmPrincipal &&
        !DmPrincipal->AtualizacaoArquivosCompleta) {
        TExibirMensagem::Exibir(this,
                                "Alerta#Aguarde a atualização de arquivos para acessar esta função.\r"
                                "Atualização em andamento <S1>",
                                {std::to_string(DmPrincipal->PercentualAtualizacaoArquivo) + "%"});
        Abort();
    }
    // An entry the user may not consult is hidden; reached all the same, it says which right lacks.
    if (!e.Permissao.empty() && !ConferirDireito(this, e.Permissao, TDireitoFormulario::Consultar)) return;
    // The lookup uses the spelling from the table and is case-sensitive, unlike Entrada.
    auto it = registro().find(e.Botao);
    if (it == registro().end()) return;   // not part of the program yet (the entry is disabled)
    if (AbrirFormulario(it->second.Classe)) {
        CorBotoesMenuHover(e.btn);
        // TelaAtiva is asked only after a successful opening, so the hook receives the screen just
        // opened and not the one before it.
        if (it->second.DepoisAbrir) it->second.DepoisAbrir(TelaAtiva());
    }
}

// An unknown name or a header is ignored silently. Neither the visible nor the enabled state is
// checked here, so a call from code also reaches hidden entries; that is why abrirEntrada checks
// the right and the registry itself. The captured pointer holds because Entradas no longer changes
// after montarMenu.
void TfrmPrincipal::ClicarMenu(const QString& botao)
{
    TEntradaMenu* e = Entrada(botao);
    if (!e || !e->btn) return;
    Executar(e->btn, [this, e] { abrirEntrada(*e); });
}

void TfrmPrincipal::keyPressEvent(QKeyEvent* e)
{
    // The main window takes no keys of its own.
    e->ignore();
}
