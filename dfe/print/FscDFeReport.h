// TFscDFeReport: the base of every fiscal printout (DANFE, DANFCe, DAMDFE, DANFSe): where the
// print goes (printer, copies, dialogs), where a PDF goes (folder and file name), margins, scale,
// the issuer's logo, footer credits, and the decimal places or masks of quantities, unit values
// and rates, with the three formatters every item line uses. It prints nothing itself.
#pragma once

#include <string>

namespace dfe {

enum class TDetFormato { tdetInteger, tdetMascara };

// Decimal places and masks of item lines. Places are clamped: qCom and Aliquota to 0..4, vUnCom
// to 0..10.
class TCasasDecimais {
public:
    TDetFormato Formato = TDetFormato::tdetInteger;
    std::string MaskqCom = ",0.00";
    std::string MaskvUnCom = ",0.00";
    std::string MaskAliquota = ",0.00";

    int qCom() const { return FqCom; }
    int vUnCom() const { return FvUnCom; }
    int Aliquota() const { return FAliquota; }
    void AtribuirqCom(int v);
    void AtribuirvUnCom(int v);
    void AtribuirAliquota(int v);

private:
    int FqCom = 2, FvUnCom = 2, FAliquota = 2;
};

// The box of an expanded logo.
struct TExpandeLogoMarcaConfig {
    int Altura = 0, Esquerda = 0, Topo = 0, Largura = 0;
    bool Dimensionar = false;
    bool Esticar = true;
};

class TFscDFeReport {
public:
    TFscDFeReport();
    virtual ~TFscDFeReport();
    TFscDFeReport(const TFscDFeReport&) = delete;
    TFscDFeReport& operator=(const TFscDFeReport&) = delete;

    bool FormularioContinuo = false;
    bool UsaSeparadorPathPDF = false;
    std::string Impressora;  // empty: the default printer
    bool MostraSetup = false;
    bool MostraPreview = true;
    bool MostraStatus = true;
    std::string Logo;        // a picture file name, or the picture's bytes themselves
    std::string Sistema;     // footer credit line
    std::string Usuario;
    std::string Site;
    std::string Email;
    double MargemInferior = 8, MargemSuperior = 8, MargemEsquerda = 6, MargemDireita = 5.1;  // mm
    bool ExpandeLogoMarca = false;
    bool AlterarEscalaPadrao = false;
    int NovaEscala = 96;
    int IndexImpressaoIndividual = 0;
    int IndexImpressaoEventosIndividual = 0;

    TCasasDecimais& CasasDecimais() { return FCasasDecimais; }
    const TCasasDecimais& CasasDecimais() const { return FCasasDecimais; }
    TExpandeLogoMarcaConfig& ExpandeLogoMarcaConfig() { return FExpandeLogoMarcaConfig; }

    // The PDF folder, with its trailing separator. Written: a value with an extension names a
    // file (its folder becomes the folder, its name NomeDocumento); an empty value changes
    // nothing. Read: never set gives "<data folder>/pdf/"; with UsaSeparadorPathPDF the folder
    // passes through AplicarSeparadorPathPDF. A back-slash is read as a separator.
    void AtribuirPathPDF(const std::string& valor);
    std::string ObterPathPDF();
    // The PDF's file name ("<name>.pdf" when given without an extension); a folder in the value
    // becomes the PDF folder.
    void AtribuirNomeDocumento(const std::string& valor);
    const std::string& NomeDocumento() const { return FNomeDocumento; }
    int NumCopias() const { return FNumCopias; }
    void AtribuirNumCopias(int v);  // a negative value is ignored
    const std::string& ArquivoPDF() const { return FArquivoPDF; }

    // The separation hook: the base returns the folder unchanged.
    virtual std::string AplicarSeparadorPathPDF(const std::string& APath);
    // pt-BR ("1.234,50"), never the machine's locale.
    virtual std::string FormatarQuantidade(double dValor, bool dForcarDecimais = false);
    virtual std::string FormatarValorUnitario(double dValor);
    virtual std::string FormatarAliquota(double dValor);

    // The masks used for one value: the settings' places or mask, widened to the places the value
    // carries (quantities up to 4, unit values up to 10).
    std::string MascaraQuantidade(double dValor) const;
    std::string MascaraValorUnitario(double dValor) const;
    // "0" for 0 places, else ",0." followed by the places' zeros.
    static std::string MascaraDecimais(int casas);
    // A folder text with its trailing separator ("" stays "").
    static std::string ComSeparador(const std::string& pasta);

protected:
    void DefinirArquivoPDF(const std::string& arquivo) { FArquivoPDF = arquivo; }

private:
    std::string FPathPDF;
    std::string FNomeDocumento;
    int FNumCopias = 1;
    std::string FArquivoPDF;
    TCasasDecimais FCasasDecimais;
    TExpandeLogoMarcaConfig FExpandeLogoMarcaConfig;
};

} // namespace dfe
