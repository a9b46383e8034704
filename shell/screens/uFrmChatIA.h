// TFrmChatIA ("Assistente IA"): the user's conversations with the AI assistant (left), the open
// conversation as chat bubbles, and a question box. Each question goes to the service on its
// own; question and answer are stored with the conversation on the server. While a question
// waits for its answer the screen takes no other send, selection or new conversation.
#pragma once

#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScrollArea>

#include <cstdint>
#include <string>
#include <vector>

#include "datetime.h"
#include "uComponentes.h"
#include "uFrmPadrao.h"

class TDmChatIA;

enum class TChatMessageRole { mrUser, mrAssistant };

struct TChatMessage {
    TChatMessageRole Role = TChatMessageRole::mrUser;
    std::string Text;
    TDateTime CreatedAt = 0;
};

struct TChatConversation {
    std::int32_t Id = 0;
    std::string Title;
    TDateTime CreatedAt = 0;
};

class TFrmChatIA : public TfrmPadrao {
    Q_OBJECT
public:
    explicit TFrmChatIA(QWidget* owner = nullptr);
    ~TFrmChatIA() override;

    void CarregarConversas();
    void AbrirConversa(std::int32_t Id);
    void NovaConversa();
    // "Enviar" (or Enter in the question box).
    void SendQuestion();
    void RedesenharMensagens();
    bool Ocupado() const { return ocupado_; }

    std::int32_t FCurrentConversationId = 0;
    std::vector<TChatConversation> FConversations;
    std::vector<TChatMessage> FMessages;
    TDmChatIA* DMChatIA = nullptr;

    QListWidget* LstConversations;
    TLabelClicavel *lblNovaConversa, *lblAtualizar;
    QLabel *lbTitulo, *LblStatus;
    QScrollArea* ScrollMessages;
    QWidget* lytMensagens;
    QPlainTextEdit* MemoQuestion;
    QFrame* btnEnviar;
    TLabelClicavel* lblEnviar;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void adicionarBolha(const TChatMessage& m);
    void guardarMensagem(const TChatMessage& m);
    void ocupar(bool sim);
    bool desenhando_ = false;
    bool redesenhoPendente_ = false;
    bool ocupado_ = false;
};
