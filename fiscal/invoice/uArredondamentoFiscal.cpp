#include "uArredondamentoFiscal.h"

#include <cmath>

#include "uFuncoesAdicionais.h"

namespace fiscal {

double Arredondar2(double valor)
{
    // The shared rounding formatter at the regional currency decimals (two), read back.
    return TFuncoesAdicionais::STR_FLOAT(TFuncoesAdicionais::FLOAT_STR(valor, 20));
}

double Arredondar2Curto(double valor)
{
    return Arredondar2(valor);
}

Currency ArredondarMoeda2(long double valor)
{
    if (!std::isfinite(valor))
        throw std::invalid_argument("Valor nao numerico");
    const long double cents = std::roundl(valor * 100.0L); // half away from zero
    if (std::fabs(cents) >= 9.2e16L)
        throw CurrencyOverflow("Currency overflow");
    return Currency::fromRaw(int64_t(cents) * 100);
}

Currency ArredondarMoeda2(Currency valor)
{
    const int64_t raw = valor.raw();
    const int64_t mag = raw < 0 ? -raw : raw;
    int64_t cents = (mag + 50) / 100;
    return Currency::fromRaw((raw < 0 ? -cents : cents) * 100);
}

Currency Moeda(long double valor)
{
    return Currency::fromLongDouble(valor);
}

double LerNumero(const std::string& texto)
{
    return TFuncoesAdicionais::STR_FLOAT(texto);
}

} // namespace fiscal
