// SpeedGov: an ABRASF 1.00 NFS-e carrying, inside "InfNfse", the national DPS data ("DadosDPS"),
// the IBS/CBS recipient ("Destinatario"), the IBS/CBS control codes ("ControleIBSCBS") and the
// IBS/CBS amounts ("IBSCBS").
#pragma once

#include "FscNFSeXLeitorABRASFv1.h"

namespace nfse {

class TNFSeR_SpeedGov : public TNFSeR_ABRASFv1 {
public:
    using TNFSeR_ABRASFv1::TNFSeR_ABRASFv1;
    std::string NomeClasse() const override { return "TNFSeR_SpeedGov"; }

    // "YYYY-MM-DDTHH:MM:SS.mmm" taken apart by position (a missing time part counts as 0); an empty
    // text or one without a valid date raises EFscDFeException naming the element.
    static TDateTime DataHoraPorPosicao(const std::string& texto, std::string_view elemento);

protected:
    void LerInfNfse(qv::XmlNode no) override;
    void LerDestinatario(qv::XmlNode no) override;
    void LerDadosDPS(qv::XmlNode no);
    void LerControleIBSCBS(qv::XmlNode no);
    void LerTributosIBSCBS(qv::XmlNode no);
};

} // namespace nfse
