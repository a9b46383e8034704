// The quote and purchase-order screens with the record's tabs against the stand-in: a document
// typed into the wizard is saved, read back, opened again; the edit and delete refusals; a
// purchase order executed into a purchase and recovered; the screen at 1280 x 720.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

#include <filesystem>

#include "charges_routes.h"
#include "customer_routes.h"
#include "report_routes.h"
#include "smtp_falso.h"
#include "uDmGerarRelatorio.h"
#include "uEmissaoRelatorioServidor.h"
#include "uLoading.h"
#include "uComponentes.h"
#include "uConfigG.h"
#include "uDmOrcamentoCompleto.h"
#include "uDmOrdemCompraCompleto.h"
#include "uFrmDocumentoCompleto.h"
#include "uFrmOrdemCompraSugestaoCompra.h"
#include "uFrmEmpresa.h"
#include "uFrmRegistroComplemento.h"
#include "uFrmRegistroCompleto.h"
#include "uFrmPrincipal.h"
#include "uIdentidadePrograma.h"
#include "uServidorStatus.h"
#include "uHostAbasRegistro.h"
#include "limite_espera.h"

namespace {

// Expected amounts are written as text and parsed, so the comparisons are made between Currency
// values and not against a double.
Currency M(const char* s) { return Currency::parse(s); }

// Drives the screens the way a user would. Abrir shows one, Digitar fills a new document up to its
// products, Gravar saves it and Selecionar makes a saved one current. Tests then read the server's
// tables through linhas, so they check what was stored as well as what is shown. The references in
// cliente and tinta are created anew by SetUp for each test.
class DocumentoTela : public AbasRegistroTest {
protected:
    void RegistrarRotas(qv::server::Server& s) override
    {
        // The base fixture's routes stay in place and the three groups below are added to them, so
        // this call has to remain.
        AbasRegistroTest::RegistrarRotas(s);
        qv::server::registerChargesRoutes(s);
        qv::server::registerReportRoutes(s);
        qv::server::registerCustomerRoutes(s);
    }
    void SetUp() override
    {
        AbasRegistroTest::SetUp();
        // Replaces the purchase-price update with a function that does nothing, so a saved
        // purchase goes on without that step. The setting outlives the fixture object, which is
        // why TearDown puts an empty function back.
        DefinirAtualizacaoPrecoCompra([](QWidget*, std::int32_t) {});
        Forma("Boleto", "Crédito");
        Forma("Boleto a pagar", "Débito");
        cliente = Inserir("empresa", {{"razaoSocial", "Dona Zilda"}, {"status", "Ativo"}});
        // Sale price 25,00 and 100 in stock. Expected totals rest on these figures: 3 cans sell
        // for 75,00, and at their cost of 12,50 they come to 37,50.
        tinta = ProdutoCompleto("TINTA ACRILICA 18L", 25, 100);
    }
    void TearDown() override
    {
        DefinirAtualizacaoPrecoCompra({});
        AbasRegistroTest::TearDown();
    }
    std::vector<nlohmann::json> linhas(const char* tabela) { return LinhasServidor(tabela); }
    template <class Tela>
    std::unique_ptr<Tela> Abrir()
    {
        auto tela = std::make_unique<Tela>();
        // The size is set before show, so the first layout is already made for 1280 x 720.
        tela->resize(1280, 720);
        tela->show();
        tela->AtualizarDados();
        return tela;
    }
    static void clicar(QWidget* tela, const std::function<void()>& corpo) { ExecutarHandler(tela, nullptr, corpo); }
    // A new document for the customer with `quantidade` cans and a header discount.
    void Digitar(TfrmDocumentoCompleto& tela, double quantidade, const char* desconto)
    {
        clicar(&tela, [&] { tela.btnInserirClick(tela.lblbtnInserir); });
        // A failed ASSERT leaves Digitar but not the test that called it, so that test goes on
        // with a half-filled document. When several failures appear, the first one is the cause.
        ASSERT_TRUE(tela.isEmInsersao) << Mensagens();
        // The search by reference narrows the table to the customer, which is why item(0) can be
        // picked without looking at it. The order matters: the list is filled from that read, the
        // row is selected, and then the table is moved to the selected row.
        tela.fEmpresa->DmEmpresa->Buscar("id=" + std::to_string(cliente));
        tela.fEmpresa->PreencherListView(tela.fEmpresa->lvwListagem, tela.fEmpresa->bdsPadrao);
        tela.fEmpresa->lvwListagem->Selecionar(tela.fEmpresa->lvwListagem->item(0));
        tela.fEmpresa->PosicionaTabelaPrincipal();
        clicar(&tela, [&] { tela.lblLateralAvancarClick(); });
        ASSERT_EQ(tela.tbcDados->currentWidget(), tela.tbiProduto);
        // The product list loads in the background and the queue may still be synchronizing. Both
        // must be done before a line is added, or the product lookup would depend on timing.
        ASSERT_TRUE(EsperarAte([&] { return !tela.fProduto->fProdutoConsulta->Carregando() && !fila_.Sincronizando(); }, qv::teste::kLimiteEsperaMs));
        tela.fProduto->AdicionarLinhaProduto();
        tela.fProduto->edtProduto->setText(QString::number(tinta));
        ASSERT_TRUE(tela.fProduto->LocalizarProdutoLinha(false, quantidade)) << Mensagens();
        // The discount is set on the tab directly and not typed, so the total is recomputed
        // explicitly afterwards. With 3 cans and "10" that gives 3 x 25,00 - 10,00 = 65,00.
        tela.fRegistroComplemento->SetDesconto("", M(desconto));
        tela.CalculoValorTotal(false, true, true);
    }
    void Gravar(TfrmDocumentoCompleto& tela)
    {
        // The "yes" is queued before the click because the question comes up while the handler
        // runs.
        mensagens_->Responder(mrSim);
        clicar(&tela, [&] { tela.btnGravarDocumentoClick(); });
    }
    bool Selecionar(TfrmDocumentoCompleto& tela, std::int32_t ref)
    {
        // Emptying the list first means that a count above zero can come only from the new search,
        // not from rows left by an earlier one. A search that finds nothing runs into the time
        // limit and returns false.
        tela.lvwListagem->clear();
        tela.btnBuscarClick(nullptr);
        if (!QTest::qWaitFor([&] { return tela.lvwListagem->count() > 0; }, qv::teste::kLimiteEsperaMs)) return false;
        tela.SelecionarItemPorReferencia(ref);
        tela.PosicionaTabelaPrincipal();
        // Success means that the screen itself reports the wanted document as current, so an
        // ASSERT on Selecionar also proves the right row was picked.
        return tela.DocumentoAtual() == ref;
    }
    std::int64_t cliente = 0, tinta = 0;
};

} // namespace

