// The default templates end to end: documents of the NF-e reader's fixtures through
// TFscNFeDANFEFR / TFscNFeDANFCEFR to PDF, read back with poppler and zbar.
#include "print_test_support.h"

#include "FscNFeDANFEFR.h"
#include "atomic_file.h"
#include "paths.h"

#include <FscNFe.h>
#include <FscNFeNotasFiscais.h>

#include <fstream>

using namespace nfe;
namespace fs = std::filesystem;

namespace {

::testing::Environment* const g_gui = ::testing::AddGlobalTestEnvironment(new printtest::GuiEnvironment);

std::string fixture(const char* nome) { return std::string(QUORVEL_DFE_FIXTURES) + "/" + nome; }
std::string modelo(const char* nome) { return std::string(QUORVEL_DANFE_TEMPLATES) + "/" + nome; }

std::string texto(const std::string& pdf) { return printtest::run("pdftotext -layout " + printtest::quoted(pdf) + " -"); }

} // namespace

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
    danfe.ImprimirDANFEPDF(nullptr);
    const std::string pdf = danfe.ArquivoPDF();
    EXPECT_EQ(fs::path(pdf).filename(), "35260512345678000195550010000012341123456783-nfe.pdf");
    ASSERT_TRUE(fs::exists(pdf));
    const std::string t = texto(pdf);
    std::size_t at = 0;
    for (const char* esperado : {"RECEBEMOS DE", "DANFE", "CHAVE DE ACESSO", "3526 0512 3456 7800 0195 5500 1000 0012 3411 2345 6783",
                                 "PROTOCOLO DE AUTORIZAÇÃO DE USO", "DESTINATÁRIO / REMETENTE", "CÁLCULO DO IMPOSTO",
                                 "VALOR TOTAL DA NOTA", "DADOS DOS PRODUTOS / SERVIÇOS", "DADOS ADICIONAIS"}) {
        auto p = t.find(esperado, at);
        ASSERT_NE(p, std::string::npos) << esperado << "\n" << t;
        at = p;
    }
    printtest::run("pdftoppm -r 200 -f 1 -l 1 -png " + printtest::quoted(pdf) + " " + printtest::quoted(dir / "p"));
    const std::string codigos = printtest::run("zbarimg -q " + printtest::quoted(dir / "p-1.png"));
    EXPECT_NE(codigos.find("CODE-128:35260512345678000195550010000012341123456783"), std::string::npos) << codigos;

    // Three documents: three PDFs, ArquivoPDF on the last.
    ASSERT_TRUE(nfe.NotasFiscais().LoadFromFile(fixture("nfe_icms_variantes.xml")));
    danfe.ImprimirDANFEPDF(nullptr);
    EXPECT_NE(danfe.ArquivoPDF(), pdf);
    EXPECT_TRUE(fs::exists(danfe.ArquivoPDF()));
}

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
    EXPECT_NE(codigos.find("QR-Code:http"), std::string::npos) << codigos;

    std::string bytes;
    danfce.ImprimirDANFEPDF(bytes, nullptr);
    EXPECT_EQ(bytes.rfind("%PDF", 0), 0u);
}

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
        FAIL();
    } catch (const EFscNFeDANFEFR& e) {
        EXPECT_STREQ(e.what(), "Caminho do arquivo de impressão do EVENTO não assinalado.");
    }
    danfe.dmDanfe().FastFileEvento = dir.string() + "/X.FR3";
    try {
        danfe.ImprimirEVENTOPDF(nullptr);
        FAIL();
    } catch (const EFscNFeDANFEFR& e) {
        EXPECT_NE(std::string(e.what()).find("X.FR3\" inválido."), std::string::npos) << e.what();
    }
    danfe.dmDanfe().FastFileEvento = modelo("EVENTOS.fr3");
    danfe.ImprimirEVENTOPDF(nullptr);
    EXPECT_EQ(fs::path(danfe.ArquivoPDF()).filename(), "1101103526051234567800019555001000001234112345678301-procEventoNFe.pdf");
    const std::string t = texto(danfe.ArquivoPDF());
    EXPECT_NE(t.find("CARTA DE CORREÇÃO ELETRÔNICA"), std::string::npos) << t;
    EXPECT_NE(t.find("DESTINATÁRIO / REMETENTE"), std::string::npos) << t;  // the document was found
    EXPECT_EQ(danfe.IndexImpressaoEventosIndividual, 0);

    // The template text itself (not a file name) is accepted.
    std::string modeloTexto = qv::readWholeFile(modelo("EVENTOS.fr3"));
    danfe.dmDanfe().FastFileEvento = modeloTexto;
    danfe.ImprimirEVENTOPDF(nullptr);
    EXPECT_TRUE(fs::exists(danfe.ArquivoPDF()));

    TFscNFeDANFEFR semLigacao;
    semLigacao.dmDanfe().FastFile = modelo("DANFeRetrato.fr3");
    try {
        semLigacao.ImprimirDANFEPDF(nullptr);
        FAIL();
    } catch (const EFscNFeDANFEFR& e) {
        EXPECT_STREQ(e.what(), "Propriedade FscNFe não assinalada.");
    }
}

