/*
 * Merges the EFD-Contribuições files of a head office and its branches into one file. Headers are
 * read and checked when a file is loaded, and the data itself is read by Gerar, which goes through
 * the files twice. The first pass imports blocks 0 and M into the shared SPEDPisCofins and notes
 * where the other blocks start. After each file of that pass, AjustarTotais merges equal records
 * and recomputes the use of credits. The second pass copies the remaining blocks one at a time, so
 * a large block need not be held whole for all files. The head office must be loaded before its
 * branches.
 */
#include "efd_unificar.h"

#include "decimal.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <map>

namespace fs = std::filesystem;

namespace {

// ------------------------------------------------------------------------------------------
// Sums

void somar(Currency& a, Currency& b)
{
    a += b;
    // Emptying the source makes this a transfer: a second call on the same pair adds zero, so
    // consolidar may meet a pair in both directions without counting it twice.
    b = Currency();
}

// A null on either side gives null; the emptied side becomes the number 0.
template <class N>
void somar(std::optional<N>& a, std::optional<N>& b)
{
    a = (a && b) ? std::optional<N>(*a + *b) : std::nullopt;
    // The emptied side must be 0 and not null. With 10 and 20, the first record takes 30 and
    // leaves 0; when the second then takes it back, 30 + 0 stays 30, whereas a null left here
    // would turn the survivor into null.
    b = N{};
}

// Null is not zero here: an amount that is not known does not cause its record to be removed.
template <class N>
bool ehZero(const std::optional<N>& v) { return v && *v == N{}; }
template <class N>
bool positivo(const std::optional<N>& v) { return v && *v > N{}; }

// Every pair (i, j), i != j, with equal keys: j's summed fields go into i and j keeps zeros, so
// a group's totals end in its last record.
template <class Lista, class Igual, class Somar>
void consolidar(Lista& lista, Igual igual, Somar somarPar)
{
    // Traced with equal records of 10, 20 and 30: i = 0 gives 60, 0, 0; i = 1 gives 0, 60, 0; i =
    // 2 gives 0, 0, 60. Nothing is deleted here, so the count holds for the whole run; callers
    // remove the emptied records afterwards, and somarPar must not change the size of this list.
    const int n = lista.Count();
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            if (i != j && igual(*lista[i], *lista[j]))
                somarPar(*lista[i], *lista[j]);
}

template <class Lista, class Pred>
void remover(Lista& lista, Pred pred)
{
    // Goes from the end so that a deletion shifts only records that were already tested.
    for (int i = lista.Count() - 1; i >= 0; --i)
        if (pred(*lista[i]))
            lista.Delete(i);
}

// Works for both M200 and M600, whose totals share field names. Only these twelve amounts are
// added; the lists below the record are not touched.
template <class M>
void somarTotais(M& d, const M& o)
{
    d.VL_TOT_CONT_NC_PER += o.VL_TOT_CONT_NC_PER;
    d.VL_TOT_CRED_DESC += o.VL_TOT_CRED_DESC;
    d.VL_TOT_CRED_DESC_ANT += o.VL_TOT_CRED_DESC_ANT;
    d.VL_TOT_CONT_NC_DEV += o.VL_TOT_CONT_NC_DEV;
    d.VL_RET_NC += o.VL_RET_NC;
    d.VL_OUT_DED_NC += o.VL_OUT_DED_NC;
    d.VL_CONT_NC_REC += o.VL_CONT_NC_REC;
    d.VL_TOT_CONT_CUM_PER += o.VL_TOT_CONT_CUM_PER;
    d.VL_RET_CUM += o.VL_RET_CUM;
    d.VL_OUT_DED_CUM += o.VL_OUT_DED_CUM;
    d.VL_CONT_CUM_REC += o.VL_CONT_CUM_REC;
    d.VL_TOT_CONT_REC += o.VL_TOT_CONT_REC;
}

template <class M>
void copiarTotais(M& d, const M& o)
{
    // Zeroes the same twelve fields that somarTotais adds, so that adding becomes copying. A field
    // put in one of the two lists must go in the other, or the copy would keep an old amount in
    // it.
    for (Currency* c : {&d.VL_TOT_CONT_NC_PER, &d.VL_TOT_CRED_DESC, &d.VL_TOT_CRED_DESC_ANT, &d.VL_TOT_CONT_NC_DEV,
                        &d.VL_RET_NC, &d.VL_OUT_DED_NC, &d.VL_CONT_NC_REC, &d.VL_TOT_CONT_CUM_PER, &d.VL_RET_CUM,
                        &d.VL_OUT_DED_CUM, &d.VL_CONT_CUM_REC, &d.VL_TOT_CONT_REC})
        *c = Currency();
    somarTotais(d, o);
}

// ------------------------------------------------------------------------------------------
// Credits (M100 / M500 with their bases M105 / M505 and adjustments M110 / M510)

struct CreditoPis {
    using Credito = TRegistroM100;
    using Base = TRegistroM105;
    // Handed out by reference, so that the generic code adds, moves and deletes in the credit's
    // own list.
    static auto& bases(Credito& c) { return c.RegistroM105; }
    static auto& ajustes(Credito& c) { return c.RegistroM110; }
    // SLD_CRED and IND_DESC_CRED are not summed: usarCreditos sets them again for credits with a
    // positive amount, along with VL_CRED_DESC.
    static void somarCredito(Credito& a, Credito& b)
    {
        somar(a.VL_CRED, b.VL_CRED);
        somar(a.VL_BC_PIS, b.VL_BC_PIS);
        somar(a.VL_AJUS_ACRES, b.VL_AJUS_ACRES);
        somar(a.VL_AJUS_REDUC, b.VL_AJUS_REDUC);
        somar(a.VL_CRED_DIF, b.VL_CRED_DIF);
        somar(a.VL_CRED_DISP, b.VL_CRED_DISP);
        somar(a.VL_CRED_DESC, b.VL_CRED_DESC);
    }
    static bool mesmaBase(const Base& a, const Base& b) { return a.NAT_BC_CRED == b.NAT_BC_CRED && a.CST_PIS == b.CST_PIS; }
    static void somarBase(Base& a, Base& b)
    {
        somar(a.VL_BC_PIS_TOT, b.VL_BC_PIS_TOT);
        somar(a.VL_BC_PIS_CUM, b.VL_BC_PIS_CUM);
        somar(a.VL_BC_PIS_NC, b.VL_BC_PIS_NC);
        somar(a.VL_BC_PIS, b.VL_BC_PIS);
    }
    // The total decides the fate of a base: exactly zero gets it removed, and only a positive one
    // lets it move to another credit.
    static MoedaOpcional& total(Base& b) { return b.VL_BC_PIS_TOT; }
    // Copies field by field into a record that New has already placed in the target's list. A
    // field added to the base must be added here too, or it is lost when the base changes credit.
    static void copiarBase(Base& d, const Base& o)
    {
        d.NAT_BC_CRED = o.NAT_BC_CRED;
        d.CST_PIS = o.CST_PIS;
        d.VL_BC_PIS_TOT = o.VL_BC_PIS_TOT;
        d.VL_BC_PIS_CUM = o.VL_BC_PIS_CUM;
        d.VL_BC_PIS_NC = o.VL_BC_PIS_NC;
        d.VL_BC_PIS = o.VL_BC_PIS;
        d.DESC_CRED = o.DESC_CRED;
    }
};

// The COFINS counterpart of CreditoPis. ajustarCreditos and consolidarBases reach the records only
// through these members, so both structs must offer the same names with the same meaning.
struct CreditoCofins {
    using Credito = TRegistroM500;
    using Base = TRegistroM505;
    static auto& bases(Credito& c) { return c.RegistroM505; }
    static auto& ajustes(Credito& c) { return c.RegistroM510; }
    static void somarCredito(Credito& a, Credito& b)
    {
        somar(a.VL_CRED, b.VL_CRED);
        somar(a.VL_BC_COFINS, b.VL_BC_COFINS);
        somar(a.VL_AJUS_ACRES, b.VL_AJUS_ACRES);
        somar(a.VL_AJUS_REDUC, b.VL_AJUS_REDUC);
        somar(a.VL_CRED_DIFER, b.VL_CRED_DIFER);
        somar(a.VL_CRED_DISP, b.VL_CRED_DISP);
        somar(a.VL_CRED_DESC, b.VL_CRED_DESC);
    }
    static bool mesmaBase(const Base& a, const Base& b)
    {
        return a.NAT_BC_CRED == b.NAT_BC_CRED && a.CST_COFINS == b.CST_COFINS;
    }
    static void somarBase(Base& a, Base& b)
    {
        somar(a.VL_BC_COFINS_TOT, b.VL_BC_COFINS_TOT);
        somar(a.VL_BC_COFINS_CUM, b.VL_BC_COFINS_CUM);
        somar(a.VL_BC_COFINS_NC, b.VL_BC_COFINS_NC);
        somar(a.VL_BC_COFINS, b.VL_BC_COFINS);
    }
    static MoedaOpcional& total(Base& b) { return b.VL_BC_COFINS_TOT; }
    static void copiarBase(Base& d, const Base& o)
    {
        d.NAT_BC_CRED = o.NAT_BC_CRED;
        d.CST_COFINS = o.CST_COFINS;
        d.VL_BC_COFINS_TOT = o.VL_BC_COFINS_TOT;
        d.VL_BC_COFINS_CUM = o.VL_BC_COFINS_CUM;
        d.VL_BC_COFINS_NC = o.VL_BC_COFINS_NC;
        d.VL_BC_COFINS = o.VL_BC_COFINS;
        d.DESC_CRED = o.DESC_CRED;
    }
};

template <class T>
void consolidarBases(typename T::Credito& c)
{
    auto& lista = T::bases(c);
    consolidar(lista, T::mesmaBase, T::somarBase);
    // Drops the bases that consolidar has just emptied, and also one that arrived with a total of
    // zero. A null total is kept.
    remover(lista, [](typename T::Base& b) { return ehZero(T::total(b)); });
}

// Works in three steps whose order matters: merge equal credits, hand the bases of emptied credits
// to a survivor, then delete the emptied credits. Example: two records of the same type and origin
// with 100 and 50 become 0 and 150; the bases of the first move to the second, and the first is
// removed.
template <class T, class Lista>
void ajustarCreditos(Lista& creditos)
{
    using C = typename T::Credito;
    // Equal credit type and origin: one record; the adjustments behind the summed amounts go
    // with them to the surviving record.
    consolidar(creditos, [](const C& a, const C& b) { return a.COD_CRED == b.COD_CRED && a.IND_CRED_ORI == b.IND_CRED_ORI; },
               [](C& a, C& b) {
                   T::somarCredito(a, b);
                   // Adjustments travel on each transfer, in step with the amounts, so they end in
                   // the same last record. Bases are left behind here and are moved by the loop
                   // further down.
                   T::ajustes(a).MoverDe(T::ajustes(b));
               });
    for (auto& c : creditos)
        consolidarBases<T>(*c);
    // Bases of an emptied credit move to the first credit of the same type that survives.
    for (int t = 0; t < creditos.Count(); ++t) {
        C& alvo = *creditos[t];
        // Only a credit with a positive amount can receive bases; emptied ones are sources.
        if (!(alvo.VL_CRED > Currency()))
            continue;
        bool recebeu = false;
        for (int s = 0; s < creditos.Count(); ++s) {
            C& origem = *creditos[s];
            // The origin is not compared, only the type: bases may go to a credit of the same
            // COD_CRED with another IND_CRED_ORI when that is the first one with an amount.
            if (s == t || origem.VL_CRED != Currency() || origem.COD_CRED != alvo.COD_CRED)
                continue;
            for (auto& b : T::bases(origem)) {
                if (!positivo(T::total(*b)))
                    continue;
                T::copiarBase(*T::bases(alvo).New(), *b);
                // Marks the base as taken. Without this, a later surviving credit of the same type
                // would copy it again and the base would count twice.
                T::total(*b) = Currency();
                recebeu = true;
            }
        }
        // The moved bases join the ones of the same nature and CST already there.
        if (recebeu)
            consolidarBases<T>(alvo);
    }
    // Must come last, since the emptied credits still own the bases that the loop above hands
    // over.
    remover(creditos, [](const C& c) { return c.VL_CRED == Currency(); });
}

// ------------------------------------------------------------------------------------------
// Contributions (M210 / M610 with M211 / M611, M215 / M615, M220 / M620, M230 / M630)

void somarCooperativa(TRegistroM211& a, TRegistroM211& b)
{
    somar(a.VL_BC_CONT_ANT_EXC_COOP, b.VL_BC_CONT_ANT_EXC_COOP);
    somar(a.VL_EXC_COOP_GER, b.VL_EXC_COOP_GER);
    somar(a.VL_EXC_ESP_COOP, b.VL_EXC_ESP_COOP);
    somar(a.VL_BC_CONT, b.VL_BC_CONT);
}

void somarCooperativa(TRegistroM611& a, TRegistroM611& b)
{
    somar(a.VL_BC_CONT_ANT_EXC_COOP, b.VL_BC_CONT_ANT_EXC_COOP);
    somar(a.VL_EXC_COOP_GER, b.VL_EXC_COOP_GER);
    somar(a.VL_EXC_ESP_COOP, b.VL_EXC_ESP_COOP);
    somar(a.VL_BC_CONT, b.VL_BC_CONT);
}

bool mesmaAliquota(const NumeroOpcional& a, const NumeroOpcional& b) { return a == b; }

void ajustarContribuicoes(TRegistroM200& m200)
{
    using R = TRegistroM210;
    auto& lista = m200.RegistroM210;
    // The rate is part of the key: the same COD_CONT at 0.65 and at 1.65 stays as two records,
    // because summing their bases would leave an amount that matches neither rate.
    consolidar(lista, [](const R& a, const R& b) { return a.COD_CONT == b.COD_CONT && mesmaAliquota(a.ALIQ_PIS, b.ALIQ_PIS); },
               [](R& a, R& b) {
                   somar(a.VL_REC_BRT, b.VL_REC_BRT);
                   somar(a.VL_BC_CONT, b.VL_BC_CONT);
                   somar(a.VL_AJUS_ACRES_BC_PIS, b.VL_AJUS_ACRES_BC_PIS);
                   somar(a.VL_AJUS_REDUC_BC_PIS, b.VL_AJUS_REDUC_BC_PIS);
                   somar(a.VL_BC_CONT_AJUS, b.VL_BC_CONT_AJUS);
                   somar(a.VL_CONT_APUR, b.VL_CONT_APUR);
                   somar(a.VL_AJUS_ACRES, b.VL_AJUS_ACRES);
                   somar(a.VL_AJUS_REDUC, b.VL_AJUS_REDUC);
                   somar(a.VL_CONT_DIFER, b.VL_CONT_DIFER);
                   somar(a.VL_CONT_DIFER_ANT, b.VL_CONT_DIFER_ANT);
                   somar(a.VL_CONT_PER, b.VL_CONT_PER);
                   somarCooperativa(a.RegistroM211, b.RegistroM211);
                   // The detail lists follow the amounts on each transfer, so they are already
                   // with the survivor when the emptied record is deleted.
                   a.RegistroM215.MoverDe(b.RegistroM215);
                   a.RegistroM220.MoverDe(b.RegistroM220);
                   a.RegistroM230.MoverDe(b.RegistroM230);
               });
    // Only the records emptied above go: a contribution by quantity has no value base but
    // still carries its contribution.
    remover(lista, [](const R& r) {
        // All six amounts must be zero for a removal. A contribution by quantity with no base but
        // a VL_CONT_APUR of 50 fails the test and stays.
        return r.VL_BC_CONT == Currency() && r.VL_REC_BRT == Currency() && r.VL_CONT_APUR == Currency() &&
               r.VL_CONT_PER == Currency() && r.VL_AJUS_ACRES == Currency() && r.VL_AJUS_REDUC == Currency();
    });
}

// Same steps as the M200 overload, on the COFINS records and field names. A change to the merge
// key or to the removal test belongs in both.
void ajustarContribuicoes(TRegistroM600& m600)
{
    using R = TRegistroM610;
    auto& lista = m600.RegistroM610;
    consolidar(lista,
               [](const R& a, const R& b) { return a.COD_CONT == b.COD_CONT && mesmaAliquota(a.ALIQ_COFINS, b.ALIQ_COFINS); },
               [](R& a, R& b) {
                   somar(a.VL_REC_BRT, b.VL_REC_BRT);
                   somar(a.VL_BC_CONT, b.VL_BC_CONT);
                   somar(a.VL_AJUS_ACRES_BC_COFINS, b.VL_AJUS_ACRES_BC_COFINS);
                   somar(a.VL_AJUS_REDUC_BC_COFINS, b.VL_AJUS_REDUC_BC_COFINS);
                   somar(a.VL_BC_CONT_AJUS, b.VL_BC_CONT_AJUS);
                   somar(a.VL_CONT_APUR, b.VL_CONT_APUR);
                   somar(a.VL_AJUS_ACRES, b.VL_AJUS_ACRES);
                   somar(a.VL_AJUS_REDUC, b.VL_AJUS_REDUC);
                   somar(a.VL_CONT_DIFER, b.VL_CONT_DIFER);
                   somar(a.VL_CONT_DIFER_ANT, b.VL_CONT_DIFER_ANT);
                   somar(a.VL_CONT_PER, b.VL_CONT_PER);
                   somarCooperativa(a.RegistroM611, b.RegistroM611);
                   a.RegistroM615.MoverDe(b.RegistroM615);
                   a.RegistroM620.MoverDe(b.RegistroM620);
                   a.RegistroM630.MoverDe(b.RegistroM630);
               });
    remover(lista, [](const R& r) {
        return r.VL_BC_CONT == Currency() && r.VL_REC_BRT == Currency() && r.VL_CONT_APUR == Currency() &&
               r.VL_CONT_PER == Currency() && r.VL_AJUS_ACRES == Currency() && r.VL_AJUS_REDUC == Currency();
    });
}

// Serves M205 and M605. Taking the record type from lista[0] inside decltype evaluates nothing, so
// an empty list is fine.
template <class Lista>
void ajustarDebitos(Lista& lista)
{
    using R = std::remove_reference_t<decltype(*lista[0])>;
    // NUM_CAMPO is in the key because usarCreditos later shares fields 08 and 12 separately;
    // merging across them would mix non-cumulative and cumulative debits.
    consolidar(lista, [](const R& a, const R& b) { return a.NUM_CAMPO == b.NUM_CAMPO && a.COD_REC == b.COD_REC; },
               [](R& a, R& b) { somar(a.VL_DEBITO, b.VL_DEBITO); });
    remover(lista, [](const R& r) { return r.VL_DEBITO == Currency(); });
}

// Revenues not subject to the contribution: one record per CST and account; every detail of
// the emptied records joins the survivor's, one detail per nature and account.
template <class Lista, class Cst, class Detalhes>
void ajustarReceitas(Lista& lista, Cst cst, Detalhes detalhes)
{
    using R = std::remove_reference_t<decltype(*lista[0])>;
    consolidar(lista, [&](const R& a, const R& b) { return cst(a) == cst(b) && a.COD_CTA == b.COD_CTA; },
               [&](R& a, R& b) {
                   somar(a.VL_TOT_REC, b.VL_TOT_REC);
                   detalhes(a).MoverDe(detalhes(b));
               });
    // Emptied parents go before the details are merged, so the loop below handles only survivors,
    // which by now hold the details of their whole group.
    remover(lista, [](const R& r) { return r.VL_TOT_REC == Currency(); });
    for (auto& r : lista) {
        auto& d = detalhes(*r);
        using D = std::remove_reference_t<decltype(*d[0])>;
        consolidar(d, [](const D& a, const D& b) { return a.NAT_REC == b.NAT_REC && a.COD_CTA == b.COD_CTA; },
                   [](D& a, D& b) { somar(a.VL_REC, b.VL_REC); });
        remover(d, [](const D& x) { return x.VL_REC == Currency(); });
    }
}

// Shares `alvo` among the debits of one field of the total, in proportion to their amounts
// (to the cent; the last takes the remainder).
template <class R>
void repartir(std::vector<R*>& debitos, Currency alvo)
{
    if (debitos.empty())
        return;
    // The sum is taken before any debit is overwritten, because the shares are measured against
    // the old amounts. The caller passes only positive debits, so it cannot be zero here.
    Currency soma;
    for (R* d : debitos)
        soma += d->VL_DEBITO;
    Currency resto = alvo;
    for (std::size_t i = 0; i + 1 < debitos.size(); ++i) {
        Currency v = qv::shareCents(alvo, debitos[i]->VL_DEBITO, soma);
        debitos[i]->VL_DEBITO = v;
        resto -= v;
    }
    debitos.back()->VL_DEBITO = resto;
}

// Use of the credits against the contribution, then the totals recomputed.
template <class Creditos, class Total, class Debitos>
void usarCreditos(Creditos& creditos, Total& m, Debitos& debitos)
{
    // Credits of the period are used against the non-cumulative contribution of the period
    // (what is left after the credits of earlier periods), never against an amount that is
    // already net of credits.
    Currency restante = m.VL_TOT_CONT_NC_PER - m.VL_TOT_CRED_DESC_ANT;
    // Earlier credits may exceed the contribution. A negative remainder would otherwise be
    // recorded as a negative use of the first credit.
    if (restante < Currency())
        restante = Currency();
    m.VL_TOT_CRED_DESC = m.VL_TOT_CONT_NC_DEV = m.VL_CONT_NC_REC = m.VL_CONT_CUM_REC = m.VL_TOT_CONT_REC = Currency();
    bool algum = false;
    for (auto& pc : creditos) {
        auto& c = *pc;
        if (!(c.VL_CRED > Currency()))
            continue;
        algum = true;
        Currency usado;
        // A credit that exactly equals the remainder counts as fully used. Once nothing remains,
        // any later credit with an available amount is marked partial, with 0 used and its full
        // balance kept.
        if (c.VL_CRED_DISP > restante) {
            c.IND_DESC_CRED = idcParcial;
            usado = restante;
        } else {
            c.IND_DESC_CRED = idcTotal;
            usado = c.VL_CRED_DISP;
        }
        restante -= usado;
        c.VL_CRED_DESC = usado;
        c.SLD_CRED = c.VL_CRED_DISP - usado;
        m.VL_TOT_CRED_DESC += usado;
    }
    // These four depend on one another and on VL_TOT_CRED_DESC from the loop, so the order is
    // fixed. Withholdings and deductions are subtracted after the credits, separately for the
    // non-cumulative and the cumulative side.
    m.VL_TOT_CONT_NC_DEV = m.VL_TOT_CONT_NC_PER - m.VL_TOT_CRED_DESC - m.VL_TOT_CRED_DESC_ANT;
    m.VL_CONT_NC_REC = m.VL_TOT_CONT_NC_DEV - m.VL_RET_NC - m.VL_OUT_DED_NC;
    m.VL_CONT_CUM_REC = m.VL_TOT_CONT_CUM_PER - m.VL_RET_CUM - m.VL_OUT_DED_CUM;
    m.VL_TOT_CONT_REC = m.VL_CONT_NC_REC + m.VL_CONT_CUM_REC;
    // With no credit in the list the totals above are still recomputed, but the debits keep the
    // amounts left by ajustarDebitos.
    if (!algum)
        return;
    // Each debit is the amount of the total's field it details (field 08: non-cumulative,
    // field 12: cumulative), not the whole total once per debit.
    using D = std::remove_reference_t<decltype(*debitos[0])>;
    std::vector<D*> nc, cum;
    for (auto& d : debitos) {
        // A debit that is zero or negative has no proportion to share by and is left as it is.
        if (!(d->VL_DEBITO > Currency()))
            continue;
        if (d->NUM_CAMPO == "08")
            nc.push_back(d.get());
        else if (d->NUM_CAMPO == "12")
            cum.push_back(d.get());
    }
    repartir(nc, m.VL_CONT_NC_REC);
    repartir(cum, m.VL_CONT_CUM_REC);
}

// Adds the listed Currency members of b to a and, unlike somar, leaves b unchanged. Fields not
// listed keep the value a had.
template <class R>
void somarMoedas(R& a, const R& b, std::initializer_list<Currency R::*> campos)
{
    for (auto c : campos)
        a.*c += b.*c;
}

} // namespace