TEST_F(DocumentoTela, AQuoteTypedIntoTheWizardIsSavedReadBackAndOpenedAgain)
{
    auto tela = Abrir<TfrmOrcamentoCompleto>();
    Digitar(*tela, 3, "10");
    EXPECT_EQ(tela->lblTotal->text().toStdString(), "65,00");
    // A document not yet saved shows reference 0; the real one exists after the save.
    EXPECT_EQ(tela->lblLateralReferencia->text().toStdString(), "Ref.Pedido : 0");
    Gravar(*tela);
    ASSERT_FALSE(tela->isEmInsersao) << Mensagens();

    // Stored: one installment (its products share and the discount), the line with its share.
    const auto parcelas = linhas("Orcamento");
    ASSERT_EQ(parcelas.size(), 1u) << Mensagens();
    // The document is known by parcela_Ref, not by the referencia of the installment row: the
    // items point to it through orcamento_Ref, and Selecionar looks for it.
    const auto ref = static_cast<std::int32_t>(parcelas[0].at("parcela_Ref").get<std::int64_t>());
    ASSERT_GT(ref, 0);
    // The row keeps the amounts apart: valor is 75 before the discount, valorTotal is 65 after it.
    EXPECT_DOUBLE_EQ(parcelas[0].at("valorTotal").get<double>(), 65.0);
    EXPECT_DOUBLE_EQ(parcelas[0].at("valor").get<double>(), 75.0);
    EXPECT_DOUBLE_EQ(parcelas[0].at("desconto").get<double>(), 10.0);
    EXPECT_EQ(parcelas[0].at("tipoOrcamento"), "C");
    EXPECT_EQ(parcelas[0].at("empresa_Ref"), cliente);
    const auto itens = linhas("Orcamento_item");
    ASSERT_EQ(itens.size(), 1u);
    EXPECT_EQ(itens[0].at("orcamento_Ref"), ref);
    EXPECT_DOUBLE_EQ(itens[0].at("quantidade").get<double>(), 3.0);
    // The single line carries the whole header discount, since there is no other line to share it
    // with.
    EXPECT_DOUBLE_EQ(itens[0].at("desconto").get<double>(), 10.0);
    EXPECT_DOUBLE_EQ(itens[0].at("valorTotal").get<double>(), 65.0);

    // Opened again: the tabs hold what was saved; a second save updates the same rows.
    ASSERT_TRUE(Selecionar(*tela, ref));
    clicar(tela.get(), [&] { tela->btnAlterarClick(tela->lblbtnAlterar); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return tela->isEmEdicao; }, qv::teste::kLimiteEsperaMs)) << Mensagens();
    // The tabs must show 75 and 10 separately. Had the edit loaded the net 65 as the products
    // total, the next save would take the discount off twice.
    EXPECT_EQ(tela->fProduto->Totais().Produtos, M("75"));
    EXPECT_EQ(tela->fRegistroComplemento->RetornoDesconto(), M("10"));
    EXPECT_EQ(tela->TotalAtual, M("65"));
    EXPECT_EQ(tela->EmpresaAtual(), cliente);
    Gravar(*tela);
    ASSERT_FALSE(tela->isEmEdicao) << Mensagens();
    const auto depois = linhas("Orcamento");
    ASSERT_EQ(depois.size(), 1u);
    // An unchanged referencia shows that the save updated the row and did not delete and insert
    // it. The valor of 75 and the single item below show that nothing was discounted again or
    // duplicated.
    EXPECT_EQ(depois[0].at("referencia"), parcelas[0].at("referencia"));
    EXPECT_DOUBLE_EQ(depois[0].at("valor").get<double>(), 75.0);
    EXPECT_EQ(linhas("Orcamento_item").size(), 1u);
}

