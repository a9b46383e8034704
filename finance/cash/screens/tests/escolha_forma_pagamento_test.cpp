// The counter sale's payment-form chooser against the stand-in server.
#include <gtest/gtest.h>

#include <QTest>

#include "uFrmRegistroParcelaConsulta.h"
#include "uServidorFinanceiroTeste.h"

namespace {

// Checks which payment forms the chooser offers, what each entry carries and how the choice is
// reported to the owner. The forms are written to the server by the helper before the screen is
// created, because the list is expected to be filled as soon as the constructor returns.
class Escolha : public ServidorFinanceiroTeste {
protected:
    std::int32_t forma(const char* descricao, const char* direcao, const char* status, const char* codigo,
                       const char* controle = "")
    {
        qv::server::Author a;
        a.company = demo.companyRef;
        return static_cast<std::int32_t>(servidor->records().insert(
            a, *qv::server::findTable("tipodocumento"),
            nlohmann::json{{"descricao", descricao}, {"creditoDebito", direcao}, {"status", status},
                           {"forma_Pgto_NFe", codigo}, {"tipoControle", controle}, {"tipo_Integracao_Cartao", "2"}}));
    }
};

} // namespace

TEST_F(Escolha, OffersReceivingFormsAndAnswersTheOwner)
{
    const auto pix = forma("PIX", "Todos", "Ativo", "17", "QRCode Pix");
    forma("Pagamento fornecedor", "Débito", "Ativo", "03");
    forma("Antiga", "Crédito", "Inativo", "01");
    forma("Sem código", "Crédito", "Ativo", "  ");
    const auto dinheiro = forma("Dinheiro", "", "Ativo", "01");

    TfrmRegistroParcelaConsulta tela;
    ASSERT_EQ(tela.ltbParcela->count(), 2);
    EXPECT_EQ(tela.ltbParcela->currentRow(), 0);
    EXPECT_EQ(tela.ltbParcela->item(0)->data(Qt::UserRole).toInt(), pix);
    EXPECT_EQ(tela.ltbParcela->item(0)->toolTip(), "QRCode Pix");
    EXPECT_EQ(tela.ltbParcela->item(1)->data(Qt::UserRole + 1).toString(), "1");
    auto* texto = qobject_cast<QLabel*>(tela.ltbParcela->itemWidget(tela.ltbParcela->item(1)));
    ASSERT_NE(texto, nullptr);
    EXPECT_EQ(texto->text(), "Dinheiro");
    EXPECT_EQ(texto->toolTip(), "2");

    // The cashier's selection survives a refresh.
    tela.ltbParcela->setCurrentRow(1);
    tela.AtualizarDados();
    EXPECT_EQ(tela.ReferenciaSelecionada(), dinheiro);

    // Without a callback nothing happens; Enter and Escape answer the owner once each.
    QTest::keyClick(tela.ltbParcela, Qt::Key_Return);
    std::vector<bool> respostas;
    tela.RepasseFuncaoAdicionaTipoDocumento([&](bool ok) {
        respostas.push_back(ok);
        QTest::keyClick(tela.ltbParcela, Qt::Key_Return);   // held Enter while handling: ignored
    });
    QTest::keyClick(tela.ltbParcela, Qt::Key_Return);
    QTest::keyClick(tela.ltbParcela, Qt::Key_Escape);
    // The Enter pressed inside the callback adds no answer, so one Enter and one Escape give
    // exactly true and false.
    EXPECT_EQ(respostas, (std::vector<bool>{true, false}));
}
