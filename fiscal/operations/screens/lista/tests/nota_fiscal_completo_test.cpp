// The invoice list against the stand-in: the list and its read-only tabs, the commands as a user
// runs them (DANFE, correction letter, cancellation through the reason dialog, range voiding),
// the cancellation's questions and checks, and the screen at 1280x720.
#include <QListWidget>

#include "painter_canvas.h"
#include "uAbasRegistro.h"
#include "report_routes.h"
#include "uEncaixeTela.h"
#include "uFrmCancInutMotivoNF.h"
#include "uFrmCartaCorrecao.h"
#include "uFrmExportarXML.h"
#include "atomic_file.h"
#include "uComandosTela.h"
#include "uFrmLogNFe.h"
#include "uFrmNotaFiscalCompleto.h"
#include "uFrmRegistroNotaFiscal.h"
#include "uRotaRetida.h"
#include "uTesteNotaFiscalTelas.h"
#include "limite_espera.h"

namespace {

// Fixture holding one invoice list screen per test. Its helpers report through EXPECT or
// ADD_FAILURE, so a failed search, wait or selection is recorded but the test body runs on.
class NotaFiscalCompleto : public TesteNotaFiscalTelas {
protected:
    // The log window is replaced by a hook that notes how many lines it was given. Run modally, it
    // would block the command that opens it, and nothing here would close it.
    void SetUp() override
    {
        TesteNotaFiscalTelas::SetUp();
        TfrmLogNFe::Mostrar() = [this](TfrmLogNFe& f) { logs_.push_back(f.ListaLogNFeFrame.size()); };
    }
    void TearDown() override
    {
        // The screen goes before the base fixture is taken down. The hook captures this, so it has
        // to be replaced before the fixture object dies; the modal behaviour is put back for
        // whatever test comes next.
        tela_.reset();
        TfrmLogNFe::Mostrar() = [](TfrmLogNFe& f) { f.exec(); };
        TesteNotaFiscalTelas::TearDown();
    }
    // Creates the screen on the first call and reuses it afterwards, but searches on every call.
    // Calling it again is how a test makes the list pick up rows changed on the server. At least
    // one invoice must exist first, since an empty list counts as a failure.
    TfrmNotaFiscalCompleto& Tela()
    {
        if (!tela_) {
            tela_ = std::make_unique<TfrmNotaFiscalCompleto>();
            tela_->resize(1280, 720);
            tela_->show();
        }
        tela_->ExecutarBusca();
        EsperarLista();
        EXPECT_GT(tela_->lvwListagem->count(), 0) << Mensagens();
        return *tela_;
    }
    // A search (or the reload after a command) disables the search button until its page arrives.
    void EsperarLista()
    {
        // qWaitFor runs the event loop while it waits, which is what lets the reply be handled. It
        // returns at once when the button is already enabled, so a command that starts no reload
        // costs nothing.
        EXPECT_TRUE(QTest::qWaitFor([&] { return tela_->btnBuscar->isEnabled(); }, qv::teste::kLimiteEsperaMs)) << Mensagens();
    }
    // Selects the list item of the invoice.
    void Selecionar(std::int64_t nota)
    {
        // Matches on the invoice reference kept in the item's tag, not on position, because the
        // list may hold other invoices. When nothing matches, the failure names the references
        // listed, so a stale list can be told from a missing row.
        QListWidget* l = tela_->lvwListagem;
        for (int i = 0; i < l->count(); ++i)
            if (TListViewPadrao::TagItem(l->item(i)) == nota) {
                tela_->lvwListagem->Selecionar(l->item(i));
                return;
            }
        std::string lista;
        for (int i = 0; i < l->count(); ++i) lista += std::to_string(TListViewPadrao::TagItem(l->item(i))) + " ";
        ADD_FAILURE() << "nota " << nota << " fora da lista: " << lista << " notas " << Linhas("notafiscal").size() << " " << Mensagens();
    }
    nlohmann::json Nota(std::int64_t ref)
    {
        // Reads the stored row afresh, not what the screen shows, so it proves what a command
        // really changed. For an unknown reference it returns a null json, on which value() throws
        // instead of yielding the default.
        for (const auto& n : Linhas("notafiscal"))
            if (n.value("referencia", 0LL) == ref) return n;
        return {};
    }
    void Comando(const char* legenda)
    {
        // Clicks the command's label as a user would. The caption must match the key character for
        // character, including the two blanks in "Registrar Data  Saida". A dialog opened by the
        // command runs inside this call, so its NoProximoModal callback and any queued answers
        // must be set up beforehand.
        QTest::mouseClick(tela_->Comandos.at(QString::fromUtf8(legenda)).lbl, Qt::LeftButton);
        EsperarLista();
    }
    std::string Pdf() { return tela_->DmRegistroFiscal->ArquivoPDF(); }
    // The messages the stand-in's mail route wrote.
    int Emails()
    {
        int n = 0;
        // The folder may not exist before the first message, and iterating a missing directory
        // would throw; that case counts as zero. The count is a running total for the test, not
        // the messages since the last call.
        if (std::filesystem::exists(autoridade_->outbox()))
            for (const auto& e : std::filesystem::directory_iterator(autoridade_->outbox())) n += e.path().extension() == ".eml";
        return n;
    }

