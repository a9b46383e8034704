// The start page's dashboard over the stored record rows.
#include "server_fixture.h"

#include <map>

#include "dashboard_routes.h"

namespace qv::server::testing {
namespace {

class Dashboard : public ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        registerDashboardRoutes(*server_);
    }
    // The answer's rows as key -> value (each key must come once).
    std::map<std::string, double> totals(const std::string& filter)
    {
        Answer a = get("dashboard/" + filter);
        EXPECT_EQ(a.status, 200) << a.body;
        std::map<std::string, double> r;
        for (const auto& row : a.json()) {
            const std::string key = row.at("descricao");
            EXPECT_EQ(r.count(key), 0u) << key;
            r[key] = row.at("valor").get<double>();
        }
        return r;
    }
    std::int64_t row(const std::string& tipo, const std::string& modelo, const std::string& data, const std::string& vencimento,
             double valor, const std::string& executado, int pedido, const std::string& movimenta = "Sim")
    {
        return insert("registro", {{"tipoRegistro", tipo},
                            {"modeloRegistro", modelo},
                            {"data", data},
                            {"vencimento", vencimento},
                            {"valorTotal", valor},
                            {"executado", executado},
                            {"parcela_Ref", pedido},
                            {"movimentaFinanceiro", movimenta},
                            {"status", "Ativo"}});
    }
};

TEST_F(Dashboard, SumsOpenAndAllReceivablesPayablesAndSalesOfThePeriod)
{
    // A sale of two installments (one received), due in and after March.
    row("C", "IT", "2024-03-02T10:00:00", "2024-03-10T00:00:00", 100.10, "Sim", 7);
    row("C", "IT", "2024-03-02T10:00:00", "2024-04-10T00:00:00", 100.20, "Não", 7);
    // Another sale, open, and a receivable record (not a sale) due in March.
    row("C", "IT", "2024-03-31T23:00:00", "2024-03-31T00:00:00", 0.30, "Não", 8);
    row("C", "PR", "2024-02-01T00:00:00", "2024-03-15T00:00:00", 50.00, "Não", 9);
    // Payables: one paid, one open; a purchase due in March.
    row("D", "PR", "2024-02-01T00:00:00", "2024-03-05T00:00:00", 20.00, "Sim", 10);
    row("D", "IT", "2024-03-01T00:00:00", "2024-03-20T00:00:00", 30.05, "Não", 11);
    // Left out: a transfer, a row that moves no money, rows outside the period, a deleted row.
    row("C", "TR", "2024-03-03T00:00:00", "2024-03-03T00:00:00", 999, "Não", 12);
    row("C", "DV", "2024-03-03T00:00:00", "2024-03-03T00:00:00", 888, "Não", 13, "Não");
    row("C", "IT", "2024-02-28T00:00:00", "2024-02-28T00:00:00", 777, "Não", 14);
    row("D", "PR", "2024-04-01T00:00:00", "2024-04-01T00:00:00", 666, "Não", 15);
    const auto apagada = row("C", "IT", "2024-03-05T00:00:00", "2024-03-05T00:00:00", 555, "Não", 16);
    ASSERT_EQ(del("registro/" + std::to_string(apagada)).status, 200);

    auto t = totals("datavenci=2024-03-01&datavencf=2024-03-31&");
    ASSERT_EQ(t.size(), 7u);
    EXPECT_DOUBLE_EQ(t["lblTotalContaReceber"], 150.40);       // 100.10 + 0.30 + 50.00
    EXPECT_DOUBLE_EQ(t["lblTotalContaReceberAberto"], 50.30);  // 0.30 + 50.00
    EXPECT_DOUBLE_EQ(t["lblTotalContaPagar"], 50.05);
    EXPECT_DOUBLE_EQ(t["lblTotalContaPagarAberto"], 30.05);
    EXPECT_DOUBLE_EQ(t["lblTotVenda"], 200.60);                // both rows of 7, and 8, by emission
    EXPECT_DOUBLE_EQ(t["lblTotVendasAberto"], 100.50);
    EXPECT_DOUBLE_EQ(t["lblQuantidadeVendas"], 2);             // records 7 and 8

    // One day: the bounds are inclusive.
    t = totals("datavenci=2024-03-31&datavencf=2024-03-31&");
    EXPECT_DOUBLE_EQ(t["lblTotalContaReceber"], 0.30);
    EXPECT_DOUBLE_EQ(t["lblQuantidadeVendas"], 1);
}

