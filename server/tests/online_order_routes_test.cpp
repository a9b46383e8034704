// The simulated sales platforms: orders handed over by a fetch and stored as sales records, the
// order list and log, an order id holding separators, and another company's integration refused.
#include "server_fixture.h"

#include "integration_routes.h"
#include "online_order_routes.h"

namespace qv::server::testing {
namespace {

// Queues orders in a simulated sales platform, has the server fetch them, and follows them through
// the sales list, the stored records and the log. An order waits in the simulator until
// ConsultaPedidosIntegracao fetches it; from then on Vendas lists one row per payment. The tests
// hold the same simulator the routes use, so they can queue orders and read an order's status
// without a request. SetUp also stores the integration whose reference the requests and queued
// orders carry.
class OnlineOrders : public ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        registerIntegrationRoutes(*server_);
        sim_ = registerOnlineOrderRoutes(*server_);
        ifood_ = insert("Integracao", {{"nome", "IFOOD"}, {"status", "Ativo"}});
    }
    // Ends without a separator, so a caller adding more pairs has to start them with &.
    std::string filter(std::int64_t ref) { return "nomeintegracao=IFOOD&integracaoref=" + std::to_string(ref); }
    std::shared_ptr<OnlineOrderSimulator> sim_;
    std::int64_t ifood_ = 0;
};

TEST_F(OnlineOrders, FetchStoresTheOrderAndTheListGroupsItsRows)
{
    OnlineOrder o;
    o.integration = ifood_;
    // Both & and / separate parts of a request path, so this id breaks if it is put there
    // unencoded.
    o.platformOrderId = "A&B/1";
    o.customer = "Maria";
    o.deliveryType = "DELIVERY";
    // Amounts are integers in ten-thousandths: 125000 is listed as a valorTotal of 12.5, and the
    // 100000 of the second payment as a trocoPara of 10.
    o.payments = {{"Pix", 125000, 0, 10000, 0}, {"Dinheiro", 50000, 100000, 0, 0}};
    o.alertKind = "CONFIRMAPEDIDO";
    o.alertText = "Novo pedido";
    sim_->queueOrder(o);
    EXPECT_EQ(get("Vendas/excluido=false&").body, "\"Sem registros!\"");
    Answer f = get("ConsultaPedidosIntegracao/" + filter(ifood_), "Int");
    ASSERT_EQ(f.status, 200) << f.body;
    // The answer counts orders, not payments, and gives the number as text: one order with two
    // payments is "1".
    EXPECT_EQ(f.json()[0].at("valor"), "1");

    Answer v = get("Vendas/excluido=false&");
    ASSERT_EQ(v.status, 200) << v.body;
    const auto rows = v.json();
    ASSERT_EQ(rows.size(), 2u);
    // The platform's id is text; the simulator gives the numeric key that the order's rows share
    // in parcela_Ref.
    const std::int64_t key = sim_->orderKey("A&B/1");
    for (const auto& r : rows) {
        EXPECT_EQ(r.at("parcela_Ref").get<std::int64_t>(), key);
        EXPECT_EQ(r.at("origem"), "IFOOD");
        EXPECT_EQ(r.at("alerta"), true);
        EXPECT_EQ(r.at("acaoAlerta"), "CONFIRMAPEDIDO");
    }
    EXPECT_DOUBLE_EQ(rows[0].at("valorTotal").get<double>(), 12.5);
    EXPECT_DOUBLE_EQ(rows[1].at("trocoPara").get<double>(), 10.0);
    // the rows are sales records of the company, keyed by the order
    Answer rec = get("registro/parcela_Ref=" + std::to_string(key));
    ASSERT_EQ(rec.status, 200) << rec.body;
    ASSERT_EQ(rec.json().size(), 2u);
    for (std::size_t i = 0; i < 2; ++i)   // each listed row is its stored payment row
        EXPECT_EQ(rec.json()[i].at("referencia"), rows[i].at("referencia"));

    // confirming with the alert's log row, the id sent encoded
    const std::int64_t log = rows[0].at("logRef");
    // Sent raw, the id would be cut at its & and split at its /. The logref names the alert to
    // clear, which the list then shows as false.
    Answer c = get("ConfirmaPedidoIntegracao/" + filter(ifood_) + "&idpedido=" + enc("A&B/1") + "&logref=" + std::to_string(log),
                   "Int");
    ASSERT_EQ(c.status, 200) << c.body;
    EXPECT_EQ(sim_->orderStatus("A&B/1"), "Confirmado");
    EXPECT_EQ(get("Vendas/excluido=false&").json()[0].at("alerta"), false);
    Answer l = get("VendasLog/idregistro=" + std::to_string(key));
    ASSERT_EQ(l.status, 200) << l.body;
    EXPECT_EQ(l.json().size(), 2u);
}

