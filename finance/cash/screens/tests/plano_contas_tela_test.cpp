// The management chart's screen against the stand-in server.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "uFrmPlanoContas.h"
#include "uListViewPadrao.h"
#include "uServidorFinanceiroTeste.h"
#include "limite_espera.h"

namespace {

// Drives the screen of the management chart of accounts and checks how a new account gets its
// defaults, its link to a nominal account and its stored values. Accounts needed beforehand are
// saved by conta through the data module, and the screen is then opened with abrir and filled with
// buscar. The second test covers refused saves, first on the validation function alone and then
// through the screen.
class TelaPlanoContas : public ServidorFinanceiroTeste {
protected:
    void abrir()
    {
        tela = std::make_unique<TfrmPlanoContas>();
        tela->resize(900, 600);
        tela->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(tela.get(), qv::teste::kLimiteEsperaMs));
    }
    void buscar()
    {
        // The search is over once its button is enabled again, and only then can the list be
        // counted.
        tela->btnBuscarNovoClick(nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return tela->btnBuscar->isEnabled(); }, qv::teste::kLimiteEsperaMs));
    }
    void clicar(TLabelClicavel* l) { QTest::mouseClick(l, Qt::LeftButton, {}, l->rect().center()); }
    void digitar(QLineEdit* e, const QString& texto)
    {
        e->setFocus();
        e->clear();
        QTest::keyClicks(e, texto);
        // Sent by hand so that the field's leaving logic runs before the helper returns.
        QFocusEvent saida(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(e, &saida);
    }
    std::int32_t conta(const char* descricao, const char* tipoConta)
    {
        TClassPlanoContas c;
        plano_contas::NovaConta(c, qv::now());
        c.Descricao = descricao;
        c.TipoConta = tipoConta;
        TDmPlanoContas dm;
        EXPECT_TRUE(dm.Incluir(c));
        // Read after Incluir, so the caller gets the reference the account was saved under.
        return c.Referencia;
    }
    QStringList descricoes() const
    {
        QStringList r;
        for (int i = 0; i < tela->lvwListagem->count(); ++i) r << TListViewPadrao::ValorItem(tela->lvwListagem->item(i), "T02");
        return r;
    }
    void TearDown() override
    {
        // The screen is destroyed while the base fixture is still whole.
        tela.reset();
        ServidorFinanceiroTeste::TearDown();
    }
    std::unique_ptr<TfrmPlanoContas> tela;
};

} // namespace

TEST_F(TelaPlanoContas, NewAccountsNominalLinkAndTheEffectivePicker)
{
    // Saved before the screen opens, so that it is in the list and among the nominal accounts
    // offered for the link.
    const auto nominal = conta("Despesas gerais", "Nominal");
    abrir();
    buscar();
    ASSERT_EQ(tela->lvwListagem->count(), 1);

    clicar(tela->lblbtnInserir);
    ASSERT_TRUE(tela->isEmInsersao);
    EXPECT_EQ(tela->cbxTipo->currentText(), "Receber");
    EXPECT_EQ(tela->cbxTipoConta->currentText(), "Efetiva");
    EXPECT_EQ(tela->cbxItemDRE->currentText(), "100 - RECEITAS");
    ASSERT_EQ(tela->cbxContaNominal->count(), 2);   // the empty item and the nominal account
    // made a "Pagar" account, it leaves the revenue item for the operating expenses, and back
    tela->activateWindow();
    tela->cbxTipo->setFocus();
    // Activating a window takes effect later, so the focus is waited for before any key is sent.
    ASSERT_TRUE(QTest::qWaitFor([&] { return tela->cbxTipo->hasFocus(); }, qv::teste::kLimiteEsperaMs));
    QTest::keyClick(tela->cbxTipo, Qt::Key_Up);   // "Pagar"
    EXPECT_EQ(tela->cbxTipo->currentText().toStdString(), "Pagar");
    EXPECT_EQ(tela->cbxItemDRE->currentText().toStdString(), "500 - DESPESAS OPERACIONAIS");
    QTest::keyClick(tela->cbxTipo, Qt::Key_Down);   // "Receber"
    EXPECT_EQ(tela->cbxItemDRE->currentText().toStdString(), "100 - RECEITAS");
    // Moves to "Pagar" once more, so the account is saved with the operating expenses item checked
    // at the end.
    QTest::keyClick(tela->cbxTipo, Qt::Key_Up);
    digitar(tela->edtDescricao, "Aluguel");
    tela->cbxContaNominal->setCurrentIndex(1);
    // Setting the index in code does not emit activated, which a user's choice would, so the
    // signal is raised by hand.
    emit tela->cbxContaNominal->activated(1);
    gravador->Responder(mrSim);
    clicar(tela->lblbtnGravar);
    EXPECT_FALSE(tela->isEmInsersao) << testing::PrintToString(textos());
    TDmPlanoContas dm;
    // The filter leaves out the nominal account made at the start, so the single row must be the
    // new one.
    ASSERT_TRUE(dm.Buscar("tipoconta=Efetiva"));
    ASSERT_EQ(dm.Tabela().recordCount(), 1);
    EXPECT_EQ(dm.Tabela().field("planoContas_Nominal_Ref").asInteger(), nominal);
    EXPECT_EQ(dm.Tabela().field("tipo").asString(), "Pagar");
    EXPECT_EQ(dm.Tabela().field("itemDRE").asString(), "500 - DESPESAS OPERACIONAIS");

    // The picker shows effective accounts only.
    tela->RestringirContasEfetivas();
    // Restricting the list starts another search, which has to end before the descriptions are
    // read.
    ASSERT_TRUE(QTest::qWaitFor([&] { return tela->btnBuscar->isEnabled(); }, qv::teste::kLimiteEsperaMs));
    EXPECT_EQ(descricoes(), QStringList{"ALUGUEL"});   // typed texts are written the session's way (upper case)
}

TEST_F(TelaPlanoContas, AnAccountCannotBelongToItself)
{
    // The account and its nominal link are both 5, which is all the check needs, with no screen or
    // server call involved.
    TClassPlanoContas c;
    c.Referencia = 5;
    c.TipoConta = "Nominal";
    c.PlanoContas_Nominal_Ref = 5;
    EXPECT_EQ(plano_contas::ValidarGravacao(c), "A conta não pode ser vinculada a si mesma.");
    // Through the screen: a typed account type that is neither refuses the save.
    abrir();
    clicar(tela->lblbtnInserir);
    digitar(tela->edtDescricao, "Sem tipo");
    // Written straight into the data set, since this value is not picked through the combo box.
    tela->DataSet()->field("tipoConta").setAsString("Outra");
    gravador->Responder(mrSim);
    clicar(tela->lblbtnGravar);
    bool recusou = false;
    for (const auto& t : textos()) recusou = recusou || t == "Informe se a conta é Nominal ou Efetiva.";
    EXPECT_TRUE(recusou) << testing::PrintToString(textos());
    // A refused save must leave the screen inserting, with the entry still open.
    EXPECT_TRUE(tela->isEmInsersao);
}
