// TfrmAberturaCaixa: the question "Abrir Caixa" asks before a cash session is opened — the
// change fund the cashier puts in the drawer. A text that is not an amount of 0,00 or more is
// refused with a message and the focus goes back to the amount; "Cancelar" (or Esc) opens
// nothing.
#pragma once

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>

#include <optional>

#include "currency.h"

class TfrmAberturaCaixa : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAberturaCaixa(QWidget* parent = nullptr);

    QLineEdit* edtValorAbertura;
    QPushButton *btnAbrir, *btnCancelar;
    Currency ValorAbertura;

    // Shows the question modally: the amount typed, nothing when cancelled.
    static std::optional<Currency> Perguntar(QWidget* parent);

    void accept() override;
};
