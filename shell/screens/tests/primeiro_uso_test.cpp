// The back office as a new user meets it: the login with the server down, the main window's
// size with every screen open, the header, the dialogs' buttons.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTcpServer>

#include "dashboard_routes.h"
#include "server.h"
#include "shell_routes.h"
#include "uExibirMensagem.h"
#include "uFormulariosGlobais.h"
#include "uFrmLogin.h"
#include "uFrmPrincipal.h"
#include "uFrmSplash.h"
#include "uFrmGridPadrao.h"
#include "uFrmUsuario.h"
#include "table_info.h"
#include "text.h"
#include <QTest>
#include <nlohmann/json.hpp>
#include <QAbstractButton>
#include "uFuncoesApoio.h"
#include "uInicioPrograma.h"
#include "uLoading.h"
#include "uServidorStatus.h"
#include "uTesteServidorLocal.h"
#include "paths.h"

namespace {

class PrimeiroUso : public ::testing::Test {
protected:
    void SetUp() override
    {
        servidor = ServidorTeste(lugares.root() / "servidor");
        qv::server::registerShellRoutes(*servidor);
        qv::server::registerDashboardRoutes(*servidor);
        servidor->start();
        demo = servidor->demoCredentials();
        config = ConfigServidorDe(*servidor);
        TFuncoesApoio::DefinirEnderecosTesteInternet({config.EnderecoAdm});
        LimparCachePing();
        ReiniciarTerminoAplicacao();
        anterior = DefinirTerminoAplicacao([this] { ++terminos; });
    }
    void TearDown() override
    {
        TLoading::Hide();
        LiberarObjetosIniciais();
        DefinirTerminoAplicacao(anterior);
        ReiniciarTerminoAplicacao();
        servidor.reset();
    }
    void iniciarAteLogin()
    {
        CriarObjetosIniciais(config);
        ASSERT_NE(frmSplash, nullptr);
        frmSplash->TimerTimer();
        ASSERT_TRUE(EsperarAte([] { return frmLogin && frmLogin->isVisible(); }, 15000));
    }
    std::string mensagens() const
    {
        std::string r;
        for (const auto& m : gravador->Mensagens()) r += m.Texto + " | ";
        return r;
    }

    qv::paths::ScopedPlacesOverride lugares;
    std::shared_ptr<TApresentadorGravador> gravador = std::make_shared<TApresentadorGravador>();
    TApresentadorNoEscopo escopo{gravador};
    std::unique_ptr<qv::server::Server> servidor;
    qv::server::Credentials demo;
    TConfigServidor config;
    std::function<void()> anterior;
    int terminos = 0;
};

TEST_F(PrimeiroUso, ServidorForaEntrarRespondeLogo)
{
    // The internet answers (a listener on this machine), the server does not.
    QTcpServer internet;
    ASSERT_TRUE(internet.listen(QHostAddress::LocalHost, 0));
    for (std::string* e : {&config.EnderecoAdm, &config.EnderecoRel, &config.EnderecoInt, &config.EnderecoCnf})
        *e = "http://127.0.0.1:1/api/Adm/";
    TFuncoesApoio::DefinirEnderecosTesteInternet(
        {config.EnderecoAdm, "http://127.0.0.1:" + std::to_string(internet.serverPort()) + "/"});
    iniciarAteLogin();
    frmLogin->cbxLogin->setEditText(QString::fromStdString(demo.userEmail));
    frmLogin->edtSenha->setText(QStringLiteral("qualquer"));
    frmLogin->btnLogarClick();
    // The attempt ends (no overlay left behind) with a message that says what happened.
    ASSERT_TRUE(EsperarAte([] { return !TLoading::Mostrado(); }, 15000));
    EXPECT_NE(mensagens().find("Servidor indisponível"), std::string::npos) << mensagens();
    EXPECT_EQ(mensagens().find("Usuário ou senha inválidos"), std::string::npos) << mensagens();
    EXPECT_TRUE(frmLogin->isVisible());
    EXPECT_FALSE(frmPrincipal->isVisible());

    // Nothing answers at all (no internet either): the same, without an attempt on the server.
    gravador->Limpar();
    internet.close();
    frmLogin->btnLogarClick();
    ASSERT_TRUE(EsperarAte([] { return !TLoading::Mostrado(); }, 15000));
    EXPECT_NE(mensagens().find("Servidor indisponível"), std::string::npos) << mensagens();

    // The login screen as it looks with a notice (picture for the README's readers).
    frmLogin->lblErro->setText(QStringLiteral("Servidor indisponível. Verifique a conexão e tente novamente."));
    frmLogin->lblErro->setVisible(true);
    const std::filesystem::path pasta = QUORVEL_ARTIFACTS;
    std::error_code ec;
    std::filesystem::create_directories(pasta, ec);
    frmLogin->grab().save(QString::fromStdString((pasta / "quorvel_login.png").lexically_normal().string()));
}

} // namespace

