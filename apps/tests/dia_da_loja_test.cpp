// A new shop's day, done as its user does it (the fixture in uDiaDaLoja.h): from an empty company
// to its first authorised invoice, then the rest of the day on the invoice it issued.
#include "uDiaDaLoja.h"

#include <QToolButton>

TEST_F(DiaDaLoja, UmDiaPeloMenu)
{
    ASSERT_NO_FATAL_FAILURE(Iniciar());
    ASSERT_NO_FATAL_FAILURE(CadastrosDaLoja());
    ASSERT_NO_FATAL_FAILURE(EstoqueDoProduto());
    ASSERT_NO_FATAL_FAILURE(VendaAteNotaEmitida());
    ASSERT_NO_FATAL_FAILURE(CartaCorrecaoEExportacao());
    ASSERT_NO_FATAL_FAILURE(BoletoEPix());
    ASSERT_NO_FATAL_FAILURE(MdfeDaNota());
    ASSERT_NO_FATAL_FAILURE(SpedFiscal());
    ASSERT_NO_FATAL_FAILURE(CancelamentoDaNota());
    ASSERT_NO_FATAL_FAILURE(VendaVarejoEOrcamento());
}

// The registrations a new shop makes before its first sale.
void DiaDaLoja::CadastrosDaLoja()
{
    // 1. "Minha Empresa": the address from the CEP, the number, the regime, the state registration.
    {
        SCOPED_TRACE("Minha Empresa");
        auto* empresa = AbrirMenu<TfrmMinhaEmpresa>("btnMenuMinhaEmpresa");
        ASSERT_NE(empresa, nullptr);
        ASSERT_TRUE(EsperarAte([&] { return !empresa->tbcPrincipal->isHidden(); }, kLimite)) << mensagens();
        DigitarTab(empresa->edtCep, "01310100");
        ASSERT_TRUE(EsperarAte([&] { return !empresa->edtLogradouro->text().isEmpty(); }, kLimite)) << mensagens();
        DigitarTab(empresa->edtNumero, "1000");
        Escolher(empresa->cbxRegime, "Simples Nacional");
        DigitarTab(empresa->edtInscEstadual, "110.042.490.114");
        Clicar(empresa->lblbtnGravar);
        EXPECT_NE(mensagens().find("Dados Cadastro de Empresa gravados com sucesso!"), std::string::npos) << mensagens();
        const auto linhas = Linhas("minhaempresa");
        ASSERT_EQ(linhas.size(), 1u);
        EXPECT_EQ(Texto(linhas[0], "regime"), "Simples Nacional");
        EXPECT_EQ(Texto(linhas[0], "uf"), "SP");
        EXPECT_EQ(Texto(linhas[0], "cod_Munic"), "3550308");
        EXPECT_EQ(Texto(linhas[0], "numero"), "1000");
    }

    // 2. "Configurações" → "Tributação": the rule of the shop's resale in its state, in the
    //    regime just saved (ICMS 102 typed, its origin completed), PIS and COFINS 49. The
    //    settings window is worked while it is open (opening it waits until it is closed).
    {
        SCOPED_TRACE("Tributação");
        NaConfiguracao<TfrmTributacao>("btnTributacao", [&](TfrmTributacao* regra) {
            Inserir(regra);
            DigitarTab(regra->edtDescricao, "Revenda");
            DigitarTab(regra->Entrada("edtCst_Pis_Sai"), "49");
            DigitarTab(regra->Entrada("edtCst_Cofins_Sai"), "49");
            // the basic item a new rule starts with is the shop's state: the only row it fills
            EXPECT_EQ(regra->cbxTributacao_ItemEstado->currentText(), QStringLiteral("SP"));
            DigitarTab(regra->Entrada("edtTributacao_ItemCst_Icms"), "102");
            DigitarTab(regra->Entrada("edtTributacao_Itemcst_ICMS_Nao_Contribuinte"), "102");
            Gravar(regra);
        });
        const auto regras = Linhas("tributacao");
        ASSERT_EQ(regras.size(), 1u) << mensagens();
        EXPECT_EQ(Texto(regras[0], "cst_Pis_Sai"), "49");
        bool sp = false;
        for (const auto& i : Linhas("tributacao_item"))
            if (Texto(i, "estado") == "SP") {
                sp = true;
                EXPECT_EQ(Texto(i, "cst_Icms"), "0102");
            }
        EXPECT_TRUE(sp) << mensagens();
    }

    // 3. "Produtos": the prices typed cost first, the NCM and the rule on the taxation tab.
    {
        SCOPED_TRACE("Produtos");
        TfrmProduto* produto = nullptr;
        ASSERT_NO_FATAL_FAILURE(NovoProduto("CAFE TORRADO 500G", "7896006716112", "18,50", "27,90", produto));
        EXPECT_EQ(produto->edtVenda->text(), QStringLiteral("27,90"));
        EXPECT_EQ(produto->edtMargemPreco->text(), QStringLiteral("50,81"));
        DigitarTab(produto->edtNcm, "09012100");
        Escolher(produto->cbxTributacao, "Revenda");
        Gravar(produto);
        const auto produtos = Linhas("produto");
        ASSERT_EQ(produtos.size(), 1u) << mensagens();
        EXPECT_EQ(Texto(produtos[0], "venda"), "27.9");
        EXPECT_EQ(Texto(produtos[0], "custo"), "18.5");
        EXPECT_EQ(Texto(produtos[0], "ncm"), "09012100");
        EXPECT_EQ(Texto(produtos[0], "codigoBarras"), "7896006716112");
    }

    // 4. "Empresas": the customer, its address from the CEP.
    {
        SCOPED_TRACE("Empresas");
        ASSERT_NO_FATAL_FAILURE(NovoCliente("MARIA DA SILVA", "529.982.247-25", "01310100", "20"));
        bool achou = false;
        for (const auto& e : Linhas("empresa"))
            if (Texto(e, "razaoSocial") == "MARIA DA SILVA") achou = true;
        EXPECT_TRUE(achou) << mensagens();
        bool endereco = false;
        for (const auto& e : Linhas("empresa_endereco"))
            if (Texto(e, "cep").find("01310") != std::string::npos) {
                endereco = true;
                EXPECT_EQ(Texto(e, "cod_Munic"), "3550308");
            }
        EXPECT_TRUE(endereco) << mensagens();
    }

    // 4b. "Configurações" → "Formas de Pagamento": how the customer pays (a new shop has none).
    {
        SCOPED_TRACE("Formas de Pagamento");
        NaConfiguracao<TfrmTipoDocumento>("btnTipoDocumento", [&](TfrmTipoDocumento* forma) {
            Inserir(forma);
            DigitarTab(forma->edtDescricao, "Boleto");
            Escolher(forma->cbxCreditoDebito, QStringLiteral("Crédito"));
            Gravar(forma);
        });
        bool achou = false;
        for (const auto& f : Linhas("TipoDocumento")) achou = achou || Texto(f, "descricao") == "Boleto";
        EXPECT_TRUE(achou) << mensagens();
    }

    // 4c. "Configurações" → "Série / Modelo / Número NF", then "CFOP": the shop's NF-e series and
    //     its sale of goods bought for resale (5.102), bound to that series and to the rule.
    {
        SCOPED_TRACE("Série e CFOP");
        NaConfiguracao<TfrmCfop_SerieModelo>("btnCfopSerieModelo", [&](TfrmCfop_SerieModelo* serie) {
            Inserir(serie);
            DigitarTab(serie->edtDescricao, "NF-e");
            DigitarTab(serie->edtSerie, "1");
            DigitarTab(serie->edtModelo, "55");
            DigitarTab(serie->edtNumeracao_Nf, "1");
            Gravar(serie);
        });
        const auto series = Linhas("cfop_seriemodelo");
        ASSERT_EQ(series.size(), 1u) << mensagens();
        EXPECT_EQ(Texto(series[0], "modelo"), "55");
        const std::string serieRef = Texto(series[0], "referencia");
        const std::string regraRef = Texto(Linhas("tributacao").at(0), "referencia");
        ASSERT_NO_FATAL_FAILURE(NovoCfop("5102"));
        const auto cfops = Linhas("cfop");
        ASSERT_EQ(cfops.size(), 1u) << mensagens();
        EXPECT_EQ(Texto(cfops[0], "codigo"), "5.102-1");
        EXPECT_EQ(Texto(cfops[0], "serieModelo_Ref"), serieRef);
        EXPECT_EQ(Texto(cfops[0], "tributacao_Ref"), regraRef);
    }
}

