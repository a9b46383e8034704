// The tax engine over a 990-item product note, computed end to end, against a baseline loop
// that only sums the same items' values. Reports items per second of each and their ratio.
#include <benchmark/benchmark.h>

#include <chrono>
#include <random>

#include "datetime.h"
#include "uDadosNF.h"

namespace {

// Builds one large note in memory and passes that same object through the engine in each
// iteration, followed by the plain sum over its items. Each side's seconds are added up
// separately, and the item rates and their ratio are worked out once after the loop. Building the
// note lies outside the timed loop.
constexpr int kItens = 990;

// The item index picks the case through different moduli, so the combinations vary along the note.
// Item 0 gets 6.102, CST 010, a discount, a base reduction and FCP; item 1 gets 5.102, CST 000 and
// none of those.
TNotaFiscalClass NotaGrande()
{
    TNotaFiscalClass nf;
    nf.Operacao = "5.102";
    nf.Emissao = qv::encodeDate(2027, 5, 20);
    nf.Simples_Nacional_Emitente = "Não";
    nf.Simples_Nacional_Destinatario = "Não";
    // The fixed seed gives the same prices on each run with the same standard library, so runs can
    // be compared.
    std::mt19937 g(7);
    std::uniform_int_distribution<int> centavos(1, 99999);
    for (int i = 0; i < kItens; ++i) {
        TItensNotaFiscalClass it;
        it.Referencia = i + 1;
        it.Operacao = (i % 7 == 0) ? "6.102" : "5.102";
        it.CST = (i % 5 == 0) ? "010" : "000";
        it.Quantidade = 1 + i % 9;
        // Whole cents from 1 to 99999 become prices from 0.01 to 999.99.
        it.Valor_Unitario = centavos(g) / 100.0;
        it.Desconto = (i % 3 == 0) ? 0.5 : 0.0;
        it.Rateamento_Frete = 1.25;
        it.Rateamento_Seguro = 0.3;
        it.Rateamento_Despesas_Acessorias = 0.2;
        it.ICMS = 18;
        it.Reducao_Base = (i % 4 == 0) ? 33.33 : 0;
        it.FCP = (i % 6 == 0) ? 2 : 0;
        it.IPI.assign(1, (i % 2 == 0) ? '5' : '0');
        it.PIS = 1.65;
        it.COFINS = 7.6;
        // Same condition as the CST above: only the "010" items carry substitution values. Change
        // both together.
        if (i % 5 == 0) {
            it.MVA = 40;
            it.ICMS_ST = 18;
            it.FCP_ST = 2;
        }
        it.ClassTrib = "000001";
        // Parsed from text, so the rate does not pass through a binary double, which cannot hold
        // 0.1 exactly.
        it.AliquotaIBS_Estado = Currency::parse("0.1");
        it.AliquotaIBS_Municipio = Currency::parse("0.05");
        it.Aliquota_CBS = Currency::parse("0.9");
        nf.Itens.push_back(it);
    }
    return nf;
}

// Baseline: the same items' values summed, nothing else.
double SomarItens(const TNotaFiscalClass& nf)
{
    double total = 0;
    for (const auto& it : nf.Itens)
        total += it.Quantidade * it.Valor_Unitario - it.Desconto + it.Rateamento_Frete;
    return total;
}

void BM_MotorSobreSoma(benchmark::State& state)
{
    TNotaFiscalClass nf = NotaGrande();
    TDadosNF dados;
    const std::string modelo("55"), consumidor("0 - Normal");
    double segMotor = 0, segSoma = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        bool ok = dados.CalcularDadosFiscais(nf, modelo, consumidor, true);
        auto t1 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(ok);
        // One sum is very short next to the clock's own cost, so 50 passes are timed together and
        // segSoma takes a fiftieth of the span.
        for (int r = 0; r < 50; ++r) {
            double s = SomarItens(nf);
            benchmark::DoNotOptimize(s);
        }
        auto t2 = std::chrono::steady_clock::now();
        if (!ok) state.SkipWithError("calculo falhou");
        segMotor += std::chrono::duration<double>(t1 - t0).count();
        segSoma += std::chrono::duration<double>(t2 - t1).count() / 50;
    }
    const double n = double(state.iterations()) * kItens;
    state.counters["itens_por_s_motor"] = n / segMotor;
    state.counters["itens_por_s_soma"] = n / segSoma;
    // n cancels out, leaving segSoma / segMotor: an engine at 10 ms against a sum at 0.01 ms gives
    // 0.001. A higher value means a faster engine.
    state.counters["razao_motor_sobre_soma"] = (n / segMotor) / (n / segSoma);
}
BENCHMARK(BM_MotorSobreSoma)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
