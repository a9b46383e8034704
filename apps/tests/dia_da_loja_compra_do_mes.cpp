// A shop's month with a purchase from a supplier of the Simples Nacional, done as its user does it:
// the supplier's authorised NF-e (one item in KG with the ICMS charged by substitution) imported
// through "Importar Xml Entrada", then the month's three files made from their screens and read
// back: the supplier, its unit and its item as the note gave them.
#include "uDiaDaLoja.h"

#include <QToolButton>

#include <set>
#include <sstream>

#include "currency.h"
#include "uAmbienteQtTeste.h"
#include "uFrmAtualizaPreco.h"
#include "uFrmGerarSintegra.h"
#include "uFrmGerarSpedFiscal.h"
#include "uFrmGerarSpedPisCofins.h"
#include "uFrmImportacaoXml.h"
#include "uFrmImportacaoXmlPagamentoFrame.h"
#include "uFrmPlanoContas.h"
#include "schema_check.h"
#include "ufrmImportacaoXmlFrame.h"
#include "uNotaAssinadaTeste.h"

namespace {

// The lines of a file that start with "|<registro>|", each split at "|" (field 0 is the record).
std::vector<std::vector<std::string>> Registros(const std::string& texto, const std::string& registro)
{
    std::vector<std::vector<std::string>> r;
    std::istringstream linhas(texto);
    for (std::string l; std::getline(linhas, l);) {
        if (!l.empty() && l.back() == '\r') l.pop_back();
        if (l.rfind("|" + registro + "|", 0) != 0) continue;
        std::vector<std::string> campos;
        std::size_t a = 1;
        for (std::size_t b; (b = l.find('|', a)) != std::string::npos; a = b + 1) campos.push_back(l.substr(a, b - a));
        r.push_back(std::move(campos));
    }
    return r;
}

// The Sintegra lines of a record type (its first two characters).
std::vector<std::string> LinhasSintegra(const std::string& texto, const std::string& tipo)
{
    std::vector<std::string> r;
    std::istringstream linhas(texto);
    for (std::string l; std::getline(linhas, l);) {
        if (!l.empty() && l.back() == '\r') l.pop_back();
        if (l.rfind(tipo, 0) == 0) r.push_back(l);
    }
    return r;
}

std::string Aparado(const std::string& s)
{
    const auto a = s.find_first_not_of(' ');
    return a == std::string::npos ? std::string() : s.substr(a, s.find_last_not_of(' ') - a + 1);
}

} // namespace

// "Configurações": the payment form a shop pays its suppliers' slips with ("Boleto Fornecedor",
// a debit) and the account it books them to ("FORNECEDORES DE MERCADORIAS").
void DiaDaLoja::FormaEContaDoFornecedor()
{
    NaConfiguracao<TfrmTipoDocumento>("btnTipoDocumento", [&](TfrmTipoDocumento* forma) {
        Inserir(forma);
        DigitarTab(forma->edtDescricao, "Boleto Fornecedor");
        Escolher(forma->cbxCreditoDebito, QStringLiteral("Débito"));
        Escolher(forma->cbxformaPgtoNFe, QStringLiteral("15"));
        Gravar(forma);
    });
    NaConfiguracao<TfrmPlanoContas>("btnPlanoContas", [&](TfrmPlanoContas* plano) {
        Inserir(plano);
        DigitarTab(plano->edtDescricao, "FORNECEDORES DE MERCADORIAS");
        Escolher(plano->cbxTipo, QStringLiteral("Pagar"));
        Escolher(plano->cbxTipoConta, QStringLiteral("Efetiva"));
        Gravar(plano);
    });
    bool conta = false;
    for (const auto& c : Linhas("planocontas")) conta = conta || Texto(c, "descricao") == "FORNECEDORES DE MERCADORIAS";
    ASSERT_TRUE(conta) << mensagens();
}

// "Minha Empresa": the shop's regime chosen and saved.
void DiaDaLoja::RegimeDaLoja(const char* regime)
{
    auto* empresa = AbrirMenu<TfrmMinhaEmpresa>("btnMenuMinhaEmpresa");
    ASSERT_NE(empresa, nullptr);
    ASSERT_TRUE(EsperarAte([&] { return !empresa->tbcPrincipal->isHidden(); }, kLimite)) << mensagens();
    Escolher(empresa->cbxRegime, regime);
    Clicar(empresa->lblbtnGravar);
    ASSERT_EQ(Texto(Linhas("minhaempresa").at(0), "regime"), regime) << mensagens();
}

TEST_F(DiaDaLoja, CompraDoSimplesNosArquivosDoMes)
{
    ASSERT_NO_FATAL_FAILURE(Iniciar());
    ASSERT_NO_FATAL_FAILURE(CadastrosDaLoja());
    ASSERT_NO_FATAL_FAILURE(CompraDeFornecedorDoSimples());
    ASSERT_NO_FATAL_FAILURE(ArquivosDoMesComACompra());
}

