// What a person would see wrong on a screen at its current size: a visible input, label or
// command smaller than its minimum size hint, two of them overlapping, a label's text cut, a
// control below the window that only the screen's reserve scrolling brings into view, or a
// command drawn as plain text (without its button frame). A control past the shown part of a
// reserve scroll area (the edit panel's, when its content is taller than the panel) is cut off
// as surely as one past the window.
// Screen tests call it at 1280x720 and expect no finding.
#pragma once

#include <string>
#include <vector>

class QLabel;
class QScrollArea;
class QWidget;

// One line per finding ("edtCnpj: 60x7 below its minimum 80x22", "a / b overlap",
// "lblX: text cut", "btnX: bottom at 790, below the window (720)", "btnX: bottom at 657, below
// the shown part of scrEdicao (629)", "lblY: command without its button frame"); empty when the
// screen fits.
std::vector<std::string> ProblemasEncaixe(QWidget* tela);

// Marks a scroll area that only keeps a screen usable when it does not fit (the main window's
// content area): a control it alone can bring into view is reported as below the window. A
// scroll area a screen shows on purpose (a long form, a list) brings its controls into view.
void MarcarRolagemDeReserva(QScrollArea* area);

// Marks a clickable caption that is no command: a link to a web address, the user's name in the
// window's header, the caption of a list row that a click ticks. It is drawn as text on purpose.
void MarcarLigacao(QLabel* rotulo);
