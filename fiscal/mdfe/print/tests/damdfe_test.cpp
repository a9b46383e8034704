// The DAMDFE: its text formats and relation of documents, the stamps, and real PDFs checked with
// pdftotext (texts and order), zbarimg (the key's Code 128 and the QR code) and one page against
// its reviewed picture; the file name from the key and the print link of the MDF-e component.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "FscMDFe.h"
#include "FscMDFeDAMDFeRL.h"
#include "FscMDFeDAMDFeRLRetrato.h"
#include "FscMDFeDAMDFeTextos.h"
#include "forms_test_support.h"

#include <FscDFeUtil.h>

namespace {

// Builds one sample manifest in memory and checks what is printed from it. The text tests call the
// formatting functions directly, with no screen or file. The fixture tests print that manifest
// into a temporary folder, then read the result back with outside tools, so they judge the
// finished page and not the calls that drew it. Each test starts from Rodoviario and changes just
// the fields it is about, which is why the expected texts further down repeat the values set
// there.
static ::testing::Environment* const g_gui = ::testing::AddGlobalTestEnvironment(new printtest::GuiEnvironment);

using namespace mdfe;

// The 44 digits agree with the fields Rodoviario sets: the issuer's 12345678000195 is followed by
// 58 (modelo), 001 (serie) and 000001234 (nMDF). Change one of those fields and this key should
// change with it, along with the grouped form expected on the page.
const std::string kChave = "35240512345678000195580010000012341000012345";

// An authorised road manifest: two drivers, one trailer, one insurance item, three documents in
// one unloading group, number 1234, series 1.
void Rodoviario(TMDFe& m)
{
    // The Id carries the "MDFe" prefix but the file name does not: the same value gives kChave +
    // "-mdfe.pdf".
    m.infMDFe.Id = "MDFe" + kChave;
    m.infMDFe.versao = 3;
    m.Ide.modelo = "58";
    m.Ide.serie = 1;
    m.Ide.nMDF = 1234;
    m.Ide.dhEmi = qv::encodeDateTime(2024, 5, 10, 10, 20, 30, 0);
    m.Ide.UFIni = "SP";
    m.Ide.UFFim = "MG";
    m.Ide.tpAmb = dfe::TFscTipoAmbiente::taProducao;
    m.Ide.modal = TModalMDFe::moRodoviario;
    m.emit.CNPJCPF = "12345678000195";
    m.emit.IE = "110042490114";
    m.emit.xNome = "Transportes Exemplo Ltda";
    m.emit.enderEmit.xLgr = "Rua das Flores";
    m.emit.enderEmit.nro = "100";
    m.emit.enderEmit.xBairro = "Centro";
    m.emit.enderEmit.xMun = "Campinas";
    m.emit.enderEmit.UF = "SP";
    m.emit.enderEmit.CEP = 13015000;
    m.emit.enderEmit.fone = "1933334444";
    m.rodo.infANTT.RNTRC = "12345678";
    // Lower case on purpose: the page must show "ABC-1D23 - SP", so the plate has to go through
    // its mask before printing.
    m.rodo.veicTracao.placa = "abc1d23";
    m.rodo.veicTracao.UF = "SP";
    auto& c1 = m.rodo.veicTracao.condutor.New();
    c1.xNome = "João da Silva";
    c1.CPF = "12345678909";
    auto& c2 = m.rodo.veicTracao.condutor.New();
    c2.xNome = "Maria Souza";
    c2.CPF = "98765432100";
    auto& r = m.rodo.veicReboque.New();
    r.placa = "XYZ9876";
    r.UF = "MG";
    // Differs from the traction unit's 12345678, so that a text search can tell which of the two
    // registrations was printed.
    r.prop.RNTRC = "87654321";
    auto& s = m.seg.New();
    s.respSeg = TRspSegMDFe::rsEmitente;
    s.xSeg = "Seguradora Exemplo";
    s.nApol = "APOLICE-1";
    auto& g = m.infDoc.infMunDescarga.New();
    g.cMunDescarga = 3106200;
    g.xMunDescarga = "Belo Horizonte";
    // The three keys differ in their number and last digits (1, 2 and 3), which is how the tests
    // find out on which line each one landed. An odd count also leaves the last row with an empty
    // right column.
    for (const char* k : {"35240512345678000195550010000000011000000011", "35240512345678000195550010000000021000000022",
                          "35240512345678000195550010000000031000000033"})
        g.infNFe.New().chNFe = k;
    m.tot.qNFe = 3;
    m.tot.vCarga = 1750.5;
    m.tot.cUnid = dfe::TUnidMed::uKG;
    // Printed as "1.280,2500": a point for thousands, a comma and four decimals.
    m.tot.qCarga = 1280.25;
    // Holds both kinds of line break at once, the escaped tag and the "|" character, so this one
    // text must come out as three lines.
    m.infAdic.infCpl = "Primeira linha&lt;br&gt;Segunda linha|Terceira linha";
    m.infMDFeSupl.qrCodMDFe = "https://dfe-portal.svrs.rs.gov.br/mdfe/qrCode?chMDFe=" + kChave + "&tpAmb=1";
    // With 100 and the production environment no stamp is due; leaving cStat at 0 would bring the
    // "not sent" text onto the page.
    m.procMDFe.cStat = 100;
    m.procMDFe.nProt = "935240000000045";
    m.procMDFe.dhRecbto = qv::encodeDateTime(2024, 5, 10, 10, 21, 0, 0);
}

class DAMDFETest : public ::testing::Test {
protected:
    void SetUp() override
    {
        pasta_ = printtest::tempDir();
        d_.AtribuirPathPDF(pasta_.string() + "/");
        d_.MostraPreview = false;
        d_.Sistema = "Emitido por Talvora - www.talvora.com.br";
    }
    // Prints and returns the path of the file just written. The path is read from d_, so a second
    // print through the same component replaces what ArquivoPDF answers.
    std::string Pdf(const TMDFe& m)
    {
        d_.ImprimirDAMDFePDF(&m);
        return d_.ArquivoPDF();
    }
    // The -layout option keeps texts of one printed row on one text line, which the two-column
    // checks depend on; the final "-" sends the text to standard output instead of a file.
    std::string Texto(const std::string& pdf) { return printtest::run("pdftotext -layout " + printtest::quoted(pdf) + " -"); }

