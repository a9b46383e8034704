// TfrlDANFeRL: the base of the built-in DANFE forms. A form lays out one note on the band
// engine (Preparar); the class operations print a list of notes as one job (each note keeps its
// own sheet numbering) or write one note as a PDF with its document information.
//
// One display list serves the printer, the preview and the PDF, so the layouts use the same
// geometry for all of them (fpAuxDiferencaPDF stays 0).
#pragma once

#include "FscNFeDANFeRLClass.h"
#include "prepared_report.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace nfe {

class TfrlDANFeRL {
public:
    TfrlDANFeRL(TFscNFeDANFeRL& ADANFe, const TNFe& ANFe);
    virtual ~TfrlDANFeRL();
    TfrlDANFeRL(const TfrlDANFeRL&) = delete;
    TfrlDANFeRL& operator=(const TfrlDANFeRL&) = delete;

    // The note laid out on pages.
    virtual qv::print::PreparedReport Preparar() = 0;

    using Fabrica = std::function<std::unique_ptr<TfrlDANFeRL>(TFscNFeDANFeRL&, const TNFe&)>;
    template <class Layout>
    static Fabrica FabricaDe()
    {
        return [](TFscNFeDANFeRL& d, const TNFe& n) { return std::unique_ptr<TfrlDANFeRL>(new Layout(d, n)); };
    }

    // The notes laid out one after the other into one job.
    static qv::print::PreparedReport PrepararLote(const Fabrica& f, TFscNFeDANFeRL& d, const std::vector<const TNFe*>& docs);
    // Preview (when MostraPreview and the program has a preview) or the printer.
    static void Imprimir(const Fabrica& f, TFscNFeDANFeRL& d, const std::vector<const TNFe*>& docs);
    // Writes the note's PDF (temporary name, then renamed) and returns the path written.
    static std::string SalvarPDF(const Fabrica& f, TFscNFeDANFeRL& d, const TNFe& n, const std::string& arquivo);
    static void SalvarPDF(const Fabrica& f, TFscNFeDANFeRL& d, const TNFe& n, std::string& AStream);

    // "DANFE - Nota fiscal nº ..." and its keywords.
    static qv::print::DocumentInfo InformacoesPDF(const TFscNFeDANFeRL& d, const TNFe& n, const std::string& titulo);

protected:
    const TNFe& fpNFe;
    TFscNFeDANFeRL& fpDANFe;
    qv::print::Argb fpCorDestaqueProdutos = 0xFFE5E5E5u;
    int fpLinhasUtilizadas = 0;
    int fpAuxDiferencaPDF = 0;
    int fpQuantItens = 0;
    int fpItemAtual = 0;
};

// The print job of a prepared report: preview or printer, by the component's settings.
void ImprimirPreparado(const TFscDFeDANFeReport& d, const qv::print::PreparedReport& r, const std::string& titulo);
// The note number grouped as 000.000.000 (whatever the machine's locale), or plain.
std::string NumeroDocumentoPDF(int nNF, bool formatar);

} // namespace nfe
