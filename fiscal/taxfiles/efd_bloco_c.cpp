/*
 * Writes block C of the EFD file, in instalments if the caller wishes. WriteRegistroC001 puts out
 * the opening line once, then each new C010, and hands each C010 to escreverFamilias, which writes
 * the document families in a fixed order and empties each list it has written. QTD_LIN_C and the
 * record counters carry the state from one call to the next, so they outlive the records they
 * count. CriaRegistros must come first and WriteRegistroC990 last.
 */
#include "efd_escrita.h"

using efd::EscreverLista;

void TBloco_C::CriaRegistros()
{
    RegistroC001 = std::make_unique<TRegistroC001>();
    RegistroC990 = std::make_unique<TRegistroC990>();
    // RegistroC010Count doubles as an index into the C010 list. Left at 3 with a fresh list of one
    // item, it would make WriteRegistroC001 ask for item 2, which does not exist.
    RegistroC010Count = RegistroC100Count = RegistroC110Count = RegistroC111Count = 0;
    RegistroC120Count = RegistroC170Count = RegistroC175Count = RegistroC180Count = 0;
    RegistroC181Count = RegistroC185Count = RegistroC188Count = RegistroC190Count = 0;
    RegistroC191Count = RegistroC195Count = RegistroC198Count = RegistroC199Count = 0;
    RegistroC380Count = RegistroC381Count = RegistroC385Count = RegistroC395Count = 0;
    RegistroC396Count = RegistroC400Count = RegistroC405Count = RegistroC481Count = 0;
    RegistroC485Count = RegistroC489Count = RegistroC490Count = RegistroC491Count = 0;
    RegistroC495Count = RegistroC499Count = RegistroC500Count = RegistroC501Count = 0;
    RegistroC505Count = RegistroC509Count = RegistroC600Count = RegistroC601Count = 0;
    RegistroC605Count = RegistroC609Count = RegistroC800Count = RegistroC810Count = 0;
    RegistroC820Count = RegistroC830Count = RegistroC860Count = RegistroC870Count = 0;
    RegistroC880Count = RegistroC890Count = 0;
}

void TBloco_C::LiberaRegistros()
{
    RegistroC001.reset();
    RegistroC990.reset();
}

// Can be called several times between CriaRegistros and WriteRegistroC990. Each call writes what
// was added since the previous one, either as new C010s or under the last C010 written.
void TBloco_C::WriteRegistroC001()
{
    if (!RegistroC001)
        return;
    int& qtd = RegistroC990->QTD_LIN_C;
    // The line total is zero only before the first call, so it serves as the flag for the opening
    // line.
    if (qtd == 0) {
        efd::EscreverAbertura(*this, "C001", *RegistroC001);
        qtd = 1;
    }
    if (RegistroC001->IND_MOV != imComDados)
        return;
    auto& lista = RegistroC001->RegistroC010;
    int n = lista.Count();
    if (n == 0)
        return;
    // Items below RegistroC010Count are already in the file. On a first call with two items the
    // count is 0, so nothing is revisited and items 0 and 1 are written; the count then becomes 2.
    if (RegistroC010Count < n) {
        // Records added under the last C010 already written, before the new C010s, go first.
        if (RegistroC010Count > 0)
            escreverFamilias(*lista.GetItem(RegistroC010Count - 1));
        for (int i = RegistroC010Count; i < n; ++i) {
            TRegistroC010& c010 = *lista.GetItem(i);
            Check(efd::ChecarCNPJ(c010.CNPJ), "(C-010) ESTABELECIMENTO: O CNPJ \"%s\" digitado é inválido!",
                  {c010.CNPJ});
            EscreverLinha(*this, c010);
            escreverFamilias(c010);
            ++qtd;
        }
        // Moved forward only after the loop, because the loop start and the revisit above both
        // depend on the old value.
        RegistroC010Count = n;
    } else {
        // Same number of C010s as before: only the last one can have gained records that still
        // fit, since its lines end the file so far.
        escreverFamilias(*lista.GetItem(RegistroC010Count - 1));
    }
}

