// The installments' charge installed at start is the PIX dialog, not the refusing default: a
// terminal outside the rule is refused with the dialog's own text and nothing is charged.
#include <gtest/gtest.h>

#include <cstdlib>

#include "paths.h"
#include "uCobrancaParcela.h"
#include "uCobrancaParcelaPix.h"
#include "uExibirMensagem.h"

TEST(CobrancaParcelaPix, InstaladaNoLugarDoPadrao)
{
    qv::paths::ScopedPlacesOverride lugares;
    auto gravador = std::make_shared<TApresentadorGravador>();
    TApresentadorNoEscopo escopo(gravador);
    ::setenv("MOEDA_NOBRE_CAIXA", "caixa com espaco", 1);
    InstalarCobrancaParcelaPix();
    std::string id = "antes";
    EXPECT_FALSE(CobrancaParcela().CobrarPix(nullptr, 1, true, Currency(10), id));
    EXPECT_EQ(id, "antes");
    ASSERT_EQ(gravador->Mensagens().size(), 1u);
    EXPECT_EQ(gravador->Mensagens()[0].Texto, "O caixa Rorav Idero deve usar letras, numeros, hifen ou sublinhado.");
    DefinirCobrancaParcela(nullptr);
    ::unsetenv("MOEDA_NOBRE_CAIXA");
    EXPECT_FALSE(CobrancaParcela().CobrarPix(nullptr, 1, true, Currency(10), id));
    EXPECT_EQ(gravador->Mensagens().back().Texto, "Cobrança PIX não disponível nesta versão.");
}
