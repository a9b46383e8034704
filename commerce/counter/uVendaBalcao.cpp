/*
 * Turns what the cashier types into quantities, codes and money amounts, using free functions that
 * share no mutable state. A typed line is split into quantity and code, and only a line marked
 * valid may add an item. For a discount or surcharge, the toggles change one side of the mode at a
 * time, ValorDoAjuste converts the typed value to money, and the two maximum functions give the
 * ceiling to compare it with. Payments are then split by PartesPagamento, whose caller must keep
 * the running totals of what was paid and given.
 */
#include "uVendaBalcao.h"

#include "decimal.h"

#include <algorithm>
#include <cmath>
#include <system_error>

#include "ini_file.h"
#include "number_format.h"
#include "paths.h"
#include "text.h"
#include "uItensRegistro.h"
#include "uValoresRegistro.h"

namespace qv::venda {

namespace {
bool letraKit(char32_t c) { return c == U'k' || c == U'K' || c == U'i' || c == U'I' || c == U't' || c == U'T'; }
bool digito(char32_t c) { return c >= U'0' && c <= U'9'; }
const Currency kZero;
} // namespace

bool CaractereEntrada(char32_t c)
{
    return digito(c) || c == U',' || c == U'*' || c == U'+' || c == U'-' || letraKit(c) || c == U'\b';
}

bool CaractereVisivel(char32_t c) { return digito(c) || c == U',' || c == U'*' || letraKit(c) || c == U'\b'; }

// "2*kit 15" gives Quantidade 2, Codigo "kit 15" and Kit true, with "15" as the part checked for
// digits. Valida is set only at the very end, so an early return can leave other fields filled on
// a line that must not be used.
TLinhaVenda LerLinhaVenda(const std::string& linha)
{
    TLinhaVenda r;
    std::string codigo = linha;
    const auto estrela = linha.find('*');
    if (estrela != std::string::npos) {
        const std::string q = qv::trim(linha.substr(0, estrela));
        if (!q.empty()) {
            const auto n = qv::registro::LerNumeroDigitado(q);
            if (!n || !std::isfinite(*n)) return r;   // "1,2,3*789": no quantity
            if (!qv::registro::QuantidadeCabeNaNota(*n)) {
                r.Recusa = qv::registro::RecusaQuantidadeNota(*n);
                return r;
            }
            if (*n > 0) r.Quantidade = *n;
        }
        // Only the first "*" separates: "2*3*789" leaves "3*789" as the code, which the digit
        // check below rejects.
        codigo = linha.substr(estrela + 1);
    }
    r.Codigo = qv::trim(codigo);
    std::string numero = r.Codigo;
    if (r.Codigo.size() >= 3 && qv::toUpperAscii(r.Codigo.substr(0, 3)) == "KIT") {
        r.Kit = true;
        numero = qv::trim(r.Codigo.substr(3));
    }
    // The length limit counts the digits without the KIT prefix, and a bare "KIT" stops here
    // because nothing follows it.
    if (numero.empty() || numero.size() > kTamanhoMaximoCodigo) return r;
    if (!std::all_of(numero.begin(), numero.end(), [](char c) { return c >= '0' && c <= '9'; })) return r;
    r.Valida = true;
    return r;
}

// More lenient than LerLinhaVenda: a quantity that cannot be read becomes 1 instead of making the
// line invalid, and the invoice limit is not checked.
double QuantidadeDaLinha(const std::string& linha)
{
    const auto estrela = linha.find('*');
    if (estrela == std::string::npos) return 1;
    const auto n = qv::registro::LerNumeroDigitado(qv::trim(linha.substr(0, estrela)));
    return (n && std::isfinite(*n) && *n > 0) ? *n : 1;
}

std::string TextoModo(TModoAjuste m)
{
    switch (m) {
    case TModoAjuste::DescontoValor: return "Desconto R$";
    case TModoAjuste::DescontoPercentual: return "Desconto %";
    case TModoAjuste::AcrescimoValor: return "Acréscimo R$";
    case TModoAjuste::AcrescimoPercentual: return "Acréscimo %";
    }
    return {};
}

bool ModoDesconto(TModoAjuste m) { return m == TModoAjuste::DescontoValor || m == TModoAjuste::DescontoPercentual; }
bool ModoPercentual(TModoAjuste m)
{
    return m == TModoAjuste::DescontoPercentual || m == TModoAjuste::AcrescimoPercentual;
}

// Flips the direction and keeps the unit, so a second call gives back the first mode;
// TrocarValorPercentual does the reverse.
TModoAjuste TrocarDescontoAcrescimo(TModoAjuste m)
{
    switch (m) {
    case TModoAjuste::DescontoValor: return TModoAjuste::AcrescimoValor;
    case TModoAjuste::AcrescimoValor: return TModoAjuste::DescontoValor;
    case TModoAjuste::DescontoPercentual: return TModoAjuste::AcrescimoPercentual;
    case TModoAjuste::AcrescimoPercentual: return TModoAjuste::DescontoPercentual;
    }
    return m;
}

TModoAjuste TrocarValorPercentual(TModoAjuste m)
{
    switch (m) {
    case TModoAjuste::DescontoValor: return TModoAjuste::DescontoPercentual;
    case TModoAjuste::DescontoPercentual: return TModoAjuste::DescontoValor;
    case TModoAjuste::AcrescimoValor: return TModoAjuste::AcrescimoPercentual;
    case TModoAjuste::AcrescimoPercentual: return TModoAjuste::AcrescimoValor;
    }
    return m;
}

std::string DicaTipo(TModoAjuste m)
{
    return ModoDesconto(m) ? "Pressione \"-\" para alterar para Acréscimo" : "Pressione \"-\" para alterar para Desconto";
}

std::string DicaUnidade(TModoAjuste m)
{
    return ModoPercentual(m) ? "Pressione \"*\" para alterar para R$" : "Pressione \"*\" para alterar para %";
}

Currency Centavos(Currency v) { return qv::registro::Arredondar2(v); }

Currency ValorDoAjuste(TModoAjuste m, Currency base, Currency v)
{
    // A value mode returns v as typed, without rounding; in a percentage mode, base 80 and v 10
    // give 8.00.
    if (!ModoPercentual(m)) return v;
    return Centavos(qv::percentAsMoney(base, v));
}

Currency MaximoDescontoItem(Currency V, Currency descontoTotal, Currency valorMinimoTotal, Currency valorMinimo)
{
    Currency max = V - descontoTotal - valorMinimoTotal;
    // Without a minimum price the item must still keep one cent: V 50 with a sale discount of 5
    // allows 44.99. The result is not clamped and can be negative.
    if (valorMinimo <= kZero) max -= qv::registro::UmCentavo;
    return Centavos(max);
}

Currency MaximoDescontoTotal(Currency T, Currency descontoTotal, Currency valorMinimoTotal, int itensDigitados)
{
    // T already has the discount taken off, so it is added back first: T 95, discount 5, no
    // minimum and 3 items give 100 - 0.03 = 99.97.
    Currency max = T + descontoTotal - valorMinimoTotal;
    if (valorMinimoTotal <= kZero) max -= qv::registro::UmCentavo.mulInt(std::max(itensDigitados, 0));
    return Centavos(max);
}

// With T 90, S 100 and a discount of 10, a first payment of 45 is partial and takes 45 / 100 of
// it, 4.50. A second 45 completes the sale and takes the remaining 5.50, which absorbs any
// rounding left by earlier shares.
TPartesPagamento PartesPagamento(Currency A, Currency P0, Currency T, Currency S, Currency descontoVenda,
                                 Currency acrescimoVenda, Currency descontoDado, Currency acrescimoDado)
{
    TPartesPagamento p;
    p.Parcial = Centavos(T) > Centavos(P0 + A);
    if (p.Parcial) {
        // A zero or negative subtotal gives a ratio of 0, which avoids the division and leaves the
        // whole adjustment to the completing payment.
        const long double r = S > kZero ? A.toLongDouble() / S.toLongDouble() : 0.0L;
        p.Desconto = Centavos(Currency::fromLongDouble(r * descontoVenda.toLongDouble()));
        p.Acrescimo = Centavos(Currency::fromLongDouble(r * acrescimoVenda.toLongDouble()));
        // a partial share never passes what is left to give
        p.Desconto = std::min(p.Desconto, std::max(descontoVenda - descontoDado, kZero));
        // The inner max keeps the share at zero, not below, when more than the total was already
        // given.
        p.Acrescimo = std::min(p.Acrescimo, std::max(acrescimoVenda - acrescimoDado, kZero));
    } else {
        p.Desconto = Centavos(descontoVenda - descontoDado);
        p.Acrescimo = Centavos(acrescimoVenda - acrescimoDado);
    }
    return p;
}

bool Pago(Currency pago, Currency total) { return Centavos(pago) >= Centavos(total); }

std::string Moeda(Currency v) { return qv::formatNumber(Centavos(v).toLongDouble(), 2); }

TConfiguracaoVenda LerConfiguracaoVenda(const std::filesystem::path& pasta)
{
    TConfiguracaoVenda c;
    std::error_code ec;
    // The error_code overload does not throw when the folder cannot be created; the load below
    // then fails and the defaults are returned.
    std::filesystem::create_directories(pasta, ec);
    qv::IniFile ini;
    try {
        ini = qv::IniFile::load(pasta / "CONFIGURACAO.INI");
    } catch (const std::exception&) {
        return c;
    }
    const auto flag = [&](const char* chave) { return qv::toUpperAscii(qv::trim(ini.readString("Venda", chave))) == "S"; };
    c.SolicitarCPF = flag("SOLICITAR CPF");
    c.IdentificarClienteInicio = flag("IDENTIFICAR CLIENTE INICIO");
    c.Danfe57 = flag("DANFE 57");
    c.ImprimirDireto = flag("IMPRIMIR DANFE DIRETO");
    c.DigitarObs = flag("DIGITAR OBS");
    c.Serie = ini.value("Venda", "SERIE").value_or(std::string());
    c.ObsFixa = ini.keys("OBS Venda");
    return c;
}

std::filesystem::path PastaConfiguracaoVenda() { return qv::paths::allUsersProfileDir() / ".Brenvik"; }

} // namespace qv::venda
