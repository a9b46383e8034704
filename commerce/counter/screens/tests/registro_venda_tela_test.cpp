// The online-order monitor against the stand-in and its simulated platforms: the list of orders,
// the alerts and their answers, the commands an order allows, phases, cancellation and payment
// type, the platforms' status panel and its fetch cadence (on a clock of the test's own), the
// order detail and the fit of the screen. Refresh cycles are run by the test, never waited out.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <filesystem>

#include "commerce_routes.h"
#include "integration_routes.h"
#include "online_order_routes.h"
#include "report_routes.h"
#include "shell_routes.h"
#include "uDmGerarRelatorio.h"
#include "row_access.h"
#include "uEncaixeTela.h"
#include "uFrmRegistroVenda.h"
#include "uLoading.h"
#include "uTesteDadosServidor.h"
#include "limite_espera.h"

namespace {

using Json = nlohmann::json;
using qv::server::OnlineOrder;
using qv::server::OnlineOrderPayment;

// Events are processed while waiting, so answers and timers can arrive; the result is false when
// the time runs out.
bool EsperarAte(const std::function<bool()>& f, int ms = qv::teste::kLimiteEsperaMs) { return QTest::qWaitFor(f, ms); }

// Runs the order monitor against a test server whose platforms are simulated. Tests act on the
// platforms through sim_, on the screen through Tela(), and on time through agora_, which moves
// only when a test or Ciclo moves it.
class RegistroVendaTest : public TesteDadosServidor {
protected:
    void RegistrarRotas(qv::server::Server& s) override
    {
        qv::server::registerShellRoutes(s);
        qv::server::registerReportRoutes(s);
        qv::server::registerCommerceRoutes(s);
        qv::server::registerIntegrationRoutes(s);
        // The simulator is shared with the server's routes: what a test queues here is what the
        // server later fetches, and what the routes were asked for can be read back.
        sim_ = qv::server::registerOnlineOrderRoutes(s);
    }
    void SetUp() override
    {
        TesteDadosServidor::SetUp();
        // The screen must not start its work by itself on creation, since the tests run each cycle
        // by hand. The flag is static, so TearDown puts it back for whatever runs next.
        TfrmRegistroVenda::IniciarAoCriar = false;
        // Reports are noted in abertos_ instead of being opened. The callback holds this fixture,
        // hence its removal in TearDown.
        TDmGerarRelatorio::DefinirAbrirArquivo([this](const std::string& a) { abertos_.push_back(a); });
        // A fixed start makes the times shown on the screen predictable.
        agora_ = QDateTime(QDate(2026, 3, 2), QTime(10, 0, 0));
    }
    void TearDown() override
    {
        // The screen's clock reads agora_ and its requests need the server, so it is destroyed
        // before either goes away.
        tela_.reset();
        // A test that stopped half way can leave the loading overlay up, and it would block the
        // next one.
        if (TLoading::Mostrado()) TLoading::Hide();
        TfrmRegistroVenda::IniciarAoCriar = true;
        TDmGerarRelatorio::DefinirAbrirArquivo({});
        TesteDadosServidor::TearDown();
    }
    std::int64_t Integracao(const std::string& nome)
    {
        // Returns the new row's reference, which the simulator and the screen both use to tell
        // integrations apart.
        return Inserir("Integracao", {{"nome", nome}, {"tipo", "MarketPlace"}, {"status", "Ativo"}});
    }
    TfrmRegistroVenda& Tela()
    {
        // Built on first use, so integrations and phases set up before the first call are the ones
        // it loads.
        if (!tela_) {
            tela_ = std::make_unique<TfrmRegistroVenda>();
            // The clock is replaced before the screen is shown, so nothing displayed comes from
            // the real time.
            tela_->Agora = [this] { return agora_; };
            tela_->resize(1280, 720);
            tela_->show();
        }
        return *tela_;
    }
    // One refresh cycle, ten seconds after the previous one, run to the end of its order read.
    void Ciclo()
    {
        // The clock moves first, which gives each cycle a time of its own; otherwise the label of
        // the previous cycle would already satisfy the wait below.
        agora_ = agora_.addSecs(10);
        const QString marca = agora_.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
        Tela().TimerIntegracaoTimer();
        EXPECT_TRUE(Tela().TimerIntegracao->isActive());   // the next cycle is planned
        EXPECT_EQ(Tela().TimerIntegracao->interval(), 10000);
        // The planned cycle is cancelled so that real time never starts one behind the test's
        // back.
        Tela().TimerIntegracao->stop();
        // The label gets its new time when the order read has ended, so everything the read fills
        // can be checked after this call. The ASSERT leaves only this helper; the calling test
        // goes on.
        ASSERT_TRUE(EsperarAte([&] { return Tela().lblUltimaAtualizacao->text().endsWith(marca); })) << Mensagens();
    }
    // The platform hands its queued orders to the server (what a fetch of the open platform does).
    void Buscar(std::int64_t integracao, const std::string& nome)
    {
        // Asks the server directly, without the screen, so orders can arrive whether or not the
        // platform is activated there.
        TDmIntegracaoExterno dm;
        ASSERT_TRUE(dm.ConsultaPedidosIntegracao("nomeintegracao=" + nome + "&integracaoref=" + std::to_string(integracao)));
    }
    // Builds one order with a card payment for each value. Amounts are kept in ten-thousandths, so
    // a value of 35 becomes 350000 and shows as R$ 35.00. Several values make the order come back
    // as several rows.
    OnlineOrder Pedido(std::int64_t integracao, const std::string& id, std::vector<std::int64_t> valores,
                       const std::string& tipoEntrega = "DELIVERY")
    {
        OnlineOrder o;
        o.integration = integracao;
        o.platformOrderId = id;
        o.customer = "Cliente " + id;
        o.document = "D" + id;
        o.deliveryType = tipoEntrega;
        for (std::int64_t v : valores) o.payments.push_back({"Cartão", v * 10000, 0, 0, 0});
        return o;
    }
    // Column 2 carries the customer's name, which Pedido derives from the order id. The first
    // match is returned, or null when none is listed.
    QTreeWidgetItem* Item(const QString& razao)
    {
        for (int i = 0; i < Tela().lvwVendas->topLevelItemCount(); ++i)
            if (Tela().lvwVendas->topLevelItem(i)->text(2) == razao) return Tela().lvwVendas->topLevelItem(i);
        return nullptr;
    }
    // Changing the current item does not raise a click, so the handler that refreshes the commands
    // is called explicitly.
    void Selecionar(const QString& razao)
    {
        QTreeWidgetItem* it = Item(razao);
        ASSERT_NE(it, nullptr) << razao.toStdString();
        Tela().lvwVendas->setCurrentItem(it);
        Tela().lvwVendasItemClick();
    }
    // The blank after the route name keeps a route from matching a longer one that begins with the
    // same letters. The order of the calls is kept.
    std::vector<std::string> Acoes(const std::string& rota)
    {
        std::vector<std::string> r;
        for (const std::string& a : sim_->actions())
            if (a.rfind(rota + " ", 0) == 0) r.push_back(a);
        return r;
    }
    // The overlay covers a running request, so its disappearance marks the end of the operation.
    void EsperarLivre() { ASSERT_TRUE(EsperarAte([] { return !TLoading::Mostrado(); })) << Mensagens(); }

