// The one reading of the fiscal environment that server and client share.
#include <gtest/gtest.h>

#include <utility>

#include "uAmbienteFiscal.h"

TEST(AmbienteFiscal, AsQuatroGrafias)
{
    // A code is one letter or digit, read in either case and without the blanks around it: " p "
    // is production and "h" homologation. The whole text has to match, so "12" and "Produção" are
    // unknown although each begins with an accepted character.
    const std::pair<const char*, TAmbienteFiscal> casos[] = {
        {"P", TAmbienteFiscal::afProducao},       {"1", TAmbienteFiscal::afProducao},
        {"H", TAmbienteFiscal::afHomologacao},    {"2", TAmbienteFiscal::afHomologacao},
        {" p ", TAmbienteFiscal::afProducao},     {"h", TAmbienteFiscal::afHomologacao},
        {"", TAmbienteFiscal::afDesconhecido},    {"3", TAmbienteFiscal::afDesconhecido},
        {"Produção", TAmbienteFiscal::afDesconhecido}, {"12", TAmbienteFiscal::afDesconhecido},
    };
    for (const auto& [texto, esperado] : casos) EXPECT_EQ(LerAmbienteFiscal(texto), esperado) << '[' << texto << ']';
}
