// The record screen against the in-process stand-in: the nine kinds from start to print, the
// wizard's order, the totals, the edit, save and delete refusals, the credit check, the internal
// transfer and the NF-e 55 save guards. The items and installments tabs are small test tabs
// over the record data module (the screen reaches every tab through its interface).
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <filesystem>

#include "charges_routes.h"
#include "report_routes.h"
#include "shell_routes.h"
#include "uCadastrosComplemento.h"
#include "uDMProcesso.h"
#include "uDmEmpresa.h"
#include "uDmGerarRelatorio.h"
#include "uDmRegistroCompleto.h"
#include "uFrmEmpresa.h"
#include "uFrmPrincipal.h"
#include "uFrmRegistroComplemento.h"
#include "uFrmRegistroCompleto.h"
#include "uLoading.h"
#include "uRegistroEstoqueSelecao.h"
#include "uServidorRegistroTeste.h"
#include "limite_espera.h"

using namespace qv::registro;

namespace {

// Exercises the record screen as a whole, with small test tabs in place of the items, installments
// and invoice tabs. The fixture registers factories for those tabs before it builds the screen,
// and keeps plain pointers to them so that a test can set items, force failed reads or count
// saves. The screen's handlers run through clicar, with the answers to their questions queued
// beforehand. Results are read from three places: the screen's labels and flags, the rows in the
// server's store, and the messages recorded. Hooks set for a test are process-wide and are cleared
// at its end.
Currency M(const char* t) { return Currency::parse(t); }

// ---- test tabs ---------------------------------------------------------------------------

struct ItemTeste {
    std::int32_t produto = 0;
    double quantidade = 0;
    double unitario = 0;
    std::string cfop = "5102";
};

// Keeps the items in a plain vector that tests fill directly, and answers the screen's questions
// about totals, quantities and invoice items from it. Reading a stored record goes through the
// real data module, so an edit starts from what the server holds.
class AbaItensTeste : public IAbaItensRegistro {
public:
    QWidget widget;
    std::vector<ItemTeste> itens;
    std::string tipo, modelo;
    // When set, Carregar fails before it touches the vector, which is how a test plays a lost
    // connection while a record is being opened.
    bool falharLeitura = false;
    bool visualizar = false;
    int leituras = 0;

    QWidget* Principal() override { return &widget; }
    void SetTipoModelo(const std::string& t, const std::string& m) override { tipo = t, modelo = m; }
    void Zerar() override { itens.clear(); }
    void SetVisualizar(bool v) override { visualizar = v; }
    bool Carregar(std::int32_t ParcelaRef, bool) override
    {
        ++leituras;
        if (falharLeitura) return false;
        TDmRegistroCompleto dm;
        if (!dm.BuscarItem("codregistro=" + std::to_string(ParcelaRef))) return false;
        itens.clear();
        qv::MemTable& t = dm.TabelaItem();
        // Only product, quantity and unit price come back from the server; the cfop of a loaded
        // item is the default of ItemTeste.
        for (t.first(); !t.eof(); t.next())
            itens.push_back({static_cast<std::int32_t>(t.field("Produto_Ref").asInteger()), t.field("Quantidade").asFloat(),
                             t.field("ValorUnitario").asFloat()});
        return true;
    }
    bool AchouProduto() const override { return !itens.empty(); }
    // Each line is rounded to cents before it is added. Two lines of 1 x 0,125 give 0,13 + 0,13 =
    // 0,26, while rounding the sum would give 0,25.
    Currency ValorTotalProdutos() const override
    {
        Currency s;
        for (const auto& i : itens) s += Currency::fromDouble(std::round(i.quantidade * i.unitario * 100) / 100);
        return s;
    }
    double QuantidadeTotal() const override
    {
        double q = 0;
        for (const auto& i : itens) q += i.quantidade;
        return q;
    }
    Currency ValorMinimoTotal() const override { return Currency(); }
    std::string TipoTributacao() const override { return "Normal"; }
    // The line total uses the same rounding as ValorTotalProdutos, so the lines of the saved
    // record add up to the total the screen showed.
    void PreencherRegistroProduto(TClassRegistroCompleto& r) override
    {
        for (const auto& i : itens) {
            TClassRegistroItem& it = r.ListaRegistroItem->Add();
            it.Produto_Ref = i.produto;
            it.Quantidade = Currency::fromDouble(i.quantidade);
            it.ValorUnitario = i.unitario;
            it.ValorTotal = Currency::fromDouble(std::round(i.quantidade * i.unitario * 100) / 100);
        }
    }
    // Every item is reported as active with the same fixed codes; only product, cfop and quantity
    // vary with the test's data.
    std::vector<TItemNFe55> ItensNFe55() const override
    {
        std::vector<TItemNFe55> r;
        for (const auto& i : itens) r.push_back({i.produto, "Ativo", i.cfop, "01", "01", i.quantidade});
        return r;
    }
    void SetEstoqueReferencia(std::int32_t e, bool) override { estoque = e; }
    void SetTabelaProdutoRef(std::int32_t, std::int32_t, bool) override {}
    void SetNomeEmpresa(const std::string&) override {}
    void BuscarTabelaProduto(std::int32_t) override {}
    void AdicionarLinhaProduto() override {}
    void Focar() override {}
    std::int32_t estoque = 1;
};

// Splits the total into installments, turns them into the record to be saved and sends it through
// the real data module. Header values such as description, discount, freight and stock location
// are not kept here but read from and written to the complement tab.
class AbaParcelasTeste : public IAbaParcelasRegistro {
public:
    explicit AbaParcelasTeste(TfrmRegistroComplemento* c) : complemento(c) {}
    QWidget widget;
    // Not owned: the screen makes both tabs and hands this one over, so it must live as long as
    // this tab is used.
    TfrmRegistroComplemento* complemento;
    std::string tipo, modelo;
    std::vector<Currency> valores;
    // Runs parallel to valores by index. It is empty for a new record, and shorter than valores
    // when an edit adds installments.
    std::vector<std::int32_t> referencias;
    std::int32_t parcelaRef = 0;
    int quantidade = 1;
    bool falharLeitura = false;
    // Counts the calls of Gravar, refused ones included. A test proves that the screen stopped
    // before sending by finding this number unchanged.
    int gravacoes = 0;

