// Deliveries of a sale record's goods on the stand-in: delivered quantities kept on the record's
// items, never above what is pending, given back when a delivered item is deleted.
#include "commerce_routes.h"
#include "server_fixture.h"

using namespace qv::server::testing;
using Json = nlohmann::json;

namespace {

// Each test starts with one stored sale record and one item of it for 10 units; record and line
// keep their references for the request bodies.
class Deliveries : public ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        qv::server::registerCommerceRoutes(*server_);
        // The record goes in first because its item must carry the reference that insert returns.
        record = insert("registro", {{"tipoRegistro", "C"}, {"modeloRegistro", "IT"}, {"status", "Ativo"}});
        line = insert("registro_item", {{"registro_Ref", record}, {"produto_Ref", 5}, {"quantidade", 10.0}, {"status", "Ativo"}});
    }
    // Builds the body of one delivery: a single head tied to record, and one item per pair of item
    // reference and quantity. With no pairs the item list is still an empty array, not null.
    Json delivery(std::initializer_list<std::pair<std::int64_t, double>> items)
    {
        Json list = Json::array();
        for (auto [l, q] : items) list.push_back(Json{{"entrega_Ref", 0}, {"produto_Ref", 5}, {"quantidade", q}, {"registroItem_Ref", l}});
        return Json{{"listaClassEntrega", {{"listHelper", Json::array({Json{{"registro_Ref", record}, {"descricao", "Entrega"}}})}}},
                    {"listaClassEntregaItem", {{"listHelper", list}}}};
    }
    // Reads the quantity back through the RegistroItem route; an item without the field counts as
    // 0.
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
    // With 4 of 10 delivered, 6 are pending. 6.001 is just above that, while 3 and 3.5 each fit
    // alone and only their sum of 6.5 does not, so lines of one item have to be added up before
    // the check.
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

    // Two heads, for the 4 and the 6: the refused requests left none behind. The second has to be
    // the later delivery, as taking its 6 from 10 gives the 4 expected at the end.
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

TEST_F(Deliveries, DeliveryOrdersKeepARecordOnOneLiveOrder)
{
    const std::int64_t venda2 = insert("registro", {{"tipoRegistro", "C"}, {"modeloRegistro", "IT"}, {"rota_Ref", 3}, {"status", "Ativo"}});
    insert("registro", {{"tipoRegistro", "D"}, {"modeloRegistro", "IT"}, {"rota_Ref", 3}, {"status", "Ativo"}});
    // A ref of 0 leaves out referencia and so asks for a new order; a positive one names the order
    // to change. Items are sent with their record's reference as ordemEntrega_Ref, yet the read
    // further down expects order a's there.
    auto ordem = [&](std::int64_t ref, std::initializer_list<std::int64_t> records) {
        Json items = Json::array();
        for (auto r : records) items.push_back(Json{{"registro_Ref", r}, {"peso", 300.0}, {"ordemEntrega_Ref", r}});
        Json head{{"repassada", "Não"}, {"efetuada", "Não"}, {"status", "Ativo"}};
        if (ref > 0) head["referencia"] = ref;
        return Json{{"listaClassOrdemEntrega", {{"listHelper", Json::array({head})}}},
                    {"listaClassOrdemEntregaItem", {{"listHelper", items}}}};
    };
    const std::int64_t a = insert("OrdemEntregaCompleto", ordem(0, {record}));
    EXPECT_EQ(put("OrdemEntregaCompleto", ordem(0, {record})).status, 400) << "already on order a";
    ASSERT_EQ(post("OrdemEntregaCompleto", ordem(a, {record, venda2})).status, 200) << "the order's own record may stay";
    Json items = get("OrdemEntregaItem/excluido=false&codordementrega=" + std::to_string(a)).json();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items.at(0).at("ordemEntrega_Ref"), a);
    EXPECT_EQ(get("OrdemEntregaItem/excluido=false&codregistro=" + std::to_string(venda2)).json().size(), 1u);
    // The picker's keys: sales of goods of the route.
    const Json picker = get("Registro/ordementrega=s&rotaref=3").json();
    // The set-up's record was stored without a route and the other row of route 3 is of type D, so
    // one remains. It is listed although order a already holds it.
    ASSERT_EQ(picker.size(), 1u);
    EXPECT_EQ(picker.at(0).at("referencia"), venda2);
    ASSERT_EQ(del("OrdemEntregaCompleto/" + std::to_string(a) + "/" + std::to_string(demo_.companyRef) + "/1").status, 200);
    // An empty result is answered as a JSON string, not as an empty array, hence the comparison of
    // text.
    EXPECT_EQ(get("OrdemEntregaItem/excluido=false&codregistro=" + std::to_string(venda2)).text(), "\"Sem registros!\"");
    EXPECT_EQ(put("OrdemEntregaCompleto", ordem(0, {record})).status, 200) << "free again once its order is deleted";
}