    // Null until the first Tela(); the other helpers dereference it without checking, so Tela()
    // has to come first.
    std::unique_ptr<TfrmNotaFiscalCompleto> tela_;
    // One entry per log window opened, holding its number of lines. Tests clear it before a
    // command and then look at how many entries arrived.
    std::vector<std::size_t> logs_;
};

// The environment variable wins over the folder compiled in. The folder is created first because
// saving a pixmap does not create it.
void SalvarImagem(QWidget& w, const char* nome)
{
    const char* dir = std::getenv("QUORVEL_ARTIFACTS_DIR");
    const std::string pasta = dir ? dir : std::string(QUORVEL_ARTIFACTS);
    std::filesystem::create_directories(pasta);
    EXPECT_TRUE(w.grab().save(QString::fromStdString(pasta + "/" + nome)));
}

// Joins the layout problems into one text, so comparing it with "" prints every problem found when
// the comparison fails.
std::string Problemas(QWidget* w)
{
    std::string texto;
    for (const auto& p : ProblemasEncaixe(w)) texto += p + "\n";
    return texto;
}

} // namespace

TEST_F(NotaFiscalCompleto, AnIssuedInvoiceIsListedAndOpenedReadOnlyInTheRecordTabs)
{
    // The sale's items name products 101 and 102.
    for (std::int64_t ref = 0; ref < 102;)
        ref = Inserir("produto", {{"descricao", "Produto de teste " + std::to_string(ref + 1)}, {"unidade", "UN"}, {"ncm", "22021000"}});
    const std::int64_t nota = Emitida();
    // The stored items carry their totals, as the record's save writes them.
    for (const auto& item : Linhas("registro_item"))
        servidor_->records().update(autor_, *qv::server::findTable("registro_item"), item.value("referencia", 0LL),
                                    {{"valorTotal", item.value("quantidade", 0.0) * item.value("valorUnitario", 0.0)}});
    TfrmNotaFiscalCompleto& t = Tela();
    Selecionar(nota);
    EXPECT_EQ(t.lvwListagem->Selecionado()->data(Qt::UserRole + 40).toInt(), 5);   // "Emitida"
    // The screen's own parts (the kit's hidden edit commands aside) fit.
    for (QWidget* parte : {static_cast<QWidget*>(t.pnlPesquisa), static_cast<QWidget*>(t.pnlAcessorio)})
        EXPECT_EQ(Problemas(parte), "") << parte->objectName().toStdString();
    SalvarImagem(t, "tela_nota_fiscal_lista.png");

    t.btnVisualizaClick(t.lblbtnVisualizar);
    // Opening the record is asynchronous. This one is an ASSERT because the tab, field and total
    // checks below mean nothing until the edit area is shown.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !t.rtgEdicao->isHidden(); }, qv::teste::kLimiteEsperaMs)) << Mensagens();
    EXPECT_TRUE(QTest::qWaitFor([&] { return t.tbcDados->currentWidget() == t.tbiNotaFiscal; }, qv::teste::kLimiteEsperaMs));
    EXPECT_TRUE(t.tbcDados->isTabVisible(t.tbcDados->indexOf(t.tbiProduto)));
    // Ties the opened record to the invoice selected in the list; the totals alone would fit any
    // invoice with the same items.
    EXPECT_EQ(t.fRegistroNotaFiscal->TabelaNF().field("Referencia").asInteger(), nota);
    EXPECT_EQ(t.lblLateralAvancar->text(), "Retornar");
    // Two items: 2 x 11,25 + 3 x 12,25.
    EXPECT_EQ(t.lblSubTotal->text(), "59,25");
    EXPECT_EQ(t.lblTotal->text(), "59,25");
    EXPECT_EQ(t.lblDesconto->text(), "0,00");
    EXPECT_FALSE(t.fRegistroNotaFiscal->rtgEmitirNF->isEnabled());
    // Lets pending layout and paint events run, so the fit is measured on final geometry and not
    // on the state just after the tabs appeared.
    QApplication::processEvents();
    EXPECT_EQ(Problemas(t.AreaEdicao()), "");
    SalvarImagem(t, "tela_nota_fiscal_visualizar.png");
    // "Avançar" walks on from the invoice to the customer.
    t.lblLateralAvancarClick();
    EXPECT_EQ(t.tbcDados->currentWidget(), t.tbiEmpresa);
    EXPECT_EQ(t.lblLateralAvancar->text(), "Avançar");
}

