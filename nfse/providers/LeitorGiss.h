// Giss 2.04: ABRASF 2.04 with ISO numeric country codes, a national-standard taxation group
// ("trib": "tribMun", "tribFed", "totTrib") and an IBS/CBS group inside "Valores", and the national
// key of the NFS-e beside it.
#pragma once

#include "FscNFSeXLeitorABRASFv2.h"

namespace nfse {

class TNFSeR_Giss204 : public TNFSeR_ABRASFv2 {
public:
    using TNFSeR_ABRASFv2::TNFSeR_ABRASFv2;
    std::string NomeClasse() const override { return "TNFSeR_Giss204"; }

protected:
    int LerCodigoPaisServico(qv::XmlNode no) override;
    int LerCodigoPaisTomador(qv::XmlNode no) override;
    void LerValores(qv::XmlNode no) override;
    bool LerXmlNfse(qv::XmlNode raiz) override;

    void LerTrib(qv::XmlNode valores);
    void LerTribMun(qv::XmlNode trib);
    void LerBM(qv::XmlNode tribMun);
    void LerExigSusp(qv::XmlNode tribMun);
    void LerTribFed(qv::XmlNode trib);
    void LerPisCofins(qv::XmlNode tribFed);
    void LerTotTrib(qv::XmlNode trib);
    void LerVTotTrib(qv::XmlNode totTrib);
    void LerPTotTrib(qv::XmlNode totTrib);
};

} // namespace nfse
