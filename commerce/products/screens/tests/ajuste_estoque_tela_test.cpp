// The stock adjustment screen and its history against the stand-in: pending lines across pages,
// the location switch refused while lines are pending, the save, the back-dated date change with
// the recalculation poll (its clock and its answers controlled by the test), and the history.
#include "fixture_produtos.h"

#include <QTest>

#include "datetime.h"
#include "shell_routes.h"
#include "uDmEstoque.h"
#include "uFrmProduto.h"
#include "uFrmProdutoAjusteEstoque.h"
#include "uFrmProdutoAjusteEstoqueHistorico.h"
#include "uFrmRegistroProdutoConsulta.h"
#include "uSeletorTabela.h"
#include "uTelasProdutos.h"
#include "limite_espera.h"

namespace {

class AjusteEstoqueTelaTest : public ProdutosTest {
protected:
    void RegistrarRotas(qv::server::Server& s) override
    {
        ProdutosTest::RegistrarRotas(s);
        qv::server::registerShellRoutes(s);
    }
    void TearDown() override
    {
        servidor_->processes().setClock({});
        ProdutosTest::TearDown();
    }

    // Products "P01".."Pnn" with stock 10, in reference order.
    std::vector<std::int64_t> Produtos(int n)
    {
        std::vector<std::int64_t> r;
        for (int i = 1; i <= n; ++i) r.push_back(Produto(QString::asprintf("P%02d", i).toStdString(), 1, 10));
        return r;
    }
    void Listar(TfrmProdutoAjusteEstoque& f)
    {
        f.btnBuscarNovoClick(nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return f.btnBuscar->isEnabled() && f.lvwListagem->count() > 0; }, qv::teste::kLimiteEsperaMs))
            << Mensagens();
    }
    void Pagina(TfrmProdutoAjusteEstoque& f, bool direita)
    {
        const int antes = f.lblPaginaNumero->text().toInt();
        direita ? f.imgBotaoDireitaClick() : f.imgBotaoEsquerdaClick();
        ASSERT_TRUE(QTest::qWaitFor([&] { return f.btnBuscar->isEnabled() && f.lblPaginaNumero->text().toInt() != antes; }, qv::teste::kLimiteEsperaMs));
    }
    // Selects the row of `produto` and types `texto` followed by Enter.
    void Digitar(TfrmProdutoAjusteEstoque& f, std::int64_t produto, const QString& texto)
    {
        f.SelecionarItemPorReferencia(static_cast<std::int32_t>(produto));
        ASSERT_EQ(f.edtReferencia->text(), QString::number(produto));
        f.edtEstoqueNovo->setText(texto);
        ExecutarHandler(&f, nullptr, [&] { f.edtEstoqueNovoEnter(); });
    }
    std::string NovoNaLista(TfrmProdutoAjusteEstoque& f, std::int64_t produto)
    {
        qv::MemTable* t = f.DataSet();
        for (t->first(); !t->eof(); t->next())
            if (t->field("Referencia").asInteger() == produto) return t->field("EstoqueNovo").asString();
        return "<fora da pagina>";
    }
    // Adjustment lines stored on the server, as (product, counted stock, header).
    std::vector<std::tuple<std::int64_t, double, std::int64_t>> Linhas()
    {
        TDmAjusteEstoque dm;
        EXPECT_TRUE(dm.Buscar(""));
        std::vector<std::tuple<std::int64_t, double, std::int64_t>> r;
        qv::MemTable& t = dm.Tabela();
        for (t.first(); !t.eof(); t.next())
            r.emplace_back(t.field("Produto_Ref").asInteger(), t.field("EstoqueNovo").asFloat(),
                           t.field("AjusteEstoquePrincipal_Ref").asInteger());
        std::sort(r.begin(), r.end());
        return r;
    }
    bool Alertas(const std::string& parte, int vezes)
    {
        int n = 0;
        for (const auto& m : mensagens_->Mensagens()) n += m.Texto.find(parte) != std::string::npos;
        return n == vezes;
    }
    // Starts a back-dated adjustment (the day before `hoje`) on a stand-in clock the test moves.
    void Retroativo(TfrmProdutoAjusteEstoque& f, QDate hoje)
    {
        f.Hoje = [hoje] { return hoje; };
        f.edtDataDoAjuste->setDate(hoje.addDays(-1));
        mensagens_->Responder(mrSim);
        ExecutarHandler(&f, nullptr, [&] { f.edtDataDoAjusteExit(); });
    }
    // Three units of `produto` adjusted (10 from 7) on `hoje`: its stock at yesterday's end is 7.
    void TresUnidadesHoje(std::int64_t produto, QDate hoje)
    {
        ProdutosTest::Inserir("AjusteEstoque", {{"produto_Ref", produto}, {"estoque_Ref", 1}, {"estoqueAjuste", 3}, {"estoque", 7},
                                                {"estoqueNovo", 10}, {"status", "Ativo"},
                                                {"dataAjuste", qv::encodeDate(hoje.year(), hoje.month(), hoje.day()) + 0.5}});
    }
    std::chrono::steady_clock::time_point relogio_ = std::chrono::steady_clock::now();
    void FixarRelogio()
    {
        servidor_->processes().setClock([this] { return relogio_; });
    }
};

} // namespace

