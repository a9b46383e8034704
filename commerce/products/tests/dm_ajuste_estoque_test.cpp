// TDmAjusteEstoque and TDmProdutoAjusteEstoque against the stand-in: a header and its lines stored
// through the client's records set the balances the adjustment list then shows.
#include "fixture_produtos.h"

#include <map>

#include "datetime.h"
#include "uAjustesPendentes.h"
#include "uDmAjusteEstoque.h"

TEST_F(ProdutosTest, AjusteGravadoDefineOSaldoMostradoNaLista)
{
    const auto cafe = Produto("CAFE", 10, 7);
    const auto arroz = Produto("ARROZ", 5, 2);
    TDmAjusteEstoque dm;
    TClassAjusteEstoquePrincipal cab;
    cab.Estoque_Ref = 1;
    cab.DataAjuste = qv::today();
    cab.Descricao = "Contagem";
    cab.Usuario = "demo";
    cab.Status = "Ativo";
    ASSERT_TRUE(dm.IncluirPrincipal(cab));
    ASSERT_GT(cab.Referencia, 0);

    auto linha = [&](TClassAjusteEstoque& l, std::int64_t produto, double antes, double novo, TDateTime dia) {
        l.Estoque_Ref = 1;
        l.AjusteEstoquePrincipal_Ref = cab.Referencia;
        l.Produto_Ref = static_cast<std::int32_t>(produto);
        l.Estoque = antes;
        l.EstoqueNovo = novo;
        l.EstoqueAjuste = novo - antes;
        l.DataAjuste = dia;
        l.Status = "Ativo";
    };
    TClassAjusteEstoque hoje, ontem;
    linha(hoje, cafe, 7, 2.5, qv::today());
    ASSERT_TRUE(dm.Incluir(hoje));
    EXPECT_GT(hoje.Referencia, 0);
    linha(ontem, arroz, 2, 4, qv::today() - 1);   // back-dated: moves the balance by +2
    ASSERT_TRUE(dm.Incluir(ontem));

    ASSERT_TRUE(dm.Buscar("ajusteestoqueprincipalref=" + std::to_string(cab.Referencia) + "&"));
    EXPECT_EQ(dm.Tabela().recordCount(), 2);

    TDmProdutoAjusteEstoque lista;
    ASSERT_TRUE(lista.Buscar("estoque_ref=1&"));
    qv::MemTable& t = lista.Tabela();
    ASSERT_EQ(t.recordCount(), 2);
    std::map<std::int64_t, double> saldo;
    for (t.first(); !t.eof(); t.next()) saldo[t.field("Referencia").asInteger()] = t.field("Estoque").asFloat();
    EXPECT_DOUBLE_EQ(saldo[cafe], 2.5);
    EXPECT_DOUBLE_EQ(saldo[arroz], 4);
}

namespace {

std::int64_t ContarNoServidor(TDmAjusteEstoque& dm, const std::string& filtro)
{
    if (!dm.Buscar(filtro)) return -1;
    return dm.Tabela().active() ? dm.Tabela().recordCount() : 0;
}

} // namespace

