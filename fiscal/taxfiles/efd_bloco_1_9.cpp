/*
 * Writes blocks 1 and 9 of the EFD text file and keeps their line totals. CriaRegistros has to run
 * first, because the opening writers reach into the closing record without testing it. Block 1
 * walks the tree under Registro1001, with nested callbacks for the child records, and accumulates
 * QTD_LIN_1 for WriteRegistro1990 to print. Block 9 must be written in the order 9001, 9900, 9990,
 * 9999, since 9990 prints a total built by the two steps before it. After LiberaRegistros the
 * writers find null records or an empty list and write nothing.
 */
#include "efd_escrita.h"

using efd::EscreverLista;

void TBloco_1::CriaRegistros()
{
    Registro1001 = std::make_unique<TRegistro1001>();
    Registro1990 = std::make_unique<TRegistro1990>();
    // The counters are only ever added to while writing, so without this reset a second file would
    // start from the totals of the first.
    Registro1010Count = Registro1011Count = Registro1020Count = Registro1050Count = 0;
    Registro1100Count = Registro1101Count = Registro1102Count = Registro1200Count = 0;
    Registro1210Count = Registro1220Count = Registro1300Count = Registro1500Count = 0;
    Registro1501Count = Registro1502Count = Registro1600Count = Registro1610Count = 0;
    Registro1620Count = Registro1700Count = Registro1800Count = Registro1809Count = 0;
    Registro1900Count = 0;
}

// Leaves the counters alone, so Contadores still answers for the block after its records are gone.
void TBloco_1::LiberaRegistros()
{
    Registro1001.reset();
    Registro1990.reset();
}

namespace {
// True for 53 to 56 and 63 to 66, bounds included: 56 passes, while 57 and 62 do not. It decides
// whether a 1101 or 1501 line is followed by its detail line.
bool cstComDetalhe(int cst)
{
    return (cst >= 53 && cst <= 56) || (cst >= 63 && cst <= 66);
}
} // namespace

// Writes the whole block in one pass and does not empty the lists, so a second call would write
// and count everything again.
void TBloco_1::WriteRegistro1001()
{
    if (!Registro1001)
        return;
    efd::EscreverAbertura(*this, "1001", *Registro1001);
    // A reference into the closing record: each line counted through it is already in the total
    // that 1990 prints.
    int& qtd = Registro1990->QTD_LIN_1;
    const TRegistro1001& r = *Registro1001;
    if (r.IND_MOV == imComDados) {
        EscreverLista(*this, r.Registro1010, Registro1010Count, qtd, [&](const TRegistro1010& p) {
            EscreverLista(*this, p.Registro1011, Registro1011Count, qtd);
        });
        EscreverLista(*this, r.Registro1020, Registro1020Count, qtd);
        EscreverLista(*this, r.Registro1050, Registro1050Count, qtd);
        EscreverLista(*this, r.Registro1100, Registro1100Count, qtd, [&](const TRegistro1100& c) {
            EscreverLista(*this, c.Registro1101, Registro1101Count, qtd, [&](const TRegistro1101& d) {
                if (cstComDetalhe(d.CST_PIS)) {
                    // 1102 is a single member of its parent and not a list, so the line total and
                    // the record counter are advanced by hand here.
                    EscreverLinha(*this, d.Registro1102);
                    ++qtd;
                    ++Registro1102Count;
                }
            });
        });
        EscreverLista(*this, r.Registro1200, Registro1200Count, qtd, [&](const TRegistro1200& c) {
            EscreverLista(*this, c.Registro1210, Registro1210Count, qtd);
            EscreverLista(*this, c.Registro1220, Registro1220Count, qtd);
        });
        EscreverLista(*this, r.Registro1300, Registro1300Count, qtd);
        EscreverLista(*this, r.Registro1500, Registro1500Count, qtd, [&](const TRegistro1500& c) {
            EscreverLista(*this, c.Registro1501, Registro1501Count, qtd, [&](const TRegistro1501& d) {
                if (cstComDetalhe(d.CST_COFINS)) {
                    EscreverLinha(*this, d.Registro1502);
                    ++qtd;
                    ++Registro1502Count;
                }
            });
        });
        EscreverLista(*this, r.Registro1600, Registro1600Count, qtd, [&](const TRegistro1600& c) {
            EscreverLista(*this, c.Registro1610, Registro1610Count, qtd);
            EscreverLista(*this, c.Registro1620, Registro1620Count, qtd);
        });
        EscreverLista(*this, r.Registro1700, Registro1700Count, qtd);
        EscreverLista(*this, r.Registro1800, Registro1800Count, qtd, [&](const TRegistro1800& c) {
            EscreverLista(*this, c.Registro1809, Registro1809Count, qtd);
        });
        EscreverLista(*this, r.Registro1900, Registro1900Count, qtd);
    }
    // Counts the 1001 line itself, with or without data. A block without data leaves here with 1,
    // and 1990 then prints 2.
    ++qtd;
}

