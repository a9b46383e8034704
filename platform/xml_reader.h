// Read-only XML layer over libxml2: a parsed document, light node handles with look-up by
// local name (any namespace prefix), and typed reads of element text. The one change a
// document takes is content parsed onto the end of one of its elements.
//
// Parsing never touches the network, loads no external DTD, expands no entity and refuses
// any document that declares entities, as well as input above a size limit. A failed parse
// throws XmlError with the parser's message and line.
#pragma once

#include "currency.h"
#include "datetime.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

struct _xmlNode;
struct _xmlDoc;

namespace qv {

class XmlError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A text that cannot be converted to the requested type (a date that does not exist, ...).
class XmlValueError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// The dictionary of names a thread's parsed documents share, with the lock its uses take.
struct XmlParserDict;

struct XmlLimits {
    // Largest input accepted, in bytes.
    std::size_t maxBytes = std::size_t(64) << 20;
    // Longest text of one node or attribute value, in bytes.
    std::size_t maxTextBytes = std::size_t(1) << 20;
};

// Non-owning handle to an element (or no element). Valid while its document lives.
class XmlNode {
public:
    XmlNode() = default;
    explicit XmlNode(_xmlNode* node) : node_(node) {}

    explicit operator bool() const { return node_ != nullptr; }
    bool isNull() const { return node_ == nullptr; }
    _xmlNode* raw() const { return node_; }

    // Name without any namespace prefix, and the prefix itself ("" when none).
    std::string_view localName() const;
    std::string_view prefix() const;
    std::string_view namespaceUri() const;

    // Child elements. Names compare exactly (letter case counts) against the local name,
    // whatever namespace or prefix the child has.
    XmlNode child(std::string_view name) const;
    std::vector<XmlNode> children(std::string_view name) const;
    std::vector<XmlNode> elements() const;          // every child element
    XmlNode firstElement() const;
    XmlNode nextElement() const;                    // next sibling element
    XmlNode nextElement(std::string_view name) const;
    XmlNode parent() const;
    // First element of that name below this one, depth first, in document order.
    XmlNode descendant(std::string_view name) const;

    // Text of every text and CDATA node below this element, concatenated.
    std::string text() const;
    // text() with blanks, line breaks and other control characters removed at both ends.
    std::string trimmedText() const;
    // text() without a copy when the element holds a single text or CDATA node (the usual
    // case), otherwise gathered into `scratch`; untrimmed. For values converted at once.
    std::string_view textView(std::string& scratch) const;
    // f applied to textView(): a conversion of the text that trims it itself.
    template <class F>
    auto withText(F f) const
    {
        std::string scratch;
        return f(textView(scratch));
    }

    bool hasAttribute(std::string_view name) const;
    // Attribute value by local name ("" when missing), untrimmed.
    std::string attribute(std::string_view name) const;
    int attributeCount() const;

    // The element and its content serialised as XML text.
    std::string outerXml() const;
    // The element and its content in canonical form (XML canonicalization 1.0, comments
    // left out) as a signature verifier digests a referenced element: the namespaces in scope
    // declared on it, attributes in canonical order, empty elements written as start and end tags.
    std::string canonicalXml() const;

    // Typed reads of a child element's trimmed text (see the free functions below). A
    // missing child reads as "" / 0 / date 0.
    std::string readText(std::string_view name) const;
    int32_t readInt(std::string_view name) const;
    int64_t readInt64(std::string_view name) const;
    double readDouble(std::string_view name) const;
    Currency readCurrency(std::string_view name) const;
    TDateTime readDate(std::string_view name) const;
    TDateTime readDateTime(std::string_view name) const;
    TDateTime readTime(std::string_view name) const;

private:
    _xmlNode* node_ = nullptr;
};

// The child elements of one element gathered in a single pass over them, for a reader that
// looks up many children of the same element by name (a group of a fiscal document asks for
// dozens of optional fields, most of them absent): each look-up then probes a small table
// instead of walking the siblings. As with XmlNode::child, the first child of a name is the one
// found. An element with more children than the table holds is looked up by walking them.
// Valid while its document lives; meant to live on the stack for the reading of one element.
class XmlChildren {
public:
    explicit XmlChildren(XmlNode parent);
    XmlChildren(const XmlChildren&) = delete;
    XmlChildren& operator=(const XmlChildren&) = delete;