// The failed read is tried before the execution, because nothing here undoes an execution and an
// executed quote is refused for a reason of its own.
TEST_F(DocumentoTela, EditAndDeleteRefusals)
{
    auto tela = Abrir<TfrmOrcamentoCompleto>();
    Digitar(*tela, 2, "0");
    Gravar(*tela);
    ASSERT_FALSE(tela->isEmInsersao) << Mensagens();
    const auto ref = static_cast<std::int32_t>(linhas("Orcamento").at(0).at("parcela_Ref").get<std::int64_t>());

    // A failed item read refuses the edit (a save would store the quote without its items).
    qv::server::Fault f;
    // The fault is narrowed to GET requests with "OrcamentoItem" in the path, so the quote's own
    // row still reads and just its items fail.
    f.kind = qv::server::Fault::Kind::Status500;
    f.method = "GET";
    f.pathContains = "OrcamentoItem";
    f.times = 0;
    // Selected before the fault is set, so the edit is what meets the failure, not the search.
    ASSERT_TRUE(Selecionar(*tela, ref));
    servidor_->injectFault(f);
    mensagens_->Limpar();
    clicar(tela.get(), [&] { tela->btnAlterarClick(tela->lblbtnAlterar); });
    // The edit opens once the row was read again: wait for either end.
    EXPECT_TRUE(QTest::qWaitFor([&] { return Mostrou("Não foi possível ler o Orçamento. Ele não foi aberto.") || tela->isEmEdicao; }, qv::teste::kLimiteEsperaMs));
    servidor_->clearFaults();
    // The wait above ends on the message or on an opened edit, so this check is what tells the two
    // apart.
    EXPECT_FALSE(tela->isEmEdicao);
    EXPECT_TRUE(Mostrou("Não foi possível ler o Orçamento. Ele não foi aberto.")) << Mensagens();

    // Executed: neither edited nor deleted.
    ASSERT_TRUE(TDmOrcamentoCompleto().ExecutarOrcamento(std::to_string(ref)));
    ASSERT_TRUE(Selecionar(*tela, ref));
    mensagens_->Limpar();
    clicar(tela.get(), [&] { tela->btnAlterarClick(tela->lblbtnAlterar); });
    EXPECT_TRUE(QTest::qWaitFor([&] { return Mostrou("Orçamento Executado.") || tela->isEmEdicao; }, qv::teste::kLimiteEsperaMs));
    EXPECT_FALSE(tela->isEmEdicao);
    EXPECT_TRUE(Mostrou("Orçamento Executado. Não pode ser alterado ou visualizado.")) << Mensagens();
    mensagens_->Limpar();
    // A "yes" is ready in case the deletion asks for confirmation. If the refusal did not come
    // first, the quote would really be deleted and the count below would show it.
    mensagens_->Responder(mrSim);
    clicar(tela.get(), [&] { tela->btnExcluirClick(tela->lblbtnExcluir); });
    EXPECT_TRUE(Mostrou("Orçamento não pode ser excluído, pois o mesmo esta executado.")) << Mensagens();
    EXPECT_EQ(linhas("Orcamento").size(), 1u);
}

// Follows one order through its life: typed and saved, refused twice for its amount, executed into
// a purchase record, then recovered. The steps build on each other, so their order cannot change.
TEST_F(DocumentoTela, APurchaseOrderIsExecutedWithinTheLimitAndRecoveredOnceItsRecordMayGo)
{
    auto tela = Abrir<TfrmOrdemCompraCompleto>();
    Digitar(*tela, 4, "0");
    // The first 14 characters are just the caption; the name after it is not checked. On an order
    // this label speaks of the buyer.
    EXPECT_EQ(tela->lblLateralVendedor->text().left(14).toStdString(), "   Comprador :");
    Gravar(*tela);
    ASSERT_FALSE(tela->isEmInsersao) << Mensagens();
    const auto ordem = linhas("OrdemCompra");
    ASSERT_EQ(ordem.size(), 1u);
    // Orders are stored as type "D", where the quote test finds "C"; the purchase made from this
    // one has type "D" too.
    EXPECT_EQ(ordem[0].at("tipoOrdemCompra"), "D");
    const auto ref = static_cast<std::int32_t>(ordem[0].at("parcela_Ref").get<std::int64_t>());
    // Taken from the stored row and not worked out here, so the limits below follow whatever price
    // the order was saved with.
    const double total = ordem[0].at("valorTotal").get<double>();
    ASSERT_GT(total, 0);

    TConfigG& cfg = *GetConfig();
    struct Caso {
        bool admin;
        double limite;
        bool executa;
    };
    // The limit is inclusive. For a total of 50,00, limits of 0 and 49,99 refuse and 50,00 allows.
    // Administrador is false in all three cases, so the amount alone decides, and the case that
    // executes comes last because the others need an order not yet executed.
    for (const Caso& c : {Caso{false, 0, false}, Caso{false, total - 0.01, false}, Caso{false, total, true}}) {
        SCOPED_TRACE(c.limite);
        cfg.Administrador = c.admin;
        cfg.LimiteOrdemCompra = c.limite;
        ASSERT_TRUE(Selecionar(*tela, ref));
        mensagens_->Limpar();
        mensagens_->Responder(mrSim);   // execute?
        clicar(tela.get(), [&] { tela->lblbtnExecutarOrdemCompraClick(); });
        TfrmRegistroCompleto* registro = tela->TelaRegistro();
        if (!c.executa) {
            EXPECT_TRUE(Mostrou("Usuário não possui permissão para executar Ordem de Compra com este valor!")) << Mensagens();
            EXPECT_FALSE(registro->isEmInsersao);
            continue;
        }
        // The record screen receives the order's reference while it is being filled. Saving before
        // that could store a purchase with no link to the order.
        ASSERT_TRUE(QTest::qWaitFor([&] { return registro->FOrdemCompraRef == ref; }, qv::teste::kLimiteEsperaMs)) << Mensagens();
        EXPECT_EQ(registro->TipoRegistroAtual(), "D");
        // Executing only opens a filled purchase record; it is this save, confirmed with another
        // "yes", that completes it. The check after the loop then finds the order executed.
        mensagens_->Responder(mrSim);
        ExecutarHandler(registro, nullptr, [&] { registro->btnGravarRegistroClick(); });
    }
    // The configuration object is shared through GetConfig(), so the user is made an administrator
    // again before the recovery steps.
    cfg.Administrador = true;
    for (const auto& l : linhas("OrdemCompra")) EXPECT_EQ(l.at("executado"), "Sim") << Mensagens();
    std::vector<nlohmann::json> compras;
    for (const auto& l : linhas("registro"))
        if (l.value("ordemCompra_Ref", std::int64_t(0)) == ref) compras.push_back(l);
    // Execution was asked for three times, so a single purchase also proves that the two refused
    // attempts created nothing.
    ASSERT_EQ(compras.size(), 1u) << Mensagens();

    // An executed record made from the order refuses the recovery; once it is not, the order
    // goes back to not executed.
    const qv::server::Author autor{demo_.companyRef, demo_.userRef, "admin", demo_.userEmail, ""};
    const auto compra = compras[0].at("referencia").get<std::int64_t>();
    servidor_->records().update(autor, *qv::server::findTable("registro"), compra, {{"executado", "Sim"}});
    // The refusal has to be tried first: a successful recovery sets the order back to not
    // executed, and there would be nothing left to refuse.
    for (const bool executado : {true, false}) {
        SCOPED_TRACE(executado);
        if (!executado) servidor_->records().update(autor, *qv::server::findTable("registro"), compra, {{"executado", "Não"}});
        ASSERT_TRUE(Selecionar(*tela, ref));
        mensagens_->Limpar();
        mensagens_->Responder(mrSim);   // recover?
        clicar(tela.get(), [&] { tela->lblRecuperarOrdemCompraClick(); });
        // The two messages exclude each other. Each round expects one and checks that the other is
        // absent, which works because the messages are cleared at the start of the round.
        EXPECT_EQ(Mostrou("Registro executados não podem ser excluídos!"), executado) << Mensagens();
        EXPECT_EQ(Mostrou("Ordem de Compra recuperada com sucesso!"), !executado) << Mensagens();
        for (const auto& l : linhas("OrdemCompra")) EXPECT_EQ(l.at("executado"), executado ? "Sim" : "Não");
    }
}

