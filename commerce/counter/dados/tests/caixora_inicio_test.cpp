// The point-of-sale program's start as its main block makes it: an online login whose main
// window runs the first load, then the stand-in stopped and the program started again: the login
// screen offers the offline login and the operator works from the mirror.
#include "fixture_offline.h"

#include "uFormulariosGlobais.h"
#include "uFrmLogin.h"
#include "uFrmMinhaEmpresa.h"
#include "uFrmPrincipal.h"
#include "uFrmSplash.h"
#include "uInicioPrograma.h"
#include "uLoading.h"
#include "uPedidoServidorTeste.h"
#include "limite_espera.h"
#include "text.h"

#include <QTest>

namespace {

class CaixoraInicio : public ProgramaPDVTeste {
protected:
    void iniciarAteLogin()
    {
        CriarObjetosIniciais(config_);
        ASSERT_NE(frmSplash, nullptr);
        frmSplash->TimerTimer();
        ASSERT_TRUE(EsperarAte([] { return frmLogin && frmLogin->isVisible(); }, qv::teste::kLimiteEsperaMs));
    }
    void entrar(const std::string& email, const std::string& senha)
    {
        frmLogin->cbxLogin->setEditText(QString::fromStdString(email));
        frmLogin->edtSenha->setText(QString::fromStdString(senha));
        frmLogin->btnLogarClick();
        ASSERT_TRUE(EsperarAte([] { return frmPrincipal && frmPrincipal->isVisible() && !TLoading::Mostrado(); }, qv::teste::kLimiteEsperaMs))
            << mensagens();
    }
    // A login typed that is answered with a message (a refusal): the message waited for.
    void tentar(const std::string& email, const std::string& senha)
    {
        frmLogin->cbxLogin->setEditText(QString::fromStdString(email));
        frmLogin->edtSenha->setText(QString::fromStdString(senha));
        frmLogin->btnLogarClick();
        ASSERT_TRUE(EsperarAte([&] { return !gravador_->Mensagens().empty() && !TLoading::Mostrado(); }, qv::teste::kLimiteEsperaMs));
        QApplication::processEvents();
    }
    // The program ends (its way out stops the load first) and the stand-in stops.
    void encerrarEPararServidor()
    {
        TLocalTablesConfig::PararSincronizacaoLeitura();
        TLoading::Hide();
        LiberarObjetosIniciais();
        TLocalTablesConfig::ReiniciarSincronizacao();
        qv::server::Fault f;
        f.kind = qv::server::Fault::Kind::DropConnection;
        f.times = 0;
        servidor_->injectFault(f);
        online_ = false;
        LimparCachePing();
    }
    // The program ends with the stand-in still answering.
    void encerrar()
    {
        TLocalTablesConfig::PararSincronizacaoLeitura();
        TLoading::Hide();
        LiberarObjetosIniciais();
        TLocalTablesConfig::ReiniciarSincronizacao();
        LimparCachePing();
    }
    std::int64_t inserir(const std::string& tabela, const nlohmann::json& registro)
    {
        qv::server::Author a;
        a.company = demo_.companyRef;
        a.user = demo_.userRef;
        return servidor_->records().insert(a, *qv::server::findTable(tabela), registro);
    }

};

} // namespace

