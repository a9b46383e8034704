#include "FscCTe.h"

#include <FscDFeUtil.h>
#include <atomic_file.h>
#include <encoding.h>
#include <text.h>

namespace cte {

namespace {

constexpr std::string_view kDeclaracaoUtf8 = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

std::string_view SemBOM(std::string_view s)
{
    if (s.size() > 2 && s.substr(0, 3) == "\xEF\xBB\xBF") s.remove_prefix(3);
    return s;
}

enum class Declaracao { Nenhuma, Utf8, Outra };

// Looks at the first 50 characters, lower-cased, as the load has always done.
Declaracao LerDeclaracao(std::string_view s)
{
    std::string inicio(s.substr(0, 50));
    for (char& c : inicio)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    size_t enc = inicio.find("encoding");
    if (enc == std::string::npos) return Declaracao::Nenhuma;
    size_t utf8 = inicio.find("utf-8");
    return utf8 != std::string::npos && utf8 > enc ? Declaracao::Utf8 : Declaracao::Outra;
}

// Removes the first "<?" ... "?>" block, when there is one.
void RemoverInstrucao(std::string& s)
{
    size_t p = s.find("<?");
    if (p == std::string::npos) return;
    size_t q = s.find("?>", p + 2);
    if (q == std::string::npos) return;
    s.erase(p, q + 2 - p);
}

// UTF-8 when the bytes are valid UTF-8; otherwise they are taken as Windows-1252.
std::string ParaUtf8(std::string_view s)
{
    return qv::isValidUtf8(s) ? std::string(s) : qv::cp1252ToUtf8(s);
}

// Finds a tag from a position that only moves forward, so that all the searches of one text
// together read it once.
class BuscaAdiante {
public:
    BuscaAdiante(std::string_view texto, std::string_view tag) : FTexto(texto), FTag(tag) {}
    size_t Em(size_t pos)
    {
        if (FAchado == std::string_view::npos && FBuscado) return FAchado;
        if (!FBuscado || FAchado < pos) {
            FAchado = FTexto.find(FTag, pos);
            FBuscado = true;
        }
        return FAchado;
    }

private:
    std::string_view FTexto, FTag;
    size_t FAchado = std::string_view::npos;
    bool FBuscado = false;
};

bool Branco(char c) { return static_cast<unsigned char>(c) <= ' '; }

} // namespace

namespace texto {

std::string NormalizarXml(std::string_view bruto)
{
    std::string_view s = SemBOM(bruto);
    Declaracao d = LerDeclaracao(s);
    std::string r;
    if (d == Declaracao::Utf8) {
        r = ParaUtf8(s);
        RemoverInstrucao(r);
    } else if (d == Declaracao::Outra) {
        r = qv::cp1252ToUtf8(s);
    } else {
        r = ParaUtf8(s);
    }
    RemoverInstrucao(r);
    return r;
}

TipoConhecimento TipoDoTexto(std::string_view t)
{
    if (t.find("</CTeOS>") != std::string_view::npos) return TipoConhecimento::CTeOS;
    if (t.find("</GTVe>") != std::string_view::npos) return TipoConhecimento::GTVe;
    if (t.find("</CTeSimp>") != std::string_view::npos) return TipoConhecimento::CTeSimp;
    return TipoConhecimento::CTe;
}

std::vector<std::string_view> SepararDocumentos(std::string_view t, TipoConhecimento tipo)
{
    struct Tags {
        std::string_view doc, envelope1, envelope2;
    };
    static constexpr Tags kTags[] = {
        {"</CTe>", "</cteProc>", "</procCTe>"},
        {"</CTeOS>", "</cteOSProc>", "</procCTeOS>"},
        {"</GTVe>", "</GTVeProc>", "</procGTVe>"},
        {"</CTeSimp>", "</cteSimpProc>", "</procCTeSimp>"},
    };
    const Tags& tags = kTags[int(tipo)];
    BuscaAdiante fimDoc(t, tags.doc), fimEnv1(t, tags.envelope1), fimEnv2(t, tags.envelope2);

    std::vector<std::string_view> pecas;
    size_t pos = 0;
    for (;;) {
        size_t d = fimDoc.Em(pos);
        if (d == std::string_view::npos) break;
        size_t fim;
        if (size_t w = fimEnv1.Em(pos); w != std::string_view::npos)
            fim = w + tags.envelope1.size();
        else if (size_t w2 = fimEnv2.Em(pos); w2 != std::string_view::npos)
            fim = w2 + tags.envelope2.size();
        else
            fim = d + tags.doc.size();
        std::string_view peca = t.substr(pos, fim - pos);
        // Whatever stands before the document's first "<" does not reach the reader.
        size_t lt = peca.find('<');
        peca.remove_prefix(lt == std::string_view::npos ? peca.size() : lt);
        pecas.push_back(peca);
        pos = fim;
        while (pos < t.size() && Branco(t[pos])) ++pos;
    }
    return pecas;
}

} // namespace texto

// ------------------------------------------------------------------------ configuration

void TGeralConfCTe::SetModeloDF(TModeloCTe valor)
{
    FModeloDF = valor;
    FModeloDFCodigo = std::stoi(CodificarModeloCTe(valor));
}

// ---------------------------------------------------------------------------- items

Conhecimento::Conhecimento()
    : FCTe(std::make_unique<TCTe>()), FLeitor(std::make_unique<TCTeXmlReader>(FCTe.get()))
{
}

bool Conhecimento::LerXML(std::string_view texto)
{
    std::string_view s = SemBOM(texto);
    if (LerDeclaracao(s) == Declaracao::Utf8 && qv::isValidUtf8(s)) {
        XMLOriginal.assign(s);
        XMLAssinado = dfe::ContemAssinatura(XMLOriginal) ? XMLOriginal : std::string();
        FLeitor->Arquivo = XMLOriginal;
        return FLeitor->LerXml();
    }
    return LerUtf8(texto::NormalizarXml(texto));
}

bool Conhecimento::LerUtf8(std::string_view peca)
{
    XMLOriginal.reserve(kDeclaracaoUtf8.size() + peca.size());
    XMLOriginal.assign(kDeclaracaoUtf8);
    XMLOriginal.append(peca);
    XMLAssinado = dfe::ContemAssinatura(XMLOriginal) ? XMLOriginal : std::string();
    FLeitor->Arquivo = XMLOriginal;
    return FLeitor->LerXml();
}

// ----------------------------------------------------------------------------- list

Conhecimento& TConhecimentos::Add()
{
    Conhecimento& c = FItens.New();
    const TConfiguracoesCTe& conf = FFscCTe.Configuracoes;
    TCTe& m = c.CTe();
    m.ide.tpCTe = TTipoCTe::tcNormal;
    m.ide.verProc = "FscCTe";
    m.ide.indGlobalizado = TIndicador::tiNao;
    m.infCTeNorm.infCteSub.indAlteraToma = TIndicador::tiNao;
    m.ide.modelo = conf.Geral.ModeloDFCodigo();
    m.infCTe.versao = ConverterVersaoCTe(conf.Geral.VersaoDF);
    m.ide.tpAmb = conf.WebServices.Ambiente;
    m.ide.tpEmis = conf.Geral.FormaEmissao;
    return c;
}

bool TConhecimentos::LoadFromString(std::string_view bruto, bool)
{
    std::string t = texto::NormalizarXml(bruto);
    for (std::string_view peca : texto::SepararDocumentos(t, texto::TipoDoTexto(t))) {
        Conhecimento& c = Add();
        try {
            c.LerUtf8(peca);
        } catch (...) {
            // A document that could not be read whole does not stay in the list.
            FItens.Delete(FItens.Count() - 1);
            throw;
        }
    }
    return Count() > 0;
}

bool TConhecimentos::LoadFromFile(const std::filesystem::path& arquivo, bool GerarXML)
{
    std::string bytes = qv::readWholeFile(arquivo);
    int antes = Count();
    bool ok = LoadFromString(bytes, GerarXML);
    if (ok)
        for (int i = antes; i < Count(); ++i) Items(i).NomeArq = arquivo.string();
    return ok;
}

} // namespace cte
