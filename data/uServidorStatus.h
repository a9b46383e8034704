// The server-status ping: a small POST "PingOffline?databasecliente=<ref>" to the "Rel" service,
// its answer cached for 5 seconds per company, target and user under one lock. Callable from
// any thread that runs an event loop (the request waits in a nested loop, 2 s at most per try).
#pragma once

#include <cstdint>
#include <string>

#include "datetime.h"

// Online: the server answers. A refusal of the caller's credentials (401, 403) is an answer: the
// server is there and says who may not go on, so the caller works with it (its reads and its
// login are refused with the server's reason) rather than with the local copy; only a server that
// does not answer (or fails with a 5xx) is offline.
struct TServidorStatusResultado {
    bool Online = false;
    bool CredenciaisRecusadas = false;  // online, the caller's credentials refused
    std::string Mensagem;             // empty when online and accepted; otherwise the reason
    TDateTime UltimaVerificacao = 0;  // local time of the check
};

void VerificarStatusServidor(std::int32_t Referencia, const std::string& BaseUrl, const std::string& Usuario,
                             TServidorStatusResultado& Resultado, bool Forcar, const std::string& Senha);
void VerificarServidor(std::int32_t Referencia, bool Forcar, TServidorStatusResultado& Resultado);
bool ServidorOnline(std::int32_t Referencia, bool Forcar);
bool ServidorOnlineCom(std::int32_t Referencia, const std::string& BaseUrl, const std::string& Usuario, bool Forcar,
                       const std::string& Senha);
// The request itself: Online, and the failure message when not online (or the server's refusal,
// with `CredenciaisRecusadas` set, when it refused the credentials).
bool ExecutarPingServidor(std::int32_t Referencia, const std::string& BaseUrl, const std::string& Usuario,
                          const std::string& Senha, std::string& Mensagem, bool* CredenciaisRecusadas = nullptr);

// Test hooks: the cache life (seconds, below 1 counts as 1), the retry pause (ms), the ping
// time-out (ms), and clearing the cache.
void DefinirParametrosPing(int vidaCacheSegundos, int pausaRepeticaoMs, int tempoLimiteMs);
void LimparCachePing();
