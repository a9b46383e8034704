/*
 * Loads one NFS-e XML into the component's note list in two layers. The inner step checks the
 * text, settles the layout, loads and verifies the note, and raises on the first thing amiss. The
 * public entry empties the list on any exception and passes that exception on.
 */
#include "uCarregarXMLNFSe.h"

#include <stdexcept>

#include "FscNFSeX.h"
#include "FscNFSeXNotasFiscais.h"
#include "text.h"
#include "xml_reader.h"

namespace {

constexpr const char* kNamespaceNacional = "http://www.sped.fazenda.gov.br/nfse";

void carregar(nfse::TFscNFSeX& componente, const std::string& xml)
{
    if (qv::trim(xml).empty()) throw std::runtime_error("XML da NFS-e vazio.");
    const qv::XmlDocument doc = qv::XmlDocument::parse(xml);
    const qv::XmlNode raiz = doc.root();
    if (raiz.isNull()) throw std::runtime_error("XML da NFS-e sem elemento raiz.");
    // The local name is compared without case but the namespace exactly, so a prefixed root such
    // as n:NFSe passes, while a root in another namespace leaves the layout alone. A component
    // already set to a layout other than lnfsProvedor is not changed either.
    if (qv::toLowerAscii(std::string(raiz.localName())) == "nfse" && std::string(raiz.namespaceUri()) == kNamespaceNacional) {
        nfse::TGeralConfNFSe& g = componente.Configuracoes().Geral();
        if (g.LayoutNFSe == nfse::TLayoutNFSe::lnfsProvedor) {
            g.LayoutNFSe = nfse::TLayoutNFSe::lnfsPadraoNacionalv1;
            g.SetCodigoMunicipio(g.CodigoMunicipio());
        }
    }
    nfse::TNotasFiscais& lista = componente.NotasFiscais();
    lista.Clear();
    if (!lista.LoadFromString(xml, false)) throw std::runtime_error("Fsc nao carregou o XML da NFS-e.");
    if (lista.Count() == 0) throw std::runtime_error("Fsc nao retornou nota para impressao.");
    if (qv::trim(lista.Items(0).XmlNfse()).empty())
        throw std::runtime_error("XML nao reconhecido como NFS-e autorizada pelo provedor Fsc.");
}

} // namespace

void CarregarXMLNFSe(nfse::TFscNFSeX& Componente, const std::string& Xml)
{
    try {
        carregar(Componente, Xml);
    } catch (...) {
        Componente.NotasFiscais().Clear();
        throw;
    }
}
