// The point of sale end to end: its menu, the four-step sale against the stand-in, the totals
// on the side panel and the save reached through its interface.
#include "uCaixoraTeste.h"

#include "uDmPermissaoUsuario.h"
#include "uFrmPrincipalBase.h"

namespace {

QString corAvancar(TfrmPDV& v) { return v.rtgLateralAvancar->property("qv_cor").value<QColor>().name(QColor::HexArgb); }

} // namespace

TEST(AtalhoPDV, NomePorEdicao)
{
    const struct {
        const char *edicao, *nome;
    } casos[] = {{"TV", "PDV Talvora Atalho"}, {"QV", "PDV Quorvel Atalho"}, {"PM", "PDV Pelmar Atalho"},
                 {"SV", "PDV Solvanta Atalho"}, {"XX", "PDV Solvanta Atalho"}, {"", "PDV Solvanta Atalho"}};
    for (const auto& c : casos) EXPECT_EQ(TfrmPrincipalBase::NomeAtalho(c.edicao, true), c.nome) << c.edicao;
    // The back office keeps its own names.
    EXPECT_EQ(TfrmPrincipalBase::NomeAtalho("QV", false), "Quorvel");
}

TEST_F(CaixoraPDV, MenuDeSeisEntradasSemPaginaInicialEAtalhoDoPDV)
{
    ASSERT_NO_FATAL_FAILURE(Iniciar());
    auto* j = Janela();
    ASSERT_NE(j, nullptr);
    EXPECT_EQ(frmPrincipal, nullptr);   // not the back office's window
    EXPECT_EQ(j->TelaAtiva(), nullptr); // no start page
    const std::pair<QToolButton*, const char*> textos[] = {
        {j->btnMenuVenda, "Nova Venda"},       {j->btnMenuOrcamento, "Orçamento"},
        {j->btnMenuImportarVEnda, "Importar Venda"}, {j->btnMenuImprimirComanda, "Imprimir Comanda"},
        {j->btnMenuSuporte, "Suporte"},        {j->btnMenuSair, "Sair"}};
    for (const auto& [b, t] : textos) EXPECT_EQ(b->text().toStdString(), t);
    EXPECT_EQ(j->btnMenuSuporte->toolTip().toStdString(), "Atendimento Supote");
    const std::pair<QToolButton*, int> imagens[] = {{j->btnMenuVenda, 23}, {j->btnMenuOrcamento, 28},
                                                    {j->btnMenuImportarVEnda, 2}, {j->btnMenuImprimirComanda, 19},
                                                    {j->btnMenuSuporte, 22}, {j->btnMenuSair, 18}};
    for (const auto& [b, i] : imagens) EXPECT_EQ(b->property("ImageIndex").toInt(), i) << b->objectName().toStdString();
    for (QToolButton* b : j->Botoes()) EXPECT_EQ(b->property("StyleLookup").toString().toStdString(), "BotoesMenuPrincipal");
    // The admin may consult records; quote screen and comanda prompt are not part of the program yet.
    EXPECT_FALSE(j->lbiMenuImportarVenda->isHidden());
    EXPECT_TRUE(j->lbiMenuOrcamento->isHidden());
    EXPECT_TRUE(j->lbiMenuImprimirComanda->isHidden());
    // The menu panel collapses to 64 and expands to 245.
    EXPECT_EQ(j->LarguraMenuAlvo(), 64);
    j->ExpandirMenu();
    EXPECT_EQ(j->LarguraMenuAlvo(), 245);
    EXPECT_TRUE(j->MenuVisivel);
    j->RecolherMenu();
    EXPECT_FALSE(j->MenuVisivel);
    // The shortcut written at start is the point of sale's.
    bool achou = false;
    for (const auto& e : std::filesystem::recursive_directory_iterator(lugares_.root()))
        if (e.path().filename().string().find("PDV Quorvel Atalho") != std::string::npos) achou = true;
    EXPECT_TRUE(achou);
}

