// The default templates end to end: documents of the NF-e reader's fixtures through
// TFscNFeDANFEFR / TFscNFeDANFCEFR to PDF, read back with poppler and zbar.
#include "print_test_support.h"

#include "FscNFeDANFEFR.h"
#include "atomic_file.h"
#include "paths.h"

#include <FscNFe.h>
#include <FscNFeNotasFiscais.h>

#include <algorithm>
#include <cmath>
#include <fstream>

using namespace nfe;
namespace fs = std::filesystem;

namespace {

::testing::Environment* const g_gui = ::testing::AddGlobalTestEnvironment(new printtest::GuiEnvironment);

std::string fixture(const char* nome) { return std::string(QUORVEL_DFE_FIXTURES) + "/" + nome; }
std::string modelo(const char* nome) { return std::string(QUORVEL_DANFE_TEMPLATES) + "/" + nome; }

// The -layout switch keeps the text in the arrangement of the page, which the checks on the order
// of blocks rely on; the final dash sends it to standard output.
std::string texto(const std::string& pdf) { return printtest::run("pdftotext -layout " + printtest::quoted(pdf) + " -"); }

} // namespace

// Follows one authorised note from XML to a finished PDF: file name, order of the blocks in the
// text, and the bar code as a reader sees it.
TEST(DANFEModelos, AnAuthorisedNfeBecomesADanfePdfWithItsBlocksAndKeyBarCode)
{
    qv::paths::ScopedPlacesOverride lugares;
    auto dir = printtest::tempDir();
    TFscNFe nfe;
    ASSERT_TRUE(nfe.NotasFiscais().LoadFromFile(fixture("nfe_autorizada.xml")));
    TFscNFeDANFEFR danfe;
    danfe.AtribuirFscNFe(&nfe);
    danfe.dmDanfe().FastFile = modelo("DANFeRetrato.fr3");
    danfe.AtribuirPathPDF(dir.string());
    // A null note stands for the documents loaded in the linked component, so the link and the
    // template must be set before this call.
    danfe.ImprimirDANFEPDF(nullptr);
    const std::string pdf = danfe.ArquivoPDF();
    // The file is named by the 44-digit access key, the same digits expected below in groups of
    // four in the text and unbroken in the bar code.
    EXPECT_EQ(fs::path(pdf).filename(), "35260512345678000195550010000012341123456783-nfe.pdf");
    ASSERT_TRUE(fs::exists(pdf));
    const std::string t = texto(pdf);
    std::size_t at = 0;
    for (const char* esperado : {"RECEBEMOS DE", "DANFE", "CHAVE DE ACESSO", "3526 0512 3456 7800 0195 5500 1000 0012 3411 2345 6783",
                                 "PROTOCOLO DE AUTORIZAÇÃO DE USO", "DESTINATÁRIO / REMETENTE", "CÁLCULO DO IMPOSTO",
                                 "VALOR TOTAL DA NOTA", "DADOS DO PRODUTO / SERVIÇOS", "DADOS ADICIONAIS"}) {
        auto p = t.find(esperado, at);
        ASSERT_NE(p, std::string::npos) << esperado << "\n" << t;
        // The next search starts at this match, so the list must follow the order of the page; a
        // block that moved above its predecessor is reported as missing.
        at = p;
    }
    // Without -singlefile pdftoppm adds the page number to the prefix, hence p-1.png. It pads that
    // number with zeros when the PDF has ten pages or more, so the name read below holds for short
    // documents.
    printtest::run("pdftoppm -r 200 -f 1 -l 1 -png " + printtest::quoted(pdf) + " " + printtest::quoted(dir / "p"));
    const std::string codigos = printtest::run("zbarimg -q " + printtest::quoted(dir / "p-1.png"));
    EXPECT_NE(codigos.find("CODE-128:35260512345678000195550010000012341123456783"), std::string::npos) << codigos;

    // Three documents: three PDFs, ArquivoPDF on the last.
    ASSERT_TRUE(nfe.NotasFiscais().LoadFromFile(fixture("nfe_icms_variantes.xml")));
    danfe.ImprimirDANFEPDF(nullptr);
    // pdf is a copy of the earlier path, so this compares two different prints and not ArquivoPDF
    // with itself.
    EXPECT_NE(danfe.ArquivoPDF(), pdf);
    EXPECT_TRUE(fs::exists(danfe.ArquivoPDF()));
}

