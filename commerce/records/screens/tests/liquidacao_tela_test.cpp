// Settling installments from the record screen opened from the menu: single, partial and
// multiple payments, recovery, the panel's refusals, and the account closing with its undoing.
#include <gtest/gtest.h>


#include "uTelaComandosTeste.h"
#include "limite_espera.h"

namespace {
// Settles installments through the record screen's payment and account-closing panels and checks
// the outcome on the server's rows. The fixture adds nothing to its base, which supplies the
// helpers that store installments, open the screen, select or tick rows, and read rows, locks and
// messages back. A test stores its installments first, opens the screen, selects one row or ticks
// several, and clicks the command label, whose caption follows that choice. Answers to
// confirmations are queued before the click that asks for them, and the stored row and its lock
// are read after it.
class LiquidacaoTela : public TelaComandosRegistro {};
} // namespace


TEST_F(LiquidacaoTela, PartialPaymentFromTheMenuAndItsRecovery)
{
    const std::int32_t p = parcela(100);
    abrir(1);
    selecionar(p);
    ASSERT_TRUE(BotaoMostrado(tela->btnExecutarPgto));
    EXPECT_EQ(tela->lblbtnExecutarPgto->text().toStdString(), "Executar Pgto");
    clicar(tela->lblbtnExecutarPgto);
    ASSERT_TRUE(liq().rtgExecucaoPagamento->isVisible()) << mensagens();
    EXPECT_EQ(liq().edtExecucaoPagValor->text().toStdString(), "100,00");
    EXPECT_EQ(liq().edtExecucaoPagValorTotal->text().toStdString(), "100,00");
    EXPECT_EQ(liq().Label29->text().toStdString(), "Frete + Despesas : R$ 0,00");
    EXPECT_FALSE(liq().edtExecucaoPagValor->isEnabled());
    EXPECT_FALSE(tela->lvwListagem->isEnabled()) << "the list waits while the panel is open";
    EXPECT_FALSE(livre(p)) << "the record is locked while the panel is open";

    // Refusals leave the panel open and send nothing.
    struct Caso {
        const char *juros, *desconto, *total;
        const char* mensagem;
    };
    // With 5,00 of interest and 2,00 of discount the most that can be paid on 100,00 is 100 + 5 -
    // 2 = 103,00, so 103,01 is one cent too much. In the second case 4,00 does not even cover the
    // interest. The first text is not a number, and the message repeats it as typed.
    const Caso casos[] = {
        {"0,00", "0,00", "abc", "Valor inválido em \"Valor Total a Executar\": abc"},
        {"5,00", "0,00", "4,00", "Valor de pagamento menor que juros não permitido."},
        {"5,00", "2,00", "103,01", "Valor de pagamento maior que total do registro não permitido."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.mensagem);
        liq().edtExecucaoPagJuros->setText(QString::fromLatin1(c.juros));
        liq().edtExecucaoPagDesconto->setText(QString::fromLatin1(c.desconto));
        liq().edtExecucaoPagValorTotal->setText(QString::fromUtf8(c.total));
        clicar(liq().lblbtnExecucaoPagamentoOK);
        EXPECT_EQ(ultima(), c.mensagem);
        EXPECT_TRUE(liq().rtgExecucaoPagamento->isVisible());
        EXPECT_EQ(linha(p).value("executado", ""), "Não");
    }

    // The last refused case left 5,00 and 2,00 in these boxes and the panel is still open, so both
    // go back to zero before the accepted payment; otherwise they would count in it.
    liq().edtExecucaoPagJuros->setText(QStringLiteral("0,00"));
    liq().edtExecucaoPagDesconto->setText(QStringLiteral("0,00"));
    liq().edtExecucaoPagValorTotal->setText(QStringLiteral("60,00"));
    clicar(liq().lblbtnExecucaoPagamentoOK);
    EXPECT_FALSE(liq().rtgExecucaoPagamento->isVisible()) << mensagens();
    EXPECT_TRUE(tela->lvwListagem->isEnabled());
    EXPECT_EQ(linha(p).value("executado", ""), "Sim");
    // The settled row now carries what was paid, 60 of the 100. The other 40 is the remainder,
    // which the recovery below takes away when it brings this row back to 100.
    EXPECT_DOUBLE_EQ(linha(p).value("valorTotal", 0.0), 60.0);
    EXPECT_TRUE(livre(p)) << "the lock is released after the execution";

    // The executed row is recovered; the remainder opened by the partial payment goes away.
    recarregar();
    selecionar(p);
    EXPECT_EQ(tela->lblbtnExecutarPgto->text().toStdString(), "Recuperar Pgto");
    // The answer is queued before the click because the question is asked and answered while the
    // click is handled. A No has to leave the payment in place and still give the lock back, or
    // the row would stay blocked for the second attempt.
    gravador->Responder(mrNao);
    clicar(tela->lblbtnExecutarPgto);
    EXPECT_EQ(linha(p).value("executado", ""), "Sim") << "No sends nothing";
    EXPECT_TRUE(livre(p)) << "but releases the lock";
    gravador->Responder(mrSim);
    clicar(tela->lblbtnExecutarPgto);
    EXPECT_EQ(ultima(), "Recuperação de pagamento realizada com sucesso.");
    EXPECT_EQ(linha(p).value("executado", ""), "Não");
    EXPECT_DOUBLE_EQ(linha(p).value("valorTotal", 0.0), 100.0);
    EXPECT_TRUE(livre(p));
}