// One invoice goes through the steps in a fixed order, each using the state left by the one
// before: the letter needs an issued invoice, the second DANFE a cancelled one, and the voiding a
// number already used.
TEST_F(NotaFiscalCompleto, FromTheListAUserPrintsCorrectsCancelsAndVoids)
{
    const std::int64_t nota = Emitida();
    // A copy taken while the invoice is issued; its protocol and number are compared later, after
    // the stored row has changed.
    const nlohmann::json emitida = Nota(nota);
    const std::string chave = emitida.value("chave", "");
    // An NF-e access key has 44 digits; anything else means the invoice was not really issued and
    // the rest of the test would be pointless.
    ASSERT_EQ(chave.size(), 44u);
    TfrmNotaFiscalCompleto& t = Tela();
    Selecionar(nota);

    // DANFE.
    Comando("Imprimir Danfe");
    ASSERT_TRUE(std::filesystem::exists(Pdf())) << Mensagens();
    // The protocol belongs to this authorisation, so finding it in the text shows that the PDF is
    // of this invoice and not merely that some file exists.
    EXPECT_NE(Texto(Pdf()).find(emitida.value("protocolo", "")), std::string::npos);

    // A correction letter typed in its screen: authorised and printed.
    std::string pdfCarta;
    // An ASSERT inside the callback leaves only the callback, not the test. The check that
    // pdfCarta is not empty, after the command, is what stops the test if the dialog part was cut
    // short.
    NoProximoModal([&](QWidget* dialogo) {
        auto* carta = t.findChild<TFrmCartaCorrecao*>();
        ASSERT_NE(carta, nullptr);
        carta->CheckBox[9]->setChecked(true);
        carta->Edit[9]->setText(QStringLiteral("Endereço de entrega na Rua Sete, número 70"));
        // Both answers are queued before the click, because the questions come up while the save
        // is still running and are answered in turn.
        mensagens_->Responder(mrSim);
        mensagens_->Responder(mrSim);
        Clicar(dialogo, "lblbtnGravar");
        // The path is copied while the correction screen is still open, since it is asked of that
        // screen's own data module pointer.
        pdfCarta = carta->DmRegistroFiscal->ArquivoPDF();
        Clicar(dialogo, "lblbtnCancelar");
    });
    Comando("Carta de Correção");
    ASSERT_FALSE(pdfCarta.empty()) << Mensagens();
    EXPECT_NE(Texto(pdfCarta).find("Rua Sete"), std::string::npos);
    ASSERT_EQ(Linhas("CartaCorrecao").size(), 1u);
    EXPECT_EQ(Linhas("CartaCorrecao")[0].value("statusCorrecao", 0), 3);

    // Cancelled through the reason dialog; the DANFE then prints it as cancelled.
    t.Agora = [&] { return t.DataSet()->field("DHRecbto").asDateTime() + 1.0 / 24; };
    NoProximoModal([](QWidget* m) {
        auto* d = qobject_cast<TfrmCancInutMotivoNF*>(m);
        ASSERT_NE(d, nullptr);
        // The same dialog class also serves the voiding of a range, so the title confirms that it
        // was opened for a cancellation.
        EXPECT_EQ(d->windowTitle(), "Motivo Cancelamento");
        d->memMotivo->setPlainText(QStringLiteral("Cancelamento por erro na digitação do pedido"));
        d->btnOkClick();
    });
    Comando("Cancelar NF-e");
    EXPECT_TRUE(Viu("Alerta#Nota Fiscal Cancelada")) << Mensagens();
    EXPECT_EQ(Nota(nota).value("status", ""), "Cancelada");
    Selecionar(nota);   // the list was read again
    EXPECT_EQ(t.lvwListagem->Selecionado()->data(Qt::UserRole + 40).toInt(), 8);
    Comando("Imprimir Danfe");
    EXPECT_NE(Texto(Pdf()).find("CANCELADA"), std::string::npos) << Mensagens();
    // A cancelled invoice is not opened.
    mensagens_->Limpar();
    t.btnVisualizaClick(t.lblbtnVisualizar);
    QApplication::processEvents();
    EXPECT_TRUE(t.rtgEdicao->isHidden());
    EXPECT_TRUE(Viu("Alerta#Não é possível visualizar NF Cancelada")) << Mensagens();

    // A range over the issued number is refused by the authority (241) and the log opens.
    const std::string numero = std::to_string(emitida.value("numero", 0));
    NoProximoModal([&](QWidget* m) {
        auto* d = qobject_cast<TfrmCancInutMotivoNF*>(m);
        ASSERT_NE(d, nullptr);
        // In range mode the dialog reads the series and number fields and takes its reason from
        // memMotivo2, whereas the cancellation above fills memMotivo.
        EXPECT_TRUE(d->EmModoFaixa());
        d->edtSerie->setText(QStringLiteral("1"));
        d->edtNumeroIni->setText(QString::fromStdString(numero));
        d->edtNumeroFin->setText(QString::fromStdString(numero));
        d->memMotivo2->setPlainText(QStringLiteral("Numeração pulada"));
        d->btnOkClick();
    });
    logs_.clear();
    mensagens_->Limpar();
    Comando("Inutilizar NF-e por Faixa");
    EXPECT_TRUE(Viu("Alerta#Erro ao inutilizar a Nota Fiscal")) << Mensagens();
    EXPECT_TRUE(Mostrou("241")) << Mensagens();
    EXPECT_EQ(logs_.size(), 1u);
}

TEST_F(NotaFiscalCompleto, BadRangesAreRefusedBeforeAnyRequest)
{
    Emitida();
    TfrmNotaFiscalCompleto& t = Tela();
    // The range does not depend on the selected invoice, but commands stop with an alert when no
    // item is selected, so one is picked to get as far as the dialog.
    t.lvwListagem->Selecionar(t.lvwListagem->item(0));
    // A last number below the first, a first number that is not numeric, and a missing first
    // number.
    const std::pair<const char*, const char*> faixas[] = {{"12", "10"}, {"1x", "10"}, {"", "3"}};
    for (const auto& [ini, fin] : faixas) {
        SCOPED_TRACE(std::string(ini) + ".." + fin);
        mensagens_->Limpar();
        logs_.clear();
        // The callback ends with btnOkClick and never cancels, so it counts on the dialog closing
        // even for a bad range. A dialog left open here would keep the command from returning.
        NoProximoModal([&](QWidget* m) {
            auto* d = qobject_cast<TfrmCancInutMotivoNF*>(m);
            ASSERT_NE(d, nullptr);
            d->edtNumeroIni->setText(QString::fromLatin1(ini));
            d->edtNumeroFin->setText(QString::fromLatin1(fin));
            d->btnOkClick();
        });
        Comando("Inutilizar NF-e por Faixa");
        // Only the start of the alert is compared, which leaves each range free to be refused in
        // its own words. The absence of the voiding error and of a log window shows that the
        // refusal came before any request.
        EXPECT_TRUE(Viu("Alerta#N")) << Mensagens();
        EXPECT_FALSE(Viu("Alerta#Erro ao inutilizar")) << Mensagens();
        EXPECT_TRUE(logs_.empty());
    }
}

