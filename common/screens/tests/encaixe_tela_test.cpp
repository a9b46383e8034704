// The fit check the screen tests rely on: it must report what a person sees wrong (a squeezed
// input, a cut caption, two controls on top of each other) and stay quiet about what is hidden
// on purpose or shown whole (a command hidden by a zero width, a menu's icon-only button, an
// empty spacer label).
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include "uComponentes.h"
#include "uEncaixeTela.h"
#include "limite_espera.h"

namespace {

bool Contem(const std::vector<std::string>& achados, const std::string& parte)
{
    for (const auto& a : achados)
        if (a.find(parte) != std::string::npos) return true;
    return false;
}

} // namespace

TEST(EncaixeTela, AchaOQueSeVeErradoENaoOQueEstaEscondido)
{
    QWidget tela;
    tela.resize(600, 300);
    auto* apertado = new QLineEdit(&tela);
    apertado->setObjectName("edtApertado");
    apertado->setGeometry(10, 10, 200, 8);   // half a line high
    auto* cortado = new QLabel(QStringLiteral("Cadastro de Promoção"), &tela);
    cortado->setObjectName("lblCortado");
    cortado->setGeometry(10, 40, 40, 22);
    auto* a = new QLineEdit(&tela);
    a->setObjectName("edtA");
    a->setGeometry(10, 80, 150, 24);
    auto* b = new QLineEdit(&tela);
    b->setObjectName("edtB");
    b->setGeometry(100, 90, 150, 24);
    // hidden on purpose or shown whole
    TBotaoComando oculto = CriarBotaoComando(&tela, "btnOculto", "lblbtnOculto", QStringLiteral("Exportar Balança"));
    oculto.rtg->move(300, 10);
    AjustarBotaoComando(oculto.rtg, false);
    TBotaoComando largo = CriarBotaoComando(&tela, "btnLargo", "lblbtnLargo", QStringLiteral("Importar Xml Entrada"));
    largo.rtg->move(300, 60);
    auto* icone = new QToolButton(&tela);
    icone->setObjectName("btnIcone");
    icone->setText(QStringLiteral("Produtos"));
    icone->setIconSize(QSize(24, 24));
    icone->setToolButtonStyle(Qt::ToolButtonIconOnly);
    icone->setGeometry(300, 120, 64, 32);
    auto* entrada = new QToolButton(&tela);   // a menu entry: icon and caption whole in 32 px
    entrada->setObjectName("btnEntrada");
    entrada->setText(QStringLiteral("Produtos"));
    entrada->setIconSize(QSize(24, 24));
    entrada->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    entrada->setGeometry(380, 120, 200, 32);
    auto* curta = new QToolButton(&tela);   // its caption cut
    curta->setObjectName("btnCurta");
    curta->setText(QStringLiteral("Controle de Cheques"));
    curta->setIconSize(QSize(24, 24));
    curta->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    curta->setGeometry(380, 200, 60, 32);
    auto* espaco = new QLabel(&tela);
    espaco->setObjectName("lblEspaco");
    espaco->setGeometry(300, 160, 64, 6);
    tela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tela, qv::teste::kLimiteEsperaMs));

    const auto achados = ProblemasEncaixe(&tela);
    std::string todos;
    for (const auto& s : achados) todos += s + "\n";
    EXPECT_TRUE(Contem(achados, "edtApertado: 200x8 below its minimum")) << todos;
    EXPECT_TRUE(Contem(achados, "lblCortado: text cut")) << todos;
    EXPECT_TRUE(Contem(achados, "edtA / edtB overlap")) << todos;
    EXPECT_TRUE(Contem(achados, "btnCurta: 60x32 below its minimum")) << todos;
    for (const char* quieto : {"Oculto", "Largo", "btnIcone", "btnEntrada", "lblEspaco"})
        EXPECT_FALSE(Contem(achados, quieto)) << todos;
}

