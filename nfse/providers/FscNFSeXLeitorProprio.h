// The frame every own-layout municipal reader stands on.
//
// TNFSeRProprioXml runs the XML entry: the line-break sign of the provider, "Arquivo xml não
// carregado." for an empty text, the service-description table loaded once, the family's clean-up
// (NormatizarXml), the safe XML layer's parse (DOCTYPE refused, size limit), NFS-e or RPS by the
// family's identifying text (a plain, case-sensitive substring search over the whole text), the root
// ("Arquivo xml vazio." without one), the family's LerXmlNfse or LerXmlRps, the item list inside the
// service description, and the parse freed. A family overrides TextoIdentificador and its two group
// readers; a family that decides NFS-e against RPS otherwise overrides IdentificarTipo.
//
// TNFSeRProprioJson runs the JSON entry: "Arquivo Json não carregado." for an empty text, the text
// reduced to plain ASCII (accented letters to their base letter, decided on UTF-8 code points; any
// other non-ASCII character, invalid UTF-8 byte or control character but backspace, tab, line
// feed and carriage return becomes a blank), LerJsonNfse when the original text holds "DadosNfse",
// else LerJsonRps, then the item list inside the service description. The JSON is parsed within
// the XML layer's size limit and a nesting limit.
//
// Group-reading conventions of the families: a group reader looks its group up among the direct
// children of the node given and leaves the model untouched when it is missing; inside a present
// group every listed element is stored, a missing one as its kind's empty value; repeated elements
// add items in document order; coded elements go through the provider's StrTo<X>; texts compared
// with a family's own fixed codes are compared exactly.
#pragma once

#include "FscNFSeXLeitor.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace nfse {

class TFscJSONArray;

// A JSON object of a parsed text (or none). Objects and lists taken from it share the parsed
// text, which lives while any of them does. Getters take a member name; a missing member or null
// gives the kind's empty value.
class TFscJSONObject {
public:
    TFscJSONObject() = default;
    // Raises EFscDFeException for a text over the limits or that is not JSON, and for a text
    // whose top level is not an object.
    static TFscJSONObject Parse(std::string_view texto, std::size_t maxBytes, int maxProfundidade = 64);

    explicit operator bool() const { return no_ != nullptr; }
    // The member is there and not null.
    bool Contem(std::string_view chave) const { return Membro(chave) != nullptr; }

    // The value as text: a string as is, a number or flag as written; "" when missing or null.
    std::string GetAsString(std::string_view chave) const;
    // A number as is, a string holding a number in JSON notation as that number; 0 otherwise.
    double GetAsFloat(std::string_view chave) const;
    // GetAsFloat rounded to 4 decimal places.
    double GetAsCurrency(std::string_view chave) const;
    // A whole number (a number, or a string holding a whole number); 0 when missing, null or "".
    // Anything else raises EFscDFeException naming the member.
    int64_t GetAsInteger(std::string_view chave) const;
    // 0 when missing or ""; else the year-first date-time reading of the readers (an unreadable
    // date raises naming the member).
    TDateTime GetAsISODate(std::string_view chave) const;
    // 0 when missing or ""; else read by position (year 1-4, month 6-7, day 9-10, hour 12-13,
    // minute 15-16, second 18-19, milliseconds 21-23); too short or invalid raises naming the member.
    TDateTime GetAsISODateTime(std::string_view chave) const;
    TFscJSONObject GetAsJSONObject(std::string_view chave) const;
    TFscJSONArray GetAsJSONArray(std::string_view chave) const;

private:
    friend class TFscJSONArray;
    TFscJSONObject(std::shared_ptr<const nlohmann::json> raiz, const nlohmann::json* no) : raiz_(std::move(raiz)), no_(no) {}
    const nlohmann::json* Membro(std::string_view chave) const;   // null when missing or null
    std::shared_ptr<const nlohmann::json> raiz_;
    const nlohmann::json* no_ = nullptr;
};

