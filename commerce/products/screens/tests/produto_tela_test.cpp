// The product screen against the stand-in: margin, bar-code checks, the one picture, the price
// of a price-table product, the stock location switch, the save checks and the save of a product
// with its picture, complements and suppliers.
#include "fixture_produtos.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTest>

#include "uFrmProduto.h"
#include "uLoading.h"
#include "uRegistroEstoqueSelecao.h"
#include "uSeletorTabela.h"
#include "limite_espera.h"

#include <zlib.h>

#include "atomic_file.h"

namespace {

class TelaProduto : public TfrmProduto {
public:
    using TfrmProduto::GravarInclusao;
    using TfrmProduto::ValidarGravacao;
    using TfrmProduto::ConfigurarCamposVisualizacao;
};

// Tax registrations for the tests: one goods rule, NCM 12345678 and every CEST known, ICMS
// codes of the normal regime (three characters, origin first) accepted.
class DadosFiscaisTeste : public IDadosFiscaisProduto {
public:
    bool BuscarTributacoes(const std::string&, const std::string&, qv::MemTable& r) override
    {
        if (!comRegra) return true;   // a new company: no rule registered yet
        r.append();
        r.field("referencia").setAsInteger(7);
        r.field("Descricao").setAsString("Tributado");
        r.field("Cst_Icms").setAsString("000");
        r.field("TipoTributacao").setAsString("Produto");
        r.post();
        return true;
    }
    bool BuscarTributacoesIBS(qv::MemTable&) override { return true; }
    bool NcmCadastrado(const std::string& ncm) override { return ncm == "12345678"; }
    bool CestCadastrado(const std::string&) override { return true; }
    bool CstValidoRegime(const std::string& cst) override { return cst.size() == 3; }
    bool SelecionarNcm(QWidget*, std::string&) override { return false; }
    bool SelecionarCest(QWidget*, const std::string&, std::string&) override { return false; }
    // The official table's codes of two NCMs: beer has two, roasted coffee none.
    std::optional<std::vector<std::string>> CestsDoNcm(const std::string& ncm) override
    {
        if (ncm == "22030000") return std::vector<std::string>{"0302100", "0302300"};
        if (ncm == "09012100") return std::vector<std::string>{};
        return std::nullopt;
    }
    bool comRegra = true;
};

class ProdutoTelaTest : public ProdutosTest {
protected:
    void SetUp() override
    {
        ProdutosTest::SetUp();
        TRegistroEstoqueSelecao::FonteEstoques = [this](QObject*) { return estoques_; };
        DefinirDadosFiscaisProduto(fiscais_);
    }
    void TearDown() override
    {
        tela_.reset();
        DefinirDadosFiscaisProduto(nullptr);
        RegistrarSeletorTabela("Produto", {});
        RegistrarSeletorTabela("Empresa", {});
        TRegistroEstoqueSelecao::FonteEstoques = nullptr;
        ProdutosTest::TearDown();
    }
    void Abrir()
    {
        tela_ = std::make_unique<TelaProduto>();
        tela_->resize(1100, 700);
        tela_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(tela_.get(), qv::teste::kLimiteEsperaMs));
        tela_->AtualizarDados();
        Buscar();
    }
    void Buscar()
    {
        tela_->btnBuscarNovoClick(nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return tela_->btnBuscar->isEnabled(); }, qv::teste::kLimiteEsperaMs));
    }
    void Inserir()
    {
        tela_->btnInserirClick(nullptr);
        ASSERT_TRUE(tela_->isEmInsersao);
    }
    qv::MemTable& T() { return *tela_->DataSet(); }
    // The chosen rule's ICMS code, as the read-only input shows it.
    void Cst(const std::string& cst)
    {
        tela_->Tributacoes().edit();
        tela_->Tributacoes().field("Cst_Icms").setAsString(cst);
        tela_->Tributacoes().post();
        ASSERT_EQ(tela_->edtTributarioCst_Icms->text().toStdString(), cst);
    }
    // A picture file of about `bytes` bytes (a PNG padded with a text chunk-free tail is not
    // readable, so the size is reached with an uncompressed BMP of the right area).
    QString Imagem(const QString& nome, qint64 bytes)
    {
        const QString caminho = QDir(QString::fromStdString((lugares_.root()).string())).filePath(nome);
        // BMP: 54-byte header + 4 bytes per pixel at 32 bits; pad the rest after the pixels.
        QImage img(16, 16, QImage::Format_ARGB32);
        img.fill(Qt::red);
        img.save(caminho, "BMP");
        QFile f(caminho);
        EXPECT_TRUE(f.open(QIODevice::Append));
        const qint64 falta = bytes - f.size();
        EXPECT_GE(falta, 0);
        f.write(QByteArray(static_cast<int>(falta), '\0'));
        f.close();
        return caminho;
    }

    nlohmann::json estoques_ = nlohmann::json::array({{{"Referencia", 1}, {"Descricao", "Principal"}, {"Status", "Ativo"}}});
    std::unique_ptr<TelaProduto> tela_;
    std::shared_ptr<DadosFiscaisTeste> fiscais_ = std::make_shared<DadosFiscaisTeste>();
};

} // namespace