// The sale record typed by hand, its invoice page, "Emitir NF" up to "Emitida".
void DiaDaLoja::VendaAteNotaEmitida()
{
    // 5. "Registros" → "Inserir" → "Nova Venda": the customer picked, "Avançar", the product by its
    //    reference on one line and by its bar code on the next, as typed at the counter.
    {
        SCOPED_TRACE("Registros");
        TfrmRegistroCompleto* registros = nullptr;
        TfrmRegistroProduto* itens = nullptr;
        ASSERT_NO_FATAL_FAILURE(NovaVendaAteItens(QStringLiteral("MARIA DA SILVA"), registros, itens));
        const auto produtos = Linhas("produto");
        ASSERT_EQ(produtos.size(), 1u);
        const std::int64_t produto = produtos[0].at("referencia").get<std::int64_t>();
        for (const QString& codigo : {QString::number(produto), QStringLiteral("7896006716112")}) {
            SCOPED_TRACE(codigo.toStdString());
            gravador->Limpar();
            Digitar(itens->edtProduto, codigo);
            Tab();
            ASSERT_TRUE(EsperarAte([&] { return itens->edtQuantidade->hasFocus(); }, kLimite)) << mensagens();
            EXPECT_EQ(mensagens().find("Produto não existe."), std::string::npos) << mensagens();
            EXPECT_EQ(itens->TabelaItens().field("Produto_Ref").asInteger(), produto) << mensagens();
            QTest::keyClick(itens->edtQuantidade, Qt::Key_Return);   // quantity 1, the product's price
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            if (itens->edtDescontoItem->hasFocus()) QTest::keyClick(itens->edtDescontoItem, Qt::Key_Return);
            QApplication::processEvents();
        }
        EXPECT_EQ(registros->lblTotal->text(), QStringLiteral("55,80")) << mensagens();

        // "Avançar" to the complement, "Avançar" to the installments, paid by "Boleto".
        Clicar(registros->lblLateralAvancar);
        ASSERT_EQ(registros->tbcDados->currentWidget(), registros->tabComplemento) << mensagens();
        ASSERT_NO_FATAL_FAILURE(DuasParcelasEmBoleto(registros));

        // Saved: two installments of the record on the server.
        Gravar(registros);
        std::vector<nlohmann::json> venda;
        for (const auto& r : Linhas("registro"))
            if (Texto(r, "tipoRegistro") == "C") venda.push_back(r);
        ASSERT_EQ(venda.size(), 2u) << mensagens();

        // 6. The saved sale picked on the list, "Emitir Nota Fiscal": its invoice page.
        SCOPED_TRACE("Emitir Nota Fiscal");
        TfrmRegistroNotaFiscal* nota = nullptr;
        ASSERT_NO_FATAL_FAILURE(PaginaDaNota(registros, QStringLiteral("MARIA DA SILVA"), nota));
        EXPECT_EQ(mensagens(), "");
        EXPECT_EQ(nota->lblTValorTotal->text(), QStringLiteral("55,80")) << mensagens();

        // 7. "Emitir NF", confirmed; the DANFE offered and declined: authorised by the stand-in.
        SCOPED_TRACE("Emitir NF");
        gravador->Responder(mrSim);
        gravador->Responder(mrNao);
        Clicar(nota->lblEmitirNF);
        std::vector<nlohmann::json> notas;
        ASSERT_TRUE(EsperarAte([&] { notas = Linhas("notafiscal"); return !notas.empty() && Texto(notas[0], "status") != "" && !TLoading::Mostrado(); }, kLimite)) << mensagens();
        ASSERT_EQ(notas.size(), 1u) << mensagens();
        EXPECT_EQ(Texto(notas[0], "status"), "Emitida") << mensagens();
        EXPECT_EQ(Texto(notas[0], "chave").size(), 44u) << mensagens();
        EXPECT_FALSE(Texto(notas[0], "protocolo").empty()) << mensagens();
        EXPECT_EQ(Texto(notas[0], "registro_Ref"), Texto(venda[0], "referencia"));
    }
}

