// Reading members of stored records, whose member names may differ in letter case from what a
// route asks for.
#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "table_info.h"
#include "text.h"

namespace qv::server {

// A member by name, letter case ignored (ASCII letters); nullptr when absent or when obj is not
// an object. The exact name is looked up first.
inline const nlohmann::json* memberNoCase(const nlohmann::json& obj, std::string_view name)
{
    if (!obj.is_object())
        return nullptr;
    if (auto exact = obj.find(name); exact != obj.end())
        return &*exact;
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        const std::string& key = it.key();
        if (key.size() != name.size())
            continue;
        std::size_t i = 0;
        while (i < key.size() && lower(key[i]) == lower(name[i]))
            ++i;
        if (i == key.size())
            return &it.value();
    }
    return nullptr;
}

// A text member; empty when absent or not a text.
inline std::string textNoCase(const nlohmann::json& obj, std::string_view name)
{
    const nlohmann::json* m = memberNoCase(obj, name);
    return m && m->is_string() ? m->get<std::string>() : std::string();
}

// One member at the top level of an object's text, as walkTopMembers finds it: its name (escapes
// decoded) and where its name and value lie in the text.
struct TopMember {
    std::string_view key;
    std::size_t keyEnd = 0;                      // past the name's closing quote
    std::size_t valueBegin = 0, valueEnd = 0;    // the value's first character, and past its last
    std::size_t before = 0;                      // past the value before it, or past the opening brace
    std::size_t index = 0;                       // how many members come before it
};

// Gives each member at the top level of the JSON text to `member`, in the order written, checking
// the whole text as the JSON parser checks it (strings with their escapes and UTF-8, numbers,
// literals, commas and colons) with the nesting limit of the store's parse (64). False when the
// text is no JSON object (what was given before then means nothing); else `close` is where its
// closing brace lies.
bool walkTopMembers(std::string_view text, const std::function<void(const TopMember&)>& member, std::size_t& close);

// A member's value as the JSON parser reads it; an object or an array reads as an empty array.
nlohmann::json topMemberValue(std::string_view text, const TopMember& m);

// Appends the number to `out` as nlohmann::json writes it (Json(value).dump()): a whole number
// below 10^15 is written straight, any other through the library.
void appendJsonNumber(std::string& out, double value);

// The names a row reader looks for, found by a member's name (see json_member.cpp).
struct NameLookup;

// The members a read looks at, taken from the top level of a stored row without building its
// document, and found as memberNoCase finds them there: the exact name first, else the first name
// in the document's (sorted) order that differs only in letter case; a name given twice keeps its
// last value. A member holding an object or an array reads as an empty array.
class RowMembers {
public:
    using Json = nlohmann::json;

    explicit RowMembers(std::vector<std::string> names);

    // False when the text is no JSON object.
    bool read(std::string_view text);
    // The member's value; nullptr when the row has no such member.
    const Json* get(std::size_t i) const { return slots_[i].found ? &slots_[i].value : nullptr; }
    // The member's value under its name exactly as given (as nlohmann::json::find and value find
    // it); nullptr when the row has none so written.
    const Json* exact(std::size_t i) const { return slots_[i].found && slots_[i].exact ? &slots_[i].value : nullptr; }
    // The members the row has, as an object under the names asked for, each as memberNoCase finds
    // it in the row's document: read from the text alone, and from its document only where one of
    // them holds an object or an array (or the text is no object).
    Json taken(std::string_view text);

private:
    struct Slot {
        bool found = false;
        bool exact = false;
        std::string key;
        Json value;
    };

    std::shared_ptr<const NameLookup> names_;
    std::vector<Slot> slots_;
};

// A stored row's top-level members read from its text without building its document: the values
// of the members asked for (by their exact names) and where each lies in the text, so that a read
// can set them in the text itself. A row where a member asked for is written twice, or under a name
// that differs from it only in letter case (which the document's case-insensitive look-up would
// find), is not plain: the read takes it as a document. A member holding an object or an array
// reads as an empty array. A copy shares the names and reads a text of its own.
class RowText {
public:
    using Json = nlohmann::json;

    explicit RowText(std::vector<std::string> names);

    // False when the text is no JSON object. The text must outlive the reading (see with).
    bool read(const std::string& text);
    bool plain() const { return plain_; }
    const Json* get(std::size_t i) const { return slots_[i].found ? &slots_[i].value : nullptr; }
    // The row read, with each member given (by its place in the names) holding the JSON text given:
    // its value replaced where the row has it, else the member added before the first member whose
    // name comes after its own (where the store's rows, written in the order of their names, have
    // it), or at the end. Nothing when a place found does not border what it should (a value's
    // last character, a separator): the row is then taken as a document.
    std::optional<std::string> with(const std::vector<std::pair<std::size_t, std::string>>& values) const;
    // The same written at the end of `out` (a large answer built row by row); false, with `out`
    // as it was, where with() gives nothing.
    bool appendWith(const std::vector<std::pair<std::size_t, std::string>>& values, std::string& out) const;

private:
    struct Slot {
        bool found = false;
        std::size_t keyEnd = 0, valueEnd = 0;
        Json value;
        bool placed = false, insertFirst = false;   // where it goes when missing (see with)
        std::size_t insertAt = 0;
    };

    std::shared_ptr<const NameLookup> names_;
    std::vector<Slot> slots_;
    const std::string* text_ = nullptr;
    std::size_t close_ = 0, members_ = 0;
    bool plain_ = true;
};
} // namespace qv::server
