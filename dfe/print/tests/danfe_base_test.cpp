/*
 * Checks the rules of the DANFE report base class directly, without loading a template or drawing
 * a page. The first tests cover the calls the base refuses and the two-way link between a report
 * and its component. The later ones feed a small hand-made note to the methods that build item
 * texts, additional information and net values, flipping one option of the report at a time. The
 * options live in the report object, so within a test each expectation depends on the settings
 * made above it. The last test follows the PDF folder from an unlinked report to one whose
 * component separates folders.
 */
#include "FscDFeDANFeReport.h"

#include <FscNFe.h>
#include <FscNFeNotasFiscais.h>
#include <paths.h>

#include <filesystem>

#include <gtest/gtest.h>

using namespace nfe;

namespace {

// One item whose amounts differ from each other, so that a wrong part in a sum shows: gross 100,
// discount 10, other 3, freight 5, insurance 2, relieved ICMS 4. The totals repeat the discount
// and the relief, so the item and the whole note must give the same discount.
TNFe Nota()
{
    TNFe n;
    auto& det = n.Det.New();
    det.Prod.cProd = "P1";
    det.Prod.xProd = "Café";
    det.Prod.vProd = Currency::fromDouble(100);
    det.Prod.vDesc = Currency::fromDouble(10);
    det.Prod.vOutro = Currency::fromDouble(3);
    det.Prod.vFrete = Currency::fromDouble(5);
    det.Prod.vSeg = Currency::fromDouble(2);
    det.Imposto.ICMS.vICMSDeson = Currency::fromDouble(4);
    // The bar is the line-break mark a report uses until its component sets another; the tests
    // expect it turned into the separator of the item details.
    det.infAdProd = "linha um|linha dois";
    n.Total.ICMSTot.vDesc = Currency::fromDouble(10);
    n.Total.ICMSTot.vICMSDeson = Currency::fromDouble(4);
    return n;
}

} // namespace

TEST(DANFeBase, EntryPointsRefuseNamingThemselvesAndCancelledIsRestored)
{
    TFscDFeDANFeReport r;
    // ImprimirDANFEPDF is listed twice because both its overloads, to a file and to a string, must
    // refuse under the same name.
    for (auto [nome, chamar] : std::vector<std::pair<std::string, std::function<void()>>>{
             {"ImprimirDANFE", [&] { r.ImprimirDANFE(nullptr); }},
             {"ImprimirDANFEPDF", [&] { r.ImprimirDANFEPDF(nullptr); }},
             {"ImprimirDANFEPDF", [&] { std::string s; r.ImprimirDANFEPDF(s, nullptr); }},
             {"ImprimirEVENTO", [&] { r.ImprimirEVENTO(nullptr); }},
             {"ImprimirINUTILIZACAOPDF", [&] { r.ImprimirINUTILIZACAOPDF(nullptr); }},
             {"ImprimirCupomVerde", [&] { r.ImprimirCupomVerde("", ""); }}}) {
        try {
            chamar();
            // ADD_FAILURE does not leave the loop, so the remaining calls are still tried after
            // one that wrongly succeeds.
            ADD_FAILURE() << nome;
        } catch (const EFscNFeException& e) {
            EXPECT_EQ(std::string(e.what()), nome + " não implementado em: TFscDFeDANFeReport");
        }
    }
    EXPECT_THROW(r.ImprimirDANFECancelado(nullptr), EFscNFeException);
    // Read after the exception: the flag must be down again even when the printing in between
    // throws, or the next ordinary note would count as cancelled.
    EXPECT_FALSE(r.Cancelada);
}

TEST(DANFeBase, LinkHoldsBothWaysAndRemovalClearsIt)
{
    TFscNFe nfe;
    {
        // This scope ends both reports before the component, so the null link checked after it
        // comes from their destruction and not from an explicit unlink.
        TFscDFeDANFeReport r;
        r.AtribuirFscNFe(&nfe);
        EXPECT_EQ(nfe.DANFE(), &r);
        EXPECT_EQ(r.FscNFe(), &nfe);
        EXPECT_EQ(r.CaractereQuebraDeLinha(), "|");
        // The mark is looked up when asked for: the change in the settings shows at once, with no
        // new linking.
        nfe.Configuracoes().WebServices().QuebradeLinha = ";";
        EXPECT_EQ(r.CaractereQuebraDeLinha(), ";");
        TFscDFeDANFeReport outro;
        outro.AtribuirFscNFe(&nfe);
        EXPECT_EQ(nfe.DANFE(), &outro);
        // A component holds one report at a time, so linking the second must also clear the first
        // one's side, or that report would keep a pointer to a component that no longer knows it.
        EXPECT_EQ(r.FscNFe(), nullptr);
        r.AtribuirFscNFe(&nfe);
    }
    EXPECT_EQ(nfe.DANFE(), nullptr);
    TFscDFeDANFeReport r;
    dfe::TFscDFe outroTipo;
    try {
        r.AtribuirFscNFe(&outroTipo);
        FAIL();
    } catch (const EFscNFeException& e) {
        EXPECT_STREQ(e.what(), "FscDANFE.NFE deve ser do tipo TFscNFe");
    }
}

