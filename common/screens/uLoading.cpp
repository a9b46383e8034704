/*
 * Builds two independent layers as child widgets of a form, the busy overlay and the toast band,
 * and removes them again. Both are tracked in one static Estado without a lock, so calls belong on
 * the user-interface thread. The overlay lives from Show until Hide, while a toast is driven by an
 * animation that sets its opacity and releases it at the end. Fading works through an opacity
 * effect attached to each layer.
 */
#include "uLoading.h"

#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QInputMethod>
#include <QLabel>
#include <QPainter>
#include <QPropertyAnimation>
#include <QTimer>
#include <QVariantAnimation>

#include "uFuncoesApoioSistema.h"
#include "uComponentes.h"

namespace {

// The spinner: an arc of 280 degrees that turns.
class TArco : public QWidget {
public:
    explicit TArco(QWidget* pai) : QWidget(pai) {}
    // In degrees; written by the rotation animation in Show, which then asks for a repaint.
    double angulo = 0;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor::fromRgba(0xFFFEFFFF), 2));
        QRectF r = QRectF(rect()).adjusted(2, 2, -2, -2);
        // Moving the origin to the centre and back makes the arc turn about its own middle instead
        // of the widget's corner.
        p.translate(r.center());
        p.rotate(angulo);
        p.translate(-r.center());
        // Angles are in sixteenths of a degree and negative runs clockwise, which leaves a gap of
        // 80 degrees.
        p.drawArc(r, 0, -280 * 16);
    }
};

// A full-form layer that follows its form's size.
class TCamada : public QWidget {
public:
    // The size is taken at once because the filter only hears of later resizes; pai must not be
    // null.
    explicit TCamada(QWidget* pai) : QWidget(pai)
    {
        setGeometry(pai->rect());
        pai->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o == parent() && e->type() == QEvent::Resize) setGeometry(static_cast<QWidget*>(o)->rect());
        // False lets the form handle the event as usual.
        return false;
    }
};

// The QPointers turn null by themselves when a form is destroyed with its layers, but mostrado
// doesn't: Hide is still needed then, or the next Show returns early.
struct Estado {
    bool mostrado = false;
    QPointer<QWidget> retangulo, layout, arco;
    QPointer<QVariantAnimation> rotacao;
    QPointer<QLabel> label;
    QPointer<QWidget> toastLayout, toastRetangulo;
    QPointer<QVariantAnimation> toastAnimacao;
    QPointer<QLabel> toastLabel;
};

Estado& estado()
{
    static Estado e;
    return e;
}

void esconderTeclado()
{
    if (auto* im = QGuiApplication::inputMethod()) im->hide();
}

// Attaches an effect on first use and reuses it afterwards; the widget owns it.
void opacidade(QWidget* w, double v)
{
    auto* ef = qobject_cast<QGraphicsOpacityEffect*>(w->graphicsEffect());
    if (!ef) {
        ef = new QGraphicsOpacityEffect(w);
        w->setGraphicsEffect(ef);
    }
    ef->setOpacity(v);
}

// Needs an earlier call of opacidade on the same widget, otherwise nothing happens. No start value
// is set, so the fade begins at the current opacity.
void animarOpacidade(QWidget* w, double ate, int ms)
{
    auto* ef = qobject_cast<QGraphicsOpacityEffect*>(w->graphicsEffect());
    if (!ef) return;
    auto* a = new QPropertyAnimation(ef, "opacity", w);
    a->setDuration(ms);
    a->setEndValue(ate);
    a->setEasingCurve(QEasingCurve::InQuad);
    a->start(QAbstractAnimation::DeleteWhenStopped);
}

// Deleting a parent also deletes its children and nulls their QPointers, so a later call for one
// of them does nothing.
template <class T> void liberar(QPointer<T>& p)
{
    if (p) delete p.data();
    p.clear();
}

} // namespace

