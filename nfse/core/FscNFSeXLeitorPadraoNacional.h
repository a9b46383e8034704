// Reader of the national NFS-e standard: the authorised NFS-e (NFSe/infNFSe, with its DPS inside,
// completed and reconciled after the DPS is read) and the DPS alone (DPS/infDPS). Municipal readers
// of the provider families derive from it and replace single operations.
#pragma once

#include "FscNFSeXLeitor.h"

namespace nfse {

class TEndereco;
class TInfoPessoa;
class TIdentificacao;
class TContato;

class TNFSeR_PadraoNacional : public TNFSeRClass {
public:
    using TNFSeRClass::TNFSeRClass;
    std::string NomeClasse() const override { return "TNFSeR_PadraoNacional"; }

    // Text clean-up, document kind ("NFSe " in the text: NFS-e, else DPS), then the NFS-e or DPS.
    bool LerXml() override;

protected:
    bool LerXmlNfse(qv::XmlNode raiz);
    virtual bool LerXmlRps(qv::XmlNode raiz);

    void LerIBSCBS(qv::XmlNode no, TIBSCBSDPS& destino) override;
    void LerImovel(qv::XmlNode no, TDadosimovel& destino) override;
    void LerTribIBSCBS(qv::XmlNode no, Ttrib& destino) override;
    virtual void LerEnderecoObra(qv::XmlNode no);
    virtual void LerEnderecoExteriorObra(qv::XmlNode no);
    virtual void LerEnderecoEvento(qv::XmlNode no);
    virtual void LerEnderecoExteriorEvento(qv::XmlNode no);

    // NFS-e side
    void LerInfNfse(qv::XmlNode raiz);
    void LerEmitente(qv::XmlNode no);
    void LerEnderecoEmitente(qv::XmlNode no);
    void LerValoresNFSe(qv::XmlNode no);
    void LerDPS(qv::XmlNode no);

    // DPS side
    void LerInfDPS(qv::XmlNode no);
    void LerSubstituicao(qv::XmlNode no);
    void LerPrestador(qv::XmlNode no);
    void LerRegimeTributacao(qv::XmlNode no);
    void LerTomador(qv::XmlNode no);
    void LerIntermediario(qv::XmlNode no);
    void LerServico(qv::XmlNode no);
    void LerLocalPrestacao(qv::XmlNode no);
    void LerCodigoServico(qv::XmlNode no);
    void LerComercioExterior(qv::XmlNode no);
    void LerLocacaoSubLocacao(qv::XmlNode no);
    void LerObra(qv::XmlNode no);
    void LerAtividadeEvento(qv::XmlNode no);
    void LerExploracaoRodoviaria(qv::XmlNode no);
    void LerInformacoesComplementares(qv::XmlNode no);
    void LerValores(qv::XmlNode no);
    void LerDeducaoReducao(qv::XmlNode no);
    void LerDocDeducao(qv::XmlNode no);
    void LerAjusteBC(qv::XmlNode no);
    void LerDocAjusteBC(qv::XmlNode no);
    void LerTributacao(qv::XmlNode no);
    void LerTributacaoMunicipal(qv::XmlNode no);
    void LerTributacaoFederal(qv::XmlNode no);
    void LerTotalTributos(qv::XmlNode no);

    // A party of the DPS (prest, toma, interm, a document's fornec). soVazios: fill only what is
    // still empty (the provider of an NFS-e, already filled from emit).
    void LerParte(qv::XmlNode no, TIdentificacao& id, std::string& razao, TEndereco& ender, TContato& contato,
                  bool soVazios);
    void LerEnderecoParte(qv::XmlNode end, TEndereco& ender, bool soVazios);

private:
    std::string FpTipoXML;
};

// The national reader for a provider (what TFscNFSeProviderPadraoNacional creates).
std::unique_ptr<TNFSeRClass> CriarLeitorPadraoNacional(std::shared_ptr<IFscNFSeXProvider> provedor, TNFSe& nfse);

} // namespace nfse
