/*
 * Builds the two one-way scroll boxes, each around a content widget whose box layout runs in the
 * scrolling direction.
 */
#include "uScrollBox.h"

#include <QBoxLayout>

namespace {

QWidget* novoConteudo(QScrollArea* box, QBoxLayout::Direction direcao, Qt::Alignment alinhamento)
{
    auto* conteudo = new QWidget(box);
    conteudo->setObjectName(QStringLiteral("Content"));
    auto* layout = new QBoxLayout(direcao, conteudo);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The alignment keeps the added frames packed at the start; without it they would spread over
    // a content larger than they need.
    layout->setAlignment(alinhamento);
    return conteudo;
}

} // namespace

TVertScrollBox::TVertScrollBox(QWidget* parent) : QScrollArea(parent)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    // Lets the content take the viewport's width, which matters as the sideways scroll bar is off.
    setWidgetResizable(true);
    setWidget(novoConteudo(this, QBoxLayout::TopToBottom, Qt::AlignTop));
}

THorzScrollBox::THorzScrollBox(QWidget* parent) : QScrollArea(parent)
{
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setWidget(novoConteudo(this, QBoxLayout::LeftToRight, Qt::AlignLeft));
}
