// The slip printer: the display list of the built-in layout (digitable line, ITF bar code, QR
// only with a PIX payload, logos), the PDF read back (pdftotext, pdftoppm + zbarimg), the output
// name rules and the settings restored after GerarPDF, templates and their errors.
#include "boleto_exemplo.h"
#include "print_test_support.h"
#include "uFscBoletoFCFR.h"

#include <QImage>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using qv::print::DrawOp;

namespace {

const char* const kCodigo = kCodigoBarrasExemplo;
const char* const kLinha = kLinhaDigitavelExemplo;

TFscTitulo& MontarBradesco(TFscBoleto& boleto) { return MontarBradescoExemplo(boleto); }

// First operation of the given kind on the page, or null; the tests use null to prove that
// something was not drawn.
const DrawOp* achar(const qv::print::PreparedPage& p, DrawOp::Kind k)
{
    for (const auto& op : p.ops)
        if (op.kind == k) return &op;
    return nullptr;
}

// Renders the first page at 300 dpi into `dir` and returns what zbarimg reads from the first PNG
// found there. `dir` must hold no other PNG, or the wrong picture may be read; with no PNG at all
// the result is empty.
std::string codigos(const fs::path& pdf, const fs::path& dir)
{
    printtest::run("pdftoppm -r 300 -f 1 -l 1 -png " + printtest::quoted(pdf) + " " + printtest::quoted(dir / "p"));
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().extension() == ".png") return printtest::run("zbarimg -q " + printtest::quoted(e.path()));
    return {};
}

// Two titles with equal data, one with a PIX payload, must give two pages that differ in the QR
// code. Having the title without payload first also checks that hiding the code on page one does
// not carry over to page two.
TEST(BoletoImpressao, ListaDeDesenhoComLinhaCodigoEQrSoComPix)
{
    TFscBoleto boleto;
    MontarBradesco(boleto);
    TFscTitulo& pix = MontarBradesco(boleto);  // a second title, same data, with a PIX payload
    pix.QrCode.emv = "00020101021226890014br.gov.bcb.pix2567pix.exemplo.com.br/qr/v2/cobv/abc5204000053039865802BR6304ABCD";
    TFscBoletoFCFR fr;
    boleto.setFscBoletoFC(&fr);
    const qv::print::PreparedReport p = fr.Preparar();
    ASSERT_EQ(p.pages.size(), 2u);  // one slip per page
    for (const auto& page : p.pages) {
        const DrawOp* barras = page.find("CodigoBarras");
        ASSERT_NE(barras, nullptr);
        EXPECT_EQ(barras->barcode, qv::print::BarcodeType::Interleaved2of5);
        EXPECT_EQ(barras->text, kCodigo);
        const DrawOp* linha = page.find("LinhaDigitavel");
        ASSERT_NE(linha, nullptr);
        EXPECT_EQ(linha->text, kLinha);
        // The text comes from "[Banco.Numero]-[Banco.Digito]" in the second head, here 237 and 2.
        EXPECT_EQ(page.find("BancoNumero_2")->text, "237-2");
    }
    EXPECT_EQ(achar(p.pages[0], DrawOp::Kind::QrCode), nullptr);
    const DrawOp* qr = achar(p.pages[1], DrawOp::Kind::QrCode);
    ASSERT_NE(qr, nullptr);
    EXPECT_EQ(qr->text, pix.QrCode.emv);
    EXPECT_EQ(p.info.title, "Boleto");
}

// Goes through the written file instead of the display list: text extraction finds the digitable
// line, the value and the payer, and a bar code reader must get back the same digits and PIX
// payload.
TEST(BoletoImpressao, PdfMostraLinhaECodigoLidoDeVolta)
{
    const fs::path dir = printtest::tempDir();
    TFscBoleto boleto;
    TFscTitulo& t = MontarBradesco(boleto);
    t.QrCode.emv = "00020101021226580014br.gov.bcb.pix0136123e4567-e12b-12d1-a456-4266554400005204000053039865802BR6304ABCD";
    TFscBoletoFCFR fr;
    boleto.setFscBoletoFC(&fr);
    // With per-title naming off, GerarPDF just swaps the extension, so Boleto_42.tmp becomes
    // Boleto_42.pdf.
    fr.CalcularNomeArquivoPDFIndividual = false;
    fr.setNomeArquivo((dir / "Boleto_42.tmp").string());
    const std::string nome = boleto.GerarPDF(0);
    EXPECT_EQ(nome, (dir / "Boleto_42.pdf").string());
    ASSERT_TRUE(fs::exists(nome));
    const std::string texto = printtest::run("pdftotext -layout " + printtest::quoted(nome) + " -");
    EXPECT_NE(texto.find(kLinha), std::string::npos) << texto;
    EXPECT_NE(texto.find("1.234,56"), std::string::npos);
    EXPECT_NE(texto.find("Cliente Pagador"), std::string::npos);
    const std::string lidos = codigos(nome, dir);
    // zbarimg puts the symbology before the data, so "I2/5:" also proves the kind of bar code and
    // not just its digits.
    EXPECT_NE(lidos.find(std::string("I2/5:") + kCodigo), std::string::npos) << lidos;
    EXPECT_NE(lidos.find("QR-Code:" + t.QrCode.emv), std::string::npos) << lidos;
}