void DiaDaLoja::CfopDaSerie(const char* codigo, const std::string& regra)
{
    const std::string serie = Texto(Linhas("cfop_seriemodelo").at(0), "referencia");
    NaConfiguracao<TfrmCfop>("btnCfop", [&](TfrmCfop* cfop) {
        Inserir(cfop);
        DigitarTab(cfop->edtCodigo, QString::fromLatin1(codigo));
        DigitarTab(cfop->edtSerieModelo_Ref, QString::fromStdString(serie));
        if (!regra.empty()) DigitarTab(cfop->edtTributacao_Ref, QString::fromStdString(regra));
        Gravar(cfop);
    });
    const std::string pontuado = std::string(1, codigo[0]) + "." + (codigo + 1);
    bool registrado = false;
    for (const auto& c : Linhas("cfop")) registrado = registrado || Texto(c, "codigo").rfind(pontuado, 0) == 0;
    ASSERT_TRUE(registrado) << codigo << " " << mensagens();
}

void DiaDaLoja::ImportarCompra(const char* xml, const QString& razao, const std::function<void(TFrmImportacaoXml*)>& conferir,
                               const std::string& regraDoItem)
{
    const std::string regra = regraDoItem.empty() ? Texto(Linhas("tributacao").at(0), "referencia") : regraDoItem;
    const std::string arquivo =
        teste::ArquivoNFeAutorizada(std::string(QUORVEL_RAIZ) + "/apps/tests/dados/" + xml, lugares.root() / "notas", xml);
    gravador->Limpar();
    ASSERT_NO_FATAL_FAILURE(ImportarXmlPeloMenu(arquivo, [&](TFrmImportacaoXml* tela) {
        ASSERT_TRUE(EsperarAte([&] { return tela->ListaImportacaoXmlFrame.size() == 1 && !TLoading::Mostrado(); }, kLimite))
            << mensagens();
        EXPECT_EQ(tela->edtEmpresa_Razao->text(), razao);
        TfrmImportacaoXmlFrame* linha = tela->ListaImportacaoXmlFrame[0].Frame;
        ASSERT_NO_FATAL_FAILURE(conferir(tela));
        // The installment's payment first, then the item's rule, then back to the payment: what was
        // picked stays.
        ClicarAba(tela->tabPrincipal, QStringLiteral("Pagamento (F4)"));
        ASSERT_EQ(tela->ListaImportacaoXmlPagamentoFrame.size(), 1u);
        TFrmImportacaoXmlPagamentoFrame* parcela = tela->ListaImportacaoXmlPagamentoFrame[0].Frame;
        Escolher(parcela->cbxPagTipoDocumento, QStringLiteral("Boleto Fornecedor"));
        Escolher(parcela->cbxPagClassificacaoConta, QStringLiteral("FORNECEDORES DE MERCADORIAS"));
        ClicarAba(tela->tabPrincipal, QStringLiteral("Itens (F3)"));
        const QString tributacao = linha->edtTributacao->text().trimmed();
        if (regraDoItem.empty() ? (tributacao.isEmpty() || tributacao == QStringLiteral("0"))
                                : tributacao != QString::fromStdString(regra))
            DigitarTab(linha->edtTributacao, QString::fromStdString(regra));
        ClicarAba(tela->tabPrincipal, QStringLiteral("Pagamento (F4)"));
        EXPECT_TRUE(parcela->cbxPagTipoDocumento->currentText().contains(QStringLiteral("Boleto Fornecedor")))
            << parcela->cbxPagTipoDocumento->currentText().toStdString();
        EXPECT_TRUE(parcela->cbxPagClassificacaoConta->currentText().contains(QStringLiteral("FORNECEDORES DE MERCADORIAS")))
            << parcela->cbxPagClassificacaoConta->currentText().toStdString();
        // After the save the new cost may be offered for the price: left as it is.
        (void)NaJanela<TFrmAtualizaPreco>([&] { Clicar(tela->btnGravarNF.lbl); }, [](TFrmAtualizaPreco*) {}, {.lacoProprio = false});
        ASSERT_TRUE(EsperarAte([&] { return !tela->isVisible(); }, kLimite)) << mensagens();
    }));
    EXPECT_NE(mensagens().find("Nota Fiscal importada com sucesso"), std::string::npos) << mensagens();
}

