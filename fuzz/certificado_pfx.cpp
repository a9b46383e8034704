// The certificate file (PKCS#12) the shop gives for signing fiscal documents, opened with the
// password of the seeds ("1234"); seeded with certificates made for the purpose (with and without
// the private key, another password, the holder's CNPJ in the subject name and in the ICP-Brasil
// alternative name).
// Promise: a file that cannot be opened raises EFscDFeException (its own kinds included) and
// leaves no certificate open; one that opens gives its DER text, a CNPJ that is empty or 14 digits,
// and a signature of a text.
#include "apoio_fuzz.h"

#include <DFeSSL.h>
#include <FscDFeException.h>

#include <algorithm>
#include <cctype>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, std::size_t tamanho)
{
    dfe::TDFeSSL ssl;
    ssl.SetSenha("1234");
    ssl.SetDadosPFX(std::string(fuzz::Texto(dados, tamanho)));
    try {
        ssl.CarregarCertificado();
    } catch (const dfe::EFscDFeException& e) {
        fuzz::Exigir(!ssl.CertificadoCarregado(), std::string("recusado e aberto: ") + e.what());
        fuzz::Exigir(*e.what() != '\0', "recusa sem motivo");
        fuzz::Exigir(ssl.CertCNPJ().empty(), "CNPJ de um certificado recusado");
        return 0;
    } catch (const std::exception& e) {
        fuzz::ExcecaoInesperada(e);
    }
    fuzz::Exigir(ssl.CertificadoCarregado(), "aberto sem certificado");
    fuzz::Exigir(!ssl.CertificadoDER().empty(), "certificado aberto sem DER");
    const std::string cnpj = ssl.CertCNPJ();
    fuzz::Exigir(cnpj.empty() || (cnpj.size() == 14 && std::all_of(cnpj.begin(), cnpj.end(), [](unsigned char c) {
                                                                return std::isdigit(c) != 0;
                                                            })),
                 "CNPJ que não tem 14 dígitos: " + cnpj);
    try {
        fuzz::Exigir(!ssl.CalcHash("texto", dfe::TSSLDgst::dgstSHA256, dfe::TSSLHashOutput::outBinary, true).empty(),
                     "assinatura vazia");
    } catch (const dfe::EFscDFeException&) {
        // A key the signer cannot use (a kind of key OpenSSL refuses for this digest) is refused
        // with a message.
    } catch (const std::exception& e) {
        fuzz::ExcecaoInesperada(e);
    }
    return 0;
}
