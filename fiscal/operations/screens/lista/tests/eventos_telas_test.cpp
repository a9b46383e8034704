// The reason dialog, the exit-date event and the correction letters against the stand-in.
#include <QComboBox>
#include <QDateEdit>
#include <QTimeEdit>

#include "uDmNFeRegistroSaida.h"
#include "uEncaixeTela.h"
#include "uFrmCancInutMotivoNF.h"
#include "uFrmCartaCorrecao.h"
#include "uFrmNFeRegistroSaida.h"
#include "uTesteNotaFiscalTelas.h"

namespace {

using Eventos = TesteNotaFiscalTelas;

// Fixed clock given to the screens through their Agora hook, so a date and time taken from "now"
// can be compared exactly. The seconds are not zero on purpose of the check: a time field that
// dropped its 36 seconds would fail against QTime(14, 25, 36).
const TDateTime kAgora = qv::encodeDateTime(2026, 5, 4, 14, 25, 36);

} // namespace

// ---------------------------------------------------------------- reason dialog

TEST_F(Eventos, TheReasonDialogReturnsTrimmedTextsOnlyWhenConfirmed)
{
    {
        // "Cancelar" leaves every result empty whatever was typed.
        TfrmCancInutMotivoNF d;
        // The fields are filled first so that the empty results can only come from the cancel.
        // Modelo() shows it best: range mode presets the model to "55", yet the result must be "",
        // so the accessors cannot simply return what the widgets hold.
        d.ModoFaixa();
        d.memMotivo2->setPlainText(QStringLiteral("motivo longo o bastante"));
        d.edtNumeroIni->setText(QStringLiteral("1"));
        d.btnCancelarClick();
        EXPECT_FALSE(d.FCancelar);
        EXPECT_EQ(d.Motivo(), "");
        EXPECT_EQ(d.Idi(), "");
        EXPECT_EQ(d.Modelo(), "");
    }
    {
        // Reason-only: the motive trimmed; the hidden model keeps "55" so the service check never bites.
        TfrmCancInutMotivoNF d;
        // Without a call to ModoFaixa the dialog asks for the reason alone, and that text is read
        // from memMotivo. Range mode takes it from memMotivo2 instead.
        EXPECT_FALSE(d.EmModoFaixa());
        d.memMotivo->setPlainText(QStringLiteral("  Erro de digitação no pedido \n"));
        d.btnOkClick();
        // FCancelar is true after OK and false after the cancel button or a refused OK, so a
        // caller has to read it as "go ahead", not as "the user gave up".
        EXPECT_TRUE(d.FCancelar);
        EXPECT_EQ(d.Motivo(), "Erro de digitação no pedido");
        EXPECT_EQ(d.Idi(), "");
    }
    {
        // Range mode: model "se" in any case keeps the dialog open with the service message.
        TfrmCancInutMotivoNF d;
        d.ModoFaixa();
        EXPECT_TRUE(d.EmModoFaixa());
        EXPECT_EQ(d.edtModelo->text(), "55");
        EXPECT_EQ(d.edtSerie->text(), "001");
        EXPECT_EQ(d.edtNumeroIni->maxLength(), 9);
        d.edtModelo->setText(QStringLiteral("se"));
        // The dialog must really be shown here. One that was never shown is not visible, and the
        // later check that a valid OK closes it would pass without proving anything.
        d.show();
        d.btnOkClick();
        EXPECT_FALSE(d.FCancelar);
        EXPECT_TRUE(d.isVisible());
        EXPECT_TRUE(Viu("Alerta#Nota Fiscal de Serviço não pode ser Inutilizada")) << Mensagens();
        // Numbers come back as typed (trimmed), not checked.
        d.edtModelo->setText(QStringLiteral(" 55 "));
        d.edtSerie->setText(QStringLiteral("2"));
        // The length limit of 9 restricts only how much fits, not which characters. " 1a " comes
        // back as "1a", so a caller that needs a number has to check it itself.
        d.edtNumeroIni->setText(QStringLiteral(" 1a "));
        d.edtNumeroFin->setText(QStringLiteral("12"));
        d.memMotivo2->setPlainText(QStringLiteral(" Faixa pulada por erro "));
        d.btnOkClick();
        EXPECT_TRUE(d.FCancelar);
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(d.Idi(), "1a");
        EXPECT_EQ(d.Idf(), "12");
        EXPECT_EQ(d.Serie(), "2");
        EXPECT_EQ(d.Modelo(), "55");
        EXPECT_EQ(d.Motivo(), "Faixa pulada por erro");
    }
}

