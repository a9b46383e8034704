// Bank slips per second across every bank (bar code, digitable line and printed fields), against
// a baseline that formats the same number of 44-digit strings. The counter "ratio" is the slip
// time over the baseline time per item, both measured in this run.
#include "uFscBoleto.h"
#include "bench_rapido.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

struct Conta {
    int banco;
    const char* carteira;
};

// One account per bank kind, with fields of the sizes each bank expects.
const Conta kContas[] = {
    {1, "18"},   {3, "2"},    {4, "I"},    {33, "5"},   {21, "11"},  {25, "21"},  {41, "1"},   {47, "1"},
    {70, "1"},   {77, "110"}, {84, "9"},   {85, "1"},   {89, "1"},   {91, "9"},   {97, "1"},   {99, "9"},
    {104, "RG"}, {107, "9"},  {133, "9"},  {136, "9"},  {174, "10"}, {208, "9"},  {212, "110"}, {218, "10"},
    {224, "D"},  {237, "9"},  {246, "110"}, {274, "9"}, {310, "110"}, {322, "10"}, {329, "9"},  {336, "10"},
    {341, "109"}, {389, "12"}, {399, "CNR"}, {403, "10"}, {422, "2"}, {457, "9"},  {461, "10"}, {604, "121"},
    {633, "9"},  {637, "109"}, {637, "121"}, {637, "5"}, {643, "9"},  {643, "110"}, {655, "500"}, {707, "112"},
    {745, "100"}, {748, "1"}, {756, "1"},
};

struct Montado {
    std::unique_ptr<TFscBoleto> boleto;
    TFscTitulo* titulo;
};

std::vector<Montado> montarTodos()
{
    std::vector<Montado> r;
    for (const Conta& c : kContas) {
        auto b = std::make_unique<TFscBoleto>();
        b->Banco().setTipoCobranca(TFscBoleto::GetTipoCobranca(c.banco, c.carteira));
        TFscCedente& ced = b->Cedente();
        ced.Nome = "Loja";
        ced.setAgencia("1234");
        ced.AgenciaDigito = "5";
        ced.setConta("1234567");
        ced.ContaDigito = "8";
        ced.CodigoCedente = c.banco == 336 || c.banco == 174 ? "123456789012" : "1234567";
        ced.Convenio = c.banco == 655 ? "1234567890" : "1234";
        ced.Modalidade = c.banco == 33 || c.banco == 637 ? "101" : c.banco == 21 ? "" : c.banco == 70 ? "1" : "01";
        ced.Operacao = "1234567";
        if (c.banco == 403 || c.banco == 97) ced.setCNPJCPF("11.222.333/0001-81");
        TFscTitulo& t = b->CriarTituloNaLista();
        t.setVencimento(qv::encodeDate(2025, 3, 10));
        t.DataDocumento = qv::encodeDate(2025, 3, 1);
        t.setValorDocumento(Currency::parse("1234.56"));
        t.setCarteira(c.carteira);
        t.setNossoNumero("123");
        TFscTitulo* p = &t;
        r.push_back({std::move(b), p});
    }
    return r;
}

double boletosPorItem(std::vector<Montado>& todos, long n, size_t& soma)
{
    const auto t0 = std::chrono::steady_clock::now();
    for (long i = 0; i < n; ++i) {
        Montado& m = todos[size_t(i) % todos.size()];
        TFscBanco& banco = m.boleto->Banco();
        const std::string codigo = banco.MontarCodigoBarras(*m.titulo);
        soma += banco.MontarLinhaDigitavel(codigo, *m.titulo).size();
        soma += banco.MontarCampoNossoNumero(*m.titulo).size();
        soma += banco.MontarCampoCodigoCedente(*m.titulo).size();
        soma += banco.MontarCampoCarteira(*m.titulo).size();
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / double(n);
}

// Baseline: format one 44-digit text per item (the bare bar-code assembly without any rule).
double baselinePorItem(long n, size_t& soma)
{
    char buf[64];
    const auto t0 = std::chrono::steady_clock::now();
    for (long i = 0; i < n; ++i) {
        std::snprintf(buf, sizeof buf, "%03d9%d%04d%010lld%025lld", int(i % 1000), int(i % 9) + 1, 1016,
                      static_cast<long long>(i) * 100, static_cast<long long>(i) * 7919);
        std::string s(buf);
        soma += s.size();
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / double(n);
}

void BM_BoletosTodosOsBancos(benchmark::State& state)
{
    auto todos = montarTodos();
    const long lote = 20000;
    size_t soma = 0;
    double slip = 0, base = 0;
    for (auto _ : state) {
        slip = boletosPorItem(todos, lote, soma);
        base = baselinePorItem(lote, soma);
        state.SetIterationTime(slip * double(lote));
    }
    benchmark::DoNotOptimize(soma);
    state.counters["boletos_por_s"] = 1.0 / slip;
    state.counters["ratio"] = slip / base;
    state.counters["bancos"] = double(todos.size());
}
BENCHMARK(BM_BoletosTodosOsBancos)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(Iteracoes(5));

} // namespace

BENCHMARK_MAIN();