// A command caption measures itself with one text layout; its sizes must stay those a label of
// the same text, font, alignment and margins gives, and where the shortcut does not hold (rich
// text, wrapping, a mnemonic, a style sheet, a margin) it is the label's own measure.
TEST(EncaixeTela, LegendaDeComandoMedeComoUmRotulo)
{
    struct Caso {
        QString texto;
        Qt::Alignment alinhamento;
        int pontos;
        bool negrito;
        QMargins margens;
        QSize minimo;
        const char* folha;
        bool quebra;
        int margem;
    };
    const Caso casos[] = {
        {QStringLiteral("Gravar"), Qt::AlignCenter, 0, false, {}, {}, "", false, 0},
        {QStringLiteral("Cadastro de Promoção"), Qt::AlignCenter, 11, true, {}, {}, "", false, 0},
        {QStringLiteral("Liberar Registros Abertos"), Qt::AlignRight | Qt::AlignBottom, 13, false, {2, 3, 4, 5}, {}, "", false, 0},
        {QStringLiteral("Fases\ndo Pedido"), Qt::AlignLeft | Qt::AlignTop, 9, false, {}, {}, "", false, 0},
        {QStringLiteral("Ok"), Qt::AlignCenter, 0, false, {}, QSize(120, 40), "", false, 0},
        {QString(), Qt::AlignCenter, 0, false, {}, {}, "", false, 0},
        {QStringLiteral("<b>Rica</b> legenda"), Qt::AlignCenter, 0, false, {}, {}, "", false, 0},
        {QStringLiteral("uma legenda que quebra em linhas"), Qt::AlignCenter, 0, false, {}, {}, "", true, 0},
        {QStringLiteral("&Sair"), Qt::AlignCenter, 0, false, {}, {}, "", false, 0},
        {QStringLiteral("Com folha"), Qt::AlignCenter, 0, false, {}, {}, "QLabel { padding: 6px; font-size: 17px; }", false, 0},
        {QStringLiteral("Com margem"), Qt::AlignCenter, 0, false, {}, {}, "", false, 5},
    };
    QWidget tela;
    for (const Caso& c : casos) {
        auto* legenda = new TLegendaComando(c.texto, &tela);
        auto* rotulo = new QLabel(c.texto, &tela);
        for (QLabel* l : {static_cast<QLabel*>(legenda), rotulo}) {
            QFont f = l->font();
            if (c.pontos) f.setPointSize(c.pontos);
            f.setBold(c.negrito);
            l->setFont(f);
            l->setAlignment(c.alinhamento);
            l->setContentsMargins(c.margens);
            if (c.minimo.isValid()) l->setMinimumSize(c.minimo);
            l->setStyleSheet(QString::fromLatin1(c.folha));
            l->setWordWrap(c.quebra);
            l->setMargin(c.margem);
        }
        const std::string onde = c.texto.toStdString();
        EXPECT_EQ(legenda->minimumSizeHint(), rotulo->minimumSizeHint()) << onde;
        EXPECT_EQ(legenda->sizeHint(), rotulo->sizeHint()) << onde;
        // A new text or font is measured again.
        legenda->setText(c.texto + QStringLiteral(" mais"));
        rotulo->setText(c.texto + QStringLiteral(" mais"));
        EXPECT_EQ(legenda->minimumSizeHint(), rotulo->minimumSizeHint()) << onde;
        QFont maior = rotulo->font();
        maior.setPointSize(maior.pointSize() + 4);
        legenda->setFont(maior);
        rotulo->setFont(maior);
        EXPECT_EQ(legenda->sizeHint(), rotulo->sizeHint()) << onde;
    }
}

