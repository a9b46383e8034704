/*
 * Turns manifests into a print job, a PDF file or PDF bytes in memory. The TFscMDFeDAMDFeRL
 * methods choose the manifests with Modelos and pass them, with the Formulario factory, to the
 * static functions of TfrlDAMDFeRL. Those build a fresh form for each manifest, run Preparar on it
 * once, attach the document information and send the pages to the output. Replacing Formulario
 * therefore changes the layout of all three outputs.
 */
#include "FscMDFeDAMDFeRL.h"

#include "FscDFeReportFortes.h"
#include "FscMDFeDAMDFeRLRetrato.h"
#include "datetime.h"
#include "painter_canvas.h"

#include <FscDFeUtil.h>

#include <filesystem>

namespace mdfe {

using namespace qv::print;

DocumentInfo TfrlDAMDFeRL::ConfigurarDadosPDF(const TFscMDFeDAMDFeRL& d, const TMDFe& m)
{
    const std::string numero = dfe::FormatarNumeroDFe(std::to_string(m.Ide.nMDF));
    DocumentInfo info;
    info.title = "DAMDFe - MDFe nº " + numero;
    info.keywords = "Número:" + numero + "; Data de emissão: " + qv::formatDateTime("dd/mm/yyyy", m.Ide.dhEmi) +
                    "; CNPJ: " + m.emit.CNPJCPF;
    info.author = d.Sistema;
    info.creator = d.Sistema.empty() ? std::string("Quorvel") : d.Sistema;
    return info;
}

void TfrlDAMDFeRL::Imprimir(const Fabrica& f, TFscMDFeDAMDFeRL& d, const std::vector<const TMDFe*>& modelos)
{
    if (modelos.empty()) throw EFscMDFeException("Nenhum relatorio foi inicializado.");
    PreparedReport lote;
    for (const TMDFe* m : modelos) {
        PreparedReport um = f(d, *m)->Preparar();
        // The test holds only until the first pages go in, so a joined job carries the information
        // of its first manifest. It must stay ahead of the loop that moves the pages.
        if (lote.pages.empty()) lote.info = ConfigurarDadosPDF(d, *m);
        for (auto& p : um.pages) lote.pages.push_back(std::move(p));
    }
    if (d.MostraPreview) {
        PreviewOptions o;
        o.title = "DAMDFe";
        // A true result ends the job here; otherwise the same prepared pages go on to the printer.
        if (showPreview(lote, o)) return;
    }
    printReport(lote, dfe::TDFeReportFortes::AjustarReport(d, "DAMDFe"));
}

std::string TfrlDAMDFeRL::SalvarPDF(const Fabrica& f, TFscMDFeDAMDFeRL& d, const TMDFe& m, const std::string& arquivo)
{
    const auto destino = dfe::TDFeReportFortes::AjustarFiltroPDF(d, arquivo);
    PreparedReport r = f(d, m)->Preparar();
    r.info = ConfigurarDadosPDF(d, m);
    writePdf(r, destino);
    return destino.string();
}

void TfrlDAMDFeRL::SalvarPDFBuffer(const Fabrica& f, TFscMDFeDAMDFeRL& d, const TMDFe& m, std::string& AStream)
{
    PreparedReport r = f(d, m)->Preparar();
    r.info = ConfigurarDadosPDF(d, m);
    AStream = pdfBytes(r);
}

TFscMDFeDAMDFeRL::TFscMDFeDAMDFeRL()
    : Formulario([](TFscMDFeDAMDFeRL& d, const TMDFe& m) { return std::unique_ptr<TfrlDAMDFeRL>(new TfrlDAMDFeRLRetrato(d, m)); })
{
}

// A given manifest wins; with null, every manifest loaded in the linked component is taken, and
// without a component the list is empty. The pointers own nothing, so the list must not outlive
// the manifests.
std::vector<const TMDFe*> TFscMDFeDAMDFeRL::Modelos(const TMDFe* MDFe) const
{
    std::vector<const TMDFe*> r;
    if (MDFe) {
        r.push_back(MDFe);
    } else if (FscMDFe()) {
        for (int i = 0; i < FscMDFe()->Manifestos.Count(); ++i) r.push_back(&FscMDFe()->Manifestos.Items(i).MDFe());
    }
    return r;
}

std::string TFscMDFeDAMDFeRL::SalvarPDFManifesto(const TMDFe& m)
{
    std::string nome = NomeDocumento();
    if (nome.empty()) {
        // Only the 44 digits of a key name a file: text from a document never becomes a path.
        const std::string chave = dfe::FiltrarChaveNumerica(m.infMDFe.Id);
        if (!dfe::ChaveAcessoValida(chave))
            throw EFscMDFeException("Chave de acesso do MDF-e inválida (\"" + m.infMDFe.Id + "\"): DAMDFE não gerado");
        nome = chave + "-mdfe.pdf";
    }
    return TfrlDAMDFeRL::SalvarPDF(Formulario, *this, m, nome);
}

void TFscMDFeDAMDFeRL::ImprimirDAMDFe(const TMDFe* MDFe) { TfrlDAMDFeRL::Imprimir(Formulario, *this, Modelos(MDFe)); }

void TFscMDFeDAMDFeRL::ImprimirDAMDFePDF(const TMDFe* MDFe)
{
    // Cleared first, so that an empty selection or a refused first manifest does not leave the
    // name of an earlier file.
    DefinirArquivoPDF("");
    for (const TMDFe* m : Modelos(MDFe)) DefinirArquivoPDF(SalvarPDFManifesto(*m));
}

void TFscMDFeDAMDFeRL::ImprimirDAMDFePDF(std::string& AStream, const TMDFe* MDFe)
{
    for (const TMDFe* m : Modelos(MDFe)) {
        AStream.clear();
        TfrlDAMDFeRL::SalvarPDFBuffer(Formulario, *this, *m, AStream);
    }
}

} // namespace mdfe
