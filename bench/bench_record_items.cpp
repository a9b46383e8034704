// The items tab: 1,000 lines entered by code (entry, line computation, running totals and the
// host's recalculation re-splitting 12 installments after each line) against appending the same
// 1,000 rows to the item table directly. Counters: "ms" per round of 1,000 lines, "ms_por_linha"
// (one typed line, the wait a user sees) and "ratio" = items tab / bare append.
#include <benchmark/benchmark.h>
#include "bench_rapido.h"

#include <QApplication>

#include <chrono>
#include <memory>

#include "commerce_routes.h"
#include "finance_routes.h"
#include "mem_table.h"
#include "paths.h"
#include "product_routes.h"
#include "server.h"
#include "uBaseLocal.h"
#include "uConfigG.h"
#include "uDMPrincipal.h"
#include "uExibirMensagem.h"
#include "uFilaSincronizacao.h"
#include "uFrmRegistroParcela.h"
#include "uFrmRegistroProduto.h"
#include "uFrmRegistroProdutoConsulta.h"
#include "uIdentidadePrograma.h"
#include "uInstalarBaseLocal.h"
#include "uServidorStatus.h"
#include "uTesteServidorLocal.h"

namespace {

// Sets the number of products on the server, of rows appended and of codes typed; each typed code
// needs its product to exist.
constexpr int kLinhas = 1000;
// Seconds per round of the bare append, left here by the first benchmark for the ratio of the
// second. It stays 0 if the first did not run.
double tempoBase = 0;

// The host of the record screen in miniature: each recalculation re-splits the installments.
class THost : public TfrmPadrao {
public:
    TfrmRegistroProduto* produto = nullptr;
    TfrmRegistroParcela* parcela = nullptr;
    // The total is read from the items tab's running totals. With any of the three flags set, the
    // installments are split again over it; with none, the total is only returned.
    Currency CalculoValorTotal(bool SomenteValores, bool IsReorganizar, bool IsReorganizarAlterarValor) override
    {
        const Currency total = produto->Totais().Produtos;
        if (SomenteValores || IsReorganizar || IsReorganizarAlterarValor)
            parcela->ReorganizarParcelas(SomenteValores, total, {}, {}, {}, {}, {});
        return total;
    }
};

struct Ambiente {
    // Declared first and so destroyed last: the server and the local base keep their files under
    // its root.
    qv::paths::ScopedPlacesOverride lugares;
    std::unique_ptr<qv::server::Server> servidor;
    TConfigG sessao;
    std::unique_ptr<TDmPrincipal> principal;
    std::unique_ptr<TApresentadorNoEscopo> escopo;
    std::unique_ptr<TBaseLocal> base;
    TFilaSincronizacao fila;
    std::unique_ptr<THost> host;

