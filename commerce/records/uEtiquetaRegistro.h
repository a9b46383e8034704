// How many product labels a typed quantity asks for: the number read in the pt-BR form (thousands
// separators allowed), rounded to the nearest integer with halves to the even neighbour; nothing
// that is not a number, nor a quantity below 1, asks for any.
#pragma once

#include <string>

namespace qv::registro {

int QuantidadeEtiquetas(const std::string& texto);

} // namespace qv::registro
