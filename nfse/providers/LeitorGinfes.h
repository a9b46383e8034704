// Ginfes: ABRASF 1.x with the NBS code and a foreign-trade group in the service, approximate-tax
// percentages and an IBS/CBS group in the values, and a foreign address of the customer.
#pragma once

#include "FscNFSeXLeitorABRASFv1.h"

namespace nfse {

class TNFSeR_Ginfes : public TNFSeR_ABRASFv1 {
public:
    using TNFSeR_ABRASFv1::TNFSeR_ABRASFv1;
    std::string NomeClasse() const override { return "TNFSeR_Ginfes"; }

protected:
    void LerServico(qv::XmlNode no) override;
    void LerValores(qv::XmlNode no) override;
    void LerTomadorServico(qv::XmlNode no) override;
    void LerComercioExterior(qv::XmlNode servico);
    void LerTrib(qv::XmlNode valores);
    void LerEnderecoExteriorTomador(qv::XmlNode tomador);
};

} // namespace nfse
