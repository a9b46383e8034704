// The small panels the record screen's commands lay over its list (payment, closing, invoice
// restrictions, delivery date): a framed box with a title, its buttons, and its placement.
#pragma once

#include <QString>

class QFrame;
class QWidget;
class QVBoxLayout;
class QHBoxLayout;
class TLabelClicavel;

// A coloured command of a panel.
TLabelClicavel* BotaoPainel(QWidget* pai, const char* nome, const QString& texto, const char* cor);
// A hidden framed panel titled `titulo`; `corpo` is its layout (the title first), `rodape` a row
// for its buttons, not yet added.
QFrame* PainelSobreposto(QWidget* pai, const char* nome, const QString& titulo, QVBoxLayout*& corpo, QHBoxLayout*& rodape);
// Shows the panel centred over its parent, at least `larguraMinima` wide and never larger than
// the parent; or hides it.
void MostrarPainelSobreposto(QFrame* painel, bool mostrar, int larguraMinima);
