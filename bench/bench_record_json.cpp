// Record JSON and the table dictionary.
//  - writing an aggregate of 1,000 items of a 150-field record class with the record JSON
//    writer, against nlohmann-json dumping an equivalent, already built document;
//  - reading the same text into record objects, against nlohmann-json parsing it alone;
//  - building the field list of a 155-field dictionary table, against copying an equal,
//    already built field list.
// Each ratio is measured in one run (counter ratio_vs_<baseline>).
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include <nlohmann/json.hpp>

#include "classBase.h"
#include "uDefBancoDados.h"
#include "uJsonRegistro.h"

namespace {

// Pastes the digits 0 to 9 onto d and hands each result to M, so an empty d gives 0 to 9 and d = 2
// gives 20 to 29. Nothing is put between the ten expansions, so M has to bring its own semicolon
// or comma.
#define R10(M, d) M(d##0) M(d##1) M(d##2) M(d##3) M(d##4) M(d##5) M(d##6) M(d##7) M(d##8) M(d##9)

#define DECL_I(n) std::int32_t Inteiro##n = 0;
#define DECL_T(n) std::string Texto##n;
#define DECL_C(n) Currency Valor##n;
#define DECL_D(n) double Numero##n = 0;
#define DECL_H(n) TDateTime Data##n = 0;
#define DECL_B(n) bool Marca##n = false;
// The trailing comma of the REG_ macros separates the entries inside QV_REGISTRO, where R10
// supplies no separator.
#define REG_I(n) QV_CAMPO(Inteiro##n),
#define REG_T(n) QV_CAMPO(Texto##n),
#define REG_C(n) QV_CAMPO(Valor##n),
#define REG_D(n) QV_CAMPO(Numero##n),
#define REG_H(n) QV_CAMPO_DATAHORA(Data##n),
#define REG_B(n) QV_CAMPO(Marca##n),

// 30 integers, 40 texts, 40 money amounts, 20 doubles, 10 date-times, 10 Booleans.
class TClassLargo : public TClassBase {
public:
    // These groups must use the same prefixes as the REG_ groups below. A registered name without
    // a declaration fails to compile, while a declared field left out of the registration gets no
    // value from lote(), which walks the descriptor.
    R10(DECL_I, ) R10(DECL_I, 1) R10(DECL_I, 2)
    R10(DECL_T, ) R10(DECL_T, 1) R10(DECL_T, 2) R10(DECL_T, 3)
    R10(DECL_C, ) R10(DECL_C, 1) R10(DECL_C, 2) R10(DECL_C, 3)
    R10(DECL_D, ) R10(DECL_D, 1)
    R10(DECL_H, )
    R10(DECL_B, )
    QV_REGISTRO(TClassLargo, TClassBase,
        R10(REG_I, ) R10(REG_I, 1) R10(REG_I, 2)
        R10(REG_T, ) R10(REG_T, 1) R10(REG_T, 2) R10(REG_T, 3)
        R10(REG_C, ) R10(REG_C, 1) R10(REG_C, 2) R10(REG_C, 3)
        R10(REG_D, ) R10(REG_D, 1)
        R10(REG_H, )
        R10(REG_B, ))
};

class TClassLoteCompleto : public TClassBase {
public:
    // Null until lote() creates the list.
    std::unique_ptr<TListaObjetos<TClassLargo>> Itens;
    QV_REGISTRO(TClassLoteCompleto, TClassBase, QV_CAMPO(Itens))
};

// Builds the aggregate on the first call and returns the same object afterwards, so the writer and
// the cached text work from identical data.
const TClassLoteCompleto& lote()
{
    static const auto l = [] {
        auto r = std::make_unique<TClassLoteCompleto>();
        r->Itens = std::make_unique<TListaObjetos<TClassLargo>>();
        for (int i = 0; i < 1000; ++i) {
            auto& it = r->Itens->Add();
            it.Referencia = i + 1;
            const auto& campos = it.Descritor().CamposProprios();
            int k = 0;
            for (const auto& c : campos) {
                ++k;
                // The field's kind selects the C++ type given to Ref, so each case must name the
                // type the field was declared with.
                switch (c.tipo) {
                // k is the field's position from 1, which makes values differ between fields as
                // well as items: i = 2 and k = 5 give 79.
                case qv::registro::TipoCampo::Integer: c.Ref<std::int32_t>(it) = i * 37 + k; break;
                case qv::registro::TipoCampo::Texto: c.Ref<std::string>(it) = "Texto " + std::to_string(i * k); break;
                case qv::registro::TipoCampo::Currency:
                    c.Ref<Currency>(it) = Currency::fromRaw(int64_t(i) * 12345 + k * 17);
                    break;
                // The divisor starts at 4, so it is never zero, and many quotients have long
                // fractions, such as 1/7 for i = 0 and k = 4.
                case qv::registro::TipoCampo::Double: c.Ref<double>(it) = (i + 1) / double(k + 3); break;
                case qv::registro::TipoCampo::DataHora: c.Ref<TDateTime>(it) = 45000 + i + k / 97.0; break;
                case qv::registro::TipoCampo::Boolean: c.Ref<bool>(it) = (i + k) % 2 == 0; break;
                default: break;
                }
            }
        }
        return r;
    }();
    return *l;
}

const std::string& texto()
{
    // Serialised once; the reading benchmark and both byte counts share this string.
    static const std::string s = qv::registro::ParaJson(lote());
    return s;
}

// Runs the baseline and then the measured work in every iteration, so a change in machine speed
// during the run touches both. The library's own time covers the two together; the counter is what
// separates them.
template <class F, class G>
void razao(benchmark::State& state, F sistema, G base)
{
    double tBase = 0, tSistema = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        base();
        auto t1 = std::chrono::steady_clock::now();
        sistema();
        auto t2 = std::chrono::steady_clock::now();
        tBase += std::chrono::duration<double>(t1 - t0).count();
        tSistema += std::chrono::duration<double>(t2 - t1).count();
    }
    // Divides the summed times instead of averaging ratios per round: 10 ms of work over 5 ms of
    // baseline gives 2. A zero baseline yields 0 instead of a division by zero.
    state.counters["ratio_vs_nlohmann"] = tBase > 0 ? tSistema / tBase : 0;
}

