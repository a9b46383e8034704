// Reading members of stored records, whose member names may differ in letter case from what a
// route asks for.
#pragma once

#include <nlohmann/json.hpp>

#include <string>

#include "text.h"

namespace qv::server {

// A member by name, letter case ignored; nullptr when absent or when obj is not an object.
inline const nlohmann::json* memberNoCase(const nlohmann::json& obj, const std::string& name)
{
    if (!obj.is_object())
        return nullptr;
    const std::string wanted = qv::toLowerAscii(name);
    for (auto it = obj.begin(); it != obj.end(); ++it)
        if (qv::toLowerAscii(it.key()) == wanted)
            return &it.value();
    return nullptr;
}

// A text member; empty when absent or not a text.
inline std::string textNoCase(const nlohmann::json& obj, const std::string& name)
{
    const nlohmann::json* m = memberNoCase(obj, name);
    return m && m->is_string() ? m->get<std::string>() : std::string();
}

} // namespace qv::server
