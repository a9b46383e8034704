// The flat light look of the NFC-e counter application (the program's file name, upper-cased,
// contains "NFCE"): white rounded input boxes, buttons coloured by their role, fixed fonts and
// colours. AplicarTemaClaro restyles a form's controls; TClaraPele keeps a control's look through
// every later style or palette change. The back-office program keeps its standard look.
#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QWidget>

namespace TemaClaro {
constexpr QRgb Fundo = 0xFFF5F7FA;       // window background
constexpr QRgb Texto = 0xFF172B3A;       // text
constexpr QRgb Secundario = 0xFF64748B;  // secondary labels
constexpr QRgb Borda = 0xFFE2E8F0;       // box border
constexpr QRgb Remover = 0xFFB42318;     // removing buttons and error text
constexpr QRgb Branco = 0xFFFFFFFF;
} // namespace TemaClaro

// True when the running program's file name, upper-cased, contains "NFCE".
bool AplicativoNFCe();
// The edition's accent colour.
QRgb CorDestaqueEdicao();

// Family "DejaVu Sans" (the program's stand-in for the design's "Segoe UI"), size in pixels, colour.
void AplicarFonte(QWidget* controle, QRgb cor, int tamanho);
void AplicarFontePorNome(QWidget* form, const QString& nome, QRgb cor, int tamanho);
QWidget* BuscarControle(QWidget* form, const QString& nome);

// The recursive restyling: labels, input boxes, memos and command buttons (see the .cpp).
void AplicarTemaClaro(QWidget* raiz);

// A control's light skin: rounded (an input box: white, bordered, radius 8) or flat (its panel:
// the colour, no border). Owned by the control; re-applied after each style or palette change.
class TClaraPele : public QObject {
    Q_OBJECT
public:
    TClaraPele(QWidget* controle, QColor cor, bool arredondado);
    void AplicarPele();
    bool Arredondado() const { return FArredondado; }
    QColor Cor() const { return FCor; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QPointer<QWidget> FControle;
    QColor FCor;
    bool FArredondado;
    bool FAplicando = false;
};
