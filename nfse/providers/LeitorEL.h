// EL 1.00: an NFS-e or RPS with the groups "DadosPrestador", "DadosTomador", "Servicos" and
// "Valores". (EL 2.04 reads ABRASF 2, EL's own interface the national layout.)
#pragma once

#include "FscNFSeXLeitorProprio.h"

namespace nfse {

class TEndereco;

class TNFSeR_EL : public TNFSeRProprioXml {
public:
    using TNFSeRProprioXml::TNFSeRProprioXml;
    std::string NomeClasse() const override { return "TNFSeR_EL"; }

protected:
    std::string_view TextoIdentificador() const override { return "<Nfse"; }
    bool LerXmlNfse(qv::XmlNode raiz) override;
    bool LerXmlRps(qv::XmlNode raiz) override;

    void LerCabecalho(qv::XmlNode no);   // "Id", "DataEmissao", "Observacao", "Status", "IssRetido"
    void LerIdentificacaoNfse(qv::XmlNode no);
    void LerIdentificacaoRps(qv::XmlNode no);
    void LerDadosPrestador(qv::XmlNode no);
    void LerDadosTomador(qv::XmlNode no);
    void LerEndereco(qv::XmlNode no, TEndereco& destino);
    void LerServicos(qv::XmlNode no);
    void LerValores(qv::XmlNode no);
    void LerObservacao(qv::XmlNode no);
};

} // namespace nfse
