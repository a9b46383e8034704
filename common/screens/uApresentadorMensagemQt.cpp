#include "uApresentadorMensagemQt.h"

#include <algorithm>

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QAbstractSpinBox>
#include <QTextEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

namespace {

// Notes while a focus change made by the user (Tab, Shift+Tab or a click) is being delivered: an
// application filter sees a widget's FocusOut before the widget's own handlers (where exit checks
// run) and the change is over at the next FocusIn. A warning raised inside a change made with the
// mouse does not take the keyboard either (the keys typed into the clicked input stay there), but
// the click that moved the focus past the refused input only reaches an input: a command clicked
// there ("Gravar") does not run past it.
class TObservadorFoco : public QObject {
public:
    explicit TObservadorFoco(QObject* pai) : QObject(pai) {}
    bool mudando = false;
    bool porClique = false;   // the change underway was made with the mouse
    // Set by a warning raised inside a change made with the mouse: the press being delivered
    // (the one that moved the focus) is held back unless it lands in an input.
    void AvisoNoClique()
    {
        if (!porClique) return;
        segurarClique = true;
        // the press that moved the focus is delivered right after the change; nothing later
        QTimer::singleShot(0, this, [this] { segurarClique = false; });
    }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (!o->isWidgetType()) return false;
        switch (e->type()) {
        case QEvent::FocusOut: {
            const Qt::FocusReason r = static_cast<QFocusEvent*>(e)->reason();
            if (r == Qt::TabFocusReason || r == Qt::BacktabFocusReason || r == Qt::MouseFocusReason) {
                mudando = true;
                porClique = r == Qt::MouseFocusReason;
            }
            break;
        }
        // Over at the next FocusIn (or a click, when the focus went nowhere), not when the event
        // loop turns: an exit check that waits for the server turns it inside the change.
        case QEvent::FocusIn: mudando = false; break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            mudando = false;
            if (segurarClique) {
                segurarClique = false;
                if (!EntradaDeTexto(static_cast<QWidget*>(o))) {
                    segurarSoltura = true;
                    return true;
                }
            }
            break;
        case QEvent::MouseButtonRelease:
            if (segurarSoltura) {
                segurarSoltura = false;
                return true;
            }
            break;
        default: break;
        }
        return false;
    }

private:
    bool segurarClique = false;
    bool segurarSoltura = false;
    // An input where a click only places the cursor (its own viewport included).
    static bool EntradaDeTexto(QWidget* w)
    {
        for (int nivel = 0; w && nivel < 2; ++nivel, w = w->parentWidget())
            if (qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QPlainTextEdit*>(w) ||
                qobject_cast<QTextEdit*>(w))
                return true;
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

// The box of one message: its text (line breaks "\r" as new lines), title, icon and buttons
// with the system's own texts, whatever translations Qt has loaded.
void Montar(QMessageBox& caixa, const TMensagemPreparada& m)
{
    QString texto = QString::fromStdString(m.Texto);
    texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    texto.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    caixa.setText(texto);
    caixa.setWindowTitle(QString::fromStdString(m.Titulo));
    caixa.setIcon(Icone(m.Tipo));
    if (m.Botoes == TBotoesMensagem::SimNao) {
        caixa.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        caixa.button(QMessageBox::Yes)->setText(QStringLiteral("Sim"));
        caixa.button(QMessageBox::No)->setText(QStringLiteral("Não"));
        caixa.setDefaultButton(m.BotaoPadrao == mrSim ? QMessageBox::Yes : QMessageBox::No);
        caixa.setEscapeButton(QMessageBox::No);
        return;
    }
    caixa.setStandardButtons(QMessageBox::Ok);
    caixa.button(QMessageBox::Ok)->setText(QStringLiteral("OK"));
}

int Mostrar(const TMensagemPreparada& m, QWidget* pai)
{
    QMessageBox caixa(pai);
    Montar(caixa, m);
    if (m.Botoes == TBotoesMensagem::SimNao) return caixa.exec() == QMessageBox::Yes ? mrSim : mrNao;
    caixa.exec();
    return mrOk;
}

// A warning shown while the user goes on typing: it stays on screen until its "OK" is clicked,
// but neither the window manager nor Qt gives it the keyboard, so the keys typed after it appears
// still reach the input that has the focus (a modal box would take them, and a space or Enter
// would close it unread).
// Keeps the keyboard with the input that had it while the box it watches is up: a platform or
// window manager that activates every window it shows gets the activation given back, and a key
// that reaches the box before that is handed on to the input.
class TDevolveTeclado : public QObject {
public:
    TDevolveTeclado(QObject* caixa, QWidget* foco) : QObject(caixa), foco_(foco) {}
    bool eventFilter(QObject*, QEvent* e) override
    {
        if ((e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) && foco_) {
            auto* k = static_cast<QKeyEvent*>(e);
            QKeyEvent copia(k->type(), k->key(), k->modifiers(), k->text(), k->isAutoRepeat(), static_cast<ushort>(k->count()));
            QCoreApplication::sendEvent(foco_, &copia);
            return true;
        }
        if (e->type() == QEvent::WindowActivate && foco_)
            QMetaObject::invokeMethod(this, [f = foco_] {
                if (!f) return;
                f->window()->activateWindow();
                f->setFocus(Qt::OtherFocusReason);
            }, Qt::QueuedConnection);
        return false;
    }

private:
    QPointer<QWidget> foco_;
};

// Drawn inside the window the user types in, over its top (not a window of its own: no window
// manager can give it the keyboard).
void MostrarSemTomarTeclado(const TMensagemPreparada& m, QWidget* pai)
{
    QWidget* foco = QApplication::focusWidget();
    QWidget* janela = foco ? foco->window() : (pai ? pai->window() : QApplication::activeWindow());
    if (!janela) {
        Mostrar(m, pai);
        return;
    }
    auto* caixa = new QMessageBox(janela);
    caixa->installEventFilter(new TDevolveTeclado(caixa, foco));
    Montar(*caixa, m);
    caixa->setWindowModality(Qt::NonModal);   // first: it sets the box's window flags anew
    caixa->setWindowFlags(Qt::Widget);
    caixa->setObjectName(QStringLiteral("frmAvisoSaidaCampo"));
    caixa->setAutoFillBackground(true);
    caixa->setStyleSheet(QStringLiteral("QMessageBox#frmAvisoSaidaCampo { background: white; border: 2px solid #D4A017; }"));
    caixa->setFocusPolicy(Qt::NoFocus);
    for (QAbstractButton* b : caixa->buttons()) b->setFocusPolicy(Qt::NoFocus);
    QObject::connect(caixa, &QDialog::finished, caixa, &QObject::deleteLater);
    caixa->adjustSize();
    caixa->move(std::max(0, (janela->width() - caixa->width()) / 2), std::max(0, janela->height() / 4));
    caixa->raise();
    caixa->show();
    if (foco && QApplication::focusWidget() != foco) foco->setFocus(Qt::OtherFocusReason);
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
    // the move is over and the keys already typed reached the next input, and then does not take
    // the keyboard: a dialog would take the keys typed on ("Venda " typed after Tab would press
    // its button and be lost), however fast it appeared.
    if (m.Botoes == TBotoesMensagem::Ok && Observador() && Observador()->mudando) {
        Observador()->AvisoNoClique();
        QPointer<QWidget> pai = pai_;
        QTimer::singleShot(0, qApp, [m, pai] {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
            MostrarSemTomarTeclado(m, pai);
        });
        return mrOk;
    }
    return Mostrar(m, pai_);
}
