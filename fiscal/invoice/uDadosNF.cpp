#include "uDadosNF.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "datetime.h"
#include "decimal.h"
#include "uArredondamentoFiscal.h"
#include "uDesoneracaoIcms.h"
#include "uTextoFiscal.h"

using fiscal::Arredondar2Aliquota;
using fiscal::Arredondar2Produto;
using fiscal::texto::Aparar;
using fiscal::texto::Maiusculas;

namespace {

char Primeiro(const std::string& s) { return s.empty() ? '\0' : s[0]; }

bool ComecaCom(const std::string& s, char c) { return !s.empty() && s[0] == c; }

// Characters 2 and 3 of the situation code are "90" (CST 90, or CSOSN 900 after its origin).
bool Cst90(const std::string& cst)
{
    return cst.size() >= 3 && cst[1] == '9' && cst[2] == '0';
}

// The situation's two digits after the origin of a three-character CST ("" for a CSOSN).
std::string SituacaoCst(const std::string& cst)
{
    return cst.size() == 3 ? cst.substr(1) : std::string();
}

// CST 30, 40, 41 and 50 charge no ICMS of their own (exempt, not taxed, suspended): the rate the
// rule keeps for them is the rate of the relief, what the operation would have owed.
bool SemIcmsProprio(const std::string& cst)
{
    const std::string s = SituacaoCst(cst);
    return s == "30" || s == "40" || s == "41" || s == "50";
}

Currency MoedaDe(double v) { return Currency::fromDouble(v); }
// A money or rate field held as an exact decimal (four places).
qv::Decimal Exato(double v) { return qv::Decimal::of(MoedaDe(v)); }

// Running sums of one call.
struct Somas {
    double BaseICMS = 0, ICMS = 0, PIS = 0, COFINS = 0;
    double BaseICMSST = 0, ICMSST = 0, BaseFCPST = 0, FCPST = 0;
    double Produtos = 0, Descontos = 0, TotalNota = 0, IPI = 0, BaseIPI = 0;
    Currency Desonerado;   // the ICMS relieved, each item's to the cent
    // The withholdings of the service items, summed exact and rounded once on the total.
    qv::Decimal ISS, INSS, IR, CSLL;
};

struct Contexto {
    bool Saida = false;
    // The bases are those of a sale: an exit note, or the return of a sale, which repeats the
    // bases and amounts of the sale it returns (the IPI in the ST base and in a final consumer's
    // ICMS base, the seller's regime deciding the freight).
    bool BasesDeVenda = false;
    // An exit note that returns purchased goods to their supplier.
    bool DevolucaoDeCompra = false;
    bool SimplesEmitente = false;
    bool SimplesDestinatario = false;
    bool Servico = false;
    bool ConsumidorFinal = false;   // first character "1"
    bool ConsumidorNormal = false;  // first character "0"
    bool RetirarIcmsBasePisCofins = false;
    std::string ModeloNF;
    int Ano = 0;
};

// Working values of one item.
struct Trabalho {
    double ValorProduto = 0;
    double ValorICMS = 0;
    double BaseICMSSomada = 0; // what the item added to the ICMS-base sum
    double ICMSSomado = 0;     // what the item added to the ICMS sum
};

// Restores the inputs that the previous run rewrote, unless the caller refilled them.
void RestaurarEntradas(TItensNotaFiscalClass& it)
{
    TMemoriaCalculoItem& m = it.MemoriaCalculo;
    if (m.Valida) {
        if (it.Reducao_Base == m.Reducao_Base_Saida) it.Reducao_Base = m.Reducao_Base_Entrada;
        if (it.IPI == m.IPI_Saida) it.IPI = m.IPI_Entrada;
        if (it.ICMS == m.ICMS_Saida) it.ICMS = m.ICMS_Entrada;
        if (it.ICMS_ST == m.ICMS_ST_Saida) it.ICMS_ST = m.ICMS_ST_Entrada;
        if (it.Aliquota_FEM == m.Aliquota_FEM_Saida) it.Aliquota_FEM = m.Aliquota_FEM_Entrada;
    }
    m.Reducao_Base_Entrada = it.Reducao_Base;
    m.IPI_Entrada = it.IPI;
    m.ICMS_Entrada = it.ICMS;
    m.ICMS_ST_Entrada = it.ICMS_ST;
    m.Aliquota_FEM_Entrada = it.Aliquota_FEM;
}

// Records what the run left in the rewritten inputs; runs however the item's computation ends.
struct GuardaSaidas {
    TItensNotaFiscalClass& it;
    ~GuardaSaidas()
    {
        TMemoriaCalculoItem& m = it.MemoriaCalculo;
        m.Reducao_Base_Saida = it.Reducao_Base;
        m.IPI_Saida = it.IPI;
        m.ICMS_Saida = it.ICMS;
        m.ICMS_ST_Saida = it.ICMS_ST;
        m.Aliquota_FEM_Saida = it.Aliquota_FEM;
        m.Valida = true;
    }
};

void CalcularServico(TNotaFiscalClass& nf, TItensNotaFiscalClass& it, Somas& s, Trabalho& w)
{
    if (it.Quantidade == 0)
        return;
    const double base = Arredondar2Produto(it.Valor_Unitario, it.Quantidade, it.Desconto)
                        + it.Rateamento_Despesas_Acessorias;
    w.ValorProduto = base;

    if (nf.ReterPisCofins == "Sim")
        it.Valor_Base_PIS_COFINS = (it.PIS == 0 && it.COFINS == 0) ? 0.0 : base;
    else
        it.Valor_Base_PIS_COFINS = 0.0;

    it.Valor_Base_ISS = base;
    it.Valor_ISS = base * it.ISS / 100.0;

    if (nf.ReterIss == "Sim") {
        it.Valor_Base_INSS = base;
        it.Valor_INSS = base * it.INSS / 100.0;
        it.Valor_Base_IR = base;
        it.Valor_IR = base * it.IR / 100.0;
        it.Valor_Base_CSLL = base;
        it.Valor_CSLL = base * it.CSLL / 100.0;
        if (it.INSS > 0) nf.Aliq_INSS = it.INSS;
        if (it.IR > 0) nf.Aliq_IR = it.IR;
        if (it.CSLL > 0) nf.Aliq_CSLL = it.CSLL;
    }

    const qv::Decimal baseExata = Exato(base);
    s.ISS = s.ISS + (baseExata * Exato(it.ISS)).percent();
    if (nf.ReterIss == "Sim") {
        s.INSS = s.INSS + (baseExata * Exato(it.INSS)).percent();
        s.IR = s.IR + (baseExata * Exato(it.IR)).percent();
        s.CSLL = s.CSLL + (baseExata * Exato(it.CSLL)).percent();
    }
    nf.Valor_Total_Base_ISS += it.Valor_Base_ISS;
    nf.Valor_Total_ISS += it.Valor_ISS;
    nf.Valor_Total_Base_INSS += it.Valor_Base_INSS;
    nf.Valor_Total_INSS += it.Valor_INSS;
    nf.Valor_Total_Base_IR += it.Valor_Base_IR;
    nf.Valor_Total_IR += it.Valor_IR;
    nf.Valor_Total_Base_CSLL += it.Valor_Base_CSLL;
    nf.Valor_Total_CSLL += it.Valor_CSLL;
}

// The FCP-ST of the item: the share on the ST base less the item's own FCP. A share smaller
// than the own FCP leaves nothing due (never a negative amount).
void BlocoFCPST(TItensNotaFiscalClass& it, Somas& s)
{
    if (it.FCP_ST > 0) {
        it.Valor_Base_FCP_ST = it.Valor_Base_ICMS_ST;
        s.BaseFCPST += it.Valor_Base_FCP_ST;
        it.Valor_FCP_ST = Arredondar2Aliquota(it.Valor_Base_FCP_ST, it.FCP_ST, 1.0, it.Valor_FCP);
        if (it.Valor_FCP_ST < 0) it.Valor_FCP_ST = 0.0;
        s.FCPST += it.Valor_FCP_ST;
    }
}

// The ICMS relieved of an item whose state's rule states a motive, as the document states it
// (IcmsDesonerado): from the operation's value (with the IPI for a final consumer) at the rule's
// rate, less what the item charges; taken off the note's total when the rule says so.
void CalcularDesoneracao(TItensNotaFiscalClass& it, const Contexto& c, const Trabalho& w, Somas& s)
{
    if (Aparar(it.Motivo_Desoneracao).empty() || it.Quantidade == 0) return;
    const Currency operacao = MoedaDe(w.ValorProduto) + MoedaDe(it.Rateamento_Frete) + MoedaDe(it.Rateamento_Seguro)
                              + MoedaDe(it.Rateamento_Despesas_Acessorias);
    const Currency base = BaseDesoneracaoIcms(operacao, MoedaDe(it.Valor_IPI), c.ConsumidorFinal);
    const Currency desonerado = IcmsDesonerado(SituacaoCst(it.CST), base, MoedaDe(it.ICMS), MoedaDe(it.Valor_ICMS));
    it.Valor_ICMS_Desonerado = desonerado.toDouble();
    s.Desonerado += desonerado;
    if (it.Deduz_Desoneracao) s.TotalNota -= desonerado.toDouble();
}

void LiquidarST(TItensNotaFiscalClass& it, Somas& s)
{
    if (it.Valor_ICMS_ST < 0) it.Valor_ICMS_ST = 0.0;
    s.ICMSST += it.Valor_ICMS_ST;
}

void CalcularProduto(const TNotaFiscalClass& nf, TItensNotaFiscalClass& it, const Contexto& c,
                     Somas& s, Trabalho& w)
{
    // 1. FEM rate.
    if (!(it.ICMS_ST > 0) && it.Calcular_FEM && it.Aliquota_FEM != it.ICMS) {
        it.ICMS += nf.Aliquota_Soma_FEM;
        it.Aliquota_FEM = it.ICMS;
    } else if (it.ICMS_ST > 0 && it.Calcular_FEM && it.Aliquota_FEM != it.ICMS_ST) {
        it.ICMS_ST += nf.Aliquota_Soma_FEM;
        it.Aliquota_FEM = it.ICMS_ST;
    }
    // 2.
    it.Valor_Base_FCP = 0;
    it.Valor_FCP = 0;
    it.Valor_Base_FCP_ST = 0;
    it.Valor_FCP_ST = 0;
    // 3.
    if (it.Quantidade == 0)
        return;
    // 4. Expenses, product value, kept fraction of the ICMS base.
    const Currency Ex = MoedaDe(it.Rateamento_Despesas_Acessorias) + MoedaDe(it.Valor_II)
                        + MoedaDe(it.Despesas_Aduaneiras) + MoedaDe(it.Valor_IOF) + MoedaDe(it.Rateamento_Seguro);
    const double V = Arredondar2Produto(it.Valor_Unitario, it.Quantidade, it.Desconto);
    w.ValorProduto = V;
    const double R = it.Reducao_Base;
    it.Reducao_Base = (100.0 - R) * V / 100.0;
    // The kept fraction of the base, (100 - reduction) / 100, exact: the quotient of the kept
    // base by V in doubles is a hair off (0,8999999999999999 for 10 %), enough to move a cent.
    const qv::Decimal Kx = (V > 0 && it.Reducao_Base != 0)
        ? (qv::Decimal::ofInteger(100) - Exato(R)).percent()
        : qv::Decimal::ofInteger(1);
    const double K = Kx.toDouble();
    const bool importacao = ComecaCom(it.Operacao, '3');
    const bool saidaConsumidorFinal = c.ConsumidorFinal && c.BasesDeVenda;
    // 5.
    it.Valor_Base_PIS_COFINS = (it.PIS == 0 && it.COFINS == 0)
        ? 0.0
        : V + it.Rateamento_Despesas_Acessorias + it.Rateamento_Frete + it.Rateamento_Seguro;
    it.Valor_ICMS = 0;
    it.Valor_Base_IPI = 0;
    w.ValorICMS = 0;
    // 6. IPI.
    if (it.IPI_Por_Unidade > 0 && c.BasesDeVenda) {
        it.Valor_IPI = it.IPI_Por_Unidade * it.Quantidade;
        it.IPI.assign(1, '*');
        it.Valor_Base_IPI = 0;
    } else {
        const double aliquota = fiscal::LerAliquotaTexto(
            it.IPI, "A alíquota de IPI do item " + std::to_string(it.Referencia) +
                        (it.Descricao.empty() ? std::string() : " (" + it.Descricao + ")"));
        // The value of the operation the IPI is charged on: the goods with the freight, insurance
        // and other charges the buyer pays (RIPI art. 190); an import's is its customs value.
        const double baseIpi = importacao
            ? V
            : (Exato(V) + Exato(it.Rateamento_Frete) + Exato(it.Rateamento_Seguro)
               + Exato(it.Rateamento_Despesas_Acessorias)).cents().toDouble();
        it.Valor_IPI = Arredondar2Aliquota(baseIpi, aliquota);
        it.Valor_Base_IPI = baseIpi;
    }
    // 7./8. ICMS base. Beside it, what the ST starts from: the operation's base before any
    // reduction, with the freight, insurance and other charges the buyer pays, whatever the
    // seller's regime (a Simples seller's own base leaves the freight out, its ST base does not).
    const bool cst90 = Cst90(it.CST);
    qv::Decimal inicioST;
    // The own base by the domestic rule, kept by the reduction: the product value, with the other
    // expenses when the CFOP includes them, and the IPI on a sale to a final consumer.
    Currency b = it.ICMS > 0 ? MoedaDe(V) : Currency();
    if (nf.IsIncluirDespesaIcms && it.ICMS > 0) b = MoedaDe(V) + Ex;
    if (saidaConsumidorFinal && b > Currency()) b = qv::roundCents(b + MoedaDe(it.Valor_IPI));
    const qv::Decimal reduzidaPropria = qv::Decimal::of(b) * Kx;
    // The own operation's base with the freight the buyer pays, to the cent: the freight is part
    // of the ICMS base (LC 87/96 art. 13 §1º II b), so the reduction of the base cuts it too
    // (1.000,00 + 50,00 at 33,33 % off: 1.050,00 x 0,6667 = 700,04). The ICMS that the ST
    // deducts is taken on it, also for a seller whose own base leaves the freight out.
    const Currency baseOperacaoPropria = reduzidaPropria.sign() > 0
        ? ((qv::Decimal::of(b) + Exato(it.Rateamento_Frete)) * Kx).cents() : Currency();
    if (importacao) {
        // The base "por dentro": (freight + V [+ E] + PIS + COFINS) x K / (1 - ICMS%), the
        // quotient rounded once, on the exact values; the reduction cuts the whole base, the
        // freight in it.
        const qv::Decimal basePisCofins = Exato(it.Valor_Base_PIS_COFINS);
        const qv::Decimal Px = basePisCofins * Exato(it.PIS).percent() + basePisCofins * Exato(it.COFINS).percent();
        const double P = it.Valor_Base_PIS_COFINS * it.PIS / 100.0
                         + it.Valor_Base_PIS_COFINS * it.COFINS / 100.0;
        s.TotalNota += P;
        const qv::Decimal bx = Exato(V) + (it.ICMS > 0 ? qv::Decimal::of(Ex) : qv::Decimal()) + Px;
        const double fator = 1.0 - it.ICMS / 100.0;
        const qv::Decimal fatorx = qv::Decimal::ofInteger(1) - Exato(it.ICMS).percent();
        it.Valor_Base_PIS_COFINS = P / fator * K;
        const qv::Decimal reduzida = bx * Kx;
        const qv::Decimal reduzidaComFrete = (bx + Exato(it.Rateamento_Frete)) * Kx;
        // A rate of 100 % or more leaves no base (the division has no meaning).
        if (fatorx.sign() > 0 && bx.sign() > 0)
            inicioST = qv::Decimal::of((bx + Exato(it.Rateamento_Frete)).dividedBy(fatorx, 2).cents());
        if (c.ConsumidorNormal && c.BasesDeVenda) inicioST = inicioST + Exato(it.Valor_IPI);
        if (fatorx.sign() > 0 && reduzida.sign() > 0) {
            it.Valor_Base_ICMS = reduzidaComFrete.dividedBy(fatorx, 2).toDouble();
            s.BaseICMS += it.Valor_Base_ICMS;
            w.BaseICMSSomada += it.Valor_Base_ICMS;
        } else {
            it.Valor_Base_ICMS = fatorx.sign() > 0 ? reduzida.toDouble() / fator : 0.0;
        }
    } else {
        inicioST = Exato(V) + qv::Decimal::of(Ex) + Exato(it.Rateamento_Frete);
        if (c.BasesDeVenda && (c.ConsumidorNormal || c.ConsumidorFinal)) inicioST = inicioST + Exato(it.Valor_IPI);
        const bool semFrete =
            (c.BasesDeVenda && c.SimplesEmitente && !cst90)
            || (!c.BasesDeVenda && c.SimplesDestinatario && !ComecaCom(nf.Operacao, '3'));
        if (semFrete) {
            it.Valor_Base_ICMS = reduzidaPropria.cents().toDouble();
            s.BaseICMS += it.Valor_Base_ICMS;
            w.BaseICMSSomada += it.Valor_Base_ICMS;
        } else if (reduzidaPropria.sign() > 0) {
            it.Valor_Base_ICMS = baseOperacaoPropria.toDouble();
            s.BaseICMS += it.Valor_Base_ICMS;
            w.BaseICMSSomada += it.Valor_Base_ICMS;
        } else {
            it.Valor_Base_ICMS = reduzidaPropria.toDouble();
        }
    }
    // 9. FCP.
    if (it.FCP > 0) {
        it.Valor_Base_FCP = it.Valor_Base_ICMS;
        it.Valor_FCP = Arredondar2Aliquota(it.Valor_Base_FCP, it.FCP);
    }
    // 10. FEM amount.
    if (!(it.ICMS_ST > 0) && it.Calcular_FEM)
        it.Valor_FEM = Arredondar2Aliquota(it.Valor_Base_ICMS, it.Aliquota_FEM);
    // 11. ICMS and deferral.
    it.Valor_ICMS = Arredondar2Aliquota(it.Valor_Base_ICMS, it.ICMS);
    s.ICMS += it.Valor_ICMS;
    w.ICMSSomado += it.Valor_ICMS;
    w.ValorICMS = it.Valor_ICMS;
    if (it.Diferimento_ICMS > 0) {
        const double d = Arredondar2Aliquota(w.ValorICMS, it.Diferimento_ICMS);
        it.Valor_ICMS -= d;
        s.ICMS -= d;
        w.ICMSSomado -= d;
        w.ValorICMS -= d;
    }
    // 12.
    it.Reducao_Base = V - it.Valor_Base_ICMS;

    // 13. ICMS-ST.
    it.Valor_Base_ICMS_ST = 0;
    it.Valor_ICMS_ST = 0;
    // Each reduction applies once, to its own base: the own reduction to the own base (above),
    // the ST reduction to the ST base; every base is rounded to the cent before its amount. The
    // own ICMS deducted is the one of the own operation's base, the freight the buyer pays in it,
    // by every method (the reduction of the own base included).
    const double icmsProprio = Arredondar2Aliquota(baseOperacaoPropria.toDouble(), it.ICMS);
    auto reduzirBaseST = [&] {
        if (it.Reducao_Base_ST != 0)
            it.Valor_Base_ICMS_ST = (Exato(it.Valor_Base_ICMS_ST)
                                     * (qv::Decimal::ofInteger(100) - Exato(it.Reducao_Base_ST)).percent())
                                        .cents().toDouble();
    };

    if (it.PrecoSugerido > 0) {
        it.Valor_Base_ICMS_ST = Arredondar2Produto(it.Quantidade, it.PrecoSugerido);
        reduzirBaseST();
        s.BaseICMSST += it.Valor_Base_ICMS_ST;
        it.Valor_ICMS_ST = Arredondar2Aliquota(it.Valor_Base_ICMS_ST, it.ICMS_ST) - icmsProprio;
        LiquidarST(it, s);
        BlocoFCPST(it, s);
    } else if (it.MVA > 0 || (it.ICMS_ST > 0 && it.Valor_Base_ICMS_ST_Pauta == 0)) {
        // The margin on the operation's value for the buyer (goods, IPI, freight, insurance and
        // other charges), not on the own base that a reduction or the seller's regime changed.
        const double inicio = inicioST.cents().toDouble();
        it.Valor_Base_ICMS_ST = Arredondar2Aliquota(inicio, it.MVA) + inicio;
        reduzirBaseST();
        s.BaseICMSST += it.Valor_Base_ICMS_ST;
        BlocoFCPST(it, s);
        if (it.ICMS_ST > 0) {
            it.Valor_ICMS_ST = Arredondar2Aliquota(it.Valor_Base_ICMS_ST, it.ICMS_ST);
            if (it.Calcular_FEM)
                it.Valor_FEM = Arredondar2Aliquota(it.Valor_Base_ICMS_ST, it.Aliquota_FEM);
            it.Valor_ICMS_ST -= icmsProprio;
        }
        LiquidarST(it, s);
    } else if (it.Valor_ICMS_ST_Pauta != 0) {
        it.Valor_Base_ICMS_ST = Arredondar2Produto(it.Quantidade, it.Valor_Base_ICMS_ST_Pauta);
        reduzirBaseST();
        s.BaseICMSST += it.Valor_Base_ICMS_ST;
        it.Valor_ICMS_ST = Arredondar2Produto(it.Quantidade, it.Valor_ICMS_ST_Pauta);
        LiquidarST(it, s);
        BlocoFCPST(it, s);
    } else if (it.Valor_Base_ICMS_ST_Pauta != 0) {
        it.Valor_Base_ICMS_ST = Arredondar2Produto(it.Quantidade, it.Valor_Base_ICMS_ST_Pauta);
        reduzirBaseST();
        s.BaseICMSST += it.Valor_Base_ICMS_ST;
        it.Valor_ICMS_ST = Arredondar2Aliquota(it.Valor_Base_ICMS_ST, it.ICMS_ST) - icmsProprio;
        LiquidarST(it, s);
        BlocoFCPST(it, s);
    } else if (c.DevolucaoDeCompra && it.Valor_Base_ICMS_ST_Obs > 0) {
        // Goods whose ST the supplier retained, going back to it: the return repeats the
        // supplier's ST for the quantity returned, from the purchase's figures per unit that the
        // product holds (24 bought with 168,00 of base and 8,64 of ST, 4 returned: 28,00 and
        // 1,44), stated as ST and charged back in the note's total; its FCP-ST likewise.
        it.Valor_Base_ICMS_ST = Arredondar2Produto(it.Quantidade, it.Valor_Base_ICMS_ST_Obs);
        s.BaseICMSST += it.Valor_Base_ICMS_ST;
        it.Valor_ICMS_ST = Arredondar2Produto(it.Quantidade, it.ICMS_ST_Obs);
        LiquidarST(it, s);
        if (it.FCP_ST_Obs > 0) {
            it.Valor_Base_FCP_ST = Arredondar2Produto(it.Quantidade, it.Valor_Base_FCP_ST_Obs);
            s.BaseFCPST += it.Valor_Base_FCP_ST;
            it.Valor_FCP_ST = Arredondar2Produto(it.Quantidade, it.FCP_ST_Obs);
            s.FCPST += it.Valor_FCP_ST;
        }
    }
}

void CalcularIBSCBS(TNotaFiscalClass& nf, TItensNotaFiscalClass& it, const Contexto& c, const Trabalho& w)
{
    // 1. Single-phase values retained earlier.
    if (isClassTrib620006(it.ClassTrib) && it.ValorUnit_IBS_MonoRet > 0 && it.ValorUnit_CBS_MonoRet > 0) {
        it.Valor_IBS_MonoRet = ArredondarValorMonofasico(
            (qv::Decimal::ofReadDouble(it.ValorUnit_IBS_MonoRet) * qv::Decimal::ofReadDouble(it.Quantidade)).toCurrency());
        it.Valor_CBS_MonoRet = ArredondarValorMonofasico(
            (qv::Decimal::ofReadDouble(it.ValorUnit_CBS_MonoRet) * qv::Decimal::ofReadDouble(it.Quantidade)).toCurrency());
        it.Quantidade_MonoRet = fiscal::Moeda(it.Quantidade);
    }
    // 2. Single-phase classification: no IBS, CBS or IS.
    if (isClassTribMonofasico(it.ClassTrib))
        return;
    // 3. Eligibility for the transition base.
    const bool elegivel = c.Ano >= 2026 && !c.SimplesEmitente && c.Saida
                          && !ComecaCom(it.Operacao, '7') && c.ModeloNF != "SE"
                          && !Aparar(it.ClassTrib).empty();
    // 4. Base.
    it.Valor_Base_IBS_CBS = fiscal::Moeda(w.ValorProduto);
    Currency valorIS;
    if (elegivel) {
        TComponentesBaseIBSCBS comp;
        comp.ValorBrutoProdutos = qv::productCentsOfReadDoubles(it.Quantidade, it.Valor_Unitario);
        comp.Frete = MoedaDe(it.Rateamento_Frete);
        comp.Seguro = MoedaDe(it.Rateamento_Seguro);
        comp.OutrasDespesas = MoedaDe(it.Rateamento_Despesas_Acessorias);
        comp.Desconto = MoedaDe(it.Desconto);
        comp.ICMS = MoedaDe(it.Valor_ICMS);
        comp.FCP = MoedaDe(it.Valor_FCP);
        if (it.PartilhaICMS) {
            comp.ICMSUFDestino = MoedaDe(it.PartilhaICMS->Valor_ICMS_UF_Destino);
            comp.FCPUFDestino = MoedaDe(it.PartilhaICMS->Valor_FCP_UF_Destino);
        }
        comp.PIS = qv::percentOf(it.Valor_Base_PIS_COFINS, it.PIS);
        comp.COFINS = qv::percentOf(it.Valor_Base_PIS_COFINS, it.COFINS);
        if (!Aparar(it.Cst_IS).empty()) {
            const Currency baseIS = CalcularBaseIBSCBS(uint16_t(c.Ano), comp);
            comp.IS = qv::percentOf(baseIS, it.Aliquota_IS);
        }
        valorIS = comp.IS;
        it.Valor_Base_IBS_CBS = CalcularBaseIBSCBS(uint16_t(c.Ano), comp);
    }
    // 5. State IBS, municipal IBS and CBS.
    const qv::Decimal B = qv::Decimal::of(it.Valor_Base_IBS_CBS);
    const qv::Decimal cem = qv::Decimal::ofInteger(100);
    auto imposto = [&](Currency aliquota, Currency reducao, Currency diferimento) {
        const qv::Decimal b = reducao > Currency() ? B * (cem - qv::Decimal::of(reducao)).percent() : B;
        const qv::Decimal valor = (b * qv::Decimal::of(aliquota)).percent();
        const qv::Decimal diferido = diferimento > Currency() ? (valor * qv::Decimal::of(diferimento)).percent()
                                                              : qv::Decimal();
        return (valor - diferido).toCurrency();
    };
    it.Valor_IBS_Estado = imposto(it.AliquotaIBS_Estado, it.ReducaoBaseIBS_Estado, it.DiferimentoIBS_Estado);
    it.Valor_IBS_Municipio = imposto(it.AliquotaIBS_Municipio, it.ReducaoBaseIBS_Municipio, it.DiferimentoIBS_Municipio);
    it.Valor_CBS = imposto(it.Aliquota_CBS, it.ReducaoBase_CBS, it.Diferimento_CBS);
    // 6. IS.
    it.Valor_IS = elegivel ? valorIS : (B * qv::Decimal::of(it.Aliquota_IS)).percent().toCurrency();
    // 7. Note totals.
    nf.Valor_Total_Base_IBS_CBS += it.Valor_Base_IBS_CBS.toDouble();
    nf.Valor_Total_IBS_Estado += it.Valor_IBS_Estado.toDouble();
    nf.Valor_Total_IBS_Municipio += it.Valor_IBS_Municipio.toDouble();
    nf.Valor_Total_CBS += it.Valor_CBS.toDouble();
    nf.Valor_Total_IS += it.Valor_IS.toDouble();
}

} // namespace

