#include "uApresentadorMensagemQt.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

namespace {

// Notes while a focus change made from the keyboard (Tab, Shift+Tab) is being delivered: an
// application filter sees a widget's FocusOut before the widget's own handlers (where exit checks
// run) and the change is over at the next FocusIn, or once the event loop turns when the focus
// went nowhere. A change made with the mouse is left alone: its warning still comes at once and
// takes the click that moved the focus (a "Gravar" clicked past a refused input does not save).
class TObservadorFoco : public QObject {
public:
    explicit TObservadorFoco(QObject* pai) : QObject(pai) {}
    bool mudando = false;
    bool eventFilter(QObject* o, QEvent* e) override
    {
        const auto teclado = [e] {
            const Qt::FocusReason r = static_cast<QFocusEvent*>(e)->reason();
            return r == Qt::TabFocusReason || r == Qt::BacktabFocusReason;
        };
        if (e->type() == QEvent::FocusOut && o->isWidgetType() && teclado()) {
            mudando = true;
            QMetaObject::invokeMethod(this, [this] { mudando = false; }, Qt::QueuedConnection);
        } else if (e->type() == QEvent::FocusIn && o->isWidgetType()) {
            mudando = false;
        }
        return false;
    }
};

TObservadorFoco* Observador()
{
    static QPointer<TObservadorFoco> o;
    if (!o && qApp) {
        o = new TObservadorFoco(qApp);
        qApp->installEventFilter(o);
    }
    return o;
}

QMessageBox::Icon Icone(TTipoMensagem t)
{
    switch (t) {
    case TTipoMensagem::Alerta: return QMessageBox::Warning;
    case TTipoMensagem::Erro: return QMessageBox::Critical;
    case TTipoMensagem::Informacao: return QMessageBox::Information;
    case TTipoMensagem::Confirmacao: return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

int Mostrar(const TMensagemPreparada& m, QWidget* pai)
{
    QMessageBox caixa(pai);
    QString texto = QString::fromStdString(m.Texto);
    texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    texto.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    caixa.setText(texto);
    caixa.setWindowTitle(QString::fromStdString(m.Titulo));
    caixa.setIcon(Icone(m.Tipo));
    // The buttons carry the system's own texts, whatever translations Qt has loaded.
    if (m.Botoes == TBotoesMensagem::SimNao) {
        caixa.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        caixa.button(QMessageBox::Yes)->setText(QStringLiteral("Sim"));
        caixa.button(QMessageBox::No)->setText(QStringLiteral("Não"));
        caixa.setDefaultButton(m.BotaoPadrao == mrSim ? QMessageBox::Yes : QMessageBox::No);
        caixa.setEscapeButton(QMessageBox::No);
        return caixa.exec() == QMessageBox::Yes ? mrSim : mrNao;
    }
    caixa.setStandardButtons(QMessageBox::Ok);
    caixa.button(QMessageBox::Ok)->setText(QStringLiteral("OK"));
    caixa.exec();
    return mrOk;
}

} // namespace

TApresentadorMensagemQt::TApresentadorMensagemQt(QWidget* pai) : pai_(pai)
{
    Observador();
}

int TApresentadorMensagemQt::Apresentar(const TMensagemPreparada& m)
{
    if (!qApp) return mrNenhum;
    // A message with nothing to answer raised while the focus moves (an exit check) waits until
    // the move is over and the keys already typed reached the next input: shown at once, the
    // dialog would take them ("Venda " typed after Tab would press its button and be lost).
    if (m.Botoes == TBotoesMensagem::Ok && Observador() && Observador()->mudando) {
        QPointer<QWidget> pai = pai_;
        QTimer::singleShot(0, qApp, [m, pai] {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
            Mostrar(m, pai);
        });
        return mrOk;
    }
    return Mostrar(m, pai_);
}