    QWidget* Principal() override { return &widget; }
    void SetTipoModelo(const std::string& t, const std::string& m) override { tipo = t, modelo = m; }
    std::string TipoRegistro() const override { return tipo; }
    std::string ModeloRegistro() const override { return modelo; }
    // Back to one empty installment of a new record. Kind, model, the failure switch and the save
    // counter stay, so a test that saves several records compares the counter with an earlier
    // value.
    void Zerar() override
    {
        valores.clear();
        referencias.clear();
        parcelaRef = 0;
        quantidade = 1;
    }
    void SetVisualizar(bool) override {}
    void SetOrigem(const std::string&) override {}
    // Returns the customer's reference, or no value when the read fails; in that case the previous
    // installments are still in place. The customer, kind and header values are taken from each
    // row in turn, so those of the last row remain.
    std::optional<std::int32_t> Carregar(std::int32_t ParcelaRef) override
    {
        if (falharLeitura) return std::nullopt;
        TDmRegistroCompleto dm;
        if (!dm.Buscar("parcela_ref=" + std::to_string(ParcelaRef))) return std::nullopt;
        valores.clear();
        referencias.clear();
        qv::MemTable& t = dm.Tabela();
        std::int32_t empresa = 0;
        for (t.first(); !t.eof(); t.next()) {
            valores.push_back(t.field("ValorTotal").asCurrency());
            referencias.push_back(static_cast<std::int32_t>(t.field("Referencia").asInteger()));
            empresa = static_cast<std::int32_t>(t.field("Empresa_Ref").asInteger());
            tipo = t.field("TipoRegistro").asString();
            modelo = t.field("ModeloRegistro").asString();
            // The header values come back with the installments, as the real tab loads them.
            complemento->SetDescricao(t.field("Descricao").asString());
            complemento->SetPerfilMovimentacao(t.field("MovimentaFinanceiro").asString(), t.field("MovimentaEstoque").asString());
            complemento->SetEstoqueReferencia(static_cast<std::int32_t>(t.field("Estoque_Ref").asInteger()));
        }
        // A record of model PR has no items from which a total could come, so the header value is
        // rebuilt from its installments. Two stored installments of 15,00 would put 30,00 in the
        // value box.
        if (modelo == "PR") {
            Currency soma;
            for (Currency v : valores) soma += v;
            complemento->SetValor(soma);
        }
        quantidade = static_cast<int>(valores.size());
        parcelaRef = ParcelaRef;
        return empresa;
    }
    std::int32_t RetornoParcelaRef() const override { return parcelaRef; }
    int QuantidadeParcelas() const override { return quantidade; }
    // Each installment gets the total divided and cut down to whole cents, and the first also
    // takes what is left over. 100,00 in three gives 33,33 each, 99,99 together, so the first
    // becomes 33,34 and the sum is exact. The quantity must be at least 1, since it is the divisor
    // and the first entry is written.
    void ReorganizarParcelas(bool, const TTotaisParcelamento& t) override
    {
        const Currency total = TotalParcelamento(t);
        valores.assign(static_cast<std::size_t>(quantidade), Currency());
        const Currency parte = Currency::fromDouble(std::floor(total.toDouble() * 100 / quantidade) / 100);
        for (auto& v : valores) v = parte;
        valores[0] += total - parte.mulInt(quantidade);
    }
    void ReorganizarParcelasImpostosNF(Currency) override {}
    void AtualizarTiposDocumento() override {}
    void SetEmpresa(const std::string&, const std::string&, const std::string&, const std::string&) override {}
    void SetOrcamentoOrdemCompra(std::int32_t, std::int32_t) override {}
    // Adds one stored row for each value, in order, with installment numbers from 1. The values
    // must have been split before, as nothing is computed here.
    void PreencherRegistroParcela(TClassRegistroCompleto& r, const std::string&, std::int32_t empresa) override
    {
        for (std::size_t i = 0; i < valores.size(); ++i) {
            TClassRegistro& p = r.ListaRegistro->Add();
            p.NumeroParcela = static_cast<std::int32_t>(i + 1);
            p.TipoRegistro = tipo;
            p.ModeloRegistro = modelo;
            p.Valor = p.ValorTotal = p.ValorOriginal = valores[i];
            p.Empresa_Ref = empresa;
            p.Descricao = complemento->RetornoDescricao();
            p.MovimentaFinanceiro = complemento->RetornoMovimentaFinanceiro();
            p.MovimentaEstoque = complemento->RetornoMovimentaEstoque();
            p.SetEstoque_Ref(complemento->RetornoEstoqueReferencia());
            p.Executado = "Não";
            p.Vencimento = 46100;
            // Discount, freight and expenses belong to the whole record and go on the first
            // installment alone. On two installments, 10,00 of freight written to both would count
            // as 20,00.
            if (i == 0) {
                p.Desconto = complemento->RetornoDesconto();
                p.Frete = complemento->RetornoFrete();
                p.Despesa = complemento->RetornoDespesas();
            }
            // An installment that was loaded keeps its reference, so saving updates its row. One
            // added later has none to copy.
            if (i < referencias.size()) p.Referencia = referencias[i];
        }
    }
    void ValidarSeriesVenda(TClassRegistroCompleto&) override {}
    // The first installment's reference decides between update and insert, so the record must hold
    // at least one. After an insert the new reference is written back into it, where the screen
    // can find it for what follows the save.
    bool Gravar(TClassRegistroCompleto& r) override
    {
        ++gravacoes;
        TDmRegistroCompleto dm;
        const bool alterar = (*r.ListaRegistro)[0]->Referencia > 0;
        if (alterar) return dm.Alterar(r);
        if (!dm.Incluir(r)) return false;
        (*r.ListaRegistro)[0]->Referencia = dm.RefRetornoIncluir;
        return true;
    }
    void Focar() override {}
};

// An invoice tab that tests steer.
class AbaNotaTeste : public IAbaNotaFiscal {
public:
    QWidget widget;
    bool visivel = false;
    std::string modelo = "55";
    // A text here makes Calcular throw it; empty means the computation succeeds.
    std::string erroCalculo;
    int calculos = 0;
    std::int32_t numero = 0;
    QWidget* Principal() override { return &widget; }
    bool Visivel() const override { return visivel; }
    void Mostrar() override { visivel = true; }
    void Esconder() override { visivel = false; }
    void Zerar() override {}
    void SetVisualizar(bool) override {}
    std::string ModeloNF() const override { return modelo; }
    Currency ValorTotal() const override { return Currency(); }
    std::int32_t Numero() const override { return numero; }
    std::string Serie() const override { return "1"; }
    std::string Modelo() const override { return modelo; }
    std::int32_t Complemento_Ref() const override { return 0; }
    bool NotaReferenciadaVisivel() const override { return false; }
    std::int32_t NotaReferenciada() const override { return 0; }
    bool Emitir() const override { return false; }
    // The call is counted before it may throw, so a test can tell one failed computation from two.
    // The number is set only on success, which leaves a failed invoice at the number it had.
    void Calcular(const std::string&, const std::string&, const std::string&, std::int32_t, std::int32_t) override
    {
        ++calculos;
        if (!erroCalculo.empty()) throw std::runtime_error(erroCalculo);
        numero = 15;
    }
    void PreencherRegistroNotaFiscal(TClassRegistroCompleto&) override {}
};

// ---- fixture -------------------------------------------------------------------------------

class RegistroTela : public ServidorRegistroTeste {
protected:
    // Printing needs the report routes, and the deletion of a record reads its bank slips through
    // the charges routes, so both are added to the shell ones.
    void RegistrarRotas(qv::server::Server& s) override
    {
        qv::server::registerShellRoutes(s);
        qv::server::registerReportRoutes(s);
        qv::server::registerChargesRoutes(s);
    }
    // The factories and hooks have to be in place before the screen is made, because it asks them
    // for its tabs. Each factory notes the raw pointer before the ownership moves to the screen. A
    // second screen made in the same test replaces these pointers with those of its own tabs.
    void SetUp() override
    {
        ServidorRegistroTeste::SetUp();
        sessao.VisualizarPedidoPdf = true;
        // The list of stock locations is read at each call, not copied now, so a test can change
        // it and see the effect in a screen made later.
        TRegistroEstoqueSelecao::FonteEstoques = [this](QObject*) { return estoques; };
        DefinirFabricaAbasRegistro({[this](TfrmPadrao*, TfrmRegistroComplemento*) {
                                        auto a = std::make_unique<AbaItensTeste>();
                                        itens = a.get();
                                        return std::unique_ptr<IAbaItensRegistro>(std::move(a));
                                    },
                                    [this](TfrmPadrao*, TfrmRegistroComplemento* c) {
                                        auto a = std::make_unique<AbaParcelasTeste>(c);
                                        parcelas = a.get();
                                        return std::unique_ptr<IAbaParcelasRegistro>(std::move(a));
                                    }});
        DefinirAbaNotaFiscal([this](TfrmPadrao*) {
            auto a = std::make_unique<AbaNotaTeste>();
            nota = a.get();
            return std::unique_ptr<IAbaNotaFiscal>(std::move(a));
        });
        DefinirAtualizacaoPrecoCompra([this](QWidget*, std::int32_t ref) { precos.push_back(ref); });
        // Files the screen would open or print are only noted by path, so no viewer or printer is
        // started.
        TDmGerarRelatorio::DefinirAbrirArquivo([this](const std::string& a) { abertos.push_back(a); });
        cliente = inserir("empresa", {{"razaoSocial", "Cliente Teste"}, {"status", "Ativo"}, {"limiteCredito", 0.0}});
        tela = std::make_unique<TfrmRegistroCompleto>();
        tela->resize(1280, 720);
        tela->show();
        tela->ImprimirArquivoLocal = [this](const std::string& a) { impressos.push_back(a); };
    }
    void TearDown() override
    {
        // The screen goes first, while the server and the hooks it may still use are there. The
        // hooks hold lambdas that capture this fixture, so each is emptied before the fixture is
        // gone; one left behind would be called on a dead object.
        tela.reset();
        TLoading::Hide();
        DefinirFabricaAbasRegistro({});
        DefinirAbaNotaFiscal({});
        DefinirAtualizacaoPrecoCompra({});
        TDmGerarRelatorio::DefinirAbrirArquivo({});
        TRegistroEstoqueSelecao::FonteEstoques = {};
        ServidorRegistroTeste::TearDown();
    }

    // Writes straight into the server's store, past the screen and its checks, so a test can set
    // up states without going through a save.
    std::int64_t inserir(const char* tabela, const nlohmann::json& registro)
    {
        return servidor->records().insert(autor, *qv::server::findTable(tabela), registro);
    }

