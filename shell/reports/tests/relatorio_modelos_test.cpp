// Template reports: the template found by name on the server, the caller's data sets and the
// server listings bound; the labels shown in the preview with the session's margins, the cash
// closing printed or, on a machine without a printer, written as its PDF and opened.
#include "print_test_support.h"

#include "datetime.h"
#include "painter_canvas.h"
#include "uDmGerarRelatorio.h"
#include "uExibirMensagem.h"
#include "uFuncoesApoioSistema.h"
#include "uRelatorio.h"
#include "uServidorRelatoriosTeste.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// Joins the test server with two recorders: one keeps the last report sent to the preview and
// counts the calls, the other collects messages that would otherwise be shown to the user. No
// window is needed.
class RelatoriosModelo : public ::testing::Test, public ServidorRelatoriosTeste {
protected:
    void SetUp() override
    {
        // The previous presenter is kept and given back in TearDown, so later tests do not write
        // into this recorder.
        anterior = TExibirMensagem::DefinirApresentador(gravador);
        qv::print::setPreviewHandler([this](const qv::print::PreparedReport& r, const qv::print::PreviewOptions& o) {
            // The report is copied because the handler receives it by reference, and the tests
            // read it after the call has returned.
            mostrado = r;
            titulo = o.title;
            ++vezes;
        });
    }
    void TearDown() override
    {
        // The handler captures this fixture, so it must be removed before the fixture is
        // destroyed.
        qv::print::setPreviewHandler(nullptr);
        TExibirMensagem::DefinirApresentador(anterior);
    }

    // Publishes a template on the test server as its two files. The .ini carries the reference and
    // description by which it is listed, the .fr3 the layout. The folder must already exist, since
    // opening a stream does not create it.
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

// The margins 7 and 9 are chosen to be told apart from the session's: the label test overrides the
// top one and leaves the left one.
const char* kEtiqueta = R"(<report format="quorvel-report" version="1" name="Etiqueta">
  <page width="200" height="100" margin-left="7" margin-top="9"/>
  <band kind="MasterData" name="Etiquetas" height="30" dataset="frxDataSet_1">
    <text name="Produto" x="0" y="0" w="180" h="14">[frxDataSet_1.Descricao]</text>
    <barcode name="Codigo" x="0" y="14" w="150" h="14">[frxDataSet_1.CodigoBarras]</barcode>
  </band>
</report>)";

} // namespace

TEST_F(RelatoriosModelo, TheCashClosingWithoutAPrinterIsItsPdfNamedAfterTheSessionAndOpened)
{
    // The check returns the reason why the default printer cannot be used, so an empty text means
    // there is one. The test is skipped then, as it would print on real paper.
    if (qv::print::printerUnavailable("").empty()) GTEST_SKIP() << "this machine has a default printer: the closing goes to it";
    // The stand-in's own template over the session rows the cash screen read (one per kind of
    // takings, each carrying the session's supplies and withdrawals).
    EsquecerAvisosImpressao();
    std::vector<std::string> abertos;
    TDmGerarRelatorio::DefinirAbrirArquivo([&](const std::string& a) { abertos.push_back(a); });
    qv::MemTable caixa;
    caixa.addField("Referencia", qv::FieldType::Integer);
    caixa.addField("Nome", qv::FieldType::Text, 20);
    caixa.addField("NumeroCaixa", qv::FieldType::Text, 3);
    caixa.addField("DataHoraAbertura", qv::FieldType::DateTime);
    caixa.addField("DataHoraFechamento", qv::FieldType::DateTime);
    caixa.addField("TipoRegistro", qv::FieldType::Text, 5);
    caixa.addField("TotalTipo", qv::FieldType::Money);
    caixa.addField("Suprimento", qv::FieldType::Money);
    caixa.addField("Sangria", qv::FieldType::Money);
    caixa.addField("ValorAbertura", qv::FieldType::Money);
    caixa.open();
    // Two rows of the same session, 1200.00 for "C" and 150.50 for "D". The other fields repeat,
    // so the report must print them once from a row and not add them up.
    for (auto [t, v] : std::vector<std::pair<const char*, double>>{{"C", 1200}, {"D", 150.5}}) {
        caixa.append();
        caixa.field("Referencia").setAsInteger(7);
        caixa.field("Nome").setAsString("Ana");
        caixa.field("NumeroCaixa").setAsString("01");
        caixa.field("DataHoraAbertura").setAsDateTime(qv::encodeDateTime(2024, 5, 2, 8, 30, 0, 0));
        caixa.field("DataHoraFechamento").setAsDateTime(qv::encodeDateTime(2024, 5, 2, 18, 5, 0, 0));
        caixa.field("TipoRegistro").setAsString(t);
        caixa.field("TotalTipo").setAsCurrency(Currency::fromDouble(v));
        caixa.field("Suprimento").setAsCurrency(Currency::fromDouble(20));
        caixa.field("Sangria").setAsCurrency(Currency::fromDouble(50));
        caixa.field("ValorAbertura").setAsCurrency(Currency::fromDouble(100));
        caixa.post();
    }
    caixa.last();   // the screen's row may be any of the session's
    {
        TRelatorio r(new TDmRelatorio);
        // The expected total is passed in by the caller and printed as given; it is not taken from
        // the table.
        EXPECT_TRUE(r.FechamentoCaixa(&caixa, Currency::parse("1119.50")));
    }
    TDmGerarRelatorio::DefinirAbrirArquivo(nullptr);
    EXPECT_EQ(vezes, 0);   // no preview in the way
    // The closing reads the caller's own table, so it must leave the cursor where last() put it,
    // on row 2 of 2.
    EXPECT_EQ(caixa.recNo(), 2);
    // The number in the name is the session's Referencia, which keeps the PDFs of different
    // sessions apart.
    const fs::path pdf = TFuncoesApoioSistema::PastaUsuario() / "Relatorio" / "FechamentoCaixa_7.pdf";
    ASSERT_EQ(abertos, std::vector<std::string>{pdf.string()});
    const std::string texto = printtest::run("pdftotext -layout " + printtest::quoted(pdf.string()) + " -");
    for (const char* esperado : {"Caixa 01", "Usuário: Ana", "Abertura: 02/05/2024 08:30", "Fechamento: 02/05/2024 18:05", "1.200,00", "150,50",
                                 "Suprimento: 20,00", "Sangria: 50,00", "Abertura (fundo de troco): 100,00",
                                 "Total esperado em caixa: 1.119,50"})
        EXPECT_NE(texto.find(esperado), std::string::npos) << esperado << "\n" << texto;
    // The missing printer does not make the call fail: it returns true, and a single message tells
    // the user that a PDF was written instead.
    ASSERT_EQ(gravador->Mensagens().size(), 1u);
    EXPECT_EQ(gravador->Mensagens()[0].Texto,
              "Relatório não impresso (Nenhuma impressora padrão configurada): ele foi gravado em PDF. "
              "Para imprimir direto, instale uma impressora padrão neste computador.");

    // A session without its reference still gets its file.
    EXPECT_EQ(TRelatorio::ArquivoFechamentoCaixa(nullptr),
              (TFuncoesApoioSistema::PastaUsuario() / "Relatorio" / "FechamentoCaixa.pdf").string());

    // A PDF that cannot be written is said as such, never announced as made first.
    EsquecerAvisosImpressao();
    gravador->Limpar();
    abertos.clear();
    // The folder gives way to a plain file of the same name, so the PDF cannot be created inside
    // it and the write fails on any machine.
    fs::remove_all(TFuncoesApoioSistema::PastaUsuario() / "Relatorio");
    { std::ofstream(TFuncoesApoioSistema::PastaUsuario() / "Relatorio") << "um arquivo no lugar da pasta"; }
    {
        TRelatorio r(new TDmRelatorio);
        EXPECT_FALSE(r.FechamentoCaixa(&caixa, Currency()));
    }
    // The blocking file is removed so that the folder can be created again.
    fs::remove(TFuncoesApoioSistema::PastaUsuario() / "Relatorio");
    EXPECT_TRUE(abertos.empty());
    // Exactly one message is expected, so the user never reads that a PDF was saved just before
    // reading that it was not. Its ending is not compared, as it depends on the cause.
    ASSERT_EQ(gravador->Mensagens().size(), 1u);
    EXPECT_EQ(gravador->Mensagens()[0].Texto.rfind("O PDF do relatório não pôde ser gravado: ", 0), 0u) << gravador->Mensagens()[0].Texto;
}

