// The scale export screen against the stand-in: the lists and the stored choices, the items as
// the export builds them (sale type from the unit, promotion price, composition), the folder
// rule, the writer's refusals shown with the item named, and "ExpBal.ini".
#include "fixture_produtos.h"

#include "exchange_routes.h"
#include "ini_file.h"
#include "uFrmExportarBalanca.h"

namespace {

class ExportarBalancaTest : public ProdutosTest {
protected:
    void RegistrarRotas(qv::server::Server& s) override
    {
        qv::server::registerProductRoutes(s);
        qv::server::registerExchangeRoutes(s);
    }
    void SetUp() override
    {
        ProdutosTest::SetUp();
        pasta_ = lugares_.root() / "balanca";
        std::filesystem::create_directories(pasta_);
    }
    std::int64_t Item(const std::string& descricao, const std::string& unidade, double venda, const nlohmann::json& extra = {})
    {
        nlohmann::json p = {{"descricao", descricao}, {"unidade", unidade}, {"venda", venda}, {"status", "Ativo"}};
        for (auto it = extra.begin(); it != extra.end(); ++it) p[it.key()] = it.value();
        return Inserir("produto", p);
    }
    void Configurar(const std::vector<std::pair<std::string, std::string>>& chaves)
    {
        std::filesystem::create_directories(TfrmExportarBalanca::ArquivoConfiguracao().parent_path());
        qv::IniFile ini;
        for (const auto& [k, v] : chaves) ini.writeString("CONFIG", k, v);
        ini.save(TfrmExportarBalanca::ArquivoConfiguracao());
    }
    std::filesystem::path pasta_;
};

} // namespace

TEST_F(ExportarBalancaTest, ListasEEscolhasGuardadas)
{
    Item("Queijo", "kg", 40);
    Item("Pão", "un ", 1);
    Item("Bolo", "UN", 20);
    Item("Torta", "kg", 30);
    Inserir("Departamento", {{"descricao", "Padaria"}, {"status", "Ativo"}});
    Inserir("Departamento", {{"descricao", "padaria"}, {"status", "Ativo"}});
    Inserir("Departamento", {{"descricao", " "}, {"status", "Ativo"}});
    Configurar({{"TIPO BALANCA", "ToledoMGV6"}, {"UNIDADE", "KG"}, {"TIPO VENDA", "Venda por Unidade"},
                {"DEPARTAMENTO", "PADARIA"}, {"CAMPO CODIGO", "Codigo de Barras"}, {"ARQUIVO", pasta_.string()}});
    TfrmExportarBalanca f;
    ASSERT_TRUE(f.Open(false)) << Mensagens();
    QStringList unidades;
    for (int i = 0; i < f.edtUnidade->count(); ++i) unidades << f.edtUnidade->itemText(i);
    // Upper-cased, not trimmed: "UN " and "UN" are two entries.
    EXPECT_EQ(unidades, (QStringList{"", "KG", "UN ", "UN"}));
    QStringList departamentos;
    for (int i = 0; i < f.edtDepartamento->count(); ++i) departamentos << f.edtDepartamento->itemText(i);
    EXPECT_EQ(departamentos, (QStringList{"", "PADARIA"}));
    EXPECT_EQ(f.cbxModelo->currentIndex(), 5);   // the sixth model, MGV6
    EXPECT_EQ(f.edtUnidade->currentText(), "KG");
    EXPECT_EQ(f.edtVenda->currentIndex(), 1);
    EXPECT_EQ(f.edtCampo->currentIndex(), 1);
    EXPECT_EQ(f.edtDepartamento->currentIndex(), 0);   // the department is not restored
    EXPECT_EQ(f.edtArquivo->text().toStdString(), pasta_.string());

    // A stored name that is no model leaves none selected.
    Configurar({{"TIPO BALANCA", "Balança X"}});
    TfrmExportarBalanca g;
    ASSERT_TRUE(g.Open(false));
    EXPECT_EQ(g.cbxModelo->currentIndex(), -1);
}

