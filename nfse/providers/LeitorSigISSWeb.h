// SigISSWeb: flat lists of lower-case elements under the root for the RPS and the authorised
// NFS-e (a text holding "<numero_nf>"); the NFS-e writes its amounts as digits whose last two are
// the cents, the RPS as decimal numbers.
#pragma once

#include "FscNFSeXLeitorProprio.h"

namespace nfse {

class TNFSeR_SigISSWeb : public TNFSeRProprioXml {
public:
    using TNFSeRProprioXml::TNFSeRProprioXml;
    std::string NomeClasse() const override { return "TNFSeR_SigISSWeb"; }

protected:
    std::string_view TextoIdentificador() const override { return "<numero_nf>"; }
    bool LerXmlNfse(qv::XmlNode raiz) override;
    bool LerXmlRps(qv::XmlNode raiz) override;

private:
    // The customer's party, common to both documents, with its kind from "exterior_dest".
    void LerTomador(qv::XmlNode raiz);
    // The federal taxes; `valor` reads an amount of the document.
    template <class Valor>
    void LerTributosFederais(qv::XmlNode raiz, Valor valor);
    void LerConstrucaoCivil(qv::XmlNode raiz);
    void LerIntermediario(qv::XmlNode raiz);
};

} // namespace nfse