TEST_F(CaixoraInicio, OnlineCargaInicialDepoisServidorParadoEntraOfflineEVendeDoEspelho)
{
    inserir("config", {{"descricao", "TipoBalanca"}, {"conteudo", "filizola"}, {"status", "Ativo"}});
    const std::int64_t produto = inserir("produto", {{"descricao", "Refrigerante 2L"}, {"status", "Ativo"}, {"preco", 9.9}});

    // Online: the main window starts the first load of the local tables.
    iniciarAteLogin();
    EXPECT_FALSE(frmLogin->lblErro->isVisible());
    entrar(demo_.userEmail, demo_.userPassword);
    ASSERT_TRUE(EsperarAte([] { return TLocalTablesConfig::PrimeiraCargaConcluida() && !TLocalTablesConfig::SincronizacaoAtiva(); }, qv::teste::kLimiteEsperaMs));
    ASSERT_NE(TLocalTablesConfig::ThreadAtual(), nullptr);
    EXPECT_TRUE(TLocalTablesConfig::ThreadAtual()->Erros().empty()) << TLocalTablesConfig::ThreadAtual()->Erros().front();
    const TConfigG online = *GetConfig();

    // The stand-in stops; the program starts again.
    encerrarEPararServidor();
    gravador_->Limpar();
    iniciarAteLogin();
    EXPECT_TRUE(frmLogin->lblErro->isVisible());
    EXPECT_EQ(frmLogin->lblErro->text().toStdString(), "Servidor indisponível. Login offline habilitado.");
    entrar(demo_.userEmail, demo_.userPassword);
    const TConfigG& c = *GetConfig();
    EXPECT_EQ(c.RefCliente, demo_.companyRef);
    EXPECT_EQ(c.RefUsuario, online.RefUsuario);
    EXPECT_EQ(c.NomeUsuario, online.NomeUsuario);
    EXPECT_EQ(c.NomeEmpresa, online.NomeEmpresa);
    // the token the first load mirrored (each login has its own, so not the online session's)
    EXPECT_FALSE(c.Token.empty());
    EXPECT_EQ(c.TipoBalanca, "FILIZOLA");
    EXPECT_EQ(frmPrincipal->lblUsuario->text().toStdString(), c.DataBase + ":" + std::to_string(c.RefCliente));
    EXPECT_EQ(frmPrincipal->lblNomeUsuario->text().toStdString(), c.NomeUsuario);
    ASSERT_EQ(frmPrincipal->cbxCnpjCpf->count(), 1);
    EXPECT_EQ(TFuncoesApoio::SoNumero(frmPrincipal->cbxCnpjCpf->currentText().toStdString()),
              TFuncoesApoio::SoNumero(online.CnpjCpf));

    // The product look-up answers from the mirror; a customer registered at the counter is
    // queued for the server.
    EXPECT_EQ(ProdutoDoEspelho(produto), "Refrigerante 2L") << mensagens();
    EXPECT_GT(ClienteNaFila("Maria do Balcao", demo_.companyRef), 1000000000) << mensagens();

    // The picture of the point of sale working offline.
    ASSERT_TRUE(EsperarAte([] { return !TLocalTablesConfig::SincronizacaoAtiva(); }, qv::teste::kLimiteEsperaMs));
    frmPrincipal->showNormal();
    frmPrincipal->resize(1280, 720);
    frmPrincipal->TimerEsperaProcesso->stop();
    TLoading::Hide();
    QApplication::processEvents();
    const std::filesystem::path pasta = QUORVEL_ARTIFACTS;
    std::error_code ec;
    std::filesystem::create_directories(pasta, ec);
    const QString arquivo = QString::fromStdString((pasta / "caixora_offline.png").lexically_normal().string());
    EXPECT_TRUE(frmPrincipal->grab().save(arquivo)) << arquivo.toStdString();
}

