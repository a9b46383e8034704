// Conam: a layout of numbered records; the note is a "Reg20Item" (short names such as "NumNf",
// "VlNFS", "RazSocTom") with its federal taxes in "Reg30"/"Reg30Item". Dates in the Brazilian
// regional form.
#pragma once

#include "FscNFSeXLeitorProprio.h"

namespace nfse {

class TNFSeR_Conam : public TNFSeRProprioXml {
public:
    using TNFSeRProprioXml::TNFSeRProprioXml;
    std::string NomeClasse() const override { return "TNFSeR_Conam"; }

protected:
    std::string_view TextoIdentificador() const override { return "Reg20Item"; }
    bool LerXmlNfse(qv::XmlNode raiz) override;
    bool LerXmlRps(qv::XmlNode) override { return true; }
    void LerReg30(qv::XmlNode registro);
};

} // namespace nfse
