/*
 * Rounds amounts and ratios, through exact decimals for cents and through a text for five
 * decimals.
 */
#include "uValoresRegistro.h"

#include "decimal.h"

#include "uFuncoesAdicionais.h"

namespace qv::registro {

Currency ProdutoEmCentavos(Currency valor, double fator)
{
    return (qv::Decimal::of(valor) * qv::Decimal::ofReadDouble(fator)).cents();
}

Currency Arredondar2(Currency valor)
{
    return qv::roundCents(valor);
}

double Arredondar5(double valor)
{
    return TFuncoesAdicionais::STR_FLOAT(TFuncoesAdicionais::xFLOAT_STR(valor, 12, 5));
}

// Raw counts ten-thousandths: 2.125 ties to even at raw 21200, giving 212.
std::int64_t CentavosPar(Currency valor) { return qv::Decimal::of(valor).centsTiesToEven().raw() / 100; }

} // namespace qv::registro
