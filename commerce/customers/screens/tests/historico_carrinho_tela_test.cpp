// A company's history views and the customers' carts against the stand-in: cards, colours and
// totals of the movement view, the last sales, the cart of one document with its product choice,
// and the customer screen's "Carrinho Cliente".
#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>
#include <optional>

#include "customer_routes.h"
#include "number_format.h"
#include "product_routes.h"
#include "uFrmCarrinho.h"
#include "uFrmEmpresa.h"
#include "uFrmEmpresaHistorico.h"
#include "uSeletorTabela.h"
#include "uTesteDadosServidor.h"
#include "limite_espera.h"

namespace {

class HistoricoCarrinhoTest : public TesteDadosServidor {
protected:
    void RegistrarRotas(qv::server::Server& s) override
    {
        qv::server::registerCustomerRoutes(s);
        qv::server::registerProductRoutes(s);
    }
    void TearDown() override
    {
        // Only the cart test registers this picker, but it is emptied after each test, so none
        // inherits its products.
        RegistrarSeletorTabela("Produto", {});
        TesteDadosServidor::TearDown();
    }
    // Returns the new company's id, which the tests pass on to the forms. Both documents default
    // to empty, for tests where they play no part.
    std::int64_t Empresa(const std::string& razao, const std::string& cnpj = "", const std::string& cpf = "")
    {
        return Inserir("empresa", {{"razaoSocial", razao}, {"status", "Ativo"}, {"cnpj", cnpj}, {"cpf", cpf},
                                   {"inscEstadual", "Isento"}, {"tipo", "Cliente"}});
    }
    // A title of the company: "C" receivable, "D" payable.
    void Titulo(std::int64_t empresa, const char* tipo, double valor, double juros, const std::string& executado,
                const std::string& pagamento)
    {
        // The total is derived from value and interest: 100 and 5 store 105. Each title shares one
        // due date, so that date alone does not order the cards.
        Inserir("registro", {{"empresa_Ref", empresa}, {"tipoRegistro", tipo}, {"modeloRegistro", "IT"}, {"status", "Ativo"},
                             {"documento", "NF-1"}, {"numeroParcela", 1}, {"vencimento", "2026-01-10 00:00:00"},
                             {"data", "2026-01-01 00:00:00"}, {"valor", valor}, {"juros", juros}, {"valorTotal", valor + juros},
                             {"executado", executado}, {"pagamento", pagamento}});
    }
    // Finds a label of the card by its object name; names such as "Descrição" are UTF-8, hence
    // fromUtf8. A missing label gives a marker text, so the comparison fails readably instead of
    // dereferencing null. The card itself must not be null.
    static QString Valor(QFrame* card, const char* rotulo)
    {
        auto* l = card->findChild<QLabel*>(QString::fromUtf8(rotulo));
        return l ? l->text() : QStringLiteral("<sem rótulo>");
    }
    static QFrame* Cartao(QListWidget* lista, int i) { return qobject_cast<QFrame*>(lista->itemWidget(lista->item(i))); }
    // A card without the property gives 0, which differs from the opaque colours expected here.
    static unsigned Cor(QFrame* card) { return card->property("qvCor").toUInt(); }
};

} // namespace

