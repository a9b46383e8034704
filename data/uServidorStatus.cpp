/*
 * Judges whether the server is reachable by posting a small ping and remembering the verdict. The
 * public checks end in VerificarStatusServidor, which picks target, user and password, answers
 * from the remembered verdict while its key matches and it is fresh, and otherwise calls
 * ExecutarPingServidor, a second time if the connection dropped. One verdict is kept, so a check
 * with another key replaces it. The mutex guards the shared variables but is free while a request
 * runs, so two threads may ping at once and the last to finish leaves its verdict.
 */
#include "uServidorStatus.h"
#include "text.h"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <thread>

#include <QString>

#include "uConfigG.h"
#include "uDMPrincipal.h"
#include "uRestCliente.h"

namespace {

std::mutex trava;
TServidorStatusResultado ultimo;
std::string chaveUltimo;
// In seconds, while the pause and the time-out below are in milliseconds.
int vidaCache = 5;
int pausaRepeticao = 150;
int tempoLimite = 2000;

bool emBranco(const std::string& s) { return qv::trim(s).empty(); }

std::string minusculas(const std::string& s) { return QString::fromStdString(s).toLower().toStdString(); }

} // namespace

void DefinirParametrosPing(int vidaCacheSegundos, int pausaRepeticaoMs, int tempoLimiteMs)
{
    std::lock_guard<std::mutex> g(trava);
    vidaCache = std::max(1, vidaCacheSegundos);
    pausaRepeticao = pausaRepeticaoMs;
    tempoLimite = tempoLimiteMs;
}

void LimparCachePing()
{
    std::lock_guard<std::mutex> g(trava);
    ultimo = {};
    chaveUltimo.clear();
}

bool ExecutarPingServidor(std::int32_t Referencia, const std::string& BaseUrl, const std::string& Usuario,
                          const std::string& Senha, std::string& Mensagem, bool* CredenciaisRecusadas)
{
    if (CredenciaisRecusadas) *CredenciaisRecusadas = false;
    int limite;
    {
        // The lock ends before the request: its wait runs an event loop, and a handler there that
        // asked for the status on this thread would lock the same non-recursive mutex twice.
        std::lock_guard<std::mutex> g(trava);
        limite = tempoLimite;
    }
    qv::rest::TRestCliente cliente;
    cliente.BaseURL = BaseUrl;
    cliente.Usuario = Usuario;
    cliente.Senha = Senha;
    cliente.TempoConexao = limite;
    cliente.TempoLeitura = limite;
    // A status 500 then takes the Falhou exit below; a 503 goes on to the status tests.
    cliente.Erro500ComoFalha = true;
    qv::rest::TRestRequisicao req;
    req.Metodo = qv::rest::TMetodo::Post;
    req.Recurso = "PingOffline?databasecliente=" + std::to_string(Referencia);
    req.ComCorpo = true;
    req.Corpo = "{}";
    req.TipoConteudo = "application/json";
    req.TempoLimite = limite;
    qv::rest::TRestResposta r = cliente.Executar(req);
    if (r.Falhou) {
        Mensagem = r.TextoFalha;
        return false;
    }
    std::string texto = qv::trim(r.Corpo);
    std::string sem = texto;
    // The answer may come bare or as a JSON string: "OK" in quotes, four characters, becomes OK
    // and then matches ok. The size test keeps a lone quote from counting as both ends.
    if (sem.size() >= 2 && sem.front() == '"' && sem.back() == '"') sem = qv::trim(sem.substr(1, sem.size() - 2));
    if (r.Sucesso2xx() && minusculas(sem) == "ok") {
        Mensagem.clear();
        return true;
    }
    if (r.Status == 401 || r.Status == 403) {
        // The server answers, refusing who asks (a user deleted, a password changed, a session
        // ended): not a server that is down, so nothing goes on from the local copy.
        if (CredenciaisRecusadas) *CredenciaisRecusadas = true;
        Mensagem = !texto.empty() ? r.Corpo : "HTTP " + std::to_string(r.Status);
        return true;
    }
    // Even a 200 lands here when its body is not ok: the body becomes the message and the server
    // counts as offline. An empty 503 gives "HTTP 503".
    if (!texto.empty()) Mensagem = r.Corpo;
    else if (r.Status <= 0) Mensagem = "Servidor indisponivel.";
    else Mensagem = "HTTP " + std::to_string(r.Status);
    return false;
}

