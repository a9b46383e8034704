// The DANFSe printed from the built-in form: the national DANFSe v2.0 (TfrlXDANFSeRLPadraoNacional)
// laid out in code on the band engine of the printing foundation and written as a PDF file.
#pragma once

#include "FscDFeReport.h"
#include "FscNFSeX.h"
#include "FscNFSeXClass.h"
#include "prepared_report.h"

#include <string>

namespace nfse {

// The full path of a document's PDF for either driver: NomeDocumento (whose own folder is used as
// given), else "<GetNumID>-nfse.pdf", in the PDF folder.
std::string NomeArquivoPDFDANFSe(TFscNFSeXDANFSeClass& danfse, dfe::TFscDFeReport& relatorio, const TNFSe& NFSe);

class TFscNFSeXDANFSeRL : public TFscNFSeXDANFSeClass, public dfe::TFscDFeReport {
public:
    bool DetalharServico = false;
    int TamanhoLogoHeight = 0, TamanhoLogoWidth = 0;

    // Merges the party settings, then writes the document into the PDF folder under NomeDocumento
    // or "<GetNumID>-nfse.pdf". ArquivoPDF is cleared first and names the file only once it was
    // written whole (a temporary name renamed over an older file).
    void ImprimirDANFSePDF(TNFSe& NFSe) override;
    // The full path the PDF of the document goes to.
    std::string NomeArquivoPDF(const TNFSe& NFSe);
};

// The national form. The line-break token is one per class, set before each print.
class TfrlXDANFSeRLPadraoNacional {
public:
    static void QuebradeLinha(const std::string& token);
    static const std::string& QuebradeLinha();
    // The document laid out on pages (the display list the PDF is drawn from).
    static qv::print::PreparedReport Preparar(TFscNFSeXDANFSeRL& danfse, TNFSe& NFSe, bool detalhar);
    static void SalvarPDF(TFscNFSeXDANFSeRL& danfse, TNFSe& NFSe, const std::string& arquivo, bool detalhar);
};

} // namespace nfse
