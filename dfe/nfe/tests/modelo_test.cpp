/*
 * Checks the NF-e model by itself, with no XML involved: the values a new document starts with,
 * how its lists create, replace and guard their items, that Assign copies everything in depth, and
 * how a fuel code becomes its printed text.
 */
#include "FscNFeClasses.h"

#include <gtest/gtest.h>

#include <memory>

using namespace nfe;

TEST(ModeloNFe, NovoDocumentoTemGruposEPadroes)
{
    TNFe nfe;
    EXPECT_EQ(nfe.Det.Count(), 0);
    EXPECT_EQ(nfe.pag.Count(), 0);
    EXPECT_EQ(nfe.autXML.Count(), 0);
    EXPECT_EQ(nfe.Ide.NFref.Count(), 0);
    // The issuer's and recipient's addresses start out in Brazil, but the pickup place starts with
    // country 0, so code that fills it has to set the country itself.
    EXPECT_EQ(nfe.Emit.EnderEmit.cPais, 1058);
    EXPECT_EQ(nfe.Emit.EnderEmit.xPais, "BRASIL");
    EXPECT_EQ(nfe.Dest.EnderDest.cPais, 1058);
    EXPECT_EQ(nfe.Retirada.cPais, 0);
    EXPECT_EQ(nfe.Emit.CRT, TCRT::crtRegimeNormal);
    EXPECT_EQ(nfe.procNFe.cStat, 0);
    EXPECT_EQ(nfe.Transp.modFrete, TModalidadeFrete::mfContaEmitente);
    EXPECT_EQ(nfe.agropecuario.guiaTransito.tpGuia, TtpGuia::tpgNenhum);
    EXPECT_THROW(nfe.Det.Items(0), std::out_of_range);

    // New adds an item to the list and returns a reference to it; the list remains the owner.
    auto& item = nfe.Det.New();
    EXPECT_EQ(item.Prod.indEscala, TIndEscala::ieNenhum);
    EXPECT_EQ(item.Imposto.ICMS.indDeduzDeson, TIndicadorEx::tieNenhum);
    EXPECT_EQ(item.Imposto.ICMS.orig, TOrigemMercadoria::oeNacional);
    EXPECT_EQ(item.Imposto.ICMS.CST, TCSTIcms::cstVazio);
    EXPECT_EQ(item.Prod.comb.origComb.Count(), 0);
    // Valid positions run from 0 to Count() - 1. With one item in the list, asking for position 1
    // must throw.
    EXPECT_THROW(nfe.Det.Items(nfe.Det.Count()), std::out_of_range);
    auto& pag = nfe.pag.New();
    EXPECT_EQ(pag.indPag, TIndicadorPagamento::ipNenhum);
    EXPECT_EQ(pag.tBand, TBandeiraCartao::bcNaoInformado);
    EXPECT_EQ(pag.tPag, TTipoPagamento::fpDinheiro);
    auto& ref = nfe.Ide.NFref.New();
    EXPECT_EQ(ref.RefECF.modelo, TECFModRef::ECFModRefVazio);
}

TEST(ModeloNFe, CopiaProfundaNaoCompartilhaNada)
{
    // Held by pointer so that the source can be destroyed in the middle of the test.
    auto origem = std::make_unique<TNFe>();
    auto& item = origem->Det.New();
    item.Prod.xProd = "Remedio";
    item.Prod.tpCredPresIBSZFM = TTpCredPresIBSZFM::tcpBensCapital;
    item.Prod.vProdLiq = Currency::parse("9.99");
    item.Prod.med.New().nLote = "M1";
    item.Prod.rastro.New().nLote = "R1";
    // A list within a list within an item: a copy that stopped at the first level would miss the
    // adi entry.
    item.Prod.DI.New().adi.New().nAdicao = 3;
    item.Imposto.IBSCBS.gIBSCBS.gCBS.vCBS = 1.25;
    origem->pag.vTroco = Currency(5);
    origem->pag.New().vPag = Currency(10);
    origem->Ide.gCompraGov.refDFeAnt.New().refDFeChave = "K";
    origem->procNFe.nProt = "135";

    TNFe copia;
    copia.Assign(*origem);
    TDetCollection outraLista;
    outraLista.Assign(origem->Det);
    // The source goes away before anything is compared. If a copy still shared an item with it,
    // the checks below would be reading freed memory.
    origem.reset();

    ASSERT_EQ(copia.Det.Count(), 1);
    const auto& c = copia.Det[0];
    EXPECT_EQ(c.Prod.xProd, "Remedio");
    EXPECT_EQ(c.Prod.tpCredPresIBSZFM, TTpCredPresIBSZFM::tcpBensCapital);
    EXPECT_EQ(c.Prod.vProdLiq, Currency::parse("9.99"));
    EXPECT_EQ(c.Prod.med[0].nLote, "M1");
    EXPECT_EQ(c.Prod.rastro[0].nLote, "R1");
    EXPECT_EQ(c.Prod.DI[0].adi[0].nAdicao, 3);
    EXPECT_DOUBLE_EQ(c.Imposto.IBSCBS.gIBSCBS.gCBS.vCBS, 1.25);
    EXPECT_EQ(copia.pag.vTroco, Currency(5));
    EXPECT_EQ(copia.pag[0].vPag, Currency(10));
    EXPECT_EQ(copia.Ide.gCompraGov.refDFeAnt[0].refDFeChave, "K");
    EXPECT_EQ(copia.procNFe.nProt, "135");
    EXPECT_EQ(outraLista[0].Prod.med[0].nLote, "M1");

    // Replacing an item frees the old one and keeps positions.
    auto novo = std::make_unique<TDetCollectionItem>();
    novo->Prod.xProd = "Outro";
    // The list takes ownership of the new item. SetItem only replaces: with a single item,
    // position 1 throws and nothing is appended.
    copia.Det.SetItem(0, std::move(novo));
    EXPECT_EQ(copia.Det[0].Prod.xProd, "Outro");
    EXPECT_THROW(copia.Det.SetItem(1, std::make_unique<TDetCollectionItem>()), std::out_of_range);
}

TEST(ModeloNFe, DescricaoDoCombustivel)
{
    struct Caso { const char* codigo; const char* texto; };
    // A single digit is padded, so "2" finds the same entry as "02". A code that isn't in the
    // table, such as "19" or "XX", comes back as it was given, and an empty one stays empty.
    const Caso casos[] = {{"02", "02 - GASOLINA"}, {"2", "02 - GASOLINA"}, {"18", "18 - GASOLINA/ELETRICO"},
                          {"19", "19"}, {"", ""}, {"XX", "XX"}};
    for (const auto& c : casos) {
        TveicProd v;
        v.tpComb = c.codigo;
        EXPECT_EQ(v.CombDescricao(), c.texto) << c.codigo;
    }
}