// A new shop's first step: "Minha Empresa", where the demo company's CNPJ becomes the shop's.
// The point of sale started again logs the same administrator in, into the same company, and
// its main window shows that company and the new CNPJ; a wrong password still opens nothing.
TEST_F(CaixoraInicio, OCnpjDigitadoEmMinhaEmpresaNaoMudaQuemEntra)
{
    iniciarAteLogin();
    entrar(demo_.userEmail, demo_.userPassword);
    ASSERT_TRUE(EsperarAte([] { return TLocalTablesConfig::PrimeiraCargaConcluida() && !TLocalTablesConfig::SincronizacaoAtiva(); }, qv::teste::kLimiteEsperaMs));
    const std::string cnpjDemo = TFuncoesApoio::SoNumero(GetConfig()->CnpjCpf);
    const std::string cnpjLoja = "58852103000160";
    ASSERT_NE(cnpjDemo, cnpjLoja);

    {
        auto* tela = new TfrmMinhaEmpresa(frmPrincipal);
        tela->show();
        ASSERT_TRUE(EsperarAte([&] { return !tela->tbcPrincipal->isHidden() && !TLoading::Mostrado(); }, qv::teste::kLimiteEsperaMs))
            << mensagens();
        tela->activateWindow();
        tela->tbcPrincipal->setCurrentIndex(0);
        tela->edtCnpjCpf->setFocus();
        tela->edtCnpjCpf->selectAll();
        QTest::keyClicks(tela->edtCnpjCpf, QString::fromStdString(cnpjLoja));
        gravador_->Limpar();
        EXPECT_TRUE(tela->btnGravarClick()) << mensagens();
        tela->close();
        delete tela;
    }
    const auto empresa = servidor_->records().read(demo_.companyRef, *qv::server::findTable("minhaempresa"), {});
    ASSERT_EQ(empresa.size(), 1u);
    const nlohmann::json linha = nlohmann::json::parse(empresa.front());
    ASSERT_EQ(TFuncoesApoio::SoNumero(linha.value("cnpjCpf", std::string())), cnpjLoja) << empresa.front();

    // The company picked again in the main window's box (it still shows the CNPJ of the login):
    // the same company is logged in again, under its new CNPJ.
    gravador_->Limpar();
    frmPrincipal->cbxCnpjCpfChange();
    ASSERT_TRUE(EsperarAte([] { return !TLoading::Mostrado(); }, qv::teste::kLimiteEsperaMs));
    QApplication::processEvents();
    EXPECT_EQ(mensagens().find("sem acesso"), std::string::npos) << mensagens();
    EXPECT_EQ(GetConfig()->RefCliente, demo_.companyRef);
    EXPECT_EQ(TFuncoesApoio::SoNumero(frmPrincipal->cbxCnpjCpf->currentText().toStdString()), cnpjLoja);
    EXPECT_TRUE(VerificarServidorAtual());

    // A switch refused (the user made inactive meanwhile) leaves no main window on no company:
    // the login screen takes its place.
    {
        qv::server::Author a;
        a.company = demo_.companyRef;
        ASSERT_TRUE(servidor_->records().update(a, *qv::server::findTable("usuario"), demo_.userRef, {{"status", "Inativo"}}));
        gravador_->Limpar();
        // The server is asked again whether it answers, as it is once the last answer is a second
        // old: the user's read still goes to the server, not to the local copy.
        LimparCachePing();
        frmPrincipal->cbxCnpjCpfChange();
        ASSERT_TRUE(EsperarAte([] { return !TLoading::Mostrado(); }, qv::teste::kLimiteEsperaMs));
        QApplication::processEvents();
        EXPECT_NE(mensagens().find("Usuário Inativo"), std::string::npos) << mensagens();
        EXPECT_FALSE(frmPrincipal->isVisible());
        EXPECT_TRUE(frmLogin->isVisible());
        ASSERT_TRUE(servidor_->records().update(a, *qv::server::findTable("usuario"), demo_.userRef, {{"status", "Ativo"}}));
    }

    // The program ends and starts again, the server still answering.
    encerrar();
    gravador_->Limpar();
    iniciarAteLogin();
    entrar(demo_.userEmail, demo_.userPassword);
    EXPECT_EQ(mensagens().find("sem acesso"), std::string::npos) << mensagens();
    const TConfigG& c = *GetConfig();
    EXPECT_EQ(c.RefCliente, demo_.companyRef);
    EXPECT_EQ(frmPrincipal->lblUsuario->text().toStdString(), c.DataBase + ":" + std::to_string(demo_.companyRef));
    ASSERT_EQ(frmPrincipal->cbxCnpjCpf->count(), 1);
    EXPECT_EQ(TFuncoesApoio::SoNumero(frmPrincipal->cbxCnpjCpf->currentText().toStdString()), cnpjLoja);
    EXPECT_TRUE(VerificarServidorAtual());
    // the company's local base is open: the product look-up answers
    ASSERT_TRUE(EsperarAte([] { return TLocalTablesConfig::PrimeiraCargaConcluida() && !TLocalTablesConfig::SincronizacaoAtiva(); }, qv::teste::kLimiteEsperaMs));
    EXPECT_TRUE(TLocalTablesConfig::ThreadAtual() == nullptr || TLocalTablesConfig::ThreadAtual()->Erros().empty())
        << TLocalTablesConfig::ThreadAtual()->Erros().front();

    // A refused login opens no main window.
    encerrar();
    gravador_->Limpar();
    iniciarAteLogin();
    tentar(demo_.userEmail, "senha-errada");
    EXPECT_NE(qv::toLowerAscii(mensagens()).find("senha inv"), std::string::npos) << mensagens();
    EXPECT_TRUE(frmLogin->isVisible());
    EXPECT_FALSE(frmPrincipal && frmPrincipal->isVisible());
}

