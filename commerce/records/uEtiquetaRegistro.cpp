#include "uEtiquetaRegistro.h"

#include <cmath>

#include "uLiquidacaoRegistro.h"

namespace qv::registro {

int QuantidadeEtiquetas(const std::string& texto)
{
    const auto lido = LerValorDigitado(texto);
    if (!lido) return 0;
    // Halves to the even neighbour (2,5 -> 2; 3,5 -> 4), as the label quantity always rounded.
    const long double n = std::nearbyint(lido->toLongDouble());
    if (n < 1 || n > 100000) return n < 1 ? 0 : 100000;
    return static_cast<int>(n);
}

} // namespace qv::registro
