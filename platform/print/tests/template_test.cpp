/*
 * Takes a report template end to end: the XML is loaded into a Report, in-memory tables are bound
 * to it, and the prepared pages are checked directly, through a PDF read back by command-line
 * tools, and as a picture. The first two tests share kPedido and Data and load, bind and prepare
 * in that order. The last test feeds the loader broken templates and checks what its errors say.
 * The PDF checks need pdftotext, pdftoppm and zbarimg on the path.
 */
#include "print_test_support.h"

#include "mem_table.h"
#include "painter_canvas.h"
#include "template_loader.h"

#include <QImage>

#include <cstdlib>
#include <fstream>

using namespace qv;
using namespace qv::print;

namespace {

// The XML declaration must be the first characters of the document, so it follows the opening
// parenthesis with no line break. A closing parenthesis directly followed by a double quote would
// end this raw string, so no expression may contain that pair. Between the margins 190 mm remain
// (210 - 10 - 10), which is why the right-hand column starts at 150 and is 40 wide.
const char* kPedido = R"(<?xml version="1.0" encoding="UTF-8"?>
<report format="quorvel-report" version="1" name="Pedido" unit="mm">
  <info title="Pedido" author="Loja" subject="Pedido de venda" keywords="pedido venda"/>
  <page width="210" height="297" margin-left="10" margin-top="10" margin-right="10" margin-bottom="10"/>
  <variable name="PossuiNFe" value="N"/>
  <band kind="ReportTitle" name="ReportTitle1" height="30">
    <rect name="Moldura" x="0" y="0" w="190" h="28" width="1" radius="2"/>
    <text name="Empresa" x="2" y="2" w="120" h="8" size="12" bold="true">[frxMEmpresa.Nome]</text>
    <text name="Cnpj" x="2" y="11" w="120" h="6" size="8">CNPJ: [FormatMask('##.###.###/####-##', frxMEmpresa.Cnpj)]</text>
    <qrcode name="ImgQrCode" x="160" y="2" w="24" h="24" level="M">[frxDataSet_1.Url]</qrcode>
  </band>
  <band kind="PageHeader" name="PageHeader1" height="8">
    <text name="Folha" x="150" y="0" w="40" h="6" size="8" align="right">fl. [Page]/[TotalPages]</text>
  </band>
  <band kind="ColumnHeader" name="Colunas" height="7">
    <text name="CDesc" x="0" y="0" w="120" h="6" bold="true" size="9" frame="b">Descrição</text>
    <text name="CValor" x="150" y="0" w="40" h="6" bold="true" size="9" align="right" frame="b">Valor</text>
  </band>
  <band kind="MasterData" name="Itens" height="6" dataset="frxDataSet_2">
    <text name="Desc" x="0" y="0" w="120" h="6" size="9">[frxDataSet_2.Descricao]</text>
    <text name="Valor" x="150" y="0" w="40" h="6" size="9" align="right" format="#,##0.00">[frxDataSet_2.Valor]</text>
  </band>
  <band kind="ReportSummary" name="Resumo" height="30">
    <text name="Aviso" x="0" y="0" w="190" h="6" size="9" visible="true">[IIF(PossuiNFe = 'S', 'Nota fiscal emitida', 'Sem nota fiscal')]</text>
    <barcode name="Chave" x="0" y="8" w="150" h="15" type="code128">[frxDataSet_1.Chave]</barcode>
  </band>
</report>
)";

// The rows behind kPedido: one company, one order and 60 items. Field names must match those in
// the template's bracketed expressions. Sixty rows of 6 mm take 360 mm, more than the 277 mm
// between the margins, so the report has to run on to a second page.
struct Data {
    MemTable empresa, pedido, itens;
    Data()
    {
        empresa.addField("Nome", FieldType::Text, 60);
        empresa.addField("Cnpj", FieldType::Text, 14);
        empresa.open();
        empresa.append();
        empresa.field("Nome").setAsString("Mercearia São João");
        empresa.field("Cnpj").setAsString("12345678000190");
        empresa.post();
        pedido.addField("Url", FieldType::Text, 200);
        pedido.addField("Chave", FieldType::Text, 44);
        pedido.open();
        pedido.append();
        pedido.field("Url").setAsString("https://exemplo.local/pedido?id=77");
        pedido.field("Chave").setAsString("35240112345678000190550010000001231000001234");
        pedido.post();
        itens.addField("Descricao", FieldType::Text, 60);
        itens.addField("Valor", FieldType::Money);
        itens.open();
        for (int i = 1; i <= 60; ++i) {
            itens.append();
            itens.field("Descricao").setAsString("Produto número " + std::to_string(i));
            // Row 1 is worth 1000.25 and row 60 is worth 60015.00, so the printed amounts need
            // both a thousands separator and two decimals. The test below looks for exactly these
            // two.
            itens.field("Valor").setAsCurrency(Currency::fromDouble(i * 1000.25));
            itens.post();
        }
    }
    // Hands over the addresses of this object's own tables, so Data must outlive the report's use
    // of them; the tests declare it before the Report. The second name differs in case from the
    // template's frxDataSet_1, which makes every run check that dataset names match regardless of
    // case.
    void bind(Report& r)
    {
        r.setDataset("frxMEmpresa", &empresa);
        r.setDataset("FRXDATASET_1", &pedido);
        r.setDataset("frxDataSet_2", &itens);
    }
};

} // namespace