// Writes the families of one C010 in the order they take in the file. Each list is emptied after
// writing, so that calling this again for the same C010 outputs only later additions.
void TBloco_C::escreverFamilias(TRegistroC010& c010)
{
    int& qtd = RegistroC990->QTD_LIN_C;
    escreverC100(c010);
    // The callback writes the children of each C180 within its turn, which keeps them next to
    // their parent instead of after the whole list.
    EscreverLista(*this, c010.RegistroC180, RegistroC180Count, qtd, [&](const TRegistroC180& r) {
        EscreverLista(*this, r.RegistroC181, RegistroC181Count, qtd);
        EscreverLista(*this, r.RegistroC185, RegistroC185Count, qtd);
        EscreverLista(*this, r.RegistroC188, RegistroC188Count, qtd);
    });
    // Emptying the parents is enough: the child lists belong to them and are not visited again.
    c010.RegistroC180.Clear();
    EscreverLista(*this, c010.RegistroC190, RegistroC190Count, qtd, [&](const TRegistroC190& r) {
        EscreverLista(*this, r.RegistroC191, RegistroC191Count, qtd);
        EscreverLista(*this, r.RegistroC195, RegistroC195Count, qtd);
        EscreverLista(*this, r.RegistroC198, RegistroC198Count, qtd);
        EscreverLista(*this, r.RegistroC199, RegistroC199Count, qtd);
    });
    c010.RegistroC190.Clear();
    EscreverLista(*this, c010.RegistroC380, RegistroC380Count, qtd, [&](const TRegistroC380& r) {
        EscreverLista(*this, r.RegistroC381, RegistroC381Count, qtd);
        EscreverLista(*this, r.RegistroC385, RegistroC385Count, qtd);
    });
    c010.RegistroC380.Clear();
    EscreverLista(*this, c010.RegistroC395, RegistroC395Count, qtd, [&](const TRegistroC395& r) {
        EscreverLista(*this, r.RegistroC396, RegistroC396Count, qtd);
    });
    c010.RegistroC395.Clear();
    escreverC400(c010);
    escreverC490(c010);
    escreverC500(c010);
    EscreverLista(*this, c010.RegistroC600, RegistroC600Count, qtd, [&](const TRegistroC600& r) {
        EscreverLista(*this, r.RegistroC601, RegistroC601Count, qtd);
        EscreverLista(*this, r.RegistroC605, RegistroC605Count, qtd);
        EscreverLista(*this, r.RegistroC609, RegistroC609Count, qtd);
    });
    c010.RegistroC600.Clear();
    EscreverLista(*this, c010.RegistroC800, RegistroC800Count, qtd, [&](const TRegistroC800& r) {
        EscreverLista(*this, r.RegistroC810, RegistroC810Count, qtd);
        EscreverLista(*this, r.RegistroC820, RegistroC820Count, qtd);
        EscreverLista(*this, r.RegistroC830, RegistroC830Count, qtd);
    });
    c010.RegistroC800.Clear();
    // For periods that start before 1 May 2015 the C860 family is skipped, and its list then stays
    // filled and uncounted.
    if (DT_INI >= qv::encodeDate(2015, 5, 1))
        escreverC860(c010);
}

