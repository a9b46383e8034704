// The purchase import's place in the program, registered at start: the invoice list's command
// "Importar Xml Entrada", and, while the program has no invoice list of its own, a small command
// panel on the menu's "Nota Fiscal" entry that shows the invoice list's commands.
#pragma once

#include <QWidget>

#include "uFrmPadrao.h"
#include "uComponentes.h"

// The invoice list's commands as buttons (standing in for the invoice list on the menu).
class TfrmComandosNotaFiscal : public TfrmPadrao {
    Q_OBJECT
public:
    explicit TfrmComandosNotaFiscal(QWidget* owner = nullptr);
};

void RegistrarTelasImportacao();
