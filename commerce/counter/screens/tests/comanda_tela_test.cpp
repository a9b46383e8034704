// Comandas against the stand-in: the quick entry (prices, quantities, the pending line, the
// save that failed half way and is tried again), the open-items read and their closing.
#include "fixture_produtos.h"

#include <QApplication>
#include <QDir>
#include <QTest>

#include "uFrmCadastrarComanda.h"
#include "uFrmComanda.h"
#include "uSeletorTabela.h"
#include "uFrmRegistroProdutoConsulta.h"
#include "limite_espera.h"

namespace {

// Each test gets the product fixture plus a local base, and one comanda screen that is built on
// first use.
class ComandaTest : public ProdutosProducaoTest {
protected:
    void SetUp() override
    {
        ProdutosProducaoTest::SetUp();
        BaseLocal({"Quorvel", "Quorvel"});
    }
    void TearDown() override
    {
        // The screen goes first: it still uses the server and the queue that the base fixture
        // takes down next.
        tela_.reset();
        ProdutosProducaoTest::TearDown();
    }
    TfrmCadastrarComanda& Tela()
    {
        // The screen loads its products when it is created, so tests insert their products before
        // the first call. A timeout is recorded as a failure but the screen is still returned.
        if (!tela_) {
            tela_ = std::make_unique<TfrmCadastrarComanda>();
            tela_->resize(1280, 720);
            tela_->show();
            tela_->AtualizarDados();
            EXPECT_TRUE(EsperarAte([&] { return !tela_->frmConsulta->Carregando() && !fila_.Sincronizando(); }, qv::teste::kLimiteEsperaMs));
        }
        return *tela_;
    }
    // The comanda's open lines as the stand-in keeps them.
    std::vector<std::pair<std::int64_t, double>> Abertas(int numero)
    {
        // A fresh data module asks the server, so the result shows what was stored and not the
        // screen's working set.
        TDmComanda dm;
        dm.Buscar("status=1&numero_comanda=" + std::to_string(numero));
        std::vector<std::pair<std::int64_t, double>> r;
        qv::MemTable& t = dm.Tabela();
        // A table left in insert state after the search means nothing was found; reading on would
        // report the blank row as an open line.
        if (t.state() == qv::MemTable::State::Insert) return r;
        for (t.first(); !t.eof(); t.next()) r.emplace_back(t.field("Produto_Ref").asInteger(), t.field("Quantidade").asFloat());
        return r;
    }
    // Types a code and a quantity the way the user does: code, leave, quantity, leave.
    void Digitar(const std::string& codigo, const QString& quantidade)
    {
        // setText moves no focus, so the exit handlers are called by hand.
        Tela().edtProduto_Refx->setText(QString::fromStdString(codigo));
        Tela().edtProduto_RefxExit();
        // The description is filled only when the code was accepted. For a refused code the
        // quantity step is skipped, as a user would have no line to complete.
        if (!Tela().edtDescricao_Itemx->text().isEmpty()) {
            Tela().edtQuantidadex->setText(quantidade);
            Tela().edtQuantidadexExit();
        }
    }
    void Numero(const QString& n)
    {
        // The enter handler is what moves the screen to the products tab.
        Tela().edtNumero_Comanda->setText(n);
        Tela().edtNumero_ComandaEnter();
    }

    std::unique_ptr<TfrmCadastrarComanda> tela_;
};

} // namespace

