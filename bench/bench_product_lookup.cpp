// The product look-up over 100,000 products in the local base (the point of sale's mirror):
//
//  - code look-up plus price (LocalizaProduto + BuscarPreco of the look-up panel) against a bare
//    prepared SQLite query on an indexed "codigoBarras" of the same file; target ratio <= 2;
//  - building the working copy (SetEstoqueReferencia: the copy, its indexes and filter) against
//    a plain SELECT * of the mirror into an in-memory table; target ratio <= 1.5;
//  - one keystroke of the list filter over the 100,000 rows, grid refresh included; target under
//    50 ms (printed in ms);
//  - the peak resident memory of the process ("pico_MB"), per product ("KB_por_produto") and
//    against the size of the product rows as the mirror's file stores them
//    ("ratio_pico_vs_linhas", target <= 4).
#include <benchmark/benchmark.h>
#include "bench_rapido.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <random>

#include "bench_ambiente.h"
#include "bench_memoria.h"
#include "uFrmRegistroProdutoConsulta.h"

namespace {

const int kProdutos = Tamanho(100000, 1000);

struct Ambiente : BaseLocalBench {
    std::unique_ptr<TfrmRegistroProdutoConsulta> tela;

    Ambiente() : BaseLocalBench("bench_product_lookup")
    {
        GarantirTabelas({17, 65, 66, 146}, "Descricao");
        // 100,000 products, as the synchronisation writes them.
        std::mt19937 rng(11);
        Espelhar(17, kProdutos, [&rng](qv::MemTable& p, int i) {
            p.field("Referencia").setAsInteger(i);
            p.field("Descricao").setAsString("PRODUTO " + std::to_string(rng() % 1000000) + " " + std::to_string(i));
            p.field("CodigoBarras").setAsString(std::to_string(7890000000000LL + i));
            p.field("Venda").setAsCurrency(Currency::fromDouble((rng() % 100000) / 100.0));
            p.field("Estoque").setAsFloat(rng() % 100);
            p.field("Unidade").setAsString("UN");
            p.field("Status").setAsString(i % 50 == 0 ? "Inativo" : "Ativo");
            p.field("TipoProduto").setAsString("Venda");
        });
        base->Conexao().execute("CREATE INDEX IF NOT EXISTS bench_cb ON TabelaDef_17 (codigoBarras)");
        tela = std::make_unique<TfrmRegistroProdutoConsulta>();
    }
};

Ambiente& ambiente()
{
    static Ambiente a;
    return a;
}

std::string codigo(std::mt19937& rng)
{
    int i = 1 + static_cast<int>(rng() % kProdutos);
    if (i % 50 == 0) ++i;
    return std::to_string(7890000000000LL + i);
}

double tempoSql = 0, tempoConsulta = 0, tempoSelect = 0, tempoCopia = 0;

void BM_ConsultaSqlite(benchmark::State& state)
{
    auto& a = ambiente();
    auto st = a.base->Conexao().prepare("SELECT referencia, venda, status FROM TabelaDef_17 WHERE codigoBarras = ?");
    std::mt19937 rng(3);
    double soma = 0;
    auto t0 = std::chrono::steady_clock::now();
    std::int64_t n = 0;
    for (auto _ : state) {
        st.reset();
        st.bind(1, codigo(rng));
        if (st.step()) soma += st.columnDouble(1);
        ++n;
    }
    tempoSql = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / static_cast<double>(n);
    benchmark::DoNotOptimize(soma);
}
BENCHMARK(BM_ConsultaSqlite);

void BM_LocalizaEPreco(benchmark::State& state)
{
    auto& a = ambiente();
    std::mt19937 rng(3);
    double soma = 0;
    auto t0 = std::chrono::steady_clock::now();
    std::int64_t n = 0;
    for (auto _ : state) {
        if (a.tela->LocalizaProduto(codigo(rng), false)) soma += a.tela->BuscarPreco();
        ++n;
    }
    tempoConsulta = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / static_cast<double>(n);
    benchmark::DoNotOptimize(soma);
    state.counters["ratio_vs_sqlite"] = tempoSql > 0 ? tempoConsulta / tempoSql : 0;
}
BENCHMARK(BM_LocalizaEPreco);

void BM_SelectTudo(benchmark::State& state)
{
    auto& a = ambiente();
    TEspelhoLocal e(a.base->Conexao());
    auto t0 = std::chrono::steady_clock::now();
    std::int64_t n = 0;
    for (auto _ : state) {
        auto t = e.AbrirConsultaLocal(17, {}, "");
        benchmark::DoNotOptimize(t->recordCount());
        ++n;
    }
    tempoSelect = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / static_cast<double>(n);
}
BENCHMARK(BM_SelectTudo)->Unit(benchmark::kMillisecond);

void BM_CopiaDeTrabalho(benchmark::State& state)
{
    auto& a = ambiente();
    auto t0 = std::chrono::steady_clock::now();
    std::int64_t n = 0;
    for (auto _ : state) {
        a.tela->SetEstoqueReferencia(1);
        ++n;
    }
    tempoCopia = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / static_cast<double>(n);
    state.counters["ratio_vs_select"] = tempoSelect > 0 ? tempoCopia / tempoSelect : 0;
    // The rows' size: the pages of the product table in the mirror's file (the whole file where
    // the SQLite library cannot tell a table's pages).
    double linhasMB = 0;
    try {
        auto st = a.base->Conexao().prepare("SELECT SUM(pgsize) FROM dbstat WHERE name = 'TabelaDef_17'");
        if (st.step()) linhasMB = st.columnDouble(0) / (1024.0 * 1024.0);
    } catch (const std::exception&) {
        auto st = a.base->Conexao().prepare("SELECT page_count * page_size FROM pragma_page_count, pragma_page_size");
        if (st.step()) linhasMB = st.columnDouble(0) / (1024.0 * 1024.0);
    }
    const double pico = PicoMemoriaMB();
    state.counters["pico_MB"] = pico;
    state.counters["KB_por_produto"] = pico * 1024 / kProdutos;
    state.counters["linhas_MB"] = linhasMB;
    state.counters["ratio_pico_vs_linhas"] = linhasMB > 0 ? pico / linhasMB : 0;
}
BENCHMARK(BM_CopiaDeTrabalho)->Unit(benchmark::kMillisecond);

void BM_FiltroPorTecla(benchmark::State& state)
{
    auto& a = ambiente();
    const char* textos[] = {"p", "pr", "pro", "prod", "1", "12", "123", ""};
    std::size_t i = 0;
    double pior = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        a.tela->FiltroProduto(textos[i++ % std::size(textos)]);
        pior = std::max(pior, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    state.counters["pior_ms"] = pior;
}
BENCHMARK(BM_FiltroPorTecla)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