    void escolherCliente(std::int64_t ref)
    {
        tela->fEmpresa->DmEmpresa->Buscar("id=" + std::to_string(ref));
        tela->fEmpresa->PreencherListView(tela->fEmpresa->lvwListagem, tela->fEmpresa->bdsPadrao);
        ASSERT_GT(tela->fEmpresa->lvwListagem->count(), 0);
        tela->fEmpresa->lvwListagem->Selecionar(tela->fEmpresa->lvwListagem->item(0));
        // The screen reads the customer from the current row of the table, not from the marked
        // list item, so the table has to follow the selection.
        tela->fEmpresa->PosicionaTabelaPrincipal();
    }

    // A new record of a kind with one item (2 x 15,00) or a header value of 30,00.
    void novo(const char* chave)
    {
        tela->btnInserirRegistroClick();
        ASSERT_TRUE(tela->isEmInsersao);
        tela->NovoRegistro(chave);
        escolherCliente(cliente);
        tela->fRegistroComplemento->SetDescricao(std::string("Registro ") + chave);
        // Both branches come to 30,00, as 2 x 15,00 or as the header value, so the callers can
        // expect one total whatever the kind. Description and customer are set before the total is
        // computed.
        if (tela->AbaProdutosVisivel()) itens->itens = {{10, 2, 15}};
        else tela->fRegistroComplemento->SetValor(M("30"));
        // The second argument asks for a new split, so the installments hold the 30,00 before any
        // save.
        tela->CalculoValorTotal(false, true, true);
    }

    // Queues one Yes for the save question. A save that asks something else as well needs its own
    // answers queued before this call.
    void gravar()
    {
        gravador->Responder(mrSim);
        clicar([&] { tela->btnGravarRegistroClick(); });
    }

    // The rows of a stored record as the server answers them.
    std::vector<nlohmann::json> linhas(const std::string& filtro, const char* tabela = "registro")
    {
        qv::server::ReadQuery q;
        q.deleted = false;
        std::vector<nlohmann::json> r;
        for (const std::string& s : servidor->records().read(demo.companyRef, *qv::server::findTable(tabela), q)) {
            nlohmann::json j = nlohmann::json::parse(s);
            // The filter is plain text searched in the compact JSON of the row. For a number, a
            // comma at the end of the filter matters: "empresa_Ref":5, does not match a row of
            // customer 50, while the text without the comma would.
            if (filtro.empty() || j.dump().find(filtro) != std::string::npos) r.push_back(j);
        }
        return r;
    }

    // Searches afresh and puts both the list and the table on the record. The list is emptied
    // first, so rows of an older search cannot end the wait, and the button being enabled shows
    // that the search is over.
    void selecionarNaLista(std::int32_t referencia)
    {
        tela->lvwListagem->clear();
        tela->btnBuscarClick(nullptr);
        // The search has ended (its button is enabled again) with rows.
        EXPECT_TRUE(QTest::qWaitFor([&] { return tela->btnBuscar->isEnabled() && tela->lvwListagem->count() > 0; },
                                    qv::teste::kLimiteEsperaMs));
        tela->SelecionarItemPorReferencia(referencia);
        tela->PosicionaTabelaPrincipal();
    }

    bool alterar(std::int32_t referencia)
    {
        selecionarNaLista(referencia);
        // The count is taken before the click, so a message from an earlier step is not mistaken
        // for the refusal of this one. Waiting for either outcome lets a refused edit return false
        // quickly and not only at the time limit.
        const std::size_t antes = gravador->Mensagens().size();
        clicar([&] { tela->btnAlterarClick(tela->lblbtnAlterar); });
        // The record opens, or the screen says why it did not and drops its wait panel.
        (void)QTest::qWaitFor(
            [&] { return tela->isEmEdicao || (gravador->Mensagens().size() > antes && !tela->rtgAguarde->isVisible()); },
            qv::teste::kLimiteEsperaMs);
        return tela->isEmEdicao;
    }

    // The last message shown, with its kind ("Alerta#") as the screen wrote it.
    std::string ultimaMensagem() const
    {
        const auto m = gravador->Mensagens();
        if (m.empty()) return {};
        return tipoDe(m.back()) + m.back().Texto;
    }
    // The kind is put before the text so that one comparison checks both: a refusal shown as an
    // error and not as an alert fails the test.
    static std::string tipoDe(const TMensagemPreparada& m)
    {
        switch (m.Tipo) {
        case TTipoMensagem::Alerta: return "Alerta#";
        case TTipoMensagem::Informacao: return "Aviso#";
        case TTipoMensagem::Erro: return "Erro#";
        case TTipoMensagem::Confirmacao: return "Confirma#";
        }
        return {};
    }
    // Runs a handler as a click does (the silent abort of a refused step ends it quietly).
    void clicar(const std::function<void()>& corpo) { ExecutarHandler(tela.get(), nullptr, corpo); }

    nlohmann::json estoques = nlohmann::json::array({{{"Referencia", 1}, {"Descricao", "Principal"}, {"Status", "Ativo"}},
                                                     {{"Referencia", 2}, {"Descricao", "Loja"}, {"Status", "Ativo"}}});
    std::unique_ptr<TfrmRegistroCompleto> tela;
    // These three point into tabs owned by the screen. They are valid only while the screen that
    // made them exists.
    AbaItensTeste* itens = nullptr;
    AbaParcelasTeste* parcelas = nullptr;
    AbaNotaTeste* nota = nullptr;
    std::int64_t cliente = 0;
    std::vector<std::int32_t> precos;
    std::vector<std::string> abertos, impressos;
};

} // namespace

TEST_F(RegistroTela, NineKindsFromStartToPrint)
{
    struct Caso {
        const char* chave;
        const char* tipo;
        const char* modelo;
        const char* sufixo;
        bool itens;
        const char* financeiro;
        const char* estoque;
        const char* impressao;   // "" refused; "pdf" or "fp3"
    };
    // Models IT and PR move money; DV, TR and PD move stock only, and PR is the one without items.
    // The print column switches between pdf and fp3 so that both outputs occur for sales, accounts
    // and transfers, and the two returns are refused.
    const Caso casos[] = {
        {"Venda", "C", "IT", "- Venda", true, "Sim", "Sim", "pdf"},
        {"Compra", "D", "IT", "- Compra", true, "Sim", "Sim", "fp3"},
        {"Receber", "C", "PR", "- Conta a Receber", false, "Sim", "Não", "pdf"},
        {"Pagar", "D", "PR", "- Conta a Pagar", false, "Sim", "Não", "fp3"},
        {"DevoluçãoE", "D", "DV", "- Devolução (Entrada)", true, "Não", "Sim", ""},
        {"DevoluçãoS", "C", "DV", "- Devolução (Saida)", true, "Não", "Sim", ""},
        {"TransferênciaE", "D", "TR", "- Transferência (Entrada)", true, "Não", "Sim", "pdf"},
        {"TransferênciaS", "C", "TR", "- Transferênca (Saida)", true, "Não", "Sim", "fp3"},
        {"Perda", "C", "PD", "- Perda de Produto", true, "Não", "Sim", "pdf"},
    };
    // The print waits for the server's report by timer. Both intervals are cut to 10 ms so that a
    // loop over nine kinds stays short.
    TfrmRegistroCompleto::IntervaloPrimeiraEsperaMs = 10;
    TfrmRegistroCompleto::IntervaloEsperaMs = 10;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.chave);
        gravador->Limpar();
        // Start: tabs, profile, title.
        novo(c.chave);
        EXPECT_EQ(tela->AbaProdutosVisivel(), c.itens);
        // The value box and the items tab exclude each other: with items the value comes from
        // them, without items it is typed.
        EXPECT_EQ(tela->fRegistroComplemento->edtValor->isEnabled(), !c.itens);
        EXPECT_EQ(tela->fRegistroComplemento->RetornoMovimentaFinanceiro(), c.financeiro);
        EXPECT_EQ(tela->fRegistroComplemento->RetornoMovimentaEstoque(), c.estoque);
        EXPECT_EQ(tela->lblFrmPadraoTitulo2->text().toStdString(), c.sufixo);
        EXPECT_EQ(tela->lblTotal->text().toStdString(), "30,00");
        EXPECT_EQ(std::string(c.chave) == "Perda", tela->getisPerdaProduto());

        // Create and save; read back equal.
        gravar();
        ASSERT_FALSE(tela->isEmInsersao) << ultimaMensagem();
        const auto salvas = linhas(std::string("Registro ") + c.chave);
        // The description carries the kind's key and each round deletes its record, so exactly one
        // row may match. A second would mean that the save had stored the record twice.
        ASSERT_EQ(salvas.size(), 1u);
        const std::int32_t ref = static_cast<std::int32_t>(salvas[0].at("referencia").get<std::int64_t>());
        EXPECT_EQ(salvas[0].at("tipoRegistro"), c.tipo);
        EXPECT_EQ(salvas[0].at("modeloRegistro"), c.modelo);
        EXPECT_DOUBLE_EQ(salvas[0].at("valorTotal").get<double>(), 30.0);
        EXPECT_EQ(salvas[0].at("empresa_Ref"), cliente);
        EXPECT_EQ(linhas("\"registro_Ref\":" + std::to_string(ref), "registro_item").size(), c.itens ? 1u : 0u);
        // Only a purchase calls the hook that updates purchase prices. The list is cleared here
        // and again after the edit, so one kind's call does not show up in the check of the next.
        EXPECT_EQ(precos.empty(), std::string(c.chave) != "Compra");
        precos.clear();

        // Edit: the kind comes back from the row; change and save again.
        ASSERT_TRUE(alterar(ref)) << ultimaMensagem();
        EXPECT_EQ(tela->lblFrmPadraoTitulo2->text().toStdString(), c.sufixo);
        EXPECT_EQ(tela->AbaProdutosVisivel(), c.itens);
        EXPECT_EQ(tela->ValorInicialRegistroAtual, M("30"));
        // 3 x 15,00 gives the same 45,00 as the typed value, so one expectation after the save
        // serves the kinds with items and those without.
        if (c.itens) itens->itens[0].quantidade = 3;
        else tela->fRegistroComplemento->SetValor(M("45"));
        tela->CalculoValorTotal(false, true, true);
        gravar();
        ASSERT_FALSE(tela->isEmEdicao) << ultimaMensagem();
        const auto alteradas = linhas(std::string("Registro ") + c.chave);
        ASSERT_EQ(alteradas.size(), 1u);
        EXPECT_EQ(alteradas[0].at("referencia"), ref);
        EXPECT_DOUBLE_EQ(alteradas[0].at("valorTotal").get<double>(), 45.0);
        precos.clear();

        // Print.
        sessao.VisualizarPedidoPdf = std::string(c.impressao) != "fp3";
        abertos.clear();
        impressos.clear();
        selecionarNaLista(ref);
        clicar([&] { tela->btnImprimirClick(); });
        if (!*c.impressao) {
            EXPECT_EQ(ultimaMensagem(), "Alerta#Impressão está disponível somente para pedidos ou compras de mercadorias");
        } else {
            // The button is disabled while the report is being made, so its return to enabled
            // marks the end of the wait, and the file has been handed over by then.
            ASSERT_TRUE(QTest::qWaitFor([&] { return tela->btnImprimir->isEnabled(); }, qv::teste::kLimiteEsperaMs));
            const std::vector<std::string>& saida = std::string(c.impressao) == "pdf" ? abertos : impressos;
            ASSERT_EQ(saida.size(), 1u) << ultimaMensagem();
            EXPECT_TRUE(ArquivoImpressaoLocal(saida[0]) == (std::string(c.impressao) == "fp3")) << saida[0];
            EXPECT_FALSE(TLoading::Mostrado());
        }

        // Delete.
        selecionarNaLista(ref);
        gravador->Responder(mrSim);
        clicar([&] { tela->btnExcluirClick(tela->lblbtnExcluir); });
        EXPECT_TRUE(linhas(std::string("Registro ") + c.chave).empty()) << ultimaMensagem();
    }
}

