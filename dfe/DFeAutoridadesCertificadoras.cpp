/*
 * Loads the authority certificates found in a folder and tells whether a signer's certificate
 * leads to one of the roots among them. DaPasta keeps the certificates as DER bytes, roots apart
 * from intermediates, and ConferirCadeia builds a new OpenSSL store from them on each call, so no
 * OpenSSL object is kept between calls. Trust comes from the installed roots alone; the other
 * certificates are only possible links. Problems come back as Portuguese texts, in erro_ for
 * loading and as the return value for a chain that fails.
 */
#include "DFeAutoridadesCertificadoras.h"

#include <atomic_file.h>
#include <pem.h>
#include <text.h>

#include <openssl/err.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

#include <algorithm>
#include <ctime>
#include <memory>

namespace dfe {

namespace {

namespace fs = std::filesystem;

// The bundle of the ICP-Brasil authorities is a few hundred KB; one file of it is far less.
constexpr std::uintmax_t kMaiorArquivo = 1 << 20;
// More certificates in one file than any bundle of authorities holds.
constexpr std::size_t kMaisCertificadosPorArquivo = 1000;

using Certificado = std::unique_ptr<X509, decltype(&X509_free)>;

// Returns null unless the bytes are exactly one certificate. d2i_X509 leaves p just after what it
// read, so a 1500-byte certificate followed by 2 more bytes stops short of the end and is refused.
Certificado LerDer(const std::string& der)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(der.data());
    Certificado c(d2i_X509(nullptr, &p, static_cast<long>(der.size())), &X509_free);
    if (c && p != reinterpret_cast<const unsigned char*>(der.data()) + der.size()) c.reset();   // bytes after it
    return c;
}

// Issued by itself: its own key verifies it (whatever issuer it names).
bool Raiz(X509* c)
{
    EVP_PKEY* chave = X509_get0_pubkey(c);
    const bool raiz = chave && X509_verify(c, chave) == 1;
    // A failed X509_verify is the normal result for an intermediate and leaves an entry in the
    // thread's error queue, removed here.
    ERR_clear_error();
    return raiz;
}

// Only preselects by name, in either letter case; whether a file is PEM or DER is decided later
// from its content.
bool ArquivoDeCertificado(const fs::path& p)
{
    const std::string ext = qv::toLowerAscii(p.extension().string());
    return ext == ".crt" || ext == ".cer" || ext == ".pem" || ext == ".der";
}

std::string Nome(const X509_NAME* nome)
{
    const int i = X509_NAME_get_index_by_NID(nome, NID_commonName, -1);
    if (i >= 0) {
        const ASN1_STRING* s = X509_NAME_ENTRY_get_data(X509_NAME_get_entry(nome, i));
        return std::string(reinterpret_cast<const char*>(ASN1_STRING_get0_data(s)), static_cast<size_t>(ASN1_STRING_length(s)));
    }
    char linha[256] = {};
    X509_NAME_oneline(nome, linha, sizeof linha);
    return linha;
}

// The day is taken in UTC: 86400 gives "02/01/1970". tm_mon counts from 0 and tm_year from 1900,
// hence the additions.
std::string Data(std::int64_t segundos)
{
    const std::time_t t = static_cast<std::time_t>(segundos);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char texto[32];
    std::snprintf(texto, sizeof texto, "%02d/%02d/%04d", tm.tm_mday, tm.tm_mon + 1, tm.tm_year + 1900);
    return texto;
}

} // namespace

TAutoridadesCertificadoras TAutoridadesCertificadoras::DaPasta(const fs::path& pasta)
{
    TAutoridadesCertificadoras a;
    a.pasta_ = pasta;
    std::error_code ec;
    // No folder is not an error: the set comes back empty with erro_ unset, and no chain can then
    // be confirmed.
    if (pasta.empty() || !fs::is_directory(pasta, ec)) return a;
    std::vector<fs::path> arquivos;
    // The error_code forms report through ec instead of throwing. A failure midway ends the loop,
    // and the test after it returns before a certificate has been loaded.
    for (fs::directory_iterator it(pasta, ec), fim; !ec && it != fim; it.increment(ec))
        if (ArquivoDeCertificado(it->path())) arquivos.push_back(it->path());
    if (ec) {
        a.erro_ = "a pasta " + pasta.string() + " não pode ser lida (" + ec.message() + ")";
        return a;
    }
    // A directory is listed in no fixed order; sorting keeps the loading order and the error text
    // the same from run to run.
    std::sort(arquivos.begin(), arquivos.end());
    std::vector<std::string> recusados;
    for (const fs::path& arquivo : arquivos) {
        std::vector<std::string> ders;
        try {
            const std::string bytes = qv::readRegularFile(arquivo, kMaiorArquivo);
            if (bytes.find("-----BEGIN") != std::string::npos) {
                for (const qv::PemBlock& b : qv::readPemBlocks(bytes, qv::PemOutsideText::Allowed, kMaisCertificadosPorArquivo)) {
                    // One block of another kind, such as a private key, refuses the whole file.
                    if (b.label != "CERTIFICATE")
                        throw qv::PemError("traz um bloco \"" + b.label + "\", não só certificados");
                    ders.push_back(b.der);
                }
            } else {
                ders.push_back(bytes);
            }
            // All certificates of a file are parsed before one is kept, so a file counts whole or
            // not at all: if the third of three is unreadable, the first two stay out too.
            for (const std::string& der : ders)
                if (!LerDer(der)) throw qv::PemError("não traz um certificado X.509 que possa ser lido");
        } catch (const std::exception& e) {
            ERR_clear_error();
            recusados.push_back(arquivo.filename().string() + " (" + e.what() + ")");
            continue;
        }
        for (std::string& der : ders) {
            // The certificate's own signature decides, not its names: an authority signed by
            // another one goes to the intermediates.
            Certificado c = LerDer(der);
            (Raiz(c.get()) ? a.raizes_ : a.intermediarias_).push_back(std::move(der));
        }
    }
    if (!recusados.empty()) {
        a.erro_ = "os arquivos desta pasta não são certificados de autoridades e ficaram de fora: ";
        for (std::size_t i = 0; i < recusados.size(); ++i) a.erro_ += (i ? "; " : "") + recusados[i];
    }
    return a;
}

