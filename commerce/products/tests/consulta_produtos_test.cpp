// The look-up's own logic without server or screens: the stock-location key, the price rule,
// the price indexes and the working copy's code look-ups and record filter.
#include <gtest/gtest.h>

#include "classProduto.h"
#include "classTabelaProduto.h"
#include "datetime.h"
#include "uConsultaProdutos.h"
#include "uDefinirCampoMemTable.h"
#include "uJsonRegistro.h"

namespace {

// Seed for one product row. Status, kind and price 10 have defaults, so a test spells out only the
// columns its case is about.
struct Produto {
    Produto(std::int64_t r, std::string d, std::string cb, std::string st = "Ativo", std::string t = "")
        : ref(r), descricao(std::move(d)), codigoBarras(std::move(cb)), status(std::move(st)), tipo(std::move(t))
    {
    }
    std::int64_t ref;
    std::string descricao;
    std::string codigoBarras;
    std::string status;
    std::string tipo;
    double venda = 10;
};

// Writes the rows in the order given, which the look-up tests rely on when they expect the first
// of several matches. It must return void because ASSERT_TRUE leaves the function with a plain
// return. A failure here ends only this helper, and the calling test still runs on.
void ProdutosEm(qv::MemTable& t, const std::vector<Produto>& produtos)
{
    std::vector<std::string> msgs;
    ASSERT_TRUE(DefinirCampoMemTable(17, t, msgs));
    t.open();
    for (const Produto& p : produtos) {
        t.append();
        t.field("Referencia").setAsInteger(p.ref);
        t.field("Descricao").setAsString(p.descricao);
        t.field("CodigoBarras").setAsString(p.codigoBarras);
        t.field("Status").setAsString(p.status);
        t.field("TipoProduto").setAsString(p.tipo);
        t.field("Venda").setAsCurrency(Currency::fromDouble(p.venda));
        t.post();
    }
}

// Walks the table from its first row, so with a filter set it returns just the rows that pass, in
// table order. The cursor ends at eof, so a caller that then needs a current row has to position
// it again.
std::vector<std::int64_t> Visiveis(qv::MemTable& t)
{
    std::vector<std::int64_t> r;
    for (t.first(); !t.eof(); t.next()) r.push_back(t.field("Referencia").asInteger());
    return r;
}

} // namespace

TEST(ChaveEstoque, RegraDoParEstoqueRef)
{
    struct Caso {
        std::string filtro;
        int estoque;
        std::string esperado;
    };
    // An existing estoque_ref pair is dropped whatever its letter case, and the new one goes at
    // the end. Stock 0 becomes 1. Other text stays as typed, empty pairs included: "id=5&" with
    // stock 1 gives "id=5&&estoque_ref=1". The name must match whole, so estoque_refx stays.
    const Caso casos[] = {
        {"descricao=arroz&ESTOQUE_REF=5", 3, "descricao=arroz&estoque_ref=3"},
        {"", 2, "estoque_ref=2"},
        {"", 0, "estoque_ref=1"},
        {"id=5&", 1, "id=5&&estoque_ref=1"},
        {"a=1&&Estoque_Ref=9&b=2", 4, "a=1&&b=2&estoque_ref=4"},
        {"estoque_ref=7", 2, "estoque_ref=2"},
        {"estoque_refx=7", 2, "estoque_refx=7&estoque_ref=2"},
    };
    for (const Caso& c : casos) EXPECT_EQ(DefinirChaveEstoque(c.filtro, c.estoque), c.esperado) << c.filtro;
    // Only 0 falls back to location 1; a negative number is refused, not corrected.
    EXPECT_THROW(DefinirChaveEstoque("a=1", -1), EEstoqueInvalido);
    // EXPECT_THROW cannot look at the text of the exception, so the message is checked in a catch
    // block, and FAIL() catches the case where nothing is thrown.
    try {
        NormalizarEstoque(-3);
        FAIL();
    } catch (const EEstoqueInvalido& e) {
        EXPECT_STREQ(e.what(), "Estoque invalido.");
    }
    // The key is matched without regard to letter case, while the value comes back as written. A
    // key that is not there gives nullopt, which differs from an empty value.
    EXPECT_EQ(ValorFiltro("produto_ref=12&Serie=AB", "serie"), "AB");
    EXPECT_EQ(ValorFiltro("produto_ref=12", "serie"), std::nullopt);
}

