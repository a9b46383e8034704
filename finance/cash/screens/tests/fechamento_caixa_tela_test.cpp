// The cash-closing screen against the stand-in server.
#include <gtest/gtest.h>

#include <QTest>

#include <QApplication>
#include <QTimer>

#include "uBindSource.h"
#include "uFrmAberturaCaixa.h"
#include "uFrmFechamentoCaixa.h"
#include "uFrmPrincipal.h"
#include "uImpressaoFechamentoCaixa.h"
#include "uTelasFinanceiro.h"

#include <filesystem>
#include "uServidorFinanceiroTeste.h"

namespace {

// Checks how a cash session is opened, totalled, closed and printed, and what an administrator
// sees of another user's session. The opening question is a modal dialog, so abrir works on it
// from a timer while the click that opened it is still waiting. Impressao takes the place of the
// printout and keeps what it was given for later checks. Tests that depend on the user's role set
// sessao.Administrador before they create the screen. The last two tests need no server and check
// the menu entry and the balance colours.
class Impressao : public IImpressaoFechamentoCaixa {
public:
    bool Imprimir(qv::MemTable& sessao, Currency total) override
    {
        linhas = sessao.recordCount();
        esperado = total;
        ++vezes;
        return true;
    }
    // The -1 starting values cannot be mistaken for a real result: a total of zero in the test
    // proves that Imprimir received it.
    int vezes = 0, linhas = -1;
    Currency esperado = Currency::fromDouble(-1);
};

class TelaCaixa : public ServidorFinanceiroTeste {
protected:
    void clicar(TBotaoComando& b) { QTest::mouseClick(b.lbl, Qt::LeftButton); }
    // "Abrir Caixa", then the steps on the opening question once it is shown; false when it
    // never was.
    bool abrir(TfrmFechamentoCaixa& tela, const std::function<void(TfrmAberturaCaixa&)>& passos)
    {
        bool visto = false;
        QTimer vigia;
        vigia.setInterval(10);
        QObject::connect(&vigia, &QTimer::timeout, [&] {
            // Ticks that come before the dialog is up find no matching modal widget and simply
            // wait for the next one.
            auto* d = qobject_cast<TfrmAberturaCaixa*>(QApplication::activeModalWidget());
            if (!d || visto) return;
            visto = true;
            // Stopped before the steps run, because they may process events and a further tick
            // must not start them again.
            vigia.stop();
            passos(*d);
            if (d->isVisible()) d->reject();   // a step that failed leaves no dialog behind
        });
        // The timer has to be running before the click, which does not return until the dialog is
        // closed.
        vigia.start();
        clicar(tela.btnAbrirCaixa);
        return visto;
    }
    // Nothing is cleared first, so the typed text replaces only what is selected in the field.
    static void digitar(QWidget* w, const QString& teclas) { QTest::keyClicks(w, teclas); }
    static void enter(QWidget* w) { QTest::keyClick(w, Qt::Key_Return); }
    std::size_t sessoes() const
    {
        // Counts the sessions stored on the server for the company, whatever the screen shows.
        return servidor->records().read(demo.companyRef, *qv::server::findTable("FechamentoCaixa"), {}).size();
    }
};

} // namespace

TEST_F(TelaCaixa, OpensTotalsClosesAndPrints)
{
    sessao.Administrador = false;
    TfrmFechamentoCaixa tela;
    EXPECT_FALSE(tela.cbxSelecionarUsuario->isVisibleTo(&tela));   // not an administrator
    tela.DepoisbtnBuscarClick();
    EXPECT_EQ(tela.lblCaixa->text(), "CAIXA FECHADO");
    EXPECT_TRUE(BotaoMostrado(tela.btnAbrirCaixa.rtg));
    EXPECT_FALSE(BotaoMostrado(tela.btnFecharCaixa.rtg));
    EXPECT_FALSE(BotaoMostrado(tela.btnAtualizarValores.rtg));
    EXPECT_FALSE(tela.lblTotal->isVisibleTo(&tela));

    tela.edtNumeroCaixa->setText(" 01 ");
    ASSERT_TRUE(abrir(tela, [&](TfrmAberturaCaixa& d) { enter(d.edtValorAbertura); }));   // "0,00" as offered
    EXPECT_EQ(tela.lblCaixa->text(), "CAIXA ABERTO");
    EXPECT_FALSE(BotaoMostrado(tela.btnAbrirCaixa.rtg));
    EXPECT_TRUE(BotaoMostrado(tela.btnFecharCaixa.rtg));
    EXPECT_TRUE(tela.lblTotal->isVisibleTo(&tela));
    EXPECT_EQ(tela.lblTotal->text(), "0,00");
    EXPECT_TRUE(textos().empty()) << testing::PrintToString(textos());
    tela.resize(700, 420);
    // The folder must exist because saving an image does not create it. The picture is there to be
    // looked at and no check rests on it.
    std::filesystem::create_directories(QUORVEL_ARTIFACTS);
    tela.grab().save(QStringLiteral(QUORVEL_ARTIFACTS "/tela_fechamento_caixa.png"));

    // Closing: confirmed, then printed through the installed printout.
    auto impressao = std::make_shared<Impressao>();
    DefinirImpressaoFechamentoCaixa(impressao);
    // Both answers are queued ahead, since the closing runs to its end within the click.
    gravador->Responder(mrSim);
    gravador->Responder(mrSim);
    clicar(tela.btnFecharCaixa);
    // Uninstalled so that later tests do not print through it. The local pointer keeps the object
    // alive for the checks below.
    DefinirImpressaoFechamentoCaixa(nullptr);
    EXPECT_EQ(impressao->vezes, 1);
    EXPECT_GE(impressao->linhas, 1);
    EXPECT_EQ(impressao->esperado, Currency());   // the "0,00" the screen showed
    EXPECT_EQ(tela.lblCaixa->text(), "CAIXA FECHADO");
    EXPECT_TRUE(BotaoMostrado(tela.btnAbrirCaixa.rtg));
}

