// City selections of the NFS-e component against one parse of the services table: 100 selections
// on a full-size synthetic table (5,571 cities made here) cost a fraction of one parse, since the
// component parses the table once and a selection is look-ups (target 0.1 or less).
#include <benchmark/benchmark.h>

#include <atomic_file.h>
#include <paths.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "FscNFSeX.h"
#include "RegistroProvedores.h"

namespace {

std::string tabelaSintetica()
{
    std::string t = "; synthetic services table\r\n[PadraoNacional]\r\nVersao=1.01\r\n"
                    "ProRecepcionar=https://nacional.exemplo/dps\r\nProLinkURL=https://nacional.exemplo/link\r\n";
    for (int i = 0; i < 5571; ++i) {
        std::string c = std::to_string(1100000 + i * 7);
        t += "[" + c + "]\r\nNome=Cidade " + c + "\r\nUF=SP\r\nProvedor=PadraoNacional\r\n"
             "ProRecepcionar=https://cidade" + c + ".exemplo/ws\r\nHomRecepcionar=https://h" + c + ".exemplo/ws\r\n"
             "ProLinkURL=https://cidade" + c + ".exemplo/link\r\n";
    }
    return t;
}

void BM_RazaoSelecoesSobreUmaAnalise(benchmark::State& state)
{
    qv::paths::ScopedPlacesOverride lugares;
    std::filesystem::create_directories(lugares.places().data);
    const std::string texto = tabelaSintetica();
    qv::writeFileAtomically(lugares.places().data / "FscNFSeXServicos.ini", texto);
    nfse::RegistrarProvedoresNFSe();
    std::vector<std::string> linhas;
    for (std::size_t i = 0, f; i < texto.size(); i = f + 2) {
        f = texto.find("\r\n", i);
        linhas.push_back(texto.substr(i, f - i));
    }

    nfse::TFscNFSeX componente;
    componente.Configuracoes().Geral().SetCodigoMunicipio(1100000);   // the one parse of the component
    double tAnalise = 0, tSelecoes = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(nfse::TTabelaServicosNFSe::Analisar(linhas));
        auto t1 = std::chrono::steady_clock::now();
        for (int i = 0; i < 100; ++i) componente.Configuracoes().Geral().SetCodigoMunicipio(1100000 + (i * 37 % 5571) * 7);
        auto t2 = std::chrono::steady_clock::now();
        tAnalise += std::chrono::duration<double>(t1 - t0).count();
        tSelecoes += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["ratio_vs_parse"] = tAnalise > 0 ? tSelecoes / tAnalise : 0;
    state.counters["parse_ms"] = tAnalise * 1000 / static_cast<double>(state.iterations());
    state.counters["selections_ms"] = tSelecoes * 1000 / static_cast<double>(state.iterations());
}

} // namespace

BENCHMARK(BM_RazaoSelecoesSobreUmaAnalise)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
