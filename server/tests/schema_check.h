// Checks a document against one of the official NF-e schemas of the shared fixtures (tests only).
#pragma once

#include <libxml/parser.h>
#include <libxml/xmlschemas.h>

#include <filesystem>
#include <string>

namespace qv::server::testing {

// The official NF-e schemas of the shared fixtures.
inline const std::filesystem::path kSchemas = std::filesystem::path(QUORVEL_FIXTURES) / "nfe-schemas";

// Errors of validating `xml` against the schema file of the "nfe-schemas" fixtures ("" when it
// is valid).
inline std::string schemaErrors(const std::string& xml, const std::string& schemaFile)
{
    std::string errors;
    xmlSchemaParserCtxtPtr pc = xmlSchemaNewParserCtxt((kSchemas / schemaFile).string().c_str());
    xmlSchemaPtr schema = xmlSchemaParse(pc);
    xmlSchemaFreeParserCtxt(pc);
    if (!schema)
        return "esquema ilegível: " + schemaFile;
    xmlDocPtr doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "doc.xml", nullptr, XML_PARSE_NONET);
    if (!doc) {
        xmlSchemaFree(schema);
        return "XML malformado";
    }
    xmlSchemaValidCtxtPtr vc = xmlSchemaNewValidCtxt(schema);
    xmlSchemaSetValidStructuredErrors(
        vc, [](void* ctx, xmlError* e) { *static_cast<std::string*>(ctx) += std::string(e->message); }, &errors);
    const int rc = xmlSchemaValidateDoc(vc, doc);
    xmlSchemaFreeValidCtxt(vc);
    xmlFreeDoc(doc);
    xmlSchemaFree(schema);
    if (rc != 0 && errors.empty())
        errors = "inválido";
    return errors;
}

} // namespace qv::server::testing
