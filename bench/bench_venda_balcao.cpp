// The back office's keyboard checkout against the in-process stand-in with 100,000 products:
//
//  - one typed code (ENTER on the entry line: look-up, price, item line and receipt lines, then
//    the event loop's turn that paints them, "ms_pintura" of it) against the look-up and price
//    of the items tab's product panel alone, for the same codes (and the same turn of the event
//    loop, with nothing to paint); target ratio <= 1.5 and under 5 ms a code ("ms_por_codigo");
//  - a sale of 20 items paid in two payments, from the last payment to the sale saved and the
//    screen reset, against TDmRegistroCompleto::Incluir of an aggregate of the same shape (20
//    item lines, two installments, its own sale key); target ratio <= 1.5. A hundred sales one
//    after the other, each followed by the look-up's load that its reset starts: the peak
//    resident memory over them ("pico_MB") against the resident memory before the first
//    ("antes_MB"), which must stay flat ("ratio_pico_vs_antes", target <= 1.1).
#include <benchmark/benchmark.h>
#include "bench_rapido.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <memory>
#include <random>
#include <stdexcept>

#include "bench_ambiente.h"
#include "bench_memoria.h"
#include "classRegistroCompleto.h"
#include "commerce_routes.h"
#include "customer_routes.h"
#include "finance_routes.h"
#include "offline_routes.h"
#include "product_routes.h"
#include "production_routes.h"
#include "report_routes.h"
#include "shell_routes.h"
#include "uDmFechamentoCaixa.h"
#include "uDmRegistroCompleto.h"
#include "uFrmRegistroParcelaConsulta.h"
#include "uFrmRegistroProduto.h"
#include "uFrmRegistroProdutoConsulta.h"
#include "uFrmVenda.h"
#include "uVendaOffline.h"

namespace {

const int kProdutos = Tamanho(100000, 1000);
constexpr int kItensVenda = 20;

void EsperarAte(const std::function<bool()>& pronto)
{
    while (!pronto()) {
        QEventLoop laco;
        QTimer::singleShot(5, &laco, &QEventLoop::quit);
        laco.exec();
    }
}

struct Ambiente : ServidorBench {
    std::unique_ptr<TfrmVenda> tela;