// Runs the cancellation through a table covering the time limit, linked slips and the length of
// the reason. Every row issues its own invoice, so no row inherits another's status.
TEST_F(NotaFiscalCompleto, CancellationQuestionsSlipsAndMotives)
{
    // How each value is set up below: EmCobranca has a cancellation remittance of 0 on the
    // instalment, ViaApi has -1 plus a clientID, CancelamentoNaoGerado has -1 on the sale's record
    // without a clientID, and LeituraFalha stores no slip but makes reading them fail.
    enum class Boleto { Nenhum, EmCobranca, ViaApi, CancelamentoNaoGerado, LeituraFalha };
    // The 31-minute rows show that the limit depends on the model: 31.0 / 60 = 0.52 h brings up
    // the question for "65" but not for "55". The reason length is taken without outer blanks: "
    // Duplicada  " has 13 characters but counts as 9, so 15 - 9 = 6 are missing.
    const struct {
        const char* caso;
        double horas;   // since the authorisation
        const char* modelo;
        // Queued for every row, even where no question comes up. All rows answer no, so an answer
        // left unused could not change the outcome of a later row.
        int resposta;   // to the late question (when asked)
        Boleto boleto;
        // Null and empty differ: with null the dialog must not open at all, while "" is typed and
        // confirmed and gets past the dialog's length check to be refused later.
        const char* motivo;   // nullptr: the dialog is not reached
        const char* esperada;
        const char* status;
        bool mantido = false;   // the dialog stays open holding the reason
    } casos[] = {
        {"NF-e 25 h, não", 25, "55", mrNao, Boleto::Nenhum, nullptr, "Confirma#Nota Fiscal Eletrônica (impressa) somente pode ser cancelada até 24 horas", "Emitida"},
        {"NFC-e 31 min, não", 31.0 / 60, "65", mrNao, Boleto::Nenhum, nullptr, "Confirma#Nota Fiscal de Consumidor Eletrônica", "Emitida"},
        {"NF-e 31 min", 31.0 / 60, "55", mrNao, Boleto::Nenhum, "Cancelamento por erro no pedido", "Alerta#Nota Fiscal Cancelada", "Cancelada"},
        {"boleto em cobrança", 1, "55", mrNao, Boleto::EmCobranca, nullptr, "Alerta#Nota Fiscal não pode ser cancelada, pois a mesma possui boleto vinculado.\rCancele antes o boleto (Registros, a parcela, \"Gerar Boleto\" → \"Cancelar Boleto\"), gere a remessa de cancelamento se ele já foi enviado ao banco e cancele a nota de novo.", "Emitida"},
        {"boleto cancelado, remessa não gerada", 1, "55", mrNao, Boleto::CancelamentoNaoGerado, nullptr, "Alerta#Nota Fiscal não pode ser cancelada, pois existe remessa de cancelamento do boleto não gerada.\rGere antes a remessa de cancelamento (\"Gerar Boleto\" → aba \"Gerar Arquivo Remessa\" → \"Gerar Remessa\") e cancele a nota de novo.", "Emitida"},
        {"boleto por API", 1, "55", mrNao, Boleto::ViaApi, "Cancelamento por erro no pedido", "Alerta#Nota Fiscal Cancelada", "Cancelada"},
        {"leitura falha", 1, "55", mrNao, Boleto::LeituraFalha, nullptr, "Alerta#Não foi possível verificar os boletos", "Emitida"},
        // Too short: said in the dialog, which stays open with the text (then "Cancelar").
        {"motivo de 14", 1, "55", mrNao, Boleto::Nenhum, "Erro no pedido", "Alerta#O motivo do cancelamento deve ter no mínimo 15 caracteres.\rFaltam 1 caractere: complete o motivo e clique em Gravar.", "Emitida", true},
        {"motivo de 9 com brancos", 1, "55", mrNao, Boleto::Nenhum, "  Duplicada  ", "Faltam 6 caracteres", "Emitida", true},
        {"motivo vazio", 1, "55", mrNao, Boleto::Nenhum, "", "Alerta#Erro ao cancelar a Nota Fiscal", "Emitida"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        const std::int64_t nota = Emitida(c.modelo);
        const std::int64_t registro = Nota(nota).value("registro_Ref", 0LL);
        // The rows without a slip, and the one where reading slips fails, insert nothing.
        if (c.boleto == Boleto::EmCobranca || c.boleto == Boleto::ViaApi || c.boleto == Boleto::CancelamentoNaoGerado) {
            std::int64_t parcela = 0;
            // An instalment is itself a row of registro that points to the sale through
            // parcela_Ref, so it is found by looking for the sale's reference there.
            for (const auto& r : Linhas("registro"))
                if (r.value("parcela_Ref", 0LL) == registro) parcela = r.value("referencia", 0LL);
            // A slip tied to reference 0 would belong to no invoice, and the row would then say
            // nothing about the slip rule.
            ASSERT_GT(parcela, 0);
            // a slip cancelled but its cancellation not yet sent is the record's own
            Inserir("boleto", {{"registro_Ref", c.boleto == Boleto::CancelamentoNaoGerado ? registro : parcela},
                               {"numeroRemessa_Cancelamento", c.boleto == Boleto::EmCobranca ? 0 : -1},
                               {"numeroRemessa_Cobranca", 3},
                               {"clientID", c.boleto == Boleto::ViaApi ? "api-77" : ""}});
        }
        TfrmNotaFiscalCompleto& t = Tela();
        Selecionar(nota);
        // The hours are copied into the clock because the screen lives until TearDown, after the
        // table is gone. For 25 hours it adds 25 / 24 = 1.04 days to the authorisation time of the
        // dataset's current row.
        t.Agora = [&t, h = c.horas] { return t.DataSet()->field("DHRecbto").asDateTime() + h / 24.0; };
        // Set after the search and selection, so the fault meets the slip lookup made by the
        // command; it is cleared right after the command so that the next row starts without it.
        if (c.boleto == Boleto::LeituraFalha) Falhar("GET", "Boleto");
        mensagens_->Limpar();
        logs_.clear();
        mensagens_->Responder(c.resposta);
        bool dialogo = false, mantido = false;
        // Keeps hold of the timer that waits for a dialog, because in several rows none opens.
        // QPointer turns null if the timer has already been destroyed.
        QPointer<QTimer> vigia = NoProximoModal([&](QWidget* m) {
            auto* d = qobject_cast<TfrmCancInutMotivoNF*>(m);
            ASSERT_NE(d, nullptr);
            dialogo = true;
            // The dialog should not have opened for this row. It is cancelled all the same so the
            // command can return and the comparison of dialogo reports the failure instead of the
            // test hanging.
            if (!c.motivo) return d->btnCancelarClick();
            d->memMotivo->setPlainText(QString::fromUtf8(c.motivo));
            d->btnOkClick();
            // Still visible after Ok means the reason was turned down as too short. The text must
            // be intact, blanks included, and the dialog then has to be cancelled or the command
            // would never return.
            if (d->isVisible()) {
                mantido = d->memMotivo->toPlainText() == QString::fromUtf8(c.motivo);
                d->btnCancelarClick();
            }
        });
        Comando("Cancelar NF-e");
        // Without this, a timer that met no dialog would go on waiting and act on the next row's
        // dialog with this row's data. Deleting a null pointer does nothing.
        delete vigia.data();
        servidor_->clearFaults();
        EXPECT_EQ(dialogo, c.motivo != nullptr) << Mensagens();
        EXPECT_EQ(mantido, c.mantido) << "a short reason stays in the open dialog";
        EXPECT_TRUE(Viu(c.esperada)) << Mensagens();
        // The stored status is checked as well as the message, so an alert shown over a wrongly
        // changed invoice would still fail.
        EXPECT_EQ(Nota(nota).value("status", ""), c.status) << Mensagens();
        if (c.motivo && !*c.motivo) {
            // The empty motive went to the server, which refused it; its log is opened.
            EXPECT_EQ(logs_.size(), 1u);
            EXPECT_TRUE(Mostrou("215") || !Linhas("LogNFe").empty());
        }
        if (!c.motivo) {
            // Nothing was asked of the server after the refusal.
            EXPECT_FALSE(Viu("Alerta#Erro ao cancelar a Nota Fiscal"));
        }
    }
}

TEST_F(NotaFiscalCompleto, CommandsWorkOnTheSelectedItemAndFollowTheStatusRules)
{
    // Set before the screen is first created, so that the exit-date command is among those shown
    // when the table below clicks it.
    Configurar("NaoPreencherDataSaida", "S");   // the exit-date command shown
    const std::int64_t a = Emitida();
    const std::int64_t b = Emitida();
    TfrmNotaFiscalCompleto& t = Tela();
    Selecionar(b);
    // The dataset's current row moved elsewhere (a repaint, a search panel): the command still
    // takes the selected item.
    MoverParaInteiro(t.DataSet(), "Referencia", a);
    Comando("Imprimir Danfe");
    ASSERT_TRUE(std::filesystem::exists(Pdf())) << Mensagens();
    const std::string texto = Texto(Pdf());
    EXPECT_NE(texto.find(Nota(b).value("protocolo", "")), std::string::npos);
    EXPECT_EQ(texto.find(Nota(a).value("protocolo", "")), std::string::npos);

    // Without a selected item nothing runs.
    t.lvwListagem->setCurrentItem(nullptr);
    mensagens_->Limpar();
    Comando("Log NFe");
    EXPECT_TRUE(Viu("Alerta#Selecione um registro válido para acessar esta função. Entrada Abortada.")) << Mensagens();
    EXPECT_TRUE(logs_.empty());

    // Statuses other than the issued one, set on the server.
    const auto& tabela = *qv::server::findTable("notafiscal");
    // Each row pairs a status and model with a command that must refuse them, and the message it
    // gives. All rows rewrite the same invoice, so their order does not matter.
    const struct {
        const char *status, *modelo, *comando, *mensagem;
    } casos[] = {
        {"Pendente", "55", "Carta de Correção", "Alerta#Só é possível fazer carta de correção"},
        {"Emitida", "SE", "Carta de Correção", "Alerta#Nota Fiscal de Serviço não possui carta de correção"},
        {"Emitida", "65", "Registrar Data  Saida", "Alerta#Só é possível registrar data de saida"},
        {"Emitida", "55", "Reenviar NF-e", "Alerta#Só é possível reenviar Nota Fiscal Pendente"},
        {"Importada", "55", "Refazer Consulta Nota Fiscal", "Aviso#Não é possível fazer consulta de NF Importada"},
        {"Emitida", "SE", "Refazer Consulta Nota Fiscal", "Aviso#Não é possível fazer consulta de NF de Serviço"},
        {"Inutilizada", "55", "Imprimir Danfe", "Alerta#Nota Fiscal não pode ser impressa pois está Inutilizada"},
        {"Offline", "55", "Cancelar NF-e", "Alerta#Nota Fiscal emitida offline não pode ser cancelada."},
        {"Emitida", "55", "Inutilizar NF-e", "Alerta#Nota Fiscal não pode ser inutilizada pois já foi Emitida"},
        {"Emitida", "55", "Exportar XML", "Alerta#Exportar XML ainda não está disponível nesta versão."},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.status) + " " + c.modelo + " " + c.comando);
        // Writes the row directly, bypassing the screen. The search that follows is needed because
        // the commands judge the invoice by what the list has loaded.
        servidor_->records().update(autor_, tabela, a, {{"status", c.status}, {"modelo", c.modelo}});
        Tela();
        Selecionar(a);
        mensagens_->Limpar();
        Comando(c.comando);
        EXPECT_TRUE(Viu(c.mensagem)) << Mensagens();
        EXPECT_EQ(Nota(a).value("status", ""), c.status);   // "Refazer" on those changes nothing
    }
    // An issuer with a CPF outside Mato Grosso stops before the dialog; in Mato Grosso it goes on.
    sessao_.CnpjCpf = "123.456.789-09";
    sessao_.Uf = "SP";
    // Back to pending, because an issued invoice is refused by the status rule and the CPF rule
    // would not be reached.
    servidor_->records().update(autor_, tabela, a, {{"status", "Pendente"}, {"modelo", "55"}});
    Tela();
    Selecionar(a);
    mensagens_->Limpar();
    Comando("Inutilizar NF-e");
    EXPECT_TRUE(Viu("Alerta#Inutilização de NF utilizando CPF do emissor não permitida.")) << Mensagens();
    sessao_.Uf = "MT";
    bool dialogo = false;
    // Reaching the dialog is the proof that the rule let the issuer through. Cancelling it lets
    // the command return without voiding anything.
    NoProximoModal([&](QWidget* m) {
        dialogo = true;
        qobject_cast<TfrmCancInutMotivoNF*>(m)->btnCancelarClick();
    });
    Comando("Inutilizar NF-e");
    EXPECT_TRUE(dialogo);
}

