/*
 * Looks up the printed text of the vehicle fuel code held as text in tpComb, handing back the
 * stored text when the code is outside the table.
 */
#include "FscNFeClasses.h"

#include <charconv>

namespace nfe {

std::string TveicProd::CombDescricao() const
{
    static constexpr std::string_view kTextos[] = {
        "01 - ALCOOL", "02 - GASOLINA", "03 - DIESEL", "04 - GASOGENIO", "05 - GAS METANO",
        "06 - ELETRICO/FONTE INTERNA", "07 - ELETRICO/FONTE EXTERNA", "08 - GASOL/GAS NATURAL COMBUSTIVEL",
        "09 - ALCOOL/GAS NATURAL COMBUSTIVEL", "10 - DIESEL/GAS NATURAL COMBUSTIVEL", "11 - VIDE/CAMPO/OBSERVACAO",
        "12 - ALCOOL/GAS NATURAL VEICULAR", "13 - GASOLINA/GAS NATURAL VEICULAR", "14 - DIESEL/GAS NATURAL VEICULAR",
        "15 - GAS NATURAL VEICULAR", "16 - ALCOOL/GASOLINA", "17 - GASOLINA/ALCOOL/GAS NATURAL",
        "18 - GASOLINA/ELETRICO"};
    int codigo = 0;
    auto [p, ec] = std::from_chars(tpComb.data(), tpComb.data() + tpComb.size(), codigo);
    // from_chars stops at the first non-digit, so "16A" parses as 16; comparing p with the end
    // resets that to 0 and the raw tpComb comes back.
    if (ec != std::errc() || p != tpComb.data() + tpComb.size()) codigo = 0;
    if (codigo >= 1 && codigo <= 18) return std::string(kTextos[codigo - 1]);
    return tpComb;
}

} // namespace nfe
