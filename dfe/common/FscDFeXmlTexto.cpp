/*
 * Prepares fiscal XML text for its readers: loads a file, settles the bytes as UTF-8, removes or
 * adds the declaration, and cuts a text holding several documents into pieces. NormalizarXml
 * chains SemBOM, LerDeclaracaoXml and the conversion, and ComDeclaracaoUTF8 puts a declaration in
 * front of the result. SepararDocumentos takes its tags from TRegrasSeparacao and looks them up
 * through TBuscaAdiante objects, which remember their last hit while the cursor moves forward. Its
 * pieces are views, so the text passed in must outlive them.
 */
#include "FscDFeXmlTexto.h"

#include <atomic_file.h>
#include <encoding.h>
#include <text.h>
#include <xml_reader.h>

namespace dfe {

namespace {

// The first 50 characters, ASCII letters lower-cased.
std::string InicioMinusculo(std::string_view s)
{
    std::string inicio(s.substr(0, 50));
    for (char& c : inicio)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return inicio;
}

// Without the cast, bytes from 0x80 up would be negative where char is signed and would pass for
// blanks.
bool Branco(char c) { return static_cast<unsigned char>(c) <= ' '; }

} // namespace

std::string_view SemBOM(std::string_view s)
{
    if (s.size() > 2 && s.substr(0, 3) == "\xEF\xBB\xBF") s.remove_prefix(3);
    return s;
}

TDeclaracaoXml LerDeclaracaoXml(std::string_view s)
{
    std::string inicio = InicioMinusculo(s);
    size_t enc = inicio.find("encoding");
    if (enc == std::string::npos) return TDeclaracaoXml::Nenhuma;
    size_t utf8 = inicio.find("utf-8");
    // Only the first "utf-8" is compared, so one standing before "encoding" gives Outra even if
    // another follows.
    return utf8 != std::string::npos && utf8 > enc ? TDeclaracaoXml::Utf8 : TDeclaracaoXml::Outra;
}

// Searches from "encoding" onwards, so unlike LerDeclaracaoXml it still finds a "utf-8" that has
// an earlier one before it.
bool XmlDeclaraUTF8(std::string_view xml)
{
    std::string inicio = InicioMinusculo(xml);
    size_t p = inicio.find("encoding");
    return p != std::string::npos && inicio.find("utf-8", p) != std::string::npos;
}

bool TemInstrucao(std::string_view s)
{
    size_t i = s.find("<?");
    return i != std::string_view::npos && s.find("?>", i + 2) != std::string_view::npos;
}

void ApagarPrimeiraInstrucao(std::string& s)
{
    size_t p = s.find("<?");
    if (p == std::string::npos) return;
    // Searching from p + 2 keeps the question mark of "<?" from also serving as the end in "<?>".
    // An instruction that is never closed leaves the text untouched.
    size_t q = s.find("?>", p + 2);
    if (q == std::string::npos) return;
    s.erase(p, q + 2 - p);
}

std::string RemoverPrimeiraInstrucao(std::string_view xml)
{
    std::string r(xml);
    ApagarPrimeiraInstrucao(r);
    return r;
}

// Valid UTF-8 must not be converted, or its accents would be encoded twice and "é" would turn into
// "Ã©".
std::string ParaUtf8(std::string_view s) { return qv::isValidUtf8(s) ? std::string(s) : qv::cp1252ToUtf8(s); }

std::string NormalizarXml(std::string_view bruto)
{
    std::string_view s = SemBOM(bruto);
    // Read before anything is erased, because the first erase normally takes away the declaration
    // this answer comes from.
    TDeclaracaoXml d = LerDeclaracaoXml(s);
    std::string r = d == TDeclaracaoXml::Outra ? qv::cp1252ToUtf8(s) : ParaUtf8(s);
    if (d == TDeclaracaoXml::Utf8) ApagarPrimeiraInstrucao(r);
    ApagarPrimeiraInstrucao(r);
    return r;
}

std::string XmlDocumentoUtf8(std::string_view texto)
{
    std::string_view s = SemBOM(texto);
    if (LerDeclaracaoXml(s) == TDeclaracaoXml::Utf8 && qv::isValidUtf8(s)) return std::string(s);
    return ComDeclaracaoUTF8(NormalizarXml(texto));
}

std::string ComDeclaracaoUTF8(std::string_view peca)
{
    std::string_view declaracao(kDeclaracaoUTF8);
    std::string r;
    r.reserve(declaracao.size() + peca.size());
    r.append(declaracao);
    r.append(peca);
    return r;
}

size_t TBuscaAdiante::Em(size_t pos)
{
    // Once a tag is missing it stays missing for later positions, so the rest of the text is not
    // scanned again. This holds only while callers never move pos backwards.
    if (FBuscado && FAchado == std::string_view::npos) return FAchado;
    // A remembered hit at or after pos is still the first one: with a hit at 500, asking from 200
    // returns 500 without a search, and asking from 501 searches again.
    if (!FBuscado || FAchado < pos) {
        FAchado = FTexto.find(FTag, pos);
        FBuscado = true;
    }
    return FAchado;
}

std::vector<std::string_view> SepararDocumentos(std::string_view t, const TRegrasSeparacao& regras)
{
    using TInicio = TRegrasSeparacao::TInicio;
    constexpr size_t npos = std::string_view::npos;
    const bool porMarca = regras.Inicio == TInicio::MarcaDeAbertura;

    TBuscaAdiante fimDoc(t, regras.FimDocumento);
    std::vector<TBuscaAdiante> fimEnv, iniEnv;
    // One search per tag, in the order of FinsEnvelope, so the index that primeira reports also
    // selects the tag whose length is added to fim.
    for (std::string_view tag : regras.FinsEnvelope) fimEnv.emplace_back(t, tag);
    if (porMarca)
        for (std::string_view tag : regras.IniciosEnvelope) iniEnv.emplace_back(t, tag);
    TBuscaAdiante iniDoc(t, porMarca ? regras.InicioDocumento : std::string_view());

    // The first tag of a list found from pos, in the list's order.
    auto primeira = [](std::vector<TBuscaAdiante>& buscas, size_t pos, size_t& qual) {
        // List order wins over position: if the first tag is found at 900 and the second at 300,
        // the result is 900.
        for (qual = 0; qual < buscas.size(); ++qual)
            if (size_t p = buscas[qual].Em(pos); p != npos) return p;
        return npos;
    };

    std::vector<std::string_view> pecas;
    size_t pos = 0;
    for (;;) {
        // The document's closing tag drives the loop, so text left after the last one never
        // becomes a piece, even if a wrapper tag remains there.
        size_t d = fimDoc.Em(pos);
        if (d == npos) break;
        size_t qual = 0;
        size_t env = primeira(fimEnv, pos, qual);
        size_t fim = env != npos ? env + regras.FinsEnvelope[qual].size() : d + regras.FimDocumento.size();

        std::string_view peca;
        switch (regras.Inicio) {
        case TInicio::Cursor:
            peca = t.substr(pos, fim - pos);
            break;
        case TInicio::PrimeiroMenor: {
            peca = t.substr(pos, fim - pos);
            size_t lt = peca.find('<');
            peca.remove_prefix(lt == npos ? peca.size() : lt);
            break;
        }
        case TInicio::MarcaDeAbertura: {
            // Reuses qual for the opening tags; this is fine only because fim has already been
            // computed from its earlier value.
            size_t ini = env != npos ? primeira(iniEnv, pos, qual) : iniDoc.Em(pos);
            if (ini != npos && ini < fim) peca = t.substr(ini, fim - ini);
            break;
        }
        }
        // Empty pieces are added too, so callers must expect them.
        pecas.push_back(peca);
        // fim lies beyond the old pos as long as the closing tags are not empty, which is what
        // makes the loop end.
        pos = fim;
        while (pos < t.size() && Branco(t[pos])) ++pos;
    }
    return pecas;
}

std::string LerArquivoDocumento(const std::filesystem::path& arquivo)
{
    return qv::readRegularFile(arquivo, qv::XmlLimits().maxBytes);
}

std::string MotivoSemDocumento(std::string_view t, std::span<const std::string_view> elementos,
                               std::string_view semDocumento, std::string_view arquivo)
{
    std::string motivo(semDocumento);
    motivo += arquivo.empty() ? std::string(" no texto") : " no arquivo " + std::string(arquivo);
    // The first element whose name is one of the kind's, written with a prefix.
    auto ehNome = [](char c) { return c != '>' && c != '/' && c != ' ' && c != '\t' && c != '\r' && c != '\n'; };
    // In a closing tag the name scan stops at once on "/", leaving an empty name without a colon,
    // so only opening tags can be reported.
    for (size_t lt = t.find('<'); lt != std::string_view::npos; lt = t.find('<', lt + 1)) {
        size_t fim = lt + 1;
        while (fim < t.size() && ehNome(t[fim])) ++fim;
        std::string_view nome = t.substr(lt + 1, fim - lt - 1);
        size_t doisPontos = nome.find(':');
        if (doisPontos == std::string_view::npos) continue;
        std::string_view local = nome.substr(doisPontos + 1);
        for (std::string_view e : elementos)
            if (local == e)
                return motivo + ": o elemento <" + std::string(nome) + "> está escrito com prefixo de namespace, "
                       "que a SEFAZ não aceita (escreva <" + std::string(e) + " xmlns=\"...\">).";
    }
    return motivo + ".";
}

} // namespace dfe
