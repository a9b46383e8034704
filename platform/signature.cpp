#include "signature.h"

#include "pem.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <fstream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace qv {

namespace {

// The largest signature of an accepted key: RSA up to 8192 bits (1024 bytes); P-256 to P-521
// signatures are far shorter.
constexpr std::size_t kMaiorAssinatura = 1024;
// A PEM public key of RSA 8192 is under 1.5 KiB: anything beyond this is no key.
constexpr std::size_t kMaiorChave = 16 * 1024;

// The DER of the one PEM public key `pem` holds, or nullopt when it holds anything else.
std::optional<std::string> chavePublicaDer(std::string_view pem)
{
    if (pem.empty() || pem.size() > kMaiorChave) return std::nullopt;
    try {
        std::vector<PemBlock> blocos = readPemBlocks(pem, PemOutsideText::Refused);
        if (blocos.size() != 1 || blocos[0].label != "PUBLIC KEY" || blocos[0].encrypted) return std::nullopt;
        return std::move(blocos[0].der);
    } catch (const PemError&) {
        return std::nullopt;
    }
}

} // namespace

bool verifyFileSignature(const std::filesystem::path& file, std::string_view signature, std::string_view publicKeyPem,
                         std::string& error)
{
    error.clear();
    // What reaches the library is first held to the shapes a publisher's key and signature have,
    // so nothing of arbitrary size or form is parsed there.
    const std::optional<std::string> der = chavePublicaDer(publicKeyPem);
    if (!der) {
        error = "chave pública inválida";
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
    const auto* p = reinterpret_cast<const unsigned char*>(der->data());
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(d2i_PUBKEY(nullptr, &p, static_cast<long>(der->size())),
                                                            &EVP_PKEY_free);
    if (!key || p != reinterpret_cast<const unsigned char*>(der->data()) + der->size()) {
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
