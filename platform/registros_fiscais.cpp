/*
 * Compares a typed state registration with a constant table of masks by counting digits, not by
 * matching the layout or computing a state's check digit. inscricaoEstadualValida settles the
 * exemption and the SP rural form first, then asks mascarasInscricaoEstadual for the masks and
 * compares their '#' counts. gtinValido stands apart and does compute a check digit. Nothing here
 * keeps state between calls.
 */
#include "registros_fiscais.h"

#include <algorithm>
#include <cctype>

#include "text.h"

namespace qv {

namespace {

// A state with a single mask leaves its second slot null, and the lookup skips that slot.
struct MascaraIE {
    const char* uf;
    const char* mascaras[2];
};
constexpr MascaraIE kMascarasIE[] = {
    {"AC", {"##.###.###/###-##", nullptr}},  {"AL", {"#########", nullptr}},
    {"AP", {"#########", nullptr}},          {"AM", {"##.###.###-#", nullptr}},
    {"BA", {"######-##", "#######-##"}},     {"CE", {"########-#", nullptr}},
    {"DF", {"###########-##", nullptr}},     {"ES", {"###.###.##-#", nullptr}},
    {"GO", {"##.###.###-#", nullptr}},       {"MA", {"#########", nullptr}},
    {"MT", {"##########-#", nullptr}},       {"MS", {"##.###.###-#", nullptr}},
    {"MG", {"###.###.###/####", nullptr}},   {"PA", {"##-######-#", nullptr}},
    {"PB", {"########-#", nullptr}},         {"PR", {"########-##", nullptr}},
    {"PE", {"#######-##", "##.#.###.#######-#"}}, {"PI", {"#########", nullptr}},
    {"RJ", {"##.###.##-#", nullptr}},        {"RN", {"##.###.###-#", "##.#.###.###-#"}},
    {"RS", {"###/#######", nullptr}},        {"RO", {"#############-#", nullptr}},
    {"RR", {"########-#", nullptr}},         {"SC", {"###.###.###", nullptr}},
    {"SP", {"###.###.###.###", nullptr}},    {"SE", {"########-#", nullptr}},
    {"TO", {"##.##.######-#", "########-#"}},
};

// std::isdigit is undefined for negative values, which a plain char of accented text can have,
// hence the cast.
bool digito(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

} // namespace

std::vector<std::string_view> mascarasInscricaoEstadual(std::string_view uf)
{
    const std::string estado = toUpperAscii(trim(uf));
    // The views point at the table's string literals, so they stay valid after the call.
    std::vector<std::string_view> r;
    for (const auto& m : kMascarasIE)
        if (estado == m.uf)
            for (const char* mascara : m.mascaras)
                if (mascara) r.emplace_back(mascara);
    return r;
}

bool inscricaoEstadualValida(std::string_view texto, std::string_view uf)
{
    const std::string limpo = trim(texto);
    if (limpo.empty()) return false;
    if (toUpperAscii(limpo) == "ISENTO") return true;
    std::string_view resto = limpo;
    const std::string estado = toUpperAscii(trim(uf));
    // limpo is known not to be empty here, so resto[0] exists.
    const bool produtorRural = estado == "SP" && (resto[0] == 'P' || resto[0] == 'p');
    if (produtorRural) resto.remove_prefix(1);
    std::size_t digitos = 0;
    for (char c : resto) {
        if (digito(c)) ++digitos;
        else if (c != '.' && c != '-' && c != '/' && c != ' ') return false;   // letters or other signs
    }
    if (digitos == 0) return false;
    if (produtorRural) return digitos == 12;
    const auto mascaras = mascarasInscricaoEstadual(estado);
    if (mascaras.empty()) return true;
    // For BA, "######-##" holds 8 digits and "#######-##" holds 9, so 8 or 9 digits pass wherever
    // the separators stand.
    return std::any_of(mascaras.begin(), mascaras.end(), [&](std::string_view m) {
        return static_cast<std::size_t>(std::count(m.begin(), m.end(), '#')) == digitos;
    });
}

bool gtinValido(std::string_view codigo)
{
    const std::string c = trim(codigo);
    if (c.size() != 8 && c.size() != 12 && c.size() != 13 && c.size() != 14) return false;
    if (!std::all_of(c.begin(), c.end(), digito)) return false;
    int soma = 0;
    // from the digit left of the check digit leftwards, weights 3, 1, 3, ...
    for (std::size_t i = 0; i + 1 < c.size(); ++i) {
        const int d = c[c.size() - 2 - i] - '0';
        soma += (i % 2 == 0) ? d * 3 : d;
    }
    // For 96385074 the sum is 21+0+15+8+9+6+27 = 86, and 10 - 6 gives 4, the last digit. The outer
    // % 10 turns the 10 of a sum ending in 0 into 0.
    return (10 - soma % 10) % 10 == c.back() - '0';
}

} // namespace qv