TEST_F(DocumentoTela, ScreenshotAndFitAt1280x720)
{
    for (const bool compra : {false, true}) {
        std::unique_ptr<TfrmDocumentoCompleto> tela;
        if (compra) tela = Abrir<TfrmOrdemCompraCompleto>();
        else tela = Abrir<TfrmOrcamentoCompleto>();
        Digitar(*tela, 2, "0");
        // Lets pending layout events run before anything is measured.
        QTest::qWait(20);
        for (QWidget* w : {static_cast<QWidget*>(tela->lblTotal), static_cast<QWidget*>(tela->lblLateralAvancar),
                           static_cast<QWidget*>(tela->fProduto->edtProduto)}) {
            // A width of half the hint is accepted, so a label whose hint is 120 passes from 60
            // up. In height the smaller of the set minimum and the hint is enough.
            EXPECT_GE(w->width(), w->minimumSizeHint().width() / 2) << w->objectName().toStdString();
            EXPECT_GE(w->height(), std::min(w->minimumHeight(), w->minimumSizeHint().height())) << w->objectName().toStdString();
        }
        EXPECT_FALSE(tela->rtgLateral->geometry().intersects(tela->tbcDados->geometry()));
        EXPECT_LE(tela->rtgLateral->geometry().right(), tela->width());
        // The environment variable chooses the folder for the pictures; without it the path
        // defined at build time is used.
        const std::filesystem::path pasta = std::getenv("QUORVEL_ARTIFACTS_DIR") ? std::getenv("QUORVEL_ARTIFACTS_DIR") : QUORVEL_ARTIFACTS;
        std::filesystem::create_directories(pasta);
        const std::string nome = compra ? "tela_ordem_compra" : "tela_orcamento";
        EXPECT_TRUE(tela->grab().save(QString::fromStdString((pasta / (nome + ".png")).string())));
        // Cancelling leaves the wizard and brings back the list, whose commands are measured next.
        // The search button is enabled again once the search has ended.
        clicar(tela.get(), [&] { tela->btnCancelarClick(nullptr); });
        tela->btnBuscarClick(nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return tela->btnBuscar->isEnabled(); }, qv::teste::kLimiteEsperaMs));
        // The list with every command still fits the screen, each command's text whole.
        EXPECT_LE(tela->height(), 720);
        for (TLabelClicavel* l : tela->pnlComandos->findChildren<TLabelClicavel*>()) {
            if (!l->isVisible() || !l->wordWrap()) continue;
            // heightForWidth gives the height the wrapped text needs at the label's present width;
            // a lower label would cut off its last line.
            EXPECT_GE(l->height(), l->heightForWidth(l->width())) << l->text().toStdString();
            // The labels sit inside nested panels, so the bottom edge is converted to the screen's
            // coordinates before it is compared with the screen's height.
            EXPECT_LE(l->mapTo(tela.get(), QPoint(0, l->height())).y(), tela->height()) << l->text().toStdString();
        }
        EXPECT_TRUE(tela->grab().save(QString::fromStdString((pasta / (nome + "_lista.png")).string())));
    }
}

TEST_F(DocumentoTela, TheProgramStartOpensBothScreensFromTheMenuAndInstallsTheQuoteImport)
{
    // Registration has to come first, since it is what makes the two menu buttons known to
    // TelasMenu.
    RegistrarTelasDocumentos();
    const auto& telas = TfrmPrincipal::TelasMenu();
    struct Caso {
        const char* botao;
        bool compra;
    };
    for (const Caso& c : {Caso{"btnMenuOrcamentos", false}, Caso{"btnMenuOrdemCompra", true}}) {
        const auto it = telas.find(QString::fromLatin1(c.botao));
        ASSERT_NE(it, telas.end()) << c.botao;
        // Created without a parent, so the unique_ptr takes ownership and each screen is destroyed
        // before the next one is made.
        std::unique_ptr<QWidget> criada(it->second.Classe.Criar(nullptr));
        auto* tela = qobject_cast<TfrmDocumentoCompleto*>(criada.get());
        ASSERT_NE(tela, nullptr) << c.botao;
        EXPECT_EQ(tela->EhOrdemCompra(), c.compra);
        // The class and the answer of EhOrdemCompra must agree, or code that branches on one would
        // treat the screen differently from code that branches on the other.
        EXPECT_EQ(qobject_cast<TfrmOrdemCompraCompleto*>(tela) != nullptr, c.compra);
    }
    // The record screen's "Importar Orçamento" now has its picker: the entry is offered on a new
    // record where the edition allows it.
    TfrmRegistroCompleto registro;
    registro.resize(1280, 720);
    registro.show();
    ExecutarHandler(&registro, nullptr, [&] { registro.btnInserirRegistroClick(); });
    ASSERT_TRUE(registro.isEmInsersao);
    // Compared with the edition's own property and not with true, so the test holds both where the
    // entry is offered and where the edition hides it.
    EXPECT_EQ(registro.rtgImportarOrcamento->isVisible(), registro.rtgImportarOrcamento->property("visivelEdicao").toBool());
    // Removes the picker again, because the registration is not tied to this test's screens.
    RegistrarImportacaoOrcamento({});
}

