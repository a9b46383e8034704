// Siappa: the authorised NFS-e as a register of upper-case "NFS_E_" elements ("cabecalho" and
// "Detalhes_NFS_e"/"Reg_NFS_E" under the root). A text without "NFS_E_XML" is no NFS-e: nothing is
// read and the read answers false.
#pragma once

#include "FscNFSeXLeitorProprio.h"

namespace nfse {

class TNFSeR_Siappa : public TNFSeRProprioXml {
public:
    using TNFSeRProprioXml::TNFSeRProprioXml;
    std::string NomeClasse() const override { return "TNFSeR_Siappa"; }

protected:
    std::string_view TextoIdentificador() const override { return "NFS_E_XML"; }
    bool LerXmlNfse(qv::XmlNode raiz) override;
    bool LerXmlRps(qv::XmlNode) override { return false; }

private:
    void LerTomador(qv::XmlNode reg);
};

} // namespace nfse
