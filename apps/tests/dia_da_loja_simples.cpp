// A Simples Nacional shop's day, done as its user does it on a new shop's registrations: its
// first sale to a consumer and the coffee she brings back, the return's NF-e naming the sale's;
// the shop's rule turned to the CSOSN 101 and a sale to a company, whose NF-e passes on the ICMS
// credit and says so; the sale to a consumer in another state, with no DIFAL for a Simples seller.
#include "uDiaDaLoja.h"

#include <QTableView>

#include <set>

#include "currency.h"

TEST_F(DiaDaLoja, DiaDoSimples)
{
    ASSERT_NO_FATAL_FAILURE(Iniciar());
    ASSERT_NO_FATAL_FAILURE(CadastrosDaLoja());
    ASSERT_NO_FATAL_FAILURE(VendaAteNotaEmitida());
    ASSERT_NO_FATAL_FAILURE(DevolucaoDaCliente());
    ASSERT_NO_FATAL_FAILURE(VendaAEmpresaComCreditoDoSimples());
    ASSERT_NO_FATAL_FAILURE(VendaComStRetidaAntes());
    ASSERT_NO_FATAL_FAILURE(ProdutoComNcmPorPalavras());
    ASSERT_NO_FATAL_FAILURE(VendaInterestadualComDifal());
}

