// Measuring and breaking text, shared by every canvas so that what a test inspects on the
// recording canvas is where the painter puts it. Measured at 96 dpi with the report fonts.
#pragma once

#include "print_types.h"

#include <string>
#include <utility>
#include <vector>

namespace qv::print {

struct TextLine {
    std::string text;
    double width = 0;  // pixels
};

struct TextLayout {
    std::vector<TextLine> lines;
    double lineHeight = 0;  // distance between baselines, line spacing included
    double ascent = 0;
    double height() const { return lines.empty() ? 0 : lineHeight * double(lines.size()); }
};

// Width of one line of text.
double textWidth(const std::string& utf8, const Font& font);
// Height of one line (ascent + descent), without extra spacing.
double fontHeight(const Font& font);

// Breaks the text into lines no wider than `width`: at line breaks (LF, CR LF or a lone CR) always, and, when the style
// wraps, at blanks (a word longer than the width is broken between characters). A width of 0 or
// less never wraps.
TextLayout layoutText(const std::string& utf8, const TextStyle& style, double width);

// Height the text needs in a box `width` wide.
double wrappedHeight(const std::string& utf8, const TextStyle& style, double width);

// The longest start of the text, cut at a blank or line break, that fits in a box `width` wide
// and `height` tall, and the rest after that cut (the whole text and "" when it all fits; "" and
// the whole text when not even its first word does).
std::pair<std::string, std::string> splitToFit(const std::string& utf8, const TextStyle& style, double width,
                                               double height);

// How many bytes of the text's start fit on one line `width` wide (whole characters).
std::size_t fittingPrefix(const std::string& utf8, const Font& font, double width);

} // namespace qv::print
