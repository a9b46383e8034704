// The server's answers to a cash session sent from the offline queue
// (fiscal/operations/offline/uRespostaFechamentoCaixa.cpp): the first byte picks the status and
// the server kind, the rest is the answer.
// Promise: nothing raises; an answer with a status outside 2xx is refused; the error text is
// never empty; a session key read is an integer above 0 or a UUID; a key read from an accepted
// answer has at most 11 characters.
#include "apoio_fuzz.h"

#include <cctype>
#include <string>

#include "uRespostaFechamentoCaixa.h"

namespace {

bool uuid(const std::string& t)
{
    if (t.size() != 36) return false;
    for (std::size_t i = 0; i < t.size(); ++i)
        if ((i == 8 || i == 13 || i == 18 || i == 23) ? t[i] != '-' : !std::isxdigit(static_cast<unsigned char>(t[i])))
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, std::size_t tamanho)
{
    if (tamanho < 1) return 0;
    const int status = (dados[0] & 0x7f) < 64 ? 200 : 100 + (dados[0] & 0x7f) * 4;
    const bool node = dados[0] & 0x80;
    const std::string resposta(fuzz::Texto(dados + 1, tamanho - 1));
    try {
        const bool recusada = qv::fechamento::RespostaRecusada(status, resposta, node);
        fuzz::Exigir(recusada || (status >= 200 && status <= 299), "status de falha aceito");
        fuzz::Exigir(!qv::fechamento::ErroServidor(resposta).empty(), "erro sem texto");
        const std::string chave = qv::fechamento::ReferenciaServidor(resposta);
        fuzz::Exigir(chave.empty() || qv::fechamento::inteiro(chave) > 0 || uuid(chave), "chave que não é número nem UUID");
        std::int64_t referencia = 0;
        std::string mensagem;
        qv::fechamento::LerAceite(resposta, node, referencia, mensagem);
        fuzz::Exigir(referencia > -10000000000LL && referencia < 100000000000LL, "referência além de 11 caracteres");
        fuzz::Exigir(!node || referencia == 0, "referência lida de um servidor de chaves próprias");
    } catch (const std::exception& e) {
        fuzz::ExcecaoInesperada(e);
    }
    return 0;
}
