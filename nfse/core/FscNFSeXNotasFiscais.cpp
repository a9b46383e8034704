/*
 * Turns loaded text into a list of documents. LoadFromString normalises the encoding, lets the
 * provider split the text into single notes and gives each one to a TNotaFiscal, which reads it
 * through the same provider and files the treated text by kind. Entry and list hold the component
 * as a plain pointer, checked for null at construction and used later without a further check, so
 * the component must outlive both.
 */
#include "FscNFSeXNotasFiscais.h"

#include "FscNFSeX.h"
#include "encoding.h"
#include "text.h"

namespace nfse {

namespace {

TFscNFSeX* exigirComponente(TFscNFSeX* AOwner)
{
    if (!AOwner) throw EFscNFSeException("AOwner deve ser do tipo TFscNFSeX");
    return AOwner;
}

// True when the first 50 characters, in lower case, hold "encoding" and the first "utf-8"
// comes after it.
bool declaraUtf8(std::string_view xml)
{
    // The usual declaration has "encoding" at index 20 and "UTF-8" at index 30, well inside the 50
    // characters; a mention of UTF-8 further into the document does not count.
    std::string inicio = qv::toLowerAscii(xml.substr(0, 50));
    std::size_t enc = inicio.find("encoding");
    if (enc == std::string::npos) return false;
    std::size_t utf = inicio.find("utf-8");
    return utf != std::string::npos && utf > enc;
}

} // namespace

TNotaFiscal::TNotaFiscal(TFscNFSeX* AOwner) : FFscNFSe(exigirComponente(AOwner)), FNFSe(std::make_unique<TNFSe>()) {}

std::string TNotaFiscal::XmlNfse() const
{
    if (FXmlNfse.empty() || declaraUtf8(FXmlNfse)) return FXmlNfse;
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + FXmlNfse;
}

bool TNotaFiscal::LerXML(const std::string& AXML)
{
    const auto& provedor = FFscNFSe->Provider();
    if (!provedor) throw EFscNFSeException("Nenhum provedor selecionado");
    TtpXML tipo = TtpXML::txmlRPS;
    std::string tratado;
    bool resultado = provedor->LerXML(AXML, *FNFSe, tipo, tratado);
    // The text is filed even when resultado is false; a kind other than NFS-e or Espelho lands in
    // XmlRps.
    switch (tipo) {
    case TtpXML::txmlNFSe: FXmlNfse = std::move(tratado); break;
    case TtpXML::txmlEspelho: XmlEspelho = std::move(tratado); break;
    default: XmlRps = std::move(tratado); break;
    }
    return resultado;
}

void TNotaFiscal::ImprimirPDF()
{
    TFscNFSeXDANFSeClass* danfse = FFscNFSe->DANFSE();
    if (!danfse) throw EFscNFSeException("Componente DANFSE não associado.");
    danfse->Provedor = FFscNFSe->Configuracoes().Geral().Provedor;
    danfse->Producao = FFscNFSe->Configuracoes().WebServices().AmbienteCodigo() == 1 ? TnfseSimNao::snSim : TnfseSimNao::snNao;
    danfse->ImprimirDANFSePDF(*FNFSe);
}

TNotasFiscais::TNotasFiscais(TFscNFSeX* AOwner) : FFscNFSe(exigirComponente(AOwner)) {}

TNotaFiscal& TNotasFiscais::New() { return Append(std::make_unique<TNotaFiscal>(FFscNFSe)); }

int TNotasFiscais::Add(std::unique_ptr<TNotaFiscal> nota)
{
    Append(std::move(nota));
    return Count() - 1;
}

bool TNotasFiscais::LoadFromString(const std::string& AXMLString, bool /*AGerarNFSe*/)
{
    std::string_view texto(AXMLString);
    // The mark is itself valid UTF-8, so the check below would let it through into the text.
    if (texto.substr(0, 3) == "\xEF\xBB\xBF") texto.remove_prefix(3);
    // UTF-8 stays as it is (no single-byte round trip); other text is read as Windows-1252.
    std::string utf8 = qv::isValidUtf8(texto) ? std::string(texto) : qv::cp1252ToUtf8(texto);
    // The entries join the list only when every read ends: an error leaves the list as it was.
    const auto& provedor = FFscNFSe->Provider();
    std::vector<std::string> textos;
    if (provedor) textos = provedor->SepararNotas(utf8);
    // Without a provider, or when the split gives nothing, the whole text is tried as one note;
    // without a provider LerXML then raises.
    if (textos.empty()) textos.push_back(std::move(utf8));
    std::vector<std::unique_ptr<TNotaFiscal>> lidas;
    for (const std::string& texto : textos) {
        auto nota = std::make_unique<TNotaFiscal>(FFscNFSe);
        nota->LerXML(texto);
        lidas.push_back(std::move(nota));
    }
    for (auto& nota : lidas) Append(std::move(nota));
    return Count() > 0;
}

} // namespace nfse
