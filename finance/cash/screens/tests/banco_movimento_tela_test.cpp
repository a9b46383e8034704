// The bank movements screen against the stand-in server.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "uFrmBancoMovimento.h"
#include "uListViewPadrao.h"
#include "uServidorFinanceiroTeste.h"
#include "limite_espera.h"

namespace {

class TelaMovimento : public ServidorFinanceiroTeste {
protected:
    void SetUp() override
    {
        ServidorFinanceiroTeste::SetUp();
        bancoA = conta("Caixa loja");
        bancoB = conta("Banco 756");
        TClassBancoMovimento m;
        m.Banco_Ref = bancoA;
        m.Registro_Ref = 900;
        m.Credito_Debito = "C";
        m.DataMovimento = qv::today();
        m.Descricao = "Recebimento";
        m.Valor = Currency::parse("100.00");
        m.Status = "Ativo";
        TDmBancoMovimento dm;
        EXPECT_TRUE(dm.Incluir(m));
        movimento = m.Referencia;
    }
    void TearDown() override
    {
        tela.reset();
        ServidorFinanceiroTeste::TearDown();
    }
    std::int32_t conta(const char* descricao)
    {
        TClassBanco b;
        b.Descricao = descricao;
        b.Numero = "756";
        b.Status = "Ativo";
        TDmBanco dm;
        EXPECT_TRUE(dm.Incluir(b));
        return b.Referencia;
    }
    void abrir()
    {
        tela.reset(TfrmBancoMovimento::CreateBanco(nullptr, "Caixa loja", bancoA));
        tela->resize(1000, 700);
        tela->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(tela.get(), qv::teste::kLimiteEsperaMs));
        tela->btnBuscarNovoClick(nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return tela->btnBuscar->isEnabled() && tela->lvwListagem->count() > 0; }, qv::teste::kLimiteEsperaMs));
        tela->lvwListagem->setCurrentRow(0);
    }
    void clicar(TLabelClicavel* l) { QTest::mouseClick(l, Qt::LeftButton, {}, l->rect().center()); }
    std::unique_ptr<TfrmBancoMovimento> tela;
    std::int32_t bancoA = 0, bancoB = 0, movimento = 0;
};

} // namespace

TEST_F(TelaMovimento, TransfersToAnotherAccountAndKeepsRecordMovementsLocked)
{
    abrir();
    EXPECT_EQ(tela->windowTitle(), "Movimento Bancos / Caixa - Caixa loja");
    EXPECT_EQ(tela->lblTotalSaldoValor->text(), "100,00");

    // A movement from a commercial record: only its description may change.
    clicar(tela->lblbtnAlterar);
    ASSERT_TRUE(QTest::qWaitFor([&] { return tela->isEmEdicao; }, qv::teste::kLimiteEsperaMs)) << testing::PrintToString(textos());
    EXPECT_TRUE(tela->isBloquearCamposX);
    EXPECT_FALSE(tela->edtValor->isEnabled());
    EXPECT_FALSE(tela->cbxCredito_Debito->isEnabled());
    EXPECT_TRUE(tela->edtDescricao->isEnabled());
    clicar(tela->lblbtnCancelar);
    gravador->Limpar();

    // The same account as destination is refused; another one transfers.
    tela->lvwListagem->setCurrentRow(0);
    clicar(tela->btnTransferir.lbl);
    ASSERT_TRUE(tela->rtgTransferir->isVisible()) << testing::PrintToString(textos());
    EXPECT_EQ(tela->lblTituloTransferir->text(), "Transferir para outro Banco");
    tela->edtTransferirBanco_Ref->setText(QString::number(bancoA));
    tela->edtTransferirBanco_RefExit();
    clicar(tela->btnTransferirOK.lbl);
    EXPECT_EQ(textos().back(), "Não é possível utilizar o mesmo banco. Selecione um banco válido para acessar esta "
                               "função. Gravação Abortada.");
    tela->edtTransferirBanco_Ref->setText(QString::number(bancoB));
    tela->edtTransferirBanco_RefExit();
    EXPECT_EQ(tela->edtTransferirDescricao_Banco->text(), "Banco 756");
    clicar(tela->btnTransferirOK.lbl);
    EXPECT_FALSE(tela->rtgTransferir->isVisible()) << testing::PrintToString(textos());
    EXPECT_EQ(tela->lblTotalSaldoValor->text(), "0,00");
    TDmBanco bancos;
    EXPECT_EQ(bancos.SaldoDaConta(bancoB), Currency::parse("100.00"));

    // Transferred once, it cannot be transferred again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return tela->btnBuscar->isEnabled() && tela->lvwListagem->count() == 2; }, qv::teste::kLimiteEsperaMs));
    for (int i = 0; i < tela->lvwListagem->count(); ++i)
        if (TListViewPadrao::TagItem(tela->lvwListagem->item(i)) == movimento) tela->lvwListagem->setCurrentRow(i);
    clicar(tela->btnCompensar.lbl);
    EXPECT_EQ(textos().back(), "O Registro selecionado já foi transferido ou compensado. Operção Abortada.");
    EXPECT_FALSE(tela->rtgTransferir->isVisible());
}

