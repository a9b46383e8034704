// Checks of the registration numbers a shop types: the state registration by state (its masks
// count the digits each state uses) and the bar code (GTIN-8/12/13/14 check digit).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qv {

// The masks of a state's registration ('#' one digit, anything else printed); none for an
// unknown state.
std::vector<std::string_view> mascarasInscricaoEstadual(std::string_view uf);

// "ISENTO"; SP's rural producer ("P" and 12 digits); or only digits and the mask's separators,
// as many digits as one of the state's masks holds. An unknown state accepts any digits.
bool inscricaoEstadualValida(std::string_view texto, std::string_view uf);

// 8, 12, 13 or 14 digits whose last one is the modulo-10 check digit of the others.
bool gtinValido(std::string_view codigo);

} // namespace qv