TEST_F(HistoricoCarrinhoTest, MovimentacaoCoresTotaisEPagamentoVazio)
{
    const auto e = Empresa("Cliente A");
    struct Caso {
        double valor, juros;
        const char *executado, *pagamento;
        bool pago;
    };
    // " sim " and "SIM" both count as paid, so blanks and case are ignored; "Nao" and "" count as
    // open. 1899-12-30 is the zero of the Delphi-style date and must show as no payment. The
    // values have to differ from each other, because they identify the cards.
    const Caso casos[] = {
        {100, 5, " sim ", "2026-01-09 00:00:00", true},
        {50.5, 0, "SIM", "2026-01-09 00:00:00", true},
        {20, 2, "Nao", "", false},
        {10, 0, "", "1899-12-30 00:00:00", false},
    };
    for (const Caso& c : casos) Titulo(e, "C", c.valor, c.juros, c.executado, c.pagamento);
    // One payable title of the same company, which must reach neither the receivable list nor its
    // total.
    Titulo(e, "D", 7.25, 1, "", "");

    TfrmMovimentacaoEmpresa f;
    f.Open(std::to_string(e), false);
    // Open only starts the reading; the lists and totals can be checked once Lendo turns false.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.Lendo(); }, qv::teste::kLimiteEsperaMs)) << Mensagens();
    EXPECT_FALSE(f.lblAguarde->isVisible());
    ASSERT_EQ(f.lbReceber->count(), 4);
    // Every card in the answer's order (due date, then as stored): find each by its value.
    int vistos = 0;
    for (int i = 0; i < f.lbReceber->count(); ++i) {
        QFrame* card = Cartao(f.lbReceber, i);
        ASSERT_NE(card, nullptr);
        for (const Caso& c : casos) {
            // The value is formatted as the card shows it, so 50.5 is looked up as "50,50".
            if (Valor(card, "Valor") != QString::fromStdString(qv::formatNumber(c.valor, 2))) continue;
            ++vistos;
            EXPECT_EQ(Cor(card), c.pago ? TfrmMovimentacaoEmpresa::kPago : TfrmMovimentacaoEmpresa::kAberto) << c.executado;
            // Dates in year-first text order correctly as strings: "1899-12-30" sorts before
            // "1901", "2026-01-09" after it.
            if (std::string(c.pagamento).empty() || std::string(c.pagamento) < "1901")
                EXPECT_EQ(Valor(card, "Pagamento"), "") << c.pagamento;
            else
                EXPECT_EQ(Valor(card, "Pagamento"), "09/01/2026");
        }
    }
    // A card matching no case would skip the checks above without failing; this count proves that
    // the four were compared.
    EXPECT_EQ(vistos, 4);
    // The sum of "Valor": interest left out.
    EXPECT_EQ(f.txtValorReceberTotal->text(), "180,50");
    ASSERT_EQ(f.lbPagar->count(), 1);
    EXPECT_EQ(f.txtValorPagarTotal->text(), "7,25");
    EXPECT_EQ(Valor(Cartao(f.lbPagar, 0), "Juros"), "1,00");

    // The option labels switch the pages.
    EXPECT_EQ(f.tbcMovimento->currentIndex(), 0);
    f.lblOpcaoPagarClick();
    EXPECT_EQ(f.tbcMovimento->currentIndex(), 1);
    // The chosen option takes one colour and the other option the second, so both are checked
    // after the switch.
    EXPECT_EQ(f.rtgOpcaoPagar->property("qvCor").toUInt(), 0xFF16A085u);
    EXPECT_EQ(f.rtgOpcaoReceber->property("qvCor").toUInt(), 0xFFE67E22u);

    // A company without titles: empty lists, totals 0.
    const auto vazia = Empresa("Sem titulos");
    // The same form is opened again, so the four cards and the totals of the first company must be
    // cleared.
    f.Open(std::to_string(vazia), false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.Lendo(); }, qv::teste::kLimiteEsperaMs));
    EXPECT_EQ(f.lbReceber->count(), 0);
    EXPECT_EQ(f.lbPagar->count(), 0);
    EXPECT_EQ(f.txtValorReceberTotal->text(), "0,00");
    EXPECT_FALSE(f.lblAguarde->isVisible());
}

