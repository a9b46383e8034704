/*
 * Checks the drawing side of the print library: font choice and measuring, line breaking, recorded
 * pages and their file form, bar and QR symbols, PDF output, page pictures and the preview hook.
 * sample() records a two-page report through RecordingCanvas, and the file, PDF, picture and
 * preview tests share it, so a change to its texts, codes or positions has to be carried into
 * their expectations. The PDF test writes the report and reads it back through command-line
 * programs such as pdftotext and zbarimg.
 */
#include "print_test_support.h"

#include "fonts.h"
#include "painter_canvas.h"
#include "prepared_report.h"
#include "text_layout.h"

#include <QBuffer>
#include <QImage>

#include <fstream>
#include <regex>

using namespace qv::print;
using printtest::quoted;
using printtest::run;

namespace {

PreparedReport sample()
{
    PreparedReport r;
    r.info.title = "Amostra";
    r.info.author = "Loja Exemplo";
    // The canvas records straight into r, so r holds both pages once the last endPage() has run.
    RecordingCanvas c(r);
    c.beginPage(mmToPx(210), mmToPx(297));
    TextStyle s;
    s.font = {"Arial", 12, true};
    // The name set here tags the operations drawn after it; the round-trip test later finds the
    // bar code through "Chave".
    c.setCurrentName("Titulo");
    c.text({40, 40, 700, 30}, "Relatório de Vendas", s);
    s.font = {"Times New Roman", 10};
    c.setCurrentName("Linha");
    c.text({40, 80, 700, 20}, "Ação nº 1: café com açúcar", s);
    c.line(40, 110, 740, 110, Pen{});
    c.rect({40, 120, 200, 40}, Pen{kBlack, 2}, 0xFFEEEEEE, 6);
    c.setCurrentName("Chave");
    c.barcode({40, 200, 500, 60}, BarcodeType::Code128, "35240112345678000190550010000001231000001234");
    c.setCurrentName("Boleto");
    c.barcode({40, 300, 600, 60}, BarcodeType::Interleaved2of5, "00191000000000000000000000000000000000000000");
    c.setCurrentName("Qr");
    c.qrCode({40, 400, 200, 200}, "https://exemplo.fazenda.gov.br/nfce?p=3524|2|1|1|ABC");
    c.endPage();
    c.beginPage(mmToPx(210), mmToPx(297));
    c.text({40, 40, 700, 30}, "Segunda página", s);
    c.endPage();
    return r;
}

} // namespace

TEST(Fonts, FamiliesMapToTheBundledFilesAndMeasure)
{
    EXPECT_EQ(reportFamily("Arial"), "Liberation Sans");
    EXPECT_EQ(reportFamily("times new roman"), "Liberation Serif");
    EXPECT_EQ(reportFamily("Courier New"), "Liberation Mono");
    EXPECT_EQ(reportFamily("Lucida Console"), "DejaVu Sans Mono");
    EXPECT_EQ(reportFamily("Segoe UI"), "DejaVu Sans");
    // A family without a mapping falls back to Liberation Sans; the lower-case "times new roman"
    // above shows that the lookup ignores case.
    EXPECT_EQ(reportFamily("Comic Sans"), "Liberation Sans");
    loadReportFonts();
    // Courier metrics: every character 0.6 em; 10 pt = 13.33 px, so 10 characters = 80 px.
    EXPECT_NEAR(textWidth("0123456789", {"Courier New", 10}), 80.0, 0.5);
    EXPECT_GT(textWidth("WWW", {"Arial", 10}), textWidth("iii", {"Arial", 10}));
    // Bold must not be narrower than regular; the 0.01 leaves room for equal widths.
    EXPECT_GT(textWidth("abc", {"Arial", 10, true}), textWidth("abc", {"Arial", 10}) - 0.01);
}

