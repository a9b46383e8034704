// Template reports shown in the preview: the template found by name on the server, the caller's
// data sets and the server listings bound, the label margins from the session.
#include "print_test_support.h"

#include "painter_canvas.h"
#include "uExibirMensagem.h"
#include "uRelatorio.h"
#include "uServidorRelatoriosTeste.h"

#include <fstream>

namespace {

class RelatoriosModelo : public ::testing::Test, public ServidorRelatoriosTeste {
protected:
    void SetUp() override
    {
        anterior = TExibirMensagem::DefinirApresentador(gravador);
        qv::print::setPreviewHandler([this](const qv::print::PreparedReport& r, const qv::print::PreviewOptions& o) {
            mostrado = r;
            titulo = o.title;
            ++vezes;
        });
    }
    void TearDown() override
    {
        qv::print::setPreviewHandler(nullptr);
        TExibirMensagem::DefinirApresentador(anterior);
    }

    void Modelo(const std::string& nome, int referencia, const std::string& fr3)
    {
        const auto pasta = servidor->filesDir() / "Relatorios";
        std::ofstream(pasta / (nome + ".ini")) << "[Relatorio]\nReferencia=" << referencia << "\nDescricao=" << nome
                                               << "\nSessao=Interno\n";
        std::ofstream(pasta / (nome + ".fr3")) << fr3;
    }

    std::shared_ptr<TApresentadorGravador> gravador = std::make_shared<TApresentadorGravador>();
    std::shared_ptr<IApresentadorMensagem> anterior;
    qv::print::PreparedReport mostrado;
    std::string titulo;
    int vezes = 0;
};

const char* kFechamento = R"(<report format="quorvel-report" version="1" name="FechamentoCaixa">
  <page width="302" height="0"/>
  <band kind="MasterData" name="Tipos" height="16" dataset="frxDataSet_1">
    <text name="Tipo" x="0" y="0" w="180" h="16">[frxDataSet_1.Tipo]</text>
    <text name="Total" x="180" y="0" w="100" h="16" align="right" format="#,##0.00">[frxDataSet_1.TotalTipo]</text>
  </band>
</report>)";

const char* kEtiqueta = R"(<report format="quorvel-report" version="1" name="Etiqueta">
  <page width="200" height="100" margin-left="7" margin-top="9"/>
  <band kind="MasterData" name="Etiquetas" height="30" dataset="frxDataSet_1">
    <text name="Produto" x="0" y="0" w="180" h="14">[frxDataSet_1.Descricao]</text>
    <barcode name="Codigo" x="0" y="14" w="150" h="14">[frxDataSet_1.CodigoBarras]</barcode>
  </band>
</report>)";

} // namespace

TEST_F(RelatoriosModelo, CashClosingAndLabelsShowTheirTemplatesWithTheCallersData)
{
    Modelo("FechamentoCaixa", 900, kFechamento);
    Modelo("ETIQUETA_PRODUTOB", 901, kEtiqueta);
    qv::MemTable caixa;
    caixa.addField("Tipo", qv::FieldType::Text, 30);
    caixa.addField("TotalTipo", qv::FieldType::Money);
    caixa.open();
    for (auto [t, v] : std::vector<std::pair<const char*, double>>{{"Dinheiro", 150.5}, {"Cartão", 1200}}) {
        caixa.append();
        caixa.field("Tipo").setAsString(t);
        caixa.field("TotalTipo").setAsCurrency(Currency::fromDouble(v));
        caixa.post();
    }
    {
        TRelatorio r(new TDmRelatorio);
        r.FechamentoCaixa(&caixa);
    }
    ASSERT_EQ(vezes, 1) << (gravador->Mensagens().empty() ? "" : gravador->Mensagens().back().Texto);
    EXPECT_EQ(mostrado.pages[0].texts(), (std::vector<std::string>{"Dinheiro", "150,50", "Cartão", "1.200,00"}));

    qv::MemTable etiquetas;
    etiquetas.addField("Descricao", qv::FieldType::Text, 40);
    etiquetas.addField("CodigoBarras", qv::FieldType::Text, 14);
    etiquetas.open();
    etiquetas.append();
    etiquetas.field("Descricao").setAsString("Arroz 5 kg");
    etiquetas.field("CodigoBarras").setAsString("7891234567895");
    etiquetas.post();
    sessao.EtiquetaMargemSuperior = "5,5";
    sessao.EtiquetaMargemEsquerda = "";
    {
        TRelatorio r(new TDmRelatorio);
        EXPECT_TRUE(r.Etiqueta_Produto("b", &etiquetas));
    }
    ASSERT_EQ(vezes, 2);
    const qv::print::DrawOp* produto = mostrado.pages[0].find("Produto");
    ASSERT_NE(produto, nullptr);
    EXPECT_EQ(produto->text, "Arroz 5 kg");
    EXPECT_NEAR(produto->box.y, qv::print::mmToPx(5.5), 1e-9);  // the session's top margin
    EXPECT_NEAR(produto->box.x, 7, 1e-9);                         // the template's left margin
    EXPECT_EQ(mostrado.pages[0].find("Codigo")->text, "7891234567895");
}

TEST_F(RelatoriosModelo, AMissingTemplateSaysSoAndShowsNothing)
{
    qv::MemTable vazio;
    TRelatorio r(new TDmRelatorio);
    r.Espelho(&vazio, &vazio, &vazio, &vazio, &vazio, false, "");
    EXPECT_EQ(vezes, 0);
    ASSERT_FALSE(gravador->Mensagens().empty());
    EXPECT_EQ(gravador->Mensagens().back().Texto, "Nenhum arquivo configurado para o relatório escolhido");
    EXPECT_FALSE(r.Etiqueta_Produto("Z", &vazio));
    EXPECT_EQ(vezes, 0);
}

TEST(ImprimirPdf, ATextReceiptIsOneTallReportOfTheRollsWidth)
{
    auto r = TImprimirPdf::RelatorioTexto("PEDIDO 12 [balcão]\nCafé 2 x 10,00\nTotal 20,00", 78);
    ASSERT_EQ(r.pages.size(), 1u);
    EXPECT_NEAR(r.pages[0].width, qv::print::mmToPx(78), 1e-9);
    EXPECT_EQ(r.pages[0].texts(), std::vector<std::string>{"PEDIDO 12 [balcão]\nCafé 2 x 10,00\nTotal 20,00"});
    EXPECT_GE(r.pages[0].find("Memo1")->box.h, 3 * 10.0);
    EXPECT_NEAR(TImprimirPdf::RelatorioTexto("x", 57).pages[0].width, qv::print::mmToPx(57), 1e-9);
    // Without a printer nothing is reported and nothing breaks.
    TImprimirPdf::ImprimirNaoFiscal("/nonexistent/file.pdf");
}
