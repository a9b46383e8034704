/*
 * Reads own-layout municipal documents, in XML or JSON, into the note model. Both LerXml methods
 * are fixed frames: they check the text, choose between NFS-e and RPS by a substring, call the
 * family's reader, and last split the service description that this reader stored. JSON families
 * walk the tree through small views that pair a node pointer with shared ownership of the whole
 * tree. The date helpers turn conversion errors into EFscDFeException with the field's name and
 * the start of its text.
 */
#include "FscNFSeXLeitorProprio.h"

#include "FscDFeException.h"
#include "FscNFSeXClass.h"
#include "FscNFSeXProvider.h"
#include "json_limits.h"
#include "number_format.h"
#include "text.h"
#include "text_values.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace nfse {

// ------------------------------------------------------------------ JSON getters

TFscJSONObject TFscJSONObject::Parse(std::string_view texto, std::size_t maxBytes, int maxProfundidade)
{
    auto raiz = std::make_shared<nlohmann::json>();
    try {
        *raiz = qv::parseJsonLimited(texto, {maxBytes, maxProfundidade});
    } catch (const qv::JsonLimitError& e) {
        throw dfe::EFscDFeException(e.what());
    }
    if (!raiz->is_object()) throw dfe::EFscDFeException("Texto JSON sem objeto principal.");
    // Taken before the move below, since the order in which the arguments of one call are
    // evaluated is not fixed. The tree stays where it is on the heap, so the pointer remains valid
    // after ownership moves.
    const nlohmann::json* no = raiz.get();
    return TFscJSONObject(std::move(raiz), no);
}

// A default-constructed view, a missing member and a null all give nullptr, and the getters build
// on that. Reading a text from a group that is not there thus yields "" without a check at each
// level.
const nlohmann::json* TFscJSONObject::Membro(std::string_view chave) const
{
    if (!no_ || !no_->is_object()) return nullptr;
    auto it = no_->find(chave);
    if (it == no_->end() || it->is_null()) return nullptr;
    return &*it;
}

std::string TFscJSONObject::GetAsString(std::string_view chave) const
{
    const nlohmann::json* v = Membro(chave);
    if (!v) return {};
    if (v->is_string()) return v->get<std::string>();
    // Other values are written anew from the parsed tree: 12.50 comes back as "12.5", and a nested
    // object as compact JSON.
    return v->dump();
}

double TFscJSONObject::GetAsFloat(std::string_view chave) const
{
    const nlohmann::json* v = Membro(chave);
    if (!v) return 0;
    if (v->is_number()) return v->get<double>();
    if (v->is_string()) {
        const std::string& s = v->get_ref<const std::string&>();
        // The string is parsed as a JSON number, so "12.5" gives 12.5, while "12,5" is not JSON
        // and gives 0. Empty strings and those over 64 bytes are not parsed at all.
        if (s.empty() || s.size() > 64) return 0;
        nlohmann::json n = qv::parseJsonOrDiscarded(s);
        if (!n.is_discarded() && n.is_number()) return n.get<double>();
    }
    return 0;
}

double TFscJSONObject::GetAsCurrency(std::string_view chave) const
{
    double v = GetAsFloat(chave);
    if (!std::isfinite(v)) return 0;
    // 1.23456 becomes 12345.6, is rounded to 12346 and gives 1.2346. Halves go away from zero.
    return std::round(v * 10000.0) / 10000.0;
}

int64_t TFscJSONObject::GetAsInteger(std::string_view chave) const
{
    const nlohmann::json* v = Membro(chave);
    if (!v) return 0;
    // An unsigned value above INT64_MAX would turn negative in the conversion, so it raises
    // instead.
    if (v->is_number_integer()) return v->is_number_unsigned() && v->get<uint64_t>() > uint64_t(INT64_MAX)
                                           ? throw dfe::EFscDFeException("Número inteiro fora do limite em \"" + std::string(chave) + "\"")
                                           : v->get<int64_t>();
    // Decimals, flags and nested values are judged by their text as well, so wholeNumber decides,
    // and its refusal becomes an error naming the member.
    std::string texto = v->is_string() ? v->get<std::string>() : v->dump();
    if (qv::trim(texto).empty()) return 0;
    try {
        return qv::wholeNumber(texto);
    } catch (const qv::TextValueError&) {
        throw dfe::EFscDFeException("Número inteiro inválido em \"" + std::string(chave) + "\": \"" + texto.substr(0, 60) + "\"");
    }
}

