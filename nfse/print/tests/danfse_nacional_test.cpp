// The national DANFSe form: cells on the recording canvas for the document's variants, then the
// real PDF (texts, QR code, reviewed picture), file naming and a failed print.
#include "FscNFSeXDANFSeRL.h"
#include "apoio.h"
#include "painter_canvas.h"
#include "print_test_support.h"
#include "text.h"

#include <QImage>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

using namespace nfse;
using qv::print::PreparedReport;

// GoogleTest takes ownership of the environment and runs its SetUp before the first test.
// Registering it from a namespace-scope initializer puts it in place before main starts the tests.
static ::testing::Environment* const g_gui = ::testing::AddGlobalTestEnvironment(new printtest::GuiEnvironment);

namespace {

// Opened in binary so the bytes of the fixture arrive untouched. A file that cannot be opened
// gives an empty string and no error here, so a wrong name shows only in what the caller does with
// the text.
std::string lerArquivo(const std::string& nome)
{
    std::ifstream f(std::string(QUORVEL_NFSE_FIXTURES) + "/" + nome, std::ios::binary);
    std::ostringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// A component holding the national fixture, with the built-in form linked.
struct Cenario {
    // Declared before d and therefore destroyed after it: the constructor hands d the raw pointer
    // a.nfse.get(), which has to outlive d.
    teste::Ambiente a;
    TFscNFSeXDANFSeRL d;
    Cenario()
    {
        a.Geral().SetCodigoMunicipio(3304557);
        a.nfse->NotasFiscais().LoadFromString(lerArquivo("nacional_nfse.xml"));
        d.SetFscNFSe(a.nfse.get());
        d.TipoDANFSE = TTipoDANFSE::tpPadraoNacional;
        d.Sistema = "Quorvel";
    }
    // A reference into the loaded list, not a copy, so what a test changes through it is what the
    // next preparar() draws.
    TNFSe& nota() { return a.nfse->NotasFiscais().Items(0).NFSe(); }
    // Builds a new report from the current state of d and the note on each call, so a test sets
    // everything first and calls this last. With detalhar the service is drawn as one row per
    // item, without it as the single text rlmDescServico.
    PreparedReport preparar(bool detalhar = false) { return TfrlXDANFSeRLPadraoNacional::Preparar(d, nota(), detalhar); }
};

// Object name -> text of every text drawn on the page.
// Object name -> text of every text drawn (the first one, on any page).
std::map<std::string, std::string> celulas(const PreparedReport& p)
{
    // emplace keeps the first text of a name, so a header band repeated on page two does not
    // overwrite page one. Tests read absence with count(name) == 0. Using [] on a missing name
    // inserts an empty string, so count on that name must come before it.
    std::map<std::string, std::string> r;
    for (const auto& pagina : p.pages)
        for (const auto& op : pagina.ops)
            if (op.kind == qv::print::DrawOp::Kind::Text && !op.name.empty()) r.emplace(op.name, op.text);
    return r;
}


} // namespace

// Checks the untouched fixture twice: the whole page as a text list against the golden file, then
// chosen cells by name. The named checks use EXPECT and still run when the list differs, so one
// failing run shows both.
TEST(DANFSeNacional, NotaCompletaComoListaDeCelulas)
{
    Cenario c;
    PreparedReport p = c.preparar();
    ASSERT_EQ(p.pages.size(), 1u);
    // Every text cell as "name (x, y): text", compared with the reviewed list.
    std::string lista;
    for (const auto& op : p.pages[0].ops) {
        if (op.kind != qv::print::DrawOp::Kind::Text) continue;
        char pos[48];
        // Positions are rounded to whole pixels: a cell at x 26.6, y 40.2 is listed as " (27, 40):
        // ". Shifts that stay within the same rounded pixel do not change the list.
        std::snprintf(pos, sizeof pos, " (%.0f, %.0f): ", op.box.x, op.box.y);
        // A line break inside a cell becomes "|", which keeps each cell on one line of the list.
        std::string t = qv::replaceAll(op.text, "\n", "|");
        lista += op.name + pos + t + "\n";
    }
    const std::string golden = std::string(QUORVEL_TEST_DATA) + "/golden/danfse_nacional_celulas.txt";
    // Setting the variable to any value, "0" included, rewrites the golden file. GTEST_SKIP then
    // returns from the test, so the named checks below do not run in that mode.
    if (std::getenv("QUORVEL_REGENERATE_GOLDENS")) {
        std::filesystem::create_directories(std::filesystem::path(golden).parent_path());
        std::ofstream(golden, std::ios::binary) << lista;
        GTEST_SKIP() << "golden written: " << golden;
    }
    // A missing golden file reads as an empty text, and the comparison then fails showing the
    // whole list.
    std::ifstream f(golden, std::ios::binary);
    std::ostringstream esperado;
    esperado << f.rdbuf();
    EXPECT_EQ(lista, esperado.str());

    auto cel = celulas(p);
    EXPECT_EQ(cel["rllNumNF0"], "123");
    EXPECT_EQ(cel["rllChaveAcesso"], c.nota().CodigoVerificacao);
    EXPECT_EQ(cel["rllEmitenteNome"], "Prestadora Exemplo & Filhos Ltda");
    EXPECT_EQ(cel["rllValorTotalServico"], "R$ 1.000,00");
    EXPECT_EQ(cel["rllPagina"], "1");
    EXPECT_EQ(cel["rllPaginaTotal"], "1");
    EXPECT_EQ(cel.count("rllMsgTeste"), 0u);  // production, not cancelled: no stamp
    EXPECT_EQ(cel.count("rllHomologacao"), 0u);
    EXPECT_EQ(cel["rllDestAviso"], "DESTINATÁRIO DO SERVIÇO NÃO IDENTIFICADO NA NFS-e");
    EXPECT_EQ(cel.count("rlbCanhoto_Moldura"), 0u);
    // The QR code is a drawing operation of its own whose text is the encoded link, so it is
    // looked up on the page and not in the map of text cells.
    const auto* qr = p.pages[0].find("imgQRCode");
    ASSERT_NE(qr, nullptr);
    EXPECT_EQ(qr->text, c.nota().Link);
    // Captions sit at their positions inside the margins; values 12 pixels below.
    const auto* rot = p.pages[0].find("rllNumNF0_Rotulo");
    const auto* val = p.pages[0].find("rllNumNF0");
    ASSERT_TRUE(rot && val);
    EXPECT_NEAR(rot->box.x, qv::print::mmToPx(6) + 4, 0.01);
    EXPECT_NEAR(val->box.y - rot->box.y, 12, 0.01);
}

// Covers which stamp wins when several conditions hold, and how zero amounts print.
TEST(DANFSeNacional, SelosAmbienteEZeros)
{
    // The rows fix the precedence: substituted beats cancelled, and cancelled beats the test
    // environment. The last row sets both Cancelada and chSubstda and still expects "NFS-e
    // SUBSTITUÍDA".
    struct Caso {
        const char* nome;
        std::function<void(Cenario&)> preparar;
        const char* selo;  // "" : no stamp
    } casos[] = {
        {"producao", [](Cenario&) {}, ""},
        {"homologacao", [](Cenario& c) { c.nota().Producao = TnfseSimNao::snNao; c.d.Producao = TnfseSimNao::snNao; },
         "AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL"},
        {"cancelada pelo DANFSe", [](Cenario& c) { c.d.Cancelada = true; }, "NFS-e CANCELADA"},
        {"cancelada pela situação em homologação",
         [](Cenario& c) { c.nota().SituacaoNfse = TStatusNFSe::snCancelado; c.d.Producao = TnfseSimNao::snNao; },
         "NFS-e CANCELADA"},
        {"substituída e cancelada",
         [](Cenario& c) { c.d.Cancelada = true; c.nota().subst.chSubstda = "123"; }, "NFS-e SUBSTITUÍDA"},
    };
    // Each row gets a fresh scenario, so the changes of one case cannot leak into the next.
    for (auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        Cenario c;
        caso.preparar(c);
        auto cel = celulas(c.preparar());
        // An empty selo means that the cell must not be drawn at all, which is why it is tested
        // with count and not by comparing with "".
        if (*caso.selo) EXPECT_EQ(cel["rllMsgTeste"], caso.selo);
        else EXPECT_EQ(cel.count("rllMsgTeste"), 0u);
        // The environment mark follows the note's Producao, not the component's. The fourth row
        // sets only c.d.Producao to snNao, so it expects no rllHomologacao and "Tipo Ambiente:
        // Produção".
        const bool homolog = c.nota().Producao == TnfseSimNao::snNao;
        EXPECT_EQ(cel.count("rllHomologacao"), homolog ? 1u : 0u);
        EXPECT_NE(cel["rlmPrefeitura"].find(homolog ? "Tipo Ambiente: Homologação" : "Tipo Ambiente: Produção"),
                  std::string::npos);
    }

    // All amounts zero: money cells print "-", the last total "R$ 0,00".
    Cenario c;
    TNFSe& n = c.nota();
    // Amounts live in three groups of the note. Each is replaced by a default-constructed one,
    // while parties, texts and keys stay as loaded.
    n.Servico.Valores = TValores();
    n.infNFSe.valores = TValoresNfse();
    n.infNFSe.IBSCBS = TIBSCBSNfse();
    auto cel = celulas(c.preparar());
    for (const char* nome : {"rllValorTotalServico", "rllValorTotalLiq", "rllValorBCISSQN", "rllAliquotaAplicada",
                             "rllValorISSQNApurado", "rllValorIRRF", "rllValorApurCBS", "rllValorTotalIBSCBS"})
        EXPECT_EQ(cel[nome], "-") << nome;
    EXPECT_EQ(cel["rllValorLiqIBSCBS"], "R$ 0,00");
    // No approximate taxes: no line about them (never "R$ 0,00").
    EXPECT_EQ(cel["rlmDadosAdicionais"].find("Totais Aproximados"), std::string::npos) << cel["rlmDadosAdicionais"];
}

// Each row sets one kind of municipal benefit and three approximate tax amounts, and gives the two
// texts that must come out.
TEST(DANFSeNacional, BeneficioMunicipalETributosAproximados)
{
    // Zero amounts drop out one by one: 50, 0 and 45 print the federal and municipal parts with
    // nothing between them, and 0, 0, 0 prints no line. A percentage benefit of 10 prints "10,00
    // %", while the same type with 0 falls back to the wording without a number.
    struct Caso {
        TtpBM tpBM;
        double pRed, vRed;
        double fed, est, mun;
        const char* beneficio;
        const char* tributos;  // "" : no line
    } casos[] = {
        {TtpBM::tbNenhum, 0, 0, 50, 0, 45, "-", "Federais: R$ 50,00 Municipais: R$ 45,00"},
        {TtpBM::tbReducaoBCperc, 10, 0, 0, 0, 0, "Redução da BC em 10,00 %", ""},
        {TtpBM::tbReducaoBCvalor, 0, 12.5, 1, 2, 3, "Redução da BC em R$ 12,50",
         "Federais: R$ 1,00 Estaduais: R$ 2,00 Municipais: R$ 3,00"},
        {TtpBM::tbReducaoBCperc, 0, 0, 0, 0, 0, "Redução da BC (em porcentagem)", ""},
    };
    for (const auto& k : casos) {
        Cenario c;
        TNFSe& n = c.nota();
        TtribMun& m = n.Servico.Valores.tribMun;
        // With the list of the NFS-e itself empty, the benefit text has to come from the tribMun
        // fields that the row sets just below.
        n.infNFSe.valores.tpBM.clear();
        m.tpBM = k.tpBM;
        m.pRedBCBM = k.pRed;
        m.vRedBCBM = k.vRed;
        TtotTrib& a = n.Servico.Valores.totTrib;
        // The assignment goes through the reference, so it resets the group inside the note. What
        // the fixture held there is gone before the three amounts of the row are set.
        a = TtotTrib();
        a.vTotTribFed = k.fed;
        a.vTotTribEst = k.est;
        a.vTotTribMun = k.mun;
        auto cel = celulas(c.preparar());
        EXPECT_EQ(cel["rllBeneficioMunic"], k.beneficio) << k.beneficio;
        const std::string& inf = cel["rlmDadosAdicionais"];
        // Presence is checked by the amounts directly after the reference to the law, so an extra
        // part between them fails. Absence is checked by the heading, which must be missing
        // altogether.
        if (*k.tributos)
            EXPECT_NE(inf.find(std::string("Lei n. 12.741/2012: ") + k.tributos), std::string::npos) << inf;
        else
            EXPECT_EQ(inf.find("Totais Aproximados"), std::string::npos) << inf;
    }
}

// Draws one note twice, first with the single service description and then with one row per item.
// All changes to the note come before the first drawing and apply to both.
TEST(DANFSeNacional, PartesDetalhamentoECanhoto)
{
    Cenario c;
    TNFSe& n = c.nota();
    // The two items are 1.5 x 1000 = 1500 and 3 x 1000 = 3000. They differ in text, quantity and
    // total, so a swapped or repeated row is noticed.
    for (int i = 1; i <= 2; ++i) {
        auto& it = n.Servico.ItemServico.New();
        it.Descricao = "Item [" + std::to_string(i) + "]";
        it.Quantidade = 1.5 * i;
        it.ValorUnitario = 1000;
        it.ValorTotal = 1500 * i;
    }
    // A recipient with a name replaces the "not identified" notice. The 11 digits of its number
    // select the mask 123.456.789-01.
    n.IBSCBS.dest.xNome = "Destinatário Ltda";
    n.IBSCBS.dest.CNPJCPF = "12345678901";
    // One character over what the cell shows: 66 letters are cut to 65 and followed by "...".
    n.Intermediario.RazaoSocial = std::string(66, 'I');
    n.Tomador.Contato.Telefone = "21987654321";
    n.Tomador.Endereco.CEP = "";
    c.d.ImprimeCanhoto = true;

    PreparedReport sem = c.preparar(false);
    auto cel = celulas(sem);
    EXPECT_EQ(cel.count("rlmDescServico"), 1u);
    EXPECT_EQ(cel.count("txtServicoTotal"), 0u);
    EXPECT_EQ(cel["rllDestNome"], "Destinatário Ltda");
    EXPECT_EQ(cel["rllDestCNPJ"], "123.456.789-01");
    EXPECT_EQ(cel.count("rllDestAviso"), 0u);
    EXPECT_EQ(cel["rllInterNome"], std::string(65, 'I') + "...");
    EXPECT_EQ(cel["rllTomaTelefone"], "(21)98765-4321");
    // " / 00000-000" is 12 characters long, so the tail of the cell is compared: an empty CEP
    // prints as zeros. The cell must hold at least 12 characters, because a smaller size wraps the
    // subtraction and substr throws.
    EXPECT_EQ(cel["rllTomaCEP"].substr(cel["rllTomaCEP"].size() - 12), " / 00000-000");
    EXPECT_EQ(cel["rllNumNFSe"], "123");
    // The recipient band is 102 high with a name, the intermediary 120; header bands repeat on the
    // second page.
    ASSERT_EQ(sem.pages.size(), 2u);
    EXPECT_NE(sem.pages[1].find("rllNumNF0"), nullptr);
    const auto* d = sem.pages[0].find("rlbBanda05_Destinatario_Moldura");
    const auto* i = sem.pages[0].find("rlbBanda06_Intermediario_Moldura");
    ASSERT_TRUE(d && i);
    // (the frames draw their bottom line first)
    const auto* titulo = sem.pages[0].find("rllDestTitulo");
    ASSERT_NE(titulo, nullptr);
    // The title sits 2 pixels below the top of its band, so titulo->box.y - 2 is that top. Because
    // find returns the bottom line of a frame, bottom minus top is the height, 102.
    EXPECT_NEAR(d->box.y - (titulo->box.y - 2), 102, 0.01);
    // The two bands follow each other, so the distance between their bottom lines is the height of
    // the second one, 120.
    EXPECT_NEAR(i->box.y - d->box.y, 120, 0.01);

    PreparedReport com = c.preparar(true);
    // Item rows repeat the same object names, and celulas would keep just the first. The texts are
    // therefore collected over the pages in drawing order, and comparing whole vectors checks
    // number and order of the rows too.
    std::vector<std::string> totais, descricoes, qtdes;
    for (const auto& pagina : com.pages)
    for (const auto& op : pagina.ops) {
        if (op.name == "txtServicoTotal") totais.push_back(op.text);
        if (op.name == "rlmServicoDescricao") descricoes.push_back(op.text);
        if (op.name == "txtServicoQtde") qtdes.push_back(op.text);
    }
    EXPECT_EQ(totais, (std::vector<std::string>{"1.500,00", "3.000,00"}));
    EXPECT_EQ(descricoes, (std::vector<std::string>{"Item [1]", "Item [2]"}));  // brackets are not expressions
    EXPECT_EQ(qtdes, (std::vector<std::string>{"1,50", "3,00"}));
    EXPECT_EQ(celulas(com).count("rlmDescServico"), 0u);
}

// The line-break sign is set on the class, not on c, so it outlives this scenario and would reach
// later tests. The second half sets it back to "".
TEST(DANFSeNacional, InformacoesComplementaresComQuebra)
{
    Cenario c;
    c.d.OutrasInformacaoesImp = "Primeira";
    c.nota().OutrasInformacoes = "Segunda;Terceira";
    c.nota().InformacoesComplementares = "";
    // With ";" set, the component's text and the note's are separated by a break as well, and the
    // ";" inside the note's text becomes one. With "" the two texts run together and the ";" is
    // printed as it stands.
    TfrlXDANFSeRLPadraoNacional::QuebradeLinha(";");
    auto cel = celulas(c.preparar());
    EXPECT_NE(cel["rlmDadosAdicionais"].find("Inf. Compl.: Primeira\nSegunda\nTerceira"), std::string::npos)
        << cel["rlmDadosAdicionais"];
    TfrlXDANFSeRLPadraoNacional::QuebradeLinha("");
    cel = celulas(c.preparar());
    EXPECT_NE(cel["rlmDadosAdicionais"].find("Inf. Compl.: PrimeiraSegunda;Terceira"), std::string::npos);
}

// Prints through the note's own ImprimirPDF, which reaches the linked form, and reads the file
// back with pdftotext, pdfinfo, pdftoppm and zbarimg. Those tools must be installed where the test
// runs.
TEST(DANFSeNacional, PdfComTextosQrEImagemRevisada)
{
    Cenario c;
    // This also applies to the picture compared at the end, which is drawn from the same scenario,
    // so the golden image carries the cancellation stamp.
    c.d.Cancelada = true;
    auto dir = printtest::tempDir();
    c.d.AtribuirPathPDF((dir / "saida").string());
    c.a.nfse->NotasFiscais().Items(0).ImprimirPDF();
    // No document name was assigned, so the print derives the file name from the note. The test
    // itself does not create the folder "saida".
    const std::string esperado = (dir / "saida" / "33045572212345678000195000000000012325019876543210-nfse.pdf").string();
    EXPECT_EQ(c.d.ArquivoPDF(), esperado);
    ASSERT_TRUE(std::filesystem::exists(esperado));
    const std::string texto = printtest::run("pdftotext -layout " + printtest::quoted(esperado) + " -");
    for (const char* t : {"DANFSe v2.0", "Documento Auxiliar da NFS-e", "PRESTADOR / FORNECEDOR", "NFS-e CANCELADA",
                          "Prestadora Exemplo & Filhos Ltda", "R$ 1.000,00"})
        EXPECT_NE(texto.find(t), std::string::npos) << t << "\n" << texto;
    EXPECT_NE(printtest::run("pdfinfo " + printtest::quoted(esperado)).find("NFSe - 123"), std::string::npos);
    // Rasterizes the first page at 300 dpi. pdftoppm adds "-" and the page number to the prefix,
    // padded to the digits of the page count, so "p-1.png" holds for a document of fewer than ten
    // pages.
    printtest::run("pdftoppm -r 300 -f 1 -l 1 -png " + printtest::quoted(esperado) + " " + printtest::quoted(dir / "p"));
    std::string png = (dir / "p-1.png").string();
    const std::string codigos = printtest::run("zbarimg -q " + printtest::quoted(png));
    // The QR code carries the whole consultation link, the 50-digit key of the Id included.
    const std::string link = "https://www.producaorestrita.nfse.gov.br/ConsultaPublica/?tpc=1&chave="
                             "33045572212345678000195000000000012325019876543210";
    EXPECT_EQ(c.nota().Link, link);
    // zbarimg prints the symbol type, a colon, the content and a line feed. Including the line
    // feed in the search proves that the code ends right after the key.
    EXPECT_NE(codigos.find("QR-Code:" + link + "\n"), std::string::npos) << codigos;

    // Reviewed picture (regenerate with scripts/print-goldens after looking at it).
    QImage pagina = qv::print::renderPage(c.preparar(), 0, 40).convertToFormat(QImage::Format_RGB32);
    // The picture is saved among the artifacts before the comparison, so it can be looked at when
    // the comparison fails.
    std::filesystem::create_directories(QUORVEL_ARTIFACTS);
    pagina.save(QString::fromStdString(std::string(QUORVEL_ARTIFACTS) + "/danfse_nacional_p1.png"));
    const std::string golden = std::string(QUORVEL_TEST_DATA) + "/golden/danfse_nacional_p1.png";
    if (std::getenv("QUORVEL_REGENERATE_GOLDENS")) {
        std::filesystem::create_directories(std::filesystem::path(golden).parent_path());
        ASSERT_TRUE(pagina.save(QString::fromStdString(golden)));
        GTEST_SKIP() << "golden written: " << golden;
    }
    QImage revisada(QString::fromStdString(golden));
    ASSERT_FALSE(revisada.isNull()) << "missing " << golden;
    // Both images are converted to RGB32 first, so that pixels of one format are compared. A small
    // difference below 0.01 is accepted.
    EXPECT_LT(printtest::difference(pagina, revisada.convertToFormat(QImage::Format_RGB32)), 0.01);
}

TEST(DANFSeNacional, MunicipioDoTomadorForaDaTabelaDeProvedores)
{
    // The customer's city comes from the municipality table, whether or not a provider serves it;
    // a city with no name and no state prints nothing rather than "/".
    struct Caso { const char* cMun; const char* esperado; };
    for (const Caso& k : {Caso{"1100098", "Espigao D Oeste/RO"}, Caso{"4305871", "Coronel Barros/RS"},
                          Caso{"9999999", ""}}) {
        // Built by hand and not with Cenario, because the city code has to be changed in the XML
        // before it is loaded.
        teste::Ambiente a;
        a.Geral().SetCodigoMunicipio(3304557);
        std::string xml = lerArquivo("nacional_nfse.xml");
        // The search for the city starts at the customer's group, so an equal code earlier in the
        // document is left alone. Without that group the second search starts at npos, finds
        // nothing, and the ASSERT stops the test.
        const std::size_t toma = xml.find("<toma>");
        const std::size_t p = xml.find("<cMun>3550308</cMun>", toma);
        ASSERT_NE(p, std::string::npos);
        // Skips the 6 characters of "<cMun>" and overwrites the 7 digits, leaving the closing tag
        // in place.
        xml.replace(p + 6, 7, k.cMun);
        a.nfse->NotasFiscais().LoadFromString(xml);
        TFscNFSeXDANFSeRL d;
        d.SetFscNFSe(a.nfse.get());
        TNFSe& n = a.nfse->NotasFiscais().Items(0).NFSe();
        auto cel = celulas(TfrlXDANFSeRLPadraoNacional::Preparar(d, n, false));
        EXPECT_EQ(cel["rllTomaMunicipio"], k.esperado) << k.cMun;
    }
}

// Walks one component through a series of prints. The steps depend on each other, since each
// starts from the path, name and ArquivoPDF left by the one before.
TEST(DANFSeNacional, NomesDoArquivoEImpressaoQueFalha)
{
    Cenario c;
    auto dir = printtest::tempDir();
    TNFSe& n = c.nota();
    // Never set: the per-user data folder's "pdf".
    const std::string padrao = c.d.NomeArquivoPDF(n);
    EXPECT_EQ(std::filesystem::path(padrao).parent_path(), qv::paths::dataDir() / "pdf");
    c.d.AtribuirPathPDF(dir.string());
    // A name without extension gets ".pdf". Further down, "nota.pdf" leads to the same file and
    // does not get a second extension.
    c.d.AtribuirNomeDocumento("nota");
    EXPECT_EQ(c.d.NomeArquivoPDF(n), (dir / "nota.pdf").string());

    // Printed once, then a print that fails: no file and an empty ArquivoPDF.
    c.d.ImprimirDANFSePDF(n);
    // The first print must succeed, or the empty ArquivoPDF expected below would not show that a
    // failed print clears the earlier value.
    ASSERT_EQ(c.d.ArquivoPDF(), (dir / "nota.pdf").string());
    // A regular file stands where the next name needs a folder, so the path below it cannot be
    // created and the print has to fail.
    std::ofstream(dir / "arquivo") << "x";
    c.d.AtribuirNomeDocumento((dir / "arquivo" / "sub" / "outra.pdf").string());
    EXPECT_THROW(c.d.ImprimirDANFSePDF(n), std::exception);
    EXPECT_EQ(c.d.ArquivoPDF(), "");
    EXPECT_FALSE(std::filesystem::exists(dir / "arquivo" / "sub" / "outra.pdf"));

    // An existing file is replaced without a prompt.
    c.d.AtribuirPathPDF(dir.string());
    c.d.AtribuirNomeDocumento("nota.pdf");
    // The old content is 5 bytes long, so a size above 1000 shows that the file was rewritten.
    std::ofstream(dir / "nota.pdf", std::ios::trunc) << "velho";
    c.d.ImprimirDANFSePDF(n);
    EXPECT_GT(std::filesystem::file_size(dir / "nota.pdf"), 1000u);

    // A logo that is no picture leaves the area empty and prints.
    c.d.LogoNFSe = "não é uma imagem";
    EXPECT_NO_THROW(c.preparar());
    const auto* logo = c.preparar().pages[0].find("rliLogoNFSe");
    EXPECT_EQ(logo, nullptr);
}

TEST(DANFSeNacional, PartesAusentesNaoDeixamSeparadorSozinho)
{
    // Read back from the PDF: a missing state, place or country never leaves its "/" behind.
    struct Caso {
        const char* nome;
        std::string municipio, uf, local;
        int pais;
        std::vector<std::string> esperadas;  // consecutive words that must print
    } casos[] = {
        {"sem UF", "São Vicente", "", "Santos", 1058, {"Município:", "São", "Vicente"}},
        {"sem local", "São Vicente", "SP", "", 1058, {"São", "Vicente/SP"}},
        {"completo", "São Vicente", "SP", "Santos", 1058, {"Santos", "/", "BR"}},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        Cenario c;
        c.nota().infNFSe.xLocEmi = k.municipio;
        c.nota().infNFSe.UFLocEmi = k.uf;
        c.nota().Servico.MunicipioPrestacaoServico = k.local;
        c.nota().Servico.CodigoPais = k.pais;
        auto dir = printtest::tempDir();
        qv::print::writePdf(c.preparar(), dir / "danfse.pdf");
        const auto ps = printtest::palavras(dir / "danfse.pdf");
        std::vector<std::string> t;
        // t holds just the texts of ps at the same indexes, so t[i] and ps[i] are the same word in
        // the checks below.
        for (const auto& w : ps) t.push_back(w.texto);
        EXPECT_NE(std::search(t.begin(), t.end(), k.esperadas.begin(), k.esperadas.end()), t.end());
        for (std::size_t i = 0; i < t.size(); ++i) {
            // A "/" stands alone when it is the first or last word of the document or when a
            // neighbour lies on another line, seen by a different y0. "Santos / BR" on one line
            // passes. The two index tests come first because they guard ps[i - 1] and ps[i + 1].
            const bool sozinho = t[i] == "/" && (i == 0 || i + 1 == t.size() || ps[i - 1].y0 != ps[i].y0 ||
                                                 ps[i + 1].y0 != ps[i].y0);
            EXPECT_FALSE(sozinho) << "\"/\" at the end of a line after " << (i ? t[i - 1] : "");
            // Words made only of digits and "/" are exempt, as the page counter yields "1/". A
            // word such as "Vicente/" fails.
            const bool pagina = t[i].find_first_not_of("0123456789/") == std::string::npos;  // "1/ 1"
            EXPECT_FALSE(t[i].size() > 1 && t[i].back() == '/' && !pagina) << t[i];
        }
    }
}
