// TfrmCancInutMotivoNF ("Motivo"): the small modal dialog that collects the motive of an invoice
// cancellation or voiding and, in range mode, the voiding range (model, series, first and last
// number). The caller creates it for one use, sets the caption, switches to range mode when
// needed, shows it modally and reads the results; it goes ahead only when FCancelar is true.
// The numbers are returned as typed (trimmed): the callers check them.
#pragma once

#include <QDialog>
#include <QFrame>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <string>

#include "uComponentes.h"

class TfrmCancInutMotivoNF : public QDialog {
    Q_OBJECT
public:
    explicit TfrmCancInutMotivoNF(QWidget* owner = nullptr);

    QFrame* Rectangle1;          // reason-only panel
    QPlainTextEdit* memMotivo;
    QFrame* Rectangle2;          // range panel (hidden by default)
    QPlainTextEdit* memMotivo2;
    QLineEdit *edtModelo, *edtSerie, *edtNumeroIni, *edtNumeroFin;
    TBotaoComando btnCancelar, btnOk;

    // Hides the reason-only panel and shows the range panel.
    void ModoFaixa();
    bool EmModoFaixa() const { return !Rectangle2->isHidden(); }

    void btnOkClick();
    void btnCancelarClick();

    const std::string& Idi() const { return FIdi; }
    const std::string& Idf() const { return FIdf; }
    const std::string& Serie() const { return FSerie; }
    const std::string& Modelo() const { return FModelo; }
    const std::string& Motivo() const { return FMotivo; }
    bool FCancelar = false;
    // A cancellation: a reason typed but shorter than 15 characters is refused and the dialog
    // stays open with it, to be completed (a voiding takes any reason).
    bool ExigirMotivoCancelamento = false;

private:
    std::string FIdi, FIdf, FSerie, FModelo, FMotivo;
};

// Installs the dialog as the program's cancellation reason dialog (reason-only mode).
void InstalarMotivoCancelamentoNF();
