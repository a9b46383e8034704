// Plain values shared by every part of the printing foundation. Unit everywhere: report pixels
// at 96 dots per inch (1 mm = 96 / 25.4 px); font sizes in points.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace qv::print {

// A failure of the printing layer: a missing font file, a bad template or prepared report, an
// output that cannot be written. The text is meant for the user.
class PrintError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

constexpr double kPixelsPerInch = 96.0;
constexpr double mmToPx(double mm) { return mm * kPixelsPerInch / 25.4; }
constexpr double pxToMm(double px) { return px * 25.4 / kPixelsPerInch; }

struct Rect {
    double x = 0, y = 0, w = 0, h = 0;
    double right() const { return x + w; }
    double bottom() const { return y + h; }
    bool operator==(const Rect&) const = default;
};

// Colours are 0xAARRGGBB; alpha 0 means "none".
using Argb = std::uint32_t;
constexpr Argb kBlack = 0xFF000000u;
constexpr Argb kWhite = 0xFFFFFFFFu;
constexpr Argb kNoColor = 0x00000000u;

struct Font {
    // The family as templates and forms name it ("Arial", "Times New Roman", "Courier New",
    // "Lucida Console", "Segoe UI"); see fonts.h for the files that stand for each.
    std::string family = "Arial";
    double size = 10;  // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    bool operator==(const Font&) const = default;
};

enum class HAlign { Left, Center, Right, Justify };
enum class VAlign { Top, Center, Bottom };

struct TextStyle {
    Font font;
    Argb color = kBlack;
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Top;
    bool wrap = true;       // break lines at blanks (and inside words longer than the box)
    bool clip = true;       // nothing drawn outside the box
    int rotation = 0;       // 0 or 90 (text read bottom to top)
    double lineSpacing = 0; // extra pixels between lines
    double minSize = 0;     // above 0: a line wider than the box shrinks the font (by half points,
                            // down to this size) before the text wraps
    bool operator==(const TextStyle&) const = default;
};

enum class PenStyle { Solid, Dash, Dot };

struct Pen {
    Argb color = kBlack;
    double width = 1;
    PenStyle style = PenStyle::Solid;
    bool operator==(const Pen&) const = default;
};

enum class BarcodeType { Code128, Interleaved2of5 };

// Error-correction level of a QR code.
enum class QrLevel { L, M, Q, H };

} // namespace qv::print
