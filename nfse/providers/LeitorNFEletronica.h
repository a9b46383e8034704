// NFEletronica: the RPS is ABRASF 1.x, the authorised NFS-e a flat layout of its own (header "NF",
// totals, withholding rates, payment data, the two parties and the service items), told apart by
// its closing tag "</NFSE>".
#pragma once

#include "FscNFSeXLeitorABRASFv1.h"

namespace nfse {

class TNFSeR_NFEletronica : public TNFSeR_ABRASFv1 {
public:
    using TNFSeR_ABRASFv1::TNFSeR_ABRASFv1;
    std::string NomeClasse() const override { return "TNFSeR_NFEletronica"; }
    bool LerXmlNfse(qv::XmlNode raiz) override;

protected:
    // An NFS-e when the text holds "</NFSE>" (this letter case only).
    bool IdentificarNFSe(const std::string& xml) override;
    void LerNF(qv::XmlNode no);
    void LerTotais(qv::XmlNode no);
    void LerRetencao(qv::XmlNode no);
    void LerPrestadorProprio(qv::XmlNode no);
    void LerTomadorProprio(qv::XmlNode no);
    void LerItens(qv::XmlNode no);
};

} // namespace nfse
