// Reading own-layout NFS-e into the document model against the floor of parsing the same bytes
// alone: an Agili NFS-e with 500 service items against the XML layer's parse, and a JSON-family
// (eISS) NFS-e with 500 items against a plain JSON parse of the same text. Each is read 1,000 times
// per run through the provider of a city of the family; the counters report the ratios (target 2 or
// less).
#include <benchmark/benchmark.h>
#include "bench_rapido.h"

#include <atomic_file.h>
#include <paths.h>
#include <xml_reader.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <string>

#include "FscNFSeX.h"
#include "FscNFSeXNotasFiscais.h"
#include "RegistroProvedores.h"

namespace {

// Used by the floor loop and the read loop alike, so the two sums compare the same number of
// passes. As a namespace-scope constant it is set before main runs the benchmarks.
const int kLeituras = Tamanho(1000, 10);

// Amounts inside the items use a decimal comma (10,50), so the reader has to convert them, which
// the bare parse does not do. The total matches the list: 500 x 2 x 10,50 = 10500 in
// ValorServicos.
std::string notaAgili()
{
    std::string lista;
    for (int i = 0; i < 500; ++i)
        lista += "<DadosServico><Discriminacao>Servico " + std::to_string(i) +
                 ";detalhe</Discriminacao><CodigoCnae>6201501</CodigoCnae><ItemLei116>1401</ItemLei116>"
                 "<Quantidade>2</Quantidade><ValorServico>10,50</ValorServico><ValorDesconto>0</ValorDesconto></DadosServico>";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Nfse><Numero>1</Numero><CodigoAutenticidade>A</CodigoAutenticidade>"
           "<DataEmissao>2024-03-05T14:07:09</DataEmissao><DadosPrestador><RazaoSocial>P</RazaoSocial><Endereco><Logradouro>R"
           "</Logradouro><Municipio><CodigoMunicipioIBGE>3550308</CodigoMunicipioIBGE><Uf>SP</Uf></Municipio></Endereco>"
           "</DadosPrestador><DeclaracaoPrestacaoServico><IdentificacaoPrestador><CpfCnpj><Cnpj>11222333000181</Cnpj></CpfCnpj>"
           "</IdentificacaoPrestador><Rps><IdentificacaoRps><Numero>1</Numero><Serie>A</Serie><Tipo>-2</Tipo></IdentificacaoRps>"
           "<DataEmissao>2024-03-05</DataEmissao></Rps><DadosTomador><RazaoSocial>T</RazaoSocial></DadosTomador><ListaServico>" +
           lista +
           "</ListaServico><ValorServicos>10500</ValorServicos><AliquotaISSQN>5</AliquotaISSQN><ISSQNRetido>0</ISSQNRetido>"
           "</DeclaracaoPrestacaoServico></Nfse>";
}

// The text must stay valid JSON: the floor's nlohmann parse throws on a syntax error, and nothing
// here catches it.
std::string notaJson()
{
    std::string itens;
    // The two hex escapes are the UTF-8 bytes of a c with cedilla. A hex escape runs on for as
    // long as hex digits follow; the letter o ends it here, whereas a letter from a to f would be
    // swallowed into it. As in the Agili note, 500 x 2 x 10.5 gives the 10500 of ValorServicos.
    for (int i = 0; i < 500; ++i)
        itens += std::string(i ? "," : "") + "{\"Unidade\":\"UN\",\"Descricao\":\"Servi\xC3\xA7o " + std::to_string(i) +
                 "\",\"Quantidade\":2,\"ValorUnitario\":10.5}";
    return "{\"DadosNfse\":{\"NumeroNfse\":\"1\",\"CodigoValidacao\":\"A\",\"DataEmissao\":\"2024-03-05T14:07:09\","
           "\"Competencia\":\"2024-03-01\",\"MunicipioPrestacao\":\"3550308\",\"IssRetido\":\"N\",\"Valores\":{\"ValorServicos\":"
           "10500},\"Prestador\":{\"RazaoSocial\":\"P\",\"Cnpj\":\"11222333000181\"},\"Tomador\":{\"RazaoSocial\":\"T\","
           "\"NrDocumento\":\"12345678909\"},\"Rps\":{\"Numero\":\"1\",\"DataEmissao\":\"2024-03-04\"},\"Servicos\":[" +
           itens + "]}}";
}

// Times the floor and the read over kLeituras reads; fails the run when the items are not read.
template <class Piso>
void medir(benchmark::State& state, int cidade, const std::string& texto, Piso piso)
{
    // The services table is written into the overridden data directory, so the two made-up cities
    // exist for this run without touching the real one. Being declared first, the override is
    // released after the component.
    qv::paths::ScopedPlacesOverride lugares;
    std::filesystem::create_directories(lugares.places().data);
    // One table holds both cities, so the same function serves both families; cidade must be
    // 9400001 or 9400004. The file has to be in place before the city is set, because that is when
    // its provider and version are needed.
    qv::writeFileAtomically(lugares.places().data / "FscNFSeXServicos.ini",
                            "[9400001]\r\nNome=A\r\nUF=SP\r\nProvedor=Agili\r\nVersao=1.00\r\n"
                            "[9400004]\r\nNome=D\r\nUF=SP\r\nProvedor=eISS\r\nVersao=1.00\r\n");
    nfse::RegistrarProvedoresNFSe();
    nfse::TFscNFSeX componente;
    componente.Configuracoes().Geral().SetCodigoMunicipio(cidade);
    double tPiso = 0, tLeitura = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        // The callable discards its result, so it must itself keep the parse from being optimized
        // away, as both callers do with DoNotOptimize.
        for (int i = 0; i < kLeituras; ++i) piso(texto);
        auto t1 = std::chrono::steady_clock::now();
        for (int i = 0; i < kLeituras; ++i) {
            // Emptying the list first leaves one note at a time, so the cost of a pass does not
            // grow with the passes before it and Items(0) below is the last note read.
            componente.NotasFiscais().Clear();
            componente.NotasFiscais().LoadFromString(texto);
        }
        auto t2 = std::chrono::steady_clock::now();
        tPiso += std::chrono::duration<double>(t1 - t0).count();
        tLeitura += std::chrono::duration<double>(t2 - t1).count();
    }
    if (componente.NotasFiscais().Items(0).NFSe().Servico.ItemServico.Count() != 500) state.SkipWithError("items not read");
    // The guard avoids a division by zero and reports 0, which means no measurement rather than a
    // fast read.
    state.counters["ratio_vs_parse"] = tPiso > 0 ? tLeitura / tPiso : 0;
}

void BM_RazaoAgiliSobreAnaliseXml(benchmark::State& state)
{
    // The note is built once, before medir starts its clock, and the temporary lives until medir
    // returns, so holding it by reference there is valid.
    medir(state, 9400001, notaAgili(), [](const std::string& t) { benchmark::DoNotOptimize(qv::XmlDocument::parse(t)); });
}

void BM_RazaoJsonSobreAnaliseJson(benchmark::State& state)
{
    // The floor builds a complete nlohmann document, not just a syntax check, so it includes the
    // allocations for the 500 items.
    medir(state, 9400004, notaJson(), [](const std::string& t) { benchmark::DoNotOptimize(nlohmann::json::parse(t)); });
}

} // namespace

// With 2 iterations of 1,000 passes, a family is parsed 2,000 times and read 2,000 times. The
// printed time is per iteration and includes both.
BENCHMARK(BM_RazaoAgiliSobreAnaliseXml)->Unit(benchmark::kMillisecond)->Iterations(Iteracoes(2));
BENCHMARK(BM_RazaoJsonSobreAnaliseJson)->Unit(benchmark::kMillisecond)->Iterations(Iteracoes(2));
BENCHMARK_MAIN();