TEST_F(AjusteEstoqueTelaTest, LinhasPendentesEntrePaginasLocalTravadaEGravacao)
{
    const auto p = Produtos(55);
    TDmEstoque estoques;
    TClassEstoque loja;
    loja.Descricao = "Loja";
    loja.Status = "Ativo";
    estoques.Salvar(loja);
    TfrmProdutoAjusteEstoque f;
    EXPECT_FALSE(f.edtEstoque_Inventario->isEnabled());
    EXPECT_EQ(f.cbxEstoqueAjuste->count(), 2);
    Listar(f);
    ASSERT_EQ(f.lvwListagem->count(), 50);

    // The same product typed twice keeps one line with the last count; Enter moves to the next.
    Digitar(f, p[0], "7");
    EXPECT_EQ(f.edtReferencia->text(), QString::number(p[1]));
    Digitar(f, p[0], "8");
    Digitar(f, p[1], "");          // blank: pending but never sent
    Digitar(f, p[2], "2,5");
    ASSERT_EQ(f.Pendentes.Quantidade(), 3u);
    EXPECT_EQ(f.Pendentes.Localizar(std::to_string(p[0]))->EstoqueNovo, "8");
    EXPECT_DOUBLE_EQ(f.Pendentes.Localizar(std::to_string(p[0]))->EstoqueAtual, 10);
    EXPECT_FALSE(f.cbxEstoqueAjuste->isEnabled());
    // A count that is not a number is refused naming the product, and nothing changes.
    mensagens_->Limpar();
    Digitar(f, p[3], "dez");
    EXPECT_TRUE(Mostrou("do produto " + std::to_string(p[3]))) << Mensagens();
    EXPECT_EQ(f.Pendentes.Localizar(std::to_string(p[3])), nullptr);

    // Another page and back: the counts typed are shown again (2,5 still two and a half).
    Pagina(f, true);
    EXPECT_EQ(f.lvwListagem->count(), 5);
    Digitar(f, p[52], "1");
    Pagina(f, false);
    EXPECT_EQ(NovoNaLista(f, p[2]), "2,5");
    EXPECT_EQ(NovoNaLista(f, p[0]), "8");
    EXPECT_EQ(NovoNaLista(f, p[1]), "");

    // The location cannot change while lines are pending.
    mensagens_->Limpar();
    f.cbxEstoqueAjuste->setCurrentIndex(1);
    EXPECT_TRUE(Mostrou("Conclua o ajuste atual antes de trocar o estoque.")) << Mensagens();
    EXPECT_EQ(f.FEstoqueReferencia, 1);
    EXPECT_EQ(f.cbxEstoqueAjuste->currentIndex(), 0);

    f.edtDescricaoAjuste->setText("Inventario de dezembro");
    ExecutarHandler(&f, nullptr, [&] { f.btnOkClick(nullptr); });
    EXPECT_TRUE(f.AtualizarTabela) << Mensagens();
    const auto linhas = Linhas();
    ASSERT_EQ(linhas.size(), 3u);
    const std::int64_t cab = std::get<2>(linhas[0]);
    EXPECT_GT(cab, 0);
    EXPECT_EQ(linhas[0], std::make_tuple(p[0], 8.0, cab));
    EXPECT_EQ(linhas[1], std::make_tuple(p[2], 2.5, cab));
    EXPECT_EQ(linhas[2], std::make_tuple(p[52], 1.0, cab));
}

