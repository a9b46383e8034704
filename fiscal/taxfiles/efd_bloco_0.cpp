/*
 * Builds the record tree of block 0 and writes it out as text lines, parents before their
 * children. CriaRegistros has to run first, since the other methods rely on the three root records
 * it creates. The New methods hang each child on the parent added last, so records must be added
 * in file order. While writing, the running line total is kept in the closing record's QTD_LIN_0
 * and the totals by record type in the counters that Contadores returns. The 0990 line must
 * therefore be written last.
 */
#include "efd_escrita.h"

using efd::EscreverLista;

// Starts an empty block. The counters are cleared here because writing only adds to them; without
// this a second file would carry on from the totals of the first.
void TBloco_0::CriaRegistros()
{
    Registro0000 = std::make_unique<TRegistro0000>();
    Registro0001 = std::make_unique<TRegistro0001>();
    Registro0990 = std::make_unique<TRegistro0990>();
    Registro0035Count = Registro0100Count = Registro0110Count = Registro0111Count = 0;
    Registro0120Count = Registro0140Count = Registro0145Count = Registro0150Count = 0;
    Registro0190Count = Registro0200Count = Registro0205Count = Registro0206Count = 0;
    Registro0208Count = Registro0400Count = Registro0450Count = Registro0500Count = 0;
    Registro0600Count = Registro0900Count = 0;
}

// Frees the whole tree, as the child lists live inside Registro0001; pointers handed out by the
// New methods die with it. The counters keep their values until the next CriaRegistros.
void TBloco_0::LiberaRegistros()
{
    Registro0000.reset();
    Registro0001.reset();
    Registro0990.reset();
}

// Finds the parent for a new child record; `filho` serves only the error text. Testing for an
// empty list first gives a message naming the child, where Last would raise a plain index error.
TRegistro0140* TBloco_0::ultimo0140(const char* filho)
{
    if (Registro0001->Registro0140.Vazia())
        throw EFscException(std::string("O registro ") + filho +
                            " deve ser filho do registro 0140, e não existe nenhum 0140 pai!");
    return Registro0001->Registro0140.Last();
}

// These five attach to the newest 0140 only. Once a second 0140 has been added, nothing can be
// added to the first through them.
TRegistro0150* TBloco_0::Registro0150New() { return ultimo0140("0150")->Registro0150.New(); }
TRegistro0190* TBloco_0::Registro0190New() { return ultimo0140("0190")->Registro0190.New(); }
TRegistro0200* TBloco_0::Registro0200New() { return ultimo0140("0200")->Registro0200.New(); }
TRegistro0400* TBloco_0::Registro0400New() { return ultimo0140("0400")->Registro0400.New(); }
TRegistro0450* TBloco_0::Registro0450New() { return ultimo0140("0450")->Registro0450.New(); }

TRegistro0205* TBloco_0::Registro0205New()
{
    auto* r0140 = ultimo0140("0205");
    // Only the newest 0140 is looked at: right after a new 0140 is added, a 0205 is refused until
    // that 0140 has a 0200 of its own, even if the previous one had several.
    if (r0140->Registro0200.Vazia())
        throw EFscException("O registro 0205 deve ser filho do registro 0200, e não existe nenhum 0200 pai!");
    return r0140->Registro0200.Last()->Registro0205.New();
}

// There is at most one 0900, created on first use. A further call returns the same record with the
// values already set in it, not a new one.
TRegistro0900* TBloco_0::Registro0900New()
{
    if (!Registro0001->Registro0900)
        Registro0001->Registro0900 = std::make_unique<TRegistro0900>();
    return Registro0001->Registro0900.get();
}

