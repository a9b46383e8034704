// The bank-slip screen against the stand-in: issuing one installment (first issue, second copy,
// cancellation), the issue filter over several installments, remittance files from the
// remittance tab, and a bank's return loaded and executed from the return tab.
#include <gtest/gtest.h>

#include <QTest>

#include <filesystem>

#include "atomic_file.h"
#include "cnab400_fixture.h"
#include "cnab_fixture.h"
#include "uBoletosTeste.h"
#include "uComponentes.h"
#include "uDmGerarRelatorio.h"
#include "uFrmBoleto.h"

namespace fs = std::filesystem;

namespace {

// Takes the slip window through issue, second copy, cancellation, remittance and bank return. A
// test creates installments with parcela, issues their slips through the window or directly
// through dm, then clicks and compares the row's frame, the recorded messages and the server's
// records. The account starts at nosso número 100, so slips are numbered 101, 102 and on in order
// of issue, and the return files built here refer to them by those numbers: changing the order of
// issue changes which installment a return settles. The return file reaches the window through a
// static chooser that TearDown removes.
class TelaBoleto : public BoletosTeste {
protected:
    nlohmann::json DadosConta() const override
    {
        // The identification, agreement and portfolio are complete so that slips and remittances
        // can be generated; tests that need another bank or late charges alter this account with
        // MudarConta.
        return {{"descricao", "Banco do Brasil"}, {"numero", "001"}, {"nossoNumero", 100}, {"agencia", "1234"},
                {"conta", "56789"}, {"convenio", "1234567"}, {"carteira", "17"}, {"status", "Ativo"}, {"emissaoBoletoAtiva", true}};
    }
    void TearDown() override
    {
        // The choosers capture the path by reference from the test body, which has ended by now,
        // so none may stay for the next test.
        TFrmBoleto::DefinirEscolherArquivoRetorno(nullptr);
        BoletosTeste::TearDown();
    }
    // Builds by hand the installment a calling screen would pass. As it stands it qualifies for a
    // slip, so a test can spoil one property at a time; ref and valor must match the record
    // created by parcela.
    TParcelaBoleto parcelaDaTela(std::int32_t ref, const char* valor)
    {
        TParcelaBoleto p;
        p.Referencia = ref;
        p.Empresa_Ref = static_cast<std::int32_t>(pagador);
        p.Banco_Ref = static_cast<std::int32_t>(conta);
        p.NumeroBanco = 1;
        p.TipoRegistro = "C";
        p.ModeloRegistro = "PR";
        p.Empresa_Razao = "Cliente Ação Ltda";
        p.Banco_Desc = "Banco do Brasil";
        p.Executado = "Não";
        p.Valor = Currency::parse(valor);
        p.Vencimento = qv::encodeDate(2027, 3, 1);
        p.EmissaoBoletoAtiva = true;
        return p;
    }
    // The click goes to the button's label, while enabled and visible states are read from its
    // rtg.
    static void clicar(TBotaoComando& b) { QTest::mouseClick(b.lbl, Qt::LeftButton); }
    std::string mensagem(TBoletoFrameBase* f) { return Std(f->lblMensagem->text()); }
};

} // namespace

