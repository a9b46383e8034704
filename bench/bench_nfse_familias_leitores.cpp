// The families with readers of their own: each family's test document enlarged (its repeating
// group, or its description, written 500 times) and read 1,000 times through the provider of a
// city of that family, against parsing the same bytes with the XML layer as many times. One ratio
// per family (target 2 or less; NFSeBrasil and ISSNet, which prepare their text, 2.5 or less).
#include <benchmark/benchmark.h>
#include "bench_rapido.h"

#include <atomic_file.h>
#include <paths.h>
#include <text.h>
#include <xml_reader.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "FscNFSeX.h"
#include "FscNFSeXNotasFiscais.h"
#include "FscNFSeXProvider.h"
#include "RegistroProvedores.h"

namespace {

struct Familia {
    const char* nome;
    const char* provedor;
    const char* versao;
    const char* documento;
    const char* repetido;   // the element written 500 times
};

const Familia kFamilias[] = {
    {"EloTech", "EloTech", "2.03", "elotech_rps.xml", "ItemServico"},
    {"Ginfes", "Ginfes", "3.00", "ginfes_nfse.xml", "ns2:Discriminacao"},
    {"Giss", "Giss", "2.04", "giss_nfse.xml", "Discriminacao"},
    {"Tecnos", "Tecnos", "2.01", "tecnos_nfse.xml", "Discriminacao"},
    {"SiapNet", "SiapNet", "2.00", "siapnet_rps.xml", "Discriminacao"},
    {"SpeedGov", "SpeedGov", "1.00", "speedgov_nfse.xml", "Discriminacao"},
    {"Publica", "Publica", "1.00", "publica_rps.xml", "Parcelas"},
    {"ISSFortaleza", "ISSFortaleza", "1.00", "issfortaleza_rps.xml", "Documentos"},
    {"NFEletronica", "NFEletronica", "1.00", "nfeletronica_nfse.xml", "item"},
    {"NFSeBrasil", "NFSeBrasil", "1.00", "nfsebrasil_nfse.xml", "Discriminacao"},
    {"ISSNet", "ISSNet", "1.00", "issnet_nfse.xml", "tc:Discriminacao"},
};

// The first <tag ...>...</tag> of the text written `vezes` times in its place.
std::string ampliar(const std::string& xml, const std::string& tag, int vezes)
{
    const std::size_t inicio = xml.find("<" + tag + ">") != std::string::npos ? xml.find("<" + tag + ">")
                                                                               : xml.find("<" + tag + " ");
    const std::string fecho = "</" + tag + ">";
    const std::size_t fim = xml.find(fecho, inicio);
    if (inicio == std::string::npos || fim == std::string::npos) return xml;
    const std::string bloco = xml.substr(inicio, fim + fecho.size() - inicio);
    std::string meio;
    meio.reserve(bloco.size() * std::size_t(vezes));
    for (int i = 0; i < vezes; ++i) meio += bloco;
    return xml.substr(0, inicio) + meio + xml.substr(fim + fecho.size());
}

void BM_FamiliaSobreAnalise(benchmark::State& state, const Familia& f)
{
    qv::paths::ScopedPlacesOverride lugares;
    std::filesystem::create_directories(lugares.places().data);
    qv::writeFileAtomically(lugares.places().data / "FscNFSeXServicos.ini",
                            std::string("[9600001]\r\nNome=C\r\nUF=SP\r\nProvedor=") + f.provedor + "\r\nVersao=" +
                                f.versao + "\r\n");
    nfse::TFscNFSeXProviderManager::Limpar();
    nfse::RegistrarProvedoresNFSe();
    nfse::TFscNFSeX componente;
    componente.Configuracoes().Geral().SetCodigoMunicipio(9600001);
    // A "br" tag left open (which only ISSNet's clean-up makes well-formed) becomes an entity that
    // clean-up also removes, so that the floor can parse the same bytes.
    const std::string xml = qv::replaceAll(
        ampliar(qv::readWholeFile(std::string(QUORVEL_NFSE_FAMILIAS) + "/" + f.documento), f.repetido, 500), "<br>",
        "&#xD;");
    const int kLeituras = Tamanho(1000, 10);
    double tPiso = 0, tLeitura = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < kLeituras; ++i) benchmark::DoNotOptimize(qv::XmlDocument::parse(xml));
        auto t1 = std::chrono::steady_clock::now();
        for (int i = 0; i < kLeituras; ++i) {
            componente.NotasFiscais().Clear();
            componente.NotasFiscais().LoadFromString(xml);
        }
        auto t2 = std::chrono::steady_clock::now();
        tPiso += std::chrono::duration<double>(t1 - t0).count();
        tLeitura += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["bytes"] = static_cast<double>(xml.size());
    state.counters["ratio_vs_xml_parse"] = tPiso > 0 ? tLeitura / tPiso : 0;
}

} // namespace

int main(int argc, char** argv)
{
    for (const Familia& f : kFamilias)
        benchmark::RegisterBenchmark(f.nome, [&f](benchmark::State& s) { BM_FamiliaSobreAnalise(s, f); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(Iteracoes(1));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
