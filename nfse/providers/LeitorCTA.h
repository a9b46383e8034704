// CTA 2.00 and CTAConsult: layouts whose readers take nothing from the note but its link, built
// from the city's link settings; an RPS text reads as nothing.
#pragma once

#include "FscNFSeXLeitorProprio.h"

namespace nfse {

class TNFSeR_CTA200 : public TNFSeRProprioXml {
public:
    using TNFSeRProprioXml::TNFSeRProprioXml;
    std::string NomeClasse() const override { return "TNFSeR_CTA200"; }

protected:
    std::string_view TextoIdentificador() const override { return "NOTA"; }
    bool LerXmlNfse(qv::XmlNode raiz) override
    {
        if (raiz) LerCampoLink();
        return true;
    }
    bool LerXmlRps(qv::XmlNode) override { return true; }
};

class TNFSeR_CTAConsult : public TNFSeR_CTA200 {
public:
    using TNFSeR_CTA200::TNFSeR_CTA200;
    std::string NomeClasse() const override { return "TNFSeR_CTAConsult"; }
};

} // namespace nfse
