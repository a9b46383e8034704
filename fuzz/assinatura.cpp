// Detached signatures of downloaded installers. An input is three parts that the fuzzer changes
// apart: two bytes giving the key's length, two giving the signature's, the key (PEM text), the
// signature (raw bytes) and, as the rest, the signed file's bytes. The seeds are real keys and
// signatures of a small file with truncated and altered variants, so the shape checks before the
// cryptography and its refusals are reached.
// Promise: no exception; a refusal always says why; bytes that are no PEM key are never taken for
// one; a signature that verifies stops verifying when one byte of the file changes.
#include "apoio_fuzz.h"

#include <fstream>

#include <signature.h>

namespace {

std::size_t Comprimento(std::string_view& resto)
{
    if (resto.size() < 2) {
        resto = {};
        return 0;
    }
    const std::size_t n = static_cast<unsigned char>(resto[0]) | (static_cast<unsigned char>(resto[1]) << 8);
    resto.remove_prefix(2);
    return n;
}

std::string_view Tirar(std::string_view& resto, std::size_t n)
{
    const std::string_view parte = resto.substr(0, n);
    resto.remove_prefix(parte.size());
    return parte;
}

bool Verificar(std::string_view arquivo, std::string_view assinatura, std::string_view chave, std::string& erro)
{
    static const std::filesystem::path caminho = fuzz::Pasta().Raiz() / "instalador";
    std::ofstream(caminho, std::ios::binary | std::ios::trunc).write(arquivo.data(), static_cast<std::streamsize>(arquivo.size()));
    return qv::verifyFileSignature(caminho, assinatura, chave, erro);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, std::size_t tamanho)
{
    std::string_view resto = fuzz::Texto(dados, tamanho);
    const std::size_t nChave = Comprimento(resto);
    const std::size_t nAssinatura = Comprimento(resto);
    const std::string_view chave = Tirar(resto, nChave);
    const std::string_view assinatura = Tirar(resto, nAssinatura);
    const std::string_view arquivo = resto;
    try {
        std::string erro;
        const bool ok = Verificar(arquivo, assinatura, chave, erro);
        fuzz::Exigir(ok || !erro.empty(), "recusa sem motivo");
        fuzz::Exigir(!ok || chave.find("-----BEGIN PUBLIC KEY-----") != std::string_view::npos,
                     "bytes sem chave aceitos como chave");
        if (ok) {
            std::string alterado(arquivo);
            if (alterado.empty()) alterado = "x";
            else alterado[alterado.size() / 2] = static_cast<char>(alterado[alterado.size() / 2] ^ 0x01);
            fuzz::Exigir(!Verificar(alterado, assinatura, chave, erro), "assinatura confere com outro arquivo");
        }
    } catch (const std::exception& e) {
        fuzz::ExcecaoInesperada(e);
    }
    return 0;
}
