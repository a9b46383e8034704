// Commands that one subsystem of the program offers on a screen of another: a list screen shows
// a button for each command registered under its name ("NotaFiscal": "Importar Xml Entrada"),
// and the subsystem that brings the command registers it at program start.
#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

struct TComandoTela {
    QString Texto;                              // the button's caption
    std::function<void(QWidget* dono)> Acao;    // runs the command (dono: the screen showing it)
};

// Registers, or replaces by caption, a command of the screen; an empty action removes it.
void RegistrarComandoTela(const std::string& tela, const TComandoTela& comando);
// The screen's commands in registration order.
std::vector<TComandoTela> ComandosTela(const std::string& tela);
