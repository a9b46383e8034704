// The DRE model as the server sends it, into the editor's working copy, and the model built back.
// Promise: a document that is not a model fails with std::runtime_error, one of another shape
// with the JSON reader's error; a loaded document gives one row per line; building the model
// either names the failed check (std::runtime_error) or gives one line per row whose JSON reads
// back.
#include "apoio_fuzz.h"

#include <uGradeDRE.h>
#include <uJsonRegistro.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, std::size_t tamanho)
{
    const nlohmann::json documento = nlohmann::json::parse(fuzz::Texto(dados, tamanho), nullptr, false);
    if (documento.is_discarded()) return 0;
    TGradeDRE grade;
    try {
        grade.Carregar(documento);
    } catch (const nlohmann::json::exception&) {
        return 0;
    } catch (const std::runtime_error&) {
        return 0;
    } catch (const std::exception& e) {
        fuzz::ExcecaoInesperada(e);
    }
    TClassDREModelo modelo;
    try {
        grade.MontarModelo(modelo);
    } catch (const std::runtime_error& e) {
        fuzz::Exigir(std::string(e.what()).find("linha") != std::string::npos, std::string("verificação sem linha: ") + e.what());
        return 0;
    } catch (const std::exception& e) {
        fuzz::ExcecaoInesperada(e);
    }
    fuzz::Exigir(modelo.ListaLinhas->Count() == grade.Linhas.size(), "linhas perdidas ao montar o modelo");
    const nlohmann::json enviado = nlohmann::json::parse(qv::registro::ParaJson(modelo, false), nullptr, false);
    fuzz::Exigir(enviado.is_object(), "o modelo montado não é um objeto JSON");
    return 0;
}
