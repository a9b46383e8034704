// Break-downs and recipes against the stand-in: the two registrations (shares adding up to 100,
// yield and quantities, an item product listed again, stored items deleted at once, the recipe
// deleted items first) and the two runs (apportioned quantities and costs, the costs recorded,
// the yield following the recipe count, the comanda import).
#include "fixture_produtos.h"

#include <QDir>
#include <QTest>

#include "uDmComanda.h"
#include "uFrmDesmembramento.h"
#include "uFrmExecutarProducao.h"
#include "uFrmReceita.h"
#include "uSeletorTabela.h"
#include "uTelasProdutos.h"
#include "limite_espera.h"

namespace {

template <class T> class Aberta : public T {
public:
    using T::ExcluirRegistro;
    using T::GravarAlteracao;
    using T::GravarInclusao;
    using T::ValidarGravacao;
};

class ProducaoTest : public ProdutosProducaoTest {
protected:
    void SetUp() override
    {
        ProdutosProducaoTest::SetUp();
        RegistrarTelasProdutos();   // the "Desmembramento" and "Receita" pickers
        // The product picker: the code typed (or `escolhido_` when shown), read from the stand-in.
        RegistrarSeletorTabela("Produto", [this](QWidget*, const std::string&, const std::string& valor, nlohmann::json& l) {
            const std::string codigo = valor.empty() ? std::to_string(escolhido_) : valor;
            TDmProduto dm;
            dm.Buscar("id=" + codigo);
            qv::MemTable* t = dm.RTabela(1, TDmProduto::kTabelaProduto, false);
            // The table is tested for being open and holding a row before its fields are read. A
            // code that finds no product answers false, as a picker closed without a choice would.
            if (!t->active() || t->isEmpty() || t->field("referencia").asInteger() <= 0) return false;
            l = {{"referencia", t->field("referencia").asInteger()}, {"Descricao", t->field("Descricao").asString()},
                 {"Venda", t->field("Venda").asCurrency().toDouble()}, {"Custo", t->field("Custo").asCurrency().toDouble()}};
            return true;
        });
    }
    void TearDown() override
    {
        // The product picker's lambda holds a pointer to this fixture. Empty handlers take its
        // place before the fixture goes away, or a later call would reach a destroyed object.
        for (const char* t : {"Produto", "Desmembramento", "Receita"}) RegistrarSeletorTabela(t, {});
        ProdutosProducaoTest::TearDown();
    }
    // Shows the screen and runs a first search; the search button being enabled again is taken as
    // the end of it. A failed ASSERT in this helper leaves only the helper, not the test that
    // called it.
    template <class T> void Abrir(std::unique_ptr<T>& f)
    {
        f = std::make_unique<T>();
        f->resize(1280, 720);
        f->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(f.get(), qv::teste::kLimiteEsperaMs));
        f->btnBuscarNovoClick(nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return f->btnBuscar->isEnabled(); }, qv::teste::kLimiteEsperaMs));
    }
    // Searches again first, so that a record saved a moment ago is in the list before it is
    // selected by its reference. At least one row must exist, otherwise the wait runs out.
    template <class T> void Editar(std::unique_ptr<T>& f, std::int64_t ref)
    {
        f->btnBuscarNovoClick(nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return f->lvwListagem->count() > 0; }, qv::teste::kLimiteEsperaMs));
        f->SelecionarItemPorReferencia(static_cast<std::int32_t>(ref));
        f->btnAlterarClick(nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return f->isEmEdicao; }, qv::teste::kLimiteEsperaMs)) << Mensagens();
    }
    std::vector<nlohmann::json> Ler(const char* tabela)
    {
        std::vector<nlohmann::json> r;
        qv::server::ReadQuery vivos;
        // Asks for rows that are not deleted, so the counts in the tests drop as soon as a delete
        // reaches the server.
        vivos.deleted = false;
        for (const auto& s : servidor_->records().read(demo_.companyRef, *qv::server::findTable(tabela), vivos))
            r.push_back(nlohmann::json::parse(s));
        return r;
    }
    std::int64_t ProdutoCusto(const std::string& d, double venda, double custo)
    {
        return Inserir("produto", {{"descricao", d}, {"venda", venda}, {"custo", custo}, {"status", "Ativo"}});
    }
    double CustoDe(std::int64_t produto)
    {
        for (const auto& p : Ler("produto"))
            if (p["referencia"] == produto) return p.value("custo", 0.0);
        // -1 stands for a product that was not found, which keeps it apart from a product whose
        // cost is 0.
        return -1;
    }
    // The item row of the registration screen takes `produto` and the typed amount.
    template <class T> void Item(T& f, std::int64_t produto, const char* valor)
    {
        // Set before the click, because inserting an item opens the picker, which reads this
        // field.
        escolhido_ = produto;
        f.btnInserirItemClick();
        f.edtItemValor->setText(QString::fromLatin1(valor));
        // setText does not raise the signals that typing and leaving an input would, so the copy
        // into the row is called by hand.
        f.CopiarValorItem();
    }
    // Fails when a visible input is narrower than its minimum size hint, then saves a picture of
    // the screen as `nome`.png.
    static void Guardar(QWidget& tela, const char* nome)
    {
        // Lets pending layout and paint events run, so that the widths measured and the picture
        // show the final state.
        QTest::qWait(30);
        for (QLineEdit* e : tela.findChildren<QLineEdit*>()) {
            if (!e->isVisible()) continue;
            EXPECT_GE(e->width(), e->minimumSizeHint().width()) << nome << " " << e->objectName().toStdString();
        }
        // The environment variable, when set, wins over the folder compiled in.
        const QString dir = qEnvironmentVariable("QUORVEL_ARTIFACTS_DIR", QStringLiteral(QUORVEL_ARTIFACTS));
        QDir().mkpath(dir);
        EXPECT_TRUE(tela.grab().save(dir + QStringLiteral("/") + QString::fromLatin1(nome) + QStringLiteral(".png")));
    }

    // The product the picker answers with when it is opened without a code; 0 means that none has
    // been chosen yet.
    std::int64_t escolhido_ = 0;
};

} // namespace

