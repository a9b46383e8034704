/*
 * Builds the home screen: a row of shortcut buttons above a stack of three pages, namely a
 * picture, a sales page and a dashboard of money figures. Three of the shortcuts pass the click on
 * to the main window's menu, and the other two only switch the page. Choosing a period on the
 * dashboard checks the user's right, turns the period into a date filter and asks the data module
 * for the figures; its callbacks then fill the cards and end the wait. One busy flag spans that
 * whole round trip, so every way out of it has to clear the flag and hide the loading notice.
 */
#include "uFrmInicio.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "uDmInicio.h"
#include "uExibirMensagem.h"
#include "uFormulariosGlobais.h"
#include "uFrmPrincipal.h"
#include "uFuncoesAdicionais.h"
#include "uFuncoesApoio.h"
#include "uImagens.h"
#include "uLoading.h"

namespace {
// Orange marks a period option that is not chosen, green the chosen one; pintarOpcoes applies
// them.
const char* const kLaranja = "#E67E22";
const char* const kVerde = "#16A085";

// Creates one shortcut, adds it to the layout and returns it so the caller can connect its click.
// The caption is read as UTF-8 because it may hold accents ("Gestão Vendas"), while the object
// name is plain ASCII. The disabled colour in the style serves the shortcuts that the constructor
// switches off.
TLabelClicavel* botaoTopo(QWidget* pai, QLayout* l, const char* nome, const char* texto)
{
    auto* b = new TLabelClicavel(QString::fromUtf8(texto), pai);
    b->setObjectName(QString::fromLatin1(nome));
    b->setAlignment(Qt::AlignCenter);
    b->setMinimumSize(120, 48);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(QStringLiteral("QLabel { color: #666666; border: 1px solid #DDDDDD; border-radius: 6px; }"
                                    "QLabel:hover { color: #305C82; border-color: #305C82; }"
                                    "QLabel:disabled { color: #BBBBBB; }"));
    l->addWidget(b);
    return b;
}
} // namespace