TEST(Template, ATemplateFileBecomesAPdfWithItsTextsCodesAndPages)
{
    auto dir = printtest::tempDir();
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before loadTemplate opens it.
    std::ofstream(dir / "Pedido.fr3") << kPedido;
    Data data;
    Report r;
    loadTemplate(r, dir / "Pedido.fr3");
    data.bind(r);
    EXPECT_EQ(r.name, "Pedido");
    EXPECT_EQ(r.info.subject, "Pedido de venda");
    ASSERT_NE(r.findObject("ImgQrCode"), nullptr);
    ASSERT_NE(r.findBand("reporttitle1"), nullptr);
    PreparedReport p = r.prepare();
    // Fatal on a mismatch, because the lines below index pages[1].
    ASSERT_EQ(p.pages.size(), 2u);
    // Page 1 already shows the total of 2, so the total has to be filled in with the whole page
    // count known.
    EXPECT_EQ(p.pages[0].find("Folha")->text, "fl. 1/2");
    EXPECT_EQ(p.pages[1].find("Folha")->text, "fl. 2/2");
    EXPECT_EQ(p.pages[1].texts()[1], "Descrição");  // the column header repeats
    EXPECT_EQ(p.pages[0].find("Valor")->text, "1.000,25");

    auto pdf = dir / "Pedido.pdf";
    writePdf(p, pdf);
    std::string text = printtest::run("pdftotext -layout " + printtest::quoted(pdf) + " -");
    // Each search starts where the previous text was found, so the list also checks reading order:
    // title, page header, first row, last row, summary. The space after "Produto número 1 " keeps
    // it from matching row 10. "Sem nota fiscal" comes from the template's own PossuiNFe value, N.
    std::size_t at = 0;
    for (const char* expected : {"Mercearia São João", "CNPJ: 12.345.678/0001-90", "fl. 1/2", "Produto número 1 ",
                                 "1.000,25", "Produto número 60", "60.015,00", "Sem nota fiscal"}) {
        auto found = text.find(expected, at);
        ASSERT_NE(found, std::string::npos) << expected << "\n" << text;
        at = found;
    }
    // Writes one picture per page, named from the prefix: p-1.png and p-2.png.
    printtest::run("pdftoppm -r 150 -png " + printtest::quoted(pdf) + " " + printtest::quoted(dir / "p"));
    // Both pages are scanned because the QR code is in the title on the first page and the barcode
    // is in the summary after the last item.
    std::string codes = printtest::run("zbarimg -q " + printtest::quoted(dir / "p-1.png") + " " + printtest::quoted(dir / "p-2.png"));
    EXPECT_NE(codes.find("QR-Code:https://exemplo.local/pedido?id=77"), std::string::npos) << codes;
    EXPECT_NE(codes.find("CODE-128:35240112345678000190550010000001231000001234"), std::string::npos) << codes;

    // The prepared report goes through its file unchanged.
    p.save(dir / "Pedido1.fp3");
    EXPECT_EQ(PreparedReport::load(dir / "Pedido1.fp3").toJson(), p.toJson());
}

TEST(Template, FirstPageMatchesItsReviewedPicture)
{
    // Regenerate with scripts/print-goldens after reviewing the change.
    Data data;
    Report r;
    loadTemplateText(r, kPedido, "Pedido.fr3");
    data.bind(r);
    // Set after loading, so it replaces the N that the template declares.
    r.setVariable("PossuiNFe", Value::text("S"));
    QImage page = renderPage(r.prepare(), 0, 40).convertToFormat(QImage::Format_RGB32);
    const std::string golden = std::string(QUORVEL_TEST_DATA) + "/golden/pedido_p1.png";
    std::filesystem::create_directories(QUORVEL_ARTIFACTS);
    // Saved before any comparison, so a failing run still leaves its picture to look at.
    page.save(QString::fromStdString(std::string(QUORVEL_ARTIFACTS) + "/print_pedido_p1.png"));
    // With this variable set, the run writes the reference picture and then skips, so it compares
    // nothing.
    if (std::getenv("QUORVEL_REGENERATE_GOLDENS")) {
        std::filesystem::create_directories(std::filesystem::path(golden).parent_path());
        ASSERT_TRUE(page.save(QString::fromStdString(golden)));
        GTEST_SKIP() << "golden written: " << golden;
    }
    QImage expected(QString::fromStdString(golden));
    ASSERT_FALSE(expected.isNull()) << "missing " << golden << " (run scripts/print-goldens)";
    // Fewer than 1% of the pixels may differ noticeably. Pictures of different sizes count as a
    // difference of 1 and fail here.
    EXPECT_LT(printtest::difference(page, expected.convertToFormat(QImage::Format_RGB32)), 0.01);
}