TEST_F(DocumentoTela, PrintingAnswersAPdfOrAPreparedReportAndAnOrderIsMailedAsAPdf)
{
    // These intervals are shared by all document screens. At 10 ms the polling for a finished
    // report does not slow the test down.
    TfrmDocumentoCompleto::IntervaloPrimeiraEsperaMs = 10;
    TfrmDocumentoCompleto::IntervaloEsperaMs = 10;
    std::vector<std::string> abertos, impressos;
    // The function captures the local list by reference and is kept outside the test, which is why
    // the last line of the test clears it.
    TDmGerarRelatorio::DefinirAbrirArquivo([&](const std::string& a) { abertos.push_back(a); });
    TConfigG& cfg = *GetConfig();
    auto esperarFim = [](TfrmDocumentoCompleto& tela) {
        // Both conditions are needed: the button must be usable again and no report process may
        // still be pending.
        return QTest::qWaitFor([&] { return tela.btnImprimir->isEnabled() && tela.RefProcessoRelatorio == 0; }, qv::teste::kLimiteEsperaMs);
    };

    auto orcamento = Abrir<TfrmOrcamentoCompleto>();
    // This handler is a member of the one screen and goes away with it, unlike the file opener set
    // above.
    orcamento->ImprimirArquivoLocal = [&](const std::string& a) { impressos.push_back(a); };
    Digitar(*orcamento, 2, "0");
    Gravar(*orcamento);
    ASSERT_FALSE(orcamento->isEmInsersao) << Mensagens();
    const auto refOrcamento = static_cast<std::int32_t>(linhas("Orcamento").at(0).at("parcela_Ref").get<std::int64_t>());
    struct Caso {
        bool pdf;
        const char* extensao;
    };
    for (const Caso& c : {Caso{true, ".pdf"}, Caso{false, ".fp3"}}) {
        SCOPED_TRACE(c.extensao);
        cfg.VisualizarPedidoPdf = c.pdf;
        abertos.clear();
        impressos.clear();
        ASSERT_TRUE(Selecionar(*orcamento, refOrcamento));
        clicar(orcamento.get(), [&] { orcamento->btnImprimirClick(); });
        ASSERT_TRUE(esperarFim(*orcamento)) << Mensagens();
        // The setting decides the way out: a PDF is opened, a prepared report goes to the local
        // printing function. Both lists are emptied in each round, so one entry in the right list
        // means one output.
        const std::vector<std::string>& saida = c.pdf ? abertos : impressos;
        ASSERT_EQ(saida.size(), 1u) << Mensagens();
        EXPECT_EQ(std::filesystem::path(saida[0]).extension(), c.extensao);
        // The two forms use different report references; the prepared one is the PDF's 53 plus
        // 7000000.
        EXPECT_EQ(orcamento->RefRelatorio, c.pdf ? 53 : 7000053);
        EXPECT_FALSE(TLoading::Mostrado());
    }
    orcamento.reset();

    // The order goes to the supplier's only address (a delivery one) as a PDF, even with prepared
    // reports chosen for printing.
    cfg.VisualizarPedidoPdf = false;
    Inserir("empresa_endereco", {{"empresa_Ref", cliente}, {"tipo", "Entrega"}, {"email", "compras@zilda.com"}, {"status", "Ativo"}});
    // Collects messages in enviados in place of a real SMTP send. The test keeps its own shared
    // pointer so it can read them afterwards.
    auto gravador = std::make_shared<EnvioGravador>();
    DefinirEnvioEmail(gravador);
    auto ordem = Abrir<TfrmOrdemCompraCompleto>();
    Digitar(*ordem, 1, "0");
    Gravar(*ordem);
    ASSERT_FALSE(ordem->isEmInsersao) << Mensagens();
    const auto refOrdem = static_cast<std::int32_t>(linhas("OrdemCompra").at(0).at("parcela_Ref").get<std::int64_t>());
    ASSERT_TRUE(Selecionar(*ordem, refOrdem));
    abertos.clear();
    mensagens_->Limpar();
    mensagens_->Responder(mrSim);
    clicar(ordem.get(), [&] { ordem->lblbtnEnviarEmailClick(); });
    ASSERT_TRUE(esperarFim(*ordem)) << Mensagens();
    ASSERT_EQ(gravador->enviados.size(), 1u) << Mensagens();
    const TMensagemEmail& m = gravador->enviados[0];
    EXPECT_EQ(m.Destinatarios, std::vector<std::string>{"compras@zilda.com"});
    // The order's number must appear in the text, since the message has to say which order the
    // attachment is.
    EXPECT_NE(m.CorpoHtml.find(std::to_string(refOrdem)), std::string::npos) << m.CorpoHtml;
    ASSERT_EQ(m.Anexos.size(), 1u);
    EXPECT_EQ(std::filesystem::path(m.Anexos[0]).extension(), ".pdf");
    // The PDF made for the mail is attached and not also opened on the user's screen.
    EXPECT_TRUE(abertos.empty());
    EXPECT_TRUE(Mostrou("Email enviado")) << Mensagens();
    // The address held for the pending mail is emptied once it is sent, so it cannot carry over to
    // a later print.
    EXPECT_TRUE(ordem->FEmail.empty());
    // Uninstalls the recorder so later tests do not send into it.
    DefinirEnvioEmail(nullptr);
    TDmGerarRelatorio::DefinirAbrirArquivo(nullptr);
}