// Writes the C100 documents of one C010, each followed by its child records, then counts and
// empties the list. Documents that efd::Cancelado accepts are first stripped of dates, participant
// and amounts.
void TBloco_C::escreverC100(TRegistroC010& c010)
{
    int& qtd = RegistroC990->QTD_LIN_C;
    // Decides the code for "no payment" below: periods starting on or after 1 July 2012 use "2",
    // earlier ones "9".
    bool pgtoNovo = DT_INI >= qv::encodeDate(2012, 7, 1);
    for (const auto& ptr : c010.RegistroC100) {
        TRegistroC100& r = *ptr;
        bool cancelado = efd::Cancelado(r.COD_SIT);
        if (cancelado) {
            r.DT_DOC = 0;
            r.DT_E_S = 0;
            r.COD_PART.clear();
            r.IND_FRT = tfNenhum;
            r.IND_PGTO = tpNenhum;
            // Pointers are needed here because the stored amounts themselves must become zero;
            // together with VazioSeZero below, that leaves the fields of a cancelled document
            // empty.
            for (Currency* v : {&r.VL_DOC, &r.VL_DESC, &r.VL_ABAT_NT, &r.VL_MERC, &r.VL_FRT, &r.VL_SEG,
                                &r.VL_OUT_DA, &r.VL_BC_ICMS, &r.VL_ICMS, &r.VL_BC_ICMS_ST, &r.VL_ICMS_ST,
                                &r.VL_IPI, &r.VL_PIS, &r.VL_COFINS, &r.VL_PIS_ST, &r.VL_COFINS_ST})
                *v = Currency(0);
            // Only this situation loses the access key; the other cancelled ones keep it on the
            // line.
            if (r.COD_SIT == sdfInutilizado)
                r.CHV_NFE.clear();
        }
        // A regular document shows a zero amount as a value, a cancelled one as an empty field.
        Vazio vz = cancelado ? Vazio::VazioSeZero : Vazio::Sempre;
        LinhaEfd l = NovaLinha("C100");
        l.C(CodificarFscIndTipoOper(r.IND_OPER));
        l.C(CodificarFscEmitente(r.IND_EMIT));
        l.C(r.COD_PART);
        l.C(r.COD_MOD);
        l.C(CodificarFscCodSit(r.COD_SIT));
        l.C(r.SER);
        l.C(r.NUM_DOC);
        l.C(r.CHV_NFE);
        l.D(r.DT_DOC);
        l.D(r.DT_E_S);
        l.V(r.VL_DOC, -1, vz);
        // A cancelled document was set to tpNenhum above, so it takes the general encoding and not
        // "2" or "9".
        l.C(r.IND_PGTO == tpSemPagamento ? (pgtoNovo ? "2" : "9") : CodificarFscIndPgto(r.IND_PGTO));
        l.V(r.VL_DESC, -1, vz);
        l.V(r.VL_ABAT_NT, -1, vz);
        l.V(r.VL_MERC, -1, vz);
        l.C(CodificarFscIndFrt(r.IND_FRT));
        // This list fixes the order of the last twelve fields of the line, so entries cannot be
        // rearranged freely.
        for (Currency v : {r.VL_FRT, r.VL_SEG, r.VL_OUT_DA, r.VL_BC_ICMS, r.VL_ICMS, r.VL_BC_ICMS_ST,
                           r.VL_ICMS_ST, r.VL_IPI, r.VL_PIS, r.VL_COFINS, r.VL_PIS_ST, r.VL_COFINS_ST})
            l.V(v, -1, vz);
        Add(l);
        EscreverLista(*this, r.RegistroC110, RegistroC110Count, qtd);
        EscreverLista(*this, r.RegistroC111, RegistroC111Count, qtd);
        EscreverLista(*this, r.RegistroC120, RegistroC120Count, qtd);
        EscreverLista(*this, r.RegistroC170, RegistroC170Count, qtd);
        EscreverLista(*this, r.RegistroC175, RegistroC175Count, qtd);
        ++qtd;
    }
    // Taken before Clear, which would bring the count to zero. The counter adds up over all C010s
    // and all calls.
    RegistroC100Count += c010.RegistroC100.Count();
    c010.RegistroC100.Clear();
}

