/*
 * Turns notes into a print job, a preview or a PDF, with the layout supplied by a factory that
 * builds one form per note. Each path creates the form and calls Preparar to get its pages.
 * Printing joins the pages of all the notes and hands them to the preview or the printer, while
 * saving takes one note and replaces the document information before the PDF is written.
 */
#include "FscNFeDANFeRL.h"

#include "FscDFeReportFortes.h"
#include "datetime.h"
#include "number_format.h"
#include "painter_canvas.h"

#include <FscDFeUtil.h>

#include <cstdio>

namespace nfe {

using namespace qv::print;

TfrlDANFeRL::TfrlDANFeRL(TFscNFeDANFeRL& ADANFe, const TNFe& ANFe) : fpNFe(ANFe), fpDANFe(ADANFe) {}

TfrlDANFeRL::~TfrlDANFeRL() = default;

std::string NumeroDocumentoPDF(int nNF, bool formatar)
{
    if (!formatar) return std::to_string(nNF);
    return dfe::FormatarNumeroDFe(std::to_string(nNF));
}

DocumentInfo TfrlDANFeRL::InformacoesPDF(const TFscNFeDANFeRL& d, const TNFe& n, const std::string& titulo)
{
    const std::string numero = NumeroDocumentoPDF(n.Ide.nNF, d.FormatarNumeroDocumento);
    DocumentInfo info;
    info.title = titulo + numero;
    info.keywords = "Número:" + numero + "; Data de emissão: " + qv::formatDateTime("dd/mm/yyyy", n.Ide.dEmi) +
                    "; Destinatário: " + n.Dest.xNome + "; CNPJ: " + n.Dest.CNPJCPF +
                    "; Valor total: " + qv::formatNumber(n.Total.ICMSTot.vNF.toDouble(), 2);
    info.author = d.Sistema;
    info.creator = d.Sistema.empty() ? std::string("Quorvel") : d.Sistema;
    return info;
}

PreparedReport TfrlDANFeRL::PrepararLote(const Fabrica& f, TFscNFeDANFeRL& d, const std::vector<const TNFe*>& docs)
{
    PreparedReport lote;
    for (const TNFe* n : docs) {
        // Each note is laid out on its own, so its sheets are numbered from 1.
        std::unique_ptr<TfrlDANFeRL> form = f(d, *n);
        PreparedReport um = form->Preparar();
        // Tested before the pages are moved in: once a note has added pages, the notes after it no
        // longer change the job's information.
        if (lote.pages.empty()) lote.info = um.info;
        for (auto& p : um.pages) lote.pages.push_back(std::move(p));
    }
    return lote;
}

void ImprimirPreparado(const TFscDFeDANFeReport& d, const PreparedReport& r, const std::string& titulo)
{
    if (d.MostraPreview) {
        PreviewOptions o;
        o.title = titulo;
        // A false result from the preview falls through to the printer, so the job still goes out.
        if (showPreview(r, o)) return;
    }
    printReport(r, dfe::TDFeReportFortes::AjustarReport(d, titulo));
}

void TfrlDANFeRL::Imprimir(const Fabrica& f, TFscNFeDANFeRL& d, const std::vector<const TNFe*>& docs)
{
    // An empty list starts neither a preview nor a print job.
    if (docs.empty()) return;
    const PreparedReport r = PrepararLote(f, d, docs);
    ImprimirPreparado(d, r, "DANFe");
}

std::string TfrlDANFeRL::SalvarPDF(const Fabrica& f, TFscNFeDANFeRL& d, const TNFe& n, const std::string& arquivo)
{
    const auto destino = dfe::TDFeReportFortes::AjustarFiltroPDF(d, arquivo);
    std::unique_ptr<TfrlDANFeRL> form = f(d, n);
    PreparedReport r = form->Preparar();
    r.info = InformacoesPDF(d, n, "DANFE - Nota fiscal nº ");
    writePdf(r, destino);
    return destino.string();
}

void TfrlDANFeRL::SalvarPDF(const Fabrica& f, TFscNFeDANFeRL& d, const TNFe& n, std::string& AStream)
{
    std::unique_ptr<TfrlDANFeRL> form = f(d, n);
    PreparedReport r = form->Preparar();
    r.info = InformacoesPDF(d, n, "DANFE - Nota fiscal nº ");
    // Assigned last, so a layout that throws leaves the caller's buffer as it was.
    AStream = pdfBytes(r);
}

} // namespace nfe