TEST_F(NotaFiscalCompleto, TheExitDateCommandIsShownOnlyForCompaniesIssuingWithoutIt)
{
    Emitida();
    {
        // A local screen, not the one from Tela(), because the setting has to be in place when the
        // screen is built. It is never shown, so isVisible() would be false for every button;
        // BotaoMostrado is asked instead.
        TfrmNotaFiscalCompleto t;
        EXPECT_FALSE(BotaoMostrado(t.Comandos.at(QStringLiteral("Registrar Data  Saida")).rtg));
    }
    // The first screen is already destroyed here; the second is built under the new setting.
    Configurar("NaoPreencherDataSaida", "S");
    TfrmNotaFiscalCompleto t;
    EXPECT_TRUE(BotaoMostrado(t.Comandos.at(QStringLiteral("Registrar Data  Saida")).rtg));
}

TEST_F(NotaFiscalCompleto, TheMirrorOfTheSelectedInvoiceIsPrepared)
{
    const std::int64_t nota = Emitida();
    const std::int64_t outra = Emitida();
    // Gives this invoice a customer and leaves the other without one, which is the difference the
    // two prints below turn on.
    servidor_->records().update(autor_, *qv::server::findTable("notafiscal"), nota, {{"empresa_Ref", 1}});
    std::vector<qv::print::PreparedReport> previas;
    // The handler is global and captures a local vector. It is removed right after the second
    // print, before the ASSERT that could leave the test early and let it outlive the vector.
    qv::print::setPreviewHandler([&](const qv::print::PreparedReport& r, const qv::print::PreviewOptions&) { previas.push_back(r); });
    TfrmNotaFiscalCompleto& t = Tela();
    // Without a customer the mirror is refused.
    Selecionar(outra);
    Comando("Imprimir Espelho NF");
    EXPECT_TRUE(Viu("Alerta#Espelho de Nota Fiscal não pode ser impresso pois não possui empresa")) << Mensagens();
    EXPECT_TRUE(previas.empty());
    Selecionar(nota);
    Comando("Imprimir Espelho NF");
    qv::print::setPreviewHandler(nullptr);
    ASSERT_EQ(previas.size(), 1u) << Mensagens();
    const std::string json = previas[0].toJson();
    const std::string numero = std::to_string(Nota(nota).value("numero", 0));
    // The blank after the number keeps a longer number from matching: looking for "Número: 1 "
    // does not find "Número: 12 ".
    EXPECT_NE(json.find("Número: " + numero + " "), std::string::npos) << json.substr(0, 2000);
    EXPECT_NE(json.find("Produto de teste 1"), std::string::npos);
    (void)t;
}