// ------------------------------------------------------------------------------------------

TUnificarSpedContribuicoes::TUnificarSpedContribuicoes() { SpedPCImp.FscSpedPisCofins = &SPEDPisCofins; }

// Called once per imported file. The argument carries the M200 and M600 totals as they stood
// before that import; records of the list kinds have piled up in SPEDPisCofins and are merged
// here.
void TUnificarSpedContribuicoes::AjustarTotais(const TFscSPEDPisCofins& SPEDPisCofinsA)
{
    TRegistro0001& r0001 = *SPEDPisCofins.Bloco_0.Registro0001;
    // Keeps the first accountant only. Gerar relies on this: it deletes the earlier ones
    // beforehand when the head office brings its own.
    while (r0001.Registro0100.Count() > 1)
        r0001.Registro0100.Delete(r0001.Registro0100.Count() - 1);

    TRegistroM001& m = *SPEDPisCofins.Bloco_M.RegistroM001;
    ajustarCreditos<CreditoPis>(m.RegistroM100);
    ajustarCreditos<CreditoCofins>(m.RegistroM500);

    const TRegistroM001& a = *SPEDPisCofinsA.Bloco_M.RegistroM001;
    // The earlier totals must be in before usarCreditos runs, since it works out the available
    // contribution from them.
    somarTotais(m.RegistroM200, a.RegistroM200);
    somarTotais(m.RegistroM600, a.RegistroM600);

    ajustarDebitos(m.RegistroM200.RegistroM205);
    ajustarDebitos(m.RegistroM600.RegistroM605);
    ajustarContribuicoes(m.RegistroM200);
    ajustarContribuicoes(m.RegistroM600);
    ajustarReceitas(m.RegistroM400, [](const TRegistroM400& r) { return r.CST_PIS; },
                    [](TRegistroM400& r) -> TRegistroM410List& { return r.RegistroM410; });
    ajustarReceitas(m.RegistroM800, [](const TRegistroM800& r) { return r.CST_COFINS; },
                    [](TRegistroM800& r) -> TRegistroM810List& { return r.RegistroM810; });

    // Last, because it needs the merged credits, the full totals and debits already reduced to one
    // per field and revenue code.
    usarCreditos(m.RegistroM100, m.RegistroM200, m.RegistroM200.RegistroM205);
    usarCreditos(m.RegistroM500, m.RegistroM600, m.RegistroM600.RegistroM605);
}

