// The change-log viewer, the support screen and the access-code prompt, against the stand-in.
#include <QTest>
#include <QTimer>

#include <nlohmann/json.hpp>

#include "table_info.h"
#include "uFrmLog.h"
#include "uFrmSenhaEntrada.h"
#include "uFrmSuporte.h"
#include "uFuncoesApoioTela.h"
#include <QRegularExpression>
#include "uFrmUsuario.h"
#include "uJanelaTeste.h"

namespace {

class LogSuporte : public JanelaTeste {
protected:
    qv::server::Author autor() const
    {
        qv::server::Author a;
        a.company = demo.companyRef;
        a.user = demo.userRef;
        a.userName = "Administrador";
        a.userEmail = demo.userEmail;
        return a;
    }
};

TEST_F(LogSuporte, EntradasDeUmRegistroEExclusoesDoPeriodo)
{
    const auto* usuario = qv::server::findTable("usuario");
    const std::int64_t ref = servidor->records().insert(autor(), *usuario, {{"nome", "Caixa"}, {"login", "caixa@x.com"}});
    servidor->records().update(autor(), *usuario, ref, {{"nome", "Caixa 2"}});
    const std::int64_t outro = servidor->records().insert(autor(), *usuario, {{"nome", "Saiu"}, {"login", "saiu@x.com"}});
    servidor->records().markDeleted(autor(), *usuario, outro);
    iniciarAteLogin();
    entrarComoDemo();

    TfrmLog log(frmPrincipal);
    log.CarregarRegistro(static_cast<std::int32_t>(ref), "Usuario");
    ASSERT_EQ(log.ListaLogFrame.size(), 2u) << mensagens();
    // Inclusion green, change orange, both with "Buscar Dados".
    EXPECT_NE(log.ListaLogFrame[0].Frame->styleSheet().indexOf(QStringLiteral("#16A085")), -1);
    EXPECT_NE(log.ListaLogFrame[1].Frame->styleSheet().indexOf(QStringLiteral("#E67E22")), -1);
    for (const TLogFrame& f : log.ListaLogFrame) EXPECT_TRUE(BotaoMostrado(f.Frame->btnBuscarDados));
    EXPECT_NE(log.ListaLogFrame[0].Frame->lblUsuario->text().indexOf(QString::fromStdString(demo.userEmail)), -1);
    EXPECT_FALSE(log.ListaLogFrame[0].Frame->lblDataHora->text().isEmpty());

    // The stored image of the change opens in the data panel.
    log.ListaLogFrame[1].Frame->btnBuscarDadosClick();
    EXPECT_TRUE(log.pnlDados->isVisibleTo(&log)) << mensagens();
    EXPECT_NE(log.memDados->toPlainText().indexOf(QStringLiteral("Caixa 2")), -1);

    // An image of ten characters or fewer counts as none.
    qv::server::Fault curta;
    curta.kind = qv::server::Fault::Kind::Answer;
    curta.pathContains = "LogSistemaJson";
    curta.body = R"([{"json":"{\"a\":12}  "}])";
    servidor->injectFault(curta);
    log.ListaLogFrame[0].Frame->btnBuscarDadosClick();
    EXPECT_NE(mensagens().find("não possui dados referentes à inclusão/alteração"), std::string::npos) << mensagens();

    // The deletions of today in the screen's table: the former reference under the description,
    // no "Buscar Dados"; a period without them lists nothing.
    log.btnConsultarExclusaoClick();
    ASSERT_EQ(log.ListaLogFrame.size(), 1u) << mensagens();
    EXPECT_FALSE(log.pnlDados->isVisibleTo(&log));
    EXPECT_NE(log.ListaLogFrame[0].Frame->lblDescricao->text().indexOf(QStringLiteral("Referencia: %1").arg(outro)), -1);
    EXPECT_NE(log.ListaLogFrame[0].Frame->styleSheet().indexOf(QStringLiteral("#A01631")), -1);
    EXPECT_FALSE(BotaoMostrado(log.ListaLogFrame[0].Frame->btnBuscarDados));
    log.edtDataInicial->setDate(QDate::currentDate().addDays(-10));
    log.edtDataFinal->setDate(QDate::currentDate().addDays(-9));
    log.btnConsultarExclusaoClick();
    EXPECT_TRUE(log.ListaLogFrame.empty());
}

