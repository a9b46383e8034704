// Delivery orders from the menu "Ordem de Entrega": a new order with a record, saved, passed on,
// delivered and stepped back; the record screen then refuses to change the record.
#include <gtest/gtest.h>

#include <QTest>

#include "commerce_routes.h"
#include "uComponentes.h"
#include "uDmOrdemEntregaCompleto.h"
#include "uFrmOrdemEntrega.h"
#include "uFrmRegistroCompleto.h"
#include "uJanelaTeste.h"
#include "uTelaComandosTeste.h"
#include "limite_espera.h"

namespace {

// Takes one delivery order from the main menu through its phases and back, and checks the stored
// order after each step. The fixture adds the commerce routes to the in-process server, registers
// the record screens and keeps the author used for direct inserts. The tela pointer stays null
// until the test has logged in and opened the menu entry, and clicar and abrirOrdem work only
// after that. The screen's handlers write the order, while ordem reads it straight from the
// server's store, so the screen is not checked against its own data.
class OrdemEntregaTela : public JanelaTeste {
protected:
    void SetUp() override
    {
        JanelaTeste::SetUp();
        qv::server::registerCommerceRoutes(*servidor);
        autor.company = demo.companyRef;
        autor.user = demo.userRef;
        RegistrarTelasRegistros();
    }
    void TearDown() override
    {
        // The delivery-order lookup is set through a free function and outlives the test, so it is
        // removed before the base closes down what it may depend on.
        DefinirItensOrdemEntrega(nullptr);
        JanelaTeste::TearDown();
    }
    // The result is dereferenced at once, so ref must name an order that is stored.
    nlohmann::json ordem(std::int64_t ref) { return *servidor->records().get(demo.companyRef, *qv::server::findTable("OrdemEntrega"), ref); }
    void clicar(const std::function<void()>& corpo) { ExecutarHandler(tela, nullptr, corpo); }
    std::string ultima() const
    {
        const auto m = gravador->Mensagens();
        return m.empty() ? std::string() : m.back().Texto;
    }
    void abrirOrdem(std::int32_t ref)
    {
        // The old rows are cleared first; with them still in the list, the wait for a count above
        // zero would end before the new search had answered. A failed ASSERT here leaves only this
        // helper, not the test that called it.
        tela->lvwListagem->clear();
        tela->btnBuscarClick(nullptr);
        ASSERT_TRUE(EsperarAte([&] { return tela->lvwListagem->count() > 0; }, qv::teste::kLimiteEsperaMs));
        tela->SelecionarItemPorReferencia(ref);
        tela->PosicionaTabelaPrincipal();
        clicar([&] { tela->btnAlterarClick(tela->lblbtnAlterar); });
        ASSERT_TRUE(EsperarAte([&] { return tela->isEmEdicao; }, qv::teste::kLimiteEsperaMs)) << mensagens();
    }

    qv::server::Author autor;
    TFrmOrdemEntrega* tela = nullptr;
};

} // namespace

