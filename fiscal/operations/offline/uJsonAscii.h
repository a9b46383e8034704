// JSON text as the offline packets and the reference map write it: compact, with every control
// character and every character above code 127 written as a \u escape (UTF-16 units).
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "datetime.h"

// Appends the text as a JSON string.
void AcrescentarTextoJson(std::string& saida, std::string_view texto);
std::string EscreverJsonAscii(const nlohmann::ordered_json& j);

// A moment as stored in the local base ("yyyy-mm-dd hh:nn:ss.zzz") as ISO 8601 local time with
// the local UTC offset ("yyyy-mm-ddThh:nn:ss.zzz-03:00"); a text of another form is read first.
// The offsets are kept per hour, so a long list costs one zone look-up per hour it covers.
class TMomentoIsoLocal {
public:
    std::string operator()(const std::string& armazenado);

private:
    std::string chave_, sufixo_;
};
