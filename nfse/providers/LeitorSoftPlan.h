// SoftPlan: flat camel-case documents under the root with one item list ("itensServico" /
// "itemServico"); a text holding "xmlNfpse" is the authorised NFS-e, any other the RPS.
#pragma once

#include "FscNFSeXLeitorProprio.h"

namespace nfse {

class TNFSeR_SoftPlan : public TNFSeRProprioXml {
public:
    using TNFSeRProprioXml::TNFSeRProprioXml;
    std::string NomeClasse() const override { return "TNFSeR_SoftPlan"; }

protected:
    std::string_view TextoIdentificador() const override { return "xmlNfpse"; }
    bool LerXmlNfse(qv::XmlNode raiz) override;
    bool LerXmlRps(qv::XmlNode raiz) override;

private:
    void LerItensServico(qv::XmlNode raiz);
};

} // namespace nfse