// ------------------------------------------------------------------------------------------

TCabecalhoSpedPC TUnificarSpedContribuicoes::LerCabecalho(const std::string& arquivo)
{
    // With an error code, a path that cannot be examined yields false and gets the same message as
    // a missing file instead of a filesystem exception.
    std::error_code ec;
    if (arquivo.empty())
        throw EFscSpedPCImportarErro("Nome do arquivo de importação não foi informado.", 0);
    if (!fs::is_regular_file(arquivo, ec))
        throw EFscSpedPCImportarErro("Arquivo informado não existe.", 0);
    TLeitorArquivoEfd leitor(arquivo);
    // A draft model and a separate importer keep this reading away from SPEDPisCofins, so headers
    // can be checked without disturbing data held there.
    TFscSPEDPisCofins rascunho;
    TFscSpedPCImportar imp;
    std::string linha, codigo;
    while (leitor.ProximaLinha(linha)) {
        imp.ImportarLinha(rascunho, linha, leitor.NumeroLinha(), &codigo);
        if (codigo == "0000") {
            const TRegistro0000& r = *rascunho.Bloco_0.Registro0000;
            return TCabecalhoSpedPC{arquivo, r.CNPJ, r.NOME, r.DT_INI, r.DT_FIN};
        }
        if (leitor.NumeroLinha() > 100)
            break;
    }
    throw EFscSpedPCImportarErro("O arquivo \"" + arquivo + "\" não tem o registro 0000: não é um arquivo do "
                                 "EFD-Contribuições.",
                                 0);
}

