/*
 * Builds XML by appending to one string, in call order, with nothing written ever revisited. open
 * pushes a name on a stack and close pops it, so end tags match their start tags; str and release
 * refuse to hand out the text while the stack is not empty. Values given to leaf, text and open's
 * attributes are escaped, while names and the input of raw go in unchanged and must already be
 * valid XML.
 */
#include "xml_writer.h"

#include <stdexcept>

namespace qv {

XmlWriter::XmlWriter(bool declaration)
{
    if (declaration)
        out_ = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
}

namespace {

// Appends the text escaped: &, <, >, " and ' as references, the control characters XML 1.0 does
// not allow dropped, runs of plain characters copied whole.
void appendEscaped(std::string& out, std::string_view text)
{
    // text[run, i) is the stretch not yet copied. For "A&B" the "&" at index 1 flushes "A", adds
    // the reference and sets run to 2; the tail "B" is copied after the loop.
    std::size_t run = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const char* reference = nullptr;
        switch (c) {
        case '&': reference = "&amp;"; break;
        case '<': reference = "&lt;"; break;
        case '>': reference = "&gt;"; break;
        case '"': reference = "&quot;"; break;
        case '\'': reference = "&#39;"; break;
        default:
            // The cast keeps UTF-8 bytes from 0x80 up: as a signed char they would be negative and
            // be dropped as control characters.
            if (static_cast<unsigned char>(c) >= 0x20 || c == '\t' || c == '\n' || c == '\r')
                continue;
        }
        out.append(text.data() + run, i - run);
        if (reference)
            out += reference;
        // Also reached with no reference, for a forbidden control character: moving run past it is
        // what drops it.
        run = i + 1;
    }
    out.append(text.data() + run, text.size() - run);
}

} // namespace

std::string XmlWriter::escape(std::string_view text)
{
    std::string r;
    r.reserve(text.size());
    appendEscaped(r, text);
    return r;
}

std::string XmlWriter::cdata(std::string_view text)
{
    std::string r = "<![CDATA[";
    // Twelve is the opening marker (9 characters) plus the closing one (3); a split section needs
    // more and lets the string grow.
    r.reserve(text.size() + 12);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r') continue;
        // "]]>" would end the section: the ">" goes into a new one.
        if (c == '>' && r.size() >= 2 && r.compare(r.size() - 2, 2, "]]") == 0) r += "]]><![CDATA[";
        r += c;
    }
    r += "]]>";
    return r;
}

// Goes through element because leaf would escape the section's own markers. An empty value still
// writes the element, with an empty section in it.
XmlWriter& XmlWriter::cdataLeaf(std::string_view name, std::string_view value) { return element(name, cdata(value)); }

XmlWriter& XmlWriter::element(std::string_view name, std::string_view content)
{
    out_ += '<';
    out_ += name;
    out_ += '>';
    out_ += content;
    out_ += "</";
    out_ += name;
    out_ += '>';
    return *this;
}

XmlWriter& XmlWriter::open(std::string_view name, const std::vector<std::pair<std::string, std::string>>& attributes)
{
    out_ += '<';
    out_ += name;
    for (const auto& [k, v] : attributes) {
        out_ += ' ';
        out_ += k;
        out_ += "=\"";
        appendEscaped(out_, v);
        out_ += '"';
    }
    out_ += '>';
    // Keeps a copy of the name, so the caller's view need not last until close().
    open_.emplace_back(name);
    return *this;
}

XmlWriter& XmlWriter::close()
{
    if (open_.empty())
        throw std::logic_error("XmlWriter: no element to close");
    out_ += "</";
    out_ += open_.back();
    out_ += '>';
    open_.pop_back();
    return *this;
}

XmlWriter& XmlWriter::leaf(std::string_view name, std::string_view value)
{
    out_ += '<';
    out_ += name;
    out_ += '>';
    appendEscaped(out_, value);
    out_ += "</";
    out_ += name;
    out_ += '>';
    return *this;
}

XmlWriter& XmlWriter::leafIfAny(std::string_view name, std::string_view value)
{
    // Only a zero-length value is skipped; a single blank is still written.
    if (!value.empty())
        leaf(name, value);
    return *this;
}

XmlWriter& XmlWriter::text(std::string_view value)
{
    appendEscaped(out_, value);
    return *this;
}

XmlWriter& XmlWriter::raw(std::string_view xml)
{
    out_ += xml;
    return *this;
}

const std::string& XmlWriter::str() const
{
    if (!open_.empty())
        throw std::logic_error("XmlWriter: element <" + open_.back() + "> left open");
    return out_;
}

std::string XmlWriter::release()
{
    // Called for its check alone: it throws if an element is open, before the text is moved out.
    // The declaration comes from the constructor, so a writer used again after this produces text
    // without one.
    str();
    return std::move(out_);
}

} // namespace qv