// Each block builds its own window, so what the later ones know about the slip comes from what the
// earlier ones stored, not from state left in a window.
TEST_F(TelaBoleto, OneInstallmentIsIssuedThenGetsASecondCopyOrIsCancelled)
{
    const std::int32_t ref = parcela("150.75");
    {
        TFrmBoleto tela;
        tela.EmitirBoleto(parcelaDaTela(ref, "150.75"), false);
        ASSERT_EQ(tela.ListaBoletoFrame.size(), 1u);
        TfrmBoletoFrame* f = tela.ListaBoletoFrame[0].Frame;
        // A single installment arrives already checked, so the issue button works without a
        // selection; rows brought by the filter arrive unchecked.
        EXPECT_TRUE(f->Check());
        EXPECT_EQ(Std(tela.btnEmitirBoleto.lbl->text()), "Emitir Boleto");
        EXPECT_FALSE(tela.btnCancelarBoleto.rtg->isVisible());
        clicar(tela.btnEmitirBoleto);
        EXPECT_EQ(mensagem(f), "Boleto Emitido");
        EXPECT_EQ(f->Cor(), cores_boleto::kVerde);
        // Disabled after the issue, so a second click cannot issue the same installment again.
        EXPECT_FALSE(tela.btnEmitirBoleto.rtg->isEnabled());
        EXPECT_FALSE(tela.GetAtualizarTelaTotal());   // a single issue leaves the flag as it was
        ASSERT_TRUE(dm.Buscar("registroref=" + std::to_string(ref)));
        EXPECT_EQ(dm.Tabela().recordCount(), 1);
    }
    {
        // Opened again: a second copy, with the due date moved (late interest from the account).
        MudarConta({{"jurosMes", 3}, {"multa", 2}, {"diasJuros", 0}});
        TFrmBoleto tela;
        tela.EmitirBoleto(parcelaDaTela(ref, "150.75"), false);
        EXPECT_EQ(Std(tela.btnEmitirBoleto.lbl->text()), "Emitir 2ª via Boleto");
        // isHidden reads the widget's own flag, so the check holds even when the parent window is
        // not on screen.
        EXPECT_FALSE(tela.lblSegundaVia->isHidden());
        EXPECT_FALSE(tela.btnCancelarBoleto.rtg->isHidden());
        TfrmBoletoFrame* f = tela.ListaBoletoFrame[0].Frame;
        // Changing the date recalculates at once: from 1 to 11 March is 10 days late.
        f->edtVencimento->setDate(QDate(2027, 3, 11));
        // 150.75 x 2 % + 150.75 x 3 % / 30 x 10 days = 3.015 + 1.5075 = 4.52
        EXPECT_EQ(f->GetJuros(), Currency::parse("4.52"));
        // 150.75 + 4.52 = 155.27, shown with the decimal comma.
        EXPECT_EQ(Std(f->edtValorTotal->text()), "155,27");
        EXPECT_FALSE(f->edtVencimentoOriginal->isHidden());
        // Back on the original due date nothing is owed for delay, so the interest and
        // original-date fields disappear again.
        f->edtVencimento->setDate(QDate(2027, 3, 1));
        EXPECT_TRUE(f->edtJurosMulta->isHidden());
        EXPECT_TRUE(f->edtVencimentoOriginal->isHidden());
        // Moved once more so that the second copy is issued with the late charges; otherwise its
        // value would be the plain 150.75.
        f->edtVencimento->setDate(QDate(2027, 3, 11));
        clicar(tela.btnEmitirBoleto);
        EXPECT_EQ(mensagem(f), "Boleto Emitido") << testing::PrintToString(textos());
        ASSERT_TRUE(dm.Buscar("registroref=" + std::to_string(ref)));
        // The second copy replaces the data of the existing slip: there is still one record, now
        // with the new total.
        EXPECT_EQ(dm.Tabela().recordCount(), 1);
        EXPECT_EQ(dm.Tabela().field("valor").asCurrency(), Currency::parse("155.27"));
    }
    {
        // Cancelled after the confirmation; a "no" leaves it and says to select a valid slip.
        TFrmBoleto tela;
        tela.EmitirBoleto(parcelaDaTela(ref, "150.75"), false);
        // A refusal first, to show that the click alone cancels nothing. It ends in the same
        // message as a click with no valid slip selected.
        gravador->Responder(mrNao);
        clicar(tela.btnCancelarBoleto);
        EXPECT_EQ(textos().back(), "Selecione um boleto válido para processar.");
        // isSegundaVia is true while the installment has a slip in force, so it serves here to
        // tell whether the cancellation took place.
        EXPECT_TRUE(dm.isSegundaVia(ref));
        gravador->Responder(mrSim);
        clicar(tela.btnCancelarBoleto);
        EXPECT_EQ(mensagem(tela.ListaBoletoFrame[0].Frame), "Boleto Cancelado");
        EXPECT_FALSE(dm.isSegundaVia(ref));
    }
    // What does not qualify: a debit, a "PD" record; an installment without an account, or whose
    // account does not issue slips, is told which registration is missing and where.
    const std::string semConta =
        "A parcela não tem conta bancária que emita boleto. Cadastre a conta em \"Bancos\" com os dados de boleto "
        "(marque \"Ativado Emissão Boleto Bancário\" e preencha a aba \"Boleto\") e informe-a no campo \"Conta Recebimento\" da forma "
        "de pagamento \"Boleto\" em \"Configurações\" → \"Formas de Pagamento\".";
    const struct {
        // Spoils the valid installment in the one respect the case is about.
        std::function<void(TParcelaBoleto&)> mudar;
        // Compared whole, as the single message shown, so an extra box would fail the case too.
        std::string mensagem;
    } casos[] = {
        {[](TParcelaBoleto& p) { p.TipoRegistro.assign(1, 'D'); }, "Nenhum registro para emissão de boleto localizado."},
        {[](TParcelaBoleto& p) { p.ModeloRegistro.assign("PD", 2); }, "Nenhum registro para emissão de boleto localizado."},
        {[](TParcelaBoleto& p) { p.EmissaoBoletoAtiva = false; },
         "A conta \"Banco do Brasil\" da parcela não emite boleto. Em \"Bancos\", marque \"Ativado Emissão Boleto "
         "Bancário\" na conta e preencha a aba \"Boleto\"."},
        {[](TParcelaBoleto& p) {
             // The issuing flag is off here as in the case before, but the account's reference and
             // name are empty as well. The message has no account to name and tells where to
             // register one instead.
             p.EmissaoBoletoAtiva = false;
             p.Banco_Ref = 0;
             p.Banco_Desc.clear();
             p.TipoDocumento_Desc = "Boleto";
         },
         semConta},
    };
    for (const auto& c : casos) {
        TParcelaBoleto p = parcelaDaTela(ref, "150.75");
        c.mudar(p);
        // Both entry points must refuse in the same way. Each run gets a new window and an empty
        // recorder, so no row or message carries over.
        for (bool gerar : {false, true}) {
            TFrmBoleto tela;
            gravador->Limpar();
            if (gerar) tela.GerarBoleto(p);
            else tela.EmitirBoleto(p, false);
            EXPECT_TRUE(tela.ListaBoletoFrame.empty());
            EXPECT_EQ(textos(), std::vector<std::string>{c.mensagem});
        }
    }
}