TEST_F(ProducaoTest, DesmembramentoSomaDosPercentuaisReusoEItemExcluido)
{
    const auto boi = ProdutoCusto("BOI", 0, 10);
    std::vector<std::int64_t> cortes;
    for (const char* n : {"PICANHA", "ALCATRA", "MUSCULO"}) cortes.push_back(ProdutoCusto(n, 50, 0));
    // 33,33 + 33,33 + 33,34 gives exactly 100,00, so a sum that drifts in the last places would
    // wrongly refuse the second case. The third case stops at 99.
    struct Caso {
        std::vector<const char*> partes;
        bool aceita;
    } casos[] = {{{"60", "40"}, true}, {{"33,33", "33,33", "33,34"}, true}, {{"60", "39"}, false}};
    std::unique_ptr<Aberta<TfrmDesmembramento>> f;
    Abrir(f);
    for (const Caso& c : casos) {
        f->btnInserirClick(nullptr);
        ASSERT_TRUE(f->isEmInsersao);
        f->DataSet()->field("Descricao").setAsString("Boi");
        f->edtProduto_Ref->setText(QString::number(boi));
        // With false the code typed in the input is looked up: `escolhido_` is still 0 in the
        // first round, so BOI can only come from the text. CarregarProdutoItem(true) further down
        // takes the picker's choice instead.
        f->CarregarProdutoCabeca(false);
        ASSERT_EQ(f->DataSet()->field("Produto_Desc").asString(), "BOI");
        for (std::size_t i = 0; i < c.partes.size(); ++i) Item(*f, cortes[i], c.partes[i]);
        const std::string erro = f->ValidarGravacao();
        if (c.aceita) {
            EXPECT_EQ(erro, "") << c.partes.size();
            EXPECT_EQ(f->lblTotal->text(), "100,00");
            ASSERT_TRUE(f->GravarInclusao()) << Mensagens();
        } else {
            EXPECT_EQ(erro, "A soma dos percentuais dos produtos dever ser igual a 100!\rA soma atual é 99\rA gravação será abortada!");
        }
        // Leaves insert mode after a save as well as after a refusal, so that the next round can
        // start a new record on the same screen.
        f->btnCancelarClick(nullptr);
    }
    // Only the two accepted cases are stored, with 2 + 3 = 5 items; the refused one leaves neither
    // a header nor items.
    ASSERT_EQ(Ler("Desmembramento").size(), 2u);
    EXPECT_DOUBLE_EQ(Ler("Desmembramento")[0].value("produto_Custo", 0.0), 10);   // filled from the product
    ASSERT_EQ(Ler("Desmembramento_Item").size(), 5u);
    EXPECT_DOUBLE_EQ(Ler("Desmembramento_Item")[0].value("venda", 0.0), 50);

    // A typing slip in the share is refused, never read as 0.
    const std::int64_t primeiro = Ler("Desmembramento")[0]["referencia"];
    Editar(f, primeiro);
    ASSERT_EQ(f->Itens()->recordCount(), 2);
    mensagens_->Limpar();
    f->edtItemValor->setText("60,5,1");
    EXPECT_FALSE(f->CopiarValorItem());
    EXPECT_TRUE(Mostrou("Valor inválido: use vírgula para os centavos")) << Mensagens();
    // Choosing a product already listed moves to its row instead of adding another.
    f->Itens()->first();
    escolhido_ = cortes[1];
    f->CarregarProdutoItem(true);
    EXPECT_EQ(f->Itens()->recordCount(), 2);
    EXPECT_EQ(f->Itens()->field("Produto_Ref").asInteger(), cortes[1]);
    // A stored item: asked first; "no" keeps it, "yes" deletes it on the server at once.
    f->btnExcluirItemClick();
    // No answer had been set for this question, and that counts as "no".
    EXPECT_EQ(Ler("Desmembramento_Item").size(), 5u);
    mensagens_->Responder(mrSim);
    // Deletes the row the cursor is on, which the reuse step above left at ALCATRA with 40, so the
    // total falls from 100 to 60. The stored count drops from 5 to 4 without the screen being
    // saved.
    f->btnExcluirItemClick();
    EXPECT_EQ(Ler("Desmembramento_Item").size(), 4u);
    EXPECT_EQ(f->Itens()->recordCount(), 1);
    EXPECT_EQ(f->lblTotal->text(), "60,00");
    Guardar(*f, "tela_desmembramento");
}

