// Text handling shared by the loaders of every fiscal-document kind: the UTF-8 BOM, the XML
// declaration and the encoding it names, the UTF-8 / Windows-1252 choice, and the forward-only
// cutting of a text that holds several documents. Each kind keeps its own rules (its tags, how a
// piece begins) and passes them in as TRegrasSeparacao.
#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace dfe {

inline constexpr const char* kDeclaracaoUTF8 = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

// The bytes of a document file. A file above the XML layer's size limit is refused from its size
// alone, before any of it is read (qv::FileTooLargeError, whose message names the file, its size
// and the limit); std::system_error when it cannot be read.
std::string LerArquivoDocumento(const std::filesystem::path& arquivo);

// The text without a leading UTF-8 BOM (EF BB BF).
std::string_view SemBOM(std::string_view texto);

enum class TDeclaracaoXml { Nenhuma, Utf8, Outra };
// From the first 50 characters, lower-cased: no "encoding" gives Nenhuma; Utf8 when the first
// "utf-8" stands after the "encoding"; otherwise Outra.
TDeclaracaoXml LerDeclaracaoXml(std::string_view texto);
// True when the first 50 characters, lower-cased, hold "encoding" and "utf-8" after it.
bool XmlDeclaraUTF8(std::string_view xml);

// True when the text holds "<?" with a "?>" after it.
bool TemInstrucao(std::string_view xml);
// The text without its first processing instruction ("<?" up to the next "?>").
std::string RemoverPrimeiraInstrucao(std::string_view xml);
// The same, in place.
void ApagarPrimeiraInstrucao(std::string& xml);

// The bytes as they are when they are valid UTF-8; otherwise read as Windows-1252.
std::string ParaUtf8(std::string_view bytes);

// A whole text as UTF-8 without its declaration, ready to be cut: BOM dropped; a text declaring
// UTF-8 (LerDeclaracaoXml) or declaring nothing is kept when it is valid UTF-8 and otherwise read
// as Windows-1252; a text declaring another encoding is read as Windows-1252. A declared UTF-8
// text loses its first two processing instructions, any other text its first one.
std::string NormalizarXml(std::string_view bruto);
// One document's text as it goes to its reader: unchanged (BOM dropped) when it declares UTF-8
// and is valid UTF-8; otherwise NormalizarXml behind kDeclaracaoUTF8.
std::string XmlDocumentoUtf8(std::string_view texto);
// kDeclaracaoUTF8 followed by a piece that is already UTF-8 without a declaration.
std::string ComDeclaracaoUTF8(std::string_view pecaUtf8);

// Finds a tag from a position that only moves forward, so that all the searches of one text
// together read it once.
class TBuscaAdiante {
public:
    TBuscaAdiante(std::string_view texto, std::string_view tag) : FTexto(texto), FTag(tag) {}
    // The first occurrence at or after pos (npos when none); pos never decreases between calls.
    size_t Em(size_t pos);

private:
    std::string_view FTexto, FTag;
    size_t FAchado = std::string_view::npos;
    bool FBuscado = false;
};

// How a text of one document kind is cut into documents.
struct TRegrasSeparacao {
    // Where a piece begins.
    enum class TInicio {
        Cursor,          // where the previous piece ended, blanks after it skipped
        PrimeiroMenor,   // as Cursor, then at the piece's first "<" (empty when it has none)
        MarcaDeAbertura  // at the first opening tag (below) from the cursor; empty when none
                         // stands before the piece's end
    };
    // Closing tag of one document ("</CTe>"): cutting goes on while one is left.
    std::string_view FimDocumento;
    // Closing tags of the processed wrapper, in order of preference: the first one found
    // anywhere in the rest of the text ends the piece; with none, FimDocumento ends it.
    std::span<const std::string_view> FinsEnvelope;
    TInicio Inicio = TInicio::Cursor;
    // For MarcaDeAbertura: the document's opening tag ("<NFe"), used when the piece ends at
    // FimDocumento, and the wrapper's opening tags in order of preference otherwise.
    std::string_view InicioDocumento;
    std::span<const std::string_view> IniciosEnvelope;
};

// The document pieces of a text (views into it), in order, cut in one forward pass.
std::vector<std::string_view> SepararDocumentos(std::string_view texto, const TRegrasSeparacao& regras);

// Why a load found no document in a text: "<semDocumento> no texto." or, with a file name,
// "<semDocumento> no arquivo <arquivo>.", followed by the cause when it is one a user can act
// on (a document element written with a namespace prefix, as "<nfe:NFe>", which the tax
// authorities refuse). elementos: the local names of the kind's document elements.
std::string MotivoSemDocumento(std::string_view texto, std::span<const std::string_view> elementos,
                               std::string_view semDocumento, std::string_view arquivo = {});

} // namespace dfe
