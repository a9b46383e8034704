#include "uFrmSplash.h"

#include <QGraphicsDropShadowEffect>
#include <QGuiApplication>
#include <QScreen>

#include "uFormulariosGlobais.h"
#include "uFrmLogin.h"
#include "uImagens.h"

TfrmSplash::TfrmSplash(QWidget* parent) : QWidget(parent, Qt::FramelessWindowHint | Qt::SplashScreen)
{
    setObjectName(QStringLiteral("frmSplash"));
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(450, 280);
    Imagem = new QLabel(this);
    Imagem->setObjectName(QStringLiteral("Image1"));
    Imagem->setGeometry(0, 0, 450 - 4, 280 - 4);
    Imagem->setScaledContents(true);
    // The splash is created before the pictures form: it draws the same login picture.
    Imagem->setPixmap(TImagens::ImagemPadrao(0));
    auto* sombra = new QGraphicsDropShadowEffect(Imagem);
    sombra->setOffset(3 * 0.7071, 3 * 0.7071);  // distance 3, direction 45
    sombra->setBlurRadius(0.2 * 30);
    sombra->setColor(QColor(0, 0, 0, static_cast<int>(0.6 * 255)));
    Imagem->setGraphicsEffect(sombra);
    if (auto* tela = QGuiApplication::primaryScreen())
        move(tela->availableGeometry().center() - rect().center());

    Timer = new QTimer(this);
    Timer->setObjectName(QStringLiteral("Timer"));
    Timer->setInterval(4000);
    Timer->setSingleShot(true);
    connect(Timer, &QTimer::timeout, this, &TfrmSplash::TimerTimer);
    Timer->start();
    frmSplash = this;
}

TfrmSplash::~TfrmSplash()
{
    if (frmSplash == this) frmSplash = nullptr;
}

void TfrmSplash::TimerTimer()
{
    Timer->stop();
    frmSplash = nullptr;
    hide();
    deleteLater();
    if (frmLogin) frmLogin->show();
}
