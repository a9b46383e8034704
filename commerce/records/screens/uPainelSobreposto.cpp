#include "uPainelSobreposto.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

#include "uComponentes.h"

TLabelClicavel* BotaoPainel(QWidget* pai, const char* nome, const QString& texto, const char* cor)
{
    auto* b = new TLabelClicavel(texto, pai);
    b->setObjectName(QString::fromLatin1(nome));
    b->setAlignment(Qt::AlignCenter);
    b->setMinimumSize(100, 32);
    b->setStyleSheet(QStringLiteral("background: %1; color: white; border-radius: 4px;").arg(QLatin1String(cor)));
    return b;
}

QFrame* PainelSobreposto(QWidget* pai, const char* nome, const QString& titulo, QVBoxLayout*& corpo, QHBoxLayout*& rodape)
{
    auto* f = new QFrame(pai);
    f->setObjectName(QString::fromLatin1(nome));
    f->setFrameShape(QFrame::StyledPanel);
    f->setAutoFillBackground(true);
    f->setStyleSheet(QStringLiteral("QFrame#%1 { background: white; border: 1px solid #16A085; }").arg(QLatin1String(nome)));
    corpo = new QVBoxLayout(f);
    auto* t = new QLabel(titulo, f);
    t->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 14px;"));
    corpo->addWidget(t);
    rodape = new QHBoxLayout();
    f->hide();
    return f;
}

void MostrarPainelSobreposto(QFrame* p, bool mostrar, int larguraMinima)
{
    if (!mostrar) {
        p->hide();
        return;
    }
    const QSize s = p->sizeHint().expandedTo(QSize(larguraMinima, 0));
    const QSize area = p->parentWidget() ? p->parentWidget()->size() : s;
    p->setGeometry(std::max(0, (area.width() - s.width()) / 2), std::max(0, (area.height() - s.height()) / 2),
                   std::min(s.width(), area.width()), std::min(s.height(), area.height()));
    p->show();
    p->raise();
}
