// Shared test helpers: the NFC-e fixture filled in, the expected QR texts, a throw-away PKCS#12
// certificate made with OpenSSL, and the folder of the test data.
#pragma once

#include <atomic_file.h>
#include <paths.h>

#include <openssl/evp.h>
#include <openssl/pkcs12.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>

namespace teste {

inline std::filesystem::path Dados(const std::string& nome)
{
    return std::filesystem::path(QUORVEL_TEST_DATA) / "data" / nome;
}

inline std::string Ler(const std::string& nome) { return qv::readWholeFile(Dados(nome)); }

// Replaces every occurrence in place. The search resumes after the inserted text, so a value that
// contains its own marker isn't expanded again; de must not be empty.
inline void Trocar(std::string& s, const std::string& de, const std::string& para)
{
    for (size_t p = 0; (p = s.find(de, p)) != std::string::npos; p += para.size()) s.replace(p, de.size(), para);
}

// Values for the markers of the NFC-e fixture. chave has no default, so a test sets it before
// calling Xml(), which reads the file afresh and leaves the fields unchanged.
struct Doc {
    std::string chave, versao = "4.00", cuf = "35", mod = "65", tpEmis = "1", destDoc = "<CPF>12345678909</CPF>",
                destMun = "3550308", destUF = "SP", vNF = "150.00", vICMS = "18.00", vST = "0.00", cStat = "100";
    std::string Xml() const
    {
        std::string s = Ler("nfce_proc.xml");
        Trocar(s, "{CHAVE}", chave);
        Trocar(s, "{VERSAO}", versao);
        Trocar(s, "{CUF}", cuf);
        Trocar(s, "{MOD}", mod);
        Trocar(s, "{TPEMIS}", tpEmis);
        Trocar(s, "{DESTDOC}", destDoc);
        Trocar(s, "{DESTMUN}", destMun);
        Trocar(s, "{DESTUF}", destUF);
        Trocar(s, "{VNF}", vNF);
        Trocar(s, "{VICMS}", vICMS);
        Trocar(s, "{VST}", vST);
        Trocar(s, "{CSTAT}", cStat);
        return s;
    }
};

inline std::map<std::string, std::string> Esperados()
{
    std::map<std::string, std::string> m;
    std::string t = Ler("qrcode_esperado.txt");
    size_t i = 0;
    while (i < t.size()) {
        size_t f = t.find('\n', i);
        // A last line without a newline runs to the end of the text; i then passes the size and
        // the loop stops.
        if (f == std::string::npos) f = t.size();
        std::string l = t.substr(i, f - i);
        // Only the first equals sign splits the line, so a value such as a URL query may hold more
        // of them; lines without one are skipped.
        size_t eq = l.find('=');
        if (eq != std::string::npos) m[l.substr(0, eq)] = l.substr(eq + 1);
        i = f + 1;
    }
    return m;
}

// A self-signed RSA certificate "EMPRESA TESTE:<cnpj>" in a PKCS#12 protected by the password.
struct Pfx {
    std::string der;        // the PKCS#12 bytes
    // Owned here; freeing a null key does nothing, so an unfilled Pfx can be destroyed.
    EVP_PKEY* chave = nullptr;
    ~Pfx() { EVP_PKEY_free(chave); }
};

inline void CriarPfx(Pfx& out, const std::string& senha, const std::string& cnpj)
{
    out.chave = EVP_RSA_gen(2048);
    if (!out.chave) throw std::runtime_error("RSA");
    X509* x = X509_new();
    ASN1_INTEGER_set(X509_get_serialNumber(x), 1);
    X509_gmtime_adj(X509_getm_notBefore(x), 0);
    // Valid for one hour from now, enough for a certificate made during the test run.
    X509_gmtime_adj(X509_getm_notAfter(x), 3600);
    X509_set_pubkey(x, out.chave);
    X509_NAME* n = X509_get_subject_name(x);
    std::string cn = "EMPRESA TESTE:" + cnpj;
    X509_NAME_add_entry_by_txt(n, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(cn.c_str()), -1, -1, 0);
    // Issuer equals subject, which makes it self-signed. The signature comes last because it
    // covers the fields set before it.
    X509_set_issuer_name(x, n);
    X509_sign(x, out.chave, EVP_sha256());
    PKCS12* p12 = PKCS12_create(senha.c_str(), "teste", out.chave, x, nullptr, 0, 0, 0, 0, 0);
    if (!p12) throw std::runtime_error("PKCS12");
    // With a null buffer, i2d_PKCS12 allocates one and points buf at it; the bytes are copied out
    // before it's released.
    unsigned char* buf = nullptr;
    int len = i2d_PKCS12(p12, &buf);
    out.der.assign(reinterpret_cast<char*>(buf), static_cast<size_t>(len));
    OPENSSL_free(buf);
    PKCS12_free(p12);
    X509_free(x);
}

// Takes the raw signature bytes, not Base64, and checks them against the SHA-1 of dados. Both
// calls must return 1, and the context is freed on either outcome.
inline bool VerificarAssinatura(EVP_PKEY* chave, const std::string& dados, const std::string& assinatura)
{
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    bool ok = EVP_DigestVerifyInit(ctx, nullptr, EVP_sha1(), nullptr, chave) == 1 &&
              EVP_DigestVerify(ctx, reinterpret_cast<const unsigned char*>(assinatura.data()), assinatura.size(),
                               reinterpret_cast<const unsigned char*>(dados.data()), dados.size()) == 1;
    EVP_MD_CTX_free(ctx);
    return ok;
}

} // namespace teste