namespace {

// The four digits of a CFOP text ("5.411 - ..." or "5411").
std::string DigitosCfop(const std::string& cfop)
{
    std::string d;
    for (char ch : cfop) {
        if (ch >= '0' && ch <= '9') d += ch;
        else if (ch != '.') break;
        if (d.size() == 4) break;
    }
    return d;
}

} // namespace

bool DevolucaoDeCompra(const std::string& cfop)
{
    static const char* const kDevolucoes[] = {"201", "202", "208", "209", "210", "410", "411", "412", "413", "503", "553", "556"};
    const std::string d = DigitosCfop(cfop);
    if (d.size() != 4) return false;
    if (d[0] == '7') return d == "7201" || d == "7202" || d == "7210" || d == "7211";
    if (d[0] != '5' && d[0] != '6') return false;
    for (const char* k : kDevolucoes)
        if (d.compare(1, 3, k) == 0) return true;
    return false;
}

bool DevolucaoDeVenda(const std::string& cfop)
{
    static const char* const kDevolucoes[] = {"1201", "1202", "1203", "1204", "1410", "1411", "2201", "2202",
                                              "2203", "2204", "2410", "2411", "3201", "3202"};
    std::string d;
    for (char ch : cfop) {
        if (ch >= '0' && ch <= '9') d += ch;
        else if (ch != '.') break;
        if (d.size() == 4) break;
    }
    for (const char* k : kDevolucoes)
        if (d == k) return true;
    return false;
}

