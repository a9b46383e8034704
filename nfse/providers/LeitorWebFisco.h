// WebFisco (and its sub-families Facundo, FGMaiss, PriMax and Sam, which read alike): a flat XML,
// every datum a direct child of the root under a short lower-case name; numbered elements for the
// installments ("nfenumfatura1" ...) and the RPS items ("item1" ...).
#pragma once

#include "FscNFSeXLeitorProprio.h"

namespace nfse {

class TNFSeR_WebFisco : public TNFSeRProprioXml {
public:
    using TNFSeRProprioXml::TNFSeRProprioXml;
    std::string NomeClasse() const override { return "TNFSeR_WebFisco"; }

protected:
    std::string_view TextoIdentificador() const override { return "Nfe"; }
    bool LerXmlNfse(qv::XmlNode raiz) override;
    bool LerXmlRps(qv::XmlNode raiz) override;
};

} // namespace nfse