TEST_F(NotaFiscalCompleto, APendingInvoiceIsResentMailedAndPrintedOrItsLogOpened)
{
    // Venda gives the sale's reference and leaves its invoice pending; notas_ leads from the sale
    // to the invoice.
    const std::int64_t registro = Venda("55");
    const std::int64_t nota = notas_[registro];
    const std::int64_t registroRejeitado = Venda("55");
    const std::int64_t rejeitada = notas_[registroRejeitado];
    // The mark in the notes makes the authority reject this invoice, so the same command can be
    // seen both succeeding and failing.
    servidor_->records().update(autor_, *qv::server::findTable("notafiscal"), rejeitada, {{"obs", "Entrega [SEFAZ:539]"}});
    TfrmNotaFiscalCompleto& t = Tela();
    Selecionar(nota);
    mensagens_->Responder(mrSim);   // print the DANFE
    Comando("Reenviar NF-e");
    EXPECT_EQ(Nota(nota).value("status", ""), "Emitida") << Mensagens();
    EXPECT_TRUE(Viu("Confirma#Nota Fiscal Autorizada. \rDeseja imprimir o DANFE?")) << Mensagens();
    ASSERT_TRUE(std::filesystem::exists(Pdf())) << Mensagens();
    // The e-mail goes on its own and goes out.
    EXPECT_TRUE(QTest::qWaitFor([&] { return Emails() == 1; }, qv::teste::kLimiteEsperaMs)) << Mensagens();
    EXPECT_NE(Texto(Pdf()).find(Nota(nota).value("protocolo", "")), std::string::npos);

    Selecionar(rejeitada);
    logs_.clear();
    mensagens_->Limpar();
    Comando("Reenviar NF-e");
    EXPECT_EQ(Nota(rejeitada).value("status", ""), "Rejeitada") << Mensagens();
    EXPECT_TRUE(Viu("Alerta#Nota Fiscal não foi autorizada. Consulte o Log para mais detalhes.")) << Mensagens();
    // A rejection opens the log by itself, once, with no further command from the user.
    EXPECT_EQ(logs_.size(), 1u);

    // E-mail: the invoice's own address, or one typed; nothing typed sends nothing.
    Selecionar(nota);
    mensagens_->Limpar();
    Comando("Reenviar E-mail NF-e");
    EXPECT_TRUE(QTest::qWaitFor([&] { return Viu("Alerta#E-mail enviado com sucesso"); }, qv::teste::kLimiteEsperaMs)) << Mensagens();
    // The address is removed on the server, so the search below must run before the command for
    // the screen to know of it.
    servidor_->records().update(autor_, *qv::server::findTable("notafiscal"), nota, {{"email", ""}});
    int perguntas = 0;
    // The typed answer is empty but confirmed, which must count the same as sending nothing. The
    // handler is static and captures locals, so it is reset as soon as the command is done.
    TDmRegistroFiscal::DefinirPerguntarTexto([&](const std::string& titulo, const std::string&, std::string& valor) {
        ++perguntas;
        EXPECT_EQ(titulo, "Nota sem e-mail cadastrado");
        valor = "";
        return true;
    });
    Tela();
    Selecionar(nota);
    mensagens_->Limpar();
    Comando("Reenviar E-mail NF-e");
    TDmRegistroFiscal::DefinirPerguntarTexto(nullptr);
    EXPECT_EQ(perguntas, 1);
    EXPECT_FALSE(Viu("Alerta#E-mail")) << Mensagens();
    (void)t;
}

