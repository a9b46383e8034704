// Test helper shared by the tests that read supplier documents: an NF-e text signed for real with
// a certificate of its issuer made at test time and given the authorisation protocol a tax
// authority answers, so that what reads it runs the real signature, signer and protocol checks.
#pragma once

#include <atomic_file.h>
#include <base64.h>
#include <hash.h>
#include <xml_reader.h>

#include <openssl/evp.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <tuple>

namespace teste {

// Certificates made by the tests themselves with OpenSSL: a test certification authority and, per
// holder's CNPJ, a certificate it issues, named as the ICP-Brasil ones are ("NAME:CNPJ" common
// name, the CNPJ in the legal person's field of the alternative names), valid from 2000 to 2049;
// or, to be refused, one issued by its own key, or one valid only in 2001; or a forger's: one
// issued by an authority the forger made (named as an authority would be), one issued by its own
// key whose key usage says it signs documents and not certificates, or one of the test authority
// with a 512-bit key. Every key is of 2048 bits but that last one's. Under the test authority
// stands a second one named as a real ICP-Brasil authority ("AC SERASA RFB v5"), which issues the
// certificates of DaAutoridadeIntermediaria; a forger's copies name it too: one issued by its own
// key whose issuer is that name (AutoAssinadoNomeandoAutoridade), and one issued by an authority
// the forger made under that name (AutoridadePropriaDeNomeReal). InstalarAutoridadesTeste installs
// the two authorities of the tests as a shop installs the ICP-Brasil ones.
enum class TTipoCertificado {
    DoTitular,
    AutoAssinado,
    Vencido,
    AutoridadePropria,
    AutoAssinadoParaAssinar,
    Chave512,
    DaAutoridadeIntermediaria,
    AutoAssinadoNomeandoAutoridade,
    AutoridadePropriaDeNomeReal,
};

// The name of a real ICP-Brasil authority the tests' second authority and the forgers take.
inline const char* const kAutoridadeDeNomeReal = "AC SERASA RFB v5";

struct TCertificadoTeste {
    EVP_PKEY* Chave = nullptr;
    X509* Cert = nullptr;
    std::string Der;

    TCertificadoTeste() = default;
    TCertificadoTeste(const TCertificadoTeste&) = delete;
    TCertificadoTeste& operator=(const TCertificadoTeste&) = delete;
    TCertificadoTeste(TCertificadoTeste&& o) noexcept : Chave(o.Chave), Cert(o.Cert), Der(std::move(o.Der))
    {
        o.Chave = nullptr;
        o.Cert = nullptr;
    }
    TCertificadoTeste& operator=(TCertificadoTeste&&) = delete;
    // The key and certificate are the holder's own: freed with it (the ones kept for the run at exit).
    ~TCertificadoTeste()
    {
        X509_free(Cert);
        EVP_PKEY_free(Chave);
    }
};

// `autoridade`: a certification authority's (basic constraints CA, key usage to sign certificates
// and lists); `emissorNomeado`: the issuer's name written in a certificate signed by its own key.
inline TCertificadoTeste NovoCertificado(const std::string& nome, const std::string& cnpj, const TCertificadoTeste* emissor,
                                         const char* de, const char* ate, unsigned bits = 2048, const char* usoDaChave = nullptr,
                                         bool autoridade = false, const char* emissorNomeado = nullptr)
{
    static long serie = 1;
    TCertificadoTeste c;
    c.Chave = EVP_RSA_gen(bits);
    c.Cert = X509_new();
    if (!c.Chave || !c.Cert) throw std::runtime_error("certificado de teste: sem chave");
    X509_set_version(c.Cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(c.Cert), serie++);
    ASN1_TIME_set_string(X509_getm_notBefore(c.Cert), de);
    ASN1_TIME_set_string(X509_getm_notAfter(c.Cert), ate);
    const std::string cn = cnpj.empty() ? nome : nome + ":" + cnpj;
    X509_NAME_add_entry_by_txt(X509_get_subject_name(c.Cert), "CN", MBSTRING_UTF8,
                               reinterpret_cast<const unsigned char*>(cn.c_str()), -1, -1, 0);
    X509* assinante = emissor ? emissor->Cert : c.Cert;
    if (emissorNomeado && !emissor) {
        X509_NAME* nomeado = X509_NAME_new();
        X509_NAME_add_entry_by_txt(nomeado, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(emissorNomeado), -1, -1, 0);
        X509_set_issuer_name(c.Cert, nomeado);
        X509_NAME_free(nomeado);
    } else {
        X509_set_issuer_name(c.Cert, X509_get_subject_name(assinante));
    }
    X509_set_pubkey(c.Cert, c.Chave);
    const auto extensao = [&](int nid, const std::string& valor) {
        X509V3_CTX ctx;
        X509V3_set_ctx(&ctx, assinante, c.Cert, nullptr, nullptr, 0);
        X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, valor.c_str());
        if (!ext) throw std::runtime_error("certificado de teste: extensão " + valor);
        X509_add_ext(c.Cert, ext, -1);
        X509_EXTENSION_free(ext);
    };
    if (!cnpj.empty()) extensao(NID_subject_alt_name, "otherName:2.16.76.1.3.3;UTF8:" + cnpj);
    if (autoridade) extensao(NID_basic_constraints, "critical,CA:TRUE");
    if (usoDaChave) extensao(NID_key_usage, usoDaChave);
    else if (autoridade) extensao(NID_key_usage, "critical,keyCertSign,cRLSign");
    if (X509_sign(c.Cert, emissor ? emissor->Chave : c.Chave, EVP_sha256()) <= 0)
        throw std::runtime_error("certificado de teste: não assinado");
    unsigned char* der = nullptr;
    const int n = i2d_X509(c.Cert, &der);
    c.Der.assign(reinterpret_cast<const char*>(der), static_cast<size_t>(n));
    OPENSSL_free(der);
    return c;
}

