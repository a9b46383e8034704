// TfrmSplash: the borderless splash shown while the program starts. Its timer fires once,
// 4000 ms after creation: it frees the splash and shows the login screen.
#pragma once

#include <QLabel>
#include <QTimer>
#include <QWidget>

class TfrmSplash : public QWidget {
    Q_OBJECT
public:
    explicit TfrmSplash(QWidget* parent = nullptr);
    ~TfrmSplash() override;

    QLabel* Imagem;
    QTimer* Timer;   // 4000 ms, running from creation

    // Frees the splash (the process-wide reference is cleared first) and shows the login.
    void TimerTimer();
};
