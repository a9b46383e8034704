// The product import from a folder of NF-e files against the stand-in server: suppliers found or
// registered, unmatched items registered with their links, other files skipped by name.
#include <gtest/gtest.h>

#include <filesystem>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "customer_routes.h"
#include "fiscal_registry_routes.h"
#include "import_routes.h"
#include "product_routes.h"
#include "server.h"
#include "table_info.h"
#include "uAmbienteQtTeste.h"
#include "uFrmImportacaoProdutoXml.h"
#include "uImportacaoXmlRegras.h"
#include "uServidorImportacaoTeste.h"

namespace {

// The sample documents belong to the data tests, so the path climbs out of this folder's own test
// data.
std::string Dados(const std::string& nome) { return std::string(QUORVEL_TEST_DATA) + "/../../data/tests/data/" + nome; }

// EXPECT rather than ASSERT, because ASSERT_* needs a function returning void. When the open fails
// the test is marked failed but goes on with an empty array.
QByteArray Ler(const std::string& caminho)
{
    QFile f(QString::fromStdString(caminho));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << caminho;
    return f.readAll();
}

class ImportacaoProdutoXml : public ServidorImportacaoTeste {
protected:
    void RegistrarRotas(qv::server::Server& s) override
    {
        qv::server::registerImportRoutes(s);
        qv::server::registerProductRoutes(s);
        qv::server::registerCustomerRoutes(s);
        qv::server::registerFiscalRegistryRoutes(s);
    }
    void SetUp() override
    {
        // The base set-up has to come first: the inserts below already need its running server.
        ServidorImportacaoTeste::SetUp();
        ASSERT_TRUE(pasta.isValid());
        // The order of these two inserts matters: the "000" rule gets the reference tributacao and
        // the "010" rule the next one, which the tests spell as tributacao + 1.
        tributacao = inserir("tributacao", {{"descricao", "Revenda"}, {"cst_Icms", "000"}, {"status", "Ativo"}});
        inserir("tributacao", {{"descricao", "Outra"}, {"cst_Icms", "010"}, {"status", "Ativo"}});
        // The CNPJ is stored with its mask while the XML carries bare digits, so finding this
        // supplier also proves that the two forms are matched.
        fornecedor = inserir("empresa", {{"razaoSocial", "Distribuidora Alfa Ltda"}, {"cnpj", "12.345.678/0001-95"},
                                         {"tipo", "Fornecedor"}, {"status", "Ativo"}});
        produto = inserir("produto", {{"descricao", "Caixa de parafusos"}, {"tributacao_Ref", tributacao}, {"status", "Ativo"}});
        // This link is what makes the sample's first item a known one; its other two items start
        // without a product.
        inserir("notafiscal_refprodcli", {{"empresa_Ref", fornecedor}, {"produto_Ref", produto}, {"codProdutoNf", "A/1+2"}});
    }
    // The file is closed when f goes out of scope, so its content is on disk before a screen reads
    // the folder. A failed ASSERT leaves only this helper, not the calling test.
    void escrever(const std::string& nome, const QByteArray& conteudo)
    {
        QFile f(pasta.filePath(QString::fromStdString(nome)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(conteudo);
    }

    QTemporaryDir pasta;
    std::int64_t tributacao = 0, fornecedor = 0, produto = 0;
};

// The prefixes a_ to f_ matter: the results expected for the second file depend on the products
// the first one has already registered. Rows are then checked by index, the seeded one at 0 and
// the new ones after it in order of insertion.
TEST_F(ImportacaoProdutoXml, AFolderRegistersNewProductsAndSuppliersAndSkipsOtherFilesByName)
{
    const QByteArray nfe = Ler(Dados("nfe_compra.xml"));
    escrever("a_compra.xml", nfe);
    // A CPF issuer without a state registration whose two items share one supplier code.
    QByteArray cpf = nfe;
    // QByteArray::replace changes nothing when the text is not found, so these patterns must stay
    // identical to the sample's markup, down to the missing blanks between tags.
    cpf.replace("<emit><CNPJ>12345678000195</CNPJ>", "<emit><CPF>12345678909</CPF>");
    cpf.replace("<IE>123456789012</IE>", "");
    cpf.replace("<cProd>C3</cProd>", "<cProd>B-7</cProd>");
    // "SEM GTIN" is what an NF-e carries for an item without a barcode, so the barcode cannot
    // identify this one.
    cpf.replace("<cEAN>7891000000003</cEAN>", "<cEAN>SEM GTIN</cEAN>");
    // The upper-case extension is deliberate: this file must be one of the two counted as read.
    escrever("b_cpf.XML", cpf);
    escrever("c_cte.xml", Ler(Dados("cte_icms00.xml")));
    // Well-formed XML in the NF-e namespace, but an event rather than an invoice, so it has to be
    // told apart by its content.
    escrever("d_evento.xml", "<?xml version=\"1.0\"?><procEventoNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.00\">"
                             "<evento><infEvento><tpEvento>210200</tpEvento></infEvento></evento></procEventoNFe>");
    // Half of the bytes leaves tags unclosed, which gives a file that cannot be parsed.
    escrever("e_quebrado.xml", nfe.left(nfe.size() / 2));
    escrever("f_leiame.txt", "not an invoice");

    TFrmImportacaoProdutoXml tela;
    tela.edtDiretorio->setText(pasta.path());
    tela.btnGravarNFClick();

    // Summary: two files read, three products registered, three files skipped with their names.
    ASSERT_FALSE(textos().empty());
    const std::string resumo = textos().back();
    EXPECT_NE(resumo.find("Arquivos lidos: 2"), std::string::npos) << resumo;
    EXPECT_NE(resumo.find("Produtos cadastrados: 3"), std::string::npos) << resumo;
    for (const char* nome : {"c_cte.xml", "d_evento.xml", "e_quebrado.xml"}) EXPECT_NE(resumo.find(nome), std::string::npos) << nome;
    // A file with another extension is passed over silently: neither counted nor listed among the
    // skipped ones.
    EXPECT_EQ(resumo.find("f_leiame"), std::string::npos);

    // File 1: the linked item is left alone; "B-7" and "C3" became products with links to the supplier.
    std::vector<nlohmann::json> produtos = linhas("produto");
    // One seeded product plus three new ones: two from the first file and one from the second.
    ASSERT_EQ(produtos.size(), 4u) << nlohmann::json(produtos).dump() << nlohmann::json(linhas("notafiscal_refprodcli")).dump();
    EXPECT_EQ(produtos[1]["descricao"], importacao::LimparTexto("Arruela lisa"));
    EXPECT_EQ(produtos[1]["tributacao_Ref"], 0) << "a CST 60 item has no rule with that code";
    EXPECT_EQ(produtos[2]["tributacao_Ref"], tributacao + 1) << "the CST 10 item takes the 010 rule";
    EXPECT_EQ(produtos[2]["descricao"], importacao::LimparTexto("Porca sextavada"));
    // File 2: the first unmatched item is registered although the first file gave it a product...
    EXPECT_EQ(produtos[3]["descricao"], importacao::LimparTexto("Caixa de parafusos/ inox"));
    std::vector<nlohmann::json> vinculos = linhas("notafiscal_refprodcli");
    // One seeded link, two from the first file and one from the second. The two "B-7" items of the
    // second file add none.
    ASSERT_EQ(vinculos.size(), 4u);
    EXPECT_EQ(vinculos[1]["codProdutoNf"], "B-7");
    EXPECT_EQ(vinculos[1]["empresa_Ref"], fornecedor);
    EXPECT_EQ(vinculos[2]["codProdutoNf"], "C3");
    // ...and the two "B-7" items then match "Arruela lisa" by description: no new product, no link.
    EXPECT_EQ(vinculos[3]["codProdutoNf"], "A/1+2");
    // The same supplier code as the seeded link, but under another supplier: a link counts only
    // for the pair of supplier and code, which is why the item was registered again.
    EXPECT_NE(vinculos[3]["empresa_Ref"], fornecedor);

    // The CPF issuer registered as a supplier with the CPF mask and "Isento".
    std::vector<nlohmann::json> empresas = linhas("empresa");
    // The seeded supplier has no CPF, so the first company with a non-empty one is the issuer just
    // registered.
    auto novo = std::find_if(empresas.begin(), empresas.end(), [](const nlohmann::json& e) { return e.value("cpf", "") != ""; });
    ASSERT_NE(novo, empresas.end());
    EXPECT_EQ((*novo)["cpf"], "123.456.789-09");
    EXPECT_EQ((*novo).value("cnpj", ""), "");
    EXPECT_EQ((*novo)["inscEstadual"], "Isento");
    EXPECT_EQ((*novo)["tipo"], "Fornecedor");
    EXPECT_EQ(vinculos[3]["empresa_Ref"], (*novo)["referencia"]);
}

TEST_F(ImportacaoProdutoXml, AnUnmatchedItemTakesTheRuleOfItsIcmsCodeAndDescriptionsAreEscaped)
{
    TFrmImportacaoProdutoXml tela;
    // An empty text means the file was loaded; otherwise it would be shown in the failure message.
    ASSERT_EQ(tela.CarregarArquivo(Dados("nfe_compra.xml")), "");
    ASSERT_EQ(tela.Linhas.size(), 3u);
    EXPECT_FALSE(tela.Linhas[0].Importar);
    EXPECT_EQ(tela.Linhas[0].CodigoSistema, std::to_string(produto));
    EXPECT_TRUE(tela.Linhas[2].Importar);
    EXPECT_EQ(tela.Linhas[2].CstIcms, "010");
    EXPECT_EQ(tela.Linhas[2].Tributacao, std::to_string(tributacao + 1));   // "cst=010", not the "000" rule
    EXPECT_EQ(tela.Linhas[1].Tributacao, "");                               // no "060" rule
    EXPECT_EQ(TFrmImportacaoProdutoXml::CodificarFiltroDescricao("Tubo 1/2 & cal\u00e7a m\u00e1x =10%"),
              "Tubo 1!@2 !~ cal!*a m!,x @|10|@");
}

TEST_F(ImportacaoProdutoXml, CancellingTheFolderDialogHidesTheImportButton)
{
    TFrmImportacaoProdutoXml tela;
    std::string escolha = Dados("nfe_compra.xml");
    const auto anterior = TFrmImportacaoProdutoXml::EscolherArquivo();
    TFrmImportacaoProdutoXml::EscolherArquivo() = [&](QWidget*) { return escolha; };
    tela.btnImportarClick();
    // isHidden() reads the button's own flag. isVisible() would be false in both steps, because
    // the window is never shown here.
    EXPECT_FALSE(tela.btnImportarXml.rtg->isHidden());
    EXPECT_EQ(QDir::fromNativeSeparators(tela.edtDiretorio->text()).toStdString(), QFileInfo(QString::fromStdString(escolha)).absolutePath().toStdString());
    escolha.clear();
    tela.btnImportarClick();
    EXPECT_TRUE(tela.btnImportarXml.rtg->isHidden());
    // Must be reached before escolha goes out of scope, as the installed lambda refers to it. The
    // checks above are therefore EXPECTs, which do not leave the test.
    TFrmImportacaoProdutoXml::EscolherArquivo() = anterior;
}

} // namespace

namespace {

// Item 1 (linked to the catalogue's product) with an IBS/CBS group of the given classification.
QByteArray ComClassificacao(QByteArray nfe, const char* classTrib)
{
    // The group ends with the same closing tags it replaces, so the document stays well-formed
    // with the group as the last child of the item's imposto.
    const QByteArray grupo = QByteArray("<IBSCBS><CST>620</CST><cClassTrib>") + classTrib +
                             "</cClassTrib><gIBSCBSMono><gCBSMonoAdValorem><gMonoRet><vCBSMonoRet>20.00</vCBSMonoRet>"
                             "</gMonoRet></gCBSMonoAdValorem></gIBSCBSMono></IBSCBS></imposto></det>";
    // indexOf finds the first occurrence, which is the end of item 1, the only item linked to the
    // seeded product.
    const int fim = nfe.indexOf("</imposto></det>");
    return nfe.replace(fim, int(qstrlen("</imposto></det>")), grupo);
}

} // namespace

TEST_F(ImportacaoProdutoXml, OnlyASinglePhaseLinkedItemRefreshesItsProduct)
{
    struct Caso {
        const char* classTrib;
        int atualizados;
        double cbsPorUnidade;
    };
    // Both cases carry the same 20.00 of retained CBS and differ only in the classification, so
    // that code alone decides whether the product is updated.
    for (const Caso& c : {Caso{"620001", 1, 20.0}, Caso{"000001", 0, 0.0}}) {
        // The product outlives each pass of the loop. Without this reset the second case would
        // read the 20.0 left by the first instead of 0.
        servidor->records().update(autor, *qv::server::findTable("produto"), produto, {{"valorUnit_CBS_MonoRet", 0}});
        QTemporaryDir uma;
        QFile f(uma.filePath(QStringLiteral("nota.xml")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(ComClassificacao(Ler(Dados("nfe_compra.xml")), c.classTrib));
        // Needed because f lives until the end of the pass: buffered bytes might otherwise not be
        // on disk when the folder is read.
        f.close();
        TFrmImportacaoProdutoXml tela;
        const TResumoImportacaoProdutoXml r = tela.ImportarPasta(uma.path().toStdString());
        EXPECT_EQ(r.ArquivosLidos, 1) << c.classTrib;
        EXPECT_EQ(r.ProdutosAtualizados, c.atualizados) << c.classTrib;
        auto p = servidor->records().get(autor.company, *qv::server::findTable("produto"), produto);
        ASSERT_TRUE(p);
        EXPECT_DOUBLE_EQ(p->value("valorUnit_CBS_MonoRet", 0.0), c.cbsPorUnidade) << c.classTrib;
    }
}

TEST_F(ImportacaoProdutoXml, AFileWhoseSupplierCannotBeReadWritesNoLinksAndIsSkipped)
{
    // The supplier look-up answers for the known CNPJ and fails for the CPF issuer.
    const nlohmann::json alfa = *servidor->records().get(autor.company, *qv::server::findTable("empresa"), fornecedor);
    // The record is captured by value because the route stays with the server. Any other look-up
    // gets status 500 rather than an empty list: "not found" would lead to registering a supplier,
    // while a failure must stop the file.
    servidor->addRoute("GET", "Cliente", [alfa](qv::server::RequestContext& ctx) {
        for (const auto& [k, v] : ctx.filter(0))
            if (k == "cnpj" && v == "12345678000195") return qv::server::Reply::json(nlohmann::json::array({alfa}));
        return qv::server::Reply::text("falha simulada", 500);
    });
    const QByteArray nfe = Ler(Dados("nfe_compra.xml"));
    escrever("a_compra.xml", nfe);
    QByteArray cpf = nfe;
    cpf.replace("<emit><CNPJ>12345678000195</CNPJ>", "<emit><CPF>12345678909</CPF>");
    // "Z9" occurs in no other file, so a link with that code could only come from this one.
    cpf.replace("<cProd>C3</cProd>", "<cProd>Z9</cProd>");
    escrever("b_cpf.xml", cpf);

    TFrmImportacaoProdutoXml tela;
    const TResumoImportacaoProdutoXml r = tela.ImportarPasta(pasta.path().toStdString());
    // A file that was read as an NF-e counts here even when it is then skipped, so b_cpf.xml
    // appears in both this count and Ignorados.
    EXPECT_EQ(r.ArquivosLidos, 2);
    EXPECT_EQ(r.ProdutosCadastrados, 2);   // the first file's two new items only
    ASSERT_EQ(r.Ignorados.size(), 1u);
    EXPECT_EQ(r.Ignorados[0].first, "b_cpf.xml");
    // No link of the second file (none naming the first file's supplier for "Z9").
    const std::vector<nlohmann::json> vinculos = linhas("notafiscal_refprodcli");
    EXPECT_EQ(vinculos.size(), 3u);
    for (const auto& v : vinculos) EXPECT_NE(v["codProdutoNf"], "Z9");
}

TEST_F(ImportacaoProdutoXml, AFileWhoseImportStopsPartWayIsNamedInTheSummary)
{
    // A write of the file's new products cannot be made: what was written before stays, and the
    // summary names the file, the item where it stopped and why, instead of counting it as
    // imported.
    escrever("a_compra.xml", Ler(Dados("nfe_compra.xml")));
    struct Caso { const char* caminho; int pular; int cadastrados; const char* porque; };
    // pular is how many PUTs to the route succeed before one fails. With 1 on Produto, the first
    // new product is stored and the second refused; with 0 on the link route, a product is stored
    // and its link refused. Each case thus registers one product.
    const Caso casos[] = {
        {"Produto", 1, 1, "o produto não foi cadastrado"},   // the second new product
        {"NotaFiscalRefProdCli", 0, 1, "foi cadastrado, mas o vínculo não foi gravado"},   // the first one's link
    };
    // Nothing is reset between the cases, so this total runs on: 1 seeded product, 2 after the
    // first case and 3 after the second.
    std::size_t produtos = linhas("produto").size();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.caminho);
        gravador->Limpar();
        servidor->injectFault(qv::server::Fault::status500("PUT", c.caminho, 0, c.pular));
        TFrmImportacaoProdutoXml tela;
        tela.edtDiretorio->setText(pasta.path());
        tela.btnGravarNFClick();
        // Removed at once so that the next case meets only its own fault.
        servidor->clearFaults();
        ASSERT_FALSE(textos().empty());
        const std::string resumo = textos().back();
        EXPECT_NE(resumo.find("Produtos cadastrados: " + std::to_string(c.cadastrados)), std::string::npos) << resumo;
        EXPECT_NE(resumo.find("Arquivos importados só em parte"), std::string::npos) << resumo;
        EXPECT_NE(resumo.find("a_compra.xml: parou no item"), std::string::npos) << resumo;
        EXPECT_NE(resumo.find(c.porque), std::string::npos) << resumo;
        produtos += static_cast<std::size_t>(c.cadastrados);
        EXPECT_EQ(linhas("produto").size(), produtos);
    }
}

TEST_F(ImportacaoProdutoXml, TheScreenKeepsItsInputsWholeAndAPictureIsKept)
{
    TFrmImportacaoProdutoXml tela;
    tela.resize(1280, 720);
    tela.show();
    tela.edtDiretorio->setText(pasta.path());
    // Shown by hand, since no file is chosen here and the button's visibility otherwise follows
    // the dialog's outcome.
    tela.btnImportarXml.rtg->setVisible(true);
    // Lets the pending show, resize and layout events run, so that the sizes measured below are
    // the final ones.
    QApplication::processEvents();
    QList<QWidget*> partes{tela.edtDiretorio, tela.btnImportar.rtg, tela.btnImportarXml.rtg};
    for (QWidget* w : partes) {
        EXPECT_TRUE(w->isVisible()) << w->objectName().toStdString();
        // One pixel of tolerance below the minimum size hint.
        EXPECT_GE(w->width(), w->minimumSizeHint().width() - 1) << w->objectName().toStdString();
        EXPECT_GE(w->height(), w->minimumSizeHint().height() - 1) << w->objectName().toStdString();
    }
    // Compares each pair once. Positions are mapped to the window first, because geometry is
    // relative to a widget's own parent and would not be comparable between different parents.
    for (int i = 0; i < partes.size(); ++i)
        for (int j = i + 1; j < partes.size(); ++j)
            EXPECT_FALSE(QRect(partes[i]->mapTo(&tela, QPoint()), partes[i]->size())
                             .intersects(QRect(partes[j]->mapTo(&tela, QPoint()), partes[j]->size())))
                << partes[i]->objectName().toStdString() << " x " << partes[j]->objectName().toStdString();
    // The environment variable takes precedence over the folder compiled in.
    const std::filesystem::path artefatos = std::getenv("QUORVEL_ARTIFACTS_DIR")
                                                ? std::filesystem::path(std::getenv("QUORVEL_ARTIFACTS_DIR"))
                                                : std::filesystem::path(QUORVEL_ARTIFACTS);
    std::filesystem::create_directories(artefatos);
    const auto arquivo = artefatos / "tela_importacao_produto_xml.png";
    ASSERT_TRUE(tela.grab().save(QString::fromStdString(arquivo.string())));
    // A rough lower bound that catches a picture file with next to nothing in it.
    EXPECT_GT(std::filesystem::file_size(arquivo), 1000u);
}
