/*
 * Turns a server's HTTP answer into a positive key or a text saying why there is none, by trying
 * the key first and then looking for a message in the JSON, the raw body and finally the status or
 * transport error.
 */
#include "uTextoRespostaEnvio.h"

#include <nlohmann/json.hpp>

#include "json_limits.h"
#include "text.h"
#include "uRespostaServidor.h"

std::string TextoRespostaEnvio(const TRespostaHttp& r)
{
    const std::string semResposta = r.Erro.empty() ? "HTTP " + std::to_string(r.Status) : r.Erro;
    nlohmann::json j = qv::parseJsonOrDiscarded(r.Conteudo);
    if (!j.is_discarded()) {
        std::string mensagem;
        bool achada = false;
        if (j.is_object())
            for (const char* m : {"error", "erro"})
                if (auto it = j.find(m); it != j.end() && it->is_string()) {
                    mensagem = it->get<std::string>();
                    achada = true;
                    break;
                }
        if (!achada && j.is_string()) {
            mensagem = j.get<std::string>();
            achada = true;
        }
        // A blank message says nothing: the status (or the transport's error) is kept instead.
        if (achada) return qv::trim(mensagem).empty() ? semResposta : mensagem;
    }
    // Valid JSON without a message also ends here: a 500 answering {"code":7} returns that body
    // unchanged.
    if (!qv::trim(r.Conteudo).empty()) return r.Conteudo;
    return semResposta;
}

std::int32_t ChaveRespostaEnvio(const TRespostaHttp& r, std::string& motivo)
{
    std::int32_t chave = 0;
    try {
        // The refusal test runs before the key is read, so any status but 200, or a refused
        // answer, leaves chave at 0 and takes the text path below.
        if (r.Status == 200 && !qv::resposta::RespostaRecusada(r.Conteudo)) chave = qv::resposta::ChaveInclusao(r.Conteudo);
    } catch (const qv::resposta::EChaveForaDoIntervalo& e) {
        // Never stored as the server key: the caller keeps the row waiting with the reason.
        motivo = e.what();
        return 0;
    }
    if (chave <= 0) motivo = TextoRespostaEnvio(r);
    return chave > 0 ? chave : 0;
}
