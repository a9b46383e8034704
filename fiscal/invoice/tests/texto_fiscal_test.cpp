#include <clocale>
#include <string>

#include <gtest/gtest.h>

#include "uTextoFiscal.h"

using namespace fiscal::texto;

namespace {

void Conferir()
{
    // "à" is C3 A0 in UTF-8, and A0 is the no-break space of Latin-1 locales.
    EXPECT_EQ(Aparar("\t à \r\n"), "à");
    EXPECT_EQ(Aparar("Maçã\xC2\xA0"), "Maçã\xC2\xA0");
    EXPECT_EQ(Aparar(" \v\f "), "");
    // Only ASCII letters change; the bytes of accented letters stay as they are.
    EXPECT_EQ(Maiusculas("isento ação é"), "ISENTO AçãO é");
    EXPECT_EQ(Maiusculas("sp-09 ex"), "SP-09 EX");
    // E2 starts "€" and "—" in UTF-8 and is "â" in Latin-1.
    EXPECT_EQ(Maiusculas("r€ 5 — ok"), "R€ 5 — OK");
}

} // namespace

TEST(TextoFiscal, BrancosEMaiusculasSemOLocalDoProcesso)
{
    Conferir();
    // Programs take the process locale from the environment; a single-byte pt_BR locale
    // upper-cases E0-FE, which start the three-byte UTF-8 characters. Checked again under
    // each such locale that is installed.
    for (const char* local : {"pt_BR.ISO-8859-1", "pt_BR.iso88591", "pt_BR", "pt_BR.UTF-8", "de_DE.ISO-8859-1"}) {
        if (!std::setlocale(LC_ALL, local)) continue;
        SCOPED_TRACE(local);
        Conferir();
    }
    std::setlocale(LC_ALL, "C");
}
