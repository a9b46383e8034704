// What the NF-e component needs of its linked print component. The print layer's DANFE classes
// implement it; the link holds in both directions (TFscNFe::AtribuirDANFE sets FscNFe here) and
// a print component that is destroyed unlinks itself.
#pragma once

#include <FscDFeConversao.h>

#include <string>

namespace nfe {

struct TNFe;
class TFscNFe;

class IFscNFeDANFE {
public:
    virtual ~IFscNFeDANFE();

    // The class name of the implementation ("TFscNFeDANFEFR", ...).
    virtual std::string NomeClasse() const = 0;
    virtual dfe::TFscTipoImpressao TipoDANFE() const = 0;
    virtual void SetIndexImpressaoIndividual(int indice) = 0;

    // A null document means every document of the linked component. PDF output to a buffer
    // writes the bytes into it.
    virtual void ImprimirDANFE(const TNFe* NFe) = 0;
    virtual void ImprimirDANFECancelado(const TNFe* NFe) = 0;
    virtual void ImprimirDANFEResumido(const TNFe* NFe) = 0;
    virtual void ImprimirDANFEPDF(const TNFe* NFe) = 0;
    virtual void ImprimirDANFEPDF(std::string& AStream, const TNFe* NFe) = 0;
    virtual void ImprimirDANFEResumidoPDF(const TNFe* NFe) = 0;
    virtual void ImprimirDANFEResumidoPDF(std::string& AStream, const TNFe* NFe) = 0;
    virtual void ImprimirEVENTO(const TNFe* NFe) = 0;
    virtual void ImprimirEVENTOPDF(const TNFe* NFe) = 0;
    virtual void ImprimirINUTILIZACAO(const TNFe* NFe) = 0;
    virtual void ImprimirINUTILIZACAOPDF(const TNFe* NFe) = 0;

    TFscNFe* FscNFe() const { return FFscNFe; }

private:
    friend class TFscNFe;
    TFscNFe* FFscNFe = nullptr;
};

} // namespace nfe
