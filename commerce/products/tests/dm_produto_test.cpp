// TDmProduto, the price-table modules and the promotions against the stand-in server.
#include "fixture_produtos.h"

#include "uConsultaProdutos.h"
#include "uDmProduto.h"
#include "uDmProdutoPromocao.h"
#include "uDmTabelaProduto.h"
#include "uDmTabelaProduto_Item.h"

// Checks the request text built by Buscar as well as the rows it returns. The product's own stock
// of 7 sits on its own row, while the other balances are separate Produto_Estoque rows, so the
// total must join both sources.
TEST_F(ProdutosTest, BuscarMandaAChaveDoEstoqueEATabelaDePreco)
{
    const auto arroz = Produto("ARROZ", 10, 7);
    Produto("FEIJAO", 8, 2);
    Inserir("Produto_Estoque", {{"produto_Ref", arroz}, {"estoque_Ref", 3}, {"estoque", 4.5}});
    Inserir("Produto_Estoque", {{"produto_Ref", arroz}, {"estoque_Ref", 2}, {"estoque", 1}});

    TDmProduto dm;
    EXPECT_EQ(dm.EstoqueReferencia(), 1);
    dm.SetEstoqueReferencia(3);
    dm.vTabelaProduto_Ref = "abc";
    // The caller's ESTOQUE_REF=5 must lose to the module's location 3, and its upper case must not
    // let it through as a second parameter. The unreadable price table "abc" goes out as 0.
    ASSERT_TRUE(dm.Buscar("descricao=arroz&ESTOQUE_REF=5"));
    // rfind with position 0 works as a starts-with test: it can match only at the beginning. What
    // follows the user part is left uncompared.
    EXPECT_EQ(dm.UltimoRecurso.rfind("Produto/excluido=false&tabelaprodutoref=0&descricao=arroz&estoque_ref=3&user=" +
                                         demo_.companyDatabase + "&",
                                     0),
              0u)
        << dm.UltimoRecurso;
    // This reference is kept for the second search too, which refills the same table, so the later
    // count of 2 is read through it.
    qv::MemTable& t = *dm.RTabela(1, 17, true);
    ASSERT_EQ(t.recordCount(), 1);
    EXPECT_DOUBLE_EQ(t.field("Estoque").asFloat(), 4.5);          // the balance at location 3
    EXPECT_DOUBLE_EQ(t.field("EstoqueBaseTotal").asFloat(), 12.5);   // 7 + 4.5 + 1

    dm.vTabelaProduto_Ref = "";
    // Location 0 is accepted and goes out as 1, whereas a negative one raises and never becomes
    // the current location.
    dm.SetEstoqueReferencia(0);
    ASSERT_TRUE(dm.Buscar(""));
    EXPECT_EQ(dm.UltimoRecurso.rfind("Produto/excluido=false&tabelaprodutoref=0&estoque_ref=1&user=", 0), 0u);
    EXPECT_EQ(t.recordCount(), 2);
    EXPECT_THROW(dm.SetEstoqueReferencia(-1), EEstoqueInvalido);

    // Bad input reaches the server as a read error, shown and raised.
    EXPECT_NE(Erro([&] { dm.Buscar01(1, 17, "Produto/estoque_ref=x&", {}, {}, false, true); }).find("Erro: Estoque invalido"),
              std::string::npos);
    EXPECT_FALSE(mensagens_->Mensagens().empty());
}

