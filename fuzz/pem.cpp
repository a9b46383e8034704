// PEM texts: the blocks of a file and the checks that the bank screen's chosen certificate and
// private key are what they claim (`platform/pem.cpp`, used by `uFrmBanco.cpp`).
// Promise: the block reader raises only PemError and gives 1..kMaxPemBlocks blocks, each with a
// label and a body, that written back as PEM read again to the same labels and bodies; the checks
// never raise, a refusal says why, and a text taken for either holds the begin line of what it was
// taken for (one taken for both, a file holding the certificate and its key, holds both).
#include "apoio_fuzz.h"

#include <base64.h>
#include <pem.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, std::size_t tamanho)
{
    const std::string_view texto = fuzz::Texto(dados, tamanho);
    try {
        try {
            const std::vector<qv::PemBlock> blocos = qv::readPemBlocks(texto);
            fuzz::Exigir(!blocos.empty() && blocos.size() <= qv::kMaxPemBlocks, "número de blocos fora do limite");
            std::string escrito;
            for (const qv::PemBlock& b : blocos) {
                fuzz::Exigir(!b.label.empty() && !b.der.empty(), "bloco sem rótulo ou sem conteúdo");
                escrito += "-----BEGIN " + b.label + "-----\n" + qv::base64EncodeMime(b.der) + "-----END " + b.label + "-----\n";
            }
            const std::vector<qv::PemBlock> relidos = qv::readPemBlocks(escrito, qv::PemOutsideText::Refused);
            fuzz::Exigir(relidos.size() == blocos.size(), "os blocos escritos não leem de volta");
            for (std::size_t i = 0; i < blocos.size(); ++i)
                fuzz::Exigir(relidos[i].label == blocos[i].label && relidos[i].der == blocos[i].der,
                             "um bloco escrito lê de volta diferente");
        } catch (const qv::PemError& e) {
            fuzz::Exigir(*e.what() != '\0', "recusa sem motivo");
        }
        const auto certificado = qv::pemCertificateFault(texto);
        const auto chave = qv::pemPrivateKeyFault(texto);
        fuzz::Exigir(!certificado || !certificado->empty(), "certificado recusado sem motivo");
        fuzz::Exigir(!chave || !chave->empty(), "chave recusada sem motivo");
        fuzz::Exigir(certificado || texto.find("-----BEGIN CERTIFICATE-----") != std::string_view::npos,
                     "certificado aceito sem a linha de início");
        fuzz::Exigir(chave || texto.find("PRIVATE KEY-----") != std::string_view::npos, "chave aceita sem a linha de início");
    } catch (const std::exception& e) {
        fuzz::ExcecaoInesperada(e);
    }
    return 0;
}
