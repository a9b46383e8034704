// The online-order monitor's refresh: 500 open orders of three payment rows each regrouped into
// the list (one item per order, running totals), the selected order kept and every row scanned
// for alerts, against filling a bare list with the same 500 items in the same run (counter
// "ratio_vs_lista"; target 2 or less, and under 50 ms). Headless (QT_QPA_PLATFORM=offscreen
// unless set).
#include <benchmark/benchmark.h>
#include "bench_rapido.h"

#include <chrono>

#include "bench_ambiente.h"
#include "integration_routes.h"
#include "online_order_routes.h"
#include "uDmRegistroVendas.h"
#include "uFrmRegistroVenda.h"

namespace {

using Relogio = std::chrono::steady_clock;
constexpr int kPedidos = 500;

struct Ambiente : ServidorBench {
    Ambiente()
        : ServidorBench("bench_registro_venda", [](qv::server::Server& s) {
              qv::server::registerIntegrationRoutes(s);
              qv::server::registerOnlineOrderRoutes(s);
          })
    {
        servidor->records().insert(autor(), *qv::server::findTable("Integracao"), {{"nome", "IFOOD"}, {"status", "Ativo"}});
        TfrmRegistroVenda::IniciarAoCriar = false;
        tela = std::make_unique<TfrmRegistroVenda>();
        tela->resize(1280, 720);
        // The order set as a read leaves it: three rows per order, one alert every fifty orders.
        qv::MemTable& t = tela->DmRegistroVendas->Tabela();
        if (!t.active()) t.open();
        t.emptyTable();
        for (int p = 1; p <= kPedidos; ++p)
            for (int r = 0; r < 3; ++r) {
                t.append();
                t.field("Referencia").setAsInteger(p * 10 + r);
                t.field("Parcela_Ref").setAsInteger(p);
                t.field("StatusVenda").setAsString("Novo");
                t.field("Origem").setAsString("IFOOD");
                const QString n = QString::number(p);
                t.field("Empresa_Razao").setAsString(("Cliente " + n).toStdString());
                t.field("Documento").setAsString(("D" + n).toStdString());
                t.field("TipoEntregaPedido").setAsString("DELIVERY");
                t.field("ValorTotal").setAsCurrency(Currency(10 + r));
                const bool alerta = p % 50 == 0 && r == 0;
                t.field("Alerta").setAsBoolean(alerta);
                t.field("LogRef").setAsInteger(alerta ? p : 0);
                t.field("AcaoAlerta").setAsString(alerta ? "MENSAGEM" : "");
                t.post();
            }
    }
    std::unique_ptr<TfrmRegistroVenda> tela;
};

Ambiente& ambiente()
{
    static Ambiente a;
    return a;
}

void BM_AtualizarListaPedidos(benchmark::State& state)
{
    Ambiente& a = ambiente();
    TfrmRegistroVenda& tela = *a.tela;
    QTreeWidget nua;
    nua.setColumnCount(7);
    double refil = 0, base = 0;
    for (auto _ : state) {
        // the selection sits on an order in the middle of the set
        tela.PreencherListaVendas();
        tela.lvwVendas->setCurrentItem(tela.lvwVendas->topLevelItem(kPedidos / 2));
        auto t0 = Relogio::now();
        tela.PreencherListaVendas();
        auto t1 = Relogio::now();
        nua.clear();
        QList<QTreeWidgetItem*> itens;
        for (int p = 1; p <= kPedidos; ++p) {
            auto* it = new QTreeWidgetItem;
            it->setData(0, Qt::UserRole, p);
            for (int c = 0; c < 7; ++c) it->setText(c, QStringLiteral("Cliente %1").arg(p));
            itens.append(it);
        }
        nua.addTopLevelItems(itens);
        nua.setCurrentItem(itens[kPedidos / 2]);
        auto t2 = Relogio::now();
        if (tela.lvwVendas->topLevelItemCount() != kPedidos ||
            tela.lvwVendas->currentItem() != tela.lvwVendas->topLevelItem(kPedidos / 2)) {
            state.SkipWithError("a lista não manteve os pedidos ou a seleção");
            break;
        }
        refil += std::chrono::duration<double>(t1 - t0).count();
        base += std::chrono::duration<double>(t2 - t1).count();
    }
    const double n = static_cast<double>(state.iterations());
    if (n > 0 && base > 0) {
        state.counters["refil_ms"] = 1000 * refil / n;
        state.counters["lista_ms"] = 1000 * base / n;
        state.counters["ratio_vs_lista"] = refil / base;
    }
}

} // namespace

BENCHMARK(BM_AtualizarListaPedidos)->Unit(benchmark::kMillisecond)->Iterations(Iteracoes(30));
BENCHMARK_MAIN();
