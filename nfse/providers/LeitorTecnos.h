// Tecnos 2.01: the construction-work group with the site address, and an authorised NFS-e whose
// Simples Nacional option means the opposite of the ABRASF 2 one (an RPS keeps it as written).
#pragma once

#include "FscNFSeXLeitorABRASFv2.h"

namespace nfse {

class TNFSeR_Tecnos201 : public TNFSeR_ABRASFv2 {
public:
    using TNFSeR_ABRASFv2::TNFSeR_ABRASFv2;
    std::string NomeClasse() const override { return "TNFSeR_Tecnos201"; }

protected:
    void LerConstrucaoCivil(qv::XmlNode no) override;
    bool LerXmlNfse(qv::XmlNode raiz) override;
};

} // namespace nfse
