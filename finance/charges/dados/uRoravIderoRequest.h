// TRoravIderoRequest: one POST to the payment service's routes ("RoravIdero/...", service "Adm")
// on a thread of its own, so that no screen waits on the service. The thread always ends with
// one JSON text in Resposta: the server's answer, or an {"erro":{...}} object built here; it
// never raises. The owner starts it, waits until isFinished(), reads Acao and Resposta, then
// deletes it (deleting a running worker waits for it).
#pragma once

#include <string>

#include <QThread>

class TRoravIderoRequest : public QThread {
    Q_OBJECT
public:
    // Prepares the POST of `Corpo` (JSON text) to `Rota`. Throws std::runtime_error only when
    // "configurar" is asked on an address that may not carry it, or when the session has no
    // credentials. Must be created on the user-interface thread (it reads the session there).
    TRoravIderoRequest(const std::string& Rota, const std::string& Operacao, const std::string& Corpo);
    ~TRoravIderoRequest() override;

    std::string Resposta;
    std::string Acao;

    // The base address a terminal may be configured through: https, or http on 127.0.0.1/::1,
    // with a host and without user name or password.
    static bool EnderecoAceitavelConfigurar(const std::string& endereco);

protected:
    void run() override;

private:
    std::string rota_, corpo_, base_, usuario_, senha_;
    int tempoLimite_ = 40000;
};