// "Reenviar NF-e" waits for the resend only: with the mail route held, the invoice is authorised,
// the DANFE question asked and the list free again; the message goes out once the route answers,
// and a mail that then fails is said after the fact.
TEST_F(NotaFiscalCompleto, TheResendDoesNotWaitForItsEmail)
{
    // Holds mail requests from the start: they arrive and are counted in Recebidos, but stay
    // unanswered until Liberar.
    RotaRetida email(*servidor_, "GET", "EnviarEmailNFeFSC", {.services = {"Rel"}});
    const std::int64_t primeira = notas_[Venda("55")];
    const std::int64_t segunda = notas_[Venda("55")];
    TfrmNotaFiscalCompleto& t = Tela();
    Selecionar(primeira);
    mensagens_->Responder(mrNao);   // no DANFE
    Comando("Reenviar NF-e");
    // The command has returned and the list is free although no mail request was answered, which
    // is the independence this test is about.
    EXPECT_EQ(email.Respondidos(), 0);
    EXPECT_EQ(Nota(primeira).value("status", ""), "Emitida") << Mensagens();
    EXPECT_TRUE(Viu("Confirma#Nota Fiscal Autorizada.")) << Mensagens();
    ASSERT_TRUE(QTest::qWaitFor([&] { return email.Recebidos() == 1; }, qv::teste::kLimiteEsperaMs)) << Mensagens();
    // The request is in but held, so nothing may have been written yet; the message appears after
    // Liberar.
    EXPECT_EQ(Emails(), 0);
    email.Liberar();
    EXPECT_TRUE(QTest::qWaitFor([&] { return Emails() == 1; }, qv::teste::kLimiteEsperaMs)) << Mensagens();

    // Holds the route again for the second invoice. The counters run on, hence the 2 expected in
    // Recebidos below.
    email.Reter();
    Tela();
    Selecionar(segunda);
    // Looks at the messages before they are cleared, to be sure that the first mail, which went
    // out, was not reported as failed.
    EXPECT_FALSE(Viu("Email não enviado")) << Mensagens();
    mensagens_->Limpar();
    mensagens_->Responder(mrNao);
    Comando("Reenviar NF-e");
    EXPECT_EQ(Nota(segunda).value("status", ""), "Emitida") << Mensagens();
    ASSERT_TRUE(QTest::qWaitFor([&] { return email.Recebidos() == 2; }, qv::teste::kLimiteEsperaMs)) << Mensagens();
    EXPECT_FALSE(Viu("Email não enviado")) << Mensagens();
    // This time the held request is released as a failure. The warning comes well after the
    // command ended, and the mail count stays at the one message already sent.
    email.Liberar(true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Viu("Aviso#Email não enviado, consulte o Log para mais detalhes"); },
                                qv::teste::kLimiteEsperaMs)) << Mensagens();
    EXPECT_EQ(Emails(), 1);
    (void)t;
}