// Goes through the refusals of the quick entry: a product without a price, quantities that are
// zero or mistyped, and a code that does not exist.
TEST_F(ComandaTest, EntradaRecusaPrecoZeroQuantidadeZeroENumeroInvalido)
{
    const auto arroz = Produto("ARROZ", 10, 5, "7891");
    const auto brinde = Produto("BRINDE", 0, 5, "7892");
    Numero("12");
    EXPECT_EQ(Tela().tbcComanda->currentWidget(), Tela().tabProdutos);

    // A zero price is refused as soon as the code is left: the message names the product and the
    // code field is emptied.
    Digitar(std::to_string(brinde), "1");
    EXPECT_TRUE(Mostrou("Preço de Venda Zerado produto \"BRINDE\"")) << Mensagens();
    EXPECT_TRUE(Tela().edtProduto_Refx->text().isEmpty());

    // Comma is the decimal sign and dot the thousands sign, with three decimals kept: "1,2345" is
    // stored as 1.235, "0,5005" as 0.501 and "1.000,5" as 1000.5. "0" is a valid number but not a
    // valid quantity, so it is refused without the "Valor inválido" message.
    struct Caso {
        const char* digitado;
        bool aceita;
        double guardada;
    } casos[] = {{"0", false, 0}, {"1,2345", true, 1.235}, {"0,5005", true, 0.501}, {"60,5,1", false, 0}, {"abc", false, 0}, {"1.000,5", true, 1000.5}};
    for (const Caso& c : casos) {
        // Accepted lines pile up in the working set from case to case, so the count is compared
        // with the one before typing.
        const int antes = Tela().Itens().recordCount();
        // Mostrou looks through the messages gathered so far; without this an earlier case would
        // satisfy the check.
        mensagens_->Limpar();
        Digitar("7891", QString::fromLatin1(c.digitado));
        EXPECT_EQ(Tela().Itens().recordCount(), antes + (c.aceita ? 1 : 0)) << c.digitado;
        if (c.aceita) {
            Tela().Itens().last();
            EXPECT_DOUBLE_EQ(Tela().Itens().field("Quantidade").asFloat(), c.guardada) << c.digitado;
            EXPECT_EQ(Tela().Itens().field("Venda").asCurrency(), Currency(10));
            EXPECT_EQ(Tela().Itens().field("Produto_Ref").asInteger(), arroz);
        }
        // a typing slip is refused with a message, never read as 0
        EXPECT_EQ(Mostrou("Valor inválido: use vírgula para os centavos"), std::string(c.digitado) == "60,5,1" || std::string(c.digitado) == "abc")
            << c.digitado << Mensagens();
        // A refused entry leaves its text on the screen, and the next case must start from empty
        // fields.
        Tela().edtQuantidadex->clear();
        Tela().edtProduto_Refx->clear();
        Tela().edtDescricao_Itemx->clear();
    }
    Digitar("999999", "1");
    EXPECT_TRUE(Mostrou("Produto não Localizado. Verifique o valor digitado.")) << Mensagens();
}

// Saving while the quantity still has the focus must take in the line being typed, skip a row
// without a product and store an empty comanda number as 0.
TEST_F(ComandaTest, GravarComFocoNaQuantidadeAdicionaALinhaPendenteENumeroVazioViraZero)
{
    Produto("ARROZ", 10, 5, "7891");
    Produto("FEIJAO", 8, 5, "7892");
    // setFocus takes effect only in an active window, and the pending line is recognised by the
    // focus, so activation is waited for first.
    QApplication::setActiveWindow(&Tela());
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Tela(), qv::teste::kLimiteEsperaMs));
    Numero("");   // an empty number still opens the products tab
    Digitar("7891", "2");
    Tela().edtProduto_Refx->setText("7892");
    Tela().edtProduto_RefxExit();
    // Leaving the code proposes quantity 1; the 3 typed over it is never confirmed by leaving the
    // field.
    ASSERT_EQ(Tela().edtQuantidadex->text(), "1");
    Tela().edtQuantidadex->setText("3");
    Tela().edtQuantidadex->setFocus();
    // a working-set row naming no product is not sent
    Tela().Itens().append();
    Tela().Itens().field("Produto_Ref").setAsInteger(0);
    Tela().Itens().field("Descricao_Item").setAsString("sem produto");
    Tela().Itens().post();
    Tela().btnGravarClick();
    // Two lines are expected under number 0: the entered one with 2 and the pending one with 3.
    // The row with product 0 would have made a third.
    const auto abertas = Abertas(0);
    ASSERT_EQ(abertas.size(), 2u) << Mensagens();
    EXPECT_DOUBLE_EQ(abertas[0].second, 2);
    EXPECT_DOUBLE_EQ(abertas[1].second, 3);
    EXPECT_EQ(Tela().tbcComanda->currentWidget(), Tela().tabNumero);   // reset after a complete send
    EXPECT_TRUE(Tela().Itens().isEmpty());
}

