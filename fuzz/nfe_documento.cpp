// NF-e and NFC-e documents: the collection's text load, splitting and the document reader.
// Promise: a reader error is a std::runtime_error or std::invalid_argument (XmlValueError);
// true means at least one document with its text, false means none and a reason.
#include "apoio_fuzz.h"

#include <FscNFe.h>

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
    return 0;
}