TEST_F(ExportarBalancaTest, ItensDoArquivoMGV6)
{
    const auto pao = Item("Pão de queijo", "un ", 2.5, {{"diasValidade", 3}, {"composicao", "Polvilho, queijo e ovos"}});
    const auto queijo = Item("Queijo minas", "KG", 45.9);
    const auto presunto = Item("Presunto", "kg", 30, {{"composicao", "ab"}});
    Inserir("ProdutoPromocao", {{"produto_Ref", queijo}, {"venda", 39.9}, {"status", "Ativo"}});
    Inserir("ProdutoPromocao", {{"produto_Ref", presunto}, {"venda", 0}, {"status", "Ativo"}});   // price 0: the normal one
    Configurar({{"TIPO BALANCA", "ToledoMGV6"}, {"TIPO VENDA", "Utilizar UN do Produto"}, {"CAMPO CODIGO", "Referencia"},
                {"ARQUIVO", (pasta_ / "itens.txt").string()}});   // a file in an existing folder: that folder
    TfrmExportarBalanca f;
    ASSERT_TRUE(f.Open(false));
    f.btnExportarClick();
    ASSERT_TRUE(Mostrou("Arquivo gerado com sucesso!")) << Mensagens();
    EXPECT_EQ(f.edtArquivo->text().toStdString(), pasta_.string());
    EXPECT_EQ(f.FscCargaBal1.Modelo, TFscCargaBalModelo::modToledoMGV6);
    ASSERT_EQ(f.FscCargaBal1.Produtos.Count(), 3);
    const auto& a = f.FscCargaBal1.Produtos.Items(0);
    EXPECT_EQ(a.Codigo, pao);
    EXPECT_EQ(a.ModeloEtiqueta, 1);   // "un " is sold by unit
    EXPECT_EQ(a.Tipo, TFscCargaBalTipoVenda::tpvUnidade);
    EXPECT_EQ(a.ValorVenda, Currency::parse("2.5"));
    EXPECT_EQ(a.Validade, 3);
    EXPECT_EQ(a.InformacaoExtra.Codigo, 1);
    EXPECT_EQ(a.InformacaoExtra.Receita, "Polvilho, queijo e ovos");
    EXPECT_EQ(a.Setor.Codigo, 1);
    EXPECT_EQ(a.Setor.Descricao, "GERAL");
    const auto& b = f.FscCargaBal1.Produtos.Items(1);
    EXPECT_EQ(b.ModeloEtiqueta, 0);   // KG by weight
    EXPECT_EQ(b.Tipo, TFscCargaBalTipoVenda::tpvPeso);
    EXPECT_EQ(b.ValorVenda, Currency::parse("39.9"));   // the promotion
    EXPECT_EQ(f.FscCargaBal1.Produtos.Items(2).ValorVenda, Currency::parse("30"));
    EXPECT_EQ(f.FscCargaBal1.Produtos.Items(2).InformacaoExtra.Codigo, 0);   // two characters: the writer drops it
    EXPECT_FALSE(f.FscCargaBal1.ArquivosGerados().empty());
    for (const std::string& arquivo : f.FscCargaBal1.ArquivosGerados())
        EXPECT_EQ(std::filesystem::path(arquivo).parent_path(), pasta_) << arquivo;

    // The six keys as the controls show them.
    const qv::IniFile ini = qv::IniFile::load(TfrmExportarBalanca::ArquivoConfiguracao());
    EXPECT_EQ(ini.readString("CONFIG", "TIPO BALANCA"), "ToledoMGV6");
    EXPECT_EQ(ini.readString("CONFIG", "TIPO VENDA"), "Utilizar UN do Produto");
    EXPECT_EQ(ini.readString("CONFIG", "CAMPO CODIGO"), "Referencia");
    EXPECT_EQ(ini.readString("CONFIG", "ARQUIVO"), (pasta_ / "itens.txt").string());
    EXPECT_TRUE(ini.hasKey("CONFIG", "UNIDADE"));
    EXPECT_TRUE(ini.hasKey("CONFIG", "DEPARTAMENTO"));
}

