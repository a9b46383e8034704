// The product screen's companions against the stand-in: price tables with their entries, kits
// with their sums and usage check, the shopping list and the batch promotion entry.
#include "fixture_produtos.h"

#include <QTest>

#include "uDmProduto.h"
#include "uFrmKitProduto.h"
#include "uFrmListaCompra.h"
#include "uFrmProdutoPromocao.h"
#include "uFrmTabelaProduto.h"
#include "uSeletorTabela.h"
#include "limite_espera.h"

namespace {

// Makes the form's save and validation methods public, so a test can call them directly and check
// the returned bool or message instead of going through a button. All four names must be reachable
// in the form given as T, or the template does not compile.
template <class T> class Aberta : public T {
public:
    using T::GravarAlteracao;
    using T::GravarInclusao;
    using T::ValidarAlteracao;
    using T::ValidarGravacao;
};

// Puts the forms on the test server with a product picker that needs no dialog: a test sets
// `escolhido_` before an action that opens the picker, or types a code into the form. Results are
// then checked in the form's own data and in the records stored on the server.
class CadastrosProdutoTest : public ProdutosTest {
protected:
    // The base set-up runs first. The picker registered after it keeps `this`, so it must not
    // outlive the fixture; TearDown removes it.
    void SetUp() override
    {
        ProdutosTest::SetUp();
        // The product picker: the code typed (or `escolhido_` when shown) read from the stand-in.
        RegistrarSeletorTabela("Produto", [this](QWidget*, const std::string&, const std::string& valor, nlohmann::json& l) {
            // An empty code means the picker was opened rather than a code typed. With
            // `escolhido_` = 12, "" looks up product 12, while "7" looks up product 7 whatever
            // `escolhido_` holds.
            const std::string codigo = valor.empty() ? std::to_string(escolhido_) : valor;
            TDmProduto dm;
            dm.Buscar("id=" + codigo);
            qv::MemTable* t = dm.RTabela(1, TDmProduto::kTabelaProduto, false);
            // False means nothing was found, and `l` is left as it came. The kit test relies on
            // this path when it types 999999.
            if (!t->active() || t->isEmpty()) return false;
            l = {{"referencia", t->field("referencia").asInteger()}, {"Descricao", t->field("Descricao").asString()},
                 {"Venda", t->field("Venda").asCurrency().toDouble()}, {"Custo", t->field("Custo").asCurrency().toDouble()}};
            return true;
        });
    }
    // Both the picker and `FonteDepartamentos` live outside the fixture, so they are reset here.
    // Otherwise the next test would inherit this test's departments and a picker pointing at a
    // destroyed object.
    void TearDown() override
    {
        RegistrarSeletorTabela("Produto", {});
        TfrmProdutoPromocao::FonteDepartamentos = nullptr;
        ProdutosTest::TearDown();
    }
    // Returns the form through the parameter because ASSERT_ macros need a void function. A failed
    // ASSERT leaves only this helper; the calling test goes on.
    template <class T> void Abrir(std::unique_ptr<T>& f)
    {
        f = std::make_unique<T>();
        f->resize(1000, 700);
        f->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(f.get(), qv::teste::kLimiteEsperaMs));
        f->btnBuscarNovoClick(nullptr);
        // The search ends some time after the click, and the search button being enabled again
        // marks its end. An empty list passes too, which the tests need when they open a form
        // before storing anything.
        ASSERT_TRUE(QTest::qWaitFor([&] { return f->btnBuscar->isEnabled(); }, qv::teste::kLimiteEsperaMs));
    }
    // Reads the stored records straight from the server, past the forms and their data modules.
    // Deleted records are filtered out, so an empty result can also mean that everything was
    // deleted.
    std::vector<nlohmann::json> Ler(const char* tabela)
    {
        std::vector<nlohmann::json> r;
        qv::server::ReadQuery vivos;
        vivos.deleted = false;
        for (const auto& s : servidor_->records().read(demo_.companyRef, *qv::server::findTable(tabela), vivos))
            r.push_back(nlohmann::json::parse(s));
        return r;
    }
    // The fixed unit "UN" and stock 7 are the values the shopping list test expects back from the
    // server.
    std::int64_t ProdutoCusto(const std::string& d, double venda, double custo)
    {
        return ProdutosTest::Inserir("produto", {{"descricao", d}, {"venda", venda}, {"custo", custo}, {"status", "Ativo"},
                                                 {"unidade", "UN"}, {"estoque", 7}});
    }
    // The list searched again, the record selected and put in edit (the locked re-read).
    template <class T> void Editar(std::unique_ptr<T>& f, std::int64_t ref)
    {
        f->btnBuscarNovoClick(nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return f->lvwListagem->count() > 0; }, qv::teste::kLimiteEsperaMs));
        f->SelecionarItemPorReferencia(static_cast<std::int32_t>(ref));
        f->btnAlterarClick(nullptr);
        // Edit mode begins only after the record has been read again, so a test that changed
        // fields before this wait could have its changes overwritten.
        ASSERT_TRUE(QTest::qWaitFor([&] { return f->isEmEdicao; }, qv::teste::kLimiteEsperaMs)) << Mensagens();
    }
    std::int64_t escolhido_ = 0;
};

} // namespace