void TBloco_0::WriteRegistro0000()
{
    if (!Registro0000)
        return;
    const TRegistro0000& r = *Registro0000;
    Check(efd::ChecarCNPJ(r.CNPJ), "(0-0000) ENTIDADE: O CNPJ \"%s\" digitado é inválido!", {r.CNPJ});
    Check(efd::ChecarUF(r.UF), "(0-0000) ENTIDADE: A UF \"%s\" digitada é inválido!", {r.UF});
    Check(efd::ChecarCodMunicipio(r.COD_MUN),
          "(0-0000) ENTIDADE: O código do município \"%s\" digitado é inválido!", {std::to_string(r.COD_MUN)});
    LinhaEfd l = NovaLinha("0000");
    l.C(CodificarFscVersaoLeiauteSPEDContribuicoes(r.COD_VER));
    l.C(CodificarFscTipoEscrit(r.TIPO_ESCRIT));
    l.C(CodificarFscIndSitEsp(r.IND_SIT_ESP));
    // The previous receipt number goes out only for a rectifying file; otherwise the field stays
    // empty but keeps its place, so the later fields do not shift.
    l.C(r.TIPO_ESCRIT == tpEscrRetificadora ? r.NUM_REC_ANTERIOR : std::string());
    l.D(r.DT_INI);
    l.D(r.DT_FIN);
    l.C(r.NOME);
    l.C(r.CNPJ);
    l.C(r.UF);
    l.N(r.COD_MUN, 7);
    l.Cq(r.SUFRAMA, 9);
    l.C(CodificarFscIndNatPJ(r.IND_NAT_PJ));
    l.C(CodificarFscIndAtiv(r.IND_ATIV));
    Add(l);
    // Needs Registro0990 to exist, as the total is stored there from the first line on.
    Registro0990->QTD_LIN_0 += 1;
}

namespace {

// Writes the 0110 line in the layout of the file's version, read from Registro0000, which must
// therefore exist even though it is a different record.
void escrever0110(TBloco_0& b, const TRegistro0110& r, int& qtd)
{
    const TRegistro0000& r0000 = *b.Registro0000;
    LinhaEfd l = b.NovaLinha("0110");
    bool cumulativo = r.COD_INC_TRIB == codEscrOpIncCumulativo;
    l.C(CodificarFscCodIncTrib(r.COD_INC_TRIB));
    // Version 100 writes the credit method in every case; later versions leave it empty for a
    // cumulative-only regime.
    if (r0000.COD_VER == vlVersao100)
        l.C(CodificarFscIndAproCred(r.IND_APRO_CRED));
    else
        l.C(cumulativo ? std::string() : CodificarFscIndAproCred(r.IND_APRO_CRED));
    l.C(CodificarFscCodTipoCont(r.COD_TIPO_CONT));
    // Before version 201 this field is left out altogether, not written empty, so the line is one
    // field shorter. From 201 on it has a value only for a cumulative regime outside the financial
    // activity.
    if (r0000.COD_VER >= vlVersao201) {
        bool vazio = !cumulativo || r0000.IND_ATIV == indAtivoFincanceira;
        l.C(vazio ? std::string() : CodificarFscIndRegCum(r.IND_REG_CUM));
    }
    b.Add(l);
    // The 0111 child follows its parent's line, and only for proportional apportionment under a
    // regime with non-cumulative credits. In that case `qtd` grows by 2, otherwise by 1.
    if ((r.COD_INC_TRIB == codEscrOpIncNaoCumulativo || r.COD_INC_TRIB == codEscrOpIncAmbos) &&
        r.IND_APRO_CRED == indMetodoDeRateioProporcional) {
        EscreverLinha(b, r.Registro0111);
        ++qtd;
        ++b.Registro0111Count;
    }
    ++qtd;
    ++b.Registro0110Count;
}

// Writes one participant without counting it; the caller adds to the line total and to
// Registro0150Count.
void escrever0150(TBloco_0& b, const TRegistro0150& r)
{
    if (!r.CNPJ.empty())
        b.Check(efd::ChecarCNPJ(r.CNPJ), "(0-0150) %s-%s, o CNPJ \"%s\" digitado é inválido!",
                {r.COD_PART, r.NOME, r.CNPJ});
    if (!r.CPF.empty())
        b.Check(efd::ChecarCPF(r.CPF), "(0-0150) %s-%s, o CPF \"%s\" digitado é inválido!",
                {r.COD_PART, r.NOME, r.CPF});
    b.Check(!r.NOME.empty(), "(0-0150) O nome do participante é obrigatório!");
    LinhaEfd l = b.NovaLinha("0150");
    l.C(r.COD_PART);
    l.C(r.NOME);
    l.C(r.COD_PAIS);
    l.C(r.CNPJ);
    l.C(r.CPF);
    l.C(r.IE);
    // The municipality code is written only for country 1058, accepted with or without the leading
    // zero. For another country, such as "249", an empty field holds the place so that SUFRAMA
    // stays in its column.
    if (r.COD_PAIS == "01058" || r.COD_PAIS == "1058")
        l.N(r.COD_MUN, 7);
    else
        l.CampoVazio();
    l.C(r.SUFRAMA);
    l.C(r.ENDERECO);
    l.C(r.NUM);
    l.C(r.COMPL);
    l.C(r.BAIRRO);
    b.Add(l);
}

} // namespace

