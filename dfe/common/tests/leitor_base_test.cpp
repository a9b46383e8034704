/*
 * Parses a small protocol and checks that LerInfProt carries its values into a TProcDFe. The key
 * tag and the date rule are arguments, so the same document is read twice with different ones,
 * into the same record.
 */
#include "FscXmlReader.h"

#include <gtest/gtest.h>

using namespace dfe;

namespace {

// Ignores the text and returns a moment the protocol does not contain, which proves that the
// function passed in was used.
TDateTime DataFixa(std::string_view) { return TDateTime(12345.5); }

qv::XmlDocument Protocolo(const std::string& tpAmb)
{
    // Both key tags are present with different values, so a reader that ignored its tag argument
    // would be caught. The blanks around SP_1 test the trimming.
    return qv::XmlDocument::parse("<infProt><tpAmb>" + tpAmb +
                                  "</tpAmb><verAplic> SP_1 </verAplic><chCTe>35260512345678000195570010000000011000000010</chCTe>"
                                  "<chNFe>outra</chNFe><dhRecbto>2026-05-11T10:00:05-03:00</dhRecbto><nProt>135260000099999</nProt>"
                                  "<digVal>ZGln</digVal><cStat>100</cStat><xMotivo>Autorizado o uso</xMotivo><cMsg>7</cMsg>"
                                  "<xMsg>aviso</xMsg></infProt>");
}

} // namespace

TEST(LeitorBase, ProtocoloDeQualquerTipo)
{
    qv::XmlDocument doc = Protocolo("1");
    TProcDFe p;
    TFscXmlReader::LerInfProt(doc.root(), p, "chCTe");
    EXPECT_EQ(p.tpAmb, TFscTipoAmbiente::taProducao);
    EXPECT_EQ(p.verAplic, "SP_1");
    EXPECT_EQ(p.chDFe, "35260512345678000195570010000000011000000010");   // the kind's key tag
    EXPECT_EQ(p.dhRecbto, qv::xmlvalue::toDateTime("2026-05-11T10:00:05-03:00"));
    // Without this, the comparison above would also hold if both sides were 0.
    EXPECT_NE(p.dhRecbto, TDateTime(0));
    EXPECT_EQ(p.nProt, "135260000099999");
    EXPECT_EQ(p.digVal, "ZGln");
    EXPECT_EQ(p.cStat, 100);
    EXPECT_EQ(p.xMotivo, "Autorizado o uso");
    EXPECT_EQ(p.cMsg, 7);
    EXPECT_EQ(p.xMsg, "aviso");

    // The kind's own date rule reads the reception date.
    TFscXmlReader::LerInfProt(doc.root(), p, "chNFe", &DataFixa);
    EXPECT_EQ(p.chDFe, "outra");
    EXPECT_EQ(p.dhRecbto, TDateTime(12345.5));

    // An environment code outside the table is an error, not a default.
    qv::XmlDocument ruim = Protocolo("9");
    EXPECT_ANY_THROW(TFscXmlReader::LerInfProt(ruim.root(), p, "chCTe"));
}
