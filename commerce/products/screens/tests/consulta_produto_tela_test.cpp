// The product look-up panel against the stand-in server, with the local base installed as the
// programs install it: load chain, code look-ups, prices, list filter, stock locations.
#include "fixture_produtos.h"

#include <QApplication>
#include <QTest>

#include <tuple>
#include <vector>

#include "uFrmRegistroProdutoConsulta.h"
#include "limite_espera.h"

namespace {

// The panel (made on first use) goes before the server and the local base.
class ComPainelTest : public ProdutosTest {
protected:
    void TearDown() override
    {
        tela_.reset();
        ProdutosTest::TearDown();
    }
    TfrmRegistroProdutoConsulta& Tela()
    {
        if (!tela_) tela_ = std::make_unique<TfrmRegistroProdutoConsulta>();
        return *tela_;
    }

    std::unique_ptr<TfrmRegistroProdutoConsulta> tela_;
};

class ConsultaTelaTest : public ComPainelTest {
protected:
    void SetUp() override
    {
        ProdutosTest::SetUp();
        BaseLocal({"Quorvel", "Quorvel"});
    }
    void Carregar(std::int32_t tabela, bool pdv = false)
    {
        Tela().BuscarTabelaProduto(tabela, true, pdv);
        ASSERT_TRUE(EsperarAte([&] { return !Tela().Carregando() && !fila_.Sincronizando(); }, qv::teste::kLimiteEsperaMs));
    }
    std::int64_t Atual() { return Tela().DmProduto->RTabela(1, 17, false)->field("Referencia").asInteger(); }
    int Linhas() { return Tela().lgdProduto->model()->rowCount(); }
};

} // namespace

TEST_F(ConsultaTelaTest, LocalizaEPrecificaPelaTabelaEPromocao)
{
    const auto arroz = Produto("ARROZ", 10, 5, "7891");
    const auto feijao = Produto("FEIJAO", 8, 2, "7892");
    const auto cafe = Produto("CAFE", 20, 1, "7893");
    Produto("INATIVO", 1, 0, "7894");
    Inserir("produto", {{"descricao", "VELHO"}, {"venda", 1}, {"codigoBarras", "7895"}, {"status", "Inativo"}});
    const auto tabela = Inserir("TabelaProduto", {{"descricao", "Atacado"}, {"tipoTabelaProduto", "Multip + Produto"},
                                                  {"multiplicador", 1.5}, {"status", "Ativo"}});
    const auto inativa = Inserir("TabelaProduto", {{"descricao", "Velha"}, {"tipoTabelaProduto", "Multiplicador"},
                                                   {"multiplicador", 3}, {"status", "Inativo"}});
    Inserir("TabelaProduto_Item", {{"tabelaProduto_Ref", tabela}, {"produto_Ref", arroz}, {"venda", 9.9}, {"status", "Ativo"}});
    const std::string agora = qv::formatDateTime("yyyy-mm-ddThh:nn:ss", qv::now() - 1);
    const std::string depois = qv::formatDateTime("yyyy-mm-ddThh:nn:ss", qv::now() + 1);
    Inserir("ProdutoPromocao", {{"produto_Ref", cafe}, {"venda", 15}, {"status", "Ativo"}, {"dataInicio", agora},
                                {"dataFim", depois}});

    Carregar(static_cast<std::int32_t>(tabela));
    EXPECT_EQ(Tela().DmProduto->vTabelaProduto_Ref, std::to_string(tabela));
    EXPECT_EQ(Linhas(), 4);   // active products only

    ASSERT_TRUE(Tela().LocalizaProduto("7891", false));
    EXPECT_EQ(Atual(), arroz);
    EXPECT_DOUBLE_EQ(Tela().BuscarPreco(), 9.9);   // the table's entry wins over 1.5 x 10
    ASSERT_TRUE(Tela().LocalizaProduto(std::to_string(feijao), false));
    EXPECT_DOUBLE_EQ(Tela().BuscarPreco(), 12);     // 1.5 x 8
    ASSERT_TRUE(Tela().LocalizaProduto("7893", false));
    EXPECT_DOUBLE_EQ(Tela().BuscarPreco(), 15);     // the promotion wins
    EXPECT_FALSE(Tela().LocalizaProduto("7895", false));   // inactive: not listed, not found

    // An inactive table (or none, as the comanda passes 0) leaves the product's price.
    Carregar(static_cast<std::int32_t>(inativa));
    ASSERT_TRUE(Tela().LocalizaProduto(std::to_string(feijao), true));
    EXPECT_DOUBLE_EQ(Tela().BuscarPreco(), 8);
    Carregar(0);
    ASSERT_TRUE(Tela().LocalizaProduto("7893", false));
    EXPECT_DOUBLE_EQ(Tela().BuscarPreco(), 15);
    Carregar(-1);   // -1 keeps the table
    EXPECT_EQ(Tela().DmProduto->vTabelaProduto_Ref, "0");

    // A blank code answers false and still clears the search text and the list filter.
    Tela().FiltroProduto("arr");
    EXPECT_EQ(Linhas(), 1);
    Tela().edtProdutoConsulta->setText("arr");
    EXPECT_FALSE(Tela().LocalizaProduto("  ", false));
    EXPECT_TRUE(Tela().edtProdutoConsulta->text().isEmpty());
    EXPECT_EQ(Linhas(), 4);
    EXPECT_FALSE(Mostrou("Erro")) << Mensagens();
}