TEST(TextLayout, BreaksAtBlanksAndLineBreaksAndCutsLongWords)
{
    TextStyle s;
    s.font = {"Courier New", 10};  // 8 px per character
    // At 8 px per character a width of 80 holds ten: "abc def" takes 56 px, but adding " ghi"
    // would need 88, so the line breaks there and the blank is dropped. A width of 40 cuts a long
    // word after five characters. With wrap off the width is ignored and only line breaks split
    // the text.
    struct Case {
        std::string text;
        double width;
        bool wrap;
        std::vector<std::string> lines;
    } cases[] = {
        {"abc def ghi", 80, true, {"abc def", "ghi"}},
        {"abc def ghi", 200, true, {"abc def ghi"}},
        {"abc\ndef", 200, true, {"abc", "def"}},
        {"abc\r\n\r\ndef", 200, true, {"abc", "", "def"}},
        {"NF-e\rwww.portal", 200, true, {"NF-e", "www.portal"}},  // a lone CR breaks too
        {"a\r\rb\n", 200, false, {"a", "", "b", ""}},
        // One rule for every break: CR, LF and CR LF alike, wrapped or not; LF CR is two breaks.
        {"abc\rdef", 200, true, {"abc", "def"}},
        {"abc\rdef\r\nghi\njk", 200, false, {"abc", "def", "ghi", "jk"}},
        {"abc\n\rdef", 200, true, {"abc", "", "def"}},
        {"abc def\rghi", 40, true, {"abc", "def", "ghi"}},
        {"abc\r", 200, true, {"abc", ""}},
        {"abcdefghijkl", 40, true, {"abcde", "fghij", "kl"}},
        {"abc def ghi", 40, false, {"abc def ghi"}},
        {"", 40, true, {""}},
    };
    for (const auto& c : cases) {
        s.wrap = c.wrap;
        TextLayout l = layoutText(c.text, s, c.width);
        std::vector<std::string> got;
        for (auto& line : l.lines) got.push_back(line.text);
        EXPECT_EQ(got, c.lines) << c.text << " @" << c.width;
        // For wrapped text the limit is the case's width; for unwrapped text it becomes 1e9, which
        // in effect is no limit.
        for (auto& line : l.lines) EXPECT_LE(line.width, std::max(c.width, c.wrap ? c.width : 1e9) + 0.01);
    }
    // s still has wrap on from the last case. At 80 px the text gives two lines, "abc def" and
    // "ghi".
    EXPECT_NEAR(wrappedHeight("abc def ghi", s, 80), 2 * fontHeight(s.font), 0.01);
    // 33 px holds four characters of 8 px (32 px); a fifth would need 40.
    EXPECT_EQ(fittingPrefix("abcdefgh", {"Courier New", 10}, 33), 4u);
    // The prefix is counted in bytes, not characters: 17 px holds two characters, and the result
    // must be the byte length of both accented letters, so a cut never lands inside one.
    EXPECT_EQ(fittingPrefix("çãõé", {"Courier New", 10}, 17), std::string("çã").size());
}

TEST(PreparedReport, RoundTripsThroughItsFileAndRefusesBadFiles)
{
    auto dir = printtest::tempDir();
    PreparedReport r = sample();
    ASSERT_EQ(r.pages.size(), 2u);
    // texts() returns the drawn texts in order and leaves out the data of the bar codes and the QR
    // code, although they are on the same page.
    EXPECT_EQ(r.pages[0].texts(), (std::vector<std::string>{"Relatório de Vendas", "Ação nº 1: café com açúcar"}));
    ASSERT_NE(r.pages[0].find("Chave"), nullptr);
    EXPECT_EQ(r.pages[0].find("Chave")->kind, DrawOp::Kind::Barcode);

    auto file = dir / "pedido_1.fp3";
    r.save(file);
    PreparedReport back = PreparedReport::load(file);
    EXPECT_EQ(back.toJson(), r.toJson());
    EXPECT_EQ(back.info.author, "Loja Exemplo");

    // Each text is a damaged file and expected is a fragment its message must contain. The first
    // case has its stray comma on the fifth line, hence "linha 5". The numbers 4.2e94 and 1e999
    // are too large for a colour and for a double; they too must end as PrintError, since another
    // exception type would escape the catch below.
    struct Bad {
        std::string text;
        std::string expected;
    } bad[] = {
        {"{\n\"format\": \"quorvel-fp3\",\n\"version\": 1,\n\"pages\": [\n{\"width\": 10,,}\n]}", "linha 5"},
        {R"({"format":"other","version":1,"pages":[]})", "não é um relatório preparado"},
        {R"({"format":"quorvel-fp3","version":7,"pages":[]})", "versão 7"},
        {R"({"format":"quorvel-fp3","version":1,"pages":[{"width":-1,"height":10,"ops":[]}]})", "tamanho inválido"},
        {R"({"format":"quorvel-fp3","version":1,"pages":[{"width":10,"height":10,"ops":[{"op":"ellipse","box":[0,0,1,1]}]}]})", "ellipse"},
        {R"({"format":"quorvel-fp3","version":1,"pages":[{"width":10,"height":10,"ops":[{"op":"rect","box":[0,0,1,1],"pen":{"color":4.2e94,"width":1}}]}]})", "color"},
        {R"({"format":"quorvel-fp3","version":1e999,"pages":[]})", "bad.fp3"},
    };
    for (const auto& b : bad) {
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // load() opens the file.
        std::ofstream(dir / "bad.fp3") << b.text;
        try {
            PreparedReport::load(dir / "bad.fp3");
            ADD_FAILURE() << b.text;
        } catch (const PrintError& e) {
            EXPECT_NE(std::string(e.what()).find("bad.fp3"), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(b.expected), std::string::npos) << e.what();
        }
    }
    EXPECT_THROW(PreparedReport::load(dir / "missing.fp3"), PrintError);
}

