#include "uArredondamentoFiscal.h"

#include <cmath>

#include "number_format.h"

namespace fiscal {

double Arredondar2(double valor)
{
    if (!std::isfinite(valor))
        return 0.0;
    const long double st = valor;
    // Cut after one extra decimal (with a millionth of tolerance), then round on it.
    const long double t = st >= 0 ? std::truncl(st * 1000.0L + 0.000001L)
                                  : std::truncl(st * 1000.0L - 0.000001L);
    const double v1 = double(t / 1000.0L);
    const long double l = v1 >= 0 ? std::truncl(v1 * 100.0L + 0.505L)
                                   : std::truncl(v1 * 100.0L - 0.505L);
    if (std::fabs(l) >= 1e20L) // no fixed rendering in a 20-character field
        return 0.0;
    // The text of l / 100 at two decimals read back gives the double nearest to it.
    return double(l) / 100.0;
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
    std::string limpo;
    for (char c : texto)
        if (c != '.' && c != ' ' && c != '\t')
            limpo += c;
    if (limpo.empty())
        return 0.0;
    if (limpo.find_first_of("eE") != std::string::npos)
        return 0.0;
    auto lido = qv::parseNumber(limpo, qv::formatBR());
    if (!lido || !std::isfinite(double(*lido)))
        return 0.0;
    return double(*lido);
}

} // namespace fiscal
