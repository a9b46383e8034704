// The product and stock routes: refused input, the stock cache pages, locations and balances.
#include "server_fixture.h"

#include "product_routes.h"

#include "datetime.h"
#include "row_access.h"
#include "sqlite_db.h"
#include "table_info.h"

#include <algorithm>

#include <set>

namespace qv::server::testing {
namespace {

class ProductRoutes : public ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        registerProductRoutes(*server_);
    }
    std::string company() const { return std::to_string(demo_.companyRef); }
};

TEST_F(ProductRoutes, BadInputGetsAReadError)
{
    const std::string c = company();
    const char* paths[] = {
        "Produto/estoque_ref=-1",
        "Produto/estoque_ref=abc",
        "Produto/tabelaprodutoref=x",
        "Produto/fornecedor_ref=1a",
        "Produto/precosugerido=talvez",
        "Produto/ressuprimento=sim",
        "Produto/campoInexistente=1",
        "ProdutoComplemento/produtoref=x",
        "EstoqueCache/PaginacaoPaginaAtual=0",
        "EstoqueCache/ultalteracao=ontem",
        "EstoqueCache/outra=1",
        "ProdutoEstoqueCache/estoque_ref=-2",
        "ProdutoEstoquePorData/data=31-31-2020",
        "ProdutoEstoquePorData/",
    };
    for (const char* p : paths) {
        Answer a = get(p);
        EXPECT_EQ(a.status, 400) << p;
        EXPECT_EQ(a.json().get<std::string>().rfind("Erro: ", 0), 0u) << p << " " << a.body;
    }
    EXPECT_EQ(get("ProdutoEstoque/1/1/" + std::to_string(demo_.companyRef + 1)).status, 403);
    EXPECT_EQ(get("Estoque/" + std::to_string(demo_.companyRef + 1)).status, 403);
    EXPECT_EQ(put("Estoque/" + c, nlohmann::json{{"descricao", " "}}).status, 400);
    EXPECT_EQ(put("Estoque/" + c, nlohmann::json{{"referencia", 1}, {"descricao", "P"}, {"status", "Inativo"}}).status, 400);
}

// After a purchase changes a cost, the suggested price keeps the margin: price x new / current
// to the cent, half away from zero, on the exact amounts (worked by hand).
TEST_F(ProductRoutes, SuggestedPriceAfterACostChangeRoundsTheExactQuotient)
{
    struct Caso {
        double preco, atual, novo;
        double sugerido;
    };
    const Caso casos[] = {
        {241.05, 811.80, 405.90, 120.53},     // 120.525
        {1635.765, 100.00, 100.0001, 1635.77}, // 1635.7666...
        {3271.53, 2.00, 1.00, 1635.77},       // 1635.765
        {10.00, 3.00, 1.00, 3.33},            // 3.333...
        {50.00, 0, 20.00, 50.00},             // no current cost: the price itself
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.preco);
        const std::int64_t produto = insert("produto", {{"descricao", "Item"}, {"custo", c.atual}, {"venda", c.preco}, {"status", "Ativo"}});
        const std::int64_t compra = insert("registro", {{"tipoRegistro", "D"}, {"status", "Ativo"}});
        insert("registro_item", {{"registro_Ref", compra}, {"produto_Ref", produto}, {"custo", c.novo}, {"quantidade", 1}, {"status", "Ativo"}});
        Answer a = get("AtualizaPreco/parcelaref=" + std::to_string(compra));
        ASSERT_EQ(a.status, 200) << a.body;
        ASSERT_EQ(a.json().size(), 1u) << a.body;
        EXPECT_DOUBLE_EQ(a.json()[0].at("precoSugerido").get<double>(), c.sugerido) << a.body;
    }
}