TEST_F(Dashboard, DatesInEveryStoredFormCountWithEitherBoundAlone)
{
    // Rows whose dates are written as older records hold them: a day alone, "dd/mm/yyyy", blanks
    // around. Only the period's rows are read, so a date in any of these forms must still be found.
    struct Case {
        const char* data;
        const char* vencimento;
    };
    const Case cases[] = {
        {"2024-03-02", "2024-03-10"},
        {"02/03/2024", "10/03/2024 00:00:00"},
        {"  2024-03-02T10:00:00", "\t10/03/2024"},
        {"02/03/2024  ", " 2024-03-10T00:00:00 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.data) + " / " + c.vencimento);
        const std::int64_t ref = row("C", "IT", c.data, c.vencimento, 12.34, "Não", 40);
        for (const std::string& filter : {std::string("datavenci=2024-03-01&datavencf=2024-03-31&"),
                                          std::string("datavenci=2024-03-02&"), std::string("datavencf=2024-03-10&")}) {
            auto t = totals(filter);
            EXPECT_DOUBLE_EQ(t["lblTotalContaReceber"], 12.34) << filter;
            EXPECT_DOUBLE_EQ(t["lblTotVenda"], 12.34) << filter;
            EXPECT_DOUBLE_EQ(t["lblQuantidadeVendas"], 1) << filter;
        }
        // Outside the period by either date alone: only the other sum counts it.
        auto t = totals("datavenci=2024-03-03&datavencf=2024-03-31&");
        EXPECT_DOUBLE_EQ(t["lblTotalContaReceber"], 12.34);
        EXPECT_DOUBLE_EQ(t["lblTotVenda"], 0);
        t = totals("datavenci=2024-03-01&datavencf=2024-03-09&");
        EXPECT_DOUBLE_EQ(t["lblTotalContaReceber"], 0);
        EXPECT_DOUBLE_EQ(t["lblTotVenda"], 12.34);
        ASSERT_EQ(del("registro/" + std::to_string(ref)).status, 200);
    }
}

TEST_F(Dashboard, EmptyPeriodAnswersEveryKeyWithZero)
{
    auto t = totals("datavenci=2030-01-01&datavencf=2030-01-31&databasecliente=" + std::to_string(demo_.companyRef) + "&");
    ASSERT_EQ(t.size(), 7u);
    for (const auto& [key, value] : t)
        EXPECT_EQ(value, 0) << key;
}

TEST_F(Dashboard, RefusesBadDatesAndUnknownKeys)
{
    const std::vector<std::string> filters{"datavenci=" + enc("01/03/2024") + "&", "datavencf=2024-13-01&",
                                           "datavenci=" + enc("2024-03-01' or 1=1") + "&", "cliente=1&"};
    for (const std::string& filter : filters) {
        Answer a = get("dashboard/" + filter);
        EXPECT_EQ(a.status, 400) << filter << " " << a.body;
        EXPECT_EQ(a.text().rfind("\"Erro: ", 0), 0u) << a.body;
    }
}

TEST_F(Dashboard, ReadsOnlyTheCallersCompany)
{
    row("C", "IT", "2024-03-02T10:00:00", "2024-03-10T00:00:00", 10, "Não", 1);
    auto other = server_->addCompany("Outra", "o@x");
    Answer a = call("GET", "Adm", "dashboard/datavenci=2024-03-01&datavencf=2024-03-31&", "", other.companyDatabase,
                    other.token);
    ASSERT_EQ(a.status, 200) << a.body;
    for (const auto& r : a.json())
        EXPECT_EQ(r.at("valor").get<double>(), 0) << r.dump();
    EXPECT_DOUBLE_EQ(totals("datavenci=2024-03-01&datavencf=2024-03-31&")["lblTotVenda"], 10);
}

} // namespace
} // namespace qv::server::testing
