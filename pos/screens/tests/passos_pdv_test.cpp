// The steps of the sale wizard: where F2 leads, the customer checks, the salesperson rule, the
// stock location's roll-back, and the whole sale made offline from the mirrors.
#include "uCaixoraTeste.h"

#include "uCadastrosComplemento.h"
#include "uRegistroEstoqueSelecao.h"
#include "limite_espera.h"

#include <QLineEdit>
#include <QTest>

#include <set>

namespace {

// The header's salespeople, answered here instead of by the registrations data.
struct TVendedoresTeste : ICadastrosComplemento {
    std::vector<TVendedorComplemento> vendedores;
    void Vendedores(QObject*, std::function<void(std::vector<TVendedorComplemento>)> p) override { p(vendedores); }
    void FretesTipo(QObject*, std::function<void(std::vector<TOpcaoCadastro>)>) override {}
    void Transportadoras(QObject*, std::function<void(std::vector<TOpcaoCadastro>)>) override {}
    TConsultaCadastro EnderecoPrincipal(std::int32_t, std::string&, std::string&) override { return TConsultaCadastro::Indisponivel; }
    Currency ConsultaFrete(const std::string&, const std::string&, const std::string&) override { return {}; }
    TConsultaCadastro ConsultarEmpresa(std::int32_t, TEmpresaComplemento&) override { return TConsultaCadastro::Indisponivel; }
    std::optional<TEmpresaComplemento> EscolherEmpresa(QWidget*) override { return std::nullopt; }
    std::optional<TCentroCustoEscolhido> EscolherCentroCusto(QWidget*) override { return std::nullopt; }
};

} // namespace

TEST_F(CaixoraPDV, SemProdutosOParcelaVoltaParaEmpresa)
{
    const auto cliente = Cliente("Cliente Sem Itens");
    ASSERT_NO_FATAL_FAILURE(Iniciar());
    TfrmPDV& v = NovaVenda();
    ASSERT_TRUE(SelecionarCliente(v, cliente));
    // The tab control lists "Parcela" before "Pedido"; the steps go customer, items, header, installments.
    EXPECT_EQ(v.tbcDados->indexOf(v.tbiParcela), 2);
    EXPECT_EQ(v.tbcDados->indexOf(v.tbiComplemento), 3);
    Tecla(Qt::Key_F2);
    EXPECT_EQ(v.tbcDados->currentWidget(), v.tbiProduto);
    Tecla(Qt::Key_F2);
    EXPECT_EQ(v.tbcDados->currentWidget(), v.tbiComplemento);
    Tecla(Qt::Key_F2);
    EXPECT_EQ(v.tbcDados->currentWidget(), v.tbiParcela);
    EXPECT_EQ(v.lblLateralAvancar->text().toStdString(), "Retornar");
    EXPECT_EQ(v.rtgLateralAvancar->property("qv_cor").value<QColor>().name(QColor::HexArgb).toStdString(), "#ffb8860b");
    auto gravacao = std::make_shared<TGravacaoGravador>();
    DefinirGravacaoVendaPDV(gravacao);
    Tecla(Qt::Key_F2);
    EXPECT_EQ(v.tbcDados->currentWidget(), v.tbiEmpresa);
    EXPECT_EQ(gravacao->Chamadas, 0);
    // The strips go straight to their step.
    v.lblProdutoParcela->clicked();
    EXPECT_EQ(v.tbcDados->currentWidget(), v.tbiProduto);
    v.lblParcelaComplemento->clicked();
    EXPECT_EQ(v.tbcDados->currentWidget(), v.tbiComplemento);
    v.lblEmpresaComplemento->clicked();
    EXPECT_EQ(v.tbcDados->currentWidget(), v.tbiEmpresa);
    // Enter in the customer list advances like F2.
    Tecla(Qt::Key_Return, v.fEmpresa->lvwListagem);
    EXPECT_EQ(v.tbcDados->currentWidget(), v.tbiProduto);
}