    std::shared_ptr<qv::server::OnlineOrderSimulator> sim_;
    std::unique_ptr<TfrmRegistroVenda> tela_;
    QDateTime agora_;
    std::vector<std::string> abertos_;
};

// An order row as the server lists it.
Json Linha(std::int64_t parcela, double valor, const std::string& razao, Json extra = Json::object())
{
    // Rows with the same parcela_Ref belong to one order: parcela 4 gives referencia 41 in each of
    // its rows. The extra fields are merged last and so replace the defaults.
    Json r{{"referencia", parcela * 10 + 1}, {"parcela_Ref", parcela}, {"valorTotal", valor}, {"empresa_Razao", razao},
           {"origem", "IFOOD"},          {"statusVenda", "Novo"},    {"alerta", false},      {"tipoDocumento_Ref", 0}};
    r.update(extra);
    return r;
}

} // namespace

// Checks how rows are grouped into orders and which order stays selected as the set changes, first
// with simulated orders and then with fixed server answers.
TEST_F(RegistroVendaTest, ListaUmItemPorPedidoComTotalSomadoESelecaoMantida)
{
    const auto ifood = Integracao("IFOOD");
    sim_->queueOrder(Pedido(ifood, "P1", {10, 20, 5}));
    sim_->queueOrder(Pedido(ifood, "P2", {7}));
    sim_->queueOrder(Pedido(ifood, "P3", {3, 4}));
    // The server must hold the orders before the cycle reads them.
    Buscar(ifood, "IFOOD");
    Ciclo();
    ASSERT_EQ(Tela().lvwVendas->topLevelItemCount(), 3);
    // Three payments of 10, 20 and 5 show as one item of 35, and 3 plus 4 as one of 7.
    EXPECT_EQ(Item("Cliente P1")->text(6), "R$ 35.00");
    EXPECT_EQ(Item("Cliente P3")->text(6), "R$ 7.00");
    EXPECT_EQ(Item("Cliente P1")->text(1), "IFOOD");
    EXPECT_TRUE(Tela().rtgComando->isEnabled());   // the first read ended: the screen is usable

    // the selection follows the order through a refresh, with multi-row orders before it
    Selecionar("Cliente P3");
    sim_->queueOrder(Pedido(ifood, "P4", {1}));
    Buscar(ifood, "IFOOD");
    Ciclo();
    ASSERT_EQ(Tela().lvwVendas->topLevelItemCount(), 4);
    // P1 takes three rows of the answer but one item of the list, so a selection restored by row
    // number would land elsewhere.
    EXPECT_EQ(Tela().lvwVendas->currentItem()->text(2), "Cliente P3");

    // Sets the server answers: the selected order gone gives the first; rows before the first
    // key are not listed; a key that comes back starts a second item; the zero date is blank.
    struct Caso {
        const char* nome;
        Json linhas;
        std::vector<QString> razoes;
        std::vector<QString> totais;
        QString selecionada;
    } casos[] = {
        {"selecionado sumiu",
         Json::array({Linha(1, 2.5, "A"), Linha(1, 2.5, "A"), Linha(2, 1, "B")}),
         {"A", "B"},
         {"R$ 5.00", "R$ 1.00"},
         "A"},
        {"linha sem pedido e chave que volta",
         Json::array({Linha(0, 9, "Z"), Linha(5, 1, "C"), Linha(6, 2, "D"), Linha(5, 4, "C")}),
         {"C", "D", "C"},
         {"R$ 1.00", "R$ 2.00", "R$ 4.00"},
         "C"},
    };
    // In the first set the selected P3 is gone and A, with 2.5 twice, totals 5. In the second the
    // keys run 0, 5, 6, 5: the row with key 0 is dropped, and since only neighbouring rows are
    // joined, key 5 gives two items of 1 and 4 instead of one of 5.
    for (const Caso& c : casos) {
        // From here on the fixed answer replaces the simulated orders for this path.
        Responder("Vendas/", c.linhas.dump());
        Ciclo();
        ASSERT_EQ(Tela().lvwVendas->topLevelItemCount(), static_cast<int>(c.razoes.size())) << c.nome;
        for (std::size_t i = 0; i < c.razoes.size(); ++i) {
            EXPECT_EQ(Tela().lvwVendas->topLevelItem(int(i))->text(2), c.razoes[i]) << c.nome;
            EXPECT_EQ(Tela().lvwVendas->topLevelItem(int(i))->text(6), c.totais[i]) << c.nome;
        }
        EXPECT_EQ(Tela().lvwVendas->currentItem()->text(2), c.selecionada) << c.nome;
    }
    Responder("Vendas/", Json::array({Linha(8, 1, "E", {{"dataPrevisaoEntrega", "1899-12-30T00:00:00"}})}).dump());
    Ciclo();
    // The date 1899-12-30 is the zero of the date type, meaning that no forecast was given.
    EXPECT_TRUE(Tela().lvwVendas->topLevelItem(0)->text(5).isEmpty());

    // an empty set clears the list and raises nothing
    Responder("Vendas/", "\"Sem registros!\"");
    Ciclo();
    EXPECT_EQ(Tela().lvwVendas->topLevelItemCount(), 0);
    EXPECT_TRUE(Tela().ListaAlerta.empty());
    EXPECT_TRUE(Tela().rtgAlerta->isHidden());
}