TEST_F(RegistroTela, WizardOrderByItemsAndInvoiceTabs)
{
    struct Caso {
        const char* chave;
        bool nota;
        std::vector<QWidget* TfrmRegistroCompleto::*> ordem;
    };
    using T = TfrmRegistroCompleto;
    // Each list is the order of the tabs after the customer tab, and the last advance comes back
    // to it. A visible invoice tab goes in right after the installments, and a kind without items
    // starts at the complement tab.
    const Caso casos[] = {
        {"Venda", false, {&T::tabProduto, &T::tabComplemento, &T::tabParcela, &T::tabEmpresa}},
        {"Venda", true, {&T::tabProduto, &T::tabComplemento, &T::tabParcela, &T::tabNotaFiscal, &T::tabEmpresa}},
        {"Receber", false, {&T::tabComplemento, &T::tabParcela, &T::tabEmpresa}},
        {"Receber", true, {&T::tabComplemento, &T::tabParcela, &T::tabNotaFiscal, &T::tabEmpresa}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.chave) + (c.nota ? " com nota" : ""));
        novo(c.chave);
        // The invoice tab is switched on directly, without the command a user would click. Model
        // 55 also brings in the computation that runs beside the interface, while the other model
        // does not.
        nota->visivel = c.nota;
        nota->modelo = c.chave == std::string("Venda") ? "55" : "SS";
        tela->tbcDados->setCurrentWidget(tela->tabEmpresa);
        for (auto aba : c.ordem) {
            tela->lblLateralAvancarClick();
            // Advancing to an invoice of model 55 starts a computation, and another advance does
            // nothing while it runs. Waiting for its end keeps the steps of the loop in line with
            // the tabs.
            if (tela->FTimerCalculoNFe55 && tela->FTimerCalculoNFe55->isActive()) {
                EXPECT_TRUE(QTest::qWaitFor([&] { return !tela->FCalculandoNFe55; }, qv::teste::kLimiteEsperaMs));
            }
            (void)QTest::qWaitFor([&] { return tela->tbcDados->currentWidget() == (*tela).*aba; }, qv::teste::kLimiteEsperaMs);
            EXPECT_EQ(tela->tbcDados->currentWidget(), (*tela).*aba) << tela->tbcDados->currentWidget()->objectName().toStdString();
        }
        tela->btnCancelarClick(nullptr);
    }
}

TEST_F(RegistroTela, TotalsFromTheTabsAndTheStoredInvoice)
{
    novo("Receber");
    tela->fRegistroComplemento->SetValor(M("1000"));
    tela->fRegistroComplemento->SetDesconto("50", M("50"));
    tela->fRegistroComplemento->SetFrete(M("10"));
    // 1.000,00 - 50,00 of discount + 10,00 of freight = 960,00. The subtotal label keeps the value
    // before both.
    EXPECT_EQ(tela->CalculoValorTotal(false, false, false), M("960"));
    EXPECT_EQ(tela->lblSubTotal->text().toStdString(), "1.000,00");
    EXPECT_EQ(tela->lblTotal->text().toStdString(), "960,00");
    EXPECT_EQ(tela->lblFreteDesp->text().toStdString(), "10,00");
    // A re-split only when asked or when the total changed.
    parcelas->quantidade = 2;
    // Values that cannot come from a split of 960,00 are planted, so it shows at once whether a
    // call rewrote them. The first call leaves them alone since the total has not changed; the
    // second asks for the split and gets 960 / 2 = 480,00 twice.
    parcelas->valores = {M("1"), M("2")};
    tela->CalculoValorTotal(false, false, false);
    EXPECT_EQ(parcelas->valores, (std::vector<Currency>{M("1"), M("2")}));
    tela->CalculoValorTotal(false, true, false);
    EXPECT_EQ(parcelas->valores, (std::vector<Currency>{M("480"), M("480")}));
    tela->btnCancelarClick(nullptr);

    // Interest does not count while the invoice tab is visible.
    novo("Venda");
    itens->itens = {{10, 1, 200}};
    tela->fRegistroComplemento->SetDesconto("20", M("20"));
    tela->fRegistroComplemento->SetJuros("7", M("7"));
    // 200 - 20 + 7 = 187,00 without the invoice. With it visible the 7,00 of interest is left out,
    // giving 180,00, and the interest label falls to zero too.
    EXPECT_EQ(tela->CalculoValorTotal(false, false, false), M("187"));
    nota->visivel = true;
    EXPECT_EQ(tela->CalculoValorTotal(false, false, false), M("180"));
    EXPECT_EQ(tela->lblJuros->text().toStdString(), "0,00");
    tela->btnCancelarClick(nullptr);
}

