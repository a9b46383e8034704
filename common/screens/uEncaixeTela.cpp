#include "uEncaixeTela.h"

#include <algorithm>

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QToolButton>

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

} // namespace

std::vector<std::string> ProblemasEncaixe(QWidget* tela)
{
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