TEST(Symbols, InvalidDataIsRefusedBeforeAnythingIsRecorded)
{
    PreparedReport r;
    RecordingCanvas c(r);
    c.beginPage(100, 100);
    EXPECT_THROW(c.barcode({0, 0, 50, 10}, BarcodeType::Interleaved2of5, "12A4"), PrintError);
    EXPECT_THROW(c.barcode({0, 0, 50, 10}, BarcodeType::Code128, ""), PrintError);
    EXPECT_THROW(c.qrCode({0, 0, 50, 50}, std::string(8000, 'x')), PrintError);
    // The page exists as soon as beginPage() returns, so an empty operation list shows that the
    // three refused symbols left nothing half recorded.
    EXPECT_TRUE(r.pages[0].ops.empty());
    // Bars fill the box exactly; QR modules form a square of the QR's size.
    auto bars = barcodeBars({10, 5, 300, 40}, BarcodeType::Code128, "123456");
    ASSERT_FALSE(bars.empty());
    EXPECT_NEAR(bars.front().x, 10, 1e-6);
    // The box starts at 10 and is 300 wide, so the last bar has to end at 310.
    EXPECT_NEAR(bars.back().right(), 310, 1e-6);
    int n = qrSize("teste", QrLevel::M);
    // 21 modules a side is the smallest QR code, and five characters fit in it at level M.
    EXPECT_EQ(n, 21);
    double maxRight = 0;
    // The box is taller than wide, so the square is bounded by the width: no module may pass 210.
    for (auto& m : qrModules({0, 0, 210, 300}, "teste", QrLevel::M)) maxRight = std::max(maxRight, m.right());
    EXPECT_LE(maxRight, 210 + 1e-6);
}

