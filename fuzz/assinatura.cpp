// Detached signatures of downloaded installers: any bytes as the publisher's key and as the
// signature, against a fixed file.
// Promise: no exception; a refusal always says why; bytes that are no key are never taken for one.
#include "apoio_fuzz.h"

#include <fstream>

#include <signature.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, std::size_t tamanho)
{
    static const std::filesystem::path arquivo = [] {
        const auto f = fuzz::Pasta().Raiz() / "instalador";
        std::ofstream(f, std::ios::binary) << "conteudo do instalador";
        return f;
    }();
    const std::string_view todos = fuzz::Texto(dados, tamanho);
    // The first half is the key, the rest the signature.
    const std::string_view chave = todos.substr(0, todos.size() / 2);
    const std::string_view assinatura = todos.substr(todos.size() / 2);
    try {
        std::string erro;
        const bool ok = qv::verifyFileSignature(arquivo, assinatura, chave, erro);
        fuzz::Exigir(ok || !erro.empty(), "recusa sem motivo");
        fuzz::Exigir(!ok || chave.find("-----BEGIN") != std::string_view::npos, "bytes sem chave aceitos como chave");
    } catch (const std::exception& e) {
        fuzz::ExcecaoInesperada(e);
    }
    return 0;
}