TEST_F(TelaBoleto, TheIssueFilterListsInstallmentsWithoutSlipsAndIssuesEveryCheckedOne)
{
    const std::int32_t a = parcela("10"), b = parcela("20"), c = parcela("30");
    // All three fall due on 10 May, inside the period filtered below, so a row left out is left
    // out for having a slip and not for its date.
    for (std::int32_t p : {a, b, c})
        servidor->records().update(autor, *qv::server::findTable("registro"), p, {{"vencimento", "2027-05-10T00:00:00.000"}});
    ASSERT_TRUE(dm.GerarBoletoFSC(c, false, 0, qv::encodeDate(2027, 5, 10)));   // already has one: not listed
    TFrmBoleto tela;
    tela.edtFiltroInicial->setDate(QDate(2027, 5, 1));
    tela.edtFiltroFinal->setDate(QDate(2027, 5, 31));
    tela.cbxBancoFiltro->setCurrentIndex(1);
    clicar(tela.btnExecutarFiltro);
    ASSERT_EQ(tela.ListaBoletoFrame.size(), 2u) << testing::PrintToString(textos());
    // The two rows come in the order the installments were created.
    EXPECT_EQ(tela.ListaBoletoFrame[0].Frame->GetReferencia(), a);
    EXPECT_FALSE(tela.ListaBoletoFrame[0].Frame->Check());
    clicar(tela.btnMarcarTodos);
    clicar(tela.btnEmitirBoleto);
    // Each row carries its own result, so one failed issue would show on its row.
    for (auto& i : tela.ListaBoletoFrame) EXPECT_EQ(mensagem(i.Frame), "Boleto Emitido");
    // A picture of the issue tab after the issue, as a build artefact.
    const fs::path pasta = std::getenv("QUORVEL_ARTIFACTS_DIR") ? fs::path(std::getenv("QUORVEL_ARTIFACTS_DIR"))
                                                                : fs::path(QUORVEL_ARTIFACTS);
    fs::create_directories(pasta);
    tela.resize(1280, 720);
    EXPECT_TRUE(tela.grab().save(QString::fromStdString((pasta / "tela_boleto.png").string())));
    // An issue from the filter raises the flag, whereas the issue of a single installment leaves
    // it down.
    EXPECT_TRUE(tela.GetAtualizarTelaTotal());
    EXPECT_TRUE(dm.isSegundaVia(a));
    EXPECT_TRUE(dm.isSegundaVia(b));

    // Another period: nothing.
    TFrmBoleto outra;
    outra.edtFiltroInicial->setDate(QDate(2026, 1, 1));
    outra.edtFiltroFinal->setDate(QDate(2026, 1, 31));
    gravador->Limpar();
    clicar(outra.btnExecutarFiltro);
    EXPECT_TRUE(outra.ListaBoletoFrame.empty());
    EXPECT_EQ(textos(), std::vector<std::string>{"Nenhum registro para emissão de boleto localizado."});
    // With no rows there is nothing checked either, and the button answers with a message instead
    // of doing nothing.
    clicar(outra.btnEmitirBoleto);
    EXPECT_EQ(textos().back(), "Selecione um boleto válido para processar.");
}

