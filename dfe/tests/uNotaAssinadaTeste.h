// Test helper shared by the tests that read supplier documents: an NF-e text signed for real with
// the repository's test certificate (fuzz/sementes/certificado_pfx/com_chave.pfx, password "1234")
// and given the authorisation protocol a tax authority answers, so that what reads it runs the
// real signature and protocol checks. The test target defines QUORVEL_CERTIFICADO_TESTE as that
// file's path.
#pragma once

#include <DFeSSL.h>
#include <atomic_file.h>
#include <base64.h>
#include <hash.h>
#include <xml_reader.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#ifndef QUORVEL_CERTIFICADO_TESTE
#error "QUORVEL_CERTIFICADO_TESTE: the test target names the test certificate"
#endif

namespace teste {

inline dfe::TDFeSSL& CertificadoTeste()
{
    static dfe::TDFeSSL ssl;
    if (!ssl.CertificadoCarregado()) {
        ssl.SetDadosPFX(qv::readWholeFile(QUORVEL_CERTIFICADO_TESTE));
        ssl.SetSenha("1234");
        ssl.CarregarCertificado();
    }
    return ssl;
}

// The text with the signature of its group `tag` (by its Id) made again over what the text holds
// now: the signature beside the group, if any, is replaced. `digest` receives the reference's
// digest in Base64. RSA-SHA1 with SHA-1 digests, or RSA-SHA256 with SHA-256 ones.
inline std::string AssinarXML(std::string xml, const std::string& tag, std::string* digest = nullptr, bool sha256 = false)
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
        valorDigest = qv::base64Encode(
            qv::digest(sha256 ? qv::HashAlgorithm::Sha256 : qv::HashAlgorithm::Sha1, grupo.canonicalXml()));
    }
    dfe::TDFeSSL& ssl = CertificadoTeste();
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
                           qv::base64Encode(ssl.CertificadoDER()) + "</X509Certificate></X509Data></KeyInfo></Signature>");
    std::string canonicoInfo;
    {
        // SignedInfo as the verifier sees it: in place, with the namespaces it inherits there.
        const qv::XmlDocument doc = qv::XmlDocument::parse(xml);
        const qv::XmlNode grupo = doc.root().localName() == tag ? doc.root() : doc.root().descendant(tag);
        canonicoInfo = grupo.parent().child("Signature").child("SignedInfo").canonicalXml();
    }
    const std::string valor = ssl.CalcHash(canonicoInfo, sha256 ? dfe::TSSLDgst::dgstSHA256 : dfe::TSSLDgst::dgstSHA1,
                                           dfe::TSSLHashOutput::outBase64, true);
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
inline std::string NFeAutorizada(std::string xml, const TProtocoloTeste& protocolo = {})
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
    xml = AssinarXML(std::move(xml), "infNFe", &digest);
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
