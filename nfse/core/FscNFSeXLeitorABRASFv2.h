// Reader of the ABRASF 2.x layouts (NFS-e: Nfse/InfNfse with the declaration inside; RPS:
// InfDeclaracaoPrestacaoServico). Municipal readers of the provider families derive from it and
// replace single group readers, so the virtual operations and their order are part of the contract.
#pragma once

#include "FscNFSeXLeitor.h"

namespace nfse {

class TNFSeR_ABRASFv2 : public TNFSeRClass {
public:
    using TNFSeRClass::TNFSeRClass;
    std::string NomeClasse() const override { return "TNFSeR_ABRASFv2"; }
    bool LerXml() override;
    bool LerXmlRps(qv::XmlNode raiz);

protected:
    virtual TDateTime LerDataHoraCancelamento(qv::XmlNode no);
    virtual TDateTime LerDataHoraConfirmacao(qv::XmlNode no);
    virtual TDateTime LerDataEmissao(qv::XmlNode no);
    virtual TDateTime LerDataEmissaoRps(qv::XmlNode no);
    virtual TDateTime LerCompetencia(qv::XmlNode no);
    virtual int LerCodigoPaisServico(qv::XmlNode no);
    virtual int LerCodigoPaisTomador(qv::XmlNode no);
    virtual void LerInfNfse(qv::XmlNode no);
    virtual void LerPrestadorServico(qv::XmlNode no);
    virtual void LerEnderecoPrestadorServico(qv::XmlNode no, std::string_view nomeGrupo);
    virtual void LerInfDeclaracaoPrestacaoServico(qv::XmlNode no);
    virtual void LerListaServicos(qv::XmlNode no);
    virtual void LerItensListaServicos(qv::XmlNode no);
    virtual void LerServico(qv::XmlNode no);
    virtual void LerValores(qv::XmlNode no);
    virtual void LerEnderecoTomador(qv::XmlNode no);
    virtual void LerConstrucaoCivil(qv::XmlNode no);
    virtual bool LerXmlNfse(qv::XmlNode raiz);

    void LerNfseCancelamento(qv::XmlNode no);
    void LerConfirmacao(qv::XmlNode no);
    void LerPedido(qv::XmlNode no);
    void LerInfPedidoCancelamento(qv::XmlNode no);
    void LerIdentificacaoNfse(qv::XmlNode no);
    void LerInfConfirmacaoCancelamento(qv::XmlNode no);
    void LerNfseSubstituicao(qv::XmlNode no);
    void LerSubstituicaoNfse(qv::XmlNode no);
    void LerValoresNfse(qv::XmlNode no);
    void LerIdentificacaoRps(qv::XmlNode no);
    void LerRps(qv::XmlNode no);
    void LerRpsSubstituido(qv::XmlNode no);
    void LerDeclaracaoPrestacaoServico(qv::XmlNode no);
    void LerPrestador(qv::XmlNode no);
    void LerIdentificacaoPrestador(qv::XmlNode no);
    void LerContatoPrestador(qv::XmlNode no);
    void LerTomadorServico(qv::XmlNode no);
    void LerIdentificacaoTomador(qv::XmlNode no);
    void LerContatoTomador(qv::XmlNode no);
    // The customer's "EnderecoExterior" under the element given: the full address when given, the
    // country, and "EX" as the state of a foreign one.
    void LerEnderecoExteriorTomador(qv::XmlNode no);
    void LerIntermediario(qv::XmlNode no);
    void LerIdentificacaoIntermediario(qv::XmlNode no);
    void LerOrgaoGerador(qv::XmlNode no);

    // Withheld ISS, federal withholdings and net value of the service group, in exact amounts.
    void AjustarRetencoes();
    // The federal withholdings total, then the net value (a read value at or below the computed
    // one stays); the last step of AjustarRetencoes.
    void AjustarRetencoesFederaisELiquido();
    std::string Substituir(std::string texto, std::string_view de, std::string_view para) const;
};

} // namespace nfse
