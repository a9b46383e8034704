// What the three row frames of the bank-slip screen share: the item's reference, the check image
// the user toggles, the panel whose fill shows the row's state (outlined in the accent colour),
// the field area faded once the row was processed, and the message line.
#pragma once

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QRgb>
#include <QVBoxLayout>

#include <cstdint>
#include <string>

#include "uComponentes.h"

namespace cores_boleto {
constexpr QRgb kBranco = 0xFFFFFFFF;
constexpr QRgb kVerde = 0xFF008000;      // issued, executed, cancelled in the system
constexpr QRgb kLaranja = 0xFFE67E22;    // cancelled, already executed, not executed, executed record, payment link
constexpr QRgb kVerdeAgua = 0xFF16A085;  // to be sent in a remittance, to be executed
constexpr QRgb kOcre = 0xFFADA711;       // the bank cancelled the title
constexpr QRgb kVinho = 0xFFA01631;      // a title the system does not know
constexpr QRgb kVermelho = 0xFFFF0000;   // error
constexpr QRgb kDestaque = 0xFF2980B9;   // the outline
} // namespace cores_boleto

class TBoletoFrameBase : public QFrame {
    Q_OBJECT
public:
    explicit TBoletoFrameBase(QWidget* parent = nullptr);

    std::int32_t FReferencia = 0;
    bool FCheck = false;
    TLabelClicavel* imgCheck;
    QFrame* rtgCampo;
    QWidget* lytCampos;
    QLabel* lblMensagem;

    std::int32_t GetReferencia() const { return FReferencia; }
    bool Check() const { return FCheck; }
    void SCheck();
    void NCheck();
    void imgCheckClick();

    // The panel's fill (ARGB) and how strongly the fields show (1, or 0.4 once processed).
    void Pintar(QRgb cor);
    QRgb Cor() const { return fCor; }
    void Opacidade(double valor);
    double OpacidadeCampos() const { return fOpacidade; }
    // A processed row: its message, its colour, faded fields, unchecked and locked.
    void Processado(const std::string& mensagem, QRgb cor);

protected:
    // A caption over a value label in the field area's grid.
    QLabel* Campo(const char* nome, const char* titulo, int linha, int coluna);
    QGridLayout* fGrade;

private:
    QRgb fCor = cores_boleto::kBranco;
    double fOpacidade = 1;
};
