// TfrmMensagemTarefaFrame: a task of the messages panel (due day, names, text, repetition). Its
// button: hidden for a closed task; "Tarefa Executada" in the live list; in the history of a
// repeating task "Desabilitar" while active, else "Habilitar".
#pragma once

#include "uFrmMensagemFrame.h"

class TfrmMensagemTarefaFrame : public TMensagemFrameBase {
    Q_OBJECT
public:
    explicit TfrmMensagemTarefaFrame(QWidget* parent = nullptr);
    void Iniciar(bool Historico, const TClassMensagem& Mensagem, TProcFecharMensagem Fechar, const std::string& Destino,
                 const std::string& Criador);
    QLabel* lblRepeticao;
};