TEST_F(ProdutoTelaTest, MargemSobreOCustoEZeroMantem)
{
    Abrir();
    Inserir();
    struct Caso {
        double custo, venda;
        Currency margem;
    };
    T().field("MargemPreco").setAsCurrency(Currency(7));
    const Caso casos[] = {{0, 10, Currency(7)}, {8, 10, Currency(25)}, {3, 10, Currency::parse("233.3333")}};
    for (const Caso& c : casos) {
        T().edit();
        T().field("Custo").setAsCurrency(Currency::fromDouble(c.custo));
        T().field("Venda").setAsCurrency(Currency::fromDouble(c.venda));
        tela_->edtCustoExit();
        EXPECT_EQ(T().field("MargemPreco").asCurrency(), c.margem) << c.custo << " " << c.venda;
    }
}

// The prices typed as a user types them: a click into the input, the figure over what it shows,
// then the focus moves on. Whatever the order, each input keeps what was typed and the margin is
// worked from both, also over a figure already stored.
TEST_F(ProdutoTelaTest, PrecosDigitadosEmQualquerOrdemFicamEAMargemSegue)
{
    Abrir();
    tela_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(tela_.get(), qv::teste::kLimiteEsperaMs));
    auto digitar = [&](QLineEdit* e, const char* texto) {
        QTest::mouseClick(e, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return e->hasFocus(); }, qv::teste::kLimiteEsperaMs)) << e->objectName().toStdString();
        QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(e, QString::fromUtf8(texto));
    };
    auto sair = [&] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); };
    struct Caso {
        const char* nome;
        const char* custoGuardado;   // "" for a new product
        bool vendaPrimeiro;
        const char* custo;
        const char* venda;
        const char* custoMostrado;   // the inputs once left, and the prices the record keeps
        const char* vendaMostrada;
        const char* margem;          // as the read-only input shows it
        const char* margemGuardada;
    };
    const Caso casos[] = {
        {"custo e depois venda", "", false, "18,50", "27,90", "18,50", "27,90", "50,81", "50.8108"},
        {"venda e depois custo", "", true, "18,50", "27,90", "18,50", "27,90", "50,81", "50.8108"},
        {"custo sobre um guardado", "18.50", false, "20,00", "27,90", "20,00", "27,90", "39,50", "39.5"},
        // a third decimal typed: the input shows 20,13 and the margin is the one of 20,13
        // (147,95 % would be the margin of 20,125)
        {"custo com tres casas", "", false, "20,125", "49,90", "20,13", "49,90", "147,89", "147.8887"},
        {"venda com tres casas depois do custo", "", true, "20,125", "49,895", "20,13", "49,90", "147,89", "147.8887"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Inserir();
        if (*c.custoGuardado) {
            T().field("Custo").setAsCurrency(Currency::parse(c.custoGuardado));
            T().field("Venda").setAsCurrency(Currency::parse("27.90"));
            ASSERT_EQ(tela_->edtCusto->text(), "18,50");
        }
        if (c.vendaPrimeiro) {
            digitar(tela_->edtVenda, c.venda);
            digitar(tela_->edtCusto, c.custo);
        } else {
            digitar(tela_->edtCusto, c.custo);
            digitar(tela_->edtVenda, c.venda);
        }
        sair();
        EXPECT_EQ(tela_->edtCusto->text().toStdString(), c.custoMostrado);
        EXPECT_EQ(tela_->edtVenda->text().toStdString(), c.vendaMostrada);
        EXPECT_EQ(tela_->edtMargemPreco->text().toStdString(), c.margem);
        EXPECT_EQ(T().field("Custo").asCurrency(), Currency::parse(qv::replaceAll(c.custoMostrado, ",", ".")));
        EXPECT_EQ(T().field("Venda").asCurrency(), Currency::parse(qv::replaceAll(c.vendaMostrada, ",", ".")));
        EXPECT_EQ(T().field("MargemPreco").asCurrency(), Currency::parse(c.margemGuardada));
        tela_->btnCancelarClick(nullptr);
    }
}