TEST_F(CadastrosProdutoTest, TabelaDePrecoRegraDoTipoEEntradas)
{
    const auto arroz = ProdutoCusto("ARROZ", 20, 10), feijao = ProdutoCusto("FEIJAO", 9, 5);
    std::unique_ptr<Aberta<TfrmTabelaProduto>> f;
    Abrir(f);
    f->btnInserirClick(nullptr);
    ASSERT_TRUE(f->isEmInsersao);
    // Type rule: multiplier only, entries only, both.
    struct Caso {
        int tipo;
        bool entradas, multiplicador;
    };
    // The last case, type 2, leaves both the entries and the multiplier enabled, so the entry
    // steps below can run.
    for (const Caso& c : {Caso{0, false, true}, Caso{1, true, false}, Caso{2, true, true}}) {
        f->cbxTipoTabelaProduto->setCurrentIndex(c.tipo);
        EXPECT_EQ(f->edtItemProduto_Ref->isEnabled(), c.entradas) << c.tipo;
        EXPECT_EQ(f->btnInserirEnd.rtg->isEnabled(), c.entradas) << c.tipo;
        EXPECT_EQ(f->edtMultiplicador->isEnabled(), c.multiplicador) << c.tipo;
    }
    // The first (blank) entry takes rice, a new one beans; typing rice again returns to its entry
    // with the price reset to 1; the blank row left behind is not sent.
    escolhido_ = arroz;
    f->CarregarProduto(true);
    // 18 is set only so that the later return to rice can be seen resetting the price to 1.
    f->Itens()->edit();
    f->Itens()->field("Venda").setAsCurrency(Currency(18));
    f->Itens()->post();
    escolhido_ = feijao;
    f->btnInserirEndClick();
    // A row posted with no product. It makes three rows in the form, rice, beans and this one, of
    // which only two may reach the server.
    f->Itens()->append();
    f->Itens()->post();
    f->edtItemProduto_Ref->setText(QString::number(arroz));
    f->CarregarProduto(false);
    EXPECT_EQ(f->Itens()->field("Produto_Ref").asInteger(), arroz);
    EXPECT_EQ(f->Itens()->field("Venda").asCurrency(), Currency(1));
    f->DataSet()->field("Descricao").setAsString("Atacado");
    f->DataSet()->field("TipoTabelaProduto").setAsString("Por Produto");
    ASSERT_TRUE(f->GravarInclusao()) << Mensagens();
    const auto entradas = Ler("TabelaProduto_Item");
    ASSERT_EQ(entradas.size(), 2u);
    for (const auto& e : entradas) EXPECT_GT(e["produto_Ref"].get<std::int64_t>(), 0);

    // An entry saved as "Inativo" on the server comes back "Ativo" with the next save.
    const std::int64_t tabela = entradas[0]["tabelaProduto_Ref"];
    // Changes the entry behind the form's back, so the "Ativo" read at the end can come only from
    // the form's next save.
    servidor_->records().update(autor_, *qv::server::findTable("TabelaProduto_Item"), entradas[0]["referencia"],
                                {{"status", "Inativo"}});
    f->btnCancelarClick(nullptr);
    Editar(f, tabela);
    ASSERT_TRUE(f->GravarAlteracao()) << Mensagens();
    for (const auto& e : Ler("TabelaProduto_Item")) EXPECT_EQ(e["status"], "Ativo");
}