TEST_F(ComandaTest, GravarQueFalhouNaTerceiraLinhaReenviaSoAsQueFaltam)
{
    std::vector<std::int64_t> produtos;
    // Prices run from 1 to 5, since a price of 0 would be refused by the entry.
    for (int i = 0; i < 5; ++i) produtos.push_back(Produto("P" + std::to_string(i), 1 + i, 0, "78" + std::to_string(i)));
    Numero("7");
    for (auto p : produtos) Digitar(std::to_string(p), "1");
    ASSERT_EQ(Tela().Itens().recordCount(), 5);

    // The fault lets two lines through and stops the third, which is why the message names
    // produtos[2] and two lines are open on the server.
    servidor_->injectFault(qv::server::Fault::status500("PUT", "Comanda", 1, 2));
    Tela().btnGravarClick();
    EXPECT_TRUE(Mostrou("Erro ao incluir/alterar item {produto:" + std::to_string(produtos[2]) + "}")) << Mensagens();
    EXPECT_EQ(Abertas(7).size(), 2u);
    EXPECT_EQ(Tela().Itens().recordCount(), 5);   // the screen keeps its lines

    servidor_->clearFaults();
    // The second save sends the three lines still owed, giving five; sending everything again
    // would leave seven.
    Tela().btnGravarClick();
    const auto abertas = Abertas(7);
    ASSERT_EQ(abertas.size(), 5u);
    std::vector<std::int64_t> gravados;
    for (const auto& a : abertas) gravados.push_back(a.first);
    // The products were created in ascending reference order, so sorting the stored references
    // allows a direct comparison, whatever order they were read in.
    std::sort(gravados.begin(), gravados.end());
    EXPECT_EQ(gravados, produtos);   // each line once
}

TEST_F(ComandaTest, ItensAbertosDaComandaERetiradaEmUmaTransacao)
{
    const auto a = Produto("A", 1);
    // Two lines for comanda 5 and one for 6, so the removal can be seen to clear the whole of 5
    // and leave 6 alone.
    for (int numero : {5, 5, 6}) {
        TClassComanda c;
        c.Numero_Comanda = numero;
        c.Produto_Ref = static_cast<std::int32_t>(a);
        c.Quantidade = 1;
        c.Status_Item = true;
        c.Status = "Ativo";
        TDmComanda dm;
        ASSERT_TRUE(dm.Incluir(c)) << Mensagens();
    }
    TDmComanda dm;
    EXPECT_EQ(Abertas(5).size(), 2u);
    ASSERT_TRUE(dm.RetirarItensComanda(5)) << Mensagens();
    EXPECT_TRUE(Abertas(5).empty());
    EXPECT_EQ(Abertas(6).size(), 1u);
    mensagens_->Limpar();
    EXPECT_FALSE(dm.RetirarItensComanda(5));   // nothing open any more: an error
    EXPECT_TRUE(Mostrou("Erro ao apagar a Comanda!")) << Mensagens();

    // The records' access reads the same open items.
    TComandaRegistroDm registro;
    std::vector<TItemComandaRegistro> itens;
    ASSERT_TRUE(registro.BuscarItensComanda(6, itens));
    ASSERT_EQ(itens.size(), 1u);
    EXPECT_EQ(itens[0].Produto_Ref, a);
}

TEST_F(ComandaTest, TelaEm1280x720)
{
    Produto("ARROZ", 10, 5, "7891");
    Numero("3");
    Digitar("7891", "2");
    // Gives the event loop a moment to settle the layout before widths are measured.
    QTest::qWait(50);
    // Every visible edit must be at least as wide as its minimum hint; hidden ones are skipped
    // because their layout may not have been computed.
    for (QLineEdit* e : Tela().findChildren<QLineEdit*>()) {
        if (!e->isVisible()) continue;
        EXPECT_GE(e->width(), e->minimumSizeHint().width()) << e->objectName().toStdString();
    }
    // The environment variable decides where the picture goes, with the path set at build time as
    // the default.
    const QString dir = qEnvironmentVariable("QUORVEL_ARTIFACTS_DIR", QStringLiteral(QUORVEL_ARTIFACTS));
    // Saving an image does not create directories, so the folder has to exist first.
    QDir().mkpath(dir);
    EXPECT_TRUE(Tela().grab().save(dir + QStringLiteral("/tela_cadastrar_comanda.png")));
}

namespace {

// The using declarations make these members callable from the tests, which save without going
// through the button.
class TfrmComandaAberta : public TfrmComanda {
public:
    using TfrmComanda::GravarInclusao;
    using TfrmComanda::ValidarAlteracao;
};

} // namespace

