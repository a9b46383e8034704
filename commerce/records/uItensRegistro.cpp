/*
 * Works out the figures of a record's item lines: typed text and scale labels become a code and a
 * quantity, quantities and prices become line amounts, and these feed the running totals and the
 * margin. A label passes through DecodificarEtiquetaBalanca, then QuantidadeEtiqueta, and
 * AplicarRegraUnidade corrects the result for goods sold by the piece. The functions keep no state
 * between calls; only TTotaisItens accumulates, so a line must be taken out with the same amounts
 * it was put in with.
 */
#include "uItensRegistro.h"

#include "decimal.h"

#include <cmath>
#include <vector>

#include "number_format.h"
#include "text.h"
#include "uFuncoesAdicionais.h"

namespace qv::registro {

namespace {

// Rounds by formatting to text with the given decimals and reading it back, so the result is the
// number a user would see written.
double arredondar(double v, int digitos, int casas)
{
    return TFuncoesAdicionais::STR_FLOAT(TFuncoesAdicionais::xFLOAT_STR(v, digitos, casas));
}

bool soDigitos(const std::string& s)
{
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

std::string aparar(const std::string& s)
{
    const auto a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return {};
    const auto b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

} // namespace

double ArredondarQuantidade(double quantidade) { return arredondar(quantidade, 13, 3); }
double ArredondarPrecoUnitario(double preco) { return arredondar(preco, 13, 2); }
Currency ArredondarLinha(double valor) { return Currency::fromDouble(arredondar(valor, 20, 2)); }

TValoresLinha ValoresLinha(double quantidade, double valorUnitario, Currency descontoItem, Currency acressimoItem,
                           Currency custo, Currency valorMinimo)
{
    TValoresLinha v;
    v.Quantidade = quantidade;
    v.ValorUnitario = valorUnitario;
    // Each line amount to cents, half away from zero, on the exact product of the quantity and
    // the unit figure (both doubles read from texts).
    const qv::Decimal q = qv::Decimal::ofReadDouble(quantidade);
    // Discount and surcharge apply to the whole line, before the single rounding: 1.5 x 10.01 -
    // 0.50 = 14.515, stored as 14.52. A product of doubles could land just under the half cent and
    // lose it.
    v.ValorTotal = (q * qv::Decimal::ofReadDouble(valorUnitario) - qv::Decimal::of(descontoItem) + qv::Decimal::of(acressimoItem)).cents();
    v.CustoTotal = (q * qv::Decimal::of(custo)).cents();
    v.ValorMinimoTotal = (q * qv::Decimal::of(valorMinimo)).cents();
    v.QuantidadeTotal = Currency::fromDouble(quantidade);
    return v;
}

TValoresLinha NormalizarLinha(const TEntradaLinha& e)
{
    // Without a product the line is worth zero throughout, rather than getting the defaults of 1
    // below.
    if (e.Produto_Ref < 1) return TValoresLinha{};
    double q = e.Quantidade > 0 ? e.Quantidade : 1;
    double p = e.ValorUnitario > 0 ? e.ValorUnitario : 1.0;
    // On a sale the unit price is raised to the minimum, so 4.50 against a minimum of 5.00 becomes
    // 5.00; this comes before rounding.
    if (e.Venda && p < e.ValorMinimo.toDouble()) p = e.ValorMinimo.toDouble();
    q = ArredondarQuantidade(q);
    if (!e.LiberarCasasValorUnitario) p = ArredondarPrecoUnitario(p);
    return ValoresLinha(q, p, e.DescontoItem, e.AcressimoItem, e.Custo, e.ValorMinimo);
}

double EstoqueDisponivel(double saldo, double outrasLinhas) { return saldo - outrasLinhas; }

double CortarPeloEstoque(double quantidade, double disponivel, bool& cortou)
{
    // Asking for exactly what is available is not a cut; 5 against 3 gives 3 and sets the flag.
    cortou = disponivel - quantidade < 0;
    return cortou ? disponivel : quantidade;
}

bool EhEtiquetaBalanca(const std::string& codigo, const std::string& tipoBalanca)
{
    const std::string c = aparar(codigo);
    // More than 8 characters after trimming guarantees at least one value digit position in every
    // layout.
    return c.size() > 8 && c[0] == '2' && tipoBalanca.size() == 1 && tipoBalanca[0] >= 'A' && tipoBalanca[0] <= 'F';
}

// With type A, 2012300012505 gives product 0123, returned as "123", and value 0001250, a price of
// 1250. Type C reads product 01230 and value 001250. The 13th character is not read.
std::optional<TEtiquetaBalanca> DecodificarEtiquetaBalanca(const std::string& codigo, const std::string& tipoBalanca)
{
    if (!EhEtiquetaBalanca(codigo, tipoBalanca)) return std::nullopt;
    const std::string c = aparar(codigo);
    // 1-based positions: product from 2 to fimProduto, value from fimProduto + 1 to 12.
    std::size_t fimProduto = 5;
    bool preco = false;
    switch (tipoBalanca[0]) {
    case 'A': fimProduto = 5; preco = true; break;
    case 'B': fimProduto = 5; break;
    case 'C': fimProduto = 6; preco = true; break;
    case 'D': fimProduto = 6; break;
    case 'E': fimProduto = 7; break;
    case 'F': fimProduto = 7; preco = true; break;
    }
    const auto trecho = [&](std::size_t de, std::size_t ate) {
        if (de > c.size()) return std::string();
        return c.substr(de - 1, std::min(ate, c.size()) - de + 1);
    };
    const std::string produto = trecho(2, fimProduto);
    const std::string valor = trecho(fimProduto + 1, 12);
    // Digits alone, at most 6 for the product and 7 for the value, so the conversions below can
    // neither throw nor overflow.
    if (!soDigitos(produto) || !soDigitos(valor)) return std::nullopt;
    TEtiquetaBalanca e;
    e.CodigoProduto = std::to_string(std::stoll(produto));
    e.Valor = std::stoll(valor);
    e.ValorEhPreco = preco;
    return e;
}

double ValorEtiqueta(const TEtiquetaBalanca& etiqueta, const std::string& casasEtiqueta)
{
    const std::string casas = aparar(casasEtiqueta);
    // Prices have two decimals unless the setting is "3", quantities three unless it is "2": 1250
    // is 12.50 as a price and 1.250 as a quantity.
    const double divisor = etiqueta.ValorEhPreco ? (casas == "3" ? 1000.0 : 100.0) : (casas == "2" ? 100.0 : 1000.0);
    return static_cast<double>(etiqueta.Valor) / divisor;
}

double QuantidadeEtiqueta(const TEtiquetaBalanca& etiqueta, const std::string& casasEtiqueta, double preco,
                          double quantidadeEntrada)
{
    const double valor = ValorEtiqueta(etiqueta, casasEtiqueta);
    double q;
    // A price label gives the quantity by division: 12.50 at 5.00 a unit is 2.5. Without a unit
    // price it counts as 1.
    if (etiqueta.ValorEhPreco) q = preco > 0 ? valor / preco : 1;
    else q = quantidadeEntrada * valor;
    return arredondar(q, 20, 3);
}

double AplicarRegraUnidade(double quantidade, const TEtiquetaBalanca& etiqueta, const std::string& unidade,
                           bool aplicarRegraUN)
{
    if (!aplicarRegraUN || etiqueta.ValorEhPreco) return quantidade;
    // A piece count is read with three decimals like a weight: a label value of 5 arrives as 0.005
    // and becomes 5 again.
    return qv::toUpperAscii(aparar(unidade)) == "UN" ? quantidade * 1000 : quantidade;
}

double FatorKit(Currency valorKit, Currency base)
{
    // A zero base gives factor 0 instead of a division by zero; a kit of 90 over a base of 100
    // gives 0.9.
    if (base == Currency()) return 0;
    return valorKit.toDouble() / base.toDouble();
}

Currency RestoKit(Currency valorKit, Currency somaLinhas)
{
    // What rounding leaves over: a kit of 10.00 spread as three lines of 3.33 leaves 0.01. It is
    // negative when the lines add up to more than the kit.
    return Currency::fromDouble(arredondar((valorKit - somaLinhas).toDouble(), 10, 2));
}

std::optional<double> LerNumeroDigitado(const std::string& texto)
{
    const auto v = qv::parseTypedNumber(texto, qv::formatBR());
    // Finiteness is tested after narrowing to double, since a value that fits the wider type may
    // not fit this one.
    if (!v || !std::isfinite(static_cast<double>(*v))) return std::nullopt;
    return static_cast<double>(*v);
}

bool QuantidadeCabeNaNota(double quantidade) { return qv::hasAtMostDecimals(quantidade, kCasasQuantidadeNota); }

std::string RecusaQuantidadeNota(double quantidade)
{
    // An empty text means the quantity is accepted.
    if (QuantidadeCabeNaNota(quantidade)) return {};
    if (!std::isfinite(quantidade)) return "Quantidade inválida: a nota fiscal aceita um número com até 4 casas decimais.";
    // The quantity as typed and as it fits.
    return "Quantidade " + qv::formatGeneral(quantidade) + " com mais de " + std::to_string(kCasasQuantidadeNota) +
           " casas decimais: a nota fiscal aceita até " + std::to_string(kCasasQuantidadeNota) +
           ". Digite a quantidade com até " + std::to_string(kCasasQuantidadeNota) + " casas (" +
           qv::formatFixed(quantidade, kCasasQuantidadeNota) + ").";
}

TLinhaDigitada InterpretarLinhaDigitada(const std::string& linha)
{
    TLinhaDigitada r;
    const auto estrela = linha.find('*');
    if (estrela != std::string::npos) {
        const auto q = LerNumeroDigitado(linha.substr(0, estrela));
        // "3*789" is 3 of code 789; with "0*789" or an unreadable quantity the line counts as 1.
        // Only the first "*" splits.
        r.Quantidade = (q && *q > 0) ? *q : 1;
        r.Codigo = aparar(linha.substr(estrela + 1));
    } else {
        r.Codigo = aparar(linha);
    }
    // "kit 12" sets RefKit to "12", while Codigo keeps the full text.
    if (r.Codigo.size() >= 3 && qv::toUpperAscii(r.Codigo.substr(0, 3)) == "KIT") {
        r.Kit = true;
        r.RefKit = aparar(r.Codigo.substr(3));
    }
    return r;
}

void TTotaisItens::Ajustar(const std::string& tipo, const TValoresTotalizados& l)
{
    // Only "-" subtracts; any other text adds.
    const bool menos = tipo == "-";
    const auto aplicar = [menos](Currency& total, Currency v) { total += menos ? -v : v; };
    aplicar(Produtos, l.ValorTotal);
    aplicar(Desconto, l.DescontoItem);
    aplicar(Acressimo, l.AcressimoItem);
    aplicar(Quantidade, l.QuantidadeTotal);
    aplicar(Custo, l.CustoTotal);
    aplicar(ValorMinimo, l.ValorMinimoTotal);
}

double Rentabilidade(Currency valor, Currency custoTotal)
{
    if (custoTotal <= Currency()) return 0;
    return qv::percentOverAsMoney(valor, custoTotal).toDouble();
}

double RentabilidadeItem(Currency valorTotal, Currency custo, double quantidade)
{
    if (custo <= Currency()) return 0;
    const qv::Decimal custoLinha = qv::Decimal::of(custo) * qv::Decimal::ofReadDouble(quantidade);
    // A zero or negative quantity leaves no positive cost to divide by, so the margin is 0.
    if (custoLinha.sign() <= 0) return 0;
    return qv::percentOverAsMoney(qv::Decimal::of(valorTotal), custoLinha).toDouble();
}

} // namespace qv::registro