// The certificate of a holder's CNPJ (made once per CNPJ and kind, kept for the test run).
// The tests' authorities: the root and the one below it named as a real authority.
inline const TCertificadoTeste& AutoridadeTeste()
{
    static const TCertificadoTeste autoridade =
        NovoCertificado("AC TESTE QUORVEL", "", nullptr, "20000101000000Z", "20491231235959Z", 2048, nullptr, true);
    return autoridade;
}
inline const TCertificadoTeste& AutoridadeIntermediariaTeste()
{
    static const TCertificadoTeste autoridade =
        NovoCertificado(kAutoridadeDeNomeReal, "", &AutoridadeTeste(), "20000101000000Z", "20491231235959Z", 2048, nullptr, true);
    return autoridade;
}

// The tests' two authorities written into `pasta` as a shop installs the ICP-Brasil bundle's: the
// root as PEM, the one below it as DER.
inline void InstalarAutoridadesTeste(const std::filesystem::path& pasta)
{
    std::filesystem::create_directories(pasta);
    std::string pem = "-----BEGIN CERTIFICATE-----\n";
    const std::string b64 = qv::base64Encode(AutoridadeTeste().Der);
    for (size_t i = 0; i < b64.size(); i += 64) pem += b64.substr(i, 64) + "\n";
    pem += "-----END CERTIFICATE-----\n";
    qv::writeFileAtomically(pasta / "AC_Teste_Quorvel.crt", pem);
    qv::writeFileAtomically(pasta / "AC_Serasa_RFB_v5.cer", AutoridadeIntermediariaTeste().Der);
}