TEST_F(AjusteEstoqueTelaTest, TrocaDeLocalSemPendenciasENadaAGravar)
{
    const auto p = Produtos(2);
    TDmEstoque estoques;
    TClassEstoque loja;
    loja.Descricao = "Loja";
    loja.Status = "Ativo";
    estoques.Salvar(loja);
    TfrmProdutoAjusteEstoque f;
    Listar(f);
    f.cbxEstoqueAjuste->setCurrentIndex(1);
    EXPECT_EQ(f.FEstoqueReferencia, loja.Referencia) << Mensagens();
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.btnBuscar->isEnabled() && f.lvwListagem->count() == 2; }, qv::teste::kLimiteEsperaMs));
    EXPECT_EQ(f.edtEstoque->text(), "0");   // nothing at the new location yet

    // Nothing typed: OK stores nothing and says why.
    mensagens_->Limpar();
    ExecutarHandler(&f, nullptr, [&] { f.btnOkClick(nullptr); });
    EXPECT_FALSE(f.AtualizarTabela);
    EXPECT_TRUE(Mostrou("Informe o estoque novo de ao menos um produto.")) << Mensagens();
    // Blank counts only: no header either.
    Digitar(f, p[0], "");
    ExecutarHandler(&f, nullptr, [&] { f.btnOkClick(nullptr); });
    EXPECT_FALSE(f.AtualizarTabela);
    TDmAjusteEstoque dm;
    ASSERT_TRUE(dm.Buscar(""));
    EXPECT_TRUE(dm.Tabela().isEmpty());
    EXPECT_EQ(f.Pendentes.RefPrincipal(), 0);
}

TEST_F(AjusteEstoqueTelaTest, DataRetroativaRecalculaETrava)
{
    const auto p = Produtos(3);
    const QDate hoje = QDate::currentDate();
    TresUnidadesHoje(p[0], hoje);
    FixarRelogio();
    TfrmProdutoAjusteEstoque f;
    Listar(f);
    Digitar(f, p[0], "4");

    // "No" puts today back and keeps the count.
    f.Hoje = [hoje] { return hoje; };
    f.edtDataDoAjuste->setDate(hoje.addDays(-1));
    mensagens_->Responder(mrNao);
    ExecutarHandler(&f, nullptr, [&] { f.edtDataDoAjusteExit(); });
    EXPECT_EQ(f.edtDataDoAjuste->date(), hoje);
    EXPECT_TRUE(f.edtDataDoAjuste->isEnabled());
    EXPECT_EQ(f.Pendentes.Quantidade(), 1u);
    EXPECT_TRUE(Mostrou("Deseja realmente alterar a data do ajuste para " +
                        hoje.addDays(-1).toString("dd/MM/yyyy").toStdString() + "?"))
        << Mensagens();

    // "Yes" clears the counts and locks the date and the location until the server answers.
    Retroativo(f, hoje);
    EXPECT_TRUE(f.Pendentes.Vazio());
    EXPECT_EQ(NovoNaLista(f, p[0]), "");
    EXPECT_FALSE(f.edtDataDoAjuste->isEnabled());
    EXPECT_FALSE(f.cbxEstoqueAjuste->isEnabled());
    EXPECT_TRUE(f.AguardandoRecalculo);
    EXPECT_TRUE(f.TimerEsperaProcesso2->isActive());
    EXPECT_EQ(f.TimerEsperaProcesso2->interval(), 5000);
    // Saving and switching wait for the recalculation.
    EXPECT_FALSE(f.GravarAjuste());
    EXPECT_EQ(Erro([&] { f.cbxEstoqueAjusteChange(); }), "Conclua o ajuste atual antes de trocar o estoque.");
}

