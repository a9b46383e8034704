#include "uValoresRegistro.h"

#include "decimal.h"

#include "uFuncoesAdicionais.h"

namespace qv::registro {

Currency Arredondar2(double valor) { return Currency::fromDouble(ArredondarDuasCasas(valor)); }

Currency Arredondar2(Currency valor)
{
    return qv::roundCents(valor);
}

double Arredondar5(double valor)
{
    return TFuncoesAdicionais::STR_FLOAT(TFuncoesAdicionais::xFLOAT_STR(valor, 12, 5));
}

std::int64_t CentavosPar(Currency valor)
{
    std::int64_t r = valor.raw();
    std::int64_t q = r / 100, resto = r % 100;
    if (resto < 0) {
        resto += 100;
        --q;
    }
    if (resto > 50 || (resto == 50 && (q & 1))) ++q;
    return q;
}

} // namespace qv::registro