// Follows one alert from its first showing, through a confirmation that fails, to one that
// succeeds. Confirmado is the state that decides whether a later cycle shows it again.
TEST_F(RegistroVendaTest, AlertaApresentadoUmaVezEConfirmacaoQueFalhouVoltaNaProximaLeitura)
{
    const auto ifood = Integracao("IFOOD");
    auto p = Pedido(ifood, "C1", {50});
    p.alertKind = "CONFIRMAPEDIDO";
    p.alertText = "Novo pedido C1";
    sim_->queueOrder(p);
    Buscar(ifood, "IFOOD");
    Ciclo();
    ASSERT_FALSE(Tela().rtgAlerta->isHidden());
    EXPECT_EQ(Tela().lblAlertaTitulo->text(), "Confirma Pedido");
    EXPECT_EQ(Tela().btnAlertaRetorno->text(), "Confirma Pedido");
    // A confirmation has a single possible answer, so the second button stays hidden.
    EXPECT_TRUE(Tela().btnAlertaRetorno2->isHidden());
    EXPECT_EQ(Tela().lblAlertaDocumento->text(), "Documento : DC1");
    // The list is locked while an alert waits, so that no other order is worked on under the
    // panel.
    EXPECT_FALSE(Tela().lvwVendas->isEnabled());
    Ciclo();   // the same log row again: still one alert
    ASSERT_EQ(Tela().ListaAlerta.size(), 1u);

    // the platform refuses the first confirmation: the alert stays pending and comes back
    qv::server::Fault f;
    f.kind = qv::server::Fault::Kind::Status500;
    f.pathContains = "ConfirmaPedidoIntegracao";
    f.times = 0;
    servidor_->injectFault(f);
    Tela().btnAlertaRetorno->click();
    // The confirmation is carried out inside click(), so the fault can be taken away at once and
    // will not touch the next cycle.
    servidor_->clearFaults();
    // The panel closes even though the request failed; the alert remains in the list unconfirmed
    // and the order keeps its state.
    EXPECT_TRUE(Tela().rtgAlerta->isHidden());
    EXPECT_FALSE(Tela().ListaAlerta[0].Confirmado);
    EXPECT_EQ(sim_->orderStatus("C1"), "Novo");
    Ciclo();
    ASSERT_FALSE(Tela().rtgAlerta->isHidden());
    Tela().btnAlertaRetorno->click();
    EXPECT_TRUE(Tela().ListaAlerta[0].Confirmado);
    EXPECT_EQ(sim_->orderStatus("C1"), "Confirmado");
    const auto confirmacoes = Acoes("ConfirmaPedidoIntegracao");
    ASSERT_FALSE(confirmacoes.empty());
    // The last call is the one that succeeded, so it is the one examined. It has to name both the
    // order and the log row that raised the alert.
    EXPECT_NE(confirmacoes.back().find("idpedido=C1"), std::string::npos);
    EXPECT_NE(confirmacoes.back().find("logref=" + std::to_string(Tela().ListaAlerta[0].LogRef)), std::string::npos);
    Ciclo();
    EXPECT_TRUE(Tela().rtgAlerta->isHidden());
    EXPECT_TRUE(Tela().lvwVendas->isEnabled());
}

TEST_F(RegistroVendaTest, CancelamentoPedidoPelaPlataformaRespondeComOProprioPedidoDoAlerta)
{
    const auto ifood = Integracao("IFOOD");
    // The "&" and "/" in this id would break up a request path if sent as they are; finding the
    // whole id on the server side proves that it was escaped.
    sim_->queueOrder(Pedido(ifood, "X&1/2", {10}));
    sim_->queueOrder(Pedido(ifood, "Y", {20}));
    sim_->queueOrder(Pedido(ifood, "W", {30}));
    Buscar(ifood, "IFOOD");
    // Three alerts wait together and are shown one at a time, in this order; each answer followed
    // by a cycle brings the next.
    sim_->queueAlert("X&1/2", "CANCELAMENTONEGARAPROVAR", "Cliente pediu cancelamento");
    sim_->queueAlert("Y", "CANCELAMENTONEGARAPROVAR", "Cancelamento Y");
    sim_->queueAlert("W", "AvisoQualquer", "Entregador a caminho");
    Ciclo();
    // Each answer: the button pressed, the order whose state follows, the route called.
    struct Caso {
        const char* id;
        bool segundo;
        const char* status;
        const char* funcao;
    } casos[] = {{"X&1/2", false, "Cancelado", "Aceitar"}, {"Y", true, "Novo", "Negar"}};
    for (const Caso& c : casos) {
        ASSERT_FALSE(Tela().rtgAlerta->isHidden()) << c.id;
        EXPECT_EQ(Tela().lblAlertaTitulo->text(), "Cancelamento Pedido");
        EXPECT_EQ(Tela().btnAlertaRetorno->text(), "Aceita Cancelamento");
        EXPECT_FALSE(Tela().btnAlertaRetorno2->isHidden());
        EXPECT_EQ(Tela().btnAlertaRetorno2->text(), "Nega Cancelamento");
        Tela().lvwVendas->setCurrentItem(Item("Cliente W"));   // another order selected: the answer is still the alert's
        // Cleared for each case so that a[0] is the call made by this answer.
        sim_->clearActions();
        (c.segundo ? Tela().btnAlertaRetorno2 : Tela().btnAlertaRetorno)->click();
        // Both conditions are needed: the call may be recorded before the screen has dealt with
        // its answer.
        ASSERT_TRUE(EsperarAte([&] { return !Acoes("CancelarPedidoIntegracao").empty() && !TLoading::Mostrado(); }));
        const auto a = Acoes("CancelarPedidoIntegracao");
        EXPECT_NE(a[0].find(std::string("funcaocancelamentointegracao=") + c.funcao), std::string::npos) << a[0];
        EXPECT_NE(a[0].find(std::string("idpedido=") + c.id), std::string::npos) << a[0];
        EXPECT_EQ(sim_->orderStatus(c.id), c.status);
        Ciclo();
    }
    // a plain message after them: "Mensagem Recebida", acknowledged on the log
    ASSERT_FALSE(Tela().rtgAlerta->isHidden());
    EXPECT_EQ(Tela().lblAlertaTitulo->text(), "Mensagem");
    EXPECT_EQ(Tela().btnAlertaRetorno->text(), "Mensagem Recebida");
    EXPECT_TRUE(Tela().btnAlertaRetorno2->isHidden());
    Tela().btnAlertaRetorno->click();
    Ciclo();
    EXPECT_TRUE(Tela().rtgAlerta->isHidden());
    // Nothing may be left pending, neither the two requests nor the plain message.
    for (const TAlerta& a : Tela().ListaAlerta) EXPECT_TRUE(a.Confirmado) << a.idPedido;
}