namespace {
// Lets two spellings of one path compare equal, such as "dados/../a.txt" and "a.txt". If the path
// cannot be resolved, the name is compared as given.
std::string canonico(const std::string& arquivo)
{
    std::error_code ec;
    fs::path p = fs::weakly_canonical(arquivo, ec);
    return ec ? arquivo : p.string();
}

// The first eight characters of a CNPJ identify the company, the rest the establishment. A shorter
// text comes back whole, which is why CarregarFilial checks the length first.
std::string raizCnpj(const std::string& cnpj) { return cnpj.substr(0, 8); }
} // namespace

const TCabecalhoSpedPC& TUnificarSpedContribuicoes::CarregarMatriz(const std::string& arquivo)
{
    // Branches were accepted by comparing them with the current head office, so it cannot change
    // while any is loaded.
    if (!filiais_.empty())
        throw EFscException("Há filiais carregadas: limpe os dados antes de trocar o arquivo da matriz.");
    // If the header cannot be read the exception leaves before the assignment, and the previous
    // head office stays in place.
    matriz_ = LerCabecalho(arquivo);
    return matriz_;
}

// Adds the file only after all checks pass, so a refusal leaves the list as it was. The returned
// reference points into a vector: the next branch loaded, or LimparDados, may invalidate it.
const TCabecalhoSpedPC& TUnificarSpedContribuicoes::CarregarFilial(const std::string& arquivo)
{
    if (matriz_.Arquivo.empty())
        throw EFscException("Carregue primeiro o arquivo Sped Contribuições da matriz.");
    TCabecalhoSpedPC c = LerCabecalho(arquivo);
    std::string este = canonico(arquivo);
    // Compares both path and CNPJ, because a copy of a file under another name would still bring
    // the same establishment in twice. The head office is tested as well as the branches.
    auto jaCarregado = [&](const TCabecalhoSpedPC& o) {
        if (canonico(o.Arquivo) == este)
            throw EFscException("O arquivo \"" + arquivo + "\" já foi carregado.");
        if (o.CNPJ == c.CNPJ)
            throw EFscException("O estabelecimento de CNPJ " + c.CNPJ + " já foi carregado (arquivo \"" + o.Arquivo +
                                "\"); o arquivo \"" + arquivo + "\" não foi incluído.");
    };
    jaCarregado(matriz_);
    for (const auto& f : filiais_)
        jaCarregado(f);
    if (c.CNPJ.size() < 8 || raizCnpj(c.CNPJ) != raizCnpj(matriz_.CNPJ))
        throw EFscException("O arquivo \"" + arquivo + "\" é de outra empresa (CNPJ " + c.CNPJ +
                            "), diferente da matriz (CNPJ " + matriz_.CNPJ + ").");
    if (c.DT_INI != matriz_.DT_INI || c.DT_FIN != matriz_.DT_FIN)
        throw EFscException("O arquivo \"" + arquivo + "\" é de outro período (" + efd::FormatarData(c.DT_INI) + " a " +
                            efd::FormatarData(c.DT_FIN) + ") que o da matriz (" + efd::FormatarData(matriz_.DT_INI) +
                            " a " + efd::FormatarData(matriz_.DT_FIN) + ").");
    filiais_.push_back(c);
    return filiais_.back();
}