TEST_F(ExportarBalancaTest, RecusasMostradas)
{
    Item("Queijo", "KG", 40, {{"codigoBarras", "7891234567895"}});
    Item("P&B", "P&B", 3, {{"codigoBarras", "20"}});
    TfrmExportarBalanca f;
    ASSERT_TRUE(f.Open(false));
    f.cbxModelo->setCurrentIndex(static_cast<int>(TFscCargaBalModelo::modFilizola));
    struct Caso {
        const char* nome;
        QString pasta;
        QString unidade;
        int campo;
        std::string mensagem;
        const char* falha = nullptr;   // the path of a read the server answers with 500
    };
    const std::vector<Caso> casos = {
        {"pasta em branco", "  ", "", 0, "Nome do arquivo em branco. Operação abortada."},
        // A 13-digit bar code does not fit the scale's code: 0, refused by the writer naming it.
        {"código de barras", QString::fromStdString(pasta_.string()), "KG", 1, "Ocorreu o seguinte erro:\rProduto 000000 Queijo"},
        {"sem produtos", QString::fromStdString(pasta_.string()), "LT", 0, "Nenhum produto encontrado com os parâmetros informados."},
        // A failed read is not "no product": the user would change filters that are right.
        {"servidor fora", QString::fromStdString(pasta_.string()), "KG", 0,
         "Os produtos não puderam ser lidos do servidor e nenhum arquivo foi gerado.", "Produto/excluido"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        mensagens_->Limpar();
        f.edtArquivo->setText(c.pasta);
        if (f.edtUnidade->findText(c.unidade) < 0) f.edtUnidade->addItem(c.unidade);
        f.edtUnidade->setCurrentIndex(f.edtUnidade->findText(c.unidade));
        f.edtCampo->setCurrentIndex(c.campo);
        if (c.falha) servidor_->injectFault(qv::server::Fault::status500("GET", c.falha));
        f.btnExportarClick();
        EXPECT_TRUE(Mostrou(c.mensagem)) << Mensagens();
        EXPECT_FALSE(Mostrou("Arquivo gerado com sucesso!"));
        EXPECT_EQ(Mostrou("Nenhum produto encontrado"), c.mensagem.find("Nenhum produto") != std::string::npos);
    }
    // A unit holding "&" stays one filter value.
    mensagens_->Limpar();
    f.edtUnidade->setCurrentIndex(f.edtUnidade->findText("P&B"));
    f.edtCampo->setCurrentIndex(1);
    f.btnExportarClick();
    ASSERT_TRUE(Mostrou("Arquivo gerado com sucesso!")) << Mensagens();
    ASSERT_EQ(f.FscCargaBal1.Produtos.Count(), 1);
    EXPECT_EQ(f.FscCargaBal1.Produtos.Items(0).Codigo, 20);
    // No model chosen: refused instead of writing nothing.
    mensagens_->Limpar();
    f.cbxModelo->setCurrentIndex(-1);
    f.btnExportarClick();
    EXPECT_TRUE(Mostrou("Nenhum modelo de balança selecionado.")) << Mensagens();
}

// Promotions that cannot be read: the file is written with the products' own prices, but no
// success is shown; the closing message names each product that went without its promotion.
TEST_F(ExportarBalancaTest, PromocaoNaoLidaNomeadaSemSucesso)
{
    const auto queijo = Item("Queijo minas", "KG", 45.9);
    const auto presunto = Item("Presunto", "kg", 30);
    Inserir("ProdutoPromocao", {{"produto_Ref", queijo}, {"venda", 39.9}, {"status", "Ativo"}});
    Configurar({{"TIPO BALANCA", "ToledoMGV6"}, {"CAMPO CODIGO", "Referencia"}, {"ARQUIVO", pasta_.string()}});
    TfrmExportarBalanca f;
    ASSERT_TRUE(f.Open(false));
    // Every promotion read fails, retries included, until the faults are cleared.
    servidor_->injectFault(qv::server::Fault::status500("GET", "ProdutoPromocao", 0));
    f.btnExportarClick();
    EXPECT_FALSE(Mostrou("Arquivo gerado com sucesso!")) << Mensagens();
    EXPECT_TRUE(Mostrou("Arquivo gerado, mas a promoção destes produtos não pôde ser lida")) << Mensagens();
    EXPECT_TRUE(Mostrou(std::to_string(queijo) + " - Queijo minas")) << Mensagens();
    EXPECT_TRUE(Mostrou(std::to_string(presunto) + " - Presunto")) << Mensagens();
    ASSERT_EQ(f.FscCargaBal1.Produtos.Count(), 2);
    EXPECT_EQ(f.FscCargaBal1.Produtos.Items(0).ValorVenda, Currency::parse("45.9"));   // its own price
    EXPECT_FALSE(f.FscCargaBal1.ArquivosGerados().empty());

    // The next export, with the server whole, is a success with the promotion.
    servidor_->clearFaults();
    mensagens_->Limpar();
    f.btnExportarClick();
    EXPECT_TRUE(Mostrou("Arquivo gerado com sucesso!")) << Mensagens();
    EXPECT_TRUE(f.PromocoesNaoLidas.empty());
    EXPECT_EQ(f.FscCargaBal1.Produtos.Items(0).ValorVenda, Currency::parse("39.9"));
}
