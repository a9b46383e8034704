// A blocking request for worker threads, on the thread's own QNetworkAccessManager: the base
// address of a service, Basic credentials, a resource "<Name>/<filter>" percent-encoded here
// (everything but unreserved characters and "/", "&", "=" of the filter's structure).
#pragma once

#include <atomic>
#include <string>

class QNetworkAccessManager;

// Where and as whom a worker reaches a service (a snapshot of the main data module's client).
struct TAcessoServidor {
    std::string BaseUrl;   // "http://host:port/api/Adm/"
    std::string Usuario;   // Basic user (company database)
    std::string Senha;     // Basic password (session token); never logged
    int TempoConexaoMs = 5000;
    int TempoLeituraMs = 15000;
};

struct TRespostaHttp {
    int Status = 0;          // 0: no answer (transport failure or time-out)
    std::string Conteudo;    // the body
    std::string Erro;        // the transport error text, when any
};

std::string CodificarRecurso(const std::string& recurso);

// The error of a request given up because its caller was asked to stop.
inline constexpr const char* kTextoRequisicaoInterrompida = "Requisição interrompida: a tarefa foi encerrada.";

// Runs the request and waits for it (a local event loop on the calling thread). Once `parar` is
// set (by any thread) the request in flight is aborted and the call returns with no answer
// (status 0): a stop never waits for the server.
TRespostaHttp ExecutarRequisicao(QNetworkAccessManager& rede, const TAcessoServidor& acesso, const std::string& metodo,
                                 const std::string& recurso, const std::string& corpo = {},
                                 const std::atomic<bool>* parar = nullptr);
