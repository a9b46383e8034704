#include "xml_reader.h"
#include "atomic_file.h"

#include "decimal.h"

#include <libxml/c14n.h>
#include <libxml/dict.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <fstream>
#include <mutex>

namespace qv {

namespace {

// Compared character by character up to b's length, after which a must end: a look-up passes
// over many siblings, most of them told apart by their first letters, so no name is measured
// whole.
inline bool sameName(const xmlChar* a, std::string_view b)
{
    if (!a) return b.empty();
    const char* s = reinterpret_cast<const char*>(a);
    for (char c : b) {
        if (*s != c || c == '\0') return false;
        ++s;
    }
    return *s == '\0';
}

inline std::string_view view(const xmlChar* s)
{
    return s ? std::string_view(reinterpret_cast<const char*>(s)) : std::string_view();
}

xmlNode* nextElementOf(xmlNode* n)
{
    for (; n; n = n->next)
        if (n->type == XML_ELEMENT_NODE) return n;
    return nullptr;
}

void appendText(xmlNode* n, std::string& out)
{
    for (xmlNode* c = n->children; c; c = c->next) {
        switch (c->type) {
        case XML_TEXT_NODE:
        case XML_CDATA_SECTION_NODE:
            if (c->content) out.append(reinterpret_cast<const char*>(c->content));
            break;
        case XML_ELEMENT_NODE:
            appendText(c, out);
            break;
        default:
            // Entity references cannot occur (documents declaring entities are refused);
            // comments and processing instructions carry no text.
            break;
        }
    }
}

xmlNode* findDescendant(xmlNode* n, std::string_view name)
{
    for (xmlNode* c = n->children; c; c = c->next) {
        if (c->type != XML_ELEMENT_NODE) continue;
        if (sameName(c->name, name)) return c;
        if (xmlNode* d = findDescendant(c, name)) return d;
    }
    return nullptr;
}

xmlAttr* findAttribute(xmlNode* n, std::string_view name)
{
    if (!n) return nullptr;
    for (xmlAttr* a = n->properties; a; a = a->next)
        if (sameName(a->name, name)) return a;
    return nullptr;
}

// Entity declarations are refused before parsing (nothing to expand, nothing to amplify).
bool declaresEntities(std::string_view bytes)
{
    static constexpr std::string_view kDoctype = "<!DOCTYPE";
    static constexpr std::string_view kEntity = "<!ENTITY";
    size_t doctype = bytes.find(kDoctype);
    if (doctype == std::string_view::npos) return false;
    return bytes.find(kEntity, doctype) != std::string_view::npos;
}

bool digitAt(std::string_view s, size_t i) { return i < s.size() && s[i] >= '0' && s[i] <= '9'; }

int numberAt(std::string_view s, size_t pos, size_t len, bool& ok)
{
    int v = 0;
    for (size_t i = pos; i < pos + len; ++i) {
        if (!digitAt(s, i)) { ok = false; return 0; }
        v = v * 10 + (s[i] - '0');
    }
    return v;
}

// Collapses the separators of a decimal text: every "." or "," but the last is dropped and
// the last becomes ".".
std::string normaliseDecimal(std::string_view t)
{
    size_t last = std::string_view::npos;
    for (size_t i = 0; i < t.size(); ++i)
        if (t[i] == '.' || t[i] == ',') last = i;
    std::string out;
    out.reserve(t.size());
    for (size_t i = 0; i < t.size(); ++i) {
        char c = t[i];
        if (c == '.' || c == ',') {
            if (i == last) out += '.';
        } else {
            out += c;
        }
    }
    return out;
}

// True when some text node or attribute value is longer than the limit.
bool hasOversizedText(xmlNode* n, size_t limit)
{
    for (; n; n = n->next) {
        if (n->type == XML_TEXT_NODE || n->type == XML_CDATA_SECTION_NODE) {
            if (n->content && std::strlen(reinterpret_cast<const char*>(n->content)) > limit) return true;
        } else if (n->type == XML_ELEMENT_NODE) {
            for (xmlAttr* a = n->properties; a; a = a->next)
                if (hasOversizedText(a->children, limit)) return true;
            if (hasOversizedText(n->children, limit)) return true;
        }
    }
    return false;
}

} // namespace

// ---------------------------------------------------------------------------------- XmlNode

std::string_view XmlNode::localName() const { return node_ ? view(node_->name) : std::string_view(); }

std::string_view XmlNode::prefix() const
{
    return node_ && node_->ns ? view(node_->ns->prefix) : std::string_view();
}

std::string_view XmlNode::namespaceUri() const
{
    return node_ && node_->ns ? view(node_->ns->href) : std::string_view();
}

XmlNode XmlNode::child(std::string_view name) const
{
    if (!node_) return {};
    for (xmlNode* c = node_->children; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE && sameName(c->name, name)) return XmlNode(c);
    return {};
}

std::vector<XmlNode> XmlNode::children(std::string_view name) const
{
    std::vector<XmlNode> out;
    if (!node_) return out;
    for (xmlNode* c = node_->children; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE && sameName(c->name, name)) out.emplace_back(c);
    return out;
}

std::vector<XmlNode> XmlNode::elements() const
{
    std::vector<XmlNode> out;
    if (!node_) return out;
    for (xmlNode* c = node_->children; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE) out.emplace_back(c);
    return out;
}

XmlNode XmlNode::firstElement() const { return node_ ? XmlNode(nextElementOf(node_->children)) : XmlNode(); }

XmlNode XmlNode::nextElement() const { return node_ ? XmlNode(nextElementOf(node_->next)) : XmlNode(); }

XmlNode XmlNode::nextElement(std::string_view name) const
{
    if (!node_) return {};
    for (xmlNode* c = node_->next; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE && sameName(c->name, name)) return XmlNode(c);
    return {};
}

XmlNode XmlNode::parent() const
{
    if (!node_ || !node_->parent || node_->parent->type != XML_ELEMENT_NODE) return {};
    return XmlNode(node_->parent);
}

XmlNode XmlNode::descendant(std::string_view name) const
{
    return node_ ? XmlNode(findDescendant(node_, name)) : XmlNode();
}

std::string XmlNode::text() const
{
    std::string out;
    if (!node_) return out;
    xmlNode* c = node_->children;
    // The common case: one text node.
    if (c && !c->next && (c->type == XML_TEXT_NODE || c->type == XML_CDATA_SECTION_NODE)) {
        if (c->content) out.assign(reinterpret_cast<const char*>(c->content));
        return out;
    }
    appendText(node_, out);
    return out;
}

std::string_view XmlNode::textView(std::string& scratch) const
{
    if (!node_) return {};
    xmlNode* c = node_->children;
    if (c && !c->next && (c->type == XML_TEXT_NODE || c->type == XML_CDATA_SECTION_NODE))
        return view(c->content);
    scratch = text();
    return scratch;
}

std::string XmlNode::trimmedText() const
{
    if (!node_) return {};
    xmlNode* c = node_->children;
    if (c && !c->next && (c->type == XML_TEXT_NODE || c->type == XML_CDATA_SECTION_NODE))
        return xmlvalue::trim(view(c->content));
    return xmlvalue::trim(text());
}

bool XmlNode::hasAttribute(std::string_view name) const { return findAttribute(node_, name) != nullptr; }

std::string XmlNode::attribute(std::string_view name) const
{
    xmlAttr* a = findAttribute(node_, name);
    if (!a) return {};
    std::string out;
    for (xmlNode* c = a->children; c; c = c->next)
        if (c->content) out.append(reinterpret_cast<const char*>(c->content));
    return out;
}

int XmlNode::attributeCount() const
{
    int n = 0;
    if (node_)
        for (xmlAttr* a = node_->properties; a; a = a->next) ++n;
    return n;
}

std::string XmlNode::outerXml() const
{
    if (!node_) return {};
    xmlBufferPtr buf = xmlBufferCreate();
    if (!buf) throw XmlError("out of memory serialising XML");
    xmlNodeDump(buf, node_->doc, node_, 0, 0);
    std::string out(reinterpret_cast<const char*>(xmlBufferContent(buf)), size_t(xmlBufferLength(buf)));
    xmlBufferFree(buf);
    return out;
}

namespace {

// Whether a node of the document belongs to the canonicalised element: the element itself,
// its attributes and namespaces, and everything below it. Namespace records carry their type in
// the same place as nodes, and are judged by the element being written.
int insideApex(void* apex, xmlNodePtr node, xmlNodePtr parent)
{
    xmlNodePtr n = (node && node->type != XML_NAMESPACE_DECL) ? node : parent;
    for (; n; n = n->parent)
        if (n == static_cast<xmlNodePtr>(apex)) return 1;
    return 0;
}

// The canonical form written straight from the tree, for the content documents have (elements,
// attributes, namespaces, text, CDATA, comments, which it leaves out). False, with `out` in any
// state, where the element holds anything else (a processing instruction, an entity reference),
// inherits attributes of the xml namespace or uses a relative namespace name: libxml2's general
// canonicalisation takes those.
class CanonicalWriter {
public:
    explicit CanonicalWriter(std::string& out) : out_(out) {}