TEST_F(OrdemEntregaTela, AnOrderFromTheMenuThroughItsPhases)
{
    const auto venda = servidor->records().insert(autor, *qv::server::findTable("registro"),
                                                  {{"tipoRegistro", "C"}, {"modeloRegistro", "IT"}, {"status", "Ativo"}});
    // The sale is its own first installment, so parcela_Ref has to hold its own reference. That
    // number exists only after the insert, hence the second write.
    servidor->records().update(autor, *qv::server::findTable("registro"), venda, {{"parcela_Ref", venda}});
    iniciarAteLogin();
    entrarComoDemo();
    ASSERT_TRUE(frmPrincipal->Botao(QStringLiteral("btnMenuOrdemEntrega"))->isEnabled());
    frmPrincipal->ClicarMenu(QStringLiteral("btnMenuOrdemEntrega"));
    tela = qobject_cast<TFrmOrdemEntrega*>(frmPrincipal->TelaAtiva());
    ASSERT_NE(tela, nullptr) << mensagens();
    // The screen opens under its title band.
    EXPECT_TRUE(tela->rtgFrmPadraoTitulo->isVisibleTo(tela));
    EXPECT_EQ(tela->lblFrmPadraoTitulo->text().toStdString(), "Ordem de Entrega");
    // The first search of the list ends (its panels stay disabled meanwhile) before "Inserir".
    ASSERT_TRUE(EsperarAte([&] { return tela->btnBuscar->isEnabled(); }, qv::teste::kLimiteEsperaMs)) << mensagens();
    // This replaces the dialog that picks a record: it receives the query, fills in the chosen row
    // and returns true for a choice made. It gives the same sale at each call, which is how the
    // second insert below meets the duplicate refusal. The weight of 300 is what the total must
    // show, once and not twice.
    tela->EscolherRegistro = [&](const std::string& recurso, nlohmann::json& linha) {
        EXPECT_NE(recurso.find("ordementrega=s&"), std::string::npos);
        linha = {{"Referencia", std::to_string(venda)}, {"Volumes", "2"}, {"Peso", "300"}, {"DataPrevisaoEntrega", ""},
                 {"Rota", "Centro"}, {"Endereco", "Rua A, 10"}};
        return true;
    };

    clicar([&] { tela->btnInserirClick(tela->lblbtnInserir); });
    ASSERT_TRUE(tela->isEmInsersao) << mensagens();
    EXPECT_EQ(tela->lblRepassar->text().toStdString(), "Repassar");
    EXPECT_FALSE(tela->lblbtnEntregue->isVisibleTo(tela));
    clicar([&] { tela->lblRepassarClick(); });
    EXPECT_EQ(ultima(), "Nenhuma entrega foi incluída.\rOperação abortada.");
    clicar([&] { tela->lblbtnEntregasInserirClick(); });
    clicar([&] { tela->lblbtnEntregasInserirClick(); });
    EXPECT_EQ(ultima(), "Documento já inserido, selecione outro para inserir.");
    ASSERT_EQ(tela->ListaEntregasFrame.size(), 1u);
    EXPECT_EQ(tela->lblTotalAlocado->text().toStdString(), "300");
    frmPrincipal->resize(1280, 720);
    // A short turn of the event loop lets the layout settle after the resize, before the fit is
    // measured.
    QTest::qWait(10);
    ConferirEncaixe(tela->AreaEdicao(), frmPrincipal, "tela_ordem_entrega");
    gravador->Responder(mrSim);
    clicar([&] { tela->btnGravarClick(nullptr); });
    ASSERT_FALSE(tela->isEmInsersao) << mensagens();

    qv::server::ReadQuery q;
    std::int32_t ref = 0;
    // The loop keeps the reference of the last order read. Only one has been stored, so that is
    // the order just saved.
    for (const std::string& s : servidor->records().read(demo.companyRef, *qv::server::findTable("OrdemEntrega"), q))
        ref = nlohmann::json::parse(s).value("referencia", 0);
    ASSERT_GT(ref, 0);
    TDmOrdemEntregaCompleto dm;
    ASSERT_TRUE(dm.BuscarItem("codregistro=" + std::to_string(venda)));
    ASSERT_EQ(dm.TabelaItem().recordCount(), 1) << "the record is on the order (no date sent as the empty date)";
    EXPECT_EQ(ItensOrdemEntrega().ItemVinculado(static_cast<std::int32_t>(venda)), qv::registro::TLeitura::Sim);

    struct Passo {
        TLabelClicavel* TFrmOrdemEntrega::*botao;
        const char* rotulo;
        const char* repassada;
        const char* efetuada;
    };
    // Each step starts from the state the previous one left, so the order of the rows matters. The
    // pair repassada and efetuada goes from Sim/Não to Sim/Sim, back to Sim/Não and then to
    // Não/Não. The caption is checked before the click, as the same label serves for going forward
    // and for stepping back.
    const Passo passos[] = {
        {&TFrmOrdemEntrega::lblRepassar, "Repassar", "Sim", "Não"},
        {&TFrmOrdemEntrega::lblbtnEntregue, "Entregue", "Sim", "Sim"},
        {&TFrmOrdemEntrega::lblbtnEntregue, "Voltar Fase Anterior", "Sim", "Não"},
        {&TFrmOrdemEntrega::lblRepassar, "Voltar Fase Anterior", "Não", "Não"},
    };
    for (const Passo& p : passos) {
        SCOPED_TRACE(p.rotulo);
        abrirOrdem(ref);
        // The search by code orders the list by the order's reference, which the list holds.
        EXPECT_EQ(mensagens().find("Indice não disponível"), std::string::npos) << mensagens();
        // The table holds pointers to members, not widgets, so the label is looked up on the open
        // screen at each step.
        TLabelClicavel* b = tela->*p.botao;
        ASSERT_TRUE(b->isVisibleTo(tela));
        EXPECT_EQ(b->text().toStdString(), p.rotulo);
        // Two Yes answers are ready before the click, enough for a step that asks twice.
        gravador->Responder(mrSim);
        gravador->Responder(mrSim);
        QTest::mouseClick(b, Qt::LeftButton);
        EXPECT_EQ(ordem(ref).value("repassada", ""), p.repassada) << mensagens();
        EXPECT_EQ(ordem(ref).value("efetuada", ""), p.efetuada) << mensagens() << ordem(ref).dump();
        // The next step opens the order from the list again, so a screen still in edit mode is
        // cancelled first.
        if (tela->isEmEdicao) clicar([&] { tela->btnCancelarClick(nullptr); });
    }
    EXPECT_EQ(ordem(ref).value("dataSaida", nlohmann::json()).is_null() || ordem(ref).value("dataSaida", "").rfind("1899", 0) == 0, true)
        << "stepping back clears the departure";

    // Lines that cannot be read are not shown as an empty order, and the order is not saved
    // without them (the save would delete them on the server).
    servidor->injectFault(qv::server::Fault::status500("GET", "OrdemEntregaItem", 0));
    // The order still opens in edit mode although its lines failed to load, which is why the save
    // has its own refusal below. The fault is lifted only after the opening, so that read is the
    // one that fails.
    abrirOrdem(ref);
    servidor->clearFaults();
    EXPECT_TRUE(tela->ListaEntregasFrame.empty());
    EXPECT_EQ(ultima(), "As entregas desta ordem não puderam ser lidas e não são mostradas.\r"
                        "Cancele e abra a ordem de novo antes de alterá-la.");
    gravador->Responder(mrSim);
    clicar([&] { tela->btnGravarClick(nullptr); });
    EXPECT_EQ(ultima(), "As entregas desta ordem não foram lidas; gravar agora as apagaria.\rCancele e abra a ordem de novo.");
    ASSERT_TRUE(dm.BuscarItem("codregistro=" + std::to_string(venda)));
    EXPECT_EQ(dm.TabelaItem().recordCount(), 1) << "the order keeps its line";
    clicar([&] { tela->btnCancelarClick(nullptr); });
    abrirOrdem(ref);
    EXPECT_EQ(tela->ListaEntregasFrame.size(), 1u) << "opened again, the lines are read and shown";
    clicar([&] { tela->btnCancelarClick(nullptr); });
}