// ---------------------------------------------------------------- exit date

TEST_F(Eventos, TheExitDateEventGetsTheNextSequenceAfterACancelledOne)
{
    // The next sequence is one above the highest stored, whatever the status. {1, 3} gives 2 even
    // though the screen shows the authorised event itself, and {2, 0}, {1, 4} gives 3, not the 2
    // that would follow from the row inserted last.
    const struct {
        std::vector<std::pair<int, int>> eventos;   // sequence, status
        int sequencia;
        const char* status;
        bool enviar, cancelar;
    } casos[] = {
        {{}, 1, "Pendente", true, false},
        {{{1, 3}}, 2, "Autorizada", false, true},
        {{{1, 3}, {2, 4}}, 3, "Pendente", true, false},
        {{{1, 4}}, 2, "Pendente", true, false},
        {{{2, 0}, {1, 4}}, 3, "Pendente", true, false},
    };
    // Each case gets its own nota, 5001 for the first up to 5005 for the last, because the rows
    // inserted for one case are not removed before the next. The number also names the failing
    // case in the trace.
    std::int64_t nota = 5000;
    for (const auto& c : casos) {
        ++nota;
        SCOPED_TRACE(nota);
        for (const auto& [seq, status] : c.eventos)
            Inserir("NFeRegistroSaida", {{"notaFiscal_Ref", nota},
                                         {"sequenciaEvento", seq},
                                         {"statusRegistro", status},
                                         {"dataSaida", "2026-04-01T08:30:00"},
                                         {"placaVeiculo", "ABC1D23"},
                                         {"placaVeiculoUF", "SP"},
                                         {"placaCarretaUF", "XX"}});
        TFrmNFeRegistroSaida f;
        // Has to be set before Carregar, which fills the date and time of a new event from this
        // clock.
        f.Agora = [] { return kAgora; };
        f.Carregar("123", "Cliente Exemplo", "01/04/2026", static_cast<std::int32_t>(nota));
        EXPECT_EQ(f.SeqEvento, c.sequencia);
        EXPECT_EQ(f.lblStatus->text(), c.status);
        EXPECT_EQ(f.lblNF->text(), "123");
        EXPECT_EQ(BotaoMostrado(f.btnGravar.rtg), c.enviar);
        EXPECT_EQ(BotaoMostrado(f.btnCancelarDataSaida.rtg), c.cancelar);
        EXPECT_EQ(f.edtPlacaVeiculo->isEnabled(), c.enviar);
        // The test for an empty vector must come first, since back() on one is undefined. The
        // condition takes the last row listed in the case as the deciding one: status 4 there
        // means a new blank event, otherwise the stored values are shown.
        if (c.eventos.empty() || c.eventos.back().second == 4) {
            // A new event: today's date and the time now.
            EXPECT_EQ(f.edtDataSaida->date(), QDate(2026, 5, 4));
            EXPECT_EQ(f.edtHoraSaida->time(), QTime(14, 25, 36));
            EXPECT_EQ(f.edtPlacaVeiculo->text(), "");
        } else {
            EXPECT_EQ(f.edtDataSaida->date(), QDate(2026, 4, 1));
            EXPECT_EQ(f.edtHoraSaida->time(), QTime(8, 30));
            EXPECT_EQ(f.edtPlacaVeiculo->text(), "ABC1D23");
            EXPECT_EQ(f.cbxPlacaVeiculoUF->currentText(), "SP");
            // "SP" is found in its list while "XX" is not, so an unknown state leaves the box with
            // no selection instead of falling on some other state.
            EXPECT_EQ(f.cbxPlacaCarretaUF->currentIndex(), -1);   // not one of the 27 states
        }
    }
}