TEST_F(CaixoraPDV, ClienteInativoEVendedorDoCliente)
{
    const auto ativo = Inserir("vendedor", {{"nome", "Joana"}, {"status", "Ativo"}});
    const auto inativo = Inserir("vendedor", {{"nome", "Paulo"}, {"status", "Inativo"}});
    const auto bloqueado = Cliente("Cliente Bloqueado", {{"status", "Inativo"}});
    const auto comAtivo = Cliente("Cliente da Joana", {{"vendedor_Ref", ativo}});
    const auto comInativo = Cliente("Cliente do Paulo", {{"vendedor_Ref", inativo}});
    auto cadastros = std::make_shared<TVendedoresTeste>();
    cadastros->vendedores = {{static_cast<std::int32_t>(ativo), "Joana", "Ativo", 0, 0, ""},
                             {static_cast<std::int32_t>(inativo), "Paulo", "Inativo", 0, 0, ""}};
    DefinirCadastrosComplemento(cadastros);
    struct Repor {
        ~Repor() { DefinirCadastrosComplemento(nullptr); }
    } repor;
    ASSERT_NO_FATAL_FAILURE(Iniciar());
    TfrmPDV& v = NovaVenda();

    // Inactive customer: the alert, and the flow stays.
    ASSERT_TRUE(SelecionarCliente(v, bloqueado));
    Tecla(Qt::Key_F2);
    EXPECT_TRUE(Mostrou("Empresa Inativa!")) << Mensagens();
    EXPECT_EQ(v.tbcDados->currentWidget(), v.tbiEmpresa);
    EXPECT_EQ(v.FEmpresaCodigo, 0);

    // The customer's active salesperson is taken and the combo locked.
    ASSERT_TRUE(SelecionarCliente(v, comAtivo));
    Tecla(Qt::Key_F2);
    Tecla(Qt::Key_F2);
    ASSERT_EQ(v.tbcDados->currentWidget(), v.tbiComplemento) << Mensagens();
    EXPECT_EQ(v.fRegistroComplemento->RetornoVendedorRef(), ativo);
    EXPECT_FALSE(v.fRegistroComplemento->cbxVendedor->isEnabled());

    // An inactive salesperson leaves the combo enabled and as it was.
    NovaVenda();
    const int antes = v.fRegistroComplemento->cbxVendedor->currentIndex();
    ASSERT_TRUE(SelecionarCliente(v, comInativo));
    Tecla(Qt::Key_F2);
    Tecla(Qt::Key_F2);
    ASSERT_EQ(v.tbcDados->currentWidget(), v.tbiComplemento);
    EXPECT_TRUE(v.fRegistroComplemento->cbxVendedor->isEnabled());
    EXPECT_NE(v.fRegistroComplemento->RetornoVendedorRef(), inativo);
    EXPECT_EQ(v.fRegistroComplemento->cbxVendedor->currentIndex(), antes);
}

