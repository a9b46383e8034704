// The items tab in its test host against the stand-in server and the local product mirror: entry
// by code and scale label, the line computation with typed values, the running totals against a
// full re-sum, deletion, loading, stock limits and locations, kits and the counter-sale entry.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>

#include <functional>
#include <memory>

#include "mem_table.h"
#include "uComandaRegistro.h"
#include "uHostAbasRegistro.h"
#include "limite_espera.h"

namespace {

Currency M(const char* t) { return Currency::parse(t); }

Currency Campo(qv::MemTable& t, const char* nome) { return t.field(nome).asCurrency(); }

// The lines with a product, in table order: (product, quantity, total).
struct TLinha {
    std::int64_t produto;
    double quantidade;
    Currency total;
};
std::vector<TLinha> Linhas(TfrmRegistroProduto& tab)
{
    qv::MemTable& t = tab.TabelaItens();
    t.checkBrowseMode();
    std::vector<TLinha> r;
    for (t.first(); !t.eof(); t.next())
        if (t.field("Produto_Ref").asInteger() > 0)
            r.push_back({t.field("Produto_Ref").asInteger(), t.field("Quantidade").asFloat(), t.field("ValorTotal").asCurrency()});
    return r;
}

} // namespace

TEST_F(AbasRegistroTest, EntradaPorCodigoCalculaLinhaETotais)
{
    const auto arroz = ProdutoCompleto("ARROZ", 9.99, 100, {{"codigoBarras", "7891"}});
    const auto feijao = ProdutoCompleto("FEIJAO", 8, 100);
    auto& tab = Itens();

    ASSERT_TRUE(Entrar("7891")) << Mensagens();
    qv::MemTable& t = tab.TabelaItens();
    EXPECT_EQ(t.field("Produto_Ref").asInteger(), arroz);
    EXPECT_EQ(t.field("Produto_Desc").asString(), "ARROZ");
    EXPECT_EQ(t.field("ItemSequencial").asInteger(), 1);
    EXPECT_EQ(tab.edtProduto->text().toStdString(), std::to_string(arroz));

    // 3 x 9,99 - 2,00 + 0,50 = 28,47; typed in the pt-BR form.
    ASSERT_TRUE(tab.DigitarValorLinha("Quantidade", "3"));
    ASSERT_TRUE(tab.DigitarValorLinha("DescontoItem", "2,00"));
    tab.SetAcressimoItem(M("0.5"));
    EXPECT_EQ(Campo(t, "ValorTotal"), M("28.47"));

    // Bad input: a pasted non-number is refused with a message and the line is unchanged.
    for (const char* campo : {"Quantidade", "ValorUnitario", "DescontoItem"}) {
        EXPECT_FALSE(tab.DigitarValorLinha(campo, "abc")) << campo;
        EXPECT_TRUE(Mostrou("inválido")) << campo;
    }
    EXPECT_DOUBLE_EQ(t.field("Quantidade").asFloat(), 3);
    EXPECT_DOUBLE_EQ(t.field("ValorUnitario").asFloat(), 9.99);
    EXPECT_EQ(Campo(t, "ValorTotal"), M("28.47"));

    // Floors and roundings on leaving the boxes.
    ASSERT_TRUE(tab.DigitarValorLinha("Quantidade", "0"));
    EXPECT_DOUBLE_EQ(t.field("Quantidade").asFloat(), 1);
    ASSERT_TRUE(tab.DigitarValorLinha("Quantidade", "1,2346"));
    EXPECT_DOUBLE_EQ(t.field("Quantidade").asFloat(), 1.235);
    // Five decimals are more than the invoice takes: refused, naming the limit, the line kept.
    EXPECT_FALSE(tab.DigitarValorLinha("Quantidade", "1,23456"));
    EXPECT_TRUE(Mostrou("mais de 4 casas decimais: a nota fiscal aceita até 4"));
    EXPECT_DOUBLE_EQ(t.field("Quantidade").asFloat(), 1.235);
    ASSERT_TRUE(tab.DigitarValorLinha("ValorUnitario", "0"));
    EXPECT_DOUBLE_EQ(t.field("ValorUnitario").asFloat(), 1);
    ASSERT_TRUE(tab.DigitarValorLinha("ValorUnitario", "2,346"));
    EXPECT_DOUBLE_EQ(t.field("ValorUnitario").asFloat(), 2.35);

    ASSERT_TRUE(Entrar(std::to_string(feijao), 2));
    EXPECT_EQ(t.field("ItemSequencial").asInteger(), 2);
    EXPECT_EQ(Campo(t, "ValorTotal"), M("16"));
    EXPECT_EQ(tab.RetornaSequencialProduto(), 3);
    EXPECT_TRUE(tab.ConferirTotais());
    EXPECT_EQ(tab.Totais().Produtos, tab.SomarLinhas().Produtos);
    EXPECT_GT(Host().chamadas, 0);

    // Unknown code: "Produto não existe." and the box shows the line's product again.
    EXPECT_FALSE(Entrar("999999"));
    EXPECT_TRUE(Mostrou("Produto não existe."));
    EXPECT_TRUE(tab.ConferirTotais());
}