// The same path for the consumer receipt, whose layout is checked by the presence of its notices
// and by the QR code; the order of the texts is left free here.
TEST(DANFEModelos, AnNfceReceiptCarriesItsQrCodeAndNotices)
{
    qv::paths::ScopedPlacesOverride lugares;
    auto dir = printtest::tempDir();
    TFscNFe nfe;
    ASSERT_TRUE(nfe.NotasFiscais().LoadFromFile(fixture("nfce_sem_protocolo.xml")));
    TFscNFeDANFCEFR danfce;
    danfce.AtribuirFscNFe(&nfe);
    danfce.dmDanfe().FastFile = modelo("DANFeNFCe5_00.fr3");
    danfce.AtribuirPathPDF(dir.string());
    danfce.ImprimirDANFEPDF(nullptr);
    ASSERT_TRUE(fs::exists(danfce.ArquivoPDF())) << danfce.ArquivoPDF();
    const std::string t = texto(danfce.ArquivoPDF());
    for (const char* esperado : {"DOCUMENTO AUXILIAR DA NOTA FISCAL", "ELETRÔNICA", "VALOR TOTAL R$",
                                 "Consulte pela Chave de Acesso em", "NFC-e nº"})
        EXPECT_NE(t.find(esperado), std::string::npos) << esperado << "\n" << t;
    EXPECT_NE(t.find("HOMOLOGAÇÃO"), std::string::npos) << t;
    printtest::run("pdftoppm -r 200 -png " + printtest::quoted(danfce.ArquivoPDF()) + " " + printtest::quoted(dir / "q"));
    const std::string codigos = printtest::run("zbarimg -q " + printtest::quoted(dir / "q-1.png"));
    // Only the start of the address is compared, which shows that the code can be read and holds a
    // link without tying the test to its parameters.
    EXPECT_NE(codigos.find("QR-Code:http"), std::string::npos) << codigos;

    // The overload with a string returns the PDF in memory. Searching backwards from position 0
    // can match only at the very start, so the result is 0 for a PDF and npos for anything else.
    std::string bytes;
    danfce.ImprimirDANFEPDF(bytes, nullptr);
    EXPECT_EQ(bytes.rfind("%PDF", 0), 0u);
}