TEST_F(ProducaoTest, ReceitaRendimentoQuantidadesEExclusaoQueFalhaMantemAReceita)
{
    const auto bolo = ProdutoCusto("BOLO", 30, 0), farinha = ProdutoCusto("FARINHA", 5, 4), ovo = ProdutoCusto("OVO", 1, 0.5);
    std::unique_ptr<Aberta<TfrmReceita>> f;
    Abrir(f);
    f->btnInserirClick(nullptr);
    f->DataSet()->field("Descricao").setAsString("Bolo simples");
    f->edtProduto_Ref->setText(QString::number(bolo));
    f->CarregarProdutoCabeca(false);
    EXPECT_DOUBLE_EQ(f->DataSet()->field("Venda").asFloat(), 30);   // the made product's price
    // Saved with 0 on purpose: at this point both the yield and a quantity are missing, and the
    // check reports the yield first. Filling in the yield then brings out the message about the
    // quantities.
    Item(*f, farinha, "0");
    EXPECT_EQ(f->ValidarGravacao(), "Preencha o rendimento antes de gravar a receita.");
    f->DataSet()->field("Rendimento").setAsFloat(10);
    EXPECT_EQ(f->ValidarGravacao(), "Preencha as quantidade de cada produto antes de gravar a receita.");
    // The flour row is still the current one, so this amount replaces its 0 before the egg row is
    // added.
    f->edtItemValor->setText("2");
    f->CopiarValorItem();
    Item(*f, ovo, "0,5");
    EXPECT_EQ(f->ValidarGravacao(), "");
    ASSERT_TRUE(f->GravarInclusao()) << Mensagens();
    f->btnCancelarClick(nullptr);
    ASSERT_EQ(Ler("Receita_Item").size(), 2u);
    const std::int64_t receita = Ler("Receita")[0]["referencia"];

    // The delete removes the items first; one failing stops it and the recipe stays.
    servidor_->injectFault(qv::server::Fault::status500("DELETE", "ReceitaItem", 1, 1));
    f->btnBuscarNovoClick(nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return f->lvwListagem->count() > 0; }, qv::teste::kLimiteEsperaMs));
    // ExcluirRegistro works on the selected record, so the recipe is searched for and selected
    // again after the insert was left.
    f->SelecionarItemPorReferencia(static_cast<std::int32_t>(receita));
    EXPECT_FALSE(f->ExcluirRegistro());
    EXPECT_EQ(Ler("Receita").size(), 1u);
    // One of the two items is already gone: the fault let the first delete through and hit the
    // second, and nothing puts the first back. The second attempt below therefore starts from a
    // recipe with a single item left.
    EXPECT_EQ(Ler("Receita_Item").size(), 1u);
    servidor_->clearFaults();
    EXPECT_TRUE(f->ExcluirRegistro()) << Mensagens();
    EXPECT_TRUE(Ler("Receita").empty());
    EXPECT_TRUE(Ler("Receita_Item").empty());
    Guardar(*f, "tela_receita");
}