TEST_F(CaixoraPDV, EstoqueRecusadoVoltaAoAnterior)
{
    const auto cliente = Cliente("Cliente Estoque");
    auto fonteAnterior = TRegistroEstoqueSelecao::FonteEstoques;
    TRegistroEstoqueSelecao::FonteEstoques = [](QObject*) {
        return nlohmann::json::array({{{"Referencia", 1}, {"Descricao", "Principal"}, {"Status", "Ativo"}},
                                      {{"Referencia", 2}, {"Descricao", "Loja"}, {"Status", "Ativo"}}});
    };
    ASSERT_NO_FATAL_FAILURE(Iniciar());
    TfrmPDV& v = NovaVenda();
    ASSERT_TRUE(SelecionarCliente(v, cliente));
    Tecla(Qt::Key_F2);
    ASSERT_EQ(v.tbcDados->currentWidget(), v.tbiProduto);
    ASSERT_GE(v.cbxEstoquePDV->count(), 2);
    // A location the stock data does not know is refused: header, items and combo go back to
    // the previous one and the reason shows as a notice.
    gravador_->Limpar();
    v.cbxEstoquePDV->setCurrentIndex(v.cbxEstoquePDV->findText(QStringLiteral("2 - Loja")));
    v.cbxEstoquePDVChange();
    ASSERT_EQ(gravador_->Mensagens().size(), 1u) << Mensagens();
    EXPECT_EQ(gravador_->Mensagens()[0].Tipo, TExibirMensagem::TipoDoTexto("Aviso#x"));
    EXPECT_EQ(gravador_->Mensagens()[0].Texto, "Estoque nao localizado.");
    EXPECT_EQ(v.fRegistroComplemento->RetornoEstoqueReferencia(), 1);
    EXPECT_EQ(v.fRegistroProduto->RetornoEstoqueReferencia(), 1);
    EXPECT_EQ(v.FEstoqueProdutos, 1);
    EXPECT_EQ(v.cbxEstoquePDV->currentText().toStdString(), "1 - Principal");
    // A combo row without a location: refused the same way, the combo reloaded without it.
    v.cbxEstoquePDV->addItem(QStringLiteral("9 - Sem referencia"));
    v.cbxEstoquePDV->setCurrentIndex(v.cbxEstoquePDV->count() - 1);
    gravador_->Limpar();
    v.cbxEstoquePDVChange();
    ASSERT_EQ(gravador_->Mensagens().size(), 1u) << Mensagens();
    EXPECT_EQ(gravador_->Mensagens()[0].Texto, "Referencia de estoque invalida.");
    EXPECT_EQ(v.fRegistroComplemento->RetornoEstoqueReferencia(), 1);
    EXPECT_EQ(v.cbxEstoquePDV->currentText().toStdString(), "1 - Principal");
    EXPECT_EQ(v.cbxEstoquePDV->findText(QStringLiteral("9 - Sem referencia")), -1);
    TRegistroEstoqueSelecao::FonteEstoques = fonteAnterior;
}

TEST_F(CaixoraPDV, VendaOfflineDoEspelhoAteGravar)
{
    const auto cliente = Cliente("Cliente Offline");
    const auto produto = Produto("SABAO 1KG", 7.25, "7894");
    Forma("Dinheiro");
    // The first load fills the mirrors while online.
    ASSERT_NO_FATAL_FAILURE(Iniciar());
    // The price changes on the server afterwards; the stand-in then stops answering.
    qv::server::Author a;
    a.company = demo_.companyRef;
    a.user = demo_.userRef;
    servidor_->records().update(a, *qv::server::findTable("produto"), produto, {{"venda", 99.0}});
    ServidorParado();

    auto gravacao = std::make_shared<TGravacaoGravador>();
    DefinirGravacaoVendaPDV(gravacao);
    Janela()->btnMenuVendaClick();
    TfrmPDV& v = *Venda();
    ASSERT_TRUE(EsperarAte([&] { return v.fEmpresa->lvwListagem->count() > 0; }, qv::teste::kLimiteEsperaMs)) << Mensagens();
    ASSERT_TRUE(SelecionarCliente(v, cliente));
    Tecla(Qt::Key_F2);
    ASSERT_EQ(v.tbcDados->currentWidget(), v.tbiProduto) << Mensagens();
    ASSERT_NO_FATAL_FAILURE(EsperarConsultaProdutos(v));
    ASSERT_TRUE(EntrarProduto(v, "7894", 2)) << Mensagens();
    v.fRegistroProduto->AdicionarLinhaProduto();
    EXPECT_EQ(v.TotalVenda(), Currency::parse("14.50"));   // the mirror's price
    Tecla(Qt::Key_F2);
    ASSERT_EQ(v.tbcDados->currentWidget(), v.tbiComplemento);
    Tecla(Qt::Key_F2);
    ASSERT_EQ(v.tbcDados->currentWidget(), v.tbiParcela);
    EXPECT_EQ(v.lblLateralAvancar->text().toStdString(), "Gravar");
    bool dinheiro = false;
    for (const auto& forma : v.fRegistroParcela->FormasPagamento()) dinheiro = dinheiro || forma.Descricao == "Dinheiro";
    EXPECT_TRUE(dinheiro) << v.fRegistroParcela->FormasPagamento().size();
    Currency parcelas;
    qv::MemTable& t = v.fRegistroParcela->TabelaParcelas();
    for (t.first(); !t.eof(); t.next()) parcelas += t.field("ValorTotal").asCurrency();
    EXPECT_EQ(parcelas, Currency::parse("14.50"));
    Foto("caixora_venda_offline.png");
    Tecla(Qt::Key_F2);
    EXPECT_EQ(gravacao->Chamadas, 1) << Mensagens();
    EXPECT_EQ(gravacao->Total, Currency::parse("14.50"));
    ServidorDeVolta();
}