TEST_F(ProdutoTelaTest, CodigoDeBarrasDoProprioPassaDeOutroLimpa)
{
    const auto outro = Produto("CAFE", 10, 0, "789100");
    const auto proprio = Produto("ACUCAR", 5, 0, "789200");
    Abrir();
    Inserir();
    tela_->edtReferencia->setText(QString::number(proprio));
    tela_->edtCodigoBarras->setText("789200");
    tela_->ValidarCodigoBarras();
    EXPECT_FALSE(Mostrou("duplicado")) << Mensagens();
    T().field("CodigoBarras").setAsString("789100");
    tela_->edtCodigoBarras->setText("789100");
    tela_->ValidarCodigoBarras();
    EXPECT_TRUE(Mostrou("Código de Barras não pode ser duplicado. Produto : " + std::to_string(outro) + "."));
    EXPECT_EQ(T().field("CodigoBarras").asString(), "");
}

TEST_F(ProdutoTelaTest, UmaImagemAte100kbEAPendenteRemovidaNaoVai)
{
    Abrir();
    Inserir();
    tela_->btnAdicionarImagemClick(Imagem("grande.bmp", 102401));
    EXPECT_TRUE(Mostrou("Não é possível adicionar imagem com mais de 100 kb"));
    EXPECT_EQ(tela_->lvwImagens->count(), 0);
    tela_->btnAdicionarImagemClick(Imagem("limite.bmp", 102400));
    EXPECT_EQ(tela_->lvwImagens->count(), 1) << Mensagens();
    tela_->btnAdicionarImagemClick(Imagem("segunda.bmp", 2000));
    EXPECT_TRUE(Mostrou("Permitido somente uma imagem por produto."));
    EXPECT_EQ(tela_->lvwImagens->count(), 1);

    // A file that is no picture is refused with a message.
    tela_->lvwImagens->clear();
    const QString texto = QDir(QString::fromStdString(lugares_.root().string())).filePath("nota.txt");
    QFile f(texto);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("isto nao e imagem");
    f.close();
    tela_->btnAdicionarImagemClick(texto);
    EXPECT_TRUE(Mostrou("não é uma imagem"));
    // A PNG of 50 bytes that announces 20000 × 20000 pixels (1,6 GB once decoded) is refused by its
    // header, before Qt decodes it, saying what to choose.
    std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x4e\x20\0\0\x4e\x20\x08\x06\0\0\0", 29);
    const auto crc = static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(png.data() + 12), 17));
    for (int i = 3; i >= 0; --i) png.push_back(static_cast<char>((crc >> (8 * i)) & 0xFF));
    png += std::string(17, '\0');
    const QString enorme = QDir(QString::fromStdString(lugares_.root().string())).filePath("enorme.png");
    qv::writeFileAtomically(enorme.toStdString(), png);
    mensagens_->Limpar();
    tela_->btnAdicionarImagemClick(enorme);
    EXPECT_TRUE(Mostrou("O arquivo escolhido não é uma imagem que o produto aceite: a imagem tem 20000 × 20000 pixels e "
                        "passa do limite de 4096 pixels de lado. Escolha uma imagem PNG, JPEG, GIF ou BMP de até 100 kb e "
                        "até 4096 pixels de lado."))
        << Mensagens();
    EXPECT_EQ(tela_->lvwImagens->count(), 0);

    // The pending one removed: the save sends no picture.
    tela_->lvwImagens->addItem(new QListWidgetItem());
    tela_->lvwImagens->item(0)->setData(Qt::UserRole, 0);
    tela_->lvwImagens->setCurrentRow(0);
    mensagens_->Responder(mrSim);
    tela_->btnExcluirImagemClick();
    EXPECT_EQ(tela_->lvwImagens->count(), 0);
    T().field("Descricao").setAsString("Produto sem imagem");
    T().field("Unidade").setAsString("UN");
    T().field("Custo").setAsCurrency(Currency(2));
    T().field("Venda").setAsCurrency(Currency(3));
    ASSERT_TRUE(tela_->GravarInclusao()) << Mensagens();
    EXPECT_TRUE(servidor_->records().read(demo_.companyRef, *qv::server::findTable("ProdutoImagens"), {}).empty());
}

