// Shows a window modally over the whole program and returns when it is hidden (closed) or
// destroyed.
#pragma once

class QWidget;

void ExibirModal(QWidget* tela);
