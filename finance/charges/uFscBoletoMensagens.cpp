// Default instruction texts of a title: protest, negative listing, rebate, discounts, late
// interest, fine and payment limit, worded from the title's fields.
#include "number_format.h"
#include "decimal.h"
#include "uFscBoleto.h"

#include <cmath>

namespace {

std::string valorRS(long double v) { return "R$ " + qv::formatNumber(v, 2); }
std::string valorRS(Currency v) { return valorRS(v.toLongDouble()); }
std::string data(TDateTime d) { return qv::formatDateBR(d); }

// Whole calendar days between two dates, whichever comes first. The time of day is dropped before
// subtracting: 45000.75 and 45003.25 give 3, where truncating their difference of 2.5 would give
// 2.
int64_t diasEntre(TDateTime a, TDateTime b)
{
    return std::llabs(int64_t(std::trunc(a)) - int64_t(std::trunc(b)));
}

// A percentage of the amount, rounded to cents by ABNT NBR 5891 (exact integer arithmetic).
Currency percentualDoValor(Currency valorDocumento, Currency percentual)
{
    // Ties go to the even cent: 2.5% of 100.20 is 2.505 and gives 2.50, while 2.5% of 100.60 is
    // 2.515 and gives 2.52.
    return (qv::Decimal::of(valorDocumento) * qv::Decimal::of(percentual)).percent().centsTiesToEven();
}

// Tells whether a discount value is a percentage of the title's value, which must be turned into
// an amount before it is worded.
bool ehPercentual(TFscTipoDesconto t)
{
    return t == TFscTipoDesconto::tdPercentualAteDataInformada ||
           t == TFscTipoDesconto::tdPercentualSobreValorNominalDiaCorrido ||
           t == TFscTipoDesconto::tdPercentualSobreValorNominalDiaUtil;
}

// Builds the sentence for one of the three discounts. The suffix decides whether there is a
// sentence: when neither type nor date yields one, the result is empty.
std::string textoDesconto(const TFscTitulo& t, Currency valor, TFscTipoDesconto tipo, TDateTime dataDesconto)
{
    using TD = TFscTipoDesconto;
    if (tipo == TD::tdCancelamentoDesconto) return {};
    const Currency quantia = ehPercentual(tipo) ? percentualDoValor(t.ValorDocumento(), valor) : valor;
    std::string sufixo;
    switch (tipo) {
    // This is the default type of a title, yet a value may still have been set. The date then
    // decides the wording: until that date if there is one, otherwise per calendar day of
    // anticipation.
    case TD::tdNaoConcederDesconto:
        if (dataDesconto > 0) sufixo = " para pagamento até " + data(dataDesconto);
        else if (quantia > Currency(0)) sufixo = " por dia de antecipaçao corrido.";
        break;
    case TD::tdValorAntecipacaoDiaCorrido:
    case TD::tdPercentualSobreValorNominalDiaCorrido:
        sufixo = " por dia de antecipaçao corrido.";
        break;
    case TD::tdValorAntecipacaoDiaUtil:
    case TD::tdPercentualSobreValorNominalDiaUtil:
        sufixo = " por dia de antecipaçao útil.";
        break;
    case TD::tdValorFixoAteDataInformada:
    case TD::tdPercentualAteDataInformada:
        // A discount that holds until a date cannot be worded without the date, so the suffix
        // stays empty.
        if (dataDesconto > 0) sufixo = " para pagamento até " + data(dataDesconto);
        break;
    case TD::tdCancelamentoDesconto:
        break;
    }
    if (sufixo.empty()) return {};
    return "Conceder desconto de " + valorRS(quantia) + sufixo;
}

} // namespace

