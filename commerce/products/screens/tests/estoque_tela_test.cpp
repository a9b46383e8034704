// The stock locations screen against the stand-in: the list, a new location, renaming and
// setting inactive, the principal stock always active, unsaved changes and refused saves.
#include "fixture_produtos.h"

#include "uFrmEstoque.h"

TEST_F(ProdutosTest, CadastroDeEstoques)
{
    TfrmEstoque f;
    ASSERT_GE(f.grdEstoques->rowCount(), 1) << Mensagens();
    EXPECT_EQ(f.FReferencia, 1);
    EXPECT_FALSE(f.cbxStatus->isEnabled());   // the principal stock
    // An empty description is refused before any question.
    f.btnNovoClick();
    f.btnGravarClick();
    EXPECT_TRUE(Mostrou("Informe a descricao do estoque.")) << Mensagens();

    // A new location, saved after the confirmation.
    f.edtDescricao->setText("  Loja Centro ");
    mensagens_->Responder(mrSim);
    f.btnGravarClick();
    ASSERT_TRUE(Mostrou("Estoque gravado com sucesso.")) << Mensagens();
    const std::int32_t loja = f.FReferencia;
    EXPECT_GT(loja, 1);
    EXPECT_EQ(f.grdEstoques->rowCount(), 2);
    EXPECT_EQ(f.edtDescricao->text(), "Loja Centro");
    EXPECT_TRUE(f.cbxStatus->isEnabled());

    // Set inactive.
    f.cbxStatus->setCurrentIndex(1);
    mensagens_->Responder(mrSim);
    f.btnGravarClick();
    TDmEstoque dm;
    bool inativa = false;
    for (const auto& e : dm.Buscar(false))
        if (e["Referencia"] == loja) inativa = e["Status"] == "Inativo";
    EXPECT_TRUE(inativa);

    // An unsaved change: "no" keeps the row; "yes" moves on.
    f.edtDescricao->setText("Outro nome");
    mensagens_->Responder(mrNao);
    f.grdEstoques->setCurrentCell(0, 0);
    EXPECT_EQ(f.FReferencia, loja);
    mensagens_->Responder(mrSim);
    f.grdEstoques->setCurrentCell(0, 0);
    EXPECT_EQ(f.FReferencia, 1);

    // Location 1 stays active even when "Inativo" is shown.
    f.cbxStatus->setEnabled(true);
    f.cbxStatus->setCurrentIndex(1);
    f.edtDescricao->setText("Principal");
    mensagens_->Responder(mrSim);
    f.btnGravarClick();
    for (const auto& e : dm.Buscar(false)) {
        if (e["Referencia"] == 1) {
            EXPECT_EQ(e["Status"], "Ativo");
        }
    }

    // A refused save names the error and keeps the screen.
    ServidorFora();
    mensagens_->Limpar();
    mensagens_->Responder(mrSim);
    f.edtDescricao->setText("Sem servidor");
    f.btnGravarClick();
    EXPECT_TRUE(Mostrou("Nao foi possivel gravar o estoque: ")) << Mensagens();
    ServidorDeVolta();
}