// A customer without an e-mail address: no failure is said, before the question or after it, and
// the invoice's log keeps the line.
TEST_F(NotaFiscalCompleto, AnInvoiceToACustomerWithoutEmailSaysNoFailureAndLogsIt)
{
    const std::int64_t registro = Venda("55");
    const std::int64_t nota = notas_[registro];
    servidor_->records().update(autor_, *qv::server::findTable("notafiscal"), nota, {{"email", ""}});
    TfrmNotaFiscalCompleto& t = Tela();
    Selecionar(nota);
    mensagens_->Limpar();
    mensagens_->Responder(mrNao);   // no DANFE
    Comando("Reenviar NF-e");
    EXPECT_EQ(Nota(nota).value("status", ""), "Emitida") << Mensagens();
    EXPECT_TRUE(Viu("Confirma#Nota Fiscal Autorizada. \rDeseja imprimir o DANFE?")) << Mensagens();
    // Counts log lines with this exact text for this invoice alone. A count rather than a yes or
    // no also lets the last check catch a line written twice.
    auto linhas = [&] {
        int n = 0;
        for (const auto& l : Linhas("LogNFe"))
            if (l.value("notaFiscal_Ref", std::int64_t{0}) == nota &&
                l.value("mensagem", "") == "Email não enviado: o destinatário da nota não tem e-mail cadastrado")
                ++n;
        return n;
    };
    // The mail's answer comes after the question: the log line is written then, and no failure is said.
    ASSERT_TRUE(QTest::qWaitFor([&] { return linhas() == 1; }, qv::teste::kLimiteEsperaMs)) << Mensagens();
    Tela();   // a search and its page after the answer
    // Everything said since the clearing above, including what came up during the extra search, so
    // a late failure message would be caught too.
    const std::string todas = Mensagens();
    EXPECT_EQ(todas.find("e-mail inválido"), std::string::npos) << todas;
    EXPECT_EQ(todas.find("Email não enviado"), std::string::npos) << todas;
    EXPECT_EQ(linhas(), 1);
    (void)t;
}

TEST_F(NotaFiscalCompleto, TheListExportsTheSelectedIssuedInvoicesXml)
{
    const std::int64_t a = Emitida();
    const std::int64_t b = Emitida();
    TfrmNotaFiscalCompleto& t = Tela();
    Selecionar(b);
    MoverParaInteiro(t.DataSet(), "Referencia", a);
    // A folder used for nothing else, so that counting its files at the end shows how many
    // invoices were exported.
    const std::filesystem::path pasta = lugares_.root() / "xml_lista";
    std::filesystem::create_directories(pasta);
    const std::string chave = Nota(b).value("chave", "");
    ASSERT_EQ(chave.size(), 44u);
    // Keeps the file name the screen proposes and changes only the folder. The name, the access
    // key plus ".xml", thereby stays under test.
    TfrmExportarXML::PerguntarArquivo() = [&](QWidget*, const QString& proposto) {
        return QString::fromStdString((pasta / std::filesystem::path(proposto.toStdString()).filename()).string());
    };
    // Presses the export button directly instead of running the window modally.
    TfrmExportarXML::Mostrar() = [](TfrmExportarXML& f) { f.btnExportarClick(); };
    // Puts the real export behind the command. The registration outlives this test, so an entry
    // without an action is registered again afterwards; another test expects the command to say
    // that it is not available.
    RegistrarExportarXML();
    Comando("Exportar XML");
    RegistrarComandoTela("NotaFiscal", {QStringLiteral("Exportar XML"), {}});
    TfrmExportarXML::Mostrar() = [](TfrmExportarXML& f) { f.exec(); };
    TfrmExportarXML::PerguntarArquivo() = {};

    std::string armazenado;
    // The repository can hold several documents per invoice; the one to compare with is the
    // authority's return for b.
    for (const auto& r : Linhas("repositorioxml"))
        if (r.value("notaFiscal_Ref", 0LL) == b && r.value("tipo", "") == "Retorno_NFE") armazenado = r.value("xml", "");
    ASSERT_FALSE(armazenado.empty());
    ASSERT_TRUE(std::filesystem::exists(pasta / (chave + ".xml"))) << Mensagens();
    // The stored text is passed through the screen's own conversion before comparing, so this
    // checks that the right document reached the file unchanged, not the conversion itself.
    EXPECT_EQ(qv::readWholeFile(pasta / (chave + ".xml")), TfrmExportarXML::ConteudoArquivo(armazenado));
    // Exactly one file: the invoice the dataset stood on was not exported along with the selected
    // one.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(pasta), std::filesystem::directory_iterator()), 1);
    EXPECT_TRUE(Viu("Aviso#Exportação concluída")) << Mensagens();
}
