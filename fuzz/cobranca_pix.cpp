// The PIX charge's outside input: the server's answer to the reversal check and the terminal's
// journal text.
// Promise: the reversal check never raises and gives either a warning, a failure text or
// neither; the journal reader gives a key and cents within 1..9999999, or raises
// std::runtime_error.
#include "apoio_fuzz.h"

#include <uLeitoresPix.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, std::size_t tamanho)
{
    const std::string texto(fuzz::Texto(dados, tamanho));
    std::string erro;
    const std::string aviso = AvaliarAvisoEstornoRoravIdero(7, texto, erro);
    fuzz::Exigir(aviso.empty() || erro.empty(), "aviso e falha ao mesmo tempo");

    try {
        const TDiarioRoravIdero d = LerTextoDiarioRoravIdero(texto);
        fuzz::Exigir(!d.Chave.empty() && d.Centavos >= 1 && d.Centavos <= 9999999, "diario fora das regras aceito");
    } catch (const std::runtime_error&) {
    } catch (const std::exception& e) {
        fuzz::ExcecaoInesperada(e);
    }
    return 0;
}
