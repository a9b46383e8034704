// The two one-way scroll boxes of the screens: TVertScrollBox scrolls its content up and down,
// THorzScrollBox left and right. The content is widget(), made by the box with a box layout that
// stacks what is added to it from the top (or the left); screens add their frames to it.
// TFuncoesApoioTela::LimparScrollBox clears exactly these two kinds.
#pragma once

#include <QScrollArea>

class TVertScrollBox : public QScrollArea {
    Q_OBJECT
public:
    explicit TVertScrollBox(QWidget* parent = nullptr);
};

class THorzScrollBox : public QScrollArea {
    Q_OBJECT
public:
    explicit THorzScrollBox(QWidget* parent = nullptr);
};
