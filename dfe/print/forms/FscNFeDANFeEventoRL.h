// The A4 printout of one NF-e event built in code (correction letter, cancellation, EPEC, the
// recipient's manifestations, delivery proofs, ...): header with the event's description,
// the note's identification from the key with its Code 128, the event data, the
// justification, issuer and recipient when the note is at hand, the conditions of use and the
// correction. TfrlDANFeEventoRL holds the class operations (print, PDF to a file or a
// buffer); TfrlDANFeEventoRLRetrato is its portrait layout.
#pragma once

#include "FscNFeDANFeRLClass.h"
#include "prepared_report.h"
#include "report.h"

#include <FscNFeEvento.h>

#include <memory>
#include <string>

namespace nfe {

class TfrlDANFeEventoRL {
public:
    TfrlDANFeEventoRL(TFscNFeDANFeRL& ADANFe, const TInfEventoCollectionItem& AEvento, const TNFe* ANFe);
    virtual ~TfrlDANFeEventoRL();
    TfrlDANFeEventoRL(const TfrlDANFeEventoRL&) = delete;
    TfrlDANFeEventoRL& operator=(const TfrlDANFeEventoRL&) = delete;

    virtual qv::print::PreparedReport Preparar() = 0;

    // One event (with its note, or none) to the preview or the printer.
    static void Imprimir(TFscNFeDANFeRL& d, const TInfEventoCollectionItem& e, const TNFe* n);
    // One event as a PDF file (returns the path written) or into a buffer.
    static std::string SalvarPDF(TFscNFeDANFeRL& d, const TInfEventoCollectionItem& e, const TNFe* n,
                                 const std::string& arquivo);
    static void SalvarPDF(TFscNFeDANFeRL& d, const TInfEventoCollectionItem& e, const TNFe* n, std::string& AStream);

protected:
    const TNFe* fpNFe;
    TFscNFeDANFeRL& fpDANFe;
    const TInfEventoCollectionItem& fpEventoNFe;
};

class TfrlDANFeEventoRLRetrato : public TfrlDANFeEventoRL {
public:
    TfrlDANFeEventoRLRetrato(TFscNFeDANFeRL& ADANFe, const TInfEventoCollectionItem& AEvento, const TNFe* ANFe);
    ~TfrlDANFeEventoRLRetrato() override;

    qv::print::PreparedReport Preparar() override;
    qv::print::Report& RLEvento();

private:
    struct Formulario;
    std::unique_ptr<Formulario> F;
};

} // namespace nfe