TEST(BoletoImpressao, EnderecoDoBeneficiarioEDocumentoDoPagadorNasDuasPartes)
{
    // The beneficiary's address on both parts; the payer's CPF/CNPJ masked and labelled; the
    // empty parts of an address leave no stray separators.
    struct Caso {
        const char* doc;
        // The first case gives bare digits and the second an already masked number. Both are
        // reduced to digits, 11 for a CPF and 14 for a CNPJ, and masked again; the empty one must
        // leave no " - " after the name.
        const char* esperado;
    } casos[] = {{"12345678909", "Cliente Pagador - CPF: 123.456.789-09"},
                 {"12.345.678/0001-95", "Cliente Pagador - CNPJ: 12.345.678/0001-95"},
                 {"", "Cliente Pagador"}};
    for (const auto& c : casos) {
        const fs::path dir = printtest::tempDir();
        TFscBoleto boleto;
        TFscTitulo& t = MontarBradesco(boleto);
        TFscCedente& ced = boleto.Cedente();
        ced.setCNPJCPF("12345678000195");
        ced.Logradouro = "Rua das Flores";
        ced.NumeroRes = "100";
        ced.Bairro = "Centro";
        ced.Cidade = "Campinas";
        ced.UF = "SP";
        ced.CEP = "13010-000";
        t.Sacado.CNPJCPF = c.doc;
        t.Sacado.Logradouro = "Av. Brasil";
        t.Sacado.Numero = "5";
        t.Sacado.Cidade = "Santos";
        t.Sacado.UF = "SP";
        TFscBoletoFCFR fr;
        boleto.setFscBoletoFC(&fr);
        const qv::print::PreparedReport p = fr.Preparar();
        const auto& pg = p.pages.at(0);
        // Complemento is not set, so the street and number run straight into the district with no
        // extra blank or separator.
        const std::string endereco = "Rua das Flores, 100 - Centro - Campinas/SP - CEP: 13010-000";
        for (const char* n : {"R_BeneficiarioEndereco", "BeneficiarioEndereco"}) {
            ASSERT_NE(pg.find(n), nullptr) << n;
            EXPECT_EQ(pg.find(n)->text, endereco) << n;
        }
        for (const char* n : {"R_Beneficiario", "Beneficiario"})
            EXPECT_EQ(pg.find(n)->text, "Loja Teste - CNPJ: 12.345.678/0001-95") << n;
        EXPECT_EQ(pg.find("R_Pagador")->text, c.esperado);
        // The lower part adds the address on a second line. With no district and no CEP, "Av.
        // Brasil, 5" is followed directly by "Santos/SP".
        EXPECT_EQ(pg.find("Pagador")->text, std::string(c.esperado) + "\nAv. Brasil, 5 - Santos/SP");
        EXPECT_EQ(pg.find("Avalista"), nullptr);  // no guarantor: nothing, not a lone separator

        fr.CalcularNomeArquivoPDFIndividual = false;
        fr.setNomeArquivo((dir / "Boleto.pdf").string());
        const std::string nome = boleto.GerarPDF(0);
        const std::string texto = printtest::run("pdftotext " + printtest::quoted(nome) + " -");
        std::size_t vezes = 0;
        // Counts the address in the extracted text; two hits mean one in the receipt and one in
        // the compensation slip.
        for (std::size_t at = texto.find(endereco); at != std::string::npos; at = texto.find(endereco, at + 1)) ++vezes;
        EXPECT_EQ(vezes, 2u) << texto;
        EXPECT_NE(texto.find(c.esperado), std::string::npos) << texto;
    }
}