void DiaDaLoja::ContadorDoSped(TfrmGerarSpedFiscal* sped)
{
    DigitarTab(sped->edtContador_Nome, QStringLiteral("Ana Contadora"));
    DigitarTab(sped->edtContador_Cpf, QStringLiteral("529.982.247-25"));
    DigitarTab(sped->edtContador_Crc, QStringLiteral("SP123456"));
    DigitarTab(sped->edtContador_Email, QStringLiteral("ana@contab.com.br"));
    DigitarTab(sped->edtContador_CEP, QStringLiteral("01310100"));
    ASSERT_TRUE(EsperarAte([&] { return !sped->edtContador_Logradouro->text().isEmpty(); }, kLimite)) << mensagens();
}

// "Configurações": the CFOP of a purchase with ICMS-ST (1.403, without a rule), a payment form and an account to
// pay suppliers from. "Nota Fiscal" → "Importar Xml Entrada": FIMATEC's NF-e 30 (a Simples Nacional
// supplier, CRT 1, 25 KG of knit fabric, NCM 60063310, CSOSN 202 with 36,00 of ST), its item
// registered as a new product with the shop's rule, "Gravar NF". On the server: the supplier as a
// supplier of the Simples Nacional with its main address from the note (active), the purchase item
// in KG with its NCM and the entry CFOP 1.403, the product in KG.
void DiaDaLoja::CompraDeFornecedorDoSimples()
{
    SCOPED_TRACE("Compra de fornecedor do Simples");
    // 1.403 takes only a rule with ST, which the shop has none of: registered without a rule.
    ASSERT_NO_FATAL_FAILURE(CfopDaSerie("1403"));
    ASSERT_NO_FATAL_FAILURE(FormaEContaDoFornecedor());
    ASSERT_NO_FATAL_FAILURE(ImportarCompra("nfe_fornecedor_simples_st.xml", QStringLiteral("FIMATEC TEXTIL LTDA"),
                                           [&](TFrmImportacaoXml* tela) {
                                               TfrmImportacaoXmlFrame* linha = tela->ListaImportacaoXmlFrame[0].Frame;
                                               EXPECT_TRUE(linha->cbxCfop->currentText().startsWith(QStringLiteral("1.403")))
                                                   << linha->cbxCfop->currentText().toStdString();
                                           }));

    std::string fornecedor;
    for (const auto& e : Linhas("empresa"))
        if (Texto(e, "razaoSocial") == "FIMATEC TEXTIL LTDA") {
            fornecedor = Texto(e, "referencia");
            EXPECT_EQ(Texto(e, "tipo"), "Fornecedor") << e.dump();
            EXPECT_EQ(Texto(e, "simples"), "S") << e.dump();
        }
    ASSERT_FALSE(fornecedor.empty()) << mensagens();
    std::vector<nlohmann::json> enderecos;
    for (const auto& a : Linhas("empresa_endereco"))
        if (Texto(a, "empresa_Ref") == fornecedor) enderecos.push_back(a);
    ASSERT_EQ(enderecos.size(), 1u) << mensagens();
    EXPECT_EQ(Texto(enderecos[0], "tipo"), "Principal") << enderecos[0].dump();
    EXPECT_EQ(Texto(enderecos[0], "status"), "Ativo") << enderecos[0].dump();
    EXPECT_EQ(Texto(enderecos[0], "logradouro"), "Rua Joaquim Carlos") << enderecos[0].dump();
    EXPECT_EQ(Texto(enderecos[0], "estado"), "SP") << enderecos[0].dump();

    std::string produto;
    for (const auto& i : Linhas("registro_item"))
        if (Texto(i, "operacao") == "1.403") {
            produto = Texto(i, "produto_Ref");
            EXPECT_EQ(Texto(i, "unidade"), "KG") << i.dump();
            EXPECT_EQ(Texto(i, "ncm"), "60063310") << i.dump();
        }
    ASSERT_FALSE(produto.empty()) << mensagens();
    for (const auto& p : Linhas("produto"))
        if (Texto(p, "referencia") == produto) {
            EXPECT_EQ(Texto(p, "unidade"), "KG") << p.dump();
            EXPECT_EQ(Texto(p, "ncm"), "60063310") << p.dump();
        }
}

