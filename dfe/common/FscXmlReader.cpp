/*
 * Copies recurring parts of a fiscal XML document into plain fields: the tax id, the signature and
 * the authorization protocol, converting codes, dates and numbers on the way.
 */
#include "FscXmlReader.h"

#include "FscDFeConversao.h"

namespace dfe {

std::string TFscXmlReader::ObterCNPJCPF(qv::XmlNode pai)
{
    std::string v = pai.readText("CNPJ");
    // CNPJ wins when both are filled; the result is empty only when neither has text.
    return v.empty() ? pai.readText("CPF") : v;
}

void TFscXmlReader::LerSignature(qv::XmlNode signature, TSignature& destino)
{
    // An absent signature leaves destino as it was, so earlier values are not cleared.
    if (!signature) return;
    qv::XmlNode reference = signature.child("SignedInfo").child("Reference");
    destino.URI = qv::xmlvalue::trim(reference.attribute("URI"));
    destino.DigestValue = reference.readText("DigestValue");
    destino.SignatureValue = signature.readText("SignatureValue");
    destino.X509Certificate = signature.child("KeyInfo").child("X509Data").readText("X509Certificate");
}

void TFscXmlReader::LerInfProt(qv::XmlNode p, TProcDFe& r, std::string_view tagChave, TLerData lerData)
{
    r.tpAmb = DecodificarTipoAmbiente(p.readText("tpAmb"));
    r.verAplic = p.readText("verAplic");
    // The key's tag is passed in by the caller, yet the value lands in the same chDFe field
    // whatever that tag is.
    r.chDFe = p.readText(tagChave);
    r.dhRecbto = Momento(p.child("dhRecbto"), lerData, "uma data e hora válida");
    r.nProt = p.readText("nProt");
    r.digVal = p.readText("digVal");
    r.cStat = qv::xmlvalue::digitsToInt(p.readText("cStat"));
    r.xMotivo = p.readText("xMotivo");
    r.cMsg = qv::xmlvalue::digitsToInt(p.readText("cMsg"));
    r.xMsg = p.readText("xMsg");
}

} // namespace dfe
