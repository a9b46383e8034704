// The import of sales and customers kept offline by a point of sale: stored whole and once per
// key, refused whole when malformed or of another company.
#include "server_fixture.h"

#include "offline_routes.h"
#include "record_aggregate.h"

namespace qv::server::testing {
namespace {

// Builds a sale or a customer as JSON, sends it to the import routes or straight to
// storeRecordAggregate, and judges the outcome by reading the tables back through the server's own
// routes. A sale is made by aggregate(), then package() turns it into text inside an outer object
// that names the company. Since a refusal must leave nothing behind and a repeat must add nothing,
// the tests count rows with rows() as well as checking answers. SetUp registers the routes on
// server_, which has to come before the first request.
class OfflineRoutes : public ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        registerOfflineRoutes(*server_);
    }

    // Builds a sale the import accepts as it stands, so a test can break one member and know that
    // member is the cause. The references are 0, meaning rows not stored yet;
    // UpdateReplacesTheChildren puts real ones in their place.
    static nlohmann::json aggregate(const std::string& key, int installments = 2, int items = 3)
    {
        nlohmann::json a = {{"chaveVenda", key}, {"baseDadosCliente", 0}};
        nlohmann::json rows = nlohmann::json::array();
        for (int i = 1; i <= installments; ++i)
            rows.push_back({{"referencia", 0}, {"numeroParcela", i}, {"valor", 10.5}, {"tipoRegistro", "C"},
                            {"modeloRegistro", "IT"}, {"vencimento", "2026-12-17T00:00:00.000Z"}});
        nlohmann::json lines = nlohmann::json::array();
        for (int i = 1; i <= items; ++i)
            lines.push_back({{"produto_Ref", 100 + i}, {"quantidade", 1.0}, {"valorUnitario", 7.0}});
        // This list is wrapped in an object with its rows under listHelper, while the items below
        // are a bare array, so one sale exercises both shapes.
        a["listaClassregistro"] = {{"ownsObjects", true}, {"listHelper", rows}};
        a["listaClassregistroItem"] = lines;   // a plain array is a list too
        // The extra level of braces makes listHelper an array holding one object; with one level
        // fewer it would be the object itself.
        a["listaClassRNotaFiscal"] = {{"ownsObjects", true}, {"listHelper", {{{"modelo", "65"}}}}};
        a["listaClassCupomDesconto"] = nullptr;
        return a;
    }

    // A negative company stands for the demo company, because a default argument cannot read the
    // member demo_. The aggregate travels as a string, so the receiver has to parse JSON a second
    // time.
    nlohmann::json package(const nlohmann::json& agg, std::int64_t company = -1)
    {
        return {{"idLocal", "1000000001"},
                {"refCliente", company < 0 ? demo_.companyRef : company},
                {"referenciaLogin", 1},
                {"registroCompletoJson", agg.dump()},
                {"dataEmissao", "2026-12-17T10:00:00.000Z"}};
    }

    Author author() const
    {
        Author a;
        a.company = demo_.companyRef;
        a.user = demo_.userRef;
        return a;
    }

    // Counts the rows not marked as deleted that also match the filter, given as name=value pairs
    // joined by &.
    std::size_t rows(const char* table, const std::string& filter = "")
    {
        Answer a = get(std::string(table) + "/excluido=false&" + filter);
        // An empty result comes as a JSON string, not an empty array. The size() of a JSON string
        // is 1, so without this test an empty table would count as one row.
        if (a.text() == "\"Sem registros!\"")
            return 0;
        return a.json().size();
    }
};

TEST_F(OfflineRoutes, SaleStoredWholeOncePerKey)
{
    const std::int64_t first = insert("ImportarRegistroOffline", package(aggregate("k-1")));
    // The same sale again (its answer was lost): the first key, nothing more stored.
    EXPECT_EQ(insert("ImportarRegistroOffline", package(aggregate("k-1"))), first);
    // Two installments make two rows; had the repeat been stored there would be four.
    EXPECT_EQ(rows("registro"), 2u);
    // Both rows carry the first one's key in parcela_Ref, the first row included, so this filter
    // finds the whole sale.
    EXPECT_EQ(rows("registro", "parcela_Ref=" + std::to_string(first)), 2u);
    EXPECT_EQ(rows("registro_item", "registro_Ref=" + std::to_string(first)), 3u);
    auto invoice = get("notafiscal/excluido=false&registro_Ref=" + std::to_string(first)).json();
    ASSERT_EQ(invoice.size(), 1u);
    // The link runs both ways: the invoice was found by registro_Ref, and the sale must name that
    // same invoice.
    EXPECT_EQ(get("registro/id=" + std::to_string(first)).json()[0]["notaFiscal_Ref"], invoice[0]["referencia"]);

    // Another sale gets its own record.
    const std::int64_t second = insert("ImportarRegistroOffline", package(aggregate("k-2", 1, 1)));
    EXPECT_GT(second, first);
    EXPECT_EQ(rows("registro"), 3u);

    // The same key in another company is another sale.
    auto other = server_->addCompany("Outra", "o@x");
    nlohmann::json p = package(aggregate("k-1"), other.companyRef);
    Answer a = call("PUT", "Adm", "ImportarRegistroOffline", p.dump(), other.companyDatabase, other.token);
    EXPECT_EQ(a.status, 200) << a.body;
    // rows() asks as the demo company, so the count stays at 3 although the other company's sale
    // was accepted.
    EXPECT_EQ(rows("registro"), 3u);
}