// A Simples Nacional shop's goods bought with the ST retained, resold and partly sent back, as
// its user does it. "Configurações": a rule "Revenda ST" of the CSOSN 500, the CFOPs of the
// purchase (1.403), of the resale (5.405) and of the return to the supplier (5.411), the last two
// bound to it. "Importar Xml Entrada": FIMATEC's NF-e 31 (CSOSN 202: 24 soft drinks at 5,00,
// ST base 168,00 = 120,00 + 40 %, ST 168,00 x 18 % - 120,00 x 18 % = 8,64), its item a new
// product of that rule: the product holds the purchase's figures per unit, base 7,00, ST 0,36
// and the substitute's own ICMS, which the CSOSN 202 does not state, 168,00 x 18 % - 8,64 =
// 21,60 over 24 = 0,90. 10 sold to the bakery (5.405): ICMSSN500 with vBCSTRet 70,00, pST 18,
// vICMSSubstituto 9,00, vICMSSTRet 3,60. "Nova Devolução (Saida)" of 4 to the supplier, the
// purchase's note picked as the one referenced: CFOP 5.411, finNFe 4, the supplier's key, and its
// ST repeated for the 4 units (28,00 and 1,44) in a CSOSN 900, total 20,00 + 1,44 = 21,44. Each
// authorised XML valid against the official schemas.
TEST_F(DiaDaLoja, CompraDoSimplesRevendidaEDevolvidaAoFornecedor)
{
    if (std::string(QUORVEL_FIXTURES).empty()) GTEST_SKIP() << "fixtures ausentes";
    ASSERT_NO_FATAL_FAILURE(Iniciar());
    ASSERT_NO_FATAL_FAILURE(CadastrosDaLoja());
    std::string regraSt;
    ASSERT_NO_FATAL_FAILURE(RegraRevendaSt(regraSt));
    for (const auto& [codigo, regra] : {std::pair<const char*, std::string>{"1403", ""}, {"5405", regraSt}, {"5411", regraSt}}) {
        SCOPED_TRACE(codigo);
        ASSERT_NO_FATAL_FAILURE(CfopDaSerie(codigo, regra));
        const std::string pontuado = std::string(1, codigo[0]) + "." + (codigo + 1) + "-1";
        bool achou = false;
        for (const auto& c : Linhas("cfop")) achou = achou || Texto(c, "codigo") == pontuado;
        ASSERT_TRUE(achou) << mensagens();
    }
    ASSERT_NO_FATAL_FAILURE(FormaEContaDoFornecedor());

    // The purchase.
    const std::string chaveCompra = "35261258716523000119550010000000311000000310";
    {
        SCOPED_TRACE("Compra");
        ASSERT_NO_FATAL_FAILURE(ImportarCompra("nfe_fornecedor_simples_st_revenda.xml", QStringLiteral("FIMATEC TEXTIL LTDA"),
                                               [&](TFrmImportacaoXml* tela) {
                                                   TfrmImportacaoXmlFrame* linha = tela->ListaImportacaoXmlFrame[0].Frame;
                                                   EXPECT_TRUE(linha->cbxCfop->currentText().startsWith(QStringLiteral("1.403")))
                                                       << linha->cbxCfop->currentText().toStdString();
                                               },
                                               regraSt));
        EXPECT_NE(mensagens().find("Nota Fiscal importada com sucesso"), std::string::npos) << mensagens();
    }
    std::string produto;
    for (const auto& p : Linhas("produto"))
        if (Texto(p, "codigoBarras") == "7894900011517") produto = Texto(p, "referencia");
    ASSERT_FALSE(produto.empty()) << mensagens();
    for (const auto& p : Linhas("produto"))
        if (Texto(p, "referencia") == produto) {
            EXPECT_EQ(Currency::parse(Texto(p, "bC_ST_Ret")), Currency::parse("7")) << p.dump();
            EXPECT_EQ(Currency::parse(Texto(p, "iCMS_ST_Ret")), Currency::parse("0.36")) << p.dump();
            EXPECT_EQ(Currency::parse(Texto(p, "iCMS_Substituto")), Currency::parse("0.9")) << p.dump();
            EXPECT_EQ(Texto(p, "tributacao_Ref"), regraSt) << p.dump();
        }
    // "Produtos": the new product's sale price.
    {
        SCOPED_TRACE("Preço de venda");
        auto* cadastro = AbrirMenu<TfrmProduto>("btnMenuProdutos");
        ASSERT_NE(cadastro, nullptr);
        ASSERT_TRUE(EsperarAte([&] { return cadastro->btnBuscar->isEnabled() && !TLoading::Mostrado(); }, kLimite));
        // the list opened before the import: "Buscar" reads it again
        ASSERT_NO_FATAL_FAILURE(BuscarAte(cadastro, QStringLiteral("Refrigerante cola 2L")));
        ClicarLinha(cadastro->lvwListagem, QStringLiteral("Refrigerante cola 2L"));
        Clicar(cadastro->lblbtnAlterar);
        ASSERT_TRUE(EsperarAte([&] { return cadastro->isEmEdicao && !TLoading::Mostrado(); }, kLimite)) << mensagens();
        DigitarTab(cadastro->edtVenda, QStringLiteral("8,50"));
        Gravar(cadastro);
        for (const auto& p : Linhas("produto"))
            if (Texto(p, "referencia") == produto) {
                EXPECT_EQ(Currency::parse(Texto(p, "venda")), Currency::parse("8.5")) << p.dump();
            }
    }

    // The item typed on the items' page: the product by its bar code, the quantity and the price.
    auto digitarItem = [&](TfrmRegistroProduto* itens, const char* quantidade, const char* preco) {
        Digitar(itens->edtProduto, QStringLiteral("7894900011517"));
        Tab();
        ASSERT_TRUE(EsperarAte([&] { return itens->edtQuantidade->hasFocus(); }, kLimite)) << mensagens();
        Digitar(itens->edtQuantidade, QString::fromLatin1(quantidade));
        QTest::keyClick(itens->edtQuantidade, Qt::Key_Return);
        ASSERT_TRUE(EsperarAte([&] { return itens->edtValorUnitario->hasFocus(); }, kLimite)) << mensagens();
        Digitar(itens->edtValorUnitario, QString::fromLatin1(preco));
        QTest::keyClick(itens->edtValorUnitario, Qt::Key_Return);
        if (itens->edtDescontoItem->hasFocus()) QTest::keyClick(itens->edtDescontoItem, Qt::Key_Return);
        QApplication::processEvents();
    };

    // The resale to a company.
    {
        SCOPED_TRACE("Revenda");
        ASSERT_NO_FATAL_FAILURE(PadariaContribuinte());

        TfrmRegistroCompleto* registros = nullptr;
        TfrmRegistroProduto* itens = nullptr;
        ASSERT_NO_FATAL_FAILURE(NovaVendaAteItens(QStringLiteral("PADARIA BOM PAO LTDA"), registros, itens));
        ASSERT_NO_FATAL_FAILURE(digitarItem(itens, "10", "8,50"));
        EXPECT_EQ(registros->lblTotal->text(), QStringLiteral("85,00")) << mensagens();
        Clicar(registros->lblLateralAvancar);
        ASSERT_EQ(registros->tbcDados->currentWidget(), registros->tabComplemento) << mensagens();
        ASSERT_NO_FATAL_FAILURE(DuasParcelasEmBoleto(registros));
        Gravar(registros);
        TfrmRegistroNotaFiscal* nota = nullptr;
        ASSERT_NO_FATAL_FAILURE(PaginaDaNota(registros, QStringLiteral("PADARIA BOM PAO LTDA"), nota));
        const std::string xml = EmitirAteAutorizada(nota);
        ASSERT_FALSE(xml.empty()) << mensagens();
        EXPECT_EQ(qv::server::testing::schemaErrors(xml, "procNFe_v4.00.xsd"), "");
        EXPECT_EQ(TagXml(xml, "CFOP"), "5405") << xml;
        EXPECT_EQ(TagXml(xml, "CSOSN"), "500") << xml;
        EXPECT_EQ(TagXml(xml, "vBCSTRet"), "70.00") << xml;
        EXPECT_EQ(TagXml(xml, "pST"), "18.0000") << xml;
        EXPECT_EQ(TagXml(xml, "vICMSSubstituto"), "9.00") << xml;
        EXPECT_EQ(TagXml(xml, "vICMSSTRet"), "3.60") << xml;
        EXPECT_EQ(TagXml(xml, "vNF"), "85.00") << xml;
    }

    // 4 units back to the supplier.
    SCOPED_TRACE("Devolução ao fornecedor");
    std::set<std::string> antes;
    for (const auto& r : Linhas("registro")) antes.insert(Texto(r, "referencia"));
    TfrmRegistroCompleto* registros = nullptr;
    TfrmRegistroProduto* itens = nullptr;
    ASSERT_NO_FATAL_FAILURE(NovaDevolucaoAteItens("lblrtgNovaDevolSaida", QStringLiteral("FIMATEC TEXTIL LTDA"), registros, itens));
    ASSERT_NO_FATAL_FAILURE(digitarItem(itens, "4", "5,00"));
    // the supplier's note, the one imported (the list shows no company name for it)
    TfrmRegistroNotaFiscal* nota = nullptr;
    ASSERT_NO_FATAL_FAILURE(DevolucaoGravadaAteANota(antes, QStringLiteral("Importada"), registros, nota));
    EXPECT_TRUE(nota->cbxCfopDescricao->currentText().startsWith(QStringLiteral("5.411"))) << nota->cbxCfopDescricao->currentText().toStdString();
    EXPECT_EQ(nota->edtNotaFiscalReferenciada->text(), QStringLiteral("31")) << mensagens();
    EXPECT_EQ(nota->lblTValorTotal->text(), QStringLiteral("21,44")) << mensagens();

    const std::string xml = EmitirAteAutorizada(nota);
    ASSERT_FALSE(xml.empty()) << mensagens();
    EXPECT_EQ(qv::server::testing::schemaErrors(xml, "procNFe_v4.00.xsd"), "");
    EXPECT_EQ(TagXml(xml, "refNFe"), chaveCompra) << xml;
    EXPECT_EQ(TagXml(xml, "finNFe"), "4") << xml;
    EXPECT_EQ(TagXml(xml, "tpNF"), "1") << xml;
    EXPECT_EQ(TagXml(xml, "CFOP"), "5411") << xml;
    EXPECT_EQ(TagXml(xml, "vProd"), "20.00") << xml;
    EXPECT_EQ(TagXml(xml, "CSOSN"), "900") << xml;
    EXPECT_EQ(TagXml(xml, "vBCST"), "28.00") << xml;
    EXPECT_EQ(TagXml(xml, "pICMSST"), "18.0000") << xml;
    EXPECT_EQ(TagXml(xml, "vICMSST"), "1.44") << xml;
    EXPECT_EQ(TagXml(xml, "vST"), "1.44") << xml;
    EXPECT_EQ(TagXml(xml, "vNF"), "21.44") << xml;
    EXPECT_EQ(xml.find("<pCredSN>"), std::string::npos) << xml;
}

