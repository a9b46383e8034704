// The delivery order's phases as its buttons show them, the forecast dates of its lines and the
// weights.
#include <gtest/gtest.h>

#include "uFaseOrdemEntrega.h"

using namespace qv::pedidos;

TEST(FaseOrdemEntrega, ButtonsByPhase)
{
    // The text fields stay "" where the button is hidden; the loop does not compare them then.
    struct Caso {
        const char *repassada, *efetuada;
        bool repassarVisivel;
        const char* repassar;
        bool entregueVisivel;
        const char* entregue;
        bool edicao;
    };
    // The rows are an open order, one passed on, one delivered and one with blank marks, which
    // counts as open. The mixed case in the third row checks that "sim" and "SIM" are read alike.
    const Caso casos[] = {
        {"Não", "Não", true, "Repassar", false, "", true},
        {"Sim", "Não", true, "Voltar Fase Anterior", true, "Entregue", false},
        {"sim", "SIM", false, "", true, "Voltar Fase Anterior", false},
        {"", "", true, "Repassar", false, "", true},
    };
    for (const Caso& c : casos) {
        // Puts the pair of marks into a failure message, since all rows share the same checks.
        SCOPED_TRACE(std::string(c.repassada) + "/" + c.efetuada);
        const TFaseOrdemEntrega f = FaseOrdemEntrega(c.repassada, c.efetuada);
        EXPECT_EQ(f.RepassarVisivel, c.repassarVisivel);
        if (c.repassarVisivel) {
            EXPECT_EQ(f.RepassarTexto, c.repassar);
        }
        EXPECT_EQ(f.EntregueVisivel, c.entregueVisivel);
        if (c.entregueVisivel) {
            EXPECT_EQ(f.EntregueTexto, c.entregue);
        }
        EXPECT_EQ(f.EdicaoLiberada, c.edicao);
    }
    // The colour follows the button's role: the same button has one for passing on and another for
    // going back.
    EXPECT_EQ(FaseOrdemEntrega("Não", "Não").RepassarCor, 0xFFE67E22u);
    EXPECT_EQ(FaseOrdemEntrega("Sim", "Não").RepassarCor, 0xFFA01631u);
}

TEST(FaseOrdemEntrega, ForecastDatesAndWeights)
{
    // An optional holding 0 differs from an empty one: the first is a valid line without a date,
    // the second a rejected text.
    EXPECT_EQ(DataPrevisaoLinha(""), std::optional<TDateTime>(0)) << "no date is the empty date, the line is still sent";
    EXPECT_EQ(DataPrevisaoLinha("05/04/2026"), std::optional<TDateTime>(qv::encodeDate(2026, 4, 5)));
    EXPECT_EQ(DataPrevisaoLinha("05/04/2026 10:00:00"), std::optional<TDateTime>(qv::encodeDate(2026, 4, 5)));
    EXPECT_EQ(DataPrevisaoLinha("amanhã"), std::nullopt);
    const TPesosOrdemEntrega p = PesosOrdemEntrega(1000, {300, 800});
    // 300 + 800 = 1100 against a capacity of 1000 leaves -100: overload is reported, not cut to
    // zero.
    EXPECT_DOUBLE_EQ(p.Alocado, 1100);
    EXPECT_DOUBLE_EQ(p.Residual, -100);
}