// A JSON list (empty when missing).
class TFscJSONArray {
public:
    TFscJSONArray() = default;
    int Count() const;
    // The entry at a 0-based index as an object (none when it is not one).
    TFscJSONObject GetItemAsJSONObject(int i) const;

private:
    friend class TFscJSONObject;
    TFscJSONArray(std::shared_ptr<const nlohmann::json> raiz, const nlohmann::json* no) : raiz_(std::move(raiz)), no_(no) {}
    std::shared_ptr<const nlohmann::json> raiz_;
    const nlohmann::json* no_ = nullptr;
};

// The text reduced to plain ASCII as the JSON entry does it.
std::string ReduzirTextoJson(std::string_view texto);

class TNFSeRProprioXml : public TNFSeRClass {
public:
    using TNFSeRClass::TNFSeRClass;
    bool LerXml() override;

protected:
    // The text whose presence anywhere marks an NFS-e.
    virtual std::string_view TextoIdentificador() const = 0;
    virtual TtpXML IdentificarTipo(const std::string& arquivo);
    // The node the branch reads from (the root unless a family starts deeper); none stops the read
    // with "Arquivo xml vazio.".
    virtual qv::XmlNode NoInicial(qv::XmlNode raiz) { return raiz; }
    virtual bool LerXmlNfse(qv::XmlNode raiz) = 0;
    virtual bool LerXmlRps(qv::XmlNode raiz) = 0;
    // True for a family whose web-service answers (errors, consultations) can reach the reader in
    // place of a note: a document from which nothing was read is then refused (ExigirNotaLida).
    virtual bool RecusaDocumentoSemNota() const { return false; }
    // The dump fields the family's reader sets on every document, which do not make a note read.
    virtual std::vector<std::string_view> CamposPadrao() const { return {}; }
    // A mirror of an NFS-e (a family whose IdentificarTipo answers txmlEspelho); the RPS reading
    // unless the family has one.
    virtual bool LerXmlEspelho(qv::XmlNode raiz) { return LerXmlRps(raiz); }

    // ---- field kinds beyond the reader base's
    // (InteiroEstrito, "whole number from text", is the reader base's.)
    // "date with a pattern" of the element's text; a text that does not fit raises naming it.
    static TDateTime DataPadrao(qv::XmlNode no, std::string_view nome, std::string_view padrao);
    static TDateTime DataPadrao(std::string_view texto, std::string_view nome, std::string_view padrao);
    // Dates and numbers in the Brazilian regional form (dd/mm/yyyy [hh:nn:ss], decimal comma):
    // an unreadable date raises naming the element; a number gives `padrao`.
    static TDateTime DataRegional(qv::XmlNode no, std::string_view nome);
    static double NumeroRegional(std::string_view texto, double padrao);
    // The element's text with every line-break sign turned into CR LF.
    std::string TextoQuebras(qv::XmlNode no, std::string_view nome) const { return QuebrasParaCRLF(Texto(no, nome)); }
    // The city name from the municipalities table; the state fills `uf` only when it is empty.
    void NomeMunicipio(const std::string& codigo, std::string& uf, std::string& nome) const;
    // A date written in the order of the pattern ("DD/MM/YYYY hh:nn:ss"); a text that does not fit
    // it is read as the year-first date kind `tipo` (an unreadable date raises naming the element).
    // The IBGE code of a federal four-digit city code; an empty text stays empty (never the code
    // that the table gives for 0).
    static std::string CodigoMunicipioIBGE(const std::string& codigo);
    static TDateTime DataPadraoOuComum(qv::XmlNode no, std::string_view nome, std::string_view padrao, dfe::TFscTipoCampo tipo);
};

class TNFSeRProprioJson : public TNFSeRClass {
public:
    using TNFSeRClass::TNFSeRClass;
    bool LerXml() override;

protected:
    virtual bool LerJsonNfse(const std::string& json) = 0;
    virtual bool LerJsonRps(const std::string& json) = 0;
    // The parsed top-level object of a reduced text, within the limits.
    TFscJSONObject AnalisarJson(const std::string& json) const;
};

} // namespace nfse
