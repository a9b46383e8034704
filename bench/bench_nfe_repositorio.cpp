// Loading the authorised XML of a 990-item NF-e from the XML repository into the NF-e component
// (the repository read through the stand-in server and the document read into the model, as the
// fiscal module does before printing) against libxml2 parsing the same bytes, in the same run.
// Reports both times and their ratio (goal: at most 3x).
#include <benchmark/benchmark.h>

#include <libxml/parser.h>

#include <chrono>
#include <memory>

#include "FscNFe.h"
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

constexpr int kItens = 990;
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
    auto& store = servidor->records();
    store.update(autor, *qv::server::findTable("minhaempresa"), 1,
                 {{"cnpjCpf", "11222333000181"}, {"razaoSocial", "Loja Exemplo Ltda"}, {"inscEstadual", "110042490114"},
                  {"logradouro", "Rua das Flores"}, {"numero", "100"}, {"bairro", "Centro"}, {"cidade", "Sao Paulo"},
                  {"uf", "SP"}, {"cod_Munic", "3550308"}, {"cep", "01001000"}});
    double total = 0;
    for (int i = 1; i <= kItens; ++i) {
        const double q = i % 7 + 1, v = 3.5 + i % 50;
        total += q * v;
        store.insert(autor, *qv::server::findTable("registro_item"),
                     {{"registro_Ref", kRegistro}, {"itemSequencial", i}, {"produto_Ref", 1000 + i},
                      {"produto_Desc", "Produto numero " + std::to_string(i)}, {"quantidade", q}, {"valorUnitario", v},
                      {"unidade", "UN"}, {"ncm", "22021000"}, {"operacao", "5.102"}, {"cst_Icms", "000"}, {"icms", 18.0},
                      {"baseCalculo_Icms", q * v}, {"valor_Icms", q * v * 0.18}, {"cst_Pis", "01"}, {"pis", 1.65},
                      {"cst_Cofins", "01"}, {"cofins", 7.6}, {"valor_Base_PIS_COFINS", q * v}});
    }
    store.insert(autor, *qv::server::findTable("registro"),
                 {{"parcela_Ref", kRegistro}, {"valorTotal", total}, {"tipoDocumento_Desc", "Boleto"}});
    store.insert(autor, *qv::server::findTable("notafiscal"),
                 {{"registro_Ref", kRegistro}, {"modelo", "55"}, {"serie", "1"}, {"cfop_Desc", "5.102 - Venda"},
                  {"empresa_Desc", "Cliente"}, {"cnpj", "34028316000103"}, {"logradouro", "Av Central"}, {"endNumero", "1"},
                  {"bairro", "Centro"}, {"cidade", "Sao Paulo"}, {"cod_Munic", "3550308"}, {"estado", "SP"}});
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

    double carga = 0, base = 0;
    for (auto _ : state) {
        auto t = std::chrono::steady_clock::now();
        dm.FscNFeP().NotasFiscais().Clear();
        dm.CarregarXMLNotaFiscalFSC(static_cast<std::int32_t>(kRegistro));
        carga += segundos(t);
        if (dm.FscNFeP().NotasFiscais().Count() != 1 || dm.FscNFeP().NotasFiscais().Items(0).NFe().Det.Count() != kItens) {
            state.SkipWithError("documento não carregado");
            break;
        }
        auto tb = std::chrono::steady_clock::now();
        xmlDocPtr doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "nfe.xml", nullptr, XML_PARSE_NONET);
        benchmark::DoNotOptimize(doc);
        xmlFreeDoc(doc);
        base += segundos(tb);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["ms_carga"] = 1000 * carga / n;
    state.counters["ms_libxml2"] = 1000 * base / n;
    state.counters["ratio_vs_libxml2"] = carga / base;
    state.counters["KB_xml"] = static_cast<double>(xml.size()) / 1e3;
    DefinirConfig(nullptr);
}
BENCHMARK(BM_CarregarNFe990ItensDoRepositorio)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

BENCHMARK_MAIN();