TEST_F(ConsultaTelaTest, PrioridadeDoCodigoDeBarras)
{
    const auto a = Produto("A", 1, 0, "");
    Produto("B", 2, 0, "");
    const auto c = Produto("C", 3, 0, std::to_string(a));   // its bar code is A's reference
    Carregar(0);
    ASSERT_TRUE(Tela().LocalizaProduto(std::to_string(a), false));
    EXPECT_EQ(Atual(), a);
    sessao_.PrioridadeCodigoProduto = "cb";
    ASSERT_TRUE(Tela().LocalizaProduto(std::to_string(a), false));
    EXPECT_EQ(Atual(), c);
    ASSERT_TRUE(Tela().LocalizaProduto(std::to_string(a), true));   // forced: the reference
    EXPECT_EQ(Atual(), a);
    ASSERT_TRUE(Tela().LocalizaProduto("00" + std::to_string(a), true));
    EXPECT_EQ(Atual(), a);
}

TEST_F(ConsultaTelaTest, EstoqueTrocadoMantemOProdutoEOSaldoAtual)
{
    const auto arroz = Produto("ARROZ", 10, 5, "1");
    const auto cafe = Produto("CAFE", 20, 1, "2");
    Inserir("Estoque", {{"descricao", "Principal"}, {"status", "Ativo"}});
    Inserir("Estoque", {{"descricao", "Loja"}, {"status", "Ativo"}});
    Inserir("Produto_Estoque", {{"produto_Ref", cafe}, {"estoque_Ref", 2}, {"estoque", 3}});
    Carregar(0);
    ASSERT_TRUE(Tela().LocalizaProduto("2", false));
    qv::MemTable* t = Tela().DmProduto->RTabela(1, 17, false);
    EXPECT_DOUBLE_EQ(t->field("Estoque").asFloat(), 1);

    Tela().SetEstoqueReferencia(2);
    t = Tela().DmProduto->RTabela(1, 17, false);
    EXPECT_EQ(Tela().EstoqueReferencia(), 2);
    EXPECT_EQ(Atual(), cafe);   // still selected
    EXPECT_DOUBLE_EQ(t->field("Estoque").asFloat(), 3);
    EXPECT_EQ(Tela().bdsPadrao->DataSet(), t);

    // The balance asked again lands in the row.
    Inserir("Produto_Estoque", {{"produto_Ref", cafe}, {"estoque_Ref", 2}, {"estoque", 4}});
    EXPECT_DOUBLE_EQ(Tela().SaldoProdutoAtual(), 7);
    EXPECT_DOUBLE_EQ(t->field("Estoque").asFloat(), 7);
    EXPECT_DOUBLE_EQ(t->field("EstoqueTotal").asFloat(), 7);
    ASSERT_TRUE(Tela().LocalizaProduto("1", false));
    EXPECT_EQ(Atual(), arroz);
    EXPECT_DOUBLE_EQ(t->field("Estoque").asFloat(), 0);

    Tela().SetEstoqueReferencia(0);
    EXPECT_EQ(Tela().EstoqueReferencia(), 1);
    EXPECT_EQ(Atual(), arroz);
    EXPECT_THROW(Tela().SetEstoqueReferencia(-1), EEstoqueInvalido);
    EXPECT_EQ(Tela().EstoqueReferencia(), 1);

    // Nothing selected: the balance cannot be asked.
    Tela().FiltroProduto("nada assim");
    EXPECT_EQ(Erro([&] { Tela().SaldoProdutoAtual(); }), "Produto nao selecionado.");
}