TEST(RegraPreco, ModosDaTabelaEPromocao)
{
    // One table for each way the rule can branch: multipliers of zero, below zero and above zero,
    // the two kinds that look at a product's own entry, a kind with blanks around it and a kind
    // the rule does not know.
    const TTabelaPrecoAtiva mult0{"Multiplicador", 0}, multNeg{"Multiplicador", -2}, mult2{"Multiplicador", 2},
        porProduto{"Por Produto", 0}, mais{"Multip + Produto", 1.5}, maisComBrancos{"  Multip + Produto ", 1.5},
        outro{"Desconhecido", 3};
    // A null tabela means no price table is in use. An empty entrada means the table holds no
    // price for the product, and an empty promocao that no promotion applies.
    struct Caso {
        const char* nome;
        const TTabelaPrecoAtiva* tabela;
        std::optional<double> entrada, promocao;
        double esperado;
    };
    // The base price is 10 throughout. A plain multiplier ignores the entry: 10 * 2 = 20 even with
    // an entry of 7. "Multip + Produto" takes the entry when there is one, otherwise 10 * 1.5 =
    // 15. A multiplier of zero or less leaves 10. A promotion above zero beats every table, and
    // one of 0 counts as none.
    const Caso casos[] = {
        {"sem tabela", nullptr, std::nullopt, std::nullopt, 10},
        {"multiplicador 0", &mult0, std::nullopt, std::nullopt, 10},
        {"multiplicador negativo", &multNeg, std::nullopt, std::nullopt, 10},
        {"multiplicador 2", &mult2, 7.0, std::nullopt, 20},
        {"por produto com entrada", &porProduto, 7.5, std::nullopt, 7.5},
        {"por produto sem entrada", &porProduto, std::nullopt, std::nullopt, 10},
        {"multip + produto com entrada", &mais, 9.90, std::nullopt, 9.90},
        {"multip + produto sem entrada", &mais, std::nullopt, std::nullopt, 15},
        {"tipo aparado", &maisComBrancos, std::nullopt, std::nullopt, 15},
        {"tipo desconhecido", &outro, 1.0, std::nullopt, 10},
        {"promocao 0 ignorada", &mult2, std::nullopt, 0.0, 20},
        {"promocao sem tabela", nullptr, std::nullopt, 8.0, 8},
        {"promocao sobre multiplicador", &mult2, std::nullopt, 8.0, 8},
        {"promocao sobre por produto", &porProduto, 7.5, 8.0, 8},
        {"promocao sobre multip + produto", &mais, 9.9, 8.0, 8},
    };
    for (const Caso& c : casos) EXPECT_DOUBLE_EQ(AplicarRegraPreco(10, c.tabela, c.entrada, c.promocao), c.esperado) << c.nome;
}