// A title that cannot be shown (its value unreadable) after one that could: no card stays, no
// sum of the cards before it is given, and the user is told; a whole list sums exactly.
TEST_F(HistoricoCarrinhoTest, MovimentacaoComTituloIlegivelNaoMostraListaPelaMetade)
{
    struct Caso {
        std::vector<const char*> valores;
        // Distinct from a sum of zero, which would be a valid result for a list shown whole.
        std::optional<Currency> soma;   // nothing: the list could not be shown whole
        int cartoes;
    };
    // In binary doubles 0.1 + 0.2 + 0.3 gives 0.6000000000000001, so the first case needs decimal
    // addition. In the second, "10" is readable and comes before "dez reais": its card must go
    // again, leaving 0 cards and no sum.
    const Caso casos[] = {
        {{"0,10", "0,20", "0,30"}, Currency::parse("0.60"), 3},   // cents added exactly
        {{"10", "dez reais", "5"}, std::nullopt, 0},
    };
    for (const Caso& c : casos) {
        // The second value names the case in a failure message, so each case needs at least two
        // values.
        SCOPED_TRACE(c.valores[1]);
        mensagens_->Limpar();
        qv::MemTable t;
        t.addField("Referencia", qv::FieldType::Integer);
        // "Valor" is a text column here, unlike the money columns below, so that it can hold "dez
        // reais".
        t.addField("Valor", qv::FieldType::Text, 20);
        for (const char* campo : {"Executado", "Documento", "TipoDocumento_Desc", "Descricao"})
            t.addField(campo, qv::FieldType::Text, 40);
        t.addField("NumeroParcela", qv::FieldType::Integer);
        t.addField("Juros", qv::FieldType::Money);
        t.addField("ValorTotal", qv::FieldType::Money);
        for (const char* campo : {"Data", "Vencimento", "Pagamento"}) t.addField(campo, qv::FieldType::DateTime);
        t.open();
        int ref = 0;
        // Only the reference and the value are set; the other columns exist for the cards but stay
        // unset.
        for (const char* v : c.valores) {
            t.append();
            t.field("Referencia").setAsInteger(++ref);
            t.field("Valor").setAsString(v);
            t.post();
        }
        TfrmMovimentacaoEmpresa f;
        // The table is handed over directly, without Open or the server, so there is no reading to
        // wait for.
        const std::optional<Currency> soma = f.SomarMovimento(&t, f.lbReceber);
        EXPECT_EQ(soma, c.soma);
        EXPECT_EQ(f.lbReceber->count(), c.cartoes);
        // The message must appear exactly when no sum is expected; a whole list has to stay
        // silent.
        EXPECT_EQ(Mostrou("Os títulos do cliente não puderam ser mostrados por inteiro"), !c.soma) << Mensagens();
    }
}

TEST_F(HistoricoCarrinhoTest, UltimasVendasNumeradasEmCartoes)
{
    const auto e = Empresa("Cliente B"), outra = Empresa("Outra");
    auto venda = [&](std::int64_t empresa, const char* data, const char* produto, double qtd) {
        const auto reg = Inserir("registro", {{"empresa_Ref", empresa}, {"tipoRegistro", "C"}, {"modeloRegistro", "IT"},
                                              {"status", "Ativo"}, {"data", data}});
        // The total follows from quantity, price and discount: 1.5 × 2.5 − 0.5 = 3.25, the "3,25"
        // checked below.
        Inserir("registro_item", {{"registro_Ref", reg}, {"produto_Ref", 7}, {"produto_Desc", produto}, {"quantidade", qtd},
                                  {"valorUnitario", 2.5}, {"desconto", 0.5}, {"valorTotal", 2.5 * qtd - 0.5}});
    };
    venda(e, "2026-02-01 00:00:00", "CAFE", 2);
    venda(e, "2026-03-01 00:00:00", "ACUCAR", 1.5);
    // The other company's sale is the latest of the three, so without the filter by company it
    // would head the list.
    venda(outra, "2026-03-02 00:00:00", "SAL", 1);

    TfrmEmpresaUltimasVendasItens f;
    f.Open(std::to_string(e), false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.Lendo(); }, qv::teste::kLimiteEsperaMs)) << Mensagens();
    ASSERT_EQ(f.lbVendas->count(), 2);
    QFrame* primeiro = Cartao(f.lbVendas, 0);
    // The number is a running position starting at 1, not the id of the sale: the newest sale was
    // inserted second and still carries 1.
    EXPECT_EQ(primeiro->property("qvReferencia").toInt(), 1);
    EXPECT_EQ(Valor(primeiro, "Descrição"), "ACUCAR");   // newest first
    // Quantities drop trailing zeros, while amounts keep two decimals.
    EXPECT_EQ(Valor(primeiro, "Quant."), "1,5");
    EXPECT_EQ(Valor(primeiro, "Valor Total"), "3,25");
    EXPECT_EQ(Valor(primeiro, "Data"), "01/03/2026");
    EXPECT_EQ(Cor(primeiro), 0xFF16A085u);
    EXPECT_EQ(Cartao(f.lbVendas, 1)->property("qvReferencia").toInt(), 2);

    // A company without sales, on the same form: the two earlier cards must go and the waiting
    // label must be hidden.
    f.Open(std::to_string(Empresa("Nova")), false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.Lendo(); }, qv::teste::kLimiteEsperaMs));
    EXPECT_EQ(f.lbVendas->count(), 0);
    EXPECT_FALSE(f.lblAguarde->isVisible());
}

