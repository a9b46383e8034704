// RLZ 1.00: a flat NFS-e with a list of services ("servicos"/"servico"), a provider group and a
// taker group, all lower-case. Every text is read as that NFS-e; the document's kind of text is
// left as it was.
#pragma once

#include "FscNFSeXLeitorProprio.h"

namespace nfse {

class TEndereco;

class TNFSeR_RLZ : public TNFSeRProprioXml {
public:
    using TNFSeRProprioXml::TNFSeRProprioXml;
    std::string NomeClasse() const override { return "TNFSeR_RLZ"; }
    bool LerXml() override;

protected:
    std::string_view TextoIdentificador() const override { return {}; }
    bool LerXmlNfse(qv::XmlNode raiz) override;
    bool LerXmlRps(qv::XmlNode raiz) override { return LerXmlNfse(raiz); }

private:
    void LerServicos(qv::XmlNode raiz);
    void LerPrestador(qv::XmlNode raiz);
    void LerTomador(qv::XmlNode raiz);
    void LerParte(qv::XmlNode g, TEndereco& e, std::string& razao, std::string& inscricao, std::string& cpfCnpj);
};

} // namespace nfse