// An answer with an entry whose moment is no date cannot be read: no entry is listed (none half
// read), and the screen says the entries were not loaded.
TEST_F(LogSuporte, RespostaIlegivelDitaSemListarMetade)
{
    iniciarAteLogin();
    entrarComoDemo();
    qv::server::Fault resposta;
    resposta.kind = qv::server::Fault::Kind::Answer;
    resposta.method = "GET";
    resposta.pathContains = "Log/";
    resposta.body = R"([{"referencia":1,"acao":"Incluir","descricao":"primeira","dataHora":"2026-01-05T10:00:00"},
                        {"referencia":2,"acao":"Alterar","descricao":"segunda","dataHora":"amanhã cedo"}])";
    resposta.times = 0;
    servidor->injectFault(resposta);
    TfrmLog log(frmPrincipal);
    log.CarregarRegistro(7, "Usuario");
    servidor->clearFaults();
    EXPECT_TRUE(log.ListaLogFrame.empty());
    EXPECT_NE(mensagens().find("recebidos do servidor não puderam ser lidos"), std::string::npos) << mensagens();
    EXPECT_NE(mensagens().find("e não foram carregados"), std::string::npos) << mensagens();
}

TEST_F(LogSuporte, ConsultarLogDaTelaAbreOVisualizador)
{
    TfrmUsuario* usuarios = abrirUsuarios();
    ASSERT_NE(usuarios, nullptr);
    ASSERT_GT(usuarios->lvwListagem->count(), 0);
    usuarios->lvwListagem->Selecionar(usuarios->lvwListagem->item(0));
    std::size_t entradas = 0;
    bool modal = false;
    // Driven from a timer while the viewer's modal wait runs.
    QTimer vigia;
    vigia.setInterval(10);
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        auto* log = frmPrincipal->findChild<TfrmLog*>();
        if (!log || !log->isVisible()) return;
        vigia.stop();
        modal = log->isModal();
        entradas = log->ListaLogFrame.size();
        QTest::keyClick(log, Qt::Key_Escape);   // Esc closes it
    });
    vigia.start();
    usuarios->lblConsultarLogClick(nullptr);
    EXPECT_TRUE(modal);
    EXPECT_GE(entradas, 1u) << mensagens();   // the administrator's own inclusion
    auto* log = frmPrincipal->findChild<TfrmLog*>();
    ASSERT_NE(log, nullptr);
    EXPECT_FALSE(log->isVisible());
}

} // namespace