Currency MvaAjustada(Currency mva, Currency interestadual, Currency interna)
{
    if (!(mva > Currency()) || !(interna > interestadual) || !(interna < Currency(100)))
        return mva;
    const qv::Decimal um = qv::Decimal::ofInteger(1);
    const qv::Decimal fator = (um + qv::Decimal::of(mva).percent()) * (um - qv::Decimal::of(interestadual).percent());
    const qv::Decimal ajustada = fator.dividedBy(um - qv::Decimal::of(interna).percent(), 10) - um;
    return (ajustada * qv::Decimal::ofInteger(100)).cents();
}

bool isMvaOriginal(const std::string& t) { return Maiusculas(Aparar(t)) == "SIM"; }

bool TDadosNF::CalcularDadosFiscais(TNotaFiscalClass& nf, const std::string& ModeloNF,
                                    const std::string& TipoConsumidor, bool RetirarIcmsBasePisCofins)
{
    Erro.clear();
    try {
        Contexto c;
        const char op = Primeiro(nf.Operacao);
        c.Saida = !(op == '1' || op == '2' || op == '3');
        c.BasesDeVenda = c.Saida || (nf.Is_NF_Devolucao || DevolucaoDeVenda(nf.Operacao));
        c.DevolucaoDeCompra = c.Saida && (nf.Is_NF_Devolucao || DevolucaoDeCompra(nf.Operacao));
        c.SimplesEmitente = Maiusculas(nf.Simples_Nacional_Emitente) == "SIM";
        c.SimplesDestinatario = Maiusculas(nf.Simples_Nacional_Destinatario) == "SIM";
        c.Servico = ModeloNF == "SE";
        c.ConsumidorFinal = Primeiro(TipoConsumidor) == '1';
        c.ConsumidorNormal = Primeiro(TipoConsumidor) == '0';
        c.RetirarIcmsBasePisCofins = RetirarIcmsBasePisCofins;
        c.ModeloNF = ModeloNF;
        c.Ano = qv::decodeDate(nf.Emissao).year;

        nf.Valor_Total_Base_ISS = nf.Valor_Total_ISS = 0;
        nf.Valor_Total_Base_INSS = nf.Valor_Total_INSS = 0;
        nf.Valor_Total_Base_IR = nf.Valor_Total_IR = 0;
        nf.Valor_Total_Base_CSLL = nf.Valor_Total_CSLL = 0;
        nf.Aliq_INSS = nf.Aliq_IR = nf.Aliq_CSLL = 0;
        nf.Valor_Total_Base_IBS_CBS = nf.Valor_Total_IBS_Estado = nf.Valor_Total_IBS_Municipio = 0;
        nf.Valor_Total_CBS = nf.Valor_Total_IS = 0;

        Somas s;
        for (TItensNotaFiscalClass& it : nf.Itens) {
            RestaurarEntradas(it);
            GuardaSaidas guarda{it};

            it.Valor_Base_ISS = it.Valor_ISS = 0;
            it.Valor_Base_INSS = it.Valor_INSS = 0;
            it.Valor_Base_IR = it.Valor_IR = 0;
            it.Valor_Base_CSLL = it.Valor_CSLL = 0;
            it.Valor_Base_IBS_CBS = it.Valor_IBS_Estado = it.Valor_IBS_Municipio = Currency();
            it.Valor_CBS = it.Valor_IS = Currency();

            Trabalho w;
            it.Valor_ICMS_Desonerado = 0;
            if (c.Servico) {
                CalcularServico(nf, it, s, w);
            } else {
                // An exempt, untaxed or suspended item owes no ICMS of its own, and none comes off
                // its ST: its rate is the relief's alone.
                const bool semIcmsProprio = !c.SimplesEmitente && SemIcmsProprio(it.CST);
                const double aliquotaDesoneracao = it.ICMS;
                if (semIcmsProprio) it.ICMS = 0;
                CalcularProduto(nf, it, c, s, w);
                if (semIcmsProprio) it.ICMS = aliquotaDesoneracao;
                CalcularDesoneracao(it, c, w, s);
                if (RetirarIcmsBasePisCofins && c.Saida) {
                    it.Valor_Base_PIS_COFINS -= w.ValorICMS;
                    if (it.Valor_Base_PIS_COFINS < 0) it.Valor_Base_PIS_COFINS = 0;
                }
            }
            CalcularIBSCBS(nf, it, c, w);

            s.PIS += Arredondar2Aliquota(it.Valor_Base_PIS_COFINS, it.PIS);
            s.COFINS += Arredondar2Aliquota(it.Valor_Base_PIS_COFINS, it.COFINS);
            s.Produtos += w.ValorProduto;
            s.Descontos += it.Desconto;
            s.TotalNota += it.Valor_IPI + it.Valor_ICMS_ST + it.Valor_FCP_ST + it.Rateamento_Frete
                           + it.Rateamento_Seguro + (c.Servico ? 0.0 : it.Rateamento_Despesas_Acessorias);
            s.IPI += it.Valor_IPI;
            if (it.Valor_IPI > 0) s.BaseIPI += it.Valor_Base_IPI;
            if (ComecaCom(it.Operacao, '3')) s.TotalNota += w.ValorICMS;
            if (c.SimplesEmitente && !Cst90(it.CST)) {
                s.BaseICMS -= w.BaseICMSSomada;
                s.ICMS -= w.ICMSSomado;
                it.Valor_Base_ICMS = 0;
                it.ICMS = 0;
                it.Valor_ICMS = 0;
            }
        }

        s.TotalNota += s.Produtos;
        nf.Valor_Total_Base_ICMS = s.BaseICMS;
        nf.Valor_Total_ICMS = s.ICMS;
        nf.Valor_Total_ICMS_Desonerado = s.Desonerado.toDouble();
        nf.Valor_Total_PIS = s.PIS;
        nf.Valor_Total_COFINS = s.COFINS;
        nf.Valor_Total_Base_ICMS_ST = s.BaseICMSST;
        nf.Valor_Total_ICMS_ST = s.ICMSST;
        nf.Valor_Total_Base_FCP_ST = s.BaseFCPST;
        nf.Valor_Total_FCP_ST = s.FCPST;
        nf.Valor_Total_Produtos = s.Produtos + s.Descontos;
        nf.Valor_Total_NF = s.TotalNota;
        nf.Valor_Total_IPI = s.IPI;
        nf.Valor_Total_Base_IPI = s.BaseIPI;
        nf.Valor_Total_ISS = s.ISS.cents().toDouble();
        nf.Valor_Total_INSS = s.INSS.cents().toDouble();
        nf.Valor_Total_IR = s.IR.cents().toDouble();
        nf.Valor_Total_CSLL = s.CSLL.cents().toDouble();
        return true;
    } catch (const std::exception& e) {
        // the computation stops; the caller shows why
        Erro = e.what();
        return false;
    } catch (...) {
        Erro = "Falha desconhecida no cálculo dos impostos.";
        return false;
    }
}

