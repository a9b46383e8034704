// The DANFSe printed from a report template: the template (FastFile: a name ending in ".fr3", any
// letter case, is a file; any other text is the template itself, in the printing foundation's
// template format), eleven named data sets filled from the document, the adjustments of template
// objects by name, the page margins, and a PDF file written whole or not at all.
//
// Templates run no scripts here: a template holding script code is refused by the template reader
// with a message naming it, so a report event of the original designer is never run. The engine's
// progress display, preview editing, printer, copies and print dialog settings have no meaning for
// a PDF and are not used; fonts are always embedded (IncorporarFontesPdf and
// IncorporarBackgroundPdf are kept as settings without effect).
#pragma once

#include "FscDFeReport.h"
#include "FscNFSeX.h"
#include "FscNFSeXClass.h"
#include "mem_table.h"
#include "prepared_report.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace qv::print {
class Report;
}

namespace nfse {

class EFscNFSeXDANFSeFR : public EFscNFSeException {
public:
    using EFscNFSeException::EFscNFSeException;
};

// The eleven data sets, in the order they are filled, each with its fixed fields (names matched
// without letter case; texts cut to their size when stored).
class TDatasetsDANFSe {
public:
    TDatasetsDANFSe();
    static const std::vector<std::string>& Nomes();
    qv::MemTable& Tabela(const std::string& nome);
    // Every set emptied (fields kept).
    void Esvaziar();
    void Vincular(qv::print::Report& r);

private:
    std::vector<std::pair<std::string, std::unique_ptr<qv::MemTable>>> tabelas_;
};

class TFscNFSeXDANFSeFR : public TFscNFSeXDANFSeClass, public dfe::TFscDFeReport {
public:
    TFscNFSeXDANFSeFR() = default;

    std::string FastFile;
    bool IncorporarFontesPdf = false;
    bool IncorporarBackgroundPdf = false;

    TDatasetsDANFSe& Dados() { return dados_; }

    // Writes the document through the template into the PDF folder under NomeDocumento (a folder
    // in it is kept) or "<GetNumID>-nfse.pdf". ArquivoPDF is cleared first and names the file only
    // once it was written whole; nothing is written when the component holds no document.
    void ImprimirDANFSePDF(TNFSe& NFSe) override;

    // The steps of a print, for the tests and the benchmark: the template read from FastFile
    // (EFscNFSeXDANFSeFR for a blank one or a missing ".fr3" file), the data sets filled from the
    // document, and the report prepared with its objects adjusted.
    std::unique_ptr<qv::print::Report> CarregarModelo();
    void PreencherDados(TNFSe& NFSe);
    qv::print::PreparedReport Preparar(TNFSe& NFSe);
    // The full path of the document's PDF.
    std::string NomeArquivoPDF(const TNFSe& NFSe);

private:
    void AjustarObjetos(qv::print::Report& r, TNFSe& NFSe);
    void AplicarMargens(qv::print::Report& r) const;

    TDatasetsDANFSe dados_;
};

} // namespace nfse