TEST_F(RegistroTela, SaveRefusalsKeepTheRecordInEditModeAndSendNothing)
{
    // Credit: a new sale of 150,00 for a customer with limit 1.000,00 and 900,00 used.
    const std::int64_t devedor = inserir("empresa", {{"razaoSocial", "Devedor"}, {"status", "Ativo"}, {"limiteCredito", 1000.0}});
    inserir("registro", {{"tipoRegistro", "C"}, {"modeloRegistro", "IT"}, {"empresa_Ref", devedor}, {"valorTotal", 750.0},
                         {"executado", "Não"}, {"movimentaFinanceiro", "Sim"}, {"descricao", "anterior"}});
    novo("Venda");
    escolherCliente(devedor);
    // The customer's limit of 1.000,00 less the open sale of 750,00 leaves 250,00, and 10 x 30,00
    // = 300,00 is more than that. The next attempt asks for exactly 250,00, so the limit itself is
    // still accepted.
    itens->itens = {{10, 10, 30}};
    tela->CalculoValorTotal(false, true, true);
    gravar();
    EXPECT_TRUE(tela->isEmInsersao);
    EXPECT_EQ(ultimaMensagem(), "Alerta#Valor da venda maior que o crédito disponível do Cliente. Crédito disponível: 250,00")
        << "limit 1000 - used 750";
    // The refusal must come before the installments tab is asked to save, so nothing has gone to
    // the server.
    EXPECT_EQ(parcelas->gravacoes, 0);
    itens->itens = {{10, 10, 25}};   // 250,00 fits exactly
    tela->CalculoValorTotal(false, true, true);
    gravar();
    EXPECT_FALSE(tela->isEmInsersao) << ultimaMensagem();
    const auto venda = linhas("\"empresa_Ref\":" + std::to_string(devedor) + ",");
    ASSERT_EQ(venda.size(), 2u);
    // Editing the stored sale of 250,00: 1000 - (1000 - 250) = 250 available, accepted.
    ASSERT_TRUE(alterar(static_cast<std::int32_t>(venda[1].at("referencia").get<std::int64_t>()))) << ultimaMensagem();
    // The stored total is remembered when the record is opened. The credit check gives it back to
    // the customer, since it is already part of the used amount; without that, this sale would be
    // refused against itself.
    EXPECT_EQ(tela->ValorInicialRegistroAtual, M("250"));
    gravar();
    EXPECT_FALSE(tela->isEmEdicao) << ultimaMensagem();

    // The server refuses: the record stays in insert mode, with what was typed, and a message.
    novo("Receber");
    {
        // The fault answers a single request: the second save below goes through although nothing
        // clears it. One stored row at the end shows that the refused attempt left nothing behind
        // and that the retry did not double it.
        qv::server::Fault f;
        f.kind = qv::server::Fault::Kind::Answer;
        f.method = "PUT";
        f.pathContains = "RegistroCompleto";
        f.body = "Erro: recusado pelo servidor";
        servidor->injectFault(f);
    }
    gravar();
    EXPECT_TRUE(tela->isEmInsersao);
    EXPECT_EQ(ultimaMensagem().rfind("Alerta#", 0), 0u) << ultimaMensagem();
    EXPECT_EQ(tela->fRegistroComplemento->RetornoDescricao(), "Registro Receber");
    gravar();
    EXPECT_FALSE(tela->isEmInsersao) << ultimaMensagem();
    EXPECT_EQ(linhas("Registro Receber").size(), 1u);

    // Freight that no item can carry is refused before anything is sent.
    novo("Venda");
    itens->itens = {{0, 1, 10}};
    tela->fRegistroComplemento->SetFrete(M("5"));
    tela->CalculoValorTotal(false, true, true);
    // Earlier saves in this test have already raised the counter, so it is compared with its value
    // now and not with zero.
    const int antes = parcelas->gravacoes;
    gravador->Responder(mrSim);   // freight without a carrier: go on
    gravar();
    EXPECT_TRUE(tela->isEmInsersao);
    EXPECT_EQ(parcelas->gravacoes, antes);
    EXPECT_NE(ultimaMensagem().find("frete 5,00"), std::string::npos) << ultimaMensagem();
    tela->btnCancelarClick(nullptr);
}