    bool write(xmlNodePtr apex)
    {
        for (xmlNodePtr a = apex->parent; a && a->type == XML_ELEMENT_NODE; a = a->parent)
            for (xmlAttrPtr p = a->properties; p; p = p->next)
                if (p->ns && xmlStrEqual(p->ns->href, XML_XML_NAMESPACE)) return false;
        // The apex declares every namespace in scope, the nearest declaration of a prefix first.
        std::vector<xmlNsPtr> declared;
        for (xmlNodePtr a = apex; a && a->type == XML_ELEMENT_NODE; a = a->parent)
            for (xmlNsPtr ns = a->nsDef; ns; ns = ns->next)
                if (!bound(declared, ns->prefix)) declared.push_back(ns);
        return element(apex, declared);
    }

private:
    std::string& out_;
    // The namespaces in scope of the element being written, as written: prefix and name.
    std::vector<std::pair<const xmlChar*, const xmlChar*>> scope_;

    static bool samePrefix(const xmlChar* a, const xmlChar* b)
    {
        return xmlStrEqual(a ? a : BAD_CAST "", b ? b : BAD_CAST "");
    }
    static bool bound(const std::vector<xmlNsPtr>& list, const xmlChar* prefix)
    {
        for (xmlNsPtr ns : list)
            if (samePrefix(ns->prefix, prefix)) return true;
        return false;
    }
    // The namespace name a prefix has where the element is written ("" for none).
    const xmlChar* inScope(const xmlChar* prefix) const
    {
        for (auto it = scope_.rbegin(); it != scope_.rend(); ++it)
            if (samePrefix(it->first, prefix)) return it->second;
        return BAD_CAST "";
    }
    // A namespace name with a scheme and no character a URI cannot hold, as canonicalisation
    // requires (the general path judges the others).
    static bool absolute(const xmlChar* href)
    {
        if (!href || !*href) return true;
        auto letter = [](xmlChar c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
        if (!letter(*href)) return false;
        const xmlChar* c = href + 1;
        for (; *c && *c != ':'; ++c)
            if (!letter(*c) && !(*c >= '0' && *c <= '9') && *c != '+' && *c != '-' && *c != '.') return false;
        if (*c != ':') return false;
        for (; *c; ++c)
            if (*c <= ' ' || *c >= 0x7F || std::strchr("<>\"{}|\\^`", *c)) return false;
        return true;
    }

    void name(const xmlNs* ns, const xmlChar* local)
    {
        if (ns && ns->prefix) {
            out_ += reinterpret_cast<const char*>(ns->prefix);
            out_ += ':';
        }
        out_ += reinterpret_cast<const char*>(local);
    }

    // Text escapes &, <, > and carriage returns; an attribute value &, <, quotes, tabs, line
    // feeds and carriage returns.
    void escaped(const xmlChar* s, bool value)
    {
        if (!s) return;
        const char* run = reinterpret_cast<const char*>(s);
        for (const char* c = run;; ++c) {
            const char* replacement = nullptr;
            switch (*c) {
            case '\0': out_.append(run, size_t(c - run)); return;
            case '&': replacement = "&amp;"; break;
            case '<': replacement = "&lt;"; break;
            case '\r': replacement = "&#xD;"; break;
            case '>': replacement = value ? nullptr : "&gt;"; break;
            case '"': replacement = value ? "&quot;" : nullptr; break;
            case '\t': replacement = value ? "&#x9;" : nullptr; break;
            case '\n': replacement = value ? "&#xA;" : nullptr; break;
            default: break;
            }
            if (!replacement) continue;
            out_.append(run, size_t(c - run));
            out_ += replacement;
            run = c + 1;
        }
    }

    bool attributeValue(xmlAttrPtr a)
    {
        for (xmlNodePtr t = a->children; t; t = t->next) {
            if (t->type != XML_TEXT_NODE) return false;
            escaped(t->content, true);
        }
        return true;
    }

    // `candidates`: the declarations to write where they change what is in scope.
    bool element(xmlNodePtr e, const std::vector<xmlNsPtr>& candidates)
    {
        const std::size_t mark = scope_.size();
        std::vector<xmlNsPtr> written;
        for (xmlNsPtr ns : candidates) {
            if (ns->prefix && xmlStrEqual(ns->prefix, BAD_CAST "xml")) continue;
            if (!absolute(ns->href)) return false;
            const xmlChar* href = ns->href ? ns->href : BAD_CAST "";
            if (xmlStrEqual(inScope(ns->prefix), href)) continue;
            written.push_back(ns);
        }
        std::sort(written.begin(), written.end(), [](xmlNsPtr a, xmlNsPtr b) {
            return xmlStrcmp(a->prefix ? a->prefix : BAD_CAST "", b->prefix ? b->prefix : BAD_CAST "") < 0;
        });
        std::vector<xmlAttrPtr> attributes;
        for (xmlAttrPtr a = e->properties; a; a = a->next) attributes.push_back(a);
        std::sort(attributes.begin(), attributes.end(), [](xmlAttrPtr a, xmlAttrPtr b) {
            const int byNamespace = xmlStrcmp(a->ns ? a->ns->href : BAD_CAST "", b->ns ? b->ns->href : BAD_CAST "");
            return byNamespace != 0 ? byNamespace < 0 : xmlStrcmp(a->name, b->name) < 0;
        });

        out_ += '<';
        name(e->ns, e->name);
        for (xmlNsPtr ns : written) {
            out_ += ns->prefix ? " xmlns:" : " xmlns";
            if (ns->prefix) out_ += reinterpret_cast<const char*>(ns->prefix);
            out_ += "=\"";
            escaped(ns->href, true);
            out_ += '"';
            scope_.emplace_back(ns->prefix, ns->href ? ns->href : BAD_CAST "");
        }
        for (xmlAttrPtr a : attributes) {
            out_ += ' ';
            name(a->ns, a->name);
            out_ += "=\"";
            if (!attributeValue(a)) return false;
            out_ += '"';
        }
        out_ += '>';
        for (xmlNodePtr c = e->children; c; c = c->next) {
            switch (c->type) {
            case XML_ELEMENT_NODE: {
                std::vector<xmlNsPtr> own;
                for (xmlNsPtr ns = c->nsDef; ns; ns = ns->next) own.push_back(ns);
                if (!element(c, own)) return false;
                break;
            }
            case XML_TEXT_NODE:
            case XML_CDATA_SECTION_NODE: escaped(c->content, false); break;
            case XML_COMMENT_NODE: break;
            default: return false;
            }
        }
        out_ += "</";
        name(e->ns, e->name);
        out_ += '>';
        scope_.resize(mark);
        return true;
    }
};

} // namespace

std::string XmlNode::canonicalXml() const
{
    if (!node_) return {};
    {
        std::string text;
        if (CanonicalWriter(text).write(node_)) return text;
    }
    xmlOutputBufferPtr out = xmlAllocOutputBuffer(nullptr);
    if (!out) throw XmlError("out of memory canonicalising XML");
    const int rc = xmlC14NExecute(node_->doc, insideApex, node_, XML_C14N_1_0, nullptr, 0, out);
    std::string text;
    if (rc >= 0) {
        xmlBufPtr buf = out->buffer;
        text.assign(reinterpret_cast<const char*>(xmlBufContent(buf)), xmlBufUse(buf));
    }
    xmlOutputBufferClose(out);
    if (rc < 0) throw XmlError("XML element cannot be canonicalised");
    return text;
}

std::string XmlNode::readText(std::string_view name) const { return child(name).trimmedText(); }

// The typed reads convert the text where the document holds it (the conversions trim it).
int32_t XmlNode::readInt(std::string_view name) const { return child(name).withText(xmlvalue::digitsToInt); }

int64_t XmlNode::readInt64(std::string_view name) const { return child(name).withText(xmlvalue::digitsToInt64); }

double XmlNode::readDouble(std::string_view name) const
{
    return child(name).withText(xmlvalue::toDouble).value_or(0.0);
}

Currency XmlNode::readCurrency(std::string_view name) const
{
    return child(name).withText(xmlvalue::toCurrency).value_or(Currency());
}

TDateTime XmlNode::readDate(std::string_view name) const { return child(name).withText(xmlvalue::toDate); }

TDateTime XmlNode::readDateTime(std::string_view name) const { return child(name).withText(xmlvalue::toDateTime); }

TDateTime XmlNode::readTime(std::string_view name) const { return child(name).withText(xmlvalue::toTime); }

// ------------------------------------------------------------------------------ XmlChildren

namespace {

// Spreads the names of a group's fields well enough from their length and three letters.
inline std::uint32_t nameHash(const char* s, std::size_t n)
{
    const auto c = [s](std::size_t i) { return std::uint32_t(static_cast<unsigned char>(s[i])); };
    std::uint32_t h = std::uint32_t(n);
    h = h * 31 + c(0);
    h = h * 31 + c(n / 2);
    h = h * 31 + c(n - 1);
    return (h * 0x9E3779B1u) >> 16;
}

// Names are short: compared here rather than through a call.
inline bool sameChars(const char* a, const char* b, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i)
        if (a[i] != b[i]) return false;
    return true;
}

} // namespace

XmlChildren::XmlChildren(XmlNode parent) : parent_(parent)
{
    if (!parent_) return;
    std::size_t count = 0;
    for (xmlNode* c = parent_.raw()->children; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE && ++count > kMaxSlots / 2) return;  // walked instead
    std::size_t size = 8;
    while (size < 2 * count) size *= 2;
    for (std::size_t i = 0; i < size; ++i) slots_[i].node = nullptr;
    mask_ = size - 1;
    for (xmlNode* c = parent_.raw()->children; c; c = c->next) {
        if (c->type != XML_ELEMENT_NODE || !c->name) continue;
        const char* name = reinterpret_cast<const char*>(c->name);
        const std::size_t length = std::strlen(name);
        if (length == 0 || length > UINT32_MAX) continue;
        const std::uint32_t hash = nameHash(name, length);
        std::size_t i = hash & mask_;
        while (slots_[i].node && !(slots_[i].hash == hash && slots_[i].length == length
                                   && sameChars(slots_[i].name, name, length)))
            i = (i + 1) & mask_;
        if (!slots_[i].node)  // a later namesake is not kept
            slots_[i] = Slot{name, hash, std::uint32_t(length), c};
    }
}

XmlNode XmlChildren::child(std::string_view name) const
{
    if (mask_ == 0 || name.empty()) return parent_.child(name);
    const std::uint32_t hash = nameHash(name.data(), name.size());
    for (std::size_t i = hash & mask_; slots_[i].node; i = (i + 1) & mask_) {
        const Slot& s = slots_[i];
        if (s.hash == hash && s.length == name.size() && sameChars(s.name, name.data(), name.size()))
            return XmlNode(s.node);
    }
    return {};
}

std::vector<XmlNode> XmlChildren::children(std::string_view name) const
{
    // Most repeatable groups are absent: the table says so without a walk.
    if (mask_ != 0 && !name.empty() && !child(name)) return {};
    return parent_.children(name);
}

// ------------------------------------------------------------------------------ XmlDocument

struct XmlParserDict {
    std::mutex use;   // taken to parse into it, and to free or add to a document that shares it
};

namespace {

// A document freed: one that shares a thread's dictionary looks its names up in it (to tell
// them from its own texts) while that thread may be adding to it, so it does so under the
// dictionary's lock.
void freeDocument(xmlDocPtr doc, const std::shared_ptr<XmlParserDict>& dict)
{
    if (!doc)
        return;
    if (!dict) {
        xmlFreeDoc(doc);
        return;
    }
    std::lock_guard use(dict->use);
    xmlFreeDoc(doc);
}

} // namespace

XmlDocument::XmlDocument() = default;

XmlDocument::~XmlDocument() { freeDocument(doc_, dict_); }

XmlDocument::XmlDocument(XmlDocument&& o) noexcept : doc_(o.doc_), dict_(std::move(o.dict_)) { o.doc_ = nullptr; }

XmlDocument& XmlDocument::operator=(XmlDocument&& o) noexcept
{
    if (this != &o) {
        freeDocument(doc_, dict_);
        doc_ = o.doc_;
        dict_ = std::move(o.dict_);
        o.doc_ = nullptr;
    }
    return *this;
}

namespace {

const char* const kEntidades =
    "o XML declara entidades (<!ENTITY>), o que não é aceito: use o documento como foi emitido, sem alterações";

std::string textoGrande(const XmlLimits& limits)
{
    return "o XML tem um texto maior que " + sizeText(limits.maxTextBytes) + ", o que não é aceito";
}

// What is refused before any parsing: input above the limit, and any that declares entities.
void refuseUnsafeInput(std::string_view bytes, const XmlLimits& limits)
{
    if (bytes.size() > limits.maxBytes || bytes.size() > size_t(INT32_MAX))
        throw XmlError("o XML tem " + sizeText(bytes.size(), true) + " e passa do limite de " +
                       sizeText(std::min<std::uintmax_t>(limits.maxBytes, INT32_MAX)) +
                       " para este tipo de documento: confira se é o arquivo certo");
    if (declaresEntities(bytes)) throw XmlError(kEntidades);
}

// What the parser found wrong, in the user's words (libxml2's own text is English).
std::string motivoDoLeitor(int code)
{
    switch (code) {
    case XML_ERR_DOCUMENT_EMPTY: return "o documento está vazio";
    case XML_ERR_DOCUMENT_START: return "o texto não começa como um XML";
    case XML_ERR_DOCUMENT_END: return "há conteúdo depois do fim do documento";
    case XML_ERR_TAG_NAME_MISMATCH: return "uma marca foi fechada com outro nome";
    case XML_ERR_TAG_NOT_FINISHED: return "o documento termina antes de fechar uma marca (está incompleto)";
    case XML_ERR_LTSLASH_REQUIRED: return "falta o fechamento de uma marca";
    case XML_ERR_GT_REQUIRED: return "falta o sinal \">\" de uma marca";
    case XML_ERR_NAME_REQUIRED: return "falta o nome de uma marca";
    case XML_ERR_UNDECLARED_ENTITY:
    case XML_WAR_UNDECLARED_ENTITY: return "há uma entidade (&...;) que não foi declarada";
    case XML_ERR_ENTITYREF_SEMICOL_MISSING: return "há um \"&\" que não forma uma entidade (escreva &amp;)";
    case XML_ERR_INVALID_CHAR:
    case XML_ERR_INVALID_CHARREF: return "há um caractere que não é permitido em XML";
    case XML_ERR_INVALID_ENCODING:
    case XML_ERR_UNSUPPORTED_ENCODING:
    case XML_ERR_UNKNOWN_ENCODING: return "a codificação dos caracteres não é válida";
    case XML_ERR_ATTRIBUTE_REDEFINED: return "um atributo aparece duas vezes na mesma marca";
    case XML_ERR_ATTRIBUTE_NOT_STARTED:
    case XML_ERR_ATTRIBUTE_WITHOUT_VALUE:
    case XML_ERR_LT_IN_ATTRIBUTE:
    case XML_ERR_STRING_NOT_STARTED:
    case XML_ERR_STRING_NOT_CLOSED: return "um atributo está mal escrito";
    case XML_ERR_RESERVED_XML_NAME: return "a declaração <?xml ...?> não está no início do documento";
    case XML_ERR_NS_DECL_ERROR: return "a declaração de um espaço de nomes não é válida";
    case XML_ERR_NO_MEMORY: return "não houve memória para lê-lo";
    case XML_ERR_COMMENT_NOT_FINISHED: return "um comentário (<!-- ... -->) não foi fechado";
    case XML_ERR_PI_NOT_FINISHED: return "uma instrução <? ... ?> não foi fechada";
    case XML_ERR_CDATA_NOT_FINISHED: return "um bloco <![CDATA[ ... ]]> não foi fechado";
    default: return "o texto não segue a estrutura de um XML (erro " + std::to_string(code) + " do leitor)";
    }
}

// The parser refuses one comment, processing instruction, CDATA section or name longer than
// its own limit (the huge-document mode, which would lift it, stays off): its own text says so,
// under whichever code it is reported.
const char* const kTrechoGrande =
    "o XML tem um comentário, bloco CDATA ou instrução maior que o leitor aceita (10 MB em um só trecho); "
    "use o documento como foi emitido";

bool passaDoLimiteDoLeitor(const xmlError& err, std::size_t tamanho)
{
    if (tamanho <= XML_MAX_TEXT_LENGTH || !err.message) return false;
    const std::string_view m(err.message);
    return m.find("too big") != std::string_view::npos || m.find("too long") != std::string_view::npos ||
           m.find("Huge input lookup") != std::string_view::npos || err.code == XML_ERR_NO_MEMORY ||
           err.code == XML_ERR_INTERNAL_ERROR;
}

// A thread's parser context, used again for every document the thread reads: no context and no
// dictionary is made or freed for a document (their set-up and release take the parser
// library's one global lock, where threads that read documents at once would wait on each
// other). Its dictionary keeps the names (and the short texts the parser interns) read so far
// once: the thread's documents share it, each holding it so that a document may outlive the
// context and the thread (the hold is a count the library changes under that lock, an instant
// when the document is read and when it is freed). The dictionary is started again, with a new
// context, once it holds more than a few documents' worth of names; the old one lives while a
// document holds it.
class ThreadParser {
public:
    ThreadParser() = default;
    ThreadParser(const ThreadParser&) = delete;
    ThreadParser& operator=(const ThreadParser&) = delete;
    ~ThreadParser() { release(); }
    // The context, with the share of its dictionary the documents it reads keep.
    xmlParserCtxtPtr context()
    {
        constexpr std::size_t kMostNames = 4096;
        if (ctxt_ && ctxt_->dict && static_cast<std::size_t>(xmlDictSize(ctxt_->dict)) > kMostNames)
            release();
        if (!ctxt_) {
            ctxt_ = xmlNewParserCtxt();
            if (ctxt_)
                dict_ = std::make_shared<XmlParserDict>();
        }
        return ctxt_;
    }
    const std::shared_ptr<XmlParserDict>& dict() const { return dict_; }

private:
    void release()
    {
        if (ctxt_) {
            std::lock_guard use(dict_->use);
            xmlFreeParserCtxt(ctxt_);
        }
        ctxt_ = nullptr;
        dict_.reset();
    }
    xmlParserCtxtPtr ctxt_ = nullptr;
    std::shared_ptr<XmlParserDict> dict_;
};

} // namespace

// No network, no DTD loading, no entity substitution; parser messages are collected instead
// of printed. The names a document reads are kept in its thread's dictionary (see ThreadParser),
// which also lets the compact documents keep their short texts inside their nodes.
constexpr int kParseOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

XmlDocument XmlDocument::parse(std::string_view bytes, const XmlLimits& limits)
{
    return parseWith(bytes, limits, kParseOptions);
}

XmlDocument XmlDocument::parseCompact(std::string_view bytes, const XmlLimits& limits)
{
    return parseWith(bytes, limits, kParseOptions | XML_PARSE_COMPACT);
}

XmlDocument XmlDocument::parseWith(std::string_view bytes, const XmlLimits& limits, int options)
{
    refuseUnsafeInput(bytes, limits);

    // The parser's globals are set up once, before any thread parses: its own set-up is not safe
    // to run from two threads at once (the server and the month's files read XML on several).
    static std::once_flag parserReady;
    std::call_once(parserReady, [] { xmlInitParser(); });
    thread_local ThreadParser parser;
    xmlParserCtxtPtr ctxt = parser.context();
    if (!ctxt) throw XmlError("memória insuficiente para ler o XML");
    const std::shared_ptr<XmlParserDict> dict = parser.dict();
    xmlDocPtr doc = nullptr;
    {
        std::lock_guard use(dict->use);
        doc = xmlCtxtReadMemory(ctxt, bytes.data(), int(bytes.size()), nullptr, nullptr, options);
    }
    std::string message;
    int line = 0;
    bool wellFormed = ctxt->wellFormed != 0;
    if (!doc || !wellFormed) {
        const xmlError* err = xmlCtxtGetLastError(ctxt);
        if (err && err->code != XML_ERR_OK) {
            message = passaDoLimiteDoLeitor(*err, bytes.size()) ? kTrechoGrande : motivoDoLeitor(err->code);
            line = err->line;
        }
    }
    if (!doc || !wellFormed) {
        freeDocument(doc, dict);
        if (message.empty()) message = bytes.empty() ? "o documento está vazio" : "o texto não segue a estrutura de um XML";
        throw XmlError("o XML não é válido" + (line > 0 ? " na linha " + std::to_string(line) : std::string()) + ": " +
                       message);
    }
    if (doc->intSubset && (doc->intSubset->entities || doc->intSubset->pentities)) {
        freeDocument(doc, dict);
        throw XmlError(kEntidades);
    }
    // No text can be longer than the input, so small inputs skip the walk.
    if (bytes.size() > limits.maxTextBytes && hasOversizedText(doc->children, limits.maxTextBytes)) {
        freeDocument(doc, dict);
        throw XmlError(textoGrande(limits));
    }
    XmlDocument result;
    result.doc_ = doc;
    result.dict_ = dict;
    return result;
}

XmlDocument XmlDocument::parseFile(const std::filesystem::path& path, const XmlLimits& limits)
{
    const std::string nome = path.string();
    std::string bytes;
    try {
        bytes = readRegularFile(path, limits.maxBytes);
    } catch (const NotARegularFileError& e) {
        throw XmlError("o arquivo XML " + nome + " não pode ser lido: " + e.reason());
    } catch (const FileTooLargeError& e) {
        throw XmlError(e.what());
    } catch (const std::system_error& e) {
        const std::error_code c = e.code();
        throw XmlError("o arquivo XML " + nome + " não pode ser lido: " +
                       (c == std::errc::permission_denied || c == std::errc::operation_not_permitted
                            ? std::string("não há permissão para lê-lo")
                            : "houve um erro de leitura do disco (código " + std::to_string(c.value()) + ")"));
    }
    return parse(bytes, limits);
}

XmlNode XmlDocument::root() const
{
    return doc_ ? XmlNode(xmlDocGetRootElement(doc_)) : XmlNode();
}

XmlNode XmlDocument::appendParsed(XmlNode parent, std::string_view fragment, const XmlLimits& limits)
{
    xmlNodePtr at = parent.raw();
    if (!doc_ || !at || at->doc != doc_ || at->type != XML_ELEMENT_NODE)
        throw XmlError("trecho de XML acrescentado fora de um elemento do seu documento");
    refuseUnsafeInput(fragment, limits);
    // The fragment's names go into the document's dictionary, which its thread may be adding to.
    std::unique_lock<std::mutex> use;
    if (dict_) use = std::unique_lock<std::mutex>(dict_->use);
    xmlNodePtr list = nullptr;
    const xmlParserErrors rc = xmlParseInNodeContext(at, fragment.data(), int(fragment.size()), kParseOptions, &list);
    if (rc != XML_ERR_OK) {
        if (list) xmlFreeNodeList(list);
        throw XmlError("um trecho do XML não é válido: " + motivoDoLeitor(int(rc)));
    }
    if (fragment.size() > limits.maxTextBytes && hasOversizedText(list, limits.maxTextBytes)) {
        xmlFreeNodeList(list);
        throw XmlError(textoGrande(limits));
    }
    xmlNodePtr first = nullptr;
    for (xmlNodePtr n = list; n && !first; n = n->next)
        if (n->type == XML_ELEMENT_NODE) first = n;
    if (list) xmlAddChildList(at, list);
    return XmlNode(first);
}

// --------------------------------------------------------------------------------- values

std::string_view xmlRootLocalName(std::string_view t)
{
    if (t.substr(0, 3) == "\xEF\xBB\xBF")
        t.remove_prefix(3);
    while (true) {
        const std::size_t i = t.find_first_not_of(" \t\r\n");
        if (i == std::string_view::npos)
            return {};
        t.remove_prefix(i);
        // Just past the first `fecho` from `de` on (npos when there is none).
        auto apos = [&t](std::string_view fecho, std::size_t de) {
            const std::size_t e = t.find(fecho, de);
            return e == std::string_view::npos ? e : e + fecho.size();
        };
        std::size_t fim;
        if (t.substr(0, 4) == "<!--")
            fim = apos("-->", 4);
        else if (t.substr(0, 2) == "<?")
            fim = apos("?>", 2);
        else if (t.substr(0, 2) == "<!") {
            // A document type, with or without an internal subset.
            const std::size_t colchete = t.find('[');
            fim = colchete < t.find('>') ? apos("]>", colchete) : apos(">", 2);
        } else
            break;
        if (fim == std::string_view::npos)
            return {};
        t.remove_prefix(fim);
    }
    if (t.empty() || t[0] != '<')
        return {};
    t.remove_prefix(1);
    const std::string_view nome = t.substr(0, t.find_first_of(" \t\r\n/>"));
    const std::size_t doisPontos = nome.rfind(':');
    return doisPontos == std::string_view::npos ? nome : nome.substr(doisPontos + 1);
}

namespace xmlvalue {

namespace {

std::string_view trimmedView(std::string_view t)
{
    size_t b = 0, e = t.size();
    while (b < e && static_cast<unsigned char>(t[b]) <= ' ') ++b;
    while (e > b && static_cast<unsigned char>(t[e - 1]) <= ' ') --e;
    return t.substr(b, e - b);
}

} // namespace

std::string trim(std::string_view t) { return std::string(trimmedView(t)); }

int64_t digitsToInt64(std::string_view t)
{
    int64_t v = 0;
    bool any = false;
    for (char c : t) {
        if (c < '0' || c > '9') continue;
        any = true;
        if (v > (INT64_MAX - (c - '0')) / 10) return 0;
        v = v * 10 + (c - '0');
    }
    return any ? v : 0;
}

int32_t digitsToInt(std::string_view t)
{
    int64_t v = 0;
    for (char c : t) {
        if (c < '0' || c > '9') continue;
        v = v * 10 + (c - '0');
        if (v > INT32_MAX) return 0;
    }
    return int32_t(v);
}

namespace {

// Whether the text has no "," and at most one ".", so that normaliseDecimal leaves it as it is.
bool plainDecimal(std::string_view t)
{
    bool point = false;
    for (char c : t) {
        if (c == ',') return false;
        if (c == '.') {
            if (point) return false;
            point = true;
        }
    }
    return true;
}

std::optional<double> fromChars(std::string_view t)
{
    if (t.empty()) return std::nullopt;
    const char* b = t.data();
    const char* e = b + t.size();
    if (*b == '+') ++b;
    double v = 0;
    auto [p, ec] = std::from_chars(b, e, v);
    if (ec != std::errc() || p != e) return std::nullopt;
    return v;
}

// An amount written the usual way (an optional sign, digits and one "." or ","), read exactly
// without copying the text; anything else is left to the general reading.
std::optional<Currency> plainCurrency(std::string_view t, bool& outOfRange)
{
    int64_t raw = 0;
    switch (qv::readAmount(t, '.', ',', raw)) {
    case qv::AmountRead::Ok: return Currency::fromRaw(raw);
    case qv::AmountRead::OutOfRange: outOfRange = true; return std::nullopt;
    case qv::AmountRead::Invalid: break;
    }
    return std::nullopt;
}

} // namespace

std::optional<double> toDouble(std::string_view text)
{
    const std::string_view trimmed = trimmedView(text);
    // Short plain decimals are read exactly by one division; the rest where they are, or
    // after collapsing their separators.
    qv::ShortDecimal d;
    if (qv::readShortDecimal(trimmed, '.', d) && d.whole + d.places <= 15) return qv::shortDecimalToDouble(d);
    if (plainDecimal(trimmed)) return fromChars(trimmed);
    return fromChars(normaliseDecimal(trimmed));
}

std::optional<Currency> toCurrency(std::string_view text)
{
    const std::string_view trimmed = trimmedView(text);
    if (trimmed.empty()) return std::nullopt;
    bool outOfRange = false;
    if (auto plain = plainCurrency(trimmed, outOfRange)) return plain;
    if (outOfRange) return std::nullopt;
    std::string t = normaliseDecimal(trimmed);
    if (t.empty()) return std::nullopt;
    try {
        return Currency::parse(t);
    } catch (const std::invalid_argument&) {
        // Exponent forms and the like: through the floating-point value.
    } catch (const CurrencyOverflow&) {
        // beyond what money holds: nothing, as for any unreadable text; the caller decides what that means
        return std::nullopt;
    }
    auto d = toDouble(t);
    if (!d) return std::nullopt;
    try {
        return Currency::fromDouble(*d);
    } catch (const std::exception&) {
        // the same: a figure money cannot hold gives nothing, as an unreadable text does
        return std::nullopt;
    }
}

TDateTime toDate(std::string_view text)
{
    std::string t = trim(text);
    if (t.empty()) return 0;
    bool ok = t.size() >= 10 && t[4] == '-' && t[7] == '-';
    int y = numberAt(t, 0, 4, ok), m = numberAt(t, 5, 2, ok), d = numberAt(t, 8, 2, ok);
    if (ok && t.size() != 10) ok = false;
    if (!ok) throw XmlValueError("'" + t + "' is not a valid date");
    if (y == 0) return 0;
    auto v = tryEncodeDate(y, m, d);
    if (!v) throw XmlValueError("'" + t + "' is not a valid date");
    return *v;
}

TDateTime toDateTime(std::string_view text)
{
    std::string t = trim(text);
    if (t.empty()) return 0;
    bool ok = t.size() >= 10 && t[4] == '-' && t[7] == '-';
    int y = numberAt(t, 0, 4, ok), m = numberAt(t, 5, 2, ok), d = numberAt(t, 8, 2, ok);
    int hh = 0, mm = 0, ss = 0;
    if (ok && t.size() > 10) {
        ok = (t[10] == 'T' || t[10] == ' ') && t.size() >= 16 && t[13] == ':';
        hh = numberAt(t, 11, 2, ok);
        mm = numberAt(t, 14, 2, ok);
        size_t pos = 16;
        if (ok && pos < t.size() && t[pos] == ':') {
            ss = numberAt(t, 17, 2, ok);
            pos = 19;
        }
        if (ok && pos < t.size() && t[pos] == '.') {
            ++pos;
            while (digitAt(t, pos)) ++pos;
        }
        if (ok && pos < t.size()) {
            // Zone: "Z" or a sign with hh:mm; read for its form and then dropped.
            if (t[pos] == 'Z' && pos + 1 == t.size()) {
            } else if ((t[pos] == '+' || t[pos] == '-') && t.size() == pos + 6 && t[pos + 3] == ':') {
                numberAt(t, pos + 1, 2, ok);
                numberAt(t, pos + 4, 2, ok);
            } else {
                ok = false;
            }
        }
    }
    if (!ok) throw XmlValueError("'" + t + "' is not a valid date and time");
    if (y == 0) return 0;
    auto date = tryEncodeDate(y, m, d);
    if (!date || !isValidTime(hh, mm, ss)) throw XmlValueError("'" + t + "' is not a valid date and time");
    return *date + encodeTime(hh, mm, ss);
}

TDateTime toTime(std::string_view text)
{
    std::string t = trim(text);
    if (t.empty()) return 0;
    bool ok = true;
    int hh = numberAt(t, 0, 2, ok);
    int mm = numberAt(t, 3, 2, ok);
    if (!ok) throw XmlValueError("'" + t + "' is not a valid time");
    bool okS = true;
    int ss = numberAt(t, 6, 2, okS);
    if (!okS) ss = 0;
    if (!isValidTime(hh, mm, ss)) throw XmlValueError("'" + t + "' is not a valid time");
    return encodeTime(hh, mm, ss);
}

namespace {

struct NamedReference {
    std::string_view name;
    std::string_view utf8;
};

constexpr NamedReference kReferences[] = {
    {"amp", "&"}, {"lt", "<"}, {"gt", ">"}, {"quot", "\""}, {"apos", "'"}, {"nbsp", "\xC2\xA0"},
    {"Aacute", "Á"}, {"aacute", "á"}, {"Agrave", "À"}, {"agrave", "à"}, {"Acirc", "Â"}, {"acirc", "â"},
    {"Atilde", "Ã"}, {"atilde", "ã"}, {"Auml", "Ä"}, {"auml", "ä"}, {"Eacute", "É"}, {"eacute", "é"},
    {"Egrave", "È"}, {"egrave", "è"}, {"Ecirc", "Ê"}, {"ecirc", "ê"}, {"Euml", "Ë"}, {"euml", "ë"},
    {"Iacute", "Í"}, {"iacute", "í"}, {"Igrave", "Ì"}, {"igrave", "ì"}, {"Icirc", "Î"}, {"icirc", "î"},
    {"Iuml", "Ï"}, {"iuml", "ï"}, {"Oacute", "Ó"}, {"oacute", "ó"}, {"Ograve", "Ò"}, {"ograve", "ò"},
    {"Ocirc", "Ô"}, {"ocirc", "ô"}, {"Otilde", "Õ"}, {"otilde", "õ"}, {"Ouml", "Ö"}, {"ouml", "ö"},
    {"Uacute", "Ú"}, {"uacute", "ú"}, {"Ugrave", "Ù"}, {"ugrave", "ù"}, {"Ucirc", "Û"}, {"ucirc", "û"},
    {"Uuml", "Ü"}, {"uuml", "ü"}, {"Ccedil", "Ç"}, {"ccedil", "ç"}, {"Ntilde", "Ñ"}, {"ntilde", "ñ"},
    {"ordf", "ª"}, {"ordm", "º"}, {"deg", "°"}, {"sect", "§"},
};

void appendUtf8(std::string& out, uint32_t cp)
{
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

} // namespace

std::string decodeReferences(std::string_view t)
{
    if (t.find('&') == std::string_view::npos) return std::string(t);
    std::string out;
    out.reserve(t.size());
    size_t i = 0;
    while (i < t.size()) {
        if (t[i] != '&') { out += t[i++]; continue; }
        size_t semi = t.find(';', i + 1);
        if (semi == std::string_view::npos || semi - i > 12) { out += t[i++]; continue; }
        std::string_view name = t.substr(i + 1, semi - i - 1);
        bool done = false;
        if (name.size() >= 2 && name[0] == '#') {
            uint32_t cp = 0;
            bool hex = name[1] == 'x' || name[1] == 'X';
            std::string_view digits = name.substr(hex ? 2 : 1);
            auto [p, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), cp, hex ? 16 : 10);
            if (!digits.empty() && ec == std::errc() && p == digits.data() + digits.size() && cp > 0
                && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF)) {
                appendUtf8(out, cp);
                done = true;
            }
        } else {
            for (const auto& r : kReferences)
                if (r.name == name) { out += r.utf8; done = true; break; }
        }
        if (done) {
            i = semi + 1;
        } else {
            out += t[i++];
        }
    }
    return out;
}

} // namespace xmlvalue

} // namespace qv