TEST_F(LiquidacaoTela, MultiplePaymentSendsOneExecutionForTheTickedRows)
{
    const std::int32_t a = parcela(100), b = parcela(50);
    abrir(2);
    marcar(a);
    marcar(b);
    // Both rows must be ticked before the click: the list of ticked references decides that the
    // payment covers 100 + 50 = 150,00 and not just the selected row.
    ASSERT_EQ(tela->ListaRegistrosSelecionados.size(), 2u);
    EXPECT_EQ(tela->lblbtnExecutarPgto->text().toStdString(), "Executar Pgto Multiplo");
    clicar(tela->lblbtnExecutarPgto);
    ASSERT_TRUE(liq().rtgExecucaoPagamento->isVisible()) << mensagens();
    EXPECT_EQ(liq().edtExecucaoPagValor->text().toStdString(), "150,00");
    EXPECT_FALSE(liq().edtExecucaoPagJuros->isEnabled());
    EXPECT_FALSE(liq().cbxExecucaoPagTipoDocumento_Desc->isEnabled());
    clicar(liq().lblbtnExecucaoPagamentoOK);
    EXPECT_FALSE(liq().rtgExecucaoPagamento->isVisible()) << mensagens();
    EXPECT_EQ(linha(a).value("executado", ""), "Sim");
    EXPECT_EQ(linha(b).value("executado", ""), "Sim");
    // Once the payment goes through, the ticks and their running total are dropped together, so a
    // next command cannot act on rows that are already settled.
    EXPECT_TRUE(tela->ListaRegistrosSelecionados.empty());
    EXPECT_EQ(tela->lblCredito->text().toStdString(), "Crédito 0,00");
    EXPECT_TRUE(livre(a) && livre(b));
}

