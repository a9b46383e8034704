/*
 * Writes block M, whose two halves have the same shape: M100 to M410 for PIS and M500 to M810 for
 * COFINS. WriteRegistroM001 goes down the tree in file order and adds to one counter for each
 * record code and to the line total inside M990, which WriteRegistroM990 completes and writes
 * last. Two settings from block 0 shape the output: the layout version changes the fields of M210
 * and M610, and the legal nature decides on M211 and M611.
 */
#include "efd_escrita.h"

using efd::EscreverLista;

// Starts a new line total along with the new tree, as that total lives in M990. The counters are
// fields of the block itself and have to be zeroed one by one.
void TBloco_M::CriaRegistros()
{
    RegistroM001 = std::make_unique<TRegistroM001>();
    RegistroM990 = std::make_unique<TRegistroM990>();
    RegistroM100Count = RegistroM105Count = RegistroM110Count = RegistroM115Count = 0;
    RegistroM200Count = RegistroM205Count = RegistroM210Count = RegistroM211Count = 0;
    RegistroM215Count = RegistroM220Count = RegistroM225Count = RegistroM230Count = 0;
    RegistroM300Count = RegistroM350Count = RegistroM400Count = RegistroM410Count = 0;
    RegistroM500Count = RegistroM505Count = RegistroM510Count = RegistroM515Count = 0;
    RegistroM600Count = RegistroM605Count = RegistroM610Count = RegistroM611Count = 0;
    RegistroM615Count = RegistroM620Count = RegistroM625Count = RegistroM630Count = 0;
    RegistroM700Count = RegistroM800Count = RegistroM810Count = 0;
}

void TBloco_M::LiberaRegistros()
{
    RegistroM001.reset();
    RegistroM990.reset();
}

namespace {

// M210 and M610 share one line; fields 4 to 6 exist from layout version 3.1.0.
template <class R>
void linhaM210(TFscTXTClass& t, const char* codigo, const R& r, const Currency& acres, const Currency& reduc,
               const NumeroOpcional& aliq, const NumeroOpcional& quant, const NumeroOpcional& aliqQuant,
               bool comAjustesBase)
{
    // Values whose names differ between the two record types come in as arguments; those with the
    // same name in both are read from r, so R must have these members.
    LinhaEfd l = t.NovaLinha(codigo);
    l.C(CodificarFscCodCont(r.COD_CONT));
    l.V(r.VL_REC_BRT, -1, Vazio::Sempre);
    l.V(r.VL_BC_CONT, -1, Vazio::Sempre);
    // The three fields go into the middle of the line, not at its end. With them there are 15
    // fields after the code and aliq is the 7th; without them there are 12 and aliq is the 4th.
    if (comAjustesBase) {
        l.V(acres, -1, Vazio::Sempre);
        l.V(reduc, -1, Vazio::Sempre);
        l.V(r.VL_BC_CONT_AJUS, -1, Vazio::Sempre);
    }
    l.V(aliq, 4, Vazio::VazioSeAusente);
    l.V(quant, 3, Vazio::VazioSeAusente);
    l.V(aliqQuant, 4, Vazio::VazioSeAusente);
    l.V(r.VL_CONT_APUR, -1, Vazio::Sempre);
    // These two adjust the contribution, while acres and reduc above adjust its base.
    l.V(r.VL_AJUS_ACRES, -1, Vazio::Sempre);
    l.V(r.VL_AJUS_REDUC, -1, Vazio::Sempre);
    l.V(r.VL_CONT_DIFER, -1, Vazio::VazioSeAusente);
    l.V(r.VL_CONT_DIFER_ANT, -1, Vazio::VazioSeAusente);
    l.V(r.VL_CONT_PER, -1, Vazio::Sempre);
    // The line joins the block only here. As l is moved away, all fields have to be in it by now.
    t.Add(std::move(l));
}

} // namespace

