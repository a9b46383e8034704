// What the invoice event screens (correction letter, exit date) share: the invoice header
// ("Nº NF:", "Cliente:", "Data Emissão:", "Status:"), the status text in its colour, and the
// screen shown modally in a dialog that holds its layout for the time of the call.
#pragma once

#include <QColor>
#include <QGridLayout>
#include <QLabel>
#include <QSize>
#include <QString>

class TfrmPadrao;

struct TCabecalhoNota {
    QLabel *lblNF = nullptr, *lblCliente = nullptr, *lblEmissao = nullptr, *lblStatus = nullptr;
    QGridLayout* grade = nullptr;
};
TCabecalhoNota CriarCabecalhoNota(QWidget* pai);

void PintarStatus(QLabel* rotulo, const QString& texto, QRgb cor);

// Shows the screen's layout in a modal dialog (title: the screen's) until it closes; `dialogo`
// points at it meanwhile (a close button rejects it). The layout goes back afterwards.
void ExibirTelaModal(TfrmPadrao& tela, QWidget*& dialogo, QSize tamanho);
