// EFD-Contribuições import and write: a 1,000,000-line file (C100/C170 families) read back into
// the record tree and written again, against reading and writing the same bytes unchanged (the
// floor). Two ways: the whole file imported then written (Importar + SaveFileTXT), and the
// streamed merge of a head office alone (blocks written in instalments as they are read).
// Reports MB/s, the ratio to the floor, and the peak resident memory of each run.
#include "bench_efd_arquivo.h"
#include "bench_rapido.h"
#include "efd_unificar.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const int kDocumentos = Tamanho(100000, 1000);  // each C100 with 9 C170: 1,000,000 lines

fs::path pasta()
{
    static fs::path p = [] {
        fs::path q = fs::temp_directory_path() / ("bench_efd_import_" + std::to_string(::getpid()));
        fs::create_directories(q);
        return q;
    }();
    return p;
}

// The input file, written once per process.
const std::string& entrada()
{
    static std::string nome = [] {
        fs::path p = pasta() / "entrada.txt";
        EscreverArquivoEfdBench(p, "11222333000181", "LOJA", kDocumentos);
        return p.string();
    }();
    return nome;
}

std::uint64_t tamanho() { return fs::file_size(entrada()); }

// Peak resident memory since the last reset (kB), from /proc.
long picoKb()
{
    std::ifstream f("/proc/self/status");
    std::string l;
    while (std::getline(f, l))
        if (l.rfind("VmHWM:", 0) == 0)
            return std::stol(l.substr(6));
    return 0;
}

void zerarPico() { std::ofstream("/proc/self/clear_refs") << "5"; }

double mbPorSegundo(benchmark::State& state)
{
    return double(tamanho()) * double(state.iterations()) / (1024.0 * 1024.0);
}

double g_piso = 0;  // seconds per iteration of the floor, for the ratio

void BM_Piso_CopiaDeBytes(benchmark::State& state)
{
    const std::string saida = (pasta() / "copia.txt").string();
    std::vector<char> buf(1 << 20);
    zerarPico();
    for (auto _ : state) {
        std::FILE* in = std::fopen(entrada().c_str(), "rb");
        std::FILE* out = std::fopen(saida.c_str(), "wb");
        std::size_t n;
        while ((n = std::fread(buf.data(), 1, buf.size(), in)) > 0)
            std::fwrite(buf.data(), 1, n, out);
        std::fclose(in);
        std::fclose(out);
    }
    state.counters["MB/s"] = benchmark::Counter(mbPorSegundo(state), benchmark::Counter::kIsRate);
    state.counters["pico_MB"] = double(picoKb()) / 1024.0;
}

void BM_ImportarEGravar_ArvoreInteira(benchmark::State& state)
{
    const std::string saida = (pasta() / "inteira.txt").string();
    zerarPico();
    for (auto _ : state) {
        TFscSPEDPisCofins sped;
        TFscSpedPCImportar imp;
        imp.FscSpedPisCofins = &sped;
        imp.Arquivo = entrada();
        imp.Importar();
        sped.SetDT_INI(sped.Bloco_0.Registro0000->DT_INI);
        sped.SetDT_FIN(sped.Bloco_0.Registro0000->DT_FIN);
        sped.SetArquivo(saida);
        sped.SaveFileTXT();
    }
    state.counters["MB/s"] = benchmark::Counter(mbPorSegundo(state), benchmark::Counter::kIsRate);
    state.counters["pico_MB"] = double(picoKb()) / 1024.0;
}

void BM_ImportarEGravar_Unificacao(benchmark::State& state)
{
    const std::string saida = (pasta() / "unificado.txt").string();
    zerarPico();
    for (auto _ : state) {
        TUnificarSpedContribuicoes u;
        u.CarregarMatriz(entrada());
        u.Gerar(saida);
    }
    state.counters["MB/s"] = benchmark::Counter(mbPorSegundo(state), benchmark::Counter::kIsRate);
    state.counters["pico_MB"] = double(picoKb()) / 1024.0;
}

// The ratios are measured in one run: the floor, then each way, timed the same way.
void BM_Razao(benchmark::State& state)
{
    auto medir = [](auto&& f) {
        auto t0 = std::chrono::steady_clock::now();
        f();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    };
    double piso = 0, inteira = 0, unificada = 0;
    for (auto _ : state) {
        piso = medir([] {
            std::vector<char> buf(1 << 20);
            std::FILE* in = std::fopen(entrada().c_str(), "rb");
            std::FILE* out = std::fopen((pasta() / "copia.txt").c_str(), "wb");
            std::size_t n;
            while ((n = std::fread(buf.data(), 1, buf.size(), in)) > 0)
                std::fwrite(buf.data(), 1, n, out);
            std::fclose(in);
            std::fclose(out);
        });
        inteira = medir([] {
            TFscSPEDPisCofins sped;
            TFscSpedPCImportar imp;
            imp.FscSpedPisCofins = &sped;
            imp.Arquivo = entrada();
            imp.Importar();
            sped.SetDT_INI(sped.Bloco_0.Registro0000->DT_INI);
            sped.SetDT_FIN(sped.Bloco_0.Registro0000->DT_FIN);
            sped.SetArquivo((pasta() / "inteira.txt").string());
            sped.SaveFileTXT();
        });
        unificada = medir([] {
            TUnificarSpedContribuicoes u;
            u.CarregarMatriz(entrada());
            u.Gerar((pasta() / "unificado.txt").string());
        });
    }
    g_piso = piso;
    state.counters["inteira_x_piso"] = inteira / piso;
    state.counters["unificacao_x_piso"] = unificada / piso;
}

} // namespace

BENCHMARK(BM_Piso_CopiaDeBytes)->Unit(benchmark::kMillisecond)->Iterations(Iteracoes(3));
BENCHMARK(BM_ImportarEGravar_Unificacao)->Unit(benchmark::kMillisecond)->Iterations(Iteracoes(1));
BENCHMARK(BM_ImportarEGravar_ArvoreInteira)->Unit(benchmark::kMillisecond)->Iterations(Iteracoes(1));
BENCHMARK(BM_Razao)->Unit(benchmark::kMillisecond)->Iterations(Iteracoes(1));

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    entrada();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    fs::remove_all(pasta(), ec);
    return 0;
}
