// eGoverneISS: elements with the prefix "eis"; an NFS-e yields only its link, an RPS is a flat
// list of elements with the customer's group.
#pragma once

#include "FscNFSeXLeitorProprio.h"

namespace nfse {

class TNFSeR_eGoverneISS : public TNFSeRProprioXml {
public:
    using TNFSeRProprioXml::TNFSeRProprioXml;
    std::string NomeClasse() const override { return "TNFSeR_eGoverneISS"; }

protected:
    std::string_view TextoIdentificador() const override { return "eis:NotaFiscal"; }
    bool LerXmlNfse(qv::XmlNode) override
    {
        LerCampoLink();
        return true;
    }
    bool LerXmlRps(qv::XmlNode raiz) override;
    void LerDadosTomador(qv::XmlNode no);
};

} // namespace nfse