// Relies on lytPrincipal and its layout existing already, since everything here is placed inside
// them. The widgets come first, then the data module and the button states, and the click
// connections last, so no click can reach a half-built screen.
TfrmInicio::TfrmInicio(QWidget* owner) : TfrmPadrao(owner, TModoCriacao::CreateSemLinkDireto)
{
    setObjectName(QStringLiteral("frmInicio"));
    auto* topo = new QWidget(lytPrincipal);
    topo->setObjectName(QStringLiteral("lytTopo"));
    auto* lt = new QHBoxLayout(topo);
    btnEmpresa = botaoTopo(topo, lt, "btnEmpresa", "Empresa");
    btnProduto = botaoTopo(topo, lt, "btnProduto", "Produto");
    btnRegistros = botaoTopo(topo, lt, "btnRegistros", "Registros");
    btnGestaoVendas = botaoTopo(topo, lt, "btnGestaoVendas", "Gestão Vendas");
    btnDashBoard = botaoTopo(topo, lt, "btnDashBoard", "DashBoard");
    lt->addStretch(1);
    lytPrincipalLayout->addWidget(topo);

    // The order in which pages are added fixes their index: picture 0, sales 1, dashboard 2. The
    // click handlers below switch by these numbers, so a page inserted in between would shift
    // them.
    tbcPrincipal = new QStackedWidget(lytPrincipal);
    tbcPrincipal->setObjectName(QStringLiteral("tbcPrincipal"));
    // initial tab: a picture only
    auto* inicial = new QLabel(tbcPrincipal);
    inicial->setObjectName(QStringLiteral("tbiInicial"));
    inicial->setAlignment(Qt::AlignCenter);
    // Falls back to the static default picture when the shared image store does not exist.
    inicial->setPixmap(Imagens ? Imagens->Imagem(0) : TImagens::ImagemPadrao(0));
    tbcPrincipal->addWidget(inicial);
    // sales tab
    auto* vendas = new QWidget(tbcPrincipal);
    vendas->setObjectName(QStringLiteral("tbiVendas"));
    auto* lv = new QVBoxLayout(vendas);
    lv->addWidget(new QLabel(QStringLiteral("Última Atualização"), vendas));
    lv->addStretch(1);
    tbcPrincipal->addWidget(vendas);
    // dashboard tab
    auto* painel = new QWidget(tbcPrincipal);
    painel->setObjectName(QStringLiteral("tbiDashBoard"));
    auto* ld = new QVBoxLayout(painel);
    auto* opcoes = new QWidget(painel);
    auto* lo = new QHBoxLayout(opcoes);
    // Builds one period option. It captures the row and its layout by reference, which is fine
    // because it is only called inside this constructor.
    auto opcao = [&](const char* nome, const char* texto) {
        auto* o = new TLabelClicavel(QString::fromUtf8(texto), opcoes);
        o->setObjectName(QString::fromLatin1(nome));
        o->setAlignment(Qt::AlignCenter);
        o->setMinimumSize(110, 30);
        o->setCursor(Qt::PointingHandCursor);
        lo->addWidget(o);
        return o;
    };
    rbMesAtual = opcao("rbMesAtual", "Mês Atual");
    rbSemanaAtual = opcao("rbSemanaAtual", "Semana Atual");
    rbHoje = opcao("rbHoje", "Hoje");
    lo->addStretch(1);
    ld->addWidget(opcoes);
    auto* grade = new QWidget(painel);
    auto* lg = new QGridLayout(grade);
    // The order of these calls is the order on screen, because cartao places each card in the next
    // free cell of the grid.
    lblTotalContaReceberAberto = cartao(grade, lg, "lblTotalContaReceberAberto",
                                        "Total Contas a Receber em Aberto (Vencimento no período)");
    lblTotalContaPagarAberto = cartao(grade, lg, "lblTotalContaPagarAberto",
                                      "Total Contas a Pagar em Aberto (Vencimento no período)");
    lblTotalSaldoAberto = cartao(grade, lg, "lblTotalSaldoAberto",
                                 "Saldo = Total a Pagar - Total a Receber em Aberto (Vencimento no período)");
    lblTotalContaReceber = cartao(grade, lg, "lblTotalContaReceber", "Total Contas a Receber (Vencimento no período)");
    lblTotalContaPagar = cartao(grade, lg, "lblTotalContaPagar", "Total Contas a Pagar (Vencimento no período)");
    lblTotalSaldo = cartao(grade, lg, "lblTotalSaldo", "Saldo = Total a Pagar - Total a Receber (Vencimento no período)");
    lblTotVenda = cartao(grade, lg, "lblTotVenda", "Valor Total de Vendas (Emissão no período)");
    lblTicketMedioVenda = cartao(grade, lg, "lblTicketMedioVenda",
                                 "Ticket médio (Total vendas /  Quantidade Vendas  - Emissão no período)");
    lblQuantidadeVendas = cartao(grade, lg, "lblQuantidadeVendas", "Quantidade de Vendas (Emissão no período)");
    lblTotVendasAberto = cartao(grade, lg, "lblTotVendasAberto", "Valor Total Vendas em Aberto (Emissão no período)");
    ld->addWidget(grade);
    ld->addStretch(1);
    tbcPrincipal->addWidget(painel);
    lytPrincipalLayout->addWidget(tbcPrincipal, 1);

    // creation
    tbcPrincipal->setCurrentIndex(0);
    // With null no option matches, so all three start orange. This has to come after the options
    // are created, as the method uses their pointers.
    pintarOpcoes(nullptr);
    if (EdicaoSistema() == "PM") btnRegistros->setVisible(false);
    DmInicio = new TDmInicio(this);
    // Tells whether a menu entry of the main window can be used: its frame must exist and not be
    // hidden, and its button must exist and be enabled. It tests isHidden rather than isVisible
    // because isVisible is also false while a parent window has not been shown yet. Without a main
    // window the answer is false, which disables all three shortcuts.
    auto visivel = [](const char* botao) {
        if (!frmPrincipal) return false;
        QFrame* item = frmPrincipal->Item(QString::fromLatin1(botao));
        QToolButton* b = frmPrincipal->Botao(QString::fromLatin1(botao));
        return item && !item->isHidden() && b && b->isEnabled();
    };
    // The menu state is read once, at creation; this code does not follow a later change in the
    // menu.
    btnRegistros->setEnabled(visivel("btnMenuRegistros"));
    btnProduto->setEnabled(visivel("btnMenuProdutos"));
    btnEmpresa->setEnabled(visivel("btnMenuEmpresas"));

    // The main window is looked up again on each click instead of being captured, so a click after
    // it has gone does nothing.
    connect(btnEmpresa, &TLabelClicavel::clicked, this,
            [] { if (frmPrincipal) frmPrincipal->ClicarMenu(QStringLiteral("btnMenuEmpresas")); });
    connect(btnProduto, &TLabelClicavel::clicked, this,
            [] { if (frmPrincipal) frmPrincipal->ClicarMenu(QStringLiteral("btnMenuProdutos")); });
    connect(btnRegistros, &TLabelClicavel::clicked, this,
            [] { if (frmPrincipal) frmPrincipal->ClicarMenu(QStringLiteral("btnMenuRegistros")); });
    connect(btnGestaoVendas, &TLabelClicavel::clicked, this, [this] { tbcPrincipal->setCurrentIndex(1); });
    connect(btnDashBoard, &TLabelClicavel::clicked, this, [this] { tbcPrincipal->setCurrentIndex(2); });
    connect(rbMesAtual, &TLabelClicavel::clicked, this, [this] { SelecionarPeriodo(TPeriodoDashboard::MesAtual); });
    connect(rbSemanaAtual, &TLabelClicavel::clicked, this,
            [this] { SelecionarPeriodo(TPeriodoDashboard::SemanaAtual); });
    connect(rbHoje, &TLabelClicavel::clicked, this, [this] { SelecionarPeriodo(TPeriodoDashboard::Hoje); });
}

