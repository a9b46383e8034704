// The record screen with its real items and installments tabs against the stand-in: a sale typed
// into the tabs is saved, moves the stock, opens again and is deleted.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

#include "charges_routes.h"
#include "uComponentes.h"
#include "uFrmEmpresa.h"
#include "uFrmRegistroComplemento.h"
#include "uFrmRegistroCompleto.h"
#include "uHostAbasRegistro.h"
#include "limite_espera.h"

namespace {

// Runs real sales through the record screen with its real items and installments tabs, and
// compares what the tabs show with the rows and stock on the server. The fixture adds the charges
// routes and two readers of the server's store, one for a product's stock and one for the records
// not deleted. A test prepares product, payment form and customer first, then opens the screen and
// finds the tabs as its children. From there the order is fixed: insert mode, kind, customer,
// items, total, save, and a search before the stored sale is opened again.
class RegistroTelaAbas : public AbasRegistroTest {
protected:
    void RegistrarRotas(qv::server::Server& s) override
    {
        AbasRegistroTest::RegistrarRotas(s);
        qv::server::registerChargesRoutes(s);   // the deletion reads the record's bank slips
    }
    double estoque(std::int64_t produto)
    {
        return servidor_->records().get(demo_.companyRef, *qv::server::findTable("produto"), produto)->at("estoque").get<double>();
    }
    std::vector<nlohmann::json> registros()
    {
        qv::server::ReadQuery q;
        // Deleted records are left out of the read, so an empty result after the deletion means
        // the sale is gone as far as users can see.
        q.deleted = false;
        std::vector<nlohmann::json> r;
        for (const std::string& s : servidor_->records().read(demo_.companyRef, *qv::server::findTable("registro"), q))
            r.push_back(nlohmann::json::parse(s));
        return r;
    }
};

} // namespace

