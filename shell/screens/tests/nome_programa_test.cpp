// The pictures of the start (login, logo) name the program that runs: the point of sale shows
// its own name, not the back office's.
#include <gtest/gtest.h>

#include "uIdentidadePrograma.h"
#include "uImagens.h"

TEST(NomePrograma, ImagensComONomeDoProgramaQueRoda)
{
    const TIdentidadePrograma anterior = IdentidadePrograma();
    struct Caso {
        TIdentidadePrograma id;
        const char* nome;
    } casos[] = {
        {{"Caixora", "Caixora PDV"}, "Caixora"},
        {{"Quorvel", "Quorvel"}, "Quorvel"},
        {{"shell_screens_tests", ""}, "Quorvel"},   // not named by a program start: the edition's name
    };
    std::vector<QImage> logins;
    for (const Caso& c : casos) {
        DefinirIdentidadePrograma(c.id);
        EXPECT_EQ(TImagens::NomePrograma().toStdString(), c.nome) << c.id.NomeArquivo;
        logins.push_back(TImagens::ImagemPadrao(0).toImage());
    }
    DefinirIdentidadePrograma(anterior);
    EXPECT_NE(logins[0], logins[1]);   // the point of sale's login picture is its own
    EXPECT_EQ(logins[1], logins[2]);
}
