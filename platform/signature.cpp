#include "signature.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <fstream>
#include <memory>
#include <stdexcept>
#include <vector>

namespace qv {

namespace {

// The largest signature of an accepted key: RSA up to 8192 bits (1024 bytes); P-256 to P-521
// signatures are far shorter.
constexpr std::size_t kMaiorAssinatura = 1024;
// A PEM public key of RSA 8192 is under 1.5 KiB: anything beyond this is no key.
constexpr std::size_t kMaiorChave = 16 * 1024;

// Null when `pem` has the form of one PEM public key: the begin line, base64 lines, the end
// line, nothing but blanks around (cut away from `pem`); otherwise why not.
const char* formaChavePublica(std::string_view& pem)
{
    constexpr std::string_view inicio = "-----BEGIN PUBLIC KEY-----";
    constexpr std::string_view fim = "-----END PUBLIC KEY-----";
    if (pem.empty() || pem.size() > kMaiorChave) return "chave pública inválida";
    auto branco = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    std::size_t a = 0, b = pem.size();
    while (a < b && branco(pem[a])) ++a;
    while (b > a && branco(pem[b - 1])) --b;
    pem = pem.substr(a, b - a);
    if (pem.substr(0, inicio.size()) != inicio || pem.size() < inicio.size() + fim.size() ||
        pem.substr(pem.size() - fim.size()) != fim)
        return "chave pública inválida";
    const std::string_view corpo = pem.substr(inicio.size(), pem.size() - inicio.size() - fim.size());
    std::size_t base64 = 0;
    for (char c : corpo) {
        if (branco(c)) continue;
        const bool valido = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
                            c == '/' || c == '=';
        if (!valido) return "chave pública inválida";
        ++base64;
    }
    if (base64 == 0 || base64 % 4 != 0) return "chave pública inválida";
    return nullptr;
}

} // namespace

bool verifyFileSignature(const std::filesystem::path& file, std::string_view signature, std::string_view publicKeyPem,
                         std::string& error)
{
    error.clear();
    // What reaches the library is first held to the shapes a publisher's key and signature have,
    // so nothing of arbitrary size or form is parsed there.
    if (const char* motivo = formaChavePublica(publicKeyPem)) {  // leaves the key without the blanks around
        error = motivo;
        return false;
    }
    if (signature.empty() || signature.size() > kMaiorAssinatura) {
        error = signature.empty() ? "assinatura vazia" : "assinatura de tamanho inválido";
        return false;
    }
    // Refusals leave no errors queued on this thread for the next caller to misread.
    struct LimparErros {
        ~LimparErros() { ERR_clear_error(); }
    } limparErros;
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(publicKeyPem.data(), static_cast<int>(publicKeyPem.size())),
                                                 &BIO_free);
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
        bio ? PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr) : nullptr, &EVP_PKEY_free);
    if (!key) {
        error = "chave pública inválida";
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "arquivo não encontrado: " + file.string();
        return false;
    }
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, EVP_sha256(), nullptr, key.get()) != 1) {
        error = "verificação indisponível";
        return false;
    }
    std::vector<char> bloco(1 << 16);
    while (in) {
        in.read(bloco.data(), static_cast<std::streamsize>(bloco.size()));
        const std::streamsize n = in.gcount();
        if (n > 0 && EVP_DigestVerifyUpdate(ctx.get(), bloco.data(), static_cast<std::size_t>(n)) != 1) {
            error = "erro ao ler o arquivo";
            return false;
        }
    }
    if (in.bad()) {
        error = "erro ao ler o arquivo";
        return false;
    }
    if (EVP_DigestVerifyFinal(ctx.get(), reinterpret_cast<const unsigned char*>(signature.data()), signature.size()) != 1) {
        error = "assinatura não confere";
        return false;
    }
    return true;
}

namespace {
using Key = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using Bio = std::unique_ptr<BIO, decltype(&BIO_free)>;

std::string textOf(BIO* b)
{
    char* data = nullptr;
    const long n = BIO_get_mem_data(b, &data);
    return n > 0 ? std::string(data, static_cast<std::size_t>(n)) : std::string();
}
} // namespace

SigningKeyPair generateSigningKey()
{
    Key key(EVP_EC_gen("P-256"), &EVP_PKEY_free);
    Bio priv(BIO_new(BIO_s_mem()), &BIO_free), pub(BIO_new(BIO_s_mem()), &BIO_free);
    if (!key || !priv || !pub || PEM_write_bio_PrivateKey(priv.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1 ||
        PEM_write_bio_PUBKEY(pub.get(), key.get()) != 1)
        throw std::runtime_error("the signing key could not be made");
    return {textOf(priv.get()), textOf(pub.get())};
}

std::string signSha256(std::string_view bytes, std::string_view privateKeyPem)
{
    Bio bio(BIO_new_mem_buf(privateKeyPem.data(), static_cast<int>(privateKeyPem.size())), &BIO_free);
    Key key(bio ? PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr) : nullptr, &EVP_PKEY_free);
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    std::size_t n = 0;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    if (!key || !ctx || EVP_DigestSignInit(ctx.get(), nullptr, EVP_sha256(), nullptr, key.get()) != 1 ||
        EVP_DigestSign(ctx.get(), nullptr, &n, data, bytes.size()) != 1)
        throw std::runtime_error("the bytes could not be signed");
    std::string signature(n, '\0');
    if (EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char*>(signature.data()), &n, data, bytes.size()) != 1)
        throw std::runtime_error("the bytes could not be signed");
    signature.resize(n);
    return signature;
}

} // namespace qv
