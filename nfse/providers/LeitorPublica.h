// Publica: ABRASF 1.x with instalments of a payment condition (NFS-e and RPS) and a construction
// group with the kind of work, the site's full address and the property registration.
#pragma once

#include "FscNFSeXLeitorABRASFv1.h"

namespace nfse {

class TNFSeR_Publica : public TNFSeR_ABRASFv1 {
public:
    using TNFSeR_ABRASFv1::TNFSeR_ABRASFv1;
    std::string NomeClasse() const override { return "TNFSeR_Publica"; }

protected:
    void LerInfNfse(qv::XmlNode no) override;
    void LerConstrucaoCivil(qv::XmlNode no) override;
    void LerCondicaoPagamento(qv::XmlNode no) override;
};

} // namespace nfse
