// Deliveries of a sale record's goods on the stand-in: delivered quantities kept on the record's
// items, never above what is pending, given back when a delivered item is deleted.
#include "commerce_routes.h"
#include "server_fixture.h"

using namespace qv::server::testing;
using Json = nlohmann::json;

namespace {

class Deliveries : public ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        qv::server::registerCommerceRoutes(*server_);
        record = insert("registro", {{"tipoRegistro", "C"}, {"modeloRegistro", "IT"}, {"status", "Ativo"}});
        line = insert("registro_item", {{"registro_Ref", record}, {"produto_Ref", 5}, {"quantidade", 10.0}, {"status", "Ativo"}});
    }
    Json delivery(std::initializer_list<std::pair<std::int64_t, double>> items)
    {
        Json list = Json::array();
        for (auto [l, q] : items) list.push_back(Json{{"entrega_Ref", 0}, {"produto_Ref", 5}, {"quantidade", q}, {"registroItem_Ref", l}});
        return Json{{"listaClassEntrega", {{"listHelper", Json::array({Json{{"registro_Ref", record}, {"descricao", "Entrega"}}})}}},
                    {"listaClassEntregaItem", {{"listHelper", list}}}};
    }
    double delivered() { return get("RegistroItem/codregistro=" + std::to_string(record)).json().at(0).value("quantidade_Entregue", 0.0); }

    std::int64_t record = 0, line = 0;
};

} // namespace

TEST_F(Deliveries, DeliveredQuantitiesNeverExceedWhatIsPending)
{
    ASSERT_EQ(put("EntregaCompleto", delivery({{line, 4}})).status, 200);
    EXPECT_DOUBLE_EQ(delivered(), 4);
    struct Caso {
        const char* nome;
        Json corpo;
    };
    const Caso casos[] = {
        {"above pending", delivery({{line, 6.001}})},
        {"two lines of the same item above pending", delivery({{line, 3}, {line, 3.5}})},
        {"negative", delivery({{line, -1}})},
        {"zero", delivery({{line, 0}})},
        {"item of another record", delivery({{line + 1000, 1}})},
        {"no items", delivery({})},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(put("EntregaCompleto", c.corpo).status, 400);
        EXPECT_DOUBLE_EQ(delivered(), 4) << "nothing stored";
    }
    const Answer ok = put("EntregaCompleto", delivery({{line, 6}}));
    ASSERT_EQ(ok.status, 200);
    EXPECT_DOUBLE_EQ(delivered(), 10);

    const Json heads = get("Entrega/registroref=" + std::to_string(record)).json();
    ASSERT_EQ(heads.size(), 2u);
    const std::int64_t second = heads.at(1).at("referencia");
    const Json items = get("EntregaItem/codentrega=" + std::to_string(second)).json();
    ASSERT_EQ(items.size(), 1u);
    const Answer d = del("EntregaItem/" + std::to_string(items.at(0).at("referencia").get<std::int64_t>()) + "/" +
                         std::to_string(demo_.companyRef) + "/1");
    EXPECT_EQ(d.status, 200) << d.body;
    EXPECT_DOUBLE_EQ(delivered(), 4) << "the deleted item's quantity is pending again";
}