TfrmInicio::~TfrmInicio() = default;

// Returns the value label, not the card, because the callers only need to change the figure. The
// layout passed in must really be a QGridLayout, since the cast below is not checked.
QLabel* TfrmInicio::cartao(QWidget* pai, QLayout* l, const char* nome, const char* legenda)
{
    // One card per figure, three to a row; each column takes an equal share of the width and the
    // legends wrap inside their card (never cut at the right edge).
    auto* g = static_cast<QGridLayout*>(l);
    // Counted before the new card is added, so it is the index of the next cell. The seventh card
    // sees 6 and goes to row 2, column 0; the tenth sees 9 and starts row 3.
    const int n = g->count();
    auto* card = new QFrame(pai);
    // Swaps the three-letter prefix: "lblTotVenda" gives "crtTotVenda". The name must be set
    // before the style below, which uses it to select this frame alone. QLabel derives from
    // QFrame, so a selector without the name would draw the border around the labels inside as
    // well.
    card->setObjectName(QStringLiteral("crt") + QString::fromLatin1(nome).mid(3));
    card->setStyleSheet(QStringLiteral("QFrame#%1 { background: white; border: 1px solid #DDDDDD; border-radius: 6px; }")
                            .arg(card->objectName()));
    // Ignored makes the layout disregard the card's preferred width, so a long legend cannot widen
    // its own column at the expense of the others.
    card->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* lc = new QVBoxLayout(card);
    lc->setContentsMargins(10, 8, 10, 8);
    auto* cab = new QLabel(QString::fromUtf8(legenda), card);
    cab->setWordWrap(true);
    cab->setStyleSheet(QStringLiteral("color: #666666; border: none;"));
    cab->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // The sales count is a number; every other figure is an amount.
    const bool quantidade = QLatin1String(nome) == QLatin1String("lblQuantidadeVendas");
    auto* v = new QLabel(quantidade ? QStringLiteral("0") : TextoValor(0), card);
    v->setObjectName(QString::fromLatin1(nome));
    v->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: bold; color: #305C82; border: none;"));
    lc->addWidget(cab);
    lc->addStretch(1);
    lc->addWidget(v);
    g->addWidget(card, n / 3, n % 3);
    for (int c = 0; c < 3; ++c) g->setColumnStretch(c, 1);
    return v;
}

// Repaints all three options on each call, so the earlier choice loses its green in the same pass
// that marks the new one.
void TfrmInicio::pintarOpcoes(TLabelClicavel* escolhida)
{
    for (TLabelClicavel* o : {rbMesAtual, rbSemanaAtual, rbHoje})
        o->setStyleSheet(QStringLiteral("QLabel { color: white; border-radius: 4px; background: %1; }")
                             .arg(QLatin1String(o == escolhida ? kVerde : kLaranja)));
}

