// The card payment link dialog against the stand-in: an installment without a link gets one
// from the server, one with a link is shown as it is, a failed creation leaves the dialog as it
// was, copying, and the record list refreshed on closing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "uBoletosTeste.h"
#include "uFrmBoleto.h"
#include "uFrmGerarPagamentoCartao.h"

namespace {

class PagamentoCartao : public BoletosTeste {
protected:
    nlohmann::json DadosConta() const override { return {{"descricao", "Asaas"}, {"numero", "461"}, {"status", "Ativo"}}; }
    void TearDown() override
    {
        TFrmBoleto::DefinirAtualizarListaRegistros(nullptr);
        BoletosTeste::TearDown();
    }
};

TEST_F(PagamentoCartao, GeraOLinkUmaVezCopiaEAtualizaAListaAoFechar)
{
    const std::int32_t ref = parcela("150.5");
    servidor->records().update(autor, *qv::server::findTable("registro"), ref, {{"parcelasCartao", "3"}});
    int atualizacoes = 0;
    TFrmBoleto::DefinirAtualizarListaRegistros([&] { ++atualizacoes; });

    TfrmGerarPagamentoCartao d;
    d.Carregar(ref);
    EXPECT_TRUE(d.edtasaas_InvoiceUrl->text().isEmpty());
    EXPECT_EQ(d.edtValorTotal->text(), QStringLiteral("150,50"));
    EXPECT_EQ(d.edtNumeroParcelas->text(), QStringLiteral("3"));
    EXPECT_TRUE(d.rtgGerarLink->isEnabled());
    EXPECT_FALSE(d.btnCopiarLink->isEnabled());

    // A failed creation leaves the dialog as it was.
    qv::server::Fault falha;
    falha.kind = qv::server::Fault::Kind::Answer;
    falha.status = 400;
    falha.body = "{\"error\":\"Asaas recusou\"}";
    falha.pathContains = "GerarPagamentoCartaoAsaas";
    servidor->injectFault(falha);
    d.lblGerarLinkClick();
    EXPECT_TRUE(d.edtasaas_InvoiceUrl->text().isEmpty());
    EXPECT_TRUE(d.rtgGerarLink->isEnabled());
    EXPECT_TRUE(registro(ref)["asaas_InvoiceUrl"].is_null() || registro(ref)["asaas_InvoiceUrl"] == "");

    d.lblGerarLinkClick();
    const std::string link = "https://asaas.servidor-local.invalid/i/inv_" + std::to_string(ref);
    EXPECT_EQ(d.edtasaas_InvoiceUrl->text().toStdString(), link);
    EXPECT_EQ(registro(ref)["asaas_InvoiceUrl"], link);
    EXPECT_FALSE(d.rtgGerarLink->isEnabled());
    EXPECT_TRUE(d.btnCopiarLink->isEnabled());
    d.btnCopiarLinkClick();
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), link);
    EXPECT_TRUE(d.lblLinkCopiado->isVisibleTo(&d));
    EXPECT_EQ(atualizacoes, 0);
    d.reject();
    EXPECT_EQ(atualizacoes, 1);

    // An installment that has its link opens with the creation disabled; the server keeps it.
    servidor->injectFault(falha);   // a request would meet this failure
    TfrmGerarPagamentoCartao e;
    e.Carregar(ref);
    EXPECT_EQ(e.edtasaas_InvoiceUrl->text().toStdString(), link);
    EXPECT_FALSE(e.rtgGerarLink->isEnabled());
    e.lblGerarLinkClick();
    EXPECT_EQ(textos().size(), 1u) << testing::PrintToString(textos());   // only the first failure's message
}

} // namespace