TEST_F(TelaCaixa, TheOpeningAmountIsAskedRefusedUntilItIsAnAmountAndCounted)
{
    sessao.Administrador = false;
    TfrmFechamentoCaixa tela;
    tela.show();
    tela.DepoisbtnBuscarClick();
    // Esc: nothing opened.
    ASSERT_TRUE(abrir(tela, [&](TfrmAberturaCaixa& d) { QTest::keyClick(d.edtValorAbertura, Qt::Key_Escape); }));
    EXPECT_EQ(tela.lblCaixa->text(), "CAIXA FECHADO");
    EXPECT_EQ(sessoes(), 0u);

    // The results are gathered in flags and checked after the dialog has closed, so a failed
    // expectation does not cut the steps short.
    bool recusou = false, focoDeVolta = false, continuouAberta = false;
    ASSERT_TRUE(abrir(tela, [&](TfrmAberturaCaixa& d) {
        // The offered "0,00" is selected: what the cashier types replaces it.
        EXPECT_EQ(d.focusWidget(), d.edtValorAbertura);
        digitar(d.edtValorAbertura, QStringLiteral("-5"));
        enter(d.edtValorAbertura);
        recusou = !textos().empty() && textos().back().find("Valor de abertura inválido") != std::string::npos;
        continuouAberta = d.isVisible();
        // The refused text must be selected again. Without that, the next typing would give
        // "-5100,00" instead of "100,00".
        focoDeVolta = d.focusWidget() == d.edtValorAbertura && d.edtValorAbertura->selectedText() == QStringLiteral("-5");
        digitar(d.edtValorAbertura, QStringLiteral("100,00"));
        enter(d.edtValorAbertura);
    }));
    EXPECT_TRUE(recusou) << testing::PrintToString(textos());
    EXPECT_TRUE(continuouAberta);
    EXPECT_TRUE(focoDeVolta);
    ASSERT_EQ(tela.lblCaixa->text(), "CAIXA ABERTO");
    // One session in all: neither the Esc nor the refused amount left one behind.
    EXPECT_EQ(sessoes(), 1u);
    EXPECT_EQ(tela.lblValorAbertura->text(), "100,00");
    EXPECT_EQ(tela.lblTotal->text(), "100,00");   // nothing sold yet: the change fund is the drawer
}

TEST_F(TelaCaixa, AnAdministratorLooksAtAnotherUsersSessionOnly)
{
    const auto outro = servidor->addUser(demo.companyRef, "caixa2@demo.local", "Caixa Dois");
    // The other user opens a session of their own.
    {
        // A copy of the session is signed in as the other user and made current, so that the cash
        // session is opened in that user's name.
        TConfigG proprio = sessao;
        EntrarNaSessao(proprio, outro);
        DefinirConfig(&proprio);
        TDmFechamentoCaixa dm;
        ASSERT_TRUE(dm.AbrirCaixa(outro.userRef, ""));
        // Put back before the block ends, because proprio is a local whose address was handed
        // over.
        DefinirConfig(&sessao);
    }
    sessao.Administrador = true;
    TfrmFechamentoCaixa tela;
    ASSERT_TRUE(tela.cbxSelecionarUsuario->isVisibleTo(&tela));
    ASSERT_GE(tela.cbxSelecionarUsuario->count(), 2);
    EXPECT_TRUE(tela.cbxSelecionarUsuario->currentText().startsWith(QString::number(demo.userRef) + " - "));
    tela.DepoisbtnBuscarClick();
    EXPECT_EQ(tela.lblCaixa->text(), "CAIXA FECHADO");

    // The search text includes the " - " so that user 1 would not match an entry starting with "12
    // - ".
    tela.cbxSelecionarUsuario->setCurrentIndex(tela.cbxSelecionarUsuario->findText(QString::number(outro.userRef) + " - ",
                                                                                   Qt::MatchStartsWith));
    QTest::mouseClick(tela.btnSelecionarUsuario.lbl, Qt::LeftButton);
    EXPECT_EQ(tela.lblCaixa->text(), "CAIXA ABERTO");
    // The other user's session is open, yet neither button is offered: the administrator can look
    // at it but not open or close it here.
    EXPECT_FALSE(BotaoMostrado(tela.btnAbrirCaixa.rtg));
    EXPECT_FALSE(BotaoMostrado(tela.btnFecharCaixa.rtg));
}

TEST(TelaCaixaCores, TheMenuOpensTheCashClosing)
{
    // Fills the menu table that the lookup below reads.
    RegistrarTelasFinanceiro();
    const auto& telas = TfrmPrincipal::TelasMenu();
    auto it = telas.find(QStringLiteral("btnMenuCaixa"));
    ASSERT_NE(it, telas.end());
    EXPECT_EQ(it->second.Classe.Modulo, "uFrmFechamentoCaixa");
}

TEST(TelaCaixaCores, BalanceColours)
{
    // One cent on either side of zero already changes the colour, and exact zero has its own.
    EXPECT_EQ(TfrmFechamentoCaixa::CorSaldo(Currency::parse("0.01")), 0xFF5F9EA0u);
    EXPECT_EQ(TfrmFechamentoCaixa::CorSaldo(Currency()), 0xFF6495EDu);
    EXPECT_EQ(TfrmFechamentoCaixa::CorSaldo(Currency::parse("-0.01")), 0xFFA52A2Au);
}
