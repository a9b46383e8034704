// The purchase import's routes: the supplier product-code links and the refusal of a second
// purchase for one supplier document (also when two clients send it at once).
#include "server_fixture.h"

#include <thread>

#include "commerce_routes.h"
#include "import_routes.h"

namespace qv::server::testing {
namespace {

// Sets up a server with the commerce and import routes on top of the shared fixture, then drives
// them over HTTP. Each saved purchase carries the same invoice number and differs only in its
// access key, so the number lookup brings back all candidates and the key is compared here. The
// tests check the stored rows as well as the answers, so a refusal that still wrote an invoice
// would show.
class ImportRoutes : public ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        registerCommerceRoutes(*server_);
        registerImportRoutes(*server_);
    }

    // A purchase whose invoice carries the access key.
    static nlohmann::json purchase(const std::string& chave)
    {
        nlohmann::json r = nlohmann::json::object();
        r["listaClassregistro"] = nlohmann::json::array(
            {nlohmann::json{{"referencia", 0}, {"tipoRegistro", "D"}, {"valor", 100.0}, {"numeroParcela", 1}}});
        r["listaClassRNotaFiscal"] = nlohmann::json::array({nlohmann::json{{"numero", 456}, {"chave", chave}, {"status", "Importada"}}});
        r["listaClassregistroItem"] = nlohmann::json::array();
        return r;
    }
    // Counts the stored invoices holding exactly this key. A failed request or an answer that is
    // not an array, such as the text given when nothing matches, counts as 0, so callers expecting
    // 1 fail instead of throwing.
    std::size_t invoicesWithKey(const std::string& chave)
    {
        Answer a = get("RegistroNotaFiscal/excluido=N&numero=456");
        if (a.status != 200 || !a.json().is_array()) return 0;
        std::size_t n = 0;
        for (const auto& r : a.json())
            if (r.value("chave", std::string()) == chave) ++n;
        return n;
    }
};

TEST_F(ImportRoutes, SupplierCodesAreFoundExactlyWithTheirSubstitutesTurnedBack)
{
    // Codes as suppliers write them, and the filter text the client sends for each.
    const struct {
        // The client swaps characters that would break the path or filter: / becomes !@, + becomes
        // $mais_, - becomes $menos_, % becomes $porc_, & becomes !~ and = becomes @|. So A/1+2
        // travels as A!@1$mais_2.
        const char* codigo;
        const char* filtro;
    } casos[] = {
        {"A/1+2", "A!@1$mais_2"},
        {"B-7", "B$menos_7"},
        {"50%", "50$porc_"},
        {"X&Y=1", "X!~Y@|1"},
        {"B", "B"},
    };
    for (const auto& c : casos) insert("NotaFiscalRefProdCli", {{"empresa_Ref", 7}, {"produto_Ref", 40}, {"codProdutoNf", c.codigo}});
    // The same code under another company, with another product: the search for company 7 must
    // still give one row, with product 40.
    insert("NotaFiscalRefProdCli", {{"empresa_Ref", 8}, {"produto_Ref", 41}, {"codProdutoNf", "B"}});
    for (const auto& c : casos) {
        Answer a = get(std::string("NotaFiscalRefProdCli/empresaref=7&codprodutonf=") + c.filtro);
        ASSERT_EQ(a.status, 200) << c.codigo << " " << a.body;
        ASSERT_TRUE(a.json().is_array()) << c.codigo << " " << a.body;
        ASSERT_EQ(a.json().size(), 1u) << c.codigo << " " << a.body;   // "B" is not a prefix match of "B-7"
        EXPECT_EQ(a.json()[0]["codProdutoNf"], c.codigo);
        EXPECT_EQ(a.json()[0]["produto_Ref"], 40);
    }
    EXPECT_EQ(get("NotaFiscalRefProdCli/empresaref=9&codprodutonf=B").json(), "Sem registros!");
}

TEST_F(ImportRoutes, ASecondPurchaseOfTheSameDocumentIsRefused)
{
    const std::string chave = "NFe35260512345678000195550010000004561000004561";
    Answer primeiro = put("RegistroCompleto", purchase(chave));
    ASSERT_EQ(primeiro.status, 200) << primeiro.body;
    Answer segundo = put("RegistroCompleto", purchase(chave));
    EXPECT_EQ(segundo.status, 400) << segundo.body;
    // The text ties the 400 to the duplicate rule, since other refusals could share the status.
    EXPECT_NE(segundo.body.find("já está gravada"), std::string::npos) << segundo.body;
    EXPECT_EQ(invoicesWithKey(chave), 1u);
    // Another document, and a record without a key, go through.
    EXPECT_EQ(put("RegistroCompleto", purchase(chave + "9")).status, 200);
    // Saved twice on purpose: an empty key is never taken as a duplicate of another empty key.
    EXPECT_EQ(put("RegistroCompleto", purchase("")).status, 200);
    EXPECT_EQ(put("RegistroCompleto", purchase("")).status, 200);
}

TEST_F(ImportRoutes, TwoClientsSavingOneDocumentAtOnceGetOnePurchase)
{
    const std::string chave = "NFe35260512345678000195550010000009991000009991";
    for (int rodada = 0; rodada < 5; ++rodada) {
        // A fresh key per round, because the purchases of earlier rounds stay stored.
        const std::string k = chave + std::to_string(rodada);
        Answer a, b;
        std::thread t1([&] { a = put("RegistroCompleto", purchase(k)); });
        std::thread t2([&] { b = put("RegistroCompleto", purchase(k)); });
        t1.join();
        t2.join();
        // Either thread may win, so the sums only ask for one success and one 400; both answers
        // are read after the joins.
        EXPECT_EQ((a.status == 200) + (b.status == 200), 1) << a.body << " / " << b.body;
        EXPECT_EQ((a.status == 400) + (b.status == 400), 1) << a.body << " / " << b.body;
        EXPECT_EQ(invoicesWithKey(k), 1u);
    }
}

} // namespace
} // namespace qv::server::testing
