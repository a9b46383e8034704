// The back office's start against the stand-in server started in-process, for the tests of the
// main window and the screens it opens: splash to login, the demo administrator's login.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "dashboard_routes.h"
#include "integration_routes.h"
#include "paths.h"
#include "server.h"
#include "shell_routes.h"
#include "table_info.h"
#include "uExibirMensagem.h"
#include "uFormulariosGlobais.h"
#include "uFrmLogin.h"
#include "uFrmPrincipal.h"
#include "uFrmSplash.h"
#include "uFrmUsuario.h"
#include "uFuncoesApoio.h"
#include "uInicioPrograma.h"
#include "uLoading.h"
#include "uServidorStatus.h"
#include "uTesteServidorLocal.h"
#include "limite_espera.h"

class JanelaTeste : public ::testing::Test {
protected:
    // More routes of the stand-in the screens under test read (called before it starts).
    virtual void RegistrarRotas(qv::server::Server&) {}

    void SetUp() override
    {
        servidor = ServidorTeste(lugares.root() / "servidor",
                                 [this] { return std::chrono::system_clock::now() + avancoServidor.load(); });
        qv::server::registerShellRoutes(*servidor);
        qv::server::registerDashboardRoutes(*servidor);
        qv::server::registerIntegrationRoutes(*servidor);
        RegistrarRotas(*servidor);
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
        ASSERT_TRUE(EsperarAte([] { return frmLogin && frmLogin->isVisible(); }, qv::teste::kLimiteEsperaMs));
    }
    // Logs the demo administrator in and waits for a usable main window.
    void entrarComoDemo()
    {
        frmLogin->cbxLogin->setEditText(QString::fromStdString(demo.userEmail));
        frmLogin->edtSenha->setText(QString::fromStdString(demo.userPassword));
        frmLogin->btnLogarClick();
        ASSERT_TRUE(EsperarAte([] { return frmPrincipal && frmPrincipal->isVisible() && !TLoading::Mostrado(); }, qv::teste::kLimiteEsperaMs))
            << mensagens();
    }
    // From the start to the users screen showing its first page (the demo administrator).
    TfrmUsuario* abrirUsuarios()
    {
        iniciarAteLogin();
        entrarComoDemo();
        frmPrincipal->ClicarMenu(QStringLiteral("btnMenuUsuarios"));
        auto* usuarios = qobject_cast<TfrmUsuario*>(frmPrincipal->TelaAtiva());
        EXPECT_NE(usuarios, nullptr) << mensagens();
        if (usuarios) {
            EXPECT_TRUE(EsperarAte([&] { return usuarios->lvwListagem->count() > 0; }, qv::teste::kLimiteEsperaMs));
        }
        return usuarios;
    }
    // A company setting stored on the stand-in for the demo company.
    void Chave(const char* chave, const char* valor)
    {
        qv::server::Author a;
        a.company = demo.companyRef;
        a.user = demo.userRef;
        servidor->records().insert(a, *qv::server::findTable("config"),
                                   {{"descricao", chave}, {"conteudo", valor}, {"status", "Ativo"}});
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
    // How far the server's clock of tokens and logins runs ahead of the computer's.
    std::atomic<std::chrono::seconds> avancoServidor{std::chrono::seconds(0)};
    std::unique_ptr<qv::server::Server> servidor;
    qv::server::Credentials demo;
    TConfigServidor config;
    std::function<void()> anterior;
    int terminos = 0;
};
