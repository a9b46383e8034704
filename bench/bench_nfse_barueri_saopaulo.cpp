// Two municipal own layouts read through the provider of a city of each:
//  - ISSBarueri's fixed-width text: a file of 100,000 lines (a header, then 24,999 notes of a
//    record "2", a service item and two other values, with accented texts) read once, against
//    splitting the same bytes into lines (`ratio_vs_line_split`, target 3 or less).
//  - ISSSaoPaulo: a note of layout 2 whose description carries a list of 500 service items, read
//    1,000 times, against parsing the same bytes with the XML layer (libxml2) as many times
//    (`ratio_vs_xml_parse`, target 2 or less).
#include <benchmark/benchmark.h>
#include "bench_rapido.h"

#include <atomic_file.h>
#include <paths.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <xml_reader.h>

#include "FscNFSeX.h"
#include "FscNFSeXNotasFiscais.h"
#include "FscNFSeXProvider.h"
#include "RegistroProvedores.h"

namespace {

// Sets up an NFS-e component for a made-up city of a chosen provider, then times its reading of
// generated returns against a simpler pass over the same bytes. The constructor writes the city
// table, registers the providers, creates the component and selects the city, in that order.
// textoBarueri and notaSaoPaulo generate the input, and each benchmark adds up floor and reading
// times in separate sums whose quotient is the reported ratio. Limpar goes before each Ler, so
// that Items(0) is the document of the latest reading.
struct Componente {
    // Declared before c, so the component is destroyed while the override is still in place.
    qv::paths::ScopedPlacesOverride lugares;
    std::unique_ptr<nfse::TFscNFSeX> c;
    Componente(const char* provedor, const char* versao)
    {
        std::filesystem::create_directories(lugares.places().data);
        qv::writeFileAtomically(lugares.places().data / "FscNFSeXServicos.ini",
                                std::string("[9600001]\r\nNome=C\r\nUF=SP\r\nProvedor=") + provedor + "\r\nVersao=" +
                                    versao + "\r\n");
        // Registration is shared by the whole process and each benchmark builds a Componente, so
        // it is reset before being filled again.
        nfse::TFscNFSeXProviderManager::Limpar();
        nfse::RegistrarProvedoresNFSe();
        c = std::make_unique<nfse::TFscNFSeX>();
        // Must equal the section name written to the table above, which is what ties this city to
        // the provider.
        c->Configuracoes().Geral().SetCodigoMunicipio(9600001);
    }
    void Limpar() { c->NotasFiscais().Clear(); }
    void Ler(const std::string& texto) { c->NotasFiscais().LoadFromString(texto); }
};

std::string campo(std::string v, std::size_t largura)
{
    // Pads with spaces or cuts, counting bytes and not characters: "E" at width 4 gets three
    // spaces, while an accented letter in UTF-8 uses up two places.
    v.resize(largura, ' ');
    return v;
}

// A return file as the municipality sends it: a header, then per note a record "2", its service
// item and two other values, then a trailer; the reader takes every record into the one document.
std::string textoBarueri(int linhas)
{
    std::string t = "11234567  PMB002000001\r\n";
    int n = 1;
    // n counts the lines written, header included, and each note adds four. For 100,000 lines the
    // loop stops at n = 99,997 after 24,999 notes; the strict comparison leaves room for at least
    // one trailer line.
    for (int nota = 1; n + 4 < linhas; ++nota, n += 4) {
        // Six digits up to note 899,999, so with the five digits before it the field of 11 is
        // exactly full: note 1 gives 00001100001.
        const std::string numero = std::to_string(100000 + nota).substr(0, 6);
        t += '2';
        t += campo("00001" + numero, 11) + "20240305143000" + campo("ABCD1234", 24) + campo("E", 4) + "0000000077" +
             "1SN" + std::string(26, ' ') + "44555666000172" + campo("Comércio São João Ltda", 100) +
             std::string(600, ' ') + campo("Serviço|Março", 1000) + "\r\n";
        // Two of every three items have an accented description; every third is plain ASCII.
        t += "3000002" + campo(nota % 3 ? "Limpeza de escritório" : "Manutencao", 60) + "000000701" + "000000000012345" +
             "0200\r\n";
        t += "402000000000001500\r\n";
        t += "403000000000006900\r\n";
    }
    // Fills up to the exact line count, three lines for 100,000.
    for (; n < linhas; ++n) t += "9 fim\r\n";
    return t;
}

void BM_BarueriTexto(benchmark::State& state)
{
    Componente a("ISSBarueri", "1.00");
    const std::string texto = textoBarueri(100000);
    double tPiso = 0, tLeitura = 0;
    for (auto _ : state) {
        // Outside both timed stretches, so freeing the previous document is not charged to the
        // reading.
        a.Limpar();
        auto t0 = std::chrono::steady_clock::now();
        // The floor copies each line into its own string, so it pays for allocations as well as
        // for the scan.
        std::vector<std::string> linhas;
        std::string_view v(texto);
        for (std::size_t i = 0; i < v.size();) {
            std::size_t f = i;
            while (f < v.size() && v[f] != '\r' && v[f] != '\n') ++f;
            linhas.emplace_back(v.substr(i, f - i));
            // Steps over CR LF as one break and over a lone CR or LF as another. At the end of the
            // text i becomes size + 1, which ends the loop.
            i = f + (f + 1 < v.size() && v[f] == '\r' && v[f + 1] == '\n' ? 2 : 1);
        }
        benchmark::DoNotOptimize(linhas.data());
        auto t1 = std::chrono::steady_clock::now();
        a.Ler(texto);
        auto t2 = std::chrono::steady_clock::now();
        tPiso += std::chrono::duration<double>(t1 - t0).count();
        tLeitura += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["itens"] = a.c->NotasFiscais().Items(0).NFSe().Servico.ItemServico.Count();
    state.counters["ratio_vs_line_split"] = tPiso > 0 ? tLeitura / tPiso : 0;
}

std::string notaSaoPaulo(int itens)
{
    std::string lista = "[";
    for (int i = 1; i <= itens; ++i) {
        if (i > 1) lista += ",";
        // Each item is 2 x 10.50 = 21.00 with 5% ISS of 1.05. The note's fixed totals, 10500.00
        // and 525.00, match 500 items only.
        lista += "{\"Descricao\":\"Serviço " + std::to_string(i) +
                 "\",\"ItemServico\":\"01.07\",\"Quantidade\":2,\"ValorUnitario\":"
                 "10.50,\"ValorServico\":21.00,\"Aliquota\":5,\"ValorISS\":1.05}";
    }
    lista += "]";
    // The list goes into Discriminacao unescaped, which is valid because its JSON has quotes but
    // no ampersand or less-than sign.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><NFe xmlns=\"http://www.prefeitura.sp.gov.br/nfe\">"
           "<ChaveNFe><InscricaoPrestador>39616924</InscricaoPrestador><NumeroNFe>5001</NumeroNFe>"
           "<CodigoVerificacao>ZZ99YY88</CodigoVerificacao></ChaveNFe><DataEmissaoNFe>2026-02-10T09:15:00</DataEmissaoNFe>"
           "<ChaveRPS><InscricaoPrestador>39616924</InscricaoPrestador><SerieRPS>B</SerieRPS><NumeroRPS>88</NumeroRPS></ChaveRPS>"
           "<DataEmissaoRPS>2026-02-09</DataEmissaoRPS><CPFCNPJPrestador><CNPJ>11222333000181</CNPJ></CPFCNPJPrestador>"
           "<RazaoSocialPrestador>Consultoria Paulista Ltda</RazaoSocialPrestador><EnderecoPrestador><Logradouro>Augusta"
           "</Logradouro><Cidade>3550308</Cidade><UF>SP</UF></EnderecoPrestador><StatusNFe>N</StatusNFe>"
           "<TributacaoNFe>T</TributacaoNFe><OpcaoSimples>0</OpcaoSimples><ValorServicos>10500.00</ValorServicos>"
           "<CodigoServico>2919</CodigoServico><AliquotaServicos>0.05</AliquotaServicos><ValorISS>525.00</ValorISS>"
           "<ISSRetido>false</ISSRetido><CPFCNPJTomador><CNPJ>44555666000172</CNPJ></CPFCNPJTomador>"
           "<RazaoSocialTomador>Padaria Pão Quente Ltda</RazaoSocialTomador><EnderecoTomador><Cidade>3550308</Cidade>"
           "</EnderecoTomador><Discriminacao>" +
           lista + "</Discriminacao><NBS>115012000</NBS><IBSCBS><cIndOp>020101</cIndOp><valores><trib><gIBSCBS>"
                   "<cClassTrib>000001</cClassTrib></gIBSCBS></trib></valores></IBSCBS><RetornoComplementarIBSCBS>"
                   "<ValorBCIBSCBS>10500.00</ValorBCIBSCBS><ValorIBS>10.50</ValorIBS><ValorCBS>94.50</ValorCBS>"
                   "</RetornoComplementarIBSCBS></NFe>";
}

void BM_SaoPauloNota(benchmark::State& state)
{
    Componente a("ISSSaoPaulo", "2.00");
    const std::string xml = notaSaoPaulo(500);
    constexpr int kLeituras = 1000;
    double tPiso = 0, tLeitura = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        // The parsed document is a temporary, so destroying it is part of the floor.
        for (int i = 0; i < kLeituras; ++i) benchmark::DoNotOptimize(qv::XmlDocument::parse(xml));
        auto t1 = std::chrono::steady_clock::now();
        for (int i = 0; i < kLeituras; ++i) {
            // Timed here, unlike in BM_BarueriTexto, as the counterpart of the floor freeing each
            // parsed document.
            a.Limpar();
            a.Ler(xml);
        }
        auto t2 = std::chrono::steady_clock::now();
        tPiso += std::chrono::duration<double>(t1 - t0).count();
        tLeitura += std::chrono::duration<double>(t2 - t1).count();
    }
    // Taken after the loop from the last reading, so it is the count of one note, not of all the
    // readings.
    state.counters["itens"] = a.c->NotasFiscais().Items(0).NFSe().Servico.ItemServico.Count();
    state.counters["bytes"] = static_cast<double>(xml.size());
    state.counters["ratio_vs_xml_parse"] = tPiso > 0 ? tLeitura / tPiso : 0;
}

} // namespace

// One pass already holds 1,000 parses and 1,000 readings, hence the smaller argument than for the
// Barueri text, which is read once per pass.
BENCHMARK(BM_SaoPauloNota)->Unit(benchmark::kMillisecond)->Iterations(Iteracoes(1));
BENCHMARK(BM_BarueriTexto)->Unit(benchmark::kMillisecond)->Iterations(Iteracoes(5));

BENCHMARK_MAIN();