// "Produtos" → "Inserir": the description, unit "UN", the bar code, the prices typed cost first.
void DiaDaLoja::NovoProduto(const char* descricao, const char* barras, const char* custo, const char* venda, TfrmProduto*& produto)
{
    produto = AbrirMenu<TfrmProduto>("btnMenuProdutos");
    ASSERT_NE(produto, nullptr);
    ASSERT_TRUE(EsperarAte([&] { return produto->btnBuscar->isEnabled(); }, kLimite));
    Inserir(produto);
    DigitarTab(produto->edtDescricao, QString::fromUtf8(descricao));
    DigitarTab(produto->edtUnidade, QStringLiteral("UN"));
    DigitarTab(produto->edtCodigoBarras, QString::fromLatin1(barras));
    DigitarTab(produto->edtCusto, QString::fromLatin1(custo));
    DigitarTab(produto->edtVenda, QString::fromLatin1(venda));
}

// "Empresas" → "Inserir": a customer by CPF, the address from the CEP, the number.
void DiaDaLoja::NovoCliente(const char* nome, const char* cpf, const char* cep, const char* numero)
{
    auto* cliente = AbrirMenu<TfrmEmpresa>("btnMenuEmpresas");
    ASSERT_NE(cliente, nullptr);
    ASSERT_TRUE(EsperarAte([&] { return cliente->btnBuscar->isEnabled(); }, kLimite));
    Inserir(cliente);
    DigitarTab(cliente->edtRazaoSocial, QString::fromUtf8(nome));
    DigitarTab(cliente->edtCpf, QString::fromLatin1(cpf));
    DigitarTab(cliente->edtEnderecoCep, QString::fromLatin1(cep));
    ASSERT_TRUE(EsperarAte([&] { return !cliente->edtEnderecoLogradouro->text().isEmpty(); }, kLimite)) << mensagens();
    DigitarTab(cliente->edtEnderecoNumero, QString::fromLatin1(numero));
    Gravar(cliente);
}

