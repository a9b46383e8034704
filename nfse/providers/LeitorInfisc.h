// Infisc 1.00/1.01: the authorised NFS-e ("NFS-e" or "infNFSe" with the groups "Id", "emit" or
// "prest", "TomS", "dadosDaObra", "det", "total", "Observacoes", "despesas", "transportadora",
// "faturas" and "infAdic"). RPS and NFS-e are read alike.
#pragma once

#include "FscNFSeXLeitorProprio.h"

namespace nfse {

class TEndereco;
class TContato;

class TNFSeR_Infisc : public TNFSeRProprioXml {
public:
    using TNFSeRProprioXml::TNFSeRProprioXml;
    std::string NomeClasse() const override { return "TNFSeR_Infisc"; }

protected:
    std::string_view TextoIdentificador() const override { return "NFS-e"; }
    bool LerXmlNfse(qv::XmlNode raiz) override;
    bool LerXmlRps(qv::XmlNode raiz) override { return LerXmlNfse(raiz); }

private:
    void LerIdentificacao(qv::XmlNode no);
    void LerEmitente(qv::XmlNode no);
    // "end" of the emitter or "ender" of the taker.
    void LerEndereco(qv::XmlNode grupo, TEndereco& endereco, TContato& contato);
    void LerTomador(qv::XmlNode no);
    void LerDadosObra(qv::XmlNode no);
    void LerDetalhes(qv::XmlNode no);
    void LerTotal(qv::XmlNode no);
    void LerISS(qv::XmlNode total);
    void LerRetencoes(qv::XmlNode total);
    void LerObservacoes(qv::XmlNode no);
    void LerDespesas(qv::XmlNode no);
    void LerTransportadora(qv::XmlNode no);
    void LerFaturas(qv::XmlNode no);
    void LerInformacoesAdicionais(qv::XmlNode no);
};

} // namespace nfse