TEST_F(TelaBoleto, RemittanceAndReturnTabsGenerateTheFileAndSettleWhatTheBankPaid)
{
    const std::int32_t a = parcela("150.75"), b = parcela("80");
    for (std::int32_t p : {a, b}) ASSERT_TRUE(dm.GerarBoletoFSC(p, false, 0, qv::encodeDate(2027, 2, 10)));   // 101, 102
    TFrmBoleto tela;
    tela.Abrir(false);
    // Abrir(false) starts on the remittance tab with the issue tab hidden.
    EXPECT_EQ(tela.tbcPrincipal->currentWidget(), tela.tbiRemessa);
    EXPECT_FALSE(tela.tbcPrincipal->isTabVisible(tela.tbcPrincipal->indexOf(tela.tbiEmitir)));
    clicar(tela.btnCarregarRemessa);
    ASSERT_EQ(tela.ListaBoletoRemessaFrame.size(), 2u);
    EXPECT_EQ(tela.ListaBoletoRemessaFrame[0].Frame->Cor(), cores_boleto::kVerdeAgua);
    EXPECT_TRUE(tela.btnGerarRemessa.rtg->isEnabled());
    // Nothing checked: refused.
    for (auto& i : tela.ListaBoletoRemessaFrame) QTest::mouseClick(i.Frame->imgCheck, Qt::LeftButton);
    gravador->Limpar();
    clicar(tela.btnGerarRemessa);
    EXPECT_EQ(textos(), std::vector<std::string>{"Nenhum boleto foi selecionado."});
    for (auto& i : tela.ListaBoletoRemessaFrame) QTest::mouseClick(i.Frame->imgCheck, Qt::LeftButton);
    const fs::path arquivo = lugares.root() / "remessa.rem";
    // Stands for the save dialog and returns a fixed path, so the file can be measured afterwards.
    TDmBoleto::EscolherArquivoRemessa = [&](const std::string&, const std::string&) { return arquivo.string(); };
    gravador->Limpar();
    clicar(tela.btnGerarRemessa);
    EXPECT_EQ(textos(), std::vector<std::string>{"Arquivo Remessa gerado com sucesso"});
    // A CNAB 240 line has 240 columns plus CR and LF, 242 bytes. Two headers, two lines for each
    // of the two titles and two trailers make 8 lines, 1,936 bytes in all.
    EXPECT_EQ(qv::readWholeFile(arquivo).size(), 8u * 242u);
    EXPECT_TRUE(tela.ListaBoletoRemessaFrame.empty());   // reloaded: both now sent
    EXPECT_FALSE(tela.btnGerarRemessa.rtg->isEnabled());

    // The bank's return: 101 paid, 102 written off, 777 unknown.
    cnab_teste::Arquivo arq;
    // Amounts are in cents: 15075 is 150,75. The first code, 06, is a payment and 09 a write-off;
    // 777 was never issued here, so no installment matches it.
    arq.titulos = {cnab_teste::TituloPago("06", "101", 15075), cnab_teste::TituloPago("09", "102", 8000), cnab_teste::TituloPago("06", "777", 500)};
    const fs::path retorno = lugares.root() / "retorno.ret";
    qv::writeFileAtomically(retorno, cnab_teste::Texto(cnab_teste::Linhas(arq)));
    TFrmBoleto::DefinirEscolherArquivoRetorno([&](QWidget*, const std::string&) { return retorno.string(); });
    tela.tbcPrincipal->setCurrentWidget(tela.tbiRetorno);
    gravador->Limpar();
    clicar(tela.btnCarregarArquivo);
    EXPECT_EQ(textos().back(), "Boletos carregados com sucesso");
    ASSERT_EQ(tela.ListaBoletoRetornoFrame.size(), 3u);
    // The colour tells the three outcomes apart: to be executed, written off by the bank, and not
    // found in the system.
    EXPECT_EQ(tela.ListaBoletoRetornoFrame[0].Frame->Cor(), cores_boleto::kVerdeAgua);
    EXPECT_EQ(tela.ListaBoletoRetornoFrame[1].Frame->Cor(), cores_boleto::kOcre);
    EXPECT_EQ(tela.ListaBoletoRetornoFrame[2].Frame->Cor(), cores_boleto::kVinho);
    EXPECT_FALSE(tela.ListaBoletoRetornoFrame[2].Frame->Check());
    // Only the payment counts. The 80,00 written off and the 5,00 of the unknown title stay out of
    // the total.
    EXPECT_EQ(Std(tela.lblTotalExecutar->text()), "Total a executar: 150,75");
    EXPECT_TRUE(tela.btnExecutarRetorno.rtg->isEnabled());
    // One run handles both kinds of row: the payment settles its installment, while the write-off
    // cancels the slip in the system.
    clicar(tela.btnExecutarRetorno);
    EXPECT_EQ(textos().back(), "Boletos executados com sucesso");
    EXPECT_EQ(mensagem(tela.ListaBoletoRetornoFrame[0].Frame), "Boleto Executado");
    EXPECT_EQ(mensagem(tela.ListaBoletoRetornoFrame[1].Frame), "Boleto Cancelado no Sistema");
    EXPECT_EQ(registro(a)["executado"], "Sim");
    EXPECT_TRUE(tela.GetAtualizarTelaTotal());

    // Loaded again: the paid title is already executed and is not paid twice.
    clicar(tela.btnCarregarArquivo);
    ASSERT_EQ(tela.ListaBoletoRetornoFrame.size(), 3u);
    // The state comes from the installment, which is now settled, and not from the file, which
    // still says paid. This is what keeps a return loaded twice from being settled twice.
    EXPECT_EQ(tela.ListaBoletoRetornoFrame[0].Frame->getStatus(), "Boleto já executado");
    EXPECT_EQ(Std(tela.lblTotalExecutar->text()), "Total a executar: 0,00");

    // Sicoob allows periods of at most 2 days, refused before any request.
    MudarConta({{"numero", "756"}});
    TFrmBoleto sicoob;
    sicoob.tbcPrincipal->setCurrentWidget(sicoob.tbiRetorno);
    // Two days is 1 to 3 February, the longest period allowed; three days is 1 to 4 February, the
    // first one refused.
    for (int dias : {2, 3}) {
        sicoob.edtFiltroPagamentoInicial->setDate(QDate(2027, 2, 1));
        sicoob.edtFiltroPagamentoFinal->setDate(QDate(2027, 2, 1 + dias));
        gravador->Limpar();
        clicar(sicoob.btnCarregarArquivo);
        // rfind with position 0 tests the start of the message only. The messages are checked for
        // being empty first, since front() needs an element.
        const bool recusou = !textos().empty() && textos().front().rfind("O banco Sicoob só permite", 0) == 0;
        // Holds in both directions: the refusal must appear for 3 days and must not for 2, where
        // another message is no failure.
        EXPECT_EQ(recusou, dias == 3) << dias << " " << testing::PrintToString(textos());
    }
}