TEST(DANFEModelos, WrappedTextsPushDownWhatFollowsThemAndRowRulesStayBelow)
{
    // Long item descriptions and a long consumer address: the quantity line, the number line and
    // the row rules come after the wrapped text, never over it.
    qv::paths::ScopedPlacesOverride lugares;
    // About 465 characters: 25 times the 16 of the words, 40 digits and 25 blanks. That is more
    // than one line of the description or the address can hold, so the wrapping is certain to
    // happen.
    std::string longo;
    for (int i = 0; i < 25; ++i) longo += "descricao longa " + std::to_string(i) + " ";
    // Compares two objects of the template that follow each other, one pair for each time they are
    // drawn on the page. It reads the prepared drawing operations, so no PDF is needed.
    auto abaixo = [](const qv::print::PreparedPage& p, const char* de, const char* seguinte) {
        std::vector<const qv::print::DrawOp*> a, b;
        for (const auto& op : p.ops) {
            // Only the text operations count for the upper object, as one name may also draw other
            // things. The lower one is taken in any kind, because a row rule is a line and not a
            // text.
            if (op.name == de && op.kind == qv::print::DrawOp::Kind::Text) a.push_back(&op);
            if (op.name == seguinte) b.push_back(&op);
        }
        EXPECT_FALSE(a.empty()) << de;
        // The pairing by index has a meaning only with equal numbers. This check does not stop the
        // lambda, so the loop below still limits itself to the shorter list.
        EXPECT_EQ(a.size(), b.size()) << de << " " << seguinte;
        for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
            EXPECT_GE(b[i]->box.y + 0.01, a[i]->box.bottom()) << de << " / " << seguinte << " " << i;
    };
    {
        TFscNFe nfe;
        ASSERT_TRUE(nfe.NotasFiscais().LoadFromFile(fixture("nfce_sem_protocolo.xml")));
        // A reference to the loaded note, so the edits reach the document that PrepareReport
        // receives below.
        TNFe& n = nfe.NotasFiscais().Items(0).NFe();
        n.Det.Items(0).Prod.xProd = longo;
        // The consumer is identified along with the long street, since the second check needs the
        // consumer's block and the number line below it to be drawn.
        n.Dest.CNPJCPF = "12345678909";
        n.Dest.xNome = "Consumidor";
        n.Dest.EnderDest.xLgr = longo;
        TFscNFeDANFCEFR danfce;
        danfce.AtribuirFscNFe(&nfe);
        danfce.dmDanfe().FastFile = modelo("DANFeNFCe5_00.fr3");
        auto r = danfce.dmDanfe().PrepareReport(&n);
        ASSERT_TRUE(r.has_value());
        abaixo(r->pages.at(0), "IDesc", "IQtd");
        abaixo(r->pages.at(0), "Consumidor", "Numero");
    }
    {
        TFscNFe nfe;
        ASSERT_TRUE(nfe.NotasFiscais().LoadFromFile(fixture("nfe_autorizada.xml")));
        TNFe& n = nfe.NotasFiscais().Items(0).NFe();
        n.Det.Items(0).Prod.xProd = longo;
        TFscNFeDANFEFR danfe;
        danfe.AtribuirFscNFe(&nfe);
        danfe.dmDanfe().FastFile = modelo("DANFeRetrato.fr3");
        auto r = danfe.dmDanfe().PrepareReport(&n);
        ASSERT_TRUE(r.has_value());
        const auto& p = r->pages.at(0);
        // The item row exists in two sets of objects, with and without the discount column, the
        // latter named with a leading S. The test asks the page which set was used, so it holds
        // for either one.
        const bool comDesconto = p.find("IDesc") != nullptr;
        abaixo(p, comDesconto ? "IDesc" : "SIDesc", comDesconto ? "ILinha" : "SILinha");
    }
}

// The event print goes through its refusals first, a template not set and then one not found, each
// with its own message, and only then through the successful ways of giving the template.
TEST(DANFEModelos, ACorrectionLetterPrintsWithItsDocumentAndBadSettingsAreRefused)
{
    qv::paths::ScopedPlacesOverride lugares;
    auto dir = printtest::tempDir();
    TFscNFe nfe;
    ASSERT_TRUE(nfe.NotasFiscais().LoadFromFile(fixture("nfe_autorizada.xml")));
    ASSERT_TRUE(nfe.EventoNFe().LerXML(fixture("evento_cce.xml")));
    TFscNFeDANFEFR danfe;
    danfe.AtribuirFscNFe(&nfe);
    danfe.AtribuirPathPDF(dir.string());
    try {
        danfe.ImprimirEVENTOPDF(nullptr);
        // FAIL returns from the test and does not throw, so the catch below cannot swallow it.
        FAIL();
    } catch (const EFscNFeDANFEFR& e) {
        EXPECT_STREQ(e.what(), "Caminho do arquivo de impressão do EVENTO não assinalado.");
    }
    // A name that is not an existing file must be quoted back in the message, so that the user
    // sees which setting is wrong.
    danfe.dmDanfe().FastFileEvento = dir.string() + "/X.FR3";
    try {
        danfe.ImprimirEVENTOPDF(nullptr);
        FAIL();
    } catch (const EFscNFeDANFEFR& e) {
        EXPECT_NE(std::string(e.what()).find("X.FR3\" inválido."), std::string::npos) << e.what();
    }
    danfe.dmDanfe().FastFileEvento = modelo("EVENTOS.fr3");
    danfe.ImprimirEVENTOPDF(nullptr);
    // The name holds the note's 44-digit access key between 110110 and 01, which makes 52 digits
    // before the suffix.
    EXPECT_EQ(fs::path(danfe.ArquivoPDF()).filename(), "1101103526051234567800019555001000001234112345678301-procEventoNFe.pdf");
    const std::string t = texto(danfe.ArquivoPDF());
    EXPECT_NE(t.find("CARTA DE CORREÇÃO ELETRÔNICA"), std::string::npos) << t;
    EXPECT_NE(t.find("DESTINATÁRIO / REMETENTE"), std::string::npos) << t;  // the document was found
    // The index that selects a single event must be back at 0 after printing, or the next print
    // would start from a leftover selection.
    EXPECT_EQ(danfe.IndexImpressaoEventosIndividual, 0);

    // The template text itself (not a file name) is accepted.
    std::string modeloTexto = qv::readWholeFile(modelo("EVENTOS.fr3"));
    danfe.dmDanfe().FastFileEvento = modeloTexto;
    danfe.ImprimirEVENTOPDF(nullptr);
    EXPECT_TRUE(fs::exists(danfe.ArquivoPDF()));

    TFscNFeDANFEFR semLigacao;
    // The template is valid on purpose: the missing link to a component is then the only thing
    // left to refuse.
    semLigacao.dmDanfe().FastFile = modelo("DANFeRetrato.fr3");
    try {
        semLigacao.ImprimirDANFEPDF(nullptr);
        FAIL();
    } catch (const EFscNFeDANFEFR& e) {
        EXPECT_STREQ(e.what(), "Propriedade FscNFe não assinalada.");
    }
}

