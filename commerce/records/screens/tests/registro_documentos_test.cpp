// Records made from a quote or a purchase order: the record screen with its real tabs against the
// stand-in. The document is read, the new record filled from it, saved, and the document executed.
#include <gtest/gtest.h>

#include <QTest>

#include "charges_routes.h"
#include "classOrcamentoCompleto.h"
#include "classOrdemCompraCompleto.h"
#include "uComponentes.h"
#include "uDmOrcamentoCompleto.h"
#include "uDmOrdemCompraCompleto.h"
#include "uFrmEmpresa.h"
#include "uFrmRegistroComplemento.h"
#include "uFrmRegistroCompleto.h"
#include "uHostAbasRegistro.h"
#include "uLoading.h"
#include "limite_espera.h"

namespace {

// Amounts are given as text with a dot, so 33.34 reaches Currency without passing through a
// double, which cannot hold it exactly.
Currency M(const char* s) { return Currency::parse(s); }

// The default execution, with the locks and releases it was asked for written down.
class ExecucaoAnotada : public IExecucaoDocumentos {
public:
    bool ExecutarOrcamento(std::int32_t ref) override { return TDmOrcamentoCompleto().ExecutarOrcamento(std::to_string(ref)); }
    bool ExecutarOrdemCompra(std::int32_t ref, bool residuo) override
    {
        // Noted before the order is executed, so the list shows the value asked for even when the
        // execution then fails.
        residuos.push_back(residuo);
        return TDmOrdemCompraCompleto().ExecutarOrdemCompra(std::to_string(ref), residuo);
    }
    std::vector<qv::registro::TItemQuantidade> ItensOrdemCompra(std::int32_t ref) override
    {
        std::vector<qv::registro::TItemQuantidade> itens;
        TDmOrdemCompraCompleto dm;
        // An order that cannot be read gives an empty list, the same answer as an order without
        // lines.
        if (!dm.BuscarItem("codOrdemCompra=" + std::to_string(ref))) return itens;
        for (dm.TabelaItem().first(); !dm.TabelaItem().eof(); dm.TabelaItem().next())
            itens.push_back({static_cast<std::int32_t>(dm.TabelaItem().field("Produto_Ref").asInteger()),
                             dm.TabelaItem().field("Quantidade").asFloat()});
        return itens;
    }
    // A release is only written down and goes no further, while Bloquear below also passes the
    // call to the base and returns its answer.
    void Liberar(const std::string& tabela, std::int32_t ref) override { liberados.push_back(tabela + ":" + std::to_string(ref)); }
    bool Bloquear(const std::string& tabela, std::int32_t ref) override
    {
        bloqueados.push_back(tabela + ":" + std::to_string(ref));
        return IExecucaoDocumentos::Bloquear(tabela, ref);
    }
    // Entries have the form table:reference, for example "orcamento:7", so one comparison checks
    // both the table and the document.
    std::vector<std::string> bloqueados, liberados;
    std::vector<bool> residuos;
};

// Fixture for both kinds of document: it stores a quote or an order through the real data modules,
// opens the record screen on it and reads the results back from the server's rows.
class RegistroDocumentos : public AbasRegistroTest {
protected:
    void RegistrarRotas(qv::server::Server& s) override
    {
        AbasRegistroTest::RegistrarRotas(s);
        qv::server::registerChargesRoutes(s);
    }
    void SetUp() override
    {
        // The base comes first because the forms, the customer and the products inserted below
        // need its server and session.
        AbasRegistroTest::SetUp();
        execucao = std::make_shared<ExecucaoAnotada>();
        DefinirExecucaoDocumentos(execucao);
        // The callback holds this fixture, so TearDown has to replace it before the fixture goes
        // away.
        DefinirAtualizacaoPrecoCompra([this](QWidget*, std::int32_t ref) { precos.push_back(ref); });
        // One payment form for each side: the quote uses the credit one and the purchase order the
        // debit one.
        forma = Forma("Boleto", "Crédito");
        formaCompra = Forma("Boleto a pagar", "Débito");
        cliente = Inserir("empresa", {{"razaoSocial", "Dona Zilda"}, {"status", "Ativo"}});
        tinta = ProdutoCompleto("TINTA ACRILICA 18L", 25, 100);
        rolo = ProdutoCompleto("ROLO DE LA", 10, 100);
    }
    void TearDown() override
    {
        // The screen goes first, while the execution service, the price callback and the base's
        // server it may still call are in place.
        tela.reset();
        DefinirExecucaoDocumentos(nullptr);
        DefinirAtualizacaoPrecoCompra({});
        AbasRegistroTest::TearDown();
    }
    std::vector<nlohmann::json> linhas(const char* tabela) { return LinhasServidor(tabela); }
    // Three installments of a quote (or order) over 100,00 of products with 1,00 of discount each;
    // the discount text only on the last.
    template <class Parcela>
    void Parcelas(TListaObjetos<Parcela>& lista, std::string Parcela::*tipo, std::string Parcela::*modelo, const char* t,
                  std::int32_t formaRef)
    {
        // The odd cent is on the first installment: 33.34 + 33.33 + 33.33 = 100.00, the sum of the
        // two item lines. With 1.00 off each, the document comes to 97.00.
        const char* valores[] = {"33.34", "33.33", "33.33"};
        for (int i = 0; i < 3; ++i) {
            Parcela& p = lista.Add();
            p.NumeroParcela = i + 1;
            // Each installment repeats the total of the whole document, 97.00, and not its own
            // share.
            p.ValorOriginal = M("97");
            p.Valor = M(valores[i]);
            p.Desconto = M("1");
            p.ValorTotal = p.Valor - p.Desconto;
            p.StrDesconto = i == 2 ? "3,00" : "";
            // The dates are deliberately not first date plus term: the terms are 0, 30 and 60
            // days, the dates lie 0, 31 and 59 days after the first. A screen that recomputed them
            // from the terms would show other dates than the stored ones.
            p.Vencimento = vencimentos[i];
            p.Prazo = 30 * i;
            p.TipoDocumento_Ref = formaRef;
            p.TipoDocumento_Desc = "Boleto";
            p.Empresa_Ref = static_cast<std::int32_t>(cliente);
            p.Obs = "Entregar pela manhã";
            p.Executado = "Não";
            // The type and model fields have different names in the two installment classes, so
            // they come in as member pointers and one template serves both.
            p.*tipo = t;
            p.*modelo = "IT";
            p.Origem = "Desktop";
        }
    }
    template <class It>
    void Item(TListaObjetos<It>& lista, std::int64_t produto, const char* descricao, double quantidade, double unitario)
    {
        It& i = lista.Add();
        i.Produto_Ref = static_cast<std::int32_t>(produto);
        i.Produto_Desc = descricao;
        i.Quantidade = Currency::fromDouble(quantidade);
        i.ValorUnitario = unitario;
        // With the lines used here, 3 x 25 = 75 and 2.5 x 10 = 25, which gives the 100.00 that the
        // installments divide. A change to either side must keep the two sums equal.
        i.ValorTotal = Currency::fromDouble(quantidade * unitario);
    }
    // Stores the quote and returns its reference, read from the object after Incluir; a failed
    // insert is reported here, but the caller still gets whatever reference the object holds.
    std::int32_t Orcamento()
    {
        TClassOrcamentoCompleto o;
        Parcelas(*o.ListaClassOrcamento, &TClassOrcamento::TipoOrcamento, &TClassOrcamento::ModeloOrcamento, "C",
                 static_cast<std::int32_t>(forma));
        Item(*o.ListaClassOrcamentoItem, tinta, "TINTA ACRILICA 18L", 3, 25);
        Item(*o.ListaClassOrcamentoItem, rolo, "ROLO DE LA", 2.5, 10);
        TDmOrcamentoCompleto dm;
        EXPECT_TRUE(dm.Incluir(o)) << Mensagens();
        return o.Referencia;
    }
    // The same installments and lines as the quote, on the debit side and with the debit form, so
    // both documents share the 100.00 and 97.00 figures.
    std::int32_t OrdemCompra()
    {
        TClassOrdemCompraCompleto o;
        Parcelas(*o.ListaClassOrdemCompra, &TClassOrdemCompra::TipoOrdemCompra, &TClassOrdemCompra::ModeloOrdemCompra, "D",
                 static_cast<std::int32_t>(formaCompra));
        Item(*o.ListaClassOrdemCompraItem, tinta, "TINTA ACRILICA 18L", 3, 25);
        Item(*o.ListaClassOrdemCompraItem, rolo, "ROLO DE LA", 2.5, 10);
        TDmOrdemCompraCompleto dm;
        EXPECT_TRUE(dm.Incluir(o)) << Mensagens();
        return o.Referencia;
    }
    // Returns nothing because the ASSERT at its end can only be used in a void function. The tabs
    // are looked up by type once the screen exists.
    void Abrir()
    {
        tela = std::make_unique<TfrmRegistroCompleto>();
        tela->resize(1280, 720);
        tela->show();
        tela->AtualizarDados();
        produto = tela->findChild<TfrmRegistroProduto*>();
        parcela = tela->findChild<TfrmRegistroParcela*>();
        ASSERT_TRUE(produto && parcela);
    }
    void clicar(const std::function<void()>& corpo) { ExecutarHandler(tela.get(), nullptr, corpo); }
    // Reads the dates in table order and leaves the table's cursor past the last row, so code that
    // needs a current row must position it again.
    std::vector<TDateTime> vencimentosNaAba()
    {
        std::vector<TDateTime> v;
        qv::MemTable& t = parcela->TabelaParcelas();
        for (t.first(); !t.eof(); t.next()) v.push_back(t.field("Vencimento").asDateTime());
        return v;
    }
    std::vector<nlohmann::json> documento(const char* tabela, std::int32_t ref)
    {
        std::vector<nlohmann::json> r;
        // The rows of one document share its reference in parcela_Ref, so a quote with three
        // installments gives three rows. A row without that field counts as 0 and matches no
        // stored document.
        for (const auto& l : linhas(tabela))
            if (l.value("parcela_Ref", std::int64_t(0)) == ref) r.push_back(l);
        return r;
    }