TEST_F(ProdutoTelaTest, GravaComImagemComplementosEFornecedoresEORecusaCodigoDuplicado)
{
    const auto comp = Produto("GELO", 2);
    Produto("OUTRO", 2, 0, "555");
    RegistrarSeletorTabela("Produto", [&](QWidget*, const std::string&, const std::string&, nlohmann::json& l) {
        l = {{"referencia", comp}, {"Descricao", "GELO"}};
        return true;
    });
    RegistrarSeletorTabela("Empresa", [](QWidget*, const std::string&, const std::string&, nlohmann::json& l) {
        l = {{"referencia", 41}, {"RazaoSocial", "Fornecedor Ltda"}};
        return true;
    });
    Abrir();
    Inserir();
    tela_->btnAdicionarImagemClick(Imagem("foto.bmp", 3000));
    tela_->btnInserirComplementoClick();
    tela_->Complementos()->append();   // a row without a product: never sent
    tela_->Complementos()->post();
    tela_->btnInserirFornecedorClick();
    T().edit();
    T().field("Descricao").setAsString("Refrigerante");
    T().field("Unidade").setAsString("UN");
    T().field("Custo").setAsCurrency(Currency(4));
    T().field("Venda").setAsCurrency(Currency(6));
    T().field("CodigoBarras").setAsString("555");
    EXPECT_FALSE(tela_->GravarInclusao());
    EXPECT_TRUE(Mostrou("Código de Barras não pode ser duplicado"));
    T().edit();
    T().field("CodigoBarras").setAsString("556");
    ASSERT_TRUE(tela_->GravarInclusao()) << Mensagens();
    auto ler = [&](const char* t) { return servidor_->records().read(demo_.companyRef, *qv::server::findTable(t), {}); };
    ASSERT_EQ(ler("ProdutoImagens").size(), 1u);
    const auto comps = ler("produtoComplemento");
    ASSERT_EQ(comps.size(), 1u);
    EXPECT_EQ(nlohmann::json::parse(comps[0])["produto_Complemento"], comp);
    ASSERT_EQ(ler("Produto_Fornecedor").size(), 1u);
    EXPECT_EQ(nlohmann::json::parse(ler("Produto_Fornecedor")[0])["fornecedor_Ref"], 41);
}

TEST_F(ProdutoTelaTest, PrecoDeTabelaDesabilitaVendaETrocaDeEstoqueRecusadaAvisa)
{
    ProdutosTest::Inserir("produto", {{"descricao", "TABELADO"}, {"venda", 9}, {"status", "Ativo"}, {"tabelaProduto_Ref", 3}});
    estoques_ = nlohmann::json::array({{{"Referencia", 1}, {"Descricao", "Principal"}, {"Status", "Ativo"}},
                                       {{"Referencia", 2}, {"Descricao", "Loja"}, {"Status", "Ativo"}},
                                       {{"Referencia", 0}, {"Descricao", "Quebrado"}, {"Status", "Ativo"}}});
    Abrir();
    ASSERT_EQ(tela_->lvwListagem->count(), 1);
    tela_->lvwListagem->setCurrentRow(0);
    tela_->btnVisualizaClick(nullptr);
    tela_->ConfigurarCamposVisualizacao(false);
    EXPECT_FALSE(tela_->edtVenda->isEnabled());
    tela_->btnCancelarClick(nullptr);

    EXPECT_TRUE(tela_->cbxEstoqueConsulta->isVisible());
    // An item that carries no location: refused as "Aviso", the list stays on location 1.
    tela_->cbxEstoqueConsulta->addItem("9 - Sem referencia", 0);
    tela_->cbxEstoqueConsulta->setCurrentIndex(tela_->cbxEstoqueConsulta->count() - 1);
    EXPECT_TRUE(Mostrou("Referencia de estoque invalida.")) << Mensagens();
    EXPECT_EQ(tela_->DmProduto->EstoqueReferencia(), 1);
    EXPECT_EQ(tela_->cbxEstoqueConsulta->currentText(), "1 - Principal");
    tela_->cbxEstoqueConsulta->setCurrentIndex(1);
    EXPECT_EQ(tela_->DmProduto->EstoqueReferencia(), 2);
    EXPECT_NE(tela_->getFResourceBusca().find("estoque_ref=2&"), std::string::npos);
}

