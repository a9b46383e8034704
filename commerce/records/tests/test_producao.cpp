// The transfer record a break-down or recipe run becomes.
#include <gtest/gtest.h>

#include "uRegistroProducao.h"

using namespace qv::registro;

// A run becomes one transfer row plus one item per product. The row moves stock but not money, and
// the receita flag picks the wording of its description.
TEST(RegistroProducao, BreakDownAndRecipeSigns)
{
    // As the run screens hand them: break-down of 2 units of 10 into 11 (3 each) and 12; recipe of
    // 5 units of 20 from two ingredients, with a batch.
    TResultadoExecucaoProducao desmembramento;
    desmembramento.Descricao = "Caixa";
    // Quantities keep the sign of the run: what is consumed is positive, what is produced is
    // negative. The last line has product 0 and must not become an item, which is why three are
    // expected.
    desmembramento.Linhas = {{10, "Caixa", 2, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}},
                             {11, "Unidade", -6, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}},
                             {12, "Embalagem", -2, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}},
                             {0, "sem código", 1, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}}};
    TResultadoExecucaoProducao receita;
    receita.Descricao = "Pão";
    receita.Obs = "Forno 2";
    receita.Serie = "L-7";
    receita.DataValidade = qv::encodeDate(2027, 1, 31);
    // Here the product made comes first with -5 and the ingredients are positive. The 1.5 after
    // the quantity is the cost, checked at the end of the test.
    receita.Linhas = {{20, "Pão", -5, Currency::parse("1.5"), {}, {}, {}, {}, {}, {}, {}, {}, {}},
                      {21, "Farinha", 2.5, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}},
                      {22, "Fermento", 0.1, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}}};
    struct Caso {
        const char* nome;
        // The table points at the two results above instead of copying them, so they have to
        // outlive it.
        const TResultadoExecucaoProducao* r;
        bool receita;
        const char* descricao;
        std::vector<std::pair<int, const char*>> linhas;   // product, quantity
        const char* obs;
    };
    const Caso casos[] = {
        {"desmembramento", &desmembramento, false, "Executar Desmembramento Caixa", {{10, "2"}, {11, "-6"}, {12, "-2"}}, ""},
        {"receita", &receita, true, "Executar Receita Pão", {{20, "-5"}, {21, "2.5"}, {22, "0.1"}}, "Forno 2"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // 7 is the company and 3 the stock location; both must turn up on the single row.
        const auto reg = MontarRegistroProducao(*c.r, c.receita, 7, 3, qv::encodeDate(2026, 6, 1));
        ASSERT_EQ(reg->ListaRegistro->Count(), 1);
        const TClassRegistro& p = *(*reg->ListaRegistro)[0];
        EXPECT_EQ(p.TipoRegistro, "C");
        EXPECT_EQ(p.ModeloRegistro, "TR");
        EXPECT_EQ(p.MovimentaEstoque, "Sim");
        EXPECT_EQ(p.MovimentaFinanceiro, "Não");
        EXPECT_EQ(p.Empresa_Ref, 7);
        EXPECT_EQ(p.GetEstoque_Ref(), 3);
        EXPECT_EQ(p.Descricao, c.descricao);
        EXPECT_EQ(p.Obs, c.obs);
        ASSERT_EQ(reg->ListaRegistroItem->Count(), static_cast<int>(c.linhas.size()));
        for (std::size_t i = 0; i < c.linhas.size(); ++i) {
            const TClassRegistroItem& it = *(*reg->ListaRegistroItem)[static_cast<int>(i)];
            EXPECT_EQ(it.Produto_Ref, c.linhas[i].first);
            // Quantities arrive as doubles, and 0.1 has no exact binary form. The item must hold
            // exactly the Currency 0.1.
            EXPECT_EQ(it.Quantidade, Currency::parse(c.linhas[i].second));
            // Items carry no price, in line with a record that does not move money.
            EXPECT_EQ(it.ValorUnitario, 0);
        }
    }
    const auto feito = MontarRegistroProducao(receita, true, 7, 1, 0);
    // Batch and expiry date belong to the product made, the first item. The ingredient after it
    // keeps an empty batch, so the run's values must not be copied to the whole list.
    EXPECT_EQ((*feito->ListaRegistroItem)[0]->Serie, "L-7");
    EXPECT_DOUBLE_EQ((*feito->ListaRegistroItem)[0]->DataValidade, qv::encodeDate(2027, 1, 31));
    EXPECT_EQ((*feito->ListaRegistroItem)[1]->Serie, "");
    EXPECT_EQ((*feito->ListaRegistroItem)[0]->Custo, Currency::parse("1.5"));
}