TEST_F(RegistroTela, EditAndDeleteRefusalsByRowState)
{
    // A stored receivable of 30,00 whose installment the case changes.
    auto registro = [&](const std::function<void(TClassRegistro&)>& mudar) {
        TClassRegistroCompleto r;
        TClassRegistro& p = r.ListaRegistro->Add();
        p.NumeroParcela = 1;
        p.TipoRegistro = std::string("C");
        p.ModeloRegistro = std::string("PR");
        p.Empresa_Ref = static_cast<std::int32_t>(cliente);
        p.Valor = p.ValorTotal = M("30");
        p.Executado = std::string("Não");
        p.MovimentaFinanceiro = std::string("Sim");
        p.Descricao = std::string("Caso");
        if (mudar) mudar(p);
        TDmRegistroCompleto dm;
        EXPECT_TRUE(dm.Incluir(r));
        return dm.RefRetornoIncluir;
    };
    struct Caso {
        const char* nome;
        std::function<void(TClassRegistro&)> linha;
        bool exclusao;
        const char* mensagem;
    };
    // The first two states block the edit and the last two the deletion. The exclusao flag chooses
    // which command the loop runs, and the message is compared together with its kind.
    const Caso casos[] = {
        {"boleto", [](TClassRegistro& p) { p.BoletoGerado = "Sim"; }, false,
         "Alerta#Registro com boleto gerado não pode ser alterado ou excluído."},
        {"executado", [](TClassRegistro& p) { p.Executado = "Sim"; }, false,
         "Alerta#Registro Executado. Não pode ser alterado ou visualizado."},
        {"nota emitida", [](TClassRegistro& p) { p.NotaFiscal_Status = "Emitida", p.NotaFiscal_Ref = 5; }, true,
         "Alerta#Registro não pode ser excluído, pois existe uma NF emitida vinculada a ele."},
        {"vinculado", [](TClassRegistro& p) { p.VinculadoRegistro_Ref = 3; }, true,
         "Alerta#Registro não pode ser excluído, pois é vinculado a outro registro."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const std::int32_t ref = registro(c.linha);
        gravador->Limpar();
        if (c.exclusao) {
            selecionarNaLista(ref);
            gravador->Responder(mrSim);
            clicar([&] { tela->btnExcluirClick(tela->lblbtnExcluir); });
            // The message alone would not prove the refusal, so the row is also looked up and must
            // still be stored.
            EXPECT_EQ(linhas("\"referencia\":" + std::to_string(ref) + ",").size(), 1u);
        } else {
            EXPECT_FALSE(alterar(ref));
        }
        EXPECT_EQ(ultimaMensagem(), c.mensagem);
    }

    // A slip in a charge remittance refuses the deletion; a slip read that fails refuses it too.
    const std::int32_t comBoleto = registro(nullptr);
    inserir("boleto", {{"registro_Ref", comBoleto}, {"numeroRemessa_Cancelamento", -1}, {"numeroRemessa_Cobranca", 15}});
    // The answer has three values, not two. A read that fails gives Falhou and not a plain no, so
    // the deletion can be refused when it is unknown whether a slip exists.
    EXPECT_EQ(tela->BoletoVinculado(comBoleto), TLeitura::Sim);
    selecionarNaLista(comBoleto);
    gravador->Responder(mrSim);
    clicar([&] { tela->btnExcluirClick(tela->lblbtnExcluir); });
    EXPECT_EQ(ultimaMensagem(), "Alerta#Registro não pode ser excluído, pois uma ou mais parcelas possui boleto vinculado.");
    {
        qv::server::Fault f;
        f.method = "GET";
        f.pathContains = "Boleto";
        f.times = 0;   // the read's retry fails too
        servidor->injectFault(f);
    }
    EXPECT_EQ(tela->BoletoVinculado(comBoleto), TLeitura::Falhou);
    // With times at zero the fault stays until it is cleared. Left in place, it would go on
    // failing the slip reads of the steps below.
    servidor->clearFaults();

    // An installment read that fails refuses the edit: the record is not opened.
    const std::int32_t limpo = registro(nullptr);
    // The two failures are switched on one at a time, so each message can be tied to its own read.
    // A record opened with half its data could be saved over the complete one, which is why the
    // screen must stay out of edit mode.
    parcelas->falharLeitura = true;
    EXPECT_FALSE(alterar(limpo));
    EXPECT_EQ(ultimaMensagem(), "Alerta#Não foi possível ler as parcelas do registro. O registro não foi aberto.");
    parcelas->falharLeitura = false;
    itens->falharLeitura = true;
    EXPECT_FALSE(alterar(limpo));
    EXPECT_EQ(ultimaMensagem(), "Alerta#Não foi possível ler os itens do registro. O registro não foi aberto.");
    // The wait panel must go away on a refusal as well; left up, it would cover a screen that is
    // no longer loading.
    EXPECT_FALSE(tela->rtgAguarde->isVisible());
    itens->falharLeitura = false;
    EXPECT_TRUE(alterar(limpo)) << ultimaMensagem();
}

TEST_F(RegistroTela, InternalTransferBetweenStockLocations)
{
    const std::int64_t produto = inserir("produto", {{"descricao", "Parafuso"}, {"estoque", 50.0}, {"status", "Ativo"}});
    // Equal locations: refused, nothing sent.
    ASSERT_TRUE(tela->IniciarTransferenciaEstoque(2));
    EXPECT_EQ(tela->lblFrmPadraoTitulo2->text().toStdString(), kSufixoTransferenciaInterna);
    escolherCliente(cliente);
    itens->itens = {{static_cast<std::int32_t>(produto), 4, 1}};
    tela->CalculoValorTotal(false, true, true);
    // The entries of the combo begin with the location's reference, so the entry is found by that
    // prefix and does not depend on its position.
    tela->cbxEstoqueDestino->setCurrentIndex(tela->cbxEstoqueDestino->findText(QStringLiteral("2"), Qt::MatchStartsWith));
    gravar();
    EXPECT_TRUE(tela->isEmInsersao);
    EXPECT_NE(ultimaMensagem().find("Os estoques de origem e destino devem ser diferentes."), std::string::npos) << ultimaMensagem();
    EXPECT_EQ(parcelas->gravacoes, 0);
    // Different locations: two rows, the goods move from 2 to 1.
    tela->cbxEstoqueDestino->setCurrentIndex(tela->cbxEstoqueDestino->findText(QStringLiteral("1"), Qt::MatchStartsWith));
    gravar();
    EXPECT_FALSE(tela->isEmInsersao) << ultimaMensagem();
    EXPECT_TRUE(tela->Gravado());
    const auto rows = linhas("TransferenciaEstoque");
    // One transfer is stored as two rows: the exit, type C at the origin, followed by the entry,
    // type D at the destination.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].at("tipoRegistro"), "C");
    EXPECT_EQ(rows[0].at("estoque_Ref"), 2);
    EXPECT_EQ(rows[1].at("tipoRegistro"), "D");
    EXPECT_EQ(rows[1].at("estoque_Ref"), 1);
    // The product's own stock goes from 50 to 54: it counts the 4 units that arrive at location 1
    // and not the ones that leave location 2.
    EXPECT_DOUBLE_EQ(servidor->records().get(demo.companyRef, *qv::server::findTable("produto"), produto)->at("estoque").get<double>(), 54.0);

    // With one location only, the destination combo is hidden and its label shown.
    tela->btnCancelarClick(nullptr);
    estoques = nlohmann::json::array({{{"Referencia", 1}, {"Descricao", "Principal"}, {"Status", "Ativo"}}});
    // The locations are read when a screen asks for them, so the case of one location needs a new
    // screen made after the list was changed.
    TfrmRegistroCompleto outra;
    ASSERT_TRUE(outra.IniciarTransferenciaEstoque(-3));
    // The origin asked for is not in the list, and the only location there is takes its place.
    EXPECT_EQ(outra.FEstoqueOrigemTransferencia, 1);
    // isHidden looks at the widget's own state. isVisible would also depend on its window being
    // shown, and could not tell the combo from the label on a screen that is not.
    EXPECT_TRUE(outra.cbxEstoqueDestino->isHidden());
    EXPECT_FALSE(outra.lblEstoqueDestino->isHidden());
}

TEST_F(RegistroTela, NFe55SaveRefusedOfflineAndAfterAFailedComputation)
{
    novo("Venda");
    nota->visivel = true;
    nota->modelo = "55";
    nota->erroCalculo = "CFOP inexistente";
    tela->MudarParaNotaFiscal("55");
    // The call returns while the computation is still pending. The flag is what makes a second
    // advance do nothing, so the count of computations below must be 1 and not 2.
    EXPECT_TRUE(tela->FCalculandoNFe55);
    tela->MudarParaNotaFiscal("55");   // a second advance meanwhile does nothing
    ASSERT_TRUE(QTest::qWaitFor([&] { return !tela->FCalculandoNFe55; }, qv::teste::kLimiteEsperaMs));
    EXPECT_EQ(nota->calculos, 1);
    EXPECT_TRUE(tela->FCalculoNFe55Falhou);
    // A failed computation returns the user to the installments tab and leaves a flag behind. The
    // flag is what the save looks at, as the message may long have been closed.
    EXPECT_EQ(tela->tbcDados->currentWidget(), tela->tabParcela);
    EXPECT_EQ(ultimaMensagem(), "Alerta#Erro ao calcular a nota fiscal: CFOP inexistente");
    gravar();
    EXPECT_TRUE(tela->isEmInsersao);
    EXPECT_EQ(parcelas->gravacoes, 0);
    // (the save button's advance starts a new computation; it fails again)
    ASSERT_TRUE(QTest::qWaitFor([&] { return !tela->FCalculandoNFe55; }, qv::teste::kLimiteEsperaMs));
    EXPECT_TRUE(tela->FCalculoNFe55Falhou);

    // Computed, but the server does not answer: refused before anything is built.
    nota->erroCalculo.clear();
    tela->tbcDados->setCurrentWidget(tela->tabParcela);
    tela->MudarParaNotaFiscal("55");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !tela->FCalculandoNFe55; }, qv::teste::kLimiteEsperaMs));
    EXPECT_FALSE(tela->FCalculoNFe55Falhou);
    // The server stops only after a successful computation, so the failed-computation refusal is
    // ruled out and the missing access is what has to stop the save.
    servidor->stop();
    gravador->Limpar();
    gravador->Responder(mrSim);
    tela->Gravar(false);
    EXPECT_EQ(parcelas->gravacoes, 0);
    bool recusado = false;
    // Other messages may come before or after the refusal, so the whole list is searched and not
    // just the last one.
    for (const auto& t : textos()) recusado = recusado || t.find("A NF-e modelo 55 exige acesso ao nosso servidor") != std::string::npos;
    EXPECT_TRUE(recusado);
}

TEST_F(RegistroTela, PageTotalsOfTickedRowsAndTheReportWaitLimit)
{
    tela->SomarCheckItem("+", "C", M("100"));
    EXPECT_EQ(tela->lblCredito->text().toStdString(), "Crédito 100,00");
    EXPECT_EQ(tela->lblSaldo->text().toStdString(), "Saldo 100,00");
    tela->ListaRegistrosSelecionados = {"7"};
    EXPECT_TRUE(tela->RegistrosSelecionadosAtivos());
    // Taking the 100,00 off again brings the totals to zero, and the list of ticked references
    // empties with them, even though "7" was put there by hand.
    tela->SomarCheckItem("-", "C", M("100"));
    EXPECT_EQ(tela->lblDebito->text().toStdString(), "Débito 0,00");
    EXPECT_TRUE(tela->ListaRegistrosSelecionados.empty());
    EXPECT_FALSE(tela->lblAlertaTotalizacao->isVisible());

    // A process that never finishes: the wait ends at the limit, with the overlay gone.
    qint64 agora = 0;
    // The screen reads the time through this function, so the test can move the clock. One
    // millisecond past the limit is enough, and the timer's handler is called directly, with no
    // real waiting.
    tela->Relogio = [&] { return agora; };
    tela->RefProcessoRelatorio = 999;
    tela->btnImprimir->setEnabled(false);
    TLoading::Show(tela.get(), QStringLiteral("Gerando Pedido..."));
    agora = TDmBase::TempoMaximoProcessoMs + 1;
    tela->TimerEsperaProcessoTimer();
    // Giving up must undo all that the print had set: the button is usable again, the timer stops
    // and the overlay goes. Any of these left over would leave the user with a blocked screen.
    EXPECT_TRUE(tela->btnImprimir->isEnabled());
    EXPECT_FALSE(tela->TimerEsperaProcesso->isActive());
    EXPECT_FALSE(TLoading::Mostrado());
    EXPECT_EQ(ultimaMensagem(), "Alerta#Erro ao Emitir Relatório. Emissão Abortada");
}

TEST_F(RegistroTela, ScreenshotAndFit)
{
    novo("Venda");
    tela->MudarParaProduto();
    QTest::qWait(20);
    // Every input of the side panel keeps its minimum size inside the 1280 x 720 screen.
    for (QWidget* w : {static_cast<QWidget*>(tela->cbxEstoqueRegistro), static_cast<QWidget*>(tela->lblTotal),
                       static_cast<QWidget*>(tela->lblLateralAvancar)}) {
        // Half the hinted width is tolerated because the side panel is narrow, but the height may
        // not fall below the smaller of the set minimum and the hint.
        EXPECT_GE(w->width(), w->minimumSizeHint().width() / 2) << w->objectName().toStdString();
        EXPECT_GE(w->height(), std::min(w->minimumHeight(), w->minimumSizeHint().height())) << w->objectName().toStdString();
    }
    const QRect lateral = tela->rtgLateral->geometry(), abas = tela->tbcDados->geometry();
    EXPECT_FALSE(lateral.intersects(abas));
    // The pictures go to the folder named in the environment when it is set, and otherwise to the
    // one fixed at build time. The folder is made first, since saving an image does not create it.
    const std::filesystem::path pasta = std::getenv("QUORVEL_ARTIFACTS_DIR") ? std::getenv("QUORVEL_ARTIFACTS_DIR") : QUORVEL_ARTIFACTS;
    std::filesystem::create_directories(pasta);
    EXPECT_TRUE(tela->grab().save(QString::fromStdString((pasta / "tela_registro_completo.png").string())));
    tela->btnCancelarClick(nullptr);
    tela->btnBuscarClick(nullptr);
    QTest::qWait(50);
    EXPECT_TRUE(tela->grab().save(QString::fromStdString((pasta / "tela_registro_completo_lista.png").string())));
}