// The cards show the cents of the stored amount, half away from zero: 1,005 is 1,01 and
// 2,675 is 2,68 (their doubles lie just below the half cent).
TEST_F(HistoricoCarrinhoTest, UltimasVendasMostramOsCentavosDoValorGuardado)
{
    const auto e = Empresa("Cliente C");
    const auto reg = Inserir("registro", {{"empresa_Ref", e}, {"tipoRegistro", "C"}, {"modeloRegistro", "IT"},
                                          {"status", "Ativo"}, {"data", "2026-03-01 00:00:00"}});
    // The discount 0.015 also lies just below its half cent as a double and must show 0,02. The
    // total is deliberately not the product of the others: 3 × 1.005 − 0.015 is 3.00, so "2,68"
    // can come only from the stored 2.675.
    Inserir("registro_item", {{"registro_Ref", reg}, {"produto_Ref", 7}, {"produto_Desc", "PREGO"}, {"quantidade", 3},
                              {"valorUnitario", 1.005}, {"desconto", 0.015}, {"valorTotal", 2.675}});

    TfrmEmpresaUltimasVendasItens f;
    f.Open(std::to_string(e), false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.Lendo(); }, qv::teste::kLimiteEsperaMs)) << Mensagens();
    ASSERT_EQ(f.lbVendas->count(), 1);
    QFrame* card = Cartao(f.lbVendas, 0);
    EXPECT_EQ(Valor(card, "Valor Unit."), "1,01");
    EXPECT_EQ(Valor(card, "Desconto"), "0,02");
    EXPECT_EQ(Valor(card, "Valor Total"), "2,68");
}

TEST_F(HistoricoCarrinhoTest, CarrinhoDeUmDocumentoEEscolhaDoProduto)
{
    // The same document is stored with and without punctuation, and both lines must land in one
    // cart. The third line's document is its first ten digits, so a search by prefix or by part
    // would wrongly bring it in.
    Inserir("Carrinho", {{"cPF_CNPJ", "123.456.789-01"}, {"refProduto", 1}, {"descricao", "PAO"}, {"quantidade", 2},
                         {"precoPago", 1.5}, {"status", "Ativo"}});
    Inserir("Carrinho", {{"cPF_CNPJ", "12345678901"}, {"refProduto", 2}, {"descricao", "LEITE"}, {"quantidade", 1},
                         {"precoPago", 4}, {"status", "Ativo"}});
    Inserir("Carrinho", {{"cPF_CNPJ", "1234567890"}, {"refProduto", 3}, {"descricao", "OVO"}, {"quantidade", 12},
                         {"precoPago", 0.8}, {"status", "Ativo"}});
    // "404" finds nothing, "" and "7" give CAFE at 12.5, and another code gives CHA (8) at 4.0.
    // The two prices differ, so a price left over from the previous product shows up.
    RegistrarSeletorTabela("Produto", [](QWidget*, const std::string&, const std::string& valor, nlohmann::json& l) {
        if (valor == "404") return false;
        const bool cafe = valor.empty() || valor == "7";
        l = {{"referencia", cafe ? 7 : 8}, {"Descricao", cafe ? "CAFE" : "CHA"}, {"Venda", cafe ? 12.5 : 4.0}};
        return true;
    });

    TfrmCarrinho f;
    // A document of blanks only is reduced to an empty one, and no cart is listed for it.
    f.Open("   ", false);
    EXPECT_TRUE(f.CPF_CNPJ.empty());
    EXPECT_EQ(f.lvwListagem->count(), 0);

    f.Open("12345678901", false);
    // PAO and LEITE: two spellings of one document, without the ten-digit one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.lvwListagem->count() == 2; }, qv::teste::kLimiteEsperaMs)) << Mensagens();
    // The cart is tied to one document, so the user cannot search for others from here.
    EXPECT_FALSE(f.cbxCampoPesquisa->isEnabled());
    EXPECT_FALSE(f.lblBtnBuscar->isEnabled());

    f.btnInserirClick(nullptr);
    ASSERT_TRUE(f.isEmInsersao);
    qv::MemTable* t = f.DataSet();
    // The new line takes its document from the opened cart; nothing is typed for it.
    EXPECT_EQ(t->field("CPF_CNPJ").asString(), "12345678901");
    EXPECT_EQ(t->field("Status").asString(), "Ativo");
    // Quantity 0 becomes 1 and the price is the product's.
    f.btnEditProduto_RefClick();
    // Nothing has been typed yet, so the picker is asked with an empty code and answers with
    // product 7.
    EXPECT_EQ(t->field("RefProduto").asInteger(), 7);
    EXPECT_DOUBLE_EQ(t->field("Quantidade").asFloat(), 1);
    EXPECT_EQ(t->field("PrecoPago").asCurrency(), Currency::fromDouble(12.5));
    // Another product keeps the quantity and replaces the price.
    t->field("Quantidade").setAsFloat(3);
    f.edtRefProduto->setText("8");
    // Leaving the field looks the code up; the handler is called by hand because no focus moves in
    // the test.
    f.edtRefProdutoExit();
    EXPECT_EQ(t->field("Descricao").asString(), "CHA");
    EXPECT_DOUBLE_EQ(t->field("Quantidade").asFloat(), 3);
    EXPECT_EQ(t->field("PrecoPago").asCurrency(), Currency::fromDouble(4));
    // An unknown code empties the product.
    f.edtRefProduto->setText("404");
    f.edtRefProdutoExit();
    // Null and 0 both stand for no product, so either is accepted.
    EXPECT_TRUE(t->field("RefProduto").isNull() || t->field("RefProduto").asInteger() == 0);
    EXPECT_EQ(t->field("Descricao").asString(), "");
    // A valid product is chosen again before saving. This line becomes the third of this document,
    // which the last count in the test relies on.
    f.edtRefProduto->setText("8");
    f.edtRefProdutoExit();
    mensagens_->Responder(mrSim);
    f.btnGravarClick(nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.isEmInsersao; }, qv::teste::kLimiteEsperaMs)) << Mensagens();

    // Another customer's cart: its own lines only, the search still locked.
    f.Open("1234567890", false);
    // Only OVO. Waiting for an exact count also shows that the lines of the earlier cart were
    // replaced, not added to.
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.lvwListagem->count() == 1; }, qv::teste::kLimiteEsperaMs)) << Mensagens();
    f.Open("123.456.789-01", false);
    // Opened with punctuation this time: the two lines inserted at the start plus the one saved
    // through the form, which was stored with bare digits.
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.lvwListagem->count() == 3; }, qv::teste::kLimiteEsperaMs)) << Mensagens();
    EXPECT_FALSE(f.cbxCampoPesquisa->isEnabled());
}