// "Configurações" → "CFOP" → "Inserir": the code typed, bound to the shop's series and rule.
void DiaDaLoja::NovoCfop(const char* codigo) { CfopDaSerie(codigo, Texto(Linhas("tributacao").at(0), "referencia")); }

// "Registros" → "Inserir" → "Nova Venda": the customer picked, "Avançar" to the items, loaded.
void DiaDaLoja::NovaVendaAteItens(const QString& cliente, TfrmRegistroCompleto*& registros, TfrmRegistroProduto*& itens)
{
    registros = AbrirMenu<TfrmRegistroCompleto>("btnMenuRegistros");
    ASSERT_NE(registros, nullptr);
    ASSERT_TRUE(EsperarAte([&] { return registros->btnBuscar->isEnabled(); }, kLimite));
    Clicar(registros->lblbtnInserir);
    TLabelClicavel* novaVenda = nullptr;
    ASSERT_TRUE(EsperarAte([&] {
        novaVenda = frmPrincipal->findChild<TLabelClicavel*>(QStringLiteral("lblrtgNovaVenda"));
        return novaVenda && novaVenda->isVisible();
    }, kLimite)) << mensagens();
    Clicar(novaVenda);
    ASSERT_TRUE(EsperarAte([&] { return registros->isEmInsersao && !TLoading::Mostrado(); }, kLimite)) << mensagens();
    ASSERT_EQ(registros->tbcDados->currentWidget(), registros->tabEmpresa);
    ClicarLinha(registros->fEmpresa->lvwListagem, cliente);
    Clicar(registros->lblLateralAvancar);
    ASSERT_EQ(registros->tbcDados->currentWidget(), registros->tabProduto) << mensagens();
    itens = registros->findChild<TfrmRegistroProduto*>();
    ASSERT_NE(itens, nullptr);
    ASSERT_TRUE(EsperarAte([&] { return !itens->fProdutoConsulta->Carregando() && !TLoading::Mostrado(); }, kLimite));
}

