#include "uArredondamentoFiscal.h"

#include <cmath>
#include <stdexcept>
#include <string_view>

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

namespace {

// round2(base x factor x rate / 100 - less), exact. A figure the decimals cannot hold
// (not finite, or beyond their range) gives no amount, as every rounding of this file does.
double Arredondar2Base(double base, double fator, double aliquota, double menos)
{
    if (!std::isfinite(base) || !std::isfinite(aliquota) || !std::isfinite(fator) || !std::isfinite(menos))
        return 0;
    try {
        const qv::Decimal b = qv::Decimal::of(Currency::fromDouble(base)) * qv::Decimal::ofReadDouble(fator);
        return ((b * qv::Decimal::of(Currency::fromDouble(aliquota))).percent()
                - qv::Decimal::of(Currency::fromDouble(menos)))
            .cents()
            .toDouble();
    } catch (const std::exception&) {
        return 0;   // beyond the exact decimals' range (no invoice reaches it): 0, as a figure that is not finite
    }
}

} // namespace

double Arredondar2Aliquota(double base, double aliquota, double fator, double menos)
{
    return Arredondar2Base(base, fator, aliquota, menos);
}

double Arredondar2Aliquota(double base, double aliquota) { return Arredondar2Aliquota(base, aliquota, 1.0); }

double Arredondar2Produto(double quantidade, double preco, double menos)
{
    if (!std::isfinite(quantidade) || !std::isfinite(preco) || !std::isfinite(menos))
        return 0;
    try {
        const qv::Decimal produto = qv::Decimal::ofReadDouble(quantidade) * qv::Decimal::ofReadDouble(preco);
        return (produto - qv::Decimal::of(Currency::fromDouble(menos))).cents().toDouble();
    } catch (const std::exception&) {
        return 0;   // beyond the exact decimals' range (no invoice reaches it): 0, as a figure that is not finite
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

double LerAliquotaTexto(const std::string& texto, const std::string& campo)
{
    std::string_view t(texto);
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.remove_suffix(1);
    if (t.empty() || t == "*") return 0;
    std::int64_t raw = 0;
    if (t.front() != '-' && t.front() != '+' && qv::readAmount(t, ',', raw) == qv::AmountRead::Ok)
        return Currency::fromRaw(raw).toDouble();
    throw std::runtime_error(campo + " \"" + texto +
                             "\" não pode ser lida com certeza: escreva a alíquota só com algarismos e vírgula "
                             "decimal, sem ponto nem sinal (por exemplo 16,01), na tributação do produto, e "
                             "calcule de novo.");
}

} // namespace fiscal
