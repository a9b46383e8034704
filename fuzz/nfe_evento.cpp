// NF-e events: TEventoNFe.LerXMLFromString and its reader.
// Promise: never throws; one event appended per call; true only for a whole event of the
// NF-e family (with its key when the text holds the event itself), false always with a reason.
#include "apoio_fuzz.h"

#include <FscNFeEvento.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, std::size_t tamanho)
{
    std::string texto(fuzz::Texto(dados, tamanho));
    try {
        nfe::TRetEventoNFe leitor;
        leitor.XmlRetorno = texto;
        bool ok = leitor.LerXml();
        fuzz::Exigir(ok == leitor.Erro.empty(), "resultado e mensagem de erro não combinam");
        if (ok && !leitor.InfEvento.id.empty())
            fuzz::Exigir(!leitor.InfEvento.chNFe.empty(), "evento lido por inteiro sem chave");

        nfe::TEventoNFe container;
        fuzz::Exigir(container.LerXMLFromString(texto) == ok, "o contêiner e o leitor respondem diferente");
        fuzz::Exigir(container.Evento().Count() == 1, "cada leitura acrescenta um evento");
    } catch (const std::exception& e) {
        fuzz::ExcecaoInesperada(e);
    }
    return 0;
}
