// Prescon: the NFS-e as XML (although the provider declares JSON for its receipts and notes):
// header "NfeCabecario" (or "NfeCabecalho"), "DadosPrestador", "DadosTomador", "DetalhesServico"
// and "Totais" under the root. Every text is taken as an NFS-e.
#pragma once

#include "FscNFSeXLeitorProprio.h"

namespace nfse {

class TNFSeR_Prescon : public TNFSeRProprioXml {
public:
    using TNFSeRProprioXml::TNFSeRProprioXml;
    std::string NomeClasse() const override { return "TNFSeR_Prescon"; }

protected:
    std::string_view TextoIdentificador() const override { return {}; }
    TtpXML IdentificarTipo(const std::string&) override { return TtpXML::txmlNFSe; }
    bool LerXmlNfse(qv::XmlNode raiz) override;
    bool LerXmlRps(qv::XmlNode) override { return true; }

private:
    void LerDadosPrestador(qv::XmlNode raiz);
    void LerDadosTomador(qv::XmlNode raiz);
    void LerEnderecoObra(qv::XmlNode raiz);
    void LerDetalhesServico(qv::XmlNode raiz);
    void LerTotais(qv::XmlNode raiz);
};

} // namespace nfse
