// Reader of the ABRASF 1.x layouts (NFS-e: Nfse/InfNfse, possibly inside tcCompNfse; RPS: InfRps).
// Municipal readers of the provider families derive from it and replace single group readers, so
// the virtual operations and their order are part of the contract.
#pragma once

#include "FscNFSeXLeitor.h"

namespace nfse {

class TEndereco;

class TNFSeR_ABRASFv1 : public TNFSeRClass {
public:
    using TNFSeRClass::TNFSeRClass;
    std::string NomeClasse() const override { return "TNFSeR_ABRASFv1"; }
    bool LerXml() override;
    virtual bool LerXmlNfse(qv::XmlNode raiz);

protected:
    virtual TDateTime LerDataHoraCancelamento(qv::XmlNode no);
    virtual TDateTime LerDataHoraConfirmacao(qv::XmlNode no);
    virtual TDateTime LerDataEmissao(qv::XmlNode no);
    virtual TDateTime LerDataEmissaoRps(qv::XmlNode no);
    virtual TDateTime LerCompetencia(qv::XmlNode no);
    virtual void LerInfNfse(qv::XmlNode no);
    virtual void LerServico(qv::XmlNode no);
    virtual void LerValores(qv::XmlNode no);
    virtual void LerTomadorServico(qv::XmlNode no);
    virtual void LerConstrucaoCivil(qv::XmlNode no);
    virtual void LerEventos(qv::XmlNode) {}
    virtual void LerCondicaoPagamento(qv::XmlNode) {}
    virtual void LerDestinatario(qv::XmlNode) {}
    virtual void LerOutrosGrupos(qv::XmlNode) {}
    virtual bool LerXmlRps(qv::XmlNode raiz);

    void LerNfseCancelamento(qv::XmlNode no);
    void LerConfirmacao(qv::XmlNode no);
    void LerPedido(qv::XmlNode no);
    void LerIdentificacaoNfse(qv::XmlNode no);
    void LerInfConfirmacaoCancelamento(qv::XmlNode no);
    void LerNfseSubstituicao(qv::XmlNode no);
    void LerIdentificacaoRps(qv::XmlNode no);
    void LerRpsSubstituido(qv::XmlNode no);
    void LerPrestador(qv::XmlNode no);
    void LerPrestadorServico(qv::XmlNode no);
    void LerIdentificacaoPrestador(qv::XmlNode no);
    void LerEnderecoPrestador(qv::XmlNode no, std::string_view nomeGrupo);
    // Street, number, complement, district, city and state of an address group, with the city name.
    void LerEndereco(qv::XmlNode e, TEndereco& destino);
    void LerContatoPrestador(qv::XmlNode no);
    void LerIdentificacaoTomador(qv::XmlNode no);
    void LerEnderecoTomador(qv::XmlNode no);
    void LerContatoTomador(qv::XmlNode no);
    void LerIntermediarioServico(qv::XmlNode no);
    void LerOrgaoGerador(qv::XmlNode no);
    void LerItensServico(qv::XmlNode no);

    // Party identifiers longer than 11 characters become exactly 14 (zeros on the left, or cut).
    static std::string Ajustar14(std::string cpfCnpj);
};

} // namespace nfse