    explicit operator bool() const { return bool(parent_); }
    XmlNode node() const { return parent_; }
    std::string_view localName() const { return parent_.localName(); }

    XmlNode child(std::string_view name) const;
    std::vector<XmlNode> children(std::string_view name) const;
    std::string readText(std::string_view name) const { return child(name).trimmedText(); }

private:
    static constexpr std::size_t kMaxSlots = 64;  // at most half full: 32 distinct names

    struct Slot {
        const char* name;
        std::uint32_t hash;
        std::uint32_t length;
        _xmlNode* node;  // null: free
    };

    XmlNode parent_;
    std::size_t mask_ = 0;  // slots in use minus one; 0 when the children are walked instead
    Slot slots_[kMaxSlots];
};

class XmlDocument {
public:
    XmlDocument();
    ~XmlDocument();
    XmlDocument(XmlDocument&&) noexcept;
    XmlDocument& operator=(XmlDocument&&) noexcept;
    XmlDocument(const XmlDocument&) = delete;
    XmlDocument& operator=(const XmlDocument&) = delete;

    // Throws XmlError for malformed, oversized or entity-declaring input.
    static XmlDocument parse(std::string_view bytes, const XmlLimits& limits = {});
    // The same, with short texts kept inside their nodes (fewer allocations to make and free):
    // for a large tree that is read at once and dropped.
    static XmlDocument parseCompact(std::string_view bytes, const XmlLimits& limits = {});
    static XmlDocument parseFile(const std::filesystem::path& path, const XmlLimits& limits = {});

    bool empty() const { return doc_ == nullptr; }
    XmlNode root() const;
    _xmlDoc* raw() const { return doc_; }

    // For a document put together in pieces (the stand-in's signed documents, whose signature
    // is written once the signed element was read): `fragment`, well-formed content in the
    // scope of `parent` (an element of this document, whose namespaces it inherits), parsed
    // with the same protections and limits as a document and added after the parent's last
    // child. The tree is then the one parsing the whole text would give. Returns the first
    // element added; throws XmlError for a malformed or oversized fragment, leaving the
    // document as it was.
    XmlNode appendParsed(XmlNode parent, std::string_view fragment, const XmlLimits& limits = {});

private:
    static XmlDocument parseWith(std::string_view bytes, const XmlLimits& limits, int options);
    _xmlDoc* doc_ = nullptr;
    std::shared_ptr<XmlParserDict> dict_;   // the thread's dictionary the document's names are in
};

// The local name of the root element of an XML text, found without parsing the document: what
// follows a byte-order mark, blanks, the declaration, comments, processing instructions and a
// document type. Empty when the text does not go on with an element. For formats that come as
// XML or as plain text, to tell them apart by the root element.
std::string_view xmlRootLocalName(std::string_view text);

// Conversions of element text, shared by every reader of fiscal and office documents.
namespace xmlvalue {

// Removes characters up to and including the blank (controls, line breaks) at both ends.
std::string trim(std::string_view text);
// The digits of the text taken together (every other character, a sign included, dropped);
// 0 when there is none or the number does not fit.
int32_t digitsToInt(std::string_view text);
int64_t digitsToInt64(std::string_view text);
// A decimal written with "." or "," as separator; when several separators occur all but the
// last are dropped. Nothing for an empty or unreadable text.
std::optional<double> toDouble(std::string_view text);
// The same, exact to four decimals (more decimals round half to even). Nothing when unreadable.
std::optional<Currency> toCurrency(std::string_view text);
// "YYYY-MM-DD": 0 for an empty text or year 0000; XmlValueError for anything else invalid.
TDateTime toDate(std::string_view text);
// "YYYY-MM-DDThh:mm:ss[.fff][Z|±hh:mm]" (a blank may stand for "T"): date and clock time as
// written; offset and fraction dropped. 0 when empty; XmlValueError when invalid.
TDateTime toDateTime(std::string_view text);
// "hh:mm:ss" from characters 1-2, 4-5 and 7-8; seconds 0 when unreadable; 0 when empty;
// XmlValueError when hours or minutes are unreadable.
TDateTime toTime(std::string_view text);
// Decodes character references still present in a text ("&amp;" left after parsing a
// double-escaped value): common named references and numeric ones; others stay as written.
std::string decodeReferences(std::string_view text);

} // namespace xmlvalue

} // namespace qv