std::optional<std::string> TAutoridadesCertificadoras::ConferirCadeia(const std::string& certificado,
                                                                      const std::vector<std::string>& carregados,
                                                                      std::int64_t momento) const
{
    Certificado titular = LerDer(certificado);
    if (!titular) return std::string("o certificado de quem assinou não pode ser lido");
    std::unique_ptr<X509_STORE, decltype(&X509_STORE_free)> confiaveis(X509_STORE_new(), &X509_STORE_free);
    std::unique_ptr<STACK_OF(X509), void (*)(STACK_OF(X509)*)> outros(
        sk_X509_new_null(), [](STACK_OF(X509)* s) { sk_X509_pop_free(s, X509_free); });
    // Declared last so that it is destroyed first: the context refers to the store, the stack and
    // the signer's certificate without owning them.
    std::unique_ptr<X509_STORE_CTX, decltype(&X509_STORE_CTX_free)> ctx(X509_STORE_CTX_new(), &X509_STORE_CTX_free);
    if (!confiaveis || !outros || !ctx) return std::string("sem memória para conferir a cadeia do certificado");
    // X509_STORE_add_cert takes a reference of its own, so c may free its own. The stack filled
    // below takes over the pointer instead, hence the release there once the push has succeeded;
    // without it the certificate would be freed twice.
    for (const std::string& der : raizes_)
        if (Certificado c = LerDer(der)) X509_STORE_add_cert(confiaveis.get(), c.get());
    // The installed authorities below a root, and what the signature carried: candidates of the
    // chain, believed only through a root installed.
    for (const std::vector<std::string>* lista : {&intermediarias_, &carregados})
        for (const std::string& der : *lista)
            if (Certificado c = LerDer(der); c && sk_X509_push(outros.get(), c.get()) > 0) c.release();
    ERR_clear_error();
    if (X509_STORE_CTX_init(ctx.get(), confiaveis.get(), titular.get(), outros.get()) != 1)
        return std::string("a cadeia do certificado não pode ser conferida");
    // Validity is judged at the given moment, not today, so a certificate that has expired since
    // then still passes. It comes after the init, which sets up the parameters changed here.
    X509_VERIFY_PARAM_set_time(X509_STORE_CTX_get0_param(ctx.get()), static_cast<time_t>(momento));
    const bool ok = X509_verify_cert(ctx.get()) == 1;
    const int erro = X509_STORE_CTX_get_error(ctx.get());
    // The certificate at which the check stopped, borrowed from the context and possibly null, in
    // which case the names stay empty.
    X509* onde = X509_STORE_CTX_get_current_cert(ctx.get());
    const std::string sujeito = onde ? Nome(X509_get_subject_name(onde)) : std::string();
    const std::string emissor = onde ? Nome(X509_get_issuer_name(onde)) : std::string();
    ERR_clear_error();
    if (ok) return std::nullopt;
    switch (erro) {
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
        return "a autoridade \"" + emissor + "\", que emitiu o certificado de \"" + sujeito +
               "\", não está entre as autoridades instaladas";
    // The first code is a signer's certificate that issued itself, the second a root that came
    // with the signature; neither is installed, so both get the same text.
    case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
    case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
        return "a cadeia termina em \"" + sujeito + "\", uma autoridade raiz que não está entre as instaladas";
    // The issuer was found by name, but its key does not verify the signature, as happens with two
    // authorities of equal name and different keys.
    case X509_V_ERR_CERT_SIGNATURE_FAILURE:
        return "o certificado de \"" + sujeito + "\" diz ter sido emitido por \"" + emissor +
               "\", mas a autoridade instalada com esse nome não o assinou";
    case X509_V_ERR_CERT_NOT_YET_VALID:
    case X509_V_ERR_CERT_HAS_EXPIRED:
        return "o certificado de \"" + sujeito + "\" não era válido em " + Data(momento);
    case X509_V_ERR_INVALID_CA:
    case X509_V_ERR_PATH_LENGTH_EXCEEDED:
        return "\"" + sujeito + "\" não é uma autoridade que possa emitir certificados";
    default:
        return "a cadeia do certificado de \"" + sujeito + "\" não confere (" + X509_verify_cert_error_string(erro) + ")";
    }
}

} // namespace dfe
