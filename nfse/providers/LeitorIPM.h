// IPM: the "retorno" answer or a bare document whose "nfse" element holds the groups "rps",
// "tomador", "prestador", "itens", "nf" and "forma_pagamento" (lower-case names joined by
// underscores); city codes are the federal four-digit codes, turned into IBGE codes. IPM 1.01 reads
// the same; IPM 2.04 is ABRASF 2 with its own clean-up and NFS-e element.
#pragma once

#include "FscNFSeXLeitorABRASFv2.h"
#include "FscNFSeXLeitorProprio.h"

namespace nfse {

class TNFSeR_IPM : public TNFSeRProprioXml {
public:
    using TNFSeRProprioXml::TNFSeRProprioXml;
    std::string NomeClasse() const override { return "TNFSeR_IPM"; }
    bool LerXml() override;
    // The HTML copy that an answer carries after "<codigo_html>" dropped and the root closed.
    static std::string RemoverCodigoHtml(const std::string& texto);

protected:
    std::string_view TextoIdentificador() const override { return "nfse"; }
    bool LerXmlNfse(qv::XmlNode raiz) override;
    bool LerXmlRps(qv::XmlNode raiz) override { return LerXmlNfse(raiz); }

private:
    void LerRps(qv::XmlNode no);
    void LerTomador(qv::XmlNode no);
    void LerPrestador(qv::XmlNode no);
    void LerItens(qv::XmlNode no);
    void LerNota(qv::XmlNode no);
    // An emission answer carries the note's number, series, moment, verification code and link at
    // the root of "retorno": read there when "nf" did not give the number.
    void LerNotaDoRetorno(qv::XmlNode raiz);
    void LerFormaPagamento(qv::XmlNode no);
    void LerParcelas(qv::XmlNode no);
    void LerParcela(qv::XmlNode parcelas);
    // Date and hour elements of the layout joined and read day first ("DD/MM/YYYY hh:nn:ss"); the
    // hour is cut before its first "-".
    static TDateTime DataHora(qv::XmlNode no, std::string_view data, std::string_view hora);
    // The city's name followed by "/" and its state.
    std::string NomeUF(const std::string& codigo) const;
};

class TNFSeR_IPM101 : public TNFSeR_IPM {
public:
    using TNFSeR_IPM::TNFSeR_IPM;
    std::string NomeClasse() const override { return "TNFSeR_IPM101"; }
};

class TNFSeR_IPM204 : public TNFSeR_ABRASFv2 {
public:
    using TNFSeR_ABRASFv2::TNFSeR_ABRASFv2;
    std::string NomeClasse() const override { return "TNFSeR_IPM204"; }

protected:
    std::string NormatizarXml(std::string xml) override;
    bool LerXmlNfse(qv::XmlNode raiz) override;
};

} // namespace nfse