// Emptying the branch list is also what allows CarregarMatriz to accept another head office.
void TUnificarSpedContribuicoes::LimparDados()
{
    SPEDPisCofins.LimpaRegistros();
    matriz_ = TCabecalhoSpedPC();
    filiais_.clear();
}

std::vector<std::string> TUnificarSpedContribuicoes::ArquivoFilial() const
{
    std::vector<std::string> v;
    for (const auto& f : filiais_)
        v.push_back(f.Arquivo);
    return v;
}

// ------------------------------------------------------------------------------------------
// Building the unified file

namespace {

// The order is significant: it is the order of writing, and its positions index Trecho, comDados
// and the aberturas table in Gerar. Blocks 0 and M are absent because they are imported whole in
// the first pass.
constexpr std::array<char, 7> kBlocosLidosDepois = {'A', 'C', 'D', 'F', 'I', 'P', '1'};

int indiceBloco(char b)
{
    auto it = std::find(kBlocosLidosDepois.begin(), kBlocosLidosDepois.end(), b);
    return it == kBlocosLidosDepois.end() ? -1 : static_cast<int>(it - kBlocosLidosDepois.begin());
}

// Where a block starts in a file, and whether the file has data in it.
struct Trecho {
    // Set at the first line of the block. The offset and line number mean something only when this
    // is true.
    bool existe = false;
    std::uint64_t inicio = 0;
    long linha = 0;
    // Set by an opening record that announces data, or by any record other than the opening and
    // closing ones.
    bool comDados = false;
};

struct ArquivoLido {
    std::string nome;
    std::array<Trecho, kBlocosLidosDepois.size()> trechos;
};

// "|A001|0|" gives "A001"; a line without bars at positions 0 and 5 gives an empty view. The view
// points into the line, so it must not be used after the next line is read into the same string.
std::string_view codigoDe(const std::string& linha)
{
    if (linha.size() < 6 || linha[0] != '|' || linha[5] != '|')
        return {};
    return std::string_view(linha).substr(1, 4);
}

// Position 6 is where the first field starts after a four-character code: "|A001|0|" announces
// data, "|A001|1|" does not.
bool aberturaComDados(const std::string& linha) { return linha.size() > 6 && linha.compare(6, 2, "0|") == 0; }

void somar0111(TRegistro0111& a, const TRegistro0111& b)
{
    somarMoedas(a, b, {&TRegistro0111::REC_BRU_NCUM_TRIB_MI, &TRegistro0111::REC_BRU_NCUM_NT_MI,
                       &TRegistro0111::REC_BRU_NCUM_EXP, &TRegistro0111::REC_BRU_CUM, &TRegistro0111::REC_BRU_TOTAL});
}

void somarM350(TRegistroM350& a, const TRegistroM350& b)
{
    somarMoedas(a, b, {&TRegistroM350::VL_TOT_FOL, &TRegistroM350::VL_EXC_BC, &TRegistroM350::VL_TOT_BC,
                       &TRegistroM350::VL_TOT_CONT_FOL});
    // A rate is not additive: two files at 1.00 must give 1.00, not 2.00. The first rate other
    // than zero is kept, so a file without this record does not erase it.
    if (a.ALIQ_PIS_FOL == Currency())
        a.ALIQ_PIS_FOL = b.ALIQ_PIS_FOL;
}

void somar0900(TRegistro0900& a, const TRegistro0900& b)
{
    for (auto c : {&TRegistro0900::REC_TOTAL_BLOCO_A, &TRegistro0900::REC_TOTAL_BLOCO_C,
                   &TRegistro0900::REC_TOTAL_BLOCO_D, &TRegistro0900::REC_TOTAL_BLOCO_F,
                   &TRegistro0900::REC_TOTAL_BLOCO_I, &TRegistro0900::REC_TOTAL_BLOCO_1,
                   &TRegistro0900::REC_TOTAL_PERIODO})
        a.*c += b.*c;
    for (auto c : {&TRegistro0900::REC_NRB_BLOCO_A, &TRegistro0900::REC_NRB_BLOCO_C, &TRegistro0900::REC_NRB_BLOCO_D,
                   &TRegistro0900::REC_NRB_BLOCO_F, &TRegistro0900::REC_NRB_BLOCO_I, &TRegistro0900::REC_NRB_BLOCO_1,
                   &TRegistro0900::REC_TOTAL_NRB_PERIODO})
        if (b.*c)
            a.*c = (a.*c).value_or(Currency()) + *(b.*c);
}

} // namespace

