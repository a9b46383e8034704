// Scale load files: 20,000 items written for the Toledo MGV6 and Filizola models, against writing
// the same bytes straight to the same files (no record building, no temporary file and rename).
// Counter ratio_vs_direct_write = generation time / direct write time, both measured in this run.
#include "FscCargaBal.h"
#include "bench_rapido.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

const int kItens = Tamanho(20000, 200);

void Preencher(TFscCargaBal& bal)
{
    bal.Produtos.Clear();
    for (int i = 1; i <= kItens; ++i) {
        auto& it = bal.Produtos.New();
        it.Codigo = i;
        it.Descricao = "Produto de açougue número " + std::to_string(i) + " peça média";
        it.Tipo = i % 3 ? TFscCargaBalTipoVenda::tpvPeso : TFscCargaBalTipoVenda::tpvUnidade;
        it.ValorVenda = Currency::fromRaw(int64_t(i) * 1237 % 99999999);
        it.Validade = int16_t(i % 365);
        it.Setor.Codigo = 1 + i % 20;
        // Departments are numbered by position in four digits in one of the layouts.
        if (i <= 9999) it.Setor.Descricao = "SETOR " + std::to_string(it.Setor.Codigo);
        if (i % 4 == 0) {
            it.InformacaoExtra.Observacao = "Ingredientes";
            it.InformacaoExtra.Receita = "Carne bovina, sal, alho, pimenta-do-reino e conservante (lote " +
                                         std::to_string(i % 50) + ").";
        }
        if (i % 5 == 0) {
            auto& n = it.Nutricional;
            n.Codigo = i % 100 + 1;
            n.Descricao = "Tabela " + std::to_string(n.Codigo);
            n.Qtd = 100;
            n.ValorEnergetico = 250;
            n.Carboidrato = Currency::parse("1.5");
            n.Proteina = Currency::parse("20.1");
            n.Sodio = Currency::parse("60");
        }
        if (i % 7 == 0) {
            it.Tara = {i % 10 + 1, "Bandeja", Currency::parse("0.015"), 0, Currency()};
            it.CodigoTara = it.Tara.Codigo;
        }
        if (i % 10 == 0 && i <= 9999) it.Teclado = {1 + i % 3, 1, i % 99 + 1};
    }
}

std::filesystem::path Pasta(const char* nome)
{
    auto p = std::filesystem::temp_directory_path() / (std::string("bench_scale_") + nome + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(p);
    std::filesystem::create_directories(p);
    return p;
}

std::string Ler(const std::string& caminho)
{
    std::ifstream in(caminho, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void EscreverDireto(const std::vector<std::pair<std::string, std::string>>& arquivos)
{
    for (const auto& [caminho, bytes] : arquivos) {
        std::FILE* f = std::fopen(caminho.c_str(), "wb");
        if (!f) std::abort();
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
}

void Gerar(benchmark::State& state, TFscCargaBalModelo modelo, const char* nome)
{
    const auto pasta = Pasta(nome);
    TFscCargaBal bal;
    bal.Modelo = modelo;
    Preencher(bal);
    int64_t relatos = 0;
    bal.OnProgresso = [&](const std::string&, int, int) { ++relatos; };

    // The bytes the generation writes, for the direct-write baseline.
    bal.GerarArquivos(pasta.string());
    std::vector<std::pair<std::string, std::string>> arquivos;
    int64_t bytes = 0;
    for (const auto& c : bal.ArquivosGerados()) {
        arquivos.emplace_back(c, Ler(c));
        bytes += int64_t(arquivos.back().second.size());
    }

    using Clock = std::chrono::steady_clock;
    double geracao = 0, direto = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        bal.GerarArquivos(pasta.string());
        const auto t1 = Clock::now();
        EscreverDireto(arquivos);
        const auto t2 = Clock::now();
        const double g = std::chrono::duration<double>(t1 - t0).count();
        geracao += g;
        direto += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(g);
    }
    state.counters["ratio_vs_direct_write"] = direto > 0 ? geracao / direto : 0;
    state.counters["files"] = double(arquivos.size());
    state.SetBytesProcessed(state.iterations() * bytes);
    state.SetItemsProcessed(state.iterations() * kItens);
    benchmark::DoNotOptimize(relatos);
    std::filesystem::remove_all(pasta);
}

void BM_CargaToledoMGV6(benchmark::State& state) { Gerar(state, TFscCargaBalModelo::modToledoMGV6, "mgv6"); }
void BM_CargaFilizola(benchmark::State& state) { Gerar(state, TFscCargaBalModelo::modFilizola, "filizola"); }

} // namespace

BENCHMARK(BM_CargaToledoMGV6)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(TempoMinimo(1.0));
BENCHMARK(BM_CargaFilizola)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(TempoMinimo(1.0));

BENCHMARK_MAIN();
