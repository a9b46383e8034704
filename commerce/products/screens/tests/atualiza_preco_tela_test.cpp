// The price update after a purchase against the stand-in: rows per product and price table, the
// bulk action on ticked rows, the default action, the new price check, "Atualizar" after "no",
// and "Cancelar" recording only the last cost.
#include "fixture_produtos.h"

#include "uFrmAtualizaPreco.h"

namespace {

class AtualizaPrecoTest : public ProdutosTest {
protected:
    // A purchase (record 500) of three products: two whose cost changed, one that did not.
    void Compra(double custoA, double custoB, double custoC, std::int64_t registro = 500)
    {
        a_ = ProdutosTest::Inserir("produto", {{"descricao", "A"}, {"custo", 10}, {"venda", 15}, {"status", "Ativo"}});
        b_ = ProdutosTest::Inserir("produto", {{"descricao", "B"}, {"custo", 4}, {"venda", 6}, {"status", "Ativo"}});
        c_ = ProdutosTest::Inserir("produto", {{"descricao", "C"}, {"custo", 2}, {"venda", 3}, {"status", "Ativo"}});
        const auto tabela = ProdutosTest::Inserir("TabelaProduto", {{"descricao", "Atacado"}, {"status", "Ativo"}});
        ProdutosTest::Inserir("TabelaProduto_Item", {{"tabelaProduto_Ref", tabela}, {"produto_Ref", a_}, {"venda", 14}, {"status", "Ativo"}});
        for (auto [p, c] : {std::pair{a_, custoA}, std::pair{b_, custoB}, std::pair{c_, custoC}})
            ProdutosTest::Inserir("registro_item", {{"registro_Ref", registro}, {"produto_Ref", p}, {"valorUnitario", c}, {"quantidade", 1}});
    }
    nlohmann::json Produto(std::int64_t ref)
    {
        qv::server::ReadQuery q;
        q.id = ref;
        return nlohmann::json::parse(servidor_->records().read(demo_.companyRef, *qv::server::findTable("produto"), q).at(0));
    }
    std::int64_t a_ = 0, b_ = 0, c_ = 0;
};

} // namespace

TEST_F(AtualizaPrecoTest, LinhasAcaoEmMassaEPadrao)
{
    Compra(12, 5, 2);
    TFrmAtualizaPreco f;
    f.Open(500, false);
    // A (own price and its price-table entry) and B; C kept its cost.
    ASSERT_EQ(f.Linhas.size(), 3u);
    EXPECT_TRUE(f.lblMensagem->text().isEmpty());
    for (auto* l : f.Linhas) EXPECT_EQ(l->GetAcao(), 3);
    EXPECT_EQ(f.Linhas[0]->lblPrecoSugerido->text(), "18,00");   // keeps the margin: 15 x 12 / 10
    EXPECT_EQ(f.Linhas[1]->lblPrecoSugerido->text(), "16,80");   // the entry: 14 x 12 / 10
    // Two of three ticked, bulk "Manter Custo / Preço".
    f.Linhas[0]->SCheck();
    f.Linhas[1]->SCheck();
    f.cbxAcaoMarcadoChange(0);
    EXPECT_EQ(f.Linhas[0]->GetAcao(), 0);
    EXPECT_EQ(f.Linhas[1]->GetAcao(), 0);
    EXPECT_EQ(f.Linhas[2]->GetAcao(), 3);
    // "No" leaves "Atualizar" usable; "yes" sends every row.
    mensagens_->Responder(mrNao);
    f.btnGravarClick();
    EXPECT_TRUE(f.btnGravar.rtg->isEnabled());
    EXPECT_EQ(Produto(b_)["custo"], 4);
    mensagens_->Responder(mrSim);
    f.btnGravarClick();
    EXPECT_EQ(Produto(a_)["custo"], 10);          // kept
    EXPECT_EQ(Produto(a_)["venda"], 15);
    EXPECT_EQ(Produto(b_)["custo"], 5);           // default action 3: cost and price
    EXPECT_EQ(Produto(b_)["venda"], 7.5);
    EXPECT_EQ(Produto(a_)["custoUltimaCompra"], 12);
}

