// Loading the authorised XML of a 990-item NF-e from the XML repository into the NF-e component
// (the repository read through the stand-in server and the document read into the model, as the
// fiscal module does before printing) against libxml2 parsing the same bytes, in the same run.
// Reports both times and their ratio (goal: at most 3x).
#include <benchmark/benchmark.h>
#include "bench_rapido.h"

#include <libxml/parser.h>

#include <chrono>
#include <memory>

#include "FscNFe.h"
#include "bench_venda_990.h"
#include "fiscal_routes.h"
#include "paths.h"
#include "shell_routes.h"
#include "uConfigG.h"
#include "uDMPrincipal.h"
#include "uDmRegistroFiscal.h"
#include "uDmRepositorioXML.h"
#include "uExibirMensagem.h"
#include "uTesteServidorLocal.h"

namespace {

constexpr std::int64_t kRegistro = 900;

double segundos(std::chrono::steady_clock::time_point desde)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - desde).count();
}

void BM_CarregarNFe990ItensDoRepositorio(benchmark::State& state)
{
    AplicacaoTeste("bench_nfe_repositorio");
    qv::paths::ScopedPlacesOverride lugares;
    auto servidor = ServidorTeste(lugares.root() / "servidor");
    qv::server::registerShellRoutes(*servidor);
    qv::server::registerFiscalRoutes(*servidor);
    servidor->start();
    const auto demo = servidor->demoCredentials();
    qv::server::Author autor;
    autor.company = demo.companyRef;
    autor.user = demo.userRef;
    PreencherEmpresaEItens990(servidor->records(), autor, kRegistro);
    NovaNotaVenda990(servidor->records(), autor, kRegistro);
    TConfigG sessao;
    PrimeiraSessao(sessao, demo);
    DefinirConfig(&sessao);
    auto principal = std::make_unique<TDmPrincipal>(ConfigServidorDe(*servidor));
    TApresentadorNoEscopo escopo{std::make_shared<TApresentadorGravador>()};
    TDmRegistroFiscal dm;
    if (!dm.EnviarNotaFiscalFSC(std::to_string(kRegistro))) {
        state.SkipWithError("emissão recusada");
        DefinirConfig(nullptr);
        return;
    }
    TDmRepositorioXML repositorio;
    repositorio.BuscarRegistro("id=" + std::to_string(kRegistro) + "&tipo=Retorno_NFE");
    const std::string xml = repositorio.Tabela().field("Xml").asString();

    double carga = 0, base = 0, leitura = 0, modelo = 0;
    nfe::TFscNFe separado;
    for (auto _ : state) {
        auto t = std::chrono::steady_clock::now();
        dm.FscNFeP().NotasFiscais().Clear();
        dm.CarregarXMLNotaFiscalFSC(static_cast<std::int32_t>(kRegistro));
        carga += segundos(t);
        if (dm.FscNFeP().NotasFiscais().Count() != 1 || dm.FscNFeP().NotasFiscais().Items(0).NFe().Det.Count() != kItensVenda990) {
            state.SkipWithError("documento não carregado");
            break;
        }
        auto tb = std::chrono::steady_clock::now();
        xmlDocPtr doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "nfe.xml", nullptr, XML_PARSE_NONET);
        benchmark::DoNotOptimize(doc);
        xmlFreeDoc(doc);
        base += segundos(tb);
        // The two parts of the load on their own: the repository read, the document into the model.
        state.PauseTiming();
        auto tl = std::chrono::steady_clock::now();
        repositorio.BuscarRegistro("id=" + std::to_string(kRegistro) + "&tipo=Retorno_NFE");
        leitura += segundos(tl);
        auto tm = std::chrono::steady_clock::now();
        separado.NotasFiscais().Clear();
        separado.NotasFiscais().LoadFromString(xml, false);
        modelo += segundos(tm);
        state.ResumeTiming();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["ms_carga"] = 1000 * carga / n;
    state.counters["ms_libxml2"] = 1000 * base / n;
    state.counters["ratio_vs_libxml2"] = carga / base;
    state.counters["ms_leitura"] = 1000 * leitura / n;
    state.counters["ms_modelo"] = 1000 * modelo / n;
    state.counters["KB_xml"] = static_cast<double>(xml.size()) / 1e3;
    DefinirConfig(nullptr);
}
BENCHMARK(BM_CarregarNFe990ItensDoRepositorio)->Unit(benchmark::kMillisecond)->MinTime(TempoMinimo(2.0));

} // namespace

BENCHMARK_MAIN();
