// Font of a field's text in list items.
#pragma once

#include <cstdint>

// Set of font styles (bit flags).
enum TFontStyle : std::uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = std::uint8_t;

class DefFont {
public:
    std::int32_t Size = -1;             // points; -1 = the list's own size
    std::uint32_t Color = 0xFF000000u;  // ARGB; opaque black
    TFontStyles Style = 0;

    bool Negrito() const { return (Style & fsBold) != 0; }
};
