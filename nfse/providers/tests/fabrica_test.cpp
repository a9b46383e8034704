/*
 * Checks the provider table against selecao_esperada.tsv, which names the class expected for a
 * provider, an interface kind and a version. The rows are read into records, their names are
 * matched to the enumerators, and TFscNFSeXProviderManager::Escolher must return the class named
 * there. The manager's rows are shared by the whole program, so they are cleared and registered
 * again before anything is compared. Rows marked "pendente" stand for providers that must not be
 * found yet. Last, one city goes through TFscNFSeX itself.
 */
#include "FscNFSeX.h"
#include "RegistroProvedores.h"

#include <paths.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace nfse;

namespace {

// One row of the file. The text "sim" in api asks for the provider's own interface, and "*" in
// versao stands for every version.
struct Esperada {
    std::string provedor, api, versao, classe;
    bool pendente;
};

std::vector<Esperada> lerEsperadas()
{
    // A file that cannot be opened yields no rows and no error here; the size check in the test is
    // what reports it.
    std::ifstream in(std::string(QUORVEL_TEST_DATA) + "/selecao_esperada.tsv");
    std::vector<Esperada> r;
    std::string l;
    while (std::getline(in, l)) {
        if (l.empty() || l[0] == '#') continue;
        std::istringstream c(l);
        Esperada e;
        std::string marca;
        // Extraction splits on any white space, so no column may be left blank. The fifth is
        // optional: without it the mark stays empty and the row is not pending.
        c >> e.provedor >> e.api >> e.versao >> e.classe >> marca;
        e.pendente = marca == "pendente";
        r.push_back(e);
    }
    return r;
}

} // namespace

TEST(FabricaNFSe, LinhasDaTabelaDeProvedores)
{
    qv::paths::ScopedPlacesOverride lugares;
    TFscNFSeXProviderManager::Limpar();
    RegistrarProvedoresNFSe();
    RegistrarProvedoresNFSe();   // a second call registers nothing more
    const auto esperadas = lerEsperadas();
    ASSERT_EQ(esperadas.size(), 213u);

    std::map<std::string, TnfseProvedor> provedores;
    for (int i = 0; i < InfoEnumerado<TnfseProvedor>::Quantidade; ++i)
        provedores[std::string(NomeValor(static_cast<TnfseProvedor>(i)))] = static_cast<TnfseProvedor>(i);
    std::map<std::string, TVersaoNFSe> versoes;
    for (int i = 0; i < InfoEnumerado<TVersaoNFSe>::Quantidade; ++i)
        versoes[std::string(NomeValor(static_cast<TVersaoNFSe>(i)))] = static_cast<TVersaoNFSe>(i);

    int conferidas = 0;
    for (const auto& e : esperadas) {
        // The name is checked first because operator[] on the map would insert an unknown name
        // with the enumerator of value 0 and quietly test the wrong provider.
        ASSERT_TRUE(provedores.count(e.provedor)) << e.provedor;
        if (e.pendente) continue;
        for (const auto& [nome, v] : versoes) {
            if (e.versao != "*" && nome != e.versao) continue;
            const TLinhaProvedor* l = TFscNFSeXProviderManager::Escolher(provedores[e.provedor], v, e.api == "sim");
            ASSERT_TRUE(l) << e.provedor << ' ' << nome;
            EXPECT_EQ(l->Classe, e.classe) << e.provedor << ' ' << nome;
            ++conferidas;
        }
    }
    // Guards against a pass in which every row was skipped and nothing was compared.
    EXPECT_GT(conferidas, 0);
    // Every registered row stands in the expected table (no row the table does not know).
    EXPECT_EQ(static_cast<int>(TFscNFSeXProviderManager::Linhas().size()),
              static_cast<int>(std::count_if(esperadas.begin(), esperadas.end(), [](const Esperada& e) { return !e.pendente; })));

    // proNenhum and a family not built yet (every pending row's, while there are any) give no provider.
    EXPECT_EQ(TFscNFSeXProviderManager::Escolher(TnfseProvedor::proNenhum, TVersaoNFSe::ve100, false), nullptr);
    std::map<std::string, bool> soPendentes;
    // A provider counts as pending only while all its rows are: one finished row turns the entry
    // to false, and later pending rows cannot turn it back.
    for (const auto& e : esperadas) soPendentes[e.provedor] = soPendentes.count(e.provedor) ? soPendentes[e.provedor] && e.pendente : e.pendente;
    for (const auto& [provedor, pendente] : soPendentes) {
        if (!pendente) continue;
        for (const auto& [nome, v] : versoes) {
            EXPECT_EQ(TFscNFSeXProviderManager::Escolher(provedores[provedor], v, false), nullptr) << provedor << ' ' << nome;
        }
    }

    // The national class is made through the component, configured for the selected city.
    TFscNFSeX componente;
    componente.Configuracoes().Geral().SetCodigoMunicipio(4106902);
    ASSERT_TRUE(componente.Provider());
    EXPECT_EQ(componente.Provider()->NomeClasse(), "TFscNFSeProviderPadraoNacional");
    EXPECT_EQ(componente.Configuracoes().Geral().xMunicipio(), "Curitiba");
}
