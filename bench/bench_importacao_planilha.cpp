// 2,000 products imported from a product spreadsheet through the spreadsheet screen, as a shop
// imports them (the sheet read, every row checked, blocks of 200 rows sent and each block's server
// process polled until it ends), against the in-process stand-in; against the same rows sent
// straight to the stand-in's import route over HTTP, in the same blocks, with ready bodies (no
// sheet, no checks, no poll). Counter "ratio_vs_rota" (target at most 2); "tela_ms" and "rota_ms"
// are the two means.
#include <benchmark/benchmark.h>
#include "bench_rapido.h"

#include <httplib.h>

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <chrono>
#include <string>
#include <vector>

#include "bench_ambiente.h"
#include "exchange_routes.h"
#include "product_routes.h"
#include "spreadsheet.h"
#include "uFrmImpPlanilha.h"
#include "uJsonRegistro.h"

namespace {

constexpr int kProdutos = 2000;
constexpr int kBloco = 200;

// Runs the event loop until `pronto` or `ms` milliseconds have passed; whether it became ready.
template <class F>
bool Esperar(F pronto, int ms)
{
    QDeadlineTimer prazo(ms);
    while (!pronto()) {
        if (prazo.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}

double segundos(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// The product sheet of `kProdutos` rows: description, unit, cost, price ("1,50" as a shop types
// it), NCM and a bar code of the shop's own of ten digits, all distinct for the import number `n`.
std::filesystem::path Planilha(const std::filesystem::path& pasta, int n)
{
    const auto arquivo = pasta / ("produtos_" + std::to_string(n) + ".xlsx");
    qv::SpreadsheetWriter w(arquivo);
    const auto& layout = TfrmImpPlanilha::LayoutProdutos();
    for (std::size_t c = 0; c < layout.size(); ++c) w.writeText(1, static_cast<std::int32_t>(c + 1), layout[c].Titulo);
    auto coluna = [&](const char* campo) {
        for (std::size_t c = 0; c < layout.size(); ++c)
            if (std::string(layout[c].CampoRegistro) == campo) return static_cast<std::int32_t>(c + 1);
        return 0;
    };
    const std::int32_t cDesc = coluna("Descricao"), cUn = coluna("Unidade"), cCusto = coluna("Custo"),
                       cVenda = coluna("Venda"), cNcm = coluna("Ncm"), cBarras = coluna("CodigoBarras");
    for (int i = 0; i < kProdutos; ++i) {
        const std::int32_t l = i + 2;
        w.writeText(l, cDesc, "Produto " + std::to_string(n) + "-" + std::to_string(i));
        w.writeText(l, cUn, "UN");
        w.writeText(l, cCusto, "1,50");
        w.writeText(l, cVenda, "2,75");
        w.writeText(l, cNcm, "22030000");
        w.writeText(l, cBarras, std::to_string(1000000000LL + n * 100000LL + i));
    }
    w.save();
    return arquivo;
}

// The same rows as the route's request bodies, one per block.
std::vector<std::string> Corpos(int n)
{
    std::vector<std::string> corpos;
    for (int inicio = 0; inicio < kProdutos; inicio += kBloco) {
        std::string corpo = "{\"listaClassImportaTabela\":[";
        for (int i = inicio; i < inicio + kBloco && i < kProdutos; ++i) {
            TClassImportaTabela r;
            r.Descricao = "Produto " + std::to_string(n) + "-" + std::to_string(i);
            r.Unidade = "UN";
            r.Custo = 1.5;
            r.Venda = 2.75;
            r.Ncm = "22030000";
            r.CodigoBarras = std::to_string(1000000000LL + n * 100000LL + i);
            if (i > inicio) corpo += ',';
            corpo += qv::registro::ParaJson(r, false);
        }
        corpos.push_back(corpo + "]}");
    }
    return corpos;
}

void BM_ImportarPlanilha(benchmark::State& state)
{
    ServidorBench a("bench_importacao_planilha", [](qv::server::Server& s) {
        qv::server::registerProductRoutes(s);
        qv::server::registerExchangeRoutes(s);
    });
    httplib::Client cli(a.servidor->host(), a.servidor->port());
    cli.set_basic_auth(a.demo.companyDatabase, a.demo.token);
    cli.set_read_timeout(120, 0);
    double tela = 0, rota = 0;
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const auto arquivo = Planilha(a.lugares.root(), ++n);
        TfrmImpPlanilha f;
        f.edtPlanilha->setText(QString::fromStdString(arquivo.string()));
        state.ResumeTiming();
        auto t0 = std::chrono::steady_clock::now();
        f.btnImportarClick();
        if (!Esperar([&] { return f.PlanilhaConcluida; }, 600000)) state.SkipWithError("importação não terminou");
        tela += segundos(t0);

        state.PauseTiming();
        const std::vector<std::string> corpos = Corpos(++n);
        state.ResumeTiming();
        t0 = std::chrono::steady_clock::now();
        for (const std::string& corpo : corpos) {
            auto r = cli.Put("/api/Adm/ProdutoImportarPlanilha", corpo, "application/json");
            if (!r || r->status != 200 || r->body.find("ERRO") != std::string::npos) state.SkipWithError("bloco recusado (rota)");
        }
        rota += segundos(t0);
    }
    state.counters["tela_ms"] = tela * 1000 / static_cast<double>(state.iterations());
    state.counters["rota_ms"] = rota * 1000 / static_cast<double>(state.iterations());
    state.counters["ratio_vs_rota"] = tela / rota;
}
BENCHMARK(BM_ImportarPlanilha)->Unit(benchmark::kMillisecond)->Iterations(Iteracoes(3));

} // namespace

BENCHMARK_MAIN();
