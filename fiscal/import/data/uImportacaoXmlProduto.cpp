/*
 * Turns one NF-e item into product data: either a new product filled from the item and its import
 * row, or a catalogue product that takes only what the item adds. Both paths run the same two
 * steps, single-phase IBS/CBS and then ICMS ST, which write per-unit amounts straight into the
 * product passed in. The steps divide by different quantities: the ST by the note's own qCom, the
 * single-phase taxes by the row's quantity, which the caller supplies. No state is kept between
 * calls, and errors of the single-phase sum pass through to the caller.
 */
#include "uImportacaoXmlProduto.h"

#include "decimal.h"
#include "text.h"
#include "uDadosNF.h"
#include "uImportacaoXmlRegras.h"

namespace importacao {

namespace {

// An amount per unit, held as money (value x 10,000 rounded to the nearest integer).
Currency PorUnidade(Currency valor, Currency quantidade)
{
    // The quantity must not be zero; PreencherValoresST checks that before it calls. The quotient
    // is held at four decimals, so 10,00 over 3 gives 3,3333.
    return Currency::fromLongDouble(valor.toLongDouble() / quantidade.toLongDouble());
}

// The ICMS the substitute owed on its own operation (what the layout calls vICMSSubstituto of
// goods resold with the ST retained): the note's own ICMS where it states one (CST 10, 70); a
// Simples Nacional supplier's CSOSN 201/202/203 states none, and its ST is the ST base at the ST
// rate less that own ICMS, so the own ICMS is vBCST x pICMSST - vICMSST, to the cent (168,00 x
// 18 % - 8,64 = 21,60). Never below zero.
Currency IcmsProprioDoSubstituto(const nfe::TICMS& i)
{
    if (i.vICMS > Currency()) return i.vICMS;
    const Currency proprio =
        (qv::Decimal::of(i.vBCST) * qv::Decimal::of(i.pICMSST).percent() - qv::Decimal::of(i.vICMSST)).cents();
    return proprio > Currency() ? proprio : Currency();
}

// Cuts UTF-8 text by characters, not bytes. A byte of the form 10xxxxxx continues the character
// before it, so only the other bytes are counted and the cut never splits a character: "Maçã" cut
// to 3 gives "Maç", which is four bytes.
std::string Primeiros(const std::string& texto, std::size_t caracteres)
{
    std::size_t contados = 0, i = 0;
    for (; i < texto.size(); ++i) {
        if ((static_cast<unsigned char>(texto[i]) & 0xC0) != 0x80) {
            if (contados == caracteres) break;
            ++contados;
        }
    }
    return texto.substr(0, i);
}

} // namespace

std::string TipoProdutoPorIndice(int Indice)
{
    static const char* const tipos[] = {"Venda",  "Venda",   "Matéria Prima", "Consumo", "Outros",  "Venda",
                                        "Outros", "Outros",  "Consumo",       "Outros",  "Consumo", "Consumo"};
    if (Indice < 0 || Indice >= int(std::size(tipos))) return {};
    return tipos[Indice];
}

void PreencherValoresST(TClassProduto& p, const nfe::TDetCollectionItem& Item)
{
    const Currency q = Item.Prod.qCom;
    const nfe::TICMS& i = Item.Imposto.ICMS;
    // Without a quantity above zero there is no per-unit value to work out, and the product keeps
    // what it had.
    if (q <= Currency()) return;
    if (i.vBCSTRet > Currency()) {
        p.BC_ST_Ret = PorUnidade(i.vBCSTRet, q);
        p.Aliq_ST_Ret = i.pST;
        p.ICMS_ST_Ret = PorUnidade(i.vICMSSTRet, q);
        p.ICMS_Substituto = PorUnidade(i.vICMSSubstituto, q);
        p.BC_FCP_ST_Ret = PorUnidade(i.vBCFCPSTRet, q);
        p.Aliq_FCP_ST_Ret = i.pFCPSTRet;
        p.FCP_ST_Ret = PorUnidade(i.vFCPSTRet, q);
        p.ICMS_Efetivo = i.pICMSEfet;
    } else if (i.vBCST > Currency()) {
        // The charged ST lands in the same fields as the retained one. For 12 units, a base of
        // 168,00 and an ST of 8,64 are stored as 14,00 and 0,72, and the substitute's own 21,60 as
        // 1,80; the rates are copied undivided.
        p.BC_ST_Ret = PorUnidade(i.vBCST, q);
        p.Aliq_ST_Ret = i.pICMSST;
        p.ICMS_ST_Ret = PorUnidade(i.vICMSST, q);
        p.ICMS_Substituto = PorUnidade(IcmsProprioDoSubstituto(i), q);
        p.BC_FCP_ST_Ret = PorUnidade(i.vBCFCPST, q);
        p.Aliq_FCP_ST_Ret = i.pFCPST;
        p.FCP_ST_Ret = PorUnidade(i.vFCPST, q);
        p.ICMS_Efetivo = i.pICMSEfet;
    }
}

void PreencherMonofasico(TClassProduto& p, const nfe::TDetCollectionItem& Item, double QuantidadeLinha)
{
    if (!(QuantidadeLinha > 0)) return;
    const dfe::TIBSCBS& g = Item.Imposto.IBSCBS;
    if (!isClassTribMonofasico(g.cClassTrib)) return;
    const dfe::TgIBSCBSMono& m = g.gIBSCBSMono;
    const double ibs = SomarValoresMonofasicos(m.gIBSMonoAdValorem.gMonoRet.vIBSMonoRet,
                                               m.gIBSMonoAdValorem.gMonoReten.vIBSMonoReten,
                                               m.gIBSMonoAdValorem.gMonoPadrao.vIBSMono, m.gIBSMonoAdRem.gMonoRet.vIBSMonoRet,
                                               m.gIBSMonoAdRem.gMonoReten.vIBSMonoReten, m.gIBSMonoAdRem.gMonoPadrao.vIBSMono);
    // A sum of zero writes nothing, so a catalogue product keeps the value it already had.
    if (ibs > 0) p.ValorUnit_IBS_MonoRet = ibs / QuantidadeLinha;
    const double cbs = SomarValoresMonofasicos(m.gCBSMonoAdValorem.gMonoRet.vCBSMonoRet,
                                               m.gCBSMonoAdValorem.gMonoReten.vCBSMonoReten,
                                               m.gCBSMonoAdValorem.gMonoPadrao.vCBSMono, m.gCBSMonoAdRem.gMonoRet.vCBSMonoRet,
                                               m.gCBSMonoAdRem.gMonoReten.vCBSMonoReten, m.gCBSMonoAdRem.gMonoPadrao.vCBSMono);
    if (cbs > 0) p.ValorUnit_CBS_MonoRet = cbs / QuantidadeLinha;
}

std::string CodigoBarrasDoItem(const std::string& cEAN)
{
    const std::string c = qv::trim(cEAN);
    // Case is ignored for the comparison alone; other texts come back trimmed but not checked as a
    // bar code.
    return qv::toUpperAscii(c) == "SEM GTIN" ? std::string() : c;
}

void MontarProdutoNovo(TClassProduto& p, const nfe::TDetCollectionItem& Item, double QuantidadeLinha,
                       const std::string& Tributacao, const std::string& TipoItem, TDateTime Agora)
{
    const nfe::TProd& prod = Item.Prod;
    p.DataCadastro = Agora;
    p.Descricao = Primeiros(LimparTexto(prod.xProd), 100);
    p.Unidade = prod.uCom;
    p.Status = "Ativo";
    p.Custo = Currency::fromDouble(prod.vUnCom);
    p.Ncm = prod.NCM;
    p.Cest = prod.CEST;
    p.ean = CodigoBarrasDoItem(prod.cEAN);
    p.CodigoBarras = p.ean;
    PreencherMonofasico(p, Item, QuantidadeLinha);
    PreencherValoresST(p, Item);
    if (prod.comb.cProdANP > 0) {
        p.codigo_ANP = std::to_string(prod.comb.cProdANP);
        p.percentual_GLP_Petroleo = prod.comb.pGLP;
        p.percentual_GLP_GN_Nacional = prod.comb.pGNn;
        p.percentual_GLP_GN_Importado = prod.comb.pGNi;
    }
    try {
        // stoi takes the leading number and ignores the rest, so "12 - Normal" gives 12; a text
        // that starts with no number throws and ends as 0.
        p.Tributacao_Ref = std::stoi(qv::trim(Tributacao));
    } catch (const std::exception&) {
        p.Tributacao_Ref = 0;   // no taxation chosen: the save refuses rows without one first
    }
    p.TipoItemSped = TipoItem;
    const auto& tipos = TiposItem();
    // The text must match an entry whole; a TipoItem outside the list leaves TipoProduto as it
    // was.
    for (std::size_t i = 0; i < tipos.size(); ++i)
        if (tipos[i] == TipoItem) p.TipoProduto = TipoProdutoPorIndice(int(i));
}

void AtualizarProdutoDoItem(TClassProduto& p, const nfe::TDetCollectionItem& Item, double QuantidadeLinha)
{
    // The two bar codes are tested separately: one already registered stays, while an empty one is
    // filled.
    if (qv::trim(p.ean).empty()) p.ean = CodigoBarrasDoItem(Item.Prod.cEAN);
    if (qv::trim(p.CodigoBarras).empty()) p.CodigoBarras = CodigoBarrasDoItem(Item.Prod.cEAN);
    PreencherMonofasico(p, Item, QuantidadeLinha);
    PreencherValoresST(p, Item);
}

} // namespace importacao