// Appends to the caller's list, keeping what is already there, in the order of the blocks below. A
// zero date or value means that the instruction does not apply. The title may be modified: see the
// interest code.
void TFscBoleto::AdicionarMensagensPadroes(TFscTitulo& Titulo, std::vector<std::string>& Mensagem)
{
    if (!ImprimirMensagemPadrao) return;
    TFscTitulo& t = Titulo;

    if (t.DataProtesto() != 0) {
        // Business days are worded from the configured count, with 0 and 1 both giving 1, because
        // a difference between dates counts calendar days. The other case uses that difference:
        // due on day 45000 with protest on 45005 gives 5.
        if (t.TipoDiasProtesto == TFscTipoDiasIntrucao::diUteis)
            Mensagem.push_back("Protestar no " + std::to_string(t.DiasDeProtesto() < 2 ? 1 : t.DiasDeProtesto()) +
                               "º dia útil após o vencimento");
        else
            Mensagem.push_back("Protestar em " + std::to_string(diasEntre(t.DataProtesto(), t.Vencimento())) +
                               " dias corridos após o vencimento");
    }

    if (t.DataNegativacao() != 0) {
        if (t.TipoDiasNegativacao == TFscTipoDiasIntrucao::diUteis)
            Mensagem.push_back("Negativar no " +
                               std::to_string(t.DiasDeNegativacao() < 2 ? 1 : t.DiasDeNegativacao()) +
                               "º dia útil após o vencimento");
        else
            Mensagem.push_back("Negativar em " + std::to_string(diasEntre(t.DataNegativacao(), t.Vencimento())) +
                               " dias corridos após o vencimento");
    }

    if (t.ValorAbatimento != Currency(0)) {
        std::string s = "Conceder abatimento de " + valorRS(t.ValorAbatimento);
        if (t.DataAbatimento != 0) s += " para pagamento ate " + data(t.DataAbatimento);
        Mensagem.push_back(s);
    }

    if (t.ValorDesconto != Currency(0))
        Mensagem.push_back(textoDesconto(t, t.ValorDesconto, t.TipoDesconto, t.DataDesconto));
    if (t.ValorDesconto2 != Currency(0))
        Mensagem.push_back(textoDesconto(t, t.ValorDesconto2, t.TipoDesconto2, t.DataDesconto2));
    if (t.ValorDesconto3 != Currency(0))
        Mensagem.push_back(textoDesconto(t, t.ValorDesconto3, t.TipoDesconto3, t.DataDesconto3));

    if (t.ValorMoraJuros != 0) {
        // The textual code is consulted only while the enumerated one still says exempt, so an
        // explicit choice wins. The result is kept in the title: "A" with a value of 0.33 makes it
        // an amount per day from here on. An unlisted code leaves it exempt, and no interest
        // sentence follows.
        if (!t.CodigoMora.empty() && t.CodigoMoraJuros == TFscCodigoJuros::cjIsento && t.ValorMoraJuros > 0) {
            const std::string& c = t.CodigoMora;
            if (c == "1" || c == "A") t.CodigoMoraJuros = TFscCodigoJuros::cjValorDia;
            else if (c == "B") t.CodigoMoraJuros = TFscCodigoJuros::cjTaxaDiaria;
            else if (c == "2" || c == "C") t.CodigoMoraJuros = TFscCodigoJuros::cjTaxaMensal;
        }
        const long double v = t.ValorMoraJuros;
        std::string valor;
        switch (t.CodigoMoraJuros) {
        case TFscCodigoJuros::cjValorDia: valor = "R$ " + qv::formatNumber(v, 2) + " por dia"; break;
        case TFscCodigoJuros::cjTaxaMensal: valor = " " + qv::formatNumber(v, 2) + "% ao mês"; break;
        case TFscCodigoJuros::cjValorMensal: valor = "R$ " + qv::formatNumber(v, 2) + " por mês"; break;
        case TFscCodigoJuros::cjTaxaDiaria: valor = " " + qv::formatNumber(v, 2) + "% ao dia"; break;
        case TFscCodigoJuros::cjIsento: break;
        }
        std::string quando;
        if (t.DataMoraJuros == 0) quando.clear();
        else if (t.DataMoraJuros == t.Vencimento()) quando = "após o vencimento";
        else quando = "a partir de " + data(t.DataMoraJuros);
        // A message whose amount is missing (interest given as exempt) is left out, never printed
        // half; without a date the clause about when is left out.
        if (!valor.empty())
            Mensagem.push_back("Cobrar juros de " + valor + " de atraso" + (quando.empty() ? "" : " para pagamento " + quando) +
                               ".");
    }

    if (t.PercentualMulta != 0) {
        // A missing fine date, or one not later than the due date, is worded as running from the
        // due date.
        const std::string quando = (t.DataMulta == 0 || t.DataMulta <= t.Vencimento())
                                       ? "após o vencimento"
                                       : "a partir de " + data(t.DataMulta);
        // The field holds an amount in reais when MultaValorFixo is set and a percentage
        // otherwise; both are rounded to two decimals here.
        const std::string valor = qv::formatNumber(qv::roundCentsOfReadDouble(t.PercentualMulta).toLongDouble(), 2);
        if (t.MultaValorFixo)
            Mensagem.push_back("Cobrar multa de R$ " + valor + " para pagamento " + quando + ".");
        else
            Mensagem.push_back("Cobrar multa de " + valor + "%  para pagamento " + quando + ".");
    }

    if (t.DataLimitePagto != 0) {
        // A limit on or before the due date leaves no days of tolerance. A later one is given as a
        // distance: due on 45000 with a limit of 45030 gives 30 days.
        if (t.Vencimento() >= t.DataLimitePagto)
            Mensagem.push_back("Não Receber após o Vencimento.");
        else
            Mensagem.push_back("Não Receber após " + std::to_string(diasEntre(t.DataLimitePagto, t.Vencimento())) +
                               " dias do vencimento.");
    }
}
