/*
 * Rejects negative stock references before the assignment; zero passes through.
 */
#include "classRegistro.h"

#include <stdexcept>

void TClassRegistro::SetEstoque_Ref(std::int32_t valor)
{
    if (valor < 0) throw std::invalid_argument("Referencia de estoque negativa.");
    FEstoque_Ref = valor;
}