bool IncluirDespesaNaBaseIcms(const std::string& TextoCfop)
{
    const std::string t = Maiusculas(Aparar(TextoCfop));
    return t.empty() || t[0] != 'N';
}

// ---- IBS, CBS and IS helpers ------------------------------------------------------------

Currency CalcularBaseIBSCBS(uint16_t Ano, const TComponentesBaseIBSCBS& c)
{
    if (Ano < 2026)
        throw std::invalid_argument("Vigencia de IBS/CBS anterior a 2026.");
    Currency b = c.ValorBrutoProdutos + c.Frete + c.Seguro + c.OutrasDespesas - c.Desconto;
    if (Ano <= 2032)
        b -= c.ICMS + c.FCP + c.OutrosDeduzidos + c.ICMSUFDestino + c.FCPUFDestino;
    if (Ano == 2026)
        b -= c.PIS + c.COFINS;
    else
        b += c.IS;
    if (b < Currency())
        throw std::invalid_argument("Base de IBS/CBS negativa.");
    return fiscal::ArredondarMoeda2(b);
}

void ValidarValorMonofasico(double Valor)
{
    if (std::isnan(Valor) || std::isinf(Valor) || Valor < 0)
        throw std::runtime_error("Valor monofasico invalido no XML de entrada.");
}

