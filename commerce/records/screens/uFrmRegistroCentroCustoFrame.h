// One row of the "Centro de Custo" tab: the cost centre's code and description, the typed
// percentage and a tick for deletion.
#pragma once

#include <cstdint>
#include <string>

#include <QFrame>

class QLabel;
class QLineEdit;
class TLabelClicavel;
class TfrmRegistroComplemento;

class TFrmRegistroCentroCustoFrame : public QFrame {
    Q_OBJECT
public:
    explicit TFrmRegistroCentroCustoFrame(QWidget* parent = nullptr);

    void Iniciar(std::int32_t Referencia, const std::string& Codigo, const std::string& Descricao, double Percentual,
                 TfrmRegistroComplemento* vfrmRegistroComplemento);
    bool Check() const { return FCheck; }
    std::int32_t GetReferencia() const { return FReferencia; }
    std::string Percentual() const;

    void imgCheckClick();
    // Leaving the percentage (or Enter / Tab in it) shows the tab's new total.
    void edtPercentualExit();

    QLabel* edtCodigo;
    QLabel* edtDescricao;
    QLineEdit* edtPercentual;
    TLabelClicavel* imgCheck;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void mostrarCheck();
    std::int32_t FReferencia = 0;
    bool FCheck = false;
    TfrmRegistroComplemento* FfrmRegistroComplemento = nullptr;
};

// A row of the tab: the cost centre and its frame.
struct TRegistroCentroCustoFrame {
    std::int32_t Referencia = 0;
    TFrmRegistroCentroCustoFrame* Frame = nullptr;
};
