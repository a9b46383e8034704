#include "FscXmlReader.h"

namespace dfe {

std::string TFscXmlReader::ObterCNPJCPF(qv::XmlNode pai)
{
    std::string v = pai.readText("CNPJ");
    return v.empty() ? pai.readText("CPF") : v;
}

void TFscXmlReader::LerSignature(qv::XmlNode signature, TSignature& destino)
{
    if (!signature) return;
    qv::XmlNode reference = signature.child("SignedInfo").child("Reference");
    destino.URI = qv::xmlvalue::trim(reference.attribute("URI"));
    destino.DigestValue = reference.readText("DigestValue");
    destino.SignatureValue = signature.readText("SignatureValue");
    destino.X509Certificate = signature.child("KeyInfo").child("X509Data").readText("X509Certificate");
}

} // namespace dfe
