#include "uEncaixeTela.h"

#include <algorithm>

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QTextEdit>
#include <QToolButton>

#include "uComponentes.h"

namespace {

// The widget's name; an unnamed one by its class and its nearest named container ("QLabel em
// pnlPesquisa").
std::string Nome(const QWidget* w)
{
    if (!w->objectName().isEmpty()) return w->objectName().toStdString();
    std::string r = w->metaObject()->className();
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (!p->objectName().isEmpty()) return r + " em " + p->objectName().toStdString();
    return r;
}

// Hidden by a zero width or height of its own or of a container (the kit hides commands so).
bool OcultoPorTamanho(const QWidget* w, const QWidget* tela)
{
    for (const QWidget* p = w; p && p != tela; p = p->parentWidget())
        if (p->maximumWidth() == 0 || p->maximumHeight() == 0) return true;
    return false;
}

// The least size that shows the control's content. A flat tool button (a menu entry) needs its
// icon and its caption side by side, without the style's padding; an empty label (a spacer) shows
// nothing to cut; the rest, their minimum size hint.
QSize Minimo(const QWidget* w)
{
    if (auto* b = qobject_cast<const QToolButton*>(w)) {
        const Qt::ToolButtonStyle estilo = b->toolButtonStyle();
        const QSize icone = estilo == Qt::ToolButtonTextOnly ? QSize() : b->iconSize();
        if (estilo == Qt::ToolButtonIconOnly || b->text().isEmpty()) return icone;
        const QSize texto(b->fontMetrics().horizontalAdvance(b->text()), b->fontMetrics().height());
        if (estilo == Qt::ToolButtonTextUnderIcon)
            return {std::max(icone.width(), texto.width()), icone.height() + texto.height()};
        return {icone.width() + 4 + texto.width(), std::max(icone.height(), texto.height())};
    }
    if (auto* l = qobject_cast<const QLabel*>(w); l && l->text().isEmpty() && l->pixmap().isNull()) return {0, 0};
    return w->minimumSizeHint();
}

bool Controle(const QWidget* w)
{
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QLabel*>(w) ||
           qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QPlainTextEdit*>(w) ||
           qobject_cast<const QTextEdit*>(w);
}

// Inside a combo box or a spin box (their own line edit), or an item widget of a view: parts of
// one control, checked as the control.
bool ParteDeOutro(const QWidget* w)
{
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (qobject_cast<const QComboBox*>(p) || qobject_cast<const QAbstractSpinBox*>(p)) return true;
    const QWidget* pai = w->parentWidget();
    return pai && pai->parentWidget() && qobject_cast<const QAbstractScrollArea*>(pai->parentWidget()) &&
           !pai->parentWidget()->inherits("QScrollArea");
}

// The part of `w` the user can see, in `tela`'s coordinates (clipped by every parent).
QRect Visivel(const QWidget* w, const QWidget* tela)
{
    QRect r(w->mapTo(tela, QPoint(0, 0)), w->size());
    for (const QWidget* p = w->parentWidget(); p && p != tela; p = p->parentWidget())
        r &= QRect(p->mapTo(tela, QPoint(0, 0)), p->size());
    return r;
}

const char* const kRolagemDeReserva = "rolagemDeReserva";

// The part of the window the user can see, in `tela`'s coordinates: the window clipped to its
// display (a window taller than the display shows only its top).
QRect Janela(const QWidget* tela)
{
    const QWidget* janela = tela->window();
    QRect r(tela->mapFromGlobal(janela->mapToGlobal(QPoint(0, 0))), janela->size());
    if (const QScreen* s = janela->screen())
        r &= QRect(tela->mapFromGlobal(s->availableGeometry().topLeft()), s->availableGeometry().size());
    return r;
}

QRect Vista(const QAbstractScrollArea* area, const QWidget* tela)
{
    return {area->viewport()->mapTo(tela, QPoint(0, 0)), area->viewport()->size()};
}

// The lowest line of `w`'s place the user sees without the reserve scrolling: the window's, or
// the shown part of the reserve scroll area that holds it, if that ends higher (a control past
// it is cut off as surely as one past the window). Its name, when it is such an area.
int FimVisivel(const QWidget* w, const QWidget* tela, const QRect& janela, std::string& area)
{
    int fim = janela.bottom();
    for (const QWidget* p = w->parentWidget(); p && p != tela; p = p->parentWidget()) {
        const auto* a = qobject_cast<const QAbstractScrollArea*>(p);
        if (!a || !a->property(kRolagemDeReserva).toBool()) continue;
        const int vista = Vista(a, tela).bottom();
        if (vista < fim) {
            fim = vista;
            area = Nome(a);
        }
    }
    return fim;
}

// A scroll area the screen shows on purpose, whose visible part ends above `fim`, holds `w`:
// scrolling it, in view, brings `w` into view.
bool RolagemAlcanca(const QWidget* w, const QWidget* tela, int fim)
{
    for (const QWidget* p = w->parentWidget(); p && p != tela; p = p->parentWidget()) {
        const auto* area = qobject_cast<const QAbstractScrollArea*>(p);
        if (!area || area->property(kRolagemDeReserva).toBool()) continue;
        if (Vista(area, tela).bottom() <= fim) return true;
    }
    return false;
}

const char* const kLigacao = "ligacaoNaoComando";

// A style sheet that paints a shape (a background or a border) behind the widget.
bool PintaFundo(const QWidget* w)
{
    const QString folha = w->styleSheet();
    return folha.contains(QLatin1String("background"), Qt::CaseInsensitive) ||
           folha.contains(QRegularExpression(QStringLiteral("border\\s*:\\s*[1-9]"), QRegularExpression::CaseInsensitiveOption));
}

// A caption of a symbol or two and no letter or digit (a menu's "☰", a list's "▲"), or a tick
// box drawn in text ("[ ]", "[X]"): an icon.
bool Simbolo(const QString& texto)
{
    const QString t = texto.trimmed();
    if (t.size() == 3 && t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']'))) return true;
    if (t.size() > 2) return false;
    for (QChar c : t)
        if (c.isLetterOrNumber()) return false;
    return true;
}

