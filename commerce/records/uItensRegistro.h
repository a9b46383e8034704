// Rules of the item lines of a commercial record, without screens: the line computation with its
// floors, the shop-scale label decoder, kit prices, the quantity a line may still take from
// stock, the typed line of the counter sale, and the running totals kept in money.
//
// Amounts read from text always go through the pt-BR number format (never the locale); a text
// that is no number is refused, never read as 0.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "currency.h"

namespace qv::registro {

// ---- Rounding of a line (the shared rounding routine) ----
double ArredondarQuantidade(double quantidade);   // 3 decimals
double ArredondarPrecoUnitario(double preco);     // 2 decimals
Currency ArredondarLinha(double valor);           // 2 decimals, as money

// ---- The computation of one line ----
struct TEntradaLinha {
    std::int32_t Produto_Ref = 0;
    double Quantidade = 0;
    double ValorUnitario = 0;
    Currency DescontoItem;
    Currency AcressimoItem;
    Currency Custo;
    Currency ValorMinimo;
    bool Venda = false;                 // a sale ("C"): the minimum price holds
    bool LiberarCasasValorUnitario = false;
};

struct TValoresLinha {
    double Quantidade = 0;
    double ValorUnitario = 0;
    Currency ValorTotal;
    Currency CustoTotal;
    Currency ValorMinimoTotal;
    Currency QuantidadeTotal;
};

// The floors and roundings of a line being left: without a product quantity and price are 0 and
// nothing else is computed; otherwise quantity not above 0 becomes 1, price not above 0 becomes
// 1,00, a sale price below the minimum becomes the minimum, quantity rounds to 3 decimals and
// (unless LiberarCasasValorUnitario) price to 2. The stock cut (CortarPeloEstoque) is applied by
// the caller between the floors and the amounts.
TValoresLinha NormalizarLinha(const TEntradaLinha& e);
// The amounts of a line with the quantity and price as they are:
// ValorTotal = round2(q x price - DescontoItem + AcressimoItem), CustoTotal = round2(q x cost),
// ValorMinimoTotal = round2(q x minimum), QuantidadeTotal = q.
TValoresLinha ValoresLinha(double quantidade, double valorUnitario, Currency descontoItem, Currency acressimoItem,
                           Currency custo, Currency valorMinimo);

// ---- Stock ----
// What a line may still take: balance at the location minus the same product on other lines.
double EstoqueDisponivel(double saldo, double outrasLinhas);
// The quantity cut to what is available; `cortou` tells whether it was.
double CortarPeloEstoque(double quantidade, double disponivel, bool& cortou);

// ---- Shop-scale labels ----
struct TEtiquetaBalanca {
    std::string CodigoProduto;   // digits read as a whole number, leading zeros dropped
    std::int64_t Valor = 0;      // the value field as a whole number
    bool ValorEhPreco = false;   // A, C, F: total price; B, D, E: quantity
};
// Whether a typed code is a scale label for the given scale kind ("2" first, more than 8
// characters, kind "A" to "F").
bool EhEtiquetaBalanca(const std::string& codigo, const std::string& tipoBalanca);
// Decodes a label; nothing when it is not one or a field holds anything but digits (such a label
// names no product).
std::optional<TEtiquetaBalanca> DecodificarEtiquetaBalanca(const std::string& codigo, const std::string& tipoBalanca);
// The value's decimals from the "CasasEtiqueta" setting.
double ValorEtiqueta(const TEtiquetaBalanca& etiqueta, const std::string& casasEtiqueta);
// Quantity of a label: price labels value / price (1 when the price is 0); quantity labels
// quantidadeEntrada x value. Rounded to 3 decimals.
double QuantidadeEtiqueta(const TEtiquetaBalanca& etiqueta, const std::string& casasEtiqueta, double preco,
                          double quantidadeEntrada);
// The "UN" rule: a quantity label (B, D, E) of a product sold by unit counts in thousands, so the
// quantity is multiplied by 1000. An option, so that a caller can leave it out.
double AplicarRegraUnidade(double quantidade, const TEtiquetaBalanca& etiqueta, const std::string& unidade,
                           bool aplicarRegraUN = true);

// ---- Kits ----
// Kit value over the sum of its items' prices; 0 when the base is 0.
double FatorKit(Currency valorKit, Currency base);
// What the kit lines still miss (positive: a surcharge on the last line; negative: a discount).
Currency RestoKit(Currency valorKit, Currency somaLinhas);

// ---- The typed line of the counter sale ("3*45", "2*kit15") ----
struct TLinhaDigitada {
    double Quantidade = 1;
    std::string Codigo;
    bool Kit = false;
    std::string RefKit;   // the code after "KIT", trimmed
};
TLinhaDigitada InterpretarLinhaDigitada(const std::string& linha);

// A number typed in pt-BR ("1.234,56", "3,5"); nothing when the text is no number.
std::optional<double> LerNumeroDigitado(const std::string& texto);

// ---- The quantity of a line that becomes an invoice item ----
// The NF-e carries a quantity with at most four decimals (qCom), and the item's value is that
// quantity times the price: a line with more decimals is refused where it is typed, and an
// invoice is not computed for one.
inline constexpr int kCasasQuantidadeNota = 4;
// Whether `quantidade` (a number read from a typed or stored text) has at most four decimals.
bool QuantidadeCabeNaNota(double quantidade);
// The refusal of a quantity that does not fit, naming the limit ("" when it fits).
std::string RecusaQuantidadeNota(double quantidade);

// ---- Running totals ----
struct TValoresTotalizados {
    Currency ValorTotal;
    Currency AcressimoItem;
    Currency DescontoItem;
    Currency QuantidadeTotal;
    Currency CustoTotal;
    Currency ValorMinimoTotal;
};

struct TTotaisItens {
    Currency Produtos;
    Currency Desconto;
    Currency Acressimo;
    Currency Quantidade;
    Currency Custo;
    Currency ValorMinimo;

    // "-" takes a line out; any other text puts it in.
    void Ajustar(const std::string& tipo, const TValoresTotalizados& linha);
    void Zerar() { *this = TTotaisItens{}; }
    friend bool operator==(const TTotaisItens&, const TTotaisItens&) = default;
};

// Profitability in percent: 0 without a cost.
double Rentabilidade(Currency valor, Currency custoTotal);
// A line's profitability in percent: (ValorTotal - Custo x Quantidade) / (Custo x Quantidade) x 100
// on the exact cost of the line, held as money; 0 when the cost is not above 0.
double RentabilidadeItem(Currency valorTotal, Currency custo, double quantidade);

} // namespace qv::registro
