// TfrmMensagemAlertaFrame: an alert of the messages panel (the text; "Fechar" outside the history).
#pragma once

#include "uFrmMensagemFrame.h"

class TfrmMensagemAlertaFrame : public TMensagemFrameBase {
    Q_OBJECT
public:
    explicit TfrmMensagemAlertaFrame(QWidget* parent = nullptr);
    void Iniciar(bool Historico, const TClassMensagem& Mensagem, TProcFecharMensagem Fechar);
};