TEST_F(ProducaoTest, ExecutarDesmembramentoQuantidadesCustosEFalhaNomeada)
{
    const auto boi = ProdutoCusto("BOI", 0, 10);
    const auto a = ProdutoCusto("DIANTEIRO", 0, 1), b = ProdutoCusto("TRASEIRO", 0, 1);
    const auto d = Inserir("Desmembramento", {{"descricao", "Boi"}, {"produto_Ref", boi}, {"status", "Ativo"}});
    Inserir("Desmembramento_Item", {{"desmembramento_Ref", d}, {"produto_Ref", a}, {"percentual", 70}, {"status", "Ativo"}});
    Inserir("Desmembramento_Item", {{"desmembramento_Ref", d}, {"produto_Ref", b}, {"percentual", 30}, {"status", "Ativo"}});

    TfrmExecutarDesmembramento t;
    t.resize(1280, 720);
    t.show();
    t.edtCodigo->setText(QString::number(d));
    t.Carregar(false);
    ASSERT_EQ(t.memItem.recordCount(), 2) << Mensagens();
    EXPECT_EQ(t.edtProdutoP_Desc->text(), "BOI");
    t.edtProdutoP_Quant->setText("10");
    t.edtDescarte->setText("1");
    // Of 10 units, 1 is discarded and 9 are shared out: 70 % gives 6.3 and 30 % gives 2.7. The
    // discard does not lower the cost, so the whole 10 x 10 = 100 is split into 70 and 30.
    t.Recalcular();
    t.memItem.first();
    EXPECT_NEAR(t.memItem.field("Quantidade").asFloat(), 6.3, 1e-9);
    EXPECT_EQ(t.memItem.field("CustoTotal").asCurrency(), Currency(70));
    t.memItem.next();
    EXPECT_NEAR(t.memItem.field("Quantidade").asFloat(), 2.7, 1e-9);
    EXPECT_EQ(t.memItem.field("CustoTotal").asCurrency(), Currency(30));
    EXPECT_EQ(t.lblTotalCusto->text(), "100,00");
    EXPECT_EQ(t.lblRentabilidade->text(), "0,00 (0%)");   // nothing to sell
    Guardar(t, "tela_executar_desmembramento");

    // A cost update that fails is named; "no" stays on the screen.
    servidor_->injectFault(qv::server::Fault::status500("POST", "ProdutoAlterarCusto", 1, 1));
    mensagens_->Limpar();
    t.btnExecutarClick();
    EXPECT_FALSE(t.Executar);
    // The first component's cost went through and only the second request failed, so TRASEIRO is
    // the first name in the message.
    EXPECT_TRUE(Mostrou("O custo não foi atualizado para: " + std::to_string(b) + " TRASEIRO")) << Mensagens();
    servidor_->clearFaults();
    t.btnExecutarClick();
    EXPECT_TRUE(t.Executar);
    // The unit cost is the cost share over the quantity: 70 / 6.3 and 30 / 2.7 both give 11.1111,
    // which is 100 / 9. Since one percentage sets both cost and quantity, the components end up
    // with the same unit cost.
    EXPECT_NEAR(CustoDe(a), 11.1111, 0.0001);
    EXPECT_NEAR(CustoDe(b), 11.1111, 0.0001);
    const TResultadoExecucaoProducao r = t.Resultado();
    // One line for the main product, then one for each component; the sign of the quantity tells
    // leaving from entering.
    ASSERT_EQ(r.Linhas.size(), 3u);
    EXPECT_DOUBLE_EQ(r.Linhas[0].Quantidade, 10);          // the main product leaves
    EXPECT_NEAR(r.Linhas[1].Quantidade, -6.3, 1e-9);       // the components enter
}