TEST(RegraPreco, IndicesSoDeLinhasAtivas)
{
    qv::MemTable tabelas, itens, promocoes;
    std::vector<std::string> msgs;
    ASSERT_TRUE(DefinirCampoMemTable(65, tabelas, msgs));
    ASSERT_TRUE(DefinirCampoMemTable(66, itens, msgs));
    ASSERT_TRUE(DefinirCampoMemTable(146, promocoes, msgs));
    tabelas.open();
    itens.open();
    promocoes.open();
    // The three helpers capture their tables by reference and post one row per call, so the order
    // of the calls below is the row order the indexes read.
    auto tabela = [&](int ref, const char* status, const char* tipo, double mult) {
        tabelas.append();
        tabelas.field("Referencia").setAsInteger(ref);
        tabelas.field("Status").setAsString(status);
        tabelas.field("TipoTabelaProduto").setAsString(tipo);
        tabelas.field("Multiplicador").setAsFloat(mult);
        tabelas.post();
    };
    auto item = [&](int tab, int prod, const char* status, double venda) {
        itens.append();
        itens.field("TabelaProduto_Ref").setAsInteger(tab);
        itens.field("Produto_Ref").setAsInteger(prod);
        itens.field("Status").setAsString(status);
        itens.field("Venda").setAsCurrency(Currency::fromDouble(venda));
        itens.post();
    };
    auto promocao = [&](int prod, const char* status, double venda) {
        promocoes.append();
        promocoes.field("Produto_Ref").setAsInteger(prod);
        promocoes.field("Status").setAsString(status);
        promocoes.field("Venda").setAsCurrency(Currency::fromDouble(venda));
        promocoes.post();
    };
    tabela(1, "Ativo", "Por Produto", 0);
    tabela(2, "Inativo", "Multiplicador", 2);
    // The inactive row of product 10 comes before the active one on purpose: an index that took
    // the first row without looking at its status would answer 5 instead of 6.
    item(1, 10, "Inativo", 5);
    item(1, 10, "Ativo", 6);
    item(1, 11, "Ativo", 7);
    promocao(10, "Inativo", 3);
    // Written in capitals to show that the status is compared without regard to letter case; the
    // inactive row before it would give 3.
    promocao(10, "ATIVO", 4);

    TIndicePrecos p;
    p.IndexarTabelas(tabelas, itens);
    p.IndexarPromocoes(promocoes);
    ASSERT_NE(p.Tabela(1), nullptr);
    EXPECT_EQ(p.Tabela(2), nullptr);   // inactive: the product keeps its price
    EXPECT_EQ(p.Tabela(0), nullptr);
    // Comparing an optional with a number also checks that it holds one, since an empty optional
    // equals no number.
    EXPECT_EQ(p.Entrada(1, 10), 6.0);
    EXPECT_EQ(p.Entrada(1, 12), std::nullopt);
    EXPECT_EQ(p.Promocao(10), 4.0);
    EXPECT_EQ(p.Promocao(11), std::nullopt);
}

// A promotion's window holds both of its bounds, by the second, and a blank bound is no bound;
// a product's first active row whose window holds the moment wins, the others do not count.
TEST(RegraPreco, PromocaoPelaVigencia)
{
    qv::MemTable promocoes;
    std::vector<std::string> msgs;
    ASSERT_TRUE(DefinirCampoMemTable(146, promocoes, msgs));
    promocoes.open();
    // The window runs from 10 March 2026 08:00:00 to 12 March 2026 18:00:00, and the cases below
    // step one second over each edge.
    const TDateTime inicio = qv::encodeDateTime(2026, 3, 10, 8, 0, 0, 0), fim = qv::encodeDateTime(2026, 3, 12, 18, 0, 0, 0);
    // A bound passed as nullopt is never written, so the column stays blank in the posted row.
    auto promocao = [&](int prod, const char* status, double venda, std::optional<TDateTime> de, std::optional<TDateTime> ate) {
        promocoes.append();
        promocoes.field("Produto_Ref").setAsInteger(prod);
        promocoes.field("Status").setAsString(status);
        promocoes.field("Venda").setAsCurrency(Currency::fromDouble(venda));
        if (de) promocoes.field("DataInicio").setAsDateTime(*de);
        if (ate) promocoes.field("DataFim").setAsDateTime(*ate);
        promocoes.post();
    };
    promocao(10, "Ativo", 4, inicio, fim);
    // Without bounds this row would hold at every moment, so a price of 3 for product 11 would
    // mean that its status had been ignored.
    promocao(11, "Inativo", 3, std::nullopt, std::nullopt);
    promocao(11, "ativo", 5, std::nullopt, fim);
    // Product 12 has two active rows that overlap from inicio on. Before inicio only the second
    // holds and the price is 7; from inicio on both hold and the first one wins with 6.
    promocao(12, "Ativo", 6, inicio, std::nullopt);
    promocao(12, "Ativo", 7, std::nullopt, std::nullopt);

    TIndicePrecos p;
    EXPECT_FALSE(p.PromocoesComVigenciaIndexadas());
    p.IndexarPromocoesComVigencia(promocoes);
    ASSERT_TRUE(p.PromocoesComVigenciaIndexadas());
    // A TDateTime counts in days, so one second is 1/86400.
    const double segundo = 1.0 / 86400;
    const struct {
        int produto;
        TDateTime momento;
        std::optional<double> preco;
    } casos[] = {
        {10, inicio - segundo, std::nullopt}, {10, inicio, 4.0}, {10, fim, 4.0}, {10, fim + segundo, std::nullopt},
        {10, fim + segundo / 2, 4.0},   // still the window's last second
        {11, inicio - 30, 5.0},  {11, fim + segundo, std::nullopt},
        {12, inicio - segundo, 7.0}, {12, inicio, 6.0},
        {13, inicio, std::nullopt},
    };
    for (const auto& c : casos) EXPECT_EQ(p.PromocaoVigente(c.produto, c.momento), c.preco) << c.produto << " " << c.momento;
    // Once the index is dropped, PromocaoVigente answers nullopt just as it does for a product
    // without a promotion. PromocoesComVigenciaIndexadas is what tells the two apart.
    p.DescartarPromocoesComVigencia();
    EXPECT_FALSE(p.PromocoesComVigenciaIndexadas());
    EXPECT_EQ(p.PromocaoVigente(10, inicio), std::nullopt);
}