    Ambiente()
        : ServidorBench("bench_venda_balcao", [](qv::server::Server& s) {
              qv::server::registerShellRoutes(s);
              qv::server::registerProductRoutes(s);
              qv::server::registerProductionRoutes(s);
              qv::server::registerCommerceRoutes(s);
              qv::server::registerFinanceRoutes(s);
              qv::server::registerOfflineRoutes(s);
              qv::server::registerCustomerRoutes(s);
              qv::server::registerReportRoutes(s);
          })
    {
        const qv::server::Author a = autor();
        auto& store = servidor->records();
        std::mt19937 rng(11);
        store.batch([&] {
            const auto& produto = *qv::server::findTable("produto");
            for (int i = 1; i <= kProdutos; ++i)
                store.insert(a, produto,
                             {{"descricao", "PRODUTO " + std::to_string(rng() % 1000000) + " " + std::to_string(i)},
                              {"codigoBarras", std::to_string(7890000000000LL + i)}, {"venda", 1 + (rng() % 10000) / 100.0},
                              {"estoque", 1000}, {"unidade", "UN"}, {"status", "Ativo"}, {"tipoItemSped", "00"},
                              {"custo", 1}});
        });
        for (const char* forma : {"Dinheiro", "Cartao"})
            store.insert(a, *qv::server::findTable("TipoDocumento"),
                         {{"descricao", forma}, {"creditoDebito", "Crédito"}, {"status", "Ativo"}, {"forma_Pgto_NFe", "01"}});
        // The cashier's drawer is opened before the first sale, as at the shop: cash is taken
        // only into an open session.
        if (!TDmFechamentoCaixa().AbrirCaixa(sessao.RefUsuario, ""))
            throw std::runtime_error("caixa nao aberto para a venda do balcao");
        tela = std::make_unique<TfrmVenda>();
        tela->resize(1280, 720);
        tela->show();
        tela->AtualizarDados();
        EsperarAte([&] { return !tela->frmRegistroProduto->fProdutoConsulta->Carregando(); });
    }
};

Ambiente& ambiente()
{
    static Ambiente a;
    return a;
}

std::string codigo(std::mt19937& rng) { return std::to_string(7890000000000LL + 1 + static_cast<int>(rng() % kProdutos)); }

// Types the line and ENTER, as the operator does.
void Digitar(TfrmVenda& t, const std::string& linha)
{
    t.edtVendaEdit->setText(QString::fromStdString(linha));
    t.edtVendaEditKeyDown(Qt::Key_Return, QStringLiteral("\r"));
}

// What ENTER left to the event loop: the item line, the receipt lines and the totals painted.
void Pintar() { QApplication::processEvents(); }

double tempoLookup = 0, tempoBaseVenda = 0;

void BM_LocalizaEPrecoSozinhos(benchmark::State& state)
{
    auto& a = ambiente();
    TfrmRegistroProdutoConsulta& c = *a.tela->frmRegistroProduto->fProdutoConsulta;
    std::mt19937 rng(3);
    double soma = 0, segundos = 0;
    for (auto _ : state) {
        const std::string cod = codigo(rng);
        const auto t0 = std::chrono::steady_clock::now();
        if (c.LocalizaProduto(cod, false)) soma += c.BuscarPreco();
        Pintar();
        segundos += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    tempoLookup = segundos / static_cast<double>(state.iterations());
    benchmark::DoNotOptimize(soma);
}
BENCHMARK(BM_LocalizaEPrecoSozinhos)->Unit(benchmark::kMicrosecond);

void BM_CodigoDigitadoNaVenda(benchmark::State& state)
{
    auto& a = ambiente();
    TfrmVenda& t = *a.tela;
    std::mt19937 rng(3);
    double segundos = 0, pintura = 0;
    int naVenda = 0;
    for (auto _ : state) {
        if (naVenda == kItensVenda) {   // a sale of 20 lines at most: the next one starts empty
            state.PauseTiming();
            t.Zerar();
            EsperarAte([&] { return !t.frmRegistroProduto->fProdutoConsulta->Carregando(); });
            naVenda = 0;
            state.ResumeTiming();
        }
        const std::string cod = codigo(rng);
        const auto t0 = std::chrono::steady_clock::now();
        Digitar(t, cod);
        const auto t1 = std::chrono::steady_clock::now();
        Pintar();
        const auto t2 = std::chrono::steady_clock::now();
        segundos += std::chrono::duration<double>(t2 - t0).count();
        pintura += std::chrono::duration<double>(t2 - t1).count();
        ++naVenda;
    }
    const double porCodigo = segundos / static_cast<double>(state.iterations());
    state.counters["ms_por_codigo"] = porCodigo * 1000;
    state.counters["ms_pintura"] = pintura / static_cast<double>(state.iterations()) * 1000;
    state.counters["ratio_vs_lookup"] = tempoLookup > 0 ? porCodigo / tempoLookup : 0;
    state.counters["linhas"] = static_cast<double>(t.frmRegistroProduto->Totais().Quantidade.toDouble());
}
BENCHMARK(BM_CodigoDigitadoNaVenda)->Unit(benchmark::kMicrosecond);

// An aggregate of the sale's shape: 20 item lines and two installments.
std::unique_ptr<TClassRegistroCompleto> RegistroVenda()
{
    auto v = std::make_unique<TClassRegistroCompleto>();
    for (int i = 1; i <= 2; ++i) {
        TClassRegistro& p = v->ListaRegistro->Add();
        p.NumeroParcela = i;
        p.TipoRegistro.assign(1, 'C');
        p.ModeloRegistro.assign("IT");
        p.Descricao.assign("Venda Venda");
        p.ValorTotal = Currency::fromDouble(i == 1 ? 10 : 189.8);
        p.Vencimento = 46000;
    }
    for (int i = 1; i <= kItensVenda; ++i) {
        TClassRegistroItem& it = v->ListaRegistroItem->Add();
        it.ItemSequencial = i;
        it.Produto_Ref = i;
        it.Produto_Desc = "PRODUTO " + std::to_string(i);
        it.Quantidade = Currency(1);
        it.ValorUnitario = 9.99;
        it.ValorTotal = Currency::fromDouble(9.99);
    }
    return v;
}

void BM_IncluirAgregadoDaVenda(benchmark::State& state)
{
    ambiente();
    TDmRegistroCompleto dm;
    double segundos = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto v = RegistroVenda();
        v->ChaveVenda = NovaChaveVenda();   // a new sale each round (the server stores one record per key)
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        if (!dm.Incluir(*v)) state.SkipWithError("Incluir falhou");
        segundos += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    tempoBaseVenda = segundos / static_cast<double>(state.iterations());
    state.counters["ms"] = tempoBaseVenda * 1000;
}
BENCHMARK(BM_IncluirAgregadoDaVenda)->Unit(benchmark::kMillisecond);

void BM_UltimoPagamentoAteGravadaEZerada(benchmark::State& state)
{
    auto& a = ambiente();
    TfrmVenda& t = *a.tela;
    std::mt19937 rng(5);
    double segundos = 0;
    if (t.TotalGeral != Currency() || t.TotalPago != Currency()) t.Zerar();
    EsperarAte([&] { return !t.frmRegistroProduto->fProdutoConsulta->Carregando(); });
    const double rssAntes = MemoriaMB();
    ReiniciarPicoMemoria();
    for (auto _ : state) {
        state.PauseTiming();
        // the saved sale already reset the screen (a second reset while the first one's load
        // runs would start a load beside it)
        if (t.TotalGeral != Currency() || t.TotalPago != Currency()) t.Zerar();
        EsperarAte([&] { return !t.frmRegistroProduto->fProdutoConsulta->Carregando(); });
        for (int i = 0; i < kItensVenda; ++i) Digitar(t, codigo(rng));
        // the first payment: 10,00 in the first form
        t.edtVendaEdit->setText(QStringLiteral("10,00"));
        t.FinalizarVenda();
        t.frmRegistroParcelaConsulta->ltbParcela->setCurrentRow(0);
        t.AdicionaPagamentoVenda(true);
        QApplication::processEvents();
        const std::int32_t antes = t.UltimaReferenciaGerada;
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        // the last payment (the rest, second form), the save, the print question answered
        t.FinalizarVenda();
        t.frmRegistroParcelaConsulta->ltbParcela->setCurrentRow(1);
        t.AdicionaPagamentoVenda(true);
        t.lblImprimirDANFEAbortarClick();
        segundos += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (t.UltimaReferenciaGerada == antes || t.TotalGeral != Currency()) state.SkipWithError("venda nao gravada");
    }
    EsperarAte([&] { return !t.frmRegistroProduto->fProdutoConsulta->Carregando(); });
    const double porVenda = segundos / static_cast<double>(state.iterations());
    state.counters["ms"] = porVenda * 1000;
    state.counters["antes_MB"] = rssAntes;
    state.counters["pico_MB"] = PicoMemoriaMB();
    state.counters["depois_MB"] = MemoriaMB();
    state.counters["ratio_pico_vs_antes"] = rssAntes > 0 ? PicoMemoriaMB() / rssAntes : 0;
    state.counters["ratio_vs_incluir"] = tempoBaseVenda > 0 ? porVenda / tempoBaseVenda : 0;
}
BENCHMARK(BM_UltimoPagamentoAteGravadaEZerada)->Unit(benchmark::kMillisecond)->Iterations(Iteracoes(100));

} // namespace

BENCHMARK_MAIN();
