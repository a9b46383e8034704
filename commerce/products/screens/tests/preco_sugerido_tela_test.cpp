// The product screen's suggested-price XML against the stand-in: the products with a suggested
// price and the own company's data written to the proposed name; the question answered no, a
// cancelled dialog and a failed read end without a file.
#include "fixture_produtos.h"

#include <QTest>

#include "atomic_file.h"
#include "shell_routes.h"
#include "uExportarPrecoSugerido.h"
#include "uFrmProduto.h"
#include "uLoading.h"
#include "xml_reader.h"

namespace {

// Drives the suggested-price export with its clock and file dialog replaced by lambdas, so that
// the proposed name and the written XML can be compared exactly. SetUp puts known values in the
// company's row, and Exportacao builds an export that hands the proposed name and the chosen path
// back through the test's own variables. The tests set the answer to the question before running
// the export, then parse the file or check that none was chosen.
class PrecoSugeridoTest : public ProdutosTest {
protected:
    void RegistrarRotas(qv::server::Server& s) override
    {
        // As the stand-in program does: the shell's table guards first, the product routes over them.
        qv::server::registerShellRoutes(s);
        qv::server::registerProductRoutes(s);
    }
    void SetUp() override
    {
        ProdutosTest::SetUp();
        const auto& empresa = *qv::server::findTable("minhaempresa");
        qv::server::ReadQuery q;
        const auto linhas = servidor_->records().read(demo_.companyRef, empresa, q);
        // An ASSERT leaves SetUp at once, which keeps front() from being called on an empty list.
        ASSERT_FALSE(linhas.empty());
        const auto ref = nlohmann::json::parse(linhas.front()).at("referencia").get<std::int64_t>();
        // Values picked for what the file must do with them: the CNPJ loses its punctuation
        // (12345678000195), the empty inscricaoEstadual comes out as ISENTO, and the & in the name
        // must survive writing and parsing.
        servidor_->records().update(autor_, empresa, ref,
                                    {{"cnpjCpf", "12.345.678/0001-95"}, {"inscricaoEstadual", ""}, {"razaoSocial", "Mercado & Cia"},
                                     {"responsavel", "Ana"}, {"telefone", "1140000000"}, {"email", "a@b.com"}});
    }
    // The dialog lambda keeps references to `escolhido` and `proposto`, so both must outlive the
    // returned export. `cancelar` is a parameter of this call and is therefore captured by copy.
    TExportacaoPrecoSugerido Exportacao(std::filesystem::path& escolhido, QString& proposto, bool cancelar = false)
    {
        TExportacaoPrecoSugerido e;
        e.Agora = [] { return qv::encodeDateTime(2026, 12, 16, 10, 36, 2, 0); };
        e.EscolherArquivo = [&, cancelar](QWidget*, const QString& nome) {
            // Noted before the cancel check, so a test can tell a dialog that was cancelled from
            // one that never opened.
            proposto = nome;
            if (cancelar) return QString();
            escolhido = lugares_.root() / nome.toStdString();
            return QString::fromStdString(escolhido.string());
        };
        return e;
    }
};

} // namespace

TEST_F(PrecoSugeridoTest, ArquivoComOsProdutosDePrecoSugerido)
{
    // The text "]]>" would end a CDATA section early and a bare & is not valid XML, so this
    // description only reads back whole if the writer handles both.
    Inserir("produto", {{"descricao", "Cerveja ]]> & cia"}, {"unidade", "UN"}, {"precoSugerido", 5.5}, {"ean", "789"},
                        {"inicioVigenciaPrecoSugerido", "2026-12-01T00:00:00.000Z"},
                        {"fimVigenciaPrecoSugerido", "2027-01-31T00:00:00.000Z"}, {"status", "Ativo"}});
    Inserir("produto", {{"descricao", "Sem preço sugerido"}, {"unidade", "UN"}, {"status", "Ativo"}});
    TfrmProduto tela;
    std::filesystem::path escolhido;
    QString proposto;
    TExportacaoPrecoSugerido e = Exportacao(escolhido, proposto);
    mensagens_->Responder(mrSim);
    e.Executar(tela);
    EXPECT_TRUE(Mostrou("Exportação do XML de Preço Sugerido efetuada com sucesso")) << Mensagens();
    // The last two parts are the fixed clock's date and time, 10:36:02 padded to 103602.
    EXPECT_EQ(proposto, "TabelaPrecoProdutos_Decreto_47466_2018_12345678000195_202612_20261216_103602.xml");
    const std::string xml = qv::readWholeFile(escolhido);
    const qv::XmlDocument doc = qv::XmlDocument::parse(xml);
    const qv::XmlNode d = doc.root().child("dadosDeclarante");
    EXPECT_EQ(d.readText("CNPJ"), "12345678000195");
    EXPECT_EQ(d.readText("IE"), "ISENTO");
    EXPECT_EQ(d.child("nomeEmpresarial").text(), "Mercado & Cia");
    EXPECT_EQ(d.readText("dataGeracaoArquivo"), "16/12/2026");
    const auto produtos = doc.root().child("listaProdutos").children("produto");
    ASSERT_EQ(produtos.size(), 1u);
    EXPECT_EQ(produtos[0].child("descricao").text(), "Cerveja ]]> & cia");
    EXPECT_EQ(produtos[0].readText("codigoEanTrib"), "789");
    EXPECT_EQ(produtos[0].readText("valorUnitario"), "5,50");
    EXPECT_EQ(produtos[0].readText("vigenciaInicio"), "01/12/2026");
    EXPECT_FALSE(TLoading::Mostrado());
}

TEST_F(PrecoSugeridoTest, SemArquivoQuandoNaoConfirmaCancelaOuFalha)
{
    TfrmProduto tela;
    std::filesystem::path escolhido;
    QString proposto;
    // "No" to the question: nothing asked, nothing written.
    TExportacaoPrecoSugerido nao = Exportacao(escolhido, proposto);
    mensagens_->Responder(mrNao);
    nao.Executar(tela);
    // The dialog lambda is the only writer of `proposto`, so an empty name proves that it was not
    // called.
    EXPECT_TRUE(proposto.isEmpty());
    EXPECT_FALSE(Mostrou("Erro ao gerar"));
    // A cancelled dialog.
    TExportacaoPrecoSugerido cancela = Exportacao(escolhido, proposto, true);
    mensagens_->Responder(mrSim);
    cancela.Executar(tela);
    EXPECT_FALSE(proposto.isEmpty());
    EXPECT_TRUE(Mostrou("Erro ao gerar a exportação do XML de Preço Sugerido")) << Mensagens();
    EXPECT_TRUE(escolhido.empty());
    // The server down: the read fails, no dialog.
    proposto.clear();
    mensagens_->Limpar();
    ServidorFora();
    TExportacaoPrecoSugerido falha = Exportacao(escolhido, proposto);
    // Exportar is called directly, without the question that Executar asks, so its own result can
    // be checked.
    EXPECT_FALSE(falha.Exportar(tela));
    EXPECT_TRUE(proposto.isEmpty());
    ServidorDeVolta();
    EXPECT_FALSE(TLoading::Mostrado());
}