TEST_F(OnlineOrders, AnotherCompanysIntegrationAndOrdersAreNotReached)
{
    OnlineOrder o;
    o.integration = ifood_;
    o.platformOrderId = "P1";
    o.payments = {{"Pix", 10000, 0, 0, 0}};
    o.alertKind = "Aviso";
    sim_->queueOrder(o);
    ASSERT_EQ(get("ConsultaPedidosIntegracao/" + filter(ifood_), "Int").status, 200);
    // Taken from the owner's list, so the other company's attempt below uses a log reference that
    // really exists.
    const std::int64_t log = get("Vendas/").json()[0].at("logRef");

    const Credentials other = server_->addCompany("Outra", "outra@x.local");
    // Sends a request with the other company's database and token; the paths still carry the demo
    // company's integration, order and log references.
    auto as = [&](const std::string& method, const std::string& service, const std::string& path) {
        return call(method, service, path, "", other.companyDatabase, other.token);
    };
    EXPECT_EQ(as("GET", "Int", "IntegracaoLogin/" + filter(ifood_)).status, 400);
    EXPECT_EQ(as("GET", "Int", "CancelarPedidoIntegracao/" + filter(ifood_) + "&funcaocancelamentointegracao=Aceitar&idpedido=P1").status,
              400);
    EXPECT_EQ(as("GET", "Adm", "Vendas/").body, "\"Sem registros!\"");
    // The path names the caller's own company, so the refusal has to come from the log row
    // belonging to another one.
    EXPECT_NE(as("DELETE", "Adm", "VendasLogAlertaOk/" + std::to_string(log) + "/" + std::to_string(other.companyRef)).status, 200);
    // A refusal status alone would not show that nothing changed, so the alert and the order's
    // status are read again.
    EXPECT_EQ(get("Vendas/").json()[0].at("alerta"), true);
    EXPECT_EQ(sim_->orderStatus("P1"), "Novo");
    // The same log reference works for its owner, which shows that the refusal above was about the
    // company and not a bad reference.
    EXPECT_EQ(call("DELETE", "Adm", "VendasLogAlertaOk/" + std::to_string(log) + "/" + std::to_string(demo_.companyRef)).status, 200);
    EXPECT_EQ(get("Vendas/").json()[0].at("alerta"), false);
}

TEST_F(OnlineOrders, DemonstrationModeHandsASampleOrderAtTheFirstAndEveryTenthFetch)
{
    sim_->setDemo(true);
    std::vector<int> counts;
    // Eleven fetches are the fewest that show the repeat: the first brings an order, the next nine
    // bring none, and the eleventh, ten after the first, brings another.
    for (int n = 1; n <= 11; ++n) {
        Answer f = get("ConsultaPedidosIntegracao/" + filter(ifood_), "Int");
        // Stops the test on a failed fetch, before std::stoi is given something that is not a
        // number.
        ASSERT_EQ(f.status, 200) << f.body;
        counts.push_back(std::stoi(f.json()[0].at("valor").get<std::string>()));
    }
    EXPECT_EQ(counts, (std::vector<int>{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}));
    const auto rows = get("Vendas/").json();
    ASSERT_EQ(rows.size(), 4u);   // two orders of two payments
    EXPECT_EQ(rows[0].at("acaoAlerta"), "CONFIRMAPEDIDO");
    EXPECT_EQ(get("BuscarFasesIntegracao/" + filter(ifood_), "Int").json().size(), 5u);
    // phases of its own win over the sample
    sim_->setPhases(ifood_, {{{"variavel", "SetarPedido"}, {"funcao", "X"}, {"valor", "Própria"}}});
    // One phase and not six: phases set for the integration replace the five samples instead of
    // joining them.
    EXPECT_EQ(get("BuscarFasesIntegracao/" + filter(ifood_), "Int").json().size(), 1u);
}

} // namespace
} // namespace qv::server::testing
