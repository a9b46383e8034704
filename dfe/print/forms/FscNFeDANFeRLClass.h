// TFscNFeDANFeRL: the NF-e printout (model 55) from the built-in banded forms: the A4 portrait
// DANFE of one or several notes (one print job, each note with its own sheet numbering), its
// PDF to a file or a buffer, and the A4 printout of the loaded events (each matched to the
// loaded note of its key). TFonte holds the font settings the forms apply.
//
// The landscape, simplified, label and tax-reform layouts and the voiding printout are never
// chosen by this system: asking for them is refused with a message naming the layout.
#pragma once

#include "FscNFeDANFEClass.h"
#include "print_types.h"

#include <FscNFeEvento.h>

#include <string>
#include <vector>

namespace nfe {

enum class TNomeFonte { nfTimesNewRoman, nfCourierNew, nfArial };

class TFonte {
public:
    TNomeFonte Nome = TNomeFonte::nfTimesNewRoman;
    bool Negrito = false;
    int TamanhoFonteRazaoSocial = 8;
    int TamanhoFonteEndereco = 0;
    int TamanhoFonteInformacoesComplementares = 8;
    int TamanhoFonteDemaisCampos = 8;

    // "Times New Roman", "Courier New" or "Arial".
    static std::string Familia(TNomeFonte nome);
};

class TFscNFeDANFeRL : public TFscNFeDANFEClass {
public:
    TFscNFeDANFeRL();
    std::string NomeClasse() const override { return "TFscNFeDANFeRL"; }

    // The GTIN column: always off on the portrait layout, but the value given still puts the
    // GTIN before the description (ManterCodigoEANXProd).
    bool ExibeEAN() const { return FExibeEAN; }
    void AtribuirExibeEAN(bool v);
    std::string MarcadAgua;  // file of the background picture
    int LarguraCodProd = 54;
    TFonte& Fonte() { return FFonte; }
    const TFonte& Fonte() const { return FFonte; }
    int AltLinhaComun = 30;
    int EspacoEntreProdutos = 7;
    bool AlternaCoresProdutos = false;
    qv::print::Argb CorDestaqueProdutos = 0xFFFFFFFFu;
    int TamanhoLogoHeight = 0, TamanhoLogoWidth = 0;
    int RecuoEndereco = 0, RecuoEmpresa = 0, RecuoLogo = 0;
    bool ImprimeContinuacaoDadosAdicionaisPrimeiraPagina = false;
    // The national portal's address printed in the key box.
    std::string EnderecoPortal = "www.nfe.fazenda.gov.br/portal";

    void SetTipoDANFE(dfe::TFscTipoImpressao v) override;

    // A null document: every note of the linked component.
    void ImprimirDANFE(const TNFe* NFe) override;
    void ImprimirDANFEResumido(const TNFe* NFe) override { ImprimirDANFE(NFe); }
    void ImprimirDANFEPDF(const TNFe* NFe) override;
    void ImprimirDANFEPDF(std::string& AStream, const TNFe* NFe) override;
    void ImprimirDANFEResumidoPDF(const TNFe* NFe) override { ImprimirDANFEPDF(NFe); }
    void ImprimirDANFEResumidoPDF(std::string& AStream, const TNFe* NFe) override { ImprimirDANFEPDF(AStream, NFe); }
    // Each event of the linked component's list: with the given note, or with the loaded note of
    // its key (none when no note matches). One job or one file per event; to a buffer, one PDF
    // with every event written (see the .cpp).
    void ImprimirEVENTO(const TNFe* NFe) override;
    void ImprimirEVENTOPDF(const TNFe* NFe) override;
    void ImprimirEVENTOPDF(std::string& AStream, const TNFe* NFe) override;
    void ImprimirINUTILIZACAO(const TNFe* NFe) override;
    void ImprimirINUTILIZACAOPDF(const TNFe* NFe) override;
    void ImprimirINUTILIZACAOPDF(std::string& AStream, const TNFe* NFe) override;

    // The description with the GTIN before it (when ExibeEAN was given on and the GTIN is
    // neither blank nor "SEM GTIN"), then the seller's-code rule.
    std::string ManterCodigoEANXProd(const std::string& cEAN, const std::string& cProd, const std::string& xProd) const;

    // The notes a call prints: the given one, or every loaded note in order.
    std::vector<const TNFe*> Documentos(const TNFe* NFe) const;
    // The PDF path of a name: PathPDF followed by NomeDocumento, or by the default name.
    std::string CaminhoPDF(const std::string& nomePadrao);

private:
    struct EventoComNota {
        const TInfEventoCollectionItem* evento;
        const TNFe* nota;
    };
    // The events to print with their notes; an empty list is refused.
    std::vector<EventoComNota> EventosComNotas(const TNFe* NFe) const;
    // Refuses every layout but the portrait one.
    void ConferirLeiaute() const;

    bool FExibeEAN = false;
    bool FExibeEANInformado = false;
    TFonte FFonte;
};

// The 44 digits of a document's Id, or an error: text of a document names no file otherwise.
std::string ChaveParaNomePDF(const std::string& id);

} // namespace nfe