TEST_F(CaixoraPDV, ImportarVendaSegueALinhaDePermissaoDeRegistro)
{
    // deny / no row / allow, for a second user of the demo company.
    const struct {
        const char* nome;
        int consultar;   // -1: no row
        bool visivel;
    } casos[] = {{"nega", 0, false}, {"sem linha", -1, true}, {"permite", 1, true}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const std::string login = std::string("caixa") + std::to_string(c.consultar + 1) + "@loja.com";
        qv::server::Author a;
        a.company = demo_.companyRef;
        const std::int64_t usuario = servidor_->records().insert(a, *qv::server::findTable("usuario"),
            {{"nome", "Caixa"}, {"login", login}, {"status", "Ativo"}, {"senha", TFuncoesApoio::MD5String("caixa123")}});
        // A user holds only the rights its permission rows grant: every form the cashier's first load
        // reads is granted; the sales form's row is the case's.
        auto direito = [&](const std::string& nome, bool consultar) {
            std::int64_t form = 0;
            for (std::int32_t empresa : {demo_.companyRef, 0})
                for (const std::string& s : servidor_->records().read(empresa, *qv::server::findTable("PermissaoFormulario"), {}))
                    if (nlohmann::json::parse(s).value("nome", "") == nome) form = nlohmann::json::parse(s).value("referencia", 0);
            if (form == 0) form = servidor_->records().insert(a, *qv::server::findTable("PermissaoFormulario"), {{"nome", nome}, {"titulo", nome}});
            servidor_->records().insert(a, *qv::server::findTable("permissao_usuario"),
                                        {{"usuario_Ref", usuario}, {"formulario_Ref", form},
                                         {"permissao_Consultar", consultar}, {"permissao_Inserir", true},
                                         {"permissao_Editar", true}, {"permissao_Excluir", true}});
        };
        for (const char* nome : {"Produto", "Empresa", "Banco", "Vendedor", "MinhaEmpresa", "Usuario", "Configuracao",
                                 "Transportadora", "NotaFiscal", "Orcamento", "OrdemCompra", "MDFe", "OrdemEntrega"})
            direito(nome, true);
        if (c.consultar >= 0) direito("Registro", c.consultar == 1);
        ASSERT_NO_FATAL_FAILURE(Iniciar(login, "caixa123"));
        EXPECT_EQ(Janela()->lbiMenuImportarVenda->isHidden(), !c.visivel) << Mensagens();
        EXPECT_FALSE(Janela()->lbiMenuVenda->isHidden());
        EXPECT_TRUE(Janela()->ltbMenuPrincipal->isEnabled());
        TLocalTablesConfig::PararSincronizacaoLeitura();
        TLoading::Hide();
        LiberarObjetosIniciais();
        TLocalTablesConfig::ReiniciarSincronizacao();
        ReiniciarTerminoAplicacao();
        LimparCachePing();
    }
}

// A quote screen still to come: keys typed in the window reach it after "Orçamento".
class TfrmOrcamentoTeste : public TfrmPadrao {
public:
    explicit TfrmOrcamentoTeste(QWidget* dono) : TfrmPadrao(dono) {}
    std::vector<int> Teclas;
};

TEST_F(CaixoraPDV, TeclasVaoParaATelaAbertaPeloMenu)
{
    qv::pdv::TfrmPrincipal::DefinirTelaOrcamento(
        {ClasseTela<TfrmOrcamentoTeste>("uFrmOrcamentoTeste"), [](QWidget* tela, QObject*, int key) {
             static_cast<TfrmOrcamentoTeste*>(tela)->Teclas.push_back(key);
         }});
    Cliente("Cliente Teclas");
    ASSERT_NO_FATAL_FAILURE(Iniciar());
    EXPECT_FALSE(Janela()->lbiMenuOrcamento->isHidden());
    TfrmPDV& v = NovaVenda();
    ASSERT_TRUE(SelecionarCliente(v, TListViewPadrao::TagItem(v.fEmpresa->lvwListagem->item(0))));
    Tecla(Qt::Key_F2);
    EXPECT_EQ(v.tbcDados->currentWidget(), v.tbiProduto);

    Janela()->btnMenuOrcamentoClick();
    auto* orc = dynamic_cast<TfrmOrcamentoTeste*>(Janela()->TelaAtiva());
    ASSERT_NE(orc, nullptr);
    Tecla(Qt::Key_F2);
    Tecla(Qt::Key_Escape);
    EXPECT_EQ(orc->Teclas, (std::vector<int>{Qt::Key_F2, Qt::Key_Escape}));
    EXPECT_EQ(v.tbcDados->currentWidget(), v.tbiProduto);   // the sale did not move

    // Back to a new sale: F2 is the sale's again.
    NovaVenda();
    EXPECT_EQ(v.tbcDados->currentWidget(), v.tbiEmpresa);
    ASSERT_TRUE(SelecionarCliente(v, TListViewPadrao::TagItem(v.fEmpresa->lvwListagem->item(0))));
    Tecla(Qt::Key_F2);
    EXPECT_EQ(v.tbcDados->currentWidget(), v.tbiProduto);
    EXPECT_EQ(orc->Teclas.size(), 2u);
}