// Feeds the screen one order per case and checks the phase, cancel and finalise buttons that the
// order's state, delivery type and payment type allow.
TEST_F(RegistroVendaTest, ComandosSeguemEstadoETipoDeEntrega)
{
    const auto ifood = Integracao("IFOOD");
    std::vector<Json> fases;
    // Entry i is the delivery filter of phase i; a phase may list several types separated by
    // commas.
    const char* tipos[] = {"DELIVERY,TAKEOUT", "DELIVERY", "TAKEOUT", "DELIVERY,TAKEOUT", "DELIVERY,TAKEOUT",
                           "DELIVERY,TAKEOUT", "DELIVERY,TAKEOUT"};
    for (int i = 0; i < 7; ++i) {
        const QString n = QString::number(i + 1);
        fases.push_back({{"variavel", "SetarPedido"}, {"valor", ("Fase " + n).toStdString()},
                         {"funcao", ("F" + n).toStdString()}, {"tipoEntregaPedido", tipos[i]}});
    }
    // Only rows whose variavel is SetarPedido are phases, so seven of the eight rows are kept.
    fases.push_back({{"variavel", "Outra"}, {"valor", "ignorada"}, {"funcao", "X"}});
    sim_->setPhases(ifood, fases);
    // Creating the screen reads the phases, so this comes after setPhases.
    Tela();
    ASSERT_EQ(Tela().ListaStatusIntegracao.size(), 1u);
    ASSERT_EQ(Tela().ListaStatusIntegracao[0]->SetarPedido.size(), 7u);

    // Phases are offered for Novo alone: DELIVERY leaves out index 2, which is for TAKEOUT, and
    // TAKEOUT leaves out index 1; without a delivery type none fits. Cancelling ends with Entregue
    // or Cancelado. Finalising depends on the payment type only and is offered while it is 0.
    struct Caso {
        const char* status;
        const char* entrega;
        int tipoDocumento;
        std::vector<int> fases;   // buttons shown (0-based)
        bool cancelar, finalizar;
    } casos[] = {
        {"Novo", "DELIVERY", 0, {0, 1, 3, 4}, true, true},
        {"Novo", "TAKEOUT", 3, {0, 2, 3, 4}, true, false},
        {"Novo", "", 0, {}, true, true},
        {"Entregando", "DELIVERY", 0, {}, true, true},
        {"Entregue", "DELIVERY", 0, {}, false, true},
        {"Cancelado", "DELIVERY", 2, {}, false, false},
    };
    for (const Caso& c : casos) {
        Responder("Vendas/", Json::array({Linha(4, 10, "Q",
                                                 {{"statusVenda", c.status},
                                                  {"tipoEntregaPedido", c.entrega},
                                                  {"tipoDocumento_Ref", c.tipoDocumento},
                                                  {"integracao_Ref", ifood}})})
                                 .dump());
        // The single order becomes the selected one by itself, so its commands are up to date
        // without a click.
        Ciclo();
        const std::string nome = std::string(c.status) + "/" + c.entrega;
        // There are seven phases but five buttons, so the last two phases have no button to show.
        for (int i = 0; i < 5; ++i) {
            const bool mostrado = std::find(c.fases.begin(), c.fases.end(), i) != c.fases.end();
            EXPECT_EQ(!Tela().btnFase[i]->isHidden(), mostrado) << nome << " fase " << i;
            if (mostrado) {
                EXPECT_EQ(Tela().btnFase[i]->text(), QString("Fase %1").arg(i + 1)) << nome;
                // A button's place comes from its own index and not from how many are visible: for
                // Novo with DELIVERY the buttons stand at 5, 90, 260 and 345, with a gap where
                // index 2 is hidden.
                EXPECT_EQ(Tela().btnFase[i]->x(), 5 + 85 * i) << nome;
            }
        }
        EXPECT_EQ(Tela().btnComandoCancelamento->isEnabled(), c.cancelar) << nome;
        EXPECT_EQ(!Tela().btnComandoFaseFinalizar->isHidden(), c.finalizar) << nome;
    }
}

// Contrasts a phase that is sent directly with one that first asks for an option. Both need the
// platform activated on the screen.
TEST_F(RegistroVendaTest, FaseComESemOpcoesExigePlataformaAtiva)
{
    const auto ifood = Integracao("IFOOD");
    sim_->setPhases(ifood, {{{"variavel", "SetarPedido"}, {"valor", "Preparando"}, {"funcao", "Preparar"}, {"tipoEntregaPedido", "DELIVERY"}},
                            {{"variavel", "SetarPedido"}, {"valor", "Despachar"}, {"funcao", "SelecionarOpcaoEntrega"}, {"tipoEntregaPedido", "DELIVERY"}}});
    // The options are stored under the phase's own funcao, which is how the second phase comes to
    // have some and the first none.
    sim_->setOptions(ifood, "SelecionarOpcaoEntrega", {{{"referencia", 1}, {"variavel", "MotoProprio"}, {"valor", "Moto própria"}},
                                                       {{"referencia", 2}, {"variavel", "Parceiro"}, {"valor", "Entregador parceiro"}}});
    sim_->queueOrder(Pedido(ifood, "F1", {12}));
    Buscar(ifood, "IFOOD");
    Ciclo();
    Selecionar("Cliente F1");
    ASSERT_FALSE(Tela().btnFase[0]->isHidden());
    Tela().btnFase[0]->click();
    // The order can be selected and its buttons are shown, but nothing is sent while the platform
    // is not activated.
    EXPECT_TRUE(Mostrou("Ative a plataforma, IFOOD, antes de setar a venda.")) << Mensagens();

    // activated (validation "OK", login, fetch, the status read after the wait)
    TStatusIntegracao& e = *Tela().ListaStatusIntegracao[0];
    // The same label activates and deactivates the platform. The login is answered asynchronously,
    // and the timer running shows that it has arrived.
    e.lbl[0]->click();
    ASSERT_TRUE(EsperarAte([&] { return e.TimerAposLogin->isActive(); })) << Mensagens();
    EXPECT_EQ(e.TimerAposLogin->interval(), 5000);
    // Called directly to spare the test the five seconds of the timer.
    Tela().AposLogin(e);
    ASSERT_TRUE(e.Ativado);

    Tela().btnFase[0]->click();
    EsperarLivre();
    EXPECT_EQ(sim_->orderStatus("F1"), "Preparando");

    Tela().btnFase[1]->click();
    ASSERT_TRUE(EsperarAte([&] { return !Tela().rtgOpcoes->isHidden(); })) << Mensagens();
    EXPECT_EQ(Tela().lblOpcoes->text(), "Selecione a Opção e pressione o botão  \"Enviar\"");
    ASSERT_EQ(Tela().lvwOpcoes->count(), 2);
    // The first option is preselected, so sending without choosing would take it.
    EXPECT_EQ(Tela().lvwOpcoes->currentRow(), 0);
    EXPECT_FALSE(Tela().lvwVendas->isEnabled());
    // Picking the second row proves that the selection is what gets sent: the order's state
    // becomes that option's text.
    Tela().lvwOpcoes->setCurrentRow(1);
    Tela().btnOpcoesEnviar->click();
    EsperarLivre();
    EXPECT_EQ(sim_->orderStatus("F1"), "Entregador parceiro");
    EXPECT_TRUE(Tela().lvwVendas->isEnabled());

    // a refused phase request says so
    qv::server::Fault f;
    f.kind = qv::server::Fault::Kind::Status500;
    f.pathContains = "SetarPedidoFaseIntegracao";
    servidor_->injectFault(f);
    // Earlier messages are dropped, so the one found below must come from the refused request.
    mensagens_->Limpar();
    Tela().btnFase[0]->click();
    EsperarLivre();
    EXPECT_TRUE(Mostrou("Selectione uma venda para executar o procedimento.")) << Mensagens();
}

