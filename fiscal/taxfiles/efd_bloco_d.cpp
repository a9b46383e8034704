/*
 * Writes block D of the EFD file in a single pass over the tree under RegistroD001. For each
 * establishment it writes the families D100, D200, D300, D350, D500 and D600 in that order, checks
 * each document model against the list for its family, and writes the children right after their
 * parent. The lists are not emptied, so WriteRegistroD001 is to be called once per CriaRegistros,
 * followed by WriteRegistroD990, which prints the line total gathered in RegistroD990.
 */
#include "efd_escrita.h"

#include <cstring>

using efd::EscreverLista;

void TBloco_D::CriaRegistros()
{
    RegistroD001 = std::make_unique<TRegistroD001>();
    RegistroD990 = std::make_unique<TRegistroD990>();
    // Writing adds to these counters and never assigns them, so each new file depends on this
    // reset.
    RegistroD010Count = RegistroD100Count = RegistroD101Count = RegistroD105Count = 0;
    RegistroD111Count = RegistroD200Count = RegistroD201Count = RegistroD205Count = 0;
    RegistroD209Count = RegistroD300Count = RegistroD309Count = RegistroD350Count = 0;
    RegistroD359Count = RegistroD500Count = RegistroD501Count = RegistroD505Count = 0;
    RegistroD509Count = RegistroD600Count = RegistroD601Count = RegistroD605Count = 0;
    RegistroD609Count = 0;
}

// The null pointers left here turn both writers into no-ops; the counters keep their values for
// Contadores.
void TBloco_D::LiberaRegistros()
{
    RegistroD001.reset();
    RegistroD990.reset();
}

namespace {

// Looks the model up as text inside a list separated by spaces, such as "21 22", and hands the
// result to Check along with a message naming the record. The test for an empty model is needed
// because strstr finds an empty string in any text.
void checarModelo(TFscTXTClass& t, const char* registro, const std::string& modelo, const char* lista)
{
    t.Check(!modelo.empty() && std::strstr(lista, modelo.c_str()) != nullptr,
            std::string("(") + registro + ") O Modelo do Documento \"%s\" é inválido!", {modelo});
}

} // namespace