TEST_F(CaixoraPDV, VendaCompletaAteGravarComTotaisEmCentavos)
{
    const auto cliente = Cliente("Mercadinho Boa Compra");
    Produto("ARROZ 5KG", 10.005, "7891");   // three decimals: shown and totalled as 10,01
    Produto("FEIJAO 1KG", 8.5, "7892");
    Forma("Dinheiro");
    auto gravacao = std::make_shared<TGravacaoGravador>();
    ASSERT_NO_FATAL_FAILURE(Iniciar());
    TfrmPDV& v = NovaVenda();
    const std::string chave = v.ChaveVenda();
    EXPECT_EQ(chave.size(), 36u);
    EXPECT_EQ(v.lblLateralAvancar->text().toStdString(), "Avançar");
    EXPECT_EQ(corAvancar(v).toStdString(), "#ffb8860b");

    // Customer
    ASSERT_TRUE(SelecionarCliente(v, cliente));
    Tecla(Qt::Key_F2);
    ASSERT_EQ(v.tbcDados->currentWidget(), v.tbiProduto) << Mensagens();
    EXPECT_EQ(v.FEmpresaCodigo, cliente);
    EXPECT_EQ(v.lblEmpresaProduto->text().toStdString(), "Mercadinho Boa Compra");
    EXPECT_EQ(v.fRegistroComplemento->RetornoEmpresaRef(), cliente);

    // Items
    ASSERT_NO_FATAL_FAILURE(EsperarConsultaProdutos(v));
    ASSERT_TRUE(EntrarProduto(v, "7891", 1)) << Mensagens();
    ASSERT_TRUE(EntrarProduto(v, "7892", 2)) << Mensagens();
    v.fRegistroProduto->AdicionarLinhaProduto();
    EXPECT_EQ(v.lblSubTotalValor->text().toStdString(), "27,01");
    EXPECT_EQ(v.TotalVenda(), Currency::parse("27.01"));
    EXPECT_EQ(v.lblTotalValor->text().toStdString(), "27,01");
    EXPECT_EQ(v.lblVolumesValor->text().toStdString(), "3");
    // Asking again with nothing changed keeps the total (no re-split each call).
    EXPECT_EQ(v.CalculoValorTotal(false, false, false), Currency::parse("27.01"));

    // Header: a discount of 1,00 and freight of 2,50
    Tecla(Qt::Key_F2);
    ASSERT_EQ(v.tbcDados->currentWidget(), v.tbiComplemento);
    EXPECT_EQ(v.lblLateralAvancar->text().toStdString(), "Avançar");
    v.fRegistroComplemento->edtStrDesconto->setText(QStringLiteral("1,00"));
    v.fRegistroComplemento->edtStrDescontoExit();
    v.fRegistroComplemento->edtFrete->setText(QStringLiteral("2,50"));
    v.fRegistroComplemento->edtFreteExit();
    EXPECT_EQ(v.lblDescontoValor->text().toStdString(), "1,00");
    EXPECT_EQ(v.lblFreteDespValor->text().toStdString(), "2,50");
    EXPECT_EQ(v.lblTotalValor->text().toStdString(), "28,51");

    // Installments: the total is split; the button reads "Gravar" in olive green.
    Tecla(Qt::Key_F2);
    ASSERT_EQ(v.tbcDados->currentWidget(), v.tbiParcela);
    EXPECT_EQ(v.lblLateralAvancar->text().toStdString(), "Gravar");
    EXPECT_EQ(corAvancar(v).toStdString(), "#ff556b2f");
    // The empty entry line the step adds is no item: "Rent. Item" stays the last item's (cost half
    // the price).
    EXPECT_EQ(v.lblRentItem->text().toStdString(), "Rent. Item : 100,00%");
    Currency parcelas;
    qv::MemTable& t = v.fRegistroParcela->TabelaParcelas();
    for (t.first(); !t.eof(); t.next()) parcelas += t.field("ValorTotal").asCurrency();
    EXPECT_EQ(parcelas, Currency::parse("28.51"));

    // Freight with no carrier goes straight to the save (the invoice does not need a carrier);
    // without a save installed: refused and kept.
    gravador_->Limpar();
    Tecla(Qt::Key_F2);
    EXPECT_FALSE(Mostrou("sem transportadora")) << Mensagens();
    EXPECT_TRUE(Mostrou("Gravação de venda indisponível nesta versão.")) << Mensagens();
    EXPECT_EQ(v.tbcDados->currentWidget(), v.tbiParcela);
    EXPECT_EQ(v.ChaveVenda(), chave);

    // With a save: F2 pressed again during it is ignored; after it the screen resets.
    DefinirGravacaoVendaPDV(gravacao);
    int durante = 0;
    gravacao->Durante = [&] {
        Tecla(Qt::Key_F2);
        v.lblLateralAvancarClick(v.lblLateralAvancar);
        ++durante;
    };
    gravador_->Responder(mrSim);
    Tecla(Qt::Key_F2);
    EXPECT_EQ(gravacao->Chamadas, 1) << Mensagens();
    EXPECT_EQ(durante, 1);
    EXPECT_EQ(gravacao->Total, Currency::parse("28.51"));
    EXPECT_EQ(gravacao->Chave, chave);
    EXPECT_EQ(v.tbcDados->currentWidget(), v.tbiEmpresa);
    EXPECT_NE(v.ChaveVenda(), chave);
    EXPECT_EQ(v.TotalVenda(), Currency());
    Foto("caixora_venda.png");
}
