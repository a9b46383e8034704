/*
 * Writes block F of the tax text file by walking the record tree below F001, each parent before
 * its children. Two kinds of totals are kept on the way: one counter for each record code, and one
 * line total that lives inside the F990 record. CriaRegistros sets up the tree, WriteRegistroF001
 * writes the opening and the data, and WriteRegistroF990 must come last because it writes the line
 * total. Settings in block 0 and the start date decide whether some record families are written at
 * all.
 */
#include "efd_escrita.h"

using efd::EscreverLista;

void TBloco_F::CriaRegistros()
{
    RegistroF001 = std::make_unique<TRegistroF001>();
    RegistroF990 = std::make_unique<TRegistroF990>();
    RegistroF010Count = RegistroF100Count = RegistroF111Count = RegistroF120Count = 0;
    RegistroF129Count = RegistroF130Count = RegistroF139Count = RegistroF150Count = 0;
    RegistroF200Count = RegistroF205Count = RegistroF210Count = RegistroF211Count = 0;
    RegistroF500Count = RegistroF509Count = RegistroF510Count = RegistroF519Count = 0;
    RegistroF525Count = RegistroF550Count = RegistroF559Count = RegistroF560Count = 0;
    RegistroF569Count = RegistroF600Count = RegistroF700Count = RegistroF800Count = 0;
}

// Leaves the counters alone, so Contadores still answers after the records are gone.
void TBloco_F::LiberaRegistros()
{
    RegistroF001.reset();
    RegistroF990.reset();
}

void TBloco_F::WriteRegistroF001()
{
    if (!RegistroF001)
        return;
    efd::EscreverAbertura(*this, "F001", *RegistroF001);
    // A reference into F990, so the increments below land in the total that the closing line
    // prints. It relies on F001 and F990 being created and released together.
    int& qtd = RegistroF990->QTD_LIN_F;
    ++qtd;
    if (RegistroF001->IND_MOV != imComDados)
        return;
    // Without block 0 or its 0001 record this is false, and the F205 lines are written.
    bool cumulativo = Bloco_0 && Bloco_0->Registro0001 &&
                      Bloco_0->Registro0001->Registro0110.COD_INC_TRIB == codEscrOpIncCumulativo;
    // The limit is inclusive: a start on 1 January 2012 counts, while with 31 December 2011 the
    // F500, F510, F525 and F550 families are left out and their counters stay 0, even if records
    // were added.
    bool desde2012 = DT_INI >= qv::encodeDate(2012, 1, 1);
    for (const auto& p : RegistroF001->RegistroF010) {
        const TRegistroF010& e = *p;
        // An empty CNPJ skips the check, and its line is still written.
        if (!e.CNPJ.empty())
            Check(efd::ChecarCNPJ(e.CNPJ), "(F-010) ESTABELECIMENTO: O CNPJ \"%s\" digitado é inválido!", {e.CNPJ});
        EscreverLinha(*this, e);
        ++qtd;
        EscreverLista(*this, e.RegistroF100, RegistroF100Count, qtd, [&](const TRegistroF100& r) {
            EscreverLista(*this, r.RegistroF111, RegistroF111Count, qtd);
        });
        EscreverLista(*this, e.RegistroF120, RegistroF120Count, qtd, [&](const TRegistroF120& r) {
            EscreverLista(*this, r.RegistroF129, RegistroF129Count, qtd);
        });
        EscreverLista(*this, e.RegistroF130, RegistroF130Count, qtd, [&](const TRegistroF130& r) {
            EscreverLista(*this, r.RegistroF139, RegistroF139Count, qtd);
        });
        EscreverLista(*this, e.RegistroF150, RegistroF150Count, qtd);
        EscreverLista(*this, e.RegistroF200, RegistroF200Count, qtd, [&](const TRegistroF200& r) {
            // F205 is a single member of F200, not a list, so its line and its counter are handled
            // by hand.
            if (!cumulativo) {
                EscreverLinha(*this, r.RegistroF205);
                ++qtd;
                ++RegistroF205Count;
            }
            EscreverLista(*this, r.RegistroF210, RegistroF210Count, qtd);
            EscreverLista(*this, r.RegistroF211, RegistroF211Count, qtd);
        });
        if (desde2012) {
            // The process records of F500 and F510 follow their parent like those of F550.
            EscreverLista(*this, e.RegistroF500, RegistroF500Count, qtd, [&](const TRegistroF500& r) {
                EscreverLista(*this, r.RegistroF509, RegistroF509Count, qtd);
            });
            EscreverLista(*this, e.RegistroF510, RegistroF510Count, qtd, [&](const TRegistroF510& r) {
                EscreverLista(*this, r.RegistroF519, RegistroF519Count, qtd);
            });
            EscreverLista(*this, e.RegistroF525, RegistroF525Count, qtd);
            EscreverLista(*this, e.RegistroF550, RegistroF550Count, qtd, [&](const TRegistroF550& r) {
                EscreverLista(*this, r.RegistroF559, RegistroF559Count, qtd);
            });
        }
        EscreverLista(*this, e.RegistroF560, RegistroF560Count, qtd, [&](const TRegistroF560& r) {
            EscreverLista(*this, r.RegistroF569, RegistroF569Count, qtd);
        });
        EscreverLista(*this, e.RegistroF600, RegistroF600Count, qtd);
        EscreverLista(*this, e.RegistroF700, RegistroF700Count, qtd);
        EscreverLista(*this, e.RegistroF800, RegistroF800Count, qtd);
    }
    RegistroF010Count += RegistroF001->RegistroF010.Count();
}

void TBloco_F::WriteRegistroF990()
{
    if (!RegistroF990)
        return;
    // The closing line counts itself: a block with just an opening goes from 1 to 2 and reports 2.
    RegistroF990->QTD_LIN_F += 1;
    efd::EscreverEncerramento(*this, "F990", RegistroF990->QTD_LIN_F);
}

ContadoresBloco TBloco_F::Contadores() const
{
    return {{"F010", RegistroF010Count}, {"F100", RegistroF100Count}, {"F111", RegistroF111Count},
            {"F120", RegistroF120Count}, {"F129", RegistroF129Count}, {"F130", RegistroF130Count},
            {"F139", RegistroF139Count}, {"F150", RegistroF150Count}, {"F200", RegistroF200Count},
            {"F205", RegistroF205Count}, {"F210", RegistroF210Count}, {"F211", RegistroF211Count},
            {"F500", RegistroF500Count}, {"F509", RegistroF509Count}, {"F510", RegistroF510Count},
            {"F519", RegistroF519Count}, {"F525", RegistroF525Count}, {"F550", RegistroF550Count},
            {"F559", RegistroF559Count}, {"F560", RegistroF560Count}, {"F569", RegistroF569Count},
            {"F600", RegistroF600Count}, {"F700", RegistroF700Count}, {"F800", RegistroF800Count}};
}