// Needs a head office and a destination; branches are optional. The model is emptied at the start
// and again on success, while the loaded headers stay, so it can be called again.
void TUnificarSpedContribuicoes::Gerar(const std::string& destino)
{
    if (matriz_.Arquivo.empty())
        throw EFscSpedPCImportarErro("Nome do arquivo de importação não foi informado.", 0);
    if (destino.empty())
        throw EFscException("Caminho ou nome do arquivo não informado!");

    // The files may have changed since they were loaded: check their headers again.
    std::vector<TCabecalhoSpedPC> arquivos = filiais_;
    // The head office goes last, so that for records the files overwrite in turn its values are
    // the ones that remain.
    arquivos.push_back(matriz_);
    for (const auto& a : arquivos) {
        TCabecalhoSpedPC agora = LerCabecalho(a.Arquivo);
        if (agora.CNPJ != a.CNPJ || agora.DT_INI != a.DT_INI || agora.DT_FIN != a.DT_FIN)
            throw EFscException("O arquivo \"" + a.Arquivo + "\" mudou depois de carregado; carregue-o novamente.");
    }

    std::uint64_t totalBytes = 0, bytesFeitos = 0;
    for (const auto& a : arquivos) {
        std::error_code ec;
        totalBytes += fs::file_size(a.Arquivo, ec);
    }
    // Each file is read about twice (block 0 and M first, the other blocks then).
    auto progresso = [&](const char* etapa, std::uint64_t lidos) {
        // The denominator is twice the total size, one share per pass. The cap at 1.0 covers the
        // estimate being exceeded.
        if (OnProgresso && totalBytes > 0)
            OnProgresso(etapa, std::min(1.0, double(bytesFeitos + lidos) / double(2 * totalBytes)));
    };

    TFscSPEDPisCofins& w = SPEDPisCofins;
    // Also clears whatever an earlier run that ended in an exception may have left.
    w.LimpaRegistros();
    try {
        std::vector<ArquivoLido> lidos;
        bool comDados0 = false, comDadosM = false;
        TRegistro0111 receita0111;
        TRegistroM350 folha;
        std::unique_ptr<TRegistro0900> r0900;
        std::string linha, codigo;

        // 1. Blocks 0 and M of every file (head office last); the other blocks are located.
        for (std::size_t i = 0; i < arquivos.size(); ++i) {
            const bool matriz = i + 1 == arquivos.size();
            ArquivoLido lido;
            lido.nome = arquivos[i].Arquivo;
            TFscSPEDPisCofins anteriores;
            // Taken before the import touches the model; AjustarTotais adds these amounts back
            // once the file is read.
            copiarTotais(anteriores.Bloco_M.RegistroM001->RegistroM200, w.Bloco_M.RegistroM001->RegistroM200);
            copiarTotais(anteriores.Bloco_M.RegistroM001->RegistroM600, w.Bloco_M.RegistroM001->RegistroM600);
            TRegistro0001& r0001 = *w.Bloco_0.Registro0001;
            // These three are reset so that after the import they hold only this file's values.
            // Otherwise a file without a 0111 would leave the previous one in place, and its 100
            // would be summed twice.
            r0001.Registro0110.Registro0111 = TRegistro0111();
            w.Bloco_M.RegistroM001->RegistroM350 = TRegistroM350();
            r0001.Registro0900.reset();
            // Remembering how many accountants were there before the import shows later whether
            // this file brought one.
            const int contadores0100 = r0001.Registro0100.Count();

            TLeitorArquivoEfd leitor(lido.nome);
            while (leitor.ProximaLinha(linha)) {
                std::string_view cod = codigoDe(linha);
                char bloco = cod.empty() ? '\0' : cod[0];
                if (bloco == '0' || bloco == 'M') {
                    SpedPCImp.ImportarLinha(w, linha, leitor.NumeroLinha(), &codigo);
                    // IND_MOV is replaced by the next file's opening record, so the answer is
                    // gathered in a flag: one file with data is enough.
                    if (codigo == "0001")
                        comDados0 = comDados0 || w.Bloco_0.Registro0001->IND_MOV == imComDados;
                    else if (codigo == "M001")
                        comDadosM = comDadosM || w.Bloco_M.RegistroM001->IND_MOV == imComDados;
                } else if (int b = indiceBloco(bloco); b >= 0) {
                    Trecho& t = lido.trechos[static_cast<std::size_t>(b)];
                    if (!t.existe) {
                        t.existe = true;
                        t.inicio = leitor.InicioLinha();
                        t.linha = leitor.NumeroLinha();
                    }
                    // The opening record counts only if it announces data and the closing one
                    // never does; any other record proves data even when the opening says there is
                    // none.
                    if (cod.substr(1) == "001")
                        t.comDados = t.comDados || aberturaComDados(linha);
                    else if (cod.substr(1) != "990")
                        t.comDados = true;
                } else if (cod == "9999") {
                    // 9999 closes the file, so nothing after it is read as records.
                    break;
                } else if (!cod.empty() && cod[0] != '9') {
                    SpedPCImp.ImportarLinha(w, linha, leitor.NumeroLinha());  // reports the unknown line
                }
                // True once every 65536 lines, which keeps the progress callback from slowing the
                // reading.
                if ((leitor.NumeroLinha() & 0xFFFF) == 0)
                    progresso("Lendo os blocos 0 e M", leitor.BytesLidos());
            }
            bytesFeitos += leitor.BytesLidos();

            // Single records that hold amounts of each establishment are summed, not replaced.
            somar0111(receita0111, r0001.Registro0110.Registro0111);
            somarM350(folha, w.Bloco_M.RegistroM001->RegistroM350);
            if (r0001.Registro0900) {
                // Created on the first file that has a 0900, so the unified file gets the record
                // only if some file had one.
                if (!r0900)
                    r0900 = std::make_unique<TRegistro0900>();
                somar0900(*r0900, *r0001.Registro0900);
            }
            // The accountant of the unified file is the head office's when its file has one.
            if (matriz && r0001.Registro0100.Count() > contadores0100)
                for (int k = 0; k < contadores0100; ++k)
                    r0001.Registro0100.Delete(0);
            AjustarTotais(anteriores);
            lidos.push_back(std::move(lido));
        }
        TRegistro0001& r0001 = *w.Bloco_0.Registro0001;
        // Only now are the sums put in place; doing it inside the loop would lose them to the
        // reset for the next file.
        r0001.Registro0110.Registro0111 = receita0111;
        w.Bloco_M.RegistroM001->RegistroM350 = folha;
        r0001.Registro0900 = std::move(r0900);

        // 2. The file: block 0, then every other block of every file in turn.
        const TRegistro0000& r0000 = *w.Bloco_0.Registro0000;
        w.SetDT_INI(r0000.DT_INI);
        w.SetDT_FIN(r0000.DT_FIN);
        w.SetArquivo(destino);
        w.IniciaGeracao();
        // The model still holds the indicators of the last file read, so those gathered over all
        // files replace them before anything is written.
        r0001.IND_MOV = comDados0 ? imComDados : imSemDados;
        w.Bloco_M.RegistroM001->IND_MOV = comDadosM ? imComDados : imSemDados;
        // A block has data when any file has data in it.
        std::array<bool, kBlocosLidosDepois.size()> comDados{};
        for (const auto& l : lidos)
            for (std::size_t b = 0; b < comDados.size(); ++b)
                comDados[b] = comDados[b] || l.trechos[b].comDados;
        // Must list the blocks in the same order as kBlocosLidosDepois, since both are walked with
        // one index.
        TFscIndMov* aberturas[] = {&w.Bloco_A.RegistroA001->IND_MOV, &w.Bloco_C.RegistroC001->IND_MOV,
                                   &w.Bloco_D.RegistroD001->IND_MOV, &w.Bloco_F.RegistroF001->IND_MOV,
                                   &w.Bloco_I.RegistroI001->IND_MOV, &w.Bloco_P.RegistroP001->IND_MOV,
                                   &w.Bloco_1.Registro1001->IND_MOV};
        for (std::size_t b = 0; b < comDados.size(); ++b)
            *aberturas[b] = comDados[b] ? imComDados : imSemDados;

        w.WriteBloco_0();
        // Block 0 is written: its lists are no longer needed (the single records stay, the
        // other blocks read them).
        r0001.Registro0035.Clear();
        r0001.Registro0120.Clear();
        r0001.Registro0140.Clear();
        r0001.Registro0500.Clear();
        r0001.Registro0600.Clear();

        for (std::size_t b = 0; b < kBlocosLidosDepois.size(); ++b) {
            const char bloco = kBlocosLidosDepois[b];
            const bool parcelas = bloco == 'A' || bloco == 'C';
            if (bloco == 'P')
                w.WriteBloco_M();
            // With no data in any file the second reading is skipped; the switch below still
            // writes the block with its indicator.
            if (comDados[b]) {
                for (const auto& l : lidos) {
                    const Trecho& t = l.trechos[b];
                    if (!t.existe)
                        continue;
                    TLeitorArquivoEfd leitor(l.nome);
                    // Restarts at the block's opening line with that line's own number, so numbers
                    // passed to the importer refer to the source file.
                    leitor.Posicionar(t.inicio, t.linha);
                    long desdeParcela = 0;
                    std::uint64_t inicio = t.inicio;
                    while (leitor.ProximaLinha(linha)) {
                        std::string_view cod = codigoDe(linha);
                        // The first record of another block ends this one, so the rest of the file
                        // is not read.
                        if (!cod.empty() && cod[0] != bloco)
                            break;
                        // A line that is no record (no code) goes to the importer, which refuses
                        // it by its number.
                        if (cod.size() == 4 && (cod.substr(1) == "001" || cod.substr(1) == "990"))
                            continue;
                        // Blocks A and C are written in portions to limit memory. A portion may
                        // end only before a record of level 3 or higher up; cutting before a C170,
                        // for example, would part it from its C100.
                        if (parcelas && desdeParcela >= LinhasPorParcela && efd::NivelRegistro(cod) <= 3) {
                            if (bloco == 'A')
                                w.WriteBloco_A(false);
                            else
                                w.WriteBloco_C(false);
                            desdeParcela = 0;
                        }
                        SpedPCImp.ImportarLinha(w, linha, leitor.NumeroLinha());
                        ++desdeParcela;
                        if ((leitor.NumeroLinha() & 0xFFFF) == 0)
                            progresso("Gravando o arquivo unificado", leitor.BytesLidos() - inicio);
                    }
                    bytesFeitos += leitor.BytesLidos() - inicio;
                    // Writes what is left of this file before the next begins. The argument false
                    // means the block goes on; the switch passes true once all files are done.
                    if (parcelas) {
                        if (bloco == 'A')
                            w.WriteBloco_A(false);
                        else
                            w.WriteBloco_C(false);
                    }
                }
            }
            switch (bloco) {
            case 'A': w.WriteBloco_A(true); w.Bloco_A.RegistroA001->RegistroA010.Clear(); break;
            case 'C': w.WriteBloco_C(true); w.Bloco_C.RegistroC001->RegistroC010.Clear(); break;
            case 'D': w.WriteBloco_D(); w.Bloco_D.RegistroD001->RegistroD010.Clear(); break;
            case 'F': w.WriteBloco_F(); w.Bloco_F.RegistroF001->RegistroF010.Clear(); break;
            case 'I': w.WriteBloco_I(); w.Bloco_I.RegistroI001->RegistroI010.Clear(); break;
            case 'P': w.WriteBloco_P(); break;
            case '1': w.WriteBloco_1(); break;
            default: break;
            }
        }
        // Block 9 counts the records of the whole file, so it can only be written after all the
        // others.
        w.WriteBloco_9();
        progresso("Concluído", 2 * totalBytes);
    } catch (...) {
        // Covers failures in either pass, including an exception from the progress callback. The
        // generation is cancelled first, then the original exception goes on to the caller
        // unchanged.
        w.CancelaGeracao();
        throw;
    }
    w.LimpaRegistros();
}