// A request screen of the month's files opened from the invoice list ("Gerar Sped Fiscal", "Gerar
// Sintegra", "Gerar Sped Contribuições"): `passos` with it once its data is in, the month of
// `dia`, "Gerar", the job followed to its end. The text of the file it downloaded.
template <class T>
std::string DiaDaLoja::ArquivoDoMes(const char* comando, const QDate& dia, const std::function<void(T*)>& passos)
{
    auto* lista = AbrirMenu<TfrmNotaFiscalCompleto>("btnMenuNotaFiscal");
    EXPECT_NE(lista, nullptr);
    if (!lista) return {};
    EXPECT_TRUE(EsperarAte([&] { return lista->btnBuscar->isEnabled() && !TLoading::Mostrado(); }, kLimite)) << mensagens();
    TLabelClicavel* botao = lista->Comandos.at(QString::fromUtf8(comando)).lbl;
    lista->scrComandos->ensureWidgetVisible(botao);
    gravador->Limpar();
    std::string arquivo;
    bool visto = false;
    {
        AoAbrirModal<T> tela([&](T* t) {
            visto = true;
            struct Fechar {
                QWidget* w;
                ~Fechar() { w->close(); }
            } fechar{t};
            ASSERT_TRUE(EsperarAte([&] { return !TLoading::Mostrado(); }, kLimite)) << mensagens();
            t->edtMesAno->setDate(QDate(dia.year(), dia.month(), 1));
            passos(t);
            gravador->Responder(mrSim);
            Clicar(t->lblbtnGravar);
            ASSERT_TRUE(EsperarAte([&] {
                return !t->Gerando() && !TLoading::Mostrado() &&
                       (mensagens().find("gerado com sucesso") != std::string::npos ||
                        mensagens().find("Erro ao Gerar") != std::string::npos);
            }, kLimite)) << mensagens();
            EXPECT_NE(mensagens().find("gerado com sucesso"), std::string::npos) << comando << ": " << mensagens();
            arquivo = t->ArquivoBaixado;
        });
        Clicar(botao);
    }
    EXPECT_TRUE(visto) << comando << " " << mensagens();
    EXPECT_FALSE(arquivo.empty()) << comando << " " << mensagens();
    if (arquivo.empty()) return {};
    std::ifstream entrada(arquivo, std::ios::binary);
    std::stringstream texto;
    texto << entrada.rdbuf();
    return texto.str();
}