TEST_F(AjusteEstoqueTelaTest, RecalculoConcluidoUsaOEstoqueNaData)
{
    const auto p = Produtos(2);
    const QDate hoje = QDate::currentDate();
    TresUnidadesHoje(p[0], hoje);
    FixarRelogio();
    TfrmProdutoAjusteEstoque f;
    Listar(f);
    Retroativo(f, hoje);
    ASSERT_TRUE(f.AguardandoRecalculo) << Mensagens();

    // Still running: polled again.
    ExecutarHandler(&f, nullptr, [&] { f.TimerEsperaProcesso2Timer(); });
    EXPECT_TRUE(f.TimerEsperaProcesso2->isActive());
    EXPECT_FALSE(f.EstoqueRecalculado);
    // Done: the list is read again with the stock at the date.
    relogio_ += std::chrono::seconds(5);
    ExecutarHandler(&f, nullptr, [&] { f.TimerEsperaProcesso2Timer(); });
    EXPECT_TRUE(f.EstoqueRecalculado) << Mensagens();
    EXPECT_FALSE(f.TimerEsperaProcesso2->isActive());
    EXPECT_FALSE(f.AguardandoRecalculo);
    EXPECT_TRUE(f.cbxEstoqueAjuste->isEnabled());
    EXPECT_FALSE(f.edtDataDoAjuste->isEnabled());
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.btnBuscar->isEnabled() && f.lvwListagem->count() == 2; }, qv::teste::kLimiteEsperaMs));

    Digitar(f, p[0], "5");
    EXPECT_DOUBLE_EQ(f.Pendentes.Localizar(p[0])->EstoqueAtual, 7);   // not the current 10
    ExecutarHandler(&f, nullptr, [&] { f.btnOkClick(nullptr); });
    EXPECT_TRUE(f.AtualizarTabela) << Mensagens();
    TDmAjusteEstoque dm;
    ASSERT_TRUE(dm.Buscar("ajusteestoqueprincipalref=" + std::to_string(f.Pendentes.RefPrincipal())));
    ASSERT_EQ(dm.Tabela().recordCount(), 1);
    EXPECT_DOUBLE_EQ(dm.Tabela().field("Estoque").asFloat(), 7);
    EXPECT_DOUBLE_EQ(dm.Tabela().field("EstoqueAjuste").asFloat(), -2);
    EXPECT_EQ(qv::formatDateBR(dm.Tabela().field("DataAjuste").asDateTime()),
              hoje.addDays(-1).toString("dd/MM/yyyy").toStdString());
}

// How the wait ends without a result: the job's "ERRO" (one alert, no more polls), an error in
// the starting answer, the upper limit, and a failed read (alert, then polled again).
TEST_F(AjusteEstoqueTelaTest, RecalculoComErroOuSemFim)
{
    Produtos(1);
    const QDate hoje = QDate::currentDate();
    FixarRelogio();
    {
        TfrmProdutoAjusteEstoque f;
        Listar(f);
        Retroativo(f, hoje);
        ASSERT_TRUE(f.AguardandoRecalculo) << Mensagens();
        Responder("Processo/", R"([{"referencia":1,"descricao":"Recalcular Estoque","conteudo":"ERRO: base ocupada","percentual":40}])");
        ExecutarHandler(&f, nullptr, [&] { f.TimerEsperaProcesso2Timer(); });
        ExecutarHandler(&f, nullptr, [&] { f.TimerEsperaProcesso2Timer(); });   // a late tick does nothing
        EXPECT_TRUE(Alertas("Erro Recálculo de Estoque. ERRO: base ocupada.", 1)) << Mensagens();
        EXPECT_FALSE(f.TimerEsperaProcesso2->isActive());
        EXPECT_FALSE(f.AguardandoRecalculo);
        EXPECT_FALSE(f.EstoqueRecalculado);
        EXPECT_TRUE(f.cbxEstoqueAjuste->isEnabled());
        EXPECT_FALSE(f.edtDataDoAjuste->isEnabled());
    }
    {
        mensagens_->Limpar();
        TfrmProdutoAjusteEstoque f;
        Listar(f);
        Responder("RecalcularEstoqueProcesso", R"([{"referencia":0,"descricao":"x","conteudo":"ERRO data fechada","percentual":0}])");
        Retroativo(f, hoje);
        EXPECT_TRUE(Mostrou("Erro Recálculo de Estoque. ERRO data fechada.")) << Mensagens();
        EXPECT_FALSE(f.TimerEsperaProcesso2->isActive());
        EXPECT_FALSE(f.AguardandoRecalculo);
    }
    {
        mensagens_->Limpar();
        TfrmProdutoAjusteEstoque f;
        f.LimiteEsperaRecalculoMs = 10000;
        Listar(f);
        Retroativo(f, hoje);   // the stand-in's clock stands still: the job never ends
        ServidorFora();
        ExecutarHandler(&f, nullptr, [&] { f.TimerEsperaProcesso2Timer(); });
        ServidorDeVolta();
        EXPECT_TRUE(Mostrou("Erro Recálculo de Estoque. <S1>.")) << Mensagens();
        EXPECT_TRUE(f.TimerEsperaProcesso2->isActive());
        ExecutarHandler(&f, nullptr, [&] { f.TimerEsperaProcesso2Timer(); });
        EXPECT_TRUE(Mostrou("O servidor não concluiu o recálculo")) << Mensagens();
        EXPECT_FALSE(f.TimerEsperaProcesso2->isActive());
        EXPECT_FALSE(f.AguardandoRecalculo);
    }
}