TEST_F(ProducaoTest, ExecutarReceitaRendimentoCustoEmCentesimosEComanda)
{
    const auto bolo = ProdutoCusto("BOLO", 3, 0), farinha = ProdutoCusto("FARINHA", 5, 1.5), ovo = ProdutoCusto("OVO", 1, 1.5);
    const auto r = Inserir("Receita", {{"descricao", "Bolo"}, {"produto_Ref", bolo}, {"rendimento", 10}, {"venda", 3}, {"status", "Ativo"}});
    Inserir("Receita_Item", {{"receita_Ref", r}, {"produto_Ref", farinha}, {"quantidade", 2}, {"status", "Ativo"}});
    Inserir("Receita_Item", {{"receita_Ref", r}, {"produto_Ref", ovo}, {"quantidade", 0.5}, {"status", "Ativo"}});

    TfrmExecutarReceita t;
    t.resize(1280, 720);
    t.show();
    t.edtCodigo->setText(QString::number(r));
    t.Carregar(false);
    ASSERT_EQ(t.memItem.recordCount(), 2) << Mensagens();
    EXPECT_EQ(t.edtRendimento->text(), "10");
    t.edtProdutoP_Quant->setText("3");
    // Three recipes: the yield goes from 10 to 10 x 3 = 30 and the flour from 2 to 2 x 3 = 6.
    t.Recalcular();
    EXPECT_EQ(t.edtRendimento->text(), "30");
    t.memItem.first();
    EXPECT_DOUBLE_EQ(t.memItem.field("Quantidade").asFloat(), 6);
    t.edtProdutoP_Quant->setText("1");
    // The yield follows the count only while it still shows the recipe's own 10. It now shows 30,
    // so it is treated as entered by hand and stays, while the item quantities are worked out
    // again (2 x 1 = 2).
    t.Recalcular();
    EXPECT_EQ(t.edtRendimento->text(), "30");   // no longer the recipe's: kept
    t.memItem.first();
    EXPECT_DOUBLE_EQ(t.memItem.field("Quantidade").asFloat(), 2);
    Guardar(t, "tela_executar_receita");

    // 2 x 1,50 + 0,5 x 1,50 = 3,75 over a yield of 1: "375" hundredths; yield 0 refused.
    t.edtRendimento->setText("0");
    mensagens_->Limpar();
    // The cost of the made product is divided by the yield, so a yield of 0 has to stop the run
    // before any cost is sent.
    t.btnExecutarClick();
    EXPECT_FALSE(t.Executar);
    EXPECT_TRUE(Mostrou("Preencha o rendimento")) << Mensagens();
    t.edtRendimento->setText("1");
    t.btnExecutarClick();
    EXPECT_TRUE(t.Executar) << Mensagens();
    EXPECT_DOUBLE_EQ(CustoDe(bolo), 3.75);

    // A comanda with one product on two lines gives one row; all quantities 0: not found.
    for (auto [n, p, q] : {std::tuple{9, farinha, 1.0}, std::tuple{9, farinha, 2.5}, std::tuple{9, ovo, 0.0}, std::tuple{8, ovo, 0.0}})
        Inserir("Comanda", {{"numero_Comanda", n}, {"produto_Ref", p}, {"descricao_Item", "X"}, {"quantidade", q},
                            {"custo", 1.5}, {"status_Item", true}, {"status", "Ativo"}});
    t.edtNumeroComanda->setText("9");
    t.ImportarComanda();
    // The two flour lines add up to 1 + 2.5 = 3.5, and the egg line with quantity 0 gives no row.
    // The import also replaces the two rows that the recipe had loaded.
    ASSERT_EQ(t.memItem.recordCount(), 1) << Mensagens();
    EXPECT_DOUBLE_EQ(t.memItem.field("Quantidade").asFloat(), 3.5);
    EXPECT_EQ(t.Comanda_Ref, 9);
    mensagens_->Limpar();
    t.edtNumeroComanda->setText("8");
    t.ImportarComanda();
    EXPECT_TRUE(Mostrou("Comanda não encontrada.")) << Mensagens();
    // A comanda that is not found still clears the list, so the rows of comanda 9 do not stay
    // behind.
    EXPECT_EQ(t.memItem.recordCount(), 0);
}
