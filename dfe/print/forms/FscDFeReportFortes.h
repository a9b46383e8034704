// Helpers every built-in banded fiscal form uses (NF-e, NFC-e, events, and the DAMDFE and DANFSe
// forms): the report component's settings carried into a band-engine report and its print job,
// the PDF target, the logo picture, and fitting texts into fixed areas. Stateless.
#pragma once

#include "FscDFeReport.h"
#include "painter_canvas.h"
#include "report.h"

#include <filesystem>
#include <string>

namespace dfe {

class TDFeReportFortes {
public:
    // The print job of one report: the printer (empty: the default one) and the copies, only
    // when NumCopias is above 0. The settings go with the job and change nothing for later
    // reports of the process.
    static qv::print::PrintOptions AjustarReport(const TFscDFeReport& AReport, const std::string& titulo);
    // The report's margins (mm) from the component's.
    static void AjustarMargem(qv::print::Report& ARpt, const TFscDFeReport& AReport);
    // The PDF file for a name: trimmed; empty -> "Erro ao gerar PDF. Arquivo não informado"; a bare
    // name goes into the component's PDF folder (the data folder's "pdf" by default, never beside
    // the program); the folder is created with its parents ("Erro ao gerar PDF. Diretório: <folder>
    // não pode ser criado" when it cannot be).
    static std::filesystem::path AjustarFiltroPDF(TFscDFeReport& AReport, const std::string& AFile);
    // Puts the logo into a picture object: the file the text names, else the text's own bytes.
    // False (the picture empty) for an empty text, a file above 10 MB, or bytes that are no picture.
    static bool CarregarLogo(qv::print::ReportObject& AImage, const std::string& ALogo);
    // Lowers the memo's font 1 point at a time while its text, measured as one line, is wider
    // than the memo; never below the minimum (1 when the minimum given is 0 or less).
    static void DiminuirFonteSeNecessario(qv::print::ReportObject& AMemo, int ATamanhoMinimo);
    // The text whose "|" marks are stretch points, widened with blanks to the widest form that
    // stays narrower than `largura` pixels in the font.
    static std::string EspacejarTextoGrafico(const std::string& texto, double largura, const qv::print::Font& fonte);
    // Manual logo placement: scaling flags, and the box when any of its four values is above 0.
    static void AjustarLogo(qv::print::ReportObject& AImage, const TExpandeLogoMarcaConfig& c);
};

// The text cut to `n` characters, trimmed, each "|" turned into an equal run of blanks (the
// leftover blanks one each to the last marks) so that it is `n` characters long; a text
// without "|" is padded with blanks on the right.
std::string EspacejarTexto(const std::string& texto, std::size_t n);

} // namespace dfe
