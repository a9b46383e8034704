// ISSDSF 1.00 (also ISSCampinas 1.00, and Siat): a flat layout where every field of the note is a
// direct child of one element ("NumeroNota", "RazaoSocialPrestador", "CidadeTomador" ...), with the
// lists "Itens" and "Deducoes". City codes are the municipal system's and go through the municipal
// code table.
#pragma once

#include "FscNFSeXLeitorProprio.h"

namespace nfse {

class TNFSeR_ISSDSF : public TNFSeRProprioXml {
public:
    using TNFSeRProprioXml::TNFSeRProprioXml;
    std::string NomeClasse() const override { return "TNFSeR_ISSDSF"; }

protected:
    std::string_view TextoIdentificador() const override { return "NumeroNota"; }
    TtpXML IdentificarTipo(const std::string& arquivo) override;
    bool LerXmlNfse(qv::XmlNode raiz) override;
    bool LerXmlRps(qv::XmlNode raiz) override;
    void LerDeducoes(qv::XmlNode no);
    void LerItens(qv::XmlNode no);
};

// ISSCampinas 1.00 reads exactly as ISSDSF.
class TNFSeR_ISSCampinas : public TNFSeR_ISSDSF {
public:
    using TNFSeR_ISSDSF::TNFSeR_ISSDSF;
    std::string NomeClasse() const override { return "TNFSeR_ISSCampinas"; }
};

} // namespace nfse