TEST_F(ProdutosTest, LinhasPendentesDoAjuste)
{
    const std::string cafe = std::to_string(Produto("CAFE", 10, 7));
    const std::string arroz = std::to_string(Produto("ARROZ", 5, 2));
    const std::string feijao = std::to_string(Produto("FEIJAO", 8, 1));
    TAjustesPendentes p;

    // The same product typed twice keeps one line with the last value, in the order first typed.
    p.Registrar(cafe, 7, "3");
    p.Registrar(arroz, 2, "");
    p.Registrar(" " + cafe + " ", 7, "2,5");
    ASSERT_EQ(p.Quantidade(), 2u);
    EXPECT_EQ(p.Linhas()[0].Produto, cafe);
    EXPECT_EQ(p.Linhas()[0].EstoqueNovo, "2,5");

    // A new stock that does not read is refused naming the product; the line keeps its value.
    for (const char* ruim : {"abc", "2,5,1", "1.500,00", "3x"}) {
        try {
            p.Registrar(cafe, 7, ruim);
            ADD_FAILURE() << ruim;
        } catch (const EAjusteEstoqueInvalido& e) {
            EXPECT_NE(std::string(e.what()).find("produto " + cafe), std::string::npos) << e.what();
        }
    }
    EXPECT_EQ(p.Localizar(cafe)->EstoqueNovo, "2,5");
    EXPECT_THROW(p.Registrar("x1", 0, "1"), EAjusteEstoqueInvalido);
    // A count below zero is no count: refused naming the product, saying what to type.
    for (const char* negativo : {"-5", "-0,5"}) {
        try {
            p.Registrar(cafe, 7, negativo);
            ADD_FAILURE() << negativo;
        } catch (const EAjusteEstoqueInvalido& e) {
            const std::string m = e.what();
            EXPECT_NE(m.find("produto " + cafe), std::string::npos) << m;
            EXPECT_NE(m.find("negativo"), std::string::npos) << m;
        }
    }
    EXPECT_EQ(p.Localizar(cafe)->EstoqueNovo, "2,5");

    // Each page shown again gets its pending new stocks back; rows without one stay blank.
    TDmProdutoAjusteEstoque lista;
    ASSERT_TRUE(lista.Buscar("estoque_ref=1&"));
    p.Reaplicar(lista.Tabela());
    qv::MemTable& t = lista.Tabela();
    EXPECT_EQ(t.recNo(), 1);
    std::map<std::string, std::string> novos;
    for (t.first(); !t.eof(); t.next()) novos[t.field("Referencia").asString()] = t.field("EstoqueNovo").asString();
    EXPECT_EQ(novos[cafe], "2,5");
    EXPECT_EQ(novos[arroz], "");
    EXPECT_DOUBLE_EQ(*TAjustesPendentes::LerEstoque(novos[cafe]), 2.5);

    // Only blank new stocks: nothing stored, no header.
    TDmAjusteEstoque dm;
    TAjustesPendentes vazios;
    vazios.Registrar(arroz, 2, "");
    TDadosAjusteEstoque dados{1, qv::today(), "Contagem", "demo"};
    EXPECT_FALSE(vazios.Gravar(dm, dados));
    EXPECT_EQ(vazios.RefPrincipal(), 0);
    EXPECT_EQ(ContarNoServidor(dm, ""), 0);

    // The second line is refused once: the save stops; the next one resends only that line under
    // the same header, so every line is stored once.
    p.Registrar(feijao, 1, "0");
    qv::server::Fault falha;
    falha.method = "PUT";
    falha.pathContains = "AjusteEstoque";
    falha.skip = 2;   // the header and the first line go through
    falha.body = "{\"error\":\"Erro: falha simulada\"}";
    servidor_->injectFault(falha);
    EXPECT_FALSE(p.Gravar(dm, dados));
    const std::int32_t cab = p.RefPrincipal();
    ASSERT_GT(cab, 0);
    EXPECT_TRUE(p.Linhas()[0].Gravada);
    EXPECT_FALSE(p.Linhas()[2].Gravada);
    EXPECT_TRUE(p.Gravar(dm, dados));
    EXPECT_EQ(p.RefPrincipal(), cab);
    EXPECT_EQ(ContarNoServidor(dm, "ajusteestoqueprincipalref=" + std::to_string(cab) + "&"), 2);
    EXPECT_EQ(ContarNoServidor(dm, ""), 2);
    std::map<std::string, double> gravado;
    for (dm.Tabela().first(); !dm.Tabela().eof(); dm.Tabela().next())
        gravado[dm.Tabela().field("Produto_Ref").asString()] = dm.Tabela().field("EstoqueNovo").asFloat();
    EXPECT_DOUBLE_EQ(gravado[cafe], 2.5);
    EXPECT_DOUBLE_EQ(gravado[feijao], 0);
    EXPECT_EQ(gravado.count(arroz), 0u);
}