TEST_F(AjusteEstoqueTelaTest, HistoricoMostraLinhasEInserirAbreOAjuste)
{
    const auto p = Produtos(3);
    TfrmAjusteEstoqueHistorico h;
    // "Inserir" is offered (a new adjustment), changing and deleting a stored one are not
    h.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(BotaoMostrado(h.btnInserir));
    EXPECT_TRUE(h.btnInserir->isEnabled());
    EXPECT_FALSE(BotaoMostrado(h.btnAlterar));
    EXPECT_FALSE(BotaoMostrado(h.btnExcluir));
    h.hide();
    int abertas = 0;
    h.MostrarAjuste = [&](TfrmProdutoAjusteEstoque& f) {
        ++abertas;
        Listar(f);
        Digitar(f, p[abertas], QString::number(abertas + 20));
        ExecutarHandler(&f, nullptr, [&] { f.btnOkClick(nullptr); });
        return f.AtualizarTabela;
    };
    ExecutarHandler(&h, nullptr, [&] { h.btnInserirAjusteClick(); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return h.btnBuscar->isEnabled() && h.lvwListagem->count() == 1; }, qv::teste::kLimiteEsperaMs)) << Mensagens();
    ExecutarHandler(&h, nullptr, [&] { h.btnInserirAjusteClick(); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return h.btnBuscar->isEnabled() && h.lvwListagem->count() == 2; }, qv::teste::kLimiteEsperaMs)) << Mensagens();

    // Viewing a header lists its own lines only.
    h.SelecionarItemPorReferencia(static_cast<std::int32_t>(TListViewPadrao::TagItem(h.lvwListagem->item(0))));
    const std::int64_t cab = h.DataSet()->field("referencia").asInteger();
    h.btnVisualizaClick(nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return h.AntVisualiza || !h.rtgEdicao->isHidden(); }, qv::teste::kLimiteEsperaMs)) << Mensagens();
    qv::MemTable& linhas = h.DmAjusteEstoque->Tabela();
    ASSERT_EQ(linhas.recordCount(), 1);
    EXPECT_EQ(linhas.field("AjusteEstoquePrincipal_Ref").asInteger(), cab);
    EXPECT_EQ(h.edtReferencia->text(), QString::number(cab));
    EXPECT_EQ(h.grdProdutos->model()->rowCount(), 1);
}

TEST_F(AjusteEstoqueTelaTest, BotaoDaTelaDeProdutosESeletorDeTabelaDePreco)
{
    {
        TfrmProduto antes;
        EXPECT_EQ(antes.BotoesLaterais.at("btnAjusteEstoque").rtg->maximumWidth(), 0);   // hidden while unregistered
    }
    RegistrarTelasProdutos();
    {
        TfrmProduto f;
        EXPECT_GT(f.BotoesLaterais.at("btnAjusteEstoque").rtg->maximumWidth(), 0);
    }
    // The price-table picker finds a typed code without showing its list.
    const auto tabela = Inserir("TabelaProduto", {{"descricao", "Atacado"}, {"status", "Ativo"}});
    nlohmann::json linha;
    ASSERT_TRUE(SelecionarLinhaTabela("TabelaProduto", "Tabela Produto", nullptr, "referencia", std::to_string(tabela), linha));
    EXPECT_EQ(CampoLinhaTabela(linha, "Descricao"), "Atacado");
    EXPECT_FALSE(SelecionarLinhaTabela("TabelaProduto", "Tabela Produto", nullptr, "referencia", "987654", linha));
    // The other tests of this program start without the registered screens.
    for (const char* b : {"btnAjusteEstoque", "btnMovimentacao", "btnSincronizacaoIntegracao", "btnImportarPlanilha"})
        RegistrarBotaoProduto(b, {});
    for (const char* t : {"Produto", "TabelaProduto", "Departamento"}) RegistrarSeletorTabela(t, {});
    DefinirMovimentacaoProduto(nullptr);
    DefinirRotuloEdicaoProduto({});
}

TEST_F(AjusteEstoqueTelaTest, ExperimentoDigitacao)
{
    const auto p = Produtos(3);
    TfrmProdutoAjusteEstoque f;
    f.show();
    Listar(f);
    f.SelecionarItemPorReferencia(static_cast<std::int32_t>(p[0]));
    f.activateWindow();
    f.edtEstoqueNovo->setFocus();
    QTest::keyClicks(f.edtEstoqueNovo, "12,5");
    EXPECT_EQ(f.edtEstoqueNovo->text(), "12,5");
    QTest::keyClick(f.edtEstoqueNovo, Qt::Key_Return);
    EXPECT_EQ(NovoNaLista(f, p[0]), "12,5") << Mensagens();
}