TEST_F(DocumentoTela, AnOrderStartsFromAQuoteOrFromTheSuppliersSuggestionPricedAtCost)
{
    // One roll in stock against a minimum of 5 is what later yields a suggested quantity of 4. Its
    // sale price is 10,00 and its cost 5,00.
    const auto rolo = ProdutoCompleto("ROLO DE LA", 10, 1, {{"estoque_Minimo", 5}});
    ProdutoCompleto("LIXA 120", 2, 50, {{"estoque_Minimo", 10}});   // enough stock: not suggested
    // The same company acts as customer of the quote and as supplier of the order, so one
    // reference serves both sides.
    for (const auto p : {rolo, tinta})
        Inserir("Produto_Fornecedor", {{"produto_Ref", p}, {"fornecedor_Ref", cliente}});

    // A quote of 3 cans at the sale price (25,00).
    auto orcamento = Abrir<TfrmOrcamentoCompleto>();
    Digitar(*orcamento, 3, "0");
    Gravar(*orcamento);
    ASSERT_FALSE(orcamento->isEmInsersao) << Mensagens();
    const auto refOrcamento = static_cast<std::int32_t>(linhas("Orcamento").at(0).at("parcela_Ref").get<std::int64_t>());
    orcamento.reset();

    auto ordem = Abrir<TfrmOrdemCompraCompleto>();
    ordem->GerarOrdemCompraOrcamento(refOrcamento);
    ASSERT_TRUE(ordem->isEmInsersao) << Mensagens();
    // rfind with position 0 tests that the text begins with the prefix; what follows it is left
    // open.
    EXPECT_EQ(ordem->fRegistroComplemento->RetornoDescricao().rfind("IMPORTAÇÃO DE ORÇAMENTO: ", 0), 0u);
    // An order made from a quote takes the quantities but not the prices: 3 x 12,50 = 37,50
    // instead of the 75,00 quoted.
    EXPECT_EQ(ordem->fProduto->Totais().Produtos, M("37.5")) << "3 cans at their cost of 12,50";

    // From a sale of 2 rolls: a new order, the rolls at their cost of 5,00.
    const qv::server::Author autor{demo_.companyRef, demo_.userRef, "admin", demo_.userEmail, ""};
    const auto venda = Inserir("registro", {{"tipoRegistro", "C"}, {"modeloRegistro", "IT"}, {"numeroParcela", 1},
                                            {"empresa_Ref", cliente}, {"valorTotal", 20}, {"status", "Ativo"}});
    // The sale is its own first installment. Its reference is known only after the insert, so
    // parcela_Ref needs this second step.
    servidor_->records().update(autor, *qv::server::findTable("registro"), venda, {{"parcela_Ref", venda}});
    Inserir("registro_item", {{"registro_Ref", venda}, {"produto_Ref", rolo}, {"quantidade", 2}, {"valorUnitario", 10},
                              {"valorTotal", 20}, {"status", "Ativo"}});
    auto deVenda = Abrir<TfrmOrdemCompraCompleto>();
    deVenda->GerarOrdemCompraPedido(static_cast<std::int32_t>(venda));
    ASSERT_TRUE(deVenda->isEmInsersao) << Mensagens();
    EXPECT_EQ(deVenda->fRegistroComplemento->RetornoDescricao(), "IMPORTAÇÃO DE PEDIDO: " + std::to_string(venda));
    // Two rolls at a cost of 5,00 make 10,00, half the 20,00 of the sale.
    EXPECT_EQ(deVenda->fProduto->Totais().Produtos, M("10"));
    // A sale whose items cannot be read: the notice, no new order.
    qv::server::Fault f;
    f.kind = qv::server::Fault::Kind::Status500;
    f.method = "GET";
    f.pathContains = "RegistroItem";
    f.times = 0;
    // The failure is tried on a fresh screen because the previous one is already in insertion,
    // which would hide whether the failed import had started an order.
    deVenda.reset();
    deVenda = Abrir<TfrmOrdemCompraCompleto>();
    servidor_->injectFault(f);
    deVenda->GerarOrdemCompraPedido(static_cast<std::int32_t>(venda));
    servidor_->clearFaults();
    EXPECT_FALSE(deVenda->isEmInsersao);
    EXPECT_TRUE(Mostrou("Erro ao importar o Pedido!")) << Mensagens();
    deVenda.reset();

    // The supplier's suggestion: the roll (1 in stock, minimum 5) only; the confirmed quantity
    // is entered at cost.
    ordem->fEmpresa->DmEmpresa->Buscar("id=" + std::to_string(cliente));
    ordem->fEmpresa->PreencherListView(ordem->fEmpresa->lvwListagem, ordem->fEmpresa->bdsPadrao);
    ordem->fEmpresa->lvwListagem->Selecionar(ordem->fEmpresa->lvwListagem->item(0));
    ordem->fEmpresa->PosicionaTabelaPrincipal();
    std::vector<std::string> sugeridos;
    // Takes over the step where the user works in the suggestion screen: it fills the screen
    // without showing it, edits a quantity, confirms and returns the items.
    ordem->SugestaoCompra = [&](std::int32_t fornecedor, const std::string& razao) {
        TfrmOrdemCompraSugestaoCompra tela;
        EXPECT_TRUE(tela.Preencher(fornecedor, razao));
        EXPECT_EQ(tela.edtFornecedor->text().toStdString(), "Dona Zilda");
        for (const auto& l : tela.Linhas) sugeridos.push_back(l.Descricao);
        const auto rolos = std::find_if(tela.Linhas.begin(), tela.Linhas.end(), [&](const auto& l) { return l.Referencia == rolo; });
        EXPECT_NE(rolos, tela.Linhas.end());
        // The EXPECT above does not stop the function, and an ASSERT cannot be used where a value
        // is returned. Leaving here keeps the end iterator from being dereferenced.
        if (rolos == tela.Linhas.end()) return std::vector<qv::registro::TItemQuantidade>{};
        const int linha = static_cast<int>(rolos - tela.Linhas.begin());
        // Minimum 5 less 1 in stock.
        EXPECT_DOUBLE_EQ(rolos->QuantidadePedido, 4);
        // Text that is not a number is refused with a message, checked at the end of the test; a
        // valid number can still be entered afterwards.
        EXPECT_FALSE(tela.AlterarQuantidade(linha, "quatro"));
        EXPECT_TRUE(tela.AlterarQuantidade(linha, "6"));
        EXPECT_TRUE(tela.Itens().empty()) << "nothing before the confirmation";
        // Setting the flag is the confirmation: from here on Itens returns the chosen quantity of
        // 6.
        tela.FIncluirSugestao = true;
        return tela.Itens();
    };
    clicar(ordem.get(), [&] { ordem->lblbtnSugestaoCompraClick(); });
    EXPECT_EQ(std::count(sugeridos.begin(), sugeridos.end(), "ROLO DE LA"), 1);
    EXPECT_EQ(std::count(sugeridos.begin(), sugeridos.end(), "LIXA 120"), 0);
    // 37,50 from the quote plus 6 x 5,00 = 67,50, so the suggestion neither replaced the earlier
    // line nor used the sale price.
    EXPECT_EQ(ordem->fProduto->Totais().Produtos, M("67.5")) << "plus 6 rolls at 5,00";
    EXPECT_TRUE(Mostrou("Quantidade inválida")) << Mensagens();
}

