/*
 * Turns MDF-e text into a list of manifest objects and passes their models on for printing.
 * Carregar normalises the text, cuts it into pieces and reads each piece into an item that Add has
 * already filled with the configuration's defaults. The status questions rest on the protocol's
 * cStat. Printing goes through the owning TFscMDFe to its linked print component; the two hold
 * plain pointers to each other, so either destructor must undo the link.
 */
#include "FscMDFe.h"

#include <FscDFeUtil.h>
#include <FscDFeXmlTexto.h>
#include <atomic_file.h>
#include <text.h>

namespace mdfe {

namespace {

// A manifest ends at "</MDFe>" or, when the rest of the text holds one, at the first of the
// wrapper's closing tags in this order; a piece starts where the previous one ended.
constexpr std::string_view kEnvelopes[] = {"</mdfeProc>", "</MDFeProc>", "</procMDFe>"};

dfe::TRegrasSeparacao RegrasDoManifesto()
{
    dfe::TRegrasSeparacao r;
    r.FimDocumento = "</MDFe>";
    r.FinsEnvelope = kEnvelopes;
    r.Inicio = dfe::TRegrasSeparacao::TInicio::Cursor;
    return r;
}

} // namespace

// The reader is given the model's address, so FMDFe has to be declared before FLeitor in the
// class: members are built in that order.
TManifesto::TManifesto()
    : FMDFe(std::make_unique<TMDFe>()), FLeitor(std::make_unique<TMDFeXmlReader>(FMDFe.get()))
{
}

std::string TManifesto::NumID() const { return qv::trim(dfe::FiltrarChaveNumerica(FMDFe->infMDFe.Id)); }
bool TManifesto::Confirmado() const { return TFscMDFe::cStatConfirmado(cStat()); }
bool TManifesto::Processado() const { return TFscMDFe::cStatProcessado(cStat()); }
bool TManifesto::Cancelado() const { return TFscMDFe::cStatCancelado(cStat()); }

bool TManifesto::LerXML(std::string_view texto) { return LerPronto(dfe::XmlDocumentoUtf8(texto)); }

// For a piece cut by Carregar from text already normalised to UTF-8; it only needs the
// declaration, where LerXML also settles the encoding.
bool TManifesto::LerUtf8(std::string_view peca) { return LerPronto(dfe::ComDeclaracaoUTF8(peca)); }

bool TManifesto::LerPronto(std::string xml)
{
    // Stored before reading, so the text is still there if the reader throws.
    XMLOriginal = std::move(xml);
    // Left empty when the text carries no signature.
    XMLAssinado = dfe::ContemAssinatura(XMLOriginal) ? XMLOriginal : std::string();
    FLeitor->Arquivo = XMLOriginal;
    return FLeitor->LerXml();
}

TManifesto& TManifestos::Add()
{
    TManifesto& m = FItens.New();
    // Without the owner the item could not reach the print component; a TManifesto built on its
    // own has none and throws when printed.
    m.FOwner = &FFscMDFe;
    const TConfiguracoesMDFe& conf = FFscMDFe.Configuracoes;
    TMDFe& d = m.MDFe();
    d.Ide.verProc = "FscMDFe";
    d.Ide.modelo = "58";
    d.infMDFe.versao = ConverterVersaoMDFe(conf.Geral.VersaoDF);
    d.Ide.tpAmb = conf.WebServices.Ambiente;
    d.Ide.tpEmis = conf.Geral.FormaEmissao;
    return m;
}

bool TManifestos::LoadFromString(std::string_view bruto, bool) { return Carregar(bruto, {}); }

bool TManifestos::Carregar(std::string_view bruto, std::string_view arquivo)
{
    // Cleared first, so the reason of an earlier load does not outlive it.
    FErro.clear();
    std::string t = dfe::NormalizarXml(bruto);
    // The pieces are views, so t must stay alive and unchanged until the loop ends.
    std::vector<std::string_view> pecas = dfe::SepararDocumentos(t, RegrasDoManifesto());
    if (pecas.empty()) {
        static constexpr std::string_view kElementos[] = {"MDFe", "mdfeProc", "MDFeProc", "procMDFe"};
        FErro = dfe::MotivoSemDocumento(t, kElementos, "Nenhum MDF-e encontrado", arquivo);
    }
    for (std::string_view peca : pecas) {
        TManifesto& m = Add();
        try {
            m.LerUtf8(peca);
        } catch (...) {
            // A manifest that could not be read whole does not stay in the list.
            FItens.Delete(FItens.Count() - 1);
            throw;
        }
    }
    // Counts earlier items too: with two in the list, a text without manifests still answers true,
    // and only FErro tells.
    return Count() > 0;
}

bool TManifestos::LoadFromFile(const std::filesystem::path& arquivo, bool GerarXML)
{
    std::string bytes = dfe::LerArquivoDocumento(arquivo);
    int antes = Count();
    (void)GerarXML;
    bool ok = Carregar(bytes, arquivo.string());
    // Starts at the old count: with two items before and three loaded, only 2 to 4 get the name.
    for (int i = antes; i < Count(); ++i) Items(i).NomeArq = arquivo.string();
    return ok;
}

IFscMDFeDAMDFE::~IFscMDFeDAMDFE()
{
    if (FFscMDFe) FFscMDFe->SetDAMDFE(nullptr);
}

TFscMDFe::~TFscMDFe() { SetDAMDFE(nullptr); }

void TFscMDFe::SetDAMDFE(IFscMDFeDAMDFE* d)
{
    // Setting the same component again must not unlink it.
    if (d == FDAMDFE) return;
    if (FDAMDFE) {
        IFscMDFeDAMDFE* antigo = FDAMDFE;
        FDAMDFE = nullptr;
        antigo->FFscMDFe = nullptr;
    }
    if (d) {
        // A print component serves one owner, so its former owner lets go of it before the new
        // link is made.
        if (d->FFscMDFe) d->FFscMDFe->SetDAMDFE(nullptr);
        FDAMDFE = d;
        d->FFscMDFe = this;
    }
}

IFscMDFeDAMDFE& TManifesto::DAMDFE() const
{
    if (!FOwner || !FOwner->DAMDFE()) throw EFscMDFeException("Componente DAMDFE não associado.");
    return *FOwner->DAMDFE();
}

void TManifesto::ImprimirPDF() { DAMDFE().ImprimirDAMDFePDF(FMDFe.get()); }

void TManifesto::ImprimirPDF(std::string& AStream)
{
    // Emptied before the component is looked up, so no old PDF remains in the buffer if that
    // throws.
    AStream.clear();
    DAMDFE().ImprimirDAMDFePDF(AStream, FMDFe.get());
}

void TManifesto::Imprimir() { DAMDFE().ImprimirDAMDFe(FMDFe.get()); }

} // namespace mdfe
