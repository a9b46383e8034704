// The department screen: the parent combo never offers the department itself, edits refused.
#include <gtest/gtest.h>

#include <QTest>

#include "product_routes.h"
#include "uFrmDepartamento.h"
#include "uTesteDadosServidor.h"
#include "limite_espera.h"

namespace {
// Each test fills its own Departamento rows through this fixture before it makes the screen, so
// neither depends on rows left by the other.
class TelasCadastroTest : public TesteDadosServidor {
protected:
    void RegistrarRotas(qv::server::Server& s) override { qv::server::registerProductRoutes(s); }
};
} // namespace

TEST_F(TelasCadastroTest, DepartamentoPaiNuncaOProprioEAlteracaoRecusada)
{
    Inserir("Departamento", {{"descricao", "Bebidas"}, {"status", "Ativo"}});
    const auto sucos = Inserir("Departamento", {{"descricao", "Sucos"}, {"departamentoPai", "Bebidas"}, {"status", "Ativo"}});
    // A parent is stored as description text, not as a reference, so this row would be the same
    // parent as the department itself although its reference differs.
    Inserir("Departamento", {{"descricao", "Sucos"}, {"status", "Ativo"}});   // the same description twice
    // No row here is described "Apagado", so this parent text matches no item of the combo.
    const auto orfao = Inserir("Departamento", {{"descricao", "Orfao"}, {"departamentoPai", "Apagado"}, {"status", "Ativo"}});
    TfrmDepartamento tela;
    tela.btnBuscarNovoClick(nullptr);
    // The enabled button is taken as the end of the search; the moves below need its rows in the
    // dataset.
    ASSERT_TRUE(QTest::qWaitFor([&] { return tela.btnBuscar->isEnabled(); }, qv::teste::kLimiteEsperaMs));

    auto itens = [&] {
        QStringList r;
        for (int i = 0; i < tela.cbxDepartamentoPai->count(); ++i) r << tela.cbxDepartamentoPai->itemText(i);
        return r;
    };
    ASSERT_TRUE(MoverParaInteiro(tela.DataSet(), "Referencia", sucos));
    // The items and the selection depend on the current row, so the combo is filled again after
    // each move.
    tela.PreencherDepartamentoPai();
    EXPECT_EQ(itens(), (QStringList{"Nenhum", "Bebidas", "Orfao"}));   // both "Sucos" left out
    EXPECT_EQ(tela.cbxDepartamentoPai->currentText(), "Bebidas");
    ASSERT_TRUE(MoverParaInteiro(tela.DataSet(), "Referencia", orfao));
    tela.PreencherDepartamentoPai();
    EXPECT_EQ(tela.cbxDepartamentoPai->currentText(), "Nenhum");   // its parent was deleted

    tela.SelecionarItemPorReferencia(static_cast<std::int32_t>(sucos));
    tela.btnAlterarClick(nullptr);
    EXPECT_FALSE(tela.isEmEdicao);
    EXPECT_TRUE(Mostrou("Alteração não permitida para este usuário. Consulte o Administrador do sistema."));
}


TEST_F(TelasCadastroTest, DepartamentoProcuradoEmSilencioPelaReferencia)
{
    Inserir("Departamento", {{"descricao", "Bebidas"}, {"status", "Ativo"}});
    const auto limpeza = Inserir("Departamento", {{"descricao", "Limpeza"}, {"status", "Ativo"}});
    TfrmDepartamento tela;
    // No search ran on this screen, so the look-up has to get the row itself; asking for the
    // second department shows that it doesn't just return the first.
    const TRetornoApoioDepartamento r = tela.GetApoio(std::to_string(limpeza), false);
    EXPECT_EQ(r.Referencia, std::to_string(limpeza));
    EXPECT_EQ(r.Descricao, "Limpeza");
    EXPECT_FALSE(r.Inativo);
    EXPECT_TRUE(tela.GetApoio("", false).Referencia.empty());
}