TEST_F(CaixoraPDV, TelaEm1280x720SemSobreposicao)
{
    const auto cliente = Cliente("Cliente Tela");
    ASSERT_NO_FATAL_FAILURE(Iniciar());
    TfrmPDV& v = NovaVenda();
    ASSERT_TRUE(SelecionarCliente(v, cliente));
    // The screen's own parts at each step: none below its minimum size, inside the window, and no
    // two of one parent overlapping (the hosted tabs check their own inputs).
    auto conferir = [&](const std::string& passo) {
        QApplication::processEvents();
        std::vector<QWidget*> partes = {v.lblLateralAvancar, v.lblLateralAvancarTecla, v.rtgInformacao,
                                        v.lblSubTotalValor, v.lblTotalValor, v.lblDescontoValor, v.lblFreteDespValor,
                                        v.lblJurosValor, v.lblVolumesValor, v.lblDescFinanceiroValor};
        for (QWidget* w : {static_cast<QWidget*>(v.lblEmpresaAdicionar), static_cast<QWidget*>(v.cbxEstoquePDV),
                           static_cast<QWidget*>(v.lblEmpresaProduto), static_cast<QWidget*>(v.lblEmpresaComplemento),
                           static_cast<QWidget*>(v.lblProdutoComplemento), static_cast<QWidget*>(v.lblEmpresaParcela),
                           static_cast<QWidget*>(v.lblProdutoParcela), static_cast<QWidget*>(v.lblParcelaComplemento)})
            if (w->isVisible()) partes.push_back(w);
        const QRect janela = Janela()->rect();
        for (QWidget* w : partes) {
            SCOPED_TRACE(passo + " " + w->objectName().toStdString());
            EXPECT_TRUE(w->isVisible());
            EXPECT_GE(w->width(), w->minimumSizeHint().width());
            EXPECT_GE(w->height(), w->minimumSizeHint().height());
            EXPECT_TRUE(janela.contains(QRect(w->mapTo(Janela(), QPoint()), w->size())));
        }
        for (std::size_t i = 0; i < partes.size(); ++i)
            for (std::size_t j = i + 1; j < partes.size(); ++j) {
                if (partes[i]->parentWidget() != partes[j]->parentWidget()) continue;
                EXPECT_FALSE(partes[i]->geometry().intersects(partes[j]->geometry()))
                    << passo << ": " << partes[i]->objectName().toStdString() << " / "
                    << partes[j]->objectName().toStdString();
            }
    };
    conferir("Empresa");
    Tecla(Qt::Key_F2);
    conferir("Produto");
    EXPECT_TRUE(v.cbxEstoquePDV->isVisible() || v.lblEstoquePDV->isVisible());
    Tecla(Qt::Key_F2);
    conferir("Pedido");
    Tecla(Qt::Key_F2);
    conferir("Parcela");
    Foto("caixora_parcela.png");
}

