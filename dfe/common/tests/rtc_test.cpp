/*
 * Checks the protocol record and the reader of the IBS/CBS groups, going from default values and
 * copies to whole groups parsed from short XML texts. A text is parsed into a document, a reader
 * method fills a group from its root, and the test compares fields or the refusal. Several tests
 * read twice into the same group, because some methods replace what is there and others append.
 */
#include "DFeRTCXmlReader.h"
#include "ProcDFe.h"

#include <gtest/gtest.h>

#include <memory>

using namespace dfe;

namespace {

// LerXml is pure virtual in the base, so it needs a body before a reader can be created. The tests
// call the group methods directly.
class Leitor : public TDFeRTCXmlReader {
public:
    bool LerXml() override { return true; }
};

// The document belongs to the caller because the returned node points into it. The next call with
// the same document replaces it, so earlier nodes must no longer be used.
qv::XmlNode raiz(qv::XmlDocument& doc, const std::string& xml)
{
    doc = qv::XmlDocument::parse(xml);
    return doc.root();
}

} // namespace

TEST(ProtocoloDFe, AssignCopiaValoresEMantemIdentidade)
{
    TProcDFe nfe;
    EXPECT_EQ(nfe.cStat, 0);
    EXPECT_EQ(nfe.dhRecbto, 0);
    EXPECT_EQ(nfe.Versao(), "");
    TProcDFe mdfe("3.00", "xmlns=\"x\"", "mdfeProc", "MDFe");
    mdfe.nProt = "135";
    mdfe.cStat = 100;
    mdfe.tpAmb = TFscTipoAmbiente::taHomologacao;
    nfe.Assign(mdfe);
    EXPECT_EQ(nfe.nProt, "135");
    EXPECT_EQ(nfe.cStat, 100);
    EXPECT_EQ(nfe.tpAmb, TFscTipoAmbiente::taHomologacao);
    EXPECT_EQ(nfe.TagGrupo(), "");
    EXPECT_EQ(mdfe.TagGrupo(), "mdfeProc");
}

TEST(GruposIBSCBS, NovosComTudoPresenteEListasIndependentes)
{
    TIBSCBS g;
    EXPECT_EQ(g.CST, TCSTIBSCBS::cstNenhum);
    EXPECT_EQ(g.gIBSCBS.gCBS.gALCZFMCBS.tpALCZFMCBS, TtpALCZFMCBS::tpALCZFMCBSnOpInd);
    EXPECT_EQ(g.gIBSCBSMono.gCBSMonoAdValorem.gpBioDiferenca.vCBSDiferenca, 0);

    // The source is destroyed before the copy is read, so the copy must own its items; sharing
    // them would leave it pointing at freed memory.
    auto origem = std::make_unique<TpgtoVinc>();
    for (int i = 1; i <= 3; ++i) origem->pgto.New().nPag = i;
    TpgtoVinc copia;
    copia.Assign(*origem);
    origem.reset();
    ASSERT_EQ(copia.pgto.Count(), 3);
    EXPECT_EQ(copia.pgto.Items(2).nPag, 3);

    TgPagAntecipado p;
    // The list is empty, so Count() is 0 and already one past the end. Bounds are checked on both
    // sides.
    EXPECT_THROW(p.refNFe.Items(p.refNFe.Count()), std::out_of_range);
    EXPECT_THROW(p.refNFe.Items(-1), std::out_of_range);
}