void BM_EscreverLote(benchmark::State& state)
{
    // Parsed before the loop so the baseline times dump() alone; ordered_json keeps the keys in
    // the order of the text.
    const auto doc = nlohmann::ordered_json::parse(texto());
    razao(
        state,
        [&] {
            auto s = qv::registro::ParaJson(lote());
            benchmark::DoNotOptimize(s.data());
        },
        [&] {
            auto s = doc.dump(4);
            benchmark::DoNotOptimize(s.data());
        });
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(texto().size()));
}

void BM_LerLote(benchmark::State& state)
{
    razao(
        state,
        [&] {
            // The object is destroyed before the lambda returns, so freeing it counts as reading
            // time, as it does for the parsed document in the baseline.
            auto l = qv::registro::DeJson<TClassLoteCompleto>(texto());
            benchmark::DoNotOptimize(l.get());
        },
        [&] {
            auto j = nlohmann::json::parse(texto());
            benchmark::DoNotOptimize(j.size());
        });
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(texto().size()));
}

void BM_TabelaDicionario(benchmark::State& state)
{
    const ContextoDicionario ctx;
    // The field list is held by value, so it outlives the temporary table it came from.
    const std::vector<DefCampo> pronta = DefBancoDados(19, "", ctx).ListaCampos();
    double tBase = 0, tSistema = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        // This loop is written out instead of using razao(): copia and d live until the end of the
        // iteration, so their destruction falls outside both measured spans.
        std::vector<DefCampo> copia = pronta;
        benchmark::DoNotOptimize(copia.data());
        auto t1 = std::chrono::steady_clock::now();
        DefBancoDados d(19, "", ctx);
        benchmark::DoNotOptimize(d.ListaCampos().data());
        auto t2 = std::chrono::steady_clock::now();
        tBase += std::chrono::duration<double>(t1 - t0).count();
        tSistema += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["ratio_vs_copy"] = tBase > 0 ? tSistema / tBase : 0;
}

} // namespace

BENCHMARK(BM_EscreverLote)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LerLote)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TabelaDicionario)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
