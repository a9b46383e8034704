/*
 * Builds and re-balances the installments of a record, working directly on the list the caller
 * passes in. PreencherParcela resets one row, and AdicionarParcela and Reparcelar use it to shape
 * the list; the rows then hold zero amounts until ReorganizarParcelas splits the total over them.
 * The invoice tax difference is spread on top of those values, and AlterarValorParcela
 * redistributes the rest after a manual edit. The splits rely on DividirValor, whose remainder
 * goes to the first row served, so that rounding does not change the sum.
 */
#include "uParcelamento.h"

#include <algorithm>
#include <cmath>

#include "decimal.h"
#include "text.h"
#include "uValoresRegistro.h"

namespace qv::registro {

namespace {

// A whole number written with digits only (an optional sign), nothing else.
std::optional<int> lerInteiroEstrito(const std::string& texto)
{
    std::string t = qv::trim(texto);
    if (t.empty()) return std::nullopt;
    std::size_t i = (t[0] == '-' || t[0] == '+') ? 1 : 0;
    // At most nine digits are accepted, so the largest value, 999999999, fits an int and the loop
    // below cannot overflow. A lone sign is refused.
    if (i == t.size() || t.size() - i > 9) return std::nullopt;
    int v = 0;
    for (; i < t.size(); ++i) {
        if (t[i] < '0' || t[i] > '9') return std::nullopt;
        v = v * 10 + (t[i] - '0');
    }
    return t[0] == '-' ? -v : v;
}

Currency zero() { return Currency(); }

} // namespace

Currency TotalParcelamento(const TTotaisParcelamento& t)
{
    // Products 100, discounts 5 and 2, interest 3, freight 10 and expenses 4 give 110.
    return t.Produtos - (t.Desconto + t.DescontoFinanceiro) + t.Juros + t.Frete + t.Despesa;
}

TDivisaoValor DividirValor(Currency valor, int n)
{
    if (n < 1) n = 1;
    TDivisaoValor d;
    d.Parcela = qv::divideCents(valor, n);
    // The remainder is taken by subtraction, so it is exact and may be negative: 100,00 over 3
    // gives 33,33 with 0,01 left, while 200,00 over 3 gives 66,67 with -0,01 left, making the
    // first part 66,66.
    d.Resto = valor - d.Parcela.mulInt(n);
    return d;
}

// ---- Dates ----

int TermoEntreDatas(TDateTime a, TDateTime b)
{
    // Dates are floating-point days, so a 30-day difference can come out slightly below 30 and
    // would truncate to 29. Adding half a millisecond, expressed in days, prevents that.
    const double meioMilissegundo = 0.5 / 86400000.0;
    return static_cast<int>(std::trunc(std::fabs(a - b) + meioMilissegundo));
}

TDateTime MaisUmMes(TDateTime data) { return qv::incMonth(data, 1); }

std::vector<TDateTime> VencimentosMensais(TDateTime primeiro, int n)
{
    std::vector<TDateTime> r;
    TDateTime d = primeiro;
    for (int i = 0; i < n; ++i) {
        r.push_back(d);
        d = MaisUmMes(d);
    }
    return r;
}

std::vector<std::string> DividirPrazoPadrao(const std::string& plano)
{
    std::vector<std::string> r;
    std::string resto = qv::trim(plano);
    if (resto.empty()) return r;
    for (auto p = resto.find('-'); p != std::string::npos; p = resto.find('-')) {
        // An empty entry is kept so that later ones hold their position: "30--90" gives "30", ""
        // and "90", and the second installment then reads as term 0. Entries are not trimmed here;
        // the number reader does that.
        r.push_back(resto.substr(0, p));
        resto.erase(0, p + 1);
    }
    if (!qv::trim(resto).empty()) r.push_back(resto);
    return r;
}

int PrazoDoPlano(const std::vector<std::string>& plano, int i)
{
    if (i < 1 || static_cast<std::size_t>(i) > plano.size()) return 0;
    return lerInteiroEstrito(plano[static_cast<std::size_t>(i) - 1]).value_or(0);
}

int NumeroParcelasDigitado(const std::string& texto)
{
    int n = lerInteiroEstrito(texto).value_or(1);
    // "0", "-3", "2,5" and blank text all give 1.
    return n < 1 ? 1 : n;
}

TDateTime AplicarDiaFiado(TDateTime vencimento, const std::string& tipoControle, const std::string& diaFiado,
                          TDateTime hoje)
{
    if (qv::toUpperPt(qv::trim(tipoControle)) != "FIADO" || qv::trim(diaFiado).empty()) return vencimento;
    auto dia = lerInteiroEstrito(diaFiado);
    if (!dia || *dia < 1) return vencimento;
    DateParts p = qv::decodeDate(vencimento);
    // Day 31 with a due date in April becomes 30, since encoding 31/04 would fail.
    int d = std::min(*dia, qv::daysInMonth(p.year, p.month));
    auto data = qv::tryEncodeDate(p.year, p.month, d);
    if (!data) return vencimento;
    // The day is compared with hoje, not with the original due date. For a due date of 20/05 and
    // day 10, the result is 10/05 while hoje is no later than that, and 10/06 afterwards.
    return qv::dateOf(hoje) <= *data ? *data : MaisUmMes(*data);
}

// ---- Rows ----

void PreencherParcela(TClassRegistro& linha, const TFormaPagamentoParcela& forma, int prazo,
                      const TContextoParcela& contexto)
{
    // -1 marks a filled row that has no number yet. It must differ from 0, which AdicionarParcela
    // takes as a row free to be overwritten.
    linha.NumeroParcela = -1;
    linha.Valor = zero();
    linha.Juros = zero();
    linha.Desconto = zero();
    linha.ValorTotal = zero();
    linha.Executado = "Não";
    linha.RoravIderoCobrancaId.clear();
    linha.RoravIderoStatus.clear();
    linha.TipoDocumento_Ref = forma.Referencia;
    linha.TipoDocumento_Desc = forma.Descricao;
    linha.DataCadastro = contexto.DataEmissao;
    linha.DataPrevisaoEntrega = contexto.DataPrevisaoEntrega;
    linha.Prazo = prazo;
    linha.Vencimento = qv::incDay(contexto.DataEmissao, prazo);
    linha.Parcela_Ref = contexto.ParcelaRef;
    if (contexto.TipoRegistro != "D") {
        linha.Banco_Ref = forma.Banco_Ref;
        linha.Banco_Desc = forma.Banco_Desc;
        linha.PlanoContas_Ref = forma.PlanoContas_Ref;
        linha.PlanoContas_Desc = forma.PlanoContas_Desc;
        linha.GerarBoleto = forma.GerarBoleto;
        linha.ParcelasCartao = forma.ParcelasCartao;
        linha.TipoControle = forma.TipoControle;
        // Runs after Vencimento was set from the term, because it moves that date within its
        // month.
        linha.Vencimento = AplicarDiaFiado(linha.Vencimento, forma.TipoControle, contexto.DiaFiado, contexto.Hoje);
    } else {
        // The form's GerarBoleto, ParcelasCartao and TipoControle are not copied on this side; the
        // row keeps what it had.
        linha.Banco_Ref = contexto.BancoCabecalho_Ref;
        linha.Banco_Desc = contexto.BancoCabecalho_Desc;
        linha.PlanoContas_Ref = contexto.PlanoContasCabecalho_Ref;
        linha.PlanoContas_Desc = contexto.PlanoContasCabecalho_Desc;
    }
}

std::size_t AdicionarParcela(TListaParcelas& parcelas, bool soAlterar, std::size_t atual,
                             const TFormaPagamentoParcela& forma, int prazo, const TContextoParcela& contexto)
{
    std::size_t alvo;
    if (parcelas.Vazia()) {
        parcelas.Add();
        alvo = 0;
    } else {
        // A position past the end falls back to the last row, which keeps the access below within
        // the list.
        if (atual >= parcelas.Count()) atual = parcelas.Count() - 1;
        if (soAlterar || parcelas[atual]->NumeroParcela == 0) {
            alvo = atual;
        } else {
            parcelas.Add();
            alvo = parcelas.Count() - 1;
        }
    }
    PreencherParcela(*parcelas[alvo], forma, prazo, contexto);
    return alvo;
}

void Reparcelar(TListaParcelas& parcelas, int n, const std::vector<std::string>& plano,
                const TFormaPagamentoParcela& forma, const TContextoParcela& contexto)
{
    if (n < 1) n = 1;
    const auto alvo = static_cast<std::size_t>(n);
    while (parcelas.Count() < alvo) parcelas.Add();
    while (parcelas.Count() > alvo) parcelas.Delete(parcelas.Count() - 1);
    // Surviving rows are reset as well, so afterwards all amounts are 0 and the numbers -1;
    // ReorganizarParcelas has to follow to fill them. Rows beyond the end of the plan get term 0.
    for (int i = 1; i <= n; ++i)
        PreencherParcela(*parcelas[static_cast<std::size_t>(i) - 1], forma, PrazoDoPlano(plano, i), contexto);
}

// ---- The split ----

Currency ReorganizarParcelas(TListaParcelas& parcelas, const TTotaisParcelamento& totais, bool somenteValores,
                             bool comPlano, TDateTime dataEmissao, TDateTime hoje)
{
    const Currency total = TotalParcelamento(totais);
    const int n = static_cast<int>(parcelas.Count());
    if (n == 0) return total;

    // The total already contains interest, freight and expenses and is net of the discounts. The
    // other four splits only break it down for display and must not be added to Valor again.
    TDivisaoValor valor = DividirValor(total, n);
    TDivisaoValor juros = DividirValor(totais.Juros, n);
    TDivisaoValor desconto = DividirValor(totais.Desconto, n);
    TDivisaoValor frete = DividirValor(totais.Frete, n);
    TDivisaoValor despesa = DividirValor(totais.Despesa, n);

    TDateTime data = hoje;
    for (int k = 1; k <= n; ++k) {
        TClassRegistro& p = *parcelas[static_cast<std::size_t>(k) - 1];
        // Holds the whole record total, not this row's share.
        p.ValorOriginal = total;
        p.Valor = p.ValorTotal = valor.Primeira();
        p.Juros = juros.Primeira();
        p.Desconto = desconto.Primeira();
        p.Frete = frete.Primeira();
        p.Despesa = despesa.Primeira();
        if (!somenteValores) {
            p.NumeroParcela = k;
            // With a default plan, the term and due date written by Reparcelar stay. Otherwise the
            // first row is due on hoje and each next one a month later.
            if (!comPlano) {
                p.Prazo = TermoEntreDatas(data, dataEmissao);
                p.Vencimento = data;
            }
        }
        if (!comPlano) data = MaisUmMes(data);
        // From the second row on, Primeira() returns the plain share: 100,00 over 3 becomes 33,34,
        // 33,33 and 33,33.
        valor.Resto = juros.Resto = desconto.Resto = frete.Resto = despesa.Resto = zero();
    }
    return total;
}

void ReorganizarParcelasImpostosNF(TListaParcelas& parcelas, Currency totDiferenca, bool& impostoRateado)
{
    // The flag makes repeated calls harmless; the caller has to clear it to have the difference
    // spread again. An empty list leaves it unset.
    if (impostoRateado || parcelas.Vazia()) return;
    Currency soma;
    for (std::size_t i = 0; i < parcelas.Count(); ++i) {
        TClassRegistro& p = *parcelas[i];
        // The recorded share comes out before the sum is built, so that the weights rest on values
        // without it and the new share replaces it.
        if (p.RateamentoImpostos != zero()) {
            p.Valor -= p.RateamentoImpostos;
            p.ValorTotal -= p.RateamentoImpostos;
            p.RateamentoImpostos = zero();
        }
        soma += p.Valor;
    }
    const double n = static_cast<double>(parcelas.Count());
    Currency dado;
    for (std::size_t i = 0; i < parcelas.Count(); ++i) {
        TClassRegistro& p = *parcelas[i];
        // Equal weights avoid a division by zero when the rows sum to 0.
        const double peso = soma == zero() ? Arredondar5(1.0 / n) : Arredondar5(p.Valor.toDouble() / soma.toDouble());
        const Currency parte = ProdutoEmCentavos(totDiferenca, peso);
        p.RateamentoImpostos = parte;
        p.Valor += parte;
        p.ValorTotal += parte;
        dado += parte;
    }
    // Three rows of 100 and a difference of 10,00 weigh 0,33333 each and receive 3,33, together
    // 9,99; the missing 0,01 goes to the first row, which ends with 3,34.
    if (dado != totDiferenca) {
        TClassRegistro& p = *parcelas[0];
        const Currency falta = totDiferenca - dado;
        p.RateamentoImpostos += falta;
        p.Valor += falta;
        p.ValorTotal += falta;
    }
    impostoRateado = true;
}

// ---- Manual edit ----

TResultadoAlteracaoValor AlterarValorParcela(TListaParcelas& parcelas, std::size_t indice, Currency novoValor,
                                             Currency valorAnterior, Currency valorTotalRegistro,
                                             const TFormaPagamentoParcela& forma, const TContextoParcela& contexto)
{
    TResultadoAlteracaoValor r;
    if (indice >= parcelas.Count()) return r;
    r.PosicaoAtual = indice;
    TClassRegistro& editada = *parcelas[indice];
    // Nothing else in the list changes on a refusal, and Aceito stays false.
    if (novoValor <= zero() || novoValor > valorTotalRegistro) {
        editada.Valor = valorAnterior;
        return r;
    }
    r.Aceito = true;
    editada.Valor = editada.ValorTotal = novoValor;

    const Currency total = valorTotalRegistro;
    Currency restante = total;
    TDateTime ultimoVencimento = contexto.Hoje;
    // Rows before the edited one keep their values; what they and the new value leave of the total
    // is in restante. With a total of 300 in three rows of 100, setting the first to 150 leaves
    // 150, and the other two get 75 each.
    for (std::size_t i = 0; i <= indice; ++i) {
        restante -= Arredondar2(parcelas[i]->ValorTotal);
        ultimoVencimento = parcelas[i]->Vencimento;
    }

    const std::size_t seguintes = parcelas.Count() - indice - 1;
    std::optional<std::size_t> apagarDesde;  // rows from here on are removed
    if (restante >= zero() && seguintes > 0) {
        TDivisaoValor d = DividirValor(restante, static_cast<int>(seguintes));
        for (std::size_t i = indice + 1; i < parcelas.Count(); ++i) {
            TClassRegistro& p = *parcelas[i];
            p.Valor = p.ValorTotal = d.Primeira();
            d.Resto = zero();
            // Once a share is 0 or less, this row and the ones after it go. Setting the first of
            // three rows to the full 300 leaves 0, so the other two are removed.
            if (p.ValorTotal <= zero()) {
                apagarDesde = i;
                break;
            }
            restante -= Arredondar2(p.ValorTotal);
            ultimoVencimento = p.Vencimento;
        }
    } else if (restante >= zero() && Arredondar2(restante) > zero()) {
        const std::size_t nova = AdicionarParcela(parcelas, false, indice, forma, 0, contexto);
        TClassRegistro& p = *parcelas[nova];
        const TDateTime vencimento = MaisUmMes(std::max(ultimoVencimento, contexto.Hoje));
        // These fields are written after AdicionarParcela because it resets the row to number -1,
        // zero amounts and a due date based on term 0. Lowering a last row from 100 to 60 gives
        // the new row 40.
        p.NumeroParcela = static_cast<std::int32_t>(parcelas.Count());
        p.Valor = p.ValorTotal = restante;
        p.Prazo = TermoEntreDatas(vencimento, contexto.DataEmissao);
        p.Vencimento = vencimento;
        p.ValorOriginal = total;
        r.NovaParcela = nova;
    }
    // With a total of 300 and a first row of 100, typing 250 in the second leaves -50: the second
    // is cut to 200 and the rows after it are removed.
    if (restante < zero()) {
        editada.Valor += restante;
        editada.ValorTotal = editada.Valor;
        apagarDesde = indice + 1;
    }
    // Deletion waits until the loops are done and runs from the end, so the indexes used above
    // stay valid.
    if (apagarDesde)
        while (parcelas.Count() > *apagarDesde) parcelas.Delete(parcelas.Count() - 1);
    // Moves on to the next row if one is left, otherwise stays on the edited one.
    r.PosicaoAtual = indice + 1 < parcelas.Count() ? indice + 1 : indice;
    return r;
}

// The typed term is taken as it is; the credit-sale day is not applied again.
void AlterarPrazoParcela(TClassRegistro& linha, int prazo, TDateTime dataEmissao)
{
    linha.Prazo = prazo;
    linha.Vencimento = qv::incDay(dataEmissao, prazo);
}

void AlterarVencimentoParcela(TClassRegistro& linha, TDateTime vencimento, TDateTime dataEmissao)
{
    linha.Vencimento = vencimento;
    linha.Prazo = TermoEntreDatas(vencimento, dataEmissao);
}

} // namespace qv::registro
