// Base of the fiscal-document XML readers: holds the text to read and its parsed document, and
// reads element values by kind (trimmed text, integer from the digits, decimal with "." or ",",
// dates of the national layouts).
#pragma once

#include "ProcDFe.h"

#include <currency.h>
#include <datetime.h>
#include <xml_reader.h>

#include <string>

namespace dfe {

class TFscXmlReader {
public:
    virtual ~TFscXmlReader() = default;

    // Reads the whole document; each document reader says what it fills and how it fails.
    virtual bool LerXml() = 0;

    // The XML text to read (UTF-8 or with an encoding declaration).
    std::string Arquivo;

    const qv::XmlDocument& Document() const { return FDocument; }

    // Values of an element (missing element: "", 0 or date 0).
    static std::string ObterTexto(qv::XmlNode el) { return el.trimmedText(); }
    // An absent element is answered at once; the conversions trim the text themselves and read
    // it where the document holds it.
    static int ObterInteiro(qv::XmlNode el) { return el ? el.withText(qv::xmlvalue::digitsToInt) : 0; }
    static int64_t ObterInteiro64(qv::XmlNode el) { return el ? el.withText(qv::xmlvalue::digitsToInt64) : 0; }
    static double ObterDecimal(qv::XmlNode el)
    {
        return el ? el.withText(qv::xmlvalue::toDouble).value_or(0.0) : 0.0;
    }
    static Currency ObterMoeda(qv::XmlNode el)
    {
        return el ? el.withText(qv::xmlvalue::toCurrency).value_or(Currency()) : Currency();
    }
    static TDateTime ObterData(qv::XmlNode el) { return el ? el.withText(qv::xmlvalue::toDate) : 0; }
    static TDateTime ObterDataHora(qv::XmlNode el) { return el ? el.withText(qv::xmlvalue::toDateTime) : 0; }
    static TDateTime ObterHora(qv::XmlNode el) { return el ? el.withText(qv::xmlvalue::toTime) : 0; }
    // The text of the child "CNPJ", or of "CPF" when that is empty.
    static std::string ObterCNPJCPF(qv::XmlNode pai);
    // URI, digest, signature value and certificate of a "Signature" element.
    static void LerSignature(qv::XmlNode signature, TSignature& destino);
    // The authority's answer in an "infProt" element, the same in every kind: tpAmb (an unknown
    // code throws), verAplic, the key from the kind's tag ("chNFe", "chCTe", ...), dhRecbto
    // through the kind's date rule, nProt, digVal, cStat, xMotivo, cMsg and xMsg. Id and the
    // XML texts are the caller's.
    using TLerData = TDateTime (*)(std::string_view texto);
    static void LerInfProt(qv::XmlNode infProt, TProcDFe& destino, std::string_view tagChave,
                           TLerData lerData = &qv::xmlvalue::toDateTime);

    // Largest text accepted by CarregarDocumento.
    qv::XmlLimits Limites;

protected:
    // Parses Arquivo into the document, replacing an earlier one (qv::XmlError when malformed).
    void CarregarDocumento() { FDocument = qv::XmlDocument::parse(Arquivo, Limites); }

    qv::XmlDocument FDocument;
};

} // namespace dfe
