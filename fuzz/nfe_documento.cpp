// NF-e and NFC-e documents: the collection's text load, splitting and the document reader, and
// the reading into a new model that refuses an amount that is not a number (as the tax files
// read a note).
// Promise: a reader error is a std::runtime_error or std::invalid_argument (XmlValueError);
// true means at least one document with its text, false means none and a reason; a text the
// strict reading takes, the lenient one takes too, with the same document and items.
#include "apoio_fuzz.h"

#include <FscNFe.h>
#include <FscNFeXmlReader.h>

#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, std::size_t tamanho)
{
    static nfe::TFscNFe componente;
    nfe::TNotasFiscais& notas = componente.NotasFiscais();
    notas.Clear();
    try {
        bool ok = notas.LoadFromString(std::string(fuzz::Texto(dados, tamanho)));
        fuzz::Exigir(ok == (notas.Count() > 0), "resposta diferente do que foi carregado");
        fuzz::Exigir(ok || !notas.Erro().empty(), "carga sem documento e sem motivo");
        for (int i = 0; i < notas.Count(); ++i)
            fuzz::Exigir(!notas.Items(i).XMLOriginal().empty(), "documento carregado sem o seu texto");
    } catch (const std::runtime_error&) {
    } catch (const std::invalid_argument&) {
    } catch (const std::exception& e) {
        fuzz::ExcecaoInesperada(e);
    }
    notas.Clear();
    try {
        const std::string texto(fuzz::Texto(dados, tamanho));
        const nfe::TNFe estrito = nfe::TNFeXmlReader::LerDocumento(texto, true);
        nfe::TNFe brando;
        std::string erro;
        fuzz::Exigir(nfe::TNFeXmlReader::LerTexto(texto, brando, erro), "lido com rigor e recusado sem ele");
        fuzz::Exigir(brando.infNFe.ID == estrito.infNFe.ID && brando.Det.Count() == estrito.Det.Count(),
                     "as duas leituras dão documentos diferentes");
    } catch (const std::runtime_error&) {
    } catch (const std::invalid_argument&) {
    } catch (const std::exception& e) {
        fuzz::ExcecaoInesperada(e);
    }
    return 0;
}