// The shop of the Lucro Presumido ("Minha Empresa"), so that all three files are its. The month
// of the note's entry: the SPED Fiscal with the accountant typed, the EFD-Contribuições and the
// Sintegra, each made from its screen. Read back: the supplier's 0150 with its address, CEP-less
// as the layout has it, the unit's 0190, the item's 0200 and the purchase's C170 in KG with the
// NCM; Sintegra's record 50 of the purchase from SP and its item's record 75 with NCM and unit.
void DiaDaLoja::ArquivosDoMesComACompra()
{
    SCOPED_TRACE("Arquivos do mês com a compra");
    ASSERT_NO_FATAL_FAILURE(RegimeDaLoja("Lucro Presumido"));
    std::string nota, fornecedor, produto;
    for (const auto& n : Linhas("notafiscal"))
        if (Texto(n, "chave").find("35261258716523000119550010000000301000000305") != std::string::npos) nota = Texto(n, "dataCadastro");
    for (const auto& e : Linhas("empresa"))
        if (Texto(e, "razaoSocial") == "FIMATEC TEXTIL LTDA") fornecedor = Texto(e, "referencia");
    for (const auto& i : Linhas("registro_item"))
        if (Texto(i, "operacao") == "1.403") produto = Texto(i, "produto_Ref");
    ASSERT_FALSE(fornecedor.empty() || produto.empty()) << mensagens();
    // The month of the entry (the stand-in's date of it, so that a run across midnight asks the right one).
    const QDate dia = QDate::fromString(QString::fromStdString(nota.substr(0, std::min<std::size_t>(nota.size(), 10))), Qt::ISODate);
    ASSERT_TRUE(dia.isValid()) << nota;

    const std::string fiscal = ArquivoDoMes<TfrmGerarSpedFiscal>("Gerar Sped Fiscal", dia, [&](TfrmGerarSpedFiscal* sped) {
        ASSERT_TRUE(EsperarAte([&] { return sped->EmpresaCarregada() && !TLoading::Mostrado(); }, kLimite)) << mensagens();
        if (sped->chkInventario->isChecked()) Clicar(sped->chkInventario);
        ASSERT_NO_FATAL_FAILURE(ContadorDoSped(sped));
    });
    const std::string contribuicoes = ArquivoDoMes<TfrmGerarSpedPisCofins>(
        "Gerar Sped Contribuições", dia, [&](TfrmGerarSpedPisCofins* sped) {
            ASSERT_TRUE(EsperarAte([&] { return sped->EmpresaCarregada() && !TLoading::Mostrado(); }, kLimite)) << mensagens();
        });
    const std::string sintegra = ArquivoDoMes<TfrmGerarSintegra>("Gerar Sintegra", dia, [&](TfrmGerarSintegra* s) {
        if (s->chkReg74Inventario->isChecked()) Clicar(s->chkReg74Inventario);
    });

    // SPED Fiscal: 0150 COD_PART, NOME, COD_PAIS, CNPJ, CPF, IE, COD_MUN, SUFRAMA, END, NUM, COMPL, BAIRRO.
    const std::vector<std::string> participante{"0150", fornecedor, "FIMATEC TEXTIL LTDA", "01058", "58716523000119", "",
                                                "112006603110", "3550308", "", "Rua Joaquim Carlos", "1200", "Galpao 2", "Pari"};
    for (const auto& [nome, texto] : {std::pair<const char*, const std::string*>{"Sped Fiscal", &fiscal},
                                      {"Sped Contribuições", &contribuicoes}}) {
        SCOPED_TRACE(nome);
        ASSERT_FALSE(texto->empty());
        std::vector<std::string> achado;
        for (const auto& r : Registros(*texto, "0150"))
            if (r.at(1) == fornecedor) achado = r;
        EXPECT_EQ(achado, participante) << *texto;
        // 0100: the accountant has no telephone: FONE stays empty.
        const auto contador = Registros(*texto, "0100");
        ASSERT_EQ(contador.size(), 1u) << *texto;
        ASSERT_GE(contador[0].size(), 11u) << *texto;
        EXPECT_EQ(contador[0][10], "") << *texto;
        bool kg = false;
        for (const auto& r : Registros(*texto, "0190")) kg = kg || (r.size() > 1 && r[1] == "KG");
        EXPECT_TRUE(kg) << *texto;
        std::vector<std::string> item;
        for (const auto& r : Registros(*texto, "0200"))
            if (r.at(1) == produto) item = r;
        // 0200 COD_ITEM, DESCR_ITEM, COD_BARRA, COD_ANT_ITEM, UNID_INV, TIPO_ITEM, COD_NCM
        ASSERT_GE(item.size(), 8u) << *texto;
        EXPECT_EQ(item[5], "KG") << *texto;
        EXPECT_EQ(item[7], "60063310") << *texto;
        std::vector<std::string> c170;
        for (const auto& r : Registros(*texto, "C170"))
            if (r.at(2) == produto) c170 = r;
        // C170 NUM_ITEM, COD_ITEM, DESCR_COMPL, QTD, UNID
        ASSERT_GE(c170.size(), 6u) << *texto;
        EXPECT_EQ(c170[5], "KG") << *texto;
    }
    // The C170 of the SPED Fiscal says the entry CFOP the import kept.
    bool cfop = false;
    for (const auto& r : Registros(fiscal, "C170"))
        for (const std::string& campo : r) cfop = cfop || campo == "1403";
    EXPECT_TRUE(cfop) << fiscal;

    // Sintegra: record 50 of the purchase (CNPJ 14, IE 14, date 8, UF 2, ...), record 75 of its
    // item (dates 16, code 14, NCM 8, description 53, unit 6, ...).
    ASSERT_FALSE(sintegra.empty());
    bool compra = false;
    for (const std::string& l : LinhasSintegra(sintegra, "50"))
        if (l.substr(2, 14) == "58716523000119") {
            compra = true;
            EXPECT_EQ(l.substr(38, 2), "SP") << l;
        }
    EXPECT_TRUE(compra) << sintegra;
    bool item = false;
    for (const std::string& l : LinhasSintegra(sintegra, "75"))
        if (Aparado(l.substr(18, 14)) == produto) {
            item = true;
            EXPECT_EQ(l.substr(32, 8), "60063310") << l;
            EXPECT_EQ(Aparado(l.substr(93, 6)), "KG") << l;
        }
    EXPECT_TRUE(item) << sintegra;
}