void TBloco_D::WriteRegistroD001()
{
    if (!RegistroD001)
        return;
    efd::EscreverAbertura(*this, "D001", *RegistroD001);
    // RegistroD990 is not tested here: CriaRegistros creates it together with RegistroD001 and
    // LiberaRegistros drops both.
    int& qtd = RegistroD990->QTD_LIN_D;
    if (RegistroD001->IND_MOV == imComDados) {
        // Start date used for the freight code of D100: that of block 0 when there is one,
        // otherwise the block's own.
        TDateTime ini0 = Bloco_0 ? Bloco_0->DT_INI : DT_INI;
        // Depends on the block's own start date, from 1 April 2025 on, and is passed along with
        // each D500 line.
        bool chaveD500 = DT_INI >= qv::encodeDate(2025, 4, 1);
        for (const auto& p : RegistroD001->RegistroD010) {
            const TRegistroD010& e = *p;
            Check(efd::ChecarCNPJ(e.CNPJ), "(D-010) ESTABELECIMENTO: O CNPJ \"%s\" digitado é inválido!", {e.CNPJ});
            EscreverLinha(*this, e);
            for (const auto& d : e.RegistroD100) {
                const TRegistroD100& r = *d;
                checarModelo(*this, "D-100", r.COD_MOD, "07 08 8B 09 10 11 26 27 57");
                // The records are const here, so a cancelled document is not blanked: its dates
                // and participant are written as stored, and only zero amounts turn into empty
                // fields.
                Vazio vz = efd::Cancelado(r.COD_SIT) ? Vazio::VazioSeZero : Vazio::Sempre;
                LinhaEfd l = NovaLinha("D100");
                l.C(r.IND_OPER);
                l.C(CodificarFscIndEmit(r.IND_EMIT));
                l.C(r.COD_PART);
                l.C(r.COD_MOD);
                l.C(CodificarFscCodSit(r.COD_SIT));
                l.C(r.SER);
                l.C(r.SUB);
                l.C(r.NUM_DOC);
                l.C(r.CHV_CTE);
                l.D(r.DT_DOC);
                l.D(r.DT_A_P);
                l.C(r.TP_CT_e);
                l.C(r.CHV_CTE_REF);
                l.V(r.VL_DOC, -1, vz);
                l.V(r.VL_DESC, -1, vz);
                // The encoding depends on the period as well as on the freight type, hence the
                // date argument.
                l.C(CodificarFscIndFrtD100(r.IND_FRT, ini0));
                l.V(r.VL_SERV, -1, vz);
                l.V(r.VL_BC_ICMS, -1, vz);
                l.V(r.VL_ICMS, -1, vz);
                l.V(r.VL_NT, -1, vz);
                l.C(r.COD_INF);
                l.C(r.COD_CTA);
                Add(l);
                // Children must follow directly after their D100 line, since nothing on the child
                // line is written here to tie it to its parent.
                EscreverLista(*this, r.RegistroD101, RegistroD101Count, qtd);
                EscreverLista(*this, r.RegistroD105, RegistroD105Count, qtd);
                EscreverLista(*this, r.RegistroD111, RegistroD111Count, qtd);
                ++qtd;
            }
            // Adds this establishment's documents to those of the earlier ones; the lines
            // themselves were counted inside the loop.
            RegistroD100Count += e.RegistroD100.Count();
            for (const auto& d : e.RegistroD200) {
                checarModelo(*this, "D-200", d->COD_MOD, "07 08 8B 09 10 11 26 27 57");
                EscreverLinha(*this, *d);
                EscreverLista(*this, d->RegistroD201, RegistroD201Count, qtd);
                EscreverLista(*this, d->RegistroD205, RegistroD205Count, qtd);
                EscreverLista(*this, d->RegistroD209, RegistroD209Count, qtd);
                ++qtd;
            }
            RegistroD200Count += e.RegistroD200.Count();
            // This family and D350 accept different models: "18" passes only here and "2E" only in
            // D350.
            for (const auto& d : e.RegistroD300) {
                checarModelo(*this, "D-300", d->COD_MOD, "13 14 15 16 18");
                EscreverLinha(*this, *d);
                EscreverLista(*this, d->RegistroD309, RegistroD309Count, qtd);
                ++qtd;
            }
            RegistroD300Count += e.RegistroD300.Count();
            for (const auto& d : e.RegistroD350) {
                checarModelo(*this, "D-350", d->COD_MOD, "2E 13 14 15 16");
                EscreverLinha(*this, *d);
                EscreverLista(*this, d->RegistroD359, RegistroD359Count, qtd);
                ++qtd;
            }
            RegistroD350Count += e.RegistroD350.Count();
            for (const auto& d : e.RegistroD500) {
                checarModelo(*this, "D-500", d->COD_MOD, "21 22");
                // The only family in this block whose line takes the extra date-dependent
                // argument.
                EscreverLinha(*this, *d, chaveD500);
                EscreverLista(*this, d->RegistroD501, RegistroD501Count, qtd);
                EscreverLista(*this, d->RegistroD505, RegistroD505Count, qtd);
                EscreverLista(*this, d->RegistroD509, RegistroD509Count, qtd);
                ++qtd;
            }
            RegistroD500Count += e.RegistroD500.Count();
            for (const auto& d : e.RegistroD600) {
                checarModelo(*this, "D-600", d->COD_MOD, "21 22");
                EscreverLinha(*this, *d);
                EscreverLista(*this, d->RegistroD601, RegistroD601Count, qtd);
                EscreverLista(*this, d->RegistroD605, RegistroD605Count, qtd);
                EscreverLista(*this, d->RegistroD609, RegistroD609Count, qtd);
                ++qtd;
            }
            RegistroD600Count += e.RegistroD600.Count();
            // Counts the D010 line, after the lines of its documents; only the sum matters, as the
            // total is not printed before D990.
            ++qtd;
        }
        RegistroD010Count += RegistroD001->RegistroD010.Count();
    }
    // Counts the D001 line, also when there is no data. One D010 with two D100s without children
    // gives 2 + 1 + 1 = 4, and D990 then prints 5.
    ++qtd;
}

void TBloco_D::WriteRegistroD990()
{
    if (!RegistroD990)
        return;
    // The closing line is part of its own total, so the addition comes before the write and a
    // second call would print one more.
    RegistroD990->QTD_LIN_D += 1;
    efd::EscreverEncerramento(*this, "D990", RegistroD990->QTD_LIN_D);
}

// Gives the number of records per code, with zeros for codes that were not written. D001 and D990
// have no counter and do not appear.
ContadoresBloco TBloco_D::Contadores() const
{
    return {{"D010", RegistroD010Count}, {"D100", RegistroD100Count}, {"D101", RegistroD101Count},
            {"D105", RegistroD105Count}, {"D111", RegistroD111Count}, {"D200", RegistroD200Count},
            {"D201", RegistroD201Count}, {"D205", RegistroD205Count}, {"D209", RegistroD209Count},
            {"D300", RegistroD300Count}, {"D309", RegistroD309Count}, {"D350", RegistroD350Count},
            {"D359", RegistroD359Count}, {"D500", RegistroD500Count}, {"D501", RegistroD501Count},
            {"D505", RegistroD505Count}, {"D509", RegistroD509Count}, {"D600", RegistroD600Count},
            {"D601", RegistroD601Count}, {"D605", RegistroD605Count}, {"D609", RegistroD609Count}};
}
