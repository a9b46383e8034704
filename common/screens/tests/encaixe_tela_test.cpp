// The fit check the screen tests rely on: it must report what a person sees wrong (a squeezed
// input, a cut caption, two controls on top of each other) and stay quiet about what is hidden
// on purpose or shown whole (a command hidden by a zero width, a menu's icon-only button, an
// empty spacer label).
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include "uComponentes.h"
#include "uEncaixeTela.h"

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
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tela));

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
