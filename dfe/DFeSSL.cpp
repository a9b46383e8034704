/*
 * Opens a PKCS#12 certificate on first need and keeps its key and certificate in FCert for signing
 * and for reading the holder's CNPJ. CarregarCertificado is the one place that fills FCert:
 * CalcHash (when signing) and CertCNPJ call it themselves, while CertificadoDER only reads what is
 * already open. Changing the path, the bytes or the password empties FCert, so the next use opens
 * the certificate again with the new values. Failures reach the caller as EFscDFeException or
 * EFscDFeExceptionNoPrivateKey, except in CertCNPJ, which answers an EFscDFeException from the
 * opening with an empty text.
 */
#include "DFeSSL.h"

#include <atomic_file.h>
#include <base64.h>
#include <hash.h>
#include <paths.h>

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/objects.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <cctype>

namespace dfe {

// Owns both OpenSSL objects. Either may still be null when opening fails half-way; the OpenSSL
// free functions accept null.
struct TDFeSSL::Certificado {
    EVP_PKEY* chave = nullptr;
    X509* cert = nullptr;
    ~Certificado()
    {
        EVP_PKEY_free(chave);
        X509_free(cert);
    }
};

namespace {

// A PKCS#12 certificate file is a few kilobytes: a much larger file is not one, and is refused
// before it is read.
constexpr std::uintmax_t kTamanhoMaximoPFX = std::uintmax_t(1) << 20;

// Takes the oldest queued error, usually the nearest to the cause, and empties the rest of the
// queue so that it cannot be reported for a later operation. Empty when nothing was queued.
std::string erroOpenSSL()
{
    unsigned long e = ERR_get_error();
    ERR_clear_error();
    if (e == 0) return {};
    char buf[256];
    ERR_error_string_n(e, buf, sizeof buf);
    return buf;
}

const EVP_MD* algoritmo(TSSLDgst d)
{
    switch (d) {
    case TSSLDgst::dgstMD5: return EVP_md5();
    case TSSLDgst::dgstSHA1: return EVP_sha1();
    case TSSLDgst::dgstSHA256: return EVP_sha256();
    }
    // Reached only by a value outside the enumeration.
    return EVP_sha1();
}

// "12.345.678/0001-95" gives "12345678000195". Only ASCII digits count, whatever the locale.
std::string apenasDigitos(std::string_view s)
{
    std::string r;
    for (char c : s)
        if (c >= '0' && c <= '9') r += c;
    return r;
}

} // namespace

TDFeSSL::TDFeSSL() = default;
// Defined here and not in the header because the unique_ptr must see the whole of Certificado to
// delete it.
TDFeSSL::~TDFeSSL()
{
    std::fill(FSenha.begin(), FSenha.end(), '\0');
}

void TDFeSSL::SetArquivoPFX(const std::string& v)
{
    // Setting the same value again keeps the opened certificate, which spares another opening.
    if (v == FArquivoPFX) return;
    FArquivoPFX = v;
    DescarregarCertificado();
}

void TDFeSSL::SetDadosPFX(const std::string& v)
{
    if (v == FDadosPFX) return;
    FDadosPFX = v;
    DescarregarCertificado();
}

void TDFeSSL::SetSenha(const std::string& v)
{
    if (v == FSenha) return;
    // Overwritten before the assignment, which may release the old buffer or leave its tail behind
    // a shorter password.
    std::fill(FSenha.begin(), FSenha.end(), '\0');
    FSenha = v;
    DescarregarCertificado();
}

void TDFeSSL::DescarregarCertificado() { FCert.reset(); }

bool TDFeSSL::CertificadoCarregado() const { return FCert != nullptr; }

// Does nothing when already open. FCert is set only in the last step, so an exception on the way
// leaves no half-opened certificate and the next call tries again.
void TDFeSSL::CarregarCertificado()
{
    if (FCert) return;
    std::string dados = FDadosPFX;
    if (dados.empty()) {
        if (FArquivoPFX.empty()) throw EFscDFeException("Certificado digital não informado.");
        try {
            dados = qv::readRegularFile(qv::paths::fromText(FArquivoPFX), kTamanhoMaximoPFX);
        } catch (const qv::NotARegularFileError& e) {
            // A device is never read: it would be described as a file of the size read.
            if (e.kind() == qv::NotARegularFileError::Kind::Missing)
                throw EFscDFeException("Arquivo do certificado não encontrado: " + FArquivoPFX);
            throw EFscDFeException(std::string(e.what()) + ". Escolha o arquivo .pfx do certificado.");
        } catch (const qv::FileTooLargeError& e) {
            throw EFscDFeException(e.what());
        } catch (const std::exception&) {
            throw EFscDFeException("Arquivo do certificado não encontrado: " + FArquivoPFX);
        }
    }
    // Errors left by earlier OpenSSL calls would otherwise appear in the message below.
    ERR_clear_error();
    // The BIO reads straight from `dados` without copying it, so `dados` must outlive the BIO.
    BIO* bio = BIO_new_mem_buf(dados.data(), static_cast<int>(dados.size()));
    if (!bio) throw EFscDFeException("Erro ao ler o certificado digital.");
    PKCS12* p12 = d2i_PKCS12_bio(bio, nullptr);
    BIO_free(bio);
    if (!p12) throw EFscDFeException("Dados do certificado digital inválidos (PKCS#12 esperado). " + erroOpenSSL());
    auto cert = std::make_unique<Certificado>();
    STACK_OF(X509)* ca = nullptr;
    // Any further certificates in the file come out in `ca`; they are not kept, and are freed
    // below whether or not the parse succeeded.
    int ok = PKCS12_parse(p12, FSenha.c_str(), &cert->chave, &cert->cert, &ca);
    PKCS12_free(p12);
    sk_X509_pop_free(ca, X509_free);
    if (!ok) {
        // Called only to empty the error queue; the message thrown is the fixed one.
        erroOpenSSL();
        throw EFscDFeException("Erro ao abrir o certificado digital: senha inválida ou arquivo corrompido.");
    }
    if (!cert->chave) throw EFscDFeExceptionNoPrivateKey("Certificado digital sem chave privada.");
    FCert = std::move(cert);
}

// Signing hands the whole text to OpenSSL, which does the digest itself: callers pass the text,
// not its hash. Without `assinar` no certificate is needed.
std::string TDFeSSL::CalcHash(std::string_view dados, TSSLDgst digest, TSSLHashOutput saida, bool assinar)
{
    std::string bruto;
    if (assinar) {
        CarregarCertificado();
        EVP_MD_CTX* ctx = EVP_MD_CTX_new();
        if (!ctx) throw EFscDFeException("Erro ao assinar: sem memória.");
        size_t tam = 0;
        // The first EVP_DigestSign, with no buffer, only tells the largest size the signature can
        // have; the second signs and sets the size really used, hence the two resizes. A 2048-bit
        // RSA key gives 256 bytes.
        bool ok = EVP_DigestSignInit(ctx, nullptr, algoritmo(digest), nullptr, FCert->chave) == 1 &&
                  EVP_DigestSign(ctx, nullptr, &tam, reinterpret_cast<const unsigned char*>(dados.data()),
                                 dados.size()) == 1;
        if (ok) {
            bruto.resize(tam);
            ok = EVP_DigestSign(ctx, reinterpret_cast<unsigned char*>(bruto.data()), &tam,
                                reinterpret_cast<const unsigned char*>(dados.data()), dados.size()) == 1;
            bruto.resize(tam);
        }
        // Freed before the throw, as nothing else owns the context.
        EVP_MD_CTX_free(ctx);
        if (!ok) throw EFscDFeException("Erro ao assinar com o certificado digital. " + erroOpenSSL());
    } else {
        qv::HashAlgorithm a = digest == TSSLDgst::dgstMD5    ? qv::HashAlgorithm::Md5
                              : digest == TSSLDgst::dgstSHA1 ? qv::HashAlgorithm::Sha1
                                                             : qv::HashAlgorithm::Sha256;
        bruto = qv::digest(a, dados);
    }
    switch (saida) {
    case TSSLHashOutput::outHexa: return qv::toHex(bruto, true);
    case TSSLHashOutput::outBase64: return qv::base64Encode(bruto);
    case TSSLHashOutput::outBinary: return bruto;
    }
    return bruto;
}

std::string TDFeSSL::CertCNPJ()
{
    try {
        CarregarCertificado();
    } catch (const EFscDFeException&) {
        return {};   // no certificate loaded: no CNPJ, which the callers take as "not known"
    }
    // ICP-Brasil: otherName 2.16.76.1.3.3 of the alternative names holds the company's CNPJ.
    auto* nomes = static_cast<GENERAL_NAMES*>(X509_get_ext_d2i(FCert->cert, NID_subject_alt_name, nullptr, nullptr));
    std::string cnpj;
    if (nomes) {
        // The 1 makes OpenSSL take the text as a dotted number only, not as a name.
        ASN1_OBJECT* oid = OBJ_txt2obj("2.16.76.1.3.3", 1);
        for (int i = 0; i < sk_GENERAL_NAME_num(nomes) && cnpj.empty(); ++i) {
            GENERAL_NAME* n = sk_GENERAL_NAME_value(nomes, i);
            if (n->type != GEN_OTHERNAME || OBJ_cmp(n->d.otherName->type_id, oid) != 0) continue;
            ASN1_TYPE* v = n->d.otherName->value;
            // The value is accepted in several string types; in any other type the entry is passed
            // over.
            if (v && (v->type == V_ASN1_OCTET_STRING || v->type == V_ASN1_UTF8STRING ||
                      v->type == V_ASN1_PRINTABLESTRING || v->type == V_ASN1_IA5STRING)) {
                const ASN1_STRING* s = v->value.asn1_string;
                std::string d = apenasDigitos(std::string_view(reinterpret_cast<const char*>(ASN1_STRING_get0_data(s)),
                                                               static_cast<size_t>(ASN1_STRING_length(s))));
                // An entry without exactly 14 digits is ignored and the search goes on.
                if (d.size() == 14) cnpj = d;
            }
        }
        ASN1_OBJECT_free(oid);
        GENERAL_NAMES_free(nomes);
    }
    if (!cnpj.empty()) return cnpj;
    // No usable alternative name: the CNPJ is sought in the common name instead.
    X509_NAME* sujeito = X509_get_subject_name(FCert->cert);
    int pos = X509_NAME_get_index_by_NID(sujeito, NID_commonName, -1);
    if (pos < 0) return {};
    ASN1_STRING* cn = X509_NAME_ENTRY_get_data(X509_NAME_get_entry(sujeito, pos));
    std::string texto(reinterpret_cast<const char*>(ASN1_STRING_get0_data(cn)), static_cast<size_t>(ASN1_STRING_length(cn)));
    // The last colon counts, since the name itself may hold one: "LOJA: CENTRO:12345678000195"
    // gives "12345678000195".
    size_t dois = texto.rfind(':');
    if (dois == std::string::npos) return {};
    std::string d = apenasDigitos(texto.substr(dois + 1));
    return d.size() == 14 ? d : std::string();
}

// Does not open the certificate, unlike CertCNPJ: call CarregarCertificado first.
std::string TDFeSSL::CertificadoDER()
{
    if (!FCert) return {};
    unsigned char* buf = nullptr;
    // With a null pointer passed in, i2d_X509 allocates the buffer itself, and it must go back
    // through OPENSSL_free.
    int n = i2d_X509(FCert->cert, &buf);
    if (n <= 0) return {};
    std::string r(reinterpret_cast<char*>(buf), static_cast<size_t>(n));
    OPENSSL_free(buf);
    return r;
}

} // namespace dfe