TEST_F(AbasRegistroTest, PrecoMinimoETipoTributacaoDiferente)
{
    const auto minimo = ProdutoCompleto("MINIMO", 10, 100, {{"precoPromocao", 8}});
    const auto servico = ProdutoCompleto("SERVICO", 50, 0, {{"tipoTributacao", "Serviço"}});
    auto& tab = Itens();
    ASSERT_TRUE(Entrar(std::to_string(minimo)));
    ASSERT_TRUE(tab.DigitarValorLinha("ValorUnitario", "5"));
    EXPECT_DOUBLE_EQ(tab.TabelaItens().field("ValorUnitario").asFloat(), 8);   // a sale keeps the minimum
    EXPECT_FALSE(Entrar(std::to_string(servico)));
    EXPECT_TRUE(Mostrou("Produto com Tipo Tributação diferente. Permitido apenas Produto")) << Mensagens();
    EXPECT_EQ(Linhas(tab).size(), 1u);
    EXPECT_TRUE(tab.ConferirTotais());
}

TEST_F(AbasRegistroTest, EtiquetaDeBalanca)
{
    sessao_.TipoBalanca = "B";
    sessao_.CasasEtiqueta = "";
    // Products 12 (by kilogram) and 13 (by unit): the label carries them with leading zeros.
    nlohmann::json kg = {{"descricao", "QUEIJO"}, {"venda", 40}, {"estoque", 100}, {"status", "Ativo"}, {"unidade", "KG"}};
    std::int64_t queijo = 0, ovo = 0;
    while (queijo < 12) queijo = Inserir("produto", kg);
    ASSERT_EQ(queijo, 12) << "the fixture expects product 12";
    kg["descricao"] = "OVO";
    kg["unidade"] = "UN";
    ovo = Inserir("produto", kg);
    ASSERT_EQ(ovo, 13);
    auto& tab = Itens();
    qv::MemTable& t = tab.TabelaItens();

    // A label line is complete: the tab moves on to a new empty line.
    ASSERT_TRUE(Entrar("2001200015007")) << Mensagens();
    EXPECT_EQ(t.field("Produto_Ref").asInteger(), 0);
    ASSERT_TRUE(Entrar("2001300015007")) << Mensagens();
    const auto l = Linhas(tab);
    ASSERT_EQ(l.size(), 2u);
    EXPECT_EQ(l[0].produto, 12);
    EXPECT_DOUBLE_EQ(l[0].quantidade, 1.5);
    EXPECT_EQ(l[0].total, M("60"));
    EXPECT_EQ(l[1].produto, 13);
    EXPECT_DOUBLE_EQ(l[1].quantidade, 1500);   // sold by unit

    // A label with a field that is no number names no product (never product 0).
    mensagens_->Limpar();
    EXPECT_FALSE(Entrar("20012000150X7"));
    EXPECT_TRUE(Mostrou("Produto não existe."));
    EXPECT_EQ(Linhas(tab).size(), 2u);
    EXPECT_TRUE(tab.ConferirTotais());
}