TEST_F(RegistroTela, TheProgramStartRegistersTheMenuEntryAndTheEntryPoints)
{
    RegistrarTelasRegistros();
    const auto& telas = TfrmPrincipal::TelasMenu();
    const auto it = telas.find(QStringLiteral("btnMenuRegistros"));
    ASSERT_NE(it, telas.end());
    // The entry is created without a parent, so the test owns the widget and deletes it through
    // the pointer.
    std::unique_ptr<QWidget> criada(it->second.Classe.Criar(nullptr));
    EXPECT_NE(qobject_cast<TfrmRegistroCompleto*>(criada.get()), nullptr);
    // The header tab now reads the customers' registrations (the default lists nothing).
    inserir("vendedor", {{"nome", "Ana"}, {"status", "Ativo"}});
    TfrmRegistroComplemento complemento;
    complemento.AtualizarDados();
    // The names reach the combo some time after AtualizarDados returns, so the test polls for the
    // entry.
    EXPECT_TRUE(QTest::qWaitFor([&] { return complemento.cbxVendedor->findText(QStringLiteral("Ana")) >= 0; }, qv::teste::kLimiteEsperaMs));
    // The registration set these hooks for the whole process and the fixture's teardown does not
    // reset them, so the test removes them itself.
    DefinirCadastrosComplemento(nullptr);
    TfrmRegistroCompleto::ProgressoTrabalhoEmAndamento = {};
}

namespace {

// Records what the save asks of quotes and purchase orders.
struct ExecucaoTeste : IExecucaoDocumentos {
    std::vector<std::string> chamadas;
    // The quantities ordered, which the screen compares with those on the purchase to find out
    // whether something is still to be delivered.
    std::vector<TItemQuantidade> itensOrdem;
    bool ExecutarOrcamento(std::int32_t ref) override
    {
        chamadas.push_back("orcamento " + std::to_string(ref));
        return true;
    }
    bool ExecutarOrdemCompra(std::int32_t ref, bool residuo) override
    {
        // The letter at the end records the user's answer about the residue, so a test can check
        // in one string both which order was executed and how.
        chamadas.push_back("ordem " + std::to_string(ref) + (residuo ? " s" : " n"));
        return true;
    }
    std::vector<TItemQuantidade> ItensOrdemCompra(std::int32_t) override { return itensOrdem; }
    void Liberar(const std::string& tabela, std::int32_t ref) override { chamadas.push_back("liberar " + tabela + " " + std::to_string(ref)); }
};

} // namespace