TEST_F(ConsultaTelaTest, PontoDeVendaSoListaOsTiposQueVende)
{
    Inserir("produto", {{"descricao", "CAFE"}, {"venda", 1}, {"status", "Ativo"}, {"tipoProduto", "Venda"}});
    Inserir("produto", {{"descricao", "GRAO"}, {"venda", 1}, {"status", "Ativo"}, {"tipoProduto", "Matéria Prima"}});
    Inserir("produto", {{"descricao", "COPO"}, {"venda", 1}, {"status", "Ativo"}, {"tipoProduto", ""}});
    const auto consumo =
        Inserir("produto", {{"descricao", "PAPEL"}, {"venda", 1}, {"status", "Ativo"}, {"tipoProduto", "Consumo"}});
    Carregar(0, true);
    EXPECT_EQ(Linhas(), 2);
    EXPECT_FALSE(Tela().LocalizaProduto(std::to_string(consumo), true));
    Carregar(0, false);
    EXPECT_EQ(Linhas(), 4);
    EXPECT_TRUE(Tela().LocalizaProduto(std::to_string(consumo), true));
}

TEST_F(ConsultaTelaTest, GestosDoPainel)
{
    Produto("ARROZ", 10, 5, "1");
    Carregar(0);
    std::vector<std::pair<int, bool>> chamadas;
    Tela().RepasseFuncaoAdicionaProduto([&](int item, bool forcar) { chamadas.emplace_back(item, forcar); }, nullptr);
    QTest::mouseClick(Tela().lblAdicionarProduto, Qt::LeftButton);
    QTest::mouseClick(Tela().lblCancelarProduto, Qt::LeftButton);
    EXPECT_EQ(chamadas, (std::vector<std::pair<int, bool>>{{0, false}, {-1, false}}));

    // The movement view is not built yet: a message says so.
    Tela().lblbtnMovimentoClick();
    EXPECT_TRUE(Mostrou("movimentação de produto")) << Mensagens();
    Tela().FiltroProduto("nada assim");
    Tela().lblbtnMovimentoClick();
    EXPECT_TRUE(Mostrou("Selecione um registro válido para acessar esta função. Entrada Abortada."));

    // The refresh image: waits are timers; while it runs the image is disabled.
    Tela().EsperaAntesAtualizarMs = 10;
    Tela().EsperaAposAtualizarMs = 50;
    Produto("FEIJAO", 8, 2, "2");
    Tela().FiltroProduto("");
    Tela().imgProdutoAtualizaClick();
    ASSERT_TRUE(EsperarAte([&] { return !Tela().imgProdutoAtualiza->isEnabled(); }, qv::teste::kLimiteEsperaMs));
    Tela().imgProdutoAtualizaClick();   // ignored while disabled
    ASSERT_TRUE(EsperarAte([&] { return Tela().imgProdutoAtualiza->isEnabled() && !Tela().Carregando(); }, qv::teste::kLimiteEsperaMs));
    EXPECT_TRUE(Tela().rtgAguarde->isHidden());
    EXPECT_EQ(Linhas(), 2);
}

namespace {

// Both roads of the product mirror: the back office reads the server into it, the point of sale
// (its own program) reads it the same way while the server answers.
class CargasSobrepostasTest : public ComPainelTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        ProdutosTest::SetUp();
        if (GetParam()) BaseLocal();
        else BaseLocal({"Quorvel", "Quorvel"});
    }
    bool Parada() { return !Tela().Carregando() && !fila_.Sincronizando(); }
    qv::MemTable* Copia() { return Tela().DmProduto->RTabela(1, 17, false); }
};

} // namespace

