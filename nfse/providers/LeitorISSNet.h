// ISSNet: the three readers clean the text before parsing (usual namespace prefixes off the tags,
// line breaks and some entities removed, "br" tags made separators); the own interface also takes
// the city and postal codes of the works and event addresses from "endNac" and the country of the
// foreign ones.
#pragma once

#include "FscNFSeXLeitorABRASFv1.h"
#include "FscNFSeXLeitorABRASFv2.h"
#include "FscNFSeXLeitorPadraoNacional.h"

namespace nfse {

// The clean-up the three readers share, each step one pass over the text.
std::string LimparQuebrasISSNet(std::string xml);

class TNFSeR_ISSNet : public TNFSeR_ABRASFv1 {
public:
    using TNFSeR_ABRASFv1::TNFSeR_ABRASFv1;
    std::string NomeClasse() const override { return "TNFSeR_ISSNet"; }

protected:
    std::string NormatizarXml(std::string xml) override;
};

class TNFSeR_ISSNet204 : public TNFSeR_ABRASFv2 {
public:
    using TNFSeR_ABRASFv2::TNFSeR_ABRASFv2;
    std::string NomeClasse() const override { return "TNFSeR_ISSNet204"; }

protected:
    std::string NormatizarXml(std::string xml) override;
};

class TNFSeR_ISSNetAPIPropria : public TNFSeR_PadraoNacional {
public:
    using TNFSeR_PadraoNacional::TNFSeR_PadraoNacional;
    std::string NomeClasse() const override { return "TNFSeR_ISSNetAPIPropria"; }

protected:
    std::string NormatizarXml(std::string xml) override;
    void LerEnderecoObra(qv::XmlNode no) override;
    void LerEnderecoExteriorObra(qv::XmlNode no) override;
    void LerEnderecoEvento(qv::XmlNode no) override;
    void LerEnderecoExteriorEvento(qv::XmlNode no) override;
};

} // namespace nfse