TEST_F(ProdutoTelaTest, ChecagensFiscaisNaOrdemDaUltimaFalha)
{
    Abrir();
    Inserir();
    struct Caso {
        const char* cst;
        const char* cest;
        const char* ncm;
        const char* ean;
        const char* esperado;   // "" passes
    };
    const Caso casos[] = {
        {"060", "", "12345678", "", "Verifique a digitação dos campos informados."},
        {"090", "", "12345678", "", ""},
        {"040", "1234567", "12345678", "", "Verifique a digitação dos campos informados."},
        {"060", "1234567", "12345678", "7891234567890", ""},
        {"000", "", "12345678", "78912345678", "Verifique a digitação dos campos informados."},
        {"000", "", "87654321", "",
         "Código do NCM inválido: 87654321 não está na tabela NCM vigente. Escolha o código atual na pesquisa do campo NCM."},
        {"0000", "", "12345678", "", "Verifique a digitação dos campos informados."},
    };
    for (const Caso& c : casos) {
        T().edit();
        T().field("Custo").setAsCurrency(Currency(5));
        T().field("Venda").setAsCurrency(Currency(8));
        T().field("Cest").setAsString(c.cest);
        T().field("Ncm").setAsString(c.ncm);
        T().field("ean").setAsString(c.ean);
        Cst(c.cst);
        EXPECT_EQ(tela_->ValidarGravacao(), c.esperado) << c.cst << " " << c.cest << " " << c.ean;
    }
    // Zero prices: the sale's message is the last one.
    T().field("Custo").setAsCurrency(Currency());
    T().field("Venda").setAsCurrency(Currency());
    Cst("000");
    EXPECT_EQ(tela_->ValidarGravacao(), "Campo Venda com valor zerado.");
    // Allowed without fiscal data ("s"): no fiscal check, the cost still refused.
    sessao_.PermitirProdutoSemDadosFiscais = "s";
    T().field("Ncm").setAsString("1");
    T().field("Venda").setAsCurrency(Currency(8));
    EXPECT_EQ(tela_->ValidarGravacao(), "Campo Custo com valor zerado.");
}

// A code with tax substitution asks for a CEST only where the official table lists one for the
// product's NCM; a table that cannot be read is said, never taken as "none".
TEST_F(ProdutoTelaTest, CestVazioRecusadoSoOndeATabelaListaUmParaONcm)
{
    Abrir();
    Inserir();
    Cst("060");   // ICMS charged before by substitution
    struct Caso {
        const char* ncm;
        const char* cest;
        bool passa;
        const char* mensagem;
    };
    for (const Caso& c : {Caso{"09012100", "", true, ""},
                          Caso{"22030000", "", false, "a tabela CEST lista código para o NCM 22030000 (0302100, 0302300)"},
                          Caso{"22030000", "0302100", true, ""},
                          Caso{"12345678", "", false, "Não foi possível ler a tabela CEST"}}) {
        mensagens_->Limpar();
        T().edit();
        T().field("Ncm").setAsString(c.ncm);
        T().field("Cest").setAsString(c.cest);
        tela_->edtNcm->setText(QString::fromLatin1(c.ncm));
        tela_->edtCest->setText(QString::fromLatin1(c.cest));
        EXPECT_EQ(tela_->ValidarDadosFiscais(), c.passa) << c.ncm << "/" << c.cest << " " << Mensagens();
        if (*c.mensagem) {
            EXPECT_TRUE(Mostrou(c.mensagem)) << Mensagens();
        }
    }
}