// A product the purchase registered (cost as in the note, no sale price) still needs its price:
// it is listed with its cost unchanged; one with a price and the same cost is not.
TEST_F(ProductRoutes, AProductWithoutASalePriceIsListedForItsPrice)
{
    const std::int64_t semPreco = insert("produto", {{"descricao", "Novo da nota"}, {"custo", 12.5}, {"venda", 0}, {"status", "Ativo"}});
    const std::int64_t comPreco = insert("produto", {{"descricao", "Antigo"}, {"custo", 12.5}, {"venda", 20}, {"status", "Ativo"}});
    const std::int64_t compra = insert("registro", {{"tipoRegistro", "D"}, {"status", "Ativo"}});
    for (std::int64_t p : {semPreco, comPreco})
        insert("registro_item", {{"registro_Ref", compra}, {"produto_Ref", p}, {"custo", 12.5}, {"quantidade", 1}, {"status", "Ativo"}});
    Answer a = get("AtualizaPreco/parcelaref=" + std::to_string(compra));
    ASSERT_EQ(a.status, 200) << a.body;
    const nlohmann::json linhas = a.json();
    ASSERT_EQ(linhas.size(), 1u) << a.body;
    const nlohmann::json& l = linhas[0];
    EXPECT_EQ(l.at("produto_Ref").get<std::int64_t>(), semPreco);
    EXPECT_DOUBLE_EQ(l.at("precoAtual").get<double>(), 0.0);
    EXPECT_DOUBLE_EQ(l.at("custoNovo").get<double>(), 12.5);
    EXPECT_DOUBLE_EQ(l.at("atualizacaoCusto").get<double>(), 0.0);
}

TEST_F(ProductRoutes, CachePagesCarryEveryColumnInAscendingOrder)
{
    const std::string c = company();
    for (int i = 0; i < 5; ++i)
        insert("Produto_Estoque", {{"produto_Ref", 10 + i}, {"estoque_Ref", i % 2 ? 2 : 3}, {"estoque", i}});
    const std::int64_t apagado = insert("Produto_Estoque", {{"produto_Ref", 99}, {"estoque_Ref", 2}, {"estoque", 7}});
    ASSERT_EQ(del("Produto_Estoque/" + std::to_string(apagado) + "/" + c).status, 200);

    Answer p1 = get("ProdutoEstoqueCache/databasecliente=" + c + "&PaginacaoNumeroRegistros=2&PaginacaoPaginaAtual=1");
    ASSERT_EQ(p1.status, 200) << p1.body;
    nlohmann::json j = p1.json();
    ASSERT_TRUE(j.is_array());
    ASSERT_EQ(j.size(), 2u);
    EXPECT_EQ(j[0]["PaginaFim"], "N");
    EXPECT_EQ(j[0]["DataHoraServidor"].get<std::string>().back(), 'Z');
    ASSERT_EQ(j[1]["Lista"].size(), 2u);
    const auto& row = j[1]["Lista"][0];
    for (const char* col : {"Referencia", "Produto_Ref", "Estoque_Ref", "Estoque", "Estoque_Inventario",
                            "Estoque_Inventario_Inicial", "Data_Inventario", "UltimaAlteracao"})
        EXPECT_TRUE(row.contains(col)) << col;
    EXPECT_LT(j[1]["Lista"][0]["Referencia"].get<int>(), j[1]["Lista"][1]["Referencia"].get<int>());

    Answer ultima = get("ProdutoEstoqueCache/PaginacaoNumeroRegistros=2&PaginacaoPaginaAtual=3");
    EXPECT_EQ(ultima.json()[0]["PaginaFim"], "S");
    ASSERT_EQ(ultima.json()[1]["Lista"].size(), 2u);
    EXPECT_EQ(ultima.json()[1]["Lista"][1]["Referencia"], apagado);
    EXPECT_EQ(ultima.json()[1]["Lista"][1]["Estoque"], 0.0);   // deleted: its balance reads 0

    Answer loc2 = get("ProdutoEstoqueCache/estoque_ref=2&PaginacaoNumeroRegistros=500&PaginacaoPaginaAtual=1");
    EXPECT_EQ(loc2.json()[1]["Lista"].size(), 3u);
    Answer depois = get("EstoqueCache/ultalteracao=2999-01-01 00:00:00&PaginacaoPaginaAtual=1");
    EXPECT_EQ(depois.json()[0]["PaginaFim"], "S");
    EXPECT_TRUE(depois.json()[1]["Lista"].empty());
}