// "Configurações" → "Tributação": the "Revenda" rule, its SP row clicked, the CSOSN 101 with the
// shop's credit rate of 2,56 %. "Empresas": a bakery with its CNPJ and state registration. Its
// sale of 10 coffees at 27,90 = 279,00: the NF-e's item is an ICMSSN101 with the credit 279,00 x
// 2,56 % = 7,1424, to the cent 7,14 (LC 123/2006 art. 23), and the additional information opens
// with the sentence that lets the buyer take it.
void DiaDaLoja::VendaAEmpresaComCreditoDoSimples()
{
    {
        SCOPED_TRACE("Tributação com crédito do Simples");
        NaConfiguracao<TfrmTributacao>("btnTributacao", [&](TfrmTributacao* regra) {
            ClicarLinha(regra->lvwListagem, QStringLiteral("Revenda"));
            Clicar(regra->lblbtnAlterar);
            ASSERT_TRUE(EsperarAte([&] { return regra->isEmEdicao && !TLoading::Mostrado(); }, kLimite)) << mensagens();
            QTableView* estados = regra->lvwTributacao_Item;
            MostrarAbasDe(estados);
            int linhaSp = -1;
            for (int i = 0; i < estados->model()->rowCount(); ++i)
                for (int c = 0; c < estados->model()->columnCount(); ++c)
                    if (estados->model()->index(i, c).data().toString() == QStringLiteral("SP")) linhaSp = i;
            ASSERT_GE(linhaSp, 0) << mensagens();
            const QModelIndex sp = estados->model()->index(linhaSp, 0);
            estados->scrollTo(sp);
            QTest::mouseClick(estados->viewport(), Qt::LeftButton, {}, estados->visualRect(sp).center());
            ASSERT_EQ(regra->cbxTributacao_ItemEstado->currentText(), QStringLiteral("SP")) << mensagens();
            DigitarTab(regra->Entrada("edtTributacao_ItemCst_Icms"), "101");
            // the code that gives a credit asks the credit rate; its group has no ICMS rate
            EXPECT_FALSE(regra->Entrada("edtTributacao_ItemIcms")->isEnabled());
            DigitarTab(regra->Entrada("edtTributacao_ItemAliquotaAproveitamento"), "2,56");
            Gravar(regra);
        });
        ASSERT_EQ(mensagens().find("precisa"), std::string::npos) << mensagens();
        bool sp = false;
        for (const auto& i : Linhas("tributacao_item")) {
            if (Texto(i, "estado") != "SP") continue;
            sp = true;
            EXPECT_EQ(Texto(i, "cst_Icms"), "0101") << mensagens();
            EXPECT_EQ(Currency::parse(Texto(i, "aliquotaAproveitamento")), Currency::parse("2.56")) << mensagens();
        }
        EXPECT_TRUE(sp) << mensagens();
    }
    {
        SCOPED_TRACE("Empresa contribuinte");
        ASSERT_NO_FATAL_FAILURE(PadariaContribuinte());
        bool achou = false;
        for (const auto& e : Linhas("empresa"))
            if (Texto(e, "razaoSocial") == "PADARIA BOM PAO LTDA") {
                achou = true;
                EXPECT_FALSE(Texto(e, "inscEstadual").empty()) << e.dump();
                EXPECT_EQ(Texto(e, "tipoConsumidor").substr(0, 1), "0") << e.dump();
            }
        ASSERT_TRUE(achou) << mensagens();
    }

    SCOPED_TRACE("Venda à empresa");
    TfrmRegistroCompleto* registros = nullptr;
    TfrmRegistroProduto* itens = nullptr;
    ASSERT_NO_FATAL_FAILURE(NovaVendaAteItens(QStringLiteral("PADARIA BOM PAO LTDA"), registros, itens));
    Digitar(itens->edtProduto, QStringLiteral("7896006716112"));
    Tab();
    ASSERT_TRUE(EsperarAte([&] { return itens->edtQuantidade->hasFocus(); }, kLimite)) << mensagens();
    Digitar(itens->edtQuantidade, QStringLiteral("10"));
    QTest::keyClick(itens->edtQuantidade, Qt::Key_Return);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    if (itens->edtDescontoItem->hasFocus()) QTest::keyClick(itens->edtDescontoItem, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(registros->lblTotal->text(), QStringLiteral("279,00")) << mensagens();
    Clicar(registros->lblLateralAvancar);
    ASSERT_EQ(registros->tbcDados->currentWidget(), registros->tabComplemento) << mensagens();
    ASSERT_NO_FATAL_FAILURE(DuasParcelasEmBoleto(registros));
    Gravar(registros);

    TfrmRegistroNotaFiscal* nota = nullptr;
    ASSERT_NO_FATAL_FAILURE(PaginaDaNota(registros, QStringLiteral("PADARIA BOM PAO LTDA"), nota));
    // the company's own kind of consumer
    EXPECT_TRUE(nota->cbxTipoConsumidor->currentText().startsWith(QStringLiteral("0"))) << nota->cbxTipoConsumidor->currentText().toStdString();
    ASSERT_TRUE(EsperarAte([&] { return !registros->FCalculandoNFe55 && !TLoading::Mostrado(); }, kLimite)) << mensagens();
    EXPECT_EQ(nota->lblTValorTotal->text(), QStringLiteral("279,00")) << mensagens();
    const std::string xml = EmitirAteAutorizada(nota);
    ASSERT_FALSE(xml.empty()) << mensagens();
    EXPECT_EQ(TagXml(xml, "CRT"), "1");
    EXPECT_EQ(TagXml(xml, "indIEDest"), "1") << xml;
    EXPECT_EQ(TagXml(xml, "CSOSN"), "101") << xml;
    EXPECT_EQ(TagXml(xml, "pCredSN"), "2.5600") << xml;
    EXPECT_EQ(TagXml(xml, "vCredICMSSN"), "7.14") << xml;
    EXPECT_EQ(TagXml(xml, "vNF"), "279.00");
    EXPECT_EQ(TagXml(xml, "infCpl").rfind("PERMITE O APROVEITAMENTO DO CRÉDITO DE ICMS NO VALOR DE R$ 7,14; CORRESPONDENTE À "
                                          "ALÍQUOTA DE 2,56%, NOS TERMOS DO ART. 23 DA LC 123/2006",
                                          0),
              0u)
        << xml;
}

// "Configurações" → "Tributação": a rule "Revenda ST" of the CSOSN 500 (PIS and COFINS 49), its
// SP row too; `referencia` its key.
void DiaDaLoja::RegraRevendaSt(std::string& referencia)
{
    NaConfiguracao<TfrmTributacao>("btnTributacao", [&](TfrmTributacao* regra) {
        Inserir(regra);
        DigitarTab(regra->edtDescricao, "Revenda ST");
        DigitarTab(regra->Entrada("edtCst_Pis_Sai"), "49");
        DigitarTab(regra->Entrada("edtCst_Cofins_Sai"), "49");
        EXPECT_EQ(regra->cbxTributacao_ItemEstado->currentText(), QStringLiteral("SP"));   // the shop's state first
        DigitarTab(regra->Entrada("edtTributacao_ItemCst_Icms"), "500");
        DigitarTab(regra->Entrada("edtTributacao_Itemcst_ICMS_Nao_Contribuinte"), "500");
        Gravar(regra);
    });
    for (const auto& r : Linhas("tributacao"))
        if (Texto(r, "descricao") == "Revenda ST") referencia = Texto(r, "referencia");
    ASSERT_FALSE(referencia.empty()) << mensagens();
}

// "Empresas": a bakery with its CNPJ and state registration, buying to resell ("0 - Normal").
void DiaDaLoja::PadariaContribuinte()
{
    auto* cliente = AbrirMenu<TfrmEmpresa>("btnMenuEmpresas");
    ASSERT_NE(cliente, nullptr);
    ASSERT_TRUE(EsperarAte([&] { return cliente->btnBuscar->isEnabled(); }, kLimite));
    Inserir(cliente);
    DigitarTab(cliente->edtRazaoSocial, QStringLiteral("PADARIA BOM PAO LTDA"));
    DigitarTab(cliente->edtCnpj, QStringLiteral("34.028.316/0001-03"));
    DigitarTab(cliente->cbxInscEstadual->lineEdit(), QStringLiteral("123.456.785.016"));
    // a company buying to resell: not the final consumer
    Escolher(cliente->cbxTipoConsumidor, QStringLiteral("0 - Normal"));
    DigitarTab(cliente->edtEnderecoCep, QStringLiteral("01310100"));
    ASSERT_TRUE(EsperarAte([&] { return !cliente->edtEnderecoLogradouro->text().isEmpty(); }, kLimite)) << mensagens();
    DigitarTab(cliente->edtEnderecoNumero, QStringLiteral("300"));
    Gravar(cliente);
}

// Goods whose ST the supplier retained: "Tributação" → a rule "Revenda ST" of the CSOSN 500;
// "CFOP" → 5.405 (the substituted seller's sale), bound to it; "Produtos" → a soft drink of that
// rule. Its sale to the bakery: the item keeps the CSOSN 500 with the CFOP 5405, no credit and
// none of the credit's text (the ST was paid before; LC 123/2006 art. 23 gives no credit on it).
void DiaDaLoja::VendaComStRetidaAntes()
{
    SCOPED_TRACE("Venda com ST retida antes");
    std::string regraSt;
    ASSERT_NO_FATAL_FAILURE(RegraRevendaSt(regraSt));
    const std::string serieRef = Texto(Linhas("cfop_seriemodelo").at(0), "referencia");
    NaConfiguracao<TfrmCfop>("btnCfop", [&](TfrmCfop* cfop) {
        Inserir(cfop);
        DigitarTab(cfop->edtCodigo, QStringLiteral("5405"));
        DigitarTab(cfop->edtSerieModelo_Ref, QString::fromStdString(serieRef));
        DigitarTab(cfop->edtTributacao_Ref, QString::fromStdString(regraSt));
        Gravar(cfop);
    });
    bool cfop5405 = false;
    for (const auto& c : Linhas("cfop")) cfop5405 = cfop5405 || Texto(c, "codigo") == "5.405-1";
    ASSERT_TRUE(cfop5405) << mensagens();
    TfrmProduto* produto = nullptr;
    ASSERT_NO_FATAL_FAILURE(NovoProduto("REFRIGERANTE COLA 2L", "7894900011517", "5,00", "8,50", produto));
    DigitarTab(produto->edtNcm, "22021000");
    DigitarTab(produto->edtCest, "0300700");
    Escolher(produto->cbxTributacao, "Revenda ST");
    Gravar(produto);

    std::set<std::string> antes;
    for (const auto& r : Linhas("registro")) antes.insert(Texto(r, "referencia"));
    TfrmRegistroCompleto* registros = nullptr;
    TfrmRegistroProduto* itens = nullptr;
    ASSERT_NO_FATAL_FAILURE(NovaVendaAteItens(QStringLiteral("PADARIA BOM PAO LTDA"), registros, itens));
    Digitar(itens->edtProduto, QStringLiteral("7894900011517"));
    Tab();
    ASSERT_TRUE(EsperarAte([&] { return itens->edtQuantidade->hasFocus(); }, kLimite)) << mensagens();
    Digitar(itens->edtQuantidade, QStringLiteral("6"));
    QTest::keyClick(itens->edtQuantidade, Qt::Key_Return);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    if (itens->edtDescontoItem->hasFocus()) QTest::keyClick(itens->edtDescontoItem, Qt::Key_Return);
    QApplication::processEvents();
    // 6 x 8,50
    EXPECT_EQ(registros->lblTotal->text(), QStringLiteral("51,00")) << mensagens();
    Clicar(registros->lblLateralAvancar);
    ASSERT_EQ(registros->tbcDados->currentWidget(), registros->tabComplemento) << mensagens();
    ASSERT_NO_FATAL_FAILURE(DuasParcelasEmBoleto(registros));
    Gravar(registros);
    // the bakery's second sale: its own row (the first one's is above it)
    std::int64_t venda = 0;
    for (const auto& r : Linhas("registro"))
        if (!antes.count(Texto(r, "referencia")) && (venda == 0 || std::stoll(Texto(r, "referencia")) < venda))
            venda = std::stoll(Texto(r, "referencia"));
    ASSERT_GT(venda, 0) << mensagens();
    registros = RegistrosNaLinha(venda);
    ASSERT_NE(registros, nullptr);
    TfrmRegistroNotaFiscal* nota = nullptr;
    ASSERT_NO_FATAL_FAILURE(PaginaDaNotaDoRegistro(registros, nota));
    const std::string xml = EmitirAteAutorizada(nota);
    ASSERT_FALSE(xml.empty()) << mensagens();
    EXPECT_EQ(TagXml(xml, "CFOP"), "5405") << xml;
    EXPECT_EQ(TagXml(xml, "CSOSN"), "500") << xml;
    EXPECT_EQ(xml.find("<pCredSN>"), std::string::npos) << xml;
    EXPECT_EQ(xml.find("PERMITE O APROVEITAMENTO"), std::string::npos) << xml;
    EXPECT_EQ(TagXml(xml, "vNF"), "51.00");
}