TEST_F(AbasRegistroTest, CarregarRenumeraEDeixaLinhaVazia)
{
    auto& tab = Itens();
    qv::MemTable& t = tab.TabelaItens();
    t.checkBrowseMode();
    t.emptyTable();
    const struct {
        int produto;
        double q, preco;
    } linhas[] = {{5, 2, 10}, {0, 1, 1}, {7, 1, 3.5}, {9, 3, 1}};
    for (const auto& l : linhas) {
        t.append();
        t.field("Produto_Ref").setAsInteger(l.produto);
        t.field("Quantidade").setAsFloat(l.q);
        t.field("ValorUnitario").setAsFloat(l.preco);
        t.field("ItemSequencial").setAsInteger(40);
        t.field("Desconto").setAsCurrency(M("1"));
        t.post();
    }
    ASSERT_TRUE(tab.Carregar(0, false));
    EXPECT_TRUE(tab.AchouProduto);
    ASSERT_EQ(t.recordCount(), 4);   // three lines and the empty line at the end
    int seq = 1;
    for (t.first(); seq <= 3; t.next(), ++seq) {
        EXPECT_EQ(t.field("ItemSequencial").asInteger(), seq);
        EXPECT_EQ(Campo(t, "Desconto"), Currency());
    }
    t.last();
    EXPECT_EQ(t.field("Produto_Ref").asInteger(), 0);
    EXPECT_EQ(tab.RetornaSequencialProduto(), 4);
    EXPECT_EQ(tab.Totais().Produtos, M("26.5"));
    EXPECT_TRUE(tab.ConferirTotais());
    EXPECT_EQ(tab.RetornoTipoTributacao(), "Produto");
}

TEST_F(AbasRegistroTest, ExcluirMoveOSeguroOuRecusa)
{
    const auto a = ProdutoCompleto("A", 10, 100);
    const auto b = ProdutoCompleto("B", 20, 100);
    auto& tab = Itens();
    ASSERT_TRUE(Entrar(std::to_string(a)));
    ASSERT_TRUE(Entrar(std::to_string(b)));
    qv::MemTable& t = tab.TabelaItens();
    t.edit();
    t.field("Rateio_Seguro").setAsCurrency(M("3"));
    t.post();
    tab.btnExcluirEndClick();   // the share moves to line A
    auto l = Linhas(tab);
    ASSERT_EQ(l.size(), 1u);
    t.first();
    EXPECT_EQ(Campo(t, "Rateio_Seguro"), M("3"));
    EXPECT_EQ(tab.Totais().Produtos, M("10"));
    // The only valued line with a share: refused, nothing deleted.
    EXPECT_THROW(tab.btnExcluirEndClick(), std::runtime_error);
    EXPECT_EQ(Linhas(tab).size(), 1u);
    EXPECT_TRUE(tab.ConferirTotais());
    // Cancelling a sequence number no line has deletes nothing.
    EXPECT_FALSE(tab.SetarCancelamentoNFCe(77));
    EXPECT_EQ(Linhas(tab).size(), 1u);
}

TEST_F(AbasRegistroTest, EstoqueNegativoCortaABloqueia)
{
    sessao_.BloquearVendaEstoqueNegativo = "S";
    const auto p = ProdutoCompleto("LIMITADO", 10, 3);
    const auto zerado = ProdutoCompleto("ZERADO", 10, 0);
    auto& tab = Itens();
    ASSERT_TRUE(Entrar(std::to_string(p), 1));
    // Balance 3, 1 unit on another line: 5 units are cut to 2.
    ASSERT_TRUE(Entrar(std::to_string(p), 5)) << Mensagens();
    EXPECT_DOUBLE_EQ(tab.TabelaItens().field("Quantidade").asFloat(), 2);
    EXPECT_TRUE(Mostrou("Produto com estoque negativo. Quantidade ajustada para o máximo permitido."));
    // Typing more into the line is cut the same way.
    ASSERT_TRUE(tab.DigitarValorLinha("Quantidade", "4"));
    EXPECT_DOUBLE_EQ(tab.TabelaItens().field("Quantidade").asFloat(), 2);
    EXPECT_FALSE(Entrar(std::to_string(zerado)));
    EXPECT_TRUE(Mostrou("Produto com estoque negativo. Venda bloqueada."));
    EXPECT_TRUE(tab.ConferirTotais());
}

namespace {

// Shows a message as a modal box does: the event loop runs while it shows, here until `ate` holds.
class TApresentadorModal : public IApresentadorMensagem {
public:
    TApresentadorModal(std::shared_ptr<TApresentadorGravador> gravador, std::function<bool()> ate)
        : gravador_(std::move(gravador)), ate_(std::move(ate))
    {
    }
    int Apresentar(const TMensagemPreparada& mensagem) override
    {
        const int r = gravador_->Apresentar(mensagem);
        esperou = EsperarAte(ate_, qv::teste::kLimiteEsperaMs);
        return r;
    }
    bool esperou = false;

private:
    std::shared_ptr<TApresentadorGravador> gravador_;
    std::function<bool()> ate_;
};

} // namespace