// A control the user must scroll the whole screen to reach (the reserve scrolling of a screen
// that does not fit, or no scrolling at all) is below the window; one inside a list or a long
// form the screen shows whole is reached by scrolling that, and is not reported.
TEST(EncaixeTela, ControleAbaixoDaJanelaSoQuandoNadaOTrazAVista)
{
    QWidget tela;
    tela.resize(970, 300);
    tela.move(0, 0);
    auto* fora = new QLineEdit(&tela);
    fora->setObjectName("edtFora");
    fora->setGeometry(10, 290, 150, 24);   // its lower part past the window
    auto montarRolagem = [&](const char* nomeArea, const char* nomeCampo, int x, int y = 600, int largura = 200) {
        auto* area = new QScrollArea(&tela);
        area->setObjectName(nomeArea);
        area->setGeometry(x, 10, largura, 250);
        auto* conteudo = new QWidget;
        conteudo->resize(largura - 20, 900);
        auto* campo = new QLineEdit(conteudo);
        campo->setObjectName(nomeCampo);
        campo->setGeometry(10, y, 150, 24);
        area->setWidget(conteudo);
        return area;
    };
    montarRolagem("scrFormulario", "edtNoFormulario", 180);
    MarcarRolagemDeReserva(montarRolagem("scrReserva", "edtNaReserva", 390));
    // within the window, but past the shown part of a reserve scroll area: cut off all the same
    // (a list screen's edit panel taller than its room); the one above it is in view
    MarcarRolagemDeReserva(montarRolagem("scrReservaBaixa", "edtSobReserva", 595, 240, 180));
    MarcarRolagemDeReserva(montarRolagem("scrReservaAlta", "edtAcimaDoFim", 780, 200, 180));
    auto* dentro = new QLineEdit(&tela);
    dentro->setObjectName("edtDentro");
    dentro->setGeometry(10, 250, 150, 24);
    tela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tela, qv::teste::kLimiteEsperaMs));

    const auto achados = ProblemasEncaixe(&tela);
    std::string todos;
    for (const auto& s : achados) todos += s + "\n";
    EXPECT_TRUE(Contem(achados, "edtFora: bottom at 314, below the window (300)")) << todos;
    EXPECT_TRUE(Contem(achados, "edtNaReserva: bottom at")) << todos;
    EXPECT_FALSE(Contem(achados, "edtNoFormulario")) << todos;
    EXPECT_FALSE(Contem(achados, "edtDentro")) << todos;
    EXPECT_TRUE(Contem(achados, "edtSobReserva: bottom at 275, below the shown part of scrReservaBaixa (259)")) << todos;
    EXPECT_FALSE(Contem(achados, "edtAcimaDoFim")) << todos;

    // the same screen taller than its display: what lies past the display is below the window
    QWidget alta;
    const QRect tela1 = alta.screen()->availableGeometry();
    alta.setGeometry(tela1.x(), tela1.y(), 300, tela1.height() + 200);
    auto* rodape = new QLineEdit(&alta);
    rodape->setObjectName("edtRodape");
    rodape->setGeometry(10, tela1.height() + 100, 150, 24);
    alta.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&alta, qv::teste::kLimiteEsperaMs));
    EXPECT_TRUE(Contem(ProblemasEncaixe(&alta), "edtRodape: bottom at")) << "display " << tela1.height();
}

