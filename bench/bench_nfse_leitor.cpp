// Reading an NFS-e into the document model against the floor of parsing the same bytes with the XML
// layer alone: a national-standard NFS-e whose service description carries a list of 500 items, and
// an ABRASF 2.04 NFS-e with 500 services in ListaServicos. Reports the ratios (target 2 or less).
#include <benchmark/benchmark.h>
#include "bench_rapido.h"

#include <atomic_file.h>
#include <paths.h>
#include <xml_reader.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "FscNFSeX.h"
#include "FscNFSeXLeitorABRASFv2.h"
#include "FscNFSeXNotasFiscais.h"
#include "RegistroProvedores.h"

namespace {

// The service list travels as JSON text inside xDescServ, so reading it into ItemServico takes a
// second parse that the XML floor does not pay for. The benchmark below compares the item count
// with 500, so the number here and the number there have to change together.
std::string documento()
{
    std::string itens = "[";
    // The JSON quotes are written as XML entities, which the XML parser decodes back into plain
    // JSON text. The comma goes in front of an item and is left out when i is 0, so none trails
    // the last item.
    for (int i = 0; i < 500; ++i)
        itens += std::string(i ? "," : "") + "{&quot;Descricao&quot;:&quot;Servico " + std::to_string(i) +
                 "&quot;,&quot;ItemServico&quot;:&quot;0101&quot;,&quot;Quantidade&quot;:2,&quot;ValorUnitario&quot;:10.5,"
                 "&quot;Aliquota&quot;:5}";
    itens += "]";
    // The totals agree with the items: 500 x 2 x 10.5 = 10500.00 for vServ, vBC and vLiq, and 5%
    // of that is 525.00 for vISSQN. The city 3304557 is also the one the benchmark selects.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><NFSe versao=\"1.00\" xmlns=\"http://www.sped.fazenda.gov.br/nfse\">"
           "<infNFSe Id=\"NFS33045572212345678000195000000000012325019876543210\"><xLocEmi>Rio de Janeiro</xLocEmi>"
           "<nNFSe>123</nNFSe><cLocIncid>3304557</cLocIncid><ambGer>2</ambGer><tpEmis>1</tpEmis><procEmi>1</procEmi>"
           "<cStat>100</cStat><dhProc>2025-01-15T10:30:00-03:00</dhProc><emit><CNPJ>12345678000195</CNPJ>"
           "<xNome>Prestadora</xNome><enderNac><xLgr>Rua A</xLgr><nro>10</nro><cMun>3304557</cMun><UF>RJ</UF>"
           "<CEP>20000000</CEP></enderNac></emit><valores><vBC>10500.00</vBC><pAliqAplic>5.00</pAliqAplic>"
           "<vISSQN>525.00</vISSQN><vLiq>10500.00</vLiq></valores><DPS versao=\"1.00\"><infDPS Id=\"DPS3304557\">"
           "<tpAmb>1</tpAmb><dhEmi>2025-01-15T09:00:00-03:00</dhEmi><serie>1</serie><nDPS>1</nDPS>"
           "<dCompet>2025-01-15</dCompet><tpEmit>1</tpEmit><cLocEmi>3304557</cLocEmi><prest><CNPJ>12345678000195</CNPJ>"
           "</prest><toma><CPF>12345678909</CPF><xNome>Cliente</xNome></toma><serv><locPrest><cLocPrestacao>3304557"
           "</cLocPrestacao></locPrest><cServ><cTribNac>010101</cTribNac><xDescServ>" + itens +
           "</xDescServ></cServ></serv><valores><vServPrest><vServ>10500.00</vServ></vServPrest><trib><tribMun>"
           "<tribISSQN>1</tribISSQN><tpRetISSQN>1</tpRetISSQN></tribMun></trib></valores></infDPS></DPS></infNFSe></NFSe>";
}

// An iteration times two adjacent intervals that share t1: 100 bare parses, then 100 loads through
// the component. The ratio is taken from the sums over the iterations, not averaged per iteration:
// 0.20 s of parsing and 0.30 s of reading give 1.5.
void BM_RazaoLeituraNacionalSobreAnalise(benchmark::State& state)
{
    // Declared before the component, so it is destroyed after it and the component never outlives
    // the overridden places.
    qv::paths::ScopedPlacesOverride lugares;
    std::filesystem::create_directories(lugares.places().data);
    // Registration comes before the city is set, so that the selection can find its provider.
    nfse::RegistrarProvedoresNFSe();
    nfse::TFscNFSeX componente;
    componente.Configuracoes().Geral().SetCodigoMunicipio(3304557);
    const std::string xml = documento();
    double tPiso = 0, tLeitura = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        // DoNotOptimize makes the parsed document count as used; otherwise the compiler could drop
        // work whose result nobody reads. Both loops must keep the same count, since the ratio is
        // not divided by the number of passes.
        for (int i = 0; i < 100; ++i) benchmark::DoNotOptimize(qv::XmlDocument::parse(xml));
        auto t1 = std::chrono::steady_clock::now();
        for (int i = 0; i < 100; ++i) {
            // Clearing is timed as part of the read. The floor likewise pays for destroying its
            // parsed document on each pass.
            componente.NotasFiscais().Clear();
            componente.NotasFiscais().LoadFromString(xml);
        }
        auto t2 = std::chrono::steady_clock::now();
        tPiso += std::chrono::duration<double>(t1 - t0).count();
        tLeitura += std::chrono::duration<double>(t2 - t1).count();
    }
    // Checked after the timing, on the note left by the last pass. A reader that skipped the list
    // would look fast, so the run is reported as an error instead of passing with a flattering
    // ratio.
    if (componente.NotasFiscais().Items(0).NFSe().Servico.ItemServico.Count() != 500) state.SkipWithError("items not read");
    state.counters["ratio_vs_xml_parse"] = tPiso > 0 ? tLeitura / tPiso : 0;
}

