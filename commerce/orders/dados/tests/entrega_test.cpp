// Deliveries through the data module against the stand-in: saved whole, read back, an item
// deleted; a quantity above what is pending is refused by the server.
#include <gtest/gtest.h>

#include "uDmEntregaCompleto.h"
#include "uServidorRegistroTeste.h"

namespace {

class Entregas : public ServidorRegistroTeste {
protected:
    // Builds an unsaved delivery with one header and one item. The quantity comes as text so that
    // Currency parses the decimal directly, without passing through a double.
    std::unique_ptr<TClassEntregaCompleto> entrega(std::int64_t registro, std::int64_t item, const char* quantidade)
    {
        auto e = std::make_unique<TClassEntregaCompleto>();
        TClassEntrega& c = e->ListaEntrega->Add();
        // Store keys are 64-bit while the class holds 32-bit references, hence the explicit cast
        // here and for the item.
        c.Registro_Ref = static_cast<std::int32_t>(registro);
        c.Descricao = "Primeira";
        c.DataCadastro = qv::encodeDate(2026, 5, 2);
        TClassEntregaItem& i = e->ListaEntregaItem->Add();
        i.Produto_Ref = 5;
        i.Quantidade = Currency::parse(quantidade);
        i.RegistroItem_Ref = static_cast<std::int32_t>(item);
        return e;
    }
    TDmEntregaCompleto dm;
};

} // namespace

TEST_F(Entregas, SavedReadBackAndAnItemDeleted)
{
    const auto registro = servidor->records().insert(autor, *qv::server::findTable("registro"), {{"tipoRegistro", "C"}, {"status", "Ativo"}});
    const auto item = servidor->records().insert(autor, *qv::server::findTable("registro_item"),
                                                 {{"registro_Ref", registro}, {"produto_Ref", 5}, {"quantidade", 10.0}, {"status", "Ativo"}});
    // The sale has 10 units; delivering 4 leaves 6 pending, which is why the 7 tried next must be
    // refused.
    ASSERT_TRUE(dm.Incluir(*entrega(registro, item, "4"))) << testing::PrintToString(textos());
    // Emptied so that the check on textos() after the refused insert can't be met by an earlier
    // message.
    gravador->Limpar();
    EXPECT_FALSE(dm.Incluir(*entrega(registro, item, "7"))) << "above what is pending";
    EXPECT_FALSE(textos().empty());
    ASSERT_TRUE(dm.Buscar("registroref=" + std::to_string(registro)));
    // Still one row: the refused delivery must not have been stored.
    ASSERT_EQ(dm.Tabela().recordCount(), 1);
    EXPECT_EQ(dm.Tabela().field("Descricao").asString(), "Primeira");
    EXPECT_DOUBLE_EQ(dm.Tabela().field("DataCadastro").asDateTime(), qv::encodeDate(2026, 5, 2));
    ASSERT_TRUE(dm.BuscarItem("codentrega=" + std::to_string(dm.Tabela().field("Referencia").asInteger())));
    ASSERT_EQ(dm.TabelaItem().recordCount(), 1);
    EXPECT_DOUBLE_EQ(dm.TabelaItem().field("Quantidade").asFloat(), 4);
    ASSERT_TRUE(dm.ExcluirItem(std::to_string(dm.TabelaItem().field("Referencia").asInteger())));
    const auto linha = servidor->records().get(demo.companyRef, *qv::server::findTable("registro_item"), item);
    // The delivered quantity must fall from 4 back to 0 once the item is deleted. The default of
    // -1 tells a missing value from a stored zero.
    EXPECT_DOUBLE_EQ(linha->value("quantidade_Entregue", -1.0), 0.0);
}