void DiaDaLoja::NovaDevolucaoAteItens(const char* comando, const QString& empresa, TfrmRegistroCompleto*& registros,
                                      TfrmRegistroProduto*& itens)
{
    registros = AbrirMenu<TfrmRegistroCompleto>("btnMenuRegistros");
    ASSERT_NE(registros, nullptr);
    ASSERT_TRUE(EsperarAte([&] { return registros->btnBuscar->isEnabled(); }, kLimite));
    Clicar(registros->lblbtnInserir);
    TLabelClicavel* devolucao = nullptr;
    ASSERT_TRUE(EsperarAte([&] {
        devolucao = frmPrincipal->findChild<TLabelClicavel*>(QString::fromLatin1(comando));
        return devolucao && devolucao->isVisible();
    }, kLimite)) << mensagens();
    Clicar(devolucao);
    ASSERT_TRUE(EsperarAte([&] { return registros->isEmInsersao && !TLoading::Mostrado(); }, kLimite)) << mensagens();
    // the list holds the company of the record seen last: "Buscar" lists them all
    ASSERT_NO_FATAL_FAILURE(BuscarAte(registros->fEmpresa.data(), empresa));
    ClicarLinha(registros->fEmpresa->lvwListagem, empresa);
    Clicar(registros->lblLateralAvancar);
    ASSERT_EQ(registros->tbcDados->currentWidget(), registros->tabProduto) << mensagens();
    itens = registros->findChild<TfrmRegistroProduto*>();
    ASSERT_NE(itens, nullptr);
    ASSERT_TRUE(EsperarAte([&] { return !itens->fProdutoConsulta->Carregando() && !TLoading::Mostrado(); }, kLimite));
}

void DiaDaLoja::DevolucaoGravadaAteANota(const std::set<std::string>& antes, const QString& notaReferenciada,
                                         TfrmRegistroCompleto*& registros, TfrmRegistroNotaFiscal*& nota)
{
    for (int i = 0; i < 2; ++i) Clicar(registros->lblLateralAvancar);
    Gravar(registros);
    std::int64_t retorno = 0;
    for (const auto& r : Linhas("registro"))
        if (!antes.count(Texto(r, "referencia")) && Texto(r, "modeloRegistro") == "DV") retorno = std::stoll(Texto(r, "referencia"));
    ASSERT_GT(retorno, 0) << mensagens();
    registros = RegistrosNaLinha(retorno);
    ASSERT_NE(registros, nullptr);
    ASSERT_NO_FATAL_FAILURE(PaginaDaNotaDoRegistro(registros, nota));
    // the invoice page's layout is hosted in the records screen
    auto* buscar = frmPrincipal->findChild<QToolButton*>(QStringLiteral("btnEditNotaFiscal_Ref"));
    ASSERT_NE(buscar, nullptr);
    MostrarAbasDe(buscar);
    const bool escolheu = NaJanela<TfrmNotaFiscalCompleto>([&] { Clicar(buscar); }, [&](TfrmNotaFiscalCompleto* lista) {
        ClicarLinha(lista->lvwListagem, notaReferenciada);
        Clicar(lista->lblbtnOk);
    }, {.pronta = [](TfrmNotaFiscalCompleto* t) { return t->btnBuscar->isEnabled() && !TLoading::Mostrado(); }, .lacoProprio = false});
    ASSERT_TRUE(escolheu) << mensagens();
    ASSERT_TRUE(EsperarAte([&] { return !registros->FCalculandoNFe55 && !TLoading::Mostrado(); }, kLimite)) << mensagens();
}