// Contrast with printing to files: prepared together, the notes form one report, and the string
// overload returns one PDF with the pages of them all.
TEST(DANFEModelos, SeveralDocumentsOfTheComponentPrintAsOneReportOfAllTheirPages)
{
    qv::paths::ScopedPlacesOverride lugares;
    auto dir = printtest::tempDir();
    TFscNFe nfe;
    ASSERT_TRUE(nfe.NotasFiscais().LoadFromFile(fixture("nfe_autorizada.xml")));
    ASSERT_TRUE(nfe.NotasFiscais().LoadFromFile(fixture("nfe_icms_variantes.xml")));
    // The first note again: loading adds to the list and does not merge equal documents, so the
    // count below must be 3.
    ASSERT_TRUE(nfe.NotasFiscais().LoadFromFile(fixture("nfe_autorizada.xml")));
    ASSERT_EQ(nfe.NotasFiscais().Count(), 3);
    TFscNFeDANFEFR danfe;
    danfe.AtribuirFscNFe(&nfe);
    danfe.dmDanfe().FastFile = modelo("DANFeRetrato.fr3");
    // With the individual index at 0 and no note passed, the preparation takes the whole list.
    danfe.IndexImpressaoIndividual = 0;
    auto todas = danfe.dmDanfe().PrepareReport(nullptr);
    ASSERT_TRUE(todas.has_value());
    EXPECT_EQ(todas->pages.size(), 3u);  // one page each, in one report
    std::string bytes;
    danfe.ImprimirDANFEPDF(bytes, nullptr);
    std::ofstream(dir / "todas.pdf", std::ios::binary) << bytes;
    const std::string info = printtest::run("pdfinfo " + printtest::quoted(dir / "todas.pdf"));
    // The text must match pdfinfo's line to the blank, as the tool aligns its values in a column.
    EXPECT_NE(info.find("Pages:           3"), std::string::npos) << info;
}

