#include "FscNFeNotasFiscais.h"

#include "FscNFe.h"

#include <FscDFeUtil.h>
#include <atomic_file.h>
#include <encoding.h>
#include <paths.h>
#include <text.h>

#include <filesystem>
#include <stdexcept>

namespace nfe {

namespace {

constexpr std::string_view kBOM = "\xEF\xBB\xBF";

std::string SemBOM(std::string s)
{
    if (s.compare(0, kBOM.size(), kBOM) == 0) s.erase(0, kBOM.size());
    return s;
}

// Bytes of a file or stream as UTF-8: UTF-8 when they declare it (and are valid), else the
// Windows code page.
std::string TextoDeBytes(std::string bytes)
{
    bytes = SemBOM(std::move(bytes));
    if (dfe::XmlDeclaraUTF8(bytes) && qv::isValidUtf8(bytes)) return bytes;
    return qv::cp1252ToUtf8(bytes);
}

bool TemInstrucao(std::string_view s)
{
    size_t i = s.find("<?");
    return i != std::string_view::npos && s.find("?>", i + 2) != std::string_view::npos;
}

// Next occurrence of a tag at or after a position, remembered so that repeated searches over
// a shrinking remainder scan each part of the text once.
class ProximaOcorrencia {
public:
    ProximaOcorrencia(std::string_view texto, std::string_view marca) : FTexto(texto), FMarca(marca) {}
    size_t Em(size_t desde)
    {
        if (FPos == std::string_view::npos && FBuscado) return FPos;
        if (!FBuscado || FPos < desde) {
            FPos = FTexto.find(FMarca, desde);
            FBuscado = true;
        }
        return FPos;
    }

private:
    std::string_view FTexto, FMarca;
    size_t FPos = 0;
    bool FBuscado = false;
};

} // namespace

// ----------------------------------------------------------------------- NotaFiscal

NotaFiscal::NotaFiscal(TNotasFiscais& colecao) : FColecao(colecao), FNFeR(&FNFe)
{
    TConfiguracoesNFe& c = colecao.Configuracoes();
    FNFe.Ide.tpNF = TTipoNFe::tnSaida;
    FNFe.Ide.indPag = TIndicadorPagamento::ipVista;
    FNFe.Ide.verProc = "FscNFe";
    FNFe.Emit.EnderEmit.xPais = "BRASIL";
    FNFe.Emit.EnderEmit.cPais = 1058;
    FNFe.Emit.EnderEmit.nro = "SEM NUMERO";
    FNFe.Dest.EnderDest.xPais = "BRASIL";
    FNFe.Dest.EnderDest.cPais = 1058;
    FNFe.Ide.modelo = c.Geral().ModeloDFCodigo();
    FNFe.infNFe.Versao = ConverterVersaoDFEmNumero(c.Geral().VersaoDF());
    FNFe.Ide.tpAmb = c.WebServices().Ambiente;
    FNFe.Ide.tpEmis = c.Geral().FormaEmissao;
    if (IFscNFeDANFE* d = colecao.FscNFe().DANFE()) FNFe.Ide.tpImp = d->TipoDANFE();
}

void NotaFiscal::SetXMLOriginal(const std::string& v)
{
    if (dfe::XmlDeclaraUTF8(v)) {
        FXMLOriginal = v;
    } else {
        std::string resto = v.find("<?xml") != std::string::npos ? dfe::RemoverPrimeiraInstrucao(v) : v;
        if (!qv::isValidUtf8(resto)) resto = qv::cp1252ToUtf8(resto);
        FXMLOriginal = dfe::kDeclaracaoUTF8 + resto;
    }
    FXMLAssinado = dfe::ContemAssinatura(FXMLOriginal) ? FXMLOriginal : std::string();
}

bool NotaFiscal::LerXML(const std::string& AXML)
{
    SetXMLOriginal(AXML);
    FNFeR.Arquivo = FXMLOriginal;
    FNFeR.LerXml();
    return true;
}

bool NotaFiscal::Confirmada() const { return TFscNFe::CstatConfirmada(FNFe.procNFe.cStat); }
bool NotaFiscal::Processada() const { return TFscNFe::CstatProcessado(FNFe.procNFe.cStat); }
bool NotaFiscal::Cancelada() const { return TFscNFe::CstatCancelada(FNFe.procNFe.cStat); }
std::string NotaFiscal::NumID() const { return dfe::FiltrarChaveNumerica(FNFe.infNFe.ID); }

static IFscNFeDANFE& DANFEdaNota(TNotasFiscais& col)
{
    IFscNFeDANFE* d = col.FscNFe().DANFE();
    if (!d)
        throw EFscNFeException("Componente DA" + NomearModeloDF(col.Configuracoes().Geral().ModeloDF()) +
                               " não associado.");
    return *d;
}

void NotaFiscal::Imprimir() { DANFEdaNota(FColecao).ImprimirDANFE(&FNFe); }

static int PosicaoNaColecao(TNotasFiscais& col, const NotaFiscal* nota)
{
    for (int i = 0; i < col.Count(); ++i)
        if (&col.Items(i) == nota) return i;
    return -1;
}

void NotaFiscal::ImprimirPDF()
{
    IFscNFeDANFE& d = DANFEdaNota(FColecao);
    int indice = PosicaoNaColecao(FColecao, this);
    std::string classe = d.NomeClasse();
    d.SetIndexImpressaoIndividual(classe == "TFscNFeDANFCEFR" || classe == "TFscNFeDANFEFR" ? indice + 1 : indice);
    d.ImprimirDANFEPDF(&FNFe);
}

bool NotaFiscal::ImprimirPDF(std::string& AStream)
{
    IFscNFeDANFE& d = DANFEdaNota(FColecao);
    AStream.clear();
    d.ImprimirDANFEPDF(AStream, &FNFe);
    return true;
}

std::string NotaFiscal::CalcularNomeArquivoCompleto(std::string NomeArquivo, std::string PathArquivo)
{
    if (NomeArquivo.empty()) {
        std::string id = NumID();
        // The key names a file: only a 44-digit key may.
        if (id.empty() || !dfe::ChaveAcessoValida(id)) throw EFscNFeException("ID Inválido. Impossível Salvar XML");
        NomeArquivo = id + "-nfe.xml";
    }
    if (NomeArquivo.find('/') != std::string::npos || NomeArquivo.find('\\') != std::string::npos) {
        PathArquivo.clear();
    } else if (PathArquivo.empty()) {
        TArquivosConfNFe& a = FColecao.Configuracoes().Arquivos();
        TDateTime data = a.EmissaoPathNFe ? FNFe.Ide.dEmi : qv::now();
        PathArquivo = a.GetPathNFe(data, FNFe.Emit.CNPJCPF, FNFe.Emit.IE, FNFe.Ide.modelo);
    }
    return dfe::PathComBarra(PathArquivo) + NomeArquivo;
}

// -------------------------------------------------------------------- TNotasFiscais

TNotasFiscais::TNotasFiscais(TFscNFe& AOwner) : FFscNFe(AOwner) {}

TConfiguracoesNFe& TNotasFiscais::Configuracoes() const { return FFscNFe.Configuracoes(); }

NotaFiscal& TNotasFiscais::Add()
{
    FItens.push_back(std::make_unique<NotaFiscal>(*this));
    return *FItens.back();
}

NotaFiscal& TNotasFiscais::Insert(int Index)
{
    if (Index < 0 || Index > Count()) throw std::out_of_range("Índice da lista fora dos limites (" + std::to_string(Index) + ")");
    auto it = FItens.insert(FItens.begin() + Index, std::make_unique<NotaFiscal>(*this));
    return **it;
}

bool TNotasFiscais::LoadFromString(const std::string& AXMLString, bool)
{
    std::string texto = SemBOM(AXMLString);
    if (!qv::isValidUtf8(texto)) texto = qv::cp1252ToUtf8(texto);
    return CarregarTexto(std::move(texto));
}

bool TNotasFiscais::LoadFromStream(const std::string& AStream, bool)
{
    return CarregarTexto(TextoDeBytes(AStream));
}

bool TNotasFiscais::LoadFromFile(const std::string& CaminhoArquivo, bool AGerarNFe)
{
    std::filesystem::path p = qv::paths::fromText(CaminhoArquivo);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(p, ec))
        throw std::runtime_error("Arquivo: " + CaminhoArquivo + " não encontrado.");
    std::string bytes = SemBOM(qv::readWholeFile(p));
    if (!TemInstrucao(bytes)) bytes = dfe::kDeclaracaoUTF8 + bytes;
    int antes = Count();
    bool ok = CarregarTexto(TextoDeBytes(std::move(bytes)));
    (void)AGerarNFe;
    if (ok)
        for (int i = antes; i < Count(); ++i) Items(i).NomeArq = CaminhoArquivo;
    return ok;
}

