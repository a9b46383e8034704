// The one drawing interface of every printout. Coordinates are report pixels (96 dpi) from the
// page's top-left corner. Two implementations: PainterCanvas (PDF, printer, picture) and
// RecordingCanvas (the display list that tests inspect and ".fp3" files keep).
#pragma once

#include "print_types.h"

#include <string>
#include <vector>

namespace qv::print {

class Canvas {
public:
    virtual ~Canvas() = default;

    // Pages: every drawing call falls between beginPage and endPage.
    virtual void beginPage(double width, double height) = 0;
    virtual void endPage() = 0;

    // Text in a box, laid out by layoutText (text_layout.h) with the style's alignment; with
    // rotation 90 the box is read bottom to top.
    virtual void text(const Rect& box, const std::string& utf8, const TextStyle& style) = 0;
    virtual void line(double x1, double y1, double x2, double y2, const Pen& pen) = 0;
    // A rectangle: outline with `pen` (width 0: none), filled with `fill` (alpha 0: none),
    // corners rounded by `radius`.
    virtual void rect(const Rect& box, const Pen& pen, Argb fill = kNoColor, double radius = 0) = 0;
    // An encoded picture (PNG, JPEG, BMP ...) scaled into the box, centred when keeping its
    // aspect. Pictures larger than kMaxImagePixels are refused (PrintError).
    virtual void image(const Rect& box, const std::string& encoded, bool keepAspect = true) = 0;

    // Bar codes and QR codes are drawn module by module as filled rectangles (vector output).
    // Invalid data (letters in Interleaved 2 of 5, too long a text) is a PrintError.
    virtual void barcode(const Rect& box, BarcodeType type, const std::string& data, Argb color = kBlack);
    // The QR code is square: the smaller side of the box, at its top-left corner.
    virtual void qrCode(const Rect& box, const std::string& utf8, QrLevel level = QrLevel::M, Argb color = kBlack);
};

constexpr long long kMaxImagePixels = 40'000'000;

// Bars of a linear bar code filling the box (the bar code's own quiet zones left out).
std::vector<Rect> barcodeBars(const Rect& box, BarcodeType type, const std::string& data);
// Dark modules of a QR code (runs of a row merged), in the square at the box's top-left corner.
std::vector<Rect> qrModules(const Rect& box, const std::string& utf8, QrLevel level);
// Number of modules on a side of the QR code for this text (for tests and layout).
int qrSize(const std::string& utf8, QrLevel level);

} // namespace qv::print