// Printing a voiding answer is started here from the component, which passes the call to the
// report linked to it. The three refusals come first, then the NF-e template, then the NFC-e one
// through a second report.
TEST(DANFEModelos, AVoidingAnswerPrintsThroughBothVoidingTemplates)
{
    qv::paths::ScopedPlacesOverride lugares;
    auto dir = printtest::tempDir();
    TFscNFe nfe;
    TFscNFeDANFEFR danfe;
    danfe.AtribuirFscNFe(&nfe);
    danfe.AtribuirPathPDF(dir.string());
    // The system name is printed on the page and is the last of the texts looked for below.
    danfe.Sistema = "Quorvel";
    try {
        nfe.ImprimirInutilizacaoPDF();
        FAIL();
    } catch (const EFscNFeDANFEFR& e) {
        EXPECT_STREQ(e.what(), "Caminho do arquivo de impressão de INUTILIZAÇÃO não assinalado.");
    }
    danfe.dmDanfe().FastFileInutilizacao = dir.string() + "/nada.fr3";
    try {
        nfe.ImprimirInutilizacaoPDF();
        FAIL();
    } catch (const EFscNFeDANFEFR& e) {
        // Only the middle of the message is compared, up to the quote that opens the file name,
        // since the folder changes from run to run.
        EXPECT_NE(std::string(e.what()).find("de INUTILIZAÇÃO \""), std::string::npos) << e.what();
    }

    // Nothing read yet: no 41-digit Id, so no file name, and nothing written.
    danfe.dmDanfe().FastFileInutilizacao = modelo("INUTILIZACAO.fr3");
    EXPECT_THROW(nfe.ImprimirInutilizacaoPDF(), EFscNFeDANFEFR);
    // The folder is still as tempDir gave it, which covers the earlier refusals too: none of them
    // may leave a partial file behind.
    EXPECT_TRUE(fs::is_empty(dir));

    ASSERT_TRUE(nfe.InutNFe().LerXMLFromString(qv::readWholeFile(fixture("inutilizacao_proc.xml"))));
    nfe.ImprimirInutilizacaoPDF();
    // The 41 digits end in the voided range, 000000100 and 000000105, the same first and last
    // numbers that are looked for in the text as 100 and 105.
    EXPECT_EQ(fs::path(danfe.ArquivoPDF()).filename(), "35261234567800019555001000000100000000105-procInutNFe.pdf");
    const std::string t = texto(danfe.ArquivoPDF());
    for (const char* esperado : {"INUTILIZAÇÃO DE NUMERAÇÃO DA NF-e", "HOMOLOGAÇÃO - SEM VALOR FISCAL",
                                 "35261234567800019555001000000100000000105", "12.345.678/0001-95", "SP", "NÚMERO INICIAL",
                                 "100", "105", "135260000123456", "10/05/2026 14:32:05", "102 - Inutilizacao de numero homologado",
                                 "Numeracao pulada por falha no sistema de emissao", "Quorvel"})
        EXPECT_NE(t.find(esperado), std::string::npos) << esperado << "\n" << t;
    // The title is in the document information and not on the page, so it is read with pdfinfo.
    const std::string info = printtest::run("pdfinfo " + printtest::quoted(danfe.ArquivoPDF()));
    EXPECT_NE(info.find("Inutilização de Numeração"), std::string::npos) << info;

    TFscNFeDANFCEFR danfce;
    // Linking from the component's side replaces the first report, and the answer already read
    // stays in the component for the new one to print.
    nfe.AtribuirDANFE(&danfce);
    danfce.dmDanfe().FastFileInutilizacao = modelo("INUTILIZACAONFCE.fr3");
    std::string bytes;
    danfce.ImprimirINUTILIZACAOPDF(bytes, nullptr);
    ASSERT_EQ(bytes.rfind("%PDF", 0), 0u);
    // The braces below close the stream before pdftotext runs; otherwise the end of the file could
    // still be in the buffer.
    const fs::path arq = dir / "em-memoria.pdf";
    { std::ofstream(arq, std::ios::binary) << bytes; }
    EXPECT_NE(texto(arq.string()).find("INUTILIZAÇÃO DE NUMERAÇÃO DA NFC-e"), std::string::npos);
}