TEST_F(ProductRoutes, LocationsAndBalances)
{
    const std::string c = company();
    Answer l = get("Estoque/" + c);
    ASSERT_EQ(l.status, 200) << l.body;
    EXPECT_EQ(l.json(), nlohmann::json::parse(R"([{"Referencia":1,"Descricao":"Principal","Status":"Ativo"}])"));
    Answer novo = put("Estoque/" + c, {{"referencia", 0}, {"descricao", "Loja"}, {"status", "Ativo"}});
    EXPECT_EQ(novo.json(), nlohmann::json::parse(R"({"Sucesso":true,"Referencia":2})"));

    const std::int64_t p = insert("produto", {{"descricao", "CAFE"}, {"estoque", 5}, {"status", "Ativo"}});
    insert("Produto_Estoque", {{"produto_Ref", p}, {"estoque_Ref", 2}, {"estoque", 1.5}});
    const std::string ps = std::to_string(p);
    EXPECT_EQ(get("ProdutoEstoque/" + ps + "/0/" + c).json()["Estoque"], 5.0);
    EXPECT_EQ(get("ProdutoEstoque/" + ps + "/2/" + c).json()["Estoque"], 1.5);
    EXPECT_EQ(get("ProdutoEstoque/" + ps + "/7/" + c).status, 400);   // no such location
    Answer base = get("ProdutoConsultarEstoqueBases/" + ps + "/" + c);
    EXPECT_EQ(base.json()[0]["estoque"], 5.0);
}

// The product list answers each product's stored row with its balances set (at the main location,
// the main balance plus the others; at another, that location's): every member as the row holds
// it, for rows as the store writes them (the same bytes as the row's document written again) and
// for rows written otherwise (members out of order, blanks, nested members, a balance as a text,
// a member whose name differs in letter case or given twice, balances missing, no member at all).
TEST_F(ProductRoutes, TheListAnswersEachStoredRowWithItsBalancesSet)
{
    const std::string c = company();
    const std::int64_t gravado =
        insert("produto", {{"descricao", "CAFE"}, {"estoque", 5}, {"estoque_Minimo", 2}, {"status", "Ativo"}});
    std::vector<std::string> textos;
    server_->records().withDatabase([&](qv::SqliteDatabase& db) {
        auto st = db.prepare("SELECT data FROM records WHERE company = ? AND table_id = ? AND ref = ?");
        st.bindAll(demo_.companyRef, findTable("produto")->id, gravado);
        ASSERT_TRUE(st.step());
        textos.push_back(st.columnText(0));
    });
    const std::int64_t primeiro = gravado + 1;
    const std::string r = std::to_string(primeiro);
    const std::string linhas[] = {
        R"({"status":"Ativo","referencia":)" + r + R"(,"estoque":3,"descricao":"FORA DE ORDEM"})",
        R"( { "referencia" : )" + std::to_string(primeiro + 1) + R"( , "estoque" : "2.5" , "estoqueTotal" : 99 , "descricao" : "BRANCOS" } )",
        R"({"referencia":)" + std::to_string(primeiro + 2) + R"(,"estoque":1,"estoqueTotal":{"a":[1,{"estoque":8}]},"grade":[{"estoque":7}],"descricao":"ANINHADO"})",
        R"({"referencia":)" + std::to_string(primeiro + 3) + R"(,"Estoque":4,"descricao":"CAIXA"})",
        R"({"referencia":)" + std::to_string(primeiro + 4) + R"(,"estoque":1,"estoque":6,"descricao":"DUAS VEZES"})",
        R"({"referencia":)" + std::to_string(primeiro + 5) + R"(,"estoqueBaseTotal":1.25,"descricao":"SEM TOTAL","estoque":-1.5})",
        R"({})",
    };
    server_->records().withDatabase([&](qv::SqliteDatabase& db) {
        auto ins = db.prepare("INSERT INTO records (company, table_id, ref, deleted, changed_at, data) VALUES (?, ?, ?, 0, ?, ?)");
        std::int64_t ref = primeiro;
        for (const std::string& l : linhas) {
            ins.reset();
            ins.bindAll(demo_.companyRef, findTable("produto")->id, ref++, std::string("2026-01-01 08:00:00.000"), l);
            ins.execute();
            textos.push_back(l);
        }
    });
    // Balances at location 2 of the stored product and of the first written one.
    insert("Produto_Estoque", {{"produto_Ref", gravado}, {"estoque_Ref", 2}, {"estoque", 1.5}});
    insert("Produto_Estoque", {{"produto_Ref", primeiro}, {"estoque_Ref", 2}, {"estoque", 0.25}});

    for (int local : {1, 2}) {
        SCOPED_TRACE(local);
        Answer a = get("Produto/estoque_ref=" + std::to_string(local));
        ASSERT_EQ(a.status, 200) << a.body;
        const nlohmann::json lidas = a.json();
        ASSERT_EQ(lidas.size(), textos.size()) << a.body;
        for (const std::string& t : textos) {
            SCOPED_TRACE(t);
            // What the row's document says with its balances set.
            nlohmann::json esperado = nlohmann::json::parse(t);
            const std::int64_t ref = qv::server::integer(esperado, "referencia");
            const double principal = qv::server::number(esperado, "estoque");
            const double outro = ref == gravado ? 1.5 : ref == primeiro ? 0.25 : 0;
            esperado["estoqueBaseTotal"] = principal + outro;
            if (local == 2) {
                esperado["estoque"] = outro;
                esperado["estoqueTotal"] = outro;
            } else {
                esperado["estoqueTotal"] = principal;
            }
            const auto lida = std::find_if(lidas.begin(), lidas.end(), [&](const nlohmann::json& j) { return j.value("referencia", 0) == ref; });
            ASSERT_NE(lida, lidas.end());
            EXPECT_EQ(*lida, esperado);
            if (ref == gravado) {
                EXPECT_NE(a.body.find(esperado.dump()), std::string::npos) << t << "\n" << a.body;
            }
        }
    }
    // The purchase suggestion compares the balance at the location asked with the minimum.
    Answer abaixo = get("Produto/ressuprimento=true&estoque_ref=2");
    ASSERT_EQ(abaixo.status, 200) << abaixo.body;
    EXPECT_NE(abaixo.body.find("\"CAFE\""), std::string::npos) << abaixo.body;   // 1,5 below 2
    EXPECT_EQ(get("Produto/ressuprimento=true").body.find("\"CAFE\""), std::string::npos);   // 5 is not
}

