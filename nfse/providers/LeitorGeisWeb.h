// GeisWeb (1.00 and 1.01, the reader is one): groups "IdentificacaoNfse", "Servico"/"Valores",
// "PrestadorServico", "TomadorServico", "OrgaoGerador", "OutrosImpostos", and an optional
// "IBSCBS" group whose "valores" are read.
#pragma once

#include "FscNFSeXLeitorProprio.h"

namespace nfse {

class TEndereco;

class TNFSeR_GeisWeb : public TNFSeRProprioXml {
public:
    using TNFSeRProprioXml::TNFSeRProprioXml;
    std::string NomeClasse() const override { return "TNFSeR_GeisWeb"; }

protected:
    std::string_view TextoIdentificador() const override { return "Nfse"; }
    bool LerXmlNfse(qv::XmlNode raiz) override;
    bool LerXmlRps(qv::XmlNode raiz) override;
    void LerIBSCBS(qv::XmlNode no, TIBSCBSDPS& destino) override;

    void LerIdentificacaoNfse(qv::XmlNode no);
    void LerIdentificacaoRps(qv::XmlNode no);
    void LerServico(qv::XmlNode no);
    void LerPrestadorServico(qv::XmlNode no);
    void LerTomadorServico(qv::XmlNode no);
    void LerEndereco(qv::XmlNode no, TEndereco& destino, bool tomador);
    void LerOrgaoGerador(qv::XmlNode no);
    void LerOutrosImpostos(qv::XmlNode no);

private:
    void LerComum(qv::XmlNode raiz);   // the groups both branches read, with the net value last
};

} // namespace nfse
