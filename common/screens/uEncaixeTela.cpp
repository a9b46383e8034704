#include "uEncaixeTela.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

std::string Nome(const QWidget* w)
{
    const QString n = w->objectName();
    return (n.isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : n).toStdString();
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
        if (w->maximumWidth() == 0) continue;   // a command hidden by a zero width
        const QSize min = w->minimumSizeHint();
        if (w->width() < min.width() || w->height() < min.height())
            r.push_back(Nome(w) + ": " + std::to_string(w->width()) + "x" + std::to_string(w->height()) +
                        " below its minimum " + std::to_string(min.width()) + "x" + std::to_string(min.height()));
        if (auto* l = qobject_cast<QLabel*>(w); l && !l->wordWrap() && l->textFormat() != Qt::RichText && !l->text().isEmpty() &&
                                                 l->pixmap().isNull()) {
            const int largura = l->fontMetrics().horizontalAdvance(l->text().split(QLatin1Char('\n')).first());
            if (largura > l->contentsRect().width()) r.push_back(Nome(w) + ": text cut (\"" + l->text().toStdString() + "\")");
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
