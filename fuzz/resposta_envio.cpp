// The text the offline senders keep for a server answer that was not a key (TextoRespostaEnvio),
// and the key they take from it (ChaveRespostaEnvio): the first byte is the status class, the
// rest the body.
// Promise: never raises; never blank; the error member of an answer object (or the string
// answered) is the text unless it is blank, and any other body is kept as it came; a key is
// positive and taken from a 200 only, and no key always comes with its reason.
#include "apoio_fuzz.h"

#include <nlohmann/json.hpp>

#include "json_limits.h"
#include "text.h"
#include "uTextoRespostaEnvio.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, std::size_t tamanho)
{
    if (tamanho < 1) return 0;
    TRespostaHttp r;
    r.Status = (dados[0] % 7) * 100 + dados[0] % 10;   // 0 (no answer), 1xx ... 6xx
    r.Conteudo = std::string(fuzz::Texto(dados + 1, tamanho - 1));
    if (dados[0] & 0x80) r.Erro = "Conexão recusada";
    std::string texto;
    try {
        texto = TextoRespostaEnvio(r);
    } catch (const std::exception& e) {
        fuzz::ExcecaoInesperada(e);
    }
    fuzz::Exigir(!qv::trim(texto).empty(), "texto em branco");
    std::string motivo;
    std::int32_t chave = 0;
    try {
        chave = ChaveRespostaEnvio(r, motivo);
    } catch (const std::exception& e) {
        fuzz::ExcecaoInesperada(e);
    }
    fuzz::Exigir(chave >= 0 && (chave == 0 || r.Status == 200), "chave de uma resposta recusada");
    fuzz::Exigir(chave > 0 || !qv::trim(motivo).empty(), "sem chave e sem motivo");
    const nlohmann::json j = qv::parseJsonOrDiscarded(r.Conteudo);
    bool mensagem = false;
    if (!j.is_discarded() && j.is_object())
        for (const char* m : {"error", "erro"})
            if (auto it = j.find(m); it != j.end() && it->is_string()) {
                fuzz::Exigir(qv::trim(it->get<std::string>()).empty() || texto == it->get<std::string>(),
                             "mensagem de erro trocada");
                mensagem = true;
                break;
            }
    if (mensagem) return 0;
    if (!j.is_discarded() && j.is_string())
        fuzz::Exigir(qv::trim(j.get<std::string>()).empty() || texto == j.get<std::string>(), "texto respondido trocado");
    else if (!qv::trim(r.Conteudo).empty()) fuzz::Exigir(texto == r.Conteudo, "corpo trocado");
    return 0;
}
