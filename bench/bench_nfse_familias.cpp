// Every provider class of the family table created once (through the factory, from a city of its
// selection row) and one ABRASF 2.x NFS-e with 200 services read through its reader, against the floor
// of parsing the same bytes with the XML layer as many times. Reports the ratio (target 2.5 or less).
#include <benchmark/benchmark.h>
#include "bench_rapido.h"

#include <atomic_file.h>
#include <paths.h>
#include <xml_reader.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>

#include "FscNFSeX.h"
#include "FscNFSeXNotasFiscais.h"
#include "FscNFSeXProvider.h"
#include "RegistroProvedores.h"

namespace {

std::string documento()
{
    std::string lista;
    for (int i = 0; i < 200; ++i)
        lista += "<Servico><Valores><ValorServicos>10.50</ValorServicos><ValorIss>0.53</ValorIss><Aliquota>5</Aliquota>"
                 "</Valores><IssRetido>2</IssRetido><ItemListaServico>0101</ItemListaServico><Discriminacao>Servico " +
                 std::to_string(i) + "</Discriminacao><CodigoMunicipio>3550308</CodigoMunicipio></Servico>";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><CompNfse xmlns=\"http://www.abrasf.org.br/nfse.xsd\"><Nfse "
           "versao=\"2.04\"><InfNfse Id=\"n1\"><Numero>1</Numero><CodigoVerificacao>X</CodigoVerificacao><DataEmissao>"
           "2024-06-20T15:00:00</DataEmissao><ValoresNfse><BaseCalculo>2100</BaseCalculo><Aliquota>5</Aliquota>"
           "<ValorIss>105</ValorIss><ValorLiquidoNfse>2100</ValorLiquidoNfse></ValoresNfse><DeclaracaoPrestacaoServico>"
           "<InfDeclaracaoPrestacaoServico><Rps><IdentificacaoRps><Numero>1</Numero><Serie>A</Serie><Tipo>1</Tipo>"
           "</IdentificacaoRps><DataEmissao>2024-06-20</DataEmissao><Status>1</Status></Rps><Competencia>2024-06-01"
           "</Competencia><ListaServicos>" + lista + "</ListaServicos><Prestador><CpfCnpj><Cnpj>12345678000195</Cnpj>"
           "</CpfCnpj></Prestador></InfDeclaracaoPrestacaoServico></DeclaracaoPrestacaoServico></InfNfse></Nfse></CompNfse>";
}

void BM_RazaoFamiliasSobreAnalise(benchmark::State& state)
{
    qv::paths::ScopedPlacesOverride lugares;
    std::filesystem::create_directories(lugares.places().data);
    nfse::TFscNFSeXProviderManager::Limpar();
    nfse::RegistrarProvedoresNFSe();
    // One city per selection row of a generated family class.
    std::string tabela;
    std::vector<int> cidades;
    int cidade = 9500000;
    for (const auto& l : nfse::TFscNFSeXProviderManager::Linhas()) {
        if (l.Classe == "TFscNFSeProviderPadraoNacional") continue;
        const std::string nome(nfse::NomeValor(l.Provedor).substr(3));
        // Own-API rows select only with a national-standard version (the flag is dropped from 1.02 on).
        const bool api = l.APIPropria == nfse::TLinhaProvedor::TRegraApi::Sim;
        const std::string versao = l.Versao ? nfse::VersaoNFSeToStr(*l.Versao) : std::string(api ? "1.00" : "2.00");
        tabela += "[" + std::to_string(++cidade) + "]\r\nNome=C\r\nUF=SP\r\nProvedor=" + nome + "\r\nVersao=" + versao + "\r\n";
        if (api) tabela += "Params=APIPropria:\r\n";
        cidades.push_back(cidade);
    }
    qv::writeFileAtomically(lugares.places().data / "FscNFSeXServicos.ini", tabela);
    nfse::TFscNFSeX componente;
    const std::string xml = documento();
    double tPiso = 0, tLeitura = 0;
    int lidos = 0;
    std::set<std::string> falhas;  // a provider that does not read the document is named in the label
    for (auto _ : state) {
        lidos = 0;
        auto t0 = std::chrono::steady_clock::now();
        for (std::size_t i = 0; i < cidades.size(); ++i) benchmark::DoNotOptimize(qv::XmlDocument::parse(xml));
        auto t1 = std::chrono::steady_clock::now();
        for (int c : cidades) {
            componente.Configuracoes().Geral().SetCodigoMunicipio(c);
            if (!componente.Provider()) {
                falhas.insert(std::to_string(c) + " sem provedor");
                continue;
            }
            componente.NotasFiscais().Clear();
            try {
                componente.NotasFiscais().LoadFromString(xml);
                ++lidos;
            } catch (const std::exception& e) {
                falhas.insert(std::string(componente.Provider()->NomeClasse()) + ": " + e.what());
            }
        }
        auto t2 = std::chrono::steady_clock::now();
        tPiso += std::chrono::duration<double>(t1 - t0).count();
        tLeitura += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["providers"] = static_cast<double>(cidades.size());
    state.counters["read"] = lidos;
    std::string rotulo;
    for (const auto& f : falhas) rotulo += (rotulo.empty() ? "" : "; ") + f;
    state.SetLabel(rotulo);
    state.counters["ratio_vs_xml_parse"] = tPiso > 0 ? tLeitura / tPiso : 0;
}

} // namespace

BENCHMARK(BM_RazaoFamiliasSobreAnalise)->Unit(benchmark::kMillisecond)->Iterations(Iteracoes(5));
BENCHMARK_MAIN();