TEST_F(TelaMovimento, ATypedValueThatIsNotANumberIsRefused)
{
    abrir();
    clicar(tela->lblbtnInserir);
    ASSERT_TRUE(QTest::qWaitFor([&] { return tela->isEmInsersao; }, qv::teste::kLimiteEsperaMs));
    tela->edtDescricao->setText("Ajuste");
    tela->edtValor->setText("12,3x");
    gravador->Responder(mrSim);
    clicar(tela->lblbtnGravar);
    bool recusado = false;
    for (const auto& t : textos()) recusado = recusado || (t.find("Valor inválido: use vírgula para os centavos, por exemplo 24,95") != std::string::npos &&
                                                 t.find("\"12,3x\"") != std::string::npos);
    EXPECT_TRUE(recusado) << testing::PrintToString(textos());
    EXPECT_TRUE(tela->isEmInsersao);
    TDmBancoMovimento dm;
    ASSERT_TRUE(dm.Buscar("bancoref=" + std::to_string(bancoA) + "&"));
    EXPECT_EQ(dm.Tabela().recordCount(), 1);   // only the movement made by the fixture
}

TEST_F(TelaMovimento, TickedMovementsAreSummedExactly)
{
    abrir();
    tela->SomarCheckItem('+', "C", Currency::parse("10.00"));
    tela->SomarCheckItem('+', "D", Currency::parse("4.00"));
    EXPECT_EQ(tela->lblTotalCheckitemCreditoValor->text(), "10,00");
    EXPECT_EQ(tela->lblTotalCheckItemDebitoValor->text(), "4,00");
    EXPECT_EQ(tela->lblTotalCheckItemSaldoValor->text(), "6,00");
    tela->SomarCheckItem('-', "C", Currency::parse("10.00"));
    tela->SomarCheckItem('-', "D", Currency::parse("4.00"));
    EXPECT_EQ(tela->lblTotalCheckItemSaldoValor->text(), "0,00");
    EXPECT_FALSE(tela->lblAlerta->isVisible());
}

// A balance the server cannot give is shown as unknown, after the read's message: never as a
// balance of 0,00 the user would take for the account's.
TEST_F(TelaMovimento, ABalanceThatCannotBeReadIsNotShownAsZero)
{
    abrir();
    ASSERT_EQ(tela->lblTotalSaldoValor->text(), "100,00");
    servidor->injectFault(qv::server::Fault::status500("GET", "BancoSaldo", 0));   // every try of the read
    gravador->Limpar();
    tela->AtualizarSaldo();
    EXPECT_EQ(tela->lblTotalSaldoValor->text().toStdString(), TfrmBancoMovimento::kSaldoIndisponivel);
    EXPECT_FALSE(textos().empty());
    TDmBanco bancos;
    EXPECT_EQ(bancos.SaldoDaConta(bancoA), std::nullopt);
    servidor->clearFaults();
    EXPECT_EQ(bancos.SaldoDaConta(bancoA), Currency::parse("100.00"));
    tela->AtualizarSaldo();
    EXPECT_EQ(tela->lblTotalSaldoValor->text(), "100,00");
}
