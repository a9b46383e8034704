// The canvas on a QPainter: PDF (QPdfWriter), printer (QPrinter) or picture (QImage), and the
// outputs of a prepared report built on it.
#pragma once

#include "canvas.h"
#include "prepared_report.h"

#include <QPainter>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QImage;
class QPagedPaintDevice;

namespace qv::print {

class PainterCanvas : public Canvas {
public:
    // Pages of a PDF writer or printer: each page takes the size given to beginPage.
    explicit PainterCanvas(QPagedPaintDevice& device);
    // One picture: the page is scaled to the image's width (white background).
    explicit PainterCanvas(QImage& image);
    ~PainterCanvas() override;

    void beginPage(double width, double height) override;
    void endPage() override;
    void text(const Rect& box, const std::string& utf8, const TextStyle& style) override;
    void line(double x1, double y1, double x2, double y2, const Pen& pen) override;
    void rect(const Rect& box, const Pen& pen, Argb fill = kNoColor, double radius = 0) override;
    void image(const Rect& box, const std::string& encoded, bool keepAspect = true) override;

    // Fails when the device could not be opened (a printer that does not exist, an unwritable file).
    bool ok() const { return !failed_; }

private:
    void prepareTransform(double width);
    QPagedPaintDevice* paged_ = nullptr;
    QImage* image_ = nullptr;
    QPainter painter_;
    int pages_ = 0;
    double scale_ = 1;
    double fontScale_ = 1;
    bool failed_ = false;
    Font lastFont_{"", -1};
    Argb lastColor_ = 0;      // pen colour of the last text (0: unknown)
    Pen ultimaLinha_;          // pen of the last line, valid while penDeLinha_
    bool penDeLinha_ = false;
    QFont lastQFont_;
};

// Decodes a picture with a size limit (kMaxImagePixels); PrintError when refused or unreadable.
QImage decodeImage(const std::string& encoded);

// Writes the report as a PDF (fonts embedded as subsets; title and creator in the document
// information, author, subject and keywords in its XMP metadata): to a temporary name in the
// same folder, renamed over `file` when complete. Throws PrintError.
void writePdf(const PreparedReport& report, const std::filesystem::path& file);
// The same PDF in memory.
std::string pdfBytes(const PreparedReport& report);

// One page as a picture `dpi` dots per inch.
QImage renderPage(const PreparedReport& report, std::size_t page, double dpi);

struct PrintOptions {
    std::string printer;  // empty: the default printer
    int copies = 1;
    std::string jobName;
};
// Prints on a CUPS printer (duplex off). Throws PrintError when the printer cannot be used.
void printReport(const PreparedReport& report, const PrintOptions& options);

// Why a printout for `printer` (empty: the default printer) cannot be printed here, in the
// shop's words ("Nenhuma impressora padrão configurada.", "Impressora não encontrada: X");
// empty when the spooler knows that printer.
std::string printerUnavailable(const std::string& printer);

// A ready document file (PDF, text) straight to a CUPS printer (empty: the default one) as one
// job; no shell command is involved. Throws PrintError when there is no such printer or the
// spooler refuses the job.
void printFile(const std::filesystem::path& file, const std::string& printer = {}, const std::string& title = {});

// Preview: the programs install a handler (a preview window replaying the pages); without one
// showPreview answers false and shows nothing. `zoom` is a hint ("" when none).
struct PreviewOptions {
    std::string title;
    std::string zoom;
    bool modal = true;
};
using PreviewHandler = std::function<void(const PreparedReport&, const PreviewOptions&)>;
void setPreviewHandler(PreviewHandler handler);
bool showPreview(const PreparedReport& report, const PreviewOptions& options = {});
bool hasPreviewHandler();

} // namespace qv::print
