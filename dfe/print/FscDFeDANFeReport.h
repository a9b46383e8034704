// TFscDFeDANFeReport: the base of every NF-e/NFC-e printout (DANFE, DANFCe, their event and
// voiding prints): the link to one NF-e component (both ways), the options DANFE and DANFCe
// share, the print entry points (the base refuses each with "<name> não implementado em:
// <class>"), the text rules ("Manter...") that turn the document model into the printed texts,
// the item values, and the PDF-folder separation by the component's own folder rules.
#pragma once

#include "FscDFeReport.h"

#include <FscNFeClasses.h>
#include <IFscNFeDANFE.h>

#include <set>
#include <string>

namespace dfe {
class TFscDFe;
}

namespace nfe {

enum class TpcnTributos { trbNenhum, trbNormal, trbSeparadamente };
enum class TinfAdcProd { infNenhum, infDescricao, infSeparadamente };
enum class TValorLiquido { TVLFrete, TVLDesconto, TVLOutros, TVLSeguros };
using TValorLiquidoFlag = std::set<TValorLiquido>;
enum class TLeiauteDANFE { ldPadrao, ldReformaTributaria };

class TFscDFeDANFeReport : public dfe::TFscDFeReport, public IFscNFeDANFE {
public:
    TFscDFeDANFeReport();
    ~TFscDFeDANFeReport() override;

    // ---- link ----
    // Links (both ways) or unlinks (nullptr) the NF-e component; another kind of component is
    // refused with EFscNFeException("FscDANFE.NFE deve ser do tipo TFscNFe").
    void AtribuirFscNFe(TFscNFe* v);
    void AtribuirFscNFe(dfe::TFscDFe* v);

    // ---- options ----
    bool ImprimeTotalLiquido = false;
    std::string Protocolo;
    bool Cancelada = false;
    bool ImprimeCodigoEan = false;
    bool ImprimeCodigoProduto = true;
    bool ImprimeInfContr = true;
    bool ExibeICMSDesoneradoComoDesconto = false;
    Currency vTribFed, vTribEst, vTribMun;
    std::string FonteTributos, ChaveTributos;
    TpcnTributos ImprimeTributos = TpcnTributos::trbNormal;
    bool QuebraLinhaEmDetalhamentos = true;
    bool ExibeTotalTributosItem = false;
    TinfAdcProd ExibeInforAdicProduto = TinfAdcProd::infDescricao;
    bool ImprimeNomeFantasia = false;
    TLeiauteDANFE LeiauteDANFE = TLeiauteDANFE::ldPadrao;
    bool ImprimeXPedNItemPed = false;

    virtual void SetTipoDANFE(dfe::TFscTipoImpressao v);

    // ---- IFscNFeDANFE ----
    std::string NomeClasse() const override { return "TFscDFeDANFeReport"; }
    dfe::TFscTipoImpressao TipoDANFE() const override { return FTipoDANFE; }
    void SetIndexImpressaoIndividual(int indice) override { IndexImpressaoIndividual = indice; }
    void ImprimirDANFE(const TNFe* NFe) override;
    void ImprimirDANFECancelado(const TNFe* NFe) override;
    void ImprimirDANFEResumido(const TNFe* NFe) override;
    void ImprimirDANFEPDF(const TNFe* NFe) override;
    void ImprimirDANFEPDF(std::string& AStream, const TNFe* NFe) override;
    void ImprimirDANFEResumidoPDF(const TNFe* NFe) override;
    void ImprimirDANFEResumidoPDF(std::string& AStream, const TNFe* NFe) override;
    void ImprimirEVENTO(const TNFe* NFe) override;
    void ImprimirEVENTOPDF(const TNFe* NFe) override;
    virtual void ImprimirEVENTOPDF(std::string& AStream, const TNFe* NFe);
    void ImprimirINUTILIZACAO(const TNFe* NFe) override;
    void ImprimirINUTILIZACAOPDF(const TNFe* NFe) override;
    virtual void ImprimirINUTILIZACAOPDF(std::string& AStream, const TNFe* NFe);
    virtual void ImprimirCupomVerde(const std::string& QRCode, const std::string& MsgRodape);

    // ---- text rules ----
    std::string CaractereQuebraDeLinha() const;
    virtual std::string SeparadorDetalhamentos() const;
    virtual std::string ManterCodigo(const std::string& scEAN, const std::string& scProd) const;
    virtual std::string ManterCodigoXProd(const std::string& scProd, const std::string& sXProd) const;
    virtual std::string ManterNomeImpresso(const std::string& sXNome, const std::string& sXFant) const;
    virtual std::string ManterUnidades(const std::string& sUCom, const std::string& sUTrib) const;
    virtual std::string ManterQuantidades(double dQCom, double dQTrib = 0);
    virtual std::string ManterValoresUnitarios(double dVCom, double dVTrib = 0);
    virtual std::string ManterInfAdFisco(const TNFe& ANFe) const;
    virtual std::string TrataDocumento(const std::string& sCNPJCPF) const;
    // The digits of a CNPJ (14) or CPF (11) with their punctuation; any other length unchanged.
    static std::string FormatarCNPJCPF(const std::string& texto);
    virtual std::string ManterinfAdProd(const TNFe& ANFe, int inItem) const;
    virtual std::string ManterXPedNItemPed(const TNFe& ANFe, int inItem) const;
    virtual std::string ManterInfCompl(const TNFe& ANFe) const;
    virtual std::string ManterInfContr(const TNFe& ANFe) const;
    // "xCampo: xTexto" of an observation; the text alone when the field name is missing.
    static std::string TextoObservacao(const std::string& xCampo, const std::string& xTexto);
    virtual std::string ManterObsFisco(const TNFe& ANFe) const;
    virtual std::string ManterProcreferenciado(const TNFe& ANFe) const;
    virtual std::string ManterVprod(double dVProd, double dvDesc) const;
    virtual std::string ManterCst(TCRT dCRT, dfe::TCSOSNIcms dCSOSN, dfe::TCSTIcms dCST) const;
    virtual std::string ManterdvTotTrib(double dvTotTrib) const;
    std::string ManterXProd(const TNFe& ANFe, int inItem) const;

    // ---- status ----
    // The note's registered cancellation: from a cancellation event (tpEvento 110111) of its key
    // registered with cStat 135 or 155, among the linked component's loaded events or in the text
    // the note was read from (procEventoNFe, retEvento), or from a voiding answer there
    // (retCancNFe with cStat 101, 151 or 155); with its registration date and protocol.
    struct TCancelamento {
        bool Registrado = false;
        TDateTime dhRegEvento = 0;
        std::string nProt;
    };
    TCancelamento CancelamentoRegistrado(const TNFe& ANFe) const;
    // The caller's Cancelada flag or the note's registered cancellation.
    bool NotaCancelada(const TNFe& ANFe) const;

    // ---- item values ----
    double CalcularValorLiquidoItem(const TNFe& ANFe, int inItem, const TValorLiquidoFlag& flags) const;
    double CalcularValorLiquidoItem(const TNFe& ANFe, int inItem) const;
    double CalcularValorDescontoItem(const TNFe& ANFe, int inItem) const;
    double CalcularValorDescontoTotal(const TNFe& ANFe) const;

    std::string AplicarSeparadorPathPDF(const std::string& APath) override;

protected:
    [[noreturn]] void ErroNaoImplementado(const std::string& entrada) const;

private:
    dfe::TFscTipoImpressao FTipoDANFE = dfe::TFscTipoImpressao::tiRetrato;
};

} // namespace nfe