TDateTime TFscJSONObject::GetAsISODate(std::string_view chave) const
{
    std::string t = GetAsString(chave);
    if (qv::trim(t).empty()) return 0;
    return TNFSeRClass::ConverterData(t, dfe::TFscTipoCampo::tcDat, chave);
}

TDateTime TFscJSONObject::GetAsISODateTime(std::string_view chave) const
{
    std::string t = GetAsString(chave);
    try {
        // Unlike GetAsISODate there is no test for a blank text here; it goes to
        // positionalIsoDateTime as it is.
        return qv::positionalIsoDateTime(t);
    } catch (const qv::TextValueError&) {
        throw dfe::EFscDFeException("Data inválida em \"" + std::string(chave) + "\": \"" + t.substr(0, 60) + "\"");
    }
}

TFscJSONObject TFscJSONObject::GetAsJSONObject(std::string_view chave) const
{
    const nlohmann::json* v = Membro(chave);
    if (!v || !v->is_object()) return {};
    // The child shares raiz_, so it stays usable after the parent view is gone. A member of
    // another type gives an empty view, not an error.
    return TFscJSONObject(raiz_, v);
}

TFscJSONArray TFscJSONObject::GetAsJSONArray(std::string_view chave) const
{
    const nlohmann::json* v = Membro(chave);
    if (!v || !v->is_array()) return {};
    return TFscJSONArray(raiz_, v);
}

int TFscJSONArray::Count() const { return no_ ? static_cast<int>(no_->size()) : 0; }

TFscJSONObject TFscJSONArray::GetItemAsJSONObject(int i) const
{
    // An index out of range and an entry that is not an object both give an empty view, so a loop
    // up to Count() can meet empty entries.
    if (!no_ || i < 0 || i >= Count()) return {};
    const nlohmann::json& v = (*no_)[static_cast<std::size_t>(i)];
    if (!v.is_object()) return {};
    return TFscJSONObject(raiz_, &v);
}

// ------------------------------------------------------------------ ASCII reduction

namespace {

// Base letters of U+00C0 to U+00FF ('\0': becomes a blank).
constexpr char kBase[64 + 1] =
    "AAAAAAACEEEEIIII"   // C0-CF
    "DNOOOOOx0UUUUYbB"   // D0-DF
    "aaaaaaaceeeeiiii"   // E0-EF
    "onooooo/0uuuuyby";  // F0-FF

} // namespace

std::string ReduzirTextoJson(std::string_view texto)
{
    std::string r;
    r.reserve(texto.size());
    std::size_t i = 0;
    while (i < texto.size()) {
        unsigned char c = static_cast<unsigned char>(texto[i]);
        if (c < 0x80) {
            ++i;
            bool mantem = (c >= 0x20 && c <= 0x7E) || c == '\b' || c == '\t' || c == '\n' || c == '\r';
            r += mantem ? static_cast<char>(c) : ' ';
            continue;
        }
        // nextCodePoint moves i past the whole sequence, which is what advances the loop here. One
        // character goes out per code point, so "ção" shrinks from 5 bytes to 3, and offsets in
        // the result do not match the original.
        char32_t cp = qv::nextCodePoint(texto, i);
        r += cp >= 0xC0 && cp <= 0xFF ? kBase[cp - 0xC0] : ' ';
    }
    return r;
}

// ------------------------------------------------------------------ XML entry

TtpXML TNFSeRProprioXml::IdentificarTipo(const std::string& arquivo)
{
    // An empty identifying text would be found in any document, so it is ruled out first and means
    // RPS. txmlEspelho is not answered here; it takes an override.
    std::string_view id = TextoIdentificador();
    return !id.empty() && arquivo.find(id) != std::string::npos ? TtpXML::txmlNFSe : TtpXML::txmlRPS;
}