// Loads asked for before the previous one's answers are processed (a sale reset right after
// another, a screen refreshed right after it opened): they run one after the other, and the
// panel is loading until no read of theirs is outstanding.
TEST_P(CargasSobrepostasTest, CargaPedidaDuranteOutraCorreDepoisDela)
{
    Produto("ARROZ", 10, 5, "7891");
    Tela().BuscarTabelaProduto(0, true, GetParam());
    Tela().BuscarTabelaProduto(0, true, GetParam());
    ASSERT_TRUE(EsperarAte([&] { return !Tela().Carregando(); }, qv::teste::kLimiteEsperaMs));
    EXPECT_EQ(fila_.Pendentes(), 0u);   // no read of the second load left behind
    EXPECT_EQ(Tela().lgdProduto->model()->rowCount(), 1);
    EXPECT_FALSE(Mostrou("Erro")) << Mensagens();
}

// A code typed while two loads overlap, with a product added between them: the row it found
// stays valid (the first load's copy waits for the reader), the panel keeps loading, and once the
// reader lets go it ends with what the second load read.
TEST_P(CargasSobrepostasTest, ConsultaDuranteCargasSobrepostas)
{
    const auto arroz = Produto("ARROZ", 10, 5, "7891");
    Tela().BuscarTabelaProduto(0, true, GetParam());
    ASSERT_TRUE(EsperarAte([&] { return Parada(); }, qv::teste::kLimiteEsperaMs));
    ASSERT_EQ(Tela().lgdProduto->model()->rowCount(), 1);

    Tela().BuscarTabelaProduto(0, true, GetParam());
    const auto feijao = Produto("FEIJAO", 8, 2, "7892");
    Tela().BuscarTabelaProduto(0, true, GetParam());
    Tela().BuscarTabelaProduto(-1, true, GetParam());   // a third request joins the second
    {
        TfrmRegistroProdutoConsulta::TLeitura leitura(Tela());
        ASSERT_TRUE(Tela().LocalizaProduto("7891", false));
        qv::MemTable* lida = Copia();
        // The first load has all its rows while the code is being read: its copy waits.
        ASSERT_TRUE(EsperarAte([&] { return Tela().TrocaAdiada(); }, qv::teste::kLimiteEsperaMs));
        EXPECT_TRUE(Tela().Carregando());
        EXPECT_EQ(Copia(), lida);
        EXPECT_EQ(lida->field("Referencia").asInteger(), arroz);
        EXPECT_DOUBLE_EQ(Tela().BuscarPreco(), 10);
    }
    EXPECT_TRUE(Tela().Carregando());   // the replacement and the second load are still to run
    ASSERT_TRUE(EsperarAte([&] { return !Tela().Carregando(); }, qv::teste::kLimiteEsperaMs));
    EXPECT_EQ(fila_.Pendentes(), 0u);
    EXPECT_EQ(Tela().lgdProduto->model()->rowCount(), 2);
    ASSERT_TRUE(Tela().LocalizaProduto("7892", false));
    EXPECT_EQ(Copia()->field("Referencia").asInteger(), feijao);
    EXPECT_DOUBLE_EQ(Tela().BuscarPreco(), 8);
    EXPECT_FALSE(Mostrou("Erro")) << Mensagens();
}

// Loads whose reads fail (the server gone mid-session) still make the list from the mirror as it
// is: rows another screen wrote into it since the panel's last load are listed.
TEST_P(CargasSobrepostasTest, LeituraQueFalhaAindaListaOEspelho)
{
    Produto("ARROZ", 10, 5, "7891");
    Tela().BuscarTabelaProduto(0, true, GetParam());
    ASSERT_TRUE(EsperarAte([&] { return Parada(); }, qv::teste::kLimiteEsperaMs));
    const auto feijao = Produto("FEIJAO", 8, 2, "7892");
    {
        TfrmRegistroProdutoConsulta outra;
        outra.BuscarTabelaProduto(0, true, GetParam());
        ASSERT_TRUE(EsperarAte([&] { return !outra.Carregando() && !fila_.Sincronizando(); }, qv::teste::kLimiteEsperaMs));
        ASSERT_EQ(outra.lgdProduto->model()->rowCount(), 2);
    }
    ASSERT_EQ(Tela().lgdProduto->model()->rowCount(), 1);

    ServidorFora();
    Tela().BuscarTabelaProduto(0, true, GetParam());
    Tela().BuscarTabelaProduto(0, true, GetParam());
    ASSERT_TRUE(EsperarAte([&] { return Parada(); }, qv::teste::kLimiteEsperaMs));
    ServidorDeVolta();
    EXPECT_EQ(Tela().lgdProduto->model()->rowCount(), 2);
    ASSERT_TRUE(Tela().LocalizaProduto("7892", false));
    EXPECT_EQ(Copia()->field("Referencia").asInteger(), feijao);
}

