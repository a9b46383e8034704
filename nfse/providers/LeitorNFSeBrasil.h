// NFSeBrasil: ABRASF 1.x in outline with its own document shape ("CompNfse"), day-first dates, a
// year-month competence, the RPS by a bare number, amounts with thousands separators and element
// names of its own. The text is brought to UTF-8 by its bytes before parsing.
#pragma once

#include "FscNFSeXLeitorABRASFv1.h"

namespace nfse {

class TNFSeR_NFSeBrasil : public TNFSeR_ABRASFv1 {
public:
    using TNFSeR_ABRASFv1::TNFSeR_ABRASFv1;
    std::string NomeClasse() const override { return "TNFSeR_NFSeBrasil"; }
    // "CompNfse" (not "tcCompNfse") holds the document; without "Nfse" nothing is read.
    bool LerXmlNfse(qv::XmlNode raiz) override;

    // An amount of this layout: every "." dropped, then the last "," is the decimal separator and
    // any other "," is dropped; empty or unreadable gives 0 ("1.234,56" -> 1234.56).
    static double LerValor(std::string texto);

protected:
    // UTF-8 decided by the bytes (valid UTF-8 stays, anything else is Windows-1252), the first
    // declaration replaced by the UTF-8 one.
    std::string NormatizarXml(std::string xml) override;
    void LerInfNfse(qv::XmlNode no) override;
    void LerServico(qv::XmlNode no) override;
    void LerValores(qv::XmlNode no) override;
    void LerTomadorServico(qv::XmlNode no) override;
    void LerIdentificacaoRpsProprio(qv::XmlNode infNfse);
    void LerPrestadorServicoProprio(qv::XmlNode infNfse);
};

} // namespace nfse