TEST_F(Eventos, AnExitDateIsStoredSentAuthorisedAndCancelledByWhatIsReadBack)
{
    const std::int64_t nota = Emitida();
    TFrmNFeRegistroSaida f;
    f.Agora = [] { return kAgora; };
    f.Carregar("1", "Cliente", "04/05/2026", static_cast<std::int32_t>(nota));
    ASSERT_EQ(f.lblStatus->text(), "Pendente");
    // Real key events are sent instead of calling setText, so the field handles the text as typed
    // input. The upper-case form must appear in the field and also reach the stored row.
    QTest::keyClicks(f.edtPlacaVeiculo, QStringLiteral("abc1d23"));
    EXPECT_EQ(f.edtPlacaVeiculo->text(), "ABC1D23");
    f.cbxPlacaVeiculoUF->setCurrentText(QStringLiteral("MG"));
    // Answers are queued before the click because the question is asked and answered inside the
    // handler call.
    mensagens_->Responder(mrSim);
    f.xxbtnGravarClick();
    EXPECT_TRUE(Viu("Confirma#Confirma a gravação da Data de Saida?")) << Mensagens();
    EXPECT_TRUE(Viu("Aviso#Registro de Data de Saida Autorizado")) << Mensagens();
    EXPECT_EQ(f.lblStatus->text(), "Autorizada");
    EXPECT_FALSE(f.edtPlacaVeiculo->isEnabled());
    EXPECT_FALSE(BotaoMostrado(f.btnGravar.rtg));
    auto eventos = Linhas("NFeRegistroSaida");
    ASSERT_EQ(eventos.size(), 1u);
    EXPECT_EQ(eventos[0].value("sequenciaEvento", 0), 1);
    EXPECT_EQ(eventos[0].value("placaVeiculo", ""), "ABC1D23");
    EXPECT_EQ(eventos[0].value("placaVeiculoUF", ""), "MG");
    EXPECT_EQ(eventos[0].value("statusRegistro", 0), 3);

    // An authorised event is not sent again; it can only be cancelled.
    mensagens_->Limpar();
    // No answer is queued this time. With the log just cleared, an empty list shows that the
    // handler leaves before it even asks for confirmation.
    f.xxbtnGravarClick();
    EXPECT_TRUE(mensagens_->Mensagens().empty()) << Mensagens();
    mensagens_->Responder(mrSim);
    f.lblbtnCancelarDataSaidaClick();
    EXPECT_TRUE(Viu("Aviso#Registro de Data de Saida Cancelado")) << Mensagens();
    // The open screen stays on the cancelled event and offers neither button. A new event starts
    // only when the nota is loaded again, as the second form does below.
    EXPECT_EQ(f.lblStatus->text(), "Cancelada");
    EXPECT_FALSE(BotaoMostrado(f.btnGravar.rtg));
    EXPECT_FALSE(BotaoMostrado(f.btnCancelarDataSaida.rtg));

    // Opened again: a new event with the next sequence, stored and sent as such.
    TFrmNFeRegistroSaida g;
    g.Agora = [] { return kAgora; };
    g.Carregar("1", "Cliente", "04/05/2026", static_cast<std::int32_t>(nota));
    EXPECT_EQ(g.SeqEvento, 2);
    EXPECT_EQ(g.lblStatus->text(), "Pendente");
    mensagens_->Responder(mrSim);
    g.xxbtnGravarClick();
    EXPECT_EQ(g.lblStatus->text(), "Autorizada") << Mensagens();
    // The cancelled row is kept beside the new one, which is why sequence 1 stays used and the
    // second event is stored as 2.
    eventos = Linhas("NFeRegistroSaida");
    ASSERT_EQ(eventos.size(), 2u);
    EXPECT_EQ(eventos[1].value("sequenciaEvento", 0), 2);
}

TEST_F(Eventos, ARefusedExitDateWriteSendsNothing)
{
    const std::int64_t nota = Emitida();
    TFrmNFeRegistroSaida f;
    f.Agora = [] { return kAgora; };
    f.Carregar("1", "Cliente", "04/05/2026", static_cast<std::int32_t>(nota));
    Falhar("PUT", "NFeRegistroSaida");
    // Were the send attempted, this answer would surface.
    qv::server::Fault envio;
    // The body holds a text that appears in no expected message, so Viu can tell an answer to the
    // send from the message about the refused write.
    envio.kind = qv::server::Fault::Kind::Status500;
    envio.pathContains = "EnviarNFeRegistroSaidaFSC";
    envio.body = R"({"error":"ENVIO-TENTADO"})";
    envio.times = 0;
    servidor_->injectFault(envio);
    mensagens_->Responder(mrSim);
    f.xxbtnGravarClick();
    EXPECT_FALSE(Viu("ENVIO-TENTADO")) << Mensagens();
    EXPECT_FALSE(Viu("Autorizado"));
    EXPECT_TRUE(Linhas("NFeRegistroSaida").empty());
    // With nothing stored, the screen must go on showing the event as pending and not take over a
    // status that no row has.
    EXPECT_EQ(f.lblStatus->text(), "Pendente");
}