// A code entered while two loads of the look-up overlap, whose line shows a message (the stock
// cut) while the first load gets all its rows: the line is made from the row the code found,
// and the loads end afterwards with the product added between them.
TEST_F(AbasRegistroTest, CodigoDigitadoDuranteCargasSobrepostas)
{
    sessao_.BloquearVendaEstoqueNegativo = "S";
    const auto arroz = ProdutoCompleto("ARROZ", 10, 1, {{"codigoBarras", "7891"}});
    auto& tab = Itens();
    TfrmRegistroProdutoConsulta& consulta = *tab.fProdutoConsulta;
    const auto feijao = ProdutoCompleto("FEIJAO", 8, 100, {{"codigoBarras", "7892"}});
    tab.BuscarTabelaProduto(0, false);
    tab.BuscarTabelaProduto(0, false);   // asked for before the first one's answers are processed
    auto modal = std::make_shared<TApresentadorModal>(mensagens_, [&] { return consulta.TrocaAdiada(); });
    {
        TApresentadorNoEscopo noEscopo(modal);
        ASSERT_TRUE(Entrar("7891", 3)) << Mensagens();   // 3 asked for, 1 in stock
    }
    EXPECT_TRUE(modal->esperou);
    EXPECT_TRUE(Mostrou("Quantidade ajustada para o máximo permitido."));
    qv::MemTable& t = tab.TabelaItens();
    EXPECT_EQ(t.field("Produto_Ref").asInteger(), arroz);
    EXPECT_EQ(t.field("Produto_Desc").asString(), "ARROZ");
    EXPECT_DOUBLE_EQ(t.field("Quantidade").asFloat(), 1);
    EXPECT_EQ(Campo(t, "ValorTotal"), M("10"));
    EXPECT_TRUE(consulta.Carregando());

    ASSERT_TRUE(EsperarAte([&] { return !consulta.Carregando(); }, qv::teste::kLimiteEsperaMs));
    ASSERT_TRUE(Entrar("7892")) << Mensagens();
    EXPECT_EQ(t.field("Produto_Ref").asInteger(), feijao);
    EXPECT_EQ(t.field("Produto_Desc").asString(), "FEIJAO");
    EXPECT_TRUE(tab.ConferirTotais());
}

TEST_F(AbasRegistroTest, TrocaDeEstoqueComLinhaInacabadaOuNFCe)
{
    const auto p = ProdutoCompleto("P", 10, 10);
    auto& tab = Itens();
    ASSERT_TRUE(Entrar(std::to_string(p)));
    tab.AdicionarLinhaProduto();
    tab.edtProduto->setText("123");   // a code typed and not entered
    EXPECT_EQ(Erro([&] { tab.SetEstoqueReferencia(2, true); }), "Conclua a edicao do item antes de trocar o estoque.");
    EXPECT_EQ(tab.RetornoEstoqueReferencia(), 1);
    EXPECT_EQ(Erro([&] { tab.SetEstoqueReferencia(-1, true); }), "Estoque invalido.");
    tab.isNFCe = true;
    EXPECT_EQ(Erro([&] { tab.SetEstoqueReferencia(2, false); }), "NFC-e utiliza somente o estoque 1.");
    EXPECT_EQ(tab.RetornoEstoqueReferencia(), 1);
}

TEST_F(AbasRegistroTest, LinhaDigitadaDoCaixa)
{
    std::int64_t p = 0;
    while (p < 45) p = ProdutoCompleto("PRODUTO", 2.5, 100);
    ASSERT_EQ(p, 45);
    auto& tab = Itens();
    std::vector<int> avisos;
    tab.RepasseFuncaoAdicionaProdutoNFce([&](int item, bool) { avisos.push_back(item); });
    tab.SetarProdutoNFCe("3*45");
    tab.SetarProdutoNFCe("x*45");
    tab.SetarProdutoNFCe("0*45");
    tab.SetarProdutoNFCe("999");
    const auto l = Linhas(tab);
    ASSERT_EQ(l.size(), 3u) << Mensagens();
    EXPECT_DOUBLE_EQ(l[0].quantidade, 3);
    EXPECT_EQ(l[0].total, M("7.5"));
    EXPECT_DOUBLE_EQ(l[1].quantidade, 1);
    EXPECT_DOUBLE_EQ(l[2].quantidade, 1);
    EXPECT_EQ(avisos, (std::vector<int>{0, 0, 0, -1}));
    EXPECT_TRUE(tab.isNFCe);
    EXPECT_TRUE(tab.ConferirTotais());
}

