// NF-e number-range voidings: TinutDFe.LerXMLFromString and its reader TRetInutDFe.
// Promise: never throws; true exactly when the reader reports no error; a failed read leaves
// nothing of an earlier voiding behind (no Id, no protocol), so nothing stale is printed.
#include "apoio_fuzz.h"

#include <FscNFeInutilizacao.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, std::size_t tamanho)
{
    std::string texto(fuzz::Texto(dados, tamanho));
    try {
        nfe::TRetInutDFe leitor;
        leitor.XmlRetorno = texto;
        const bool ok = leitor.LerXml();
        fuzz::Exigir(ok == leitor.Erro.empty(), "resultado e mensagem de erro não combinam");

        nfe::TinutDFe inut;
        inut.ID = "ID-anterior";
        inut.RetInutDFe.nProt = "anterior";
        fuzz::Exigir(inut.LerXMLFromString(texto) == ok, "o registro e o leitor respondem diferente");
        if (ok) {
            fuzz::Exigir(inut.ID == leitor.Id && inut.RetInutDFe.nProt == leitor.nProt, "o registro não guardou a leitura");
        } else {
            fuzz::Exigir(inut.ID.empty() && inut.RetInutDFe.nProt.empty(), "uma leitura falha deixou a inutilização anterior");
        }
    } catch (const std::exception& e) {
        fuzz::ExcecaoInesperada(e);
    }
    return 0;
}
