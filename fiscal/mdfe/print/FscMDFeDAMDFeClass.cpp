/*
 * Ties a DAMDFE printer to an MDF-e component and gives the fallback behaviour of its print
 * entries. These only throw their own name, so real printing needs a type that supplies them.
 */
#include "FscMDFeDAMDFeClass.h"

#include <stdexcept>

namespace mdfe {

void TFscMDFeDAMDFeClass::SetFscMDFe(TFscMDFe* c)
{
    if (c) {
        // Linking and unlinking both go through the component's SetDAMDFE; null with no linked
        // component does nothing.
        c->SetDAMDFE(this);
    } else if (FscMDFe()) {
        FscMDFe()->SetDAMDFE(nullptr);
    }
}

std::string TFscMDFeDAMDFeClass::CaractereQuebraDeLinha() const
{
    // An unlinked printer still gets a separator, "|".
    return FscMDFe() ? FscMDFe()->Configuracoes.WebServices.QuebradeLinha : std::string("|");
}

void TFscMDFeDAMDFeClass::ImprimirDAMDFe(const TMDFe*) { throw std::runtime_error("ImprimirDAMDFe"); }
void TFscMDFeDAMDFeClass::ImprimirDAMDFePDF(const TMDFe*) { throw std::runtime_error("ImprimirDAMDFePDF"); }
void TFscMDFeDAMDFeClass::ImprimirDAMDFePDF(std::string&, const TMDFe*) { throw std::runtime_error("ImprimirDAMDFePDF"); }
void TFscMDFeDAMDFeClass::ImprimirEVENTO(const TMDFe*) { throw std::runtime_error("ImprimirEVENTO"); }
void TFscMDFeDAMDFeClass::ImprimirEVENTOPDF(const TMDFe*) { throw std::runtime_error("ImprimirEVENTOPDF"); }
void TFscMDFeDAMDFeClass::ImprimirEVENTOPDF(std::string&, const TMDFe*) { throw std::runtime_error("ImprimirEVENTOPDF"); }

} // namespace mdfe