void TBloco_M::WriteRegistroM001()
{
    if (!RegistroM001)
        return;
    efd::EscreverAbertura(*this, "M001", *RegistroM001);
    int& qtd = RegistroM990->QTD_LIN_M;
    ++qtd;
    TRegistroM001& m = *RegistroM001;
    if (m.IND_MOV != imComDados)
        return;
    // A missing block 0 or 0000 record makes both flags false: no M211 or M611 lines, and the
    // shorter form of M210 and M610.
    const TRegistro0000* r0000 = Bloco_0 ? Bloco_0->Registro0000.get() : nullptr;
    bool cooperativa = r0000 && r0000->IND_NAT_PJ == indNatPJSocCooperativa;
    bool ajustesBase = r0000 && r0000->COD_VER >= vlVersao310;

    EscreverLista(*this, m.RegistroM100, RegistroM100Count, qtd, [&](const TRegistroM100& r) {
        EscreverLista(*this, r.RegistroM105, RegistroM105Count, qtd);
        EscreverLista(*this, r.RegistroM110, RegistroM110Count, qtd, [&](const TRegistroM110& a) {
            EscreverLista(*this, a.RegistroM115, RegistroM115Count, qtd);
        });
    });
    // M200 is a member and not a list, so a block with data gets exactly one M200 line, even if
    // nobody filled the record.
    EscreverLinha(*this, m.RegistroM200);
    ++qtd;
    ++RegistroM200Count;
    EscreverLista(*this, m.RegistroM200.RegistroM205, RegistroM205Count, qtd);
    for (const auto& p : m.RegistroM200.RegistroM210) {
        const TRegistroM210& r = *p;
        // linhaM210 just adds the line and touches no totals, so the line total is raised here and
        // RegistroM210Count after the loop.
        linhaM210(*this, "M210", r, r.VL_AJUS_ACRES_BC_PIS, r.VL_AJUS_REDUC_BC_PIS, r.ALIQ_PIS, r.QUANT_BC_PIS,
                  r.ALIQ_PIS_QUANT, ajustesBase);
        ++qtd;
        // In a cooperative each M210 is followed by its M211, whether or not that record was
        // filled.
        if (cooperativa) {
            EscreverLinha(*this, r.RegistroM211);
            ++qtd;
            ++RegistroM211Count;
        }
        EscreverLista(*this, r.RegistroM215, RegistroM215Count, qtd);
        EscreverLista(*this, r.RegistroM220, RegistroM220Count, qtd, [&](const TRegistroM220& a) {
            EscreverLista(*this, a.RegistroM225, RegistroM225Count, qtd);
        });
        EscreverLista(*this, r.RegistroM230, RegistroM230Count, qtd);
    }
    RegistroM210Count += m.RegistroM200.RegistroM210.Count();
    EscreverLista(*this, m.RegistroM300, RegistroM300Count, qtd);
    // M350 exists from the start as a member, so its total decides: 0 or a negative amount leaves
    // the line out.
    if (m.RegistroM350.VL_TOT_FOL > Currency(0)) {
        EscreverLinha(*this, m.RegistroM350);
        ++qtd;
        ++RegistroM350Count;
    }
    EscreverLista(*this, m.RegistroM400, RegistroM400Count, qtd, [&](const TRegistroM400& r) {
        EscreverLista(*this, r.RegistroM410, RegistroM410Count, qtd);
    });
    EscreverLista(*this, m.RegistroM500, RegistroM500Count, qtd, [&](const TRegistroM500& r) {
        EscreverLista(*this, r.RegistroM505, RegistroM505Count, qtd);
        EscreverLista(*this, r.RegistroM510, RegistroM510Count, qtd, [&](const TRegistroM510& a) {
            EscreverLista(*this, a.RegistroM515, RegistroM515Count, qtd);
        });
    });
    // From here the steps mirror those from M200 on, so a change to one half usually belongs in
    // the other too.
    EscreverLinha(*this, m.RegistroM600);
    ++qtd;
    ++RegistroM600Count;
    EscreverLista(*this, m.RegistroM600.RegistroM605, RegistroM605Count, qtd);
    for (const auto& p : m.RegistroM600.RegistroM610) {
        const TRegistroM610& r = *p;
        linhaM210(*this, "M610", r, r.VL_AJUS_ACRES_BC_COFINS, r.VL_AJUS_REDUC_BC_COFINS, r.ALIQ_COFINS,
                  r.QUANT_BC_COFINS, r.ALIQ_COFINS_QUANT, ajustesBase);
        ++qtd;
        if (cooperativa) {
            EscreverLinha(*this, r.RegistroM611);
            ++qtd;
            ++RegistroM611Count;
        }
        EscreverLista(*this, r.RegistroM615, RegistroM615Count, qtd);
        EscreverLista(*this, r.RegistroM620, RegistroM620Count, qtd, [&](const TRegistroM620& a) {
            EscreverLista(*this, a.RegistroM625, RegistroM625Count, qtd);
        });
        EscreverLista(*this, r.RegistroM630, RegistroM630Count, qtd);
    }
    RegistroM610Count += m.RegistroM600.RegistroM610.Count();
    EscreverLista(*this, m.RegistroM700, RegistroM700Count, qtd);
    EscreverLista(*this, m.RegistroM800, RegistroM800Count, qtd, [&](const TRegistroM800& r) {
        EscreverLista(*this, r.RegistroM810, RegistroM810Count, qtd);
    });
}

void TBloco_M::WriteRegistroM990()
{
    if (!RegistroM990)
        return;
    // Counted before writing, because the number in the closing line includes that line.
    RegistroM990->QTD_LIN_M += 1;
    efd::EscreverEncerramento(*this, "M990", RegistroM990->QTD_LIN_M);
}

// Entries with a count of 0 are returned as well, and M001 and M990 are not in the list.
ContadoresBloco TBloco_M::Contadores() const
{
    return {{"M100", RegistroM100Count}, {"M105", RegistroM105Count}, {"M110", RegistroM110Count},
            {"M115", RegistroM115Count}, {"M200", RegistroM200Count}, {"M205", RegistroM205Count},
            {"M210", RegistroM210Count}, {"M211", RegistroM211Count}, {"M215", RegistroM215Count},
            {"M220", RegistroM220Count}, {"M225", RegistroM225Count}, {"M230", RegistroM230Count},
            {"M300", RegistroM300Count}, {"M350", RegistroM350Count}, {"M400", RegistroM400Count},
            {"M410", RegistroM410Count}, {"M500", RegistroM500Count}, {"M505", RegistroM505Count},
            {"M510", RegistroM510Count}, {"M515", RegistroM515Count}, {"M600", RegistroM600Count},
            {"M605", RegistroM605Count}, {"M610", RegistroM610Count}, {"M611", RegistroM611Count},
            {"M615", RegistroM615Count}, {"M620", RegistroM620Count}, {"M625", RegistroM625Count},
            {"M630", RegistroM630Count}, {"M700", RegistroM700Count}, {"M800", RegistroM800Count},
            {"M810", RegistroM810Count}};
}
