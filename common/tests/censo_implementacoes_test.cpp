// The census keeps where each hook was registered, and gives its folder in the source tree
// whichever way the compiler named the file.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "uCensoImplementacoes.h"

namespace {

[[maybe_unused]] const bool kCensoTeste = RegistrarGancho("GanchoDoTesteDoCenso", [] { return true; });

const TGanchoInstalavel* Achar(const std::string& nome)
{
    static std::vector<TGanchoInstalavel> ganchos;
    ganchos = GanchosRegistrados();
    const auto it = std::find_if(ganchos.begin(), ganchos.end(), [&](const TGanchoInstalavel& g) { return g.Nome == nome; });
    return it == ganchos.end() ? nullptr : &*it;
}

} // namespace

TEST(CensoImplementacoes, GuardaOArquivoQueRegistrouEOPrimeiroRegistro)
{
    const TGanchoInstalavel* g = Achar("GanchoDoTesteDoCenso");
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(g->Instalado());
    EXPECT_NE(g->Arquivo.find("censo_implementacoes_test.cpp"), std::string::npos) << g->Arquivo;

    // A second registration of the name keeps the first question and place.
    RegistrarGancho("GanchoDoTesteDoCenso", [] { return false; }, "outro/lugar.cpp");
    g = Achar("GanchoDoTesteDoCenso");
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(g->Instalado());
    EXPECT_NE(g->Arquivo.find("censo_implementacoes_test.cpp"), std::string::npos) << g->Arquivo;
}

TEST(CensoImplementacoes, PastaDoGanchoNaArvoreDosFontes)
{
    struct TCaso {
        const char* arquivo;
        const char* pasta;
    };
    const std::string raiz = "/obra/quorvel";
    const std::string compilacao = "/obra/quorvel/build/release";
    const TCaso casos[] = {
        {"/obra/quorvel/finance/cash/screens/uFrmCheque.cpp", "finance/cash/screens"},
        {"../../finance/cash/screens/uFrmCheque.cpp", "finance/cash/screens"}, // as Ninja names it
        {"/obra/quorvel/./shell/../shell/uSubsistemasPendentes.cpp", "shell"},
        {"/obra/quorvel/uNaRaiz.cpp", "."},
        {"/outra/arvore/common/uX.cpp", "/outra/arvore/common"},
        {"../../../fora/uX.cpp", "/obra/fora"},
    };
    for (const TCaso& c : casos) EXPECT_EQ(PastaDoGancho(c.arquivo, raiz, compilacao), c.pasta) << c.arquivo;
}
