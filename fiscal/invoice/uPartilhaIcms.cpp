/*
 * Computes, item by item, what a sale to a final consumer in another state owes to the
 * destination. CalcularPartilhaIcms tests the invoice, then each item, and an item that fails
 * keeps its zeroed result. For the others it settles the interstate rate, the base B and the
 * destination's rates before any tax amount, since the amounts are built from them. Three paths
 * follow: no amounts for a Simples seller without DifalSimples, the double base, or the single
 * base.
 */
#include "uPartilhaIcms.h"

#include <stdexcept>

#include "decimal.h"
#include "uTextoFiscal.h"

using namespace fiscal::texto;

namespace {

// NaLista searches for the item between semicolons, so each list needs its opening and closing
// one, and an empty item matches nothing.
const char* const kSulSudeste = ";PR;SC;RS;MG;RJ;SP;";
const char* const kNorteNordesteCentroES = ";RO;AC;AM;RR;PA;AP;TO;MA;PI;CE;RN;PB;PE;AL;SE;BA;ES;MS;MT;GO;DF;";
const char* const kTodosEstados = ";RO;AC;AM;RR;PA;AP;TO;MA;PI;CE;RN;PB;PE;AL;SE;BA;MG;ES;RJ;SP;PR;SC;RS;MS;MT;GO;DF;";

const char* const kCstSemDifal = ";40;41;103;300;400;";
const char* const kCfopSemDifal1 = ";6.552;6.922;6.929;";
const char* const kCfopSemDifal2 = ";6.414;6.415;6.501;6.502;6.504;6.505;6.554;6.657;6.663;6.666;6.901;6.904;6.905;"
                                   "6.908;6.910;6.911;6.912;6.914;6.915;6.917;6.920;6.923;6.924;6.934;";
const char* const kAnpComDifal = ";820101001;820101010;810102001;810102004;810102002;810102003;810101002;"
                                 "810101001;810101003;220101003;220101004;220101002;220101001;220101005;"
                                 "220101006;560101001;";
// Digits without the dot, unlike the two CFOP lists above: isItemSemPartilha strips the dot before
// searching here.
const char* const kCfopCombustivel =
    ";1651;1652;1653;1658;1659;1660;1661;1662;1663;1664;2651;2652;2653;2658;2659;2660;2661;2662;2663;"
    "2664;3651;3652;3653;5651;5652;5653;5654;5655;5656;5657;5658;5659;5660;5661;5662;5663;5664;5665;"
    "5666;5667;6651;6652;6653;6654;6655;6656;6657;6658;6659;6660;6661;6662;6663;6664;6665;6666;6667;"
    "7651;7654;7667;";

bool EmitenteSimples(const TContextoPartilhaIcms& c)
{
    return Aparar(Maiusculas(c.RegimeEmitente.substr(0, 7))) == "SIMPLES";
}

char Primeiro(const std::string& s) { return s.empty() ? '\0' : s[0]; }

// The double base of the item of value B, its DIFAL and FCP, the rates already in `r`; every
// amount to the cent, half away from zero, on the exact values. The issuer's state is owed
// nothing (the whole difference goes to the destination).
void CalcularBaseDupla(Currency B, TResultadoPartilhaIcms& r)
{
    const Currency icmsInterestadual = qv::percentOf(B, r.ICMS_INTERESTADUAL);
    const qv::Decimal divisor =
        qv::Decimal::ofInteger(1) - (qv::Decimal::of(r.ICMS_UF_DESTINO) + qv::Decimal::of(r.FCP_UF_DESTINO)).percent();
    // Rates adding up to 100 or more would divide by zero or turn the base negative. The exception
    // also leaves CalcularPartilhaIcms, so the caller gets no results for any item.
    if (divisor.sign() <= 0)
        throw std::runtime_error("A alíquota interna com o FCP do estado de destino chega a 100 %: a base dupla do "
                                 "DIFAL não pode ser calculada. Revise a tributação do estado.");
    // With B 1000, interstate 12, internal 18 and FCP 2: ICMS 120, divisor 0.80, base 880 / 0.80 =
    // 1100, destination 198 - 120 = 78, FCP 22.
    const Currency base = qv::Decimal::of(B - icmsInterestadual).dividedBy(divisor, 2).cents();
    Currency destino = qv::percentOf(base, r.ICMS_UF_DESTINO) - icmsInterestadual;
    if (destino < Currency()) destino = Currency();
    r.BC_UF_DESTINO = base;
    r.VALOR_ICMS_UF_DESTINO = destino;
    r.VALOR_FCP_UF_DESTINO = qv::percentOf(base, r.FCP_UF_DESTINO);
    r.VALOR_ICMS_UF_REMETENTE = Currency();
    r.isICMSPartilhaItem = "Sim";
}

} // namespace

