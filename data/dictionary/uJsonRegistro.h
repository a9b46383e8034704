// Record JSON: the wire form of every record object exchanged with the server.
//
// Writing: one JSON object per record, one member per field of its class and of every
// ancestor (most derived class first, TClassBase last), names by the descriptor, numbers in the
// general form with up to 15 significant digits, date-times as "yyyy-mm-ddThh:nn:ss.zzzZ"
// (the value as it stands, never shifted), records nested, lists as
// {"ownsObjects": <flag>, "listHelper": [...]}, absent records and lists as null.
// Reading: members matched to fields ignoring letter case, unknown members ignored, null
// empties a field (a record or list field then holds none); a list is read from the
// {"ownsObjects": ..., "listHelper": [...]} form or from a plain array of its items, at any
// depth; a value that does not fit its field throws ErroConversaoJson.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "classBase.h"

namespace qv::registro {

class ErroConversaoJson : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Pretty-printed (four spaces per level, ": " after names) unless formatado is false.
std::string ParaJson(const TClassBase& objeto, bool formatado = true);
void EscreverJson(const TClassBase& objeto, std::string& saida, bool formatado = true);

// The value forms, for other writers that must match them.
std::string FormatarNumeroJson(double valor);        // 12.5, 0.333333333333333, 1E15, 1E-6
std::string FormatarDataHoraJson(TDateTime valor);   // 2024-01-05T14:30:15.250Z

// Reads a JSON object into the given (normally new) object.
void LerJsonObjeto(const nlohmann::json& origem, TClassBase& destino);
void LerJson(std::string_view texto, TClassBase& destino);

template <class T>
std::unique_ptr<T> DeJson(std::string_view texto)
{
    auto objeto = std::make_unique<T>();
    LerJson(texto, *objeto);
    return objeto;
}

} // namespace qv::registro
