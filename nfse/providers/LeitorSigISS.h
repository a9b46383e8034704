// SigISS: the RPS (groups "DadosPrestador" and "DescricaoRps" of lower-case elements), the
// authorised NFS-e (a flat list, optionally under "DadosNota") and the NFS-e mirror ("Nfse" with
// "IdentificacaoNfse" and "DadosNfse"). "GerarNota" marks an RPS, else "Nota" an NFS-e, else
// "EspelhoNfse" a mirror; anything else is an RPS. Versions 1.01 and 1.03 read the same.
#pragma once

#include "FscNFSeXLeitorProprio.h"

namespace nfse {

class TNFSeR_SigISS : public TNFSeRProprioXml {
public:
    using TNFSeRProprioXml::TNFSeRProprioXml;
    std::string NomeClasse() const override { return "TNFSeR_SigISS"; }

protected:
    std::string_view TextoIdentificador() const override { return "Nota"; }
    TtpXML IdentificarTipo(const std::string& arquivo) override;
    bool LerXmlNfse(qv::XmlNode raiz) override;
    bool LerXmlRps(qv::XmlNode raiz) override;
    bool LerXmlEspelho(qv::XmlNode raiz) override;

private:
    void LerDadosPrestador(qv::XmlNode no);
    void LerDescricaoRps(qv::XmlNode no);
    void LerIdentificacaoNfse(qv::XmlNode nfse);
    void LerDadosNfse(qv::XmlNode nfse);
};

class TNFSeR_SigISS101 : public TNFSeR_SigISS {
public:
    using TNFSeR_SigISS::TNFSeR_SigISS;
    std::string NomeClasse() const override { return "TNFSeR_SigISS101"; }
};

class TNFSeR_SigISS103 : public TNFSeR_SigISS {
public:
    using TNFSeR_SigISS::TNFSeR_SigISS;
    std::string NomeClasse() const override { return "TNFSeR_SigISS103"; }
};

} // namespace nfse