bool isBaseDuplaDifal(const std::string& t) { return Maiusculas(Aparar(t)) == "SIM"; }

bool isDifalSimples(const std::string& t) { return Maiusculas(Aparar(t)) == "SIM"; }

bool isPartilhaAplicavel(const TContextoPartilhaIcms& c)
{
    const char presenca = Primeiro(c.PresencaConsumidor);
    return Primeiro(c.TipoConsumidor) == '1'
        && Maiusculas(c.UFDestinatario) != Maiusculas(c.UFEmitente)
        && presenca != '1' && presenca != '5'
        && c.TipoNotaFiscal == "Venda";
}

Currency AliquotaInterestadual(const std::string& emit, const std::string& dest)
{
    // The states must come in capitals without spaces. Direction matters: SP to BA gives 7, BA to
    // SP gives 12.
    if (NaLista(kSulSudeste, emit) && NaLista(kNorteNordesteCentroES, dest)) return Currency(7);
    if (NaLista(kNorteNordesteCentroES, emit) && NaLista(kTodosEstados, dest)) return Currency(12);
    if (NaLista(kSulSudeste, emit) && NaLista(kSulSudeste, dest)) return Currency(12);
    return Currency();
}

bool isItemSemPartilha(const TItemPartilhaIcms& it)
{
    // Skips the origin digit: "040" gives "40", "0400" gives "400". The size test is needed
    // because substr(1, 3) throws on an empty string.
    const std::string cst = Aparar(it.Cst_Icms.size() > 1 ? it.Cst_Icms.substr(1, 3) : std::string());
    if (NaLista(kCstSemDifal, cst))
        return true;
    const std::string cfop5 = Aparar(it.Operacao.substr(0, 5));
    if (NaLista(kCfopSemDifal1, cfop5) || NaLista(kCfopSemDifal2, cfop5))
        return true;
    const std::string anp = Aparar(it.CODIGO_ANP);
    // A blank fuel code ends the test, so other goods pass; a code off the list is excluded just
    // when the CFOP is a fuel one too.
    return !anp.empty() && !NaLista(kAnpComDifal, anp)
        && NaLista(kCfopCombustivel, SoDigitos(it.Operacao.substr(0, 5)));
}

bool isDifalItem(const TContextoPartilhaIcms& c, const TItemPartilhaIcms& it)
{
    if (isItemSemPartilha(it))
        return false;
    if (Primeiro(it.Operacao) == '5')
        return false;
    // A registration with a digit, or "ISENTO", ends the sharing unless DIFAL is forced; a blank
    // one goes on.
    if ((TemDigito(c.InscEstadualCliente) || Maiusculas(Aparar(c.InscEstadualCliente)) == "ISENTO")
        && !c.isForcarDifal)
        return false;
    if (Primeiro(c.TipoConsumidor) == '0')
        return false;
    return true;
}

