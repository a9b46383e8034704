// The DRE editor against the stand-in server.
#include <gtest/gtest.h>

#include <QTest>

#include "uFrmDREConfiguracao.h"
#include "uServidorFinanceiroTeste.h"

namespace {

// Takes the DRE editor through adding, applying, saving, reloading and closing, and checks
// separately how links to other records are looked up. Each test owns its screen and passes it to
// the helpers, while the recorded messages and queued answers come from the base fixture. New
// lines live in the grid under negative references until a save gives them positive ones.
class TelaDRE : public ServidorFinanceiroTeste {
protected:
    // Leaves the new line unapplied, so a test can still change other fields of the panel before
    // calling aplicar.
    void linha(TfrmDREConfiguracao& t, const char* descricao)
    {
        QTest::mouseClick(t.btnNovaLinha.lbl, Qt::LeftButton);
        t.edtDescricao->setText(QString::fromUtf8(descricao));
    }
    void aplicar(TfrmDREConfiguracao& t)
    {
        // Queued before the click, because a question raised by the click is answered while the
        // click is still being handled.
        gravador->Responder(mrSim);
        QTest::mouseClick(t.btnAplicarLinha.lbl, Qt::LeftButton);
    }
};

} // namespace

TEST_F(TelaDRE, LinesAreEditedSavedAndReloaded)
{
    TfrmDREConfiguracao tela;
    EXPECT_EQ(tela.grdLinhas->rowCount(), 0);
    EXPECT_FALSE(tela.pnlLinha->isEnabled());
    EXPECT_EQ(tela.edtOrdem->text(), "1");   // the new-line default
    EXPECT_FALSE(tela.FAlterado);

    tela.edtDescricaoModelo->setText("DRE Loja");
    linha(tela, "Receitas");
    aplicar(tela);
    linha(tela, "Custos");
    tela.cbxNatureza->setCurrentText("Despesa");
    aplicar(tela);
    // The third line is never passed to aplicar, which leaves it to the save to apply it.
    linha(tela, "Resultado");
    // A total is composed: its origin becomes "Composicao", origin and nature are locked.
    tela.cbxTipoLinha->setCurrentText("Total");
    EXPECT_EQ(tela.cbxOrigem->currentText(), "Composicao");
    EXPECT_FALSE(tela.cbxOrigem->isEnabled());
    EXPECT_FALSE(tela.cbxNatureza->isEnabled());
    EXPECT_TRUE(tela.edtComposicao->isEnabled());
    tela.edtComposicao->setText("1:+,2:-");
    EXPECT_EQ(tela.grdLinhas->rowCount(), 3);
    // Unsaved lines count downwards, so the third one reads -3.
    EXPECT_EQ(tela.grdLinhas->item(2, TGradeDRE::cRef)->text(), "-3");
    EXPECT_TRUE(tela.FAlterado);

    // "Gravar" applies the panel of the selected line (the total) itself.
    gravador->Responder(mrSim);
    QTest::mouseClick(tela.btnSalvar.lbl, Qt::LeftButton);
    // Calling back() on an empty vector is undefined, so an empty message list has to end the test
    // here.
    ASSERT_FALSE(textos().empty());
    EXPECT_EQ(textos().back(), "Configuracao da DRE gravada com sucesso.") << testing::PrintToString(textos());
    EXPECT_FALSE(tela.FAlterado);
    ASSERT_EQ(tela.grdLinhas->rowCount(), 3);
    // References above zero show that the temporary ones were replaced by the save.
    for (int r = 0; r < 3; ++r) EXPECT_GT(tela.grdLinhas->item(r, TGradeDRE::cRef)->text().toInt(), 0);
    EXPECT_EQ(tela.grdLinhas->item(2, TGradeDRE::cComposicao)->text(), "1:+,2:-");
    EXPECT_EQ(tela.grdLinhas->item(0, TGradeDRE::cDescricao)->text(), "Receitas");

    // A save check stops the save and names the line; the rows stay.
    QTest::mouseClick(tela.btnNovaLinha.lbl, Qt::LeftButton);
    gravador->Responder(mrSim);
    QTest::mouseClick(tela.btnSalvar.lbl, Qt::LeftButton);
    EXPECT_EQ(textos().back(), "Nao foi possivel gravar a configuracao da DRE: Informe a descricao da linha 4 da DRE.");
    EXPECT_EQ(tela.grdLinhas->rowCount(), 4);

    // Closing with changes asks; No keeps them, Yes reloads the stored model.
    gravador->Responder(mrNao);
    EXPECT_FALSE(tela.FormCloseQuery());
    EXPECT_EQ(tela.grdLinhas->rowCount(), 4);
    gravador->Responder(mrSim);
    EXPECT_TRUE(tela.FormCloseQuery());
    EXPECT_EQ(tela.grdLinhas->rowCount(), 3);
}

TEST_F(TelaDRE, LinksAreLookedUpOnlyForProductsAndAccounts)
{
    TfrmDREConfiguracao tela;
    QTest::mouseClick(tela.btnNovaLinha.lbl, Qt::LeftButton);
    tela.cbxOrigem->setCurrentText("Composicao");
    tela.btnConsultarVinculoClick();
    EXPECT_EQ(textos().back(), "A consulta de referencias esta disponivel para Produto e Plano de Contas.");

    // Replaces the lookup dialog: it picks reference 44 at once and reports that something was
    // chosen.
    struct Consulta : IConsultaVinculoDRE {
        bool Consultar(QWidget*, const std::string&, std::int32_t& r) override
        {
            r = 44;
            return true;
        }
    };
    DefinirConsultaVinculoDRE(std::make_shared<Consulta>());
    tela.cbxOrigem->setCurrentText("PlanoContas");
    // Starts with one link, so the first lookup must append: "7" becomes "7,44", and the second
    // leaves it so.
    tela.edtVinculos->setText("7");
    tela.btnConsultarVinculoClick();
    tela.btnConsultarVinculoClick();   // already there: not added twice
    // The lookup is installed outside the screen, so it would otherwise stay in place for later
    // tests.
    DefinirConsultaVinculoDRE(nullptr);
    EXPECT_EQ(tela.edtVinculos->text(), "7,44");
}