void TLoading::Show(QWidget* Frm, const QString& msg)
{
    Estado& s = estado();
    // A second call while shown keeps the first message and form.
    if (s.mostrado || !Frm) return;
    auto* rect = new TCamada(Frm);
    rect->setObjectName(QStringLiteral("rtgLoading"));
    rect->setAutoFillBackground(true);
    rect->setStyleSheet(QStringLiteral("background:#000000;"));
    opacidade(rect, 0);
    rect->show();
    rect->raise();

    // A layer of its own, because an opacity effect also covers the children: inside the black
    // layer the message would fade to 0.7 with it.
    auto* lyt = new TCamada(Frm);
    lyt->setObjectName(QStringLiteral("lytLoading"));
    opacidade(lyt, 0);
    lyt->show();

    auto* arco = new TArco(lyt);
    arco->setObjectName(QStringLiteral("arcLoading"));
    arco->resize(25, 25);
    arco->move((lyt->width() - 25) / 2, lyt->height() / 2 - 55);

    auto* rot = new QVariantAnimation(arco);
    rot->setStartValue(0.0);
    rot->setEndValue(360.0);
    rot->setDuration(800);
    rot->setLoopCount(-1);
    rot->setEasingCurve(QEasingCurve::InOutQuad);
    // With arco as the context object the connection ends when arco is destroyed, so the captured
    // pointer is not used afterwards.
    QObject::connect(rot, &QVariantAnimation::valueChanged, arco, [arco](const QVariant& v) {
        arco->angulo = v.toDouble();
        arco->update();
    });
    rot->start();

    auto* lbl = new QLabel(msg, lyt);
    lbl->setObjectName(QStringLiteral("lblLoading"));
    QFont f = lbl->font();
    f.setPointSize(13);
    lbl->setFont(f);
    lbl->setStyleSheet(QStringLiteral("color:%1;").arg(CorCss(0xFFFEFFFF)));
    lbl->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lbl->setWordWrap(true);
    lbl->resize(Frm->width() - 100, 70);
    lbl->move((lyt->width() - lbl->width()) / 2, lyt->height() / 2 + 60 - 35);
    lbl->setFocusPolicy(Qt::StrongFocus);
    lbl->show();
    // Takes the focus off the form's current control, so keys typed during the wait don't go
    // there.
    lbl->setFocus();

    animarOpacidade(rect, 0.7, 200);
    animarOpacidade(lyt, 1.0, 200);
    lyt->raise();
    esconderTeclado();

    s.retangulo = rect;
    s.layout = lyt;
    s.arco = arco;
    s.rotacao = rot;
    s.label = lbl;
    s.mostrado = true;
}

void TLoading::Hide()
{
    Estado& s = estado();
    if (!s.mostrado) return;
    try {
        // Null when the form was destroyed in the meantime; its children went with it, and only
        // the state is left to clear.
        if (s.layout) {
            liberar(s.label);
            liberar(s.rotacao);
            liberar(s.arco);
            liberar(s.retangulo);
            liberar(s.layout);
        }
    } catch (...) {
        // a best-effort clean-up: the state is cleared below either way
        TFuncoesApoioSistema::GravarLogFalha("EsconderAguarde");
    }
    s.label.clear();
    s.rotacao.clear();
    s.arco.clear();
    s.retangulo.clear();
    s.layout.clear();
    s.mostrado = false;
}

// The phase climbs to 1 at half time and falls back; tripling and capping it gives a plateau. With
// 3 seconds, t = 0.25 gives 0.5, full opacity lasts from 0.5 to 2.5, and t = 2.75 gives 0.5 again.
// The first test also prevents a division by zero.
double TLoading::OpacidadeToast(double t, double duracao)
{
    if (duracao <= 0 || t < 0 || t >= duracao) return 0;
    double meia = duracao / 2;
    double fase = t <= meia ? t / meia : (duracao - t) / meia;  // 0 -> 1 -> 0, reversed
    double v = 3.0 * fase;
    return v > 1.0 ? 1.0 : v;
}

