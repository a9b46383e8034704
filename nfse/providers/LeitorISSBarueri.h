// ISSBarueri: an NFS-e in one of two forms.
//  - XML: a single note ("Nfe"/"InfNFe") or a list answer of services rendered
//    ("ListaNfeServPrestado"/"CompNfeServPrestado"/"NfeServPrestado"/"InfNfeServPrestado", the
//    first entry read). A text is XML when its root element is "ConsultarNfeServPrestadoResposta"
//    or "CompNfe" (any prefix, namespace or attributes); it is parsed as UTF-8 like every other text.
//  - Fixed-width text: lines whose first character gives the record ("1" header, "2" note, "3"
//    service item, "4" another value), fields at fixed 1-based character positions, trimmed. A line
//    shorter than a field gives an empty (or partial) field; other lines are ignored. The whole text
//    is held to the XML size limit and every line to kMaxLinha bytes.
#pragma once

#include "FscNFSeXLeitorProprio.h"

#include <cstddef>

namespace nfse {

class TNFSeR_ISSBarueri : public TNFSeRProprioXml {
public:
    using TNFSeRProprioXml::TNFSeRProprioXml;
    std::string NomeClasse() const override { return "TNFSeR_ISSBarueri"; }
    bool LerXml() override;

    // Longest line the text form accepts (its longest record ends at position 1628).
    static constexpr std::size_t kMaxLinha = 64 * 1024;

    // Whether the root element of the text is "ConsultarNfeServPrestadoResposta" or "CompNfe".
    static bool EhXml(const std::string& texto);
    // "S" gives a retained ISS, anything else (lower case included) a normal one.
    static TnfseSituacaoTributaria StrToIssRetido(const std::string& s);
    // "C" gives a cancelled note, anything else a normal one.
    static TStatusNFSe StrToSituacao(const std::string& s);

protected:
    bool IdentificarNFSe(const std::string&) override { return true; }
    std::string_view TextoIdentificador() const override { return {}; }
    bool LerXmlNfse(qv::XmlNode info) override;
    bool LerXmlRps(qv::XmlNode) override { return true; }

private:
    // "number/100": a decimal number in the Brazilian form (0 when it is not one) divided by 100.
    static double Centesimos(const std::string& campo);
    // A whole number of the element, 0 when it is missing or empty; other text stops the read
    // naming the element.
    static int64_t InteiroOuZero(qv::XmlNode no, std::string_view nome);

    void LerTexto();
    void LerRegistroCabecalho(std::string_view linha);
    void LerRegistroNFSe(std::string_view linha);
    void LerRegistroServico(std::string_view linha);
    void LerRegistroOutrosValores(std::string_view linha, std::size_t numero);

    void LerValoresNfe(qv::XmlNode info);
    void LerPrestadorServico(qv::XmlNode info);
    void LerDeclaracaoServico(qv::XmlNode info);
    void LerRps(qv::XmlNode declaracao);
    void LerServicoPrestado(qv::XmlNode declaracao);
    void LerValoresServicoPrestado(qv::XmlNode servico);
    void LerFatura(qv::XmlNode servico);
    void LerTomadorServico(qv::XmlNode declaracao);
    void LerCancelamento(qv::XmlNode info);
};

} // namespace nfse
