// Agili: the municipal layout with "DeclaracaoPrestacaoServico" and a list of service items,
// negative codes for its coded fields (the provider's conversions).
#pragma once

#include "FscNFSeXLeitorProprio.h"

namespace nfse {

class TEndereco;

class TNFSeR_Agili : public TNFSeRProprioXml {
public:
    using TNFSeRProprioXml::TNFSeRProprioXml;
    std::string NomeClasse() const override { return "TNFSeR_Agili"; }

protected:
    std::string_view TextoIdentificador() const override { return "Nfse"; }
    bool LerXmlNfse(qv::XmlNode raiz) override;
    bool LerXmlRps(qv::XmlNode raiz) override;

    void LerSituacaoNfse(qv::XmlNode no);
    void LerIdentificacaoOrgaoGerador(qv::XmlNode no);
    void LerDadosPrestador(qv::XmlNode no);
    void LerInfDeclaracaoPrestacaoServico(qv::XmlNode declaracao);
    void LerIdentificacaoPrestador(qv::XmlNode no);
    void LerRps(qv::XmlNode no);
    void LerDadosTomador(qv::XmlNode no);
    // The "Endereco" group of the provider (country code as a number kind, country name read) or
    // of the taker (country code a strict whole number, no country name).
    void LerEndereco(qv::XmlNode no, TEndereco& destino, bool prestador);
    void LerListaServico(qv::XmlNode no);
    void LerMunicipioIncidencia(qv::XmlNode no);

private:
    std::string FpCodCNAE, FpCodLCServ;
};

} // namespace nfse