void VerificarStatusServidor(std::int32_t Referencia, const std::string& /*BaseUrl*/, const std::string& Usuario,
                             TServidorStatusResultado& Resultado, bool Forcar, const std::string& Senha)
{
    std::unique_lock<std::mutex> g(trava);
    // The target is always the "Rel" service; a given address has no effect.
    std::string alvo = DmPrincipal ? DmPrincipal->EnderecoServico("Rel") : std::string();
    TConfigG* cfg = GetConfig();
    std::string usuario, senha;
    // User and password are resolved separately, each from the argument, then the configuration,
    // then the service credentials.
    if (!qv::trim(Usuario).empty()) usuario = qv::trim(Usuario);
    else if (cfg && !emBranco(cfg->DataBase)) usuario = cfg->DataBase;
    else if (DmPrincipal) usuario = DmPrincipal->Config().UsuarioServico;
    if (!qv::trim(Senha).empty()) senha = qv::trim(Senha);
    else if (cfg && !emBranco(cfg->Token)) senha = cfg->Token;
    else if (DmPrincipal) senha = DmPrincipal->Config().SenhaServico;
    std::string chave = std::to_string(Referencia) + "|" + minusculas(qv::trim(alvo)) + "|" + minusculas(qv::trim(usuario));

    if (!Forcar && !chaveUltimo.empty() && chaveUltimo == chave && ultimo.UltimaVerificacao > 0) {
        // TDateTime counts days, so 0.00005 of a day is 4.32 seconds, still fresh under a life of
        // 5.
        double passados = (qv::now() - ultimo.UltimaVerificacao) * 86400.0;
        if (passados < vidaCache) {
            Resultado = ultimo;
            return;
        }
    }
    TServidorStatusResultado novo;
    novo.UltimaVerificacao = qv::now();
    if (Referencia > 0) {
        int pausa = pausaRepeticao;
        g.unlock();
        std::string msg;
        novo.Online = ExecutarPingServidor(Referencia, alvo, usuario, senha, msg, &novo.CredenciaisRecusadas);
        novo.Mensagem = msg;
        // Only a dropped connection is tried again; a time-out, "(12002)", is not, so a silent
        // server costs one time limit.
        if (!novo.Online && msg.find("12152") != std::string::npos) {
            std::this_thread::sleep_for(std::chrono::milliseconds(pausa));
            std::string msg2;
            novo.Online = ExecutarPingServidor(Referencia, alvo, usuario, senha, msg2, &novo.CredenciaisRecusadas);
            novo.Mensagem = novo.Online ? msg2 : msg + " | Repeticao: " + msg2;
        }
        // Stamped again so that the cache life counts from the end of the ping, not from its
        // start.
        novo.UltimaVerificacao = qv::now();
        g.lock();
    } else {
        novo.Mensagem = "RefCliente nao informado para verificar o servidor.";
    }
    chaveUltimo = chave;
    ultimo = novo;
    Resultado = novo;
}

void VerificarServidor(std::int32_t Referencia, bool Forcar, TServidorStatusResultado& Resultado)
{
    VerificarStatusServidor(Referencia, "", "", Resultado, Forcar, "");
}

bool ServidorOnline(std::int32_t Referencia, bool Forcar)
{
    TServidorStatusResultado r;
    VerificarServidor(Referencia, Forcar, r);
    return r.Online;
}

bool ServidorOnlineCom(std::int32_t Referencia, const std::string& BaseUrl, const std::string& Usuario, bool Forcar,
                       const std::string& Senha)
{
    TServidorStatusResultado r;
    VerificarStatusServidor(Referencia, BaseUrl, Usuario, r, Forcar, Senha);
    return r.Online;
}
