// The folder of the certification authorities a shop installed (`dfe/DFeAutoridadesCertificadoras`):
// any bytes as one certificate file of the folder, read, and a chain checked through what was read.
// Promise: nothing raises; a file not taken is named in the folder's error; authorities are
// installed only when a certificate was taken; a chain's refusal says why, and the input checked as
// the signer's certificate is never believed unless an installed root is its own issuer or ends its
// chain (with nothing installed, every chain is refused).
#include "apoio_fuzz.h"

#include <DFeAutoridadesCertificadoras.h>

#include <atomic_file.h>

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, std::size_t tamanho)
{
    const std::string bytes(fuzz::Texto(dados, tamanho));
    const std::filesystem::path pasta = fuzz::Pasta().Raiz() / "autoridades";
    std::error_code ec;
    std::filesystem::remove_all(pasta, ec);
    std::filesystem::create_directories(pasta);
    try {
        qv::writeFileAtomically(pasta / "ac.crt", bytes);
        const dfe::TAutoridadesCertificadoras lidas = dfe::TAutoridadesCertificadoras::DaPasta(pasta);
        fuzz::Exigir(lidas.Erro().empty() || lidas.Erro().find("ac.crt") != std::string::npos, "arquivo recusado sem nome");
        fuzz::Exigir(!lidas.Instaladas() || lidas.Erro().empty(), "autoridade instalada de um arquivo recusado");
        const std::optional<std::string> cadeia = lidas.ConferirCadeia(bytes, {bytes}, 1700000000);
        fuzz::Exigir(!cadeia || !cadeia->empty(), "cadeia recusada sem motivo");
        fuzz::Exigir(lidas.Instaladas() || cadeia, "cadeia aceita sem autoridade instalada");
    } catch (const std::exception& e) {
        fuzz::ExcecaoInesperada(e);
    }
    return 0;
}
