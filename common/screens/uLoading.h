// TLoading: the busy overlay put over a form while a long operation runs (the form dims, an
// arc spins, a message stands under it), and the self-removing toast band. Class-wide state:
// one overlay for the whole program and one tracked toast.
#pragma once

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>

class QLabel;
class QPropertyAnimation;
class QVariantAnimation;

// Where the toast band stands in the form.
enum class TAlinhamentoToast { Top, Bottom, Center, Client };

class TLoading {
public:
    // Shows the overlay over Frm with the text msg; nothing when an overlay is already shown.
    static void Show(QWidget* Frm, const QString& msg);
    // Removes the overlay; nothing when none is shown.
    static void Hide();
    // A toast band: "Sucesso#..." texts are green and show only the part after the first "#".
    // duracao is the toast's whole life in seconds (fade in, stay, fade out).
    static void ToastMessage(QWidget* Frm, const QString& msg, TAlinhamentoToast alinhamento, QRgb cor_fundo,
                             QRgb cor_fonte, double duracao);

    // State, for the screens and tests.
    static bool Mostrado();
    static QWidget* OverlayLayout();    // the full-form container (nullptr when hidden)
    static QLabel* OverlayLabel();
    static QWidget* ToastLayout();      // the tracked toast (nullptr when none)
    static QLabel* ToastLabel();
    static QWidget* ToastRetangulo();
    // Opacity of the toast band at time t (seconds) of a toast of `duracao` seconds.
    static double OpacidadeToast(double t, double duracao);
};
