// The XML text writer: escaped text and CDATA sections read back unchanged by the XML reader.
#include "xml_reader.h"
#include "xml_writer.h"

#include <gtest/gtest.h>

TEST(XmlWriter, TextoECdataLidosDeVolta)
{
    const std::vector<std::string> textos = {
        "Arroz & Feijão", "a ]]> b", "]]>", "]]]]>>", "<tag attr=\"x\">", "fim ]]", "", "tab\tlinha\nok",
    };
    for (const std::string& t : textos) {
        qv::XmlWriter w(true);
        w.open("r").leaf("texto", t).cdataLeaf("cdata", t).close();
        const qv::XmlDocument doc = qv::XmlDocument::parse(w.str());
        EXPECT_EQ(doc.root().child("texto").text(), t) << t;
        EXPECT_EQ(doc.root().child("cdata").text(), t) << t;
    }
    EXPECT_EQ(qv::XmlWriter::cdata("a]]>b"), "<![CDATA[a]]]]><![CDATA[>b]]>");
    EXPECT_EQ(qv::XmlWriter::cdata(std::string("x\x01y", 3)), "<![CDATA[xy]]>");   // not allowed in XML 1.0
}