// A command is drawn as a button: a clickable caption outside a command rectangle, or a flat
// button with only a caption, reads as text or a link. Captions nobody clicks, icons and the
// kit's command buttons are fine.
TEST(EncaixeTela, ComandoSemMolduraDeBotao)
{
    QWidget tela;
    tela.resize(700, 300);
    tela.move(0, 0);
    struct Caso {
        const char* nome;
        bool comAcao;
        bool icone;
        bool relatado;
    };
    const Caso casos[] = {
        {"lblMovimento", true, false, true},
        {"lblSoTexto", false, false, false},
        {"lblLupa", true, true, false},
    };
    // a tick box drawn in text is an icon, not a command
    auto* marca = new TLabelClicavel(QStringLiteral("[ ]"), &tela);
    marca->setObjectName("imgMarca");
    marca->setGeometry(10, 100, 30, 24);
    QObject::connect(marca, &TLabelClicavel::clicked, marca, [] {});
    int y = 10;
    for (const Caso& c : casos) {
        auto* l = new TLabelClicavel(QStringLiteral("Movimento Empresa"), &tela);
        l->setObjectName(c.nome);
        l->setGeometry(10, y, 200, 24);
        y += 30;
        if (c.icone) {
            QPixmap px(16, 16);
            px.fill(Qt::black);
            l->setPixmap(px);
        }
        if (c.comAcao) QObject::connect(l, &TLabelClicavel::clicked, l, [] {});
    }
    TBotaoComando botao = CriarBotaoComando(&tela, "btnDuplicar", "lblbtnDuplicar", QStringLiteral("Duplicar Tributação"));
    botao.rtg->move(300, 10);
    QObject::connect(botao.lbl, &TLabelClicavel::clicked, botao.lbl, [] {});
    // a caption on a painted shape it fills (a menu's rounded entry) is a button too
    auto* pilula = new QFrame(&tela);
    pilula->setObjectName("rtgPilula");
    pilula->setStyleSheet(QStringLiteral("QFrame#rtgPilula { background: #16A085; border-radius: 17px; }"));
    pilula->setGeometry(300, 140, 230, 34);
    auto* legenda = new TLabelClicavel(QStringLiteral("Nova Venda"), pilula);
    legenda->setObjectName("lblPilula");
    legenda->setGeometry(0, 0, 230, 34);
    QObject::connect(legenda, &TLabelClicavel::clicked, legenda, [] {});
    auto* plano = new QPushButton(QStringLiteral("Encerrar MDFe"), &tela);
    plano->setObjectName("btnPlano");
    plano->setFlat(true);
    plano->setGeometry(300, 60, 200, 30);
    auto* normal = new QPushButton(QStringLiteral("Cancelar MDF-e"), &tela);
    normal->setObjectName("btnNormal");
    normal->setGeometry(300, 100, 200, 30);
    tela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tela, qv::teste::kLimiteEsperaMs));

    const auto achados = ProblemasEncaixe(&tela);
    std::string todos;
    for (const auto& s : achados) todos += s + "\n";
    for (const Caso& c : casos)
        EXPECT_EQ(Contem(achados, std::string(c.nome) + ": command without its button frame"), c.relatado) << c.nome << "\n" << todos;
    EXPECT_TRUE(Contem(achados, "btnPlano: command without its button frame (\"Encerrar MDFe\")")) << todos;
    EXPECT_FALSE(Contem(achados, "Duplicar")) << todos;
    EXPECT_FALSE(Contem(achados, "lblPilula")) << todos;
    EXPECT_FALSE(Contem(achados, "imgMarca")) << todos;
    EXPECT_FALSE(Contem(achados, "btnNormal")) << todos;
}

// A column of commands where a screen puts some away (by edition, by what is installed): the
// ones shown stand one under the other with no gap where a put-away one was, and a command put
// back takes its place again.
TEST(EncaixeTela, ComandoGuardadoNaoDeixaVaoNaColuna)
{
    QWidget coluna;
    auto* v = new QVBoxLayout(&coluna);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(6);
    std::vector<TBotaoComando> b;
    for (const char* texto : {"Inserir", "Kit Produto", "Série", "Duplicar", "Movimentação"}) {
        b.push_back(CriarBotaoComando(&coluna, QStringLiteral("btn") + QString::fromUtf8(texto),
                                      QStringLiteral("lblbtn") + QString::fromUtf8(texto), QString::fromUtf8(texto)));
        v->addWidget(b.back().rtg);
    }
    v->addStretch();
    ExibirComando(b[1].rtg, false);   // before the column shows, as a screen's set-up does
    coluna.resize(200, 400);
    coluna.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&coluna, qv::teste::kLimiteEsperaMs));
    const int passo = b[2].rtg->y() - b[0].rtg->y();
    ASSERT_GT(passo, 0);
    EXPECT_EQ(b[2].rtg->height() + v->spacing(), passo);

    ExibirComando(b[2].rtg, false);   // and while it shows
    coluna.layout()->activate();
    EXPECT_FALSE(BotaoMostrado(b[1].rtg));
    EXPECT_FALSE(b[1].rtg->isVisible());
    EXPECT_EQ(b[3].rtg->y(), b[0].rtg->y() + passo);   // "Duplicar" right under "Inserir"
    EXPECT_EQ(b[4].rtg->y(), b[0].rtg->y() + 2 * passo);

    ExibirComando(b[2].rtg, true, 120);   // put back
    coluna.layout()->activate();
    EXPECT_TRUE(b[2].rtg->isVisible());
    EXPECT_TRUE(BotaoMostrado(b[2].rtg));
    EXPECT_EQ(b[2].rtg->y(), b[0].rtg->y() + passo);
    EXPECT_EQ(b[3].rtg->y(), b[0].rtg->y() + 2 * passo);
}
