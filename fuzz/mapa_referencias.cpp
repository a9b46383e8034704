// The offline reference map's file ("NodeReferencias_<base>.json", fiscal/operations/offline/
// uNodeReferencias.cpp), read when the map is opened.
// Promise: a file that cannot be taken raises std::runtime_error with a text and is left as it
// was; nothing else escapes. A map that opens gives a new server reference a local number above
// 0 whose server reference is that one, and the file it writes opens again to the same number.
#include "apoio_fuzz.h"

#include "atomic_file.h"
#include "paths.h"
#include "uNodeReferencias.h"

namespace {

constexpr const char* kServidor = "http://servidor";
constexpr const char* kUuid = "0f1e2d3c-4b5a-4968-8776-a5b4c3d2e1f0";

qv::paths::ScopedPlacesOverride& Lugares()
{
    static qv::paths::ScopedPlacesOverride lugares;
    return lugares;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    auto p = Lugares().places();
    p.userProfile = fuzz::Pasta().Raiz() / "perfil";
    p.runtime = fuzz::Pasta().Raiz() / "rt";
    Lugares().setPlaces(p);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, std::size_t tamanho)
{
    const std::string texto(fuzz::Texto(dados, tamanho));
    const std::filesystem::path arquivo = qv::paths::userProfileDir() / ".Brenvik" / "NodeReferencias_1.json";
    std::filesystem::create_directories(arquivo.parent_path());
    qv::writeFileAtomically(arquivo, texto);
    std::int32_t local = 0;
    try {
        TNodeReferencias mapa(kServidor, 1);
        try {
            local = mapa.Local("produto", kUuid);
        } catch (const std::runtime_error& e) {
            fuzz::Exigir(*e.what() != '\0', "uma recusa sem texto");
            return 0;
        }
        fuzz::Exigir(local > 0, "um número local que não é maior que 0");
        fuzz::Exigir(mapa.Remoto("produto", local) == kUuid, "o número local não leva de volta à referência");
    } catch (const std::runtime_error& e) {
        fuzz::Exigir(*e.what() != '\0', "uma recusa sem texto");
        fuzz::Exigir(qv::readWholeFile(arquivo) == texto, "um arquivo recusado foi mudado");
        return 0;
    } catch (const std::exception& e) {
        fuzz::ExcecaoInesperada(e);
    }
    try {
        TNodeReferencias outra(kServidor, 1);
        fuzz::Exigir(outra.Local("produto", kUuid) == local, "o arquivo gravado não dá o mesmo número");
    } catch (const std::exception& e) {
        fuzz::Falhar(std::string("o arquivo gravado não abre: ") + e.what());
    }
    return 0;
}
