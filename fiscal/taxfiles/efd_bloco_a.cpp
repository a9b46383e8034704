/*
 * Writes block A of the EFD file in instalments: WriteRegistroA001 may be called repeatedly while
 * records are still being added. QTD_LIN_A tells whether the opening line is out, and
 * RegistroA010Count tells how many establishments are already written. Documents are removed from
 * their A010 once written, so later calls output only what is new. WriteRegistroA990 closes the
 * block and must come last, after CriaRegistros and the final A001 call.
 */
#include "efd_escrita.h"

using efd::EscreverLista;

void TBloco_A::CriaRegistros()
{
    RegistroA001 = std::make_unique<TRegistroA001>();
    RegistroA990 = std::make_unique<TRegistroA990>();
    // RegistroA010Count is also a position in the A010 list, so it must return to 0 together with
    // the new, empty tree.
    RegistroA010Count = RegistroA100Count = RegistroA110Count = 0;
    RegistroA111Count = RegistroA120Count = RegistroA170Count = 0;
}

void TBloco_A::LiberaRegistros()
{
    RegistroA001.reset();
    RegistroA990.reset();
}

void TBloco_A::WriteRegistroA001()
{
    if (!RegistroA001)
        return;
    int& qtd = RegistroA990->QTD_LIN_A;
    // A total of zero marks the first call; setting it to 1 both counts the A001 line and stops it
    // from being written again.
    if (qtd == 0) {
        efd::EscreverAbertura(*this, "A001", *RegistroA001);
        qtd = 1;
    }
    if (RegistroA001->IND_MOV != imComDados)
        return;
    auto& lista = RegistroA001->RegistroA010;
    int n = lista.Count();
    if (n == 0)
        return;
    // With two A010s written and a third added, the count is 2 and n is 3: item 1 is revisited for
    // late documents, then item 2 is written in full.
    if (RegistroA010Count < n) {
        // Records added under the last A010 already written, before the new A010s, go first.
        if (RegistroA010Count > 0)
            escreverA100(*lista.GetItem(RegistroA010Count - 1));
        for (int i = RegistroA010Count; i < n; ++i) {
            TRegistroA010& a010 = *lista.GetItem(i);
            Check(efd::ChecarCNPJ(a010.CNPJ), "(A-010) ESTABELECIMENTO: O CNPJ \"%s\" digitado é inválido!",
                  {a010.CNPJ});
            EscreverLinha(*this, a010);
            escreverA100(a010);
            ++qtd;
        }
        RegistroA010Count = n;
    } else {
        // No new A010, so only the last one written can still take documents: a line belongs to
        // the parent that precedes it in the file. The count is at least 1 here because n is not
        // zero.
        escreverA100(*lista.GetItem(RegistroA010Count - 1));
    }
}

// Writes the A100 documents of one A010 with their children, then empties the list. Cancelled
// documents are blanked in the record itself before the line is built.
void TBloco_A::escreverA100(TRegistroA010& a010)
{
    int& qtd = RegistroA990->QTD_LIN_A;
    for (const auto& ptr : a010.RegistroA100) {
        TRegistroA100& r = *ptr;
        bool cancelado = r.COD_SIT == sdfCancelado;
        if (cancelado) {
            r.CHV_NFSE.clear();
            r.DT_DOC = 0;
            r.DT_EXE_SERV = 0;
            r.IND_PGTO = tpNenhum;
        }
        // Only "00" and "02" exist in A100: every other situation is written as regular.
        Vazio vz = cancelado ? Vazio::VazioSeZero : Vazio::Sempre;
        LinhaEfd l = NovaLinha("A100");
        l.C(CodificarFscIndOper(r.IND_OPER));
        l.C(CodificarFscIndEmit(r.IND_EMIT));
        l.C(r.COD_PART);
        l.C(cancelado ? "02" : "00");
        l.C(r.SER);
        l.C(r.SUB);
        l.C(r.NUM_DOC);
        l.C(r.CHV_NFSE);
        l.D(r.DT_DOC);
        l.D(r.DT_EXE_SERV);
        l.V(r.VL_DOC, -1, vz);
        l.C(CodificarFscIndPgto(r.IND_PGTO));
        // The order of this list is the order of the fields on the line.
        for (const MoedaOpcional* v : {&r.VL_DESC, &r.VL_BC_PIS, &r.VL_PIS, &r.VL_BC_COFINS, &r.VL_COFINS,
                                       &r.VL_PIS_RET, &r.VL_COFINS_RET, &r.VL_ISS})
            l.V(*v, -1, vz);
        Add(l);
        EscreverLista(*this, r.RegistroA110, RegistroA110Count, qtd);
        EscreverLista(*this, r.RegistroA111, RegistroA111Count, qtd);
        EscreverLista(*this, r.RegistroA120, RegistroA120Count, qtd);
        EscreverLista(*this, r.RegistroA170, RegistroA170Count, qtd);
        ++qtd;
    }
    // The count has to be taken before Clear, and Clear is what keeps the next call from writing
    // the same documents twice.
    RegistroA100Count += a010.RegistroA100.Count();
    a010.RegistroA100.Clear();
}

void TBloco_A::WriteRegistroA990()
{
    if (!RegistroA990)
        return;
    RegistroA990->QTD_LIN_A += 1;
    efd::EscreverEncerramento(*this, "A990", RegistroA990->QTD_LIN_A);
}

ContadoresBloco TBloco_A::Contadores() const
{
    return {{"A010", RegistroA010Count}, {"A100", RegistroA100Count}, {"A110", RegistroA110Count},
            {"A111", RegistroA111Count}, {"A120", RegistroA120Count}, {"A170", RegistroA170Count}};
}