namespace {

// One of the five values of C481/C485/C491/C495: in the flag form through the money mask when
// `mascara`, otherwise with `casas` decimals.
template <class N>
void umValor(LinhaEfd& l, bool comHandler, bool flag, const N& valor, int casas, bool mascara)
{
    // With a handler, an absent value becomes zero first, and the flag then chooses between an
    // empty field and a printed zero. Without one, absent gives an empty field but a real zero is
    // printed. So an absent base is written as zero with a handler and flag false, and as empty in
    // the other cases.
    if (comHandler)
        l.V(valor.value_or(typename N::value_type{}), mascara ? -1 : casas, flag ? Vazio::VazioSeZero : Vazio::Sempre);
    else
        l.V(valor, casas, Vazio::VazioSeAusente);
}

// The five values of C481/C485/C491/C495 in the two forms of their writer.
void cincoValores(LinhaEfd& l, bool comHandler, const bool (&flags)[5], const MoedaOpcional& base,
                  const NumeroOpcional& aliq, const NumeroOpcional& quant, const NumeroOpcional& aliqQuant,
                  const MoedaOpcional& valor)
{
    // Position in `flags` matches position on the line: base, rate, quantity, rate per quantity,
    // amount. Only the amount asks for the money mask, and umValor heeds that only when there is a
    // handler; otherwise it gets 2 decimals.
    umValor(l, comHandler, flags[0], base, 2, false);
    umValor(l, comHandler, flags[1], aliq, 4, false);
    umValor(l, comHandler, flags[2], quant, 3, false);
    umValor(l, comHandler, flags[3], aliqQuant, 4, false);
    umValor(l, comHandler, flags[4], valor, 2, true);
}

// Writes a list of C481, C485, C491 or C495 records. The record type picks the PIS or COFINS
// fields at compile time, while `comCfop` picks the field order at run time. The list is const and
// is not emptied here; it goes when the caller clears the enclosing C400 or C490 list.
template <class Reg, class Handler>
void escreverCinco(TBloco_C& b, const char* codigo, const TFscObjectList<Reg>& lista, const Handler& handler,
                   int& contador, int& qtd, bool comCfop)
{
    // Set to false once per list and not once per record: a handler that wants different flags for
    // different records has to assign them each time.
    bool flags[5] = {false, false, false, false, false};
    for (const auto& ptr : lista) {
        const Reg& r = *ptr;
        // Runs before the line is built, since the flags it receives shape the fields below.
        if (handler)
            handler(r, flags[0], flags[1], flags[2], flags[3], flags[4]);
        LinhaEfd l = b.NovaLinha(codigo);
        // COFINS records have no CST_PIS member, so they fall to the other branch, and the branch
        // not taken is never compiled for them.
        if constexpr (requires { r.CST_PIS; }) {
            // True puts item, CST and CFOP in front (C491 and C495); false starts with the CST and
            // leaves the item for just before the account (C481 and C485).
            if (comCfop) {
                l.C(r.COD_ITEM);
                l.C(CodificarFscCstPis(r.CST_PIS));
                // `comCfop` is known only at run time, so this branch is compiled for record types
                // without a CFOP too; the test on the member is what lets them build.
                if constexpr (requires { r.CFOP; })
                    l.N(r.CFOP, 4);
                l.V(r.VL_ITEM, -1, Vazio::Sempre);
                cincoValores(l, bool(handler), flags, r.VL_BC_PIS, r.ALIQ_PIS, r.QUANT_BC_PIS, r.ALIQ_PIS_QUANT,
                             r.VL_PIS);
                l.C(r.COD_CTA);
            } else {
                l.C(CodificarFscCstPis(r.CST_PIS));
                l.V(r.VL_ITEM, -1, Vazio::Sempre);
                cincoValores(l, bool(handler), flags, r.VL_BC_PIS, r.ALIQ_PIS, r.QUANT_BC_PIS, r.ALIQ_PIS_QUANT,
                             r.VL_PIS);
                l.C(r.COD_ITEM);
                l.C(r.COD_CTA);
            }
        } else {
            if (comCfop) {
                l.C(r.COD_ITEM);
                l.C(CodificarFscCstCofins(r.CST_COFINS));
                if constexpr (requires { r.CFOP; })
                    l.N(r.CFOP, 4);
                l.V(r.VL_ITEM, -1, Vazio::Sempre);
                cincoValores(l, bool(handler), flags, r.VL_BC_COFINS, r.ALIQ_COFINS, r.QUANT_BC_COFINS,
                             r.ALIQ_COFINS_QUANT, r.VL_COFINS);
                l.C(r.COD_CTA);
            } else {
                l.C(CodificarFscCstCofins(r.CST_COFINS));
                l.V(r.VL_ITEM, -1, Vazio::Sempre);
                cincoValores(l, bool(handler), flags, r.VL_BC_COFINS, r.ALIQ_COFINS, r.QUANT_BC_COFINS,
                             r.ALIQ_COFINS_QUANT, r.VL_COFINS);
                l.C(r.COD_ITEM);
                l.C(r.COD_CTA);
            }
        }
        b.Add(l);
        ++qtd;
    }
    // The counter grows by the whole list at the end, while `qtd` grows line by line above.
    contador += lista.Count();
}

} // namespace

