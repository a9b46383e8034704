// Reader of one MDF-e (bare "MDFe" or the authorised "mdfeProc"/"MDFeProc") into a TMDFe.
//
// Elements are found by local name (namespaces ignored, letter case counts); an absent element
// reads as "" or 0 and an absent group leaves its part of the model alone. MDF-e codes never fail
// (unknown gives the table's first value); shared codes outside their table throw
// dfe::EFscException "Valor string inválido para <type>: <text>". A missing target, text,
// "infMDFe", "Id" or "versao" throws EFscMDFeException; malformed or hostile XML throws
// qv::XmlError; a bad date, version or "nNF" throws qv::XmlValueError.
#pragma once

#include "FscMDFeClass.h"

#include <FscDFeException.h>
#include <FscXmlReader.h>

namespace mdfe {

class EFscMDFeException : public dfe::EFscDFeException {
public:
    using dfe::EFscDFeException::EFscDFeException;
};

// Date and date-time text of the MDF-e documents: "YYYY-MM-DD" or "DD/MM/YYYY", optionally
// followed by "T" (or a blank) and "hh:mm:ss"; fraction, "Z" and UTC offset dropped, the clock
// time kept as written. 0 for "" or year 0000; qv::XmlValueError otherwise when invalid.
TDateTime LerDataHoraMDFe(std::string_view texto);

// The payment group of a manifest or event.
void LerInfPag(qv::XmlNode el, TinfPagCollectionItem& pag, bool prazosSoAPrazo);

class TMDFeXmlReader : public dfe::TFscXmlReader {
public:
    explicit TMDFeXmlReader(TMDFe* AMDFe) : FMDFe(AMDFe) {}

    bool LerXml() override;

    TMDFe* MDFe() const { return FMDFe; }

private:
    using Node = qv::XmlNode;
    void LerProtocolo(Node infProt);
    void LerIde(Node el);
    void LerEmit(Node el);
    void LerInfModal(Node el);
    void LerRodo(Node el);
    void LerVeiculo(Node el, TveicTracao& v);
    void LerInfANTT(Node el);
    void LerAereo(Node el);
    void LerAquav(Node el);
    void LerFerrov(Node el);
    void LerInfDoc(Node el);
    void LerSeg(Node infMDFe);
    void LerProdPred(Node el);
    void LerTot(Node el);

    TMDFe* FMDFe = nullptr;
};

} // namespace mdfe