// Follows one product through its whole life: insert, satellites, searches, cost change, copy and
// delete. The steps depend on their order, since each later one uses the reference that an earlier
// insert wrote back into its record.
TEST_F(ProdutosTest, GravacoesDoProdutoESeusSatelites)
{
    const auto fornecedor = Inserir("empresa", {{"razaoSocial", "Moinho Ltda"}, {"status", "Ativo"}});
    TDmProduto dm;
    TClassProduto p;
    p.Descricao = "CAFE";
    p.Venda = Currency::fromDouble(12.5);
    p.Custo = Currency::fromDouble(6);
    p.PrecoSugerido = Currency::fromDouble(15);
    p.Estoque_Minimo = 3;   // no stock: below its minimum, so the purchase suggestion lists it
    p.Status = "Ativo";
    ASSERT_TRUE(dm.Incluir(p));
    // Incluir must have filled in the key by now; the complement, supplier and image records below
    // all point to it.
    ASSERT_GT(p.Referencia, 0);

    TClassProdutoComplemento c;
    c.Produto_Ref = p.Referencia;
    // The complement is a second, full product put straight on the server. It has no supplier and
    // no suggested price, which lets the filtered searches below tell the two apart.
    c.Produto_Complemento = static_cast<std::int32_t>(Produto("ACUCAR", 4.25));
    c.Status = "Ativo";
    ASSERT_TRUE(dm.IncluirComplemento(c));
    TClassProduto_Fornecedor f;
    f.Produto_Ref = p.Referencia;
    f.Fornecedor_Ref = static_cast<std::int32_t>(fornecedor);
    f.UltimoCusto = Currency::fromDouble(5.5);
    f.Status = "Ativo";
    ASSERT_TRUE(dm.IncluirFornecedor(f));
    TClassProdutoImagens img;
    img.RefProduto = p.Referencia;
    img.Imagem = "iVBORw0KGgo=";
    ASSERT_TRUE(dm.IncluirImagens(img));

    const std::string produto = "produtoref=" + std::to_string(p.Referencia);
    ASSERT_TRUE(dm.BuscarComplemento(produto));
    EXPECT_EQ(dm.memTable10.recordCount(), 1);
    EXPECT_EQ(dm.memTable10.field("Descricao").asString(), "ACUCAR");   // filled from the complement product
    ASSERT_TRUE(dm.BuscarFornecedor(produto));
    EXPECT_EQ(dm.memTable07.field("Fornecedor_Razao").asString(), "Moinho Ltda");
    // Images are filtered by refProduto, not by the produtoref key that serves complements and
    // suppliers.
    ASSERT_TRUE(dm.BuscarImagens("refProduto=" + std::to_string(p.Referencia)));
    EXPECT_EQ(dm.memTable03.recordCount(), 1);

    // Products of one supplier, and those with a suggested price.
    ASSERT_TRUE(dm.Buscar("fornecedor_ref=" + std::to_string(fornecedor) + "&ressuprimento=true"));
    // One row means that ACUCAR, which has no supplier line, was left out.
    ASSERT_EQ(dm.memTable01.recordCount(), 1);
    EXPECT_EQ(dm.memTable01.field("Referencia").asInteger(), p.Referencia);
    ASSERT_TRUE(dm.Buscar("precosugerido=s"));
    // Only CAFE was given a suggested price, 15.
    EXPECT_EQ(dm.memTable01.recordCount(), 1);

    // Cost change touches cost and withheld taxes only.
    TClassProduto custo;
    // Description and sale price stay unset in this record on purpose. If AlterarCusto sent the
    // whole record, the checks below would find them overwritten instead of "CAFE" and 12.5.
    custo.Referencia = p.Referencia;
    custo.Custo = Currency::fromDouble(7.25);
    custo.ICMS_ST_Ret = Currency::fromDouble(0.5);
    ASSERT_TRUE(dm.AlterarCusto(custo));
    ASSERT_TRUE(dm.Buscar("id=" + std::to_string(p.Referencia)));
    EXPECT_EQ(dm.memTable01.field("Descricao").asString(), "CAFE");
    EXPECT_DOUBLE_EQ(dm.memTable01.field("Venda").asFloat(), 12.5);
    EXPECT_DOUBLE_EQ(dm.memTable01.field("Custo").asFloat(), 7.25);
    EXPECT_DOUBLE_EQ(dm.memTable01.field("ICMS_ST_Ret").asFloat(), 0.5);

    // A copy gets a reference of its own; a delete of "0" sends nothing.
    ASSERT_TRUE(dm.CopiarProduto(p.Referencia));
    // The copy's key is read from FRetornoId, because CopiarProduto is handed just the source
    // reference and has no record to fill.
    EXPECT_GT(dm.FRetornoId, p.Referencia);
    EXPECT_TRUE(dm.Excluir("0"));
    ASSERT_TRUE(dm.ExcluirComplemento(std::to_string(c.Referencia)));
    ASSERT_TRUE(dm.BuscarComplemento(produto));
    EXPECT_EQ(dm.memTable10.recordCount(), 0);
    // Covers the whole test: no step above may have put an error on screen, even one whose call
    // reported success.
    EXPECT_FALSE(Mostrou("Erro")) << Mensagens();
}