namespace {

// Every command button of a screen (the kit's rounded rectangles and plain push buttons).
std::vector<QWidget*> botoesComando(QWidget* raiz)
{
    std::vector<QWidget*> r;
    for (QWidget* w : raiz->findChildren<QWidget*>()) {
        if (!w->isVisible()) continue;
        const QString n = w->objectName();
        if (qobject_cast<QAbstractButton*>(w) || (n.startsWith(QLatin1String("btn")) && qobject_cast<QFrame*>(w)))
            r.push_back(w);
    }
    return r;
}

} // namespace

TEST_F(PrimeiroUso, TelasCabemNaJanela)
{
    iniciarAteLogin();
    frmLogin->cbxLogin->setEditText(QString::fromStdString(demo.userEmail));
    frmLogin->edtSenha->setText(QString::fromStdString(demo.userPassword));
    frmLogin->btnLogarClick();
    ASSERT_TRUE(EsperarAte([] { return frmPrincipal->isVisible() && !TLoading::Mostrado(); }, 15000)) << mensagens();
    frmPrincipal->showNormal();
    frmPrincipal->resize(1280, 720);
    QApplication::processEvents();
    for (const auto& [botao, tela] : TfrmPrincipal::TelasMenu()) {
        frmPrincipal->ClicarMenu(botao);
        QWidget* ativa = frmPrincipal->TelaAtiva();
        ASSERT_NE(ativa, nullptr) << botao.toStdString() << " " << mensagens();
        for (int modo = 0; modo < 2; ++modo) {
            if (modo == 1) {
                auto* grid = qobject_cast<TfrmGridPadrao*>(ativa);
                if (!grid) break;
                EsperarAte([&] { return grid->lvwListagem->count() > 0; }, 15000);
                grid->btnInserirClick(nullptr);
            }
            QApplication::processEvents();
            const QRect janela = frmPrincipal->rect();
            EXPECT_LE(frmPrincipal->width(), 1280) << botao.toStdString();
            EXPECT_LE(frmPrincipal->height(), 720) << botao.toStdString();
            for (QWidget* b : botoesComando(frmPrincipal->lytPrincipal)) {
                const QRect r(b->mapTo(frmPrincipal, QPoint(0, 0)), b->size());
                EXPECT_TRUE(janela.contains(r)) << botao.toStdString() << " modo " << modo << ": "
                                                << b->objectName().toStdString() << " em " << r.x() << "," << r.y()
                                                << " " << r.width() << "x" << r.height();
            }
        }
        if (auto* grid = qobject_cast<TfrmGridPadrao*>(ativa); grid && grid->isEmInsersao) {
            gravador->Responder(mrSim);
            grid->btnCancelarClick(nullptr);
        }
    }
}