TEST_F(RegistroVendaTest, CancelamentoComMotivoOuRecusadoEFinalizacaoComFormaDePagamento)
{
    const auto ifood = Integracao("IFOOD");
    // This is the only payment type in the company, so the finalising list further down has
    // exactly one entry.
    const auto dinheiro = Inserir("TipoDocumento", {{"descricao", "Dinheiro"}, {"status", "Ativo"}});
    sim_->queueOrder(Pedido(ifood, "K&1/2", {15}));
    sim_->queueOrder(Pedido(ifood, "K2", {5}));
    Buscar(ifood, "IFOOD");
    Ciclo();

    Selecionar("Cliente K&1/2");
    Tela().btnComandoCancelamento->click();
    // The reasons come from the platform, so the panel opens only after they have been fetched.
    ASSERT_TRUE(EsperarAte([&] { return !Tela().rtgCancelamento->isHidden(); })) << Mensagens();
    EXPECT_EQ(Tela().lblCancelamento->text(), "Selecione o Motivo e pressione o botão  \"Cancelar Pedido\"");
    ASSERT_EQ(Tela().lvwCancelamento->count(), 2);
    Tela().lvwCancelamento->setCurrentRow(1);
    Tela().btnCancelamentoOK->click();
    EsperarLivre();
    EXPECT_EQ(sim_->orderStatus("K&1/2"), "Cancelado");
    const auto a = Acoes("CancelarPedidoIntegracao");
    // The route has been called twice by now, and the chosen reason travels in the second call:
    // row 1 is the one with code 502.
    ASSERT_EQ(a.size(), 2u);
    EXPECT_NE(a[1].find("codigocancelamento=502"), std::string::npos) << a[1];
    EXPECT_NE(a[1].find("razaocancelamento=Pedido em duplicidade"), std::string::npos) << a[1];
    EXPECT_TRUE(Tela().lvwVendas->isEnabled());

    // a platform that allows no cancellation: the message and no panel
    sim_->setReasons(ifood, {{{"referencia", 1}, {"variavel", "SEMCANCELAMENTO"}, {"valor", "-"}}});
    // The cycle refreshes the list after the first order's cancellation, before the second one is
    // selected.
    Ciclo();
    Selecionar("Cliente K2");
    Tela().btnComandoCancelamento->click();
    EsperarLivre();
    EXPECT_TRUE(Mostrou("Esta venda não permite cancelamento. Cancelamento Abortado.")) << Mensagens();
    // A reason list that says SEMCANCELAMENTO ends the command before any panel opens, so the
    // order stays Novo.
    EXPECT_TRUE(Tela().rtgCancelamento->isHidden());
    EXPECT_EQ(sim_->orderStatus("K2"), "Novo");

    // finalising (Enter in the list): the payment type lands on the order's record and
    // "Finalizar" goes away
    ASSERT_FALSE(Tela().btnComandoFaseFinalizar->isHidden());
    // a change the server refuses: its message, the order as it was and "Finalizar" still there
    servidor_->injectFault(qv::server::Fault::status500("", "AlterarFormaPagamento"));
    // The fault set above hits a single request: the second attempt further down succeeds without
    // its being cleared.
    Tela().btnComandoFaseFinalizar->click();
    ASSERT_FALSE(Tela().rtgFinalizar->isHidden());
    ASSERT_EQ(Tela().lvwFinalizar->count(), 1);
    mensagens_->Limpar();
    // Return in the list must do the same as the confirming button.
    QTest::keyClick(Tela().lvwFinalizar, Qt::Key_Return);
    EsperarLivre();
    // The wording belongs to the server, so the test only asks that some message was shown.
    EXPECT_FALSE(mensagens_->Mensagens().empty());
    // Read from the server's record rather than from the screen, to be sure that nothing was
    // changed.
    EXPECT_NE(qv::server::integer(*servidor_->records().get(demo_.companyRef, *qv::server::findTable("registro"),
                                                              sim_->orderKey("K2")),
                                  "tipoDocumento_Ref"),
              dinheiro);
    EXPECT_FALSE(Tela().btnComandoFaseFinalizar->isHidden());
    Tela().btnComandoFaseFinalizar->click();
    ASSERT_FALSE(Tela().rtgFinalizar->isHidden());
    ASSERT_EQ(Tela().lvwFinalizar->count(), 1);
    QTest::keyClick(Tela().lvwFinalizar, Qt::Key_Return);
    EXPECT_TRUE(Tela().rtgFinalizar->isHidden());
    auto registro = servidor_->records().get(demo_.companyRef, *qv::server::findTable("registro"), sim_->orderKey("K2"));
    ASSERT_TRUE(registro.has_value());
    // The chosen type is now on the stored record of the order.
    EXPECT_EQ(qv::server::integer(*registro, "tipoDocumento_Ref"), dinheiro);
    Ciclo();
    Selecionar("Cliente K2");
    // With a payment type other than 0 on the order, there is nothing left to finalise.
    EXPECT_TRUE(Tela().btnComandoFaseFinalizar->isHidden());
}

