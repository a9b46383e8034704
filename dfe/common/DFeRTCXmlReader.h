// Reader of the IBS/CBS/IS groups into the classes of FscDFeRTC.h, the common base of the NF-e
// and CT-e readers. Every reader takes the group element (possibly missing: then it does
// nothing) and the object to fill. Code elements outside their table throw EFscException;
// "competApur" must be a valid "YYYY-MM"; a "pgto" needs an integer "nPag" attribute.
#pragma once

#include "FscDFeRTC.h"
#include "FscXmlReader.h"

namespace dfe {

// Stateless as declared here: it adds methods but no data members, so one instance can read any
// number of groups and what differs between calls is only the node and the target. All methods are
// public and non-virtual, so a derived reader reuses them by calling them, and redefining one does
// not change what the others here call. A target is filled in place and belongs to the caller.
class TDFeRTCXmlReader : public TFscXmlReader {
public:
    using Node = qv::XmlNode;

    // From here to Ler_gIBSCBSSemProcJur come the entry points: no other method of this class
    // calls them, so derived readers pick the ones their layout contains and find the group
    // element themselves.
    void Ler_IBSCBS(Node ANode, TIBSCBS& alvo);
    void Ler_ISel(Node ANode, TgIS& alvo);
    void Ler_IBSCBSTot(Node ANode, TIBSCBSTot& alvo);
    void Ler_ISTot(Node ANode, TISTot& alvo);
    void Ler_gCompraGov(Node ANode, TgCompraGov& alvo);
    // Takes its own target type; not interchangeable with Ler_gCompraGov although the element
    // names match.
    void Ler_gCompraGovReduzido(Node ANode, TgCompraGovReduzido& alvo);
    void Ler_gPagAntecipado(Node ANode, TgPagAntecipado& alvo);
    // Same target as Ler_gPagAntecipado, but the keys come from chDFePagAnt instead of refNFe
    // elements.
    void Ler_gPagAntecipadoIde(Node ANode, TgPagAntecipado& alvo);
    void Ler_pgtoVinc(Node ANode, TpgtoVinc& alvo);
    void Ler_DFeReferenciado(Node ANode, TDFeReferenciado& alvo);
    void Ler_gPagAntecipadoProd(Node ANode, TgPagAntecipadoProd& alvo);
    void Ler_gIBSCBSSemProcJur(Node ANode, TgIBSCBSSemProcJud& alvo);

    // The methods from here on are reached through the entry points above. Calling one directly
    // works too, given the subgroup element itself and not its parent.
    void Ler_gIBSCBS(Node ANode, TgIBSCBS& alvo);
    void Ler_gTribSN(Node ANode, TTribSN& alvo);
    void Ler_gIBSSN(Node ANode, TgIBSSN& alvo);
    void Ler_gCBSSN(Node ANode, TgCBSSN& alvo);
    void Ler_gIBSUF(Node ANode, TgIBSUFValores& alvo);
    void Ler_gIBSMun(Node ANode, TgIBSMunValores& alvo);
    void Ler_gCBS(Node ANode, TgCBSValores& alvo);
    void Ler_gDif(Node ANode, TgDif& alvo);
    void Ler_gDevTrib(Node ANode, TgDevTrib& alvo);
    void Ler_gRed(Node ANode, TgRed& alvo);
    void Ler_gTribRegular(Node ANode, TgTribRegular& alvo);
    void Ler_gTribCompraGov(Node ANode, TgTribCompraGov& alvo);
    void Ler_gEstornoCred(Node ANode, TgEstornoCred& alvo);
    void Ler_gALCZFMCBS(Node ANode, TgALCZFMCBS& alvo);
    void Ler_gIBSCBSMono(Node ANode, TgIBSCBSMono& alvo);
    void Ler_gIBSMonoAdRem(Node ANode, TgIBSMonoAdRem& alvo);
    void Ler_gMonoPadraoIBSQtde(Node ANode, TgMonoPadraoIBSQtde& alvo);
    void Ler_gMonoRetenIBSQtde(Node ANode, TgMonoRetenIBSQtde& alvo);
    // Shared by the AdRem and AdValorem IBS groups; Ler_gMonoRetCBS does the same for CBS.
    void Ler_gMonoRetIBS(Node ANode, TgMonoRetIBS& alvo);
    void Ler_gpBioDiferencaIBS(Node ANode, TgpBioDiferencaIBS& alvo);
    void Ler_gIBSMonoAdValorem(Node ANode, TgIBSMonoAdValorem& alvo);
    void Ler_gMonoPadraoIBSAliq(Node ANode, TgMonoPadraoIBSAliq& alvo);
    void Ler_gMonoRetenIBSAliq(Node ANode, TgMonoRetenIBSAliq& alvo);
    void Ler_gCBSMonoAdRem(Node ANode, TgCBSMonoAdRem& alvo);
    void Ler_gMonoPadraoCBSQtde(Node ANode, TgMonoPadraoCBSQtde& alvo);
    void Ler_gMonoRetenCBSQtde(Node ANode, TgMonoRetenCBSQtde& alvo);
    void Ler_gMonoRetCBS(Node ANode, TgMonoRetCBS& alvo);
    void Ler_gpBioDiferencaCBS(Node ANode, TgpBioDiferencaCBS& alvo);
    void Ler_gCBSMonoAdValorem(Node ANode, TgCBSMonoAdValorem& alvo);
    void Ler_gMonoPadraoCBSAliq(Node ANode, TgMonoPadraoCBSAliq& alvo);
    void Ler_gMonoRetenCBSAliq(Node ANode, TgMonoRetenCBSAliq& alvo);
    void Ler_gTransfCred(Node ANode, TgTransfCred& alvo);
    void Ler_gCredPresIBSZFM(Node ANode, TCredPresIBSZFM& alvo);
    void Ler_gAjusteCompet(Node ANode, TgAjusteCompet& alvo);
    void Ler_gCredPresOper(Node ANode, TgCredPresOper& alvo);
    void Ler_gIBSCredPres(Node ANode, TgIBSCBSCredPres& alvo);
    void Ler_gCBSCredPres(Node ANode, TgIBSCBSCredPres& alvo);
    // The Tot readers serve the totals group, where an element may carry the name of an item group
    // but other fields.
    void Ler_gIBSTot(Node ANode, TgIBS& alvo);
    void Ler_gIBSUFTot(Node ANode, TgIBSUFTot& alvo);
    void Ler_gIBSMunTot(Node ANode, TgIBSMunTot& alvo);
    void Ler_gCBSTot(Node ANode, TgCBS& alvo);
    void Ler_gEstornoCredTot(Node ANode, TgEstornoCred& alvo);
    void Ler_gTribSNTot(Node ANode, TgTribSN& alvo);
    void Ler_gMonoTot(Node ANode, TgMono& alvo);
    // Takes the list rather than an item, because it adds the entry itself, one per call.
    void Ler_pgto(Node ANode, TpgtoCollection& lista);

    // "YYYY-MM" as the first day of that month (qv::XmlValueError when invalid or missing).
    static TDateTime ObterMes(Node el);
};

} // namespace dfe