TEST(LeitorIBSCBS, GrupoDoItem)
{
    Leitor l;
    TIBSCBS g;
    // An absent element is accepted and leaves the group at its defaults.
    l.Ler_IBSCBS(qv::XmlNode(), g);
    EXPECT_EQ(g.CST, TCSTIBSCBS::cstNenhum);

    qv::XmlDocument doc;
    auto n = raiz(doc, R"(<IBSCBS><CST>000</CST><CST>410</CST><cClassTrib>000001</cClassTrib>
      <gIBSCBS><vBC>100.00</vBC><gIBSUF><pIBSUF>0,1000</pIBSUF><gRed><pRedAliq>60</pRedAliq><pAliqEfet>0.04</pAliqEfet></gRed>
      <vIBSUF>0.10</vIBSUF></gIBSUF><gIBSMun><pIBSMun>0.05</pIBSMun><vIBSMun>0.05</vIBSMun></gIBSMun>
      <vIBS>0.15</vIBS><gCBS><pCBS>0.9</pCBS><gALCZFMCBS><nProcSuframa>9</nProcSuframa></gALCZFMCBS><vCBS>0.90</vCBS></gCBS></gIBSCBS>
      <gAjusteCompet><competApur>2026-03</competApur><vIBS>1</vIBS><vCBS>2</vCBS></gAjusteCompet></IBSCBS>)");
    l.Ler_IBSCBS(n, g);
    EXPECT_EQ(g.CST, TCSTIBSCBS::cst000); // only the first element of a name counts
    EXPECT_EQ(g.cClassTrib, "000001");
    EXPECT_DOUBLE_EQ(g.gIBSCBS.vBC, 100);
    EXPECT_DOUBLE_EQ(g.gIBSCBS.gIBSUF.pIBSUF, 0.1);
    EXPECT_DOUBLE_EQ(g.gIBSCBS.gIBSUF.gRed.pAliqEfet, 0.04);
    EXPECT_DOUBLE_EQ(g.gIBSCBS.vIBS, 0.15);
    // The group is present but this code is not: it stays at its default and the rest of the group
    // is still read.
    EXPECT_EQ(g.gIBSCBS.gCBS.gALCZFMCBS.tpALCZFMCBS, TtpALCZFMCBS::tpALCZFMCBSnOpInd);
    EXPECT_EQ(g.gIBSCBS.gCBS.gALCZFMCBS.nProcSuframa, "9");
    // A year and month become the first day of that month.
    EXPECT_EQ(g.gAjusteCompet.competApur, qv::encodeDate(2026, 3, 1));
    EXPECT_DOUBLE_EQ(g.gAjusteCompet.vCBS, 2);
}

TEST(LeitorIBSCBS, ErrosNomeiamOTextoLido)
{
    Leitor l;
    qv::XmlDocument doc;
    TIBSCBS g;
    try {
        l.Ler_IBSCBS(raiz(doc, "<IBSCBS><CST>999</CST></IBSCBS>"), g);
        FAIL();
    } catch (const EFscException& e) {
        // The code table supplies the text up to 999; the part in brackets is added while reading,
        // from the parent and element names.
        EXPECT_STREQ(e.what(), "Valor string inválido para TCSTIBSCBS: 999 (elemento IBSCBS/CST)");
    }
    TgALCZFMCBS z;
    try {
        l.Ler_gALCZFMCBS(raiz(doc, "<g><tpALCZFMCBS>3</tpALCZFMCBS></g>"), z);
        FAIL();
    } catch (const EFscException& e) {
        // Only the end of the message is compared. The path says g because it is built from the
        // names in the document read.
        EXPECT_NE(std::string(e.what()).find(": 3 (elemento g/tpALCZFMCBS)"), std::string::npos) << e.what();
    }
    TgAjusteCompet a;
    // The month is required, unlike the amounts: leaving it out is refused just as month 13 is.
    EXPECT_THROW(l.Ler_gAjusteCompet(raiz(doc, "<g><vIBS>1</vIBS></g>"), a), qv::XmlValueError);
    EXPECT_THROW(l.Ler_gAjusteCompet(raiz(doc, "<g><competApur>2026-13</competApur></g>"), a), qv::XmlValueError);
}