INSTANTIATE_TEST_SUITE_P(Estradas, CargasSobrepostasTest, ::testing::Values(false, true),
                         [](const auto& i) { return i.param ? std::string("PontoDeVenda") : std::string("Retaguarda"); });

namespace {

// The back office's road without a local base: the product table comes from the server itself.
class ConsultaSemBaseLocalTest : public ComPainelTest {
protected:
    bool Carregar()
    {
        Tela().BuscarTabelaProduto(0, true, true);
        return EsperarAte([&] { return !Tela().Carregando(); }, 120000);
    }
    int Linhas() { return Tela().lgdProduto->model()->rowCount(); }
    double Preco(const std::string& codigo) { return Tela().LocalizaProduto(codigo, false) ? Tela().BuscarPreco() : -1; }
};

} // namespace

// A sale's reset reloads the look-up: it asks only for the products changed since the last whole
// read (a catalogue of any size is not read again per sale) and lays them over what it has:
// changed rows take their new values, new products are listed, deleted ones leave the list.
// Two resets in a row run one load after the other, and the panel ends loading.
TEST_F(ConsultaSemBaseLocalTest, RecargaDepoisDaVendaLeSoOQueMudou)
{
    const auto arroz = Produto("ARROZ", 10, 5, "7891");
    const auto feijao = Produto("FEIJAO", 8, 2, "7892");
    Produto("CAFE", 20, 1, "7893");
    ASSERT_TRUE(Carregar());
    ASSERT_EQ(Linhas(), 3);
    EXPECT_EQ(Tela().DmProduto->LeiturasInteiras(), 1);

    ASSERT_TRUE(servidor_->records().update(autor_, *qv::server::findTable("produto"), feijao, {{"venda", 9.5}}));
    ASSERT_TRUE(servidor_->records().markDeleted(autor_, *qv::server::findTable("produto"), arroz));
    Produto("ACUCAR", 4, 3, "7894");
    Tela().BuscarTabelaProduto(0, true, true);
    ASSERT_TRUE(Carregar());
    EXPECT_EQ(Tela().DmProduto->LeiturasInteiras(), 1);   // no second whole read
    EXPECT_TRUE(Tela().DmProduto->UltimaAtualizacaoMudou());
    EXPECT_EQ(Linhas(), 3);
    EXPECT_DOUBLE_EQ(Preco("7892"), 9.5);
    EXPECT_DOUBLE_EQ(Preco("7894"), 4);
    EXPECT_DOUBLE_EQ(Preco("7893"), 20);
    EXPECT_FALSE(Tela().LocalizaProduto("7891", false));

    // Nothing changed: the next load brings nothing and lists the same products.
    ASSERT_TRUE(Carregar());
    EXPECT_EQ(Tela().DmProduto->LeiturasInteiras(), 1);
    EXPECT_EQ(Linhas(), 3);

    // Another stock location is another answer: read whole again.
    Tela().DmProduto->SetEstoqueReferencia(2);
    ASSERT_TRUE(Carregar());
    EXPECT_EQ(Tela().DmProduto->LeiturasInteiras(), 2);
    EXPECT_FALSE(Mostrou("Erro")) << Mensagens();
}

// A refresh whose read fails keeps the list, and the next load reads the whole table again
// (what the failed read missed is not lost).
TEST_F(ConsultaSemBaseLocalTest, RecargaQueFalhaLeTudoNaProxima)
{
    Produto("ARROZ", 10, 5, "7891");
    ASSERT_TRUE(Carregar());
    const auto feijao = Produto("FEIJAO", 8, 2, "7892");
    servidor_->injectFault(qv::server::Fault::status500("GET", "dataa="));
    ASSERT_TRUE(Carregar());
    EXPECT_EQ(Linhas(), 1);
    ASSERT_TRUE(Carregar());
    EXPECT_EQ(Tela().DmProduto->LeiturasInteiras(), 2);
    EXPECT_EQ(Linhas(), 2);
    ASSERT_TRUE(Tela().LocalizaProduto("7892", false));
    EXPECT_EQ(Tela().DmProduto->RTabela(1, 17, false)->field("Referencia").asInteger(), feijao);
}

