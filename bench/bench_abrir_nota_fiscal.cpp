// Opening a stored NF-e of 990 items from the invoice list (record, items, installments and the
// invoice into the tabs, totals drawn) against the same server reads alone, both measured in the
// same run against the stand-in server in process. Target ratio <= 2.
#include <benchmark/benchmark.h>
#include "bench_rapido.h"

#include <QApplication>

#include <chrono>

#include "bench_ambiente.h"
#include "charges_routes.h"
#include "commerce_routes.h"
#include "customer_routes.h"
#include "fiscal_registry_routes.h"
#include "fiscal_routes.h"
#include "fiscal_sale_rows.h"
#include "paths.h"
#include "product_routes.h"
#include "record_store.h"
#include "shell_routes.h"
#include "uDMPrincipal.h"
#include "uDmRegistroCompleto.h"
#include "uExibirMensagem.h"
#include "uFrmEmpresa.h"
#include "uAbasRegistro.h"
#include "uFrmNotaFiscalCompleto.h"
#include "uFrmRegistroNotaFiscal.h"
#include "uTesteServidorLocal.h"

namespace {

// Also used in the product fill: the product references have to run past 100 + 990 before any row
// of the sale is written.
constexpr int kItens = 990;
constexpr std::int64_t kRegistro = 700;

// Answers every message with mrOk at once, so no dialog can hold up a timed opening while it waits
// for a click.
class TSilencio : public IApresentadorMensagem {
public:
    int Apresentar(const TMensagemPreparada&) override { return mrOk; }
};

struct Ambiente : ServidorBench {
    // Reference the store gave to the notafiscal row, set while the constructor inserts the sale;
    // the reads find the invoice by it.
    std::int64_t nota = 0;

    // The base starts the server and logs the demo user in before this body runs, so the rows
    // below go straight into the store of a running server, under that user.
    Ambiente()
        : ServidorBench("bench_abrir_nota_fiscal", [](qv::server::Server& s) {
              qv::server::registerShellRoutes(s);
              qv::server::registerCommerceRoutes(s);
              qv::server::registerFiscalRoutes(s);
              qv::server::registerChargesRoutes(s);
              qv::server::registerCustomerRoutes(s);
              qv::server::registerFiscalRegistryRoutes(s);
              qv::server::registerProductRoutes(s);
          })
    {
        TExibirMensagem::DefinirApresentador(std::make_shared<TSilencio>());
        const qv::server::Author autor = this->autor();
        auto& registros = servidor->records();
        // The loop advances by the reference each insert returns, not by a counter: it ends once a
        // product has reference 1090 or higher, so products already in the store shorten it.
        for (std::int64_t ref = 0; ref < 100 + kItens;)
            ref = registros.insert(autor, *qv::server::findTable("produto"),
                                   {{"descricao", "Produto " + std::to_string(ref + 1)}, {"unidade", "UN"}, {"ncm", "22021000"}});
        for (const auto& [tabela, linha] : qv::server::testing::fiscalSaleRows(kRegistro, "55", kItens, "", true)) {
            const std::int64_t ref = registros.insert(autor, *qv::server::findTable(tabela), linha);
            if (tabela == "notafiscal") nota = ref;
        }
        registros.update(autor, *qv::server::findTable("notafiscal"), nota, {{"status", "Emitida"}});
    }
};

Ambiente& ambiente()
{
    // Built on the first call and kept until the process ends; its destructor, which would clear
    // the session's configuration, does not run.
    static Ambiente* a = new Ambiente();
    return *a;
}

double Segundos(std::chrono::steady_clock::time_point desde)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - desde).count();
}