    Ambiente()
    {
        // QApplication keeps references to argc and argv, so both must live as long as it does;
        // locals of the constructor would not.
        static int argc = 1;
        static char nome[] = "bench_record_items";
        static char* argv[] = {nome, nullptr};
        // Never deleted, so it is still there when the static environment destroys its widgets at
        // exit.
        if (!QApplication::instance()) new QApplication(argc, argv);
        // As the counter runs it (promotions and price tables from the local base).
        DefinirIdentidadePrograma({"Caixora", "Caixora PDV"});
        servidor = ServidorTeste(lugares.root() / "servidor");
        qv::server::registerProductRoutes(*servidor);
        qv::server::registerCommerceRoutes(*servidor);
        qv::server::registerFinanceRoutes(*servidor);
        servidor->start();
        const auto demo = servidor->demoCredentials();
        PrimeiraSessao(sessao, demo);
        // Stores the address of the member sessao, which is why the destructor takes it back
        // before the members go.
        DefinirConfig(&sessao);
        principal = std::make_unique<TDmPrincipal>(ConfigServidorDe(*servidor));
        escopo = std::make_unique<TApresentadorNoEscopo>(std::make_shared<TApresentadorGravador>());
        qv::server::Author autor;
        autor.company = demo.companyRef;
        autor.user = demo.userRef;
        // Prices run from 1 to 97 and repeat: product 96 costs 97, product 97 costs 1 and product
        // 98 costs 2. The bare append uses the same formula, so both sides handle the same
        // amounts.
        for (int i = 1; i <= kLinhas; ++i)
            servidor->records().insert(autor, *qv::server::findTable("produto"),
                                       {{"descricao", "PRODUTO " + std::to_string(i)}, {"venda", 1 + i % 97},
                                        {"estoque", 1000}, {"status", "Ativo"}, {"unidade", "UN"}});
        servidor->records().insert(autor, *qv::server::findTable("TipoDocumento"),
                                   {{"descricao", "Boleto"}, {"creditoDebito", "Crédito"}, {"status", "Ativo"}});
        InstalarBaseLocal();
        base = std::make_unique<TBaseLocal>(lugares.root() / "perfil", demo.companyRef);
        base->CriarBancoDadosLocal();
        // The base and the queue are registered globally before the tabs are created, so that the
        // tabs find them from the start.
        DefinirBaseLocal(base.get());
        DefinirJanelaSincronizacao(&fila);
        host = std::make_unique<THost>();
        host->produto = new TfrmRegistroProduto(host.get());
        host->parcela = new TfrmRegistroParcela(host.get());
        // Hands each tab the host, through which a changed line reaches CalculoValorTotal and so
        // the installments.
        host->produto->RepasseFrmPadrao(host.get());
        host->parcela->RepasseFrmPadrao(host.get());
        host->produto->TipoRegistro = "C";
        host->parcela->TipoRegistro = "C";
        host->parcela->AtualizarDados();
        host->produto->BuscarTabelaProduto(0, false);
        // Waits until the product list has loaded and the queue is idle. Without this, the first
        // codes could be looked up in a list still being filled, and background work would run
        // into the measured time.
        EsperarAte([&] { return !host->produto->fProdutoConsulta->Carregando() && !fila.Sincronizando(); }, 120000);
    }
    ~Ambiente()
    {
        // The tabs go first, while the base, the queue and the configuration they were built with
        // are still registered. The global pointers are then cleared in the reverse order of
        // set-up, before the objects behind them are destroyed as members.
        host.reset();
        DefinirJanelaSincronizacao(nullptr);
        DefinirBaseLocal(nullptr);
        DesinstalarBaseLocal();
        DefinirConfig(nullptr);
    }
};

Ambiente& ambiente()
{
    // Shared by both benchmarks, so each starts by clearing what the other or its own last round
    // left in the item table.
    static Ambiente a;
    return a;
}

void BM_AcrescentarLinhasNaTabela(benchmark::State& state)
{
    auto& a = ambiente();
    // The very table behind the items tab, so both sides pay for the same fields and any indexes
    // it has; only the entry logic is left out.
    qv::MemTable& t = a.host->produto->TabelaItens();
    double total = 0;
    for (auto _ : state) {
        // Settles an edit that may still be open before the rows are dropped. Both calls come
        // before t0, so clearing is not part of the floor.
        t.checkBrowseMode();
        t.emptyTable();
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 1; i <= kLinhas; ++i) {
            t.append();
            t.field("Produto_Ref").setAsInteger(i);
            t.field("Produto_Desc").setAsString("PRODUTO " + std::to_string(i));
            t.field("Quantidade").setAsFloat(1);
            t.field("ValorUnitario").setAsFloat(1 + i % 97);
            // The quantity is 1, so the line total equals the unit price: row 100 has 1 + 100 % 97
            // = 4 in both fields.
            t.field("ValorTotal").setAsCurrency(Currency(1 + i % 97));
            t.field("ItemSequencial").setAsInteger(i);
            t.post();
        }
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    tempoBase = total / static_cast<double>(state.iterations());
    state.counters["ms"] = tempoBase * 1000;
}
// Must stay registered ahead of the entry benchmark, which reads tempoBase.
BENCHMARK(BM_AcrescentarLinhasNaTabela)->Unit(benchmark::kMillisecond)->MinTime(TempoMinimo(1.0));

void BM_EntrarLinhasPeloCodigo(benchmark::State& state)
{
    auto& a = ambiente();
    auto& itens = *a.host->produto;
    auto& parcelas = *a.host->parcela;
    double total = 0;
    for (auto _ : state) {
        itens.Zerar();
        parcelas.Zerar();
        // The 12 installments are set up on the empty tab before the clock starts, so that each
        // line entered afterwards has 12 of them to split again.
        parcelas.edtTipoDocumentoNumParcela->setText("12");
        parcelas.btnReparcelarClick();
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 1; i <= kLinhas; ++i) {
            // One typed line: a new row, the code in the edit box, then the look-up that fills the
            // row. Codes 1 to 1,000 are the references the server gave the products inserted at
            // set-up.
            itens.AdicionarLinhaProduto();
            itens.edtProduto->setText(QString::number(i));
            if (!itens.LocalizarProdutoLinha(false, 1)) state.SkipWithError("produto não encontrado");
            // Kept inside the measured time, so that work the entry leaves queued, such as
            // repainting, is charged to the line that caused it.
            QCoreApplication::processEvents();   // the event loop turns between two typed lines
        }
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        // Checked once a round, outside the clock. It proves that the many re-splits kept the
        // count at 12 and that the running totals still agree.
        if (parcelas.QuantidadeParcelas() != 12 || !itens.ConferirTotais()) state.SkipWithError("parcelas ou totais errados");
    }
    const double t = total / static_cast<double>(state.iterations());
    state.counters["ms"] = t * 1000;
    // A round of 2 s gives 2,000 ms, or 2 ms for each of the 1,000 lines. It is a mean, so a
    // single slow line does not show.
    state.counters["ms_por_linha"] = t * 1000 / kLinhas;   // the wait after one typed code: target under 16 (a frame)
    // Left out when a filter ran this benchmark alone, as there is then no floor to divide by.
    if (tempoBase > 0) state.counters["ratio"] = t / tempoBase;
}
// The count is fixed because a round is long, with 1,000 entries that each re-split 12
// installments; the library would otherwise add trial runs to find a count.
BENCHMARK(BM_EntrarLinhasPeloCodigo)->Unit(benchmark::kMillisecond)->Iterations(Iteracoes(2));

} // namespace

BENCHMARK_MAIN();