bool TNFSeRProprioXml::LerXml()
{
    PrepararTextoXml();
    CarregarDocumentoNFSe();
    tpXML = IdentificarTipo(Arquivo);
    // Nodes refer to FDocument, so it is released only at the end, after the last use of a node.
    qv::XmlNode raiz = FDocument.root();
    if (raiz) raiz = NoInicial(raiz);
    if (!raiz) throw dfe::EFscDFeException("Arquivo xml vazio.");
    NFSe.tpXML = tpXML;
    bool r = tpXML == TtpXML::txmlNFSe ? LerXmlNfse(raiz) : tpXML == TtpXML::txmlEspelho ? LerXmlEspelho(raiz) : LerXmlRps(raiz);
    // Runs before the description is split into items, so it judges what the family's reader
    // stored. It receives the document's root, not the node chosen by NoInicial.
    if (RecusaDocumentoSemNota()) ExigirNotaLida(FDocument.root(), CamposPadrao());
    LerDiscriminacao(NFSe.Servico.Discriminacao);
    FDocument = qv::XmlDocument();
    return r;
}

TDateTime TNFSeRProprioXml::DataPadrao(std::string_view texto, std::string_view nome, std::string_view padrao)
{
    try {
        return qv::dateWithPattern(texto, padrao);
    } catch (const qv::TextValueError&) {
        throw dfe::EFscDFeException("Data inválida no elemento \"" + std::string(nome) + "\": \"" +
                                    std::string(texto.substr(0, 60)) + "\"");
    }
}

TDateTime TNFSeRProprioXml::DataPadrao(qv::XmlNode no, std::string_view nome, std::string_view padrao)
{
    return DataPadrao(no ? no.readText(nome) : std::string(), nome, padrao);
}

TDateTime TNFSeRProprioXml::DataRegional(qv::XmlNode no, std::string_view nome)
{
    std::string t = qv::trim(no ? no.readText(nome) : std::string());
    auto d = qv::parseDateBR(t);
    if (!d) throw dfe::EFscDFeException("Data inválida no elemento \"" + std::string(nome) + "\": \"" + t.substr(0, 60) + "\"");
    return *d;
}

double TNFSeRProprioXml::NumeroRegional(std::string_view texto, double padrao)
{
    auto v = qv::parseNumber(qv::trim(texto), qv::formatBR());
    // An unreadable number is no error here, unlike an unreadable date: the caller's default is
    // returned.
    return v ? static_cast<double>(*v) : padrao;
}

void TNFSeRProprioXml::NomeMunicipio(const std::string& codigo, std::string& uf, std::string& nome) const
{
    std::string ufTabela;
    // The name goes straight into the caller's string, while the state lands in a local first so
    // that one already read is kept.
    ObterNomeMunicipio(qv::xmlvalue::digitsToInt(codigo), ufTabela, nome);
    if (uf.empty()) uf = ufTabela;
}

std::string TNFSeRProprioXml::CodigoMunicipioIBGE(const std::string& codigo)
{
    return codigo.empty() ? codigo : CodMunicipioToCodIBGE(codigo);
}

TDateTime TNFSeRProprioXml::DataPadraoOuComum(qv::XmlNode no, std::string_view nome, std::string_view padrao, dfe::TFscTipoCampo tipo)
{
    std::string t = qv::trim(no ? no.readText(nome) : std::string());
    try {
        return qv::dateWithPattern(t, padrao);
    } catch (const qv::TextValueError&) {
        return ConverterData(t, tipo, nome);
    }
}

// ------------------------------------------------------------------ JSON entry

bool TNFSeRProprioJson::LerXml()
{
    if (Arquivo.empty()) throw dfe::EFscDFeException("Arquivo Json não carregado.");
    // Checked before the reduction, which would copy the whole text.
    if (Arquivo.size() > Limites.maxBytes)
        throw dfe::EFscDFeException("Arquivo Json maior que o limite de " + std::to_string(Limites.maxBytes) + " bytes.");
    std::string reduzido = ReduzirTextoJson(Arquivo);
    // The search covers the whole original text, so "DadosNfse" inside a value also selects the
    // NFS-e reading. The family's reader gets the reduced text.
    bool r = Arquivo.find("DadosNfse") != std::string::npos ? LerJsonNfse(reduzido) : LerJsonRps(reduzido);
    LerDiscriminacao(NFSe.Servico.Discriminacao);
    return r;
}

TFscJSONObject TNFSeRProprioJson::AnalisarJson(const std::string& json) const
{
    // The limit is applied again to the text given. Reduction never lengthens a text, so one that
    // passed the check in LerXml passes here too.
    return TFscJSONObject::Parse(json, Limites.maxBytes);
}

} // namespace nfse
