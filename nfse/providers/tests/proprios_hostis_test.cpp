// Hostile input through the document list of a city of every own-layout family: every reader
// raises and the list stays empty; the JSON families also refuse deep nesting and oversized texts,
// and read invalid or 8-bit text without depending on any code page.
#include "apoio_proprios.h"

#include <gtest/gtest.h>

#include <string_view>

using namespace nfse;
using proprios::Ambiente;

namespace {

// Every city of the table of the own-layout tests that gets a provider.
std::vector<int> cidades(Ambiente& a)
{
    std::vector<int> r;
    std::string_view tabela(proprios::kTabela);
    for (std::size_t p = tabela.find("[94"); p != std::string_view::npos; p = tabela.find("[94", p + 1)) {
        const int cidade = std::stoi(std::string(tabela.substr(p + 1, 7)));
        a.Cidade(cidade);
        if (a.componente->Provider()) r.push_back(cidade);
    }
    return r;
}

bool json(Ambiente& a) { return a.Provedor().ConfigGeral().FormatoArqNota == TFormatoArq::tfaJson; }

} // namespace

TEST(ProprioHostil, CadaLeitorRecusaEntradaHostil)
{
    Ambiente a;
    const std::string aninhado = [] {
        std::string x = "<Nfse><NOTA><Reg20Item>";
        for (int i = 0; i < 100000; ++i) x += "<a>";
        for (int i = 0; i < 100000; ++i) x += "</a>";
        return x + "</Reg20Item></NOTA></Nfse>";
    }();
    const std::pair<const char*, std::string> casos[] = {
        {"vazio", ""},
        {"entidade", "<!DOCTYPE Nfse [<!ENTITY x \"Nfse \">]><Nfse><NOTA>&x;</NOTA></Nfse>"},
        {"DTD externo", "<!DOCTYPE Nfse SYSTEM \"http://127.0.0.1:9/x.dtd\"><Nfse/>"},
        {"truncado", "<Nfse><NOTA><Numero>1</Num"},
        {"e comercial solto", "<Nfse><Obs>a & b</Obs></Nfse>"},
        {"aninhamento", aninhado},
    };
    const std::vector<int> todas = cidades(a);
    ASSERT_FALSE(todas.empty());
    for (int cidade : todas) {
        a.Cidade(cidade);
        // ISSBarueri reads a text without its XML markers as fixed-width lines, ignoring lines it
        // does not know: its own table (issbarueri_test.cpp) puts these inputs in its XML form.
        if (a.Provedor().NomeClasse() == "TFscNFSeProviderISSBarueri") continue;
        auto& lista = a.componente->NotasFiscais();
        for (const auto& [nome, texto] : casos) {
            // The JSON families read any text that is no JSON object as a refused JSON text.
            lista.Clear();
            EXPECT_THROW(lista.LoadFromString(texto), std::exception) << cidade << ": " << nome;
            EXPECT_EQ(lista.Count(), 0) << cidade << ": " << nome;
        }
    }
}

TEST(ProprioHostil, TextosGrandes)
{
    // Over the size limit: refused before any clean-up or parse, XML and JSON alike.
    Ambiente a;
    const std::string grande = "<Nfse>" + std::string(65u << 20, 'a') + "</Nfse>";
    const std::string jsonGrande = "{\"DadosNfse\":{\"Observacoes\":\"" + std::string(65u << 20, 'a') + "\"}}";
    for (int cidade : {9400001, 9400002, 9400019}) {
        a.Cidade(cidade);
        auto& lista = a.componente->NotasFiscais();
        lista.Clear();
        EXPECT_THROW(lista.LoadFromString(json(a) ? jsonGrande : grande), std::exception) << cidade;
        EXPECT_EQ(lista.Count(), 0) << cidade;
    }
    // A long string within the limits reads.
    a.Cidade(9400003);
    const std::string longo(4u << 20, 'x');
    EXPECT_EQ(a.Ler("{\"DadosNfse\":{\"Observacoes\":\"" + longo + "\"}}").OutrasInformacoes.size(), longo.size());
}

TEST(ProprioHostil, JsonAninhadoEBytesQueNaoSaoUtf8)
{
    Ambiente a;
    for (int cidade : {9400002, 9400003, 9400004, 9400005}) {
        a.Cidade(cidade);
        auto& lista = a.componente->NotasFiscais();
        struct Caso {
            const char* nome;
            std::string texto;
        } recusados[] = {
            {"aninhado", "{\"DadosNfse\":" + std::string(100000, '[') + std::string(100000, ']') + "}"},
            {"sem fim", "{\"DadosNfse\":{\"NumeroNfse\":\"1\""},
            {"lista", "[\"DadosNfse\"]"},
        };
        for (const auto& c : recusados) {
            lista.Clear();
            EXPECT_THROW(lista.LoadFromString(c.texto), std::exception) << cidade << ": " << c.nome;
            EXPECT_EQ(lista.Count(), 0) << cidade << ": " << c.nome;
        }
        // 8-bit text (Windows-1252 "ã", "€") and UTF-8 read the same, accents reduced.
        EXPECT_EQ(a.Ler("{\"DadosNfse\":{\"Observacoes\":\"Jo\xE3o \x80\"}}").OutrasInformacoes, "Joao  ");
        EXPECT_EQ(a.Ler("{\"DadosNfse\":{\"Observacoes\":\"Jo\xC3\xA3o \xE2\x82\xAC\"}}").OutrasInformacoes, "Joao  ");
        // A control character inside a string becomes a blank and the text stays JSON.
        EXPECT_EQ(a.Ler(std::string("{\"DadosNfse\":{\"NumeroNfse\":\"1\x01") + "2\"}}").Numero, "1 2");
    }
}