TEST(DANFeBase, ItemTextRules)
{
    TFscDFeDANFeReport r;
    r.ImprimeCodigoEan = true;
    // With the EAN option on, the EAN is printed only if it is a real one: "SEM GTIN" and blanks
    // both give way to the product code, and either code comes out trimmed.
    EXPECT_EQ(r.ManterCodigo("SEM GTIN", " P1 "), "P1");
    EXPECT_EQ(r.ManterCodigo("   ", "P1"), "P1");
    EXPECT_EQ(r.ManterCodigo(" 7891234567895 ", "P1"), "7891234567895");
    EXPECT_EQ(r.ManterCodigoXProd("  ", "Café"), "Café");
    EXPECT_EQ(r.ManterCodigoXProd(" P1 ", "Café"), "P1 - Café");
    EXPECT_EQ(r.ManterNomeImpresso("Razão", "Fantasia"), "Razão");
    r.ImprimeNomeFantasia = true;
    EXPECT_EQ(r.ManterNomeImpresso("Razão", "Fantasia"), "Fantasia");
    EXPECT_EQ(r.ManterNomeImpresso("Razão", ""), "Razão");
    EXPECT_EQ(r.ManterUnidades(" UN ", " CX "), "UN\r\nCX");
    EXPECT_EQ(r.ManterQuantidades(2, 0), "2,00");
    EXPECT_EQ(r.ManterQuantidades(2, 24), "2,00\r\n24,00");
    EXPECT_EQ(r.ManterValoresUnitarios(1234.5, 0), "1.234,50");
    EXPECT_EQ(r.ManterVprod(100, 10), "100,00");
    r.ImprimeTotalLiquido = true;
    EXPECT_EQ(r.ManterVprod(100, 10), "90,00");
    // With the option off the value is still a formatted zero, not an empty text.
    EXPECT_EQ(r.ManterdvTotTrib(12.3), "0,00");
    r.ExibeTotalTributosItem = true;
    EXPECT_EQ(r.ManterdvTotTrib(12.3), "12,30");
    EXPECT_EQ(r.ManterCst(TCRT::crtRegimeNormal, dfe::TCSOSNIcms::csosn102, dfe::TCSTIcms::cst00), "00");
    EXPECT_EQ(r.ManterCst(TCRT::crtSimplesNacional, dfe::TCSOSNIcms::csosn102, dfe::TCSTIcms::cst00), "102");
    // The regime picks between the two codes, normal taking the CST and Simples the CSOSN, but for
    // the MEI a cst61 wins over the CSOSN given beside it.
    EXPECT_EQ(r.ManterCst(TCRT::crtMEI, dfe::TCSOSNIcms::csosn102, dfe::TCSTIcms::cst61), "61");
    EXPECT_EQ(r.TrataDocumento(""), "");
    EXPECT_EQ(r.TrataDocumento("12345678901"), " CPF: 123.456.789-01");
    EXPECT_EQ(r.TrataDocumento("12345678000190"), " CNPJ: 12.345.678/0001-90");

    TNFe n = Nota();
    r.QuebraLinhaEmDetalhamentos = false;
    EXPECT_EQ(r.ManterinfAdProd(n, 0), " - linha um - linha dois");
    // An index past the only item yields an empty text instead of an exception.
    EXPECT_EQ(r.ManterinfAdProd(n, 5), "");
    r.ImprimeXPedNItemPed = true;
    n.Det[0].Prod.xPed = "123";
    // The item number was left empty, yet its label is printed because the order number alone is
    // enough to bring out the whole text.
    EXPECT_EQ(r.ManterXPedNItemPed(n, 0), " - N.Pedido = 123  N.Item = ");
    EXPECT_EQ(r.ManterXProd(n, 0), "Café - linha um - linha dois - N.Pedido = 123  N.Item = ");
    r.ExibeInforAdicProduto = TinfAdcProd::infSeparadamente;
    EXPECT_EQ(r.ManterinfAdProd(n, 0), "");
    r.QuebraLinhaEmDetalhamentos = true;
    EXPECT_EQ(r.SeparadorDetalhamentos(), "\r\n");
}