// ---------------------------------------------------------------- correction letters

namespace {

// Items are numbered from 1, as in the item column of the stored rows, while the widget arrays
// start at 0: item 10 is index 9. The index is not checked, so the caller must pass an existing
// item. Both the box and the text are set because a checked box without text is not stored.
void Digitar(TFrmCartaCorrecao& f, int item, const QString& texto)
{
    f.CheckBox[item - 1]->setChecked(true);
    f.Edit[item - 1]->setText(texto);
}

} // namespace

TEST_F(Eventos, ANewLetterTakesTheSequenceAfterTheHighestStored)
{
    // The pair {1, 2} and {2, 1} both give 3, so the sequence follows the highest number and not
    // the order of insertion. The rows are stored with status 4, which shows that cancelled
    // letters still use up their number.
    const struct {
        std::vector<int> sequencias;
        int esperada;
    } casos[] = {{{}, 1}, {{1}, 2}, {{1, 2}, 3}, {{2, 1}, 3}};
    std::int64_t nota = 6000;
    for (const auto& c : casos) {
        ++nota;
        SCOPED_TRACE(nota);
        for (int s : c.sequencias)
            Inserir("CartaCorrecao", {{"notaFiscal_Ref", nota}, {"sequenciaEvento", s}, {"statusCorrecao", 4}});
        TFrmCartaCorrecao f;
        // The nota comes before the date here, whereas the exit-date screen takes the date first
        // and the nota last.
        f.Carregar("10", "Cliente", static_cast<std::int32_t>(nota), "01/04/2026");
        EXPECT_EQ(f.SeqEvento, c.esperada);
        // Row 0 is the entry for a new letter and the stored ones start at row 1, so two stored
        // letters make three rows.
        ASSERT_EQ(f.ListBox1->count(), static_cast<int>(c.sequencias.size()) + 1);
        EXPECT_EQ(f.ListBox1->item(0)->text(), QString::fromUtf8("Nova Correção..."));
        EXPECT_TRUE(f.rtgDados->isEnabled());
        // With nothing stored there is no row 1 to select, and the checks below would have no
        // letter to show.
        if (c.sequencias.empty()) continue;
        // Showing a stored letter, then "Nova Correção..." again, gives the same sequence.
        f.ListBox1->setCurrentRow(1);
        EXPECT_FALSE(f.rtgDados->isEnabled());
        EXPECT_EQ(f.lblStatus->text(), "Cancelada");
        // Going back must not count up again: with 1 and 2 stored the sequence is 3 both times,
        // never 4.
        f.ListBox1->setCurrentRow(0);
        EXPECT_TRUE(f.rtgDados->isEnabled());
        EXPECT_EQ(f.SeqEvento, c.esperada);
    }
}

TEST_F(Eventos, ALetterLongerThanAThousandCharactersOrEmptyStoresNothing)
{
    const std::int64_t nota = Emitida();
    // The limit applies to the whole text, including the caption put before each item. "Outros : "
    // takes 9 characters, so the 1000 case types 991 letters and the 1001 case 992. The caption is
    // plain ASCII, so its byte count equals its character count.
    const int prefixo = static_cast<int>(std::string("Outros : ").size());
    const struct {
        int tamanho;   // of the whole correction text
        bool vazio;
        const char* mensagem;
    } casos[] = {
        {1001, false, "Alerta#O texto digitado excede o limite de 1000 caracteres.\rOperacao abortada"},
        {1000, false, "Confirma#Confirma a gravação da Carta de Correção?"},
        {0, true, "Alerta#Não existe nenhuma correção preenchida.\rFavor preencher os campos"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tamanho);
        mensagens_->Limpar();
        TFrmCartaCorrecao f;
        f.Carregar("1", "Cliente", static_cast<std::int32_t>(nota), "04/05/2026");
        if (c.vazio) {
            f.CheckBox[0]->setChecked(true);   // a box without text
        } else {
            Digitar(f, 10, QString(c.tamanho - prefixo, QChar('a')));
        }
        // Answering "no" keeps the 1000-character letter from being stored, so the table stays
        // empty in all three cases and they can share one nota.
        mensagens_->Responder(mrNao);   // the confirmation, when asked, is answered "no"
        f.xxbtnGravarClick();
        EXPECT_TRUE(Viu(c.mensagem)) << Mensagens();
        // In the empty case the text still holds the caption of the checked box, "Via de
        // Transporte : ", which is 20 characters. An empty letter therefore cannot be recognised
        // by the length of TextoCorrecao; what counts is that no correction was typed.
        EXPECT_EQ(static_cast<int>(f.TextoCorrecao.size()), c.vazio ? static_cast<int>(std::string("Via de Transporte : ").size()) : c.tamanho);
        EXPECT_TRUE(Linhas("CartaCorrecao").empty());
    }
}

