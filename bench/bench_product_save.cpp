// A product saved with a picture, three complements and two suppliers, then opened for edit
// (the product, its pictures, complements and suppliers read back), through the product data
// module against the in-process stand-in, against the same requests sent bare over HTTP with
// ready bodies. Counters: "ratio_gravar" (target at most 1.5) and "ratio_abrir" (at most 2).
#include <benchmark/benchmark.h>
#include "bench_rapido.h"

#include <httplib.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "bench_ambiente.h"
#include "product_routes.h"
#include "uDmProduto.h"
#include "uJsonRegistro.h"

namespace {

// Reads the steady clock, so a change of the system time during a run cannot bend the figure. The
// result is in seconds and is added up over the iterations.
double segundos(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Each iteration saves and opens one product through the module, then does the same with bare
// requests to the same server. Both halves therefore meet a store of nearly the same size as it
// grows from one iteration to the next.
void BM_GravarEAbrirProduto(benchmark::State& state)
{
    // Declared first, so the server outlives the HTTP client and the data module, which are
    // destroyed before it.
    ServidorBench a("bench_product_save", [](qv::server::Server& s) { qv::server::registerProductRoutes(s); });
    httplib::Client cli(a.servidor->host(), a.servidor->port());
    cli.set_basic_auth(a.demo.companyDatabase, a.demo.token);
    // A picture of 60,000 bytes (the screen takes up to 102,400); QUORVEL_BENCH_IMAGEM gives another size.
    const char* tamanho = std::getenv("QUORVEL_BENCH_IMAGEM");
    const std::string imagem(tamanho ? static_cast<std::size_t>(std::atoi(tamanho)) : 60000, 'x');
    TDmProduto dm;
    double gravar = 0, gravarBase = 0, abrir = 0, abrirBase = 0;
    for (auto _ : state) {
        // Through the module, as the product screen saves and opens.
        auto t0 = std::chrono::steady_clock::now();
        TClassProduto p;
        p.Descricao = "Cafe torrado 500 g";
        p.Unidade = "UN";
        p.Status = "Ativo";
        p.Venda = Currency(18);
        p.Custo = Currency(11);
        // The product has to go in first: the reference it gets back is the key that ties the
        // picture, complements and suppliers below to it.
        if (!dm.Incluir(p)) state.SkipWithError("produto recusado");
        const std::int32_t ref = dm.RefRetornoIncluir;
        TClassProdutoImagens img;
        img.RefProduto = ref;
        img.Imagem = imagem;
        dm.IncluirImagens(img);
        for (int i = 1; i <= 3; ++i) {
            TClassProdutoComplemento c;
            c.Produto_Ref = ref;
            c.Produto_Complemento = i;
            c.Status = "Ativo";
            dm.IncluirComplemento(c);
        }
        for (int i = 1; i <= 2; ++i) {
            TClassProduto_Fornecedor f;
            f.Produto_Ref = ref;
            f.Fornecedor_Ref = i;
            f.Status = "Ativo";
            dm.IncluirFornecedor(f);
        }
        // The save figure spans seven module calls: one product, one picture, three complements
        // and two suppliers. The bare half sends seven PUTs, so changing a count here means
        // changing it there too.
        gravar += segundos(t0);
        t0 = std::chrono::steady_clock::now();
        const std::string id = std::to_string(ref);
        dm.Buscar("id=" + id);
        dm.BuscarImagens("refProduto=" + id);
        dm.BuscarComplemento("produtoref=" + id);
        dm.BuscarFornecedor("produtoref=" + id);
        abrir += segundos(t0);
        // Checked after abrir has been taken, so the check costs the figure nothing. The 3 is the
        // upper bound of the complement loop above; a read that came back empty would otherwise
        // pass for a fast one.
        if (dm.RTabela(10, TDmProduto::kTabelaComplemento, false)->recordCount() != 3)
            state.SkipWithError("complementos não lidos de volta");

        // The same requests, bare.
        state.PauseTiming();
        // With the reference back at 0, the body describes a new product and not the one saved
        // above.
        p.Referencia = 0;
        const std::string corpoProduto = qv::registro::ParaJson(p, false);
        state.ResumeTiming();
        // PauseTiming stops only the library's own timer. The counters use t0, so it is restarted
        // here to keep the serialising of the product out of gravarBase. The smaller bodies below
        // are serialised inside it.
        t0 = std::chrono::steady_clock::now();
        auto r = cli.Put("/api/Adm/Produto", corpoProduto, "application/json");
        if (!r || r->status != 200) state.SkipWithError("produto recusado (base)");
        // The answer is "{id:N}" (as a JSON text).
        const auto inicio = r->body.find("id:") + 3;
        // For the answer "{id:57}", quotes included, "id:" is found at 2, so inicio is 5; the
        // brace is at 7, and substr(5, 2) gives 57.
        const std::string novo = r->body.substr(inicio, r->body.find('}', inicio) - inicio);
        cli.Put("/api/Adm/ProdutoImagens", nlohmann::json{{"imagem", imagem}, {"refProduto", std::stoi(novo)}}.dump(),
                "application/json");
        for (int i = 1; i <= 3; ++i)
            cli.Put("/api/Adm/ProdutoComplemento",
                    nlohmann::json{{"produto_Ref", std::stoi(novo)}, {"produto_Complemento", i}, {"status", "Ativo"}}.dump(),
                    "application/json");
        for (int i = 1; i <= 2; ++i)
            cli.Put("/api/Adm/ProdutoFornecedor",
                    nlohmann::json{{"produto_Ref", std::stoi(novo)}, {"fornecedor_Ref", i}, {"status", "Ativo"}}.dump(),
                    "application/json");
        gravarBase += segundos(t0);
        t0 = std::chrono::steady_clock::now();
        // The four reads mirror the four Buscar calls above. Each answer is also parsed, because
        // the module has to decode its answers as well.
        for (const std::string& caminho :
             {"Produto/excluido=false&id=" + novo + "&estoque_ref=1&", "ProdutoImagens/refProduto=" + novo,
              "ProdutoComplemento/excluido=false&produtoref=" + novo, "ProdutoFornecedor/excluido=false&produtoref=" + novo}) {
            auto l = cli.Get("/api/Adm/" + caminho);
            if (!l || l->status != 200) state.SkipWithError(("leitura recusada (base): " + caminho).c_str());
            benchmark::DoNotOptimize(nlohmann::json::parse(l->body));
        }
        abrirBase += segundos(t0);
    }
    // Both sums cover the same iterations, so the count cancels out: 3 s against 2 s gives 1.5
    // however many products were saved.
    state.counters["ratio_gravar"] = gravar / gravarBase;
    state.counters["ratio_abrir"] = abrir / abrirBase;
    state.counters["gravar_ms"] = gravar * 1000 / static_cast<double>(state.iterations());
    state.counters["abrir_ms"] = abrir * 1000 / static_cast<double>(state.iterations());
    // Takes back the global configuration while the server object is still alive, so that no
    // pointer is left set after the function returns.
    DefinirConfig(nullptr);
}
// The time the library prints covers both halves together; the save and open times are in the
// counters only.
BENCHMARK(BM_GravarEAbrirProduto)->Unit(benchmark::kMillisecond)->MinTime(TempoMinimo(2.0));

} // namespace

BENCHMARK_MAIN();
