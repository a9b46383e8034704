// The point-of-sale program's start as its main block makes it: an online login whose main
// window runs the first load, then the stand-in stopped and the program started again: the login
// screen offers the offline login and the operator works from the mirror.
#include "fixture_offline.h"

#include "uFormulariosGlobais.h"
#include "uFrmLogin.h"
#include "uFrmPrincipal.h"
#include "uFrmSplash.h"
#include "uInicioPrograma.h"
#include "uLoading.h"
#include "limite_espera.h"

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