TEST_F(AbasRegistroTest, KitDeCemSobreNoventaTodasAsLinhasOuNenhuma)
{
    const auto a = ProdutoCompleto("KA", 30, 100);
    const auto b = ProdutoCompleto("KB", 30, 100);
    const auto c = ProdutoCompleto("KC", 30, 100);
    const auto kit = Inserir("KitProduto", {{"descricao", "CESTA"}, {"valorTotal", 100}, {"status", "Ativo"}});
    for (auto p : {a, b, c})
        Inserir("KitProduto_Item", {{"kitProduto_Ref", kit}, {"produto_Ref", p}, {"quantidade", 1}, {"vendaUnitario", 30},
                                    {"vendaTotal", 30}, {"status", "Ativo"}});
    auto& tab = Itens();
    std::vector<std::string> textos;
    tab.RepasseFuncaoAdicionaTextoNFce([&](const std::string& s) { textos.push_back(s); });
    tab.SetarProdutoNFCe("2*kit" + std::to_string(kit));
    auto l = Linhas(tab);
    ASSERT_EQ(l.size(), 3u) << Mensagens();
    Currency soma;
    for (const auto& x : l) soma += x.total;
    EXPECT_EQ(soma, M("200"));   // the kit lines add up to the kit value to the cent
    EXPECT_EQ(tab.Totais().Produtos, M("200"));
    EXPECT_TRUE(tab.ConferirTotais());

    // A kit with an item whose product is no longer sold: no line of it stays.
    const auto d = ProdutoCompleto("KD", 10, 100, {{"status", "Inativo"}});
    const auto kit2 = Inserir("KitProduto", {{"descricao", "QUEBRADO"}, {"valorTotal", 50}, {"status", "Ativo"}});
    for (auto p : {a, d})
        Inserir("KitProduto_Item", {{"kitProduto_Ref", kit2}, {"produto_Ref", p}, {"quantidade", 1}, {"vendaTotal", 25},
                                    {"status", "Ativo"}});
    EXPECT_FALSE(tab.CarregarKitProduto(std::to_string(kit2), 1));
    EXPECT_TRUE(Mostrou("Kit não incluído")) << Mensagens();
    EXPECT_EQ(Linhas(tab).size(), 3u);
    EXPECT_EQ(tab.Totais().Produtos, M("200"));
    EXPECT_TRUE(tab.ConferirTotais());
    EXPECT_FALSE(tab.CarregarKitProduto("9999", 1));
    EXPECT_TRUE(Mostrou("Kit não encontrado."));
}

