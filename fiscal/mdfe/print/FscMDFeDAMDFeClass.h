// TFscMDFeDAMDFeClass: the base of the DAMDFE print components. It holds the DAMDFE's options,
// the link to the MDF-e component (kept both ways through TFscMDFe::SetDAMDFE) and the print
// operations, which a printout overrides; here each refuses with its own name.
#pragma once

#include "FscDFeReport.h"
#include "FscDFeConversao.h"
#include "FscMDFe.h"
#include "IFscMDFeDAMDFE.h"

#include <string>

namespace mdfe {

enum class TDadosExtrasMDFe { deValorTotal, deRelacaoDFe };

class TFscMDFeDAMDFeClass : public dfe::TFscDFeReport, public IFscMDFeDAMDFE {
public:
    TFscMDFeDAMDFeClass() = default;

    bool ImprimeHoraSaida = false;
    std::string ImprimeHoraSaida_Hora;
    dfe::TFscTipoImpressao TipoDAMDFe{};
    std::string Protocolo;
    bool Cancelada = false;
    bool Encerrado = false;
    bool ImprimeValorTotal = true;    // deValorTotal of the extra data
    bool ImprimeRelacaoDFe = true;    // deRelacaoDFe: the relation of documents
    bool ExibirMunicipioDescarregamento = false;

    // Links to the MDF-e component (nullptr unlinks).
    void SetFscMDFe(TFscMDFe* c);
    TFscMDFe* GetFscMDFe() const { return FscMDFe(); }
    // The component's line-break character ("|" without a component).
    std::string CaractereQuebraDeLinha() const;

    void ImprimirDAMDFe(const TMDFe* MDFe) override;
    void ImprimirDAMDFePDF(const TMDFe* MDFe) override;
    void ImprimirDAMDFePDF(std::string& AStream, const TMDFe* MDFe) override;
    virtual void ImprimirEVENTO(const TMDFe* MDFe);
    virtual void ImprimirEVENTOPDF(const TMDFe* MDFe);
    virtual void ImprimirEVENTOPDF(std::string& AStream, const TMDFe* MDFe);
};

} // namespace mdfe
