// TFscNFeDANFCeFortes: the DANFCe (NFC-e consumer receipt) on a roll of LarguraBobina pixels
// (302 px = 80 mm) from the built-in banded form, to the printer, the preview or a PDF (one
// page as tall as the receipt when FormularioContinuo is on). The form holds three receipts:
// the sale (rlVenda), the cancelled note (rlCancelamento) and any other event (rlEvento).
// A model 55 note prints in the same narrow layout as "DANFE Simplificado Tipo 2".
#pragma once

#include "FscNFeDANFEClass.h"
#include "prepared_report.h"
#include "print_types.h"
#include "report.h"

#include <FscNFeEvento.h>

#include <memory>
#include <string>

namespace nfe {

enum class TFscNFeDANFCeFiltro { fiNenhum, fiPDF, fiHTML };

class TFscNFeDANFCeFortes : public TFscNFeDANFCEClass {
public:
    TFscNFeDANFCeFortes();
    ~TFscNFeDANFCeFortes() override;
    std::string NomeClasse() const override { return "TFscNFeDANFCeFortes"; }

    int TamanhoLogoHeight = 50;
    int TamanhoLogoWidth = 77;
    qv::print::Font& FonteLinhaItem() { return FFonteLinhaItem; }
    const qv::print::Font& FonteLinhaItem() const { return FFonteLinhaItem; }

    // A null document: the first loaded note (every loaded note, each to its own file, for
    // ImprimirDANFEPDF to a file).
    void ImprimirDANFE(const TNFe* NFe) override;
    void ImprimirDANFECancelado(const TNFe* NFe) override;
    void ImprimirDANFEResumido(const TNFe* NFe) override;
    void ImprimirDANFEPDF(const TNFe* NFe) override;
    void ImprimirDANFEPDF(std::string& AStream, const TNFe* NFe) override;
    void ImprimirDANFEResumidoPDF(const TNFe* NFe) override;
    void ImprimirDANFEResumidoPDF(std::string& AStream, const TNFe* NFe) override;
    // Every event of the linked component's list, each checked against the note first: a
    // cancellation prints the cancelled receipt, any other event the event receipt.
    void ImprimirEVENTO(const TNFe* NFe) override;
    void ImprimirEVENTOPDF(const TNFe* NFe) override;
    void ImprimirEVENTOPDF(std::string& AStream, const TNFe* NFe) override;

    const TNFe* FpNFe() const { return FFpNFe; }
    // The event being printed (during an event print).
    const TInfEventoCollectionItem* FpInfEvento = nullptr;

    enum class TRelatorio { rlVenda, rlCancelamento, rlEvento };
    // The receipt laid out (for checks and the benchmark); `resumido` leaves the items out.
    qv::print::PreparedReport Preparar(const TNFe& NFe, TRelatorio relatorio, bool resumido = false,
                                       const TInfEventoCollectionItem* evento = nullptr);

private:
    const TNFe& SelecionarDocumento(const TNFe* NFe);
    // The common print routine; `AStream` receives the PDF when given.
    void Imprimir(const TNFe& NFe, TRelatorio relatorio, bool resumido, bool pdf, std::string* AStream,
                  const TInfEventoCollectionItem* evento = nullptr);
    void ImprimirEventos(const TNFe* NFe, bool pdf, std::string* AStream);

    qv::print::Font FFonteLinhaItem{"Lucida Console", 7};
    const TNFe* FFpNFe = nullptr;
};

} // namespace nfe