// What the bank said beside a title shows on its row: the credit's date beside the payment's, a
// rejection with its motive in the bank's words (not offered to execute), and, in a later return,
// the reversal of a payment already settled, naming that settlement for the shop to reopen.
TEST_F(TelaBoleto, TheReturnTabShowsCreditDatesRejectionsWithTheirMotiveAndReversals)
{
    const std::int32_t a = parcela("150.75"), b = parcela("80");
    for (std::int32_t p : {a, b}) ASSERT_TRUE(dm.GerarBoletoFSC(p, false, 0, qv::encodeDate(2027, 2, 10)));   // 101, 102
    cnab_teste::Arquivo arq;
    cnab_teste::Titulo pago = cnab_teste::TituloPago("06", "101", 15075);
    // Day, month and year without separators: the window shows it as 11/02/2027, two days after
    // the payment date that the fixture gives by default.
    pago.credito = "11022027";
    cnab_teste::Titulo recusado = cnab_teste::TituloPago("03", "102", 8000);
    recusado.motivos = "16";   // FEBRABAN C047-A "'16' = Data de Vencimento Inválida"
    arq.titulos = {pago, recusado};
    const fs::path retorno = lugares.root() / "retorno.ret";
    qv::writeFileAtomically(retorno, cnab_teste::Texto(cnab_teste::Linhas(arq)));
    TFrmBoleto::DefinirEscolherArquivoRetorno([&](QWidget*, const std::string&) { return retorno.string(); });
    TFrmBoleto tela;
    tela.Abrir(false);
    tela.tbcPrincipal->setCurrentWidget(tela.tbiRetorno);
    gravador->Limpar();
    clicar(tela.btnCarregarArquivo);
    ASSERT_EQ(tela.ListaBoletoRetornoFrame.size(), 2u) << testing::PrintToString(textos());
    TFrmBoletoRetornoFrame* f = tela.ListaBoletoRetornoFrame[0].Frame;
    EXPECT_EQ(Std(f->edtPagamento->text()), "09/02/2027");
    EXPECT_EQ(Std(f->edtCredito->text()), "11/02/2027");
    // A plain payment needs no explanation, so its row has no message; the rejected one below
    // does.
    EXPECT_TRUE(f->lblMensagem->isHidden());
    f = tela.ListaBoletoRetornoFrame[1].Frame;
    EXPECT_EQ(f->getRegistroRef(), b);
    EXPECT_EQ(f->Cor(), cores_boleto::kVinho);
    // Left unchecked, so executing the tab skips it and the total below stays at 150,75 without
    // the 80,00.
    EXPECT_FALSE(f->Check());
    EXPECT_FALSE(f->lblMensagem->isHidden());
    EXPECT_EQ(mensagem(f), "Rejeitado pelo banco (ocorrência 03): 16 Data de Vencimento Inválida. "
                           "Corrija o boleto e envie-o em nova remessa.");
    EXPECT_EQ(Std(tela.lblTotalExecutar->text()), "Total a executar: 150,75");
    clicar(tela.btnExecutarRetorno);
    EXPECT_EQ(registro(a)["executado"], "Sim");
    // The rejected title was in the same file as the executed one, yet its installment stays open.
    EXPECT_NE(registro(b)["executado"], "Sim");

    // A later return: the cheque that paid 101 came back.
    cnab_teste::Titulo devolvido = cnab_teste::TituloPago("44", "101", 15075);
    devolvido.pagamento = "15022027";
    arq.titulos = {devolvido};
    // Written over the first return at the same path, so the chooser already in place delivers the
    // new file.
    qv::writeFileAtomically(retorno, cnab_teste::Texto(cnab_teste::Linhas(arq)));
    clicar(tela.btnCarregarArquivo);
    ASSERT_EQ(tela.ListaBoletoRetornoFrame.size(), 1u) << testing::PrintToString(textos());
    f = tela.ListaBoletoRetornoFrame[0].Frame;
    // The reversal is matched by nosso número to the installment settled a moment ago, though that
    // slip is no longer open.
    EXPECT_EQ(f->getRegistroRef(), a);
    EXPECT_EQ(f->Cor(), cores_boleto::kVinho);
    // Two dates appear: 15/02 is the reversal's own, taken from this file, and 09/02 is the
    // settlement it undoes, recorded from the first one.
    EXPECT_EQ(mensagem(f), "Estorno pelo banco (ocorrência 44 Título pago com cheque devolvido) em 15/02/2027: a liquidação "
                           "da parcela " + std::to_string(a) + " de 09/02/2027 foi desfeita pelo banco: reabra-a com \"Recuperar Pgto\" no registro.");
    // The only row is a reversal, which the system does not undo by itself, so there is nothing to
    // execute.
    EXPECT_FALSE(tela.btnExecutarRetorno.rtg->isEnabled());
}