TEST(ConsultaProdutos, LocalizarPorCodigo)
{
    qv::MemTable t;
    // The codes collide on purpose: 789 is the bar code of product 123 and also a reference,
    // "00123" is a bar code that reads as the number 123, and 999 belongs to three rows of which
    // the first is inactive.
    ProdutosEm(t, {{123, "ARROZ", "789"},
                   {789, "FEIJAO", "0001"},
                   {5, "INATIVO", "555", "Inativo"},
                   {6, "SAL", "00123"},
                   {7, "OLEO", "abc"},
                   {8, "ACUCAR VELHO", "999", "Inativo"},
                   {9, "ACUCAR", "999"},
                   {10, "ACUCAR MASCAVO", "999"},
                   {11, "CAFE VELHO", "x11", "Inativo"},
                   {11, "CAFE", "x12"}});
    TConsultaProdutos c;
    // The index is built while the table has no filter yet. The filter goes on afterwards, and
    // Localizar may stop only on a row that passes it.
    c.Indexar(t);
    t.setFilter(c.Filtro());
    // forcar limits the search to the reference. Without it, cb chooses which of the two codes is
    // tried first, and the other one is the fallback.
    struct Caso {
        std::string codigo;
        bool forcar, cb;
        std::optional<std::int64_t> achado;
    };
    const Caso casos[] = {
        {"789", false, true, 123},     // "CB": the bar code first
        {"789", false, false, 789},    // otherwise the reference first
        {"789", true, true, 789},      // forced: the reference only
        {"00123", false, false, 123},  // read as the number 123
        {"00123", false, true, 6},     // bar code "00123" with CB priority
        {"0001", true, false, std::nullopt},   // no reference 1; forced, bar codes are not tried
        {"0001", false, false, 789},   // falls back to the bar code
        {"", false, false, std::nullopt},
        {"   ", false, true, std::nullopt},
        {"555", false, true, std::nullopt},   // the inactive row is not listed
        {"ABC", false, true, std::nullopt},   // bar codes match exactly, letter case included
        {"abc", false, true, 7},
        {" 789", false, true, 789},   // untrimmed: no bar code " 789"; the number reads 789
        {"999", false, true, 9},      // a bar code of three rows: the first one listed
        {"11", true, false, 11},      // a reference of two rows, the first one not listed
        {"x11", false, true, std::nullopt},
    };
    for (const Caso& k : casos) {
        // Each case starts from the same row, so none depends on where the one before left the
        // cursor.
        t.first();
        const bool achou = c.Localizar(t, k.codigo, k.forcar, k.cb);
        EXPECT_EQ(achou, k.achado.has_value()) << "'" << k.codigo << "'";
        // EXPECT_EQ does not stop the loop, so both sides are tested again before achado is
        // dereferenced.
        if (achou && k.achado) {
            EXPECT_EQ(t.field("Referencia").asInteger(), *k.achado) << "'" << k.codigo << "'";
            // The reference alone does not tell the two rows numbered 11 apart; the status shows
            // that the listed one was reached.
            EXPECT_EQ(t.field("Status").asString(), "Ativo") << "'" << k.codigo << "'";
        }
    }
}

