/*
 * Copies the IBS, CBS and IS groups of a fiscal document from XML nodes into plain structures. An
 * outer reader looks up each subgroup by element name and hands it, present or not, to the reader
 * of that subgroup, so control runs down the tree and each function fills one level. The readers
 * keep no state between calls: results go only into the object passed in. Amounts, rates and
 * totals are taken as written; nothing is calculated or compared with its parts. Errors from
 * malformed values are not caught here, so they reach the caller with the object partly filled.
 */
#include "DFeRTCXmlReader.h"

namespace dfe {

namespace {

using qv::XmlNode;

// The three shorthands pass the child node on without testing it, so the treatment of a missing
// element is decided by the base reader's conversions, not here.
inline double dec(XmlNode n, std::string_view nome) { return TFscXmlReader::ObterDecimal(n.child(nome)); }
// Codes read this way stay text, which keeps leading zeros: "000001" is not reduced to 1.
inline std::string txt(XmlNode n, std::string_view nome) { return n.readText(nome); }
inline int inteiro(XmlNode n, std::string_view nome) { return TFscXmlReader::ObterInteiro(n.child(nome)); }

} // namespace

// The element holds only year and month, so a day is appended to make a full date: "2026-03"
// becomes "2026-03-01". Empty text becomes "-01", which is no date and is refused, so a group that
// calls this cannot omit its month.
TDateTime TDFeRTCXmlReader::ObterMes(XmlNode el)
{
    return qv::xmlvalue::toDate(el.trimmedText() + "-01");
}

// Reads the tax group of one item. The regular, Simples Nacional and single-phase subgroups are
// each tried independently; no choice between them is enforced, and the ones that are absent leave
// their part of the object as it was.
void TDFeRTCXmlReader::Ler_IBSCBS(XmlNode n, TIBSCBS& a)
{
    // This test opens nearly every reader and is what lets callers pass n.child(...) unchecked. It
    // comes before the first assignment, so an absent group keeps the values the object already
    // had instead of clearing them.
    if (!n) return;
    // The macro gets the element name and the decoding function for that field; the two must
    // belong together, since each table accepts its own set of codes.
    a.CST = DFE_CODIGO(n, "CST", DecodificarCSTIBSCBS);
    a.cClassTrib = txt(n, "cClassTrib");
    a.indDoacao = DFE_CODIGO(n, "indDoacao", DecodificarIndicadorEx);
    Ler_gIBSCBS(n.child("gIBSCBS"), a.gIBSCBS);
    Ler_gTribSN(n.child("gTribSN"), a.gTribSN);
    Ler_gIBSCBSMono(n.child("gIBSCBSMono"), a.gIBSCBSMono);
    Ler_gTransfCred(n.child("gTransfCred"), a.gTransfCred);
    Ler_gAjusteCompet(n.child("gAjusteCompet"), a.gAjusteCompet);
    Ler_gEstornoCred(n.child("gEstornoCred"), a.gEstornoCred);
    Ler_gCredPresOper(n.child("gCredPresOper"), a.gCredPresOper);
    Ler_gCredPresIBSZFM(n.child("gCredPresIBSZFM"), a.gCredPresIBSZFM);
}

// Reads the base and the total IBS, then the state, municipal and CBS parts. vIBS is the
// document's own figure and is not summed from vIBSUF and vIBSMun.
void TDFeRTCXmlReader::Ler_gIBSCBS(XmlNode n, TgIBSCBS& a)
{
    if (!n) return;
    a.vOperacIndiv = dec(n, "vOperacIndiv");
    a.vTornaIndiv = dec(n, "vTornaIndiv");
    a.vRedAjusteIndiv = dec(n, "vRedAjusteIndiv");
    a.vRedSocialIndiv = dec(n, "vRedSocialIndiv");
    a.vBC = dec(n, "vBC");
    a.vIBS = dec(n, "vIBS");
    Ler_gIBSUF(n.child("gIBSUF"), a.gIBSUF);
    Ler_gIBSMun(n.child("gIBSMun"), a.gIBSMun);
    Ler_gCBS(n.child("gCBS"), a.gCBS);
    Ler_gTribRegular(n.child("gTribRegular"), a.gTribRegular);
    Ler_gTribCompraGov(n.child("gTribCompraGov"), a.gTribCompraGov);
}

// Lookups go by element name, so the order of statements need not follow the order of elements.
// The gDif, gDevTrib and gRed readers are shared with the municipal and CBS groups: a change in
// one of them affects all three.
void TDFeRTCXmlReader::Ler_gIBSUF(XmlNode n, TgIBSUFValores& a)
{
    if (!n) return;
    a.pIBSUF = dec(n, "pIBSUF");
    Ler_gDif(n.child("gDif"), a.gDif);
    Ler_gDevTrib(n.child("gDevTrib"), a.gDevTrib);
    Ler_gRed(n.child("gRed"), a.gRed);
    a.vIBSUF = dec(n, "vIBSUF");
}

// Mirrors the state reader with the municipal element names; a field added to one usually needs
// its counterpart here.
void TDFeRTCXmlReader::Ler_gIBSMun(XmlNode n, TgIBSMunValores& a)
{
    if (!n) return;
    a.pIBSMun = dec(n, "pIBSMun");
    Ler_gDif(n.child("gDif"), a.gDif);
    Ler_gDevTrib(n.child("gDevTrib"), a.gDevTrib);
    Ler_gRed(n.child("gRed"), a.gRed);
    a.vIBSMun = dec(n, "vIBSMun");
}

// Same shape as the two IBS readers, plus gALCZFMCBS, which is looked for only under gCBS.
void TDFeRTCXmlReader::Ler_gCBS(XmlNode n, TgCBSValores& a)
{
    if (!n) return;
    a.pCBS = dec(n, "pCBS");
    Ler_gDif(n.child("gDif"), a.gDif);
    Ler_gDevTrib(n.child("gDevTrib"), a.gDevTrib);
    Ler_gRed(n.child("gRed"), a.gRed);
    Ler_gALCZFMCBS(n.child("gALCZFMCBS"), a.gALCZFMCBS);
    a.vCBS = dec(n, "vCBS");
}

// Works on whichever parent passed its gDif child; the node does not tell whether the values
// belong to state IBS, municipal IBS or CBS, so the caller must supply the matching target.
void TDFeRTCXmlReader::Ler_gDif(XmlNode n, TgDif& a)
{
    if (!n) return;
    a.pDif = dec(n, "pDif");
    a.vDif = dec(n, "vDif");
}

void TDFeRTCXmlReader::Ler_gDevTrib(XmlNode n, TgDevTrib& a)
{
    if (!n) return;
    a.pDevTrib = dec(n, "pDevTrib");
    a.vDevTrib = dec(n, "vDevTrib");
}

// Holds the reduction and the resulting effective rate as two separate readings; the second is not
// derived from the first.
void TDFeRTCXmlReader::Ler_gRed(XmlNode n, TgRed& a)
{
    if (!n) return;
    a.pRedAliq = dec(n, "pRedAliq");
    a.pAliqEfet = dec(n, "pAliqEfet");
}

void TDFeRTCXmlReader::Ler_gALCZFMCBS(XmlNode n, TgALCZFMCBS& a)
{
    if (!n) return;
    // The code is decoded only when the element has text. With an empty or missing element the
    // field keeps its earlier value, and the remaining fields are still read.
    if (!txt(n, "tpALCZFMCBS").empty()) a.tpALCZFMCBS = DFE_CODIGO(n, "tpALCZFMCBS", DecodificarTpALCZFMCBS);
    a.nProcSuframa = txt(n, "nProcSuframa");
    a.pAliqEfetRegCBS = dec(n, "pAliqEfetRegCBS");
    a.vTribRegCBS = dec(n, "vTribRegCBS");
}

// CSTReg uses the same code table as the CST of the enclosing group, so a new code added to that
// table is accepted in both places.
void TDFeRTCXmlReader::Ler_gTribRegular(XmlNode n, TgTribRegular& a)
{
    if (!n) return;
    a.CSTReg = DFE_CODIGO(n, "CSTReg", DecodificarCSTIBSCBS);
    a.cClassTribReg = txt(n, "cClassTribReg");
    a.pAliqEfetRegIBSUF = dec(n, "pAliqEfetRegIBSUF");
    a.vTribRegIBSUF = dec(n, "vTribRegIBSUF");
    a.pAliqEfetRegIBSMun = dec(n, "pAliqEfetRegIBSMun");
    a.vTribRegIBSMun = dec(n, "vTribRegIBSMun");
    a.pAliqEfetRegCBS = dec(n, "pAliqEfetRegCBS");
    a.vTribRegCBS = dec(n, "vTribRegCBS");
}

// Three rate and amount pairs, one each for state IBS, municipal IBS and CBS, all direct children
// of the group rather than nested subgroups.
void TDFeRTCXmlReader::Ler_gTribCompraGov(XmlNode n, TgTribCompraGov& a)
{
    if (!n) return;
    a.pAliqIBSUF = dec(n, "pAliqIBSUF");
    a.vTribIBSUF = dec(n, "vTribIBSUF");
    a.pAliqIBSMun = dec(n, "pAliqIBSMun");
    a.vTribIBSMun = dec(n, "vTribIBSMun");
    a.pAliqCBS = dec(n, "pAliqCBS");
    a.vTribCBS = dec(n, "vTribCBS");
}

// At item level the IBS and CBS parts sit in subgroups of their own. The totals use the same
// element name, gTribSN, with a flat layout, and therefore have a separate reader, Ler_gTribSNTot.
void TDFeRTCXmlReader::Ler_gTribSN(XmlNode n, TTribSN& a)
{
    if (!n) return;
    Ler_gIBSSN(n.child("gIBSSN"), a.gIBSSN);
    Ler_gCBSSN(n.child("gCBSSN"), a.gCBSSN);
}

void TDFeRTCXmlReader::Ler_gIBSSN(XmlNode n, TgIBSSN& a)
{
    if (!n) return;
    a.pIBSSN = dec(n, "pIBSSN");
    a.vIBSSN = dec(n, "vIBSSN");
}

void TDFeRTCXmlReader::Ler_gCBSSN(XmlNode n, TgCBSSN& a)
{
    if (!n) return;
    a.pCBSSN = dec(n, "pCBSSN");
    a.vCBSSN = dec(n, "vCBSSN");
}

// Each tax can come by quantity (AdRem) or by value (AdValorem), and the four combinations are
// read independently. The two item totals come from their own elements, not from adding up the
// subgroups.
void TDFeRTCXmlReader::Ler_gIBSCBSMono(XmlNode n, TgIBSCBSMono& a)
{
    if (!n) return;
    Ler_gIBSMonoAdRem(n.child("gIBSMonoAdRem"), a.gIBSMonoAdRem);
    Ler_gIBSMonoAdValorem(n.child("gIBSMonoAdValorem"), a.gIBSMonoAdValorem);
    Ler_gCBSMonoAdRem(n.child("gCBSMonoAdRem"), a.gCBSMonoAdRem);
    Ler_gCBSMonoAdValorem(n.child("gCBSMonoAdValorem"), a.gCBSMonoAdValorem);
    a.vTotIBSMonoItem = dec(n, "vTotIBSMonoItem");
    a.vTotCBSMonoItem = dec(n, "vTotCBSMonoItem");
}

// The child names gMonoPadrao and gMonoReten also occur under gIBSMonoAdValorem with different
// contents, so the parent decides the reader: the Qtde versions here, the Aliq versions there.
void TDFeRTCXmlReader::Ler_gIBSMonoAdRem(XmlNode n, TgIBSMonoAdRem& a)
{
    if (!n) return;
    Ler_gMonoPadraoIBSQtde(n.child("gMonoPadrao"), a.gMonoPadrao);
    Ler_gMonoRetenIBSQtde(n.child("gMonoReten"), a.gMonoReten);
    Ler_gMonoRetIBS(n.child("gMonoRet"), a.gMonoRet);
    Ler_gpBioDiferencaIBS(n.child("gpBioDiferenca"), a.gpBioDiferenca);
}

// Quantity form: a quantity base, a rate per unit and the amount. With qBCMono 100 and adRemIBS
// 0.5, vIBSMono is still whatever the XML states, not a computed 50.
void TDFeRTCXmlReader::Ler_gMonoPadraoIBSQtde(XmlNode n, TgMonoPadraoIBSQtde& a)
{
    if (!n) return;
    a.qBCMono = dec(n, "qBCMono");
    a.adRemIBS = dec(n, "adRemIBS");
    a.vIBSMono = dec(n, "vIBSMono");
}

void TDFeRTCXmlReader::Ler_gMonoRetenIBSQtde(XmlNode n, TgMonoRetenIBSQtde& a)
{
    if (!n) return;
    a.qBCMonoReten = dec(n, "qBCMonoReten");
    a.adRemIBSReten = dec(n, "adRemIBSReten");
    a.vIBSMonoReten = dec(n, "vIBSMonoReten");
}

// Holds an amount only, with no base or rate, so the quantity and value forms can share this one
// reader.
void TDFeRTCXmlReader::Ler_gMonoRetIBS(XmlNode n, TgMonoRetIBS& a)
{
    if (!n) return;
    a.vIBSMonoRet = dec(n, "vIBSMonoRet");
}

void TDFeRTCXmlReader::Ler_gpBioDiferencaIBS(XmlNode n, TgpBioDiferencaIBS& a)
{
    if (!n) return;
    a.qBCBioComb = dec(n, "qBCBioComb");
    a.vIBSDiferenca = dec(n, "vIBSDiferenca");
}

// Value form of the IBS group. Unlike the quantity form it has no gpBioDiferenca child to read.
void TDFeRTCXmlReader::Ler_gIBSMonoAdValorem(XmlNode n, TgIBSMonoAdValorem& a)
{
    if (!n) return;
    Ler_gMonoPadraoIBSAliq(n.child("gMonoPadrao"), a.gMonoPadrao);
    Ler_gMonoRetenIBSAliq(n.child("gMonoReten"), a.gMonoReten);
    Ler_gMonoRetIBS(n.child("gMonoRet"), a.gMonoRet);
}

// The standard IBS charge is split into state and municipal rates and amounts beside a total,
// vIBSMono. The retained form below has a single rate, pAliqMonoReten, without that split.
void TDFeRTCXmlReader::Ler_gMonoPadraoIBSAliq(XmlNode n, TgMonoPadraoIBSAliq& a)
{
    if (!n) return;
    a.vBCMono = dec(n, "vBCMono");
    a.pAliqMonoUF = dec(n, "pAliqMonoUF");
    a.vIBSMonoUF = dec(n, "vIBSMonoUF");
    a.pAliqMonoMun = dec(n, "pAliqMonoMun");
    a.vIBSMonoMun = dec(n, "vIBSMonoMun");
    a.vIBSMono = dec(n, "vIBSMono");
}

void TDFeRTCXmlReader::Ler_gMonoRetenIBSAliq(XmlNode n, TgMonoRetenIBSAliq& a)
{
    if (!n) return;
    a.vBCMonoReten = dec(n, "vBCMonoReten");
    a.pAliqMonoReten = dec(n, "pAliqMonoReten");
    a.vIBSMonoReten = dec(n, "vIBSMonoReten");
}

// CBS counterpart of the quantity-based IBS reader, with the same child names but CBS target
// types; keep the two in step when the layout changes.
void TDFeRTCXmlReader::Ler_gCBSMonoAdRem(XmlNode n, TgCBSMonoAdRem& a)
{
    if (!n) return;
    Ler_gMonoPadraoCBSQtde(n.child("gMonoPadrao"), a.gMonoPadrao);
    Ler_gMonoRetenCBSQtde(n.child("gMonoReten"), a.gMonoReten);
    Ler_gMonoRetCBS(n.child("gMonoRet"), a.gMonoRet);
    Ler_gpBioDiferencaCBS(n.child("gpBioDiferenca"), a.gpBioDiferenca);
}

void TDFeRTCXmlReader::Ler_gMonoPadraoCBSQtde(XmlNode n, TgMonoPadraoCBSQtde& a)
{
    if (!n) return;
    a.qBCMono = dec(n, "qBCMono");
    a.adRemCBS = dec(n, "adRemCBS");
    a.vCBSMono = dec(n, "vCBSMono");
}

void TDFeRTCXmlReader::Ler_gMonoRetenCBSQtde(XmlNode n, TgMonoRetenCBSQtde& a)
{
    if (!n) return;
    a.qBCMonoReten = dec(n, "qBCMonoReten");
    a.adRemCBSReten = dec(n, "adRemCBSReten");
    a.vCBSMonoReten = dec(n, "vCBSMonoReten");
}

void TDFeRTCXmlReader::Ler_gMonoRetCBS(XmlNode n, TgMonoRetCBS& a)
{
    if (!n) return;
    a.vCBSMonoRet = dec(n, "vCBSMonoRet");
}

void TDFeRTCXmlReader::Ler_gpBioDiferencaCBS(XmlNode n, TgpBioDiferencaCBS& a)
{
    if (!n) return;
    a.qBCBioComb = dec(n, "qBCBioComb");
    a.vCBSDiferenca = dec(n, "vCBSDiferenca");
}

// CBS counterpart of the value-based IBS reader; it shares Ler_gMonoRetCBS with the quantity form.
void TDFeRTCXmlReader::Ler_gCBSMonoAdValorem(XmlNode n, TgCBSMonoAdValorem& a)
{
    if (!n) return;
    Ler_gMonoPadraoCBSAliq(n.child("gMonoPadrao"), a.gMonoPadrao);
    Ler_gMonoRetenCBSAliq(n.child("gMonoReten"), a.gMonoReten);
    Ler_gMonoRetCBS(n.child("gMonoRet"), a.gMonoRet);
}

// CBS has one rate here, where the IBS version separates state from municipality.
void TDFeRTCXmlReader::Ler_gMonoPadraoCBSAliq(XmlNode n, TgMonoPadraoCBSAliq& a)
{
    if (!n) return;
    a.vBCMono = dec(n, "vBCMono");
    a.pAliqMonoCBS = dec(n, "pAliqMonoCBS");
    a.vCBSMono = dec(n, "vCBSMono");
}

void TDFeRTCXmlReader::Ler_gMonoRetenCBSAliq(XmlNode n, TgMonoRetenCBSAliq& a)
{
    if (!n) return;
    a.vBCMonoReten = dec(n, "vBCMonoReten");
    a.pAliqMonoReten = dec(n, "pAliqMonoReten");
    a.vCBSMonoReten = dec(n, "vCBSMonoReten");
}

void TDFeRTCXmlReader::Ler_gTransfCred(XmlNode n, TgTransfCred& a)
{
    if (!n) return;
    a.vIBS = dec(n, "vIBS");
    a.vCBS = dec(n, "vCBS");
}

// Once the group is present its competApur must be a valid month: ObterMes throws before vIBS and
// vCBS are assigned.
void TDFeRTCXmlReader::Ler_gAjusteCompet(XmlNode n, TgAjusteCompet& a)
{
    if (!n) return;
    a.competApur = ObterMes(n.child("competApur"));
    a.vIBS = dec(n, "vIBS");
    a.vCBS = dec(n, "vCBS");
}

void TDFeRTCXmlReader::Ler_gEstornoCred(XmlNode n, TgEstornoCred& a)
{
    if (!n) return;
    a.vIBSEstCred = dec(n, "vIBSEstCred");
    a.vCBSEstCred = dec(n, "vCBSEstCred");
}

// One base and one credit code apply to both taxes; the rate and amounts are then read separately
// for IBS and CBS.
void TDFeRTCXmlReader::Ler_gCredPresOper(XmlNode n, TgCredPresOper& a)
{
    if (!n) return;
    a.vBCCredPres = dec(n, "vBCCredPres");
    a.cCredPres = DFE_CODIGO(n, "cCredPres", DecodificarCCredPres);
    Ler_gIBSCredPres(n.child("gIBSCredPres"), a.gIBSCredPres);
    Ler_gCBSCredPres(n.child("gCBSCredPres"), a.gCBSCredPres);
}

void TDFeRTCXmlReader::Ler_gIBSCredPres(XmlNode n, TgIBSCBSCredPres& a)
{
    if (!n) return;
    a.pCredPres = dec(n, "pCredPres");
    a.vCredPres = dec(n, "vCredPres");
    a.vCredPresCondSus = dec(n, "vCredPresCondSus");
}

// The two credit groups have the same fields and target type, so this forwards to the IBS reader,
// which also handles a missing node. Should the layouts diverge, this needs a body of its own.
void TDFeRTCXmlReader::Ler_gCBSCredPres(XmlNode n, TgIBSCBSCredPres& a) { Ler_gIBSCredPres(n, a); }

void TDFeRTCXmlReader::Ler_gCredPresIBSZFM(XmlNode n, TCredPresIBSZFM& a)
{
    if (!n) return;
    a.competApur = ObterMes(n.child("competApur"));
    a.tpCredPresIBSZFM = DFE_CODIGO(n, "tpCredPresIBSZFM", DecodificarTpCredPresIBSZFM);
    a.vCredPresIBSZFM = dec(n, "vCredPresIBSZFM");
}

// Reads both a percentage rate (pIS) and a per-unit rate with its unit and quantity, without
// requiring either set or checking that only one is used. CSTIS is kept as text, not decoded
// against a table as the IBS/CBS CST is.
void TDFeRTCXmlReader::Ler_ISel(XmlNode n, TgIS& a)
{
    if (!n) return;
    a.CSTIS = txt(n, "CSTIS");
    a.cClassTribIS = txt(n, "cClassTribIS");
    a.vBCIS = dec(n, "vBCIS");
    a.pIS = dec(n, "pIS");
    a.adRemIS = dec(n, "adRemIS");
    a.uTrib = txt(n, "uTrib");
    a.qTrib = dec(n, "qTrib");
    a.vIS = dec(n, "vIS");
}

// Reads the document totals. Several element names repeat those of the item group (gIBSUF, gCBS,
// gTribSN) but hold different fields, so the Tot readers must be used here and not the item ones.
void TDFeRTCXmlReader::Ler_IBSCBSTot(XmlNode n, TIBSCBSTot& a)
{
    if (!n) return;
    a.vBCIBSCBS = dec(n, "vBCIBSCBS");
    Ler_gIBSTot(n.child("gIBS"), a.gIBS);
    Ler_gCBSTot(n.child("gCBS"), a.gCBS);
    Ler_gTribSNTot(n.child("gTribSN"), a.gTribSN);
    Ler_gMonoTot(n.child("gMono"), a.gMono);
    Ler_gEstornoCredTot(n.child("gEstornoCred"), a.gEstornoCred);
}

void TDFeRTCXmlReader::Ler_gIBSTot(XmlNode n, TgIBS& a)
{
    if (!n) return;
    // The element is gIBSUF while the field is gIBSUFTot; the string must stay as in the XML.
    Ler_gIBSUFTot(n.child("gIBSUF"), a.gIBSUFTot);
    Ler_gIBSMunTot(n.child("gIBSMun"), a.gIBSMunTot);
    a.vIBS = dec(n, "vIBS");
    a.vCredPres = dec(n, "vCredPres");
    a.vCredPresCondSus = dec(n, "vCredPresCondSus");
}

void TDFeRTCXmlReader::Ler_gIBSUFTot(XmlNode n, TgIBSUFTot& a)
{
    if (!n) return;
    a.vDif = dec(n, "vDif");
    a.vDevTrib = dec(n, "vDevTrib");
    a.vIBSUF = dec(n, "vIBSUF");
}

void TDFeRTCXmlReader::Ler_gIBSMunTot(XmlNode n, TgIBSMunTot& a)
{
    if (!n) return;
    a.vDif = dec(n, "vDif");
    a.vDevTrib = dec(n, "vDevTrib");
    a.vIBSMun = dec(n, "vIBSMun");
}

void TDFeRTCXmlReader::Ler_gCBSTot(XmlNode n, TgCBS& a)
{
    if (!n) return;
    a.vDif = dec(n, "vDif");
    a.vDevTrib = dec(n, "vDevTrib");
    a.vCBS = dec(n, "vCBS");
    a.vCredPres = dec(n, "vCredPres");
    a.vCredPresCondSus = dec(n, "vCredPresCondSus");
}

// Collects the single-phase totals as six flat amounts: standard, retained and previously
// retained, each for IBS and CBS.
void TDFeRTCXmlReader::Ler_gMonoTot(XmlNode n, TgMono& a)
{
    if (!n) return;
    a.vIBSMono = dec(n, "vIBSMono");
    a.vCBSMono = dec(n, "vCBSMono");
    a.vIBSMonoReten = dec(n, "vIBSMonoReten");
    a.vCBSMonoReten = dec(n, "vCBSMonoReten");
    a.vIBSMonoRet = dec(n, "vIBSMonoRet");
    a.vCBSMonoRet = dec(n, "vCBSMonoRet");
}

// The reversal total has the same two elements as the item group, so the item reader does the
// work.
void TDFeRTCXmlReader::Ler_gEstornoCredTot(XmlNode n, TgEstornoCred& a) { Ler_gEstornoCred(n, a); }

void TDFeRTCXmlReader::Ler_gTribSNTot(XmlNode n, TgTribSN& a)
{
    if (!n) return;
    a.vIBSSN = dec(n, "vIBSSN");
    a.vCBSSN = dec(n, "vCBSSN");
}

void TDFeRTCXmlReader::Ler_ISTot(XmlNode n, TISTot& a)
{
    if (!n) return;
    a.vIS = dec(n, "vIS");
}

void TDFeRTCXmlReader::Ler_gCompraGov(XmlNode n, TgCompraGov& a)
{
    if (!n) return;
    a.tpEnteGov = DFE_CODIGO(n, "tpEnteGov", DecodificarTpEnteGov);
    a.pRedutor = dec(n, "pRedutor");
    a.tpOperGov = DFE_CODIGO(n, "tpOperGov", DecodificarTpOperGov);
    // The list is emptied first, so reading again into the same object replaces the references
    // instead of doubling them. This runs only when the group is present; with the group missing,
    // old entries stay.
    a.refDFeAnt.Clear();
    for (XmlNode r : n.children("refDFeAnt")) a.refDFeAnt.New().refDFeChave = r.trimmedText();
}

// Differs from Ler_gCompraGov in its target: the same refDFeAnt elements go into the refDFe list,
// whose items hold the key in refDFeAnt rather than refDFeChave.
void TDFeRTCXmlReader::Ler_gCompraGovReduzido(XmlNode n, TgCompraGovReduzido& a)
{
    if (!n) return;
    a.tpEnteGov = DFE_CODIGO(n, "tpEnteGov", DecodificarTpEnteGov);
    a.pRedutor = dec(n, "pRedutor");
    a.tpOperGov = DFE_CODIGO(n, "tpOperGov", DecodificarTpOperGov);
    a.refDFe.Clear();
    for (XmlNode r : n.children("refDFeAnt")) a.refDFe.New().refDFeAnt = r.trimmedText();
}

void TDFeRTCXmlReader::Ler_gPagAntecipado(XmlNode n, TgPagAntecipado& a)
{
    if (!n) return;
    // One list entry per refNFe element, in document order and with duplicates kept. Entries are
    // appended to whatever the list already holds.
    for (XmlNode r : n.children("refNFe")) a.refNFe.New().refDFEChave = r.trimmedText();
}

// Fills the same list as Ler_gPagAntecipado but takes the keys from chDFePagAnt elements, so the
// caller chooses the reader by the layout it is parsing.
void TDFeRTCXmlReader::Ler_gPagAntecipadoIde(XmlNode n, TgPagAntecipado& a)
{
    if (!n) return;
    for (XmlNode r : n.children("chDFePagAnt")) a.refNFe.New().refDFEChave = r.trimmedText();
}

// Item-level form: one key and one item number, not a list.
void TDFeRTCXmlReader::Ler_gPagAntecipadoProd(XmlNode n, TgPagAntecipadoProd& a)
{
    if (!n) return;
    a.chDFePagAnt = txt(n, "chDFePagAnt");
    a.nItemPagAnt = inteiro(n, "nItemPagAnt");
}

void TDFeRTCXmlReader::Ler_DFeReferenciado(XmlNode n, TDFeReferenciado& a)
{
    if (!n) return;
    a.chaveAcesso = txt(n, "chaveAcesso");
    a.nItem = inteiro(n, "nItem");
}

// Flat amounts without rates, so none of the nested gIBSUF, gIBSMun or gCBS readers apply.
void TDFeRTCXmlReader::Ler_gIBSCBSSemProcJur(XmlNode n, TgIBSCBSSemProcJud& a)
{
    if (!n) return;
    a.vBC = dec(n, "vBC");
    a.vIBSUF = dec(n, "vIBSUF");
    a.vIBSMun = dec(n, "vIBSMun");
    a.vCBS = dec(n, "vCBS");
}

void TDFeRTCXmlReader::Ler_pgtoVinc(XmlNode n, TpgtoVinc& a)
{
    if (!n) return;
    auto pagamentos = n.children("pgto");
    // gPgto is tried only when there is no pgto at all; the two names are never mixed. With one
    // pgto and two gPgto elements, just the one pgto is read.
    if (pagamentos.empty()) pagamentos = n.children("gPgto");
    for (XmlNode p : pagamentos) Ler_pgto(p, a.pgto);
}

// Appends one payment to the list. nPag and idTransacao are attributes of the element, the other
// fields are child elements.
void TDFeRTCXmlReader::Ler_pgto(XmlNode n, TpgtoCollection& lista)
{
    if (!n) return;
    TpgtoCollectionItem& item = lista.New();
    std::string nPag = qv::xmlvalue::trim(n.attribute("nPag"));
    // Nine characters, sign included, keep the later std::stoi within a 32-bit int: the largest
    // value is 999999999. Ten characters are refused even when the number would fit, as with
    // "1234567890".
    bool inteiroValido = !nPag.empty() && nPag.size() <= 9;
    // Accepts digits, plus one sign in first position if something follows it. "+12" and "007"
    // pass, giving 12 and 7; "-", "1-2" and "1.0" fail.
    for (size_t i = 0; i < nPag.size() && inteiroValido; ++i)
        inteiroValido = (nPag[i] >= '0' && nPag[i] <= '9') || (i == 0 && (nPag[i] == '-' || nPag[i] == '+') && nPag.size() > 1);
    if (!inteiroValido) throw NumeroInvalido(nPag, "inteiro", CaminhoElemento(n, "nPag"), true);
    // The checks above leave no trailing text or overflow for std::stoi, which by itself would
    // accept "12abc" as 12.
    item.nPag = std::stoi(nPag);
    item.idTransacao = qv::xmlvalue::trim(n.attribute("idTransacao"));
    item.tpMeioPgto = txt(n, "tpMeioPgto");
    item.CNPJReceb = txt(n, "CNPJReceb");
    item.CNPJBasePSP = txt(n, "CNPJBasePSP");
}

} // namespace dfe