// Repeats a whole string, where the std::string constructor repeats only a single character; zero
// or fewer times gives an empty string.
std::string repetir(const std::string& parte, int vezes)
{
    std::string r;
    for (int i = 0; i < vezes; ++i) r += parte;
    return r;
}

TEST(Template, BadTemplatesNameTheFileAndLine)
{
    // The expected text is a fragment of the message, in most cases with the line on which the
    // faulty element stands. In the x="abc" case, three line breaks precede the text element,
    // hence "linha 4". The long chain has 50000 additions, far above the 200 levels named in its
    // message.
    struct Case {
        std::string xml, expected;
    } cases[] = {
        {"<TfrxReport Version=\"6\"><TfrxReportPage/></TfrxReport>", "formato não suportado: modelo.fr3"},
        {"not xml at all", "modelo.fr3"},
        {"<report format=\"quorvel-report\">\n<band kind=\"Nada\"/>\n</report>", "linha 2: tipo de banda \"Nada\""},
        {"<report format=\"quorvel-report\">\n<band kind=\"MasterData\">\n\n<text x=\"abc\"/>\n</band></report>",
         "linha 4: número inválido em x=\"abc\""},
        {"<report format=\"quorvel-report\">\n<band kind=\"MasterData\">\n<text>[Shell('x')]</text>\n</band></report>",
         "linha 3: Expressão inválida"},
        {"<report format=\"quorvel-report\">\n<band kind=\"MasterData\">\n<text>[ds.A</text>\n</band></report>", "linha 3"},
        {"<report format=\"quorvel-report\">\n<band kind=\"MasterData\">\n<ellipse/>\n</band></report>",
         "linha 3: objeto <ellipse> desconhecido"},
        {"<report format=\"quorvel-report\">\n<band kind=\"MasterData\" child=\"Falta\"/>\n</report>", "banda filha \"Falta\""},
        {"<report format=\"quorvel-report\" version=\"9\"/>", "versão 9"},
        {"<report format=\"quorvel-report\">\n<band kind=\"MasterData\">\n<text color=\"vermelho\"/>\n</band></report>", "cor inválida"},
        {"<report format=\"quorvel-report\">\n<band kind=\"MasterData\" tag=\"1e300\"/>\n</report>", "linha 2: número inválido"},
        {"<report format=\"quorvel-report\">\n<band kind=\"MasterData\" tag=\"2.5\"/>\n</report>", "linha 2: valor inválido"},
        {"<!DOCTYPE r [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><report format=\"quorvel-report\">&x;</report>", "modelo.fr3"},
        // Script code is refused, in our format or in a report file of another designer.
        {"<report format=\"quorvel-report\">\n<script>Shell('rm')</script>\n</report>",
         "código de script recusado (os modelos não executam scripts): modelo.fr3, linha 2"},
        {"<report format=\"quorvel-report\">\n<band kind=\"MasterData\">\n<text on-script=\"x\"/>\n</band></report>",
         "código de script recusado (os modelos não executam scripts): modelo.fr3, linha 3"},
        {"<OutroRelatorio Versao=\"6\" ScriptText=\"begin end.\"><Pagina/></OutroRelatorio>",
         "código de script recusado"},
        // Expressions nested beyond any real template are refused before they can exhaust the stack:
        // unary operators, parentheses, function calls and long operator chains alike.
        {"<report format=\"quorvel-report\">\n<band kind=\"MasterData\">\n<text>[" + std::string(100000, '-') +
             "1]</text>\n</band></report>",
         "linha 3: Expressão inválida"},
        {"<report format=\"quorvel-report\">\n<band kind=\"MasterData\">\n<text>[" + std::string(100000, '(') + "1" +
             std::string(100000, ')') + "]</text>\n</band></report>",
         "níveis"},
        {"<report format=\"quorvel-report\">\n<band kind=\"MasterData\" visible-when=\"" + repetir("Trim(", 5000) + "'a'" +
             std::string(5000, ')') + "\"/>\n</report>",
         "linha 2: Expressão inválida"},
        {"<report format=\"quorvel-report\">\n<band kind=\"MasterData\">\n<text>[1" + repetir("+1", 50000) +
             "]</text>\n</band></report>",
         "aninhada em mais de 200 níveis"},
    };
    for (const auto& c : cases) {
        // A new Report for each case, so nothing left by a half-loaded template reaches the next
        // one.
        Report r;
        try {
            loadTemplateText(r, c.xml, "modelo.fr3");
            // Reached only when the loader accepted a template it had to refuse. An exception of
            // another type is not caught below and fails the test as well.
            ADD_FAILURE() << c.xml;
        } catch (const PrintError& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
        }
    }
    Report r;
    // A file that cannot be opened must raise the same exception type as a malformed one.
    EXPECT_THROW(loadTemplate(r, "/nonexistent/Pedido.fr3"), PrintError);
}