// A command the user clicks drawn as a caption or a link: a clickable label with a caption (a
// picture is an icon, and needs no frame) outside every command rectangle and without a painted
// shape of its own (its own background, or a frame with a background it fills), or a flat push
// button or a raised-on-hover tool button with a caption and no icon.
bool ComandoSemMoldura(const QWidget* w)
{
    if (auto* l = qobject_cast<const TLabelClicavel*>(w)) {
        if (!l->TemAcao() || l->text().trimmed().isEmpty() || !l->pixmap().isNull() || Simbolo(l->text()) ||
            l->property(kLigacao).toBool())
            return false;
        for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
            if (qobject_cast<const TRetanguloComando*>(p)) return false;
        if (PintaFundo(l)) return false;
        const QWidget* pai = l->parentWidget();
        return !(pai && qobject_cast<const QFrame*>(pai) && PintaFundo(pai) && l->width() * 5 >= pai->width() * 4);
    }
    if (auto* b = qobject_cast<const QPushButton*>(w))
        return b->isFlat() && !b->text().isEmpty() && b->icon().isNull() && !Simbolo(b->text()) && !PintaFundo(b);
    if (auto* b = qobject_cast<const QToolButton*>(w))
        return b->autoRaise() && !b->text().isEmpty() && !Simbolo(b->text()) && !PintaFundo(b) &&
               (b->icon().isNull() || b->toolButtonStyle() == Qt::ToolButtonTextOnly);
    return false;
}

} // namespace

void MarcarRolagemDeReserva(QScrollArea* area)
{
    area->setProperty(kRolagemDeReserva, true);
}

