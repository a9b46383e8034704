// The slip printer: fills the "Banco", "Cedente" and "Titulo" data sets from the linked
// TFscBoleto and draws them through the band engine, either with the built-in FEBRABAN layout
// (payer receipt and compensation slip with the Interleaved 2 of 5 bar code; the PIX QR code
// "ImgEmvQrcode" shown only when the title carries a payload) or with a template in our report
// format (template_loader.h). Picture objects "Logo_1" to "Logo_3" receive the bank's logo.
#pragma once

#include "prepared_report.h"
#include "uFscBoleto.h"
#include "uFscBoletoFCDados.h"

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace qv::print {
class Report;
}

class EFscBoletoFCFR : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class TFscBoletoFCFiltro { fiNenhum, fiPDF, fiHTML, fiJPG };

class TFscBoletoFCFR : public TFscBoletoFCClass {
public:
    TFscBoletoFCFR();
    ~TFscBoletoFCFR() override;

    // Output: printer or preview (fiNenhum) or PDF. HTML and JPEG are not produced here.
    TFscBoletoFCFiltro Filtro = TFscBoletoFCFiltro::fiNenhum;
    bool MostrarPreview = true, MostrarSetup = true, MostrarProgresso = true;
    bool CalcularNomeArquivoPDFIndividual = true;
    std::string SoftwareHouse, PrinterName, TituloPreview;
    // Printer name; empty: the system's default printer.
    std::string Impressora;
    // A ".fr3" template file name, or the template text itself; empty: the built-in layout.
    std::string FastReportFile;
    // -1: every title of the list; 0 or more: only that title.
    int IndiceImprimirIndividual = -1;
    // Supplies the logo picture (encoded bytes) of a bank number instead of the logo file.
    std::function<void(std::string& imagem, int numeroBanco)> OnObterLogo;

    int NumCopias() const { return fNumCopias; }
    void setNumCopias(int n) { fNumCopias = n < 0 ? 0 : n; }
    // Stored trimmed, without trailing "\" or "/"; empty reads as the program's folder + "Logos".
    std::string DirLogo();
    void setDirLogo(const std::string& valor);
    // The logo folder + the bank number in three digits + ".png" when that file exists, else ".bmp".
    std::string ArquivoLogo();
    // Stored trimmed; read as the full output name (folder of the value or the program's folder,
    // and the value's file name or "boleto").
    std::string NomeArquivo();
    void setNomeArquivo(const std::string& valor);

    // Writes the PDF of all titles (or the selected one); returns the name written.
    std::string GerarPDF();
    std::string GerarPDF(int indice) override;
    // Prints, previews or exports according to Filtro.
    void Imprimir();
    // Fills the data sets and lays the slips out (the display list every output draws).
    qv::print::PreparedReport Preparar();

    TFscBoletoDados& Dados() { return fDados; }

private:
    void ChecarBoleto();
    void CarregarModelo(qv::print::Report& r);
    void PreencherLogos(qv::print::Report& r);

    TFscBoletoDados fDados;
    int fNumCopias = 1;
    std::string fDirLogo, fNomeArquivo, fNomeArquivoCalculado;
};

// The built-in slip layout (A4, one title per page), bound to the three data sets.
void MontarLayoutBoletoPadrao(qv::print::Report& r);