// Takes the status panel through its states: not validated, open, closed but still polled, open
// again, and switched off. The counts of ConsultaPedidosIntegracao calls show when the platform is
// really asked.
TEST_F(RegistroVendaTest, PainelDeStatusAtivacaoCadenciaEDesativacao)
{
    const auto ifood = Integracao("IFOOD");
    const auto tray = Integracao("TRAY");
    // An integration with a name the panel does not know gets no row, hence two rows for three
    // integrations.
    Integracao("OUTRA");
    sim_->setValidation(tray, "Chave da loja não informada");
    Tela();
    ASSERT_EQ(Tela().ListaStatusIntegracao.size(), 2u);
    TStatusIntegracao& i = *Tela().ListaStatusIntegracao[0];
    TStatusIntegracao& t = *Tela().ListaStatusIntegracao[1];
    // The name is built from the integration, the label's slot counted from 1, and the row: slot 1
    // of row 0 gives 10 and of row 1 gives 11.
    EXPECT_EQ(i.lbl[0]->objectName(), "IFOOD_lbl10");
    EXPECT_EQ(t.lbl[0]->objectName(), "TRAY_lbl11");

    // validation not "OK": the reason, no login
    t.lbl[0]->click();
    EXPECT_EQ(t.lblInfo->text(), "Chave da loja não informada");
    EXPECT_TRUE(Acoes("IntegracaoLogin").empty());

    // open, with a reopening notice (hidden while open) and a fetch interval of 60 s
    sim_->setStatusRows(ifood, {{{"tipoStatus", "PRINCIPAL"}, {"operacao", "Loja"}, {"status", "ABERTO"}, {"codigos", "1"},
                                 {"mensagemTitulo", "Aberta"}, {"mensagemSubTitulo", "Sub"}, {"mensagemDescricao", "Desc"}},
                                {{"tipoStatus", "REABERTURA"}, {"codigos", "R1"}, {"status", "X"}},
                                {{"tipoStatus", "RECONEXAO"}, {"codigos", "60"}}});
    // Activation goes through validation and login and then waits on a timer before the status is
    // read, so the info text first shows what the login answered.
    i.lbl[0]->click();
    ASSERT_TRUE(EsperarAte([&] { return i.TimerAposLogin->isActive(); })) << Mensagens();
    EXPECT_EQ(i.lblInfo->text(), QString("Loja IFOOD %1").arg(ifood));
    // Runs the step the timer would start, which reads the status rows set above.
    Tela().AposLogin(i);
    EXPECT_TRUE(i.Ativado);
    EXPECT_EQ(i.lbl[0]->text(), "Desativar");
    EXPECT_EQ(i.lblInfo->text(), "Aberto");
    EXPECT_FALSE(i.lbl[2]->isHidden());
    EXPECT_FALSE(i.lbl[3]->isHidden());
    // The reopening notice exists in the answer but has no use while the shop is open.
    EXPECT_TRUE(i.lbl[1]->isHidden());
    QApplication::processEvents();
    // slot 1 outermost on the right, then 3 and 4 towards the info text
    EXPECT_GT(i.lbl[0]->x(), i.lbl[2]->x());
    EXPECT_GT(i.lbl[2]->x(), i.lbl[3]->x());
    EXPECT_GT(i.lbl[3]->x(), i.lblInfo->x());
    // Taken from the codigos of the RECONEXAO row; it is the minimum time between two fetches.
    EXPECT_EQ(i.IntervaloAcessoSegundos, 60);

    // "Interrupção" lists what "Mensagens" lists
    i.lbl[3]->click();
    EXPECT_EQ(Tela().lblApresentaMensagem->text(), "Interrupções");
    // Only the PRINCIPAL row is a message; the reopening and reconnection rows drive the panel and
    // are not listed.
    ASSERT_EQ(Tela().lvwApresentaMensagem->topLevelItemCount(), 1);
    EXPECT_EQ(Tela().lvwApresentaMensagem->topLevelItem(0)->text(0), "Loja : 1");
    EXPECT_EQ(Tela().lvwApresentaMensagem->topLevelItem(0)->text(3), "Sub : Desc");
    Tela().btnApresentaMensagemRetorno->click();

    // "Mensagens" and "Log Conexão" (the connection log the platform's answers left)
    i.lbl[2]->click();
    EXPECT_EQ(Tela().lblApresentaMensagem->text(), "Mensagens");
    ASSERT_EQ(Tela().lvwApresentaMensagem->topLevelItemCount(), 1);
    EXPECT_EQ(Tela().lvwApresentaMensagem->topLevelItem(0)->text(2), "Aberta");
    EXPECT_FALSE(Tela().lvwVendas->isEnabled());
    Tela().btnApresentaMensagemRetorno->click();
    // Closing the message panel is what gives the order list back.
    EXPECT_TRUE(Tela().lvwVendas->isEnabled());
    i.lbl[4]->click();
    EXPECT_EQ(Tela().lblApresentaMensagem->text(), "Log Conexão");
    ASSERT_GE(Tela().lvwApresentaMensagem->topLevelItemCount(), 2);   // the login and the fetch
    bool login = false;
    // The log also holds the fetch, and the order of its rows is not relied on, so the login is
    // searched for.
    for (int n = 0; n < Tela().lvwApresentaMensagem->topLevelItemCount(); ++n)
        login = login || Tela().lvwApresentaMensagem->topLevelItem(n)->text(0).endsWith(" : Login");
    EXPECT_TRUE(login);
    Tela().btnApresentaMensagemRetorno->click();

    // a cycle every 10 s, the platform asked once a minute
    sim_->clearActions();
    // Counting starts now, so cycle n falls at n times 10 seconds.
    Tela().ListaStatusIntegracao[0]->UltimoAcessoLoja = agora_;
    std::vector<int> ciclosComBusca;
    for (int n = 1; n <= 14; ++n) {
        const std::size_t antes = Acoes("ConsultaPedidosIntegracao").size();
        Ciclo();
        if (Acoes("ConsultaPedidosIntegracao").size() > antes) ciclosComBusca.push_back(n);
    }
    // At cycle 6 exactly 60 seconds have passed, which is not yet past the interval; cycle 7, at
    // 70, fetches and restarts the count. Cycle 13 is again at exactly 60 and cycle 14 fetches.
    EXPECT_EQ(ciclosComBusca, (std::vector<int>{7, 14}));   // past 60 s: at 70 s and at 140 s

    // closed: orange, the reopening notice shown, still polled
    sim_->setStatusRows(ifood, {{{"tipoStatus", "PRINCIPAL"}, {"operacao", "Loja"}, {"status", "FECHADO"}, {"codigos", "2"}},
                                {{"tipoStatus", "REABERTURA"}, {"codigos", "R1"}},
                                {{"tipoStatus", "RECONEXAO"}, {"codigos", "x"}}});
    // The last fetch was in cycle 14, so seven more cycles are needed before the platform is asked
    // again and the closed status is seen.
    for (int n = 0; n < 7; ++n) Ciclo();
    EXPECT_FALSE(i.Ativado);
    // Ativado is off while the shop is closed, and this second flag is what keeps the polling
    // going so that a reopening is noticed.
    EXPECT_TRUE(i.ReativarStatus);
    EXPECT_EQ(i.lbl[0]->text(), "Ativar");
    EXPECT_EQ(i.lblInfo->text(), "Fechado - Verifique Mensagens");
    EXPECT_FALSE(i.lbl[1]->isHidden());
    EXPECT_EQ(i.IntervaloAcessoSegundos, 0);   // not a number: asked at every cycle
    sim_->clearActions();
    Ciclo();
    Ciclo();
    // With an interval of 0 each of the two cycles makes its own fetch.
    EXPECT_EQ(Acoes("ConsultaPedidosIntegracao").size(), 2u);

    // deactivated: no request, no more fetches
    sim_->setStatusRows(ifood, {{{"tipoStatus", "PRINCIPAL"}, {"status", "ABERTO"}}});
    // One cycle is enough for the reopening to be seen, because the interval is still 0 at this
    // point.
    Ciclo();
    ASSERT_EQ(i.lbl[0]->text(), "Desativar");
    sim_->clearActions();
    i.lbl[0]->click();
    EXPECT_EQ(i.lblInfo->text(), "Desativado");
    EXPECT_FALSE(i.Ativado);
    // Both flags must be down: with this one left up the platform would go on being polled as if
    // merely closed.
    EXPECT_FALSE(i.ReativarStatus);
    for (int s = 1; s < 5; ++s) EXPECT_TRUE(i.lbl[s]->isHidden()) << s;
    for (int n = 0; n < 3; ++n) Ciclo();
    // Covers the click itself as well as the three cycles, since the actions were cleared before
    // both.
    EXPECT_TRUE(sim_->actions().empty());
}