TEST_F(Eventos, ALetterIsStoredWithItsTypedItemsSentAndPrintedWhenAuthorised)
{
    const std::int64_t nota = Emitida();
    TFrmCartaCorrecao f;
    f.Carregar("1", "Cliente", static_cast<std::int32_t>(nota), "04/05/2026");
    Digitar(f, 3, QStringLiteral("Parafuso sextavado de aço inox M8"));
    f.CheckBox[5]->setChecked(true);   // checked without a correction: not stored
    Digitar(f, 10, QStringLiteral("Endereço de entrega na Rua Sete, número 70"));
    mensagens_->Responder(mrSim);   // store
    mensagens_->Responder(mrSim);   // print
    f.xxbtnGravarClick();
    EXPECT_TRUE(Viu("Confirma#Carta de Correção Autorizada.\rDeseja imprimir a Carta de Correção?")) << Mensagens();
    EXPECT_EQ(f.lblStatus->text(), "Autorizada");
    EXPECT_FALSE(f.rtgDados->isEnabled());
    const auto cartas = Linhas("CartaCorrecao");
    ASSERT_EQ(cartas.size(), 1u);
    EXPECT_EQ(cartas[0].value("sequenciaEvento", 0), 1);
    EXPECT_EQ(cartas[0].value("statusCorrecao", 0), 3);
    // The label carries the key of the stored row, linking the screen to its record. When the
    // insert fails it stays blank, as the failure test below checks.
    EXPECT_EQ(f.lblReferencia->text().toLongLong(), cartas[0].value("referencia", 0LL));
    const auto itens = Linhas("CartaCorrecao_Item");
    // Three boxes were checked but only two had text. Each row keeps the item number and the
    // caption of its box.
    ASSERT_EQ(itens.size(), 2u);
    EXPECT_EQ(itens[0].value("item", 0), 3);
    EXPECT_EQ(itens[0].value("especificacao", ""), "Descrição dos Produtos");
    EXPECT_EQ(itens[1].value("item", 0), 10);
    // Asserted, not just expected, because the next line reads this file and has nothing to read
    // if it was not produced.
    ASSERT_TRUE(std::filesystem::exists(f.DmRegistroFiscal->ArquivoPDF())) << Mensagens();
    EXPECT_NE(Texto(f.DmRegistroFiscal->ArquivoPDF()).find("Rua Sete"), std::string::npos);
    // The stored letter shows in the list and in the boxes of its items, all disabled.
    ASSERT_EQ(f.ListBox1->count(), 2);
    // Indexes 2 and 9 are items 3 and 10. Index 5 was checked by hand before saving and must now
    // be clear, so the boxes reflect the stored items and not what was left on the screen.
    EXPECT_TRUE(f.CheckBox[2]->isChecked());
    EXPECT_TRUE(f.CheckBox[9]->isChecked());
    EXPECT_FALSE(f.CheckBox[5]->isChecked());
    EXPECT_FALSE(f.Edit[9]->isEnabled());
    // An authorised letter is only reprinted, never sent again.
    mensagens_->Limpar();
    f.xxbtnGravarClick();
    EXPECT_TRUE(Viu("Deseja reimprimir a Carta de Correção?")) << Mensagens();
    EXPECT_EQ(Linhas("CartaCorrecao").size(), 1u);
}