// An operator the administrator deletes, or gives a new password, while the server answers: the
// till still asks the server (its availability ping, refused, is an answer), the company picked
// again and the program started again with the old password are refused with the server's
// reason (the user deleted, the password changed), and the local copy, refused once, lets the
// operator in no more, not even with the server away.
TEST_F(CaixoraInicio, UmOperadorExcluidoOuComSenhaNovaNaoEntraPelaCopiaLocal)
{
    struct Caso {
        const char* oQue;
        bool excluir;         // else a new password
        bool trocarEmpresa;   // else the program started again
    };
    const std::vector<Caso> casos = {{"excluído, a empresa escolhida de novo", true, true},
                                     {"excluído, o programa iniciado de novo", true, false},
                                     {"senha nova, a empresa escolhida de novo", false, true},
                                     {"senha nova, o programa iniciado de novo", false, false}};
    int n = 0;
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.oQue);
        const std::string email = "operador" + std::to_string(++n) + "@demo.local";
        const std::string senha = "senha-do-operador";
        const std::int64_t ref = inserir("usuario", {{"nome", "Operador " + std::to_string(n)}, {"login", email},
                                                     {"status", "Ativo"}, {"master", true},
                                                     {"senha", TFuncoesApoio::MD5String(senha)}});
        iniciarAteLogin();
        entrar(email, senha);
        ASSERT_TRUE(EsperarAte([] { return TLocalTablesConfig::PrimeiraCargaConcluida() && !TLocalTablesConfig::SincronizacaoAtiva(); },
                               qv::teste::kLimiteEsperaMs));

        // The administrator, at the back office, deletes the operator or gives it a new password.
        const qv::teste::TRespostaServidor feito =
            k.excluir ? qv::teste::PedirAoServidor(servidor_->host(), servidor_->port(), demo_.companyDatabase, demo_.token,
                                                   "DELETE", "/api/Adm/Usuario/" + std::to_string(ref) + "/" +
                                                                 std::to_string(demo_.companyRef),
                                                   "", std::chrono::minutes(2))
                      : qv::teste::PedirAoServidor(servidor_->host(), servidor_->port(), demo_.companyDatabase, demo_.token,
                                                   "POST", "/api/Adm/Usuario",
                                                   nlohmann::json{{"referencia", ref}, {"senha", "outra-senha"}}.dump(),
                                                   std::chrono::minutes(2));
        ASSERT_EQ(feito.Status, 200) << feito.Corpo;
        // The till's session is refused now, and the server still answers it.
        LimparCachePing();
        EXPECT_TRUE(VerificarServidorAtual());

        gravador_->Limpar();
        if (k.trocarEmpresa) {
            frmPrincipal->cbxCnpjCpfChange();
            ASSERT_TRUE(EsperarAte([&] { return !gravador_->Mensagens().empty() && !TLoading::Mostrado(); }, qv::teste::kLimiteEsperaMs));
        } else {
            encerrar();
            iniciarAteLogin();
            tentar(email, senha);
        }
        QApplication::processEvents();
        EXPECT_NE(mensagens().find(k.excluir ? "Usuário excluído" : "A senha deste usuário foi alterada"), std::string::npos)
            << mensagens();
        EXPECT_TRUE(frmLogin->isVisible());
        EXPECT_FALSE(frmPrincipal && frmPrincipal->isVisible());

        // The server away: the local copy no longer takes the old password.
        encerrarEPararServidor();
        gravador_->Limpar();
        iniciarAteLogin();
        tentar(email, senha);
        EXPECT_NE(mensagens().find("Entre uma vez online"), std::string::npos) << mensagens();
        EXPECT_FALSE(frmPrincipal && frmPrincipal->isVisible());

        // The server back for the next case.
        encerrar();
        servidor_->clearFaults();
        online_ = true;
        LimparCachePing();
    }
}

// With the server answering, a login it does not know and a wrong password are told what the
// server says, never that the local login data are missing (the local copy is not asked).
TEST_F(CaixoraInicio, ComOServidorRespondendoUmLoginDesconhecidoOuveOServidor)
{
    iniciarAteLogin();
    entrar(demo_.userEmail, demo_.userPassword);
    ASSERT_TRUE(EsperarAte([] { return TLocalTablesConfig::PrimeiraCargaConcluida() && !TLocalTablesConfig::SincronizacaoAtiva(); },
                           qv::teste::kLimiteEsperaMs));
    struct Caso {
        std::string email, senha;
    };
    for (const Caso& k : {Caso{"ninguem@desconhecido.local", "qualquer"}, Caso{demo_.userEmail, "senha-errada"}}) {
        SCOPED_TRACE(k.email);
        encerrar();
        gravador_->Limpar();
        iniciarAteLogin();
        tentar(k.email, k.senha);
        EXPECT_EQ(mensagens(), "Usuário ou senha inválidos | ");
        EXPECT_EQ(mensagens().find("Dados locais"), std::string::npos) << mensagens();
        EXPECT_FALSE(frmPrincipal && frmPrincipal->isVisible());
    }
}
