// The balances a month's files start from: the ones typed on the request screens for the shop's
// first month, and the ones read back from a previous month's SPED Fiscal or EFD-Contribuições.
// Promise: any text gives balances of no negative amount or a refusal (never another exception),
// credits of a type from 101 to 999 and a month of six digits; a previous SPED Fiscal read back
// gives no negative balance and none of a state without its two letters, reads the same as the
// month's latest file, and never throws.
#include "apoio_fuzz.h"

#include <filesystem>
#include <fstream>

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
        // The previous SPED Fiscal read through its records' generated readers: what it carries
        // is never negative and each state's balance names a state; the same text found as the
        // month's latest file reads the same.
        const auto lido = carriedBalancesOf(texto, "31012024");
        if (lido) {
            fuzz::Exigir(lido->icms >= Currency() && lido->ipi >= Currency(), "saldo lido negativo");
            for (const auto& [uf, v] : lido->st)
                fuzz::Exigir(uf.size() == 2 && v > Currency(), "saldo de ST lido sem UF ou sem valor");
            for (const auto& [uf, v] : lido->difal)
                fuzz::Exigir(uf.size() == 2 && v.difal >= Currency() && v.fcp >= Currency() &&
                                 (v.difal > Currency() || v.fcp > Currency()),
                             "saldo de DIFAL lido sem UF, negativo ou sem valor");
        }
        const std::filesystem::path pasta = fuzz::Pasta().Raiz() / "anteriores";
        std::filesystem::create_directories(pasta);
        std::ofstream(pasta / "SPED_janeiro.txt", std::ios::binary | std::ios::trunc) << texto;
        const PreviousFile<CarriedBalances> anterior = previousBalances(pasta, "SPED_", "2024-02-01");
        if (!anterior.file.empty())
            fuzz::Exigir(anterior.value.has_value() == lido.has_value() &&
                             (!lido || (anterior.value->icms == lido->icms && anterior.value->st == lido->st)),
                         "o arquivo do mês anterior não se lê como o seu texto");
        carriedCreditsOf(texto, "31012024");
    } catch (const std::exception& e) {
        fuzz::ExcecaoInesperada(e);
    }
    return 0;
}
