// Small widget helpers shared by every screen: the Tag and Hint of a component, clickable
// labels and command "buttons" (a rectangle holding a label), the silent abort, the one
// wrapper that runs every handler, and look-up of components by name.
#pragma once

#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QDate>
#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QString>
#include <QWidget>

#include "uExibirMensagem.h"

class QDateEdit;

// The silent abort: ends the user's action without any further message. Raised after a
// validation has shown its own message; caught only by ExecutarHandler.
class EAbort : public std::exception {
public:
    const char* what() const noexcept override { return "Operation aborted"; }
};
[[noreturn]] void Abort();

// Tag (integer) and Hint (text) of a component, kept as dynamic properties.
int Tag(const QObject* o);
void SetTag(QObject* o, int tag);
QString Hint(const QObject* o);
void SetHint(QObject* o, const QString& hint);

// Runs one handler: with `guarda`, returns at once when its Tag is not 0, sets it to 1 and
// back to 0 when the handler ends (also on an error); the silent abort ends quietly; any
// other exception becomes an "Erro#" message. No exception leaves this function.
void ExecutarHandler(const TOrigemMensagem& origem, QObject* guarda, const std::function<void()>& corpo);

// A label that reports clicks (the click handlers of command buttons sit on their labels).
class TLabelClicavel : public QLabel {
    Q_OBJECT
public:
    explicit TLabelClicavel(const QString& texto = {}, QWidget* parent = nullptr);
    // Something runs when it is clicked (a command, not a caption).
    bool TemAcao() const;
signals:
    void clicked();
    void doubleClicked();
protected:
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
};

// The caption of a command button: white, light grey while it cannot run, drawn without a style
// sheet of its own (as the rectangle); a style sheet set on it later takes its look over.
// Its size is measured with one text layout: a label measures a one-line plain text three times
// over (at no width, at any width and at the widest), each time shaping it anew.
class TLegendaComando : public TLabelClicavel {
    Q_OBJECT
public:
    using TLabelClicavel::TLabelClicavel;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    // The size of a one-line plain caption (not empty) without margin, indent, frame, shortcut
    // or style sheet (the same at every width); nothing otherwise.
    std::optional<QSize> tamanhoSimples() const;

    struct Medida {
        QString texto;
        QFont fonte;
        Qt::Alignment alinhamento;
        QSize tamanho;
    };
    mutable std::optional<Medida> medida_;
};

// The rectangle of a command button: painted in its colour with rounded corners, grey while it
// cannot run, without a style sheet of its own (a sheet per button made every screen slow to
// open); a style sheet set on it later takes its look over.
class TRetanguloComando : public QFrame {
    Q_OBJECT
public:
    TRetanguloComando(QWidget* pai, QRgb cor);
    QRgb Cor() const { return cor_; }
    void DefinirCor(QRgb cor);
    void DefinirRaio(int raio);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QRgb cor_;
    int raio_ = 4;
};

// A command button: rectangle `btn<Nome>` holding label `lblbtn<Nome>` (names given whole).
// Shown means width above 0 (a hidden command keeps its place with width 0).
struct TBotaoComando {
    QFrame* rtg = nullptr;
    TLabelClicavel* lbl = nullptr;
};
TBotaoComando CriarBotaoComando(QWidget* pai, const QString& nomeRetangulo, const QString& nomeLabel,
                                const QString& texto, QRgb cor = 0xFF2980B9);
void AjustarBotaoComando(QWidget* botao, bool mostrar, int largura = 85);
// A command of a column or row that a screen shows or puts away (by edition, by what is
// installed): put away, it is hidden too and leaves no gap where it stood.
void ExibirComando(QWidget* botao, bool mostrar, int largura = 85);
// A command button whose text takes up to three short lines: a smaller font and the height for them.
void AjustarComandoLongo(QFrame* botao, TLabelClicavel* rotulo);
// The search button beside an input (CNPJ, Cidade, Tabela de Preço...): a magnifier drawn by the
// program itself (the fonts of a shop's machine may lack the symbol), with the hint "Pesquisar".
void MostrarLupa(QLabel* botao);
bool BotaoMostrado(const QWidget* botao);

// An input's exit (its editing finished) that the user made: the focus moved on inside its window,
// or Enter was pressed. False when it only lost the keyboard to another window (a question asked
// by a command, a dialog), where the window's focus stays on it: its exit check waits until the
// user really leaves it.
bool SaidaDaEntrada(const QWidget* entrada);
// Runs `saida` at each exit of `entrada` the user makes (see SaidaDaEntrada): an end of editing
// seen while another window holds the keyboard is kept for the next time the user leaves the
// input (the input reports the end of an edit only once).
void AoSairDaEntrada(QLineEdit* entrada, QObject* contexto, std::function<void()> saida);
// The application's rule for the mouse wheel (installed once, by the first screen): a closed
// drop-down list or number box (date, integer, decimal) takes the wheel only while it has the
// focus, and the wheel never gives it the focus; otherwise the turn goes on to what holds it, so
// scrolling a form never changes the values it passes over.
void InstalarRodaSoComFoco();
// A date box ("dd/MM/yyyy") that takes the date as the user types it, whatever part of it was
// selected or where the cursor stood: "01/12/2026", "1/12/2026", "01122026" or "011226" (years of
// two digits are of this century); "." and "-" count as "/". The date changes once what was typed
// is a whole valid date; anything else typed leaves the box at the date it had when the user leaves it.
void AceitarDataDigitada(QDateEdit* caixa);
// The date typed in a date box, as AceitarDataDigitada reads it (none when it is no whole valid date).
std::optional<QDate> LerDataDigitada(const QString& digitado);

// Every object under `raiz` (itself excluded), depth first in creation order.
std::vector<QObject*> Descendentes(const QObject* raiz);
// The first object named `nome` (letter case ignored) among `raizes`' descendants.
QObject* BuscarPorNome(const std::vector<const QObject*>& raizes, const QString& nome);

QString QStr(const std::string& s);
std::string Std(const QString& s);
QString CorCss(QRgb argb);