TEST(Pdf, TextsBarCodesAndQrCodeReadBackFromThePdf)
{
    auto dir = printtest::tempDir();
    auto pdf = dir / "amostra.pdf";
    // A file already stands at the target, so writePdf() has to replace it, and must not leave its
    // temporary neighbour behind.
    std::ofstream(pdf) << "older file";
    writePdf(sample(), pdf);
    EXPECT_FALSE(std::filesystem::exists(pdf.string() + ".tmp~"));

    std::string text = run("pdftotext -layout " + quoted(pdf) + " -");
    auto a = text.find("Relatório de Vendas"), b = text.find("Ação nº 1: café com açúcar"), c = text.find("Segunda página");
    ASSERT_NE(a, std::string::npos) << text;
    ASSERT_NE(b, std::string::npos) << text;
    ASSERT_NE(c, std::string::npos) << text;
    EXPECT_LT(a, b);
    EXPECT_LT(b, c);

    std::string info = run("pdfinfo " + quoted(pdf));
    EXPECT_NE(info.find("Amostra"), std::string::npos) << info;
    EXPECT_TRUE(std::regex_search(info, std::regex("Pages:\\s+2\\n"))) << info;
    std::string fonts = run("pdffonts " + quoted(pdf));
    EXPECT_NE(fonts.find("LiberationSans-Bold"), std::string::npos) << fonts;
    EXPECT_NE(fonts.find("LiberationSerif"), std::string::npos) << fonts;
    // Every font embedded (Qt writes subsets: the file stays far smaller than the font files).
    EXPECT_EQ(fonts.find("Identity-H       no"), std::string::npos) << fonts;
    EXPECT_LT(std::filesystem::file_size(pdf), 150000u);

    // Only page 1 is drawn, as it carries the three codes. pdftoppm pads page numbers to the
    // digits of the page count, so the name is p-1.png while the report has fewer than ten pages.
    run("pdftoppm -r 150 -f 1 -l 1 -png " + quoted(pdf) + " " + quoted(dir / "p"));
    std::string codes = run("zbarimg -q " + quoted(dir / "p-1.png"));
    EXPECT_NE(codes.find("CODE-128:35240112345678000190550010000001231000001234"), std::string::npos) << codes;
    EXPECT_NE(codes.find("I2/5:00191000000000000000000000000000000000000000"), std::string::npos) << codes;
    EXPECT_NE(codes.find("QR-Code:https://exemplo.fazenda.gov.br/nfce?p=3524|2|1|1|ABC"), std::string::npos) << codes;

    std::string bytes = pdfBytes(sample());
    // Searching backwards from position 0 can match only at the very start, so this is a "starts
    // with" test.
    EXPECT_EQ(bytes.rfind("%PDF", 0), 0u);
}

TEST(Pdf, FailedWriteLeavesTheOlderFileAlone)
{
    auto dir = printtest::tempDir();
    auto pdf = dir / "x.pdf";
    std::ofstream(pdf) << "older";
    PreparedReport empty;
    // A report without pages is refused, and the refusal must come before the existing file is
    // touched.
    EXPECT_THROW(writePdf(empty, pdf), PrintError);
    std::ifstream in(pdf);
    std::string s;
    in >> s;
    EXPECT_EQ(s, "older");
    EXPECT_THROW(writePdf(sample(), dir / "no" / "such" / "folder.pdf"), PrintError);
}

TEST(Picture, RendersAPageAndRefusesHugeOrBrokenPictures)
{
    // Page units are 96 per inch, so 48 dpi halves them: 210 mm is 793.7 units and gives 397
    // pixels, rounded up. The QR box at (40, 400) lands at (20, 200), which puts pixel (21, 201)
    // inside the dark corner pattern of the code.
    QImage img = renderPage(sample(), 0, 48);
    EXPECT_EQ(img.width(), int(std::ceil(mmToPx(210) / 2)));
    // Something dark where the QR code sits, white in an empty corner.
    EXPECT_LT(qGray(img.pixel(21, 201)), 128);
    EXPECT_EQ(qGray(img.pixel(img.width() - 3, img.height() - 3)), 255);

    EXPECT_THROW(decodeImage("not a picture"), PrintError);
    // A picture above the pixel limit (7000 x 7000, one bit per pixel, small as a file).
    QImage huge(7000, 7000, QImage::Format_Mono);
    huge.fill(0);
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    huge.save(&buf, "PNG");
    std::string bytes = png.toStdString();
    try {
        decodeImage(bytes);
        ADD_FAILURE() << "huge picture decoded";
    } catch (const PrintError& e) {
        // The message must speak of the size, so that a picture refused for some other reason does
        // not pass.
        EXPECT_NE(std::string(e.what()).find("grande demais"), std::string::npos) << e.what();
    }
}

TEST(Preview, GoesToTheInstalledHandler)
{
    // The handler is shared by the whole process, so the test clears it first; without one
    // showPreview() returns false.
    setPreviewHandler(nullptr);
    EXPECT_FALSE(showPreview(sample()));
    std::size_t pages = 0;
    std::string zoom;
    setPreviewHandler([&](const PreparedReport& r, const PreviewOptions& o) {
        pages = r.pages.size();
        zoom = o.zoom;
    });
    EXPECT_TRUE(showPreview(sample(), {"t", "100%", true}));
    EXPECT_EQ(pages, 2u);
    EXPECT_EQ(zoom, "100%");
    // The handler holds references to pages and zoom, so it has to be removed before these locals
    // go out of scope.
    setPreviewHandler(nullptr);
}