// Prepares the same note twice, with opposite data and options, and measures the named objects on
// the prepared page. The template holds alternative sets of objects for the tax row, the items and
// the receipt stub, and each time exactly the fitting set must be drawn.
TEST(DANFEModelos, ThePortraitTemplateArrangesItsBlocksByTheDocumentAndTheOptions)
{
    qv::paths::ScopedPlacesOverride lugares;
    TFscNFe nfe;
    ASSERT_TRUE(nfe.NotasFiscais().LoadFromFile(fixture("nfe_autorizada.xml")));
    TNFe& n = nfe.NotasFiscais().Items(0).NFe();
    TFscNFeDANFEFR danfe;
    danfe.AtribuirFscNFe(&nfe);
    danfe.dmDanfe().FastFile = modelo("DANFeRetrato.fr3");
    // The lambda returns a value, so the fatal ASSERT macros cannot be used in it; they need a
    // function returning void.
    auto preparar = [&] {
        auto r = danfe.dmDanfe().PrepareReport(&n);
        EXPECT_TRUE(r.has_value());
        return std::move(*r);
    };
    // Left edges of named objects, from the first one's.
    auto bordas = [](const qv::print::PreparedPage& p, std::initializer_list<const char*> nomes) {
        std::vector<double> xs;
        for (const char* nome : nomes) {
            const auto* op = p.find(nome);
            // A missing object counts as -1, so the list keeps its length and the comparison fails
            // with the place of the gap visible.
            xs.push_back(op ? op->box.x : -1);
        }
        // Runs from the last to the first because every value is measured from xs[0]. Going
        // forwards would turn xs[0] into 0 at once and leave the others unshifted: edges 40 and
        // 152 must become 0 and 112.
        for (std::size_t i = xs.size(); i-- > 0;) xs[i] = std::round(xs[i] - xs[0]);
        return xs;
    };

    // One name can cover several operations, such as a frame and its text, so the search goes on
    // to the first one that is a text.
    auto textoDe = [](const qv::print::PreparedPage& p, const std::string& nome) {
        for (const auto& op : p.ops)
            if (op.name == nome && op.kind == qv::print::DrawOp::Kind::Text) return op.text;
        return std::string("<nenhum>");
    };

    // Approximate taxes: the first tax row has six cells; without them five wider ones.
    auto r = preparar();
    // A reference into r, which is assigned again further down; from there on p1 must not be used.
    const auto& p1 = r.pages.at(0);
    EXPECT_EQ(bordas(p1, {"ImpostoR1VBCT", "ImpostoR1VICMST", "ImpostoR1VBCSTT", "ImpostoR1VSTT", "ImpostoR1VTotTribT", "ImpostoR1VProdT"}),
              (std::vector<double>{0, 112, 228, 344, 460, 573}));
    EXPECT_EQ(p1.find("ImpostoSemTributosR1VBCT"), nullptr);
    // Discount column shown (the default): quantity 45, unit value 50, total 52.
    ASSERT_NE(p1.find("IQtd"), nullptr);
    EXPECT_EQ(p1.find("IQtd")->box.w, 45);
    EXPECT_EQ(p1.find("IUnit")->box.w, 50);
    EXPECT_EQ(p1.find("ITotal")->box.w, 52);
    EXPECT_NE(p1.find("IDesconto"), nullptr);
    EXPECT_EQ(p1.find("CanceladaTexto"), nullptr);
    const auto* linha = p1.find("CanhotoLinha");
    ASSERT_NE(linha, nullptr);
    // The rule of the stub lies 25 below the top of its frame while the summary is shown, against
    // 15 in the second preparation, where the line of the summary is gone.
    EXPECT_EQ(linha->box.y - p1.find("CanhotoMoldura")->box.y, 25);  // with the summary

    // An empty total of approximate taxes takes away the sixth cell of the first tax row.
    n.Total.ICMSTot.vTotTrib = Currency();
    // This setting shows the discount column only for a note that has such a value, and this one
    // has none.
    danfe.ImprimeDescAcrescItem = TImprimeDescAcrescItem::idaiComValor;  // and the note has no discount
    danfe.ExibeResumoCanhoto = false;
    danfe.Cancelada = true;
    r = preparar();
    const auto& p2 = r.pages.at(0);
    // Five cells now fill the row of the former six. The first and last still start at 0 and 573,
    // and the cells between them share the space of the missing one in wider steps.
    EXPECT_EQ(bordas(p2, {"ImpostoSemTributosR1VBCT", "ImpostoSemTributosR1VICMST", "ImpostoSemTributosR1VBCSTT",
                          "ImpostoSemTributosR1VSTT", "ImpostoSemTributosR1VProdT"}),
              (std::vector<double>{0, 141, 285, 429, 573}));
    EXPECT_EQ(p2.find("ImpostoR1VTotTribT"), nullptr);
    ASSERT_NE(p2.find("SIQtd"), nullptr);
    // Without the discount column the three numeric columns grow from 45 + 50 + 52 = 147 to 61 +
    // 61 + 64 = 186.
    EXPECT_EQ(p2.find("SIQtd")->box.w, 61);
    EXPECT_EQ(p2.find("SIUnit")->box.w, 61);
    EXPECT_EQ(p2.find("SITotal")->box.w, 64);
    EXPECT_EQ(p2.find("SIDesconto"), nullptr);
    // The wider columns have room for the full headings, so these are compared as text and not
    // just by their presence.
    EXPECT_EQ(textoDe(p2, "SCQtd"), "QUANTIDADE");
    EXPECT_EQ(textoDe(p2, "SCTotal"), "VALOR TOTAL");
    EXPECT_EQ(textoDe(p2, "CanceladaTexto"), "NF-e CANCELADA");
    EXPECT_EQ(p2.find("Xmotivo"), nullptr);  // the status has its band, never over the bar code
    ASSERT_NE(p2.find("CanhotoSLinha"), nullptr);
    EXPECT_EQ(p2.find("CanhotoSLinha")->box.y - p2.find("CanhotoSMoldura")->box.y, 15);  // no summary
    EXPECT_EQ(p2.find("CanhotoSData")->box.y - p2.find("CanhotoSMoldura")->box.y, 18);
}

