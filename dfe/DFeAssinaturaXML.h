// Verification of the XML signature a fiscal document carries over its signed group (infNFe,
// infCTe, ...): an enveloped signature, the element "Signature" beside the signed group, whose
// one reference names the group by its Id ("#NFe<key>"). The reference's digest is compared with
// the digest of the group in canonical form (XML canonicalization 1.0, the same the signed
// documents are digested with), and the signature value is checked over the canonical form of
// SignedInfo with the public key of the certificate the signature carries in KeyInfo/X509Data.
//
// RSA with SHA-1 (the layout's) or SHA-256, digests SHA-1 or SHA-256; transforms only the
// enveloped-signature one and canonicalization 1.0; an RSA key of 2048 bits or more, as every
// ICP-Brasil certificate holds. Anything else is refused, not guessed at.
// Whether the certificate belongs to a trusted chain is not judged here (TAutoridadesCertificadoras
// does); what it says of its holder and validity is handed back for the caller to judge.
#pragma once

#include <xml_reader.h>

#include <cstdint>
#include <string>
#include <vector>

namespace dfe {

struct TVerificacaoAssinatura {
    enum class TSituacao : uint8_t {
        Valida,
        SemAssinatura,   // no Signature beside the signed group
        Alterada,        // the group or SignedInfo is not what was signed
        Invalida,        // a signature that cannot be checked: malformed, unknown algorithm, no certificate
    };
    TSituacao Situacao = TSituacao::Invalida;
    // The reference's digest as the signature states it (raw bytes), once it was read.
    std::string Digest;
    // What was found, in Portuguese; empty when the signature is valid.
    std::string Motivo;
    // The signer's certificate, once it was read: the holder's CNPJ (the ICP-Brasil field of the
    // legal person's CNPJ in its alternative names, else the digits after the last ":" of its
    // common name "NAME:CNPJ"; empty when neither says one), whether it is issued by its own key
    // (self-signed: its own key verifies it, whatever issuer it names and whatever its key usage),
    // the name of the authority it says issued it (its common name, else its whole name), and its
    // validity in seconds since the epoch (UTC). The certificate itself (DER) and the other
    // certificates KeyInfo carried (its chain, when the signer sent it), for the chain's check.
    std::string CnpjCertificado;
    bool AutoAssinado = false;
    std::string Emissor;
    int64_t ValidoDe = 0, ValidoAte = 0;
    std::string Certificado;
    std::vector<std::string> OutrosCertificados;

    bool Valida() const { return Situacao == TSituacao::Valida; }
};

// The signature of `grupoAssinado` (an element of a parsed document): the first element
// "Signature" among its siblings. Never throws for anything the document holds.
TVerificacaoAssinatura VerificarAssinaturaXML(const qv::XmlNode& grupoAssinado);

} // namespace dfe
