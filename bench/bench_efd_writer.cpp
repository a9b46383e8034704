// EFD-Contribuições writer: 1,000,000 lines of the C100/C170 family written in instalments,
// against writing the same bytes with one buffered write (the floor). Reports MB/s of both,
// the ratio, and the peak resident memory of the process.
#include "efd_sped_pis_cofins.h"
#include "bench_rapido.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// Builds a file of documents and items through the record classes, then compares its speed with a
// raw write of the finished bytes. escreverArquivo sets up the period and the opening records,
// adds documents and has block C written after each instalment. BM_EscritorEfd times that call,
// reads the peak memory, and only then loads the file to measure the floor. The order matters,
// because the floor copies the bytes of the file just written.
const int kDocumentos = Tamanho(100000, 1000);   // each C100 with 9 C170: 1,000,000 family lines
// With its C100, a document makes 10 lines, the factor used for the linhas counter.
constexpr int kItens = 9;
// 100000 documents mean 200 instalments.
constexpr int kParcela = 500;          // documents added between two writes

// The process id keeps runs that go on at the same time apart. An existing folder is no error.
fs::path pasta()
{
    fs::path p = fs::temp_directory_path() / ("bench_efd_" + std::to_string(::getpid()));
    fs::create_directories(p);
    return p;
}

void escreverArquivo(const fs::path& destino)
{
    TFscSPEDPisCofins sped;
    sped.SetArquivo(destino.string());
    sped.SetDT_INI(qv::encodeDate(2024, 3, 1));
    sped.SetDT_FIN(qv::encodeDate(2024, 3, 31));
    auto* r0000 = sped.Bloco_0.Registro0000New();
    r0000->COD_VER = vlVersao320;
    r0000->NOME = "Loja";
    r0000->CNPJ = "11222333000181";
    r0000->UF = "SP";
    r0000->COD_MUN = 3550308;
    sped.IniciaGeracao();
    sped.Bloco_C.RegistroC001New()->IND_MOV = imComDados;
    sped.Bloco_C.RegistroC010New()->CNPJ = "11222333000181";
    for (int d = 0; d < kDocumentos; ++d) {
        // The New calls take no parent, so their order alone says which document an item belongs
        // to: a C100 first, then its nine C170.
        auto* c100 = sped.Bloco_C.RegistroC100New();
        c100->COD_MOD = "55";
        c100->NUM_DOC = std::to_string(d + 1);
        // The remainder keeps the day between 1 and 28, valid in March.
        c100->DT_DOC = qv::encodeDate(2024, 3, 1 + d % 28);
        c100->VL_DOC = Currency::fromDouble(123.45 + d % 100);
        for (int i = 0; i < kItens; ++i) {
            auto* c170 = sped.Bloco_C.RegistroC170New();
            c170->NUM_ITEM = std::to_string(i + 1);
            c170->COD_ITEM = "ITEM" + std::to_string(i);
            c170->QTD = 1.5 + i;
            c170->UNID = "UN";
            c170->VL_ITEM = Currency::fromDouble(10.25 * (i + 1));
            c170->CFOP = "5102";
            c170->CST_PIS = stpisValorAliquotaNormal;
            c170->VL_BC_PIS = Currency::fromDouble(10.25 * (i + 1));
            c170->ALIQ_PIS_PERC = 1.65;
            c170->VL_PIS = Currency::fromDouble(0.17);
            c170->CST_COFINS = stcofinsValorAliquotaNormal;
            c170->VL_BC_COFINS = Currency::fromDouble(10.25 * (i + 1));
            c170->ALIQ_COFINS_PERC = 7.6;
            c170->VL_COFINS = Currency::fromDouble(0.78);
        }
        // First true at d = 499. Writing in instalments, and not once at the end, is the case
        // being measured.
        if ((d + 1) % kParcela == 0)
            sped.WriteBloco_C(false);
    }
    // The closing call, made once after the loop; it also covers documents left over when the
    // count is not a multiple of kParcela. Block 9 comes last.
    sped.WriteBloco_C(true);
    sped.WriteBloco_9();
}

// Linux gives ru_maxrss in kilobytes, so dividing by 1024 yields megabytes. It is a high-water
// mark for the whole process and does not fall again.
double picoMB()
{
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    return uso.ru_maxrss / 1024.0;
}

void BM_EscritorEfd(benchmark::State& state)
{
    fs::path dir = pasta();
    fs::path arquivo = dir / "EFD.txt";
    double bytes = 0;
    double segundos = 0;
    for (auto _ : state) {
        auto ini = std::chrono::steady_clock::now();
        escreverArquivo(arquivo);
        // Assigned and not added up: with several iterations, the last one alone counts, and bytes
        // belongs to the same one.
        segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - ini).count();
        bytes = static_cast<double>(fs::file_size(arquivo));
    }
    double escritorMBs = bytes / 1e6 / segundos;
    state.counters["MB_s"] = escritorMBs;
    state.counters["linhas"] = kDocumentos * (kItens + 1);
    // Has to be read before conteudo loads the whole file, which would raise the peak.
    state.counters["pico_RSS_MB"] = picoMB();

    // The floor: the same bytes written with one buffered write.
    std::ifstream in(arquivo, std::ios::binary);
    std::string conteudo((std::istreambuf_iterator<char>(in)), {});
    fs::path copia = dir / "copia.txt";
    // Starts above any real time, so the first pass replaces it. Keeping the best of three makes
    // the floor as fast as it can be and the ratio strict.
    double melhor = 1e30;
    for (int i = 0; i < 3; ++i) {
        auto ini = std::chrono::steady_clock::now();
        std::FILE* f = std::fopen(copia.c_str(), "wb");
        std::fwrite(conteudo.data(), 1, conteudo.size(), f);
        std::fclose(f);
        double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - ini).count();
        melhor = std::min(melhor, s);
    }
    double pisoMBs = conteudo.size() / 1e6 / melhor;
    // Both speeds come from the same number of bytes, so their quotient is also the quotient of
    // the times: 500 MB/s against 50 MB/s means 10 times slower.
    state.counters["piso_MB_s"] = pisoMBs;
    // How many times slower than the floor (records built, formatted, encoded and written).
    state.counters["vezes_piso"] = pisoMBs / escritorMBs;
    state.counters["MB_arquivo"] = bytes / 1e6;
    fs::remove_all(dir);
}

} // namespace

BENCHMARK(BM_EscritorEfd)->Unit(benchmark::kMillisecond)->Iterations(Iteracoes(1));
BENCHMARK_MAIN();