// A Bradesco 400 return gives at 254-266 the total the payer paid and the fee apart: the return
// tab shows and settles the title at what was paid (1.250,00 with 11,30 of interest, a fee of
// 1,50), not that total with the fee added once more.
TEST_F(TelaBoleto, ABradesco400ReturnIsSettledAtTheAmountPaid)
{
    // Changed before the slip is issued, so that its number is formed under this bank's rules and
    // the return is read as this bank's.
    MudarConta({{"numero", "237"}, {"carteira", "09"}, {"conta", "1234567"}, {"digitoConta", "8"}, {"convenio", "4567"},
                {"layoutBoleto", ""}});
    const std::int32_t a = parcela("1250");
    ASSERT_TRUE(dm.GerarBoletoFSC(a, false, 0, qv::encodeDate(2027, 2, 10)));
    ASSERT_TRUE(dm.Buscar("registroref=" + std::to_string(a)));
    cnab400_teste::Retorno r;
    cnab400_teste::TituloRetorno pago;
    // Read back from the issued slip instead of being assumed, because the return has to carry
    // exactly the number the system stored.
    pago.nossoNumero = dm.Tabela().field("nossoNumero").asString();
    pago.valor = 125000;
    pago.juros = 1130;
    // In cents, 125000 + 1130 = 126130: the interest is already inside the amount paid.
    pago.pago = 126130;
    // The fee is given apart. Added to the amount paid it would make 1.262,80, and the checks
    // below would catch it.
    pago.tarifa = 150;
    r.titulos = {pago};
    const fs::path retorno = lugares.root() / "retorno400.ret";
    qv::writeFileAtomically(retorno, cnab400_teste::Texto(cnab400_teste::LinhasRetorno(r)));
    TFrmBoleto::DefinirEscolherArquivoRetorno([&](QWidget*, const std::string&) { return retorno.string(); });
    TFrmBoleto tela;
    tela.Abrir(false);
    tela.tbcPrincipal->setCurrentWidget(tela.tbiRetorno);
    gravador->Limpar();
    clicar(tela.btnCarregarArquivo);
    ASSERT_EQ(tela.ListaBoletoRetornoFrame.size(), 1u) << testing::PrintToString(textos());
    TFrmBoletoRetornoFrame* f = tela.ListaBoletoRetornoFrame[0].Frame;
    EXPECT_EQ(f->getStatus(), "Boleto a executar");
    // The row's value is what the payer paid, interest included; the fee appears only in its own
    // field.
    EXPECT_EQ(f->getValor(), Currency::parse("1261.30"));
    EXPECT_EQ(Std(f->edtTaxa->text()), "1,50");
    EXPECT_EQ(Std(tela.lblTotalExecutar->text()), "Total a executar: 1.261,30");
    clicar(tela.btnExecutarRetorno);
    EXPECT_EQ(mensagem(f), "Boleto Executado");
    EXPECT_EQ(registro(a)["executado"], "Sim");
}

