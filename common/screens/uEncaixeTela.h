// What a person would see wrong on a screen at its current size: a visible input, label or
// command smaller than its minimum size hint, two of them overlapping, or a label's text cut.
// Screen tests call it at 1280x720 and expect no finding.
#pragma once

#include <string>
#include <vector>

class QWidget;

// One line per finding ("edtCnpj: 60x7 below its minimum 80x22", "a / b overlap",
// "lblX: text cut"); empty when the screen fits.
std::vector<std::string> ProblemasEncaixe(QWidget* tela);
