// The cheque screen against the stand-in server.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "uFrmCheque.h"
#include "uListViewPadrao.h"
#include "uServidorFinanceiroTeste.h"
#include "limite_espera.h"

namespace {

// Drives the cheque screen with simulated clicks and keys and checks the outcome in the widgets,
// in the recorded messages and in the rows read back from the server. Each test calls abrir first,
// because it creates the screen in tela that the other helpers and the checks work on. A yes to a
// confirmation is queued with gravador->Responder before the click that asks for it. The two tests
// cover a cheque from entry to execution and the limits on one that is already executed.
class TelaCheque : public ServidorFinanceiroTeste {
protected:
    void TearDown() override
    {
        // The screen goes before the base fixture is torn down, so no window outlives the server
        // it talks to.
        tela.reset();
        ServidorFinanceiroTeste::TearDown();
    }
    void abrir()
    {
        tela = std::make_unique<TfrmCheque>();
        tela->resize(900, 700);
        tela->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(tela.get(), qv::teste::kLimiteEsperaMs));
        // The button being enabled again is taken as the sign that the search has ended.
        tela->btnBuscarNovoClick(nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return tela->btnBuscar->isEnabled(); }, qv::teste::kLimiteEsperaMs));
    }
    void clicar(TLabelClicavel* l) { QTest::mouseClick(l, Qt::LeftButton, {}, l->rect().center()); }
    void digitar(QLineEdit* e, const QString& texto)
    {
        e->setFocus();
        e->clear();
        QTest::keyClicks(e, texto);
        // The focus-out is sent by hand and handled before sendEvent returns, so the field's
        // leaving logic has run when digitar ends, even if focus never moved.
        QFocusEvent saida(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(e, &saida);
    }
    bool houve(const std::string& trecho) const
    {
        // Searches every recorded message and not just the last, since others may follow the one
        // wanted.
        for (const auto& t : textos())
            if (t.find(trecho) != std::string::npos) return true;
        return false;
    }
    std::unique_ptr<TfrmCheque> tela;
};

} // namespace

TEST_F(TelaCheque, ABatchOfOneCompanyIsSavedAndExecuted)
{
    qv::server::Author a;
    a.company = demo.companyRef;
    const auto empresa = servidor->records().insert(a, *qv::server::findTable("empresa"),
                                                    nlohmann::json{{"razaoSocial", "Mercado Boa Vista"}, {"status", "Ativo"}});
    abrir();
    clicar(tela->lblbtnInserir);
    ASSERT_TRUE(tela->isEmInsersao);
    EXPECT_EQ(tela->tbcDados->currentWidget(), tela->tbiIncluir);
    digitar(tela->edtAuxEmpresa_Ref, QString::number(empresa));
    tela->edtEmpresa_RefExit(true, false);
    EXPECT_EQ(tela->edtAuxEmpresa_Razao->text(), "Mercado Boa Vista");
    digitar(tela->edtAuxAgencia, "0001");
    digitar(tela->edtAuxConta, "12a34");   // letters are refused by the input
    EXPECT_EQ(tela->edtAuxConta->text(), "1234");
    digitar(tela->edtAuxNumero, "850001");
    digitar(tela->edtAuxValor, "150,00");
    tela->edtAuxVencimento->setDate(QDate::currentDate().addDays(30));
    clicar(tela->btnIncluirCheque.lbl);
    EXPECT_FALSE(tela->edtAuxEmpresa_Ref->isEnabled()) << testing::PrintToString(textos());   // one company per batch
    // This second cheque stays in the input fields with no click on btnIncluirCheque. Two rows are
    // expected all the same, so saving has to take in the one still being typed.
    digitar(tela->edtAuxAgencia, "0001");
    digitar(tela->edtAuxConta, "1234");
    digitar(tela->edtAuxNumero, "850002");
    digitar(tela->edtAuxValor, "50,00");
    tela->edtAuxVencimento->setDate(QDate::currentDate().addDays(60));

    gravador->Responder(mrSim);
    clicar(tela->lblbtnGravar);
    EXPECT_FALSE(tela->isEmInsersao) << testing::PrintToString(textos());
    ASSERT_TRUE(QTest::qWaitFor([&] { return tela->lvwListagem->count() == 2; }, qv::teste::kLimiteEsperaMs)) << tela->lvwListagem->count();
    TDmCheque dm;
    // Ordering by number puts 850001 first, which is why the amount checked below is 150.00 and
    // not 50.00.
    ASSERT_TRUE(dm.Buscar("order=numero"));
    ASSERT_EQ(dm.Tabela().recordCount(), 2);
    EXPECT_EQ(dm.Tabela().field("empresa_Ref").asInteger(), empresa);
    EXPECT_EQ(dm.Tabela().field("valor").asCurrency(), Currency::parse("150.00"));

    // Executing the selected cheque; an executed cheque cannot be edited.
    tela->lvwListagem->setCurrentRow(0);
    ASSERT_TRUE(BotaoMostrado(tela->btnExecRecup.rtg));
    EXPECT_EQ(tela->btnExecRecup.lbl->text(), "Executar Cheque");
    gravador->Responder(mrSim);
    clicar(tela->btnExecRecup.lbl);
    EXPECT_TRUE(houve("Cheque executado com sucesso!")) << testing::PrintToString(textos());
}

TEST_F(TelaCheque, AnExecutedChequeOffersRecoveryAndRefusesEdits)
{
    qv::server::Author a;
    a.company = demo.companyRef;
    // Written straight into the server's table as already executed, so the test does not depend on
    // the execution steps of the screen.
    servidor->records().insert(a, *qv::server::findTable("Cheque"),
                               nlohmann::json{{"numero", "900001"}, {"agencia", "0001"}, {"valor", 20.0},
                                              {"executado", "Sim"}, {"status", "Ativo"}});
    abrir();
    ASSERT_TRUE(QTest::qWaitFor([&] { return tela->lvwListagem->count() == 1; }, qv::teste::kLimiteEsperaMs)) << testing::PrintToString(textos());
    tela->lvwListagem->setCurrentRow(0);
    ASSERT_TRUE(BotaoMostrado(tela->btnExecRecup.rtg));
    EXPECT_EQ(tela->btnExecRecup.lbl->text(), "Recuperar Cheque");
    clicar(tela->lblbtnAlterar);
    EXPECT_TRUE(houve("Alteração cancelada. Recupere o pagamento para alterar o registro.")) << testing::PrintToString(textos());
    // The message alone is not enough: the screen must also have stayed out of edit mode.
    EXPECT_FALSE(tela->isEmEdicao);
}
