/*
 * Checks an XML signature from structure to cryptography and reports the first failure with its
 * reason. VerificarAssinaturaXML finds the signature, admits only known algorithms, compares the
 * digest of the canonical group and hands the canonical SignedInfo to ConferirValor, which tests
 * it with the key of the certificate carried. Both tests are needed: the digest ties the group to
 * SignedInfo, and the signature value ties SignedInfo to the key. What the certificate says of its
 * holder, issuer and validity is collected on the way.
 */
#include "DFeAssinaturaXML.h"

#include <base64.h>
#include <hash.h>

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <ctime>

#include <optional>

namespace dfe {

namespace {

// Identifiers compared as whole strings; nothing is fetched from them.
constexpr std::string_view kNsAssinatura = "http://www.w3.org/2000/09/xmldsig#";
constexpr std::string_view kC14N = "http://www.w3.org/TR/2001/REC-xml-c14n-20010315";
constexpr std::string_view kEnveloped = "http://www.w3.org/2000/09/xmldsig#enveloped-signature";
constexpr std::string_view kRsaSha1 = "http://www.w3.org/2000/09/xmldsig#rsa-sha1";
constexpr std::string_view kRsaSha256 = "http://www.w3.org/2001/04/xmldsig-more#rsa-sha256";
constexpr std::string_view kSha1 = "http://www.w3.org/2000/09/xmldsig#sha1";
constexpr std::string_view kSha256 = "http://www.w3.org/2001/04/xmlenc#sha256";
// The smallest RSA key an ICP-Brasil certificate holds.
constexpr int kBitsMinimos = 2048;

using TSituacao = TVerificacaoAssinatura::TSituacao;

// Fills only these three fields; what is known of the certificate must be copied in by the caller,
// as VerificarAssinaturaXML does after ConferirValor.
TVerificacaoAssinatura Resultado(TSituacao s, std::string motivo, std::string digest = {})
{
    TVerificacaoAssinatura r;
    r.Situacao = s;
    r.Motivo = std::move(motivo);
    r.Digest = std::move(digest);
    return r;
}

std::string Algoritmo(const qv::XmlNode& n) { return qv::xmlvalue::trim(n.attribute("Algorithm")); }

// Drops the punctuation: "12.345.678/0001-95" gives the 14 digits "12345678000195".
std::string Digitos(const std::string& s)
{
    std::string d;
    for (char c : s)
        if (c >= '0' && c <= '9') d += c;
    return d;
}

// Copied by length, since an ASN.1 string may hold zero bytes, and the copy outlives the
// certificate it came from.
std::string TextoAsn1(const ASN1_STRING* s)
{
    return s ? std::string(reinterpret_cast<const char*>(ASN1_STRING_get0_data(s)), static_cast<size_t>(ASN1_STRING_length(s)))
             : std::string();
}

// The holder's CNPJ a certificate names: the ICP-Brasil "CNPJ of the legal person" field
// (2.16.76.1.3.3) of its alternative names, else the 14 digits after the last ":" of its common name.
std::string CnpjDoCertificado(X509* cert)
{
    std::string cnpj;
    // The 1 admits only the dotted form, not an object's name. The result is allocated here and
    // freed after the loop; it may be null, which the loop tests before comparing.
    ASN1_OBJECT* campoCnpj = OBJ_txt2obj("2.16.76.1.3.3", 1);
    if (auto* nomes = static_cast<GENERAL_NAMES*>(X509_get_ext_d2i(cert, NID_subject_alt_name, nullptr, nullptr))) {
        for (int i = 0; i < sk_GENERAL_NAME_num(nomes) && cnpj.empty(); ++i) {
            const GENERAL_NAME* g = sk_GENERAL_NAME_value(nomes, i);
            // The entry is a union: its type must be known to be "other name" before otherName is
            // read. The value inside is a union too, hence the test of its string types before
            // asn1_string is used.
            if (g->type != GEN_OTHERNAME || !campoCnpj || OBJ_cmp(g->d.otherName->type_id, campoCnpj) != 0) continue;
            const ASN1_TYPE* v = g->d.otherName->value;
            if (v && (v->type == V_ASN1_OCTET_STRING || v->type == V_ASN1_PRINTABLESTRING || v->type == V_ASN1_UTF8STRING ||
                      v->type == V_ASN1_IA5STRING))
                cnpj = Digitos(TextoAsn1(v->value.asn1_string));
        }
        GENERAL_NAMES_free(nomes);
    }
    ASN1_OBJECT_free(campoCnpj);
    if (!cnpj.empty()) return cnpj;
    const X509_NAME* sujeito = X509_get_subject_name(cert);
    const int i = X509_NAME_get_index_by_NID(sujeito, NID_commonName, -1);
    if (i < 0) return {};
    const std::string cn = TextoAsn1(X509_NAME_ENTRY_get_data(X509_NAME_get_entry(sujeito, i)));
    // The last colon counts, so a name with colons of its own still works: "LOJA:
    // CENTRO:12345678000195" gives the 14 digits. Any other count, such as the 11 digits of a CPF,
    // gives an empty text.
    const size_t dois = cn.rfind(':');
    const std::string depois = dois == std::string::npos ? std::string() : Digitos(cn.substr(dois + 1));
    return depois.size() == 14 ? depois : std::string();
}

// The authority that issued a certificate, as it names itself: its common name, else its whole name.
std::string NomeDoEmissor(X509* cert)
{
    const X509_NAME* emissor = X509_get_issuer_name(cert);
    const int i = X509_NAME_get_index_by_NID(emissor, NID_commonName, -1);
    if (i >= 0) return TextoAsn1(X509_NAME_ENTRY_get_data(X509_NAME_get_entry(emissor, i)));
    char linha[256] = {};
    // Writes at most the buffer's size with its terminator, so a very long name is cut.
    X509_NAME_oneline(emissor, linha, sizeof linha);
    return linha;
}

// Seconds since the epoch, or 0 when the time is missing or unreadable. The broken-down time is in
// UTC, hence timegm: one day after the epoch gives 86400, where mktime in a zone three hours
// behind would give 97200.
int64_t Segundos(const ASN1_TIME* t)
{
    std::tm tm{};
    if (!t || ASN1_TIME_to_tm(t, &tm) != 1) return 0;
    return static_cast<int64_t>(timegm(&tm));
}

// The signature value checked with the certificate's public key: nothing when it holds, else
// why not (Invalida: the certificate cannot be used; Alterada: the value does not match). What the
// certificate says of its holder and validity goes to `dados`.
std::optional<TVerificacaoAssinatura> ConferirValor(const std::string& certificadoDer, const std::string& valor,
                                         const std::string& assinado, const EVP_MD* md, TVerificacaoAssinatura& dados)
{
    // OpenSSL's error queue belongs to the thread and outlives the call; entries left in it could
    // be taken by later OpenSSL code, TLS included, for a failure of its own. It is therefore
    // emptied on entry and on each way out.
    ERR_clear_error();
    const unsigned char* p = reinterpret_cast<const unsigned char*>(certificadoDer.data());
    // d2i_X509 moves the pointer it is given, so it gets a copy. The certificate it returns is
    // owned here until X509_free below.
    X509* cert = d2i_X509(nullptr, &p, static_cast<long>(certificadoDer.size()));
    if (!cert) {
        ERR_clear_error();
        return Resultado(TSituacao::Invalida, "o certificado que acompanha a assinatura não pode ser lido");
    }
    // Read before the key is judged, so that a refusal can still tell whose certificate it was.
    dados.CnpjCertificado = CnpjDoCertificado(cert);
    dados.ValidoDe = Segundos(X509_get0_notBefore(cert));
    dados.ValidoAte = Segundos(X509_get0_notAfter(cert));
    dados.Emissor = NomeDoEmissor(cert);
    // Borrowed from the certificate: it is not freed here and must not be used after X509_free.
    EVP_PKEY* chave = X509_get0_pubkey(cert);
    // Issued by itself: its own key verifies its signature, whatever issuer it names (a forger's
    // certificate may name a real authority) and whatever its key usage says (a usage without
    // certificate signing does not make it issued by another).
    dados.AutoAssinado = chave && X509_verify(cert, chave) == 1;
    // The verdict is held instead of returned at once, so that each branch below reaches
    // X509_free.
    std::optional<TVerificacaoAssinatura> erro;
    if (!chave || EVP_PKEY_get_base_id(chave) != EVP_PKEY_RSA) {
        erro = Resultado(TSituacao::Invalida, "o certificado que acompanha a assinatura não traz uma chave RSA");
    } else if (const int bits = EVP_PKEY_get_bits(chave); bits < kBitsMinimos) {
        erro = Resultado(TSituacao::Invalida, "o certificado que acompanha a assinatura traz uma chave RSA de " +
                                                  std::to_string(bits) + " bits, e um certificado ICP-Brasil tem chave de " +
                                                  std::to_string(kBitsMinimos) + " bits ou mais");
    } else {
        // EVP_DigestVerify hashes the text itself, so it is given the canonical SignedInfo, not a
        // digest of it. The padding stays at the RSA default, PKCS #1 v1.5, which both accepted
        // methods use. Only 1 means a match: 0 is a mismatch and a negative value an error, so
        // testing for non-zero would accept errors.
        EVP_MD_CTX* ctx = EVP_MD_CTX_new();
        const bool ok = ctx && EVP_DigestVerifyInit(ctx, nullptr, md, nullptr, chave) == 1 &&
                        EVP_DigestVerify(ctx, reinterpret_cast<const unsigned char*>(valor.data()), valor.size(),
                                         reinterpret_cast<const unsigned char*>(assinado.data()), assinado.size()) == 1;
        EVP_MD_CTX_free(ctx);
        if (!ok) erro = Resultado(TSituacao::Alterada, "o valor da assinatura não confere com o certificado que a acompanha");
    }
    X509_free(cert);
    ERR_clear_error();
    return erro;
}

} // namespace

// The steps run from cheap to costly, and the order matters: the reference must be known to name
// this group before its digest is compared, and the algorithms must be accepted before they are
// used. The group has to be the node inside its parsed document, since the signature is looked for
// through its parent.
TVerificacaoAssinatura VerificarAssinaturaXML(const qv::XmlNode& grupo)
{
    if (!grupo) return Resultado(TSituacao::Invalida, "o XML não traz o grupo assinado");
    const std::string nomeGrupo(grupo.localName());
    qv::XmlNode assinatura = grupo.parent() ? grupo.parent().child("Signature") : qv::XmlNode();
    if (!assinatura) return Resultado(TSituacao::SemAssinatura, "o XML não traz a assinatura digital de <" + nomeGrupo + ">");
    // The lookup above goes by element name, so the namespace is tested apart.
    if (assinatura.namespaceUri() != kNsAssinatura)
        return Resultado(TSituacao::Invalida, "a assinatura não está no espaço de nomes das assinaturas XML");

    const qv::XmlNode info = assinatura.child("SignedInfo");
    if (!info) return Resultado(TSituacao::Invalida, "a assinatura não traz <SignedInfo>");
    // An exact match also refuses the variant that keeps comments, whose identifier ends in
    // "#WithComments".
    if (Algoritmo(info.child("CanonicalizationMethod")) != kC14N)
        return Resultado(TSituacao::Invalida, "a assinatura usa uma canonicalização não aceita (" +
                                                  Algoritmo(info.child("CanonicalizationMethod")) + ")");
    const std::string metodo = Algoritmo(info.child("SignatureMethod"));
    // This hash serves the signature value; the one for the group's digest is chosen from
    // DigestMethod below. The two may differ, such as rsa-sha256 over a SHA-1 digest.
    const EVP_MD* mdAssinatura = metodo == kRsaSha1 ? EVP_sha1() : metodo == kRsaSha256 ? EVP_sha256() : nullptr;
    if (!mdAssinatura) return Resultado(TSituacao::Invalida, "a assinatura usa um método não aceito (" + metodo + ")");

    const std::vector<qv::XmlNode> referencias = info.children("Reference");
    // Only one reference is compared below. With none the signature would cover nothing of the
    // group, and with two the second would go unchecked.
    if (referencias.size() != 1)
        return Resultado(TSituacao::Invalida, "a assinatura deve ter exatamente uma referência, tem " +
                                                  std::to_string(referencias.size()));
    const qv::XmlNode ref = referencias.front();
    const std::string id = qv::xmlvalue::trim(grupo.attribute("Id"));
    const std::string uri = qv::xmlvalue::trim(ref.attribute("URI"));
    // Ties the signature to this very group: Id "NFe123" needs the URI "#NFe123". Otherwise a
    // signature over another element would be accepted for this one. An empty Id is refused by
    // itself, since it would match a bare "#".
    if (id.empty() || uri != "#" + id)
        return Resultado(TSituacao::Invalida, "a assinatura se refere a \"" + uri + "\", não ao grupo <" + nomeGrupo +
                                                  "> de Id \"" + id + "\"");
    // A transform changes the bytes that are digested. The code digests the plain canonical group,
    // so a transform with any other effect would make the comparison meaningless.
    for (const qv::XmlNode& t : ref.child("Transforms").children("Transform")) {
        const std::string a = Algoritmo(t);
        // The signature lies beside the signed group: the enveloped transform removes nothing of it.
        if (a != kEnveloped && a != kC14N)
            return Resultado(TSituacao::Invalida, "a assinatura usa uma transformação não aceita (" + a + ")");
    }
    const std::string metodoDigest = Algoritmo(ref.child("DigestMethod"));
    std::optional<qv::HashAlgorithm> hash;
    if (metodoDigest == kSha1) hash = qv::HashAlgorithm::Sha1;
    else if (metodoDigest == kSha256) hash = qv::HashAlgorithm::Sha256;
    else return Resultado(TSituacao::Invalida, "a assinatura usa um resumo não aceito (" + metodoDigest + ")");

    const std::optional<std::string> digest = qv::tryBase64Decode(ref.readText("DigestValue"));
    if (!digest || digest->empty()) return Resultado(TSituacao::Invalida, "o resumo (DigestValue) da assinatura não pode ser lido");
    // From here on each refusal carries the digest that the signature states.
    const std::optional<std::string> valor = qv::tryBase64Decode(assinatura.readText("SignatureValue"));
    if (!valor || valor->empty()) return Resultado(TSituacao::Invalida, "o valor da assinatura (SignatureValue) não pode ser lido", *digest);
    const std::optional<std::string> certificado =
        qv::tryBase64Decode(assinatura.child("KeyInfo").child("X509Data").readText("X509Certificate"));
    if (!certificado || certificado->empty())
        return Resultado(TSituacao::Invalida, "a assinatura não traz o certificado de quem assinou", *digest);
    // The other certificates beside the signer's: the chain it may carry.
    std::vector<std::string> outros;
    {
        // Index 0 is the signer's certificate, read above, so the loop starts at 1 and takes at
        // most 16 more: of 40 certificates, those at 1 to 16 are considered. One that cannot be
        // decoded is skipped without refusing the signature, as these take no part in this check.
        const std::vector<qv::XmlNode> todos = assinatura.child("KeyInfo").child("X509Data").children("X509Certificate");
        for (std::size_t i = 1; i < todos.size() && i <= 16; ++i)
            if (std::optional<std::string> der = qv::tryBase64Decode(todos[i].trimmedText()); der && !der->empty())
                outros.push_back(std::move(*der));
    }

    std::string canonicoGrupo, canonicoInfo;
    // Both nodes are canonicalised where they stand: this canonical form includes namespaces
    // declared on ancestors, so a group lifted out of its document could give other bytes and
    // another digest. A failure becomes a verdict instead of an exception.
    try {
        canonicoGrupo = grupo.canonicalXml();
        canonicoInfo = info.canonicalXml();
    } catch (const qv::XmlError& e) {
        return Resultado(TSituacao::Invalida, std::string("o XML assinado não pode ser canonicalizado: ") + e.what(), *digest);
    }
    // Raw bytes are compared, 20 for SHA-1 and 32 for SHA-256, so a stated digest of another
    // length fails as well.
    if (qv::digest(*hash, canonicoGrupo) != *digest)
        return Resultado(TSituacao::Alterada, "o conteúdo de <" + nomeGrupo + "> não é o que foi assinado", *digest);
    TVerificacaoAssinatura dados;
    dados.Certificado = *certificado;
    dados.OutrosCertificados = std::move(outros);
    // On failure ConferirValor returns a fresh result, so what it learned of the certificate is
    // copied over from dados; fields it never reached keep their defaults.
    if (std::optional<TVerificacaoAssinatura> erro = ConferirValor(*certificado, *valor, canonicoInfo, mdAssinatura, dados)) {
        erro->Digest = *digest;
        erro->CnpjCertificado = dados.CnpjCertificado;
        erro->AutoAssinado = dados.AutoAssinado;
        erro->Emissor = dados.Emissor;
        erro->ValidoDe = dados.ValidoDe;
        erro->ValidoAte = dados.ValidoAte;
        return *erro;
    }
    // Reached only after both the digest and the signature value held; Motivo is still empty.
    dados.Situacao = TSituacao::Valida;
    dados.Digest = *digest;
    return dados;
}

} // namespace dfe