    const TDateTime vencimentos[3] = {46000, 46031, 46059};
    // Shared with the registered service, so a test can read the lists while the screen is using
    // the same object.
    std::shared_ptr<ExecucaoAnotada> execucao;
    std::vector<std::int32_t> precos;   // purchases whose price update was offered
    std::int64_t forma = 0, formaCompra = 0, cliente = 0, tinta = 0, rolo = 0;
    std::unique_ptr<TfrmRegistroCompleto> tela;
    // Both tabs belong to the screen: these pointers are valid from Abrir until tela is reset, and
    // the next Abrir sets them again.
    TfrmRegistroProduto* produto = nullptr;
    TfrmRegistroParcela* parcela = nullptr;
};

} // namespace

// Follows a quote through the whole path: locked, read, copied into the tabs, saved as a sale,
// then marked as executed.
TEST_F(RegistroDocumentos, AQuoteWithThreeInstallmentsBecomesASaleExecutedAfterTheSave)
{
    const std::int32_t ref = Orcamento();
    ASSERT_GT(ref, 0);
    Abrir();
    clicar([&] { tela->btnInserirRegistroClick(); });
    ASSERT_TRUE(tela->isEmInsersao);
    tela->ImportarOrcamentoEscolhido(ref);
    // The import finishes after the call has returned, so the event loop must run until the
    // quote's reference is set; checking the tabs earlier could find them half filled.
    ASSERT_TRUE(QTest::qWaitFor([&] { return tela->FOrcamentoRef == ref; }, qv::teste::kLimiteEsperaMs)) << Mensagens();
    // Comparing the whole list also proves that the quote was locked once and nothing else was.
    EXPECT_EQ(execucao->bloqueados, std::vector<std::string>{"orcamento:" + std::to_string(ref)});
    EXPECT_FALSE(TLoading::Mostrado());

    // A sale of the quote's customer, lines, installments and header sums.
    EXPECT_EQ(tela->TipoRegistroAtual(), "C");
    EXPECT_EQ(tela->ModeloRegistroAtual(), "IT");
    EXPECT_EQ(tela->EmpresaAtual().Referencia, cliente);
    // The products are summed before any discount: 75 + 25 = 100.
    EXPECT_EQ(produto->Totais().Produtos, M("100"));
    TfrmRegistroComplemento& c = *tela->fRegistroComplemento;
    // The header gathers the discounts of the installments, 3 x 1.00, while its text comes from
    // the single installment that carries one.
    EXPECT_EQ(c.RetornoDesconto(), M("3"));
    EXPECT_EQ(c.RetornoStrDesconto(), "3,00");
    EXPECT_EQ(c.RetornoDescricao(), "IMPORTAÇÃO DE ORÇAMENTO");   // the header keeps descriptions in capitals
    EXPECT_EQ(c.RetornoObs(), "Entregar pela manhã");
    EXPECT_EQ(tela->TotalAtual, M("97"));
    EXPECT_EQ(vencimentosNaAba(), std::vector<TDateTime>(std::begin(vencimentos), std::end(vencimentos)));

    // The answer is queued before the click because the question is asked while the click is still
    // being handled.
    mensagens_->Responder(mrSim);
    clicar([&] { tela->btnGravarRegistroClick(); });
    ASSERT_FALSE(tela->isEmInsersao) << Mensagens();
    const auto venda = linhas("registro");
    // A sale is stored as one row for each installment, hence three rows with the same quote
    // reference.
    ASSERT_EQ(venda.size(), 3u) << Mensagens();
    Currency total;
    for (const auto& l : venda) {
        EXPECT_EQ(l.at("orcamento_Ref"), ref);
        EXPECT_EQ(l.at("tipoRegistro"), "C");
        // Each amount goes back to Currency before it is added, so 32.34 + 32.33 + 32.33 is
        // exactly 97 and no rounding of doubles enters the comparison.
        total += Currency::fromDouble(l.at("valorTotal").get<double>());
    }
    EXPECT_EQ(total, M("97"));
    const auto quote = documento("Orcamento", ref);
    ASSERT_EQ(quote.size(), 3u);
    // The quote was stored with "Não" on its three rows; finding "Sim" on each proves that the
    // whole document was executed.
    for (const auto& l : quote) EXPECT_EQ(l.at("executado"), "Sim");
}

