// SmarAPD 1.00: the authorised NFS-e as a data-set answer ("nfdok"/"NewDataSet"/"NOTA_FISCAL") whose
// provider is printed as four letterhead lines, taken apart here; the RPS as a flat list with its
// invoice ("tbfatura") and service ("tbservico") lists. A text holding "nfdok" is an NFS-e.
// Versions 2.03 and 2.04 are ABRASF 2 documents.
#pragma once

#include "FscNFSeXLeitorABRASFv2.h"
#include "FscNFSeXLeitorProprio.h"

namespace nfse {

class TNFSeR_SmarAPD : public TNFSeRProprioXml {
public:
    using TNFSeRProprioXml::TNFSeRProprioXml;
    std::string NomeClasse() const override { return "TNFSeR_SmarAPD"; }

    // The letterhead lines of the provider: street, number and district; city and state; municipal
    // registration and CPF/CNPJ.
    struct Linha2 {
        std::string Endereco, Numero, Bairro;
    };
    struct Linha3 {
        std::string Municipio, UF;
    };
    struct Linha4 {
        std::string InscricaoMunicipal, CpfCnpj;
    };
    static Linha2 TimbreLinha2(const std::string& linha);
    static Linha3 TimbreLinha3(const std::string& linha);
    static Linha4 TimbreLinha4(const std::string& linha);

protected:
    std::string_view TextoIdentificador() const override { return "nfdok"; }
    bool LerXmlNfse(qv::XmlNode raiz) override;
    bool LerXmlRps(qv::XmlNode raiz) override;

private:
    void LerItensNfse(qv::XmlNode notaFiscal);
    void LerTbFatura(qv::XmlNode raiz);
    void LerFaturasRps(qv::XmlNode tbFatura);
    void LerTbServico(qv::XmlNode raiz);
    void LerServicosRps(qv::XmlNode tbServico);
};

class TNFSeR_SmarAPD203 : public TNFSeR_ABRASFv2 {
public:
    using TNFSeR_ABRASFv2::TNFSeR_ABRASFv2;
    std::string NomeClasse() const override { return "TNFSeR_SmarAPD203"; }
};

class TNFSeR_SmarAPD204 : public TNFSeR_ABRASFv2 {
public:
    using TNFSeR_ABRASFv2::TNFSeR_ABRASFv2;
    std::string NomeClasse() const override { return "TNFSeR_SmarAPD204"; }
};

} // namespace nfse
