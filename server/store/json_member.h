// Reading members of stored records, whose member names may differ in letter case from what a
// route asks for.
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>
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

// The members a read looks at, taken from the top level of a stored row without building its
// document, and found as memberNoCase finds them there: the exact name first, else the first name
// in the document's (sorted) order that differs only in letter case; a name given twice keeps its
// last value. A member holding an object or an array reads as an empty array.
class RowMembers {
public:
    using Json = nlohmann::json;

    explicit RowMembers(std::vector<std::string> names) : names_(std::move(names)), slots_(names_.size()) {}

    // False when the text is no JSON object.
    bool read(const std::string& text)
    {
        for (Slot& s : slots_) s = Slot();
        matches_.clear();
        level_ = 0;
        object_ = false;
        return Json::sax_parse(text.data(), text.data() + text.size(), this) && object_;
    }
    // The member's value; nullptr when the row has no such member.
    const Json* get(std::size_t i) const { return slots_[i].found ? &slots_[i].value : nullptr; }
    // The member's value under its name exactly as given (as nlohmann::json::find and value find
    // it); nullptr when the row has none so written.
    const Json* exact(std::size_t i) const { return slots_[i].found && slots_[i].exact ? &slots_[i].value : nullptr; }

    bool null() { return value(Json()); }
    bool boolean(bool v) { return value(Json(v)); }
    bool number_integer(Json::number_integer_t v) { return value(Json(v)); }
    bool number_unsigned(Json::number_unsigned_t v) { return value(Json(v)); }
    bool number_float(Json::number_float_t v, const Json::string_t&) { return value(Json(v)); }
    bool string(Json::string_t& v) { return level_ != 1 || matches_.empty() || value(Json(v)); }
    bool binary(Json::binary_t&) { return value(Json()); }
    bool start_object(std::size_t)
    {
        if (level_ == 0) object_ = true;
        else value(Json::array());
        ++level_;
        return true;
    }
    bool start_array(std::size_t)
    {
        if (level_ > 0) value(Json::array());
        ++level_;
        return true;
    }
    bool end_object()
    {
        --level_;
        return true;
    }
    bool end_array()
    {
        --level_;
        return true;
    }
    bool key(Json::string_t& k)
    {
        if (level_ != 1) return true;
        key_ = k;
        matches_.clear();
        for (std::size_t i = 0; i < names_.size(); ++i) {
            if (k == names_[i]) matches_.push_back({i, true});
            else if (equalsIgnoreCase(k, names_[i])) matches_.push_back({i, false});
        }
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

private:
    struct Slot {
        bool found = false;
        bool exact = false;
        std::string key;
        Json value;
    };
    struct Match {
        std::size_t slot;
        bool exact;
    };

    bool value(Json&& v)
    {
        if (level_ != 1) return true;
        for (const Match& m : matches_) {
            Slot& s = slots_[m.slot];
            if (m.exact) {
                s = {true, true, key_, v};
            } else if (!s.exact && (!s.found || key_ <= s.key)) {
                s = {true, false, key_, v};
            }
        }
        return true;
    }

    std::vector<std::string> names_;
    std::vector<Slot> slots_;
    std::vector<Match> matches_;
    std::string key_;
    int level_ = 0;
    bool object_ = false;
};

} // namespace qv::server