// GerarPDF changes the filter, preview, setup, printer, name and index while it works. This checks
// that they come back after a success and after a failure.
TEST(BoletoImpressao, NomeIndividualEAjustesRestauradosMesmoComErro)
{
    const fs::path dir = printtest::tempDir();
    TFscBoleto boleto;
    MontarBradesco(boleto);
    TFscBoletoFCFR fr;
    boleto.setFscBoletoFC(&fr);
    fr.setNomeArquivo((dir / "saida.pdf").string());
    // MostrarSetup and PrinterName get values that GerarPDF overwrites with false and an empty
    // name, so a missing restore would show.
    fr.MostrarSetup = true;
    fr.PrinterName = "Laser";
    const std::string nome = fr.GerarPDF(0);  // per-title naming on: digits of the document number
    // The name is the base without extension, "_" and the digits of the document number: saida.pdf
    // gives saida_771.pdf.
    EXPECT_EQ(nome, (dir / "saida_771.pdf").string());
    EXPECT_TRUE(fs::exists(nome));
    EXPECT_EQ(fr.NomeArquivo(), (dir / "saida.pdf").string());
    EXPECT_EQ(fr.Filtro, TFscBoletoFCFiltro::fiNenhum);
    EXPECT_TRUE(fr.MostrarPreview);
    EXPECT_TRUE(fr.MostrarSetup);
    EXPECT_EQ(fr.PrinterName, "Laser");
    EXPECT_EQ(fr.IndiceImprimirIndividual, -1);

    // The missing template is found out only inside Imprimir, after the settings were changed, so
    // this failure takes the restoring path of both GerarPDF overloads.
    fr.FastReportFile = (dir / "falta.fr3").string();
    try {
        fr.GerarPDF(0);
        ADD_FAILURE() << "sem erro";
    } catch (const EFscBoletoFCFR& e) {
        EXPECT_EQ(std::string(e.what()), "Caminho do arquivo de impressão do boleto \"" + fr.FastReportFile + "\" inválido.");
    }
    EXPECT_EQ(fr.Filtro, TFscBoletoFCFiltro::fiNenhum);
    EXPECT_EQ(fr.PrinterName, "Laser");
    EXPECT_EQ(fr.IndiceImprimirIndividual, -1);
    EXPECT_EQ(fr.NomeArquivo(), (dir / "saida.pdf").string());

    // Two separate preconditions raise the same exception type: first no FscBoleto attached, then
    // one attached whose list has no titles.
    TFscBoletoFCFR solto;
    solto.setNomeArquivo((dir / "x.pdf").string());
    EXPECT_THROW(solto.GerarPDF(), EFscBoleto);
    TFscBoleto vazio;
    vazio.setFscBoletoFC(&solto);
    EXPECT_THROW(solto.GerarPDF(), EFscBoleto);
}

TEST(BoletoImpressao, ModeloEmTextoLogoPngAntesDeBmpEPastaSemBarra)
{
    const fs::path dir = printtest::tempDir();
    TFscBoleto boleto;
    MontarBradesco(boleto);
    TFscBoletoFCFR fr;
    boleto.setFscBoletoFC(&fr);
    // Outer blanks go first and the trailing slash after them; in the opposite order the last
    // blank would shield the slash.
    fr.setDirLogo("  " + dir.string() + "/ ");
    EXPECT_EQ(fr.DirLogo(), dir.string());
    // The content is no real bitmap, which does not matter here: ArquivoLogo looks at file names
    // and does not open the picture.
    std::ofstream(dir / "237.bmp") << "bmp";
    EXPECT_EQ(fr.ArquivoLogo(), (dir / "237.bmp").string());
    QImage png(8, 4, QImage::Format_RGB32);
    png.fill(Qt::red);
    ASSERT_TRUE(png.save(QString::fromStdString((dir / "237.png").string())));
    EXPECT_EQ(fr.ArquivoLogo(), (dir / "237.png").string());

    // FastReportFile holds the template itself here. Without ".fr3" in it, CarregarModelo parses
    // the text instead of looking for a file.
    fr.FastReportFile = R"(<report format="quorvel-report" version="1">
  <band kind="MasterData" name="Titulo" dataset="Titulo" height="40">
    <image name="Logo_1" x="0" y="0" w="40" h="20"/>
    <text name="Linha" x="0" y="20" w="600" h="18">[Titulo.LinhaDigitavel] [Banco.Numero]</text>
  </band>
</report>)";
    const auto p = fr.Preparar();
    ASSERT_EQ(p.pages.size(), 1u);
    EXPECT_EQ(p.pages[0].find("Linha")->text, std::string(kLinha) + " 237");
    const DrawOp* logo = p.pages[0].find("Logo_1");
    ASSERT_NE(logo, nullptr);
    // A PNG file starts with one non-text byte followed by the letters PNG, so positions 1 to 3
    // show that the picture's bytes reached the drawing.
    EXPECT_EQ(logo->text.substr(1, 3), "PNG");

    int pedidos = 0;
    // The handler takes precedence over the files on disk: 237.png still exists, yet clearing the
    // picture leaves the logo out. One call is expected since this template has a single logo
    // object.
    fr.OnObterLogo = [&](std::string& imagem, int numero) {
        ++pedidos;
        EXPECT_EQ(numero, 237);
        imagem.clear();
    };
    const auto q = fr.Preparar();
    EXPECT_EQ(pedidos, 1);
    EXPECT_EQ(q.pages[0].find("Logo_1"), nullptr);  // an empty picture draws nothing
}

} // namespace
