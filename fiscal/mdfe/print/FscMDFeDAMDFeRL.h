// TFscMDFeDAMDFeRL: the DAMDFE from the built-in portrait banded form. PDFs are named
// "<key>-mdfe.pdf" (the 44 digits of the manifest's Id; an Id without them names no file and the
// print is refused) in the PDF folder, or NomeDocumento when set; ArquivoPDF names the last
// file written. TfrlDAMDFeRL lays one manifest out (Preparar) and writes or prints it.
#pragma once

#include "FscMDFeDAMDFeClass.h"
#include "prepared_report.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace mdfe {

class TFscMDFeDAMDFeRL;

class TfrlDAMDFeRL {
public:
    TfrlDAMDFeRL(TFscMDFeDAMDFeRL& ADAMDFe, const TMDFe& AMDFe) : fpMDFe(AMDFe), fpDAMDFe(ADAMDFe) {}
    virtual ~TfrlDAMDFeRL() = default;
    TfrlDAMDFeRL(const TfrlDAMDFeRL&) = delete;
    TfrlDAMDFeRL& operator=(const TfrlDAMDFeRL&) = delete;

    virtual qv::print::PreparedReport Preparar() = 0;

    using Fabrica = std::function<std::unique_ptr<TfrlDAMDFeRL>(TFscMDFeDAMDFeRL&, const TMDFe&)>;

    // Every manifest laid out one after the other into one job (each numbered from page 1);
    // none: "Nenhum relatorio foi inicializado.".
    static void Imprimir(const Fabrica& f, TFscMDFeDAMDFeRL& d, const std::vector<const TMDFe*>& modelos);
    // Writes the manifest's PDF (temporary name, then renamed) and returns the path written.
    static std::string SalvarPDF(const Fabrica& f, TFscMDFeDAMDFeRL& d, const TMDFe& m, const std::string& arquivo);
    static void SalvarPDFBuffer(const Fabrica& f, TFscMDFeDAMDFeRL& d, const TMDFe& m, std::string& AStream);
    // "DAMDFe - MDFe nº 000.001.234" and its keywords.
    static qv::print::DocumentInfo ConfigurarDadosPDF(const TFscMDFeDAMDFeRL& d, const TMDFe& m);

protected:
    const TMDFe& fpMDFe;
    TFscMDFeDAMDFeRL& fpDAMDFe;
};

class TFscMDFeDAMDFeRL : public TFscMDFeDAMDFeClass {
public:
    TFscMDFeDAMDFeRL();

    bool PrintDialog = true;

    void ImprimirDAMDFe(const TMDFe* MDFe) override;
    void ImprimirDAMDFePDF(const TMDFe* MDFe) override;
    void ImprimirDAMDFePDF(std::string& AStream, const TMDFe* MDFe) override;

    // The portrait layout (tests may put another in its place).
    TfrlDAMDFeRL::Fabrica Formulario;

private:
    std::string SalvarPDFManifesto(const TMDFe& m);
    std::vector<const TMDFe*> Modelos(const TMDFe* MDFe) const;
};

} // namespace mdfe
