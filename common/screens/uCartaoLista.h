// Cards in a list box, as the history views show their rows: a small frame of labelled values
// (caption above value) inside a list item that cannot be selected.
#pragma once

#include <QColor>
#include <QFrame>
#include <QListWidget>
#include <QString>
#include <utility>
#include <vector>

// A card named "cartao<referencia>" with the values in columns; each value label is named after
// its caption. Filled with `fundo`, outlined with `contorno`; the fill is also kept in the card's
// property "qvCor" and the reference in "qvReferencia".
QFrame* CriarCartao(QWidget* pai, int referencia, const std::vector<std::pair<QString, QString>>& valores, QRgb fundo,
                    QRgb contorno);
// Refills a card (its property "qvCor" follows).
void PintarCartao(QFrame* cartao, QRgb fundo, QRgb contorno);
// Adds the card to the list as a non-selectable item of the card's height whose data (Qt::UserRole)
// is the card's reference.
QListWidgetItem* AdicionarCartao(QListWidget* lista, QFrame* cartao);