TEST_F(ComandaTest, AdministracaoEscolheOProdutoNaDescricaoDoItem)
{
    const auto cafe = Produto("CAFE", 4.5);
    // Stands in for the product selector: it looks the typed id up and fills the row the form
    // copies from. Returning false means nothing was chosen, which is what the unknown code
    // further down relies on.
    RegistrarSeletorTabela("Produto", [](QWidget*, const std::string&, const std::string& valor, nlohmann::json& l) {
        TDmProduto dm;
        dm.Buscar("id=" + valor);
        qv::MemTable* t = dm.RTabela(1, TDmProduto::kTabelaProduto, false);
        // A table that is closed, empty or on a row without a reference counts as not found.
        if (!t->active() || t->isEmpty() || t->field("referencia").asInteger() <= 0) return false;
        l = {{"referencia", t->field("referencia").asInteger()}, {"Descricao", t->field("Descricao").asString()},
             {"Venda", t->field("Venda").asCurrency().toDouble()}};
        return true;
    });
    TfrmComandaAberta f;
    f.resize(1280, 720);
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f, qv::teste::kLimiteEsperaMs));
    f.btnBuscarNovoClick(nullptr);
    // The search ends asynchronously; the button enabled again is the sign that inserting may
    // start.
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.btnBuscar->isEnabled(); }, qv::teste::kLimiteEsperaMs));
    f.btnInserirClick(nullptr);
    ASSERT_TRUE(f.isEmInsersao);
    f.DataSet()->field("Numero_Comanda").setAsInteger(21);
    f.edtProduto_Ref->setText(QString::number(cafe));
    f.edtProduto_RefExit();
    EXPECT_EQ(f.DataSet()->field("Descricao_Item").asString(), "CAFE");   // the table's own description column
    // Choosing a product also proposes quantity 1 and brings its price, 4.5 here, without either
    // being typed.
    EXPECT_DOUBLE_EQ(f.DataSet()->field("Quantidade").asFloat(), 1);
    EXPECT_EQ(f.DataSet()->field("Venda").asCurrency(), Currency::fromDouble(4.5));
    f.DataSet()->field("Status_Item").setAsBoolean(true);
    ASSERT_TRUE(f.GravarInclusao()) << Mensagens();
    const auto abertas = Abertas(21);
    ASSERT_EQ(abertas.size(), 1u);
    EXPECT_EQ(abertas[0].first, cafe);
    // A code that finds nothing empties the product and its description.
    f.edtProduto_Ref->setText("999999");
    f.edtProduto_RefExit();
    EXPECT_TRUE(f.DataSet()->field("Produto_Ref").isNull());
    EXPECT_EQ(f.DataSet()->field("Descricao_Item").asString(), "");
    // The selector is registered by table name outside the form, so it is taken out again to keep
    // it from answering in later tests.
    RegistrarSeletorTabela("Produto", {});
}

// Follows the "+" key to the consultation and back, once with no product (index -1) and once with
// the row at index 0.
TEST_F(ComandaTest, MaisAbreAConsultaQueDevolveOProduto)
{
    const auto arroz = Produto("ARROZ", 10, 5, "7891");
    Numero("4");
    Tela().edtProduto_Refx->setText("+");
    Tela().edtProduto_RefxKeyUp(Qt::Key_Plus);
    EXPECT_EQ(Tela().tbcComanda->currentWidget(), Tela().tabConsulta);
    // The "+" is a command, not part of a code, so it must not stay in the field.
    EXPECT_TRUE(Tela().edtProduto_Refx->text().isEmpty());
    // Esc: back without a product.
    Tela().frmConsulta->AdicionarProdutoEditVenda(-1, false);
    EXPECT_EQ(Tela().tbcComanda->currentWidget(), Tela().tabProdutos);
    EXPECT_TRUE(Tela().edtDescricao_Itemx->text().isEmpty());
    // Enter on a listed product: its code, description and quantity 1.
    Tela().edtProduto_RefxKeyUp(Qt::Key_Plus);
    // Narrows the list to the wanted product first, so that index 0 below means that product.
    ASSERT_TRUE(Tela().frmConsulta->LocalizaProduto("7891", false));
    Tela().frmConsulta->AdicionarProdutoEditVenda(0, false);
    EXPECT_EQ(Tela().tbcComanda->currentWidget(), Tela().tabProdutos);
    EXPECT_EQ(Tela().edtProduto_Refx->text(), QString::number(arroz));
    EXPECT_EQ(Tela().edtDescricao_Itemx->text(), "ARROZ");
    EXPECT_EQ(Tela().edtQuantidadex->text(), "1");
}
