// An authorised NFS-e's XML as the service invoice print loads it from the XML repository
// (CarregarXMLNFSe, fiscal/operations/uCarregarXMLNFSe.cpp), into a component set for a city's
// provider, as the print sets it.
// Promise: a text that is not an authorised note raises std::runtime_error or
// std::invalid_argument with a text and leaves the list empty; a load that ends leaves a note
// whose authorised XML is not empty.
#include "apoio_nfse_fuzz.h"

#include <stdexcept>

#include "text.h"
#include "uCarregarXMLNFSe.h"

namespace {

constexpr int kCidade = 3304557;

void exigirRecusa(const char* texto, nfse::TFscNFSeX& c)
{
    fuzz::Exigir(*texto != '\0', "uma recusa sem texto");
    fuzz::Exigir(c.NotasFiscais().Count() == 0, "uma recusa deixou nota na lista");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, std::size_t tamanho)
{
    static fuzz::ComponenteNFSe ambiente(kCidade);
    nfse::TFscNFSeX& c = *ambiente.componente;
    // Each input meets the component as the print sets it: the city's provider layout.
    nfse::TGeralConfNFSe& g = c.Configuracoes().Geral();
    if (g.LayoutNFSe != nfse::TLayoutNFSe::lnfsProvedor || g.CodigoMunicipio() != kCidade) {
        g.LayoutNFSe = nfse::TLayoutNFSe::lnfsProvedor;
        g.SetCodigoMunicipio(kCidade);
    }
    try {
        CarregarXMLNFSe(c, std::string(fuzz::Texto(dados, tamanho)));
    } catch (const std::runtime_error& e) {
        exigirRecusa(e.what(), c);
        return 0;
    } catch (const std::invalid_argument& e) {
        exigirRecusa(e.what(), c);
        return 0;
    } catch (const std::exception& e) {
        fuzz::ExcecaoInesperada(e);
    }
    fuzz::Exigir(c.NotasFiscais().Count() >= 1 && !qv::trim(c.NotasFiscais().Items(0).XmlNfse()).empty(),
                 "carregada sem a nota autorizada");
    return 0;
}
