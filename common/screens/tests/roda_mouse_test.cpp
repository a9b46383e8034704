// The mouse wheel over a form that scrolls: it turns the page and leaves the closed lists and
// number boxes it passes over as they were, unless the user put the focus in one of them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <functional>

#include "limite_espera.h"
#include "uFrmPadrao.h"

namespace {

// One notch of a wheel turned down over the middle of `w`.
void RodaParaBaixo(QWidget* w)
{
    const QPointF local = QRectF(w->rect()).center();
    QWheelEvent roda(local, w->mapToGlobal(local), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                     false);
    QApplication::sendEvent(w, &roda);
    QApplication::processEvents();
}

struct Caixa {
    const char* nome;
    std::function<QWidget*(QWidget*)> criar;
    std::function<QString(QWidget*)> valor;
};

} // namespace

TEST(RodaDoMouse, CaixaFechadaSoMudaComFoco)
{
    const Caixa caixas[] = {
        {"lista",
         [](QWidget* pai) {
             auto* c = new QComboBox(pai);
             c->addItems({QStringLiteral("0 - Normal"), QStringLiteral("1 - Consumidor Final"), QStringLiteral("2 - Automático")});
             return c;
         },
         [](QWidget* w) { return static_cast<QComboBox*>(w)->currentText(); }},
        {"lista editável",
         [](QWidget* pai) {
             auto* c = new QComboBox(pai);
             c->setEditable(true);
             c->addItems({QStringLiteral("Não"), QStringLiteral("Sim")});
             return c;
         },
         [](QWidget* w) { return static_cast<QComboBox*>(w)->currentText(); }},
        {"inteiro",
         [](QWidget* pai) {
             auto* s = new QSpinBox(pai);
             s->setRange(0, 99);
             s->setValue(5);
             return s;
         },
         [](QWidget* w) { return static_cast<QSpinBox*>(w)->text(); }},
        {"decimal",
         [](QWidget* pai) {
             auto* s = new QDoubleSpinBox(pai);
             s->setValue(1.5);
             return s;
         },
         [](QWidget* w) { return static_cast<QDoubleSpinBox*>(w)->text(); }},
        {"data",
         [](QWidget* pai) { return new QDateEdit(QDate(2026, 12, 10), pai); },
         [](QWidget* w) { return static_cast<QDateEdit*>(w)->text(); }},
    };
    for (const Caixa& c : caixas) {
        SCOPED_TRACE(c.nome);
        TfrmPadrao tela;   // every screen brings the application's rule
        tela.resize(400, 300);
        auto* rolagem = new QScrollArea(tela.lytPrincipal);
        tela.lytPrincipalLayout->addWidget(rolagem);
        auto* formulario = new QWidget;
        auto* linhas = new QVBoxLayout(formulario);
        auto* antes = new QLineEdit(formulario);
        linhas->addWidget(antes);
        QWidget* caixa = c.criar(formulario);
        linhas->addWidget(caixa);
        linhas->addSpacing(2000);   // a form much longer than its window
        rolagem->setWidget(formulario);
        rolagem->setWidgetResizable(true);
        tela.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&tela, qv::teste::kLimiteEsperaMs));
        antes->setFocus();
        rolagem->ensureWidgetVisible(caixa);
        QApplication::processEvents();
        const QString valor = c.valor(caixa);
        const int pagina = rolagem->verticalScrollBar()->value();

        // the wheel over the box without the focus: the page turns, the box keeps its value and the focus stays
        RodaParaBaixo(caixa);
        EXPECT_EQ(c.valor(caixa).toStdString(), valor.toStdString());
        EXPECT_GT(rolagem->verticalScrollBar()->value(), pagina);
        EXPECT_FALSE(caixa->hasFocus());
        EXPECT_NE(caixa->focusPolicy(), Qt::WheelFocus);

        // with the focus (a click, a Tab) the wheel is the box's
        rolagem->ensureWidgetVisible(caixa);
        caixa->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(QTest::qWaitFor([&] { return caixa->hasFocus(); }, qv::teste::kLimiteEsperaMs));
        const int comFoco = rolagem->verticalScrollBar()->value();
        RodaParaBaixo(caixa);
        EXPECT_NE(c.valor(caixa).toStdString(), valor.toStdString());
        EXPECT_EQ(rolagem->verticalScrollBar()->value(), comFoco);
    }
}