// The stock view is a separate copy that, once installed, is what local callers get for table 1,
// while remote callers still get the module's own table.
TEST_F(ProdutosTest, ConsultaEstoqueTomaOLugarDaTabelaDeProdutos)
{
    Produto("B", 2, 5);
    Produto("A", 1, 3);
    TDmProduto dm;
    ASSERT_TRUE(dm.Buscar(""));
    // Moves off the first row beforehand; from row 1, a cursor left alone and a cursor reset by
    // the copying would look the same.
    dm.memTable01.last();
    auto copia = dm.CriarConsultaEstoque(0);   // 0 is location 1: the mirror's own balances
    EXPECT_EQ(dm.memTable01.recNo(), 2);       // the source keeps its row
    ASSERT_EQ(copia->recordCount(), 2);
    EXPECT_EQ(copia->recNo(), 1);
    // 5 is the stock of B, the product inserted first.
    EXPECT_DOUBLE_EQ(copia->field("Estoque").asFloat(), 5);
    EXPECT_THROW(dm.CriarConsultaEstoque(-2), EEstoqueInvalido);

    // The address is taken before the move, since copia is empty afterwards and could no longer be
    // compared.
    qv::MemTable* instalada = copia.get();
    EXPECT_EQ(dm.SetConsultaEstoque(std::move(copia)), nullptr);
    EXPECT_EQ(dm.RTabela(1, 17, false), instalada);
    // The second argument makes no difference here: 17 and 0 both lead to the installed copy.
    EXPECT_EQ(dm.RTabela(1, 0, false), instalada);
    EXPECT_EQ(dm.RTabela(1, 17, true), &dm.memTable01);   // remote: the module's own table
    // Table 2 is not affected by the installed view.
    EXPECT_EQ(dm.RTabela(2, 17, false), &dm.memTable02);
}

// Checks that sales, purchases and returns of one product are told apart and land in different
// tables: 03, 02 and 05.
TEST_F(ProdutosTest, UltimosMovimentosDosRegistrosGravados)
{
    const auto cafe = Produto("CAFE", 10);
    const auto cliente = Inserir("empresa", {{"razaoSocial", "Cliente A"}, {"status", "Ativo"}});
    // The type is what separates the records: those with "C" are expected among the sales and the
    // one with "D" among the purchases.
    auto registro = [&](const char* tipo, const char* modelo, const char* data, std::int64_t numero) {
        const auto r = Inserir("registro", {{"tipoRegistro", tipo}, {"modeloRegistro", modelo}, {"dataCadastro", data},
                                            {"empresa_Ref", cliente}, {"empresa_Razao", "Cliente A"},
                                            {"notaFiscal_Numero", std::to_string(numero)}, {"status", "Ativo"}});
        return r;
    };
    const auto v1 = registro("C", "IT", "2025-03-01T10:00:00", 11);
    const auto v2 = registro("C", "IT", "2025-03-05T10:00:00", 12);
    const auto compra = registro("D", "IT", "2025-03-02T10:00:00", 0);
    auto item = [&](std::int64_t reg, double q) {
        Inserir("registro_item", {{"registro_Ref", reg}, {"produto_Ref", cafe}, {"produto_Desc", "CAFE"},
                                  {"quantidade", q}, {"valorUnitario", 10}, {"valorTotal", q * 10}, {"status", "Ativo"}});
    };
    item(v1, 2);
    item(v2, 3);
    // The large quantity makes a leak visible: the sales add up to 2 + 3 = 5, and this purchase
    // would turn that into 55.
    item(compra, 50);

    TDmProduto dm;
    // The filter is a path of two references, product and then company.
    const std::string filtro = std::to_string(cafe) + "/" + std::to_string(demo_.companyRef);
    ASSERT_TRUE(dm.UltimasVendas(filtro));
    ASSERT_EQ(dm.memTable03.recordCount(), 2);
    double total = 0;
    for (dm.memTable03.first(); !dm.memTable03.eof(); dm.memTable03.next())
        total += dm.memTable03.field("Quantidade").asFloat();
    EXPECT_DOUBLE_EQ(total, 5);
    // The loop stopped past the last row, so the table has to go back before a field is read.
    dm.memTable03.first();
    EXPECT_EQ(dm.memTable03.field("Referencia").asInteger(), v2);   // newest first
    ASSERT_TRUE(dm.UltimasCompras(filtro));
    EXPECT_EQ(dm.memTable02.recordCount(), 1);
    ASSERT_TRUE(dm.UltimasDevolucoesSaida(filtro));
    // No return was recorded, so the search succeeds with an empty table instead of failing.
    EXPECT_EQ(dm.memTable05.recordCount(), 0);
    // Here the first part of the path is the customer, not the product; the result replaces the
    // sales in table 03.
    ASSERT_TRUE(dm.UltimasVendasItens(std::to_string(cliente) + "/" + std::to_string(demo_.companyRef)));
    EXPECT_EQ(dm.memTable03.recordCount(), 2);
}