TEST(DANFEModelos, SeveralDocumentsOfTheComponentPrintAsOneReportOfAllTheirPages)
{
    qv::paths::ScopedPlacesOverride lugares;
    auto dir = printtest::tempDir();
    TFscNFe nfe;
    ASSERT_TRUE(nfe.NotasFiscais().LoadFromFile(fixture("nfe_autorizada.xml")));
    ASSERT_TRUE(nfe.NotasFiscais().LoadFromFile(fixture("nfe_icms_variantes.xml")));
    ASSERT_TRUE(nfe.NotasFiscais().LoadFromFile(fixture("nfe_autorizada.xml")));
    ASSERT_EQ(nfe.NotasFiscais().Count(), 3);
    TFscNFeDANFEFR danfe;
    danfe.AtribuirFscNFe(&nfe);
    danfe.dmDanfe().FastFile = modelo("DANFeRetrato.fr3");
    danfe.IndexImpressaoIndividual = 0;
    auto todas = danfe.dmDanfe().PrepareReport(nullptr);
    ASSERT_TRUE(todas.has_value());
    EXPECT_EQ(todas->pages.size(), 3u);  // one page each, in one report
    std::string bytes;
    danfe.ImprimirDANFEPDF(bytes, nullptr);
    std::ofstream(dir / "todas.pdf", std::ios::binary) << bytes;
    const std::string info = printtest::run("pdfinfo " + printtest::quoted(dir / "todas.pdf"));
    EXPECT_NE(info.find("Pages:           3"), std::string::npos) << info;
}

TEST(DANFEModelos, AVoidingAnswerPrintsThroughBothVoidingTemplates)
{
    qv::paths::ScopedPlacesOverride lugares;
    auto dir = printtest::tempDir();
    TFscNFe nfe;
    TFscNFeDANFEFR danfe;
    danfe.AtribuirFscNFe(&nfe);
    danfe.AtribuirPathPDF(dir.string());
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
        EXPECT_NE(std::string(e.what()).find("de INUTILIZAÇÃO \""), std::string::npos) << e.what();
    }

    // Nothing read yet: no 41-digit Id, so no file name, and nothing written.
    danfe.dmDanfe().FastFileInutilizacao = modelo("INUTILIZACAO.fr3");
    EXPECT_THROW(nfe.ImprimirInutilizacaoPDF(), EFscNFeDANFEFR);
    EXPECT_TRUE(fs::is_empty(dir));

    ASSERT_TRUE(nfe.InutNFe().LerXMLFromString(qv::readWholeFile(fixture("inutilizacao_proc.xml"))));
    nfe.ImprimirInutilizacaoPDF();
    EXPECT_EQ(fs::path(danfe.ArquivoPDF()).filename(), "35261234567800019555001000000100000000105-procInutNFe.pdf");
    const std::string t = texto(danfe.ArquivoPDF());
    for (const char* esperado : {"INUTILIZAÇÃO DE NUMERAÇÃO DA NF-e", "HOMOLOGAÇÃO - SEM VALOR FISCAL",
                                 "35261234567800019555001000000100000000105", "12.345.678/0001-95", "SP", "NÚMERO INICIAL",
                                 "100", "105", "135260000123456", "10/05/2026 14:32:05", "102 - Inutilizacao de numero homologado",
                                 "Numeracao pulada por falha no sistema de emissao", "Quorvel"})
        EXPECT_NE(t.find(esperado), std::string::npos) << esperado << "\n" << t;
    const std::string info = printtest::run("pdfinfo " + printtest::quoted(danfe.ArquivoPDF()));
    EXPECT_NE(info.find("Inutilização de Numeração"), std::string::npos) << info;

    TFscNFeDANFCEFR danfce;
    nfe.AtribuirDANFE(&danfce);
    danfce.dmDanfe().FastFileInutilizacao = modelo("INUTILIZACAONFCE.fr3");
    std::string bytes;
    danfce.ImprimirINUTILIZACAOPDF(bytes, nullptr);
    ASSERT_EQ(bytes.rfind("%PDF", 0), 0u);
    const fs::path arq = dir / "em-memoria.pdf";
    { std::ofstream(arq, std::ios::binary) << bytes; }
    EXPECT_NE(texto(arq.string()).find("INUTILIZAÇÃO DE NUMERAÇÃO DA NFC-e"), std::string::npos);
}
