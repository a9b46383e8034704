// TfrmAvancarVoltar: a bar with a back and a forward button that steps through the tabs of a
// tab control, as in a wizard. The form is never shown: a host moves its bar lytAvancarVoltar
// into a placeholder and sets Tab.
#pragma once

#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QWidget>

class TfrmAvancarVoltar : public QWidget {
    Q_OBJECT
public:
    explicit TfrmAvancarVoltar(QWidget* owner = nullptr);

    QWidget* lytAvancarVoltar;
    QPushButton *btnVoltar, *btnAvancar;
    QPointer<QTabWidget> Tab;

    void btnVoltarClick();
    void btnAvancarClick();
    void VerificarPosicao();
};

// Moves the bar into `placeholder` (whose children are removed first), drives `tab` with it and
// sets its buttons; any error is ignored. The frame is created once and kept.
void CarregarAvancarVoltar(QWidget* placeholder, QTabWidget* tab);
