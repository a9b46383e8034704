// The duplicate check of a company's number in local base mode (a save waits on it): 100,000
// companies in the local mirror, the number not registered (the whole table is scanned), against a
// bare SQLite scan of the same column comparing the digits. The counter "ratio_vs_sqlite" is check
// time / scan time (target <= 2); "ms" is the check's time (target under 100).
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <chrono>
#include <memory>
#include <random>

#include "paths.h"
#include "uBaseLocal.h"
#include "uConfigG.h"
#include "uDefinirCampoMemTable.h"
#include "uDmEmpresa.h"
#include "uEspelhoLocal.h"
#include "uExibirMensagem.h"
#include "uIdentidadePrograma.h"
#include "uInstalarBaseLocal.h"

namespace {

constexpr int kEmpresas = 100000;

std::string Cnpj(int i)
{
    char b[32];
    std::snprintf(b, sizeof b, "%02d.%03d.%03d/0001-%02d", i / 1000000 % 100, i / 1000 % 1000, i % 1000, i % 97);
    return b;
}

struct Ambiente {
    qv::paths::ScopedPlacesOverride lugares;
    std::unique_ptr<TBaseLocal> base;
    TConfigG sessao;
    std::unique_ptr<TDmEmpresa> dm;

    Ambiente()
    {
        static int argc = 1;
        static char nome[] = "bench_company_duplicate";
        static char* argv[] = {nome, nullptr};
        if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
        TExibirMensagem::DefinirApresentador(std::make_shared<TApresentadorGravador>());
        DefinirIdentidadePrograma({"Caixora", "Caixora PDV"});
        sessao.RefCliente = 1;
        DefinirConfig(&sessao);
        InstalarBaseLocal();
        base = std::make_unique<TBaseLocal>(lugares.root() / "perfil", 1);
        base->CriarBancoDadosLocal();
        DefinirBaseLocal(base.get());
        TEspelhoLocal e(base->Conexao());
        e.Mensagem = [](const std::string&, const std::vector<std::string>&) {};
        e.GarantirTabela(7, "RazaoSocial");
        for (int feitos = 0; feitos < kEmpresas; feitos += 500) {
            qv::MemTable p;
            std::vector<std::string> msgs;
            DefinirCampoMemTable(7, p, msgs);
            p.open();
            for (int i = feitos + 1; i <= feitos + 500; ++i) {
                p.append();
                p.field("Referencia").setAsInteger(i);
                p.field("RazaoSocial").setAsString("EMPRESA " + std::to_string(i));
                p.field("Cnpj").setAsString(Cnpj(i));
                p.field("Status").setAsString("Ativo");
                p.post();
            }
            e.Sincronizar(p, 7, 0, true, true);
        }
        dm = std::make_unique<TDmEmpresa>();
        dm->CriarTabelaLocal(7, 1, "RazaoSocial", "ultalteracao", false);
    }
    ~Ambiente()
    {
        dm.reset();
        DefinirBaseLocal(nullptr);
        DesinstalarBaseLocal();
        base.reset();
        DefinirConfig(nullptr);
    }
};

Ambiente& ambiente()
{
    static Ambiente a;
    return a;
}

double tempoSql = 0;

void BM_VarreduraSqlite(benchmark::State& state)
{
    auto& a = ambiente();
    const std::string procurado = "99888777000166";
    auto t0 = std::chrono::steady_clock::now();
    std::int64_t n = 0;
    for (auto _ : state) {
        auto st = a.base->Conexao().prepare("SELECT referencia, cnpj FROM TabelaDef_7");
        bool achou = false;
        while (st.step()) {
            std::string d;
            for (char c : st.columnText(1))
                if (c >= '0' && c <= '9') d += c;
            if (d == procurado) achou = true;
        }
        benchmark::DoNotOptimize(achou);
        ++n;
    }
    tempoSql = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / static_cast<double>(n);
}
BENCHMARK(BM_VarreduraSqlite)->Unit(benchmark::kMillisecond);

void BM_CNPJCPFCadastrado(benchmark::State& state)
{
    auto& a = ambiente();
    auto t0 = std::chrono::steady_clock::now();
    std::int64_t n = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(a.dm->CNPJCPFCadastrado("cnpj=99.888.777/0001-66", "0"));
        ++n;
    }
    const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / static_cast<double>(n);
    state.counters["ratio_vs_sqlite"] = tempoSql > 0 ? t / tempoSql : 0;
    state.counters["ms"] = t * 1000;
}
BENCHMARK(BM_CNPJCPFCadastrado)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
