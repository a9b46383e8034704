// The template printouts of NF-e and NFC-e: TFscNFeDANFEFR (DANFE) and TFscNFeDANFCEFR (DANFCe),
// each with its engine TFscNFeFRClass: the template (FastFile: a name ending in ".fr3" is a file,
// anything else the template text itself, in our template format), the 18 data sets filled from
// the document, the per-object adjustments (QR codes of "ImgQrCode..." objects, logo, notices,
// contingency bands), margins, and the output: preview (the programs' preview window), printer
// or PDF ("<key>-nfe.pdf", "<event id>-procEventoNFe.pdf", "<voiding id>-procInutNFe.pdf", written whole or not at all).
//
// Options of the original engine with no meaning here (PrintMode, PrintOnSheet, BorderIcon,
// ExibeCaptionButton, ThreadSafe, IncorporarBackgroundPdf, OtimizaImpressaoPdf) are kept as
// properties and have no effect; fonts are always embedded; ZoomModePadrao reaches the preview.
#pragma once

#include "FscNFeDANFEClass.h"
#include "FscNFeDatasets.h"
#include "FscNFePreenchimento.h"
#include "prepared_report.h"

#include <memory>
#include <optional>
#include <string>

namespace nfe {

enum class TfrxPrintMode { pmDefault, pmSplit, pmJoin, pmScale };
enum class TfrxZoomMode { zmDefault, zmWholePage, zmPageWidth, zmManyPages };

class TFscNFeFRClass {
public:
    explicit TFscNFeFRClass(TFscDFeDANFeReport* AOwner);

    TFscDFeDANFeReport& DANFEClassOwner() { return *owner_; }
    const TNFe* NFe = nullptr;
    const TEventoNFe* Evento = nullptr;
    const TRetInutDFe* Inutilizacao = nullptr;

    std::string FastFile, FastFileEvento, FastFileInutilizacao;
    TfrxPrintMode PrintMode = TfrxPrintMode::pmDefault;
    int PrintOnSheet = 0;
    bool ExibeCaptionButton = false;
    TfrxZoomMode ZoomModePadrao = TfrxZoomMode::zmDefault;
    int BorderIcon = 7;
    bool IncorporarFontesPdf = true, IncorporarBackgroundPdf = true, OtimizaImpressaoPdf = true;
    bool ThreadSafe = false;
    bool ExibeEAN = false;

    TDatasetsDANFE& Dados() { return dados_; }

    // Prepared pages of the document(s) / of the event; nothing when there was nothing to prepare.
    std::optional<qv::print::PreparedReport> PrepareReport(const TNFe* ANFe);
    std::optional<qv::print::PreparedReport> PrepareReportEvento(const TNFe* ANFe);
    std::optional<qv::print::PreparedReport> PrepareReportInutilizacao();
    void CarregaDadosNFe();
    void CarregaDadosInutilizacao();

    void ImprimirDANFE(const TNFe* ANFe);
    void ImprimirEVENTO(const TNFe* ANFe);
    // PDF to the file the options name (returned), or into `AStream` when given ("" returned).
    std::string ImprimirDANFEPDF(const TNFe* ANFe, std::string* AStream = nullptr);
    std::string ImprimirEVENTOPDF(const TNFe* ANFe, std::string* AStream = nullptr);
    void ImprimirINUTILIZACAO();
    std::string ImprimirINUTILIZACAOPDF(std::string* AStream = nullptr);

private:
    std::unique_ptr<qv::print::Report> carregarModelo(const std::string& modelo, const char* de);
    void aplicarMargens(qv::print::Report& r) const;
    void ajustarObjetos(qv::print::Report& r);
    std::optional<qv::print::PreparedReport> prepararDocumento(const std::string& modelo, const TNFe& n);
    void mostrarOuImprimir(const qv::print::PreparedReport& r, const std::string& titulo);
    std::string exportar(qv::print::PreparedReport& r, const std::string& nomePadrao, const std::string& titulo,
                         std::string* AStream);

    TFscDFeDANFeReport* owner_;
    TDatasetsDANFE dados_;
};

class TFscNFeDANFEFR : public TFscNFeDANFEClass {
public:
    TFscNFeDANFEFR();
    std::string NomeClasse() const override { return "TFscNFeDANFEFR"; }
    TFscNFeFRClass& dmDanfe() { return *engine_; }

    int EspessuraBorda = 1;
    std::string MarcaDaguaMSG;

    void ImprimirDANFE(const TNFe* NFe) override;
    void ImprimirDANFEResumido(const TNFe* NFe) override;
    void ImprimirDANFEPDF(const TNFe* NFe) override;
    void ImprimirDANFEPDF(std::string& AStream, const TNFe* NFe) override;
    void ImprimirEVENTO(const TNFe* NFe) override;
    void ImprimirEVENTOPDF(const TNFe* NFe) override;
    void ImprimirEVENTOPDF(std::string& AStream, const TNFe* NFe) override;
    void ImprimirINUTILIZACAO(const TNFe* NFe) override;
    void ImprimirINUTILIZACAOPDF(const TNFe* NFe) override;
    void ImprimirINUTILIZACAOPDF(std::string& AStream, const TNFe* NFe) override;

private:
    std::unique_ptr<TFscNFeFRClass> engine_;
};

class TFscNFeDANFCEFR : public TFscNFeDANFCEClass {
public:
    TFscNFeDANFCEFR();
    std::string NomeClasse() const override { return "TFscNFeDANFCEFR"; }
    TFscNFeFRClass& dmDanfe() { return *engine_; }

    void ImprimirDANFE(const TNFe* NFe) override;
    void ImprimirDANFEResumido(const TNFe* NFe) override;
    void ImprimirDANFEPDF(const TNFe* NFe) override;
    void ImprimirDANFEPDF(std::string& AStream, const TNFe* NFe) override;
    void ImprimirEVENTO(const TNFe* NFe) override;
    void ImprimirEVENTOPDF(const TNFe* NFe) override;
    void ImprimirEVENTOPDF(std::string& AStream, const TNFe* NFe) override;
    void ImprimirINUTILIZACAO(const TNFe* NFe) override;
    void ImprimirINUTILIZACAOPDF(const TNFe* NFe) override;
    void ImprimirINUTILIZACAOPDF(std::string& AStream, const TNFe* NFe) override;

private:
    std::unique_ptr<TFscNFeFRClass> engine_;
};

} // namespace nfe
