// Giap 1.00 (and Balker and Intertec, which read the same layout): one "notaFiscal" with the
// provider, the place of service, the taker and one service item; NFS-e and RPS read alike.
#pragma once

#include "FscNFSeXLeitorProprio.h"

namespace nfse {

class TNFSeR_Giap : public TNFSeRProprioXml {
public:
    using TNFSeRProprioXml::TNFSeRProprioXml;
    std::string NomeClasse() const override { return "TNFSeR_Giap"; }

protected:
    std::string_view TextoIdentificador() const override { return "notaFiscal"; }
    bool LerXmlNfse(qv::XmlNode raiz) override;
    bool LerXmlRps(qv::XmlNode raiz) override { return LerXmlNfse(raiz); }

    void LerDadosPrestador(qv::XmlNode raiz);
    void LerDadosServico(qv::XmlNode raiz);
    void LerDadosTomador(qv::XmlNode raiz);
    void LerDetalheServico(qv::XmlNode raiz);
    void LerItem(qv::XmlNode detalhe);
};

} // namespace nfse