void MarcarLigacao(QLabel* rotulo)
{
    rotulo->setProperty(kLigacao, true);
}

std::vector<std::string> ProblemasEncaixe(QWidget* tela)
{
    const QRect janela = Janela(tela);
    std::vector<std::string> r;
    std::vector<QWidget*> vistos;
    for (QWidget* w : tela->findChildren<QWidget*>()) {
        if (!w->isVisible() || !Controle(w) || ParteDeOutro(w)) continue;
        if (OcultoPorTamanho(w, tela)) continue;
        const QSize min = Minimo(w);
        if (w->width() < min.width() || w->height() < min.height())
            r.push_back(Nome(w) + ": " + std::to_string(w->width()) + "x" + std::to_string(w->height()) +
                        " below its minimum " + std::to_string(min.width()) + "x" + std::to_string(min.height()));
        if (auto* l = qobject_cast<QLabel*>(w); l && !l->wordWrap() && l->textFormat() != Qt::RichText && !l->text().isEmpty() &&
                                                 l->pixmap().isNull()) {
            const int largura = l->fontMetrics().horizontalAdvance(l->text().split(QLatin1Char('\n')).first());
            if (largura > l->contentsRect().width()) r.push_back(Nome(w) + ": text cut (\"" + l->text().toStdString() + "\")");
        }
        // A wrapped caption needs the height of all its lines.
        if (auto* l = qobject_cast<QLabel*>(w); l && l->wordWrap() && l->textFormat() != Qt::RichText && !l->text().isEmpty() &&
                                                 l->pixmap().isNull() && l->contentsRect().width() > 0) {
            const QRect caixa = l->contentsRect();
            const QRect precisa = l->fontMetrics().boundingRect(QRect(0, 0, caixa.width(), 100000),
                                                                 static_cast<int>(l->alignment()) | Qt::TextWordWrap, l->text());
            if (precisa.height() > caixa.height())
                r.push_back(Nome(w) + ": text cut (\"" + l->text().toStdString() + "\", " + std::to_string(precisa.height()) +
                            " px of lines in " + std::to_string(caixa.height()) + ")");
        }
        // Below the window (or below the shown part of the reserve scroll area holding it), and
        // only the reserve scrolling (or nothing) brings it into view.
        const QRect onde(w->mapTo(tela, QPoint(0, 0)), w->size());
        std::string area;
        const int fim = FimVisivel(w, tela, janela, area);
        if (onde.bottom() > fim && !RolagemAlcanca(w, tela, fim)) {
            if (area.empty())
                r.push_back(Nome(w) + ": bottom at " + std::to_string(onde.bottom() + 1 - janela.top()) + ", below the window (" +
                            std::to_string(janela.height()) + ")");
            else
                r.push_back(Nome(w) + ": bottom at " + std::to_string(onde.bottom() + 1 - janela.top()) + ", below the shown part of " +
                            area + " (" + std::to_string(fim + 1 - janela.top()) + ")");
        }
        if (ComandoSemMoldura(w)) {
            const auto* b = qobject_cast<const QAbstractButton*>(w);
            const QString texto = b ? b->text() : static_cast<const QLabel*>(w)->text();
            r.push_back(Nome(w) + ": command without its button frame (\"" + texto.toStdString() + "\")");
        }
        if (!Visivel(w, tela).isEmpty()) vistos.push_back(w);
    }
    for (std::size_t i = 0; i < vistos.size(); ++i)
        for (std::size_t j = i + 1; j < vistos.size(); ++j) {
            if (vistos[i]->isAncestorOf(vistos[j]) || vistos[j]->isAncestorOf(vistos[i])) continue;
            if (Visivel(vistos[i], tela).intersects(Visivel(vistos[j], tela)))
                r.push_back(Nome(vistos[i]) + " / " + Nome(vistos[j]) + " overlap");
        }
    return r;
}
