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

// Documents are hashed as written: the exact escaped form of texts and attributes.
TEST(XmlWriter, EscapesTextAndAttributesByteForByte)
{
    struct Caso {
        std::string texto, escrito;
    } casos[] = {
        {"", ""},
        {"simples", "simples"},
        {"a&b<c>d\"e'f", "a&amp;b&lt;c&gt;d&quot;e&#39;f"},
        {"&&", "&amp;&amp;"},
        {std::string("x\x01y\x1f\x00z", 7), "xyz"},
        {"tab\tlinha\nvolta\r", "tab\tlinha\nvolta\r"},
        {"S\xc3\xa3o Jos\xc3\xa9 \x7f", "S\xc3\xa3o Jos\xc3\xa9 \x7f"},
        {"<fim", "&lt;fim"},
        {"inicio>", "inicio&gt;"},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(qv::XmlWriter::escape(c.texto), c.escrito) << c.texto;
        qv::XmlWriter w;
        w.open("r", {{"a", c.texto}}).leaf("t", c.texto).text(c.texto).close();
        EXPECT_EQ(w.str(), "<r a=\"" + c.escrito + "\"><t>" + c.escrito + "</t>" + c.escrito + "</r>") << c.texto;
    }
}
