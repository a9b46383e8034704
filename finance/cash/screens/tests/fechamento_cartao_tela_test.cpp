// The card-closing screen against the stand-in server.
#include <gtest/gtest.h>

#include <QTest>

#include <filesystem>

#include "uFrmFechamentoCartao.h"
#include "uServidorFinanceiroTeste.h"

namespace {

using Json = nlohmann::json;

// Takes the card-closing screen from choosing a group, through searching and ticking records, to
// executing them. The fixture stores a small chain on the server: a closing group, a payment form
// in that group and two open records paid with that form. Totals follow the ticked rows only, so a
// fresh search shows rows but no amounts.
class TelaCartao : public ServidorFinanceiroTeste {
protected:
    void SetUp() override
    {
        // The base set-up comes first, because servidor and demo are used right after it.
        ServidorFinanceiroTeste::SetUp();
        autor.company = demo.companyRef;
        autor.user = demo.userRef;
        grupo = servidor->records().insert(autor, *qv::server::findTable("GrupoFechamento"),
                                           Json{{"descricao", "Cartões Rede"}, {"status", "Ativo"}});
        // The records name only the form, so this link is what ties them to the group.
        const auto forma = servidor->records().insert(autor, *qv::server::findTable("TipoDocumento"),
                                                      Json{{"descricao", "Crédito"}, {"grupoFechamento_Ref", grupo}});
        // Two records of 100 with a fee of 2.5 give the totals checked later: 200,00 gross, 5,00
        // in fees and 195,00 to receive.
        for (int i = 0; i < 2; ++i)
            servidor->records().insert(autor, *qv::server::findTable("registro"),
                                       Json{{"tipoRegistro", "C"}, {"tipoDocumento_Ref", forma}, {"valor", 100.0},
                                            {"taxaCartao", 2.5}, {"dataCadastro", "2026-03-05T10:00:00.000"},
                                            {"executado", "Não"}, {"status", "Ativo"}, {"numeroParcela", i + 1}});
    }
    qv::server::Author autor;
    std::int64_t grupo = 0;
};

} // namespace

TEST_F(TelaCartao, TicksTotalsAndExecutes)
{
    TFrmFechamentoCartao tela;
    EXPECT_FALSE(tela.edtDataInicial->isVisibleTo(&tela));   // "Nenhum"
    tela.cbxTipoFiltro->setCurrentIndex(2);
    EXPECT_TRUE(tela.edtDataInicial->isVisibleTo(&tela));
    // Set back to the first entry so that the date trial does not carry over into the searches.
    tela.cbxTipoFiltro->setCurrentIndex(0);

    // No group: nothing is searched.
    QTest::mouseClick(tela.btnBuscarRegistros.lbl, Qt::LeftButton);
    ASSERT_FALSE(textos().empty());
    EXPECT_EQ(textos().back(), "Nenhum Grupo de Fechamento foi informado! Operação abortada.");

    // An unknown code is cleared; a known one shows its name.
    tela.edtGrupoFechamento_Ref->setText("999");
    // Called directly, because setText does not move the focus and so triggers no leaving of the
    // field.
    tela.edtGrupoFechamento_RefExit();
    EXPECT_TRUE(tela.edtGrupoFechamento_Ref->text().isEmpty());
    tela.edtGrupoFechamento_Ref->setText(QString::number(grupo));
    tela.edtGrupoFechamento_RefExit();
    EXPECT_EQ(tela.edtGrupoFechamento_Desc->text(), "Cartões Rede");

    // Emptied so that the exact comparison below sees only the messages of this search.
    gravador->Limpar();
    QTest::mouseClick(tela.btnBuscarRegistros.lbl, Qt::LeftButton);
    ASSERT_EQ(tela.Modelo->rowCount(), 2);
    EXPECT_EQ(textos(), std::vector<std::string>{"Nenhum registro foi encontrado."});   // nothing ticked yet
    EXPECT_FALSE(tela.btnExecutarRegistros.rtg->isEnabled());
    tela.GridDblClick(0);
    tela.GridDblClick(1);
    EXPECT_EQ(tela.lblValorTotal->text(), "200,00");
    EXPECT_EQ(tela.lblValorTaxa->text(), "5,00");
    EXPECT_EQ(tela.lblValorReceber->text(), "195,00");
    EXPECT_TRUE(tela.btnExecutarRegistros.rtg->isEnabled());
    tela.resize(900, 420);
    std::filesystem::create_directories(QUORVEL_ARTIFACTS);
    tela.grab().save(QStringLiteral(QUORVEL_ARTIFACTS "/tela_fechamento_cartao.png"));

    // Emptied again because the success text is looked for by position, as the second message
    // since this point.
    gravador->Limpar();
    gravador->Responder(mrSim);
    QTest::mouseClick(tela.btnExecutarRegistros.lbl, Qt::LeftButton);
    EXPECT_EQ(textos().at(1), "Registros executados com sucesso");
    EXPECT_EQ(tela.Modelo->rowCount(), 0);   // nothing open any more
    EXPECT_EQ(tela.lblValorTotal->text(), "0,00");
}
