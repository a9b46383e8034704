/*
 * Checks XML, given as text or as a parsed tree, against a schema picked by file name, and hands
 * back the findings as one string, empty when the document is valid. Both validate overloads take
 * the mutex, get the schema from compiled and run validateTree, during which libxml2 reports
 * problems to collect. Compiled schemas and failed compilations sit in one map under that mutex.
 * departures takes the joined string apart again, so the separator collect writes and the one
 * departures searches for must stay the same.
 */
#include "xml_schema.h"

#include <libxml/parser.h>
#include <libxml/xmlschemas.h>

#include "xml_reader.h"

namespace qv {

namespace {

// libxml2 calls this for each problem, with ctx being the string given when the handler was
// registered, which must outlive the parse or check. The line break that ends a message is cut
// before joining.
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

// Holds either a schema or the reason there is none. Warnings also reach collect, so error may
// have text beside a usable schema: test schema, not error.
struct XmlSchemaValidator::Compiled {
    xmlSchemaPtr schema = nullptr;
    std::string error;   // why it could not be compiled
    ~Compiled()
    {
        if (schema) xmlSchemaFree(schema);
    }
};

XmlSchemaValidator::XmlSchemaValidator(std::filesystem::path folder) : folder_(std::move(folder)) {}

XmlSchemaValidator::~XmlSchemaValidator() = default;

XmlSchemaValidator::Departures XmlSchemaValidator::departures(const std::string& errors,
                                                              const std::vector<std::string>& elements)
{
    // The local name of the element a message is about.
    auto named = [](const std::string& m) {
        const std::size_t p = m.find("Element '");
        if (p == std::string::npos) return std::string();
        // Nine is the length of "Element '". For "Element '{ns}serie': ..." the braces are skipped
        // as well and "serie" is returned.
        std::size_t a = p + 9;
        if (a < m.size() && m[a] == '{') {
            const std::size_t close = m.find('}', a);
            if (close == std::string::npos) return std::string();
            a = close + 1;
        }
        const std::size_t b = m.find('\'', a);
        return b == std::string::npos ? std::string() : m.substr(a, b - a);
    };
    Departures d;
    std::vector<bool> seen(elements.size(), false);
    std::size_t start = 0;
    while (start < errors.size()) {
        // Messages may hold "; " themselves: the next one begins where "; Element '" does.
        std::size_t end = errors.find("; Element '", start);
        if (end == std::string::npos) end = errors.size();
        const std::string m = errors.substr(start, end - start);
        // Steps over the "; " so that the next message starts at its "Element '". After the last
        // message start lies past the end and the loop stops.
        start = end + 2;
        const std::string name = named(m);
        bool known = false;
        // There is no break on a match, so a name listed twice is marked in both places. A message
        // naming no element gives an empty name, matches nothing and goes to otherMessages.
        for (std::size_t i = 0; i < elements.size(); ++i)
            if (!name.empty() && name == elements[i]) known = seen[i] = true;
        if (!known) d.otherMessages.push_back(m);
    }
    for (std::size_t i = 0; i < elements.size(); ++i)
        if (!seen[i]) d.elementsNotNamed.push_back(elements[i]);
    return d;
}

std::string XmlSchemaValidator::validateDepartingAt(const std::string& xml, const std::string& schemaFile,
                                                   const std::vector<std::string>& elements)
{
    // A missing schema or malformed XML comes back as a message that names no element, so it ends
    // up in the result and is not mistaken for an expected departure. validate takes the
    // non-recursive mutex itself; locking here as well would deadlock.
    const Departures d = departures(validate(xml, schemaFile), elements);
    std::string r;
    for (const std::string& m : d.otherMessages) r += (r.empty() ? "" : "; ") + m;
    for (const std::string& e : d.elementsNotNamed) r += (r.empty() ? "" : "; ") + ("no longer departs at " + e);
    return r;
}

int XmlSchemaValidator::parsedSchemas() const
{
    std::lock_guard g(mutex_);
    // Counts map entries, so a file name that was missing or failed to compile is included.
    return static_cast<int>(schemas_.size());
}

// The caller must hold mutex_. A failure is cached like a success: a schema file put in place
// after its first use is not picked up by this validator.
std::shared_ptr<XmlSchemaValidator::Compiled> XmlSchemaValidator::compiled(const std::string& schemaFile)
{
    std::shared_ptr<Compiled>& c = schemas_[schemaFile];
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
            // validate returns error as it stands and "" means valid, so a null schema must never
            // go without a reason.
            if (!c->schema && c->error.empty()) c->error = "esquema ilegível: " + file.string();
        }
    }
    return c;
}

std::string XmlSchemaValidator::validateTree(const Compiled& c, xmlDocPtr doc)
{
    std::string errors;
    xmlSchemaValidCtxtPtr vc = xmlSchemaNewValidCtxt(c.schema);
    if (!vc) return "sem memória para validar o documento";
    xmlSchemaSetValidStructuredErrors(vc, collect, &errors);
    const int rc = xmlSchemaValidateDoc(vc, doc);
    xmlSchemaFreeValidCtxt(vc);
    // A non-zero result without a message still has to give a non-empty string, or the document
    // would pass as valid. With result 0, whatever was collected is dropped.
    if (rc != 0 && errors.empty()) errors = "documento inválido";
    return rc == 0 ? std::string() : errors;
}

std::string XmlSchemaValidator::validate(const std::string& xml, const std::string& schemaFile)
{
    if (!enabled()) return {};
    std::lock_guard g(mutex_);
    const std::shared_ptr<Compiled> c = compiled(schemaFile);
    if (!c->schema) return c->error;
    // The tree is only read by the check: short texts are kept inside their nodes (fewer
    // allocations to make and free).
    xmlDocPtr doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "documento.xml", nullptr,
                                  XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_COMPACT);
    if (!doc) return "XML malformado";
    std::string errors = validateTree(*c, doc);
    xmlFreeDoc(doc);
    return errors;
}

std::string XmlSchemaValidator::validate(const XmlDocument& document, const std::string& schemaFile)
{
    if (!enabled()) return {};
    if (document.empty()) return "XML malformado";
    std::lock_guard g(mutex_);
    const std::shared_ptr<Compiled> c = compiled(schemaFile);
    if (!c->schema) return c->error;
    return validateTree(*c, document.raw());
}

} // namespace qv
