// TfrlDANFeRLRetrato: the A4 portrait DANFE of one NF-e, built in code on the band engine:
// receipt stub (top, bottom or none; standard or bar layout), issuer with the key's Code 128,
// recipient, pick-up and delivery places, invoice, instalments (up to 60) and payments (up to
// 16), taxes, transport with one line per volume, cancelled/denied and contingency notices,
// the item columns, ISSQN and the additional data, whose overflow continues after the items on
// a later page. Later pages repeat the issuer block and the item titles as a continuation.
#pragma once

#include "FscNFeDANFeRL.h"
#include "report.h"

#include <memory>
#include <string>

namespace nfe {

class TfrlDANFeRLRetrato : public TfrlDANFeRL {
public:
    TfrlDANFeRLRetrato(TFscNFeDANFeRL& ADANFe, const TNFe& ANFe);
    ~TfrlDANFeRLRetrato() override;

    qv::print::PreparedReport Preparar() override;

    // The report after the set-up, before it is laid out (for checks of the geometry).
    qv::print::Report& RLNFe();
    // Splits a text between a box and its continuation: the longest start, cut at a blank or a
    // line break, whose height in the box's width and font fits `altura`; the rest (without the
    // cut character) continues. A text that fits stays whole.
    static std::pair<std::string, std::string> DividirTexto(const std::string& texto, double largura, double altura,
                                                            const qv::print::TextStyle& estilo);

private:
    struct Formulario;
    std::unique_ptr<Formulario> F;
};

} // namespace nfe