TEST(LeitorIBSCBS, GruposDoDocumento)
{
    Leitor l;
    qv::XmlDocument doc;
    TgCompraGov gov;
    l.Ler_gCompraGov(raiz(doc, "<g><tpEnteGov>1</tpEnteGov><pRedutor>12.3456</pRedutor><tpOperGov>2</tpOperGov>"
                               "<refDFeAnt>A</refDFeAnt></g>"), gov);
    // The second read into the same group starts afresh: tpOperGov, missing here, falls back to
    // togNenhum instead of keeping 2, and the list holds B and C without the earlier A.
    l.Ler_gCompraGov(raiz(doc, "<g><tpEnteGov>4</tpEnteGov><pRedutor>12,5</pRedutor><refDFeAnt>B</refDFeAnt>"
                               "<refDFeAnt>C</refDFeAnt></g>"), gov);
    EXPECT_EQ(gov.tpEnteGov, TtpEnteGov::tcgMunicipios);
    EXPECT_DOUBLE_EQ(gov.pRedutor, 12.5);
    EXPECT_EQ(gov.tpOperGov, TtpOperGov::togNenhum);
    ASSERT_EQ(gov.refDFeAnt.Count(), 2);
    EXPECT_EQ(gov.refDFeAnt[0].refDFeChave, "B");

    TgPagAntecipado pa;
    // This list is appended to, not cleared: OLD stays first and the two read items follow, three
    // in all.
    pa.refNFe.New().refDFEChave = "OLD";
    l.Ler_gPagAntecipado(raiz(doc, "<g><refNFe>1</refNFe><refNFe>2</refNFe></g>"), pa);
    ASSERT_EQ(pa.refNFe.Count(), 3);
    EXPECT_EQ(pa.refNFe[0].refDFEChave, "OLD");
    EXPECT_EQ(pa.refNFe[2].refDFEChave, "2");

    TpgtoVinc v;
    // The items may be named gPgto or pgto. gPgto elements count when there is no pgto; in the
    // next text one pgto is present, so the gPgto beside it is ignored.
    l.Ler_pgtoVinc(raiz(doc, "<g><gPgto nPag=\"1\"/><gPgto nPag=\"2\"/></g>"), v);
    EXPECT_EQ(v.pgto.Count(), 2);
    TpgtoVinc v2;
    l.Ler_pgtoVinc(raiz(doc, "<g><gPgto nPag=\"1\"/><pgto nPag=\" 2 \"><tpMeioPgto>01</tpMeioPgto></pgto></g>"), v2);
    ASSERT_EQ(v2.pgto.Count(), 1);
    EXPECT_EQ(v2.pgto[0].nPag, 2);
    EXPECT_EQ(v2.pgto[0].idTransacao, "");
    EXPECT_EQ(v2.pgto[0].tpMeioPgto, "01");
    TpgtoVinc v3;
    // The item is added to the list before its nPag is read, so a missing nPag throws with a
    // half-filled item already in place. A caller that catches the error must discard the group.
    EXPECT_THROW(l.Ler_pgtoVinc(raiz(doc, "<g><pgto><tpMeioPgto>01</tpMeioPgto></pgto></g>"), v3), qv::XmlValueError);
    EXPECT_EQ(v3.pgto.Count(), 1); // the item appended before the failure stays
    EXPECT_THROW(l.Ler_pgtoVinc(raiz(doc, "<g><pgto nPag=\"x1\"/></g>"), v3), qv::XmlValueError);

    TIBSCBSTot tot;
    l.Ler_IBSCBSTot(raiz(doc, "<t><vBCIBSCBS>10</vBCIBSCBS><gIBS><gIBSUF><vIBSUF>1</vIBSUF></gIBSUF><vIBS>1.5</vIBS></gIBS>"
                              "<gMono><vCBSMonoRet>3</vCBSMonoRet></gMono><gTribSN><vCBSSN>4</vCBSSN></gTribSN></t>"), tot);
    // The element gIBSUF fills the member gIBSUFTot; here the two names differ.
    EXPECT_DOUBLE_EQ(tot.gIBS.gIBSUFTot.vIBSUF, 1);
    EXPECT_DOUBLE_EQ(tot.gIBS.vIBS, 1.5);
    EXPECT_DOUBLE_EQ(tot.gMono.vCBSMonoRet, 3);
    EXPECT_DOUBLE_EQ(tot.gTribSN.vCBSSN, 4);
    TgIS is;
    l.Ler_ISel(raiz(doc, "<IS><CSTIS>000</CSTIS><vBCIS>abc</vBCIS><vIS>2.5</vIS></IS>"), is);
    EXPECT_EQ(is.CSTIS, "000");
    // A decimal that cannot be read becomes 0 and reading goes on to vIS, whereas a bad nPag above
    // is refused.
    EXPECT_EQ(is.vBCIS, 0);
    EXPECT_DOUBLE_EQ(is.vIS, 2.5);
}