TEST_F(Eventos, AFailedLetterOrItemWriteSendsNothing)
{
    const std::int64_t nota = Emitida();
    {
        // The letter's insert refused: no items, no transmission.
        TFrmCartaCorrecao f;
        f.Carregar("1", "Cliente", static_cast<std::int32_t>(nota), "04/05/2026");
        Digitar(f, 10, QStringLiteral("Correção de endereço de entrega"));
        Falhar("PUT", "CartaCorrecao", 1);
        mensagens_->Responder(mrSim);
        f.xxbtnGravarClick();
        EXPECT_TRUE(Viu("Erro ao incluir Carta de Correção")) << Mensagens();
        EXPECT_TRUE(Linhas("CartaCorrecao").empty());
        EXPECT_TRUE(Linhas("CartaCorrecao_Item").empty());
        EXPECT_EQ(f.lblReferencia->text(), "");
        EXPECT_EQ(f.ListBox1->count(), 1);
    }
    servidor_->clearFaults();
    mensagens_->Limpar();
    {
        // The first item refused: the next is still stored, the letter is not sent.
        TFrmCartaCorrecao f;
        f.Carregar("1", "Cliente", static_cast<std::int32_t>(nota), "04/05/2026");
        Digitar(f, 1, QStringLiteral("Rodoviário com entrega"));
        Digitar(f, 10, QStringLiteral("Correção de endereço de entrega"));
        // The count of 1 limits the fault to the first item write: item 1 is refused and item 10
        // goes through.
        Falhar("PUT", "CartaCorrecao_Item", 1);
        mensagens_->Responder(mrSim);
        f.xxbtnGravarClick();
        EXPECT_TRUE(Viu("Erro ao gravar Item Carta de Correção")) << Mensagens();
        const auto cartas = Linhas("CartaCorrecao");
        ASSERT_EQ(cartas.size(), 1u);
        // The letter and its remaining item stay stored after the failure, with the status still
        // 0; nothing is rolled back. The fallback is -1 because 0 is the expected value, and a row
        // without the field would otherwise pass.
        EXPECT_EQ(cartas[0].value("statusCorrecao", -1), 0);
        const auto itens = Linhas("CartaCorrecao_Item");
        ASSERT_EQ(itens.size(), 1u);
        EXPECT_EQ(itens[0].value("item", 0), 10);
        EXPECT_FALSE(Viu("Carta de Correção Autorizada"));
    }
}

TEST_F(Eventos, TheEventScreensFitTheirDialogs)
{
    const std::int64_t nota = Emitida();
    TFrmCartaCorrecao carta;
    carta.Carregar("1", "Cliente Exemplo SA", static_cast<std::int32_t>(nota), "04/05/2026");
    TFrmNFeRegistroSaida saida;
    // The fixed clock also keeps the date and time in the saved picture the same on every run.
    saida.Agora = [] { return kAgora; };
    saida.Carregar("1", "Cliente Exemplo SA", "04/05/2026", static_cast<std::int32_t>(nota));
    TfrmCancInutMotivoNF motivo;
    motivo.ModoFaixa();
    const std::tuple<QWidget*, QSize, const char*> telas[] = {{&carta, QSize(760, 520), "tela_carta_correcao.png"},
                                                              {&saida, QSize(620, 330), "tela_data_saida.png"},
                                                              {&motivo, QSize(420, 260), "tela_motivo_faixa.png"}};
    for (const auto& [w, tamanho, arquivo] : telas) {
        SCOPED_TRACE(arquivo);
        w->resize(tamanho);
        w->show();
        // Lets the pending layout and paint events run, so that the fit is measured on the final
        // geometry.
        QApplication::processEvents();
        // The problems are joined into one text so that a failure prints the whole list for the
        // screen, not just the first.
        std::string problemas;
        for (const auto& p : ProblemasEncaixe(w)) problemas += p + "\n";
        EXPECT_EQ(problemas, "");
        const char* dir = std::getenv("QUORVEL_ARTIFACTS_DIR");
        // getenv returns null when the variable is not set, and a std::string must not be built
        // from null, hence the choice before the conversion.
        const std::string pasta = dir ? dir : std::string(QUORVEL_ARTIFACTS);
        // Needed before saving, since Qt does not create missing folders and save would return
        // false. An existing folder is not an error.
        std::filesystem::create_directories(pasta);
        EXPECT_TRUE(w->grab().save(QString::fromStdString(pasta + "/" + arquivo)));
    }
}