namespace {
void sair(QWidget* w)
{
    QFocusEvent e(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(w, &e);
}
} // namespace

TEST_F(PrimeiroUso, NovoUsuarioGuardaOQueMostra)
{
    iniciarAteLogin();
    frmLogin->cbxLogin->setEditText(QString::fromStdString(demo.userEmail));
    frmLogin->edtSenha->setText(QString::fromStdString(demo.userPassword));
    frmLogin->btnLogarClick();
    ASSERT_TRUE(EsperarAte([] { return frmPrincipal->isVisible() && !TLoading::Mostrado(); }, 15000)) << mensagens();
    frmPrincipal->ClicarMenu(QStringLiteral("btnMenuUsuarios"));
    auto* usuarios = qobject_cast<TfrmUsuario*>(frmPrincipal->TelaAtiva());
    ASSERT_NE(usuarios, nullptr) << mensagens();
    ASSERT_TRUE(EsperarAte([&] { return usuarios->lvwListagem->count() > 0; }, 15000));
    usuarios->btnInserirClick(nullptr);
    ASSERT_TRUE(usuarios->isEmInsersao);
    // A new record's amount reads as money.
    EXPECT_EQ(usuarios->edtLimiteOrdemCompra->text().toStdString(), "0,00");
    const QString custo = usuarios->cbxApresentaCustoLinha->currentText();
    const QString nfce = usuarios->cbxoperador_NFCe->currentText();
    EXPECT_FALSE(custo.isEmpty());
    EXPECT_FALSE(nfce.isEmpty());
    // The role a new user gets is no access, whatever letter case the default is written in.
    EXPECT_EQ(nfce.trimmed().toStdString(), "Sem Acesso");

    usuarios->edtLogin->setText(QStringLiteral("Novo@Loja.com"));
    sair(usuarios->edtLogin);
    // Leaving the e-mail refreshes the inputs: the boxes keep what they showed.
    EXPECT_EQ(usuarios->cbxApresentaCustoLinha->currentText(), custo);
    EXPECT_EQ(usuarios->cbxoperador_NFCe->currentText(), nfce);
    usuarios->edtLimiteOrdemCompra->setText(QStringLiteral("1500,5"));
    sair(usuarios->edtLimiteOrdemCompra);
    EXPECT_EQ(usuarios->edtLimiteOrdemCompra->text().toStdString(), "1.500,50");
    usuarios->edtNome->setText(QStringLiteral("Novo"));
    sair(usuarios->edtNome);
    EXPECT_EQ(usuarios->edtLimiteOrdemCompra->text().toStdString(), "1.500,50");

    gravador->Responder(mrSim);
    usuarios->btnGravarClick(usuarios->lblbtnGravar);
    ASSERT_TRUE(EsperarAte([&] { return !usuarios->isEmInsersao && !TLoading::Mostrado(); }, 15000)) << mensagens();
    bool achou = false;
    for (const std::string& s : servidor->records().read(demo.companyRef, *qv::server::findTable("usuario"), {})) {
        const auto j = nlohmann::json::parse(s);
        if (j.value("login", "") != "novo@loja.com") continue;
        achou = true;
        EXPECT_EQ(j.value("apresentaCustoLinha", ""), custo.toStdString()) << s;
        EXPECT_EQ(qv::trim(j.value("operador_NFCe", "")), "Sem Acesso") << s;
        EXPECT_DOUBLE_EQ(j.value("limiteOrdemCompra", 0.0), 1500.5) << s;
    }
    EXPECT_TRUE(achou) << mensagens();
}

TEST_F(PrimeiroUso, EscCancelaAEdicao)
{
    iniciarAteLogin();
    frmLogin->cbxLogin->setEditText(QString::fromStdString(demo.userEmail));
    frmLogin->edtSenha->setText(QString::fromStdString(demo.userPassword));
    frmLogin->btnLogarClick();
    ASSERT_TRUE(EsperarAte([] { return frmPrincipal->isVisible() && !TLoading::Mostrado(); }, 15000)) << mensagens();
    frmPrincipal->ClicarMenu(QStringLiteral("btnMenuUsuarios"));
    auto* usuarios = qobject_cast<TfrmUsuario*>(frmPrincipal->TelaAtiva());
    ASSERT_NE(usuarios, nullptr) << mensagens();
    ASSERT_TRUE(EsperarAte([&] { return usuarios->lvwListagem->count() > 0; }, 15000));
    usuarios->btnInserirClick(nullptr);
    ASSERT_TRUE(usuarios->isEmInsersao);
    frmPrincipal->activateWindow();
    usuarios->edtNome->setFocus();
    QApplication::processEvents();
    gravador->Responder(mrNao);
    QTest::keyClick(usuarios->edtNome, Qt::Key_Escape);
    EXPECT_TRUE(usuarios->isEmInsersao);   // "no" keeps the edit
    gravador->Responder(mrSim);
    QTest::keyClick(usuarios->edtNome, Qt::Key_Escape);
    EXPECT_FALSE(usuarios->isEmInsersao) << mensagens();
    std::size_t perguntas = 0;
    for (const auto& m : gravador->Mensagens())
        if (m.Texto.find("Deseja realmente Cancelar") != std::string::npos) ++perguntas;
    EXPECT_EQ(perguntas, 2u);
}
