// The frames of the messages panel, one per record: TfrmMensagemFrame (a message), and through the
// shared base also TfrmMensagemAlertaFrame and TfrmMensagemTarefaFrame (their own headers).
// Clicking a frame's button calls its close callback with the frame's record and history flag;
// a click that arrives while the previous one is still handled is ignored.
#pragma once

#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>

#include <functional>
#include <memory>
#include <string>

#include "classMensagem.h"
#include "uComponentes.h"

using TProcFecharMensagem = std::function<void(TClassMensagem& Mensagem, bool Historico)>;

class TMensagemFrameBase : public QFrame {
    Q_OBJECT
public:
    TMensagemFrameBase(const QString& titulo, QWidget* parent);
    ~TMensagemFrameBase() override;

    TClassMensagem& Mensagem() { return *FClassMensagem; }
    bool Historico() const { return FIsHistorico; }
    // The style sheet a list of frames carries (border in the edition's colour).
    static QString EstiloLista();
    // The button's click (what the user's click runs).
    void btnFecharClick();

    QLabel *lblTitulo, *lblData, *lblUsuarios;
    QPlainTextEdit* memTexto;
    QFrame* btnFechar;
    TLabelClicavel* lblFechar;

protected:
    // Copies the record and the callback; shows the text.
    void iniciarBase(bool Historico, const TClassMensagem& Mensagem, TProcFecharMensagem Fechar);
    static QString nomes(const TClassMensagem& m, const std::string& Destino, const std::string& Criador);

    std::unique_ptr<TClassMensagem> FClassMensagem;
    bool FIsHistorico = false;
    TProcFecharMensagem FProcFecharMensagem;
};

class TfrmMensagemFrame : public TMensagemFrameBase {
    Q_OBJECT
public:
    explicit TfrmMensagemFrame(QWidget* parent = nullptr);
    void Iniciar(bool Historico, const TClassMensagem& Mensagem, TProcFecharMensagem Fechar, const std::string& Destino,
                 const std::string& Criador);
};