    std::filesystem::path pasta_;
    TFscMDFeDAMDFeRL d_;
};

} // namespace

TEST(DAMDFETextos, FormatosDaTabela)
{
    using namespace mdfe::damdfe;
    struct Caso {
        std::string obtido, esperado;
    };
    // Traced examples: CEP 1310100 has seven digits, so it becomes 01310100 and then "01310-100",
    // while 30130 has exactly five and is filled on the right. The phone 0031933334444 loses both
    // zeros, leaving 11 digits and "(31)93333-4444". 08001234567 leaves 10 digits but began with a
    // zero followed by "80", so it takes the 4-3-4 grouping's mask and gives "8001-234-567". A
    // lone "0" has nothing left and gives an empty text.
    const Caso casos[] = {
        {FormatarCPF("1234567890"), "012.345.678-90"},
        {FormatarCNPJ("12345678000195"), "12.345.678/0001-95"},
        {FormatarCNPJouCPF("123"), "123"},
        {FormatarCNPJouCPF("12345678909"), "123.456.789-09"},
        {FormatarCNPJ("XT9CDVWJ000172"), "XT.9CD.VWJ/0001-72"},  // a CNPJ keeps its letters
        {FormatarCNPJouCPF("XT9CDVWJ000172"), "XT.9CD.VWJ/0001-72"},
        {FormatarCNPJ("345678000195"), "00.345.678/0001-95"},
        {FormatarCEP(1234), "01234-000"},
        {FormatarCEP(30130), "30130-000"},
        {FormatarCEP(1310100), "01310-100"},
        {FormatarPlaca(" abc1d23 "), "ABC-1D23"},
        {FormatarFone("33334444"), "3333-4444"},
        {FormatarFone("933334444"), "93333-4444"},
        {FormatarFone("1933334444"), "(19)3333-4444"},
        {FormatarFone("08001234567"), "8001-234-567"},
        {FormatarFone("0031933334444"), "(31)93333-4444"},
        {FormatarFone("19933334444"), "(19)93333-4444"},
        {FormatarFone("551933334444"), "+55(19)3333-4444"},
        {FormatarFone("5519933334444"), "+55(19)93333-4444"},
        {FormatarFone("0"), ""},
    };
    // EXPECT and not ASSERT, so one wrong mask does not hide the results of the rows after it.
    for (const Caso& c : casos) EXPECT_EQ(c.obtido, c.esperado);
}