TEST_F(ProdutoTelaTest, GlpSomaExataEmValorEPontos)
{
    Abrir();
    Inserir();
    Cst("000");
    T().field("Ncm").setAsString("12345678");
    tela_->edtCodigo_Anp->setText("210203001");
    tela_->edtvalor_KG_GLP->setText("3,5");
    tela_->edtBC_ST_Ret->setText("1");
    tela_->edtICMS_ST_Ret->setText("1");
    tela_->edtICMS_Substituto->setText("1");
    struct Caso {
        const char *a, *b, *c;
        bool passa;
    };
    for (const Caso& c : {Caso{"26,28", "39,52", "34,20", true}, Caso{"50", "30", "20", true},
                          Caso{"50", "30", "19,99", false}, Caso{"50", "50", "0", false}, Caso{"1.000", "0", "0", false},
                          Caso{"26.28", "39,52", "34,20", false}}) {
        mensagens_->Limpar();
        tela_->edtpercentual_GLP_Petroleo->setText(c.a);
        tela_->edtpercentual_GLP_GN_Nacional->setText(c.b);
        tela_->edtpercentual_GLP_GN_Importado->setText(c.c);
        EXPECT_EQ(tela_->ValidarDadosFiscais(), c.passa) << c.a << " " << c.b << " " << c.c << Mensagens();
    }
    // A share typed with a decimal point is refused naming it, not read as 2.628 %.
    EXPECT_TRUE(Mostrou("Valor inválido: use vírgula para os centavos, por exemplo 24,95 (em \"% Derivado de Petroleo\" está "
                        "\"26.28\").")) << Mensagens();
    tela_->edtpercentual_GLP_Petroleo->setText("26,28");
    tela_->edtvalor_KG_GLP->setText("3.5");
    mensagens_->Limpar();
    EXPECT_FALSE(tela_->ValidarDadosFiscais());
    EXPECT_TRUE(Mostrou("(em \"Valor por Kg (s/ICMS)\" está \"3.5\")")) << Mensagens();
    tela_->edtvalor_KG_GLP->setText("3,5");

    sessao_.PlanoFidelidade = true;
    sessao_.PlanoFidelidadePontosDebito = 2;
    sessao_.PlanoFidelidadePontosCredito = 3;
    tela_->edtCodigo_Anp->clear();
    T().edit();
    T().field("considerar_pontos_padrao").setAsBoolean(true);
    T().field("Custo").setAsCurrency(Currency(1));
    for (auto [venda, credito, debito] : {std::tuple{10, 3, 20}, std::tuple{2, 1, 4}}) {
        T().edit();
        T().field("Venda").setAsCurrency(Currency(venda));
        tela_->ValidarGravacao();
        EXPECT_EQ(T().field("pontos_Credito").asInteger(), credito) << venda;
        EXPECT_EQ(T().field("pontos_debito").asInteger(), debito) << venda;
    }
}

TEST_F(ProdutoTelaTest, CapturaDaTela)
{
    Produto("CAFE TORRADO 500G", 18.9, 12);
    Abrir();
    tela_->lvwListagem->setCurrentRow(0);
    Inserir();
    const char* dir = std::getenv("QUORVEL_ARTIFACTS_DIR");
    const std::string pasta = dir ? dir : std::string(QUORVEL_ARTIFACTS);
    std::filesystem::create_directories(pasta);
    EXPECT_TRUE(tela_->grab().save(QString::fromStdString(pasta + "/tela_produto.png")));
}

