/*
 * Turns the state of a list row, of the payment panel or of an account closing into a decision, a
 * set of amounts or an alert text, and keeps no mutable state between calls. A payment goes from
 * DecidirPagamento to the opening amounts of ValoresIniciaisExecucao, through RecalcularExecucao
 * after edits, and ends in ValidarExecucao. The closing has its own start, due-date and recovery
 * checks. An empty message means accepted, and the first check that fails chooses the text, so the
 * order of the checks matters.
 */
#include "uLiquidacaoRegistro.h"

#include "number_format.h"
#include "text.h"
#include "uItensRegistro.h"
#include "uValoresRegistro.h"

namespace qv::registro {

namespace {

std::string maiusculas(const std::string& s) { return qv::toUpperAscii(qv::trim(s)); }

// Lets "Sim", "sim" and " S" compare alike; blank text gives an empty string, which matches
// neither "S" nor "N".
std::string primeiraLetra(const std::string& s)
{
    const std::string t = qv::trim(s);
    return t.empty() ? std::string() : qv::toUpperAscii(t.substr(0, 1));
}

// "0.00" and the money form with thousands ("1.234,50").
std::string doisDecimais(Currency c) { return qv::formatFixed(Arredondar2(c).toLongDouble(), 2); }
std::string moeda(Currency c) { return qv::formatNumber(Arredondar2(c).toLongDouble(), 2); }

} // namespace

// A namespace-scope const is local to its source file by default; the extern declarations in the
// header give these two external linkage, so the header has to stay included above.
const char* const kMsgErroRecuperarFechamento = "Alerta#Erro ao recuperad Fechamento de Conta.";
const char* const kMsgNotaFiscalCancelada =
    "Alerta#Registros vinculados a uma nota fiscal cancelada não podem ser executados.";

// ValorTotal is added up as read, not derived from the other sums; ValoresIniciaisExecucao derives
// it anew afterwards.
TValoresExecucao& TValoresExecucao::operator+=(const TValoresExecucao& o)
{
    Valor += o.Valor;
    Juros += o.Juros;
    Desconto += o.Desconto;
    ValorTotal += o.ValorTotal;
    Frete += o.Frete;
    Despesa += o.Despesa;
    return *this;
}

TDecisaoPagamento DecidirPagamento(bool haLinha, const TLinhaPagamento& linha, bool multiplo)
{
    if (!haLinha || linha.Referencia < 1)
        return {TAcaoPagamento::Recusar, "Alerta#Selecione um registro válido para acessar esta função. Entrada Abortada."};
    // With several rows ticked, the current row only has to exist: the checks below look at a
    // single row and are not reached.
    if (multiplo) return {TAcaoPagamento::Multiplo, {}};
    if (NotaFiscalCancelada(linha.NotaFiscal_Status)) return {TAcaoPagamento::Recusar, kMsgNotaFiscalCancelada};
    if (linha.Devolucao_Ref > 0 && primeiraLetra(linha.Executado) == "S")
        return {TAcaoPagamento::Recusar, "Alerta#Registros do tipo devolução não podem ser executados."};
    // "Não" leads to Executar; whatever else gets this far, such as "Sim", leads to Recuperar.
    if (primeiraLetra(linha.Executado) == "N") return {TAcaoPagamento::Executar, {}};
    return {TAcaoPagamento::Recuperar, {}};
}

bool NotaFiscalCancelada(const std::string& NotaFiscal_Status) { return NotaFiscal_Status == "Cancelada"; }

TValoresExecucao ValoresIniciaisExecucao(const TValoresExecucao& parcela)
{
    TValoresExecucao painel = parcela;
    // With Valor 100, Frete 10, Despesa 5, Juros 3 and Desconto 2, the panel opens with Valor 115
    // and ValorTotal 116. The argument must be the amounts as read: passing a panel back in would
    // add freight and expenses twice.
    painel.Valor = parcela.Valor + parcela.Frete + parcela.Despesa;
    painel.ValorTotal = painel.Valor + painel.Juros - painel.Desconto;
    return painel;
}

TValoresExecucao RecalcularExecucao(TValoresExecucao painel, const TValoresExecucao& parcela, bool multiplo)
{
    // The limits come from `parcela` as read, not from the opened panel. With Valor 100, Frete 10
    // and Despesa 5, a typed 200 drops to 115 and a typed 10 rises to 15,01. Without freight and
    // expenses, a typed 0 becomes 0,01. Sums of several rows are not limited.
    if (!multiplo) {
        const Currency teto = parcela.Valor + parcela.Frete + parcela.Despesa;
        if (painel.Valor > teto) painel.Valor = teto;
        const Currency extras = parcela.Frete + parcela.Despesa;
        if (extras >= painel.Valor) painel.Valor = extras + UmCentavo;
    }
    painel.ValorTotal = painel.Valor + painel.Juros - painel.Desconto;
    return painel;
}

std::optional<Currency> LerValorDigitado(const std::string& texto)
{
    const auto n = LerNumeroDigitado(texto);
    // Unreadable text stays distinct from a typed 0, which is returned as an amount.
    if (!n) return std::nullopt;
    try {
        return Currency::fromDouble(*n);
    } catch (const CurrencyOverflow&) {
        return std::nullopt;   // beyond what an amount can hold: no number for the panel
    }
}

TRecusaExecucao ValidarExecucao(TDateTime Pagamento, TDateTime DataCadastro, const std::string& TipoRegistro,
                                const TValoresExecucao& v)
{
    // Only the calendar days are compared, so a payment earlier in the day of registration passes.
    if (qv::dateOf(Pagamento) < qv::dateOf(DataCadastro) && maiusculas(TipoRegistro) == "C")
        return {"Alerta#Data de Pagamento menor que Data de Cadastro não permitido.", {}, true};
    if (v.Juros > v.ValorTotal)
        return {"Alerta#Valor de pagamento menor que juros não permitido.", "edtExecucaoPagValorTotal", false};
    // Only the upper side is limited, so a partial payment passes. With Valor 115, Juros 3 and
    // Desconto 2 the limit is 116,00: 50,00 is accepted and 116,01 refused. Both sides are rounded
    // so that fractions below a cent cannot cause a refusal.
    if (Arredondar2(v.ValorTotal) > Arredondar2(v.Valor + v.Juros - v.Desconto))
        return {"Alerta#Valor de pagamento maior que total do registro não permitido.", "edtExecucaoPagValorTotal", false};
    return {};
}

std::string TextoIssRetido(Currency ValorIssRetido, Currency ValorTotal)
{
    if (ValorIssRetido <= Currency()) return {};
    return "ISS Retido: R$ " + doisDecimais(ValorIssRetido) + "\rValor Liquido: R$ " + doisDecimais(ValorTotal - ValorIssRetido);
}

std::string TextoFreteDespesa(Currency Frete, Currency Despesa)
{
    return "Frete + Despesas : R$ " + moeda(Frete + Despesa);
}

std::string ValidarContaExecucao(const std::string& TipoConta, const std::string& Tipo, const std::string& TipoRegistro)
{
    if (maiusculas(TipoConta) != "EFETIVA") return "Alerta#Selecione uma conta Efetiva.";
    const std::string registro = maiusculas(TipoRegistro);
    const std::string tipo = maiusculas(Tipo);
    // A "PAGAR" account cannot settle a "C" record, nor a "RECEBER" account a "D" record; other
    // combinations pass.
    if ((tipo == "PAGAR" && registro == "C") || (tipo == "RECEBER" && registro == "D"))
        return "Alerta#Tipo da conta(" + Tipo + ") não permitido para o tipo de documento(" + registro + ")";
    return {};
}

bool GeraDuplicacao(const std::string& TipoDuplicacao)
{
    const std::string t = qv::trim(TipoDuplicacao);
    // The comparison is exact, accents and case included; any other non-blank text counts as a
    // request.
    return !t.empty() && t != "Sem Duplicação";
}

std::string ValidarInicioFechamento(std::size_t marcadas, bool PermiteFechamento, const std::string& OrigemTransferencia)
{
    if (marcadas < 2)
        return "Alerta#Função Inativa!\rSó é possível utilizar a função quando tiver vários registros selecionados.";
    // OrigemTransferencia does not decide anything by itself; it only selects which refusal is
    // shown once PermiteFechamento is false.
    if (PermiteFechamento) return {};
    if (!qv::trim(OrigemTransferencia).empty())
        return "Alerta#Não é possível fazer o fechamento quando tiver registros selecionados que já são de origem de "
               "fechamento.\rRegistro(s) com origem em fechamento: " +
               OrigemTransferencia;
    return "Alerta#Função Inativa!\rSó é possível utilizar a função quando tiver registros selecionados da mesma empresa, "
           "sem nota fiscal, pagamento em aberto e que seja registro de venda.";
}

std::string ValidarVencimentoFechamento(TDateTime Vencimento, TDateTime DataCadastro, TDateTime Hoje)
{
    // Due on the day of registration or today is accepted. A date before both reports the
    // registration date, because that check comes first.
    if (qv::dateOf(Vencimento) < qv::dateOf(DataCadastro))
        return "Alerta#Data de Vencimento menor que Data de Cadastro não permitido.";
    if (qv::dateOf(Vencimento) < qv::dateOf(Hoje)) return "Alerta#Data de Vencimento menor que Data atual não permitido.";
    return {};
}

TDecisaoRecuperacao DecidirRecuperacaoFechamento(const TLinhaFechamento& linha)
{
    if (linha.NotaFiscal_Ref > 0 && maiusculas(linha.NotaFiscal_Status) != "CANCELADA")
        return {TRecuperacaoFechamento::Recusar, "Alerta#Fechamento de Conta possui Nota Fiscal e não pode ser recuperado."};
    if (linha.Executado == "Sim")
        return {TRecuperacaoFechamento::Recusar, "Alerta#Fechamento de Conta está executado e não pode ser recuperado."};
    // Perguntar leaves the confirmation to the caller. An unselected row (Referencia 0) or one of
    // another origin falls through to the general refusal.
    if (linha.Referencia >= 1 && maiusculas(linha.Origem) == "TRANSFERENCIA") return {TRecuperacaoFechamento::Perguntar, {}};
    return {TRecuperacaoFechamento::Recusar, kMsgErroRecuperarFechamento};
}

} // namespace qv::registro
