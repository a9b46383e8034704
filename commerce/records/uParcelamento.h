// Installments of a commercial record: the even split with its rounding remainder, the shares of
// interest, discount, freight and expenses, the spreading of the invoice tax difference, due dates
// (month by month or by a payment form's default plan, the credit-sale due day), new rows and the
// manual edit of one installment's value with the re-balancing of the others.
//
// The rows are TClassRegistro objects in the form the installments tab shows them: Valor and
// ValorTotal include interest, freight and expenses and exclude the discount. Amounts are money;
// every share is rounded to two decimals by the shared routine and the first installment takes
// the rounding remainders, so the rows always add up to the total to the cent. Dates are
// calendar dates (days since 1899-12-30); nothing here depends on the locale.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "classRegistro.h"
#include "currency.h"
#include "datetime.h"

namespace qv::registro {

using TListaParcelas = TListaObjetos<TClassRegistro>;

// The parts of a record total that the split spreads.
struct TTotaisParcelamento {
    Currency Produtos;            // products (with the invoice difference)
    Currency Desconto;
    Currency DescontoFinanceiro;  // lowers the total but is not spread as a discount share
    Currency Juros;
    Currency Frete;
    Currency Despesa;
};

// Produtos - (Desconto + DescontoFinanceiro) + Juros + Frete + Despesa.
Currency TotalParcelamento(const TTotaisParcelamento& t);

// An even split of an amount over n parts: every part gets Parcela, the first also Resto
// (positive or negative), so Parcela * n + Resto == valor exactly. n below 1 counts as 1.
struct TDivisaoValor {
    Currency Parcela;
    Currency Resto;
    Currency Primeira() const { return Parcela + Resto; }
};
TDivisaoValor DividirValor(Currency valor, int n);

// ---- Dates ----

// Whole days between two dates, whichever comes first, fractions dropped (never negative).
int TermoEntreDatas(TDateTime a, TDateTime b);
// The same day of the next month, moved back to that month's last day when it is shorter.
TDateTime MaisUmMes(TDateTime data);
// n due dates one month apart, each computed from the previous one (31/01, 28/02, 28/03).
std::vector<TDateTime> VencimentosMensais(TDateTime primeiro, int n);

// A default installment plan ("30-60-90") split at every "-": the text between two "-" is one
// entry (empty when two "-" are adjacent); the text after the last "-" only when not blank.
std::vector<std::string> DividirPrazoPadrao(const std::string& plano);
// Entry i (1-based) of a plan read as whole days; 0 when the plan has fewer entries or the entry
// is no number.
int PrazoDoPlano(const std::vector<std::string>& plano, int i);
// The number typed for the installment count: 1 when below 1 or unreadable.
int NumeroParcelasDigitado(const std::string& texto);

// The credit-sale due day: for a payment form whose control type is "Fiado" (any case) and a
// non-blank day, the given day (or the month's last day when the month is shorter) of the due
// date's month, or one month later when hoje is already past it. Anything else, or a day that
// is no positive whole number, gives the due date unchanged.
TDateTime AplicarDiaFiado(TDateTime vencimento, const std::string& tipoControle, const std::string& diaFiado,
                          TDateTime hoje);

// ---- Rows ----

// A payment form as the installments tab lists it.
struct TFormaPagamentoParcela {
    std::int32_t Referencia = 0;
    std::string Descricao;
    std::int32_t Banco_Ref = 0;
    std::string Banco_Desc;
    std::int32_t PlanoContas_Ref = 0;
    std::string PlanoContas_Desc;
    std::string GerarBoleto;
    std::string ParcelasCartao;
    std::string TipoControle;
};

// What a new installment row takes from the record.
struct TContextoParcela {
    TDateTime DataEmissao = 0;
    TDateTime DataPrevisaoEntrega = 0;
    std::int32_t ParcelaRef = 0;
    std::string TipoRegistro;          // "D": the paying side
    std::int32_t BancoCabecalho_Ref = 0;       // header bank and account, used on the paying side
    std::string BancoCabecalho_Desc;
    std::int32_t PlanoContasCabecalho_Ref = 0;
    std::string PlanoContasCabecalho_Desc;
    std::string DiaFiado;              // the customer's credit-sale day
    TDateTime Hoje = 0;
};

// Writes a row as a fresh installment of the form with the given term: NumeroParcela -1, amounts
// 0 (freight and expense shares kept), Executado "Não", charge ids cleared, dates and Parcela_Ref
// from the context, Vencimento = emission + term; on the receiving side bank, account and the
// form's flags from the form and the credit-sale day applied; on the paying side ("D") bank and
// account from the header.
void PreencherParcela(TClassRegistro& linha, const TFormaPagamentoParcela& forma, int prazo,
                      const TContextoParcela& contexto);

// Adds (or, with soAlterar, rewrites the row at atual) an installment; an empty list or a current
// row numbered 0 is rewritten instead of appended. Returns the index of the row written.
std::size_t AdicionarParcela(TListaParcelas& parcelas, bool soAlterar, std::size_t atual,
                             const TFormaPagamentoParcela& forma, int prazo, const TContextoParcela& contexto);

// "ReParcelar": n rows (missing ones appended, extra ones removed), row i rewritten with the form
// and entry i of the plan as its term.
void Reparcelar(TListaParcelas& parcelas, int n, const std::vector<std::string>& plano,
                const TFormaPagamentoParcela& forma, const TContextoParcela& contexto);

// ---- The split ----

// Spreads the total over the existing rows: ValorOriginal = total; Valor = ValorTotal = the even
// share; Juros, Desconto, Frete, Despesa = their own shares; the first row takes every remainder.
// Unless somenteValores, rows are numbered 1..n and, without a default plan (comPlano false),
// due month by month from hoje with terms counted from the emission date. An empty list is left
// empty. Returns the total.
Currency ReorganizarParcelas(TListaParcelas& parcelas, const TTotaisParcelamento& totais, bool somenteValores,
                             bool comPlano, TDateTime dataEmissao, TDateTime hoje);

// Spreads the invoice difference over the rows by the weight of each row's Valor (five decimals),
// first taking back earlier shares; the first row takes whatever the rounded shares miss. When the
// rows add up to 0 the weights are equal. Does nothing when impostoRateado is already set, and
// sets it.
void ReorganizarParcelasImpostosNF(TListaParcelas& parcelas, Currency totDiferenca, bool& impostoRateado);

// ---- Manual edit of one installment's value ----

struct TResultadoAlteracaoValor {
    bool Aceito = false;                      // false: the previous value was put back
    std::optional<std::size_t> NovaParcela;   // index of an appended row, for the caller to show
    std::size_t PosicaoAtual = 0;             // the row the table is positioned on afterwards
};

// The value of row `indice` becomes novoValor (Valor = ValorTotal). A value of 0 or less, or above
// valorTotalRegistro, restores valorAnterior. Otherwise the following rows share what is left
// (first of them taking the remainder) and rows that end at 0 or less are removed; when nothing
// follows and something is left, a new row with the form is appended, due one month after the
// last due date (or hoje, when later); when the rows up to `indice` exceed the total, row
// `indice` gives up the excess and the rows after it are removed.
TResultadoAlteracaoValor AlterarValorParcela(TListaParcelas& parcelas, std::size_t indice, Currency novoValor,
                                             Currency valorAnterior, Currency valorTotalRegistro,
                                             const TFormaPagamentoParcela& forma, const TContextoParcela& contexto);

// Term edit: Vencimento = emission + term. Due-date edit: Prazo = term between due date and emission.
void AlterarPrazoParcela(TClassRegistro& linha, int prazo, TDateTime dataEmissao);
void AlterarVencimentoParcela(TClassRegistro& linha, TDateTime vencimento, TDateTime dataEmissao);

} // namespace qv::registro