std::vector<TResultadoPartilhaIcms> CalcularPartilhaIcms(const TContextoPartilhaIcms& c,
                                                         const std::vector<TItemPartilhaIcms>& itens)
{
    // One default result per item up front keeps the indexes of both vectors aligned, so a skipped
    // item needs no further work.
    std::vector<TResultadoPartilhaIcms> resultados(itens.size());
    if (!isPartilhaAplicavel(c))
        return resultados;

    const Currency interestadual = AliquotaInterestadual(Maiusculas(c.UFEmitente), Maiusculas(c.UFDestinatario));
    const bool simples = EmitenteSimples(c);
    for (size_t i = 0; i < itens.size(); ++i) {
        const TItemPartilhaIcms& it = itens[i];
        if (!isDifalItem(c, it))
            continue; // stays at zero and "Não"
        TResultadoPartilhaIcms& r = resultados[i];
        r.PERCENTUAL_PARTILHA = Currency(100);
        const char origem = Primeiro(it.Cst_Icms);
        // These origin digits mark imported goods or high import content, which go at 4 whatever
        // the pair of states.
        r.ICMS_INTERESTADUAL = (origem == '1' || origem == '2' || origem == '3' || origem == '8')
            ? Currency(4) : interestadual;

        const Currency B = simples
            ? (qv::Decimal::of(it.Quantidade) * qv::Decimal::ofReadDouble(it.ValorUnitario)).toCurrency() - it.Desconto
                  - it.DescontoItem + it.Frete + it.Seguro + it.Despesas
            : it.BaseCalculo_Icms;
        // Every share below is base x rate% to cents, half away from zero, on the exact product.
        r.BC_UF_DESTINO = qv::percentOf(B, r.PERCENTUAL_PARTILHA);
        r.FCP_UF_DESTINO = it.FCPESTADO;
        r.ICMS_UF_DESTINO = it.ICMSESTADO;
        // Without a destination rate, the item's own rate stands in and is taken to include the
        // FCP: 20 with FCP 2 leaves 18.
        if (r.ICMS_UF_DESTINO == Currency())
            r.ICMS_UF_DESTINO = it.Icms - r.FCP_UF_DESTINO;
        r.VALOR_FCP_UF_DESTINO = qv::percentOf(B, r.FCP_UF_DESTINO);

        if (simples && !it.DifalSimples) {
            r.BC_UF_DESTINO = B;
            r.VALOR_FCP_UF_DESTINO = Currency();
            r.VALOR_ICMS_UF_DESTINO = Currency();
            r.VALOR_ICMS_UF_REMETENTE = Currency();
            r.isICMSPartilhaItem = "Sim";
            continue;
        }
        // Must follow the rate fallback above, because the divisor uses both destination rates.
        if (it.BaseDupla) {
            CalcularBaseDupla(B, r);
            continue;
        }
        // The difference between the destination's internal rate and the interstate rate;
        // when the interstate rate is the higher one nothing is due to the destination.
        const Currency bc = r.BC_UF_DESTINO;
        // With B 1000, internal 18 and interstate 12: 180 - 120 = 60. Each product is rounded to
        // cents before the subtraction.
        Currency destino = qv::percentOf(bc, r.ICMS_UF_DESTINO) - qv::percentOf(bc, r.ICMS_INTERESTADUAL);
        if (destino < Currency()) destino = Currency();
        r.VALOR_ICMS_UF_DESTINO = destino;
        Currency remetente = qv::percentOf(B, r.ICMS_UF_DESTINO) - qv::percentOf(B, r.ICMS_INTERESTADUAL);
        if (remetente < Currency()) remetente = Currency();
        // With the percentage at 100 and B in whole cents, bc equals B, so the two differences
        // cancel and the issuer's share is zero.
        remetente -= r.VALOR_ICMS_UF_DESTINO;
        r.VALOR_ICMS_UF_REMETENTE = simples ? Currency() : remetente;

        r.BC_UF_DESTINO = B;
        r.isICMSPartilhaItem = "Sim";
    }
    return resultados;
}
