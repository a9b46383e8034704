// A small forward-only XML text writer: elements, attributes and escaped text appended to one
// string, with no indentation (fiscal documents are sent and hashed as written).
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qv {

class XmlWriter {
public:
    // Starts with the declaration <?xml version="1.0" encoding="UTF-8"?> when asked.
    explicit XmlWriter(bool declaration = false);

    // <name a="v" ...> ; the element stays open until close().
    XmlWriter& open(std::string_view name, const std::vector<std::pair<std::string, std::string>>& attributes = {});
    XmlWriter& close();
    // <name>text</name> (text escaped).
    XmlWriter& leaf(std::string_view name, std::string_view text);
    // <name><![CDATA[text]]></name>: the text as it stands inside a CDATA section, a "]]>" in it
    // split across two sections and the control characters XML 1.0 does not allow dropped.
    XmlWriter& cdataLeaf(std::string_view name, std::string_view text);
    // The same, skipped when the text is empty.
    XmlWriter& leafIfAny(std::string_view name, std::string_view text);
    // Escaped text inside the open element.
    XmlWriter& text(std::string_view text);
    // XML written elsewhere, inserted as it is (a whole element).
    XmlWriter& raw(std::string_view xml);

    // The text so far; every element must be closed.
    const std::string& str() const;
    // The text, moved out (every element must be closed); the writer is left empty.
    std::string release();
    // Room for a text of about `bytes` (a document of known size is written without regrowing).
    void reserve(std::size_t bytes) { out_.reserve(bytes); }
    std::size_t depth() const { return open_.size(); }

    // Escapes &, <, >, " and ' and drops the control characters XML 1.0 does not allow.
    static std::string escape(std::string_view text);
    // A CDATA section holding the text (see cdataLeaf).
    static std::string cdata(std::string_view text);

private:
    // <name>content</name> with the content already in its XML form.
    XmlWriter& element(std::string_view name, std::string_view content);

    std::string out_;
    std::vector<std::string> open_;
};

} // namespace qv
