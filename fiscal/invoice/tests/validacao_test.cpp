// Checks of the tax situation codes.
#include <gtest/gtest.h>

#include "datetime.h"
#include "uValidacaoFiscal.h"

namespace {

TValidacaoFiscal Carregada(const std::string& regime)
{
    TValidacaoFiscal v;
    v.CarregarDados(regime,
                    {{"00", "S", "N", "n"}, {"20", "s", "N", "S"}, {"60", "N", "N", "N"}, {"10", "", "S", "N"},
                     {"102", "N", "n", "N"}, {"500", "N", "S", "N"}, {" 90 ", "x", "S", "S"}},
                    {{"01", "S", "", ""}, {"07", "N", "", ""}},
                    {{"50", "S", "", ""}, {"53", "N", "", ""}});
    return v;
}

const TDateTime kAntes = qv::encodeDate(2030, 1, 1);
const TDateTime kDepois = qv::encodeDate(2050, 4, 2);

} // namespace

TEST(ValidacaoFiscal, Regime)
{
    EXPECT_TRUE(Carregada("Simples Nacional").IsSimplesNacional);
    EXPECT_TRUE(Carregada("SIMPLES NACIONAL - EXCESSO").IsSimplesNacional);
    EXPECT_FALSE(Carregada("Lucro Presumido").IsSimplesNacional);
    EXPECT_FALSE(Carregada("").IsSimplesNacional);
    EXPECT_TRUE(Carregada(" simples").isAproveitamento() == false); // blank first: not "SIMPLES"
}

TEST(ValidacaoFiscal, FormaDoCodigoPeloRegime)
{
    auto simples = Carregada("Simples Nacional");
    auto normal = Carregada("Lucro Real");
    struct { const char* codigo; bool simplesAntes, normalAntes, depois; } casos[] = {
        {"0102", true, false, false},
        {"000", false, true, true},
        {"002", true, true, true},
        {"015", true, true, true},
        {"053", true, true, true},
        {"061", true, true, true},
        {" 061 ", true, true, true},
        // Malformed codes are refused whatever the regime.
        {"0", false, false, false},
        {"01", false, false, false},
        {"05", false, false, false},
        {"", false, false, false},
        {"abcd", false, false, false},
        {"0;02", false, false, false},
        {"01a", false, false, false},
        {"01020", false, false, false},
    };
    for (auto c : casos) {
        EXPECT_EQ(simples.ValidarCSTSimples(c.codigo, kAntes), c.simplesAntes) << c.codigo;
        EXPECT_EQ(normal.ValidarCSTSimples(c.codigo, kAntes), c.normalAntes) << c.codigo;
        EXPECT_EQ(simples.ValidarCSTSimples(c.codigo, kDepois), c.depois) << c.codigo;
        EXPECT_EQ(normal.ValidarCSTSimples(c.codigo, kDepois), c.depois) << c.codigo;
    }
    EXPECT_TRUE(simples.ValidarCSTSimples("0102", qv::encodeDate(2050, 4, 1) + 0.9)); // the cut-off day itself
}

TEST(ValidacaoFiscal, ConsultasNasTabelas)
{
    auto v = Carregada("Lucro Real");
    EXPECT_TRUE(v.ValidarCST("000"));
    EXPECT_TRUE(v.ValidarCST("0500"));
    EXPECT_TRUE(v.ValidarCST("090")); // listed with blanks, trimmed on loading
    EXPECT_FALSE(v.ValidarCST("030"));
    EXPECT_FALSE(v.ValidarCST("0 0"));
    EXPECT_TRUE(v.isICMS("000"));
    EXPECT_TRUE(v.isICMS("010"));     // empty flag counts as yes
    EXPECT_FALSE(v.isICMS("060"));
    EXPECT_FALSE(v.isICMS("090"));    // "x" is no
    EXPECT_FALSE(v.isICMS("099"));    // not listed
    for (const char* c : {"000", "010", "020", "060", "090", "0500", "099"})
        EXPECT_EQ(v.isFCP(c), v.isICMS(c)) << c;
    EXPECT_TRUE(v.ValidarCST_Reducao("020"));
    EXPECT_FALSE(v.ValidarCST_Reducao("000"));
    EXPECT_TRUE(v.ValidarCST_ST("010"));
    EXPECT_FALSE(v.ValidarCST_ST("060"));
    EXPECT_TRUE(v.ValidarCST_ST_CFOP("060"));  // already collected by substitution
    EXPECT_TRUE(v.ValidarCST_ST_CFOP("0500"));
    EXPECT_FALSE(v.ValidarCST_ST_CFOP("061")); // not listed
    EXPECT_FALSE(v.ValidarCST_ST_CFOP("0102"));
    EXPECT_TRUE(v.ValidarCST_PIS_COFINS(" 01 "));
    EXPECT_TRUE(v.isPIS_COFINS("01"));
    EXPECT_FALSE(v.isPIS_COFINS("07"));
    EXPECT_FALSE(v.ValidarCST_PIS_COFINS("99"));
    EXPECT_TRUE(v.isIPI("50"));
    EXPECT_FALSE(v.isIPI("53"));
    EXPECT_TRUE(v.ValidarCST_IPI("53"));
    EXPECT_FALSE(v.ValidarCST_IPI("99"));
}

TEST(ValidacaoFiscal, RecargaAtualizaEAntesDeCarregarNegaTudo)
{
    TValidacaoFiscal vazia;
    EXPECT_FALSE(vazia.ValidarCST("000"));
    EXPECT_FALSE(vazia.isIPI("50"));

    auto v = Carregada("Lucro Real");
    const size_t n = v.ListaCST.size();
    v.CarregarDados("Lucro Real", {{"00", "N", "N", "N"}}, {}, {});
    EXPECT_EQ(v.ListaCST.size(), n);
    EXPECT_FALSE(v.isICMS("000"));
}

TEST(ValidacaoFiscal, Diferimento)
{
    auto v = Carregada("Lucro Real");
    EXPECT_TRUE(v.isDiferimento("051"));
    EXPECT_TRUE(v.isDiferimento("090"));
    EXPECT_FALSE(v.isDiferimento("0900"));
    EXPECT_FALSE(v.isDiferimento("000"));
}

// A code typed without its origin is completed with the national origin only where the regime
// would refuse it as typed; a code valid as typed is kept, an unknown one gives nothing.
TEST(ValidacaoFiscal, CodigoDigitadoSemOrigem)
{
    auto simples = Carregada("Simples Nacional");
    auto normal = Carregada("Lucro Real");
    struct {
        const char* digitado;
        const char* simples;
        const char* normal;
    } casos[] = {
        {"102", "0102", ""},        // CSOSN without origin
        {"0102", "0102", ""},
        {" 500 ", "0500", "500"},      // origin 5 and code 00 under the normal regime
        {"060", "", "060"},         // a normal-regime code is never turned into a CSOSN
        {"60", "", "060"},          // the origin missing before a two-digit code
        {"260", "", "260"},         // origin 2 kept
        {"101", "", ""},            // not in the table either way
        {"", "", ""},
        {"abc", "", ""},
    };
    for (auto c : casos) {
        EXPECT_EQ(simples.CstNoRegime(c.digitado, kAntes), c.simples) << c.digitado;
        EXPECT_EQ(normal.CstNoRegime(c.digitado, kAntes), c.normal) << c.digitado;
    }
}
