// The stand-in server's reader of bank return files in the 240-position layout (behind
// "CarregarRetornoBoletoFSC").
// Promise: a file is read into titles (each with a nosso número of digits, empty for a detail
// that names no title, and amounts that are not negative) or refused with CnabError; no other
// exception.
#include "apoio_fuzz.h"

#include <cnab_return.h>

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, std::size_t tamanho)
{
    using namespace qv::server;
    const std::string texto(fuzz::Texto(dados, tamanho));
    for (const CnabAccount& conta : {CnabAccount{}, CnabAccount{"001", "1234", "56789", "1234567"},
                                     CnabAccount{"033", "3456", "13001234", "7654321"},
                                     CnabAccount{"033", "4567", "11111111", "1111111"}}) {
        try {
            for (const CnabTitle& t : readCnab240Return(texto, conta)) {
                fuzz::Exigir(std::all_of(t.ourNumber.begin(), t.ourNumber.end(), [](char c) { return c >= '0' && c <= '9'; }),
                             "nosso número com letras");
                fuzz::Exigir(t.value >= Currency() && t.paid >= Currency() && t.fee >= Currency(), "valor negativo");
            }
        } catch (const CnabError&) {
        } catch (const std::exception& e) {
            fuzz::ExcecaoInesperada(e);
        }
    }
    return 0;
}