// At the point of sale (its title names "PDV") the wizard's last step saves the quote for the
// customer remembered at the first step, and the keys routed by its main window reach the screen.
TEST_F(DocumentoTela, AtThePointOfSaleTheLastStepSavesTheQuoteForTheRememberedCustomer)
{
    const TIdentidadePrograma antes = IdentidadePrograma();
    // The identity must be set before the screen is created, as the screen is expected to be in
    // point-of-sale mode right after opening.
    DefinirIdentidadePrograma({"Caixora", "Caixora PDV"});
    // The point of sale asks whether the server answers before each read: a loaded machine
    // answers late, not never.
    DefinirParametrosPing(5, 150, qv::teste::kLimiteEsperaMs);
    // The destructor restores the identity and the ping times on every way out, a failed ASSERT
    // included. It is declared before the screen, and locals are destroyed in reverse order, so
    // the screen is gone before the identity changes back.
    struct Volta {
        TIdentidadePrograma id;
        ~Volta()
        {
            DefinirParametrosPing(5, 150, 2000);
            DefinirIdentidadePrograma(id);
        }
    } volta{antes};
    auto tela = Abrir<TfrmOrcamentoCompleto>();
    ASSERT_TRUE(tela->ModoPDV);
    ASSERT_TRUE(tela->TituloPDV);
    Digitar(*tela, 2, "0");
    // The customer was remembered when Digitar advanced from the first step; the save at the end
    // depends on this value.
    EXPECT_EQ(tela->FEmpresaCodigo, cliente);
    // F2 does the work of the advance button, one step at a time. The first press goes from
    // products to the complement, the second to the installments and the third saves.
    tela->FormKeyUp(Qt::Key_F2);
    EXPECT_EQ(tela->tbcDados->currentWidget(), tela->tbiComplemento);
    // The customer list moves on meanwhile: the remembered customer is the one saved.
    const auto outro = Inserir("empresa", {{"razaoSocial", "Outro Cliente"}, {"status", "Ativo"}});
    tela->fEmpresa->DmEmpresa->Buscar("id=" + std::to_string(outro));
    tela->FormKeyUp(Qt::Key_F2);
    ASSERT_EQ(tela->tbcDados->currentWidget(), tela->tbiParcela);
    EXPECT_EQ(tela->lblLateralAvancar->text().toStdString(), "Gravar");
    {
        const std::filesystem::path pasta = std::getenv("QUORVEL_ARTIFACTS_DIR") ? std::getenv("QUORVEL_ARTIFACTS_DIR") : QUORVEL_ARTIFACTS;
        std::error_code ec;
        // With an error_code a folder that cannot be created does not throw; the failure then
        // shows in the check of the saved picture.
        std::filesystem::create_directories(pasta, ec);
        EXPECT_TRUE(tela->grab().save(QString::fromStdString((pasta / "tela_orcamento_pdv.png").string())));
    }
    mensagens_->Responder(mrSim);
    tela->FormKeyUp(Qt::Key_F2);
    ASSERT_FALSE(tela->isEmInsersao) << Mensagens();
    const auto parcelas = linhas("Orcamento");
    ASSERT_EQ(parcelas.size(), 1u) << Mensagens();
    // If the save used the current row of the customer table, "Outro Cliente" would be found here.
    EXPECT_EQ(parcelas[0].at("empresa_Ref"), cliente);
}