// Stores a price table with one item and then three promotions, and reads each back through its
// own module.
TEST_F(ProdutosTest, TabelasDePrecoEPromocoes)
{
    const auto cafe = Produto("CAFE", 10);
    TDmTabelaProduto tabelas;
    TClassTabelaProduto t;
    t.Descricao = "Atacado";
    t.TipoTabelaProduto = "Multip + Produto";
    t.Multiplicador = Currency::fromDouble(1.5);
    t.Status = "Ativo";
    ASSERT_TRUE(tabelas.Incluir(t));
    TDmTabelaProduto_Item itens;
    TClassTabelaProdutoItem i;
    i.TabelaProduto_Ref = t.Referencia;
    i.Produto_Ref = static_cast<std::int32_t>(cafe);
    i.Venda = Currency::fromDouble(9.9);
    i.Status = "Ativo";
    ASSERT_TRUE(itens.Incluir(i));
    ASSERT_TRUE(tabelas.Buscar(""));
    // The plus sign and the blanks around it must survive the trip to the server and back.
    EXPECT_EQ(tabelas.Tabela().field("TipoTabelaProduto").asString(), "Multip + Produto");
    ASSERT_TRUE(itens.Buscar("tabelaProduto_Ref=" + std::to_string(t.Referencia)));
    // The item keeps its own price of 9.9, whatever multiplier its table carries.
    EXPECT_DOUBLE_EQ(itens.Tabela().field("Venda").asFloat(), 9.9);

    TDmProdutoPromocao promocoes;
    // Returns the insert's result and leaves the assertion to the caller, because a fatal gtest
    // assertion is allowed only in a function returning void.
    auto promocao = [&](const char* status, double venda, TDateTime inicio, TDateTime fim) {
        TClassProdutoPromocao p;
        p.Descricao = "Semana";
        p.Produto_Ref = static_cast<std::int32_t>(cafe);
        p.Venda = Currency::fromDouble(venda);
        p.Status = status;
        p.DataInicio = inicio;
        p.DataFim = fim;
        return promocoes.Incluir(p);
    };
    // One reading of the clock serves all the periods. Dates count in days, so the first promotion
    // ended five days ago and the other two run from yesterday to tomorrow.
    const TDateTime agora = qv::now();
    ASSERT_TRUE(promocao("Ativo", 7, agora - 10, agora - 5));    // over
    ASSERT_TRUE(promocao("Inativo", 6, agora - 1, agora + 1));   // inactive
    ASSERT_TRUE(promocao("Ativo", 0, agora - 1, agora + 1));     // stored like any other
    ASSERT_TRUE(promocoes.Buscar("codproduto=" + std::to_string(cafe)));
    // Of the three stored promotions only the active one within its period comes back; its price
    // of 0 identifies it.
    ASSERT_EQ(promocoes.Tabela().recordCount(), 1);
    EXPECT_DOUBLE_EQ(promocoes.Tabela().field("Venda").asFloat(), 0);
    // The description was never set on the promotion, so it has to come from the product.
    EXPECT_EQ(promocoes.Tabela().field("Produto_Desc").asString(), "CAFE");
}
