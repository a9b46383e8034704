#include "uArredondamentoFiscal.h"

#include <cmath>

#include "decimal.h"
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

double Arredondar2Aliquota(double base, double aliquota, double fator, double menos)
{
    if (!std::isfinite(base) || !std::isfinite(aliquota) || !std::isfinite(fator) || !std::isfinite(menos))
        return 0;
    try {
        const qv::Decimal produto = qv::Decimal::of(Currency::fromDouble(base)) * qv::Decimal::ofReadDouble(fator)
                                    * qv::Decimal::of(Currency::fromDouble(aliquota));
        return (produto.percent() - qv::Decimal::of(Currency::fromDouble(menos))).cents().toDouble();
    } catch (const std::exception&) {
        return 0;
    }
}

double Arredondar2Aliquota(double base, double aliquota) { return Arredondar2Aliquota(base, aliquota, 1.0); }

double Arredondar2Fator(double base, double fator) { return Arredondar2Aliquota(base, 100.0, fator); }

double Arredondar2Produto(double quantidade, double preco, double menos)
{
    if (!std::isfinite(quantidade) || !std::isfinite(preco) || !std::isfinite(menos))
        return 0;
    try {
        const qv::Decimal produto = qv::Decimal::ofReadDouble(quantidade) * qv::Decimal::ofReadDouble(preco);
        return (produto - qv::Decimal::of(Currency::fromDouble(menos))).cents().toDouble();
    } catch (const std::exception&) {
        return 0;
    }
}

Currency ArredondarMoeda2(Currency valor)
{
    return qv::roundCents(valor);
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
