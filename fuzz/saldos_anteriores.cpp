// The balances a month's files start from: the ones typed on the request screens for the shop's
// first month, and the ones read back from a previous month's SPED Fiscal or EFD-Contribuições.
// Promise: any text gives balances of no negative amount or a refusal (never another exception),
// credits of a type from 101 to 999 and a month of six digits.
#include "apoio_fuzz.h"

#include <efd_balances.h>
#include <month_source.h>
#include <opening_balances.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, std::size_t tamanho)
{
    const std::string texto(fuzz::Texto(dados, tamanho));
    using namespace qv::server::taxfiles;
    try {
        const CarriedBalances b = typedBalances(texto, texto, texto, texto);
        fuzz::Exigir(b.icms >= Currency() && b.ipi >= Currency(), "saldo digitado negativo");
        for (const auto& [uf, v] : b.st)
            fuzz::Exigir(uf.size() == 2 && v > Currency(), "saldo de ST sem UF ou sem valor");
    } catch (const Refusal&) {
    } catch (const std::exception& e) {
        fuzz::ExcecaoInesperada(e);
    }
    try {
        const CarriedCredits c = typedCredits(texto, texto);
        for (const auto* lista : {&c.pis, &c.cofins})
            for (const CarriedCredit& k : *lista)
                fuzz::Exigir(k.code >= 101 && k.code <= 999 && k.period.size() == 6 && k.available > Currency(),
                             "crédito digitado fora do formato");
    } catch (const Refusal&) {
    } catch (const std::exception& e) {
        fuzz::ExcecaoInesperada(e);
    }
    try {
        carriedBalancesOf(texto, "31012024");
        carriedCreditsOf(texto, "31012024");
    } catch (const std::exception& e) {
        fuzz::ExcecaoInesperada(e);
    }
    return 0;
}
