#include "efd_escrita.h"

using efd::EscreverLista;

void TBloco_I::CriaRegistros()
{
    RegistroI001 = std::make_unique<TRegistroI001>();
    RegistroI990 = std::make_unique<TRegistroI990>();
    RegistroI010Count = RegistroI100Count = RegistroI199Count = RegistroI200Count = 0;
    RegistroI299Count = RegistroI300Count = RegistroI399Count = 0;
}

void TBloco_I::LiberaRegistros()
{
    RegistroI001.reset();
    RegistroI990.reset();
}

void TBloco_I::WriteRegistroI001()
{
    if (!RegistroI001)
        return;
    int& qtd = RegistroI990->QTD_LIN_I;
    // A total of 0 means nothing has been written yet, so the opening goes out on the first call
    // only.
    if (qtd == 0) {
        efd::EscreverAbertura(*this, "I001", *RegistroI001);
        qtd = 1;
    }
    if (RegistroI001->IND_MOV != imComDados)
        return;
    auto& lista = RegistroI001->RegistroI010;
    int c = lista.Count();
    // Without this exit an empty list would reach the else branch and ask for item -1.
    if (c == 0)
        return;
    // With two establishments on the first call, 0 < 2 writes items 0 and 1 and the counter
    // becomes 2. A second call with still two takes the else branch and writes what was added
    // under item 1 since.
    if (RegistroI010Count < c) {
        for (int i = RegistroI010Count; i < c; ++i) {
            TRegistroI010& e = *lista.GetItem(i);
            if (!e.CNPJ.empty())
                Check(efd::ChecarCNPJ(e.CNPJ), "(I-010) ESTABELECIMENTO: O CNPJ \"%s\" digitado é inválido!", {e.CNPJ});
            EscreverLinha(*this, e);
            escreverI100(e);
            ++qtd;
        }
        RegistroI010Count = c;
    } else {
        escreverI100(*lista.GetItem(RegistroI010Count - 1));
    }
}

void TBloco_I::escreverI100(TRegistroI010& e)
{
    int& qtd = RegistroI990->QTD_LIN_I;
    for (const auto& p : e.RegistroI100) {
        TRegistroI100& r = *p;
        EscreverLinha(*this, r);
        EscreverLista(*this, r.RegistroI199, RegistroI199Count, qtd);
        for (const auto& q : r.RegistroI200) {
            TRegistroI200& d = *q;
            EscreverLinha(*this, d);
            EscreverLista(*this, d.RegistroI299, RegistroI299Count, qtd);
            for (const auto& s : d.RegistroI300) {
                EscreverLinha(*this, *s);
                EscreverLista(*this, s->RegistroI399, RegistroI399Count, qtd);
                s->RegistroI399.Clear();
                ++qtd;
            }
            // Count before clearing; the other way round would add 0.
            RegistroI300Count += d.RegistroI300.Count();
            d.RegistroI300.Clear();
            ++qtd;
        }
        RegistroI200Count += r.RegistroI200.Count();
        ++qtd;
    }
    RegistroI100Count += e.RegistroI100.Count();
    // The I010 record stays, but its I100 list is emptied, or the next call would write the same
    // lines again.
    e.RegistroI100.Clear();
}

void TBloco_I::WriteRegistroI990()
{
    if (!RegistroI990)
        return;
    RegistroI990->QTD_LIN_I += 1;
    efd::EscreverEncerramento(*this, "I990", RegistroI990->QTD_LIN_I);
}

ContadoresBloco TBloco_I::Contadores() const
{
    return {{"I010", RegistroI010Count}, {"I100", RegistroI100Count}, {"I199", RegistroI199Count},
            {"I200", RegistroI200Count}, {"I299", RegistroI299Count}, {"I300", RegistroI300Count},
            {"I399", RegistroI399Count}};
}

void TBloco_P::CriaRegistros()
{
    RegistroP001 = std::make_unique<TRegistroP001>();
    RegistroP990 = std::make_unique<TRegistroP990>();
    RegistroP010Count = RegistroP100Count = RegistroP110Count = 0;
    RegistroP199Count = RegistroP200Count = RegistroP210Count = 0;
}

void TBloco_P::LiberaRegistros()
{
    RegistroP001.reset();
    RegistroP990.reset();
}

void TBloco_P::WriteRegistroP001()
{
    // WriteRegistroP990 has the same date test, so a period starting on or after 1 January 2025
    // gets neither opening nor closing line. Keep the two tests equal.
    if (!RegistroP001 || DT_INI >= qv::encodeDate(2025, 1, 1))
        return;
    efd::EscreverAbertura(*this, "P001", *RegistroP001);
    int& qtd = RegistroP990->QTD_LIN_P;
    ++qtd;
    if (RegistroP001->IND_MOV != imComDados)
        return;
    for (const auto& p : RegistroP001->RegistroP010) {
        if (!p->CNPJ.empty())
            Check(efd::ChecarCNPJ(p->CNPJ), "(P-010) ESTABELECIMENTO: O CNPJ \"%s\" digitado é inválido!", {p->CNPJ});
        EscreverLinha(*this, *p);
        ++qtd;
        EscreverLista(*this, p->RegistroP100, RegistroP100Count, qtd, [&](const TRegistroP100& r) {
            EscreverLista(*this, r.RegistroP110, RegistroP110Count, qtd);
            EscreverLista(*this, r.RegistroP199, RegistroP199Count, qtd);
        });
    }
    RegistroP010Count += RegistroP001->RegistroP010.Count();
    // P200 hangs from P001 and not from an establishment, so it follows after all P010 groups.
    EscreverLista(*this, RegistroP001->RegistroP200, RegistroP200Count, qtd, [&](const TRegistroP200& r) {
        EscreverLista(*this, r.RegistroP210, RegistroP210Count, qtd);
    });
}

void TBloco_P::WriteRegistroP990()
{
    if (!RegistroP990 || DT_INI >= qv::encodeDate(2025, 1, 1))
        return;
    RegistroP990->QTD_LIN_P += 1;
    efd::EscreverEncerramento(*this, "P990", RegistroP990->QTD_LIN_P);
}

ContadoresBloco TBloco_P::Contadores() const
{
    return {{"P010", RegistroP010Count}, {"P100", RegistroP100Count}, {"P110", RegistroP110Count},
            {"P199", RegistroP199Count}, {"P200", RegistroP200Count}, {"P210", RegistroP210Count}};
}
