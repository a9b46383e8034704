// The program's message presenter: a modal QMessageBox per message (the screens set it once
// with TExibirMensagem::DefinirApresentador). Line breaks "\r" become new lines; a
// confirmation offers Yes and No with No focused and answers mrSim or mrNao.
#pragma once

#include <QWidget>

#include "uExibirMensagem.h"

class TApresentadorMensagemQt : public IApresentadorMensagem {
public:
    // `pai`: the window the dialogs are centred on (may be nullptr).
    explicit TApresentadorMensagemQt(QWidget* pai = nullptr) : pai_(pai) {}
    int Apresentar(const TMensagemPreparada& mensagem) override;

private:
    QWidget* pai_;
};
