// The record total from its parts and the re-split decision.
#include <gtest/gtest.h>

#include "uTotalRegistro.h"

using namespace qv::registro;

namespace {
Currency M(const char* t) { return Currency::parse(t); }
} // namespace

// Every case also checks that the parts handed to the instalment split add up to the same total,
// so the two calculations cannot drift apart.
TEST(TotalRegistro, TabelaDeTotais)
{
    struct Caso {
        const char* nome;
        TEntradaTotalRegistro e;
        const char* impostos;
        const char* total;
    };
    // The short parameters are, in order, products, discount, financial discount, interest,
    // freight and expenses. Discounts are subtracted and the rest added: 100 - 10 - 2.5 + 3.33 + 4
    // + 1.17 = 96.
    auto base = [](const char* p, const char* a, const char* b, const char* c, const char* f, const char* d) {
        TEntradaTotalRegistro e;
        e.Produtos = M(p);
        e.Desconto = M(a);
        e.DescontoFinanceiro = M(b);
        e.Juros = M(c);
        e.Frete = M(f);
        e.Despesas = M(d);
        return e;
    };
    std::vector<Caso> casos;
    casos.push_back({"conta a receber", base("1000", "50", "0", "0", "10", "0"), "0", "960"});
    {
        // Products less discount give 180, so an invoice of 195 leaves a difference of 15. The
        // financial discount then lowers the total to 190 without changing that 15, and interest
        // is ignored while the tab is visible.
        auto e = base("200", "20", "0", "0", "0", "0");
        e.AbaNotaFiscalVisivel = true;
        e.TotalNotaFiscal = M("195");
        casos.push_back({"nota visivel", e, "15", "195"});
        e.DescontoFinanceiro = M("5");
        casos.push_back({"nota visivel com desconto financeiro", e, "15", "190"});
        e.Juros = M("7");
        casos.push_back({"juros fora com a nota visivel", e, "15", "190"});
    }
    {
        // With the tab hidden, a stored invoice supplies the difference: 250 - 240 = 10. Once the
        // reference is 0 the stored value is ignored, although it is still set.
        auto e = base("240", "0", "0", "0", "0", "0");
        e.NotaFiscal_Ref = 12;
        e.NotaFiscalValorOriginal = M("250");
        casos.push_back({"nota gravada", e, "10", "250"});
        e.NotaFiscal_Ref = 0;
        casos.push_back({"sem nota gravada", e, "0", "240"});
    }
    casos.push_back({"juros, frete e despesas", base("100", "10", "2.5", "3.33", "4", "1.17"), "0", "96"});
    casos.push_back({"ajustes negativos", base("100", "-10", "0", "0", "-5", "0"), "0", "105"});
    casos.push_back({"tudo zero", base("0", "0", "0", "0", "0", "0"), "0", "0"});
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        auto r = CalcularTotalRegistro(c.e);
        EXPECT_EQ(r.Impostos, M(c.impostos));
        EXPECT_EQ(r.Total, M(c.total));
        EXPECT_EQ(TotalParcelamento(r.Parcelamento), r.Total);
        // The tax difference reaches the instalment parts inside the products amount, not as a
        // separate part.
        EXPECT_EQ(r.Parcelamento.Produtos, c.e.Produtos + r.Impostos);
    }
}

TEST(TotalRegistro, QuandoReparcelar)
{
    // The computed total is 100 against 90 on display, so the total counts as changed.
    TEntradaTotalRegistro e;
    e.Produtos = M("100");
    e.TotalExibido = M("90");
    // Changed total, no invoice difference, no flag: shown but not re-split.
    auto r = CalcularTotalRegistro(e);
    EXPECT_TRUE(r.TotalAlterado);
    EXPECT_FALSE(r.ReorganizarParcelas);
    EXPECT_FALSE(r.RatearImpostosNF);
    e.IsReorganizarAlterarValor = true;
    EXPECT_TRUE(CalcularTotalRegistro(e).ReorganizarParcelas);
    // Same total: only the forcing flag re-splits.
    e.TotalExibido = M("100");
    EXPECT_FALSE(CalcularTotalRegistro(e).ReorganizarParcelas);
    e.IsReorganizar = true;
    EXPECT_TRUE(CalcularTotalRegistro(e).ReorganizarParcelas);
    // A changed total with an invoice difference spreads it and re-splits.
    TEntradaTotalRegistro n;
    // The invoice exceeds the products by 210 - 200 = 10, and that difference forces the re-split
    // with neither flag set.
    n.Produtos = M("200");
    n.AbaNotaFiscalVisivel = true;
    n.TotalNotaFiscal = M("210");
    auto rn = CalcularTotalRegistro(n);
    EXPECT_TRUE(rn.RatearImpostosNF);
    EXPECT_TRUE(rn.ReorganizarParcelas);
    EXPECT_EQ(rn.Impostos, M("10"));
}
