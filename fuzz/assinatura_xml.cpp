// The XML signature check of a supplier's NF-e (the signed group infNFe and the signature beside
// it), on any text that parses. Seeded with a note signed outside this program and the import's
// notes with stand-in signatures.
// Promise: the check never throws; a valid signature has its digest and no reason, any other
// verdict has a reason; a valid signature stops being valid when the signed group changes.
#include "apoio_fuzz.h"

#include <DFeAssinaturaXML.h>
#include <xml_reader.h>

#include <cctype>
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

// Where the start tag of the group the check verifies ends (its '>'): the first element below the
// root, in the document's order, whose local name is infNFe (as descendant finds it), read past comments,
// processing instructions, CDATA sections, the document type and quoted attribute values, where
// the same letters are no element; npos when there is none or its tag closes itself.
std::size_t FimDaMarcaDoGrupo(const std::string& t)
{
    const std::size_t npos = std::string::npos;
    std::size_t i = 0;
    bool raiz = true;   // the root is not below itself: descendant never gives it
    const auto pular = [&](const char* fim) {
        const std::size_t f = t.find(fim, i);
        return f == npos ? npos : f + std::char_traits<char>::length(fim);
    };
    while ((i = t.find('<', i)) != npos) {
        if (t.compare(i, 4, "<!--") == 0) i = pular("-->");
        else if (t.compare(i, 9, "<![CDATA[") == 0) i = pular("]]>");
        else if (t.compare(i, 2, "<?") == 0) i = pular("?>");
        else if (t.compare(i, 2, "<!") == 0) {
            // The document type, with the declarations of its internal subset between brackets.
            int colchetes = 0;
            std::size_t j = i + 2;
            for (char aspa = 0; j < t.size(); ++j) {
                const char c = t[j];
                if (aspa) aspa = c == aspa ? 0 : aspa;
                else if (c == '"' || c == '\'') aspa = c;
                else if (c == '[') ++colchetes;
                else if (c == ']') --colchetes;
                else if (c == '>' && colchetes <= 0) break;
            }
            i = j < t.size() ? j + 1 : npos;
        } else if (i + 1 < t.size() && t[i + 1] == '/') i += 2;
        else {
            std::size_t j = i + 1;
            while (j < t.size() && t[j] != '>' && t[j] != '/' && !std::isspace(static_cast<unsigned char>(t[j]))) ++j;
            const std::string nome = t.substr(i + 1, j - i - 1);
            const std::size_t dois = nome.find(':');
            const bool grupo = !raiz && (dois == npos ? nome : nome.substr(dois + 1)) == "infNFe";
            raiz = false;
            // The end of the tag, past its quoted values (which may hold '>').
            for (char aspa = 0; j < t.size(); ++j) {
                const char c = t[j];
                if (aspa) aspa = c == aspa ? 0 : aspa;
                else if (c == '"' || c == '\'') aspa = c;
                else if (c == '>') break;
            }
            if (j >= t.size()) return npos;
            if (grupo) return t[j - 1] == '/' ? npos : j;
            i = j + 1;
        }
        if (i == npos) return npos;
    }
    return npos;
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
    // A character added at the start of the content of the group the check verified (not of a
    // copy of it inside a comment or a processing instruction, which the check never reads).
    const std::size_t fim = FimDaMarcaDoGrupo(texto);
    if (fim == std::string::npos) return 0;
    std::string alterado = texto;
    alterado.insert(fim + 1, "x");
    bool relido = false;
    const dfe::TVerificacaoAssinatura depois = Verificar(alterado, relido);
    fuzz::Exigir(!relido || !depois.Valida(), "assinatura válida depois de alterado o grupo assinado");
    return 0;
}