// Returns the first and last day of the period. Today's date is a parameter, so the result depends
// on the arguments alone. Month and week are whole ones, so their last day may lie after today.
std::pair<QDate, QDate> TfrmInicio::Periodo(TPeriodoDashboard p, const QDate& hoje)
{
    switch (p) {
    case TPeriodoDashboard::MesAtual:
        // daysInMonth takes care of month length and leap years: February ends on day 28 or 29.
        return {QDate(hoje.year(), hoje.month(), 1), QDate(hoje.year(), hoje.month(), hoje.daysInMonth())};
    case TPeriodoDashboard::SemanaAtual: {
        // The week starts on Sunday. On a Wednesday dayOfWeek is 3, so it goes back three days; on
        // a Sunday 7 % 7 is 0 and the day itself is kept. Without the remainder, a Sunday would
        // land on the week before.
        const QDate domingo = hoje.addDays(-(hoje.dayOfWeek() % 7));   // dayOfWeek: Monday 1 .. Sunday 7
        return {domingo, domingo.addDays(6)};
    }
    // A value outside the enum also ends here and gives today alone.
    case TPeriodoDashboard::Hoje:
    default:
        return {hoje, hoje};
    }
}

// Builds two query parameters joined by "&". The format yields digits and hyphens only, so nothing
// needs escaping. An invalid date turns into an empty text and leaves its parameter without a
// value.
std::string TfrmInicio::FiltroPeriodo(const QDate& inicio, const QDate& fim)
{
    return "datavenci=" + inicio.toString(QStringLiteral("yyyy-MM-dd")).toStdString() +
           "&datavencf=" + fim.toString(QStringLiteral("yyyy-MM-dd")).toStdString();
}

QString TfrmInicio::TextoValor(double valor)
{
    // with the thousands separator, as every amount the shop reads ("R$ 2.622,95")
    return QStringLiteral("R$ ") + QString::fromStdString(TFuncoesApoio::FormatarValor("#,##0.00", Currency::fromDouble(valor)));
}

// The busy test comes first, so a click during a running query neither repaints the options nor
// asks for the right again. The right is checked before the flag is set, so a refusal has nothing
// to undo.
void TfrmInicio::SelecionarPeriodo(TPeriodoDashboard p)
{
    // One busy flag for the three options: held until the dashboard answer (or failure) arrives.
    if (ocupado_) return;
    // The company's figures are for whoever handles its money: a user who may change records
    // (settle them). Anyone else is told which right that is, and nothing is asked of the server.
    if (!ConferirDireito(this, "Registro", TDireitoFormulario::Editar)) return;
    ocupado_ = true;
    TLabelClicavel* escolhida =
        p == TPeriodoDashboard::MesAtual ? rbMesAtual : (p == TPeriodoDashboard::SemanaAtual ? rbSemanaAtual : rbHoje);
    // Becomes true only as the last step of the block below, which makes it the proof that the
    // request was handed over. Testing it afterwards relies on Executar running the block before
    // it returns.
    bool enviado = false;
    Executar(nullptr, [&] {
        pintarOpcoes(escolhida);
        const auto periodo = Periodo(p, Hoje());
        // The loading notice covers the main window when there is one, otherwise just this screen.
        QWidget* sobre = JanelaPrincipal() ? JanelaPrincipal() : this;
        TLoading::Show(sobre, QStringLiteral("Carregando DashBoard"));
        // The first callback only ends the wait and leaves the cards as they were; the second
        // fills them first. Both capture this alone, because they may run after this method has
        // returned, when its local variables no longer exist.
        DmInicio->BuscarDashBoard(
            FiltroPeriodo(periodo.first, periodo.second),
            [this] {
                TLoading::Hide();
                ocupado_ = false;
            },
            [this] {
                // The fill gets an Executar of its own, since the outer one may have finished by
                // the time the answer arrives. The notice and the busy flag are released after it.
                Executar(nullptr, [this] { PreencherDashBoard(); });
                TLoading::Hide();
                ocupado_ = false;
            });
        enviado = true;
    });
    // Reached with false when the block did not run to its end. The callbacks cannot be counted on
    // then, so the wait is ended here; otherwise the three options would stay blocked.
    if (!enviado) {
        TLoading::Hide();
        ocupado_ = false;
    }
}

