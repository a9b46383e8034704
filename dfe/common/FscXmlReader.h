// Base of the fiscal-document XML readers: holds the text to read and its parsed document, and
// reads element values by kind (trimmed text, integer from the digits, decimal with "." or ",",
// dates of the national layouts).
#pragma once

#include "FscDFeException.h"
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
    // A text that is no date refuses the document naming the element and what it held.
    static TDateTime ObterData(qv::XmlNode el) { return Momento(el, qv::xmlvalue::toDate, "uma data válida"); }
    static TDateTime ObterDataHora(qv::XmlNode el)
    {
        return Momento(el, qv::xmlvalue::toDateTime, "uma data e hora válida");
    }
    static TDateTime ObterHora(qv::XmlNode el) { return Momento(el, qv::xmlvalue::toTime, "uma hora válida"); }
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

    // A moment read from the element through `converter` (an absent element is 0): a text it
    // refuses refuses the document, naming the element and what it held, "'<text>' não é <oQue>
    // (elemento <parent>/<name>)".
    template <class F>
    static TDateTime Momento(qv::XmlNode el, F converter, const char* oQue)
    {
        if (!el) return 0;
        try {
            return el.withText(converter);
        } catch (const qv::XmlValueError&) {
            throw qv::XmlValueError("'" + el.trimmedText() + "' não é " + oQue + " (elemento " +
                                    std::string(el.parent().localName()) + "/" + std::string(el.localName()) + ")");
        }
    }

protected:
    // Parses Arquivo into the document, replacing an earlier one (qv::XmlError when malformed).
    void CarregarDocumento() { FDocument = qv::XmlDocument::parse(Arquivo, Limites); }

    qv::XmlDocument FDocument;
};

// "<parent>/<name>", how a refusal names an element or attribute of a document.
template <class N>
std::string CaminhoElemento(const N& pai, std::string_view nome)
{
    return std::string(pai.localName()) + "/" + std::string(nome);
}

// A code of one of the code tables read from the child `k` of `n` (an element or its gathered
// children): a refusal names the element and says it is missing, empty or what it held.
template <class N, class F>
auto LerCodigo(const N& n, std::string_view k, F decodificar)
{
    const std::string valor = n.readText(k);
    try {
        return decodificar(valor);
    } catch (const EFscException& e) {
        const std::string elemento = CaminhoElemento(n, k);
        std::string m = e.what();
        if (!n.child(k)) m += "elemento " + elemento + " ausente";
        else if (valor.empty()) m += "elemento " + elemento + " vazio";
        else m += " (elemento " + elemento + ")";
        throw EFscException(m);
    }
}
#define DFE_CODIGO(n, k, f) ::dfe::LerCodigo(n, k, [](const std::string& v_) { return f(v_); })

// The refusal of a number that cannot be read: "'<text>' não é um valor <kind> válido (atributo
// infNFe/versao)"; `kind` is "inteiro" or "numérico".
inline qv::XmlValueError NumeroInvalido(const std::string& texto, const char* tipo, const std::string& caminho,
                                        bool atributo = false)
{
    return qv::XmlValueError("'" + texto + "' não é um valor " + tipo + " válido (" +
                             (atributo ? "atributo " : "elemento ") + caminho + ")");
}

} // namespace dfe