// The purchase suggestion's read: a supplier's products whose stock is below their minimum.
TEST_F(ProductRoutes, RestockAnswersTheSuppliersProductsBelowTheirMinimum)
{
    const std::int64_t fornecedor = insert("empresa", {{"razaoSocial", "Moinho"}, {"status", "Ativo"}});
    const std::int64_t outro = insert("empresa", {{"razaoSocial", "Outro"}, {"status", "Ativo"}});
    struct Produto {
        const char* descricao;
        double estoque, minimo;
        std::int64_t fornecedor;
        bool sugerido;
    };
    const Produto produtos[] = {{"ABAIXO", 1, 5, fornecedor, true},   {"IGUAL", 5, 5, fornecedor, false},
                                {"ACIMA", 9, 5, fornecedor, false},   {"NEGATIVO", -2, 0, fornecedor, true},
                                {"DE OUTRO", 0, 5, outro, false}};
    for (const Produto& p : produtos) {
        const std::int64_t ref = insert("produto", {{"descricao", p.descricao}, {"estoque", p.estoque},
                                                    {"estoque_Minimo", p.minimo}, {"status", "Ativo"}});
        insert("Produto_Fornecedor", {{"produto_Ref", ref}, {"fornecedor_Ref", p.fornecedor}});
    }
    auto descricoes = [&](const std::string& filtro) {
        std::set<std::string> d;
        Answer a = get("Produto/" + filtro);
        EXPECT_EQ(a.status, 200) << a.body;
        for (const auto& row : a.json())
            for (const auto& [k, v] : row.items())
                if (k == "descricao" || k == "Descricao") d.insert(v.get<std::string>());
        return d;
    };
    const std::string f = "fornecedor_ref=" + std::to_string(fornecedor);
    EXPECT_EQ(descricoes(f + "&ressuprimento=true"), (std::set<std::string>{"ABAIXO", "NEGATIVO"}));
    EXPECT_EQ(descricoes(f + "&ressuprimento=false").size(), 4u);
    EXPECT_EQ(descricoes(f).size(), 4u);
}

