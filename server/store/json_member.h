// Reading members of stored records, whose member names may differ in letter case from what a
// route asks for.
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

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

} // namespace qv::server