void TBloco_C::escreverC400(TRegistroC010& c010)
{
    int& qtd = RegistroC990->QTD_LIN_C;
    // Nesting gives the order C400, its C405s each with their C481 and C485 lines, and then the
    // C489s, which hang from C400 and not from C405.
    EscreverLista(*this, c010.RegistroC400, RegistroC400Count, qtd, [&](const TRegistroC400& r) {
        EscreverLista(*this, r.RegistroC405, RegistroC405Count, qtd, [&](const TRegistroC405& z) {
            escreverCinco(*this, "C481", z.RegistroC481, OnBeforeWriteRegistroC481, RegistroC481Count, qtd, false);
            escreverCinco(*this, "C485", z.RegistroC485, OnBeforeWriteRegistroC485, RegistroC485Count, qtd, false);
        });
        EscreverLista(*this, r.RegistroC489, RegistroC489Count, qtd);
    });
    c010.RegistroC400.Clear();
}

void TBloco_C::escreverC490(TRegistroC010& c010)
{
    int& qtd = RegistroC990->QTD_LIN_C;
    EscreverLista(*this, c010.RegistroC490, RegistroC490Count, qtd, [&](const TRegistroC490& r) {
        // Unlike in escreverC400, the layout with the item first is requested here.
        escreverCinco(*this, "C491", r.RegistroC491, OnBeforeWriteRegistroC491, RegistroC491Count, qtd, true);
        escreverCinco(*this, "C495", r.RegistroC495, OnBeforeWriteRegistroC495, RegistroC495Count, qtd, true);
        EscreverLista(*this, r.RegistroC499, RegistroC499Count, qtd);
    });
    c010.RegistroC490.Clear();
}

void TBloco_C::escreverC500(TRegistroC010& c010)
{
    int& qtd = RegistroC990->QTD_LIN_C;
    for (const auto& ptr : c010.RegistroC500) {
        // Follows the layout version in record 0000 and not the period. With no block 0 or no 0000
        // record it is false, and the && chain keeps null pointers from being followed.
        bool chave = Bloco_0 && Bloco_0->Registro0000 && Bloco_0->Registro0000->COD_VER >= vlVersao320;
        EscreverLinha(*this, *ptr, chave);
        EscreverLista(*this, ptr->RegistroC501, RegistroC501Count, qtd);
        EscreverLista(*this, ptr->RegistroC505, RegistroC505Count, qtd);
        EscreverLista(*this, ptr->RegistroC509, RegistroC509Count, qtd);
        ++qtd;
    }
    RegistroC500Count += c010.RegistroC500.Count();
    c010.RegistroC500.Clear();
}

