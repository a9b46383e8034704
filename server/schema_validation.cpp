/*
 * Checks an XML text against a schema file from the configured folder and answers with the error
 * text, empty when the document is valid. The first use of a schema file compiles it and stores
 * the outcome, success or failure, in a map that later calls reuse under one mutex.
 */
#include "schema_validation.h"

#include <libxml/parser.h>
#include <libxml/xmlschemas.h>

namespace qv::server {

namespace {

// Called by libxml2 for each problem, while compiling and while validating: "a\n" then "b\n"
// leaves "a; b" in the string passed as ctx.
void collect(void* ctx, xmlError* e)
{
    auto* out = static_cast<std::string*>(ctx);
    if (!e || !e->message) return;
    std::string m = e->message;
    while (!m.empty() && (m.back() == '\n' || m.back() == ' ')) m.pop_back();
    if (!out->empty()) *out += "; ";
    *out += m;
}

} // namespace

struct SchemaValidator::Compiled {
    xmlSchemaPtr schema = nullptr;
    std::string error;   // why it could not be compiled
    ~Compiled()
    {
        if (schema) xmlSchemaFree(schema);
    }
};

SchemaValidator::SchemaValidator(std::filesystem::path folder) : folder_(std::move(folder)) {}

SchemaValidator::~SchemaValidator() = default;

int SchemaValidator::parsedSchemas() const
{
    std::lock_guard g(mutex_);
    // Counts the schema names tried, including those that failed to compile.
    return static_cast<int>(schemas_.size());
}

std::string SchemaValidator::validate(const std::string& xml, const std::string& schemaFile)
{
    // Empty also means valid, so callers cannot tell a skipped check from a passed one.
    if (!enabled()) return {};
    std::lock_guard g(mutex_);
    std::shared_ptr<Compiled>& c = schemas_[schemaFile];
    // A failure is remembered too: a file added later is not looked for again by this object.
    if (!c) {
        c = std::make_shared<Compiled>();
        const std::filesystem::path file = folder_ / schemaFile;
        if (!std::filesystem::is_regular_file(file)) {
            c->error = "esquema não encontrado: " + file.string();
        } else {
            xmlSchemaParserCtxtPtr pc = xmlSchemaNewParserCtxt(file.string().c_str());
            xmlSchemaSetParserStructuredErrors(pc, collect, &c->error);
            c->schema = xmlSchemaParse(pc);
            xmlSchemaFreeParserCtxt(pc);
            if (!c->schema && c->error.empty()) c->error = "esquema ilegível: " + file.string();
        }
    }
    if (!c->schema) return c->error;
    std::string errors;
    xmlDocPtr doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "documento.xml", nullptr,
                                  XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!doc) return "XML malformado";
    xmlSchemaValidCtxtPtr vc = xmlSchemaNewValidCtxt(c->schema);
    xmlSchemaSetValidStructuredErrors(vc, collect, &errors);
    const int rc = xmlSchemaValidateDoc(vc, doc);
    xmlSchemaFreeValidCtxt(vc);
    xmlFreeDoc(doc);
    // A failure without messages still needs a text, or it would read as valid.
    if (rc != 0 && errors.empty()) errors = "documento inválido";
    return rc == 0 ? std::string() : errors;
}

} // namespace qv::server
