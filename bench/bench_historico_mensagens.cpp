// The messages panel's history: 100 records read from the stand-in server started in-process and
// built into the history list with their frames, against parsing the same JSON and filling a
// plain QListWidget with one text item per record in the same run (counter
// "historico/lista_simples"; target 4 or less). Headless (QT_QPA_PLATFORM=offscreen unless set).
#include <benchmark/benchmark.h>
#include "bench_rapido.h"

#include <QHBoxLayout>
#include <QListWidget>

#include <chrono>

#include <nlohmann/json.hpp>

#include "bench_ambiente.h"
#include "message_routes.h"
#include "shell_routes.h"
#include "table_info.h"
#include "uDmMensagem.h"
#include "uPainelMensagens.h"

namespace {

using Relogio = std::chrono::steady_clock;

struct Ambiente : ServidorBench {
    std::string filtro;
    std::string corpo;   // the same rows as the server answers them

    Ambiente() : ServidorBench("bench_historico_mensagens", [](qv::server::Server& s) { qv::server::registerShellRoutes(s); })
    {
        const qv::server::Author a = autor();
        const auto* tabela = qv::server::findTable("Mensagem");
        nlohmann::json linhas = nlohmann::json::array();
        for (int i = 0; i < 100; ++i) {
            std::string texto = "Conferir o caixa e o estoque da loja número ";
            texto += std::to_string(i);
            nlohmann::json r = {{"tipo", i % 2 ? "Tarefa" : "Mensagem"},
                                {"dataCriacao", "2026-01-05T08:00:00.000"},
                                {"dataProgramacao", "2026-01-05T08:00:00.000"},
                                {"usuarioCriador_ref", demo.userRef},
                                {"usuario_ref", demo.userRef},
                                {"tarefa", texto},
                                {"repeticao", i % 4 == 1 ? "Semanalmente" : ""},
                                {"status", "Ativo"}};
            r["referencia"] = servidor->records().insert(a, *tabela, r);
            linhas.push_back(r);
        }
        corpo = linhas.dump();
        filtro = TDmMensagem::FiltroHistorico(demo.userRef, 0, true, true, true);
    }
};

Ambiente& ambiente()
{
    static Ambiente a;
    return a;
}

void BM_HistoricoDeMensagens(benchmark::State& state)
{
    Ambiente& a = ambiente();
    QWidget janela;
    janela.resize(1200, 800);
    auto* cabecalho = new QWidget(&janela);
    new QHBoxLayout(cabecalho);
    auto* painel = new TPainelMensagens(&janela, cabecalho, nullptr);
    double historico = 0, simples = 0;
    for (auto _ : state) {
        // The panel's way: the read, then one frame per shown record.
        auto t0 = Relogio::now();
        painel->lbHistorico->clear();
        painel->FMensagemListBox = painel->lbHistorico;
        painel->FMensagemListBoxHistorico = true;
        if (!painel->DmMensagem->Buscar(a.filtro)) {
            state.SkipWithError("a leitura do histórico falhou");
            break;
        }
        painel->FuncaoSucessoBuscarMensagem();
        auto t1 = Relogio::now();
        if (painel->lbHistorico->count() != 100) {
            state.SkipWithError("o histórico não tem as 100 interações");
            break;
        }
        // The baseline: the same JSON parsed and a plain list filled.
        QListWidget lista;
        const auto linhas = nlohmann::json::parse(a.corpo);
        for (const auto& r : linhas) lista.addItem(QString::fromStdString(r.value("tarefa", "")));
        auto t2 = Relogio::now();
        benchmark::DoNotOptimize(lista.count());
        historico += std::chrono::duration<double>(t1 - t0).count();
        simples += std::chrono::duration<double>(t2 - t1).count();
    }
    const double n = static_cast<double>(state.iterations());
    if (n > 0 && simples > 0) {
        state.counters["historico_ms"] = 1000 * historico / n;
        state.counters["lista_simples_ms"] = 1000 * simples / n;
        state.counters["historico/lista_simples"] = historico / simples;
    }
}

} // namespace

BENCHMARK(BM_HistoricoDeMensagens)->Unit(benchmark::kMillisecond)->Iterations(Iteracoes(10));
BENCHMARK_MAIN();