double SomarValoresMonofasicos(double a1, double a2, double a3, double b1, double b2, double b3)
{
    for (double v : {a1, a2, a3, b1, b2, b3})
        ValidarValorMonofasico(v);
    const double a = a1 + a2 + a3;
    const double b = b1 + b2 + b3;
    if ((a > 0 && b > 0) || (a3 > 0 && a1 + a2 > 0) || (b3 > 0 && b1 + b2 > 0))
        throw std::runtime_error("Grupos monofasicos conflitantes no XML de entrada. Revise o documento.");
    return a + b;
}

bool isClassTribMonofasico(const std::string& ClassTrib)
{
    const std::string t = Aparar(ClassTrib);
    return t.size() >= 3 && t.compare(0, 3, "620") == 0;
}

bool isClassTrib620006(const std::string& ClassTrib)
{
    return Aparar(ClassTrib) == "620006";
}

Currency ArredondarValorMonofasico(Currency Valor)
{
    static const Currency kMaximo = Currency::fromRaw(99999999999999990LL); // 9,999,999,999,999.99
    if (Valor < Currency() || Valor > kMaximo)
        throw std::runtime_error("Valor monofasico fora do intervalo permitido.");
    // Half away from zero at the cent, exact on the four-decimal amount.
    return qv::roundCents(Valor);
}