// The reads the opening makes: the record's items and installments for their tabs, the invoice
// row, the invoice tab's record, items and invoice, and the customer.
void LeiturasSozinhas(std::int64_t nota)
{
    const std::string registro = std::to_string(kRegistro);
    // Separate modules keep the repeated reads apart: items and invoice are asked for twice, as
    // the opening does, and one module's tables do not stand in for another's.
    TDmRegistroCompleto itens, parcelas, aba, linha;
    itens.BuscarItem("codregistro=" + registro);
    parcelas.Buscar("parcela_ref=" + registro);
    linha.BuscarNotaFiscal("id=" + std::to_string(nota));
    aba.Buscar("id=" + registro);
    aba.BuscarItem("codregistro=" + registro);
    aba.BuscarNotaFiscal("id=" + std::to_string(nota));
    benchmark::DoNotOptimize(itens.TabelaItem().recordCount());
}

void BM_AbrirNotaDaListaContraLeituras990(benchmark::State& state)
{
    // Has to come before the screen: it creates the QApplication, without which no widget can be
    // built.
    Ambiente& a = ambiente();
    TfrmNotaFiscalCompleto tela;
    tela.resize(1280, 720);
    tela.show();
    // The loop that follows handles events until btnBuscar is enabled; only then is the list taken
    // as filled and its first row picked.
    tela.ExecutarBusca();
    while (!tela.btnBuscar->isEnabled()) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    tela.lvwListagem->Selecionar(tela.lvwListagem->item(0));
    tela.PosicionaTabelaPrincipal();
    double abrir = 0, leituras = 0;
    int rodadas = 0;
    for (auto _ : state) {
        // The order alternates so that neither side always gains from what the other left warm.
        // Round 0 runs the reads and then the opening; in round 1 the first comparison turns false
        // for vez 0, so the opening goes first.
        const bool leiturasPrimeiro = rodadas % 2 == 0;
        for (int vez = 0; vez < 2; ++vez) {
            const auto inicio = std::chrono::steady_clock::now();
            if ((vez == 0) == leiturasPrimeiro) {
                LeiturasSozinhas(a.nota);
                leituras += Segundos(inicio);
            } else {
                tela.AntesInserirAlterarVisualizar(false, false, true);
                // Paints at once, inside the timed span; update() would leave the drawing to the
                // event loop, after the clock is read.
                tela.repaint();
                abrir += Segundos(inicio);
            }
        }
        ++rodadas;
    }
    // Where the opening's time goes, one part at a time (after the rounds).
    auto parte = [&](const char* nome, const std::function<void()>& f) {
        // Each part runs once, so its counter is a single sample in milliseconds, not a mean over
        // the rounds like abrir_ms.
        const auto inicio = std::chrono::steady_clock::now();
        f();
        state.counters[nome] = 1000 * Segundos(inicio);
    };
    parte("itens_ms", [&] { tela.fRegistroProduto->Carregar(static_cast<std::int32_t>(kRegistro), true); });
    parte("parcelas_ms", [&] { tela.fRegistroParcela->Carregar(static_cast<std::int32_t>(kRegistro)); });
    // This part includes its own server read of the invoice, not just the filling of the tab.
    parte("nota_ms", [&] {
        TDmRegistroCompleto n;
        n.BuscarNotaFiscal("id=" + std::to_string(a.nota));
        tela.fRegistroNotaFiscal->CarregarDadosNFGravada(&n.TabelaNotaFiscal(), nullptr, nullptr);
    });
    parte("totais_ms", [&] { tela.CalculoValorTotal(false, false, false); });
    // The sums are in seconds: 1.8 s of openings and 1.0 s of reads over 6 rounds give 300 ms,
    // about 167 ms and a ratio of 1.8.
    state.counters["abrir_ms"] = 1000 * abrir / rodadas;
    state.counters["leituras_ms"] = 1000 * leituras / rodadas;
    state.counters["razao"] = abrir / leituras;   // target <= 2
}
// The library's own time column covers both halves of a round; the comparison is in the counters.
BENCHMARK(BM_AbrirNotaDaListaContraLeituras990)->Unit(benchmark::kMillisecond)->Iterations(Iteracoes(6));

} // namespace

BENCHMARK_MAIN();