TEST_F(CadastrosProdutoTest, KitSomasUsoEItemRemovido)
{
    const auto refri = ProdutoCusto("REFRI", 6.5, 4);
    std::unique_ptr<Aberta<TfrmKitProduto>> f;
    Abrir(f);
    f->btnInserirClick(nullptr);
    ASSERT_TRUE(f->isEmInsersao);
    escolhido_ = refri;
    f->CarregarProduto(true);
    EXPECT_EQ(f->TotalVenda(), Currency::parse("6.5"));
    EXPECT_EQ(f->TotalCusto(), Currency(4));
    EXPECT_EQ(f->edtTotalVendaProduto->text(), "6,50");
    // Quantity 3 gives 3 x 6.50 = 19.50 for sale and 3 x 4 = 12 for cost. Zero and -2 are both
    // replaced by 1 when the field is left, so the sums fall back to 6.50 and 4.
    for (auto [q, venda, custo] : {std::tuple{3.0, "19.5", "12"}, std::tuple{0.0, "6.5", "4"}, std::tuple{-2.0, "6.5", "4"}}) {
        f->Itens()->edit();
        f->Itens()->field("Quantidade").setAsFloat(q);
        f->edtItemQuantidadeExit();
        EXPECT_EQ(f->TotalVenda(), Currency::parse(venda)) << q;
        EXPECT_EQ(f->TotalCusto(), Currency::parse(custo)) << q;
    }
    EXPECT_EQ(f->Itens()->field("Quantidade").asFloat(), 1.0);
    // A code that finds nothing clears the row and its amounts.
    f->edtItemProduto_Ref->setText("999999");
    f->CarregarProduto(false);
    EXPECT_EQ(f->TotalVenda(), Currency());
    EXPECT_EQ(f->Itens()->field("Produto_Ref").asInteger(), 0);
    // `escolhido_` still holds the soft drink, so this fills the cleared row again and the kit has
    // an item to save.
    f->CarregarProduto(true);

    f->DataSet()->field("Descricao").setAsString("Combo");
    // Validation answers with a message, and an empty string means the kit may be saved. Here the
    // kit price is still unset, so the message must name that field.
    EXPECT_NE(f->ValidarGravacao().find("Valor Venda Kit"), std::string::npos);
    f->DataSet()->field("ValorTotal").setAsCurrency(Currency(6));
    EXPECT_EQ(f->ValidarGravacao(), "");
    ASSERT_TRUE(f->GravarInclusao()) << Mensagens();
    const auto itens = Ler("KitProduto_Item");
    ASSERT_EQ(itens.size(), 1u);
    const std::int64_t kit = itens[0]["kitProduto_Ref"];

    // Not used yet: may change. A stored item removed is deleted on the server at once.
    f->btnCancelarClick(nullptr);
    Editar(f, kit);
    ASSERT_EQ(f->Itens()->recordCount(), 1);
    // No save follows: the stored item must be gone right after this click, and the sums must drop
    // to zero with it.
    f->btnExcluirEndClick();
    EXPECT_TRUE(Ler("KitProduto_Item").empty());
    EXPECT_EQ(f->TotalVenda(), Currency());
    f->btnCancelarClick(nullptr);

    // Used by a stored record item: edit and delete refused.
    const auto item = ProdutosTest::Inserir("KitProduto_Item", {{"kitProduto_Ref", kit}, {"produto_Ref", refri}, {"status", "Ativo"}});
    // The sale line points at the kit's item, not at the kit, so the usage check has to reach the
    // kit through its items. The item is inserted anew above because the first one was deleted.
    ProdutosTest::Inserir("registro_item", {{"kitProdutoItem_Ref", item}, {"produto_Ref", refri}});
    ASSERT_TRUE(MoverParaInteiro(f->DataSet(), "referencia", kit));
    EXPECT_EQ(f->ValidarAlteracao(true, false), "Alteração Bloqueada... Para permitir alteração o Kit não pode ter sido utilizado.");
}

