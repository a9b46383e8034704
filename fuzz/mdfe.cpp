// MDF-e manifests: the collection's text load, splitting and the manifest reader.
// Promise: a reader error is a std::runtime_error or std::invalid_argument and leaves no
// half-read manifest in the list; false means none and a reason.
#include "apoio_fuzz.h"

#include <FscMDFe.h>

#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, std::size_t tamanho)
{
    mdfe::TFscMDFe componente;
    auto& lista = componente.Manifestos;
    try {
        bool ok = lista.LoadFromString(fuzz::Texto(dados, tamanho));
        fuzz::Exigir(ok == (lista.Count() > 0), "resposta diferente do que foi carregado");
        fuzz::Exigir(ok || !lista.Erro().empty(), "carga sem manifesto e sem motivo");
        for (int i = 0; i < lista.Count(); ++i)
            fuzz::Exigir(!lista.Items(i).XMLOriginal.empty(), "manifesto carregado sem o seu texto");
    } catch (const std::runtime_error&) {
    } catch (const std::invalid_argument&) {
    } catch (const std::exception& e) {
        fuzz::ExcecaoInesperada(e);
    }
    return 0;
}
