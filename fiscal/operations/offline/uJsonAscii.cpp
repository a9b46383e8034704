/*
 * Writes a JSON tree as pure ASCII text by walking it recursively, with keys and string values
 * going through one escaping routine. Object members keep the order in which they were inserted,
 * since the tree is an ordered_json. Separately, it turns stored moments into ISO 8601 text,
 * remembering the zone suffix of the last hour seen.
 */
#include "uJsonAscii.h"

#include "text.h"
#include "uEspelhoLocal.h"

void AcrescentarTextoJson(std::string& s, std::string_view t)
{
    static const char* digitos = "0123456789abcdef";
    auto unidade = [&](unsigned u) {
        s += "\\u";
        for (int k = 12; k >= 0; k -= 4) s.push_back(digitos[(u >> k) & 15]);
    };
    s.push_back('"');
    std::size_t pos = 0;
    while (pos < t.size()) {
        const unsigned char b = static_cast<unsigned char>(t[pos]);
        if (b >= 32 && b < 127) {
            if (b == '"') s += "\\\"";
            else if (b == '\\') s += "\\\\";
            else s.push_back(static_cast<char>(b));
            ++pos;
            continue;
        }
        const char32_t c = qv::nextCodePoint(t, pos);
        if (c < 0x10000) {
            unidade(static_cast<unsigned>(c));
        } else {
            // Above 0xFFFF a surrogate pair is needed: U+1F600 leaves 0xF600, whose upper bits
            // give d83d and lower ten bits de00.
            const char32_t v = c - 0x10000;
            unidade(0xD800 + static_cast<unsigned>(v >> 10));
            unidade(0xDC00 + static_cast<unsigned>(v & 0x3FF));
        }
    }
    s.push_back('"');
}

namespace {

void escrever(std::string& s, const nlohmann::ordered_json& j)
{
    if (j.is_object()) {
        s.push_back('{');
        bool primeiro = true;
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (!primeiro) s.push_back(',');
            primeiro = false;
            AcrescentarTextoJson(s, it.key());
            s.push_back(':');
            escrever(s, it.value());
        }
        s.push_back('}');
    } else if (j.is_array()) {
        s.push_back('[');
        for (std::size_t i = 0; i < j.size(); ++i) {
            if (i) s.push_back(',');
            escrever(s, j[i]);
        }
        s.push_back(']');
    } else if (j.is_string()) {
        AcrescentarTextoJson(s, j.get_ref<const std::string&>());
    } else {
        // Numbers, booleans and null, whose dump is already ASCII.
        s += j.dump();
    }
}

// Checks the shape only, digits and separators in place, not the ranges of month or hour.
bool formaArmazenada(const std::string& t)
{
    static const char* molde = "dddd-dd-dd dd:dd:dd.ddd";
    if (t.size() != 23) return false;
    for (std::size_t i = 0; i < 23; ++i)
        if (molde[i] == 'd' ? (t[i] < '0' || t[i] > '9') : t[i] != molde[i]) return false;
    return true;
}

} // namespace

std::string EscreverJsonAscii(const nlohmann::ordered_json& j)
{
    std::string s;
    escrever(s, j);
    return s;
}

std::string TMomentoIsoLocal::operator()(const std::string& armazenado)
{
    if (!formaArmazenada(armazenado)) {
        const TDateTime m = armazenado.empty() ? 0 : LerMomento(armazenado).value_or(0);
        return qv::toIso8601(m, false);
    }
    // The first 13 characters are date and hour, as in "2024-05-10 14"; while they repeat, the
    // kept suffix is reused without reading the moment again.
    const std::string hora = armazenado.substr(0, 13);
    if (hora != chave_) {
        const std::string iso = qv::toIso8601(LerMomento(armazenado).value_or(0), false);
        // The last six characters are the offset, such as "-03:00".
        sufixo_ = iso.size() >= 6 ? iso.substr(iso.size() - 6) : std::string();
        chave_ = hora;
    }
    std::string r = armazenado;
    r[10] = 'T';
    return r + sufixo_;
}