// A product-loss quote (model "PD") opens on its items, where "Avançar" does nothing; a sale
// quote opened afterwards is a plain quote again.
TEST_F(DocumentoTela, AProductLossQuoteOpensOnItsItemsAndAdvancesNowhere)
{
    // Written straight to the server with the model "PD" and read by the screen like any other
    // quote.
    const auto perda = Inserir("Orcamento", {{"numeroParcela", 1}, {"dataCadastro", "2024-05-02T10:00:00.000Z"},
                                             {"vencimento", "2024-05-02T10:00:00.000Z"}, {"empresa_Ref", cliente},
                                             {"valor", 0}, {"tipoOrcamento", "C"}, {"modeloOrcamento", "PD"},
                                             {"executado", "Não"}, {"status", "Ativo"}});
    Inserir("Orcamento_item", {{"orcamento_Ref", perda}, {"produto_Ref", tinta}, {"produto_Desc", "TINTA ACRILICA 18L"},
                               {"quantidade", 1}, {"valorUnitario", 25}, {"valorTotal", 25}, {"status", "Ativo"}});
    // The screen finds documents by parcela_Ref, so the quote is given its own reference there
    // before Selecionar can reach it.
    servidor_->records().update(autor_, *qv::server::findTable("Orcamento"), perda, {{"parcela_Ref", perda}});
    auto tela = Abrir<TfrmOrcamentoCompleto>();
    ASSERT_TRUE(Selecionar(*tela, static_cast<std::int32_t>(perda)));
    clicar(tela.get(), [&] { tela->btnAlterarClick(tela->lblbtnAlterar); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return tela->isEmEdicao; }, qv::teste::kLimiteEsperaMs)) << Mensagens();
    EXPECT_TRUE(tela->isPerdaProduto);
    EXPECT_EQ(tela->tbcDados->currentWidget(), tela->tbiProduto);
    clicar(tela.get(), [&] { tela->lblLateralAvancarClick(); });
    // The tab is the same as before the click, so the wizard stayed where it was.
    EXPECT_EQ(tela->tbcDados->currentWidget(), tela->tbiProduto);
    clicar(tela.get(), [&] { tela->btnCancelarClick(tela->lblbtnCancelar); });

    // The same screen object is used again on purpose: a loss mark left over from the previous
    // quote would show in the next check.
    Digitar(*tela, 1, "0");
    EXPECT_FALSE(tela->isPerdaProduto);
    EXPECT_EQ(tela->tbcDados->currentWidget(), tela->tbiProduto);
}

// A delivery printed by the report service the way the delivery screens ask for it: the built-in
// report found by name, a prepared report printed here (or a PDF opened when the setting asks for
// one and the caller does not insist), the caller told once the request ends; a request the
// server refuses ends with the alert and prints nothing.
TEST_F(DocumentoTela, ADeliveryIsPrintedThroughTheReportServiceAndTheCallerToldWhenItEnds)
{
    TEmissaoRelatorioServidor::IntervaloPrimeiraEsperaMs = 10;
    TEmissaoRelatorioServidor::IntervaloEsperaMs = 10;
    const auto entrega = Inserir("Entrega", {{"descricao", "Primeira carga"}, {"registro_Ref", 1}, {"status", "Ativo"}});
    Inserir("Entrega_item", {{"entrega_Ref", entrega}, {"produto_Desc", "CIMENTO"}, {"quantidade", 3}, {"status", "Ativo"}});
    // Declared before the print service, which receives its address, so it is destroyed after it.
    QWidget dono;
    TEmissaoRelatorioServidor impressao(&dono);
    std::vector<std::string> impressos, abertos;
    int fins = 0;
    impressao.ImprimirArquivoLocal = [&](const std::string& a) { impressos.push_back(a); };
    impressao.AbrirArquivo = [&](const std::string& a) { abertos.push_back(a); };
    impressao.Fim = [&] { ++fins; };
    TEmissaoRelatorioServidor::TPedido pedido;
    pedido.Nome = "Entrega";
    pedido.ReferenciaPadrao = 114;
    pedido.Tabela = "entrega";
    pedido.Filtro = "E.Referencia = " + std::to_string(entrega);
    pedido.ReferenciaLocal = 5;
    struct Caso {
        bool pdf, sempreArquivoLocal;
        const char* extensao;
    };
    // A PDF is opened only when the setting asks for one and the caller does not insist on local
    // printing. The third case has the setting on, yet gives a prepared report because
    // SempreArquivoLocal wins.
    for (const Caso& c : {Caso{false, false, ".fp3"}, Caso{true, false, ".pdf"}, Caso{true, true, ".fp3"}}) {
        SCOPED_TRACE(c.extensao);
        GetConfig()->VisualizarPedidoPdf = c.pdf;
        pedido.SempreArquivoLocal = c.sempreArquivoLocal;
        impressos.clear();
        abertos.clear();
        fins = 0;
        ASSERT_TRUE(impressao.Iniciar(pedido)) << Mensagens();
        EXPECT_TRUE(impressao.EmAndamento());
        // A request refused while another is running must not report an end of its own; the count
        // of exactly one below confirms that.
        EXPECT_FALSE(impressao.Iniciar(pedido));   // one request at a time
        ASSERT_TRUE(QTest::qWaitFor([&] { return fins > 0; }, qv::teste::kLimiteEsperaMs)) << Mensagens();
        EXPECT_EQ(fins, 1);
        EXPECT_FALSE(impressao.EmAndamento());
        const std::vector<std::string>& feito = std::string(c.extensao) == ".fp3" ? impressos : abertos;
        ASSERT_EQ(feito.size(), 1u) << Mensagens();
        EXPECT_EQ(std::filesystem::path(feito[0]).extension(), c.extensao);
        // The sum over both lists shows that nothing went out the other way as well.
        EXPECT_EQ(impressos.size() + abertos.size(), 1u);
    }
    // With the setting off, a report produced by mistake would go to local printing, so the empty
    // list checked below covers it.
    GetConfig()->VisualizarPedidoPdf = false;
    pedido.Tabela = "tabelaquenaoexiste";
    // Without this reset the wait would be satisfied at once by the end counted in the last case.
    fins = 0;
    impressos.clear();
    impressao.Iniciar(pedido);   // refused at once or by the process: the end comes either way
    ASSERT_TRUE(QTest::qWaitFor([&] { return fins > 0; }, qv::teste::kLimiteEsperaMs));
    EXPECT_TRUE(impressos.empty());
    EXPECT_NE(Mensagens().find("Erro ao Emitir Relatório. Emissão Abortada"), std::string::npos) << Mensagens();
}