inline const TCertificadoTeste& CertificadoPara(const std::string& cnpj, TTipoCertificado tipo = TTipoCertificado::DoTitular)
{
    const TCertificadoTeste& autoridade = AutoridadeTeste();
    static std::map<std::pair<std::string, int>, TCertificadoTeste> feitos;
    static const TCertificadoTeste autoridadePropria =
        NovoCertificado("AC FEITA EM CASA", "", nullptr, "20000101000000Z", "20491231235959Z", 2048, "critical,keyCertSign,cRLSign");
    static const TCertificadoTeste autoridadePropriaDeNomeReal =
        NovoCertificado(kAutoridadeDeNomeReal, "", nullptr, "20000101000000Z", "20491231235959Z", 2048, nullptr, true);
    auto it = feitos.find({cnpj, static_cast<int>(tipo)});
    if (it != feitos.end()) return it->second;
    const char* de = "20000101000000Z";
    const char* ate = "20491231235959Z";
    TCertificadoTeste c = [&] {
        switch (tipo) {
        case TTipoCertificado::AutoAssinado: return NovoCertificado("FORNECEDOR TESTE", cnpj, nullptr, de, ate);
        case TTipoCertificado::Vencido:
            return NovoCertificado("FORNECEDOR TESTE", cnpj, &autoridade, "20010101000000Z", "20011231235959Z");
        case TTipoCertificado::AutoridadePropria: return NovoCertificado("FORNECEDOR TESTE", cnpj, &autoridadePropria, de, ate);
        case TTipoCertificado::AutoAssinadoParaAssinar:
            return NovoCertificado("FORNECEDOR TESTE", cnpj, nullptr, de, ate, 2048, "critical,digitalSignature,nonRepudiation");
        case TTipoCertificado::Chave512: return NovoCertificado("FORNECEDOR TESTE", cnpj, &autoridade, de, ate, 512);
        case TTipoCertificado::DaAutoridadeIntermediaria:
            return NovoCertificado("FORNECEDOR TESTE", cnpj, &AutoridadeIntermediariaTeste(), de, ate);
        case TTipoCertificado::AutoAssinadoNomeandoAutoridade:
            return NovoCertificado("FORNECEDOR TESTE", cnpj, nullptr, de, ate, 2048, nullptr, false, kAutoridadeDeNomeReal);
        case TTipoCertificado::AutoridadePropriaDeNomeReal:
            return NovoCertificado("FORNECEDOR TESTE", cnpj, &autoridadePropriaDeNomeReal, de, ate);
        case TTipoCertificado::DoTitular: break;
        }
        return NovoCertificado("FORNECEDOR TESTE", cnpj, &autoridade, de, ate);
    }();
    return feitos.emplace(std::pair{cnpj, static_cast<int>(tipo)}, std::move(c)).first->second;
}

// The text with the signature of its group `tag` (by its Id) made again over what the text holds
// now: the signature beside the group, if any, is replaced. `digest` receives the reference's
// digest in Base64. RSA-SHA1 with SHA-1 digests, or RSA-SHA256 with SHA-256 ones. Signed with
// `certificado`, by default the one of the CNPJ of the group's issuer (<emit><CNPJ>).
inline std::string AssinarXML(std::string xml, const std::string& tag, std::string* digest = nullptr, bool sha256 = false,
                              const TCertificadoTeste* certificado = nullptr)
{
    const std::string fechamento = "</" + tag + ">";
    const size_t fim = xml.find(fechamento);
    if (fim == std::string::npos) throw std::runtime_error("sem " + fechamento);
    size_t depois = fim + fechamento.size();
    size_t p = xml.find_first_not_of(" \t\r\n", depois);
    if (p != std::string::npos && xml.compare(p, 10, "<Signature") == 0) {
        const size_t f = xml.find("</Signature>", p);
        if (f == std::string::npos) throw std::runtime_error("assinatura sem fim");
        xml.erase(depois, f + 12 - depois);
    }
    std::string id, valorDigest;
    {
        const qv::XmlDocument doc = qv::XmlDocument::parse(xml);
        const qv::XmlNode grupo = doc.root().localName() == tag ? doc.root() : doc.root().descendant(tag);
        id = grupo.attribute("Id");
        if (!certificado) certificado = &CertificadoPara(grupo.child("emit").readText("CNPJ"));
        valorDigest = qv::base64Encode(
            qv::digest(sha256 ? qv::HashAlgorithm::Sha256 : qv::HashAlgorithm::Sha1, grupo.canonicalXml()));
    }
    const std::string ds = "http://www.w3.org/2000/09/xmldsig#";
    const std::string info =
        "<SignedInfo><CanonicalizationMethod Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/>"
        "<SignatureMethod Algorithm=\"" +
        (sha256 ? std::string("http://www.w3.org/2001/04/xmldsig-more#rsa-sha256") : ds + "rsa-sha1") +
        "\"/><Reference URI=\"#" + id + "\"><Transforms><Transform Algorithm=\"" + ds +
        "enveloped-signature\"/><Transform Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/>"
        "</Transforms><DigestMethod Algorithm=\"" +
        (sha256 ? std::string("http://www.w3.org/2001/04/xmlenc#sha256") : ds + "sha1") + "\"/><DigestValue>" +
        valorDigest + "</DigestValue></Reference></SignedInfo>";
    const std::string marca = "{VALOR}";
    xml.insert(depois, "<Signature xmlns=\"" + ds + "\">" + info + "<SignatureValue>" + marca +
                           "</SignatureValue><KeyInfo><X509Data><X509Certificate>" +
                           qv::base64Encode(certificado->Der) + "</X509Certificate></X509Data></KeyInfo></Signature>");
    std::string canonicoInfo;
    {
        // SignedInfo as the verifier sees it: in place, with the namespaces it inherits there.
        const qv::XmlDocument doc = qv::XmlDocument::parse(xml);
        const qv::XmlNode grupo = doc.root().localName() == tag ? doc.root() : doc.root().descendant(tag);
        canonicoInfo = grupo.parent().child("Signature").child("SignedInfo").canonicalXml();
    }
    std::string assinado(512, '\0');
    size_t tamanho = assinado.size();
    EVP_MD_CTX* md = EVP_MD_CTX_new();
    const bool ok = md && EVP_DigestSignInit(md, nullptr, sha256 ? EVP_sha256() : EVP_sha1(), nullptr, certificado->Chave) == 1 &&
                    EVP_DigestSign(md, reinterpret_cast<unsigned char*>(assinado.data()), &tamanho,
                                   reinterpret_cast<const unsigned char*>(canonicoInfo.data()), canonicoInfo.size()) == 1;
    EVP_MD_CTX_free(md);
    if (!ok) throw std::runtime_error("assinatura de teste não feita");
    assinado.resize(tamanho);
    const std::string valor = qv::base64Encode(assinado);
    xml.replace(xml.find(marca), marca.size(), valor);
    if (digest) *digest = valorDigest;
    return xml;
}

