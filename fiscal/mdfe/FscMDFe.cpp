#include "FscMDFe.h"

#include <FscDFeUtil.h>
#include <atomic_file.h>
#include <encoding.h>
#include <text.h>

namespace mdfe {

namespace {

constexpr std::string_view kDeclaracaoUtf8 = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

std::string_view SemBOM(std::string_view s)
{
    if (s.size() > 2 && s.substr(0, 3) == "\xEF\xBB\xBF") s.remove_prefix(3);
    return s;
}

enum class Declaracao { Nenhuma, Utf8, Outra };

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

void RemoverInstrucao(std::string& s)
{
    size_t p = s.find("<?");
    if (p == std::string::npos) return;
    size_t q = s.find("?>", p + 2);
    if (q == std::string::npos) return;
    s.erase(p, q + 2 - p);
}

std::string ParaUtf8(std::string_view s) { return qv::isValidUtf8(s) ? std::string(s) : qv::cp1252ToUtf8(s); }

// A forward-only search: all the searches of one text together read it once.
class BuscaAdiante {
public:
    BuscaAdiante(std::string_view texto, std::string_view tag) : FTexto(texto), FTag(tag) {}
    size_t Em(size_t pos)
    {
        if (FBuscado && FAchado == std::string_view::npos) return FAchado;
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

} // namespace

namespace texto {

std::string NormalizarXml(std::string_view bruto)
{
    std::string_view s = SemBOM(bruto);
    Declaracao d = LerDeclaracao(s);
    std::string r = d == Declaracao::Outra ? qv::cp1252ToUtf8(s) : ParaUtf8(s);
    if (d == Declaracao::Utf8) RemoverInstrucao(r);
    RemoverInstrucao(r);
    return r;
}

std::vector<std::string_view> SepararManifestos(std::string_view t)
{
    static constexpr std::string_view kFim = "</MDFe>";
    static constexpr std::string_view kEnvelopes[] = {"</mdfeProc>", "</MDFeProc>", "</procMDFe>"};
    BuscaAdiante fimDoc(t, kFim);
    BuscaAdiante env[] = {{t, kEnvelopes[0]}, {t, kEnvelopes[1]}, {t, kEnvelopes[2]}};
    std::vector<std::string_view> pecas;
    size_t pos = 0;
    for (;;) {
        size_t d = fimDoc.Em(pos);
        if (d == std::string_view::npos) break;
        size_t fim = d + kFim.size();
        for (int i = 0; i < 3; ++i) {
            if (size_t w = env[i].Em(pos); w != std::string_view::npos) {
                fim = w + kEnvelopes[i].size();
                break;
            }
        }
        pecas.push_back(t.substr(pos, fim - pos));
        pos = fim;
        while (pos < t.size() && static_cast<unsigned char>(t[pos]) <= ' ') ++pos;
    }
    return pecas;
}

} // namespace texto

TManifesto::TManifesto()
    : FMDFe(std::make_unique<TMDFe>()), FLeitor(std::make_unique<TMDFeXmlReader>(FMDFe.get()))
{
}

std::string TManifesto::NumID() const { return qv::trim(dfe::FiltrarChaveNumerica(FMDFe->infMDFe.Id)); }
bool TManifesto::Confirmado() const { return TFscMDFe::cStatConfirmado(cStat()); }
bool TManifesto::Processado() const { return TFscMDFe::cStatProcessado(cStat()); }
bool TManifesto::Cancelado() const { return TFscMDFe::cStatCancelado(cStat()); }

bool TManifesto::LerXML(std::string_view texto)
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

bool TManifesto::LerUtf8(std::string_view peca)
{
    XMLOriginal.reserve(kDeclaracaoUtf8.size() + peca.size());
    XMLOriginal.assign(kDeclaracaoUtf8);
    XMLOriginal.append(peca);
    XMLAssinado = dfe::ContemAssinatura(XMLOriginal) ? XMLOriginal : std::string();
    FLeitor->Arquivo = XMLOriginal;
    return FLeitor->LerXml();
}

TManifesto& TManifestos::Add()
{
    TManifesto& m = FItens.New();
    const TConfiguracoesMDFe& conf = FFscMDFe.Configuracoes;
    TMDFe& d = m.MDFe();
    d.Ide.verProc = "FscMDFe";
    d.Ide.modelo = "58";
    d.infMDFe.versao = ConverterVersaoMDFe(conf.Geral.VersaoDF);
    d.Ide.tpAmb = conf.WebServices.Ambiente;
    d.Ide.tpEmis = conf.Geral.FormaEmissao;
    return m;
}

bool TManifestos::LoadFromString(std::string_view bruto, bool)
{
    std::string t = texto::NormalizarXml(bruto);
    for (std::string_view peca : texto::SepararManifestos(t)) {
        TManifesto& m = Add();
        try {
            m.LerUtf8(peca);
        } catch (...) {
            // A manifest that could not be read whole does not stay in the list.
            FItens.Delete(FItens.Count() - 1);
            throw;
        }
    }
    return Count() > 0;
}

bool TManifestos::LoadFromFile(const std::filesystem::path& arquivo, bool GerarXML)
{
    std::string bytes = qv::readWholeFile(arquivo);
    int antes = Count();
    bool ok = LoadFromString(bytes, GerarXML);
    for (int i = antes; i < Count(); ++i) Items(i).NomeArq = arquivo.string();
    return ok;
}

} // namespace mdfe