// Two integrations share one platform name, so the name alone cannot identify a row; lookups and
// login answers have to go by the reference.
TEST_F(RegistroVendaTest, DuasIntegracoesDaMesmaPlataformaERespostasTardiasDeLogin)
{
    const auto a = Integracao("IFOOD");
    const auto b = Integracao("IFOOD");
    const auto t = Integracao("TRAY");
    // Only the second integration has a phase, so a button showing its text proves that the order
    // was matched by reference and not by the shared name.
    sim_->setPhases(b, {{{"variavel", "SetarPedido"}, {"valor", "Só da B"}, {"funcao", "FB"}, {"tipoEntregaPedido", "DELIVERY"}}});
    sim_->queueOrder(Pedido(b, "B1", {9}));
    Buscar(b, "IFOOD");
    Ciclo();
    Selecionar("Cliente B1");
    ASSERT_FALSE(Tela().btnFase[0]->isHidden());
    EXPECT_EQ(Tela().btnFase[0]->text(), "Só da B");
    EXPECT_EQ(Tela().LocalizarIntegracao("IFOOD", b)->IntegracaoRef, std::to_string(b));
    // Without a reference the first row with that name is returned.
    EXPECT_EQ(Tela().LocalizarIntegracao("IFOOD")->IntegracaoRef, std::to_string(a));

    // two logins under way: each answer lands on its own row
    TStatusIntegracao& ea = *Tela().ListaStatusIntegracao[0];
    // Index 2, because the two rows with the shared name come first.
    TStatusIntegracao& et = *Tela().ListaStatusIntegracao[2];
    qv::server::Fault atraso;
    atraso.kind = qv::server::Fault::Kind::Delay;
    // Only the first platform's login is held back, so the other one, clicked later, can be
    // answered earlier. Each text checked below must still be on its own row.
    atraso.pathContains = "IntegracaoLogin/nomeintegracao=IFOOD";
    atraso.delay = std::chrono::milliseconds(300);
    servidor_->injectFault(atraso);
    ea.lbl[0]->click();
    et.lbl[0]->click();
    ASSERT_TRUE(EsperarAte([&] { return ea.TimerAposLogin->isActive() && et.TimerAposLogin->isActive(); })) << Mensagens();
    EXPECT_EQ(ea.lblInfo->text(), QString("Loja IFOOD %1").arg(a));
    EXPECT_EQ(et.lblInfo->text(), QString("Loja TRAY %1").arg(t));
}

// Opens the detail page of one order, checks the sums and texts on it, and then opens the order's
// log from the list.
TEST_F(RegistroVendaTest, DetalheDoPedidoComTresPagamentosELog)
{
    const auto ifood = Integracao("IFOOD");
    OnlineOrder o = Pedido(ifood, "D1", {});
    o.note = "Sem cebola";
    // Amounts are in ten-thousandths: 300000 is R$ 30.00, paid with a note of 50. Freight of 5 and
    // an expense of 1 sit on different payments, so the totals have to be gathered from all of
    // them.
    o.payments = {{"Dinheiro", 300000, 500000, 50000, 0}, {"Cartão", 200000, 0, 0, 10000}, {"Pix", 100000, 0, 0, 0}};
    o.items = {{7, "Pizza grande", 2, 215000, "sem cebola"}, {8, "Refrigerante", 1.5, 80000, ""}};
    sim_->queueOrder(o);
    Buscar(ifood, "IFOOD");
    Ciclo();
    Selecionar("Cliente D1");
    Tela().btnComandoDetalheVenda->click();
    ASSERT_TRUE(EsperarAte([&] { return Tela().tbcIntegracao->currentWidget() == Tela().tbiDetalheVenda; })) << Mensagens();
    EsperarLivre();
    ASSERT_EQ(Tela().lvwPagamentos->topLevelItemCount(), 3);
    EXPECT_EQ(Tela().lvwPagamentos->topLevelItem(0)->text(0), "R$ 30.00 Dinheiro");
    // Change is mentioned only where an amount handed over was given; the card payment leaves the
    // column empty.
    EXPECT_EQ(Tela().lvwPagamentos->topLevelItem(0)->text(1), "Troco Para R$ 50.00");
    EXPECT_TRUE(Tela().lvwPagamentos->topLevelItem(1)->text(1).isEmpty());
    // 30 plus 20 plus 10 makes 60, and taking off the freight of 5 and the expense of 1 leaves the
    // subtotal of 54.
    EXPECT_EQ(Tela().lblTotalPedido->text(), "TotalPedido R$ 60.00");
    EXPECT_EQ(Tela().lblFrete->text(), "Frete R$ 5.00");
    EXPECT_EQ(Tela().lblDespesa->text(), "Despesa R$ 1.00");
    EXPECT_EQ(Tela().lblSubTotal->text(), "SubTotal R$ 54.00");
    EXPECT_EQ(Tela().lvwCupons->count(), 0);
    ASSERT_EQ(Tela().lvwItens->topLevelItemCount(), 2);
    const QTreeWidgetItem* pizza = Tela().lvwItens->topLevelItem(0);
    EXPECT_EQ(pizza->text(1), "Pizza grande");
    EXPECT_EQ(pizza->text(2), "2.00");
    EXPECT_EQ(pizza->text(3), "R$ 21.50");
    // Quantity times unit price: 2 at 21.50 is 43, and the fractional 1.5 at 8 gives 12 for the
    // second item.
    EXPECT_EQ(pizza->text(4), "R$ 43.00");
    EXPECT_EQ(pizza->text(5), "sem cebola");
    EXPECT_EQ(Tela().lvwItens->topLevelItem(1)->text(4), "R$ 12.00");
    // the detail page fits too
    QApplication::processEvents();
    // Each fitting problem becomes a failure of its own, so one run reports them all.
    for (const std::string& p : ProblemasEncaixe(&Tela())) ADD_FAILURE() << p;
    const char* pasta = std::getenv("QUORVEL_ARTIFACTS_DIR");
    Tela().grab().save(QString::fromStdString(
        ((pasta ? std::filesystem::path(pasta) : std::filesystem::path(QUORVEL_ARTIFACTS)) / "tela_registro_venda_detalhe.png").string()));
    EXPECT_TRUE(Tela().lblCliente->text().startsWith("Cliente D1(Pedido D1)"));
    EXPECT_TRUE(Tela().lblObs->text().endsWith("Sem cebola"));
    Tela().btnDetalheRetornar->click();
    EXPECT_EQ(Tela().tbcIntegracao->currentWidget(), Tela().tbiIntegracao);

    Tela().btnComandoLogVenda->click();
    // The panel opens at once and is filled when the request ends, hence the wait before the rows
    // are counted.
    ASSERT_FALSE(Tela().rtgLog->isHidden());
    EsperarLivre();
    ASSERT_GE(Tela().lvwLog->topLevelItemCount(), 1);
    EXPECT_EQ(Tela().lvwLog->topLevelItem(0)->text(0), "Pedido recebido");
    Tela().btnLogRetorno->click();
    EXPECT_TRUE(Tela().rtgLog->isHidden());
    EXPECT_TRUE(Tela().lvwVendas->isEnabled());
}