TEST_F(OfflineRoutes, RefusedWholeWithTheReason)
{
    // One refused body with the status expected and a fragment that must appear somewhere in the
    // answer.
    struct Case {
        const char* what;
        nlohmann::json body;
        int status;
        const char* text;
    };
    nlohmann::json mistyped = aggregate("k-3");
    // Index 2 is the last of three items, so two good items and the installments come before the
    // error. Storing while reading would leave rows for the counts at the end to find.
    mistyped["listaClassregistroItem"][2]["quantidade"] = "muito";
    nlohmann::json noRows = aggregate("k-4");
    noRows["listaClassregistro"] = nlohmann::json::array();
    nlohmann::json foreignBase = aggregate("k-5");
    // The outer refCliente still names the demo company here; the mismatch is inside the
    // aggregate, where 0 is accepted in the other tests.
    foreignBase["baseDadosCliente"] = 999;
    const Case cases[] = {
        {"another company's package", package(aggregate("k-6"), 999), 403, "Empresa não confere"},
        {"another company's aggregate", package(foreignBase), 403, "Empresa não confere"},
        {"no key", package(aggregate("")), 400, "chaveVenda"},
        {"mistyped item member", package(mistyped), 400, "listaClassregistroItem[2].quantidade"},
        {"no installments", package(noRows), 400, "listaClassregistro"},
        {"aggregate not JSON", {{"refCliente", demo_.companyRef}, {"registroCompletoJson", "{x"}}, 400, "registroCompletoJson"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Answer a = put("ImportarRegistroOffline", c.body);
        EXPECT_EQ(a.status, c.status) << a.body;
        EXPECT_NE(a.body.find(c.text), std::string::npos) << a.body;
    }
    // Counted once after all the cases, so a row left by one of them fails here without telling
    // which.
    EXPECT_EQ(rows("registro"), 0u);
    EXPECT_EQ(rows("registro_item"), 0u);
    EXPECT_EQ(rows("notafiscal"), 0u);
}

TEST_F(OfflineRoutes, UpdateReplacesTheChildren)
{
    AggregateResult r = storeRecordAggregate(server_->records(), author(), aggregate("k-7"), "k-7");
    ASSERT_FALSE(r.repeated);
    // The online save of the same key answers the first record without storing.
    EXPECT_TRUE(storeRecordAggregate(server_->records(), author(), aggregate("k-7"), "k-7").repeated);
    auto stored = get("registro/excluido=false&parcela_Ref=" + std::to_string(r.ref)).json();
    ASSERT_EQ(stored.size(), 2u);
    nlohmann::json changed = aggregate("", 2, 1);
    // With the stored references filled in, the rows are updated in place: the count under the
    // sale stays at 2 instead of growing to 4.
    changed["listaClassregistro"]["listHelper"][0]["referencia"] = stored[0]["referencia"];
    changed["listaClassregistro"]["listHelper"][1]["referencia"] = stored[1]["referencia"];
    changed["listaClassregistro"]["listHelper"][1]["valor"] = 99.0;
    // The key is empty this time; with "k-7" the call would answer as a repeat and store nothing.
    EXPECT_EQ(storeRecordAggregate(server_->records(), author(), changed, "").ref, r.ref);
    EXPECT_EQ(rows("registro", "parcela_Ref=" + std::to_string(r.ref)), 2u);
    // The three items stored first give way to the single new one, leaving 1 and not 4.
    EXPECT_EQ(rows("registro_item", "registro_Ref=" + std::to_string(r.ref)), 1u);
    EXPECT_EQ(get("registro/id=" + stored[1]["referencia"].dump()).json()[0]["valor"], 99.0);
}

TEST_F(OfflineRoutes, CustomerStoredOncePerKey)
{
    nlohmann::json customer = {
        {"baseDadosCliente", demo_.companyRef},
        {"listaEmpresa", {{"ownsObjects", true}, {"listHelper", {{{"referencia", 1000000001}, {"razaoSocial", "Cliente Offline"}}}}}},
        {"listaEmpresaEndereco",
         {{"ownsObjects", true},
          {"listHelper", {{{"referencia", 1000000002}, {"empresa_Ref", 1000000001}, {"logradouro", "Rua A"}},
                          {{"referencia", 1000000003}, {"empresa_Ref", 1000000001}, {"logradouro", "Rua B"}}}}}}};
    const std::int64_t key = insert("ImportarClienteOffline/77-1000000001", customer);
    // The customer arrives with the local reference 1000000001 and must get a smaller one from the
    // server.
    EXPECT_LT(key, 1000000001);
    EXPECT_EQ(insert("ImportarClienteOffline/77-1000000001", customer), key);
    EXPECT_EQ(rows("empresa", "razaoSocial=Cliente%20Offline"), 1u);
    // The addresses were sent pointing to 1000000001, so finding both under the new key shows
    // their empresa_Ref was rewritten.
    EXPECT_EQ(rows("empresa_endereco", "empresa_Ref=" + std::to_string(key)), 2u);

    customer["baseDadosCliente"] = 999;
    // A key not used before, so the answer cannot come from the customer already stored.
    EXPECT_EQ(put("ImportarClienteOffline/77-1000000009", customer).status, 403);
    Answer noKey = put("ImportarClienteOffline", customer);
    // The body still names company 999, yet the answer is 400 and not 403: the missing key is
    // settled before the company.
    EXPECT_EQ(noKey.status, 400);
}

} // namespace
} // namespace qv::server::testing