TEST(DANFEModelos, ThePortraitTemplateKeepsWrappedCellsStampAndItemsInTheirPlaces)
{
    // Read back from the PDF of a note in the test environment with 60-character street,
    // complement and district: each cell shows its start, the status stamp covers no other word,
    // and the last item ends above the additional data.
    qv::paths::ScopedPlacesOverride lugares;
    auto dir = printtest::tempDir();
    TFscNFe nfe;
    ASSERT_TRUE(nfe.NotasFiscais().LoadFromFile(fixture("nfe_autorizada.xml")));
    TNFe& n = nfe.NotasFiscais().Items(0).NFe();
    // The stamp looked for below belongs to the test environment. If the fixture changed, the test
    // should stop here and not at a missing word.
    ASSERT_EQ(n.Ide.tpAmb, dfe::TFscTipoAmbiente::taHomologacao);
    n.Dest.EnderDest.xLgr = "Avenida Governador Valadares Moreira da Silva Albuquerque Ne";
    n.Dest.EnderDest.nro = "1234";
    n.Dest.EnderDest.xCpl = "Bloco B Apartamento 1203 Conjunto Residencial Jardim Primave";
    n.Dest.EnderDest.xBairro = "Vila Nova Esperanca Parque Industrial Jardim Branco Setor Oe";
    n.Dest.CNPJCPF = "XT9CDVWJ000172";  // an alphanumeric CNPJ, masked with its letters
    TFscNFeDANFEFR danfe;
    danfe.AtribuirFscNFe(&nfe);
    danfe.dmDanfe().FastFile = modelo("DANFeRetrato.fr3");
    danfe.AtribuirPathPDF(dir.string());
    danfe.ImprimirDANFEPDF(nullptr);
    // The words come with their page and their box, y growing downwards, so positions are judged
    // on the finished PDF and not on the prepared objects.
    const auto ps = printtest::palavras(danfe.ArquivoPDF());
    // A word is in its cell when it starts under the cell's caption, with half a unit of slack,
    // and ends above the caption of the row below. Missing words arrive as null and fail the
    // ASSERT, which leaves only this lambda, so the other cells are still checked.
    auto dentro = [](const printtest::Palavra* w, const printtest::Palavra* legenda, const printtest::Palavra* abaixo) {
        ASSERT_TRUE(w && legenda && abaixo);
        EXPECT_GE(w->y0, legenda->y1 - 0.5) << w->texto;
        EXPECT_LE(w->y1, abaixo->y0) << w->texto;
    };
    const auto* municipio = printtest::palavra(ps, "MUNICÍPIO", 1);
    dentro(printtest::palavra(ps, "Avenida", 1), printtest::palavra(ps, "ENDEREÇO", 1), municipio);
    // The street number may be followed directly by the comma before the complement, in which case
    // the reader returns both as one word; either form is accepted.
    dentro(printtest::palavra(ps, "1234,", 1) ? printtest::palavra(ps, "1234,", 1) : printtest::palavra(ps, "1234", 1),
           printtest::palavra(ps, "ENDEREÇO", 1), municipio);
    dentro(printtest::palavra(ps, "Vila", 1), printtest::palavra(ps, "BAIRRO", 1), municipio);
    EXPECT_NE(printtest::palavra(ps, "XT.9CD.VWJ/0001-72", 1), nullptr);

    // The stamp's words, and nothing else drawn over them.
    std::vector<const printtest::Palavra*> selo;
    // These pointers lead into ps, which must stay unchanged while they are used; the loop below
    // compares addresses to recognise the stamp's own words.
    for (const char* t : {"SEM", "VALOR", "FISCAL"}) selo.push_back(printtest::palavra(ps, t, 1));
    for (const auto* s : selo) {
        ASSERT_NE(s, nullptr);
        for (const auto& w : ps) {
            if (w.pagina != 1 || &w == s || std::find(selo.begin(), selo.end(), &w) != selo.end()) continue;
            // Two boxes overlap only if they do so on both axes. The comparisons are strict, so a
            // word that just touches the edge of the stamp is not counted.
            const bool cruza = w.x0 < s->x1 && w.x1 > s->x0 && w.y0 < s->y1 && w.y1 > s->y0;
            EXPECT_FALSE(cruza) << s->texto << " sobre " << w.texto;
        }
    }

    // The last item's row ends before the additional data's title and its caption, whether the
    // items end high on the first page, near its foot or on a later page.
    for (int quantos : {2, 24, 27, 30, 33, 60}) {
        // Names the number of items in each failure message, since every pass runs the same
        // checks.
        SCOPED_TRACE(quantos);
        // A copy and not a reference: the Clear below destroys the item it comes from. Inside the
        // loop the name also hides the modelo function.
        const TDetCollectionItem modelo = n.Det.Items(0);
        n.Det.Clear();
        for (int i = 0; i < quantos; ++i) {
            auto& d = n.Det.New();
            // The assignment overwrites the whole new item, so the number and the description have
            // to be set after it.
            d = modelo;
            d.Prod.nItem = i + 1;
            // The last item gets a word that the other descriptions lack, by which it is found
            // again; the others are long enough to wrap, so the rows have the height of real ones.
            d.Prod.xProd = i + 1 == quantos ? "ULTIMO ITEM" : "PRODUTO " + std::to_string(i + 1) + " COM DESCRICAO LONGA QUE OCUPA DUAS LINHAS NA COLUNA";
        }
        danfe.ImprimirDANFEPDF(nullptr);
        const auto todas = printtest::palavras(danfe.ArquivoPDF());
        // Points into todas, which lives for one pass only. The loop keeps the last match and with
        // it the page where the items end.
        const printtest::Palavra* item = nullptr;
        for (const auto& w : todas)
            if (w.texto == "ULTIMO") item = &w;
        ASSERT_NE(item, nullptr);
        // Searched on the page of the last item only, as the title may be found on another page as
        // well.
        const auto* dados = printtest::palavra(todas, "ADICIONAIS", item->pagina);
        const auto* informacoes = printtest::palavra(todas, "INFORMAÇÕES", item->pagina);
        if (!dados) {  // no room left under the items: the additional data starts the next page
            ASSERT_NE(printtest::palavra(todas, "ADICIONAIS", item->pagina + 1), nullptr);
            continue;
        }
        ASSERT_NE(informacoes, nullptr);
        EXPECT_LE(item->y1, dados->y0);
        EXPECT_LT(dados->y1, informacoes->y0);
        // The description is only one cell of the row. Words that start at the same height, from
        // half a unit above it, belong to the neighbouring cells and must also end above the
        // title.
        for (const auto& w : todas) {
            if (w.pagina == item->pagina && w.y0 > item->y0 - 0.5 && w.y0 < item->y1) {
                EXPECT_LE(w.y1, dados->y0) << w.texto;
            }
        }
    }
}
