// Report fonts. Printouts name the fonts of the original forms; each stands for a free font
// file of the same metrics, loaded from its file at start (never looked up through the system's
// font configuration, so that a page measures and prints alike on every machine):
//   Arial -> Liberation Sans, Times New Roman -> Liberation Serif, Courier New -> Liberation Mono,
//   Lucida Console -> DejaVu Sans Mono, Segoe UI -> DejaVu Sans.
// Any other name prints in Liberation Sans.
//
// The files are looked up in $QUORVEL_FONTS_DIR (when set) and in the Debian folders of
// fonts-liberation2 and fonts-dejavu-core. A missing file is a PrintError naming it.
#pragma once

#include "print_types.h"

#include <QFont>
#include <string>

namespace qv::print {

// Loads every report font file once per process (needs a QGuiApplication). Throws PrintError
// when a file is missing or unreadable; later calls repeat the first call's outcome.
void loadReportFonts();

// The loaded family that stands for a family name ("Arial" -> "Liberation Sans").
std::string reportFamily(const std::string& family);

// A QFont for a report font at `pointScale` times its size (1 for 96-dpi measuring; a painter
// on a device of D dpi passes 96 / D). No hinting, so that widths scale exactly.
QFont toQFont(const Font& font, double pointScale = 1.0);

} // namespace qv::print
