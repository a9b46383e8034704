/*
 * Loads NF-e XML into a collection of notes, names their files and hands them to the linked print
 * component. The string, stream and file loaders first bring their input to UTF-8 and then meet in
 * CarregarTexto, which cuts the text into documents and adds one note for each, after those
 * already present. Each note refers back to its collection to reach the configuration and the
 * print component, so it must not outlive the collection. Printing one note passes its own
 * document, whereas printing the collection passes null.
 */
#include "FscNFeNotasFiscais.h"

#include "FscNFe.h"

#include <FscDFeUtil.h>
#include <FscDFeXmlTexto.h>
#include <atomic_file.h>
#include <encoding.h>
#include <paths.h>
#include <text.h>

#include <filesystem>
#include <stdexcept>

namespace nfe {

namespace {

// Bytes of a file or stream as UTF-8: UTF-8 when they declare it (and are valid), else the
// Windows code page.
std::string TextoDeBytes(std::string_view bytes)
{
    bytes = dfe::SemBOM(bytes);
    // Both conditions are needed: text that declares UTF-8 but holds a lone byte 0xE7 is not valid
    // UTF-8, so it is converted from the code page, where that byte is "ç".
    if (dfe::XmlDeclaraUTF8(bytes) && qv::isValidUtf8(bytes)) return std::string(bytes);
    return qv::cp1252ToUtf8(bytes);
}

// A text holding processed documents is cut at the wrappers' closing tags, each piece starting
// at the wrapper's opening tag; a text of bare documents at each "</NFe>", from its "<NFe".
constexpr std::string_view kFinsEnvelope[] = {"</nfeProc>", "</procNFe>"};
// These have no closing ">" because the tags may carry attributes. They stand in the same order as
// the closing tags above.
constexpr std::string_view kIniciosEnvelope[] = {"<nfeProc", "<procNFe"};

dfe::TRegrasSeparacao RegrasDaNFe()
{
    dfe::TRegrasSeparacao r;
    r.FimDocumento = "</NFe>";
    r.FinsEnvelope = kFinsEnvelope;
    r.Inicio = dfe::TRegrasSeparacao::TInicio::MarcaDeAbertura;
    r.InicioDocumento = "<NFe";
    r.IniciosEnvelope = kIniciosEnvelope;
    return r;
}

} // namespace

// ----------------------------------------------------------------------- NotaFiscal

NotaFiscal::NotaFiscal(TNotasFiscais& colecao) : FColecao(colecao), FNFeR(&FNFe)
{
    // Fills in defaults that reading an XML can replace later. Model, version, environment and
    // emission form are copied from the configuration now, so later configuration changes do not
    // update this note. The reader is given the address of this note's own FNFe, which is why a
    // note must stay at one place in memory.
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
    // The print layout is taken only if a print component is already linked when the note is
    // created.
    if (IFscNFeDANFE* d = colecao.FscNFe().DANFE()) FNFe.Ide.tpImp = d->TipoDANFE();
}

void NotaFiscal::SetXMLOriginal(const std::string& v)
{
    // Text that declares UTF-8 is kept as it is. Otherwise any old declaration is removed, bytes
    // that are not valid UTF-8 are converted, and a UTF-8 declaration is put in front, so
    // declaration and content agree.
    if (dfe::XmlDeclaraUTF8(v)) {
        FXMLOriginal = v;
    } else {
        std::string resto = v.find("<?xml") != std::string::npos ? dfe::RemoverPrimeiraInstrucao(v) : v;
        if (!qv::isValidUtf8(resto)) resto = qv::cp1252ToUtf8(resto);
        FXMLOriginal = dfe::kDeclaracaoUTF8 + resto;
    }
    // The signed copy is empty when the text has no signature, so loading an unsigned XML also
    // drops an earlier signed one.
    FXMLAssinado = dfe::ContemAssinatura(FXMLOriginal) ? FXMLOriginal : std::string();
}

bool NotaFiscal::LerXML(const std::string& AXML)
{
    // This must come first: the reader is given the normalised text, not the caller's.
    SetXMLOriginal(AXML);
    FNFeR.Arquivo = FXMLOriginal;
    FNFeR.LerXml();
    return true;
}

// The three status tests judge the protocol status code stored in the document; they make no
// query.
bool NotaFiscal::Confirmada() const { return TFscNFe::CstatConfirmada(FNFe.procNFe.cStat); }
bool NotaFiscal::Processada() const { return TFscNFe::CstatProcessado(FNFe.procNFe.cStat); }
bool NotaFiscal::Cancelada() const { return TFscNFe::CstatCancelada(FNFe.procNFe.cStat); }
std::string NotaFiscal::NumID() const { return dfe::FiltrarChaveNumerica(FNFe.infNFe.ID); }

static IFscNFeDANFE& DANFEdaNota(TNotasFiscais& col)
{
    IFscNFeDANFE* d = col.FscNFe().DANFE();
    // The message names the model from the configuration, not the model of the note being printed.
    if (!d)
        throw EFscNFeException("Componente DA" + NomearModeloDF(col.Configuracoes().Geral().ModeloDF()) +
                               " não associado.");
    return *d;
}

void NotaFiscal::Imprimir() { DANFEdaNota(FColecao).ImprimirDANFE(&FNFe); }

static int PosicaoNaColecao(TNotasFiscais& col, const NotaFiscal* nota)
{
    // Compares addresses, not contents, so two notes with equal data are still told apart.
    for (int i = 0; i < col.Count(); ++i)
        if (&col.Items(i) == nota) return i;
    return -1;
}

void NotaFiscal::ImprimirPDF()
{
    IFscNFeDANFE& d = DANFEdaNota(FColecao);
    int indice = PosicaoNaColecao(FColecao, this);
    std::string classe = d.NomeClasse();
    // The two named classes receive a position counted from 1, others from 0: for the third note
    // that is 3 or 2.
    d.SetIndexImpressaoIndividual(classe == "TFscNFeDANFCEFR" || classe == "TFscNFeDANFEFR" ? indice + 1 : indice);
    d.ImprimirDANFEPDF(&FNFe);
}

bool NotaFiscal::ImprimirPDF(std::string& AStream)
{
    IFscNFeDANFE& d = DANFEdaNota(FColecao);
    // Cleared only after the component was found, so the caller's text survives the exception for
    // a missing component.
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
    // A name with a slash of either kind carries its own folder, so PathArquivo is discarded. With
    // a bare name, a given PathArquivo is used, and an empty one is replaced by the configured
    // folder, dated by emission or by the current time according to EmissaoPathNFe.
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
    // Notes are held by pointer, so references returned earlier stay valid when the vector grows.
    FItens.push_back(std::make_unique<NotaFiscal>(*this));
    return *FItens.back();
}

NotaFiscal& TNotasFiscais::Insert(int Index)
{
    // Index may equal Count(), which appends: with two notes, 0 to 2 are accepted. The check must
    // precede the iterator arithmetic, which is undefined outside the vector.
    if (Index < 0 || Index > Count()) throw std::out_of_range("Índice da lista fora dos limites (" + std::to_string(Index) + ")");
    auto it = FItens.insert(FItens.begin() + Index, std::make_unique<NotaFiscal>(*this));
    return **it;
}

bool TNotasFiscais::LoadFromString(const std::string& AXMLString, bool)
{
    return CarregarTexto(dfe::ParaUtf8(dfe::SemBOM(AXMLString)));
}

bool TNotasFiscais::LoadFromStream(const std::string& AStream, bool)
{
    return CarregarTexto(TextoDeBytes(AStream));
}

bool TNotasFiscais::LoadFromFile(const std::string& CaminhoArquivo, bool AGerarNFe)
{
    std::filesystem::path p = qv::paths::fromText(CaminhoArquivo);
    std::string bytes;
    try {
        bytes = dfe::SemBOM(dfe::LerArquivoDocumento(p));
    } catch (const qv::NotARegularFileError& e) {
        // A device, a folder or a path out of reach is named for what it is (and never read).
        if (e.kind() == qv::NotARegularFileError::Kind::Missing)
            throw std::runtime_error("Arquivo: " + CaminhoArquivo + " não encontrado.");
        throw;
    }
    // A file without a declaration is first treated as UTF-8. TextoDeBytes then keeps it if the
    // bytes are valid and otherwise converts them from the code page.
    if (!dfe::TemInstrucao(bytes)) bytes = dfe::kDeclaracaoUTF8 + bytes;
    int antes = Count();
    bool ok = CarregarTexto(TextoDeBytes(bytes), CaminhoArquivo);
    (void)AGerarNFe;
    // Only notes added by this call get the file name: with two notes before and three after, only
    // index 2 is set.
    if (ok)
        for (int i = antes; i < Count(); ++i) Items(i).NomeArq = CaminhoArquivo;
    return ok;
}

bool TNotasFiscais::CarregarTexto(std::string texto, std::string_view arquivo)
{
    FErro.clear();
    if (dfe::XmlDeclaraUTF8(texto)) dfe::ApagarPrimeiraInstrucao(texto);
    dfe::ApagarPrimeiraInstrucao(texto);
    // The pieces are views into texto, so it must not be changed until the loop below has copied
    // each of them.
    std::vector<std::string_view> pecas = dfe::SepararDocumentos(texto, RegrasDaNFe());
    if (pecas.empty()) {
        static constexpr std::string_view kElementos[] = {"NFe", "nfeProc", "procNFe"};
        FErro = dfe::MotivoSemDocumento(texto, kElementos, "Nenhuma NF-e encontrada", arquivo);
    }
    for (std::string_view peca : pecas) Add().LerXML(std::string(peca));
    // Tells whether the collection holds any note, including earlier ones. That this text gave no
    // document is reported through FErro.
    return Count() > 0;
}

// The collection's print methods go through here, so they throw before printing when no component
// is linked.
IFscNFeDANFE& TNotasFiscais::DANFE() const
{
    if (!FFscNFe.DANFE()) throw EFscNFeException("Componente DANFE não associado.");
    return *FFscNFe.DANFE();
}

void TNotasFiscais::Imprimir() { DANFE().ImprimirDANFE(nullptr); }
void TNotasFiscais::ImprimirCancelado() { DANFE().ImprimirDANFECancelado(nullptr); }
void TNotasFiscais::ImprimirResumido() { DANFE().ImprimirDANFEResumido(nullptr); }
void TNotasFiscais::ImprimirPDF() { DANFE().ImprimirDANFEPDF(nullptr); }
// Unlike the note's own stream version, this one does not clear AStream before the call.
void TNotasFiscais::ImprimirPDF(std::string& AStream) { DANFE().ImprimirDANFEPDF(AStream, nullptr); }
void TNotasFiscais::ImprimirResumidoPDF() { DANFE().ImprimirDANFEResumidoPDF(nullptr); }
void TNotasFiscais::ImprimirResumidoPDF(std::string& AStream) { DANFE().ImprimirDANFEResumidoPDF(AStream, nullptr); }

} // namespace nfe