// An industry's month: "Minha Empresa" of the Lucro Presumido; "Configurações" → the CFOP of a
// purchase for production (1.101), a payment form and an account; "Nota Fiscal" → "Importar Xml
// Entrada": an industrial supplier's NF-e 31 (100 KG of cotton yarn at 10,00 for production, ICMS
// 18 % and IPI 10 % of 100,00 under its exit situation 50), "Gravar NF". "Gerar Sped Fiscal" for
// the month of the entry, the establishment "0 - Industrial" in its first month here with 12,30 of
// IPI brought from before. Read back: the purchase's C170 with the IPI credit (situation 00, base
// 1.000,00, rate 10, 100,00), E510 of 1101/00 with the accounting value 1.000,00 + 100,00 =
// 1.100,00, and E520 carrying 12,30 + 100,00 = 112,30 (no exit debited).
TEST_F(DiaDaLoja, CompraDaIndustriaComCreditoDeIpi)
{
    ASSERT_NO_FATAL_FAILURE(Iniciar());
    ASSERT_NO_FATAL_FAILURE(CadastrosDaLoja());
    ASSERT_NO_FATAL_FAILURE(RegimeDaLoja("Lucro Presumido"));
    ASSERT_NO_FATAL_FAILURE(CfopDaSerie("1101"));
    ASSERT_NO_FATAL_FAILURE(FormaEContaDoFornecedor());
    ASSERT_NO_FATAL_FAILURE(ImportarCompra("nfe_fornecedor_industria_ipi.xml", QStringLiteral("FIACAO PAULISTA INDUSTRIA LTDA"),
                                           [&](TFrmImportacaoXml* tela) {
                                               TfrmImportacaoXmlFrame* linha = tela->ListaImportacaoXmlFrame[0].Frame;
                                               if (!linha->cbxCfop->currentText().startsWith(QStringLiteral("1.101")))
                                                   Escolher(linha->cbxCfop, QStringLiteral("1.101"));
                                           }));
    std::string nota, produto;
    for (const auto& n : Linhas("notafiscal"))
        if (Texto(n, "chave").find("35261261234567000117550010000000311000000315") != std::string::npos) nota = Texto(n, "dataCadastro");
    for (const auto& i : Linhas("registro_item"))
        if (Texto(i, "operacao") == "1.101") {
            produto = Texto(i, "produto_Ref");
            EXPECT_EQ(Texto(i, "cst_Ipi"), "50") << i.dump();   // the supplier's situation, as the note gave it
        }
    ASSERT_FALSE(nota.empty() || produto.empty()) << mensagens();
    const QDate dia = QDate::fromString(QString::fromStdString(nota.substr(0, std::min<std::size_t>(nota.size(), 10))), Qt::ISODate);
    ASSERT_TRUE(dia.isValid()) << nota;

    const std::string fiscal = ArquivoDoMes<TfrmGerarSpedFiscal>("Gerar Sped Fiscal", dia, [&](TfrmGerarSpedFiscal* sped) {
        ASSERT_TRUE(EsperarAte([&] { return sped->EmpresaCarregada() && !TLoading::Mostrado(); }, kLimite)) << mensagens();
        if (sped->chkInventario->isChecked()) Clicar(sped->chkInventario);
        Escolher(sped->cbxTipoAtividade, QStringLiteral("0 - Industrial"));
        ASSERT_EQ(sped->SaldosAnteriores.size(), 5u);
        DigitarTab(sped->SaldosAnteriores[2].second, QStringLiteral("12,30"));
        ASSERT_NO_FATAL_FAILURE(ContadorDoSped(sped));
    });
    ASSERT_FALSE(fiscal.empty());
    using V = std::vector<std::string>;
    std::vector<std::string> c170;
    for (const auto& r : Registros(fiscal, "C170"))
        if (r.at(2) == produto) c170 = r;
    // C170 CFOP (11), CST_IPI (20), VL_BC_IPI (22), ALIQ_IPI (23), VL_IPI (24).
    ASSERT_GE(c170.size(), 24u) << fiscal;
    EXPECT_EQ(V({c170[10], c170[19], c170[21], c170[22], c170[23]}), V({"1101", "00", "1000,00", "10,00", "100,00"})) << fiscal;
    EXPECT_EQ(Registros(fiscal, "E510"), (std::vector<V>{{"E510", "1101", "00", "1100,00", "1000,00", "100,00"}})) << fiscal;
    EXPECT_EQ(Registros(fiscal, "E520"), (std::vector<V>{{"E520", "12,30", "0,00", "100,00", "0,00", "0,00", "112,30", "0,00"}}))
        << fiscal;
}
