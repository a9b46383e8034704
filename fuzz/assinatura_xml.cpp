// The XML signature check of a supplier's NF-e (the signed group infNFe and the signature beside
// it), on any text that parses. Seeded with a note signed outside this program and the import's
// notes with stand-in signatures.
// Promise: the check never throws; a valid signature has its digest and no reason, any other
// verdict has a reason; a valid signature stops being valid when the signed group changes.
#include "apoio_fuzz.h"

#include <DFeAssinaturaXML.h>
#include <xml_reader.h>

#include <string>

namespace {

dfe::TVerificacaoAssinatura Verificar(std::string_view texto, bool& lido)
{
    lido = false;
    qv::XmlDocument doc;
    try {
        doc = qv::XmlDocument::parse(texto);
    } catch (const qv::XmlError&) {
        return {};   // not XML: not this check's input
    }
    lido = true;
    try {
        return dfe::VerificarAssinaturaXML(doc.root().descendant("infNFe"));
    } catch (const std::exception& e) {
        fuzz::ExcecaoInesperada(e);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, std::size_t tamanho)
{
    const std::string texto(fuzz::Texto(dados, tamanho));
    bool lido = false;
    const dfe::TVerificacaoAssinatura r = Verificar(texto, lido);
    if (!lido) return 0;
    fuzz::Exigir(r.Valida() == r.Motivo.empty(), "veredito e motivo não combinam");
    if (!r.Valida()) return 0;
    fuzz::Exigir(!r.Digest.empty(), "assinatura válida sem resumo");
    // A character added at the start of the signed group's content.
    const std::size_t inicio = texto.find("<infNFe");
    const std::size_t fim = inicio == std::string::npos ? inicio : texto.find('>', inicio);
    if (fim == std::string::npos || texto[fim - 1] == '/') return 0;
    std::string alterado = texto;
    alterado.insert(fim + 1, "x");
    bool relido = false;
    const dfe::TVerificacaoAssinatura depois = Verificar(alterado, relido);
    fuzz::Exigir(!relido || !depois.Valida(), "assinatura válida depois de alterado o grupo assinado");
    return 0;
}
