// The merge screen's "Gerar Sped Contribuições Unificado" on a head office and two branches of
// 100,000 lines each, against TUnificarSpedContribuicoes::Gerar alone on the same files, measured
// in the same run (target: the screen at most 1.1 times the merge alone; the screen adds the
// overlay and its progress text).
#include <QApplication>
#include "bench_rapido.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench_efd_arquivo.h"
#include "efd_unificar.h"
#include "uExibirMensagem.h"
#include "uFrmUnificarSped.h"

namespace fs = std::filesystem;

namespace {

// Writes three input files once, then in each iteration merges them first through the class and
// then through the screen's own click handlers. Loading is left out of both measurements: medir
// wraps only Gerar on one side and only the save click on the other. Inputs and outputs share one
// temporary folder, which main deletes at the end.
const int kDocumentos = Tamanho(10000, 100);  // each C100 with 9 C170: 100,000 lines per file

// The static initialiser creates the folder on the first call; later calls return the same path.
fs::path pasta()
{
    static fs::path p = [] {
        fs::path q = fs::temp_directory_path() / ("bench_unificar_tela_" + std::to_string(::getpid()));
        fs::create_directories(q);
        return q;
    }();
    return p;
}

std::string arquivo(const char* nome, const char* cnpj, const char* estab)
{
    const fs::path p = pasta() / nome;
    EscreverArquivoEfdBench(p, cnpj, estab, kDocumentos);
    return p.string();
}

// Constructing the struct writes the files. The three CNPJs share their first eight digits,
// 11222333, as those of a head office and its branches do.
struct Arquivos {
    std::string matriz = arquivo("matriz.txt", "11222333000181", "MAT");
    std::string filial1 = arquivo("filial1.txt", "11222333000262", "FIL1");
    std::string filial2 = arquivo("filial2.txt", "11222333000343", "FIL2");
};

const Arquivos& arquivos()
{
    static Arquivos a;
    return a;
}

double medir(const std::function<void()>& f)
{
    auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_Razao_TelaXClasse(benchmark::State& state)
{
    auto presenter = std::make_shared<TApresentadorGravador>();
    TApresentadorNoEscopo escopo{presenter};
    const Arquivos& a = arquivos();
    double tela = 0, classe = 0;
    for (auto _ : state) {
        {
            // The block destroys the class's loaded data before the screen loads the same files.
            TUnificarSpedContribuicoes u;
            u.CarregarMatriz(a.matriz);
            u.CarregarFilial(a.filial1);
            u.CarregarFilial(a.filial2);
            classe += medir([&] { u.Gerar((pasta() / "classe.txt").string()); });
        }
        TfrmUnificarSped frm;
        // The order must match the clicks below: head office, two branches, then the output path
        // for the save. Once the list is used up the hook returns an empty string.
        std::vector<std::string> escolhas = {a.matriz, a.filial1, a.filial2, (pasta() / "tela.txt").string()};
        std::size_t proxima = 0;
        // The hook is a static member and captures this iteration's list and index by reference,
        // so it is set again each time round.
        TfrmUnificarSped::EscolherArquivo = [&](QWidget*, bool) {
            return proxima < escolhas.size() ? QString::fromStdString(escolhas[proxima++]) : QString();
        };
        frm.btnBuscarSpedClick();
        frm.lblbtnCarregarFilialClick();
        frm.lblbtnCarregarFilialClick();
        tela += medir([&] { frm.lblbtnGravarClick(); });
    }
    state.counters["tela_s"] = tela / double(state.iterations());
    state.counters["classe_s"] = classe / double(state.iterations());
    state.counters["tela_x_classe"] = tela / classe;
}

} // namespace

// The library's own time per iteration also covers the loads, so the comparison is to be read from
// the counters.
BENCHMARK(BM_Razao_TelaXClasse)->Unit(benchmark::kMillisecond)->Iterations(Iteracoes(3));

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Writes the inputs before the benchmark starts; otherwise the first call would do it inside
    // the benchmark function.
    arquivos();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    // The error_code overload does not throw, so a folder that cannot be deleted leaves the exit
    // code at 0.
    fs::remove_all(pasta(), ec);
    return 0;
}