// Here the 500 services are real elements, so the XML floor already walks the whole list and the
// ratio shows the cost of mapping elements to the model.
std::string documentoABRASF()
{
    std::string lista;
    for (int i = 0; i < 500; ++i)
        lista += "<Servico><Valores><ValorServicos>10.50</ValorServicos><ValorIss>0.53</ValorIss><Aliquota>5</Aliquota>"
                 "</Valores><IssRetido>2</IssRetido><ItemListaServico>0101</ItemListaServico><Discriminacao>Servico " +
                 std::to_string(i) + "</Discriminacao><CodigoMunicipio>3550308</CodigoMunicipio></Servico>";
    // The totals are computed on the sum: 500 x 10.50 = 5250, and 5% of it is 262.50. The ValorIss
    // of one service is 0.525 rounded to 0.53.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><CompNfse xmlns=\"http://www.abrasf.org.br/nfse.xsd\"><Nfse "
           "versao=\"2.04\"><InfNfse Id=\"n1\"><Numero>1</Numero><CodigoVerificacao>X</CodigoVerificacao><DataEmissao>"
           "2024-06-20T15:00:00</DataEmissao><ValoresNfse><BaseCalculo>5250</BaseCalculo><Aliquota>5</Aliquota>"
           "<ValorIss>262.50</ValorIss><ValorLiquidoNfse>5250</ValorLiquidoNfse></ValoresNfse><DeclaracaoPrestacaoServico>"
           "<InfDeclaracaoPrestacaoServico><Rps><IdentificacaoRps><Numero>1</Numero><Serie>A</Serie><Tipo>1</Tipo>"
           "</IdentificacaoRps><DataEmissao>2024-06-20</DataEmissao><Status>1</Status></Rps><Competencia>2024-06-01"
           "</Competencia><ListaServicos>" + lista + "</ListaServicos><Prestador><CpfCnpj><Cnpj>12345678000195</Cnpj>"
           "</CpfCnpj></Prestador></InfDeclaracaoPrestacaoServico></DeclaracaoPrestacaoServico></InfNfse></Nfse></CompNfse>";
}

// Drives the ABRASF reader class directly instead of going through NotasFiscais, so loading and
// layout detection by the component are not in the measured time. The component only supplies the
// provider and the parameters the reader is given.
void BM_RazaoLeituraABRASF204SobreAnalise(benchmark::State& state)
{
    qv::paths::ScopedPlacesOverride lugares;
    std::filesystem::create_directories(lugares.places().data);
    nfse::RegistrarProvedoresNFSe();
    nfse::TFscNFSeX componente;
    componente.Configuracoes().Geral().SetCodigoMunicipio(3304557);
    const std::string xml = documentoABRASF();
    double tPiso = 0, tLeitura = 0;
    std::size_t itens = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < 100; ++i) benchmark::DoNotOptimize(qv::XmlDocument::parse(xml));
        auto t1 = std::chrono::steady_clock::now();
        for (int i = 0; i < 100; ++i) {
            // A new note and reader per pass keep items from piling up, and their construction and
            // destruction count as reading time. The note is declared first because the reader
            // fills it and must not outlive it.
            nfse::TNFSe nota;
            nfse::TNFSeR_ABRASFv2 leitor(componente.Provider(), nota);
            // LerXml takes no arguments, so the parameters and the text have to be set before it
            // is called.
            leitor.IniParams = componente.Configuracoes().Geral().PIniParams();
            leitor.Arquivo = xml;
            leitor.LerXml();
            // The note dies at the end of the pass, so its count is copied out for the check after
            // the loop.
            itens = static_cast<std::size_t>(nota.Servico.ItemServico.Count());
        }
        auto t2 = std::chrono::steady_clock::now();
        tPiso += std::chrono::duration<double>(t1 - t0).count();
        tLeitura += std::chrono::duration<double>(t2 - t1).count();
    }
    if (itens != 500) state.SkipWithError("items not read");
    state.counters["ratio_vs_xml_parse"] = tPiso > 0 ? tLeitura / tPiso : 0;
}

} // namespace

// The reported milliseconds cover the floor and the read together; the counter is the figure to
// compare. A fixed iteration count also stops the library from calling the function again with
// growing counts, which would repeat the setup.
BENCHMARK(BM_RazaoLeituraABRASF204SobreAnalise)->Unit(benchmark::kMillisecond)->Iterations(Iteracoes(10));
BENCHMARK(BM_RazaoLeituraNacionalSobreAnalise)->Unit(benchmark::kMillisecond)->Iterations(Iteracoes(10));
BENCHMARK_MAIN();
