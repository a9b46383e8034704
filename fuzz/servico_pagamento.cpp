// The payment service's answer as the PIX charge screen reads it (finance/charges/uLeitoresPix.cpp,
// RespostaServicoRoravIdero): the first byte picks the status and the action, the next byte the
// length of the Retry-After header, then that header, then the body.
// Promise: never raises; a 2xx body is given as it came; any other answer becomes one JSON object
// with an "erro" object, repeated (with a wait of 0 or more seconds) only for 429 and 5xx unless
// it is the service's own error object.
#include "apoio_fuzz.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "json_limits.h"
#include "uLeitoresPix.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, std::size_t tamanho)
{
    if (tamanho < 2) return 0;
    static const int kStatus[] = {200, 201, 204, 400, 401, 403, 404, 409, 422, 429, 500, 502, 503, 504, 302, 100};
    const int status = kStatus[dados[0] % 16];
    const bool configuracao = dados[0] & 0x80;
    const std::size_t n = std::min<std::size_t>(dados[1] % 16, tamanho - 2);
    const std::string retry(fuzz::Texto(dados + 2, n));
    const std::string corpo(fuzz::Texto(dados + 2 + n, tamanho - 2 - n));
    std::string r;
    try {
        r = RespostaServicoRoravIdero(status, corpo, retry, configuracao);
    } catch (const std::exception& e) {
        fuzz::ExcecaoInesperada(e);
    }
    if (status >= 200 && status <= 299) {
        fuzz::Exigir(r == corpo, "resposta aceita trocada");
        return 0;
    }
    const nlohmann::json j = qv::parseJsonOrDiscarded(r);
    fuzz::Exigir(j.is_object() && j.size() == 1 && j.contains("erro") && j["erro"].is_object(), "recusa sem objeto de erro");
    const nlohmann::json& e = j["erro"];
    const nlohmann::json recebido = qv::parseJsonOrDiscarded(corpo);
    const bool doServico = recebido.is_object() && recebido.contains("erro") && recebido["erro"].is_object();
    if (!doServico) {
        fuzz::Exigir(e.value("codigo", "") == "SERVIDOR_HTTP_" + std::to_string(status), "código sem o status");
        fuzz::Exigir(e.value("repetir", false) == (status == 429 || status >= 500), "repetição fora de 429 e 5xx");
        fuzz::Exigir(e.value("retryAfter", -1) >= 0, "espera negativa");
        fuzz::Exigir(!e.value("mensagem", std::string()).empty(), "recusa sem mensagem");
    }
    return 0;
}