TEST_F(HistoricoCarrinhoTest, CarrinhoClientePeloDocumento)
{
    // The last field is the document expected to reach the cart, or null when the screen must
    // refuse.
    struct Caso {
        const char *cnpj, *cpf, *aberto;
    };
    // An 11-digit CPF is enough on its own, a 10-digit one is refused. With both present the CNPJ
    // wins and is handed over as stored, punctuation included. Eleven digits in the CNPJ field are
    // too few for a CNPJ and are not taken as a CPF.
    const Caso casos[] = {
        {"", "12345678901", "12345678901"},
        {"", "1234567890", nullptr},
        {"11.222.333/0001-81", "12345678901", "11.222.333/0001-81"},
        {"11222333000", "", nullptr},
    };
    TfrmEmpresa tela;
    std::string aberto;
    // The hook takes the place of showing the cart form and keeps just the document passed to it.
    tela.MostrarCarrinho = [&](TfrmCarrinho&, const std::string& doc) { aberto = doc; };
    for (const Caso& c : casos) {
        const auto ref = Empresa(std::string("Cliente ") + c.cnpj + c.cpf, c.cnpj, c.cpf);
        // Each case inserts its own company, so the list is searched again before the new row can
        // be selected.
        tela.btnBuscarNovoClick(nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return tela.btnBuscar->isEnabled() && tela.lvwListagem->count() > 0; }, qv::teste::kLimiteEsperaMs));
        tela.SelecionarItemPorReferencia(static_cast<std::int32_t>(ref));
        // The document and the messages of the previous case are cleared, since either could make
        // this one pass by itself.
        aberto.clear();
        mensagens_->Limpar();
        tela.btnCarrinhoClick();
        if (c.aberto) {
            EXPECT_EQ(aberto, c.aberto);
        } else {
            EXPECT_EQ(aberto, "");
            EXPECT_TRUE(Mostrou("Cnpj e Cpf não estão preenchidos. Carrinho não disponível.")) << c.cpf;
        }
    }
    // The screen is never shown in this test, so visibility is asked relative to it; isVisible
    // would be false for each button.
    EXPECT_TRUE(tela.btnMovimentacaoEmpresa->isVisibleTo(&tela));
    EXPECT_FALSE(tela.btnImportarPlanilha->isVisibleTo(&tela));   // until the spreadsheet import is installed
}