TEST_F(RelatoriosModelo, LabelsShowTheirTemplateWithTheCallersDataAndTheSessionsMargins)
{
    // The template name ends in the letter given to Etiqueta_Produto. The test passes "b" in lower
    // case, so case must not matter.
    Modelo("ETIQUETA_PRODUTOB", 901, kEtiqueta);

    qv::MemTable etiquetas;
    etiquetas.addField("Descricao", qv::FieldType::Text, 40);
    etiquetas.addField("CodigoBarras", qv::FieldType::Text, 14);
    etiquetas.open();
    etiquetas.append();
    etiquetas.field("Descricao").setAsString("Arroz 5 kg");
    etiquetas.field("CodigoBarras").setAsString("7891234567895");
    etiquetas.post();
    // Margins are texts in millimetres with a decimal comma. "5,5" replaces the template's top
    // margin of 9 and becomes mmToPx(5.5); an empty text leaves the template's left margin of 7.
    sessao.EtiquetaMargemSuperior = "5,5";
    sessao.EtiquetaMargemEsquerda = "";
    {
        TRelatorio r(new TDmRelatorio);
        EXPECT_TRUE(r.Etiqueta_Produto("b", &etiquetas));
    }
    ASSERT_EQ(vezes, 1);
    EXPECT_EQ(titulo, "Etiquetas");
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
    // One table without fields serves as every data set: with no template to fill, nothing is
    // shown and the data does not matter. Etiqueta_Produto also reports the failure by returning
    // false.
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
    // The square brackets around "balcão" must survive as plain text, although a template would
    // read them as an expression.
    auto r = TImprimirPdf::RelatorioTexto("PEDIDO 12 [balcão]\nCafé 2 x 10,00\nTotal 20,00", 78);
    ASSERT_EQ(r.pages.size(), 1u);
    EXPECT_NEAR(r.pages[0].width, qv::print::mmToPx(78), 1e-9);
    EXPECT_EQ(r.pages[0].texts(), std::vector<std::string>{"PEDIDO 12 [balcão]\nCafé 2 x 10,00\nTotal 20,00"});
    // Three lines need a box at least 30 high, counting 10 for each, so the height follows the
    // number of lines.
    EXPECT_GE(r.pages[0].find("Memo1")->box.h, 3 * 10.0);
    EXPECT_NEAR(TImprimirPdf::RelatorioTexto("x", 57).pages[0].width, qv::print::mmToPx(57), 1e-9);
    // Without a printer nothing is reported and nothing breaks.
    TImprimirPdf::ImprimirNaoFiscal("/nonexistent/file.pdf");
}
