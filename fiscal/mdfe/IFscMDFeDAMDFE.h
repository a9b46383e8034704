// What the MDF-e component needs of its linked DAMDFE print component. The print layer's
// DAMDFE classes implement it; the link holds in both directions (TFscMDFe::SetDAMDFE sets
// FscMDFe here) and whichever of the two is destroyed first unlinks the other.
#pragma once

#include <string>

namespace mdfe {

class TMDFe;
class TFscMDFe;

class IFscMDFeDAMDFE {
public:
    virtual ~IFscMDFeDAMDFE();

    // A null model means every manifest of the linked component.
    virtual void ImprimirDAMDFe(const TMDFe* MDFe) = 0;
    virtual void ImprimirDAMDFePDF(const TMDFe* MDFe) = 0;
    // The PDF bytes into the buffer.
    virtual void ImprimirDAMDFePDF(std::string& AStream, const TMDFe* MDFe) = 0;

    TFscMDFe* FscMDFe() const { return FFscMDFe; }

private:
    friend class TFscMDFe;
    TFscMDFe* FFscMDFe = nullptr;
};

} // namespace mdfe