TEST_F(RegistroTelaAbas, ASaleThroughTheRealTabsIsSavedMovesStockOpensAgainAndIsDeleted)
{
    const auto arroz = ProdutoCompleto("ARROZ TIPO 1 5KG", 24.9, 100);
    Forma("Dinheiro", "Crédito");
    const auto cliente = Inserir("empresa", {{"razaoSocial", "Cliente Balcão"}, {"status", "Ativo"}});
    TfrmRegistroCompleto tela;
    tela.resize(1280, 720);
    tela.show();
    tela.AtualizarDados();
    auto* produto = tela.findChild<TfrmRegistroProduto*>();
    auto* parcela = tela.findChild<TfrmRegistroParcela*>();
    ASSERT_TRUE(produto && parcela);
    auto clicar = [&](const std::function<void()>& corpo) { ExecutarHandler(&tela, nullptr, corpo); };

    clicar([&] { tela.btnInserirRegistroClick(); });
    ASSERT_TRUE(tela.isEmInsersao);
    // Choosing the kind on the screen has to reach both tabs: a sale is type C with model IT, and
    // each tab keeps its own copy.
    tela.NovoRegistro("Venda");
    EXPECT_EQ(produto->TipoRegistro, "C");
    EXPECT_EQ(parcela->ModeloRegistro, "IT");
    // The customer is searched, listed and selected as the tab itself would do it, and the table
    // is then placed on the selected row, because the screen takes the customer from there.
    tela.fEmpresa->DmEmpresa->Buscar("id=" + std::to_string(cliente));
    tela.fEmpresa->PreencherListView(tela.fEmpresa->lvwListagem, tela.fEmpresa->bdsPadrao);
    tela.fEmpresa->lvwListagem->Selecionar(tela.fEmpresa->lvwListagem->item(0));
    tela.fEmpresa->PosicionaTabelaPrincipal();
    clicar([&] { tela.lblLateralAvancarClick(); });
    EXPECT_EQ(tela.tbcDados->currentWidget(), tela.tabProduto);
    // The product search must have finished loading and the local queue must have stopped
    // synchronizing; a product looked up earlier could be missed.
    ASSERT_TRUE(EsperarAte([&] { return !produto->fProdutoConsulta->Carregando() && !fila_.Sincronizando(); }, qv::teste::kLimiteEsperaMs));
    produto->AdicionarLinhaProduto();
    produto->edtProduto->setText(QString::number(arroz));
    ASSERT_TRUE(produto->LocalizarProdutoLinha(false, 2)) << Mensagens();
    tela.fRegistroComplemento->SetDescricao("Venda balcão");
    tela.CalculoValorTotal(false, true, true);
    // Two units at 24,90 make 49,80. The same two units explain the stock after the save, 100 - 2
    // = 98.
    EXPECT_EQ(tela.lblTotal->text().toStdString(), "49,80");
    EXPECT_EQ(parcela->QuantidadeParcelas(), 1);

    mensagens_->Responder(mrSim);
    clicar([&] { tela.btnGravarRegistroClick(); });
    ASSERT_FALSE(tela.isEmInsersao) << Mensagens();
    const auto salvas = registros();
    ASSERT_EQ(salvas.size(), 1u) << Mensagens();
    EXPECT_DOUBLE_EQ(salvas[0].at("valorTotal").get<double>(), 49.8);
    EXPECT_EQ(salvas[0].at("empresa_Ref"), cliente);
    EXPECT_DOUBLE_EQ(estoque(arroz), 98.0);

    // Opened again for editing: the tabs hold the stored record.
    const auto ref = static_cast<std::int32_t>(salvas[0].at("referencia").get<std::int64_t>());
    // The list is emptied so that the count in the wait below can come only from the new search.
    tela.lvwListagem->clear();
    tela.btnBuscarClick(nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return tela.btnBuscar->isEnabled() && tela.lvwListagem->count() > 0; },
                                qv::teste::kLimiteEsperaMs));
    tela.SelecionarItemPorReferencia(ref);
    clicar([&] { tela.btnAlterarClick(tela.lblbtnAlterar); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return tela.isEmEdicao; }, qv::teste::kLimiteEsperaMs)) << Mensagens();
    EXPECT_TRUE(produto->AchouProduto);
    EXPECT_EQ(tela.TotalAtual, Currency::parse("49.8"));
    EXPECT_EQ(tela.lblFrmPadraoTitulo2->text().toStdString(), "- Venda");
    mensagens_->Responder(mrSim);
    clicar([&] { tela.btnGravarRegistroClick(); });
    ASSERT_FALSE(tela.isEmEdicao) << Mensagens();
    EXPECT_EQ(registros().size(), 1u);
    // Saving without a change must leave the stock alone: 98 + 2 taken back - 2 moved again = 98.
    // Without the first half it would fall to 96.
    EXPECT_DOUBLE_EQ(estoque(arroz), 98.0) << "an update takes back the stored movement first";

    tela.SelecionarItemPorReferencia(ref);
    mensagens_->Responder(mrSim);
    clicar([&] { tela.btnExcluirClick(tela.lblbtnExcluir); });
    EXPECT_TRUE(registros().empty()) << Mensagens();
    // Deleting the sale returns its two units, 98 + 2 = 100.
    EXPECT_DOUBLE_EQ(estoque(arroz), 100.0);
}

