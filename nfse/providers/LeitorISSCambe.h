// ISSCambe: the mirror ("EspelhoXML") of an authorised NFS-e in a "ListaDadosNFSeInfo" answer; the
// layout has no RPS reading. A text holding "DadosNFSe" is an NFS-e.
#pragma once

#include "FscNFSeXLeitorProprio.h"

namespace nfse {

class TNFSeR_ISSCambe : public TNFSeRProprioXml {
public:
    using TNFSeRProprioXml::TNFSeRProprioXml;
    std::string NomeClasse() const override { return "TNFSeR_ISSCambe"; }

protected:
    std::string_view TextoIdentificador() const override { return "DadosNFSe"; }
    bool LerXmlNfse(qv::XmlNode raiz) override;
    bool LerXmlRps(qv::XmlNode) override { return true; }

private:
    void LerIdentificacaoNFSe(qv::XmlNode no);
    void LerCompetencia(qv::XmlNode grupo);
    void LerSubstituicaoNFSe(qv::XmlNode no);
    void LerDadosNFSe(qv::XmlNode no);
    void LerDadosPrestador(qv::XmlNode no);
    void LerDadosTomador(qv::XmlNode no);
    void LerDemaisDados(qv::XmlNode no);
};

} // namespace nfse
