// The installer's unpacking of the real payload (the zip the build carries inside
// Instalador_Quorvel: both programs), staged and swapped in as the installer does it, against
// `unzip -q` of the same archive into an empty folder (the floor). Both run alternately in each
// iteration; reports milliseconds of each and ratio_vs_unzip (goal: at most 1.5).
#include "uExtracaoInstalacao.h"
#include "bench_rapido.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

#ifndef QUORVEL_PACOTE_INSTALADOR
#define QUORVEL_PACOTE_INSTALADOR ""
#endif

namespace fs = std::filesystem;

namespace {

bool unzip(const fs::path& archive, const fs::path& folder)
{
    std::string a = archive.string(), d = folder.string();
    char prog[] = "unzip", q[] = "-q", o[] = "-o", dd[] = "-d";
    char* argv[] = {prog, q, o, a.data(), dd, d.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "unzip", nullptr, nullptr, argv, environ) != 0) return false;
    int status = 0;
    if (::waitpid(pid, &status, 0) < 0) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void BM_InstaladorContraUnzip(benchmark::State& state)
{
    const fs::path pacote = QUORVEL_PACOTE_INSTALADOR;
    if (!fs::exists(pacote)) {
        state.SkipWithError("payload not built (build the target Instalador_Quorvel_pacote)");
        return;
    }
    const fs::path raiz = fs::temp_directory_path() / ("bench_installer_unpack_" + std::to_string(::getpid()));
    const fs::path instalacao = raiz / "instalacao";
    const fs::path destinoUnzip = raiz / "unzip";
    fs::create_directories(instalacao);
    using relogio = std::chrono::steady_clock;
    double nosso = 0, referencia = 0;
    for (auto _ : state) {
        // The installer replaces the previous iteration's installation, as a second run does.
        auto t0 = relogio::now();
        TExtracaoInstalacao::Extrair(pacote, instalacao, std::uint64_t(4) << 30);
        auto t1 = relogio::now();
        fs::remove_all(destinoUnzip);
        fs::create_directories(destinoUnzip);
        auto t2 = relogio::now();
        if (!unzip(pacote, destinoUnzip)) {
            state.SkipWithError("unzip is not available");
            break;
        }
        auto t3 = relogio::now();
        const double a = std::chrono::duration<double>(t1 - t0).count();
        nosso += a;
        referencia += std::chrono::duration<double>(t3 - t2).count();
        state.SetIterationTime(a);
    }
    if (state.iterations() > 0 && referencia > 0) {
        state.counters["ms_instalador"] = 1000 * nosso / static_cast<double>(state.iterations());
        state.counters["ms_unzip"] = 1000 * referencia / static_cast<double>(state.iterations());
        state.counters["ratio_vs_unzip"] = nosso / referencia;
    }
    fs::remove_all(raiz);
}
BENCHMARK(BM_InstaladorContraUnzip)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(TempoMinimo(2.0));

} // namespace

BENCHMARK_MAIN();
