// The helpers of the built-in forms: print job, margins, PDF target, logo, fitting texts.
#include "forms_test_support.h"

#include "FscDFeReportFortes.h"
#include "paths.h"
#include "text_layout.h"

#include <QBuffer>
#include <QImage>

#include <fstream>

using namespace dfe;
namespace fs = std::filesystem;

namespace {

::testing::Environment* const g_gui = ::testing::AddGlobalTestEnvironment(new printtest::GuiEnvironment);

std::string png()
{
    QImage img(4, 3, QImage::Format_RGB32);
    img.fill(Qt::black);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return bytes.toStdString();
}

using formstest::mensagem;

} // namespace

TEST(ReportFortes, StretchPointsShareTheBlanksAndTheLeftoverGoesToTheLastOnes)
{
    struct Caso { const char* texto; std::size_t n; const char* esperado; };
    const Caso casos[] = {
        {"A|B|C", 7, "A  B  C"},      // 4 blanks over 2 marks
        {"A|B|C", 8, "A  B   C"},     // 5 blanks: the leftover to the last mark
        {"A|B|C|D", 9, "A B  C  D"},  // 5 blanks over 3 marks: the 2 left over to the last two
        {"ABC", 5, "ABC  "},          // no mark: padded on the right
        {"  A|B  ", 4, "A   "},       // cut first ("  A|"), then trimmed
        {"A|B", 3, "A B"},            // each mark at least its own blank
        {"ABCDEF", 3, "ABC"},         // cut to the size
    };
    for (const auto& c : casos) {
        EXPECT_EQ(EspacejarTexto(c.texto, c.n), c.esperado) << c.texto << " " << c.n;
    }

    qv::print::Font f;
    f.family = "Arial";
    f.size = 8;
    const std::string largo = TDFeReportFortes::EspacejarTextoGrafico("TOTAL|R$ 10,00", 300, f);
    EXPECT_LT(qv::print::textWidth(largo, f), 300);
    EXPECT_GE(qv::print::textWidth(EspacejarTexto("TOTAL|R$ 10,00", largo.size() + 1), f), 300);  // the widest below
    EXPECT_EQ(largo.rfind("TOTAL", 0), 0u);
    EXPECT_EQ(largo.substr(largo.size() - 8), "R$ 10,00");
    // No width: the text brought to one character fewer than its length.
    EXPECT_EQ(TDFeReportFortes::EspacejarTextoGrafico("A|B", 0, f), "A ");
}

TEST(ReportFortes, AMemoShrinksOnePointAtATimeUntilItFitsButNotBelowTheMinimum)
{
    qv::print::ReportObject memo;
    memo.text = "EMPRESA DE NOME BEM COMPRIDO LTDA";
    memo.style.font.size = 12;
    memo.box.w = qv::print::textWidth(memo.text, memo.style.font) * 0.8;
    TDFeReportFortes::DiminuirFonteSeNecessario(memo, 4);
    EXPECT_LT(memo.style.font.size, 12);
    EXPECT_LE(qv::print::textWidth(memo.text, memo.style.font), memo.box.w);
    qv::print::Font maior = memo.style.font;
    maior.size += 1;
    EXPECT_GT(qv::print::textWidth(memo.text, maior), memo.box.w);  // the largest size that fits

    memo.style.font.size = 12;
    memo.box.w = 5;
    TDFeReportFortes::DiminuirFonteSeNecessario(memo, 9);
    EXPECT_EQ(memo.style.font.size, 9);
    memo.style.font.size = 12;
    TDFeReportFortes::DiminuirFonteSeNecessario(memo, 0);
    EXPECT_EQ(memo.style.font.size, 1);
}

TEST(ReportFortes, PdfTargetLogoMarginsAndPrintJob)
{
    qv::paths::ScopedPlacesOverride lugares;
    auto dir = printtest::tempDir();
    TFscDFeReport r;
    r.AtribuirPathPDF((dir / "pdfs").string());
    EXPECT_EQ(mensagem([&] { TDFeReportFortes::AjustarFiltroPDF(r, "   "); }), "Erro ao gerar PDF. Arquivo não informado");
    EXPECT_EQ(TDFeReportFortes::AjustarFiltroPDF(r, " nota.pdf "), dir / "pdfs" / "nota.pdf");
    EXPECT_TRUE(fs::is_directory(dir / "pdfs"));
    EXPECT_EQ(TDFeReportFortes::AjustarFiltroPDF(r, (dir / "a" / "b" / "x.pdf").string()), dir / "a" / "b" / "x.pdf");
    EXPECT_TRUE(fs::is_directory(dir / "a" / "b"));
    std::ofstream(dir / "arquivo") << "x";
    EXPECT_NE(mensagem([&] { TDFeReportFortes::AjustarFiltroPDF(r, (dir / "arquivo" / "x.pdf").string()); })
                  .find("Erro ao gerar PDF. Diretório: "),
              std::string::npos);

    qv::print::ReportObject img;
    const std::string bytes = png();
    std::ofstream(dir / "logo.png", std::ios::binary) << bytes;
    EXPECT_TRUE(TDFeReportFortes::CarregarLogo(img, (dir / "logo.png").string()));
    EXPECT_EQ(img.imageData, bytes);
    EXPECT_TRUE(TDFeReportFortes::CarregarLogo(img, bytes));  // the setting's own bytes
    EXPECT_FALSE(TDFeReportFortes::CarregarLogo(img, "não é figura"));
    EXPECT_TRUE(img.imageData.empty());
    EXPECT_FALSE(TDFeReportFortes::CarregarLogo(img, "  "));

    TExpandeLogoMarcaConfig c;
    img.box = {4, 3, 50, 40};
    TDFeReportFortes::AjustarLogo(img, c);  // all zero: the form's place stays
    EXPECT_EQ(img.box.x, 4);
    EXPECT_FALSE(img.keepAspect);           // stretched, not scaled
    c.Topo = 10;
    c.Largura = 200;
    c.Dimensionar = true;
    TDFeReportFortes::AjustarLogo(img, c);
    EXPECT_EQ(img.box.x, 0);
    EXPECT_EQ(img.box.y, 10);
    EXPECT_EQ(img.box.w, 200);
    EXPECT_EQ(img.box.h, 0);
    EXPECT_TRUE(img.keepAspect);

    qv::print::Report rpt;
    r.MargemSuperior = 10;
    TDFeReportFortes::AjustarMargem(rpt, r);
    EXPECT_DOUBLE_EQ(rpt.page.marginTop, qv::print::mmToPx(10));
    EXPECT_DOUBLE_EQ(rpt.page.marginRight, qv::print::mmToPx(r.MargemDireita));

    r.Impressora = "Balcao";
    r.AtribuirNumCopias(2);
    auto job = TDFeReportFortes::AjustarReport(r, "DANFE");
    EXPECT_EQ(job.printer, "Balcao");
    EXPECT_EQ(job.copies, 2);
    EXPECT_EQ(job.jobName, "DANFE");
    r.AtribuirNumCopias(0);
    job = TDFeReportFortes::AjustarReport(r, "DANFE");
    EXPECT_EQ(job.printer, "");  // copies 0: the job keeps the default printer and one copy
    EXPECT_EQ(job.copies, 1);
}