// A sale typed by hand finds its product on the items tab by its reference and by its bar code,
// whichever way the user came onto the tab: a click on the tab, "Avançar", or a stored sale
// opened for editing and its tab clicked.
TEST_F(RegistroTelaAbas, OProdutoEAchadoPorQualquerCaminhoAteAAbaDeItens)
{
    const auto produto = ProdutoCompleto("CAFE TORRADO 500G", 27.9, 100, {{"codigoBarras", "7896006716112"}});
    Forma("Dinheiro", "Crédito");
    const auto cliente = Inserir("empresa", {{"razaoSocial", "Cliente Balcão"}, {"status", "Ativo"}});
    TfrmRegistroCompleto tela;
    tela.resize(1280, 720);
    tela.show();
    tela.activateWindow();
    // Keyboard focus goes only to a widget of the active window, so without this wait the code box
    // below might not gain focus and the typed keys would be lost.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&tela, qv::teste::kLimiteEsperaMs));
    tela.AtualizarDados();
    auto* itens = tela.findChild<TfrmRegistroProduto*>();
    ASSERT_TRUE(itens);
    auto clicar = [&](const std::function<void()>& corpo) { ExecutarHandler(&tela, nullptr, corpo); };
    auto escolherCliente = [&] {
        tela.fEmpresa->DmEmpresa->Buscar("id=" + std::to_string(cliente));
        tela.fEmpresa->PreencherListView(tela.fEmpresa->lvwListagem, tela.fEmpresa->bdsPadrao);
        tela.fEmpresa->lvwListagem->Selecionar(tela.fEmpresa->lvwListagem->item(0));
    };
    // The click lands in the middle of the tab's real rectangle, so the change of tab takes the
    // user's path and not a direct call that could skip the screen's own steps.
    auto clicarAbaItens = [&] {
        QTabBar* barra = tela.tbcDados->tabBar();
        QTest::mouseClick(barra, Qt::LeftButton, {}, barra->tabRect(tela.tbcDados->indexOf(tela.tabProduto)).center());
    };
    // The code typed into the item's code box, then Tab, as at the counter.
    auto digitarCodigo = [&](const std::string& codigo) {
        ASSERT_EQ(tela.tbcDados->currentWidget(), tela.tabProduto);
        // The limit here is two minutes, as the product data may still be loading and
        // synchronizing when the tab is reached. An ASSERT in this lambda ends the lambda only.
        ASSERT_TRUE(EsperarAte([&] { return !itens->fProdutoConsulta->Carregando() && !fila_.Sincronizando(); }, 120000));
        itens->AdicionarLinhaProduto();
        QTest::mouseClick(itens->edtProduto, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return itens->edtProduto->hasFocus(); }, qv::teste::kLimiteEsperaMs));
        QTest::keyClicks(itens->edtProduto, QString::fromStdString(codigo));
        QTest::keyClick(itens->edtProduto, Qt::Key_Tab);
        EXPECT_FALSE(Mostrou("Produto não existe.")) << codigo;
        // Both codes must lead to the same product reference, whether the text typed was that
        // reference or the bar code.
        EXPECT_EQ(itens->TabelaItens().field("Produto_Ref").asInteger(), produto) << codigo;
    };
    const std::string codigos[] = {std::to_string(produto), "7896006716112"};

    struct Caminho {
        const char* nome;
        std::function<void()> ate;
    };
    const Caminho novos[] = {
        {"clique na aba", [&] { clicarAbaItens(); }},
        {"Avançar", [&] { clicar([&] { tela.lblLateralAvancarClick(); }); }},
    };
    for (const Caminho& c : novos) {
        SCOPED_TRACE(c.nome);
        // Messages of the previous way are dropped, so the check for a product not found looks
        // only at this one.
        mensagens_->Limpar();
        clicar([&] { tela.btnInserirRegistroClick(); });
        ASSERT_TRUE(tela.isEmInsersao);
        tela.NovoRegistro("Venda");
        escolherCliente();
        c.ate();
        for (const std::string& codigo : codigos) digitarCodigo(codigo);
        mensagens_->Responder(mrSim);
        clicar([&] { tela.btnGravarRegistroClick(); });
        ASSERT_FALSE(tela.isEmInsersao) << Mensagens();
    }

    // A stored sale whose lines hold the product, opened again, its items tab clicked.
    SCOPED_TRACE("venda guardada");
    mensagens_->Limpar();
    const auto salvas = LinhasServidor("registro");
    // Each of the two ways saved one sale. The first is opened again for the third way.
    ASSERT_EQ(salvas.size(), 2u) << Mensagens();
    tela.lvwListagem->clear();
    tela.btnBuscarClick(nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return tela.lvwListagem->count() > 0; }, qv::teste::kLimiteEsperaMs));
    tela.SelecionarItemPorReferencia(static_cast<std::int32_t>(salvas[0].at("referencia").get<std::int64_t>()));
    clicar([&] { tela.btnAlterarClick(tela.lblbtnAlterar); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return tela.isEmEdicao; }, qv::teste::kLimiteEsperaMs)) << Mensagens();
    // The edit opens on the customer tab, so it is the click below that brings the items tab up
    // for a stored sale.
    ASSERT_EQ(tela.tbcDados->currentWidget(), tela.tabEmpresa);
    clicarAbaItens();
    for (const std::string& codigo : codigos) digitarCodigo(codigo);
}