TEST_F(TelaBoleto, AReturnWhoseSecondRowFailsStopsThereWithoutTheSuccessMessage)
{
    const std::int32_t a = parcela("10"), b = parcela("20"), c = parcela("30");
    for (std::int32_t p : {a, b, c}) ASSERT_TRUE(dm.GerarBoletoFSC(p, false, 0, qv::encodeDate(2027, 2, 10)));   // 101..103
    cnab_teste::Arquivo arq;
    // 1000, 2000 and 3000 cents add up to the 60,00 expected as the total.
    arq.titulos = {cnab_teste::TituloPago("06", "101", 1000), cnab_teste::TituloPago("06", "102", 2000),
                   cnab_teste::TituloPago("06", "103", 3000)};
    const fs::path retorno = lugares.root() / "retorno.ret";
    qv::writeFileAtomically(retorno, cnab_teste::Texto(cnab_teste::Linhas(arq)));
    TFrmBoleto::DefinirEscolherArquivoRetorno([&](QWidget*, const std::string&) { return retorno.string(); });
    TFrmBoleto tela;
    tela.Abrir(false);
    clicar(tela.btnCarregarArquivo);
    ASSERT_EQ(tela.ListaBoletoRetornoFrame.size(), 3u);
    EXPECT_EQ(Std(tela.lblTotalExecutar->text()), "Total a executar: 60,00");
    // The second installment is gone from the server by the time the user executes.
    servidor->records().update(autor, *qv::server::findTable("registro"), b, {{"status", "Excluido"}});
    gravador->Limpar();
    clicar(tela.btnExecutarRetorno);
    // The payment made before the failure stands; the run is not undone as a whole.
    EXPECT_EQ(mensagem(tela.ListaBoletoRetornoFrame[0].Frame), "Boleto Executado");
    EXPECT_EQ(mensagem(tela.ListaBoletoRetornoFrame[1].Frame), "Boleto não Executado");
    // The third row was never reached: it has no message and is still checked, ready for another
    // try.
    EXPECT_TRUE(tela.ListaBoletoRetornoFrame[2].Frame->lblMensagem->isHidden());
    EXPECT_TRUE(tela.ListaBoletoRetornoFrame[2].Frame->Check());
    EXPECT_EQ(textos().back(), "Erro ao executar boleto");
    // The last message being the error is not enough; the success text must not have appeared
    // earlier either.
    for (const std::string& t : textos()) EXPECT_NE(t, "Boletos executados com sucesso");
    EXPECT_EQ(registro(a)["executado"], "Sim");
    EXPECT_NE(registro(c)["executado"], "Sim");
}