TEST_F(AbasRegistroTest, ListaParaGravarComReferenciaZeroEComissoes)
{
    const auto a = ProdutoCompleto("A", 10, 100, {{"comissao", 5}});
    auto& tab = Itens();
    ASSERT_TRUE(Entrar(std::to_string(a), 2));
    ASSERT_TRUE(Entrar(std::to_string(a), 1));
    TClassRegistroCompleto r;
    tab.PreencherRegistroProduto(r);
    ASSERT_GE(r.ListaRegistroItem->Count(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        const auto& item = *(*r.ListaRegistroItem)[i];
        EXPECT_EQ(item.Referencia, 0);   // new lines are saved as new
        EXPECT_EQ(item.NumeroItemOrigem, item.ItemSequencial);
    }
    EXPECT_EQ((*r.ListaRegistroItem)[0]->ValorTotal, M("20"));
}

TEST_F(AbasRegistroTest, ComandaSemModuloEscondeOBotao)
{
    auto& tab = Itens();
    EXPECT_FALSE(tab.btnImportarComanda->isVisibleTo(tab.lytPrincipal));
    EXPECT_FALSE(tab.ImportarComanda(5));
    EXPECT_TRUE(Mostrou("Comanda não encontrada."));
}

TEST_F(AbasRegistroTest, EstimativaDeImpostosNaoMexeNasReferenciasDasLinhas)
{
    sessao_.Uf = "PR";
    const auto regra = Inserir("Tributacao", {{"descricao", "IPI 10"}, {"estado", "PR"}, {"cst_Icms", "000"}, {"icms", 18},
                                              {"cst_Ipi", "50"}, {"ipi", 10}, {"icms_Nao_Contribuinte", 18}, {"status", "Ativo"}});
    const auto p = ProdutoCompleto("TORNEIRA", 100, 100, {{"tributacao_Ref", regra}, {"ncm", "84818019"}});
    auto& tab = Itens();
    ASSERT_TRUE(Entrar(std::to_string(p)));
    qv::MemTable& t = tab.TabelaItens();
    EXPECT_EQ(t.field("Tributacao_Ref").asInteger(), regra);   // the line took its product's rule
    EXPECT_DOUBLE_EQ(t.field("Ipi").asFloat(), 10);
    EXPECT_DOUBLE_EQ(tab.RetornoImpostos(0), 10);              // IPI 10 % of 100,00, no ST for a final consumer
    EXPECT_DOUBLE_EQ(tab.RetornoImpostos(0), 10);              // the same again
    TClassRegistroCompleto r;
    tab.PreencherRegistroProduto(r);
    ASSERT_GE(r.ListaRegistroItem->Count(), 1u);
    EXPECT_EQ((*r.ListaRegistroItem)[0]->Referencia, 0);      // still a new line for the server
    EXPECT_TRUE(tab.ConferirTotais());
    EXPECT_FALSE(Mostrou("Erro")) << Mensagens();
}

TEST_F(AbasRegistroTest, SeriesPorEstoqueETipoDeRegistro)
{
    const auto p = ProdutoCompleto("CELULAR", 1000, 5, {{"possuiNumeroSerie", "Sim"}});
    Inserir("Produto_Serie", {{"produto_Ref", p}, {"serie", "S1"}, {"estoque", 1}, {"estoque_Ref", 1}});
    Inserir("Produto_Serie", {{"produto_Ref", p}, {"serie", "S2"}, {"estoque", 1}, {"estoque_Ref", 2}});
    Inserir("Estoque", {{"descricao", "Principal"}, {"status", "Ativo"}});
    ASSERT_EQ(Inserir("Estoque", {{"descricao", "Loja 2"}, {"status", "Ativo"}}), 2);
    auto& tab = Itens();
    ASSERT_TRUE(Entrar(std::to_string(p)));
    qv::MemTable& t = tab.TabelaItens();
    // A sale takes only serials of its location.
    tab.edtSerie->setText("S2");
    EXPECT_EQ(Erro([&] { tab.ValidarSerieItem(); }), "Serie nao localizada no estoque selecionado.");
    EXPECT_EQ(t.field("Serie").asString(), "");
    tab.edtSerie->setText("S1");
    EXPECT_EQ(Erro([&] { tab.ValidarSerieItem(); }), "");
    EXPECT_EQ(t.field("Serie").asString(), "S1");
    // Another location: the line's serial does not belong to it.
    EXPECT_EQ(Erro([&] { tab.SetEstoqueReferencia(2, true); }), "Serie S1 nao pertence ao estoque 2.");
    EXPECT_EQ(tab.RetornoEstoqueReferencia(), 1);
    // A purchase accepts a serial no location holds yet.
    tab.TipoRegistro = "D";
    tab.edtSerie->setText("NOVA");
    EXPECT_EQ(Erro([&] { tab.ValidarSerieItem(); }), "");
    EXPECT_EQ(t.field("Serie").asString(), "NOVA");
}

TEST_F(AbasRegistroTest, ImportaOrcamentoEComanda)
{
    const auto a = ProdutoCompleto("A", 10, 100);
    const auto b = ProdutoCompleto("B", 4, 100);
    auto& tab = Itens();
    // A quote's items: quantities and prices kept, lines renumbered, record-discount shares cleared,
    // one empty line at the end; a line without quantity is not copied.
    qv::MemTable orcamento;
    orcamento.addField("Produto_Ref", qv::FieldType::Integer);
    orcamento.addField("Produto_Desc", qv::FieldType::Text, 100);
    orcamento.addField("Quantidade", qv::FieldType::Double);
    orcamento.addField("ValorUnitario", qv::FieldType::Double);
    orcamento.addField("Desconto", qv::FieldType::Money);
    orcamento.open();
    const struct {
        std::int64_t p;
        double q, preco;
    } linhas[] = {{a, 2, 9.5}, {b, 0, 4}, {b, 3, 4.25}};
    for (const auto& l : linhas) {
        orcamento.append();
        orcamento.field("Produto_Ref").setAsInteger(l.p);
        orcamento.field("Quantidade").setAsFloat(l.q);
        orcamento.field("ValorUnitario").setAsFloat(l.preco);
        orcamento.field("Desconto").setAsCurrency(M("1"));
        orcamento.post();
    }
    tab.ImportarItensOrcamento(orcamento);
    const auto l = Linhas(tab);
    ASSERT_EQ(l.size(), 2u);
    EXPECT_DOUBLE_EQ(l[0].quantidade, 2);
    EXPECT_EQ(l[0].total, M("19"));
    EXPECT_EQ(l[1].total, M("12.75"));
    qv::MemTable& t = tab.TabelaItens();
    t.last();
    EXPECT_EQ(t.field("Produto_Ref").asInteger(), 0);
    t.first();
    EXPECT_EQ(t.field("ItemSequencial").asInteger(), 1);
    EXPECT_EQ(t.field("Desconto").asCurrency(), Currency());
    EXPECT_EQ(t.field("CustoTotal").asCurrency(), M("10"));   // the quote refreshes the cost
    EXPECT_TRUE(tab.ConferirTotais());

    // A comanda through the installed comandas: its open items with a quantity become lines.
    struct TComandaTeste : IComandaRegistro {
        std::vector<TItemComandaRegistro> itens;
        bool BuscarItensComanda(std::int32_t n, std::vector<TItemComandaRegistro>& r) override
        {
            r = n == 7 ? itens : std::vector<TItemComandaRegistro>{};
            return true;
        }
        bool RetirarItensComanda(std::int32_t) override { return true; }
    };
    auto item = [](std::int32_t ref, std::int64_t produto, double quantidade) {
        TItemComandaRegistro i;
        i.Referencia = ref;
        i.Numero_Comanda = 7;
        i.Produto_Ref = static_cast<std::int32_t>(produto);
        i.Quantidade = quantidade;
        return i;
    };
    auto comanda = std::make_shared<TComandaTeste>();
    comanda->itens = {item(501, a, 1), item(502, b, 0)};
    DefinirComandaRegistro(comanda);
    EXPECT_TRUE(tab.ImportarComanda(7)) << Mensagens();
    bool achou = false;
    for (t.first(); !t.eof(); t.next()) achou = achou || t.field("Comanda_Ref").asInteger() == 501;
    EXPECT_TRUE(achou);
    EXPECT_EQ(Linhas(tab).size(), 3u);
    comanda->itens = {item(503, a, 0)};
    EXPECT_FALSE(tab.ImportarComanda(7));
    EXPECT_TRUE(Mostrou("Comanda não encontrada."));
    // Items whose product cannot be put on a line are named, apart from the lines' own messages;
    // a comanda none of whose items went in is not "not found".
    struct Caso {
        std::vector<TItemComandaRegistro> itens;
        bool importa;
        std::size_t linhas;
    };
    const auto desconhecido = item(505, 999999, 2);
    for (const Caso& c : {Caso{{item(504, a, 1), desconhecido}, true, 4u}, Caso{{desconhecido}, false, 4u}}) {
        SCOPED_TRACE(c.itens.size());
        mensagens_->Limpar();
        comanda->itens = c.itens;
        comanda->itens.back().Descricao_Item = "Item sem cadastro";
        EXPECT_EQ(tab.ImportarComanda(7), c.importa) << Mensagens();
        EXPECT_TRUE(Mostrou("Estes itens da comanda não entraram na venda:\r999999 - Item sem cadastro")) << Mensagens();
        EXPECT_FALSE(Mostrou("Comanda não encontrada.")) << Mensagens();
        EXPECT_EQ(Linhas(tab).size(), c.linhas);
    }
    DefinirComandaRegistro(nullptr);
    EXPECT_TRUE(tab.ConferirTotais());
}