TEST(ConsultaProdutos, FiltroDeTextoEPontoDeVenda)
{
    qv::MemTable t;
    // Row 2 has the word only in its bar code, rows 3 and 4 have the accented letter, and rows 5
    // to 7 differ in the kind of product.
    ProdutosEm(t, {{1, "CAFE TORRADO", ""},
                   {2, "Biscoito", "CAFE123"},
                   {3, "CAFÉ", ""},
                   {4, "café moído", ""},
                   {5, "MATERIA PRIMA CAFE", "", "Ativo", "Matéria Prima"},
                   {6, "CAFE VENDA", "", "Ativo", "venda"},
                   {7, "CAFE PRODUTO", "", "Ativo", "PRODUTO"},
                   {8, "CAFE INATIVO", "", " ativo "}});
    TConsultaProdutos c;
    c.Indexar(t);
    t.setFilter(c.Filtro());
    EXPECT_EQ(Visiveis(t).size(), 8u);   // " ativo " trimmed, letter case ignored

    // The result says whether the text really changed once blanks and letter case are set aside,
    // so a caller can skip a needless new filter run.
    EXPECT_TRUE(c.DefinirTexto(" cafe "));
    EXPECT_FALSE(c.DefinirTexto("CAFE"));   // the same text: nothing to run again
    t.setFilter(c.Filtro());
    // Row 2 is found through its bar code CAFE123. Rows 3 and 4 are left out because an accented
    // letter does not match the plain E.
    EXPECT_EQ(Visiveis(t), (std::vector<std::int64_t>{1, 2, 5, 6, 7, 8}));

    c.DefinirTexto("café");   // the accented small letter stays small: "CAFÉ" is not found
    t.setFilter(c.Filtro());
    EXPECT_EQ(Visiveis(t), (std::vector<std::int64_t>{4}));

    c.DefinirTexto("cafe");
    c.DefinirPDV(true);
    t.setFilter(c.Filtro());
    // Point-of-sale mode drops only row 5, whose kind is "Matéria Prima". A blank kind, "venda"
    // and "PRODUTO" stay, whatever their letter case.
    EXPECT_EQ(Visiveis(t), (std::vector<std::int64_t>{1, 2, 6, 7, 8}));
    t.first();
    EXPECT_FALSE(c.Localizar(t, "5", true, false));   // a kind the point of sale does not sell
}

TEST(RegistrosProduto, JsonDaImportacaoComAsGrafiasDoServidor)
{
    TClassImportaTabelaCompleto completo;
    // linha points at the element that Add put in the list of completo, so completo has to outlive
    // it.
    auto* linha = &completo.ListaClassImportaTabela->Add();
    linha->BaseCalculoSTREtidoAnteriormente = 1.5;
    linha->AliaquotaSTRetornoAnteriormente = 2;
    linha->COdigoEANTributado = "789";
    // Only the first letter of a field name is lowered and the rest keeps its odd spelling:
    // COdigoEANTributado becomes cOdigoEANTributado. Tidying up a field's name would therefore
    // change the JSON key.
    const std::string json = qv::registro::ParaJson(*linha, false);
    EXPECT_NE(json.find("\"baseCalculoSTREtidoAnteriormente\":1.5"), std::string::npos) << json;
    EXPECT_NE(json.find("\"aliaquotaSTRetornoAnteriormente\":2"), std::string::npos);
    EXPECT_NE(json.find("\"cOdigoEANTributado\":\"789\""), std::string::npos);

    TClassProduto p;
    p.Descricao = "Arroz";
    p.Venda = Currency::fromDouble(12.34);
    p.ultimaAlteracao = qv::encodeDateTime(2025, 1, 2, 3, 4, 5);
    const std::string pj = qv::registro::ParaJson(p, false);
    EXPECT_LT(pj.find("\"descricao\""), pj.find("\"venda\""));
    EXPECT_LT(pj.find("\"cIndOp\""), pj.find("\"status\""));   // own fields first, then the parents'
    // Reading the text back has to give the same price of 12.34 and the same moment down to the
    // second.
    auto lido = qv::registro::DeJson<TClassProduto>(pj);
    EXPECT_EQ(lido->Venda, p.Venda);
    EXPECT_EQ(lido->ultimaAlteracao, p.ultimaAlteracao);
}
