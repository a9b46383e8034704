// Simple: the authorised NFS-e as a flat list of elements named with a type letter ("sContribuinte",
// "iNota", "nValorTotal", "dDataEmissao"), the customer group "tTomador" and the item list "tItens".
// A text holding "Nota" is an NFS-e; any other reads nothing.
#pragma once

#include "FscNFSeXLeitorProprio.h"

namespace nfse {

class TNFSeR_Simple : public TNFSeRProprioXml {
public:
    using TNFSeRProprioXml::TNFSeRProprioXml;
    std::string NomeClasse() const override { return "TNFSeR_Simple"; }

protected:
    std::string_view TextoIdentificador() const override { return "Nota"; }
    bool LerXmlNfse(qv::XmlNode raiz) override;
    bool LerXmlRps(qv::XmlNode) override { return true; }

private:
    void LerTomador(qv::XmlNode raiz);
    void LerItens(qv::XmlNode raiz);
    void LerItensServico(qv::XmlNode itens);
};

} // namespace nfse