TEST_F(CadastrosProdutoTest, ListaDeComprasProdutoUnidadeEApagar)
{
    const auto acucar = ProdutoCusto("ACUCAR", 5, 3);
    std::unique_ptr<Aberta<TfrmListaCompra>> f;
    Abrir(f);
    f->btnInserirClick(nullptr);
    ASSERT_TRUE(f->isEmInsersao);
    f->edtProduto_Ref->setText(QString::number(acucar));
    f->CarregarProduto(false);
    EXPECT_EQ(f->DataSet()->field("Quantidade").asFloat(), 1.0);
    EXPECT_EQ(f->DataSet()->field("Descricao").asString(), "ACUCAR");
    ASSERT_TRUE(f->GravarInclusao()) << Mensagens();
    // This second line goes straight to the server without unit or stock, so the form had no part
    // in it.
    ProdutosTest::Inserir("ListaCompra", {{"produto_Ref", acucar}, {"quantidade", 2}, {"status", "Ativo"}});
    f->btnCancelarClick(nullptr);
    // The server fills each line's unit and current stock.
    TDmListaCompra dm;
    ASSERT_TRUE(dm.Buscar01(1, 86, "ListaCompra/excluido=false&", {}, {}, true, true)) << Mensagens();
    qv::MemTable* l = dm.RTabela(1, 86, false);
    ASSERT_EQ(l->recordCount(), 2);
    EXPECT_EQ(l->field("Unidade").asString(), "UN");
    EXPECT_EQ(l->field("Estoque").asFloat(), 7.0);

    mensagens_->Limpar();
    f->btnApagarListaCompraClick();
    EXPECT_TRUE(Ler("ListaCompra").empty());
    // The button deletes both lines without asking: no message shown since the Limpar above may
    // contain "Confirma".
    for (const auto& m : mensagens_->Mensagens()) EXPECT_EQ(m.Texto.find("Confirma"), std::string::npos) << m.Texto;
}