// "Avançar" from the complement to the installments, paid by "Boleto" in two.
void DiaDaLoja::DuasParcelasEmBoleto(TfrmRegistroCompleto* registros)
{
    Clicar(registros->lblLateralAvancar);
    ASSERT_EQ(registros->tbcDados->currentWidget(), registros->tabParcela) << mensagens();
    auto* parcelas = registros->findChild<TfrmRegistroParcela*>();
    ASSERT_NE(parcelas, nullptr);
    Escolher(parcelas->cbxTipoDocumento_Desc, QStringLiteral("Boleto"));
    DigitarTab(parcelas->edtTipoDocumentoNumParcela, "2");
    Clicar(parcelas->btnReparcelar);
    EXPECT_EQ(parcelas->QuantidadeParcelas(), 2) << mensagens();
}

// "Emitir NF" on the invoice page, past the freight warning if one is raised, the DANFE offered
// and declined, up to the stand-in's answer: "Emitida", and the authorised XML ("" when none).
std::string DiaDaLoja::EmitirAteAutorizada(TfrmRegistroNotaFiscal* nota)
{
    const std::size_t notasAntes = Linhas("notafiscal").size();
    gravador->Responder(mrSim);
    gravador->Responder(mrSim);
    gravador->Responder(mrNao);
    Clicar(nota->lblEmitirNF);
    std::vector<nlohmann::json> notas;
    const bool respondida = EsperarAte([&] {
        notas = Linhas("notafiscal");
        return notas.size() > notasAntes && Texto(notas.back(), "status") != "" && !TLoading::Mostrado();
    }, kLimite);
    EXPECT_TRUE(respondida) << mensagens();
    if (!respondida) return {};
    EXPECT_EQ(Texto(notas.back(), "status"), "Emitida") << mensagens();
    gravador->Limpar();
    std::string xml;
    for (const auto& x : Linhas("repositorioxml"))
        if (Texto(x, "notaFiscal_Ref") == Texto(notas.back(), "referencia") && Texto(x, "tipo") == "Retorno_NFE") xml = Texto(x, "xml");
    return xml;
}

// The saved sale of that customer picked on the list, "Emitir Nota Fiscal", "Avançar" through
// the stored sale to its invoice page, computed.
void DiaDaLoja::PaginaDaNota(TfrmRegistroCompleto* registros, const QString& cliente, TfrmRegistroNotaFiscal*& nota)
{
    gravador->Limpar();
    ClicarLinha(registros->lvwListagem, cliente);
    ASSERT_NO_FATAL_FAILURE(PaginaDaNotaDoRegistro(registros, nota));
}

// "Emitir Nota Fiscal" on the record picked, "Avançar" through the stored sale to its invoice
// page, computed.
void DiaDaLoja::PaginaDaNotaDoRegistro(TfrmRegistroCompleto* registros, TfrmRegistroNotaFiscal*& nota)
{
    gravador->Limpar();
    Clicar(registros->lblbtnEmitirNotaFiscal);
    ASSERT_TRUE(EsperarAte([&] { return registros->rtgEdicao->isVisible() && !registros->rtgAguarde->isVisible() && !TLoading::Mostrado(); }, kLimite))
        << mensagens();
    ASSERT_TRUE(registros->fRegistroNotaFiscal->Visivel()) << mensagens();
    for (int i = 0; i < 4 && registros->tbcDados->currentWidget() != registros->tabNotaFiscal; ++i) {
        Clicar(registros->lblLateralAvancar);
        ASSERT_TRUE(EsperarAte([&] { return !registros->FCalculandoNFe55 && !TLoading::Mostrado(); }, kLimite)) << mensagens();
    }
    ASSERT_EQ(registros->tbcDados->currentWidget(), registros->tabNotaFiscal) << mensagens();
    nota = TelaAbaNotaFiscal(registros->fRegistroNotaFiscal.get());
    ASSERT_NE(nota, nullptr);
}
