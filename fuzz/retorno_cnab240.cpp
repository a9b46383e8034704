// The stand-in server's reader of bank return files in the 240-position layout (behind
// "CarregarRetornoBoletoFSC").
// Promise: a file is read into titles (each with a nosso número of digits, empty for a detail
// that names no title, a movement code of two digits or capital letters, at most five motives
// of two characters, and amounts that are not negative) or refused with CnabError; no other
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
                                     CnabAccount{"033", "4567", "11111111", "1111111"},
                                     CnabAccount{"041", "1102", "56789", "12345"}}) {
        try {
            for (const CnabTitle& t : readCnab240Return(texto, conta)) {
                fuzz::Exigir(std::all_of(t.ourNumber.begin(), t.ourNumber.end(), [](char c) { return c >= '0' && c <= '9'; }),
                             "nosso número com letras");
                fuzz::Exigir(t.value >= Currency() && t.paid >= Currency() && t.fee >= Currency(), "valor negativo");
                fuzz::Exigir(t.movement.size() == 2 && std::all_of(t.movement.begin(), t.movement.end(), [](char c) {
                                 return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z');
                             }),
                             "código de movimento fora do alfabeto dos bancos");
                fuzz::Exigir(t.motives.size() <= 10, "motivos além do campo");
                fuzz::Exigir(t.creditDate.empty() || t.creditDate.size() == 10, "data do crédito malformada");
            }
        } catch (const CnabError&) {
        } catch (const std::exception& e) {
            fuzz::ExcecaoInesperada(e);
        }
    }
    return 0;
}