// The protocol an NF-e is given: none, or one naming a key (empty: the note's own), a status
// and a digest (empty: the signature's).
struct TProtocoloTeste {
    bool Incluir = true;
    std::string Chave, cStat = "100", digVal;
};

// The NF-e text (a bare NFe or an nfeProc) signed for real and put in an nfeProc with the
// protocol asked for, replacing any it held.
inline std::string NFeAutorizada(std::string xml, const TProtocoloTeste& protocolo = {},
                                 const TCertificadoTeste* certificado = nullptr)
{
    if (xml.compare(0, 3, "\xEF\xBB\xBF") == 0) xml.erase(0, 3);
    if (size_t p = xml.find("<protNFe"); p != std::string::npos) {
        const size_t f = xml.find("</protNFe>", p);
        if (f == std::string::npos) throw std::runtime_error("protocolo sem fim");
        xml.erase(p, f + 10 - p);
    }
    if (xml.find("<nfeProc") == std::string::npos) {
        const size_t inicio = xml.find("<NFe");
        const size_t fim = xml.rfind("</NFe>");
        if (inicio == std::string::npos || fim == std::string::npos) throw std::runtime_error("sem <NFe>");
        xml.insert(fim + 6, "</nfeProc>");
        xml.insert(inicio, "<nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\">");
    }
    std::string digest;
    xml = AssinarXML(std::move(xml), "infNFe", &digest, false, certificado);
    if (!protocolo.Incluir) return xml;
    std::string chave = protocolo.Chave;
    if (chave.empty()) {
        const size_t id = xml.find("Id=\"NFe");
        if (id == std::string::npos) throw std::runtime_error("sem Id");
        chave = xml.substr(id + 7, 44);
    }
    const std::string prot = "<protNFe versao=\"4.00\"><infProt><tpAmb>1</tpAmb><verAplic>SP_NFE_PL</verAplic><chNFe>" +
                             chave + "</chNFe><dhRecbto>2026-05-10T14:23:00-03:00</dhRecbto><nProt>135260000000561</nProt>"
                             "<digVal>" + (protocolo.digVal.empty() ? digest : protocolo.digVal) + "</digVal><cStat>" +
                             protocolo.cStat + "</cStat><xMotivo>" +
                             (protocolo.cStat == "100" ? "Autorizado o uso da NF-e" : "Outra situação") +
                             "</xMotivo></infProt></protNFe>";
    xml.insert(xml.rfind("</nfeProc>"), prot);
    return xml;
}

// The file `origem` authorised as NFeAutorizada does, written as `pasta`/`nome` (made if
// missing); the path written.
inline std::string ArquivoNFeAutorizada(const std::filesystem::path& origem, const std::filesystem::path& pasta,
                                        const std::string& nome, const TProtocoloTeste& protocolo = {})
{
    std::filesystem::create_directories(pasta);
    const std::filesystem::path destino = pasta / nome;
    qv::writeFileAtomically(destino, NFeAutorizada(qv::readWholeFile(origem), protocolo));
    return destino.string();
}

} // namespace teste