// A new sale resets all five hosted screens: the customer screen shows its quick registration,
// "Movimento" and "Ult. Vendas"; the invoice data sits on a tab that is never shown. The save
// overlay covers the whole sale screen and stays above what is placed on it afterwards.
TEST_F(CaixoraPDV, NovaVendaZeraAsCincoTelasEASobreposicaoCobreAVenda)
{
    Cliente("Cliente Nova Venda");
    ASSERT_NO_FATAL_FAILURE(Iniciar());
    TfrmPDV& v = NovaVenda();
    QApplication::processEvents();
    for (QFrame* b : {v.fEmpresa->btnInserirR, v.fEmpresa->btnMovimento, v.fEmpresa->btnUltimasVendasR}) {
        EXPECT_TRUE(b->isVisible()) << b->objectName().toStdString();
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
    }
    ASSERT_NE(v.fRegistroNotaFiscal, nullptr);
    const int aba = v.tbcDados->indexOf(v.tbiNotaFiscal);
    ASSERT_GE(aba, 0);
    EXPECT_FALSE(v.tbcDados->isTabVisible(aba));

    v.MostrarFinalizacao(true);
    QApplication::processEvents();
    EXPECT_EQ(v.rtgFinalizacao->geometry(), v.lytPrincipal->rect());
    EXPECT_GE(v.lblFinalizacao->width(), v.lblFinalizacao->sizeHint().width());
    auto* depois = new QWidget(v.lytPrincipal);
    depois->setGeometry(v.lytPrincipal->rect());
    depois->show();
    QApplication::processEvents();
    const QPoint centro = v.lytPrincipal->rect().center();
    QWidget* topo = v.lytPrincipal->childAt(centro);
    EXPECT_TRUE(topo == v.rtgFinalizacao || v.rtgFinalizacao->isAncestorOf(topo));
    Foto("caixora_finalizando.png");
    v.MostrarFinalizacao(false);
    delete depois;
    EXPECT_FALSE(v.rtgFinalizacao->isVisible());
}

// The customer step lists every customer of the shop and its typed search finds one by name: at
// the program's first sale, at a later start once a customer was registered in the back office
// meanwhile (the mirror is then brought up to date with that one alone), and from the local base
// once the server stops answering.
TEST_F(CaixoraPDV, OPassoDoClienteListaEAchaTodosOsClientes)
{
    const std::int64_t maria = Cliente("MARIA DA SILVA"), jose = Cliente("JOSE PEREIRA");
    ASSERT_NO_FATAL_FAILURE(Iniciar());
    std::int64_t nova = 0;
    const auto listados = [](TfrmPDV& v) {
        std::set<std::int64_t> r;
        for (int i = 0; i < v.fEmpresa->lvwListagem->count(); ++i) r.insert(TListViewPadrao::TagItem(v.fEmpresa->lvwListagem->item(i)));
        return r;
    };
    // Text typed in the list's search and Enter.
    const auto buscar = [&](TfrmPDV& v, const QString& texto) {
        auto* busca = v.tbiEmpresa->findChild<QLineEdit*>(QStringLiteral("edtLocalizar"));   // the list's layout lives on the tab
        ASSERT_NE(busca, nullptr);
        busca->setFocus();
        busca->setText(texto);
        QTest::keyClick(busca, Qt::Key_Return);
        ASSERT_TRUE(EsperarAte([&] { return v.fEmpresa->btnBuscar->isEnabled() && !v.fEmpresa->PesquisaPendente; }, qv::teste::kLimiteEsperaMs));
    };
    for (const char* vez : {"primeira venda", "novo início com um cliente a mais", "base local"}) {
        SCOPED_TRACE(vez);
        if (nova == 0 && std::string(vez) != "primeira venda") {
            nova = Cliente("PADARIA NOVA LTDA");   // registered in the back office meanwhile
            TLocalTablesConfig::PararSincronizacaoLeitura();
            TLoading::Hide();
            LiberarObjetosIniciais();
            TLocalTablesConfig::ReiniciarSincronizacao();
            ReiniciarTerminoAplicacao();
            ASSERT_NO_FATAL_FAILURE(Iniciar());
        } else if (std::string(vez) == "base local") {
            ASSERT_NO_FATAL_FAILURE(ReiniciarOffline());
        }
        std::set<std::int64_t> todos{maria, jose};
        if (nova) todos.insert(nova);
        TfrmPDV& v = NovaVenda();
        ASSERT_TRUE(EsperarAte([&] { return listados(v).size() >= todos.size(); }, qv::teste::kLimiteEsperaMs)) << listados(v).size() << Mensagens();
        EXPECT_EQ(listados(v), todos) << Mensagens();
        ASSERT_NO_FATAL_FAILURE(buscar(v, QStringLiteral("Maria")));
        EXPECT_EQ(listados(v), (std::set<std::int64_t>{maria})) << Mensagens();
        if (nova && online_) Foto("caixora_cliente_maria.png");
        ASSERT_NO_FATAL_FAILURE(buscar(v, QString()));
        EXPECT_EQ(listados(v), todos) << Mensagens();
    }
}