TEST_F(AtualizaPrecoTest, PrecoZeroSoParaAcoesDePrecoECancelarRegistraUltimoCusto)
{
    Compra(12, 5, 2);
    TFrmAtualizaPreco f;
    f.Open(500, false);
    ASSERT_EQ(f.Linhas.size(), 3u);
    struct Caso {
        int acao;
        bool aceita;
    };
    for (const Caso& c : {Caso{0, true}, Caso{1, true}, Caso{2, false}, Caso{3, false}}) {
        mensagens_->Limpar();
        f.Linhas[2]->SetAcao(c.acao);
        f.Linhas[2]->edtPrecoNovo->setText("0");
        EXPECT_EQ(f.ValidarPrecoNovo(f.Linhas[2]), c.aceita) << c.acao;
        EXPECT_EQ(Mostrou("Não é possível ajustar o preço para 0,00"), !c.aceita) << c.acao;
    }
    // A new price typed with a full stop is no price: said as such, never taken as 0 or 2495.
    mensagens_->Limpar();
    f.Linhas[2]->SetAcao(2);
    f.Linhas[2]->edtPrecoNovo->setText("24.95");
    EXPECT_FALSE(f.ValidarPrecoNovo(f.Linhas[2]));
    EXPECT_TRUE(Mostrou("Valor inválido: use vírgula para os centavos, por exemplo 24,95 (em \"Preço Novo\" está \"24.95\")"))
        << Mensagens();
    f.Linhas[2]->edtPrecoNovo->setText("1.024,95");
    EXPECT_TRUE(f.ValidarPrecoNovo(f.Linhas[2])) << Mensagens();
    f.Linhas[2]->SetAcao(0);
    f.btnCancelarClick();
    EXPECT_EQ(Produto(a_)["custo"], 10);
    EXPECT_EQ(Produto(b_)["venda"], 6);
    EXPECT_EQ(Produto(b_)["custoUltimaCompra"], 5);
    EXPECT_EQ(Produto(a_)["custoUltimaCompra"], 12);
}

TEST_F(AtualizaPrecoTest, CustosIguaisMostramAMensagem)
{
    Compra(10, 4, 2);
    TFrmAtualizaPreco f;
    f.Open(500, false);
    EXPECT_TRUE(f.Linhas.empty());
    EXPECT_EQ(f.lblMensagem->text(), "Todos os produtos já estão com os preços atualizados.");

    // The same cost on a product with no sale price (as the note's import registers it): its row
    // is there to be priced, and no word says every price is up to date.
    const auto novo = ProdutosTest::Inserir("produto", {{"descricao", "D"}, {"custo", 8}, {"venda", 0}, {"status", "Ativo"}});
    ProdutosTest::Inserir("registro_item", {{"registro_Ref", 501}, {"produto_Ref", novo}, {"valorUnitario", 8}, {"quantidade", 1}});
    TFrmAtualizaPreco g;
    g.Open(501, false);
    ASSERT_EQ(g.Linhas.size(), 1u);
    EXPECT_TRUE(g.lblMensagem->text().isEmpty()) << g.lblMensagem->text().toStdString();
}

// A row the server refuses is not dropped with the screen: it stays, alone, named in a message,
// and the same button sends it again; the rows sent before it are not sent twice.
TEST_F(AtualizaPrecoTest, LinhaRecusadaFicaNaTelaEESeEnviaDeNovo)
{
    struct Caso {
        bool cancelar;
        const char* rota;
        const char* mensagem;
    };
    for (const Caso& c : {Caso{false, "AtualizaPreco", "Os preços destes produtos não foram alterados"},
                          Caso{true, "AtualizaUltimoCusto", "O último custo destes produtos não foi gravado"}}) {
        SCOPED_TRACE(c.rota);
        mensagens_->Limpar();
        // Each case its own purchase of products of its own.
        const std::int64_t registro = c.cancelar ? 502 : 501;
        Compra(12, 5, 2, registro);
        TFrmAtualizaPreco f;
        f.Open(static_cast<std::int32_t>(registro), false);
        ASSERT_EQ(f.Linhas.size(), 3u);
        TfrmAtualizaPrecoFrame* segunda = f.Linhas[1];
        const std::string nome = segunda->lblProduto->text().toStdString() + " - " + segunda->lblDescricao->text().toStdString();
        servidor_->injectFault(qv::server::Fault::status500("POST", c.rota, 1, 1));
        mensagens_->Responder(mrSim);
        const auto apertar = [&] {
            if (c.cancelar) f.btnCancelarClick();
            else f.btnGravarClick();
        };
        apertar();
        ASSERT_EQ(f.Linhas.size(), 1u) << Mensagens();
        EXPECT_EQ(f.Linhas[0], segunda);
        EXPECT_TRUE(Mostrou(c.mensagem)) << Mensagens();
        EXPECT_TRUE(Mostrou(nome)) << Mensagens();
        EXPECT_TRUE(f.btnGravar.rtg->isEnabled());
        // The second press sends the refused row alone; then the screen has nothing left.
        mensagens_->Limpar();
        mensagens_->Responder(mrSim);
        apertar();
        EXPECT_TRUE(f.Linhas.empty()) << Mensagens();
        EXPECT_FALSE(Mostrou(c.mensagem));
        EXPECT_EQ(Produto(a_)["custoUltimaCompra"], 12);
        EXPECT_EQ(Produto(b_)["custoUltimaCompra"], 5);
        EXPECT_EQ(Produto(b_)["custo"], c.cancelar ? 4 : 5);   // "Cancelar" keeps the cost; the default action sets it
    }
}
