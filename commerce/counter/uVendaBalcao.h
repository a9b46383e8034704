// The rules of the keyboard checkout that need no screen: what the entry line accepts, the
// limits and amounts of discounts and surcharges, the shares of a payment and the settings file.
// Money is Currency throughout; "paid" is judged in whole cents.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "currency.h"

namespace qv::venda {

// ---- entry line ----
// Characters the entry line reacts to: digits, ",", "*", "+", "-", the letters of "kit" in
// either case and backspace (U+0008).
bool CaractereEntrada(char32_t c);
// Characters that are written into the line ("+", "-" and "F" act without appearing).
bool CaractereVisivel(char32_t c);

// A typed line: quantity "*" code, or a code alone. Codes are digits (bar code or reference)
// or "KIT" followed by the kit's reference.
inline constexpr std::size_t kTamanhoMaximoCodigo = 20;
struct TLinhaVenda {
    bool Valida = false;       // false: nothing is added and the line is kept
    double Quantidade = 1;     // 1 when absent or not positive
    std::string Codigo;        // trimmed
    bool Kit = false;
    std::string Recusa;        // a quantity the invoice cannot carry: the refusal to show
};
TLinhaVenda LerLinhaVenda(const std::string& linha);
// The quantity a look-up or kit choice takes from the line: the number before the first "*",
// 1 when there is none or it is not positive.
double QuantidadeDaLinha(const std::string& linha);

// ---- discounts and surcharges ----
enum class TModoAjuste { DescontoValor, DescontoPercentual, AcrescimoValor, AcrescimoPercentual };
std::string TextoModo(TModoAjuste m);            // "Desconto R$", "Desconto %", ...
bool ModoDesconto(TModoAjuste m);
bool ModoPercentual(TModoAjuste m);
TModoAjuste TrocarDescontoAcrescimo(TModoAjuste m);   // the "-" key
TModoAjuste TrocarValorPercentual(TModoAjuste m);     // the "*" key
// The two hint lines of the panel in mode m.
std::string DicaTipo(TModoAjuste m);
std::string DicaUnidade(TModoAjuste m);
// The amount the typed value v stands for: v itself, or base x v / 100 rounded to 2 decimals.
Currency ValorDoAjuste(TModoAjuste m, Currency base, Currency v);
// The largest discount on the last item of total V: V - the sale's discount - the item's
// minimum total, one cent less when the product has no minimum price; rounded to 2 decimals.
Currency MaximoDescontoItem(Currency V, Currency descontoTotal, Currency valorMinimoTotal, Currency valorMinimo);
// The largest discount on the sale shown as T: T + its current discount - the items' minimum
// total, one cent per item entered less when that minimum is 0 (itensDigitados = sequence - 1).
Currency MaximoDescontoTotal(Currency T, Currency descontoTotal, Currency valorMinimoTotal, int itensDigitados);

// ---- payments ----
struct TPartesPagamento {
    bool Parcial = false;
    Currency Desconto;    // the payment's share of the discount (2 decimals)
    Currency Acrescimo;   // the payment's share of the surcharge (2 decimals)
};
// A payment A made when P0 was already paid of total T (subtotal S); the sale's discount and
// surcharge and the shares already given. A partial payment takes the ratio A / S of each; the
// completing one takes what is left, so the shares add up to the totals exactly.
TPartesPagamento PartesPagamento(Currency A, Currency P0, Currency T, Currency S, Currency descontoVenda,
                                 Currency acrescimoVenda, Currency descontoDado, Currency acrescimoDado);
// Whether paid covers total, both at whole cents.
bool Pago(Currency pago, Currency total);
// Money to 2 decimals, half away from zero.
Currency Centavos(Currency v);
// "#,##0.00" ("1.234,50").
std::string Moeda(Currency v);

// ---- settings file ----
struct TConfiguracaoVenda {
    bool SolicitarCPF = false, IdentificarClienteInicio = false, Danfe57 = false, ImprimirDireto = false,
         DigitarObs = false;
    std::string Serie;                 // as written
    std::vector<std::string> ObsFixa;  // the names of the "OBS Venda" entries, in file order
};
// Reads "CONFIGURACAO.INI" of the folder, creating the folder when missing. A flag is on when
// its trimmed, upper-cased value is "S". A missing or unreadable file leaves everything off.
TConfiguracaoVenda LerConfiguracaoVenda(const std::filesystem::path& pasta);
// The folder: ".Brenvik" in the all-users profile folder.
std::filesystem::path PastaConfiguracaoVenda();

} // namespace qv::venda