TEST(DAMDFETextos, RelacaoDeDocumentosEmDuasColunas)
{
    TMDFe m;
    Rodoviario(m);
    const auto linhas = damdfe::LinhasDocumentos(m.infDoc.infMunDescarga.Items(0), m.emit.CNPJCPF);
    ASSERT_EQ(linhas.size(), 3u);   // entries 0 and 1, entry 2 alone, then a blank line
    // Both cells of a row are joined by nine spaces. The comparison is exact, so a change in the
    // spacing inside or between the cells fails here.
    EXPECT_EQ(linhas[0], "NF-e          3524 0512 3456 7800 0195 5500 1000 0000 0110 0000 0011         "
                         "NF-e          3524 0512 3456 7800 0195 5500 1000 0000 0210 0000 0022");
    // Entry 2 has no partner: the right cell is empty but the nine separating spaces stay, so the
    // line ends in blanks.
    EXPECT_EQ(linhas[1], "NF-e          3524 0512 3456 7800 0195 5500 1000 0000 0310 0000 0033         ");
    EXPECT_EQ(linhas[2], " ");
    // The tag is written in mixed case to show that case is ignored, and the "|" breaks the line
    // because it is handed in as the break character.
    EXPECT_EQ(damdfe::TextoObservacao("a&LT;Br&gt;b|c", "|"), "a\nb\nc");
}

TEST(DAMDFETextos, MensagensPorSituacao)
{
    struct Caso {
        int cStat;
        bool homologacao, cancelada, encerrado;
        std::string msg1, msg2;
    };
    // Cancellation comes either from status 101 or from the flag beside a status of 100. Status 0
    // fills the first text, and a status with no text of its own, such as 204, puts the
    // authority's reason in the second.
    const Caso casos[] = {
        {0, false, false, false, "MDF-E NÃO ENVIADO PARA SEFAZ", ""},
        {101, false, false, false, "", "MDF-e CANCELADO"},
        {100, true, false, false, "AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL", ""},
        {100, false, true, false, "", "MDF-e CANCELADO"},
        {100, false, false, true, "", "MDF-e ENCERRADO"},
        {110, false, false, false, "", "MDF-e DENEGADO"},
        {204, false, false, false, "", "Rejeição: duplicidade"},
    };
    for (const Caso& c : casos) {
        TMDFe m;
        m.procMDFe.cStat = c.cStat;
        // Set for every row, including those that expect an empty second text, so the reason
        // leaking into a case where it does not belong would be caught.
        m.procMDFe.xMotivo = "Rejeição: duplicidade";
        m.Ide.tpAmb = c.homologacao ? dfe::TFscTipoAmbiente::taHomologacao : dfe::TFscTipoAmbiente::taProducao;
        const auto r = damdfe::MensagensDAMDFE(m, c.cancelada, c.encerrado);
        EXPECT_EQ(r.Msg1, c.msg1) << c.cStat;
        EXPECT_EQ(r.Msg2, c.msg2) << c.cStat;
    }
}

