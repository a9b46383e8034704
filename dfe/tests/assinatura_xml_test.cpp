// The XML signature check of a fiscal document's signed group: a note signed outside this
// program (canonicalised by another tool, signed with the test certificate's key by the command
// line) is accepted; the same note edited, re-pointed or signed with another key is not.
#include "apoio.h"
#include "uNotaAssinadaTeste.h"

#include <DFeSSL.h>
#include <DFeAssinaturaXML.h>
#include <base64.h>

#include <gtest/gtest.h>

namespace {

using TSituacao = dfe::TVerificacaoAssinatura::TSituacao;

// Parses the whole note and hands over the signed group inside it. The parsed document stays alive
// until the check has returned.
dfe::TVerificacaoAssinatura Verificar(const std::string& xml)
{
    const qv::XmlDocument doc = qv::XmlDocument::parse(xml);
    return dfe::VerificarAssinaturaXML(doc.root().descendant("infNFe"));
}

// Another key's certificate, Base64 of its DER.
std::string OutroCertificado()
{
    teste::Pfx pfx;
    teste::CriarPfx(pfx, "x", "98765432000198");
    dfe::TDFeSSL ssl;
    // The PKCS#12 bytes and their password, the same one given to CriarPfx, go in before the load.
    ssl.SetDadosPFX(pfx.der);
    ssl.SetSenha("x");
    ssl.CarregarCertificado();
    return qv::base64Encode(ssl.CertificadoDER());
}

// Replaces the first occurrence only, and throws when the text is absent; otherwise a changed
// fixture could leave a case testing the untouched note.
std::string Trocado(std::string s, const std::string& de, const std::string& para)
{
    const size_t p = s.find(de);
    if (p == std::string::npos) throw std::runtime_error("não achei " + de);
    return s.replace(p, de.size(), para);
}

std::string Entre(const std::string& s, const std::string& tag)
{
    // The 2 covers the angle brackets around the name, so 16 characters are skipped for
    // SignatureValue. An opening tag with attributes isn't matched.
    const size_t a = s.find("<" + tag + ">") + tag.size() + 2;
    return s.substr(a, s.find("</" + tag + ">") - a);
}

TEST(AssinaturaXml, ANoteSignedElsewhereIsValidAndEveryChangeIsCaught)
{
    const std::string fora = teste::Ler("nfe_assinada_fora.xml");
    const dfe::TVerificacaoAssinatura ok = Verificar(fora);
    EXPECT_TRUE(ok.Valida()) << ok.Motivo;
    // The digest the file states, decoded: SHA-1 of the canonical infNFe as the other tool made it.
    EXPECT_EQ(qv::base64Encode(ok.Digest), "lEQ3uPiVJ0xm4Zpm7kWvI81p2YM=");

    const std::string valor = Entre(fora, "SignatureValue");
    // Keeps the length and the last four characters, where Base64 padding sits, so the value fails
    // as a wrong signature and not as unreadable text.
    const std::string outroValor = std::string(valor.size() - 4, 'A') + valor.substr(valor.size() - 4);
    // Each row edits one thing in the accepted note. Alterada is for content, digest, signature or
    // key that no longer agree; Invalida is for a signature whose structure or method isn't
    // accepted; SemAssinatura is for none at all. In the digest row the signature no longer fits
    // either, yet the digest message is the one expected.
    const struct {
        const char* caso;
        std::string xml;
        TSituacao situacao;
        const char* motivo;
    } casos[] = {
        {"recipient edited after signing", Trocado(fora, "<CNPJ>11111111000191", "<CNPJ>22222222000191"),
         TSituacao::Alterada, "não é o que foi assinado"},
        {"one blank added inside the group", Trocado(fora, "<ide>", "<ide> "), TSituacao::Alterada, "não é o que foi assinado"},
        {"digest of another content, SignedInfo not signed again",
         Trocado(fora, "lEQ3uPiVJ0xm4Zpm7kWvI81p2YM=", "AEQ3uPiVJ0xm4Zpm7kWvI81p2YM="), TSituacao::Alterada,
         "não é o que foi assinado"},
        {"signature value changed", Trocado(fora, valor, outroValor), TSituacao::Alterada, "não confere com o certificado"},
        {"another key's certificate", Trocado(fora, Entre(fora, "X509Certificate"), OutroCertificado()),
         TSituacao::Alterada, "não confere com o certificado"},
        {"reference to another element", Trocado(fora, "URI=\"#NFe", "URI=\"#XNFe"), TSituacao::Invalida,
         "não ao grupo <infNFe>"},
        {"canonicalisation with comments",
         Trocado(fora, "REC-xml-c14n-20010315\"/><SignatureMethod", "REC-xml-c14n-20010315#WithComments\"/><SignatureMethod"),
         TSituacao::Invalida, "canonicalização não aceita"},
        {"transform that could hide content", Trocado(fora, "xmldsig#enveloped-signature", "xmldsig#base64"),
         TSituacao::Invalida, "transformação não aceita"},
        {"no certificate", Trocado(fora, Entre(fora, "X509Certificate"), ""), TSituacao::Invalida, "não traz o certificado"},
        {"certificate bytes that are no certificate", Trocado(fora, Entre(fora, "X509Certificate"), "QUJD"),
         TSituacao::Invalida, "não pode ser lido"},
        {"no signature", fora.substr(0, fora.find("<Signature")) + "</NFe>", TSituacao::SemAssinatura, "assinatura digital"},
    };
    for (const auto& c : casos) {
        const dfe::TVerificacaoAssinatura r = Verificar(c.xml);
        EXPECT_EQ(r.Situacao, c.situacao) << c.caso << ": " << r.Motivo;
        // Several rows share a situation, so the message tells which check refused the note: a
        // changed digest and a changed signature value both give Alterada.
        EXPECT_NE(r.Motivo.find(c.motivo), std::string::npos) << c.caso << ": " << r.Motivo;
    }
}

TEST(AssinaturaXml, WhatTheTestsSignVerifiesWithSha1AndSha256)
{
    const std::string fora = teste::Ler("nfe_assinada_fora.xml");
    // Signs the note again with each hash; the digest reported by the signer must equal the one
    // the check returns.
    for (bool sha256 : {false, true}) {
        std::string digest;
        const std::string xml = teste::AssinarXML(fora, "infNFe", &digest, sha256);
        const dfe::TVerificacaoAssinatura r = Verificar(xml);
        EXPECT_TRUE(r.Valida()) << sha256 << ": " << r.Motivo;
        EXPECT_EQ(qv::base64Encode(r.Digest), digest);
        EXPECT_EQ(r.Digest.size(), sha256 ? 32u : 20u);
        // A digest method that does not match the one the digest was made with.
        const std::string sha1Uri = "http://www.w3.org/2000/09/xmldsig#sha1";
        const std::string sha256Uri = "http://www.w3.org/2001/04/xmlenc#sha256";
        // The SHA-1 text ends in #sha1, so it can't match a signature method ending in #rsa-sha1;
        // only the digest method is switched.
        const std::string trocado = sha256 ? Trocado(xml, sha256Uri, sha1Uri) : Trocado(xml, sha1Uri, sha256Uri);
        EXPECT_EQ(Verificar(trocado).Situacao, TSituacao::Alterada) << sha256;
    }
}

} // namespace