void TBloco_1::WriteRegistro1990()
{
    if (!Registro1990)
        return;
    // The closing line counts itself, so this must come before the write and the method must run
    // once, after 1001.
    Registro1990->QTD_LIN_1 += 1;
    efd::EscreverEncerramento(*this, "1990", Registro1990->QTD_LIN_1);
}

ContadoresBloco TBloco_1::Contadores() const
{
    // 1011 lines are written only from inside a 1010, so their count is reported as 0 when no 1010
    // was written.
    return {{"1010", Registro1010Count}, {"1011", Registro1010Count > 0 ? Registro1011Count : 0},
            {"1020", Registro1020Count}, {"1050", Registro1050Count}, {"1100", Registro1100Count},
            {"1101", Registro1101Count}, {"1102", Registro1102Count}, {"1200", Registro1200Count},
            {"1210", Registro1210Count}, {"1220", Registro1220Count}, {"1300", Registro1300Count},
            {"1500", Registro1500Count}, {"1501", Registro1501Count}, {"1502", Registro1502Count},
            {"1600", Registro1600Count}, {"1610", Registro1610Count}, {"1620", Registro1620Count},
            {"1700", Registro1700Count}, {"1800", Registro1800Count}, {"1809", Registro1809Count},
            {"1900", Registro1900Count}};
}

void TBloco_9::CriaRegistros()
{
    Registro9001 = std::make_unique<TRegistro9001>();
    Registro9900.Clear();
    Registro9990 = std::make_unique<TRegistro9990>();
    Registro9999 = std::make_unique<TRegistro9999>();
}

void TBloco_9::LiberaRegistros()
{
    Registro9001.reset();
    Registro9900.Clear();
    Registro9990.reset();
    Registro9999.reset();
}

void TBloco_9::WriteRegistro9001()
{
    if (!Registro9001)
        return;
    efd::EscreverAbertura(*this, "9001", *Registro9001);
    // Counts the 9001 line; the remaining lines of the block are added by WriteRegistro9900.
    Registro9990->QTD_LIN_9 += 1;
}

void TBloco_9::WriteRegistro9900()
{
    for (const auto& e : Registro9900)
        EscreverLinha(*this, *e);
    // The 2 stands for the 9990 and 9999 lines, whose own writers add nothing. With five 9900
    // records the total is 1 + 5 + 2 = 8. This must run even when the list is empty, or those two
    // lines would go uncounted.
    if (Registro9990)
        Registro9990->QTD_LIN_9 += Registro9900.Count() + 2;
}

void TBloco_9::WriteRegistro9990()
{
    if (Registro9990)
        efd::EscreverEncerramento(*this, "9990", Registro9990->QTD_LIN_9);
}

// Prints QTD_LIN as it finds it: nothing in this class computes that value, so it has to be set
// before this call.
void TBloco_9::WriteRegistro9999()
{
    if (Registro9999)
        efd::EscreverEncerramento(*this, "9999", Registro9999->QTD_LIN);
}
