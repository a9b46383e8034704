// Governa: the authorised NFS-e with flat, abbreviated element names under "Nfse" (its items as
// "ItemNfse"), and the RPS "tcRps"/"tcInfRps" whose elements carry the prefix "ts". A text holding
// "tcRps" is an RPS; any other an NFS-e.
#pragma once

#include "FscNFSeXLeitorProprio.h"

namespace nfse {

class TNFSeR_Governa : public TNFSeRProprioXml {
public:
    using TNFSeRProprioXml::TNFSeRProprioXml;
    std::string NomeClasse() const override { return "TNFSeR_Governa"; }

protected:
    std::string_view TextoIdentificador() const override { return "tcRps"; }
    TtpXML IdentificarTipo(const std::string& arquivo) override;
    bool LerXmlNfse(qv::XmlNode raiz) override;
    bool LerXmlRps(qv::XmlNode raiz) override;

private:
    void LerItensRps(qv::XmlNode infRps);
};

} // namespace nfse
