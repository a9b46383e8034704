// The terminal configuration dialog against the stand-in's payment service: a new terminal
// activated with a code (no point-of-sale id sent), the configuration read back when reopened,
// production refused without confirmation, a network failure during the activation, and the
// masked API key.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "atomic_file.h"
#include "charges_routes.h"
#include "uBoletosTeste.h"
#include "uConfigMoedaForm.h"
#include "limite_espera.h"

namespace {

class ConfigMoeda : public BoletosTeste {
protected:
    nlohmann::json DadosConta() const override { return {{"descricao", "Conta"}, {"numero", "001"}, {"status", "Ativo"}}; }
    std::unique_ptr<TConfigMoedaForm> abrir()
    {
        auto f = std::make_unique<TConfigMoedaForm>(nullptr, "CAIXA-2", static_cast<std::int32_t>(conta));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !f->EmAndamento(); }, qv::teste::kLimiteEsperaMs));
        return f;
    }
    static std::string status(TConfigMoedaForm& f) { return f.FStatus->text().toStdString(); }
};

TEST_F(ConfigMoeda, AtivaComCodigoELeDeVoltaAoReabrir)
{
    auto f = abrir();
    EXPECT_EQ(f->windowTitle().toStdString(), "Configuracao Rorav Idero - CAIXA-2");
    EXPECT_EQ(status(*f), "Este caixa ainda nao esta configurado. Informe os dados para ativar.");
    EXPECT_TRUE(f->FSalvar->isEnabled());
    EXPECT_EQ(f->FChave->echoMode(), QLineEdit::Password);
    f->FChave->setText(QStringLiteral(" chave-teste "));
    f->FCodigo->setText(QStringLiteral("ATIV-1"));
    f->FId->setText(QStringLiteral("pdv_antigo"));   // ignored: a code is given
    f->FNome->setText(QStringLiteral("Caixa da frente"));
    f->Salvar();
    EXPECT_EQ(status(*f), "Validando a chave e o ponto de venda no servidor...");
    EXPECT_TRUE(f->FChave->text().isEmpty());
    EXPECT_TRUE(f->FCodigo->text().isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f->EmAndamento(); }, qv::teste::kLimiteEsperaMs));
    EXPECT_EQ(f->result(), QDialog::Accepted);
    const nlohmann::json t = qv::server::paymentTerminal(*servidor, conta, "CAIXA-2");
    ASSERT_TRUE(t.is_object());
    EXPECT_EQ(t["ambiente"], "TESTE");
    EXPECT_EQ(t["chaveAPI"], "chave-teste");
    EXPECT_NE(t["pontoDeVendaId"], "pdv_antigo");
    EXPECT_EQ(t["nome"], "Caixa da frente");
    // The activation is kept in the service's file for the next start, its API key is not.
    const std::string guardado = qv::readWholeFile(servidor->dataDir() / "ServicoPagamento.json");
    EXPECT_NE(guardado.find("CAIXA-2"), std::string::npos) << guardado;
    EXPECT_EQ(guardado.find("chave-teste"), std::string::npos) << guardado;

    auto g = abrir();
    EXPECT_EQ(status(*g), "Configurado em TESTE. Altere os dados abaixo.");
    EXPECT_EQ(g->FId->text().toStdString(), t["pontoDeVendaId"].get<std::string>());
    EXPECT_EQ(g->FNome->text(), QStringLiteral("Caixa da frente"));
    // Production must be confirmed: "No" sends nothing.
    g->FAmbiente->setCurrentIndex(1);
    EXPECT_TRUE(g->FId->text().isEmpty());   // changing the environment clears the ids and key
    g->FId->setText(QString::fromStdString(t["pontoDeVendaId"].get<std::string>()));
    gravador->Responder(mrNao);
    g->Salvar();
    EXPECT_FALSE(g->EmAndamento());
    EXPECT_EQ(qv::server::paymentTerminal(*servidor, conta, "CAIXA-2")["ambiente"], "TESTE");
}

TEST_F(ConfigMoeda, FalhaDeRedeNaAtivacaoDeixaSalvarHabilitado)
{
    auto f = abrir();
    f->FChave->setText(QStringLiteral("k"));
    f->FCodigo->setText(QStringLiteral("A1"));
    servidor->stop();
    f->Salvar();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f->EmAndamento(); }, qv::teste::kLimiteEsperaMs));
    EXPECT_EQ(status(*f), "REDE: Falha de rede ao configurar. Consulte novamente antes de repetir a ativacao. Se a ativacao ocorreu, "
                          "recupere o ID no portal antes de tentar novamente.");
    EXPECT_TRUE(f->FSalvar->isEnabled());
    EXPECT_NE(f->result(), QDialog::Accepted);
    // A failed query keeps saving disabled.
    f->Consultar();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f->EmAndamento(); }, qv::teste::kLimiteEsperaMs));
    EXPECT_FALSE(f->FSalvar->isEnabled());
}

// A query that cannot even be prepared (no session to send with) says so on the status line
// instead of leaving the last text there with saving disabled.
TEST_F(ConfigMoeda, ConsultaQueNaoPodeSerPreparadaDizPorque)
{
    auto f = abrir();
    const std::string antes = status(*f);
    principal.reset();   // no session module: the request cannot be made
    f->Consultar();
    EXPECT_FALSE(f->EmAndamento());
    EXPECT_NE(status(*f), antes);
    EXPECT_EQ(status(*f).rfind("Nao foi possivel preparar o envio.", 0), 0u) << status(*f);
    EXPECT_FALSE(f->FSalvar->isEnabled());
}

} // namespace
