// The cash-closing screen against the stand-in server.
#include <gtest/gtest.h>

#include <QTest>

#include "uBindSource.h"
#include "uFrmFechamentoCaixa.h"
#include "uFrmPrincipal.h"
#include "uImpressaoFechamentoCaixa.h"
#include "uTelasFinanceiro.h"

#include <filesystem>
#include "uServidorFinanceiroTeste.h"

namespace {

class Impressao : public IImpressaoFechamentoCaixa {
public:
    bool Imprimir(qv::MemTable& sessao) override
    {
        linhas = sessao.recordCount();
        ++vezes;
        return true;
    }
    int vezes = 0, linhas = -1;
};

class TelaCaixa : public ServidorFinanceiroTeste {
protected:
    void clicar(TBotaoComando& b) { QTest::mouseClick(b.lbl, Qt::LeftButton); }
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
    clicar(tela.btnAbrirCaixa);
    EXPECT_EQ(tela.lblCaixa->text(), "CAIXA ABERTO");
    EXPECT_FALSE(BotaoMostrado(tela.btnAbrirCaixa.rtg));
    EXPECT_TRUE(BotaoMostrado(tela.btnFecharCaixa.rtg));
    EXPECT_TRUE(tela.lblTotal->isVisibleTo(&tela));
    EXPECT_EQ(tela.lblTotal->text(), "0,00");
    EXPECT_TRUE(textos().empty()) << testing::PrintToString(textos());
    tela.resize(700, 420);
    std::filesystem::create_directories(QUORVEL_ARTIFACTS);
    tela.grab().save(QStringLiteral(QUORVEL_ARTIFACTS "/tela_fechamento_caixa.png"));

    // Closing: confirmed, then printed through the installed printout.
    auto impressao = std::make_shared<Impressao>();
    DefinirImpressaoFechamentoCaixa(impressao);
    gravador->Responder(mrSim);
    gravador->Responder(mrSim);
    clicar(tela.btnFecharCaixa);
    DefinirImpressaoFechamentoCaixa(nullptr);
    EXPECT_EQ(impressao->vezes, 1);
    EXPECT_GE(impressao->linhas, 1);
    EXPECT_EQ(tela.lblCaixa->text(), "CAIXA FECHADO");
    EXPECT_TRUE(BotaoMostrado(tela.btnAbrirCaixa.rtg));
}

TEST_F(TelaCaixa, AnAdministratorLooksAtAnotherUsersSessionOnly)
{
    const auto outro = servidor->addUser(demo.companyRef, "caixa2@demo.local", "Caixa Dois");
    // The other user opens a session of their own.
    {
        TConfigG proprio = sessao;
        EntrarNaSessao(proprio, outro);
        DefinirConfig(&proprio);
        TDmFechamentoCaixa dm;
        ASSERT_TRUE(dm.AbrirCaixa(outro.userRef, ""));
        DefinirConfig(&sessao);
    }
    sessao.Administrador = true;
    TfrmFechamentoCaixa tela;
    ASSERT_TRUE(tela.cbxSelecionarUsuario->isVisibleTo(&tela));
    ASSERT_GE(tela.cbxSelecionarUsuario->count(), 2);
    EXPECT_TRUE(tela.cbxSelecionarUsuario->currentText().startsWith(QString::number(demo.userRef) + " - "));
    tela.DepoisbtnBuscarClick();
    EXPECT_EQ(tela.lblCaixa->text(), "CAIXA FECHADO");

    tela.cbxSelecionarUsuario->setCurrentIndex(tela.cbxSelecionarUsuario->findText(QString::number(outro.userRef) + " - ",
                                                                                   Qt::MatchStartsWith));
    QTest::mouseClick(tela.btnSelecionarUsuario.lbl, Qt::LeftButton);
    EXPECT_EQ(tela.lblCaixa->text(), "CAIXA ABERTO");
    EXPECT_FALSE(BotaoMostrado(tela.btnAbrirCaixa.rtg));
    EXPECT_FALSE(BotaoMostrado(tela.btnFecharCaixa.rtg));
}

TEST(TelaCaixaCores, TheMenuOpensTheCashClosing)
{
    RegistrarTelasFinanceiro();
    const auto& telas = TfrmPrincipal::TelasMenu();
    auto it = telas.find(QStringLiteral("btnMenuCaixa"));
    ASSERT_NE(it, telas.end());
    EXPECT_EQ(it->second.Classe.Modulo, "uFrmFechamentoCaixa");
}

TEST(TelaCaixaCores, BalanceColours)
{
    EXPECT_EQ(TfrmFechamentoCaixa::CorSaldo(Currency::parse("0.01")), 0xFF5F9EA0u);
    EXPECT_EQ(TfrmFechamentoCaixa::CorSaldo(Currency()), 0xFF6495EDu);
    EXPECT_EQ(TfrmFechamentoCaixa::CorSaldo(Currency::parse("-0.01")), 0xFFA52A2Au);
}