TEST(DANFeBase, AdditionalInformationBlocksAndItemValues)
{
    TFscDFeDANFeReport r;
    TNFe n = Nota();
    n.InfAdic.infAdFisco = "Fisco\r\n";
    EXPECT_EQ(r.ManterInfAdFisco(n), "Fisco");
    n.InfAdic.infCpl = "Complemento";
    // The closing mark appears only now that a complement follows; before, the same text ended at
    // "Fisco" with its line break trimmed.
    EXPECT_EQ(r.ManterInfAdFisco(n), "Fisco|");
    EXPECT_EQ(r.ManterInfCompl(n), "Complemento");
    auto& o1 = n.InfAdic.obsCont.New();
    o1.xCampo = "A";
    o1.xTexto = "1";
    auto& o2 = n.InfAdic.obsCont.New();
    o2.xCampo = "B";
    o2.xTexto = "2";
    auto& o3 = n.InfAdic.obsCont.New();  // no field name: the text alone, never ": 3"
    o3.xTexto = "3";
    EXPECT_EQ(r.ManterInfContr(n), "A: 1|B: 2|3| ");
    r.ImprimeInfContr = false;
    EXPECT_EQ(r.ManterInfContr(n), "");
    EXPECT_EQ(r.ManterObsFisco(n), "");
    auto& p1 = n.InfAdic.procRef.New();
    p1.nProc = "10";
    p1.indProc = TIndicadorProcesso::ipSEFAZ;
    auto& p2 = n.InfAdic.procRef.New();
    p2.nProc = "20";
    p2.indProc = TIndicadorProcesso::ipJusticaFederal;
    EXPECT_EQ(r.ManterProcreferenciado(n),
              "PROCESSO OU ATO CONCESSÓRIO Nº: 10 - ORIGEM: SEFAZ|PROCESSO OU ATO CONCESSÓRIO Nº: 20 - ORIGEM: JUSTIÇA FEDERAL| ");

    EXPECT_DOUBLE_EQ(r.CalcularValorLiquidoItem(n, 0), 100 - 10 + 3 + 5 + 2);
    // A set of parts replaces the default ones. The discount is not taken off here: with it, 90
    // plus 3, 5 and 2 would reach only 100, not 107.
    EXPECT_DOUBLE_EQ(r.CalcularValorLiquidoItem(n, 0, {TValorLiquido::TVLFrete}), 107);
    EXPECT_DOUBLE_EQ(r.CalcularValorLiquidoItem(n, 3), 0);
    EXPECT_DOUBLE_EQ(r.CalcularValorDescontoItem(n, 0), 10);
    EXPECT_DOUBLE_EQ(r.CalcularValorDescontoTotal(n), 10);
    r.ExibeICMSDesoneradoComoDesconto = true;
    // The relieved ICMS joins the discount, 10 + 4 = 14, and the net value of the item falls from
    // 100 to 96.
    EXPECT_DOUBLE_EQ(r.CalcularValorDescontoItem(n, 0), 14);
    EXPECT_DOUBLE_EQ(r.CalcularValorDescontoTotal(n), 14);
    EXPECT_DOUBLE_EQ(r.CalcularValorLiquidoItem(n, 0), 100 - 14 + 3 + 5 + 2);
}

TEST(DANFeBase, PdfFolderSeparatedByTheComponentsFolderRules)
{
    qv::paths::ScopedPlacesOverride lugares;
    TFscNFe nfe;
    TFscDFeDANFeReport r;
    r.AtribuirPathPDF((lugares.root() / "pdf").string());
    r.UsaSeparadorPathPDF = true;
    EXPECT_EQ(r.ObterPathPDF(), (lugares.root() / "pdf").string() + "/");  // not linked: unchanged
    r.AtribuirFscNFe(&nfe);
    // The CNPJ and model folders are taken from a note of the component, so one must be there
    // before the path is asked for; model 65 gives the folder NFCe.
    auto& n = nfe.NotasFiscais().Add().NFe();
    n.Emit.CNPJCPF = "12345678000190";
    n.Ide.modelo = 65;
    nfe.Configuracoes().Arquivos().SepararPorCNPJ = true;
    nfe.Configuracoes().Arquivos().SepararPorModelo = true;
    const std::string pasta = r.ObterPathPDF();
    EXPECT_EQ(pasta, (lugares.root() / "pdf" / "12345678000190" / "NFCe").string() + "/");
    // Asking for the path also creates the folder.
    EXPECT_TRUE(std::filesystem::is_directory(pasta));
}