// Works in two passes: it first writes each figure as a number, then replaces those that may not
// be shown. The second pass must stay after the first, or the numbers would overwrite the notice
// text. The data module is asked by the same names the labels carry.
void TfrmInicio::PreencherDashBoard()
{
    const double receberAberto = DmInicio->RetornoDashBoard("lblTotalContaReceberAberto");
    const double pagarAberto = DmInicio->RetornoDashBoard("lblTotalContaPagarAberto");
    const double receber = DmInicio->RetornoDashBoard("lblTotalContaReceber");
    const double pagar = DmInicio->RetornoDashBoard("lblTotalContaPagar");
    const double vendas = DmInicio->RetornoDashBoard("lblTotVenda");
    // Serves twice: as the count on its own card and as the divisor of the average ticket. Sales
    // of 1000 over 4 give a ticket of 250.
    const double quantidade = DmInicio->RetornoDashBoard("lblQuantidadeVendas");
    const double vendasAberto = DmInicio->RetornoDashBoard("lblTotVendasAberto");
    lblTotalContaReceberAberto->setText(TextoValor(receberAberto));
    lblTotalContaPagarAberto->setText(TextoValor(pagarAberto));
    lblTotalSaldoAberto->setText(TextoValor(receberAberto - pagarAberto));
    lblTotalContaReceber->setText(TextoValor(receber));
    lblTotalContaPagar->setText(TextoValor(pagar));
    lblTotalSaldo->setText(TextoValor(receber - pagar));
    lblTotVenda->setText(TextoValor(vendas));
    lblTotVendasAberto->setText(TextoValor(vendasAberto));
    // A count, so it is written without the currency prefix the other cards get from TextoValor.
    lblQuantidadeVendas->setText(QString::fromStdString(TFuncoesAdicionais::yFLOAT_STR(quantidade)));
    // No sales: the average ticket shows zero.
    lblTicketMedioVenda->setText(TextoValor(quantidade != 0 ? vendas / quantidade : 0));
    // A total the server could not make (its records pass what an amount holds) shows no figure,
    // nor do the figures made from it; the server's note says which and what to do.
    const QString acima = QStringLiteral("Acima do limite");
    // Kept in variables because a balance depends on two of them. If only the open payables cannot
    // be shown, that card and the open balance change to the text, while the open receivables keep
    // their amount.
    const bool rAberto = DmInicio->ValorMostrado("lblTotalContaReceberAberto");
    const bool pAberto = DmInicio->ValorMostrado("lblTotalContaPagarAberto");
    const bool r = DmInicio->ValorMostrado("lblTotalContaReceber");
    const bool p = DmInicio->ValorMostrado("lblTotalContaPagar");
    const bool v = DmInicio->ValorMostrado("lblTotVenda");
    if (!rAberto) lblTotalContaReceberAberto->setText(acima);
    if (!pAberto) lblTotalContaPagarAberto->setText(acima);
    if (!rAberto || !pAberto) lblTotalSaldoAberto->setText(acima);
    if (!r) lblTotalContaReceber->setText(acima);
    if (!p) lblTotalContaPagar->setText(acima);
    if (!r || !p) lblTotalSaldo->setText(acima);
    // The average ticket is made from the sales total, so it goes along with it. The count of
    // sales does not depend on that total and stays.
    if (!v) {
        lblTotVenda->setText(acima);
        lblTicketMedioVenda->setText(acima);
    }
    if (!DmInicio->ValorMostrado("lblTotVendasAberto")) lblTotVendasAberto->setText(acima);
    // Read last, so the cards already hold their final texts when the message is requested. An
    // empty note means no message.
    const std::string aviso = DmInicio->AvisoDashBoard();
    if (!aviso.empty()) TExibirMensagem::Exibir(this, "Alerta#<S1>", {aviso});
}

// Does nothing when called: the figures are loaded by choosing a period.
void TfrmInicio::AtualizarDados() {}
