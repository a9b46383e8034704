// The census keeps where each hook was registered, and gives its folder in the source tree
// whichever way the compiler named the file.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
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

// A registry of one implementation per name: each name shown is a hook of its own, answered by
// that name's install alone, and kept with the file that declared the names.
TEST(CensoImplementacoes, RegistroPorNomeUmGanchoPorNome)
{
    static std::set<std::string> instalados;
    RegistrarGanchosPorNome("RegistroDoTesteDoCenso", {"btnA", "btnB"},
                            [](const std::string& nome) { return instalados.count(nome) > 0; });
    const TGanchoInstalavel* a = Achar("RegistroDoTesteDoCenso(btnA)");
    ASSERT_NE(a, nullptr);
    EXPECT_NE(a->Arquivo.find("censo_implementacoes_test.cpp"), std::string::npos) << a->Arquivo;
    EXPECT_FALSE(a->Instalado());
    instalados.insert("btnB");
    EXPECT_FALSE(Achar("RegistroDoTesteDoCenso(btnA)")->Instalado());
    EXPECT_TRUE(Achar("RegistroDoTesteDoCenso(btnB)")->Instalado());
    EXPECT_EQ(Achar("RegistroDoTesteDoCenso(btnC)"), nullptr);
}