void TLoading::ToastMessage(QWidget* Frm, const QString& msg, TAlinhamentoToast alinhamento, QRgb cor_fundo,
                            QRgb cor_fonte, double duracao)
{
    if (!Frm) return;
    Estado& s = estado();
    // One toast is tracked: an earlier one still shown is released now.
    if (s.toastLayout) {
        // Deleting the old animation here means it can't report its end for the new toast.
        liberar(s.toastLabel);
        liberar(s.toastAnimacao);
        liberar(s.toastRetangulo);
        liberar(s.toastLayout);
    }
    auto* lyt = new TCamada(Frm);
    lyt->setObjectName(QStringLiteral("lytToast"));
    // Clicks pass through the band to the form below.
    lyt->setAttribute(Qt::WA_TransparentForMouseEvents);
    lyt->setContentsMargins(0, 200, 0, 0);
    lyt->show();
    lyt->raise();

    QString texto = msg;
    QRgb fundo = cor_fundo;
    // The mark may stand anywhere, but the cut is at the first "#" of the text. "Sucesso# Salvo"
    // shows "Salvo", and cor_fundo is ignored.
    if (msg.contains(QStringLiteral("Sucesso#"))) {
        texto = msg.mid(msg.indexOf(QLatin1Char('#')) + 1).trimmed();
        fundo = 0xFF22C55E;
    }
    auto* rect = new QFrame(lyt);
    rect->setObjectName(QStringLiteral("rtgToast"));
    rect->setAttribute(Qt::WA_TransparentForMouseEvents);
    rect->setStyleSheet(QStringLiteral("QFrame#rtgToast{background:%1;border-radius:12px;}").arg(CorCss(fundo)));
    int w = qMax(0, lyt->width() - 40);
    // Top and Client share this position. In a layer 800 high the band starts at 220 for them, at
    // 740 for Bottom and at 480 for Center.
    int y = 200 + 20;
    if (alinhamento == TAlinhamentoToast::Bottom) y = lyt->height() - 20 - 40;
    else if (alinhamento == TAlinhamentoToast::Center) y = (lyt->height() + 200 - 40) / 2;
    rect->setGeometry(20, y, w, 40);
    opacidade(rect, 0);
    rect->show();

    auto* lbl = new QLabel(texto, rect);
    lbl->setObjectName(QStringLiteral("lblToast"));
    QFont f = lbl->font();
    f.setPointSize(13);
    lbl->setFont(f);
    lbl->setStyleSheet(QStringLiteral("color:%1;background:transparent;").arg(CorCss(cor_fonte)));
    lbl->setAlignment(Qt::AlignCenter);
    lbl->setGeometry(rect->rect());
    lbl->show();

    auto* anim = new QVariantAnimation(lyt);
    anim->setStartValue(0.0);
    anim->setEndValue(1.0);
    int ms = static_cast<int>(duracao * 1000);
    // A duracao of zero or less still runs for 1 ms and ends normally; the opacity stays 0
    // throughout.
    anim->setDuration(qMax(1, ms));
    QObject::connect(anim, &QVariantAnimation::valueChanged, rect, [rect, duracao](const QVariant& v) {
        // The animation runs from 0 to 1, so it is scaled to seconds: 0.25 of a 4-second toast is
        // t = 1.
        opacidade(rect, TLoading::OpacidadeToast(v.toDouble() * duracao, duracao));
    });
    QPointer<QWidget> lytP = lyt;
    QObject::connect(anim, &QVariantAnimation::finished, lyt, [lytP]() {
        Estado& st = estado();
        if (st.toastLayout != lytP) return;
        // Released later: the animation that reports is one of the released objects.
        QTimer::singleShot(0, [lytP]() {
            Estado& st2 = estado();
            // Checked again because another toast may have taken over between the end of the
            // animation and this call; that one must stay.
            if (st2.toastLayout != lytP) return;
            st2.toastLabel.clear();
            st2.toastAnimacao.clear();
            st2.toastRetangulo.clear();
            // The band, its label and the animation are descendants of the layer and go with it.
            if (st2.toastLayout) st2.toastLayout->deleteLater();
            st2.toastLayout.clear();
        });
    });
    esconderTeclado();
    // Stored before the start, so that the finished handler recognises this toast as the tracked
    // one.
    s.toastLayout = lyt;
    s.toastRetangulo = rect;
    s.toastLabel = lbl;
    s.toastAnimacao = anim;
    anim->start();
}

// Reports the flag alone; after the form is destroyed it stays true until Hide, while
// OverlayLayout already returns null.
bool TLoading::Mostrado() { return estado().mostrado; }
QWidget* TLoading::OverlayLayout() { return estado().layout; }
QLabel* TLoading::OverlayLabel() { return estado().label; }
QWidget* TLoading::ToastLayout() { return estado().toastLayout; }
QLabel* TLoading::ToastLabel() { return estado().toastLabel; }
QWidget* TLoading::ToastRetangulo() { return estado().toastRetangulo; }
