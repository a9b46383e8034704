// Reader of one CT-e family document (CT-e, CT-e OS, simplified CT-e, GTV-e; layout 4.00), bare
// or wrapped with its authorisation protocol, into a TCTe.
//
// Elements are found by local name (namespaces ignored, letter case counts); an absent element
// reads as "" or 0 and an absent group is skipped. Every failure throws and leaves at once:
// EFscCTeException for a missing target, text, "infCte", "Id" or "versao"; qv::XmlError for
// text that is not well-formed (or declares entities, or is oversized); dfe::EFscException
// "Valor string inválido para <type>: <text>" for a code outside a strict table; and
// qv::XmlValueError for a malformed date, time or whole number.
#pragma once

#include "FscCTeClass.h"

#include <DFeRTCXmlReader.h>
#include <FscDFeException.h>

namespace cte {

class EFscCTeException : public dfe::EFscDFeException {
public:
    using dfe::EFscDFeException::EFscDFeException;
};

class TCTeXmlReader : public dfe::TDFeRTCXmlReader {
public:
    explicit TCTeXmlReader(TCTe* ACTe) : FCTe(ACTe) {}

    bool LerXml() override;

    TCTe* CTe() const { return FCTe; }

private:
    using Node = qv::XmlNode;

    void LerProtocolo(Node infProt);
    void LerInfCte(Node infCte);
    void LerIde(Node el);
    void LerCompl(Node el);
    void LerEmit(Node el);
    void LerRem(Node el);
    void LerExped(Node el);
    void LerReceb(Node el);
    void LerDest(Node el);
    void LerToma(Node el);
    void LerVPrest(Node el);
    void LerImp(Node el);
    void LerInfCteComp(Node infCte);
    void LerInfCteAnu(Node el);
    void LerAutXML(Node infCte);
    void LerInfRespTec(Node el);
    void LerDetGTV(Node el);
    void LerInfCTeSupl(Node el);

    // Content groups.
    void LerInfCTeNorm(Node el);
    void LerInfDoc(Node el);
    void LerDocAnt(Node el);
    void LerRodo(Node el, TRodo& rodo);
    void LerRodoOS(Node el);
    void LerAereo(Node el, TAereo& aereo);
    void LerAquav(Node el, TAquav& aquav);
    void LerFerrov(Node el);
    void LerDuto(Node el);
    void LerMultimodal(Node el);
    void LerInfCarga(Node el, TInfCarga& carga);
    void LerInfNFe(Node pai, TInfNFeCollection& lista);
    void LerCobr(Node el);
    void LerInfCteSub(Node el, TInfCteSub& sub);
    template <class Doc>
    void LerUnidades(Node docEl, Doc& doc);
    void LerDet(Node infCte);
    void LerTotal(Node el);

    TCTe* FCTe = nullptr;
};

} // namespace cte