namespace {

TEST_F(LogSuporte, SuporteListaOMaterialEAbreOsLinks)
{
    const auto* material = qv::server::findTable("MaterialSuporte");
    ASSERT_NE(material, nullptr);
    for (const auto& [grupo, link] : {std::pair{"Vendas", "https://videos.example/venda"},
                                      std::pair{"Vendas", "https://videos.example/venda-2"},
                                      std::pair{"Outro", "javascript:alert(1)"}}) {
        servidor->records().insert(autor(), *material,
                                   {{"grupo", grupo}, {"titulo", "Como vender"}, {"descricao", "Passo a passo"},
                                    {"link", link}});
    }
    TFuncoesApoio::GravarConfiguracao("SUPORTE", "Email", "suporte@quorvel.example");
    TFuncoesApoio::GravarConfiguracao("SUPORTE", "Telefone", "(11) 4000-0000");
    TFuncoesApoio::GravarConfiguracao("SUPORTE", "LinkVideos", "https://videos.example/");
    std::vector<std::string> abertos;
    TFuncoesApoioTela::DefinirAbridorUrl([&](const QUrl& u) {
        abertos.push_back(u.toString().toStdString());
        return true;
    });
    iniciarAteLogin();
    entrarComoDemo();
    frmPrincipal->ClicarMenu(QStringLiteral("btnMenuSuporte"));
    auto* suporte = qobject_cast<TfrmSuporte*>(frmPrincipal->TelaAtiva());
    ASSERT_NE(suporte, nullptr) << mensagens();
    ASSERT_EQ(suporte->lvwMaterialSuporte->count(), 3);
    EXPECT_NE(suporte->lvwMaterialSuporte->item(0)->text().indexOf(QStringLiteral("Como vender")), -1);
    EXPECT_NE(suporte->lblContato->text().indexOf(QStringLiteral("suporte@quorvel.example")), -1);
    EXPECT_NE(suporte->lblContato->text().indexOf(QStringLiteral("(11) 4000-0000")), -1);
    // Each item opens the link of its row; an address that is not http/https opens nothing.
    for (int i = 0; i < 3; ++i) suporte->lvwMaterialSuporteItemClick(suporte->lvwMaterialSuporte->item(i));
    EXPECT_EQ(abertos, (std::vector<std::string>{"https://videos.example/venda", "https://videos.example/venda-2"}));
    abertos.clear();
    QTest::mouseClick(suporte->lblVideos, Qt::LeftButton);
    EXPECT_EQ(abertos, (std::vector<std::string>{"https://videos.example/"}));
    TFuncoesApoioTela::DefinirAbridorUrl(nullptr);
}

TEST(SenhaEntrada, SoARespostaDoSegredoLibera)
{
    qv::paths::ScopedPlacesOverride lugares;
    TfrmSenhaEntrada prompt;
    auto responder = [&](const std::string& texto) {
        prompt.edtNumero->setText(QString::fromStdString(texto));
        prompt.btnConfirmarClick();
        return prompt.RETORNO;
    };
    // No secret set: nothing is granted, whatever is typed.
    prompt.PrepararDesafio();
    EXPECT_EQ(responder(TfrmSenhaEntrada::RespostaEsperada(prompt.lblNumero->text().toStdString(), "")), 0);

    TFuncoesApoio::GravarConfiguracao("SUPORTE", "SegredoCodigoAcesso", "segredo-do-suporte");
    prompt.PrepararDesafio();
    const std::string desafio = prompt.lblNumero->text().toStdString();
    ASSERT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d-\\d\\d$")).match(QString::fromStdString(desafio)).hasMatch());
    const std::string certa = TfrmSenhaEntrada::RespostaEsperada(desafio, "segredo-do-suporte");
    ASSERT_FALSE(certa.empty());
    EXPECT_TRUE(certa == "0" || certa[0] != '0');   // no leading zeros
    // Wrong, then a second answer to the same challenge: refused.
    EXPECT_EQ(responder(certa + "1"), 0);
    EXPECT_EQ(responder(certa), 0);
    // A fresh challenge and its right answer: granted; typed with a blank: refused.
    prompt.PrepararDesafio();
    const std::string outra = TfrmSenhaEntrada::RespostaEsperada(prompt.lblNumero->text().toStdString(), "segredo-do-suporte");
    EXPECT_EQ(responder(outra), 1);
    prompt.PrepararDesafio();
    EXPECT_EQ(responder(" " + TfrmSenhaEntrada::RespostaEsperada(prompt.lblNumero->text().toStdString(), "segredo-do-suporte")), 0);
    // The rule itself: same challenge and secret, same answer; another secret, another answer.
    EXPECT_EQ(TfrmSenhaEntrada::RespostaEsperada("12-34", "a"), TfrmSenhaEntrada::RespostaEsperada("1234", "a"));
    EXPECT_NE(TfrmSenhaEntrada::RespostaEsperada("12-34", "a"), TfrmSenhaEntrada::RespostaEsperada("12-34", "b"));
}

} // namespace
