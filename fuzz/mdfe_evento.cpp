// MDF-e events: TEventoMDFe.LerXMLFromString and its reader.
// Promise: never throws; one event appended per call; true only for a whole event of the
// MDF-e family (with its key when the text holds the event itself), false always with a reason.
#include "apoio_fuzz.h"

#include <FscMDFeEvento.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, std::size_t tamanho)
{
    std::string texto(fuzz::Texto(dados, tamanho));
    mdfe::TRetEventoMDFe leitor;
    leitor.XmlRetorno = texto;
    bool ok = leitor.LerXml();
    fuzz::Exigir(ok == leitor.Erro.empty(), "resultado e mensagem de erro não combinam");
    if (ok && !leitor.InfEvento.Id.empty())
        fuzz::Exigir(!leitor.InfEvento.chMDFe.empty(), "evento lido por inteiro sem chave");

    mdfe::TEventoMDFe container;
    fuzz::Exigir(container.LerXMLFromString(texto) == ok, "o contêiner e o leitor respondem diferente");
    fuzz::Exigir(container.Evento.Count() == 1, "cada leitura acrescenta um evento");
    return 0;
}