// A stored adjustment line sets the balance at its location (a back-dated one moves it by its
// difference); the adjustment list shows each balance and the balance at the recalculation day.
TEST_F(ProductRoutes, AdjustmentLinesSetBalancesAndTheListShowsTheRecalculatedStock)
{
    const std::string c = company();
    ASSERT_EQ(put("Estoque/" + c, {{"referencia", 0}, {"descricao", "Loja"}, {"status", "Ativo"}}).status, 200);
    const std::int64_t p = insert("produto", {{"descricao", "CAFE"}, {"unidade", "UN"}, {"estoque", 5}, {"status", "Ativo"}});
    const std::int64_t q = insert("produto", {{"descricao", "ACUCAR"}, {"estoque", 1}, {"status", "Ativo"}});
    const std::int64_t h = insert("AjusteEstoquePrincipal", {{"estoque_Ref", 1}, {"descricao", "Contagem"}, {"status", "Ativo"}});
    const std::string hoje = qv::toIso8601(qv::today(), false), ontem = qv::toIso8601(qv::today() - 1, false);
    auto linha = [&](std::int64_t produto, std::int64_t local, double antes, double novo, const std::string& dia, std::int64_t cab) {
        return nlohmann::json{{"produto_Ref", produto}, {"estoque_Ref", local}, {"estoque", antes}, {"estoqueNovo", novo},
                              {"estoqueAjuste", novo - antes}, {"dataAjuste", dia}, {"ajusteEstoquePrincipal_Ref", cab},
                              {"status", "Ativo"}};
    };
    insert("AjusteEstoque", linha(p, 1, 5, 2.5, hoje, h));
    insert("AjusteEstoque", linha(p, 2, 0, 4, hoje, h));
    EXPECT_EQ(get("ProdutoEstoque/" + std::to_string(p) + "/1/" + c).json()["Estoque"], 2.5);
    EXPECT_EQ(get("ProdutoEstoque/" + std::to_string(p) + "/2/" + c).json()["Estoque"], 4.0);
    insert("AjusteEstoque", linha(p, 2, 4, 6, hoje, h));   // a second count replaces the balance, no second row
    EXPECT_EQ(get("ProdutoEstoque/" + std::to_string(p) + "/2/" + c).json()["Estoque"], 6.0);
    // Back-dated: the stock was 1 yesterday and is counted as 3 then; a sale since then stays.
    insert("AjusteEstoque", linha(q, 1, 1, 3, ontem, h));
    EXPECT_EQ(get("ProdutoEstoque/" + std::to_string(q) + "/1/" + c).json()["Estoque"], 3.0);

    // Refused lines store nothing and move nothing.
    const nlohmann::json refused[] = {linha(p, 1, 0, 9, hoje, 0), linha(p, 1, 0, 9, hoje, 999), linha(999, 1, 0, 9, hoje, h),
                                      linha(p, 7, 0, 9, hoje, h)};
    for (const auto& r : refused) EXPECT_EQ(put("AjusteEstoque", r).status, 400) << r.dump();
    EXPECT_EQ(get("ProdutoEstoque/" + std::to_string(p) + "/1/" + c).json()["Estoque"], 2.5);
    EXPECT_EQ(get("AjusteEstoque/ajusteestoqueprincipalref=" + std::to_string(h)).json().size(), 4u);

    // The list: balances at the location; at the recalculation day (yesterday) the adjustments of today are undone.
    server_->setStockRecalcDay(demo_.companyRef, qv::today() - 1);
    Answer l1 = get("ProdutoAjusteEstoque/estoque_ref=1&");
    ASSERT_EQ(l1.status, 200) << l1.body;
    nlohmann::json j = l1.json();
    ASSERT_EQ(j.size(), 2u);
    EXPECT_EQ(j[0]["Referencia"], p);
    EXPECT_EQ(j[0]["Unidade"], "UN");
    EXPECT_EQ(j[0]["Estoque"], 2.5);
    EXPECT_EQ(j[0]["Estoque_Inventario"], 5.0);
    EXPECT_EQ(j[0]["EstoqueNovo"], "");
    EXPECT_EQ(j[1]["Estoque"], 3.0);
    EXPECT_EQ(j[1]["Estoque_Inventario"], 3.0);   // its own line is dated on the day itself
    nlohmann::json l2 = get("ProdutoAjusteEstoque/estoque_ref=2&").json();
    EXPECT_EQ(l2[0]["Estoque"], 6.0);
    EXPECT_EQ(l2[0]["Estoque_Inventario"], 0.0);
    EXPECT_EQ(l2[1]["Estoque"], 0.0);
    EXPECT_EQ(get("ProdutoAjusteEstoque/estoque_ref=7&").status, 400);
    EXPECT_EQ(get("ProdutoAjusteEstoque/estoque_ref=x&").status, 400);
}

} // namespace
} // namespace qv::server::testing