bool TNotasFiscais::CarregarTexto(std::string texto)
{
    if (dfe::XmlDeclaraUTF8(texto)) texto = dfe::RemoverPrimeiraInstrucao(texto);
    texto = dfe::RemoverPrimeiraInstrucao(texto);

    std::string_view t(texto);
    ProximaOcorrencia fimNFe(t, "</NFe>"), fimNfeProc(t, "</nfeProc>"), fimProcNFe(t, "</procNFe>");
    ProximaOcorrencia iniNFe(t, "<NFe"), iniNfeProc(t, "<nfeProc"), iniProcNFe(t, "<procNFe");
    auto aparar = [&](size_t p) {
        while (p < t.size() && static_cast<unsigned char>(t[p]) <= ' ') ++p;
        return p;
    };
    size_t cursor = aparar(0);
    while (fimNFe.Em(cursor) != std::string_view::npos) {
        size_t fechamento = fimNfeProc.Em(cursor);
        size_t tamFechamento = 10;
        if (fechamento == std::string_view::npos) fechamento = fimProcNFe.Em(cursor);
        size_t inicio, fim;
        if (fechamento == std::string_view::npos) {
            inicio = iniNFe.Em(cursor);
            fim = fimNFe.Em(cursor) + 6;
        } else {
            inicio = iniNfeProc.Em(cursor);
            if (inicio == std::string_view::npos) inicio = iniProcNFe.Em(cursor);
            fim = fechamento + tamFechamento;
        }
        std::string peca = (inicio != std::string_view::npos && inicio < fim)
                               ? std::string(t.substr(inicio, fim - inicio))
                               : std::string();
        cursor = aparar(fim);
        Add().LerXML(peca);
    }
    return Count() > 0;
}

IFscNFeDANFE& TNotasFiscais::DANFE() const
{
    if (!FFscNFe.DANFE()) throw EFscNFeException("Componente DANFE não associado.");
    return *FFscNFe.DANFE();
}

void TNotasFiscais::Imprimir() { DANFE().ImprimirDANFE(nullptr); }
void TNotasFiscais::ImprimirCancelado() { DANFE().ImprimirDANFECancelado(nullptr); }
void TNotasFiscais::ImprimirResumido() { DANFE().ImprimirDANFEResumido(nullptr); }
void TNotasFiscais::ImprimirPDF() { DANFE().ImprimirDANFEPDF(nullptr); }
void TNotasFiscais::ImprimirPDF(std::string& AStream) { DANFE().ImprimirDANFEPDF(AStream, nullptr); }
void TNotasFiscais::ImprimirResumidoPDF() { DANFE().ImprimirDANFEResumidoPDF(nullptr); }
void TNotasFiscais::ImprimirResumidoPDF(std::string& AStream) { DANFE().ImprimirDANFEResumidoPDF(AStream, nullptr); }

} // namespace nfe
