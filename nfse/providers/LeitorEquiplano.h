// Equiplano: lower-case names ("nrRps", "dtEmissaoRps", "vlServico"); an NFS-e wraps the RPS data in
// an "nfse" element, optionally inside a "listaNfs" list; the RPS part is read by the same routine.
#pragma once

#include "FscNFSeXLeitorProprio.h"

namespace nfse {

class TNFSeR_Equiplano : public TNFSeRProprioXml {
public:
    using TNFSeRProprioXml::TNFSeRProprioXml;
    std::string NomeClasse() const override { return "TNFSeR_Equiplano"; }

protected:
    std::string_view TextoIdentificador() const override { return "<nfse"; }
    qv::XmlNode NoInicial(qv::XmlNode raiz) override
    {
        return Arquivo.find("listaNfs") != std::string::npos ? raiz.child("nfs") : raiz;
    }
    bool LerXmlNfse(qv::XmlNode no) override;
    bool LerXmlRps(qv::XmlNode no) override;
    void LerListaServicos(qv::XmlNode no);
    void LerRetencoes(qv::XmlNode no);
    void LerCancelamento(qv::XmlNode no);
};

} // namespace nfse
