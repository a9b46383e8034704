/*
 * Runs tables of barcodes and state registrations through the two validators, labelling a failed
 * row with its input. It also checks the mask lookup behind the state rules: a state code works in
 * either case, and an unknown one yields an empty list.
 */
#include <gtest/gtest.h>

#include "registros_fiscais.h"

TEST(RegistrosFiscais, CodigoDeBarrasPeloDigitoVerificador)
{
    struct Caso {
        const char* codigo;
        bool valido;
    };
    // Weights 3 and 1 alternate leftwards from the digit before the last: 96385074 sums
    // 27+6+9+8+15+0+21 = 86, so 4 completes the ten and 5 does not.
    const Caso casos[] = {
        {"7891000315507", true},  {"7891000315508", false}, {"96385074", true},   {"96385075", false},
        {"036000291452", true},   {"036000291453", false},  {"17891000315504", true},
        {"123", false},           {"789100031550a", false}, {"", false},           {"78910003155071", false},
    };
    for (const Caso& c : casos) EXPECT_EQ(qv::gtinValido(c.codigo), c.valido) << c.codigo;
}

TEST(RegistrosFiscais, InscricaoEstadualPeloEstado)
{
    struct Caso {
        const char* ie;
        const char* uf;
        bool valida;
    };
    // XX has no mask, yet digits with separators pass there and a letter does not.
    const Caso casos[] = {
        {"110.042.490.114", "SP", true}, {"110042490114", "sp", true}, {"ABC123", "SP", false},
        {"1234567", "SP", false},        {"P-01100424.3/002", "SP", true}, {"P-0110042", "SP", false},
        {"ISENTO", "RJ", true},          {"isento", "BA", true},         {"123456-63", "BA", true},
        {"1234567-48", "BA", true},      {"12345-6", "BA", false},        {"01.004.823/001-12", "AC", true},
        {"", "SP", false},               {"12-34", "XX", true},           {"12a34", "XX", false},
    };
    for (const Caso& c : casos) EXPECT_EQ(qv::inscricaoEstadualValida(c.ie, c.uf), c.valida) << c.ie << " " << c.uf;
    EXPECT_EQ(qv::mascarasInscricaoEstadual("pe").size(), 2u);
    EXPECT_TRUE(qv::mascarasInscricaoEstadual("XX").empty());
}
