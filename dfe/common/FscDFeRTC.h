// IBS/CBS/IS groups of the tax reform, shared by the NF-e and CT-e models. Every amount, base,
// rate and quantity is a double. Sub-groups are held by value and always exist; lists own their
// items; copying (or Assign) is deep.
#pragma once

#include "FscDFeConversao.h"
#include "FscObjectList.h"

#include <datetime.h>

#include <string>

namespace dfe {

// Assign relies on the struct's implicit copy assignment, so a newly added field is copied without
// further work. It replaces the whole content, including values that are zero or empty in the
// source, and assigning an object to itself is harmless. The macro is undefined at the end of the
// header.
#define DFE_ASSIGN(T) \
    void Assign(const T& s) { *this = s; }

// Numbers here start at zero and no presence flag is kept, so a group that was never filled looks
// the same as one filled with zeros. This holds for the groups below as well. TgDif, TgDevTrib and
// TgRed are shared by the UF, Mun and CBS value groups, so a field added to one appears in all
// three.
struct TgDif { double pDif = 0, vDif = 0; DFE_ASSIGN(TgDif) };
struct TgDevTrib { double pDevTrib = 0, vDevTrib = 0; DFE_ASSIGN(TgDevTrib) };
struct TgRed { double pRedAliq = 0, pAliqEfet = 0; DFE_ASSIGN(TgRed) };

struct TgALCZFMCBS {
    // This enum has no empty member, so an untouched group already encodes to "1" and cannot be
    // told from one where that option was chosen.
    TtpALCZFMCBS tpALCZFMCBS = TtpALCZFMCBS::tpALCZFMCBSnOpInd;
    std::string nProcSuframa;
    double pAliqEfetRegCBS = 0, vTribRegCBS = 0;
    DFE_ASSIGN(TgALCZFMCBS)
};

// Has the same layout as TgIBSMunValores but is a separate type, so the compiler stops a UF group
// from being assigned to a Mun group.
struct TgIBSUFValores { double pIBSUF = 0; TgDif gDif; TgDevTrib gDevTrib; TgRed gRed; double vIBSUF = 0; DFE_ASSIGN(TgIBSUFValores) };
struct TgIBSMunValores { double pIBSMun = 0; TgDif gDif; TgDevTrib gDevTrib; TgRed gRed; double vIBSMun = 0; DFE_ASSIGN(TgIBSMunValores) };
struct TgCBSValores {
    double pCBS = 0;
    TgDif gDif;
    TgDevTrib gDevTrib;
    TgRed gRed;
    double vCBS = 0;
    // Present for CBS only; the two IBS value groups have no counterpart.
    TgALCZFMCBS gALCZFMCBS;
    DFE_ASSIGN(TgCBSValores)
};

struct TgTribRegular {
    // The default encodes to an empty string, whereas cst000 encodes to "000", so an unset
    // situation stays distinct from the zero code.
    TCSTIBSCBS CSTReg = TCSTIBSCBS::cstNenhum;
    std::string cClassTribReg;
    double pAliqEfetRegIBSUF = 0, vTribRegIBSUF = 0, pAliqEfetRegIBSMun = 0, vTribRegIBSMun = 0,
           pAliqEfetRegCBS = 0, vTribRegCBS = 0;
    DFE_ASSIGN(TgTribRegular)
};

// Three pairs for UF, Mun and CBS, like those in TgTribRegular but without a situation or
// classification of their own.
struct TgTribCompraGov {
    double pAliqIBSUF = 0, vTribIBSUF = 0, pAliqIBSMun = 0, vTribIBSMun = 0, pAliqCBS = 0, vTribCBS = 0;
    DFE_ASSIGN(TgTribCompraGov)
};

struct TgIBSCBS {
    // vIBS is stored, not computed. Setting gIBSUF.vIBSUF to 1.00 and gIBSMun.vIBSMun to 0.50
    // leaves it at 0 until the caller writes 1.50.
    double vBC = 0, vIBS = 0;
    TgIBSUFValores gIBSUF;
    TgIBSMunValores gIBSMun;
    TgCBSValores gCBS;
    TgTribRegular gTribRegular;
    TgTribCompraGov gTribCompraGov;
    double vOperacIndiv = 0, vTornaIndiv = 0, vRedAjusteIndiv = 0, vRedSocialIndiv = 0;
    DFE_ASSIGN(TgIBSCBS)
};

// Single-phase taxation (fuels).
struct TgMonoPadraoIBSQtde { double qBCMono = 0, adRemIBS = 0, vIBSMono = 0; DFE_ASSIGN(TgMonoPadraoIBSQtde) };
struct TgMonoRetenIBSQtde { double qBCMonoReten = 0, adRemIBSReten = 0, vIBSMonoReten = 0; DFE_ASSIGN(TgMonoRetenIBSQtde) };
struct TgMonoRetIBS { double vIBSMonoRet = 0; DFE_ASSIGN(TgMonoRetIBS) };
struct TgpBioDiferencaIBS { double qBCBioComb = 0, vIBSDiferenca = 0; DFE_ASSIGN(TgpBioDiferencaIBS) };
// Splits the rate and amount into UF and Mun, unlike the CBS version, which has one pair. vIBSMono
// is a separate field that does not follow the two partial amounts.
struct TgMonoPadraoIBSAliq {
    double vBCMono = 0, pAliqMonoUF = 0, vIBSMonoUF = 0, pAliqMonoMun = 0, vIBSMonoMun = 0, vIBSMono = 0;
    DFE_ASSIGN(TgMonoPadraoIBSAliq)
};
// Has a single rate and amount, with no UF and Mun split as in TgMonoPadraoIBSAliq.
struct TgMonoRetenIBSAliq { double vBCMonoReten = 0, pAliqMonoReten = 0, vIBSMonoReten = 0; DFE_ASSIGN(TgMonoRetenIBSAliq) };
struct TgMonoPadraoCBSQtde { double qBCMono = 0, adRemCBS = 0, vCBSMono = 0; DFE_ASSIGN(TgMonoPadraoCBSQtde) };
struct TgMonoRetenCBSQtde { double qBCMonoReten = 0, adRemCBSReten = 0, vCBSMonoReten = 0; DFE_ASSIGN(TgMonoRetenCBSQtde) };
struct TgMonoRetCBS { double vCBSMonoRet = 0; DFE_ASSIGN(TgMonoRetCBS) };
struct TgpBioDiferencaCBS { double qBCBioComb = 0, vCBSDiferenca = 0; DFE_ASSIGN(TgpBioDiferencaCBS) };
struct TgMonoPadraoCBSAliq { double vBCMono = 0, pAliqMonoCBS = 0, vCBSMono = 0; DFE_ASSIGN(TgMonoPadraoCBSAliq) };
struct TgMonoRetenCBSAliq { double vBCMonoReten = 0, pAliqMonoReten = 0, vCBSMonoReten = 0; DFE_ASSIGN(TgMonoRetenCBSAliq) };

// The AdRem and AdValorem variants use the same four member names. The types of gMonoPadrao and
// gMonoReten differ between them, while gMonoRet and gpBioDiferenca share theirs.
struct TgIBSMonoAdRem { TgMonoPadraoIBSQtde gMonoPadrao; TgMonoRetenIBSQtde gMonoReten; TgMonoRetIBS gMonoRet; TgpBioDiferencaIBS gpBioDiferenca; DFE_ASSIGN(TgIBSMonoAdRem) };
struct TgIBSMonoAdValorem { TgMonoPadraoIBSAliq gMonoPadrao; TgMonoRetenIBSAliq gMonoReten; TgMonoRetIBS gMonoRet; TgpBioDiferencaIBS gpBioDiferenca; DFE_ASSIGN(TgIBSMonoAdValorem) };
struct TgCBSMonoAdRem { TgMonoPadraoCBSQtde gMonoPadrao; TgMonoRetenCBSQtde gMonoReten; TgMonoRetCBS gMonoRet; TgpBioDiferencaCBS gpBioDiferenca; DFE_ASSIGN(TgCBSMonoAdRem) };
struct TgCBSMonoAdValorem { TgMonoPadraoCBSAliq gMonoPadrao; TgMonoRetenCBSAliq gMonoReten; TgMonoRetCBS gMonoRet; TgpBioDiferencaCBS gpBioDiferenca; DFE_ASSIGN(TgCBSMonoAdValorem) };

// Holds the four variants side by side. Nothing here records which one applies, and filling one
// does not clear the others.
struct TgIBSCBSMono {
    TgIBSMonoAdRem gIBSMonoAdRem;
    TgIBSMonoAdValorem gIBSMonoAdValorem;
    TgCBSMonoAdRem gCBSMonoAdRem;
    TgCBSMonoAdValorem gCBSMonoAdValorem;
    // Item totals are plain fields; changing an amount in the groups above does not update them.
    double vTotIBSMonoItem = 0, vTotCBSMonoItem = 0;
    DFE_ASSIGN(TgIBSCBSMono)
};

// Credits and adjustments.
struct TgTransfCred { double vIBS = 0, vCBS = 0; DFE_ASSIGN(TgTransfCred) };
// competApur starts at 0 with no flag beside it, so a test for a missing period can look only at
// the value.
struct TgAjusteCompet { TDateTime competApur = 0; double vIBS = 0, vCBS = 0; DFE_ASSIGN(TgAjusteCompet) };
struct TgEstornoCred { double vIBSEstCred = 0, vCBSEstCred = 0; DFE_ASSIGN(TgEstornoCred) };
struct TgIBSCBSCredPres { double pCredPres = 0, vCredPres = 0, vCredPresCondSus = 0; DFE_ASSIGN(TgIBSCBSCredPres) };
// One base and one cCredPres serve both taxes, while rate and amounts are kept separately for IBS
// and CBS in two groups of the same type.
struct TgCredPresOper {
    double vBCCredPres = 0;
    TcCredPres cCredPres = TcCredPres::cpNenhum;
    TgIBSCBSCredPres gIBSCredPres;
    TgIBSCBSCredPres gCBSCredPres;
    DFE_ASSIGN(TgCredPresOper)
};
struct TCredPresIBSZFM {
    TDateTime competApur = 0;
    // tcpNenhum encodes to "" and tcpSemCredito to "0", so "not informed" and "no credit" must not
    // be swapped.
    TTpCredPresIBSZFM tpCredPresIBSZFM = TTpCredPresIBSZFM::tcpNenhum;
    double vCredPresIBSZFM = 0;
    DFE_ASSIGN(TCredPresIBSZFM)
};
struct TgIBSSN { double pIBSSN = 0, vIBSSN = 0; DFE_ASSIGN(TgIBSSN) };
struct TgCBSSN { double pCBSSN = 0, vCBSSN = 0; DFE_ASSIGN(TgCBSSN) };
// Item-level form with rates and amounts; TgTribSN below is the totals form and keeps amounts
// only.
struct TTribSN { TgIBSSN gIBSSN; TgCBSSN gCBSSN; DFE_ASSIGN(TTribSN) };

// Item group "IBSCBS".
struct TIBSCBS {
    TCSTIBSCBS CST = TCSTIBSCBS::cstNenhum;
    std::string cClassTrib;
    // Three states: tieNenhum encodes to "", tieSim to "1" and tieNao to "0". The default is
    // therefore not the same as an explicit no.
    TIndicadorEx indDoacao = TIndicadorEx::tieNenhum;
    TgIBSCBS gIBSCBS;
    // Exists next to gIBSCBS whatever CST holds; changing CST neither selects nor resets a group.
    TgIBSCBSMono gIBSCBSMono;
    TgTransfCred gTransfCred;
    TgAjusteCompet gAjusteCompet;
    TgEstornoCred gEstornoCred;
    TgCredPresOper gCredPresOper;
    TCredPresIBSZFM gCredPresIBSZFM;
    TTribSN gTribSN;
    DFE_ASSIGN(TIBSCBS)
};

// Selective tax "IS" (its situation is kept as text).
struct TgIS {
    // Being plain text, these fields accept any content and have no decoder to reject an unknown
    // code.
    std::string CSTIS, cClassTribIS;
    double vBCIS = 0, pIS = 0, adRemIS = 0;
    std::string uTrib;
    double qTrib = 0, vIS = 0;
    DFE_ASSIGN(TgIS)
};

// Totals.
struct TgIBSUFTot { double vDif = 0, vDevTrib = 0, vIBSUF = 0; DFE_ASSIGN(TgIBSUFTot) };
struct TgIBSMunTot { double vDif = 0, vDevTrib = 0, vIBSMun = 0; DFE_ASSIGN(TgIBSMunTot) };
// The UF and Mun totals stay in sub-groups, while TgCBS keeps its figures flat. vIBS is
// independent of both sub-totals.
struct TgIBS { TgIBSUFTot gIBSUFTot; TgIBSMunTot gIBSMunTot; double vIBS = 0, vCredPres = 0, vCredPresCondSus = 0; DFE_ASSIGN(TgIBS) };
struct TgCBS { double vDif = 0, vDevTrib = 0, vCBS = 0, vCredPres = 0, vCredPresCondSus = 0; DFE_ASSIGN(TgCBS) };
// Carries amounts for both taxes in the three single-phase cases, without the bases, quantities
// and rates of the item groups.
struct TgMono {
    double vIBSMono = 0, vCBSMono = 0, vIBSMonoReten = 0, vCBSMonoReten = 0, vIBSMonoRet = 0, vCBSMonoRet = 0;
    DFE_ASSIGN(TgMono)
};
struct TgTribSN { double vIBSSN = 0, vCBSSN = 0; DFE_ASSIGN(TgTribSN) };
// Has no adding method: the caller must sum the items and write the results. TgEstornoCred is the
// same type the items use, so a change to it affects both levels.
struct TIBSCBSTot {
    double vBCIBSCBS = 0;
    TgIBS gIBS;
    TgCBS gCBS;
    TgMono gMono;
    TgEstornoCred gEstornoCred;
    TgTribSN gTribSN;
    DFE_ASSIGN(TIBSCBSTot)
};
struct TISTot { double vIS = 0; DFE_ASSIGN(TISTot) };

// Document-level groups.
struct TDFErefCollectionItem { std::string refDFeChave; DFE_ASSIGN(TDFErefCollectionItem) };
using TDFErefCollection = TFscObjectList<TDFErefCollectionItem>;
// The list member refDFeAnt holds items whose text field is refDFeChave. In TgCompraGovReduzido
// the list is called refDFe and refDFeAnt is the text field of its items, so code cannot be moved
// between the two unchanged.
struct TgCompraGov {
    TtpEnteGov tpEnteGov = TtpEnteGov::tcgNenhum;
    double pRedutor = 0;
    TtpOperGov tpOperGov = TtpOperGov::togNenhum;
    TDFErefCollection refDFeAnt;
    DFE_ASSIGN(TgCompraGov)
};

struct TrefDFeAntCollectionItem { std::string refDFeAnt; DFE_ASSIGN(TrefDFeAntCollectionItem) };
using TrefDFeAntCollection = TFscObjectList<TrefDFeAntCollectionItem>;
// Shares the three scalar fields of TgCompraGov but uses another list type, so neither group can
// be assigned to the other.
struct TgCompraGovReduzido {
    TtpEnteGov tpEnteGov = TtpEnteGov::tcgNenhum;
    double pRedutor = 0;
    TtpOperGov tpOperGov = TtpOperGov::togNenhum;
    TrefDFeAntCollection refDFe;
    DFE_ASSIGN(TgCompraGovReduzido)
};

// The field is spelled refDFEChave, with a capital E, unlike refDFeChave in TDFErefCollectionItem.
struct TrefDFePagAntCollectionItem { std::string refDFEChave; DFE_ASSIGN(TrefDFePagAntCollectionItem) };
using TrefDFePagAntCollection = TFscObjectList<TrefDFePagAntCollectionItem>;
struct TgPagAntecipado { TrefDFePagAntCollection refNFe; DFE_ASSIGN(TgPagAntecipado) };

// nItemPagAnt starts at 0, which is the only sign that no item number was given.
struct TgPagAntecipadoProd { std::string chDFePagAnt; int nItemPagAnt = 0; DFE_ASSIGN(TgPagAntecipadoProd) };
struct TDFeReferenciado { std::string chaveAcesso; int nItem = 0; DFE_ASSIGN(TDFeReferenciado) };

struct TpgtoCollectionItem {
    // Identifiers are text, so leading zeros are preserved.
    std::string tpMeioPgto, CNPJReceb, CNPJBasePSP;
    int nPag = 0;
    std::string idTransacao;
    DFE_ASSIGN(TpgtoCollectionItem)
};
using TpgtoCollection = TFscObjectList<TpgtoCollectionItem>;
struct TpgtoVinc { TpgtoCollection pgto; DFE_ASSIGN(TpgtoVinc) };

// Keeps the base and the three amounts without rates, so the rates cannot be read back from this
// group.
struct TgIBSCBSSemProcJud { double vBC = 0, vIBSUF = 0, vIBSMun = 0, vCBS = 0; DFE_ASSIGN(TgIBSCBSSemProcJud) };

#undef DFE_ASSIGN

} // namespace dfe
