// The program's message presenter: a modal QMessageBox per message (the screens set it once
// with TExibirMensagem::DefinirApresentador). Line breaks "\r" become new lines; a
// confirmation offers Yes and No with No focused and answers mrSim or mrNao. A message with
// nothing to answer raised during a focus change made by the user (Tab or a click) is shown once
// the change is over and the keys already typed reached the next input, in a box drawn inside
// that window that stays until its "OK" is clicked and never takes the keyboard (the keys typed
// on keep reaching the input); the click that made such a change reaches an input but not a
// command (a button clicked past a refused input does not run).
#pragma once

#include <QWidget>

#include "uExibirMensagem.h"

class TApresentadorMensagemQt : public IApresentadorMensagem {
public:
    // `pai`: the window the dialogs are centred on (may be nullptr).
    explicit TApresentadorMensagemQt(QWidget* pai = nullptr);
    int Apresentar(const TMensagemPreparada& mensagem) override;

private:
    QWidget* pai_;
};