// A negative amount and a bar code whose check digit is wrong are refused on saving, naming
// what is wrong; a minus typed in a money input is answered, not dropped without a word.
TEST_F(ProdutoTelaTest, ValorNegativoECodigoDeBarrasComDigitoErradoRecusados)
{
    Abrir();
    Inserir();
    sessao_.PermitirProdutoSemDadosFiscais = "s";
    struct Caso {
        const char* custo;      // typed in "Custo"
        const char* barras;
        const char* esperado;   // "" saves
    };
    const Caso casos[] = {
        {"5", "7891000315507", ""},                                          // a valid EAN-13
        {"5", "96385074", ""},                                               // a valid EAN-8
        {"5", "123", ""},                                                    // the shop's own code
        {"5", "7891000315508", "Código de Barras 7891000315508 inválido: o dígito verificador não confere."},
        {"5", "78912345", "Código de Barras 78912345 inválido: o dígito verificador não confere."},
        {"-5", "", "Campo Custo não aceita valor negativo."},
    };
    for (const Caso& c : casos) {
        T().edit();
        T().field("Custo").setAsCurrency(Currency(5));
        T().field("Venda").setAsCurrency(Currency(8));
        T().field("CodigoBarras").setAsString(c.barras);
        tela_->edtCusto->setText(QString::fromUtf8(c.custo));
        EXPECT_EQ(tela_->ValidarGravacao(), c.esperado) << c.custo << " " << c.barras;
    }
    T().field("Venda").setAsCurrency(Currency(-8));   // a negative value that reached the record
    tela_->edtCusto->setText("5");
    EXPECT_EQ(tela_->ValidarGravacao(), "Campo Venda não aceita valor negativo.");
    // the minus key in a money input shows why it is not taken
    QTest::keyClick(tela_->edtVenda, Qt::Key_Minus, Qt::NoModifier);
    ASSERT_NE(TLoading::ToastLabel(), nullptr);
    EXPECT_EQ(TLoading::ToastLabel()->text(), "Campo Venda não aceita valor negativo.");
}

// The stock figures are the server's (entered through the stock adjustment): in a product being
// edited they refuse typing and look it, unlike the inputs that take it, and the stock names where
// it is entered.
TEST_F(ProdutoTelaTest, EstoqueDoProdutoSoLeituraComoParece)
{
    Abrir();
    Inserir();
    const QColor editavel = tela_->edtDescricao->palette().color(QPalette::Base);
    for (QLineEdit* e : {tela_->edtEstoque, tela_->edtEstoque_Inventario, tela_->edtCustoMedio}) {
        EXPECT_TRUE(e->isReadOnly()) << e->objectName().toStdString();
        EXPECT_NE(e->palette().color(QPalette::Base), editavel) << e->objectName().toStdString();
    }
    EXPECT_FALSE(tela_->edtDescricao->isReadOnly());
    EXPECT_TRUE(tela_->edtEstoque->toolTip().contains("Ajuste de Estoque"));
    const QString antes = tela_->edtEstoque->text();
    QTest::keyClicks(tela_->edtEstoque, "25");
    EXPECT_EQ(tela_->edtEstoque->text(), antes);
}

// A new company has no taxation rule: the save names the empty "Tributação" and says where rules
// are made, instead of refusing the rule's (empty) ICMS code; with a rule the checks go on.
TEST_F(ProdutoTelaTest, SemTributacaoDizQualCampoEOndeCadastrar)
{
    fiscais_->comRegra = false;
    // a product otherwise complete
    const auto completo = [&] {
        T().edit();
        T().field("Custo").setAsCurrency(Currency(5));
        T().field("Venda").setAsCurrency(Currency(8));
        T().field("Ncm").setAsString("12345678");
    };
    Abrir();
    Inserir();
    ASSERT_EQ(tela_->cbxTributacao->count(), 0);
    completo();
    mensagens_->Limpar();
    const std::string m = tela_->ValidarGravacao();
    EXPECT_NE(m.find("Campo \"Tributação\" não informado"), std::string::npos) << m;
    EXPECT_NE(m.find("Cadastre uma em Configurações > Tributação"), std::string::npos) << m;
    EXPECT_FALSE(Mostrou("CST ICMS inválido")) << Mensagens();
    tela_->btnCancelarClick(nullptr);
    fiscais_->comRegra = true;
    Inserir();
    ASSERT_EQ(tela_->cbxTributacao->count(), 1);
    completo();
    EXPECT_EQ(tela_->ValidarGravacao(), "");
}