// Writes the C860 records with their C870, C880 and C890 children. The C870 line is built field by
// field here because the format of its two rates depends on the CST.
void TBloco_C::escreverC860(TRegistroC010& c010)
{
    int& qtd = RegistroC990->QTD_LIN_C;
    EscreverLista(*this, c010.RegistroC860, RegistroC860Count, qtd, [&](const TRegistroC860& r) {
        for (const auto& p : r.RegistroC870) {
            const TRegistroC870& i = *p;
            LinhaEfd l = NovaLinha("C870");
            l.C(i.COD_ITEM);
            l.C(i.CFOP, 4);
            l.V(i.VL_ITEM, -1, Vazio::Sempre);
            l.V(i.VL_DESC, -1, Vazio::Sempre);
            l.C(CodificarFscCstPis(i.CST_PIS));
            l.V(i.VL_BC_PIS, -1, Vazio::Sempre);
            // The rate has 4 decimals. A zero rate is left empty only under the tax substitution
            // CST; under the others it is printed as zero. PIS and COFINS are tested separately,
            // so one may be empty and the other not.
            l.V(i.ALIQ_PIS, 4, i.CST_PIS == stpisValorAliquotaPorST ? Vazio::VazioSeZero : Vazio::Sempre);
            l.V(i.VL_PIS, -1, Vazio::Sempre);
            l.C(CodificarFscCstCofins(i.CST_COFINS));
            l.V(i.VL_BC_COFINS, -1, Vazio::Sempre);
            l.V(i.ALIQ_COFINS, 4, i.CST_COFINS == stcofinsValorAliquotaPorST ? Vazio::VazioSeZero : Vazio::Sempre);
            l.V(i.VL_COFINS, -1, Vazio::Sempre);
            l.C(i.COD_CTA);
            Add(l);
            ++qtd;
        }
        // The loop above advanced only the line total, so the record counter is brought up here,
        // before the enclosing list is cleared.
        RegistroC870Count += r.RegistroC870.Count();
        EscreverLista(*this, r.RegistroC880, RegistroC880Count, qtd);
        EscreverLista(*this, r.RegistroC890, RegistroC890Count, qtd);
    });
    c010.RegistroC860.Clear();
}

void TBloco_C::WriteRegistroC990()
{
    if (!RegistroC990)
        return;
    // Adds the C990 line itself before printing: a block with just its opening line stands at 1
    // and closes with 2. As it changes the total, it must run once, after the last
    // WriteRegistroC001.
    RegistroC990->QTD_LIN_C += 1;
    efd::EscreverEncerramento(*this, "C990", RegistroC990->QTD_LIN_C);
}

// Reads the counters and not the lists, which are mostly empty once written. A record code with
// its own counter needs an entry here as well as a reset in CriaRegistros.
ContadoresBloco TBloco_C::Contadores() const
{
    return {{"C010", RegistroC010Count}, {"C100", RegistroC100Count}, {"C110", RegistroC110Count},
            {"C111", RegistroC111Count}, {"C120", RegistroC120Count}, {"C170", RegistroC170Count},
            {"C175", RegistroC175Count}, {"C180", RegistroC180Count}, {"C181", RegistroC181Count},
            {"C185", RegistroC185Count}, {"C188", RegistroC188Count}, {"C190", RegistroC190Count},
            {"C191", RegistroC191Count}, {"C195", RegistroC195Count}, {"C198", RegistroC198Count},
            {"C199", RegistroC199Count}, {"C380", RegistroC380Count}, {"C381", RegistroC381Count},
            {"C385", RegistroC385Count}, {"C395", RegistroC395Count}, {"C396", RegistroC396Count},
            {"C400", RegistroC400Count}, {"C405", RegistroC405Count}, {"C481", RegistroC481Count},
            {"C485", RegistroC485Count}, {"C489", RegistroC489Count}, {"C490", RegistroC490Count},
            {"C491", RegistroC491Count}, {"C495", RegistroC495Count}, {"C499", RegistroC499Count},
            {"C500", RegistroC500Count}, {"C501", RegistroC501Count}, {"C505", RegistroC505Count},
            {"C509", RegistroC509Count}, {"C600", RegistroC600Count}, {"C601", RegistroC601Count},
            {"C605", RegistroC605Count}, {"C609", RegistroC609Count}, {"C800", RegistroC800Count},
            {"C810", RegistroC810Count}, {"C820", RegistroC820Count}, {"C830", RegistroC830Count},
            {"C860", RegistroC860Count},
            {"C870", RegistroC870Count}, {"C880", RegistroC880Count}, {"C890", RegistroC890Count}};
}
