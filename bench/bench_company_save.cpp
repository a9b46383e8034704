// A company with three addresses saved as the companies screen saves it (the CNPJ duplicate
// look-up, the whole-company request, the saved row read back) through the company data module
// against the in-process stand-in, against the bare whole-company request sent over HTTP with a
// ready body. Counter "ratio_gravar" (target at most 3); "checar_ms" and "incluir_ms" split the
// module's time between the duplicate look-up and the whole-company request.
#include <benchmark/benchmark.h>
#include "bench_rapido.h"

#include <httplib.h>

#include <chrono>
#include <memory>
#include <string>

#include "customer_routes.h"
#include "bench_ambiente.h"
#include "uDmEmpresa.h"
#include "uJsonRegistro.h"

namespace {

double segundos(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Companies numbered from `n` get distinct CNPJs (the duplicate look-up finds none).
void Montar(TClassEmpresaCompleto& c, int n)
{
    auto& e = c.ListaEmpresa->Add();
    e.RazaoSocial = "Mercado " + std::to_string(n);
    e.Cnpj = std::to_string(10000000000000LL + n);
    e.InscEstadual = "Isento";
    e.Status = "Ativo";
    e.Tipo = "Cliente";
    for (const char* tipo : {"Principal", "Cobrança", "Entrega"}) {
        auto& a = c.ListaEmpresaEndereco->Add();
        a.Tipo = tipo;
        a.Status = std::string(tipo) == "Entrega" ? "Entrega" : "Ativo";
        a.Logradouro = "Rua das Flores";
        a.Numero = "10";
        a.Bairro = "Centro";
        a.Cidade = "Campinas";
        a.Estado = "SP";
        a.Cep = "13010-000";
    }
}

void BM_GravarEmpresa(benchmark::State& state)
{
    ServidorBench a("bench_company_save", [](qv::server::Server& s) { qv::server::registerCustomerRoutes(s); });
    httplib::Client cli(a.servidor->host(), a.servidor->port());
    cli.set_basic_auth(a.demo.companyDatabase, a.demo.token);
    TDmEmpresa dm;
    double gravar = 0, base = 0, checar = 0, incluir = 0;
    int n = 0;
    for (auto _ : state) {
        TClassEmpresaCompleto c;
        Montar(c, ++n);
        auto t0 = std::chrono::steady_clock::now();
        auto ta = t0;
        if (dm.CNPJCPFCadastrado("cnpj=" + (*c.ListaEmpresa)[0]->Cnpj, "")) state.SkipWithError("CNPJ repetido");
        checar += segundos(ta);
        ta = std::chrono::steady_clock::now();
        if (!dm.Incluir(c)) state.SkipWithError("empresa recusada");
        incluir += segundos(ta);
        dm.Buscar("id=" + std::to_string(dm.RefRetornoIncluir));
        if (dm.Tabela().recordCount() != 1) state.SkipWithError("empresa não lida de volta");
        gravar += segundos(t0);

        state.PauseTiming();
        TClassEmpresaCompleto b;
        Montar(b, ++n);
        const std::string corpo = qv::registro::ParaJson(b, false);
        state.ResumeTiming();
        t0 = std::chrono::steady_clock::now();
        auto r = cli.Put("/api/Adm/ClienteCompleto", corpo, "application/json");
        if (!r || r->status != 200) state.SkipWithError("empresa recusada (base)");
        base += segundos(t0);
    }
    state.counters["ratio_gravar"] = gravar / base;
    state.counters["gravar_ms"] = gravar * 1000 / static_cast<double>(state.iterations());
    state.counters["checar_ms"] = checar * 1000 / static_cast<double>(state.iterations());
    state.counters["incluir_ms"] = incluir * 1000 / static_cast<double>(state.iterations());
    state.counters["base_ms"] = base * 1000 / static_cast<double>(state.iterations());
    DefinirConfig(nullptr);
}
BENCHMARK(BM_GravarEmpresa)->Unit(benchmark::kMillisecond)->MinTime(TempoMinimo(2.0));

} // namespace

BENCHMARK_MAIN();