TEST_F(DAMDFETest, RodoviarioComDoisCondutoresEReboque)
{
    TMDFe m;
    Rodoviario(m);
    const std::string pdf = Pdf(m);
    EXPECT_EQ(std::filesystem::path(pdf).filename().string(), kChave + "-mdfe.pdf");
    // The order matters as well as the texts: short entries such as "3" or "NF-e" would be found
    // almost anywhere on the page, and gain their meaning from the neighbours they must stand
    // between.
    formstest::textosEmOrdem(pdf, {"Transportes Exemplo Ltda", "DAMDFE", "Documento Auxiliar de",
                                   "CNPJ: 12.345.678/0001-95", "TEL.: (19)3333-4444", "MODELO", "SÉRIE", "NÚMERO",
                                   "001", "000.001.234", "1/1", "10/05/2024 10:20:30", "MODAL RODOVIÁRIO",
                                   "QTDE NF-e", "PESO TOTAL (Kg)", "3", "1.280,2500", "935240000000045", "10/05/2024 10:21:00",
                                   "3524 0512 3456 7800 0195 5800 1000 0012 3410 0001 2345", "Placa", "ABC-1D23 - SP",
                                   "João da Silva", "XYZ-9876 - MG", "Maria Souza", "Responsável pelo Seguro - ",
                                   "Seguradora Exemplo", "Relação dos Documentos Fiscais Eletrônicos",
                                   "NF-e", "3524 0512 3456 7800 0195 5500 1000 0000 0110 0000 0011", "NF-e",
                                   "3524 0512 3456 7800 0195 5500 1000 0000 0210 0000 0022", "NF-e",
                                   "3524 0512 3456 7800 0195 5500 1000 0000 0310 0000 0033", "Observação",
                                   "Primeira linha", "Segunda linha", "Terceira linha", "DATA / HORA DA IMPRESSÃO",
                                   "Emitido por Talvora"});
    const std::string t = Texto(pdf);
    // Entries 0 and 1 share a line; entry 2 has its own.
    const auto l0 = t.find("0110 0000 0011");
    ASSERT_NE(l0, std::string::npos);
    // Compares positions in the extracted text: the second key must come before the first line end
    // after the first key. A key that was not found gives npos, the largest position, and fails
    // this check.
    EXPECT_LT(t.find("0210 0000 0022"), t.find('\n', l0));
    // A key that was not found would pass here, since npos is greater than any position; the
    // ordered list above is what proves that the third key was printed.
    EXPECT_GT(t.find("0310 0000 0033"), t.find('\n', l0));
    EXPECT_NE(t.find("123.456.789-09"), std::string::npos);
    EXPECT_NE(t.find("987.654.321-00"), std::string::npos);
    EXPECT_NE(t.find("12345678"), std::string::npos);   // RNTRC of the traction unit (ANTT)
    EXPECT_NE(t.find("87654321"), std::string::npos);   // the trailer's own
    EXPECT_EQ(t.find("MDF-e CANCELADO"), std::string::npos);
    EXPECT_EQ(t.find("HOMOLOGAÇÃO"), std::string::npos);
    const std::string codigos = formstest::codigosDaPagina(pdf, pasta_);
    // Reading the bars back proves that they encode the whole key, which the printed digits alone
    // would not show.
    EXPECT_NE(codigos.find("CODE-128:" + kChave), std::string::npos) << codigos;
    EXPECT_NE(codigos.find("QR-Code:" + m.infMDFeSupl.qrCodMDFe), std::string::npos) << codigos;
    const std::string info = formstest::informacoes(pdf);
    EXPECT_NE(info.find("DAMDFe - MDFe nº 000.001.234"), std::string::npos) << info;
}