TEST_F(RegistroTela, AfterTheSaveTheQuoteOrPurchaseOrderIsExecuted)
{
    auto execucao = std::make_shared<ExecucaoTeste>();
    DefinirExecucaoDocumentos(execucao);
    struct Caso {
        const char* nome;
        double recebido;
        int resposta;   // to the residue question; 0: not asked
        const char* chamada;
    };
    // The order holds 5 units of product 10. Receiving 5 leaves nothing to ask. Receiving 2 leaves
    // 3 open, so the screen asks, and the answer decides whether the order is executed with its
    // residue or without.
    const Caso casos[] = {
        {"recebida inteira", 5, 0, "ordem 7 n"},
        {"recebida a menos, resposta não", 2, mrNao, "ordem 7 n"},
        {"recebida a menos, resposta sim", 2, mrSim, "ordem 7 s"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        execucao->chamadas.clear();
        execucao->itensOrdem = {{10, 5}};
        novo("Compra");
        itens->itens = {{10, c.recebido, 15}};
        tela->CalculoValorTotal(false, true, true);
        // The link to the order is set after the new record is prepared, as an import of the order
        // would leave it on the screen.
        tela->FOrdemCompraRef = 7;
        gravador->Limpar();
        // Answers are used in the order they are queued: the first is for the save, the second for
        // the residue. The button is clicked directly because gravar would add one more Yes behind
        // them.
        gravador->Responder(mrSim);
        if (c.resposta) gravador->Responder(c.resposta);
        clicar([&] { tela->btnGravarRegistroClick(); });
        EXPECT_FALSE(tela->isEmInsersao) << ultimaMensagem();
        ASSERT_EQ(execucao->chamadas.size(), 1u);
        EXPECT_EQ(execucao->chamadas[0], c.chamada);
        bool perguntou = false;
        for (const auto& t : textos()) perguntou = perguntou || t.find("Ordem de Compra não entregue totalmente.") != std::string::npos;
        EXPECT_EQ(perguntou, c.resposta != 0);
        // The screen closes after a purchase-order execution (here: it hides).
        EXPECT_FALSE(tela->isVisible());
        // The screen hid itself after the execution, and the next case needs it shown again.
        tela->show();
    }
    // A quote is executed after the save; the cancel of an imported one releases its lock.
    execucao->chamadas.clear();
    novo("Venda");
    tela->FOrcamentoRef = 4;
    gravar();
    EXPECT_EQ(execucao->chamadas, std::vector<std::string>{"orcamento 4"});
    execucao->chamadas.clear();
    novo("Venda");
    tela->FOrcamentoRef = 5;
    clicar([&] { tela->btnCancelarClick(nullptr); });
    EXPECT_EQ(execucao->chamadas, std::vector<std::string>{"liberar orcamento 5"});
    // The hook is process-wide, so it is taken out here; a later test that saves a purchase would
    // otherwise still report to this object.
    DefinirExecucaoDocumentos(nullptr);
}

TEST_F(RegistroTela, ListColoursTicksPageTotalsAndTheSelectionGuard)
{
    const TDateTime hoje = qv::dateOf(qv::now());
    auto guardar = [&](const char* tipo, double valor, TDateTime vencimento, const char* executado) {
        TClassRegistroCompleto r;
        TClassRegistro& p = r.ListaRegistro->Add();
        p.NumeroParcela = 1;
        p.TipoRegistro = std::string(tipo);
        p.ModeloRegistro = std::string("PR");
        p.Empresa_Ref = static_cast<std::int32_t>(cliente);
        p.Valor = p.ValorTotal = Currency::fromDouble(valor);
        p.Vencimento = vencimento;
        p.Executado = std::string(executado);
        p.MovimentaFinanceiro = std::string("Sim");
        p.Descricao = std::string("Lista");
        TDmRegistroCompleto dm;
        EXPECT_TRUE(dm.Incluir(r));
        return dm.RefRetornoIncluir;
    };
    // Dates a day away from the boundary, so a run across midnight colours them alike (the exact
    // day boundary is checked with a fixed clock in commerce_records_tests).
    const std::int32_t credito = guardar("C", 100, hoje + 1, "Não");
    const std::int32_t debito = guardar("D", 40, hoje - 2, "Não");
    const std::int32_t pago = guardar("C", 10, hoje - 30, "Sim");
    selecionarNaLista(credito);
    // Gives a null pointer for a record that is not listed. The colour lambda dereferences the
    // result, so the assertion on all three rows has to come before its first use.
    auto item = [&](std::int32_t ref) -> QListWidgetItem* {
        for (int i = 0; i < tela->lvwListagem->count(); ++i)
            if (TListViewPadrao::TagItem(tela->lvwListagem->item(i)) == ref) return tela->lvwListagem->item(i);
        return nullptr;
    };
    const QString descricao = QString::fromStdString(tela->RetornarCampoGrid("Descricao", "lvwListagem"));
    // Each list item carries a map from field name to colour, as ARGB with full opacity: black,
    // red and green in the checks below. The key is the name the grid uses for the description
    // field, so it is asked for and not written out.
    auto cor = [&](std::int32_t ref) { return item(ref)->data(TListViewPadrao::PapelCores).toMap().value(descricao).toUInt(); };
    ASSERT_TRUE(item(credito) && item(debito) && item(pago));
    EXPECT_EQ(cor(credito), 0xFF000000u) << "not due yet";
    EXPECT_EQ(cor(debito), 0xFFFF0000u) << "overdue";
    EXPECT_EQ(cor(pago), 0xFF008000u) << "executed";

    // Ticking rows by a click on their check column.
    int xCheck = -1;
    // The place of the check column is read from the list's layout, two pixels inside its left
    // edge. If no such column is defined, xCheck stays at -1 and the test stops.
    for (const TObjetoItem& o : tela->lvwListagem->Aparencia())
        if (o.Nome.toUpper() == QStringLiteral("CHECKITEM")) xCheck = o.X + 2;
    ASSERT_GE(xCheck, 0);
    // Acts as a click on the check column, so calling it twice for a row ticks and then unticks
    // it.
    auto marcar = [&](std::int32_t ref) {
        tela->lvwListagem->Selecionar(item(ref));
        tela->Controlador()->lvwItemClickEx(tela->lvwListagem, tela->lvwListagem->row(item(ref)), QPoint(xCheck, 5));
    };
    marcar(credito);
    EXPECT_EQ(tela->lblCredito->text().toStdString(), "Crédito 100,00");
    EXPECT_EQ(tela->lblSaldo->text().toStdString(), "Saldo 100,00");
    EXPECT_EQ(tela->ListaRegistrosSelecionados, std::vector<std::string>{std::to_string(credito)});
    EXPECT_EQ(tela->lblbtnExecutarPgto->text().toStdString(), "Executar Pgto Multiplo");
    EXPECT_TRUE(tela->lblAlertaTotalizacao->isVisible()) << "the list is paged";
    // With rows ticked, the record commands are refused.
    clicar([&] { tela->btnInserirRegistroClick(); });
    EXPECT_FALSE(tela->isEmInsersao);
    EXPECT_EQ(ultimaMensagem().rfind("Alerta#Função Inativa!", 0), 0u) << ultimaMensagem();
    marcar(debito);
    // The debit counts against the credit, 100 - 40 = 60,00. Rows of both signs cannot be settled
    // in one payment, so the payment button is switched off.
    EXPECT_EQ(tela->lblSaldo->text().toStdString(), "Saldo 60,00");
    EXPECT_FALSE(tela->btnExecutarPgto->isEnabled()) << "a credit and a debit together";
    marcar(debito);
    marcar(credito);
    EXPECT_EQ(tela->lblCredito->text().toStdString(), "Crédito 0,00");
    // With the last tick gone, the totals, the list and the paging warning are all reset, and the
    // insert command refused above works again.
    EXPECT_TRUE(tela->ListaRegistrosSelecionados.empty());
    EXPECT_FALSE(tela->lblAlertaTotalizacao->isVisible());
    clicar([&] { tela->btnInserirRegistroClick(); });
    EXPECT_TRUE(tela->isEmInsersao);
    clicar([&] { tela->btnCancelarClick(nullptr); });
}

TEST_F(RegistroTela, AServiceInvoiceIsComputedOnTheInterfaceThreadWithoutBlockingTheSave)
{
    novo("Venda");
    nota->visivel = true;
    nota->modelo = "SE";
    nota->erroCalculo = "Serviço sem código";
    tela->tbcDados->setCurrentWidget(tela->tabParcela);
    // Unlike model 55, this one is computed on the interface thread. The call only puts up the
    // overlay and leaves the work for a later turn of the event loop; computing at once would
    // block the thread before the overlay could be painted.
    tela->MudarParaNotaFiscal("SE");
    EXPECT_FALSE(tela->FCalculandoNFe55);
    EXPECT_EQ(nota->calculos, 0) << "computed once the overlay is up";
    EXPECT_TRUE(TLoading::Mostrado());
    ASSERT_TRUE(QTest::qWaitFor([&] { return nota->calculos == 1; }, qv::teste::kLimiteEsperaMs));
    EXPECT_FALSE(TLoading::Mostrado());
    EXPECT_FALSE(tela->FCalculoNFe55Falhou);
    EXPECT_EQ(ultimaMensagem(), "Alerta#Erro ao calcular a nota fiscal: Serviço sem código");
    // After the failure the user stays on the invoice tab, where model 55 goes back to the
    // installments, and the failure flag is not raised.
    EXPECT_EQ(tela->tbcDados->currentWidget(), tela->tabNotaFiscal);
    // The failed service computation does not refuse the save by itself.
    EXPECT_EQ(tela->ValidarGravacao(), "");
    clicar([&] { tela->btnCancelarClick(nullptr); });
}

TEST_F(RegistroTela, PointOfSaleModeKeepsTheChosenCustomerApartFromTheList)
{
    // The mode is recognised by the application's name, which is global to the process. The old
    // name is kept and put back at the end, so later tests run in the normal mode.
    const QString nome = QApplication::applicationName();
    QApplication::setApplicationName(QStringLiteral("Caixora PDV"));
    const std::int64_t outro = inserir("empresa", {{"razaoSocial", "Outro Cliente"}, {"status", "Ativo"}});
    ASSERT_TRUE(tela->EhModoPdv());
    novo("Venda");
    EXPECT_EQ(tela->FEmpresaSelecionada.Referencia, 0) << "cleared when the tabs are prepared";
    tela->tbcDados->setCurrentWidget(tela->tabEmpresa);
    clicar([&] { tela->lblLateralAvancarClick(); });
    // Advancing from the customer tab is the moment the choice is copied into the record. From
    // then on the list may move without changing the sale's customer, and only another advance
    // from that tab takes a new one.
    EXPECT_EQ(tela->FEmpresaSelecionada.Referencia, cliente);
    EXPECT_EQ(tela->FEmpresaSelecionada.RazaoSocial, "Cliente Teste");
    // The list moves on (a search on the customer tab); the record keeps its customer.
    escolherCliente(outro);
    EXPECT_EQ(tela->RetornoEmpresaCodigo(), cliente);
    // Back on the customer tab, advancing keeps the one now chosen.
    tela->tbcDados->setCurrentWidget(tela->tabEmpresa);
    clicar([&] { tela->lblLateralAvancarClick(); });
    EXPECT_EQ(tela->RetornoEmpresaCodigo(), outro);
    QApplication::setApplicationName(nome);
    EXPECT_FALSE(tela->EhModoPdv());
    clicar([&] { tela->btnCancelarClick(nullptr); });
}

TEST_F(RegistroTela, TheStockScreensTransferOpensItsOwnScreenUntilSaved)
{
    TfrmRegistroCompleto transferencia;
    // Making the second screen ran the factories again, so itens now points to its tab and no
    // longer to that of the fixture's screen. The pointer is kept under its own name to make this
    // plain.
    AbaItensTeste* itensTransferencia = itens;   // the tabs of the screen just made
    bool preenchido = false;
    // Once the screen stands in insert mode, the user fills the transfer and saves it.
    QTimer passo;
    passo.setInterval(10);
    QObject::connect(&passo, &QTimer::timeout, &transferencia, [&] {
        // The timer fires every 10 ms and may come before the screen is ready or after the work is
        // done; either way this turn does nothing.
        if (preenchido || !transferencia.isVisible() || !transferencia.isEmInsersao) return;
        transferencia.fEmpresa->DmEmpresa->Buscar("id=" + std::to_string(cliente));
        transferencia.fEmpresa->PreencherListView(transferencia.fEmpresa->lvwListagem, transferencia.fEmpresa->bdsPadrao);
        transferencia.fEmpresa->lvwListagem->Selecionar(transferencia.fEmpresa->lvwListagem->item(0));
        transferencia.fEmpresa->PosicionaTabelaPrincipal();
        itensTransferencia->itens = {{10, 3, 1}};
        transferencia.CalculoValorTotal(false, true, true);
        // Set before the save and not after it, because the save may run the event loop, and
        // another tick of the timer would then fill and save a second time.
        preenchido = true;
        gravador->Responder(mrSim);
        ExecutarHandler(&transferencia, nullptr, [&] { transferencia.btnGravarRegistroClick(); });
    });
    passo.start();
    // A way out should the save not go through (the window closed by hand).
    QTimer::singleShot(10000, &transferencia, [&] { transferencia.hide(); });
    EXPECT_TRUE(transferencia.ExecutarTransferenciaEstoque(1)) << ultimaMensagem();
    EXPECT_TRUE(preenchido);
    EXPECT_FALSE(transferencia.isVisible());
    const auto rows = linhas("TransferenciaEstoque");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].at("estoque_Ref"), 1);
    // The test chooses no destination: with 1 as the origin, the screen itself offered 2, the
    // other location in the list.
    EXPECT_EQ(rows[1].at("estoque_Ref"), 2);
}
