// The PIX charge dialog in the payment-service mode: from Preparar (terminal, journal written,
// lock) through the worker thread's "criar" to the QR code shown, against a bare POST of the
// same "criar" to the same stand-in route in the same run (counter "ratio_vs_post"; target 3 or
// less). The terminal is activated first as a shop does it, through the configuration dialog (a
// terminal never activated gets no charge). Headless (QT_QPA_PLATFORM=offscreen unless set).
#include <benchmark/benchmark.h>
#include "bench_rapido.h"

#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QThread>
#include <QUuid>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>

#include "charges_routes.h"
#include "table_info.h"
#include "bench_ambiente.h"
#include "uConfigMoedaForm.h"
#include "uDiarioRoravIdero.h"
#include "uFrmGerarPagamentoPix.h"
#include "uRestCliente.h"

namespace {

using Relogio = std::chrono::steady_clock;

// Waits for the dialog's request to end and lets it take the answer; false after minutes (a hung
// stand-in).
bool AguardarConfiguracao(TConfigMoedaForm& f)
{
    const auto limite = Relogio::now() + std::chrono::minutes(2);
    while (f.EmAndamento() && !f.Concluido()) {
        if (Relogio::now() > limite) return false;
        QCoreApplication::processEvents();
        QThread::yieldCurrentThread();
    }
    f.Tick();
    return !f.EmAndamento();
}

// The terminal activated at the payment service through the configuration dialog: its first read
// of the configuration, then the API key and an activation code saved.
void AtivarCaixa(std::int64_t conta, const std::string& caixa)
{
    TConfigMoedaForm f(nullptr, caixa, static_cast<std::int32_t>(conta));
    if (!AguardarConfiguracao(f)) throw std::runtime_error("a configuracao do caixa nao respondeu");
    f.FChave->setText(QStringLiteral("chave-bench"));
    f.FCodigo->setText(QStringLiteral("ATIVA-BENCH"));
    f.Salvar();
    if (!AguardarConfiguracao(f) || f.result() != QDialog::Accepted)
        throw std::runtime_error("o caixa nao foi ativado: " + f.FStatus->text().toStdString());
}

struct Ambiente : ServidorBench {
    std::int64_t conta = 0;

    Ambiente() : ServidorBench("bench_pix_cobranca", [](qv::server::Server& s) { qv::server::registerChargesRoutes(s); })
    {
        setenv("MOEDA_NOBRE_CAIXA", "BENCH-1", 1);
        conta = servidor->records().insert(autor(), *qv::server::findTable("banco"), {{"descricao", "Conta"}, {"numero", "461"}, {"status", "Ativo"}});
        AtivarCaixa(conta, "BENCH-1");
    }
};

Ambiente& ambiente()
{
    static Ambiente a;
    return a;
}

void BM_PixAteQRCode(benchmark::State& state)
{
    Ambiente& amb = ambiente();
    const std::string rota = "RoravIdero/" + std::to_string(amb.sessao.RefCliente) + "/" + std::to_string(amb.conta) + "/BENCH-1/criar";
    double dialogo = 0, post = 0;
    for (auto _ : state) {
        auto t0 = Relogio::now();
        {
            TfrmGerarPagamentoPix d;
            if (!d.Preparar(10.00, static_cast<std::int32_t>(amb.conta), true)) {
                state.SkipWithError("o dialogo nao foi preparado");
                break;
            }
            while (d.FQRCode.empty()) {
                d.TimerAguardeTimer();
                while (d.RequisicaoEmAndamento() && !d.RequisicaoConcluida()) QThread::yieldCurrentThread();
                d.TimerAguardeTimer();
                if (!d.FQRCode.empty() || !d.TimerAguarde->isActive()) break;
            }
            if (d.FQRCode.empty()) {
                state.SkipWithError("o QR code nao foi mostrado");
                break;
            }
            // The next iteration starts without a journal.
            std::filesystem::remove(d.FArquivoMoeda);
        }
        auto t1 = Relogio::now();
        qv::rest::TRestRequisicao req;
        req.Metodo = qv::rest::TMetodo::Post;
        req.Recurso = rota;
        req.ComCorpo = true;
        req.Corpo = "{\"chave\":\"" + QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString() + "\",\"valorCentavos\":1000}";
        req.TipoConteudo = "application/json";
        const auto r = amb.principal->RClient("Adm")->Executar(req);
        if (!r.Sucesso2xx()) {
            state.SkipWithError("o POST falhou");
            break;
        }
        auto t2 = Relogio::now();
        dialogo += std::chrono::duration<double>(t1 - t0).count();
        post += std::chrono::duration<double>(t2 - t1).count();
    }
    const double n = static_cast<double>(state.iterations());
    if (n > 0 && post > 0) {
        state.counters["dialogo_ms"] = 1000 * dialogo / n;
        state.counters["post_ms"] = 1000 * post / n;
        state.counters["ratio_vs_post"] = dialogo / post;
    }
}

} // namespace

BENCHMARK(BM_PixAteQRCode)->Unit(benchmark::kMillisecond)->Iterations(Iteracoes(50));
BENCHMARK_MAIN();