TEST_F(DAMDFETest, AquaviarioCanceladoHomologacaoEQuantidades)
{
    TMDFe m;
    Rodoviario(m);
    // The road data filled by Rodoviario stays in the manifest, so the absence of "Condutor" below
    // shows that the modal, and not empty data, decides which band is printed.
    m.Ide.modal = TModalMDFe::moAquaviario;
    m.aquav.cEmbar = "EMB01";
    m.aquav.xEmbar = "Balsa Rio Grande";
    auto& c = m.aquav.infTermCarreg.New();
    c.cTermCarreg = "T1";
    c.xTermCarreg = "Terminal Norte";
    auto& d = m.aquav.infTermDescarreg.New();
    d.cTermDescarreg = "T9";
    d.xTermDescarreg = "Terminal Sul";
    // Both counts are filled. With manifests present the page must show "QTDE MDF-e" and leave out
    // "QTDE NF-e", even though qNFe is 5.
    m.tot.qMDFe = 2;
    m.tot.qNFe = 5;
    m.tot.cUnid = dfe::TUnidMed::uTON;
    m.procMDFe.cStat = 101;
    m.infMDFeSupl.qrCodMDFe = " ";
    std::string t = Texto(Pdf(m));
    for (const char* esperado : {"MODAL AQUAVIÁRIO DE CARGA", "Código da Embarcação", "EMB01", "Balsa Rio Grande",
                                 "Terminal Norte", "Terminal Sul", "QTDE MDF-e", "PESO TOTAL (Ton)", "MDF-e CANCELADO"})
        EXPECT_NE(t.find(esperado), std::string::npos) << esperado << "\n" << t;
    EXPECT_EQ(t.find("Condutor"), std::string::npos);
    EXPECT_EQ(t.find("QTDE NF-e"), std::string::npos);
    // Must run before the next manifest is printed, because ArquivoPDF answers with the latest
    // file.
    EXPECT_EQ(formstest::codigosDaPagina(d_.ArquivoPDF(), pasta_).find("QR-Code"), std::string::npos);   // empty QR text: hidden

    TMDFe h;
    Rodoviario(h);
    h.Ide.tpAmb = dfe::TFscTipoAmbiente::taHomologacao;
    t = Texto(Pdf(h));
    EXPECT_NE(t.find("AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL"), std::string::npos);
    EXPECT_EQ(t.find("MDF-e CANCELADO"), std::string::npos);
}

TEST_F(DAMDFETest, NomeDoArquivoSoComAChave)
{
    TMDFe m;
    Rodoviario(m);
    // A key with path characters, one that is too short and an empty Id: the file name is built
    // from the key, so each must be refused before a path is made from it.
    for (const std::string id : {"MDFe../../etc/passwd", "MDFe123", ""}) {
        m.infMDFe.Id = id;
        EXPECT_NE(formstest::mensagem([&] { d_.ImprimirDAMDFePDF(&m); }).find("Chave de acesso do MDF-e inválida"),
                  std::string::npos)
            << id;
    }
    // Proves that the refusals left no file behind. It has to stay ahead of the successful print
    // below, which writes into the same folder.
    EXPECT_TRUE(std::filesystem::is_empty(pasta_));
    // Without a linked print component the item refuses; linked, it writes the file.
    TFscMDFe comp;
    ASSERT_TRUE(comp.Manifestos.LoadFromString(printtest::run("cat " + printtest::quoted(formstest::fixture("mdfe.xml")))));
    EXPECT_EQ(formstest::mensagem([&] { comp.Manifestos.Items(0).ImprimirPDF(); }), "Componente DAMDFE não associado.");
    // One call links both sides: the component now answers with d_, and d_ takes "|" as its
    // line-break character.
    d_.SetFscMDFe(&comp);
    EXPECT_EQ(comp.DAMDFE(), &d_);
    EXPECT_EQ(d_.CaractereQuebraDeLinha(), "|");
    comp.Manifestos.Items(0).ImprimirPDF();
    EXPECT_EQ(std::filesystem::path(d_.ArquivoPDF()).filename().string(), comp.Manifestos.Items(0).NumID() + "-mdfe.pdf");
    {
        // Linking a second print component must clear the first one's back pointer. The inner
        // block then ends the second one's life while comp is still alive, which is the case where
        // a dangling pointer could remain.
        TFscMDFeDAMDFeRL outro;
        comp.SetDAMDFE(&outro);
        EXPECT_EQ(d_.GetFscMDFe(), nullptr);
    }
    EXPECT_EQ(comp.DAMDFE(), nullptr);   // the destroyed component unlinked itself
}

TEST_F(DAMDFETest, PaginaComoImagemRevisada)
{
    TMDFe m;
    Rodoviario(m);
    // Goes to the form directly, without a PDF, and compares the first prepared page (index 0)
    // with the stored picture.
    TfrlDAMDFeRLRetrato form(d_, m);
    formstest::compararComRevisada(form.Preparar(), 0, "damdfe_rodoviario.png");
}