// Without a local base each load reads every promotion with the products, and a price is then
// worked out from what the load brought, window and status as the server decides a product's
// current promotion: no server read per price. A promotion entered after the load counts from
// the next load; a load whose promotion read fails still ends, and prices then ask each
// product's promotion of the server.
TEST_F(ConsultaSemBaseLocalTest, PromocoesLidasComACargaDecidemOPreco)
{
    const std::string ontem = qv::formatDateTime("yyyy-mm-ddThh:nn:ss", qv::now() - 1);
    const std::string amanha = qv::formatDateTime("yyyy-mm-ddThh:nn:ss", qv::now() + 1);
    const std::string semana = qv::formatDateTime("yyyy-mm-ddThh:nn:ss", qv::now() - 7);
    struct Caso {
        const char* codigo;
        double venda;
        std::vector<std::tuple<double, const char*, std::string, std::string>> promocoes;   // price, status, start, end
        double preco;
    };
    const std::vector<Caso> casos = {
        {"7801", 10, {{5, "Ativo", ontem, amanha}}, 5},                       // in its window
        {"7802", 10, {{5, "Ativo", amanha, ""}}, 10},                         // not started
        {"7803", 10, {{5, "Ativo", semana, ontem}}, 10},                      // ended
        {"7804", 10, {{5, "Inativo", ontem, amanha}}, 10},                    // not active
        {"7805", 10, {{6, "ATIVO", "", ""}}, 6},                              // no window, status in capitals
        {"7806", 10, {{4, "Ativo", semana, ontem}, {7, "Ativo", ontem, ""}}, 7},   // the current one of two
        {"7807", 10, {{0, "Ativo", ontem, amanha}}, 10},                      // price 0: the product's own
        {"7808", 10, {}, 10},                                                 // none
    };
    for (const Caso& c : casos) {
        const auto produto = Produto(std::string("P") + c.codigo, c.venda, 1, c.codigo);
        for (const auto& [venda, status, inicio, fim] : c.promocoes) {
            nlohmann::json f{{"produto_Ref", produto}, {"venda", venda}, {"status", status}};
            if (!inicio.empty()) f["dataInicio"] = inicio;
            if (!fim.empty()) f["dataFim"] = fim;
            Inserir("ProdutoPromocao", f);
        }
    }
    const auto semPromocao = Produto("APAGADA", 10, 1, "7809");
    const auto apagada = Inserir("ProdutoPromocao", {{"produto_Ref", semPromocao}, {"venda", 3}, {"status", "Ativo"}});
    ASSERT_TRUE(servidor_->records().markDeleted(autor_, *qv::server::findTable("ProdutoPromocao"), apagada));
    ASSERT_TRUE(Carregar());

    // Any promotion read from now on fails: the prices come from what the load read.
    servidor_->injectFault(qv::server::Fault::status500("GET", "ProdutoPromocao", 0));
    for (const Caso& c : casos) EXPECT_DOUBLE_EQ(Preco(c.codigo), c.preco) << c.codigo;
    EXPECT_DOUBLE_EQ(Preco("7809"), 10);
    servidor_->clearFaults();

    // Entered after the load: the next load brings it.
    ASSERT_GT(Inserir("ProdutoPromocao", {{"produto_Ref", semPromocao}, {"venda", 2}, {"status", "Ativo"}}), 0);
    EXPECT_DOUBLE_EQ(Preco("7809"), 10);
    ASSERT_TRUE(Carregar());
    EXPECT_DOUBLE_EQ(Preco("7809"), 2);

    // The load's promotion read fails once: the load ends with its products, and each price
    // asks its product's promotion.
    servidor_->injectFault(qv::server::Fault::status500("GET", "ProdutoPromocao"));
    ASSERT_TRUE(Carregar());
    EXPECT_EQ(Linhas(), static_cast<int>(casos.size()) + 1);
    EXPECT_DOUBLE_EQ(Preco("7801"), 5);
    EXPECT_DOUBLE_EQ(Preco("7806"), 7);
    EXPECT_DOUBLE_EQ(Preco("7803"), 10);
}
