// Schema checks: a document valid or refused with libxml2's messages, a missing schema reported
// the same way, and the departures a document makes on purpose told from the others.
#include <gtest/gtest.h>

#include <filesystem>

#include "atomic_file.h"
#include "paths.h"
#include "xml_reader.h"
#include "xml_schema.h"

namespace {

const char* kEsquema = R"(<?xml version="1.0"?>
<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" targetNamespace="urn:t" xmlns="urn:t" elementFormDefault="qualified">
  <xs:element name="nota">
    <xs:complexType><xs:sequence>
      <xs:element name="numero" type="xs:positiveInteger"/>
      <xs:element name="valor"><xs:simpleType><xs:restriction base="xs:string">
        <xs:pattern value="[0-9]+\.[0-9]{2}"/></xs:restriction></xs:simpleType></xs:element>
      <xs:element name="obs" type="xs:string" minOccurs="0"/>
    </xs:sequence></xs:complexType>
  </xs:element>
</xs:schema>)";

std::string nota(const std::string& numero, const std::string& valor)
{
    return "<nota xmlns=\"urn:t\"><numero>" + numero + "</numero><valor>" + valor + "</valor></nota>";
}

// A folder of the test's places holding the schema nota.xsd.
std::filesystem::path pastaComEsquema(const qv::paths::ScopedPlacesOverride& lugares)
{
    const std::filesystem::path pasta = lugares.root() / "esquemas";
    std::filesystem::create_directories(pasta);
    qv::writeFileAtomically(pasta / "nota.xsd", kEsquema);
    return pasta;
}

} // namespace

TEST(XmlSchema, ValidatesAndNamesWhatDeparts)
{
    qv::paths::ScopedPlacesOverride lugares;
    qv::XmlSchemaValidator v(pastaComEsquema(lugares));
    EXPECT_EQ(v.validate(nota("12", "10.50"), "nota.xsd"), "");
    EXPECT_NE(v.validate(nota("012a", "10.50"), "nota.xsd").find("Element '{urn:t}numero'"), std::string::npos);
    EXPECT_NE(v.validate(nota("1", "x"), "outro.xsd").find("esquema não encontrado"), std::string::npos);
    EXPECT_EQ(v.parsedSchemas(), 2);

    struct Caso {
        std::string xml;
        std::vector<std::string> afastamentos;
        std::string esperado;
    } casos[] = {
        {nota("12", "10.50"), {}, ""},
        // known departures only
        {nota("12", "1.234,56"), {"valor"}, ""},
        {nota("0", "1.234,56"), {"valor", "numero"}, ""},
        // another element departs too: its message is given
        {nota("0", "1.234,56"), {"valor"}, "Element '{urn:t}numero'"},
        // a listed element that no longer departs is named
        {nota("12", "10.50"), {"valor"}, "no longer departs at valor"},
    };
    for (const auto& c : casos) {
        const std::string r = v.validateDepartingAt(c.xml, "nota.xsd", c.afastamentos);
        if (c.esperado.empty())
            EXPECT_EQ(r, "") << c.xml;
        else
            EXPECT_NE(r.find(c.esperado), std::string::npos) << c.xml << ": " << r;
    }
    const auto d = qv::XmlSchemaValidator::departures(v.validate(nota("0", "1.234,56"), "nota.xsd"), {"valor", "obs"});
    ASSERT_EQ(d.otherMessages.size(), 1u);
    EXPECT_NE(d.otherMessages[0].find("numero"), std::string::npos);
    EXPECT_EQ(d.elementsNotNamed, std::vector<std::string>{"obs"});
}

// A tree parsed (and put together) by its reader is judged as its text is: the same verdict
// and the same messages, without parsing it again.
TEST(XmlSchema, ATreeAlreadyParsedIsJudgedAsItsText)
{
    qv::paths::ScopedPlacesOverride lugares;
    qv::XmlSchemaValidator v(pastaComEsquema(lugares));
    for (const std::string& xml : {nota("12", "10.50"), nota("012a", "10.50"), nota("0", "1.234,56")}) {
        const qv::XmlDocument doc = qv::XmlDocument::parse(xml);
        EXPECT_EQ(v.validate(doc, "nota.xsd"), v.validate(xml, "nota.xsd")) << xml;
    }
    EXPECT_NE(v.validate(qv::XmlDocument::parse(nota("012a", "1")), "nota.xsd").find("Element '{urn:t}numero'"),
              std::string::npos);
    // The closing element added to a tree in pieces: valid only once it is there.
    qv::XmlDocument emPartes = qv::XmlDocument::parseCompact("<nota xmlns=\"urn:t\"><numero>12</numero></nota>");
    EXPECT_NE(v.validate(emPartes, "nota.xsd"), "");
    emPartes.appendParsed(emPartes.root(), "<valor>10.50</valor><obs>a &amp; b</obs>");
    EXPECT_EQ(v.validate(emPartes, "nota.xsd"), "");
    EXPECT_NE(v.validate(emPartes, "outro.xsd").find("esquema não encontrado"), std::string::npos);
    EXPECT_EQ(v.validate(qv::XmlDocument(), "nota.xsd"), "XML malformado");
    EXPECT_EQ(qv::XmlSchemaValidator("").validate(emPartes, "nota.xsd"), "");
}