void RatearSeguroPorPeso(const std::vector<Currency>& Pesos, std::vector<int64_t>& Parcelas, int64_t Valor)
{
    if (Pesos.size() != Parcelas.size() || Valor < 0)
        throw std::invalid_argument("Parametros invalidos para rateio do seguro.");
    __int128 soma = 0;
    for (const Currency& p : Pesos) {
        if (p < Currency())
            throw std::invalid_argument("Peso negativo no rateio do seguro.");
        soma += p.raw();
    }
    if (Valor > 0 && soma == 0)
        throw std::invalid_argument("Seguro sem itens elegiveis para rateio.");
    __int128 acumulado = 0;
    int64_t anterior = 0;
    for (size_t i = 0; i < Pesos.size(); ++i) {
        acumulado += Pesos[i].raw();
        int64_t alocado;
        if (soma == 0) {
            alocado = 0;
        } else if (acumulado == soma) {
            alocado = Valor;
        } else {
            // acumulado / soma x Valor, to the nearest integer, ties to even (exact).
            const __int128 num = acumulado * Valor;
            __int128 q = num / soma;
            const __int128 r2 = (num % soma) * 2;
            if (r2 > soma || (r2 == soma && (q % 2 != 0))) ++q;
            alocado = int64_t(q);
        }
        Parcelas[i] = alocado - anterior;
        anterior = alocado;
    }
}