// Refusals of the save are shown once, as warnings in the shop's words: the empty "Tributação"
// and a chosen goods rule that holds no ICMS for the company's state (the rule's codes are per
// state) name what to register and where, instead of a "wrong" empty ICMS code followed by
// "Verifique a digitação dos campos informados.".
TEST_F(ProdutoTelaTest, RegraSemIcmsDoEstadoDizOQueCadastrar)
{
    struct Caso {
        bool comRegra;
        const char* uf;
        const char* cst;
        const char* mostra;   // the one message shown, from its start; empty: the save goes on
        const char* onde;
    };
    const Caso casos[] = {
        {false, "SP", "000", "Campo \"Tributação\" não informado", "Configurações > Tributação"},
        {true, "SP", "", "A regra de tributação \"Tributado\" não tem o ICMS do estado SP", "Configurações > Tributação"},
        {true, "", "", "O estado da empresa não está informado", "Minha Empresa"},
        {true, "SP", "000", "", ""},
    };
    Abrir();
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.uf) + "/" + c.cst);
        fiscais_->comRegra = c.comRegra;
        sessao_.Uf = c.uf;
        Inserir();
        T().edit();
        T().field("Descricao").setAsString("Café");
        T().field("Unidade").setAsString("UN");
        T().field("Custo").setAsCurrency(Currency(5));
        T().field("Venda").setAsCurrency(Currency(8));
        T().field("Ncm").setAsString("12345678");
        if (c.comRegra) Cst(c.cst);
        mensagens_->Limpar();
        if (*c.mostra) {
            tela_->btnGravarClick(nullptr);
            ASSERT_EQ(mensagens_->Mensagens().size(), 1u) << Mensagens();
            const auto m = mensagens_->Mensagens().front();   // a copy: the list is returned by value
            EXPECT_EQ(m.Texto.rfind(c.mostra, 0), 0u) << m.Texto;
            EXPECT_NE(m.Texto.find(c.onde), std::string::npos) << m.Texto;
            EXPECT_EQ(m.Tipo, TTipoMensagem::Alerta) << m.Texto;
            EXPECT_TRUE(tela_->isEmInsersao);
        } else {
            EXPECT_EQ(tela_->ValidarGravacao(), "");
        }
        tela_->btnCancelarClick(nullptr);
    }
}

// The "*" of a required NCM stands between the NCM caption and its input, not after CEST's input.
TEST_F(ProdutoTelaTest, AsteriscoDoNcmAoLadoDoNcm)
{
    Abrir();
    Inserir();
    tela_->tbcDados->setCurrentIndex(1);   // "Tributário"
    QApplication::processEvents();
    ASSERT_TRUE(tela_->lblNcmObrigatorio->isVisible());
    QWidget* corpo = tela_->edtNcm->parentWidget();
    const QRect estrela(tela_->lblNcmObrigatorio->mapTo(corpo, QPoint(0, 0)), tela_->lblNcmObrigatorio->size());
    const QRect ncm(tela_->edtNcm->mapTo(corpo, QPoint(0, 0)), tela_->edtNcm->size());
    EXPECT_LE(estrela.right(), ncm.left());
    EXPECT_TRUE(estrela.top() < ncm.bottom() && estrela.bottom() > ncm.top()) << "same row";
    auto* rotulo = corpo->findChild<QLabel*>(QStringLiteral("lbl_edtNcm"));
    ASSERT_NE(rotulo, nullptr);
    EXPECT_FALSE(QRect(rotulo->mapTo(corpo, QPoint(0, 0)), rotulo->size()).intersects(estrela));
    tela_->btnCancelarClick(nullptr);
}

// The edit panel opens on "Dados" whatever tab was used last (typing meant for the description
// must not land in NCM), and the fiscal codes take digits only.
TEST_F(ProdutoTelaTest, EdicaoAbreNaPrimeiraAbaECodigosSoDigitos)
{
    Abrir();
    Inserir();
    tela_->tbcDados->setCurrentWidget(tela_->tbiTributario);
    tela_->btnCancelarClick(nullptr);
    Inserir();
    EXPECT_EQ(tela_->tbcDados->currentIndex(), 0);
    tela_->tbcDados->setCurrentWidget(tela_->tbiTributario);
    struct Caso {
        QLineEdit* entrada;
        const char* digitado;
        const char* fica;
    };
    const Caso casos[] = {
        {tela_->edtNcm, "2203.00-00", "22030000"},
        {tela_->edtNcm, "ab12cd3456789", "12345678"},
        {tela_->edtCest, "03.021.00", "0302100"},
        {tela_->edtCodigo_Anp, "ANP 210203001", "210203001"},
    };
    for (const Caso& c : casos) {
        c.entrada->clear();
        c.entrada->setFocus();
        QTest::keyClicks(c.entrada, QString::fromUtf8(c.digitado));
        EXPECT_EQ(c.entrada->text().toStdString(), c.fica) << c.digitado;
    }
    tela_->btnCancelarClick(nullptr);
}