TEST_F(RegistroDocumentos, AFailedOrEmptyReadReleasesTheDocumentAndImportsNothing)
{
    const std::int32_t ref = Orcamento();
    Abrir();
    struct Caso {
        const char* nome;
        // Matched against the request path. The slash in "Orcamento/" matters: without it the text
        // would also match the item read, and the two cases would fail at the same place.
        std::string falha;   // the read that fails; empty: none
        std::int32_t documento;
        // True where a read fails, which also means that the new record is cancelled; a document
        // without installments gives no notice and leaves the record open.
        bool aviso;
    };
    const Caso casos[] = {
        {"itens", "OrcamentoItem", ref, true},
        {"parcelas", "Orcamento/", ref, true},
        {"sem parcelas", "", ref + 1000, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        mensagens_->Limpar();
        execucao->liberados.clear();
        clicar([&] { tela->btnInserirRegistroClick(); });
        ASSERT_TRUE(tela->isEmInsersao);
        if (!c.falha.empty()) {
            qv::server::Fault f;
            f.kind = qv::server::Fault::Kind::Status500;
            f.method = "GET";
            f.pathContains = c.falha;
            f.times = 0;
            servidor_->injectFault(f);
        }
        // The answers are used in the order they are queued, so they must follow the order in
        // which the dialogs appear.
        if (c.aviso) {
            mensagens_->Responder(mrOk);    // the data layer's failure
            mensagens_->Responder(mrOk);    // the notice
            mensagens_->Responder(mrSim);   // the cancel's question
        }
        tela->CarregarOrcamento(c.documento);
        const std::string liberado = "orcamento:" + std::to_string(c.documento);
        // The release is the one sign that all three cases share, so it marks the end of the read.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !execucao->liberados.empty(); }, qv::teste::kLimiteEsperaMs)) << Mensagens();
        // Removed before the next round, which would otherwise run with this round's failure as
        // well as its own.
        servidor_->clearFaults();
        EXPECT_EQ(execucao->liberados, std::vector<std::string>{liberado});
        EXPECT_EQ(tela->FOrcamentoRef, 0);
        EXPECT_EQ(Mostrou("Erro ao importar o Orçamento!"), c.aviso) << Mensagens();
        EXPECT_EQ(tela->isEmInsersao, !c.aviso) << "a failed read cancels the new record\n" << Mensagens();
        EXPECT_FALSE(TLoading::Mostrado());
        // Only the empty document gets here with the record still open; it is cancelled so that
        // each round ends without a new record.
        if (tela->isEmInsersao) clicar([&] {
                mensagens_->Responder(mrSim);
                tela->btnCancelarClick(tela->lblbtnCancelar);
            });
    }
    // After the three rounds nothing may have been saved, and the quote must still be open for
    // another import.
    EXPECT_TRUE(linhas("registro").empty());
    for (const auto& l : documento("Orcamento", ref)) EXPECT_EQ(l.at("executado"), "Não");
}

TEST_F(RegistroDocumentos, APurchaseOrderReceivedShortAsksAboutTheRest)
{
    struct Caso {
        int resposta;
        bool residuo;
    };
    for (const Caso& c : {Caso{mrSim, true}, Caso{mrNao, false}}) {
        SCOPED_TRACE(c.residuo);
        const std::int32_t ref = OrdemCompra();
        // Taken after the order is stored, so it already counts the order's own rows; only a new
        // order for the rest can raise it.
        const std::size_t ordensAntes = linhas("OrdemCompra").size();
        Abrir();
        // The service lives for the whole test, not for one round, so the first round's answer has
        // to be cleared.
        execucao->residuos.clear();
        ASSERT_TRUE(tela->ExecutarOrdemCompra(ref)) << Mensagens();
        ASSERT_TRUE(QTest::qWaitFor([&] { return tela->FOrdemCompraRef == ref; }, qv::teste::kLimiteEsperaMs)) << Mensagens();
        EXPECT_EQ(tela->TipoRegistroAtual(), "D");
        EXPECT_EQ(tela->fRegistroComplemento->RetornoDescricao(), "EXECUÇÃO DE ORDEM DE COMPRA");
        // Two of the three cans arrived.
        qv::MemTable& itens = produto->TabelaItens();
        // DigitarValorLinha is given a column and no row, so the paint line has to be the current
        // one before the quantity is typed.
        ASSERT_TRUE(itens.locate("Produto_Ref", qv::Value::integer(tinta)));
        ASSERT_TRUE(produto->DigitarValorLinha("Quantidade", "2"));
        // Brings the totals in line with the two cans before saving.
        tela->CalculoValorTotal(false, true, true);

        mensagens_->Limpar();
        mensagens_->Responder(mrSim);       // save
        mensagens_->Responder(c.resposta);  // the rest as a new order?
        clicar([&] { tela->btnGravarRegistroClick(); });
        EXPECT_TRUE(Mostrou("Ordem de Compra não entregue totalmente.")) << Mensagens();
        // One entry means that the order was executed once; its value must be the answer just
        // given, true for yes and false for no.
        ASSERT_EQ(execucao->residuos, std::vector<bool>{c.residuo}) << Mensagens();
        for (const auto& l : documento("OrdemCompra", ref)) EXPECT_EQ(l.at("executado"), "Sim");
        // Yes adds a single row for the missing can, no adds none.
        EXPECT_EQ(linhas("OrdemCompra").size(), ordensAntes + (c.residuo ? 1u : 0u));
        bool compra = false;
        // Looks for the purchase by the order it came from, since the second round also finds the
        // first round's rows in the table.
        for (const auto& l : linhas("registro"))
            if (l.value("ordemCompra_Ref", std::int64_t(0)) == ref) compra = l.at("tipoRegistro") == "D";
        EXPECT_TRUE(compra);
        // The price update is offered once for the purchase, not once for each product; the list
        // is then emptied for the next round.
        EXPECT_EQ(precos.size(), 1u);
        precos.clear();
        // Dropped here because the next Abrir builds its new screen before the assignment would
        // delete the old one, and two screens would exist for a while.
        tela.reset();
    }
}
