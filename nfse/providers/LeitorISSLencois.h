// ISSLencois: the authorised NFS-e (elements under the root, groups "Prestador", "PAS", "Tomador",
// "Cancelamento", "Informacoes") and the RPS that was sent ("PASNF"). A text holding "PASNF" is the
// RPS; any other the NFS-e.
#pragma once

#include "FscNFSeXLeitorProprio.h"

namespace nfse {

class TNFSeR_ISSLencois : public TNFSeRProprioXml {
public:
    using TNFSeRProprioXml::TNFSeRProprioXml;
    std::string NomeClasse() const override { return "TNFSeR_ISSLencois"; }

protected:
    std::string_view TextoIdentificador() const override { return "PASNF"; }
    TtpXML IdentificarTipo(const std::string& arquivo) override;
    bool LerXmlNfse(qv::XmlNode raiz) override;
    bool LerXmlRps(qv::XmlNode raiz) override;

private:
    void LerPrestador(qv::XmlNode raiz);
    void LerAtividade(qv::XmlNode prestador);
    void LerPAS(qv::XmlNode raiz);
    void LerTomador(qv::XmlNode raiz);
    void LerCancelamento(qv::XmlNode raiz);
    void LerInformacoes(qv::XmlNode raiz, std::string_view grupo, std::string_view elemento);
    void LerPASNF(qv::XmlNode raiz);
    void LerTomadorRps(qv::XmlNode raiz);
    void LerEnderecoTomadorRps(qv::XmlNode tomador);
    void LerRecolhimentoFora(qv::XmlNode raiz);
};

} // namespace nfse