TEST_F(CadastrosProdutoTest, PromocaoDescontoDepartamentoEGravacaoRetomada)
{
    const auto cafe = ProdutosTest::Inserir("produto", {{"descricao", "CAFE"}, {"venda", 25}, {"status", "Ativo"}, {"departamento", "Mercearia"}});
    const auto cha = ProdutosTest::Inserir("produto", {{"descricao", "CHA"}, {"venda", 10}, {"status", "Ativo"}, {"departamento", "Mercearia"}});
    // Set before the form is built, because the list is checked right after construction. The two
    // spellings of Mercearia become one and the blank name adds nothing, so with the empty choice
    // there are three.
    TfrmProdutoPromocao::FonteDepartamentos = [] { return std::vector<std::string>{"Mercearia", "mercearia", " ", "Bebidas"}; };
    TfrmProdutoPromocao f;
    EXPECT_EQ(f.edtDepartamento->count(), 3);   // empty, MERCEARIA, BEBIDAS
    EXPECT_EQ(f.edtHoraInicio->time(), QTime(0, 0, 0));
    EXPECT_EQ(f.edtHoraFim->time(), QTime(23, 59, 0));
    EXPECT_EQ(f.edtDataFim->date(), QDate::currentDate().addDays(1));
    f.Linhas().append();
    f.Linhas().post();
    f.edtPercentualDesconto->setText("10");
    f.edtProduto_Ref->setText(QString::number(cafe));
    f.edtProduto_RefExit();
    // 25 less 10% is 22.50.
    EXPECT_EQ(f.Linhas().field("Venda").asCurrency(), Currency::parse("22.5"));
    // The same product again updates its own line.
    f.AdicionarLinhaProduto();
    // Coffee is typed on a fresh line although it already has one; the count below must still find
    // a single coffee line.
    f.edtProduto_Ref->setText(QString::number(cafe));
    f.edtProduto_RefExit();
    int comCafe = 0;
    for (f.Linhas().first(); !f.Linhas().eof(); f.Linhas().next()) comCafe += f.Linhas().field("Produto_Ref").asInteger() == cafe;
    EXPECT_EQ(comCafe, 1);
    // A department added twice adds each product once.
    f.AdicionarProdutosDepartamento("Mercearia");
    f.AdicionarProdutosDepartamento("Mercearia");
    std::map<std::int64_t, int> vezes;
    for (f.Linhas().first(); !f.Linhas().eof(); f.Linhas().next()) ++vezes[f.Linhas().field("Produto_Ref").asInteger()];
    EXPECT_EQ(vezes[cafe], 1);
    EXPECT_EQ(vezes[cha], 1);
    f.edtPercentualDesconto->setText("20");
    // Leaving the discount field reprices lines already in the list: coffee goes from 22.50 to 25
    // less 20% = 20.
    f.edtPercentualDescontoExit();
    // The counting loop above ran to the end of the table, so the cursor must be put back on
    // coffee before its price is read.
    ASSERT_TRUE(MoverParaInteiro(&f.Linhas(), "Produto_Ref", cafe));
    EXPECT_EQ(f.Linhas().field("Venda").asCurrency(), Currency(20));
    // A discount or a price typed with a full stop is refused, naming it, and changes nothing.
    mensagens_->Limpar();
    f.edtPercentualDesconto->setText("12.5");
    f.edtPercentualDescontoExit();
    EXPECT_TRUE(Mostrou("Valor inválido: use vírgula para os centavos, por exemplo 24,95 (em \"% Desconto\" está \"12.5\")"))
        << Mensagens();
    EXPECT_EQ(f.Linhas().field("Venda").asCurrency(), Currency(20));
    f.edtVenda->setText("19.90");
    EXPECT_FALSE(f.gravarLinha());
    EXPECT_EQ(f.Linhas().field("Venda").asCurrency(), Currency(20));
    // A full stop is accepted as a thousands separator when a comma marks the cents, so this reads
    // as 1019.90.
    f.edtVenda->setText("1.019,90");
    EXPECT_TRUE(f.gravarLinha());
    EXPECT_EQ(f.Linhas().field("Venda").asCurrency(), Currency::parse("1019.90"));
    f.edtVenda->setText("20,00");
    EXPECT_TRUE(f.gravarLinha());
    f.edtPercentualDesconto->setText("20");

    // The second line's insert fails once: the retry sends only what was not stored.
    qv::server::Fault falha;
    falha.kind = qv::server::Fault::Kind::Answer;
    falha.method = "PUT";
    falha.pathContains = "ProdutoPromocao";
    falha.status = 500;
    falha.body = "falhou";
    falha.times = 1;
    // Skip 1 and times 1 let the first PUT through, answer the second with status 500 and leave
    // later ones alone. One promotion is therefore stored when the first save returns false.
    falha.skip = 1;
    servidor_->injectFault(falha);
    f.edtDescricaoX->setText("Semana do cafe");
    EXPECT_FALSE(f.GravarLinhas());
    EXPECT_EQ(Ler("ProdutoPromocao").size(), 1u);
    ASSERT_TRUE(f.GravarLinhas()) << Mensagens();
    const auto promocoes = Ler("ProdutoPromocao");
    // Two, not three: the line stored before the failure was not sent again.
    ASSERT_EQ(promocoes.size(), 2u);
    // Dates are stored as text, and only the time of day is checked: the form's defaults of 00:00
    // and 23:59 must reach the server unchanged.
    const std::string inicio = promocoes[0]["dataInicio"], fim = promocoes[0]["dataFim"];
    EXPECT_NE(inicio.find("00:00:00"), std::string::npos) << inicio;
    EXPECT_NE(fim.find("23:59:00"), std::string::npos) << fim;
    EXPECT_EQ(promocoes[0]["descricao"], "Semana do cafe");
}