TEST_F(DAMDFETest, RelacaoLongaContinuaNasFolhasSeguintes)
{
    TMDFe m;
    Rodoviario(m);
    auto& g = m.infDoc.infMunDescarga.Items(0);
    // Builds valid-length keys: 25 fixed digits, nine from 100000000 + i and ten more make 44.
    // With the three already there the group has 603 documents, or 302 rows at two per row, too
    // many for one page.
    for (int i = 0; i < 600; ++i) g.infNFe.New().chNFe = "3524051234567800019555001" + std::to_string(100000000 + i) + "1000000011";
    const std::string pdf = Pdf(m);
    const std::string info = formstest::informacoes(pdf);
    const auto paginas = info.find("Pages:");
    ASSERT_NE(paginas, std::string::npos);
    // The 6 skips the length of "Pages:"; std::stoi then passes over the blanks before the number.
    EXPECT_GE(std::stoi(info.substr(paginas + 6)), 2) << info;
    const std::string t = Texto(pdf);
    EXPECT_NE(t.find("1/"), std::string::npos);
    // Looks for the last key, since a relation cut short at a page end would lose its tail first.
    EXPECT_NE(t.find(dfe::FormatarChaveAcesso(g.infNFe.Items(g.infNFe.Count() - 1).chNFe)), std::string::npos);
    // The later pages repeat the manifest data but not the road band or the observation footer.
    EXPECT_EQ(t.find("Placa", t.find('\f')), std::string::npos);
    EXPECT_EQ(t.find("Observação", t.find('\f')), std::string::npos);
}

TEST_F(DAMDFETest, ObservacaoLongaContinuaECnpjComLetras)
{
    // Read back from the PDF: every word of a long observation printed once, the start on the
    // first page and the rest after the manifest; the issuer's alphanumeric CNPJ masked with its letters.
    std::string longa;
    // Numbers are filled to three digits, so each word is unique and a lost, repeated or misplaced
    // one shows up in the comparison.
    for (int i = 1; i <= 220; ++i) longa += "obs" + std::string(i < 10 ? "00" : i < 100 ? "0" : "") + std::to_string(i) + " ";
    struct Caso {
        const char* nome;
        std::string infCpl, cnpj, cnpjImpresso;
        int paginas;
    } casos[] = {
        {"curta", "obs001 obs002 obs003", "12345678000195", "12.345.678/0001-95", 1},
        {"1.300 caracteres", longa, "XT9CDVWJ000172", "XT.9CD.VWJ/0001-72", 2},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        TMDFe m;
        Rodoviario(m);
        m.infAdic.infCpl = c.infCpl;
        m.emit.CNPJCPF = c.cnpj;
        const auto ps = printtest::palavras(Pdf(m));
        int ultimaPagina = 0;
        std::vector<std::string> lidas;
        for (const auto& w : ps) {
            ultimaPagina = std::max(ultimaPagina, w.pagina);
            if (w.texto.rfind("obs", 0) == 0) lidas.push_back(w.texto);
        }
        std::vector<std::string> esperadas;
        // Splits the text at its blanks. The short text ends without one, so find gives npos and
        // substr takes the rest; the long text ends with one, and the search for another non-blank
        // stops the loop before an empty word is added.
        for (std::size_t i = 0; i < c.infCpl.size();) {
            const std::size_t fim = c.infCpl.find(' ', i);
            esperadas.push_back(c.infCpl.substr(i, fim - i));
            if (fim == std::string::npos || c.infCpl.find_first_not_of(' ', fim) == std::string::npos) break;
            i = fim + 1;
        }
        // Comparing the whole lists checks count and order together, across the page break.
        EXPECT_EQ(lidas, esperadas);
        EXPECT_EQ(ultimaPagina, c.paginas);
        const auto* inicio = printtest::palavra(ps, "obs001");
        ASSERT_NE(inicio, nullptr);
        EXPECT_EQ(inicio->pagina, 1);
        if (c.paginas > 1) {
            const auto* fim = printtest::palavra(ps, esperadas.back());
            ASSERT_NE(fim, nullptr);
            EXPECT_EQ(fim->pagina, 2);
            // The continuation heading is looked for on page 2 alone, where the rest of the
            // observation is printed.
            EXPECT_NE(printtest::palavra(ps, "(continuação)", 2), nullptr);
        }
        EXPECT_NE(printtest::palavra(ps, c.cnpjImpresso, 1), nullptr) << c.cnpjImpresso;
    }
}
