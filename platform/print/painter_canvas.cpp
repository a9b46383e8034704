/*
 * Turns a prepared report into output through QPainter: a PDF file or bytes, a print job, or a
 * picture of one page. Each of these routes builds a PainterCanvas on its device and replays the
 * recorded pages into it; beginPage opens the painter or the next page and sets the scale before
 * anything is drawn. Drawing calls take report units and multiply them by that scale themselves.
 * They share one painter pen, so text, lines and rectangles keep small caches of its state and
 * must clear each other's. Ready files go directly to CUPS, and previews go to a handler kept for
 * the whole process.
 */
#include "painter_canvas.h"

#include "fonts.h"
#include "text_layout.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainterPath>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>

#include <cups/cups.h>

#include <cmath>
#include <mutex>

namespace qv::print {

namespace {

QColor toQColor(Argb c) { return QColor::fromRgba(c); }

// The width is taken as device pixels, so callers scale it first. The flat cap ends a line exactly
// at its endpoints; QPen's default square cap would add half the width at each end.
QPen toQPen(const Pen& p)
{
    QPen q(toQColor(p.color));
    q.setWidthF(p.width);
    q.setStyle(p.style == PenStyle::Dash ? Qt::DashLine : p.style == PenStyle::Dot ? Qt::DotLine : Qt::SolidLine);
    q.setCapStyle(Qt::FlatCap);
    return q;
}

QString xmlEscape(const std::string& s) { return QString::fromStdString(s).toHtmlEscaped(); }

// Qt does not keep custom XMP in step with setTitle and setCreator, so the title and creator have
// to be written here as well as on the writer. Empty fields leave out their whole element.
QByteArray xmpFor(const DocumentInfo& info)
{
    QString x = QStringLiteral(
        "<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?>"
        "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
        "<rdf:Description rdf:about='' xmlns:dc='http://purl.org/dc/elements/1.1/' "
        "xmlns:pdf='http://ns.adobe.com/pdf/1.3/' xmlns:xmp='http://ns.adobe.com/xap/1.0/'>");
    if (!info.title.empty())
        x += "<dc:title><rdf:Alt><rdf:li xml:lang='x-default'>" + xmlEscape(info.title) + "</rdf:li></rdf:Alt></dc:title>";
    if (!info.author.empty())
        x += "<dc:creator><rdf:Seq><rdf:li>" + xmlEscape(info.author) + "</rdf:li></rdf:Seq></dc:creator>";
    if (!info.subject.empty())
        x += "<dc:description><rdf:Alt><rdf:li xml:lang='x-default'>" + xmlEscape(info.subject) +
             "</rdf:li></rdf:Alt></dc:description>";
    if (!info.keywords.empty()) x += "<pdf:Keywords>" + xmlEscape(info.keywords) + "</pdf:Keywords>";
    if (!info.creator.empty()) x += "<xmp:CreatorTool>" + xmlEscape(info.creator) + "</xmp:CreatorTool>";
    x += "</rdf:Description></rdf:RDF></x:xmpmeta><?xpacket end='w'?>";
    return x.toUtf8();
}

void renderTo(QPdfWriter& writer, const PreparedReport& report)
{
    // Resolution comes before the canvas, because prepareTransform derives the scale from the
    // device's dpi once painting begins.
    writer.setResolution(1200);
    writer.setCreator(QString::fromStdString(report.info.creator.empty() ? "Quorvel" : report.info.creator));
    writer.setTitle(QString::fromStdString(report.info.title));
    writer.setDocumentXmpMetadata(xmpFor(report.info));
    // Checked before the painter begins, since a report without pages would never open the device
    // and canvas.ok() would still answer true.
    if (report.pages.empty()) throw PrintError("Relatório sem páginas.");
    PainterCanvas canvas(writer);
    report.replay(canvas);
    if (!canvas.ok()) throw PrintError("Não foi possível gerar o PDF.");
}

PreviewHandler& previewHandler()
{
    // A function-local static is built on first use, so a handler can be installed from another
    // file's static initialisation. It holds an empty function until one is set.
    static PreviewHandler h;
    return h;
}

} // namespace

QImage decodeImage(const std::string& encoded)
{
    // fromRawData borrows the string's memory without a copy; it stays valid because the decoding
    // finishes before this function returns.
    QByteArray bytes = QByteArray::fromRawData(encoded.data(), qsizetype(encoded.size()));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    // The size is read from the picture's header, so a huge picture is refused before its pixels
    // are allocated. The product is 64-bit: 50000 x 50000 is 2.5 billion and would overflow an
    // int. Formats that give no size beforehand pass here and meet only the allocation limit
    // below.
    if (size.isValid() && qint64(size.width()) * size.height() > kMaxImagePixels)
        throw PrintError("Imagem grande demais para impressão (" + std::to_string(size.width()) + "x" +
                         std::to_string(size.height()) + ").");
    static std::once_flag once;
    // Qt's limit is a process-wide number of megabytes, hence set once. It allows four bytes per
    // pixel and adds 1 for the division's lost remainder: 50 million pixels would give 190 + 1 =
    // 191.
    std::call_once(once, [] { QImageReader::setAllocationLimit(int(kMaxImagePixels * 4 / (1024 * 1024)) + 1); });
    QImage img = reader.read();
    if (img.isNull()) throw PrintError("Imagem ilegível: " + reader.errorString().toStdString());
    return img;
}

// Only keeps the address: the device must outlive the canvas, and it is opened by the first
// beginPage.
PainterCanvas::PainterCanvas(QPagedPaintDevice& device) : paged_(&device) {}

PainterCanvas::PainterCanvas(QImage& image) : image_(&image) {}

PainterCanvas::~PainterCanvas()
{
    // Ending the painter is what completes the PDF or the print job, so the canvas must be
    // destroyed before its device. Callers get this by declaring the device first.
    if (painter_.isActive()) painter_.end();
}

void PainterCanvas::prepareTransform(double width)
{
    // The painter works in device pixels; report coordinates are multiplied by scale_. Glyphs
    // sized in device pixels print as wide as they were measured (a font sized in report units
    // would have its pixel size rounded before a scale applies).
    painter_.resetTransform();
    QPaintDevice* dev = painter_.device();
    if (image_) {
        // A zero page width falls back to a scale of 1 instead of dividing by zero. A picture's
        // own dpi plays no part in scale_.
        scale_ = width > 0 ? image_->width() / width : 1;
    } else {
        scale_ = dev->logicalDpiX() / kPixelsPerInch;
    }
    // Takes the device's vertical dpi back out for fonts: on a paged device with equal dpi both
    // ways this comes to 1, while on a picture it follows the picture's scale.
    fontScale_ = scale_ * kPixelsPerInch / dev->logicalDpiY();
    // Size -1 matches no real font, so the first text of the page sets its font on the painter;
    // the line pen is likewise forgotten.
    lastFont_ = Font{"", -1};
    lastColor_ = 0;
    penDeLinha_ = false;
    painter_.setRenderHint(QPainter::Antialiasing, image_ != nullptr);
    painter_.setRenderHint(QPainter::TextAntialiasing, true);
}

void PainterCanvas::beginPage(double width, double height)
{
    // A failure is final: later pages are skipped and ok() stays false.
    if (failed_) return;
    if (paged_) {
        // ExactMatch keeps an unusual paper size from being snapped to a standard one close to it.
        // The layout must be in place before begin or newPage, as it applies to the page about to
        // start.
        QPageLayout layout(QPageSize(QSizeF(pxToMm(width), pxToMm(height)), QPageSize::Millimeter, QString(),
                                     QPageSize::ExactMatch),
                           QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
        // Full page mode puts the origin at the paper's corner; the report's coordinates already
        // include its margins.
        layout.setMode(QPageLayout::FullPageMode);
        paged_->setPageLayout(layout);
        if (pages_ == 0) {
            if (!painter_.begin(paged_)) {
                failed_ = true;
                return;
            }
        } else if (!paged_->newPage()) {
            failed_ = true;
            return;
        }
    } else {
        if (pages_ > 0) return;  // a picture holds the first page only
        image_->fill(Qt::white);
        if (!painter_.begin(image_)) {
            failed_ = true;
            return;
        }
    }
    ++pages_;
    prepareTransform(width);
}

// Nothing to do: a page ends when beginPage starts the next one or when the painter ends.
void PainterCanvas::endPage() {}

void PainterCanvas::text(const Rect& box, const std::string& utf8, const TextStyle& style)
{
    if (!painter_.isActive() || utf8.empty()) return;
    // Turned text is laid out in its own frame with width and height swapped: a 20 x 100 box gives
    // lines up to 100 long stacked within 20.
    const bool rotated = style.rotation == 90 || style.rotation == 270;
    double w = box.w, h = box.h;
    if (rotated) std::swap(w, h);
    TextLayout lay = layoutText(utf8, style, w);
    double largura = 0;
    for (const auto& l : lay.lines) largura = std::max(largura, l.width);
    // Clipping costs a saved state per text in a PDF: only when something would overflow.
    const bool recortar = style.clip && (largura > w + 0.01 || lay.height() > h + 0.01);
    const double s = scale_;
    double ox = box.x, oy = box.y;
    const bool estado = rotated || recortar;
    if (estado) {
        painter_.save();
        painter_.translate(box.x * s, box.y * s);
        // At 90 the origin moves to the bottom left corner and the text reads upwards; at 270 it
        // moves to the top right corner and reads downwards. Either way the code below can draw as
        // if the box were upright at 0,0.
        if (style.rotation == 90) {
            painter_.translate(0, box.h * s);
            painter_.rotate(-90);
        } else if (style.rotation == 270) {
            painter_.translate(box.w * s, 0);
            painter_.rotate(90);
        }
        if (recortar) painter_.setClipRect(QRectF(0, 0, w * s, h * s), Qt::IntersectClip);
        ox = oy = 0;
    }
    if (!(style.font == lastFont_)) {
        lastFont_ = style.font;
        lastQFont_ = toQFont(style.font, fontScale_);
        painter_.setFont(lastQFont_);
    } else if (estado) {
        painter_.setFont(lastQFont_);
    }
    // Text colour and line pen share the painter's one pen, so setting it here makes the next line
    // set its own again.
    if (style.color != lastColor_ || estado) {
        lastColor_ = style.color;
        painter_.setPen(toQColor(style.color));
        penDeLinha_ = false;
    }
    // A text taller than its box keeps its start: it is drawn from the top whatever its vertical
    // alignment, and a clipped one shows only the lines that fit whole (the first one always).
    const bool transborda = lay.height() > h + 0.01;
    std::size_t linhas = lay.lines.size();
    // With a height of 30 and lines of 12 this gives 30.01 / 12, so 2 lines; a height of 5 gives
    // 0, raised to 1. The 0.01 floor avoids a division by zero.
    if (transborda && style.clip)
        linhas = std::max<std::size_t>(1, std::size_t((h + 0.01) / std::max(lay.lineHeight, 0.01)));
    double y = 0;
    if (!transborda && style.vAlign == VAlign::Center) y = (h - lay.height()) / 2;
    else if (!transborda && style.vAlign == VAlign::Bottom) y = h - lay.height();
    for (std::size_t i = 0; i < linhas && i < lay.lines.size(); ++i) {
        const TextLine& l = lay.lines[i];
        double x = 0;
        if (style.hAlign == HAlign::Center) x = (w - l.width) / 2;
        else if (style.hAlign == HAlign::Right) x = w - l.width;
        // drawText takes the baseline, hence the ascent added to the top of the line.
        painter_.drawText(QPointF((ox + x) * s, (oy + y + lay.ascent) * s), QString::fromStdString(l.text));
        y += lay.lineHeight;
    }
    if (estado) {
        painter_.restore();
        lastColor_ = 0;  // the restored pen is unknown here
        penDeLinha_ = false;
    }
}

void PainterCanvas::line(double x1, double y1, double x2, double y2, const Pen& pen)
{
    // Qt draws a pen of width 0 as a one-pixel hairline, so a line without width has to be dropped
    // here.
    if (!painter_.isActive() || pen.width <= 0) return;
    // Compares the unscaled pen; that holds because prepareTransform forgets it whenever the scale
    // is set anew. Runs of equal rules then set the pen once.
    if (!penDeLinha_ || !(pen == ultimaLinha_)) {
        Pen p = pen;
        p.width *= scale_;
        painter_.setPen(toQPen(p));
        ultimaLinha_ = pen;
        penDeLinha_ = true;
        lastColor_ = 0;
    }
    painter_.drawLine(QPointF(x1 * scale_, y1 * scale_), QPointF(x2 * scale_, y2 * scale_));
}

void PainterCanvas::rect(const Rect& box, const Pen& pen, Argb fill, double radius)
{
    if (!painter_.isActive()) return;
    const double s = scale_;
    const QRectF r(box.x * s, box.y * s, box.w * s, box.h * s);
    // A plain fill goes through fillRect, which leaves the painter's pen alone, so the cached pen
    // state stays true. A fill whose alpha byte is zero means no fill.
    if (pen.width <= 0 && radius <= 0) {
        if (fill >> 24) painter_.fillRect(r, toQColor(fill));
        return;
    }
    Pen p = pen;
    p.width *= s;
    painter_.setPen(pen.width > 0 ? toQPen(p) : QPen(Qt::NoPen));
    lastColor_ = 0;
    penDeLinha_ = false;
    painter_.setBrush(fill >> 24 ? QBrush(toQColor(fill)) : QBrush(Qt::NoBrush));
    if (radius > 0) painter_.drawRoundedRect(r, radius * s, radius * s);
    else painter_.drawRect(r);
    painter_.setBrush(Qt::NoBrush);
}

void PainterCanvas::image(const Rect& box, const std::string& encoded, bool keepAspect)
{
    if (!painter_.isActive() || encoded.empty()) return;
    QImage img = decodeImage(encoded);
    QRectF target(box.x, box.y, box.w, box.h);
    if (keepAspect && img.width() > 0 && img.height() > 0) {
        // The smaller ratio makes the whole picture fit, centred: 200 x 100 in a 50 x 50 box gives
        // 0.25, so 50 x 25 placed 12.5 down. Without keepAspect it is stretched to the box.
        double s = std::min(box.w / img.width(), box.h / img.height());
        double w = img.width() * s, h = img.height() * s;
        target = QRectF(box.x + (box.w - w) / 2, box.y + (box.h - h) / 2, w, h);
    }
    target = QRectF(target.x() * scale_, target.y() * scale_, target.width() * scale_, target.height() * scale_);
    painter_.drawImage(target, img);
}

void writePdf(const PreparedReport& report, const std::filesystem::path& file)
{
    // Staying in the same folder keeps the rename within one file system, and an existing file is
    // untouched until the new one is complete.
    const std::filesystem::path tmp = file.string() + ".tmp~";
    {
        QPdfWriter writer(QString::fromStdString(tmp.string()));
        try {
            renderTo(writer, report);
        } catch (...) {
            std::error_code ec;
            // The error_code form cannot throw, so the original error is the one that reaches the
            // caller.
            std::filesystem::remove(tmp, ec);
            throw;
        }
    }
    std::error_code ec;
    // The block above has destroyed the writer, so the file is closed before it is looked for and
    // renamed.
    if (!std::filesystem::exists(tmp, ec)) throw PrintError("Não foi possível gravar " + file.string() + ".");
    std::filesystem::rename(tmp, file, ec);
    if (ec) {
        std::filesystem::remove(tmp, ec);
        throw PrintError("Não foi possível gravar " + file.string() + ".");
    }
}

std::string pdfBytes(const PreparedReport& report)
{
    QByteArray bytes;
    {
        // The writer is destroyed before the buffer it writes to, and both before the bytes are
        // read.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        renderTo(writer, report);
    }
    return bytes.toStdString();
}

QImage renderPage(const PreparedReport& report, std::size_t page, double dpi)
{
    // `page` counts from 0, the message from 1.
    if (page >= report.pages.size()) throw PrintError("Página inexistente: " + std::to_string(page + 1) + ".");
    const auto& p = report.pages[page];
    // Rounded up so that a fraction of a pixel at the right or bottom edge is kept.
    QImage img(int(std::ceil(p.width * dpi / kPixelsPerInch)), int(std::ceil(p.height * dpi / kPixelsPerInch)),
               QImage::Format_RGB32);
    // A one-page report is replayed, because a picture canvas opens only for its first page.
    PreparedReport one;
    one.pages.push_back(p);
    PainterCanvas canvas(img);
    one.replay(canvas);
    return img;
}

std::string printerUnavailable(const std::string& printer)
{
    if (!printer.empty())
        return QPrinterInfo::printerInfo(QString::fromStdString(printer)).isNull() ? "Impressora não encontrada: " + printer
                                                                                   : std::string();
    return QPrinterInfo::defaultPrinter().isNull() ? "Nenhuma impressora padrão configurada." : std::string();
}

void printReport(const PreparedReport& report, const PrintOptions& options)
{
    if (report.pages.empty()) throw PrintError("Relatório sem páginas.");
    QPrinter printer(QPrinter::HighResolution);
    // Asked first, so that a missing printer is reported by name and no job is begun.
    if (const std::string falta = printerUnavailable(options.printer); !falta.empty()) throw PrintError(falta);
    if (!options.printer.empty()) printer.setPrinterName(QPrinterInfo::printerInfo(QString::fromStdString(options.printer)).printerName());
    // Zero or negative copies print one.
    printer.setCopyCount(std::max(1, options.copies));
    printer.setDuplex(QPrinter::DuplexNone);
    printer.setFullPage(true);
    printer.setDocName(QString::fromStdString(options.jobName.empty() ? report.info.title : options.jobName));
    // Declared after the printer so that it is destroyed first, which ends the painter and with it
    // the job.
    PainterCanvas canvas(printer);
    report.replay(canvas);
    if (!canvas.ok()) throw PrintError("Não foi possível imprimir em " + printer.printerName().toStdString() + ".");
}

void printFile(const std::filesystem::path& file, const std::string& printer, const std::string& title)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) throw PrintError("Arquivo para impressão não encontrado: " + file.string());
    std::string destino = printer;
    if (destino.empty()) {
        const char* padrao = cupsGetDefault();
        if (!padrao) throw PrintError("Nenhuma impressora padrão configurada.");
        // Copied at once, as cupsGetDefault returns memory owned by CUPS.
        destino = padrao;
    }
    const std::string nome = title.empty() ? file.filename().string() : title;
    // cupsPrintFile answers the job number, and 0 means that no job was created.
    if (cupsPrintFile(destino.c_str(), file.c_str(), nome.c_str(), 0, nullptr) == 0)
        throw PrintError("Impressão recusada em " + destino + ": " + cupsLastErrorString());
}

// An empty handler turns the preview off again: hasPreviewHandler and showPreview then answer
// false.
void setPreviewHandler(PreviewHandler handler) { previewHandler() = std::move(handler); }

bool hasPreviewHandler() { return static_cast<bool>(previewHandler()); }

bool showPreview(const PreparedReport& report, const PreviewOptions& options)
{
    if (!previewHandler()) return false;
    previewHandler()(report, options);
    return true;
}

} // namespace qv::print