// A gateway account's return brings the card payments and the slips: when the cards cannot be
// loaded the slips still are, and the closing message says the cards are missing instead of a
// plain success; with both loaded it is the plain success.
TEST_F(TelaBoleto, AGatewayReturnWhoseCardPaymentsFailSaysTheyAreMissing)
{
    const std::int32_t a = parcela("10");
    ASSERT_TRUE(dm.GerarBoletoFSC(a, false, 0, qv::encodeDate(2027, 2, 10)));   // 101
    // Changed after the slip was issued: slip 101 already exists, and only the way its return is
    // fetched differs.
    MudarConta({{"numero", "461"}, {"clientID", "cliente-gateway"}});
    using qv::server::Fault;
    // The answer for the slips: a single title, 101, ready to be executed.
    const std::string linhas = nlohmann::json::array({{{"referencia", 101}, {"nossoNumero", "101"}, {"valor", 10.0},
                                                       {"status", "Boleto a executar"}}}).dump();
    for (const bool cartoesFalham : {true, false}) {
        SCOPED_TRACE(cartoesFalham ? "cards fail" : "cards load");
        // Drops the answers set in the round before, so the card failure does not reach the round
        // where the cards load.
        servidor->clearFaults();
        servidor->injectFault(Fault{Fault::Kind::Answer, "POST", "CarregarRetornoBoletoAsaas", 1, {}, 200, linhas});
        // The slips get the same good answer in both rounds and only the card request changes, so
        // a different closing message can come only from the cards.
        if (cartoesFalham) servidor->injectFault(Fault::status500("POST", "CarregarRetornoPagamentoCartaoAsaas", 0));
        else servidor->injectFault(Fault{Fault::Kind::Answer, "POST", "CarregarRetornoPagamentoCartaoAsaas", 1, {}, 200, "[]"});
        TFrmBoleto tela;
        tela.Abrir(false);
        tela.tbcPrincipal->setCurrentWidget(tela.tbiRetorno);
        gravador->Limpar();
        clicar(tela.btnCarregarArquivo);
        ASSERT_FALSE(textos().empty());
        // One row in both rounds: the failed card request must not discard the slips that did
        // load.
        EXPECT_EQ(tela.ListaBoletoRetornoFrame.size(), 1u) << testing::PrintToString(textos());
        EXPECT_EQ(textos().back(), cartoesFalham ? TFrmBoleto::kMsgBoletosSemCartoes : "Boletos carregados com sucesso")
            << testing::PrintToString(textos());
    }
    servidor->clearFaults();
}