TEST_F(LiquidacaoTela, AccountClosingAndItsRecovery)
{
    // The second argument of parcela is the freight. The closing adds the values without it, 100 +
    // 50 + 30 = 180,00, and shows the 10,00 of b on its own label.
    const std::int32_t a = parcela(100), b = parcela(50, 10), c = parcela(30);
    // This row belongs to a second customer made on the spot, which is what the refusal of a mixed
    // selection needs.
    const std::int32_t outro = parcela(20, 0, inserir("empresa", {{"razaoSocial", "Outro"}, {"status", "Ativo"}}));
    abrir(4);
    TLabelClicavel* botao = rotulo("lblbtnFechamentoConta");
    ASSERT_NE(botao, nullptr);
    ASSERT_TRUE(BotaoMostrado(tela->BotoesAcessorios["btnFechamentoConta"]));

    // One ticked row, then rows of two customers, are refused.
    marcar(a);
    clicar(botao);
    EXPECT_EQ(ultima(), "Função Inativa!\rSó é possível utilizar a função quando tiver vários registros selecionados.");
    marcar(outro);
    clicar(botao);
    EXPECT_NE(ultima().find("mesma empresa"), std::string::npos) << ultima();
    // Ticking a row again unticks it. Only a is left, so ticking b and c gives the three rows of
    // one customer.
    marcar(outro);

    marcar(b);
    marcar(c);
    ASSERT_EQ(tela->ListaRegistrosSelecionados.size(), 3u);
    clicar(botao);
    ASSERT_TRUE(liq().rtgFechamentoConta->isVisible()) << mensagens();
    EXPECT_EQ(liq().edtFechamentoContaValor->text().toStdString(), "180,00");
    EXPECT_EQ(liq().lblFechamentoContaFreteDespesa->text().toStdString(), "Frete + Despesas : R$ 10,00");
    // A due date before today is refused; today is accepted at once, freight without a carrier
    // asking nothing (the invoice does not need one).
    liq().edtFechamentoContaVencimento->setDate(QDate::currentDate().addDays(-1));
    clicar(liq().lblbtnFechamentoContaOk);
    EXPECT_EQ(ultima(), "Data de Vencimento menor que Data atual não permitido.");
    liq().edtFechamentoContaVencimento->setDate(QDate::currentDate());
    clicar(liq().lblbtnFechamentoContaOk);
    EXPECT_EQ(mensagens().find("sem transportadora"), std::string::npos) << mensagens();
    EXPECT_FALSE(liq().rtgFechamentoConta->isVisible()) << mensagens();
    for (auto r : {a, b, c}) EXPECT_EQ(linha(r).value("executado", ""), "Sim");
    EXPECT_TRUE(tela->ListaRegistrosSelecionados.empty());

    // The closing row turns the button into its recovery.
    ASSERT_TRUE(EsperarAte([&] { return tela->lvwListagem->count() >= 5; }, qv::teste::kLimiteEsperaMs));
    std::int32_t conta = 0;
    // The new row's reference is not known here, so each list item is traced to its stored row by
    // its tag and picked by its origin. If none matches, conta stays 0 and the assertion below
    // stops the test.
    for (int i = 0; i < tela->lvwListagem->count(); ++i) {
        const std::int32_t r = TListViewPadrao::TagItem(tela->lvwListagem->item(i));
        if (linha(r).value("origem", "") == "TRANSFERENCIA") conta = r;
    }
    ASSERT_GT(conta, 0);
    EXPECT_DOUBLE_EQ(linha(conta).value("valor", 0.0), 180.0);
    selecionar(conta);
    EXPECT_EQ(botao->text().toStdString(), "Rec. Fechamento de Conta");
    gravador->Responder(mrSim);
    clicar(botao);
    EXPECT_EQ(ultima(), "Fechamento de Conta recuperado com sucesso.") << mensagens();
    for (auto r : {a, b, c}) EXPECT_EQ(linha(r).value("executado", ""), "Não");
    // Recovery reopens the three installments and marks the closing row as deleted; the row itself
    // can still be read.
    EXPECT_EQ(linha(conta).value("status", ""), "Excluido");
}

TEST_F(LiquidacaoTela, PanelFitsTheScreenAndIsPictured)
{
    const std::int32_t p = parcela(100, 10);
    abrir(1);
    frmPrincipal->resize(1280, 720);
    selecionar(p);
    clicar(tela->lblbtnExecutarPgto);
    QFrame* painel = liq().rtgExecucaoPagamento;
    ASSERT_TRUE(painel->isVisible()) << mensagens();
    EXPECT_TRUE(tela->lytPrincipal->rect().contains(painel->geometry())) << "inside the screen";
    // Only direct children are counted, so line edits nested inside other widgets of the panel do
    // not make up the number.
    EXPECT_GE(painel->findChildren<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly).size(), 9) << "every box of the panel";
    ConferirEncaixe(painel, frmPrincipal, "tela_registro_pagamento");
    EXPECT_EQ(liq().edtExecucaoPagValorTotal->text().toStdString(), "110,00") << "the whole installment, its freight included";
    EXPECT_EQ(liq().Label29->text().toStdString(), "Frete + Despesas : R$ 10,00");
    // Cancelling has to close the panel and also free the record, which was locked when the panel
    // opened.
    clicar(liq().lblbtnExecucaoPagamentoCancela);
    EXPECT_FALSE(painel->isVisible());
    EXPECT_TRUE(livre(p));
}
