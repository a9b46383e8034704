// Saving a purchase order of 1,000 lines and 12 installments through its screen (apportioning,
// the aggregate built from the tabs, the PUT) against TDmOrdemCompraCompleto::Incluir of the
// same aggregate alone. Counters: "ms" per save and "ratio" = screen / data module (target at
// most 1.5).
#include <benchmark/benchmark.h>
#include "bench_rapido.h"

#include <chrono>
#include <memory>

#include "bench_ambiente.h"
#include "classOrdemCompraCompleto.h"
#include "commerce_routes.h"
#include "finance_routes.h"
#include "product_routes.h"
#include "uDmOrdemCompraCompleto.h"
#include "uFrmDocumentoCompleto.h"
#include "uFrmRegistroComplemento.h"
#include "uFrmRegistroParcela.h"
#include "uFrmRegistroProduto.h"

namespace {

// Both the grid filled in Ambiente and the lists built by PreencherAgregado loop up to these two
// counts, so the two timings cover the same number of rows.
constexpr int kLinhas = 1000;
constexpr int kParcelas = 12;
// Seconds per bare Incluir, written by BM_IncluirAgregado and read by BM_GravarPelaTela. It stays
// 0 when the first benchmark did not run, for example under a filter.
double tempoBase = 0;

// The server is declared before the screen, so it is built first and destroyed last; the screen
// always lives within its lifetime.
struct Ambiente {
    ServidorBench servidor{"bench_ordem_compra_gravar", [](qv::server::Server& s) {
                               qv::server::registerProductRoutes(s);
                               qv::server::registerCommerceRoutes(s);
                               qv::server::registerFinanceRoutes(s);
                           }};
    std::unique_ptr<TfrmOrdemCompraCompleto> tela;

    Ambiente()
    {
        // Inserted before the screen is created, so the record is already in the store when
        // AtualizarDados runs.
        servidor.servidor->records().insert(servidor.autor(), *qv::server::findTable("TipoDocumento"),
                                            {{"descricao", "Boleto"}, {"creditoDebito", "Débito"}, {"status", "Ativo"}});
        tela = std::make_unique<TfrmOrdemCompraCompleto>();
        tela->AtualizarDados();
        // The order on screen: 1,000 lines, a header discount and freight, 12 installments.
        qv::MemTable& t = tela->fProduto->TabelaItens();
        t.checkBrowseMode();
        t.emptyTable();
        for (int i = 1; i <= kLinhas; ++i) {
            t.append();
            t.field("Produto_Ref").setAsInteger(i);
            t.field("Produto_Desc").setAsString("PRODUTO " + std::to_string(i));
            t.field("Quantidade").setAsFloat(1 + i % 7);
            t.field("ValorUnitario").setAsFloat(1 + i % 97);
            t.post();
        }
        tela->fProduto->Carregar(0, false);
        tela->fRegistroComplemento->SetDesconto("", Currency::parse("123.45"));
        tela->fRegistroComplemento->SetFrete(Currency::parse("77.7"));
        // The number of installments has to be in the edit box before the click that splits the
        // order.
        tela->fParcela->edtTipoDocumentoNumParcela->setText(QString::number(kParcelas));
        tela->fParcela->btnReparcelarClick();
        // Runs last, once lines, discount, freight and installments are all in place.
        tela->CalculoValorTotal(false, true, true);
    }
};

Ambiente& ambiente()
{
    // Built on the first call, which both benchmarks make before their loops, so the set-up stays
    // out of the timings.
    static Ambiente a;
    return a;
}

// The same aggregate as the screen sends, built once.
void PreencherAgregado(TClassOrdemCompraCompleto& o)
{
    // Rows are added to whatever the lists already hold, so the caller passes a new object; a
    // second call on the same one would leave 24 installments.
    for (int i = 1; i <= kParcelas; ++i) {
        TClassOrdemCompra& p = o.ListaClassOrdemCompra->Add();
        p.NumeroParcela = i;
        p.Valor = p.ValorTotal = Currency::parse("100");
        p.TipoOrdemCompra = std::string("D");
        p.ModeloOrdemCompra = std::string("IT");
    }
    for (int i = 1; i <= kLinhas; ++i) {
        TClassOrdemCompraItem& it = o.ListaClassOrdemCompraItem->Add();
        it.Produto_Ref = i;
        it.Produto_Desc = "PRODUTO " + std::to_string(i);
        it.Quantidade = Currency(1 + i % 7);
        it.ValorUnitario = 1 + i % 97;
        it.ValorTotal = Currency((1 + i % 7) * (1 + i % 97));
        it.ItemSequencial = i;
    }
}

void BM_IncluirAgregado(benchmark::State& state)
{
    // Called for its side effect: the server must be running before the data module is used.
    ambiente();
    TDmOrdemCompraCompleto dm;
    double total = 0;
    for (auto _ : state) {
        TClassOrdemCompraCompleto o;
        PreencherAgregado(o);
        // The clock starts after the aggregate is filled, so "ms" leaves out the filling, which
        // the framework's own time column includes.
        const auto t0 = std::chrono::steady_clock::now();
        if (!dm.Incluir(o)) state.SkipWithError("inclusão recusada");
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    tempoBase = total / static_cast<double>(state.iterations());
    state.counters["ms"] = tempoBase * 1000;
}
// Registered first because benchmarks run in registration order and the screen's ratio needs
// tempoBase.
BENCHMARK(BM_IncluirAgregado)->Unit(benchmark::kMillisecond)->Iterations(Iteracoes(5));

// The same screen is saved in every iteration, with no refilling in between.
void BM_GravarPelaTela(benchmark::State& state)
{
    auto& a = ambiente();
    double total = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        if (!a.tela->Gravar()) state.SkipWithError("gravação recusada");
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    const double t = total / static_cast<double>(state.iterations());
    state.counters["ms"] = t * 1000;
    // Without a base time the ratio is left out instead of dividing by zero. A save of 30 ms over
    // a base of 20 ms gives 1.5.
    if (tempoBase > 0) state.counters["ratio"] = t / tempoBase;
}
BENCHMARK(BM_GravarPelaTela)->Unit(benchmark::kMillisecond)->Iterations(Iteracoes(5));

} // namespace

BENCHMARK_MAIN();