TEST_F(RegistroVendaTest, TelaCabeEm1280x720)
{
    const auto ifood = Integracao("IFOOD");
    Integracao("TRAY");
    Integracao("PELMAR");
    // Six orders with two payments each, so the list is filled with grouped rows; the first has 10
    // and 5, the last 15 and 5.
    for (int n = 0; n < 6; ++n) sim_->queueOrder(Pedido(ifood, std::string("T") + char('0' + n), {10 + n, 5}));
    Buscar(ifood, "IFOOD");
    Ciclo();
    // Pending layout events have to be handled before sizes are measured.
    QApplication::processEvents();
    const auto problemas = ProblemasEncaixe(&Tela());
    for (const std::string& p : problemas) ADD_FAILURE() << p;
    std::filesystem::path pasta = std::getenv("QUORVEL_ARTIFACTS_DIR")
                                      ? std::filesystem::path(std::getenv("QUORVEL_ARTIFACTS_DIR"))
                                      : std::filesystem::path(QUORVEL_ARTIFACTS);
    // The image cannot be written into a folder that does not exist.
    std::filesystem::create_directories(pasta);
    ASSERT_TRUE(Tela().grab().save(QString::fromStdString((pasta / "tela_registro_venda.png").string())));

    // the alert panel over the screen
    sim_->queueAlert("T2", "CANCELAMENTONEGARAPROVAR", "O cliente pediu o cancelamento do pedido T2");
    // The alert is picked up by a cycle like any other, and this kind shows both answer buttons,
    // the case that needs the most room.
    Ciclo();
    ASSERT_FALSE(Tela().rtgAlerta->isHidden());
    const QRect painel = Tela().rtgAlerta->geometry();
    EXPECT_TRUE(Tela().rect().contains(painel));
    // The casts give the list one element type. A button lower than its minimum hint would cut its
    // text.
    for (QWidget* b : {static_cast<QWidget*>(Tela().btnAlertaRetorno), static_cast<QWidget*>(Tela().btnAlertaRetorno2)})
        EXPECT_GE(b->height(), b->minimumSizeHint().height());
    ASSERT_TRUE(Tela().grab().save(QString::fromStdString((pasta / "tela_registro_venda_alerta.png").string())));
}

// Printing starts a process on the server, which the screen then polls. The test runs the polls by
// hand, for a job that ends well and for one that ends in an error.
TEST_F(RegistroVendaTest, ImpressaoDoPedidoAbreOArquivoIgnoraSegundoPedidoEParaNoErro)
{
    const auto ifood = Integracao("IFOOD");
    sim_->queueOrder(Pedido(ifood, "I1", {25, 5}));
    Buscar(ifood, "IFOOD");
    Ciclo();
    Selecionar("Cliente I1");

    // Whether the company's "Pedido Ifood" is found or not, the order is printed and opened.
    for (const bool semModelo : {false, true}) {
        if (semModelo) Responder("RelatorioReferencia", "\"Sem registros!\"");
        abertos_.clear();
        Tela().btnDetalheImprimir->click();
        ASSERT_TRUE(Tela().isGerandoRelatorio) << Mensagens();
        ASSERT_TRUE(Tela().TimerEsperaProcesso->isActive());
        // The first poll is planned after two seconds; later ones are five seconds apart, as the
        // second half shows.
        EXPECT_EQ(Tela().TimerEsperaProcesso->interval(), 2000);
        const std::int64_t processo = Tela().RefProcessoRelatorio;
        ASSERT_GT(processo, 0);
        Tela().btnDetalheImprimir->click();   // a job is running: ignored
        EXPECT_EQ(Tela().RefProcessoRelatorio, processo);
        // A second job would have taken the next process number, so its absence proves that the
        // click was ignored.
        EXPECT_FALSE(servidor_->processes().row(demo_.companyRef, processo + 1).has_value());
        // Limited to five polls so that a job that never ends fails the test instead of hanging
        // it.
        for (int n = 0; n < 5 && Tela().isGerandoRelatorio; ++n) Tela().TimerEsperaProcessoTimer();
        EXPECT_FALSE(Tela().isGerandoRelatorio) << Mensagens();
        EXPECT_FALSE(TLoading::Mostrado());
        // The file is opened once, at the end of the job, however many polls it took.
        ASSERT_EQ(abertos_.size(), 1u) << semModelo << Mensagens();
        EXPECT_TRUE(std::filesystem::exists(abertos_[0])) << abertos_[0];
    }

    // a process that answers "ERRO" at the third poll ends the job with the message
    Tela().btnDetalheImprimir->click();
    ASSERT_TRUE(Tela().isGerandoRelatorio);
    const std::string id = std::to_string(Tela().RefProcessoRelatorio);
    // The first two polls get this answer and the third gets the next one, so the order of the two
    // calls matters.
    Responder("Processo/id=" + id, "[{\"referencia\":" + id + ",\"conteudo\":\"Gerando\",\"percentual\":40}]", 2);
    Responder("Processo/id=" + id, "[{\"referencia\":" + id + ",\"conteudo\":\"erro na consulta\",\"percentual\":0}]", 1);
    mensagens_->Limpar();
    for (int n = 1; n <= 2; ++n) {
        Tela().TimerEsperaProcessoTimer();
        // Progress of 40 percent is not the end, so the job stays alive and its timer is set
        // again.
        EXPECT_TRUE(Tela().isGerandoRelatorio) << n;
        EXPECT_TRUE(Tela().TimerEsperaProcesso->isActive()) << n;
        EXPECT_EQ(Tela().TimerEsperaProcesso->interval(), 5000);
    }
    // The error is recognised from the text of the process although it is written in lower case.
    // Timer, overlay and job flag must all be put back, or printing would stay blocked.
    Tela().TimerEsperaProcessoTimer();
    EXPECT_FALSE(Tela().isGerandoRelatorio);
    EXPECT_FALSE(Tela().TimerEsperaProcesso->isActive());
    EXPECT_FALSE(TLoading::Mostrado());
    EXPECT_TRUE(Mostrou("Erro ao Emitir Relatório. Emissão Abortada")) << Mensagens();
}
