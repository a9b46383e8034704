// TDmChatIA: the AI assistant's conversations (slot 1, table "IA_Conversas") and messages
// (slot 2, "IA_Mensagens") on the "Adm" service; and the one call to the generative-language
// service.
//
// The service's base address and key are settings of group "IA" ("Endereco", default the public
// service; "Chave", no default) in this user's protected Configuracao.ini. The key travels in the
// request header "x-goog-api-key", never in the address (addresses end up in logs), and is never
// logged or shown. A request that gets no answer within the time limit ends as an error.
#pragma once

#include <functional>
#include <string>

#include "classIA_Conversas.h"
#include "classIA_Mensagens.h"
#include "uDMBase.h"

class QNetworkAccessManager;

class TDmChatIA : public TDmBase {
    Q_OBJECT
public:
    static constexpr int kTabelaConversas = 174;
    static constexpr int kTabelaMensagens = 175;
    static constexpr const char* kModelo = "gemini-2.5-flash";

    explicit TDmChatIA(QObject* parent = nullptr);
    ~TDmChatIA() override;

    bool Buscar(const std::string& Filtro);
    bool BuscarMensagem(const std::string& Filtro);
    bool Incluir(TClassIA_Conversas& Conversa);
    bool IncluirMensagem(TClassIA_Mensagens& Mensagem);
    bool BuscarFiltros(const std::string& Tabela);
    bool BuscarFiltrosMensagem(const std::string& Tabela);
    qv::MemTable& Conversas();
    qv::MemTable& Mensagens();

    // The service's full request address (base + "/v1beta/models/<model>:generateContent").
    static std::string EnderecoRequisicao();
    // The request body for one question: {"contents":[{"parts":[{"text":...}]}]}, every
    // character below 32 or above 127 written as a \u escape.
    static std::string CorpoPergunta(const std::string& Pergunta);
    // The answer text of a 2xx body: the service's error after "Erro Gemini: ", the first
    // candidate's first part's text, or the whole body as it came.
    static std::string TextoResposta(const std::string& Corpo);
    // Asks the service; `fim` gets the answer text (errors already turned into
    // "Erro ao consultar o endpoint de IA: ..."), on the user-interface thread.
    void Perguntar(const std::string& Pergunta, std::function<void(const std::string&)> fim);
    // Time limit of a request (ms).
    int TempoLimiteMs = 120000;

private:
    QNetworkAccessManager* nam_ = nullptr;
};
