/*
 * Builds a card as a named frame, colours it through a style sheet and places it in a list item.
 * The reference travels as a property of the frame, which AdicionarCartao copies into the item, so
 * the card must be created before it is added.
 */
#include "uCartaoLista.h"

#include <QGridLayout>
#include <QLabel>

void PintarCartao(QFrame* cartao, QRgb fundo, QRgb contorno)
{
    cartao->setProperty("qvCor", QVariant::fromValue(static_cast<unsigned>(fundo)));
    // The selector uses the object name, as in QFrame#cartao42, so the name must be set first; it
    // also keeps the border off the labels inside.
    cartao->setStyleSheet(QStringLiteral("QFrame#%1{background:%2;border:1px solid %3;}")
                              .arg(cartao->objectName(), QColor::fromRgba(fundo).name(QColor::HexArgb),
                                   QColor::fromRgba(contorno).name(QColor::HexArgb)));
}

QFrame* CriarCartao(QWidget* pai, int referencia, const std::vector<std::pair<QString, QString>>& valores, QRgb fundo,
                    QRgb contorno)
{
    auto* f = new QFrame(pai);
    f->setObjectName(QStringLiteral("cartao%1").arg(referencia));
    f->setProperty("qvReferencia", referencia);
    auto* g = new QGridLayout(f);
    int c = 0;
    for (const auto& [rotulo, valor] : valores) {
        g->addWidget(new QLabel(rotulo, f), 0, c);
        auto* l = new QLabel(valor, f);
        l->setObjectName(rotulo);
        g->addWidget(l, 1, c++);
    }
    PintarCartao(f, fundo, contorno);
    return f;
}

QListWidgetItem* AdicionarCartao(QListWidget* lista, QFrame* cartao)
{
    auto* item = new QListWidgetItem(lista);
    item->setFlags(Qt::ItemIsEnabled);
    item->setData(Qt::UserRole, cartao->property("qvReferencia"));
    // The height is measured once, so a card that grows later needs a new hint.
    item->setSizeHint(cartao->sizeHint());
    lista->setItemWidget(item, cartao);
    return item;
}