void TBloco_0::WriteRegistro0001()
{
    if (!Registro0001)
        return;
    efd::EscreverAbertura(*this, "0001", *Registro0001);
    // A reference, so each increment below goes straight into the total that 0990 will write.
    int& qtd = Registro0990->QTD_LIN_0;
    const TRegistro0001& r = *Registro0001;
    // A block marked as without data gets only its opening line, whatever records the tree holds.
    if (r.IND_MOV == imComDados) {
        // 0035 is written only for periods starting on 2014-03-01 or later.
        if (DT_INI >= qv::encodeDate(2014, 3, 1))
            EscreverLista(*this, r.Registro0035, Registro0035Count, qtd);
        for (const auto& c : r.Registro0100) {
            const std::string& nome = c->NOME;
            Check(!(efd::Trim(c->CPF).empty() && efd::Trim(c->CNPJ).empty()),
                  "(0-0100) CONTADOR %s: O CNPJ/CPF é obrigatório!", {nome});
            Check(!c->CRC.empty(), "(0-0100) CONTADOR %s: O CRC é obrigatório!", {nome});
            Check(efd::ChecarCPF(c->CPF), "(0-0100) CONTADOR %s: O CPF \"%s\" digitado é inválido!", {nome, c->CPF});
            Check(efd::ChecarCNPJ(c->CNPJ), "(0-0100) CONTADOR %s: O CNPJ \"%s\" digitado é inválido!",
                  {nome, c->CNPJ});
            Check(efd::ChecarCodMunicipio(c->COD_MUN),
                  "(0-0100) CONTADOR %s: O código do município \"%s\" digitado é inválido!",
                  {nome, std::to_string(c->COD_MUN)});
            Check(!nome.empty(), "(0-0100) CONTADOR: O nome do contabilista/escritório é obrigatório!");
            EscreverLinha(*this, *c);
            ++qtd;
        }
        Registro0100Count += r.Registro0100.Count();
        escrever0110(*this, r.Registro0110, qtd);
        EscreverLista(*this, r.Registro0120, Registro0120Count, qtd);
        // 0145 is dropped for periods starting on 2025-01-01 or later, even when it is filled in.
        bool com0145 = DT_INI < qv::encodeDate(2025, 1, 1);
        // Each 0140 is followed by its whole subtree before the next one starts, which is how a
        // reader can tell whose children they are. This walk decodes records held in compact form
        // and leaves them decoded in the list.
        for (const auto& e : r.Registro0140) {
            EscreverLinha(*this, *e);
            if (com0145 && !e->Registro0145.COD_INC_TRIB.empty()) {
                EscreverLinha(*this, e->Registro0145);
                ++qtd;
                ++Registro0145Count;
            }
            for (const auto& p : e->Registro0150) {
                escrever0150(*this, *p);
                ++qtd;
            }
            Registro0150Count += e->Registro0150.Count();
            EscreverLista(*this, e->Registro0190, Registro0190Count, qtd);
            for (const auto& item : e->Registro0200) {
                Check(item->COD_GEN.empty() || efd::ChecarCodGenero(item->COD_GEN),
                      "(0-0200) O código do gênero \"%s\" digitado é inválido!", {item->COD_GEN});
                EscreverLinha(*this, *item);
                EscreverLista(*this, item->Registro0205, Registro0205Count, qtd);
                // 0206 and 0208 are part of the item itself, not lists, so a key field tells
                // whether they are present: a COD_COMB that is not blank, or a COD_TAB other than
                // codIndiTabNaoTem.
                if (!efd::Trim(item->Registro0206.COD_COMB).empty()) {
                    EscreverLinha(*this, item->Registro0206);
                    ++qtd;
                    ++Registro0206Count;
                }
                if (item->Registro0208.COD_TAB != codIndiTabNaoTem) {
                    EscreverLinha(*this, item->Registro0208);
                    ++qtd;
                    ++Registro0208Count;
                }
                ++qtd;
            }
            Registro0200Count += e->Registro0200.Count();
            EscreverLista(*this, e->Registro0400, Registro0400Count, qtd);
            EscreverLista(*this, e->Registro0450, Registro0450Count, qtd);
            ++qtd;
        }
        Registro0140Count += r.Registro0140.Count();
        for (const auto& c : r.Registro0500) {
            std::string nat = CodificarFscNaturezaConta(c->COD_NAT_CC);
            std::string ind = CodificarFscIndCTA(c->IND_CTA);
            // The test for empty is needed because find reports an empty text at position 0, which
            // would pass as a listed code.
            Check(!nat.empty() && std::string("01,02,03,04,05,09,10,99").find(nat) != std::string::npos,
                  "(0-0500) O código da natureza da conta/grupo de contas \"%s\" digitado é inválido!", {nat});
            Check(ind == "S" || ind == "A", "(0-0500) O indicador \"%s\" do tipo de conta, deve ser informado  S ou A!",
                  {ind});
            EscreverLinha(*this, *c);
            ++qtd;
        }
        Registro0500Count += r.Registro0500.Count();
        EscreverLista(*this, r.Registro0600, Registro0600Count, qtd);
        if (r.Registro0900) {
            EscreverLinha(*this, *r.Registro0900);
            ++qtd;
            ++Registro0900Count;
        }
    }
    // Counts the 0001 line itself, so it stands outside the test for data.
    ++qtd;
}

void TBloco_0::WriteRegistro0990()
{
    if (!Registro0990)
        return;
    // The closing line counts itself before it is written: 0000 and an 0001 without data make 2,
    // so 0990 states 3. A second call would add one more.
    Registro0990->QTD_LIN_0 += 1;
    efd::EscreverEncerramento(*this, "0990", Registro0990->QTD_LIN_0);
}

// Pairs each record code with its counter as it stands at the call, so it is meaningful only after
// writing. 0000, 0001 and 0990 are not in the list.
ContadoresBloco TBloco_0::Contadores() const
{
    return {{"0035", Registro0035Count}, {"0100", Registro0100Count}, {"0110", Registro0110Count},
            {"0111", Registro0111Count}, {"0120", Registro0120Count}, {"0140", Registro0140Count},
            {"0145", Registro0145Count}, {"0150", Registro0150Count}, {"0190", Registro0190Count},
            {"0200", Registro0200Count}, {"0205", Registro0205Count}, {"0206", Registro0206Count},
            {"0208", Registro0208Count}, {"0400", Registro0400Count}, {"0450", Registro0450Count},
            {"0500", Registro0500Count}, {"0600", Registro0600Count}, {"0900", Registro0900Count}};
}
